/*
 * Implements the scheduler widget: a painted view area with day, week and month layouts of the
 * storage's items, plus a side panel holding a date navigator and a control box. The view area
 * forwards its paint, resize, mouse, wheel and key events to the scheduler. Day and item geometry
 * is cached in box lists that EnsureLayout builds lazily. Invalidate drops them whenever the view,
 * range, storage, size or scroll position changes, and painting, hit tests and the geometry
 * queries all read them. The mouse and keyboard handlers turn hit tests into a time selection
 * (anchor, cursor, range) or an item selection and raise signals, and an in-place line edit
 * changes an item's caption.
 */
#include "platform/scheduler/Scheduler.h"

#include "platform/scheduler/KqCxSchedulerDrawExtender.h"
#include "platform/system/Clock.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// A day has 48 half-hour slots. SlotLength is one slot as a fraction of a day, the unit TDateTime
// uses.
constexpr int SlotsPerDay = 48;
constexpr TDateTime SlotLength = 1.0 / SlotsPerDay;
// ShowDays never shows more than 14 day columns; longer picks go to the month view.
constexpr int MaxDayViewDays = 14;
// Day-view band rows beyond four are not drawn; their items only raise the more marker.
constexpr int MaxAllDayRows = 4;

const QColor WorkColor(0xFF, 0xFF, 0xD5);
const QColor FreeColor(0xFF, 0xF4, 0xBC);
const QColor HourLine(0xF5, 0xD8, 0x9E);
const QColor HalfHourLine(0xFA, 0xE9, 0xC4);
const QColor HeaderTop(0xE3, 0xEF, 0xFF);
const QColor HeaderBottom(0xB9, 0xD1, 0xF5);
const QColor TodayTop(0xFF, 0xE0, 0x9A);
const QColor TodayBottom(0xFF, 0xB9, 0x4B);
const QColor FrameColor(0x8C, 0xAA, 0xD8);
const QColor ItemFrame(0x5D, 0x8C, 0xC9);
const QColor BusyColor(0x31, 0x6A, 0xC5);
const QColor SelectionFill(0x31, 0x6A, 0xC5);
const QColor OtherMonthFill(0xF1, 0xF5, 0xFB);
const QColor RulerFill(0xE3, 0xEF, 0xFF);

QDate DayToDate(int ADay)
{
    // Day numbers count from 30 December 1899, so a TDateTime's integer part is the day and its
    // fraction the time of day. For example, 31 December 1899 is day 1.
    return QDate(1899, 12, 30).addDays(ADay);
}

int DateToDay(const QDate &ADate)
{
    return int(QDate(1899, 12, 30).daysTo(ADate));
}

// Rounds to the nearest second's multiple of a slot, so that sums of slot lengths stay exact.
TDateTime RoundSlot(TDateTime AValue, TDateTime ASlot)
{
    // Floors to a multiple of ASlot. The 1e-6, in slot units, lets a value a hair below a multiple
    // (from float error) count as that multiple. With half-hour slots, 0.374999999 gives 18 slots
    // (09:00), and 0.39 also gives 09:00.
    return std::floor(AValue / ASlot + 1e-6) * ASlot;
}

QString TimeText(TDateTime AValue)
{
    // Only the time of day counts. Rounding to whole minutes and taking modulo 1440 turns a
    // fraction that rounds up to 24:00 into 00:00. For example, 0.5625 gives 810 minutes, which
    // prints as "13:30".
    const double fraction = AValue - std::floor(AValue);
    const int minutes = int(std::lround(fraction * 1440)) % 1440;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// An item of the day view's whole-day band.
bool IsBarItem(const TSchedulerItem &AItem)
{
    // All-day items, and items lasting at least 24 hours less a 1e-9 tolerance, go to the band.
    // Anything shorter is laid out in the time grid, even when it crosses midnight.
    return AItem.AllDay || AItem.Finish - AItem.Start >= 1.0 - 1e-9;
}

// An item drawn as a bar in the week and month views: one of the band, or one that runs past
// midnight into another day.
bool SpansDays(const TSchedulerItem &AItem)
{
    // Wider than IsBarItem: an item from 22:00 to 02:00 is a bar in the week and month views, but
    // a timed item on two days in the day view.
    return IsBarItem(AItem) || AItem.LastDay() > AItem.FirstDay();
}
} // namespace

// The painted area of the views; it hands its events to the scheduler.
class TSchedulerViewArea : public QWidget
{
public:
    // The area only draws and forwards; all state lives in the scheduler it is given.
    explicit TSchedulerViewArea(TScheduler *AOwner) : QWidget(AOwner), FOwner(AOwner)
    {
        setObjectName(QStringLiteral("SchedulerView"));
        // Strong focus makes the area receive key events, which keyPressEvent hands to
        // ViewKeyPress.
        setFocusPolicy(Qt::StrongFocus);
        // Paint fills the whole area white first, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FOwner->Paint(p);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // The day boxes depend on the area's size, so a resize drops the cached layout and refits
        // the scroll bar to the new height.
        FOwner->Invalidate();
        FOwner->UpdateScrollBar();
    }
    void mousePressEvent(QMouseEvent *AEvent) override
    {
        // Focus is taken on any press, so arrow keys and Tab work right after a click.
        setFocus(Qt::MouseFocusReason);
        FOwner->ViewMousePress(AEvent);
    }
    void mouseMoveEvent(QMouseEvent *AEvent) override
    {
        FOwner->ViewMouseMove(AEvent);
    }
    void mouseReleaseEvent(QMouseEvent *AEvent) override
    {
        FOwner->ViewMouseRelease(AEvent);
    }
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override
    {
        FOwner->ViewDoubleClick(AEvent);
    }
    void contextMenuEvent(QContextMenuEvent *AEvent) override
    {
        FOwner->ViewContextMenu(AEvent);
    }
    void wheelEvent(QWheelEvent *AEvent) override
    {
        FOwner->ViewWheel(AEvent);
    }
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        // Keys that ViewKeyPress does not handle go to the base class, which ignores them so they
        // propagate.
        if (!FOwner->ViewKeyPress(AEvent))
            QWidget::keyPressEvent(AEvent);
    }
    // Returning false makes QWidget deliver Tab and Backtab to keyPressEvent instead of moving
    // focus, and ViewKeyPress uses them there.
    bool focusNextPrevChild(bool) override
    {
        // Tab moves between items, not out of the view.
        return false;
    }

private:
    TScheduler *FOwner;
};

TScheduler::TScheduler(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("Scheduler"));
    // The view area takes all extra width (stretch 1); the side panel to its right has a fixed
    // width.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FView = new TSchedulerViewArea(this);
    layout->addWidget(FView, 1);
    // The scroll bar is a child of the view area, not of the layout. UpdateScrollBar places it
    // over the area's right edge below the day headers, and ContentRect leaves its width out.
    FScrollBar = new QScrollBar(Qt::Vertical, FView);
    FScrollBar->setObjectName(QStringLiteral("SchedulerScrollBar"));
    // Timed item boxes are laid out with the scroll offset subtracted, so any scroll drops the
    // layout. An open in-place editor is accepted and closed, because its position came from the
    // old layout.
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this] {
        Invalidate();
        if (FEditor)
            FinishInplaceEdit(true);
    });

    FSidePanel = new QWidget(this);
    FSidePanel->setObjectName(QStringLiteral("SchedulerSidePanel"));
    auto *side = new QVBoxLayout(FSidePanel);
    side->setContentsMargins(1, 0, 0, 0);
    side->setSpacing(2);
    FNavigator = new TDateNavigator(FSidePanel);
    side->addWidget(FNavigator);
    FControlBox = new QWidget(FSidePanel);
    FControlBox->setObjectName(QStringLiteral("SchedulerControlBox"));
    FControlBoxLayout = new QVBoxLayout(FControlBox);
    FControlBoxLayout->setContentsMargins(0, 0, 0, 0);
    side->addWidget(FControlBox, 1);
    side->addStretch(0);
    // Fixed to the navigator's preferred width, so the navigator's centred grid gets no side
    // slack.
    FSidePanel->setFixedWidth(FNavigator->sizeHint().width() + 2);
    layout->addWidget(FSidePanel);
    connect(FNavigator, &TDateNavigator::UserPicked, this, &TScheduler::NavigatorPicked);
    // The navigator asks this for every day cell it paints. A day is bold when the storage has any
    // item between that day's start and the next day's start.
    FNavigator->SetBoldDays([this](const QDate &ADate) {
        if (!FStorage)
            return false;
        const int day = DateToDay(ADate);
        return FStorage->AnyItemInRange(day, day + 1);
    });

    const QDate today = TClock::Today();
    // Starts in the day view of today, selects the half hour at work start and scrolls there. The
    // order matters: ScrollToTime only acts once SetView has put the scheduler in the day view.
    SetView(TSchedulerViewType::Day, today, today, QDate(today.year(), today.month(), 1));
    const TDateTime start = DateToDay(today) + FWorkStart;
    SelectTime(start, start + SlotLength);
    ScrollToTime(FWorkStart);
}

TScheduler::~TScheduler() = default;

void TScheduler::SetStorage(TSchedulerStorage *AStorage)
{
    // Every connection from the previous storage to this scheduler is dropped before switching.
    if (FStorage)
        disconnect(FStorage, nullptr, this, nullptr);
    FStorage = AStorage;
    if (FStorage)
        connect(FStorage, &TSchedulerStorage::Changed, this, &TScheduler::StorageChanged);
    // Runs even when the new storage is null, so the selection is pruned and the layout rebuilt
    // for the new contents.
    StorageChanged();
}

void TScheduler::SetControlBoxVisible(bool AValue)
{
    FControlBox->setVisible(AValue);
}

bool TScheduler::IsControlBoxVisible() const
{
    // isHidden reflects the explicit setting, whereas isVisible would also be false while the
    // scheduler itself is hidden.
    return !FControlBox->isHidden();
}

QWidget *TScheduler::ViewArea() const
{
    return FView;
}

QDate TScheduler::WeekStart(const QDate &ADate) const
{
    // Steps back to the nearest FFirstDayOfWeek on or before the date. With Sunday first (7) and a
    // Monday (1), it goes (1 - 7 + 7) % 7 = 1 day back.
    return ADate.addDays(-((ADate.dayOfWeek() - FFirstDayOfWeek + 7) % 7));
}

void TScheduler::ShowDays(const QDate &AFirst, const QDate &ALast)
{
    QDate first = qMin(AFirst, ALast);
    QDate last = qMax(AFirst, ALast);
    // For example, a pick from the 1st to the 20th (19 days apart) is cut to the 1st through the
    // 14th.
    if (first.daysTo(last) >= MaxDayViewDays)
        last = first.addDays(MaxDayViewDays - 1);
    SetView(TSchedulerViewType::Day, first, last, QDate(first.year(), first.month(), 1));
}

void TScheduler::ShowWeek(const QDate &ADate)
{
    const QDate first = WeekStart(ADate);
    SetView(TSchedulerViewType::Week, first, first.addDays(6), QDate(ADate.year(), ADate.month(), 1));
}

void TScheduler::ShowMonth(const QDate &ADate)
{
    const QDate month(ADate.year(), ADate.month(), 1);
    const QDate first = WeekStart(month);
    // Six weeks from the week holding day 1 always cover the whole month, and days of the
    // neighbouring months fill the rest.
    SetView(TSchedulerViewType::Month, first, first.addDays(41), month);
}

void TScheduler::SetView(TSchedulerViewType AType, const QDate &AFirst, const QDate &ALast, const QDate &AAnchor)
{
    // An open editor is accepted first, since its rectangle belongs to the old layout.
    if (FEditor)
        FinishInplaceEdit(true);
    const bool typeChanged = AType != FViewType;
    const bool rangeChanged = AFirst != FFirstDay || ALast != FLastDay;
    FViewType = AType;
    FFirstDay = AFirst;
    FLastDay = ALast;
    FAnchorMonth = AAnchor;
    // The navigator mirrors the shown days. In the month view its top block is then set to the
    // anchor month, which SetSelection alone would do only if that month were out of sight.
    FNavigator->SetSelection(AFirst, ALast);
    if (AType == TSchedulerViewType::Month)
        FNavigator->SetFirstMonth(AAnchor);
    // The scroll bar exists only for the day view's time grid.
    FScrollBar->setVisible(AType == TSchedulerViewType::Day);
    UpdateScrollBar();
    Invalidate();
    // Signals go out only for what changed, after all state is set, so listeners read the new
    // view.
    if (typeChanged)
        emit ViewTypeChanged(AType);
    if (rangeChanged || typeChanged)
        emit VisibleRangeChanged(FFirstDay, FLastDay);
}

void TScheduler::NavigatorPicked(const QDate &APickedFirst, const QDate &APickedLast, TDateNavigatorPick APick)
{
    // Copies: the navigator's own selection, which the signal hands over, changes as the view does.
    const QDate AFirst = APickedFirst;
    const QDate ALast = APickedLast;
    // The selected time of day is kept before the view changes, so a day-view pick keeps the same
    // hour on the new day.
    const TDateTime timeOfDay = FSelStart - std::floor(FSelStart);
    switch (APick)
    {
    case TDateNavigatorPick::Week:
        ShowWeek(AFirst);
        break;
    case TDateNavigatorPick::Range:
        // For example, a drag from 25 March to 20 April spans 26 days, too many for the day view,
        // so the month view of the middle date (7 April) opens.
        if (AFirst.daysTo(ALast) < MaxDayViewDays)
            ShowDays(AFirst, ALast);
        else
            ShowMonth(AFirst.addDays(AFirst.daysTo(ALast) / 2));
        break;
    case TDateNavigatorPick::Day:
        // A single-day pick keeps the current view type and only moves it to the picked day.
        if (FViewType == TSchedulerViewType::Week)
            ShowWeek(AFirst);
        else if (FViewType == TSchedulerViewType::Month)
            ShowMonth(AFirst);
        else
            ShowDay(AFirst);
        break;
    }
    // FViewType is already the one the pick set. In the day view the selection becomes the half
    // hour at the kept time on the first picked day; in the week and month views it becomes that
    // whole day.
    if (FViewType == TSchedulerViewType::Day)
    {
        const TDateTime start = DateToDay(AFirst) + timeOfDay;
        SelectTime(start, start + SlotLength);
    }
    else
        SelectTime(DateToDay(AFirst), DateToDay(AFirst) + 1);
}

void TScheduler::SelectTime(TDateTime AStart, TDateTime AFinish)
{
    // Ordered so start <= finish. The anchor is reset to the new selection and the cursor is put
    // at its start, so the next Shift extension or keyboard move begins from here.
    FSelStart = qMin(AStart, AFinish);
    FSelFinish = qMax(AStart, AFinish);
    FSelAnchorStart = FSelStart;
    FSelAnchorFinish = FSelFinish;
    FSelCursorStart = FSelStart;
    FView->update();
    emit TimeSelectionChanged();
}

void TScheduler::SelectItem(int AID, bool AAddToSelection)
{
    if (!AAddToSelection)
        FSelectedItems.clear();
    // An item already selected is not added twice, though the selection-changed signal still goes
    // out.
    if (!FSelectedItems.contains(AID))
        FSelectedItems.append(AID);
    FView->update();
    emit ItemSelectionChanged();
}

void TScheduler::ClearItemSelection()
{
    if (FSelectedItems.isEmpty())
        return;
    FSelectedItems.clear();
    FView->update();
    emit ItemSelectionChanged();
}

void TScheduler::SetFirstDayOfWeek(int AIsoDay)
{
    // Kept to ISO 1..7 for WeekStart's modulo arithmetic, and passed on so the navigator's weeks
    // line up with the views'.
    FFirstDayOfWeek = qBound(1, AIsoDay, 7);
    FNavigator->SetFirstDayOfWeek(FFirstDayOfWeek);
    Invalidate();
}

void TScheduler::SetWorkDays(quint8 ADays)
{
    // A bit mask read by IsWorkTime. Only the shading depends on it, so a repaint is enough.
    FWorkDays = ADays;
    FView->update();
}

void TScheduler::SetWorkTime(TDateTime AStart, TDateTime AFinish)
{
    // Only the times of day are kept, and a finish at or before the start becomes 1.0, the end of
    // the day. For example, 09:00 to 1.0 (midnight) gives 0.375 and a fraction of 0, which turns
    // into 1.0.
    FWorkStart = AStart - std::floor(AStart);
    FWorkFinish = AFinish - std::floor(AFinish);
    if (FWorkFinish <= FWorkStart)
        FWorkFinish = 1.0;
    FView->update();
}

int TScheduler::LineHeight() const
{
    // All row and line heights derive from the font's height plus fixed padding.
    return QFontMetrics(font()).height() + 2;
}

int TScheduler::DayViewRowHeight() const
{
    return LineHeight() + 4;
}

int TScheduler::DayViewHeaderHeight() const
{
    return LineHeight() + 6;
}

int TScheduler::TimeRulerWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(QStringLiteral("00:00")) + 14;
}

int TScheduler::DayViewGridTop() const
{
    // FAllDayRows is computed by the layout, so the layout must be current before the grid top is
    // known.
    EnsureLayout();
    // The band keeps at least one line even when no bar items are shown.
    return DayViewHeaderHeight() + qMax(1, FAllDayRows) * (LineHeight() + 3) + 6;
}

QRect TScheduler::ContentRect() const
{
    QRect r = FView->rect();
    // In the day view the scroll bar sits over the area's right edge, so its width is left out of
    // the content.
    if (FViewType == TSchedulerViewType::Day)
        r.setRight(r.right() - FScrollBar->sizeHint().width());
    return r;
}

void TScheduler::UpdateScrollBar()
{
    // Week and month views have the scroll bar hidden, so it is left alone.
    if (FViewType != TSchedulerViewType::Day)
        return;
    const int width = FScrollBar->sizeHint().width();
    const int top = DayViewGridTop();
    FScrollBar->setGeometry(FView->width() - width, top, width, qMax(0, FView->height() - top));
    const int total = SlotsPerDay * DayViewRowHeight();
    const int visible = qMax(0, FView->height() - top);
    // The range lets the last half-hour row reach the bottom. For example, 48 rows of 20 pixels
    // make 960 pixels, and with 400 pixels visible the value runs from 0 to 560.
    FScrollBar->setRange(0, qMax(0, total - visible));
    FScrollBar->setPageStep(visible);
    FScrollBar->setSingleStep(DayViewRowHeight());
}

void TScheduler::ScrollToTime(TDateTime ATimeOfDay)
{
    const double fraction = ATimeOfDay - std::floor(ATimeOfDay);
    UpdateScrollBar();
    // Rounds down to a whole half-hour row, with 1e-6 against float error. 08:45 is 17.5 slots, so
    // row 17 (08:30) goes to the top.
    FScrollBar->setValue(int(fraction * SlotsPerDay + 1e-6) * DayViewRowHeight());
}

int TScheduler::TopRow() const
{
    // The row at the top edge, even when it is partly scrolled out.
    return FScrollBar->value() / DayViewRowHeight();
}

void TScheduler::SetContentPopupMenu(QMenu *AMenu)
{
    FContentMenu = AMenu;
}

void TScheduler::SetItemPopupMenu(QMenu *AMenu)
{
    FItemMenu = AMenu;
}

void TScheduler::StorageChanged()
{
    // Items that went away leave the selection.
    const int before = FSelectedItems.size();
    // Items missing from the storage leave the selection; with no storage, the selection empties.
    if (FStorage)
        FSelectedItems.removeIf([this](int AID) { return !FStorage->FindItem(AID); });
    else
        FSelectedItems.clear();
    // An editor for an item that no longer exists closes without writing back.
    if (FEditor && (!FStorage || !FStorage->FindItem(FEditedID)))
        FinishInplaceEdit(false);
    Invalidate();
    // The navigator repaints too, since its bold days come from the storage.
    FNavigator->update();
    // Only a change in the number of selected items raises the signal.
    if (before != FSelectedItems.size())
        emit ItemSelectionChanged();
}

void TScheduler::Invalidate()
{
    // Only marks the layout stale and asks for a repaint; EnsureLayout rebuilds it on the next
    // paint or query.
    FLayoutValid = false;
    FView->update();
}

bool TScheduler::IsWorkTime(const QDate &ADay, int AHalfHour) const
{
    // Bit N of FWorkDays stands for ISO weekday N, and bit 0 is unused. Monday to Friday is bits 1
    // to 5, which is 0x3E.
    if (!(FWorkDays & (1 << ADay.dayOfWeek())))
        return false;
    const double slotStart = AHalfHour * SlotLength;
    // A slot counts as work time when its start lies in [FWorkStart, FWorkFinish). The 1e-9 keeps
    // a slot start computed by multiplication from falling a hair short.
    return slotStart + 1e-9 >= FWorkStart && slotStart + 1e-9 < FWorkFinish;
}

QString TScheduler::DayCaption(const QDate &ADate) const
{
    // Captions are in Chinese: month and day with the weekday name, in full in the day view and
    // short in the week view.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    // The day and week captions put the month before the 月 character, which FitHeaderTexts cuts at
    // when space is short.
    if (FViewType == TSchedulerViewType::Day)
        return QStringLiteral("%1月%2日 %3").arg(ADate.month()).arg(ADate.day()).arg(locale.dayName(ADate.dayOfWeek()));
    if (FViewType == TSchedulerViewType::Week)
        return QStringLiteral("%1月%2日 %3")
            .arg(ADate.month())
            .arg(ADate.day())
            .arg(locale.dayName(ADate.dayOfWeek(), QLocale::ShortFormat));
    // Month cells name the month on its first day and on the first cell.
    if (ADate.day() == 1 || ADate == FFirstDay)
        return QStringLiteral("%1月%2日").arg(ADate.month()).arg(ADate.day());
    // Month cells other than the first day and the first cell show just the day number.
    return QString::number(ADate.day());
}

// -- Layout ----------------------------------------------------------------------------------------

void TScheduler::EnsureLayout() const
{
    // The layout is built once per invalidation; these const methods fill the caches.
    if (FLayoutValid)
        return;
    FLayoutValid = true;
    // All three box lists are rebuilt from scratch each time.
    FItemBoxes.clear();
    FMoreBoxes.clear();
    FDayBoxes.clear();
    if (FViewType == TSchedulerViewType::Day)
        LayoutDayView();
    else
        LayoutBoxes();
}

void TScheduler::LayoutDayView() const
{
    const QRect r = ContentRect();
    // The number of day columns, from 1 up to MaxDayViewDays as ShowDays keeps it.
    const int days = int(FFirstDay.daysTo(FLastDay)) + 1;
    const int ruler = TimeRulerWidth();
    const int headerH = DayViewHeaderHeight();
    const int colW = qMax(1, (r.width() - ruler) / days);
    const int rowH = DayViewRowHeight();
    const int lineH = LineHeight() + 3;
    const int firstDay = DateToDay(FFirstDay);
    // One storage query covers all shown days, from the first day's start up to the start of the
    // day after the last.
    const QList<const TSchedulerItem *> items =
        FStorage ? FStorage->ItemsInRange(firstDay, firstDay + days) : QList<const TSchedulerItem *>();

    // Whole-day band: bars in rows, each row taken greedily from the left.
    std::vector<int> rowEnds; // last day index used per row
    // From and To are day indexes within the view; Row is the band line.
    struct TBar
    {
        const TSchedulerItem *Item;
        int From, To, Row;
    };
    std::vector<TBar> bars;
    std::vector<int> hiddenPerDay(days, 0);
    for (const TSchedulerItem *item : items)
    {
        if (!IsBarItem(*item))
            continue;
        // Clipped to the shown days: an item that runs on past the view starts at index 0 or ends
        // at days - 1.
        const int from = qMax(0, item->FirstDay() - firstDay);
        const int to = qMin(days - 1, item->LastDay() - firstDay);
        if (to < from)
            continue;
        int row = 0;
        // Greedy packing: each bar takes the first row whose last used day lies before the bar's
        // first day. For example, days 0-2 go to row 0, then day 1 goes to row 1, and days 3-4 fit
        // back in row 0.
        while (row < int(rowEnds.size()) && rowEnds[row] >= from)
            ++row;
        if (row == int(rowEnds.size()))
            rowEnds.push_back(to);
        else
            rowEnds[row] = to;
        // Rows past MaxAllDayRows still record their ends in rowEnds, so later items pack the same
        // way. Their items are only counted per day for the more marker.
        if (row >= MaxAllDayRows)
        {
            for (int d = from; d <= to; ++d)
                ++hiddenPerDay[d];
            continue;
        }
        bars.push_back({item, from, to, row});
    }
    // DayViewGridTop reads FAllDayRows to place the time grid under the band.
    FAllDayRows = qMin(int(rowEnds.size()), MaxAllDayRows);
    // The same formula as DayViewGridTop, computed here directly from the row count just found.
    const int gridTop = headerH + qMax(1, FAllDayRows) * lineH + 6;

    for (int d = 0; d < days; ++d)
    {
        const int x = r.left() + ruler + d * colW;
        // The last column takes the leftover pixels. For example, 650 pixels for 3 days gives 216,
        // 216 and 218.
        const int w = d == days - 1 ? r.right() + 1 - x : colW;
        // Each day box's Rect is the time-grid column below the band, and its Header is the strip
        // at the top.
        FDayBoxes.push_back(
            {FFirstDay.addDays(d), QRect(x, gridTop, w, r.bottom() + 1 - gridTop), QRect(x, 0, w, headerH)});
        // A day with hidden bars gets a marker at its right edge, just above the grid.
        if (hiddenPerDay[d] > 0)
            FMoreBoxes.push_back({QRect(x + w - 14, gridTop - 10, 12, 8), FFirstDay.addDays(d)});
    }
    for (const TBar &bar : bars)
    {
        const QRect first = FDayBoxes[bar.From].Rect;
        const QRect last = FDayBoxes[bar.To].Rect;
        // A bar runs from its first day's left edge to its last day's right edge in its band row.
        // Its date is its first shown day.
        FItemBoxes.push_back(
            {bar.Item->ID,
             QRect(first.left() + 2, headerH + 3 + bar.Row * lineH, last.right() - first.left() - 3, lineH - 2),
             FDayBoxes[bar.From].Date,
             true,
             {}});
    }

    // Timed items, per day: clusters of overlapping items share the column side by side.
    const int scroll = FScrollBar->value();
    // Timed boxes include the scroll offset, so they hold only until the scroll bar moves, which
    // invalidates the layout.
    for (int d = 0; d < days; ++d)
    {
        const TDateTime dayStart = firstDay + d;
        struct TSeg
        {
            const TSchedulerItem *Item;
            double From, To; // in slots from the day's start
            int Column;
        };
        std::vector<TSeg> segs;
        for (const TSchedulerItem *item : items)
        {
            if (IsBarItem(*item))
                continue;
            // A finish before the start is treated as the start, making a zero-length item.
            const TDateTime finish = item->Finish > item->Start ? item->Finish : item->Start;
            // An item is skipped when it starts on a later day, or ends at or before this day's
            // start without starting in it. An item from 23:00 to 01:00 thus gets slots 46 to 48
            // on its first day and slots 0 to 2 on the next.
            if (item->Start >= dayStart + 1 || (finish <= dayStart && !(item->Start >= dayStart)))
                continue;
            const double from = qMax(0.0, (item->Start - dayStart) * SlotsPerDay);
            double to = qMin(double(SlotsPerDay), (finish - dayStart) * SlotsPerDay);
            // Short items still take the rest of their half hour.
            to = qMax(to, std::floor(from + 1e-6) + 1.0);
            // For example, an item from 09:10 to 09:15 starts at slot 18.33 and is drawn to slot
            // 19 (09:30); the cap keeps a late item inside the day.
            to = qMin(to, double(SlotsPerDay));
            segs.push_back({item, from, to, 0});
        }
        // Overlapping items form a cluster, and every item of a cluster gets the same column
        // width, set by the most columns used in it.
        size_t clusterStart = 0;
        double clusterEnd = -1;
        std::vector<double> columnEnds;
        // Places the cluster's segments [clusterStart, AEnd) in their columns, each 1/columns of
        // the day column less an 8 pixel margin. It then clears the column ends for the next
        // cluster.
        auto closeCluster = [&](size_t AEnd) {
            const int columns = qMax(1, int(columnEnds.size()));
            const QRect col = FDayBoxes[d].Rect;
            const int usable = col.width() - 8;
            for (size_t i = clusterStart; i < AEnd; ++i)
            {
                const TSeg &seg = segs[i];
                const int x = col.left() + 2 + usable * seg.Column / columns;
                const int right = col.left() + 2 + usable * (seg.Column + 1) / columns;
                // The vertical position is the slot count times the row height, less the scroll
                // offset, below the band.
                const int top = gridTop + int(std::lround(seg.From * rowH)) - scroll;
                const int bottom = gridTop + int(std::lround(seg.To * rowH)) - scroll;
                FItemBoxes.push_back(
                    {seg.Item->ID, QRect(x, top + 1, right - x - 1, bottom - top - 1), FDayBoxes[d].Date, false, {}});
            }
            columnEnds.clear();
        };
        for (size_t i = 0; i < segs.size(); ++i)
        {
            // A segment that starts at or after the latest end so far begins a new cluster.
            // Segments are taken in the order the storage returns them.
            if (segs[i].From >= clusterEnd - 1e-9 && i > clusterStart)
            {
                closeCluster(i);
                clusterStart = i;
            }
            if (i == clusterStart)
                clusterEnd = segs[i].To;
            int column = 0;
            // Each segment takes the first column whose last item has ended by its start. With A
            // at 0-4, B at 2-6 and C at 5-7, A takes column 0, B column 1 and C column 0 again, so
            // all three share two columns; a segment from slot 8 then starts a new cluster.
            while (column < int(columnEnds.size()) && columnEnds[column] > segs[i].From + 1e-9)
                ++column;
            if (column == int(columnEnds.size()))
                columnEnds.push_back(segs[i].To);
            else
                columnEnds[column] = segs[i].To;
            segs[i].Column = column;
            clusterEnd = qMax(clusterEnd, segs[i].To);
        }
        // The last cluster is closed after the loop.
        if (!segs.empty())
            closeCluster(segs.size());
    }
}

void TScheduler::LayoutBoxes() const
{
    const QRect r = ContentRect();
    const int lineH = LineHeight() + 2;
    const int days = int(FFirstDay.daysTo(FLastDay)) + 1;
    if (FViewType == TSchedulerViewType::Week)
    {
        // Seven day columns side by side, so that an item of several days is one bar across them.
        const int colW = r.width() / 7;
        // Each week column runs the full height; its header strip is one line plus 2 pixels.
        for (int d = 0; d < 7; ++d)
        {
            const int x = r.left() + d * colW;
            // The last column takes the leftover pixels.
            const QRect box(x, r.top(), d == 6 ? r.right() + 1 - x : colW, r.height());
            FDayBoxes.push_back({FFirstDay.addDays(d), box, QRect(box.left(), box.top(), box.width(), lineH + 2)});
        }
    }
    else
    {
        // In the month view, a one-line strip at the top holds the weekday names, and six rows of
        // seven boxes share the rest. The last row and the last column take the leftover pixels.
        const int headerH = lineH + 2;
        const int colW = r.width() / 7;
        const int rowH = (r.height() - headerH) / 6;
        for (int d = 0; d < 42; ++d)
        {
            const int col = d % 7;
            const int row = d / 7;
            const int x = r.left() + col * colW;
            const int y = r.top() + headerH + row * rowH;
            const QRect box(x, y, col == 6 ? r.right() + 1 - x : colW, row == 5 ? r.bottom() + 1 - y : rowH);
            FDayBoxes.push_back({FFirstDay.addDays(d), box, QRect(box.left(), box.top(), box.width(), lineH)});
        }
    }
    // Without a storage, only the empty day boxes are laid out.
    if (!FStorage)
        return;
    const int firstDay = DateToDay(FFirstDay);
    const QList<const TSchedulerItem *> items = FStorage->ItemsInRange(firstDay, firstDay + days);
    // Week by week (a row of seven boxes): the items of more than one day are bars across their
    // days of the week, each in the first line free on all of them; then each day's other items
    // take the lines its bars leave, in start order.
    for (int weekFirst = 0; weekFirst < days; weekFirst += 7)
    {
        // 7 in the week view, where the loop runs once; the month view's 42 days give six weeks.
        const int weekDays = qMin(7, days - weekFirst);
        const TDayBox &anyBox = FDayBoxes[size_t(weekFirst)];
        // Item lines start 2 pixels under the header of the week's first box. All boxes of a week
        // row share the same top and height, so one box serves for the capacity.
        const int top = anyBox.Header.bottom() + 2;
        // The number of whole lines that fit below the header. When the box is too short it is
        // zero, and every item of the week is hidden.
        const int capacity = qMax(0, (anyBox.Rect.bottom() - top) / lineH);
        // taken[day][line] marks the lines used on each day of the week.
        std::vector<std::vector<bool>> taken(size_t(weekDays), std::vector<bool>(size_t(capacity), false));
        std::vector<int> hidden(size_t(weekDays), 0);
        const auto lineRect = [&](int AFrom, int ATo, int ALine) {
            const QRect first = FDayBoxes[size_t(weekFirst + AFrom)].Rect;
            const QRect last = FDayBoxes[size_t(weekFirst + ATo)].Rect;
            return QRect(first.left() + 3, top + ALine * lineH, last.right() - first.left() - 5, lineH - 1);
        };
        // Pass 0 places the bars first, so they get the top lines across their days; pass 1 fits
        // the one-day items into what is left.
        for (int pass = 0; pass < 2; ++pass)
            for (const TSchedulerItem *item : items)
            {
                const bool bar = SpansDays(*item);
                if (bar != (pass == 0))
                    continue;
                const int from = qMax(0, item->FirstDay() - firstDay - weekFirst);
                // An item that is not a bar shows only on its first day, so its range is one day.
                // A bar is clipped to the part inside this week, which may be none.
                const int to = qMin(weekDays - 1, (bar ? item->LastDay() : item->FirstDay()) - firstDay - weekFirst);
                if (to < from)
                    continue;
                int line = 0;
                // Finds the first line that is free on every day the item covers.
                while (line < capacity &&
                       std::any_of(taken.begin() + from, taken.begin() + to + 1,
                                   [line](const std::vector<bool> &ADay) { return ADay[size_t(line)]; }))
                    ++line;
                // With no free line, the item is not shown and each of its days counts one hidden
                // item for the more marker.
                if (line >= capacity)
                {
                    for (int d = from; d <= to; ++d)
                        ++hidden[size_t(d)];
                    continue;
                }
                for (int d = from; d <= to; ++d)
                    taken[size_t(d)][size_t(line)] = true;
                TItemBox box{item->ID, lineRect(from, to, line), FDayBoxes[size_t(weekFirst + from)].Date, bar, {}};
                // The text is elided to its box now and kept in ShownText, which PaintItem draws
                // in these views.
                box.ShownText = ElidedItemText(*item, box, ItemTextRect(box).width());
                FItemBoxes.push_back(std::move(box));
            }
        for (int d = 0; d < weekDays; ++d)
            if (hidden[size_t(d)] > 0)
            {
                const TDayBox &box = FDayBoxes[size_t(weekFirst + d)];
                // The marker sits at the box's bottom-right corner.
                FMoreBoxes.push_back({QRect(box.Rect.right() - 14, box.Rect.bottom() - 9, 12, 8), box.Date});
            }
    }
}

// -- Geometry for tests and hit tests ---------------------------------------------------------------

TSchedulerHitInfo TScheduler::HitTest(const QPoint &APos) const
{
    // Uses the cached boxes, so hit results match what was painted.
    EnsureLayout();
    TSchedulerHitInfo hit;
    // More markers come first and are hit with 2 pixels of slack around them, since they lie
    // inside day areas.
    for (const TMoreBox &more : FMoreBoxes)
        if (more.Rect.adjusted(-2, -2, 2, 2).contains(APos))
        {
            hit.Kind = TSchedulerHitInfo::MoreMarker;
            hit.Date = more.Date;
            hit.Time = DateToDay(more.Date);
            return hit;
        }
    const bool dayView = FViewType == TSchedulerViewType::Day;
    const int gridTop = dayView ? DayViewGridTop() : 0;
    // Walked backwards, so a later box wins over an earlier one where they overlap.
    for (auto it = FItemBoxes.rbegin(); it != FItemBoxes.rend(); ++it)
    {
        // Timed items of the day view scrolled under the band are not hit there.
        if (dayView && !it->Bar && APos.y() < gridTop)
            continue;
        if (it->Rect.contains(APos))
        {
            hit.Kind = TSchedulerHitInfo::Item;
            hit.ItemID = it->ID;
            hit.Date = it->Date;
            // A bar across several days: the day under the point.
            if (it->Bar)
                for (const TDayBox &box : FDayBoxes)
                    if (APos.x() >= box.Rect.left() && APos.x() <= box.Rect.right() &&
                        (dayView || (APos.y() >= box.Rect.top() && APos.y() <= box.Rect.bottom())))
                        hit.Date = box.Date;
            // Time is the start of the hit day.
            hit.Time = DateToDay(hit.Date);
            return hit;
        }
    }
    // With no item hit, the day boxes decide, and a header gives DayHeader in every view.
    for (const TDayBox &box : FDayBoxes)
    {
        if (box.Header.contains(APos))
        {
            hit.Kind = TSchedulerHitInfo::DayHeader;
            hit.Date = box.Date;
            hit.Time = DateToDay(box.Date);
            return hit;
        }
        if (dayView)
        {
            // In the day view only the column's x range is checked; y then picks the band or the
            // grid.
            if (APos.x() < box.Rect.left() || APos.x() > box.Rect.right())
                continue;
            hit.Date = box.Date;
            if (APos.y() > box.Header.bottom() && APos.y() < gridTop)
            {
                hit.Kind = TSchedulerHitInfo::AllDayBand;
                hit.Time = DateToDay(box.Date);
                return hit;
            }
            if (APos.y() >= gridTop)
            {
                // The slot comes from the pointer's height in the grid plus the scroll offset,
                // kept to 0..47. With the grid at 80, scroll at 340 and rows of 20, y = 100 gives
                // (100 - 80 + 340) / 20 = 18, which is 09:00.
                const int slot = (APos.y() - gridTop + FScrollBar->value()) / DayViewRowHeight();
                hit.Kind = TSchedulerHitInfo::TimeSlot;
                hit.Time = DateToDay(box.Date) + qBound(0, slot, SlotsPerDay - 1) * SlotLength;
                return hit;
            }
        }
        else if (box.Rect.contains(APos))
        {
            // In the week and month views, anywhere in a day box counts as that whole day.
            hit.Kind = TSchedulerHitInfo::AllDayBand;
            hit.Date = box.Date;
            hit.Time = DateToDay(box.Date);
            return hit;
        }
    }
    // A point outside every box returns the hit as constructed.
    return hit;
}

QList<QRect> TScheduler::ItemRects(int AID) const
{
    EnsureLayout();
    QList<QRect> rects;
    // A bar split over several week rows, or an item shown on several days, gives one rectangle
    // per box.
    for (const TItemBox &box : FItemBoxes)
        if (box.ID == AID)
            rects.append(box.Rect);
    return rects;
}

QRect TScheduler::TimeRect(TDateTime ATime) const
{
    EnsureLayout();
    // The day is taken with a 1e-9 tolerance, so a time a hair under midnight counts as the next
    // day.
    const QDate date = DayToDate(int(std::floor(ATime + 1e-9)));
    for (const TDayBox &box : FDayBoxes)
    {
        if (box.Date != date)
            continue;
        // Outside the day view, a time maps to its whole day box.
        if (FViewType != TSchedulerViewType::Day)
            return box.Rect;
        // In the day view it is the slot's row in the grid, shifted by the scroll offset; for
        // example, 12:00 is slot 24.
        const int slot = int((ATime - std::floor(ATime + 1e-9)) * SlotsPerDay + 1e-6);
        return QRect(box.Rect.left(), box.Rect.top() + slot * DayViewRowHeight() - FScrollBar->value(),
                     box.Rect.width(), DayViewRowHeight());
    }
    return {};
}

QRect TScheduler::DayHeaderRect(const QDate &ADate) const
{
    EnsureLayout();
    for (const TDayBox &box : FDayBoxes)
        if (box.Date == ADate)
            return box.Header;
    return {};
}

// -- Painting ----------------------------------------------------------------------------------------

void TScheduler::Paint(QPainter &APainter) const
{
    // The layout is brought up to date before anything is drawn.
    EnsureLayout();
    APainter.fillRect(FView->rect(), Qt::white);
    if (FViewType == TSchedulerViewType::Day)
        PaintDayView(APainter);
    else
        PaintBoxes(APainter);
}

void TScheduler::PaintHeader(QPainter &APainter, const QRect &ARect, const QDate &ADate, bool ARightAligned) const
{
    // Today's header gets its own gradient.
    const bool today = ADate == TClock::Today();
    QLinearGradient gradient(ARect.topLeft(), ARect.bottomLeft());
    gradient.setColorAt(0, today ? TodayTop : HeaderTop);
    gradient.setColorAt(1, today ? TodayBottom : HeaderBottom);
    APainter.fillRect(ARect, gradient);
    APainter.setPen(FrameColor);
    APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
    QString caption = DayCaption(ADate);
    QString hookText;
    // The hook is asked for its text with the month prefix and the festival name, but without the
    // month name on the first day.
    GetSchedulerDateText(true, true, false, hookText, DateToDay(ADate));
    const QRect textRect = ARect.adjusted(4, 0, -4, 0);
    // Either text may be shortened, or the hook text dropped, to fit inside 4 pixels of padding on
    // each side.
    FitHeaderTexts(fontMetrics(), textRect.width(), hookText, caption);
    APainter.save();
    // Clipped to the header so long text does not spill into the next one.
    APainter.setClipRect(ARect);
    APainter.setPen(palette().color(QPalette::WindowText));
    // Week-view headers (right-aligned) put the hook text on the left and the caption on the
    // right; day-view headers centre both, joined by a space.
    if (hookText.isEmpty())
        APainter.drawText(textRect, (ARightAligned ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter, caption);
    else if (ARightAligned)
    {
        APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, hookText);
        APainter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, caption);
    }
    else
        APainter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, hookText + QLatin1Char(' ') + caption);
    APainter.restore();
}

void TScheduler::FitHeaderTexts(const QFontMetrics &AMetrics, int AWidth, QString &AHookText, QString &ACaption)
{
    // A narrow header (the seven days of a week side by side) keeps both texts apart: the caption
    // without its month beside the second calendar's text, or else the caption alone.
    const auto fits = [&](const QString &ALeft, const QString &ARight) {
        // Two texts fit when their widths plus a two-space gap stay within AWidth.
        return AMetrics.horizontalAdvance(ALeft) + AMetrics.horizontalAdvance(QStringLiteral("  ")) +
                   AMetrics.horizontalAdvance(ARight) <=
               AWidth;
    };
    if (!AHookText.isEmpty() && !fits(AHookText, ACaption))
    {
        // Drops everything up to and including the month character, leaving the day and weekday.
        // With no such character, indexOf gives -1 and the caption stays whole.
        const QString shortCaption = ACaption.mid(ACaption.indexOf(QStringLiteral("月")) + 1);
        if (fits(AHookText, shortCaption))
            ACaption = shortCaption;
        else
            AHookText.clear();
    }
    // Only a caption standing alone is elided; a caption that fits beside the hook text is left as
    // it is.
    if (AHookText.isEmpty())
        ACaption = AMetrics.elidedText(ACaption, Qt::ElideRight, AWidth);
}

QString TScheduler::ItemText(const TSchedulerItem &AItem, const TItemBox &ABox) const
{
    // The caption, followed by the location in parentheses when there is one.
    QString text = AItem.Caption;
    if (!AItem.Location.isEmpty())
        text += QStringLiteral(" (%1)").arg(AItem.Location);
    // Where the item begins it shows its start time (in the week and month views, and on a bar
    // of the day view unless it is a whole-day item); where it goes on from an earlier day it is
    // marked so, with the time it began.
    const bool timeShown = !AItem.AllDay && (FViewType != TSchedulerViewType::Day || ABox.Bar);
    // The item counts as continued when it started before the box's date. A timed item from 22:00
    // to 02:00 in the day view has two grid boxes, and the second reads "◂ 22:00" followed by the
    // caption.
    const bool continued = AItem.Start < DateToDay(ABox.Date) - 1e-9;
    // Whole-day items never show a time.
    if (timeShown || (continued && !AItem.AllDay))
        text = TimeText(AItem.Start) + QLatin1Char(' ') + text;
    if (continued)
        text = QStringLiteral("◂ ") + text;
    return text;
}

QStringList TScheduler::ItemTexts(int AID) const
{
    EnsureLayout();
    QStringList texts;
    // An item missing from the storage gives an empty list.
    const TSchedulerItem *item = FStorage ? FStorage->FindItem(AID) : nullptr;
    if (!item)
        return texts;
    for (const TItemBox &box : FItemBoxes)
        if (box.ID == AID)
            texts.append(ItemText(*item, box));
    return texts;
}

void TScheduler::PaintItem(QPainter &APainter, const TItemBox &ABox) const
{
    const TSchedulerItem *item = FStorage ? FStorage->FindItem(ABox.ID) : nullptr;
    // Boxes of an item the storage no longer has are skipped; the next layout drops them.
    if (!item)
        return;
    const bool selected = FSelectedItems.contains(ABox.ID);
    const QRect r = ABox.Rect;
    const bool dayViewTimed = FViewType == TSchedulerViewType::Day && !ABox.Bar;
    const bool boxedTimed = FViewType != TSchedulerViewType::Day && !ABox.Bar;
    // Timed items of the week and month boxes are lines of text unless they carry a colour.
    if (!boxedTimed || item->LabelColor.isValid() || selected)
    {
        // Filled with the label colour, or white when there is none. A selected item gets a 2
        // pixel black frame.
        APainter.fillRect(r, item->LabelColor.isValid() ? item->LabelColor : QColor(Qt::white));
        APainter.setPen(selected ? QPen(Qt::black, 2) : QPen(ItemFrame));
        APainter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (dayViewTimed)
        APainter.fillRect(QRect(r.left() + 1, r.top() + 1, 5, r.height() - 1), BusyColor);
    APainter.save();
    // Clipped inside the frame.
    APainter.setClipRect(r.adjusted(1, 1, -1, -1));
    APainter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect = ItemTextRect(ABox);
    // A timed day-view item taller than two lines wraps its text from the top; every other box
    // draws one elided line. Day-view boxes are elided here because LayoutDayView leaves ShownText
    // empty, while week and month boxes use the text elided at layout time.
    if (dayViewTimed && r.height() > 2 * LineHeight())
        APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ItemText(*item, ABox));
    else
        APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          FViewType == TSchedulerViewType::Day ? ElidedItemText(*item, ABox, textRect.width())
                                                               : ABox.ShownText);
    APainter.restore();
}

QRect TScheduler::ItemTextRect(const TItemBox &ABox) const
{
    const QRect r = ABox.Rect;
    // The day view's timed items keep a strip on the left for the busy colour.
    const int textLeft = r.left() + (FViewType == TSchedulerViewType::Day && !ABox.Bar ? 9 : 3);
    // On day-view timed items the text starts 9 pixels in, past the 5 pixel busy strip, and 3
    // pixels in otherwise. 2 pixels are kept free on the right and 1 at the top and bottom.
    return QRect(textLeft, r.top() + 1, r.right() - textLeft - 2, r.height() - 2);
}

QString TScheduler::ElidedItemText(const TSchedulerItem &AItem, const TItemBox &ABox, int AWidth) const
{
    // Elided at the right end to AWidth with the widget font's metrics.
    return QFontMetrics(font()).elidedText(ItemText(AItem, ABox), Qt::ElideRight, AWidth);
}

void TScheduler::PaintDayView(QPainter &APainter) const
{
    const QRect r = ContentRect();
    const int ruler = TimeRulerWidth();
    const int gridTop = DayViewGridTop();
    const int rowH = DayViewRowHeight();
    const int scroll = FScrollBar->value();
    const QFontMetrics fm(font());

    // Grid rows of each day, shaded by work time, and the time selection.
    APainter.save();
    // Grid drawing is clipped below the band, so scrolled rows and timed items never cover the
    // headers.
    APainter.setClipRect(QRect(r.left(), gridTop, r.width(), r.bottom() + 1 - gridTop));
    // Only the visible rows of the 48 are drawn.
    const int firstRow = qMax(0, scroll / rowH);
    const int lastRow = qMin(SlotsPerDay - 1, (scroll + r.height()) / rowH);
    for (const TDayBox &box : FDayBoxes)
    {
        const TDateTime dayStart = DateToDay(box.Date);
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const QRect cell(box.Rect.left(), gridTop + row * rowH - scroll, box.Rect.width(), rowH);
            const TDateTime slotStart = dayStart + row * SlotLength;
            // A slot shows as selected only while the selection is shorter than a day; whole-day
            // selections show in the band instead.
            const bool selected =
                slotStart + 1e-9 >= FSelStart && slotStart + 1e-9 < FSelFinish && FSelFinish - FSelStart < 1.0 - 1e-9;
            // Unselected slots are shaded by work time.
            APainter.fillRect(cell, selected ? SelectionFill : (IsWorkTime(box.Date, row) ? WorkColor : FreeColor));
            // Row N's bottom line is at (N + 1) / 2 hours. Odd rows end on a full hour and get the
            // hour line; even rows end on a half hour.
            APainter.setPen(row % 2 ? HourLine : HalfHourLine);
            APainter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        }
        APainter.setPen(FrameColor);
        // Each day column gets a frame line at its left edge.
        APainter.drawLine(box.Rect.left(), gridTop, box.Rect.left(), r.bottom());
    }
    // The time ruler.
    APainter.fillRect(QRect(r.left(), gridTop, ruler, r.bottom() + 1 - gridTop), RulerFill);
    for (int row = firstRow; row <= lastRow; ++row)
    {
        const int y = gridTop + row * rowH - scroll;
        APainter.setPen(FrameColor);
        // Hour labels go on even rows, which start on a full hour; row 18 reads 09:00.
        if (row % 2 == 0)
        {
            APainter.drawLine(r.left() + 4, y, r.left() + ruler - 4, y);
            APainter.setPen(palette().color(QPalette::WindowText));
            APainter.drawText(QRect(r.left(), y, ruler - 6, rowH), Qt::AlignRight | Qt::AlignVCenter,
                              QStringLiteral("%1:00").arg(row / 2, 2, 10, QLatin1Char('0')));
        }
    }
    APainter.setPen(FrameColor);
    APainter.drawLine(r.left() + ruler - 1, gridTop, r.left() + ruler - 1, r.bottom());
    // Timed items are painted inside the clip after the grid, so they lie over it.
    for (const TItemBox &box : FItemBoxes)
        if (!box.Bar)
            PaintItem(APainter, box);
    APainter.restore();

    // Headers and the whole-day band stay on top.
    APainter.fillRect(QRect(r.left(), 0, ruler, gridTop), RulerFill);
    // Painted after the clip is removed, so the headers and the band cover any timed item scrolled
    // above the grid top.
    for (const TDayBox &box : FDayBoxes)
    {
        PaintHeader(APainter, box.Header, box.Date, false);
        const QRect band(box.Rect.left(), box.Header.bottom() + 1, box.Rect.width(), gridTop - box.Header.bottom() - 1);
        const TDateTime dayStart = DateToDay(box.Date);
        // A day's band shows as selected when the selection is at least a day long and covers that
        // day's start.
        const bool selected =
            FSelFinish - FSelStart >= 1.0 - 1e-9 && dayStart + 1e-9 >= FSelStart && dayStart + 1e-9 < FSelFinish;
        APainter.fillRect(band, selected ? SelectionFill : QColor(0xF7, 0xFA, 0xFF));
        APainter.setPen(FrameColor);
        APainter.drawRect(band.adjusted(0, 0, -1, -1));
    }
    // Bars are drawn on the band after it is filled.
    for (const TItemBox &box : FItemBoxes)
        if (box.Bar)
            PaintItem(APainter, box);
    APainter.setRenderHint(QPainter::Antialiasing);
    for (const TMoreBox &more : FMoreBoxes)
    {
        APainter.setBrush(Qt::black);
        APainter.setPen(Qt::NoPen);
        const QRect m = more.Rect;
        // The more marker is a small downward triangle filling its rectangle.
        APainter.drawPolygon(QPolygon({m.topLeft(), m.topRight(), QPoint(m.center().x(), m.bottom())}));
    }
    APainter.setRenderHint(QPainter::Antialiasing, false);
    APainter.setBrush(Qt::NoBrush);
    Q_UNUSED(fm);
}

void TScheduler::PaintBoxes(QPainter &APainter) const
{
    const QRect r = ContentRect();
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QDate today = TClock::Today();
    const bool month = FViewType == TSchedulerViewType::Month;
    if (month)
    {
        // Weekday names over the columns.
        const int headerH = FDayBoxes.empty() ? 0 : FDayBoxes.front().Rect.top() - r.top();
        // Weekday names come from the first row's dates, so they follow FFirstDayOfWeek.
        for (int c = 0; c < 7; ++c)
        {
            const QRect cell(FDayBoxes[c].Rect.left(), r.top(), FDayBoxes[c].Rect.width(), headerH);
            QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
            gradient.setColorAt(0, HeaderTop);
            gradient.setColorAt(1, HeaderBottom);
            APainter.fillRect(cell, gradient);
            APainter.setPen(FrameColor);
            APainter.drawRect(cell.adjusted(0, 0, -1, -1));
            APainter.setPen(palette().color(QPalette::WindowText));
            APainter.drawText(cell, Qt::AlignCenter, locale.dayName(FDayBoxes[c].Date.dayOfWeek()));
        }
    }
    QFont bold = font();
    bold.setBold(true);
    for (const TDayBox &box : FDayBoxes)
    {
        const TDateTime dayStart = DateToDay(box.Date);
        // A day shows as selected when its start lies between the floor of the selection start and
        // the selection finish, so a timed selection highlights the day it is in. A start at 09:00
        // floors to that day's start.
        const bool selected = dayStart + 1e-9 >= std::floor(FSelStart + 1e-9) && dayStart + 1e-9 < FSelFinish;
        // 42 days touch at most three months, so comparing month numbers with the anchor month
        // tells its days apart without the year.
        const bool ownMonth = !month || box.Date.month() == FAnchorMonth.month();
        APainter.fillRect(box.Rect, selected ? SelectionFill : (ownMonth ? QColor(Qt::white) : OtherMonthFill));
        APainter.setPen(FrameColor);
        APainter.drawRect(box.Rect.adjusted(0, 0, -1, -1));
        // The week view's boxes get a right-aligned header with the hook text on the left.
        if (!month)
        {
            PaintHeader(APainter, box.Header, box.Date, true);
            continue;
        }
        // Month cell: the second calendar's text on the left, the day number on the right.
        const QRect dayRect = box.Header.adjusted(3, 0, -4, 0);
        if (box.Date == today)
        {
            QLinearGradient gradient(box.Header.topLeft(), box.Header.bottomLeft());
            gradient.setColorAt(0, TodayTop);
            gradient.setColorAt(1, TodayBottom);
            APainter.fillRect(box.Header.adjusted(1, 1, -1, 0), gradient);
        }
        // Selected cells other than today's show white day numbers over the selection fill.
        // Today's header keeps its gradient, so its text keeps the normal colours.
        const QColor dayColor = selected && box.Date != today ? QColor(Qt::white)
                                : ownMonth                    ? palette().color(QPalette::WindowText)
                                                              : QColor(Qt::gray);
        QString hookText;
        // Month cells ask the hook for the festival name and, on the first day of a month, the
        // month's name, but no month prefix.
        GetSchedulerDateText(false, true, true, hookText, dayStart);
        if (!hookText.isEmpty())
        {
            // In today's selected cell the text keeps the normal colour.
            APainter.setPen(selected && box.Date != today ? QColor(Qt::white) : QColor(0x60, 0x60, 0x60));
            APainter.drawText(dayRect, Qt::AlignLeft | Qt::AlignVCenter, hookText);
        }
        APainter.setPen(dayColor);
        // The first of each month is drawn bold.
        APainter.setFont(box.Date.day() == 1 ? bold : font());
        APainter.drawText(dayRect, Qt::AlignRight | Qt::AlignVCenter, DayCaption(box.Date));
        APainter.setFont(font());
    }
    // Items are painted after all cells, so they lie over them.
    for (const TItemBox &box : FItemBoxes)
        PaintItem(APainter, box);
    APainter.setRenderHint(QPainter::Antialiasing);
    for (const TMoreBox &more : FMoreBoxes)
    {
        APainter.setBrush(QColor(0x40, 0x40, 0x40));
        APainter.setPen(Qt::NoPen);
        const QRect m = more.Rect;
        APainter.drawPolygon(QPolygon({m.topLeft(), m.topRight(), QPoint(m.center().x(), m.bottom())}));
    }
    APainter.setRenderHint(QPainter::Antialiasing, false);
    APainter.setBrush(Qt::NoBrush);
}

// -- Mouse and keyboard ------------------------------------------------------------------------------

bool TScheduler::SlotAt(const TSchedulerHitInfo &AHit, TDateTime &AStart, TDateTime &AFinish) const
{
    // Turns a hit into the selection unit it stands for: one half hour in the grid, otherwise the
    // whole hit day. Markers and empty hits give none.
    switch (AHit.Kind)
    {
    case TSchedulerHitInfo::TimeSlot:
        AStart = AHit.Time;
        AFinish = AHit.Time + SlotLength;
        return true;
    case TSchedulerHitInfo::AllDayBand:
    case TSchedulerHitInfo::DayHeader:
    case TSchedulerHitInfo::Item:
        AStart = DateToDay(AHit.Date);
        AFinish = AStart + 1;
        return true;
    default:
        return false;
    }
}

void TScheduler::SelectSlots(TDateTime AAnchorStart, TDateTime AAnchorFinish, TDateTime AStart, TDateTime AFinish)
{
    // Spans from the anchor to the new cell in either direction, and the anchor itself is kept.
    // With the anchor at 09:00-09:30, a cursor at 11:00 gives 09:00-11:30, and a cursor at 08:00
    // gives 08:00-09:30.
    FSelStart = qMin(AAnchorStart, AStart);
    FSelFinish = qMax(AAnchorFinish, AFinish);
    // The cursor is what keyboard moves step from.
    FSelCursorStart = AStart;
    FView->update();
    emit TimeSelectionChanged();
}

void TScheduler::ViewMousePress(QMouseEvent *AEvent)
{
    // Any press ends an open in-place edit, keeping what was typed.
    if (FEditor)
        FinishInplaceEdit(true);
    const QPoint pos = AEvent->position().toPoint();
    const TSchedulerHitInfo hit = HitTest(pos);
    // A left click on a more marker opens that day alone, with the half hour at work start
    // selected.
    if (hit.Kind == TSchedulerHitInfo::MoreMarker && AEvent->button() == Qt::LeftButton)
    {
        ShowDay(hit.Date);
        SelectTime(DateToDay(hit.Date) + RoundSlot(FWorkStart, SlotLength),
                   DateToDay(hit.Date) + RoundSlot(FWorkStart, SlotLength) + SlotLength);
        return;
    }
    if (hit.Kind == TSchedulerHitInfo::Item)
    {
        // Ctrl+left click toggles the item in the selection.
        if (AEvent->modifiers() & Qt::ControlModifier && AEvent->button() == Qt::LeftButton)
        {
            if (FSelectedItems.contains(hit.ItemID))
                FSelectedItems.removeAll(hit.ItemID);
            else
                FSelectedItems.append(hit.ItemID);
            FView->update();
            emit ItemSelectionChanged();
        }
        else if (!FSelectedItems.contains(hit.ItemID) || AEvent->button() == Qt::LeftButton)
        {
            // A left click makes the item the only one selected. A right click selects it only
            // when it is not selected yet, so a group chosen earlier stays for the context menu.
            if (!(FSelectedItems.size() > 1 && FSelectedItems.contains(hit.ItemID) &&
                  AEvent->button() != Qt::LeftButton))
                SelectItem(hit.ItemID);
        }
        return;
    }
    TDateTime start = 0, finish = 0;
    if (!SlotAt(hit, start, finish))
        return;
    // A press on empty space drops the item selection before the time selection is handled.
    ClearItemSelection();
    if (AEvent->button() == Qt::RightButton && start + 1e-9 >= FSelStart && start + 1e-9 < FSelFinish)
        return; // a right click inside the selection keeps it
    // Shift+left extends from the anchor of the last plain selection.
    if (AEvent->button() == Qt::LeftButton && (AEvent->modifiers() & Qt::ShiftModifier))
        SelectSlots(FSelAnchorStart, FSelAnchorFinish, start, finish);
    else
    {
        SelectTime(start, finish);
        // Only a left press starts a drag selection.
        FSelecting = AEvent->button() == Qt::LeftButton;
    }
}

void TScheduler::ViewMouseMove(QMouseEvent *AEvent)
{
    // A drag selection runs only after a left press on the grid, the band or a header, and only
    // while the left button is held.
    if (!FSelecting || !(AEvent->buttons() & Qt::LeftButton))
        return;
    TDateTime start = 0, finish = 0;
    const TSchedulerHitInfo hit = HitTest(AEvent->position().toPoint());
    if (hit.Kind == TSchedulerHitInfo::Item && FViewType == TSchedulerViewType::Day)
    {
        // Dragging over an item of the day view selects the half hour under the mouse.
        TSchedulerHitInfo slot = hit;
        const int gridTop = DayViewGridTop();
        const int y = int(AEvent->position().y());
        // Over a timed item in the grid, the half hour under the mouse is used rather than the
        // item's whole day; over a band bar, the whole day stays.
        if (y >= gridTop)
        {
            slot.Kind = TSchedulerHitInfo::TimeSlot;
            slot.Time =
                DateToDay(hit.Date) +
                qBound(0, (y - gridTop + FScrollBar->value()) / DayViewRowHeight(), SlotsPerDay - 1) * SlotLength;
        }
        if (!SlotAt(slot, start, finish))
            return;
    }
    else if (!SlotAt(hit, start, finish))
        return;
    // In the day view a drag stays in the kind of row it started in.
    if (FViewType == TSchedulerViewType::Day &&
        (FSelAnchorFinish - FSelAnchorStart >= 1.0 - 1e-9) != (finish - start >= 1.0 - 1e-9))
        return;
    // Skips repeats while the mouse stays in the same cell, avoiding a repaint and a signal on
    // every move.
    if (start == FSelCursorStart && FSelStart <= start)
        return;
    SelectSlots(FSelAnchorStart, FSelAnchorFinish, start, finish);
}

void TScheduler::ViewMouseRelease(QMouseEvent *)
{
    // Any release ends a drag selection.
    FSelecting = false;
}

void TScheduler::ViewDoubleClick(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const TSchedulerHitInfo hit = HitTest(AEvent->position().toPoint());
    if (hit.Kind == TSchedulerHitInfo::Item)
    {
        SelectItem(hit.ItemID);
        emit ItemOpenRequested(hit.ItemID);
        return;
    }
    if (hit.Kind != TSchedulerHitInfo::TimeSlot && hit.Kind != TSchedulerHitInfo::AllDayBand)
        return;
    // A double click outside the selection makes a new item at the place clicked.
    TDateTime start = 0, finish = 0;
    // A double click inside the current selection keeps it, so NewItemRequested comes with that
    // span still selected. Outside it, the clicked slot or day becomes the selection first.
    if (SlotAt(hit, start, finish) && !(start + 1e-9 >= FSelStart && finish <= FSelFinish + 1e-9))
    {
        ClearItemSelection();
        SelectTime(start, finish);
    }
    // Ends any drag that the first click of the double click started.
    FSelecting = false;
    emit NewItemRequested();
}

void TScheduler::ViewContextMenu(QContextMenuEvent *AEvent)
{
    const TSchedulerHitInfo hit = HitTest(AEvent->pos());
    const bool onItem = hit.Kind == TSchedulerHitInfo::Item;
    // A right click on an unselected item selects it alone, so the item menu acts on what is shown
    // as selected.
    if (onItem && !FSelectedItems.contains(hit.ItemID))
        SelectItem(hit.ItemID);
    // The item menu opens over items and the content menu elsewhere; with no menu set, nothing
    // shows.
    QMenu *menu = onItem ? FItemMenu.data() : FContentMenu.data();
    if (!menu)
        return;
    // Emitted before the menu opens, telling whether it is the item menu.
    emit PopupAboutToShow(onItem);
    menu->popup(AEvent->globalPos());
}

void TScheduler::ViewWheel(QWheelEvent *AEvent)
{
    // One notch is 120 units of angle delta; partial steps below a notch are dropped.
    const int steps = AEvent->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Scrolling up moves back in time: 3 half-hour rows per notch in the day view, a week per
    // notch in the week view and a month per notch in the month view.
    if (FViewType == TSchedulerViewType::Day)
        FScrollBar->setValue(FScrollBar->value() - steps * 3 * DayViewRowHeight());
    else if (FViewType == TSchedulerViewType::Week)
        ShowWeek(FFirstDay.addDays(-7 * steps));
    else
        ShowMonth(FAnchorMonth.addMonths(-steps));
}

void TScheduler::BringDateIntoView(const QDate &ADate)
{
    // A date already shown changes nothing.
    if (ADate >= FFirstDay && ADate <= FLastDay)
        return;
    switch (FViewType)
    {
    case TSchedulerViewType::Day: {
        // The day view keeps its number of days and puts the date at the nearer end. For example,
        // days 1-3 become days 8-10 when the 10th is asked for.
        const int count = int(FFirstDay.daysTo(FLastDay));
        if (ADate > FLastDay)
            ShowDays(ADate.addDays(-count), ADate);
        else
            ShowDays(ADate, ADate.addDays(count));
        break;
    }
    case TSchedulerViewType::Week:
        ShowWeek(ADate);
        break;
    case TSchedulerViewType::Month:
        ShowMonth(ADate);
        break;
    }
}

void TScheduler::MoveSelection(int ASteps, bool AExtend)
{
    const bool dayView = FViewType == TSchedulerViewType::Day;
    // A whole-day selection in the day view moves by days.
    const bool daySlots = !dayView || FSelAnchorFinish - FSelAnchorStart >= 1.0 - 1e-9;
    // The unit of movement is whole days outside the day view and for a whole-day selection, and
    // half hours otherwise.
    const TDateTime slot = daySlots ? 1.0 : SlotLength;
    // Steps from the cursor, snapped to the unit; the 1e-7 keeps a cursor a hair under a boundary
    // on that boundary. For example, a cursor at 09:00 moved one step gives 09:30.
    const TDateTime start = RoundSlot(FSelCursorStart + 1e-7, slot) + ASteps * slot;
    const QDate date = DayToDate(int(std::floor(start + 1e-9)));
    // The view follows the new day before the selection is set.
    BringDateIntoView(date);
    if (AExtend)
        SelectSlots(FSelAnchorStart, FSelAnchorFinish, start, start + slot);
    else
        SelectTime(start, start + slot);
    // Moving the time selection always drops the item selection.
    ClearItemSelection();
    if (dayView && !daySlots)
    {
        // The row of the new half hour. The scroll bar moves only when that row leaves the page:
        // it goes to the top when moving up and to the bottom when moving down.
        const int row = int((start - std::floor(start + 1e-9)) * SlotsPerDay + 1e-6);
        const int rowH = DayViewRowHeight();
        const int visibleRows = qMax(1, FScrollBar->pageStep() / rowH);
        if (row < TopRow())
            FScrollBar->setValue(row * rowH);
        else if (row >= TopRow() + visibleRows)
            FScrollBar->setValue((row - visibleRows + 1) * rowH);
    }
}

void TScheduler::SelectAdjacentItem(bool AForward)
{
    EnsureLayout();
    if (!FStorage)
        return;
    QList<int> ids;
    const int firstDay = DateToDay(FFirstDay);
    // Items in the visible days, in the order the storage returns them.
    for (const TSchedulerItem *item : FStorage->ItemsInRange(firstDay, DateToDay(FLastDay) + 1))
        ids.append(item->ID);
    if (ids.isEmpty())
        return;
    // Continues from the last selected item. With none, or one outside the visible range, it
    // starts at the first item going forward or the last going backward; otherwise it steps one
    // place and wraps around at both ends.
    int index = FSelectedItems.isEmpty() ? -1 : ids.indexOf(FSelectedItems.last());
    if (index < 0)
        index = AForward ? 0 : ids.size() - 1;
    else
        index = (index + (AForward ? 1 : -1) + ids.size()) % ids.size();
    SelectItem(ids.at(index));
}

bool TScheduler::ViewKeyPress(QKeyEvent *AEvent)
{
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    const bool dayView = FViewType == TSchedulerViewType::Day;
    const bool daySelection = FSelAnchorFinish - FSelAnchorStart >= 1.0 - 1e-9;
    switch (AEvent->key())
    {
    // The days of the week and month views stand in rows of seven: up and down move a week.
    case Qt::Key_Up:
        // In the day view, up and down step one half hour, or one day for a whole-day selection,
        // as MoveSelection decides. In the week and month views they step seven days.
        MoveSelection(dayView ? -1 : -7, shift);
        return true;
    case Qt::Key_Down:
        MoveSelection(dayView ? 1 : 7, shift);
        return true;
    case Qt::Key_Left:
        // Left and right step a day. In the day view a half-hour selection needs 48 slots for
        // that, and a whole-day selection needs 1.
        MoveSelection(dayView && !daySelection ? -SlotsPerDay : -1, shift);
        return true;
    case Qt::Key_Right:
        MoveSelection(dayView && !daySelection ? SlotsPerDay : 1, shift);
        return true;
    case Qt::Key_Tab:
        SelectAdjacentItem(true);
        return true;
    case Qt::Key_Backtab:
        SelectAdjacentItem(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the first selected item, or asks for a new item when none is selected.
        if (!FSelectedItems.isEmpty())
            emit ItemOpenRequested(FSelectedItems.first());
        else
            emit NewItemRequested();
        return true;
    case Qt::Key_Delete:
        // Delete raises DeleteRequested only when items are selected, but the key is consumed
        // either way.
        if (!FSelectedItems.isEmpty())
            emit DeleteRequested();
        return true;
    case Qt::Key_F2:
        // F2 edits the first selected item in place.
        if (!FSelectedItems.isEmpty())
            StartInplaceEdit(FSelectedItems.first());
        return true;
    case Qt::Key_Escape:
        ClearItemSelection();
        return true;
    default:
        // Other keys return false, so the view area passes them on.
        return false;
    }
}

// -- In-place editing ---------------------------------------------------------------------------------

void TScheduler::SetInplaceEditVeto(std::function<bool(const TSchedulerItem &)> AVeto)
{
    // The function returns whether an item may be edited in place, and false refuses. An empty
    // function lets every item be edited.
    FVeto = std::move(AVeto);
}

bool TScheduler::StartInplaceEdit(int AID)
{
    // Only one editor exists at a time; an open one is accepted first.
    if (FEditor)
        FinishInplaceEdit(true);
    const TSchedulerItem *item = FStorage ? FStorage->FindItem(AID) : nullptr;
    if (!item || (FVeto && !FVeto(*item)))
        return false;
    // The item needs a box in the current layout, and it is edited over its first box.
    const QList<QRect> rects = ItemRects(AID);
    if (rects.isEmpty())
        return false;
    FEditedID = AID;
    FEditor = new QLineEdit(FView);
    FEditor->setObjectName(QStringLiteral("SchedulerInplaceEditor"));
    FEditor->setText(item->Caption);
    QRect r = rects.first();
    // At least the line edit's preferred height, so short item boxes still fit the editor.
    r.setHeight(qMax(r.height(), FEditor->sizeHint().height()));
    FEditor->setGeometry(r);
    // The filter handles Return, Enter, Escape and focus loss.
    FEditor->installEventFilter(this);
    FEditor->selectAll();
    FEditor->show();
    FEditor->setFocus();
    return true;
}

void TScheduler::FinishInplaceEdit(bool AAccept)
{
    if (!FEditor)
        return;
    QLineEdit *editor = FEditor;
    // FEditor is cleared first, so calls that arrive while closing, such as the queued one from
    // focus loss, return at once.
    FEditor = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // Deleted later rather than now, since this can run from the editor's own event filtering; its
    // text is still read below.
    editor->deleteLater();
    const TSchedulerItem *item = FStorage ? FStorage->FindItem(FEditedID) : nullptr;
    // Focus goes back to the view. The editor's resulting focus loss has no effect, because its
    // filter is already gone.
    FView->setFocus();
    // Nothing is written when the edit is cancelled, when the item is gone, or when the caption is
    // unchanged.
    if (!AAccept || !item || item->Caption == editor->text())
        return;
    // The old caption is copied before the storage changes, since item is read through a pointer
    // the storage hands out.
    const QString oldCaption = item->Caption;
    const QString newCaption = editor->text();
    FStorage->SetItemCaption(FEditedID, newCaption);
    // Listeners get both the old and the new caption.
    emit InplaceEdited(FEditedID, oldCaption, newCaption);
}

bool TScheduler::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FEditor)
    {
        if (AEvent->type() == QEvent::KeyPress)
        {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            // Return and Enter accept the edit and Escape drops it; these keys are consumed so the
            // view does not see them.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
            {
                FinishInplaceEdit(true);
                return true;
            }
            if (key == Qt::Key_Escape)
            {
                FinishInplaceEdit(false);
                return true;
            }
        }
        else if (AEvent->type() == QEvent::FocusOut)
        {
            // Focus loss finishes the edit through a queued call, after the current focus change
            // has been delivered. If the edit was already finished by then, the call does nothing.
            QMetaObject::invokeMethod(
                this, [this] { FinishInplaceEdit(true); }, Qt::QueuedConnection);
        }
    }
    // All other events go on as usual.
    return QWidget::eventFilter(AWatched, AEvent);
}
