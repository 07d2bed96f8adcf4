#pragma once

#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/SchedulerStorage.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QMenu;
class QScrollBar;
class QVBoxLayout;
class TSchedulerViewArea;

enum class TSchedulerViewType
{
    Day,  // one or more days in half-hour rows
    Week, // seven day boxes
    Month // six weeks of seven days
};

// What lies under a point of the view area.
struct TSchedulerHitInfo
{
    enum TKind
    {
        None,
        Item,
        TimeSlot,   // a half-hour cell of the day view
        AllDayBand, // the whole-day band of the day view, or a day box or month cell
        DayHeader,  // the caption of a day
        MoreMarker  // the marker of a day whose items do not all fit
    };
    TKind Kind = None;
    int ItemID = 0;
    QDate Date;
    TDateTime Time = 0; // the start of the half hour (day view) or of the day
};

// A calendar control of our own: a day view (half-hour rows, work hours shaded, a whole-day band
// on top, overlapping items side by side), a week view and a month view over a storage of items,
// a date navigator and a box under it for a side pane. It shows items, a time selection and an
// item selection, and tells its owner what the user asks for; it changes no item itself except
// the caption of an in-place edit.
class TScheduler : public QWidget
{
    Q_OBJECT
public:
    explicit TScheduler(QWidget *AParent = nullptr);
    ~TScheduler() override;

    // Not owned.
    void SetStorage(TSchedulerStorage *AStorage);
    TSchedulerStorage *Storage() const
    {
        return FStorage;
    }

    TDateNavigator *DateNavigator() const
    {
        return FNavigator;
    }
    // The box under the navigator; its layout takes the side pane.
    QWidget *ControlBox() const
    {
        return FControlBox;
    }
    QVBoxLayout *ControlBoxLayout() const
    {
        return FControlBoxLayout;
    }
    void SetControlBoxVisible(bool AValue);
    bool IsControlBoxVisible() const;
    QWidget *ViewArea() const;

    TSchedulerViewType ViewType() const
    {
        return FViewType;
    }
    // The day view of [AFirst, ALast] (at most 14 days).
    void ShowDays(const QDate &AFirst, const QDate &ALast);
    void ShowDay(const QDate &ADate)
    {
        ShowDays(ADate, ADate);
    }
    // The week view of the week holding ADate.
    void ShowWeek(const QDate &ADate);
    // The month view: the six weeks from the week holding day 1 of ADate's month.
    void ShowMonth(const QDate &ADate);
    QDate FirstVisibleDay() const
    {
        return FFirstDay;
    }
    QDate LastVisibleDay() const
    {
        return FLastDay;
    }
    // The month the month view was asked for (day 1); in other views the first visible day's.
    QDate AnchorMonth() const
    {
        return FAnchorMonth;
    }

    // The time selection [start, finish).
    void SelectTime(TDateTime AStart, TDateTime AFinish);
    TDateTime SelStart() const
    {
        return FSelStart;
    }
    TDateTime SelFinish() const
    {
        return FSelFinish;
    }

    QList<int> SelectedItemIDs() const
    {
        return FSelectedItems;
    }
    void SelectItem(int AID, bool AAddToSelection = false);
    void ClearItemSelection();

    // ISO weekday of the first column (1 Monday .. 7 Sunday).
    void SetFirstDayOfWeek(int AIsoDay);
    int FirstDayOfWeek() const
    {
        return FFirstDayOfWeek;
    }
    // Bit n set for ISO day n.
    void SetWorkDays(quint8 ADays);
    quint8 WorkDays() const
    {
        return FWorkDays;
    }
    // Times of day (fractions of a day).
    void SetWorkTime(TDateTime AStart, TDateTime AFinish);
    TDateTime WorkStart() const
    {
        return FWorkStart;
    }
    TDateTime WorkFinish() const
    {
        return FWorkFinish;
    }
    // Scrolls the day view so that the half hour holding the time of day is the top row.
    void ScrollToTime(TDateTime ATimeOfDay);
    int TopRow() const;

    // Shown on a right click; the owner fills and updates them (PopupAboutToShow comes first).
    void SetContentPopupMenu(QMenu *AMenu);
    void SetItemPopupMenu(QMenu *AMenu);

    // In view-area coordinates.
    TSchedulerHitInfo HitTest(const QPoint &APos) const;
    // The rectangles an item is drawn in: one per day it shows in, but one per week for a bar of
    // several days in the week and month views (one across the days in the day view's band);
    // empty when it is not in sight.
    QList<QRect> ItemRects(int AID) const;
    // The texts the item is drawn with, one per rectangle of ItemRects.
    QStringList ItemTexts(int AID) const;
    // The texts of a day's header, AHookText on the left and ACaption on the right, made to fit
    // AWidth without running into each other: the caption loses its month, or the left text goes.
    static void FitHeaderTexts(const QFontMetrics &AMetrics, int AWidth, QString &AHookText, QString &ACaption);
    // The day view's cell of a half hour; the day box or month cell of a day otherwise.
    QRect TimeRect(TDateTime ATime) const;
    QRect DayHeaderRect(const QDate &ADate) const;

    // In-place editing of an item's caption. The veto may refuse an item; after the edit the
    // caption in the storage is the new text and InplaceEdited tells the owner.
    void SetInplaceEditVeto(std::function<bool(const TSchedulerItem &)> AVeto);
    bool StartInplaceEdit(int AID);
    QLineEdit *InplaceEditor() const
    {
        return FEditor;
    }
    bool IsEditing() const
    {
        return FEditor != nullptr;
    }
    void FinishInplaceEdit(bool AAccept);

    // The texts of day headers and cells, for tests and painting.
    QString DayCaption(const QDate &ADate) const;

signals:
    void ViewTypeChanged(TSchedulerViewType AType);
    // The visible days (the navigator's selection) changed.
    void VisibleRangeChanged(const QDate &AFirst, const QDate &ALast);
    void TimeSelectionChanged();
    void ItemSelectionChanged();
    // Double click or Enter on an item.
    void ItemOpenRequested(int AID);
    // Double click on an empty place (the selection is set first).
    void NewItemRequested();
    // The Delete key with items selected.
    void DeleteRequested();
    // Before a popup menu shows; AOnItem tells which one.
    void PopupAboutToShow(bool AOnItem);
    void InplaceEdited(int AID, const QString &AOldCaption, const QString &ANewCaption);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TSchedulerViewArea;

    struct TItemBox
    {
        int ID;
        QRect Rect;
        QDate Date;
        bool Bar; // drawn as a filled bar (whole-day or multi-day)
        // The week and month views' line of text as drawn, elided to the box, made with the
        // layout so that a repaint measures no text; empty in the day view (made when painted).
        QString ShownText;
    };
    struct TMoreBox
    {
        QRect Rect;
        QDate Date;
    };
    struct TDayBox
    {
        QDate Date;
        QRect Rect;   // the whole box or cell (month, week) or column (day)
        QRect Header; // its caption
    };

    void SetView(TSchedulerViewType AType, const QDate &AFirst, const QDate &ALast, const QDate &AAnchor);
    void NavigatorPicked(const QDate &AFirst, const QDate &ALast, TDateNavigatorPick APick);
    void StorageChanged();
    void Invalidate();
    void EnsureLayout() const;
    void LayoutDayView() const;
    void LayoutBoxes() const;
    void UpdateScrollBar();
    int DayViewRowHeight() const;
    int DayViewHeaderHeight() const;
    int DayViewGridTop() const;
    int TimeRulerWidth() const;
    int LineHeight() const;
    QRect ContentRect() const;
    QDate WeekStart(const QDate &ADate) const;
    bool IsWorkTime(const QDate &ADay, int AHalfHour) const;
    void Paint(QPainter &APainter) const;
    void PaintDayView(QPainter &APainter) const;
    void PaintBoxes(QPainter &APainter) const;
    void PaintItem(QPainter &APainter, const TItemBox &ABox) const;
    QString ItemText(const TSchedulerItem &AItem, const TItemBox &ABox) const;
    // Where the item's text goes in its box.
    QRect ItemTextRect(const TItemBox &ABox) const;
    // The text of an item's line, elided to AWidth.
    QString ElidedItemText(const TSchedulerItem &AItem, const TItemBox &ABox, int AWidth) const;
    void PaintHeader(QPainter &APainter, const QRect &ARect, const QDate &ADate, bool ARightAligned) const;

    void ViewMousePress(QMouseEvent *AEvent);
    void ViewMouseMove(QMouseEvent *AEvent);
    void ViewMouseRelease(QMouseEvent *AEvent);
    void ViewDoubleClick(QMouseEvent *AEvent);
    void ViewContextMenu(QContextMenuEvent *AEvent);
    void ViewWheel(QWheelEvent *AEvent);
    bool ViewKeyPress(QKeyEvent *AEvent);
    // The selection unit at a hit: a half hour in the day view, else a day.
    bool SlotAt(const TSchedulerHitInfo &AHit, TDateTime &AStart, TDateTime &AFinish) const;
    void SelectSlots(TDateTime AAnchorStart, TDateTime AAnchorFinish, TDateTime AStart, TDateTime AFinish);
    void MoveSelection(int ASteps, bool AExtend);
    void SelectAdjacentItem(bool AForward);
    // Shows the day of ADate in the current view kind (keyboard moves past the edge).
    void BringDateIntoView(const QDate &ADate);

    QPointer<TSchedulerStorage> FStorage;
    TDateNavigator *FNavigator;
    QWidget *FSidePanel;
    QWidget *FControlBox;
    QVBoxLayout *FControlBoxLayout;
    TSchedulerViewArea *FView;
    QScrollBar *FScrollBar;
    QPointer<QMenu> FContentMenu;
    QPointer<QMenu> FItemMenu;
    QLineEdit *FEditor = nullptr;
    int FEditedID = 0;
    std::function<bool(const TSchedulerItem &)> FVeto;

    TSchedulerViewType FViewType = TSchedulerViewType::Day;
    QDate FFirstDay;
    QDate FLastDay;
    QDate FAnchorMonth;
    TDateTime FSelStart = 0;
    TDateTime FSelFinish = 0;
    // The slot the keyboard or mouse selection grows from.
    TDateTime FSelAnchorStart = 0;
    TDateTime FSelAnchorFinish = 0;
    TDateTime FSelCursorStart = 0;
    QList<int> FSelectedItems;
    int FFirstDayOfWeek = 1;
    quint8 FWorkDays = 62;
    TDateTime FWorkStart = 8.0 / 24;
    TDateTime FWorkFinish = 17.0 / 24;
    bool FSelecting = false;

    mutable bool FLayoutValid = false;
    mutable std::vector<TItemBox> FItemBoxes;
    mutable std::vector<TMoreBox> FMoreBoxes;
    mutable std::vector<TDayBox> FDayBoxes;
    mutable int FAllDayRows = 0;
};
