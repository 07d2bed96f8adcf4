#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

// The one Chinese edit menu of the program: every edit-like control without a menu of its own gets
// it on a right click or the context-menu key.
class THookEditPopupMenu : public QObject
{
    Q_OBJECT
public:
    // Creating it again gives the existing instance; it installs itself as an application-wide
    // event filter. Freeing it clears the global reference.
    static THookEditPopupMenu *Create();
    static THookEditPopupMenu *Instance();
    ~THookEditPopupMenu() override;

    bool IsEnabled() const
    {
        return FEnabled;
    }
    void SetEnabled(bool AValue)
    {
        FEnabled = AValue;
    }

    // Whether the widget is edit-like and has no menu of its own; such a widget gets the shared menu.
    static bool IsEditLike(QWidget *AWidget);
    static bool HasOwnPopupMenu(QWidget *AWidget);
    // Shows the menu for AWidget at AGlobalPos; false when the widget does not take it.
    bool TryShowMenu(QWidget *AWidget, const QPoint &AGlobalPos);
    // Recomputes the enabled states for the target (the focused widget when none is remembered).
    void UpdateActions();
    QWidget *Target() const
    {
        return FTarget;
    }

    QMenu *pmEdit;
    QAction *acUnDo;
    QAction *acEditCut;
    QAction *acEditCopy;
    QAction *acEditPaste;
    QAction *acEditDel;
    QAction *acSelectAll;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    THookEditPopupMenu();
    QWidget *CurrentTarget() const;
    void Execute(QAction *AAction);

    QPointer<QWidget> FTarget;
    bool FEnabled = true;
};
