/*
 * Shows due events and tasks in a list, one line each with its title and due text, with the
 * details of a single selected line above it and buttons to open, clear, snooze or complete lines.
 * A service fills the list through AddItem, UpdateItem, RemoveItem and Clear, optionally between
 * BeginUpdate and EndUpdate. Inside such an update, sorting, deleting, selecting, showing, hiding
 * and sounds all wait for the outermost EndUpdate. Lines are found by kind and ID in
 * FItemsByRecord, while lines being added or removed wait in FNewItems and FGoneItems until
 * SortItems merges them. FClosedLines remembers the lines present when the user closed the window,
 * so that listing them again while hidden neither sounds nor shows it.
 */
#include "calendar-ui/reminders/ReminderFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/records/ImagesForm.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/SoundPlayer.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/widgets/EventTaskWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int EventImageIndex = 26;
constexpr int TaskImageIndex = 27;
// The most lines the selected line's title takes above the list.
constexpr int ContentMaxLines = 3;
// How often a window waiting for the user to leave a menu or dialog looks again (milliseconds).
constexpr int ShowWhenFreeInterval = 250;

bool IsNull(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue);
}

QIcon KindIcon(int AKind)
{
    KQ_ASSERT(AKind == rkEvent || AKind == rkTask);
    TImagesForm *images = TImagesForm::Instance();
    // Without an images form the icon is empty, so lines and the details show no icon.
    return images ? images->SmallMain(AKind == rkEvent ? EventImageIndex : TaskImageIndex) : QIcon();
}

// An item of dates without times: a whole-day event, a task with a due date or a start date only.
// One with neither shows the moment of its reminder, with its time.
bool IsWholeDay(const TRemindingItemInfo &AInfo)
{
    // An item whose start and end are both null is never whole-day, so its due text counts hours
    // and minutes and its details show a time.
    return (!IsNull(AInfo.StartTime) || !IsNull(AInfo.EndTime)) &&
           TEventTaskUtils::IsWholeDaySpan(AInfo.StartTime, AInfo.EndTime);
}

// A list line and what it stands for. Its icon and texts are made when the view asks for them,
// from what it stands for: a list of thousands of due reminders keeps no icon and texts of its
// own for each line, of which the view shows a few dozen.
class TReminderListItem : public QTreeWidgetItem
{
public:
    // SetItem overwrites this whole, and LineKey, FindItem, SortItems and the commands read it.
    TRemindingItemInfo Info;
    QString Content;
    // The moment the due text counts from.
    TDateTime Now = 0;

    // Only the display texts of both columns and the icon of column 0 are computed here; other
    // roles, such as the selected state, come from the stored data. text(0) also goes through
    // this, so UpdateDetails gets Content from it.
    QVariant data(int AColumn, int ARole) const override
    {
        if (ARole == Qt::DisplayRole && AColumn == 0)
            return Content;
        // The due text counts from the Now stored by the last SetItem, not from the current time,
        // so it moves only when the line is set again.
        if (ARole == Qt::DisplayRole && AColumn == 1)
            return TReminderForm::GetDueText(IsWholeDay(Info), Info.DueTime, Now);
        if (ARole == Qt::DecorationRole && AColumn == 0)
            return KindIcon(Info.Kind);
        return QTreeWidgetItem::data(AColumn, ARole);
    }
    // Tells the view that the line's values changed.
    void Changed()
    {
        // Only meaningful once the line is in a view; SetItem calls it only then.
        emitDataChanged();
    }
};

TReminderListItem *AsItem(QTreeWidgetItem *AItem)
{
    // Every line this form puts in lvReminders is made by AddItem as a TReminderListItem, so the
    // cast holds for them.
    return static_cast<TReminderListItem *>(AItem);
}

QString LongDateText(TDateTime AValue)
{
    const QDate date = DateTimeToQDate(AValue);
    // The weekday name comes from the calendar locale, not the system one.
    return date.toString(QStringLiteral("yyyy年M月d日")) + QLatin1Char(' ') +
           TCalendarUtils::Locale().dayName(date.dayOfWeek());
}
} // namespace

TReminderForm::TReminderForm(QWidget *AOwner) : TkqAppWindowBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ReminderForm"));
    setWindowTitle(QStringLiteral("提醒"));
    // The fixed-size hint stops resizing by dragging on Windows; the window keeps the size set
    // below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window always carries the event icon, whatever kinds it lists.
    setWindowIcon(KindIcon(rkEvent));
    // Closing only hides the window; it must never end a program whose main window is in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);

    imgKind = new QLabel(this);
    imgKind->setObjectName(QStringLiteral("imgKind"));
    imgKind->setFixedSize(16, 16);
    lblContent = new QLabel(this);
    lblContent->setObjectName(QStringLiteral("lblContent"));
    QFont bold = lblContent->font();
    bold.setBold(true);
    lblContent->setFont(bold);
    // A title of hundreds of characters would make the window as wide as itself, pushing the
    // buttons off the screen: the label takes the width the window gives it, and the title is
    // fitted into a few lines of that width (see FitContent).
    lblContent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblContent->setTextFormat(Qt::PlainText);
    // The filter refits the title each time the label's width changes (see eventFilter).
    lblContent->installEventFilter(this);
    lblDueTime = new QLabel(this);
    lblDueTime->setObjectName(QStringLiteral("lblDueTime"));
    lblPlace = new QLabel(this);
    lblPlace->setObjectName(QStringLiteral("lblPlace"));
    lblSelectionInfo = new QLabel(this);
    lblSelectionInfo->setObjectName(QStringLiteral("lblSelectionInfo"));

    lvReminders = new QTreeWidget(this);
    lvReminders->setObjectName(QStringLiteral("lvReminders"));
    lvReminders->setColumnCount(2);
    lvReminders->setHeaderLabels({QStringLiteral("主题"), QStringLiteral("到期时间")});
    // Starting widths: 300 for the title and 130 for the due text.
    lvReminders->setColumnWidth(0, 300);
    lvReminders->setColumnWidth(1, 130);
    lvReminders->setRootIsDecorated(false);
    // Lines of one height: a list of thousands lays out without measuring each.
    lvReminders->setUniformRowHeights(true);
    lvReminders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvReminders->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvReminders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order of lines is kept by SortItems by due time; header clicks and view sorting would
    // break that order.
    lvReminders->header()->setSectionsClickable(false);
    lvReminders->setSortingEnabled(false);
    lvReminders->setContextMenuPolicy(Qt::CustomContextMenu);
    lvReminders->setMinimumSize(440, 160);

    auto makeAction = [this](const QString &AName, const QString &ACaption) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(AName);
        return action;
    };
    actOpen = makeAction(QStringLiteral("actOpen"), QStringLiteral("打开项目"));
    actClearReminding = makeAction(QStringLiteral("actClearReminding"), QStringLiteral("清除"));
    actClearAllReminding = makeAction(QStringLiteral("actClearAllReminding"), QStringLiteral("全部清除"));
    actPause = makeAction(QStringLiteral("actPause"), QStringLiteral("稍后提醒我"));
    actMarkAsCompleted = makeAction(QStringLiteral("actMarkAsCompleted"), QStringLiteral("标记为完成"));
    actClose = makeAction(QStringLiteral("actClose"), QStringLiteral("关闭"));
    ConnectCommand(actOpen, &QAction::triggered, this, [this] { OpenSelected(); });
    ConnectCommand(actClearReminding, &QAction::triggered, this, [this] { ClearSelected(); });
    ConnectCommand(actClearAllReminding, &QAction::triggered, this, [this] { ClearAll(); });
    ConnectCommand(actPause, &QAction::triggered, this, [this] { Snooze(); });
    ConnectCommand(actMarkAsCompleted, &QAction::triggered, this, [this] { MarkSelectedCompleted(); });
    ConnectCommand(actClose, &QAction::triggered, this, [this] { close(); });

    FShowWhenFree = new QTimer(this);
    FShowWhenFree->setInterval(ShowWhenFreeInterval);
    // Polls every 250 ms while a popup is open; the first free tick stops the timer.
    ConnectCommand(FShowWhenFree, &QTimer::timeout, this, [this] {
        if (UserIsBusy())
            return;
        FShowWhenFree->stop();
        // Lines may all have gone while waiting; an empty list is not shown.
        if (lvReminders->topLevelItemCount() > 0)
            ShowWindow();
    });

    pmReminders = new QMenu(this);
    pmReminders->setObjectName(QStringLiteral("pmReminders"));
    pmReminders->addAction(actOpen);
    pmReminders->addAction(actClearReminding);
    pmReminders->addSeparator();
    pmReminders->addAction(actMarkAsCompleted);
    pmReminders->addSeparator();
    pmReminders->addAction(actClearAllReminding);
    ConnectCommand(lvReminders, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &APos) { pmReminders->popup(lvReminders->viewport()->mapToGlobal(APos)); });
    ConnectCommand(lvReminders, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    // Each change of selection refreshes the details above the list and which commands are
    // enabled.
    ConnectCommand(lvReminders, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateDetails();
        UpdateActions();
    });

    // The button mirrors its action: UpdateActions turns actions on and off, and the buttons
    // follow through the changed signal. actMarkAsCompleted gets no button, only a menu entry.
    auto makeButton = [this](QAction *AAction, const QString &AName) {
        auto *button = new QPushButton(AAction->text(), this);
        button->setObjectName(AName);
        connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
        connect(AAction, &QAction::changed, button, [button, AAction] {
            button->setEnabled(AAction->isEnabled());
            button->setVisible(AAction->isVisible());
        });
        return button;
    };
    btnOpen = makeButton(actOpen, QStringLiteral("btnOpen"));
    btnClearReminding = makeButton(actClearReminding, QStringLiteral("btnClearReminding"));
    btnClearAllReminding = makeButton(actClearAllReminding, QStringLiteral("btnClearAllReminding"));
    btnPause = makeButton(actPause, QStringLiteral("btnPause"));
    btnClose = makeButton(actClose, QStringLiteral("btnClose"));

    auto *lblPausePrompt = new QLabel(QStringLiteral("单击“稍后提醒我”在该时间后再次提醒:"), this);
    lblPausePrompt->setObjectName(QStringLiteral("lblPausePrompt"));
    cbPauseAmount = new QComboBox(this);
    cbPauseAmount->setObjectName(QStringLiteral("cbPauseAmount"));
    cbPauseAmount->setEditable(true);
    cbPauseAmount->setInsertPolicy(QComboBox::NoInsert);
    // Accepts one to five digits with no leading zero, so typed amounts range from 1 to 99999;
    // NoInsert keeps typed values out of the drop-down.
    cbPauseAmount->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,4}")), cbPauseAmount));
    TEventTaskWidgets::KeepTypedNumbers(cbPauseAmount);
    cbPauseUnit = new QComboBox(this);
    cbPauseUnit->setObjectName(QStringLiteral("cbPauseUnit"));
    {
        // Fills the units and picks minutes without emitting signals; the handler is connected
        // only after, and the amounts are then filled once by the explicit call below.
        const QSignalBlocker blocker(cbPauseUnit);
        TEventTaskWidgets::FillTimeUnitItems(cbPauseUnit);
        cbPauseUnit->setCurrentIndex(cbPauseUnit->findData(tuMinute));
    }
    ConnectCommand(cbPauseUnit, &QComboBox::currentIndexChanged, this, [this] { PauseUnitChanged(); });
    PauseUnitChanged();

    auto *details = new QGridLayout;
    details->addWidget(imgKind, 0, 0, Qt::AlignTop);
    details->addWidget(lblContent, 0, 1);
    details->addWidget(lblDueTime, 1, 1);
    details->addWidget(lblPlace, 2, 1);
    // Shares row 0 with the icon and title; UpdateDetails shows either this label or those, never
    // both.
    details->addWidget(lblSelectionInfo, 0, 0, 1, 2);
    details->setColumnStretch(1, 1);

    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvReminders, 1);

    auto *clearRow = new QHBoxLayout;
    clearRow->addWidget(btnClearAllReminding);
    clearRow->addStretch();
    clearRow->addWidget(btnOpen);
    clearRow->addWidget(btnClearReminding);

    auto *pauseRow = new QHBoxLayout;
    pauseRow->addWidget(cbPauseAmount);
    pauseRow->addWidget(cbPauseUnit);
    pauseRow->addStretch();
    pauseRow->addWidget(btnPause);
    pauseRow->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(details);
    layout->addLayout(listRow, 1);
    layout->addLayout(clearRow);
    layout->addWidget(lblPausePrompt);
    layout->addLayout(pauseRow);

    resize(480, 360);
    // Centres the window on the primary screen's available area, if there is a screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    UpdateDetails();
    UpdateActions();
    // Registers the window with TReminder; the destructor takes it off again.
    TReminder::AddWindow(this);
}

TReminderForm::~TReminderForm()
{
    TReminder::RemoveWindow(this);
    // Lines waiting in FNewItems belong to no view yet, so the form deletes them itself; the view
    // deletes its own, including those waiting in FGoneItems.
    qDeleteAll(FNewItems);
}

// --- the list as the service drives it ------------------------------------------------------

void TReminderForm::BeginUpdate()
{
    // Updates nest: only the outermost BeginUpdate resets the pending state, and only the matching
    // EndUpdate applies it.
    if (FUpdateCount++ > 0)
        return;
    FItemToSelect = nullptr;
    // Every line set during one update counts its due text from this same moment.
    FUpdateNow = NowDateTime();
    FSoundQueue.clear();
    FPendingShow = false;
    FPendingHide = false;
    FPendingSort = false;
    lvReminders->setUpdatesEnabled(false);
}

void TReminderForm::EndUpdate()
{
    // An EndUpdate without a BeginUpdate leaves the counter at zero and does nothing.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // SortItems is also where waiting lines are inserted and gone lines deleted, so it runs
    // whenever either list holds any, even with no due time changed.
    if (FPendingSort || !FNewItems.isEmpty() || !FGoneItems.isEmpty())
        SortItems();
    lvReminders->setUpdatesEnabled(true);
    lvReminders->viewport()->update();
    // Selection waits until after the sort, since the sort takes every line out of the view and
    // puts it back.
    if (FItemToSelect)
        SelectOnly(FItemToSelect);
    FItemToSelect = nullptr;
    UpdateDetails();
    UpdateActions();
    // Showing takes priority over hiding, and HideIfEmpty hides only a list that ended empty.
    if (FPendingShow && lvReminders->topLevelItemCount() > 0)
        ShowWindow();
    else if (FPendingHide)
        HideIfEmpty();
    FPendingShow = false;
    FPendingHide = false;
    // The sounds play once the list has been painted: queued behind the paint events, never by
    // running the event loop inside this update, where a notification could reach the half-done
    // list.
    if (!FSoundQueue.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, sounds = FSoundQueue] { PlaySounds(sounds); }, Qt::QueuedConnection);
    FSoundQueue.clear();
}

void TReminderForm::AddItem(int AKind, int AID, int AOccurrenceID, const QString &ASoundFile, TDateTime AStartTime,
                            TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent)
{
    auto *item = new TReminderListItem;
    SetItem(item, AKind, AID, AOccurrenceID, AStartTime, AEndTime, ADueTime, APlace, AContent);
    // Several occurrences of one record can share a key; FindItem picks among them.
    FItemsByRecord.insert({AKind, AID}, item);
    // A line the user closed the window on, listed again as it was, is listed quietly.
    const bool closedOn = WasClosedOn(item);
    if (!closedOn)
        QueueSound(ASoundFile);
    if (FUpdateCount > 0)
    {
        // The line waits outside the view; the last line added that was not closed on is the one
        // selected when the update ends.
        FNewItems.append(item);
        FPendingSort = true;
        if (!closedOn)
        {
            FItemToSelect = item;
            FPendingShow = true;
        }
        return;
    }
    // Outside an update the line is added, the whole list re-sorted, the line selected, the window
    // shown and its sound played at once.
    lvReminders->addTopLevelItem(item);
    SortItems();
    if (closedOn)
    {
        UpdateActions();
        return;
    }
    SelectOnly(item);
    UpdateActions();
    ShowWindow();
    PlayQueuedSounds();
}

TReminderForm::TClosedLine TReminderForm::LineKey(const TRemindingItemInfo &AInfo)
{
    // The due time is part of the key: a line whose due time moved, say from 9:00 to 9:15, no
    // longer counts as closed on.
    return {AInfo.Kind, AInfo.ID, AInfo.OccurrenceID, AInfo.DueTime};
}

bool TReminderForm::WasClosedOn(QTreeWidgetItem *AItem) const
{
    // Once the window is shown again, ShowWindow forgets the closed lines, so this only matters
    // between a close and the next show.
    return !isVisible() && FClosedLines.count(LineKey(AsItem(AItem)->Info)) > 0;
}

void TReminderForm::closeEvent(QCloseEvent *AEvent)
{
    // FItemsByRecord holds lines in the view and those waiting to enter it, so both are
    // remembered.
    FClosedLines.clear();
    for (QTreeWidgetItem *item : FItemsByRecord)
        FClosedLines.insert(LineKey(AsItem(item)->Info));
    TkqAppWindowBaseForm::closeEvent(AEvent);
}

void TReminderForm::RemoveItem(int AKind, int AID, int AOccurrenceID)
{
    // Unlike UpdateItem, this looks only for the exact occurrence.
    QTreeWidgetItem *item = FindItem(AKind, AID, AOccurrenceID, false);
    if (item == nullptr)
        return;
    FClosedLines.erase(LineKey(AsItem(item)->Info));
    if (item == FItemToSelect)
        FItemToSelect = nullptr;
    // Removes only this line's entry under the shared key, leaving other occurrences of the
    // record.
    FItemsByRecord.remove({AKind, AID}, item);
    // A line in the list leaves it with the others when the update ends: one by one, the view
    // laid itself out again for each.
    if (FUpdateCount > 0 && !FNewItems.removeOne(item))
        FGoneItems.insert(item);
    else
        delete item;
    if (FUpdateCount > 0)
    {
        FPendingHide = true;
        return;
    }
    UpdateDetails();
    UpdateActions();
    HideIfEmpty();
}

void TReminderForm::UpdateItem(int AKind, int AID, int AOccurrenceID, const QString &, TDateTime AStartTime,
                               TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent)
{
    // A list holds one line per event or task: the line follows its record to another occurrence.
    QTreeWidgetItem *item = FindItem(AKind, AID, AOccurrenceID, true);
    if (item == nullptr)
        return;
    // A line closed on stays so when it changes.
    const bool closedOn = FClosedLines.erase(LineKey(AsItem(item)->Info)) > 0;
    const bool resort = SetItem(item, AKind, AID, AOccurrenceID, AStartTime, AEndTime, ADueTime, APlace, AContent);
    if (closedOn)
        FClosedLines.insert(LineKey(AsItem(item)->Info));
    if (FUpdateCount > 0)
    {
        FPendingSort = FPendingSort || resort;
        return;
    }
    if (resort)
        SortItems();
    UpdateDetails();
}

void TReminderForm::KeepClosedLines()
{
    // Brings back the closed lines saved by the last Clear. Lines added between that Clear and
    // this call were not checked against them.
    FClosedLines = std::move(FClearedClosedLines);
    FClearedClosedLines.clear();
}

void TReminderForm::Clear()
{
    // The closed lines are kept aside rather than lost, for KeepClosedLines.
    FClearedClosedLines = std::move(FClosedLines);
    FClosedLines.clear();
    FItemToSelect = nullptr;
    FItemsByRecord.clear();
    // Waiting new lines are not in the view and are deleted here; lines waiting in FGoneItems are
    // still in the view, and lvReminders->clear deletes them.
    qDeleteAll(FNewItems);
    FNewItems.clear();
    FGoneItems.clear();
    lvReminders->clear();
    if (FUpdateCount > 0)
    {
        FPendingHide = true;
        return;
    }
    UpdateDetails();
    UpdateActions();
    HideIfEmpty();
}

QTreeWidgetItem *TReminderForm::FindItem(int AKind, int AID, int AOccurrenceID, bool AAnyOccurrence) const
{
    QList<QTreeWidgetItem *> candidates;
    for (QTreeWidgetItem *item : FItemsByRecord.values({AKind, AID}))
        if (AAnyOccurrence || AsItem(item)->Info.OccurrenceID == AOccurrenceID)
            candidates.append(item);
    // With zero or one match no list order is needed.
    if (candidates.size() < 2)
        return candidates.isEmpty() ? nullptr : candidates.first();
    // The first such line in the list's order.
    return *std::min_element(candidates.begin(), candidates.end(), [this](QTreeWidgetItem *A, QTreeWidgetItem *B) {
        // A line still waiting in FNewItems has index -1 in the view and so comes first.
        return lvReminders->indexOfTopLevelItem(A) < lvReminders->indexOfTopLevelItem(B);
    });
}

bool TReminderForm::SetItem(QTreeWidgetItem *AItem, int AKind, int AID, int AOccurrenceID, TDateTime AStartTime,
                            TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent)
{
    TReminderListItem *item = AsItem(AItem);
    TRemindingItemInfo &info = item->Info;
    // A line whose ID is still MinInt counts as having a changed due time, so a line set for the
    // first time always asks for a sort.
    const bool dueChanged = info.ID == MinInt || !TDateUtils::SameDateTime(info.DueTime, ADueTime);
    KQ_ASSERT(AKind == rkEvent || AKind == rkTask);
    info = TRemindingItemInfo{AKind, AID, AOccurrenceID, ADueTime, AStartTime, AEndTime, APlace};
    item->Content = AContent;
    // Within an update all lines share FUpdateNow, so their due texts agree.
    item->Now = FUpdateCount > 0 ? FUpdateNow : NowDateTime();
    // A line already in the list changes quietly during an update (which repaints the whole list
    // when it ends): each change would otherwise make the view look for the line among all.
    if (FUpdateCount == 0 && AItem->treeWidget() != nullptr)
        item->Changed();
    // The caller re-sorts only when this is true; other changes keep the line's place.
    return dueChanged;
}

void TReminderForm::SortItems()
{
    QList<QTreeWidgetItem *> selected = lvReminders->selectedItems();
    // Taking every line out and adding them back at once lets the view lay out only once.
    QList<QTreeWidgetItem *> items = lvReminders->invisibleRootItem()->takeChildren();
    if (!FGoneItems.isEmpty())
    {
        const auto gone = [this](QTreeWidgetItem *AItem) { return FGoneItems.contains(AItem); };
        items.removeIf(gone);
        selected.removeIf(gone);
        qDeleteAll(FGoneItems);
        FGoneItems.clear();
    }
    items.append(FNewItems);
    FNewItems.clear();
    // The sort is stable, so lines of equal due time keep their order, and listed lines come
    // before newly added ones. Example: listed 10:00 and new 9:00 give 9:00 then 10:00.
    std::stable_sort(items.begin(), items.end(), [](QTreeWidgetItem *A, QTreeWidgetItem *B) {
        return AsItem(A)->Info.DueTime < AsItem(B)->Info.DueTime;
    });
    lvReminders->addTopLevelItems(items);
    // Taking the lines out drops the selection, so it is restored here without the gone lines.
    for (QTreeWidgetItem *item : selected)
        item->setSelected(true);
}

void TReminderForm::SelectOnly(QTreeWidgetItem *AItem)
{
    // Makes the line both current and the only selected one, and scrolls it into view.
    lvReminders->clearSelection();
    lvReminders->setCurrentItem(AItem);
    AItem->setSelected(true);
    lvReminders->scrollToItem(AItem);
}

bool TReminderForm::UserIsBusy()
{
    // Only an open popup, such as a menu or a combo box's list, counts; an open dialog does not.
    return QApplication::activePopupWidget() != nullptr;
}

void TReminderForm::ShowWindow()
{
    if (UserIsBusy())
    {
        // Retried by FShowWhenFree until the popup closes.
        FShowWhenFree->start();
        return;
    }
    FShowWhenFree->stop();
    // Once the window is up, lines the user closed it on count as new again.
    FClosedLines.clear();
    // A dialog the user answers does not hold a reminder back: the window comes up over it as one of
    // the dialog's own, which its modality leaves the user to work in; otherwise it stands alone.
    QWidget *modal = QApplication::activeModalWidget();
    // Without another modal window the owner is null, which also undoes an owner set by an earlier
    // show.
    QWindow *owner = modal != nullptr && modal != this ? modal->window()->windowHandle() : nullptr;
    if (windowHandle() == nullptr)
        create();
    if (windowHandle()->transientParent() != owner)
        windowHandle()->setTransientParent(owner);
    // A minimized window is restored rather than only shown.
    if (isMinimized())
        showNormal();
    else
        show();
    // The tip of the day the user is reading (the one a start shows) stays in front: the window
    // comes up behind it, and the tip keeps the keyboard.
    if (TTipOfTheDayForm *tip = TTipOfTheDayForm::Instance(); tip != nullptr && tip->isVisible())
    {
        tip->raise();
        tip->activateWindow();
        return;
    }
    raise();
    activateWindow();
}

void TReminderForm::HideIfEmpty()
{
    // Hides only an empty list; a window with lines stays as it is.
    if (lvReminders->topLevelItemCount() != 0)
        return;
    FShowWhenFree->stop();
    hide();
}

void TReminderForm::QueueSound(const QString &AStoredName)
{
    // Blank names bring no sound.
    if (AStoredName.trimmed().isEmpty())
        return;
    const QString path = TEventTaskUtils::GetSoundFilePath(AStoredName);
    // A path is queued once: three reminders with the same sound play it once.
    if (!FSoundQueue.contains(path))
        FSoundQueue.append(path);
}

void TReminderForm::PlayQueuedSounds()
{
    // Copied before clearing so the queue is empty even while the sounds start.
    const QStringList queue = FSoundQueue;
    FSoundQueue.clear();
    PlaySounds(queue);
}

void TReminderForm::PlaySounds(const QStringList &APaths)
{
    // A sound file that is gone is skipped silently. The others sound one after the other, after
    // those of earlier reminders still sounding, and the window goes on meanwhile.
    QStringList existing;
    for (const QString &path : APaths)
        if (QFileInfo(path).isFile())
            existing.append(path);
    TSoundPlayer::PlayInTurn(existing);
}

// --- texts ----------------------------------------------------------------------------------

QString TReminderForm::GetDueText(bool AWholeDay, TDateTime ADueTime, TDateTime ANow)
{
    // The distance is rounded to whole seconds first, so hours and minutes come from exact
    // integers. Example: 400 days gives years 1, rest 34.75, months 1, days 4, and the text
    // "1年1月零4天".
    const qint64 seconds = std::llround(std::fabs(ADueTime - ANow) * 86400.0);
    const double distance = seconds / 86400.0;
    const int years = int(distance / 365.25);
    double rest = distance - years * 365.25;
    const int months = int(rest / 30.4375);
    rest -= months * 30.4375;
    int days = int(rest);
    QString text;
    // Under a month the text counts days, hours and minutes instead of years and months.
    if (years <= 0 && months <= 0)
    {
        const qint64 inDay = seconds % 86400;
        int hours = int(inDay / 3600);
        int minutes = int((inDay % 3600) / 60);
        if (AWholeDay)
        {
            const TDateTime today = TDateUtils::DateOf(ANow);
            // A whole-day item due today or tomorrow gets a word, with no overdue prefix even when
            // it is past.
            if (TDateUtils::SameDate(ADueTime, today))
                return QStringLiteral("今天");
            if (TDateUtils::SameDate(ADueTime, today + 1))
                return QStringLiteral("明天");
        }
        // Days with hours or minutes left over round up to the next day: 1 day 2 h 30 min gives
        // "2天".
        if (days > 0 && (hours > 0 || minutes > 0))
        {
            ++days;
            hours = 0;
            minutes = 0;
        }
        // Hours with minutes give both, such as "1小时30分钟"; whole hours give hours alone, such as
        // "2小时".
        if (days == 0 && hours > 0 && minutes > 0)
            text = QStringLiteral("%1小时%2分钟").arg(hours).arg(minutes);
        else if (days > 0)
            text = QStringLiteral("%1天").arg(days);
        else if (hours > 0)
            text = QStringLiteral("%1小时").arg(hours);
        else if (minutes > 0)
            text = QStringLiteral("%1分钟").arg(minutes);
        else
            return QStringLiteral("立即");
    }
    else if (years > 0 && months > 0 && days > 0)
        text = QStringLiteral("%1年%2月零%3天").arg(years).arg(months).arg(days);
    else if (years > 0 && months > 0)
        text = QStringLiteral("%1年零%2月").arg(years).arg(months);
    else if (years > 0 && days > 0)
        text = QStringLiteral("%1年零%2天").arg(years).arg(days);
    else if (months > 0 && days > 0)
        text = QStringLiteral("%1月零%2天").arg(months).arg(days);
    else if (years > 0)
        text = QStringLiteral("%1年").arg(years);
    else
        text = QStringLiteral("%1月").arg(months);
    // Past due times carry the overdue prefix, since the distance above was taken without sign.
    return ADueTime < ANow ? QStringLiteral("已过期 %1").arg(text) : text;
}

void TReminderForm::UpdateDetails()
{
    const QList<QTreeWidgetItem *> selected = lvReminders->selectedItems();
    // With no selection or several selected lines, only the count label shows.
    const bool one = selected.size() == 1;
    imgKind->setVisible(one);
    lblContent->setVisible(one);
    lblDueTime->setVisible(one);
    lblSelectionInfo->setVisible(!one);
    lblPlace->setVisible(false);
    if (!one)
    {
        lblSelectionInfo->setText(selected.isEmpty() ? QStringLiteral("没有选择任何提醒。")
                                                     : QStringLiteral("共选择了 %1 个提醒。").arg(selected.size()));
        return;
    }
    const TRemindingItemInfo &info = AsItem(selected.first())->Info;
    imgKind->setPixmap(KindIcon(info.Kind).pixmap(16, 16));
    // text(0) goes through data(), so this is the line's Content.
    FContent = selected.first()->text(0);
    lblContent->setToolTip(FContent);
    FitContent();
    QString due = LongDateText(info.DueTime);
    // Whole-day items show only the date, with no time.
    if (!IsWholeDay(info))
        due += QLatin1Char(' ') + TDateUtils::FormatTime(info.DueTime);
    lblDueTime->setText(QStringLiteral("到期时间: %1").arg(due));
    lblPlace->setText(QStringLiteral("地点: %1").arg(info.Place));
    // The place line shows only when there is a place.
    lblPlace->setVisible(!info.Place.isEmpty());
}

QString TReminderForm::FitLines(const QString &AText, const QFont &AFont, int AWidth, int AMaxLines)
{
    KQ_ASSERT(AMaxLines > 0);
    // A label not yet laid out has no width; the text goes through unchanged, and the resize
    // filter fits it later.
    if (AWidth <= 0)
        return AText;
    // Line breaks of the text itself do not count: the title is one paragraph.
    const QString text = QString(AText).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, AFont);
    QTextOption option;
    // Breaking anywhere lets a title with no spaces, such as Chinese text or a long word, still
    // wrap.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    {
        line.setLineWidth(AWidth);
        // When AMaxLines - 1 lines are made, the last line takes all the rest, cut to the width.
        // Example: with 3 lines and a title needing 5, lines one and two are as laid out and the
        // third ends in an ellipsis.
        if (lines.size() == AMaxLines - 1)
        {
            // The last line holds the rest, cut down to the width.
            lines.append(QFontMetrics(AFont).elidedText(text.mid(line.textStart()), Qt::ElideRight, AWidth));
            break;
        }
        // Trimmed to drop the space left at the break.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void TReminderForm::FitContent()
{
    // Called when the selection changes and when the label's width changes.
    lblContent->setText(FitLines(FContent, lblContent->font(), lblContent->contentsRect().width(), ContentMaxLines));
}

// Escape closes the window as 关闭 does, from whichever of its controls has the keyboard (they
// leave the key to the window).
void TReminderForm::keyPressEvent(QKeyEvent *AEvent)
{
    // Only plain Escape closes; Escape with modifiers goes to the base form.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    {
        actClose->trigger();
        return;
    }
    TkqAppWindowBaseForm::keyPressEvent(AEvent);
}

bool TReminderForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Refits the title and still passes the event on.
    if (AObject == lblContent && AEvent->type() == QEvent::Resize)
        FitContent();
    return TkqAppWindowBaseForm::eventFilter(AObject, AEvent);
}

void TReminderForm::UpdateActions()
{
    const QList<QTreeWidgetItem *> selected = lvReminders->selectedItems();
    actOpen->setEnabled(!selected.isEmpty());
    actClearReminding->setEnabled(!selected.isEmpty());
    actPause->setEnabled(!selected.isEmpty());
    actClearAllReminding->setEnabled(lvReminders->topLevelItemCount() > 0);
    // Completion shows only for exactly one selected task, in the menu as well.
    const bool oneTask = selected.size() == 1 && AsItem(selected.first())->Info.Kind == rkTask;
    actMarkAsCompleted->setVisible(oneTask);
    actMarkAsCompleted->setEnabled(oneTask);
}

// --- commands -------------------------------------------------------------------------------

QList<TRemindingItemInfo> TReminderForm::SelectedInfos() const
{
    QList<TRemindingItemInfo> infos;
    // In list order, not the order the lines were selected, and as copies that outlive the lines
    // the commands remove.
    for (int i = 0; i < lvReminders->topLevelItemCount(); ++i)
        if (lvReminders->topLevelItem(i)->isSelected())
            infos.append(AsItem(lvReminders->topLevelItem(i))->Info);
    return infos;
}

void TReminderForm::OpenSelected()
{
    for (const TRemindingItemInfo &info : SelectedInfos())
    {
        const TDomainClass *infoClass =
            info.Kind == rkEvent ? static_cast<const TDomainClass *>(Qv::TEvent::ClassInfo()) : TTask::ClassInfo();
        // A changed occurrence opens its series: the window shows the whole event.
        TEditInfoBaseForm::OpenEditor(qApp, infoClass, MinInt, info.ID);
    }
}

void TReminderForm::Dismiss(const TRemindingItemInfo &AInfo)
{
    // Tasks, changed occurrences, occurrences of a recurring event identified by their start time,
    // and single events each clear their reminder in their own way.
    if (AInfo.Kind == rkTask)
        TEventTaskBase::ClearReminder(TTask::ClassInfo(), AInfo.ID);
    else if (AInfo.OccurrenceID != MinInt)
        Qv::TEvent::ClearSpecialItemReminder(AInfo.ID, AInfo.OccurrenceID);
    else if (TEventGateway::IsRecurringEvent(AInfo.ID))
        Qv::TEvent::DismissOccurrenceReminder(AInfo.ID, AInfo.StartTime);
    else
        TEventTaskBase::ClearReminder(Qv::TEvent::ClassInfo(), AInfo.ID);
}

void TReminderForm::Dismiss(const QList<TRemindingItemInfo> &AInfos)
{
    // Each dismissal removes its line through the service; the infos are copies. All of them are
    // written in one transaction (one each waited for the disk thousands of times) and the list
    // takes the changes in one update. Thousands of them take seconds: the wait cursor shows it.
    const auto dismiss = [this, &AInfos] {
        BeginUpdate();
        // EndUpdate pairs with the BeginUpdate when this lambda's scope ends.
        const TScopeExit endUpdate([this] { EndUpdate(); });
        RunInDataFileTransaction([this, &AInfos] {
            // Works from the last info to the first.
            for (auto it = AInfos.crbegin(); it != AInfos.crend(); ++it)
                Dismiss(*it);
        });
    };
    TUIUtils::RunWithWaitCursor(false, dismiss);
}

void TReminderForm::ClearSelected()
{
    Dismiss(SelectedInfos());
}

void TReminderForm::ClearAll()
{
    QList<TRemindingItemInfo> infos;
    // Every line in list order, selected or not.
    for (int i = 0; i < lvReminders->topLevelItemCount(); ++i)
        infos.append(AsItem(lvReminders->topLevelItem(i))->Info);
    Dismiss(infos);
}

void TReminderForm::Snooze()
{
    bool ok = false;
    // The text of the edit is read, so a typed amount counts as well as a picked one.
    const qint64 amount = cbPauseAmount->currentText().trimmed().toLongLong(&ok);
    const int unit = cbPauseUnit->currentData().toInt();
    const qint64 minutes = ok && amount > 0 ? TEventTaskUtils::AmountToMinutes(unit, amount) : 0;
    // An empty, invalid or zero amount does nothing.
    if (minutes <= 0)
        return;
    // Every selected line gets the same next reminding time.
    const TDateTime next = TEventTaskUtils::IncMinutes(NowDateTime(), minutes);
    for (const TRemindingItemInfo &info : SelectedInfos())
    {
        TDomainObjectPtr object = info.Kind == rkEvent ? TDomainObjectPtr(Qv::TEvent::Create(info.ID, false))
                                                       : TDomainObjectPtr(TTask::Create(info.ID, false));
        auto *record = static_cast<TEventTaskBase *>(object.get());
        // A record that comes back new is skipped rather than saved.
        if (record->IsNew())
            continue;
        record->Edit();
        // The time is set on the record by its ID; the line's occurrence is not passed.
        record->SetNextRemindTime(next);
        record->Save();
    }
}

void TReminderForm::MarkSelectedCompleted()
{
    for (const TRemindingItemInfo &info : SelectedInfos())
    {
        // Events are skipped; only tasks can be completed.
        if (info.Kind != rkTask)
            continue;
        TDomainPtr<TTask> task = TTask::Create(info.ID, false);
        if (task->IsNew())
            continue;
        task->Edit();
        task->SetState(tsCompleted);
        task->Save();
    }
}

void TReminderForm::PauseUnitChanged()
{
    const int unit = cbPauseUnit->currentData().toInt();
    QStringList amounts;
    TEventTaskUtils::FillAmountItems(amounts, unit, false);
    // Refilling the amounts emits no signals.
    const QSignalBlocker blocker(cbPauseAmount);
    cbPauseAmount->clear();
    cbPauseAmount->addItems(amounts);
    // The edit text becomes the unit's default amount, replacing any amount typed before.
    cbPauseAmount->setEditText(QString::number(TEventTaskUtils::GetDefaultSnoozeAmount(unit)));
}

// --- access for tests -------------------------------------------------------------------------

int TReminderForm::ItemCount() const
{
    return lvReminders->topLevelItemCount();
}

const TRemindingItemInfo *TReminderForm::ItemInfo(int AIndex) const
{
    // AIndex must lie within 0 to ItemCount() - 1.
    return &AsItem(lvReminders->topLevelItem(AIndex))->Info;
}

QString TReminderForm::ItemText(int AIndex, int AColumn) const
{
    // Goes through data(), so column 0 gives the title and column 1 the due text.
    return lvReminders->topLevelItem(AIndex)->text(AColumn);
}

QList<int> TReminderForm::SelectedIndexes() const
{
    // In list order.
    QList<int> indexes;
    for (int i = 0; i < lvReminders->topLevelItemCount(); ++i)
        if (lvReminders->topLevelItem(i)->isSelected())
            indexes.append(i);
    return indexes;
}

void TReminderForm::SelectItems(const QList<int> &AIndexes)
{
    lvReminders->clearSelection();
    for (int index : AIndexes)
        lvReminders->topLevelItem(index)->setSelected(true);
    if (!AIndexes.isEmpty())
        lvReminders->setCurrentItem(lvReminders->topLevelItem(AIndexes.first()), 0, QItemSelectionModel::NoUpdate);
}
