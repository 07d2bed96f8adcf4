#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolButton>

#include <functional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;
class TNavBar;

// One panel of a navigation bar: the page shown above the buttons while the panel is active. Its
// button shows the caption (and the icon); the hint is the button's tool tip.
class TNavBarPanel : public QWidget
{
    Q_OBJECT
public:
    QString Caption() const
    {
        return FCaption;
    }
    void SetCaption(const QString &AValue);
    QString Hint() const
    {
        return FHint;
    }
    void SetHint(const QString &AValue);
    QIcon Icon() const
    {
        return FIcon;
    }
    void SetIcon(const QIcon &AValue);

    // The panel's index on its bar.
    int PanelIndex() const;
    TNavBar *NavBar() const
    {
        return FNavBar;
    }

    // Puts AControl into the panel, filling it (the way a frame aligned to the client area does).
    void InsertClientControl(QWidget *AControl);

private:
    friend class TNavBar;
    explicit TNavBarPanel(TNavBar *ANavBar);

    TNavBar *FNavBar;
    QVBoxLayout *FLayout;
    QString FCaption;
    QString FHint;
    QIcon FIcon;
};

// A navigation bar in the Office 2003 manner: the active panel's caption at the top, its page
// below it, then a grip, a column of large buttons and, at the bottom, a row of small buttons for
// the panels that do not fit among the large ones.
//
// Panels are indexed in the order they were added; the buttons run from the highest index at the
// top down to index 0, so the panel added last gets the top button. The splitter position is the
// number of large buttons: the panels with the highest indexes get them, the others sit in the
// small-button row (as icons with the caption as tool tip).
//
// Changing the active panel, by a click or by SetActivePanel, first asks the activate query; when
// it refuses, the old panel stays active. After a change the signal Change is emitted. The query is
// a callback rather than a signal on purpose: a host that blocks the bar's signals while it
// switches panels in code (so that its change handler does not run) still has its query asked.
class TNavBar : public QFrame
{
    Q_OBJECT
public:
    explicit TNavBar(QWidget *AParent = nullptr);
    ~TNavBar() override;

    // Adds a panel at the next index, with a large button (the splitter position grows by one); the
    // first panel added becomes the active one.
    TNavBarPanel *AddPanel(const QString &AObjectName, const QString &ACaption, const QIcon &AIcon = QIcon());
    int PanelCount() const
    {
        return static_cast<int>(FPanels.size());
    }
    TNavBarPanel *Panels(int AIndex) const;
    // By object name, letter case ignored; nullptr when none.
    TNavBarPanel *FindPanel(const QString &AObjectName) const;

    TNavBarPanel *ActivePanel() const;
    int ActivePanelIndex() const
    {
        return FActiveIndex;
    }
    // True when APanel is active afterwards: already active, or the query agreed. Activating the
    // active panel again asks nothing and emits nothing.
    bool SetActivePanel(TNavBarPanel *APanel);
    bool SetActivePanelIndex(int AIndex);

    // Asked with the panel about to become active; false keeps the old panel.
    using TPanelActivateQuery = std::function<bool(TNavBarPanel *APanel)>;
    void SetPanelActivateQuery(TPanelActivateQuery AQuery)
    {
        FActivateQuery = std::move(AQuery);
    }

    // The number of large buttons, 0 to PanelCount(); other values are clamped.
    int SplitterPosition() const
    {
        return FSplitterPosition;
    }
    void SetSplitterPosition(int AValue);

    // The button that stands for the panel now: its large button, or its small one when the panel
    // is in the small-button row.
    QAbstractButton *PanelButton(TNavBarPanel *APanel) const;
    bool IsLargeButtonShown(TNavBarPanel *APanel) const;

    // Caption strip and button colours (the host passes its theme's colours).
    void SetColors(const QColor &ACaptionStart, const QColor &ACaptionStop, const QColor &AButtonStart,
                   const QColor &AButtonStop);

signals:
    // The active panel changed.
    void Change();
    // The bar wants its context menu at AGlobalPos (a right click or the menu key over the buttons).
    void PopupMenu(const QPoint &AGlobalPos);
    void SplitterPositionChanged(int APosition);

protected:
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TNavBarPanel;
    struct TPanelButtons
    {
        QToolButton *Large;
        QToolButton *Small;
    };
    void ButtonClicked(TNavBarPanel *APanel);
    void UpdateButtons();
    void UpdateStyle();
    QIcon SmallIconOf(TNavBarPanel *APanel) const;
    void PanelChanged(TNavBarPanel *APanel);

    QList<TNavBarPanel *> FPanels;
    QList<TPanelButtons> FButtons;
    int FActiveIndex = -1;
    int FSplitterPosition = 0;
    TPanelActivateQuery FActivateQuery;

    QLabel *FCaptionLabel;
    QStackedWidget *FPages;
    QFrame *FGrip;
    QVBoxLayout *FLargeLayout;
    QHBoxLayout *FSmallLayout;
    QFrame *FSmallRow;
    int FGripStartY = 0;
    int FGripStartPosition = 0;
    bool FGripDragging = false;

    QColor FCaptionStart, FCaptionStop, FButtonStart, FButtonStop;
};
