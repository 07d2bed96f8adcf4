/*
 * Builds the diary navigator: a tree under an "all diaries" root with fixed relative ranges
 * (today, this month, this year, the last 7 and 30 days), then one node per year that has diaries
 * and, under it, that year's months, plus a link that customizes the current view. Each node keeps
 * a packed (year, low) value in Qt::UserRole. GetDateRange turns that value into a start and end
 * day, and RangeConditionOf turns those days into a C_Date filter for the diary list page.
 * Selecting a node first asks the listener whether the work page may be left; if not, a queued
 * call puts the selection back and shows the refusal. Inserted and changed diaries add missing
 * year and month nodes in order, without rebuilding the tree.
 */
#include "calendar-ui/diary/DiaryNavigatorFram.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/ui/kqTreeView.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/Diary.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"
#include "platform/system/Clock.h"
#include "shell/workpage/NavBarPanelInfo.h"

#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace
{
// Without the images form the node simply has no icon, so the tree is still built.
QIcon NodeIcon(int AImageIndex, int ASelectedImageIndex)
{
    const TImagesForm *images = TImagesForm::Instance();
    return images ? images->SmallMainNode(AImageIndex, ASelectedImageIndex) : QIcon();
}

QString MonthCaption(int AMonth)
{
    return QLocale(QLocale::Chinese, QLocale::China).monthName(AMonth, QLocale::LongFormat);
}

// Year and month nodes sort by (year, month); a year node sorts before its months.
bool IsYearOrMonthNode(quint32 AData)
{
    // The root and the range nodes carry year 0, so any nonzero year marks a year or a month node.
    return TDateRangeTreeNode::YearOf(AData) != 0;
}

QWidget *CreateDiaryNavigatorFrame(QWidget *AParent)
{
    // Factory for nkDiary; the new frame is a child of AParent, which deletes it under Qt's parent
    // ownership.
    return new TDiaryNavigatorFrame(AParent);
}
} // namespace

// TDateRangeTreeNode ------------------------------------------------------------------------------------

quint32 TDateRangeTreeNode::DataOf(const QTreeWidgetItem *ANode)
{
    // A null node reads as 0, which is the root's value and has no date range.
    return ANode ? ANode->data(0, Qt::UserRole).toUInt() : 0;
}

// With a year set, low 0 means the whole year and low 1..12 means that month; with year 0, low
// picks a range relative to AToday. For example (2024, 2) gives 2024-02-01, and one month on minus
// a day gives 2024-02-29. Any other value, including the root's (0, 0), returns false and leaves
// both dates unchanged.
bool TDateRangeTreeNode::GetDateRange(quint32 AData, const QDate &AToday, QDate &AStart, QDate &AEnd)
{
    const int year = YearOf(AData);
    const int low = LowOf(AData);
    if (year != 0)
    {
        if (low == 0)
        {
            AStart = QDate(year, 1, 1);
            AEnd = QDate(year, 12, 31);
        }
        else
        {
            AStart = QDate(year, low, 1);
            AEnd = AStart.addMonths(1).addDays(-1);
        }
        // A month outside 1..12 makes an invalid QDate, so that node has no range.
        return AStart.isValid();
    }
    switch (low)
    {
    case rkToday:
        AStart = AEnd = AToday;
        return true;
    case rkThisMonth:
        AStart = QDate(AToday.year(), AToday.month(), 1);
        AEnd = AStart.addMonths(1).addDays(-1);
        return true;
    case rkThisYear:
        AStart = QDate(AToday.year(), 1, 1);
        AEnd = QDate(AToday.year(), 12, 31);
        return true;
    case rkLast7Days:
        // Six days back plus today makes seven days counted inclusively; the 30-day case goes 29
        // days back for the same reason.
        AStart = AToday.addDays(-6);
        AEnd = AToday;
        return true;
    case rkLast30Days:
        AStart = AToday.addDays(-29);
        AEnd = AToday;
        return true;
    default:
        return false;
    }
}

// TDiaryNavigatorFrame ----------------------------------------------------------------------------------

TDiaryNavigatorFrame::TDiaryNavigatorFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("DiaryNavigatorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tvDateRange = new TkqTreeView(this);
    tvDateRange->setObjectName(QStringLiteral("tvDateRange"));
    tvDateRange->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDateRange->setSelectionMode(QAbstractItemView::SingleSelection);
    tvDateRange->setFrameShape(QFrame::NoFrame);
    tvDateRange->setIconSize(QSize(16, 16));
    // The inactive highlight copies the active one, so the chosen range stays marked while focus
    // is on the list page.
    QPalette palette = tvDateRange->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tvDateRange->setPalette(palette);
    layout->addWidget(tvDateRange, 1);

    auto *links = new QFrame(this);
    links->setObjectName(QStringLiteral("pnlLinks"));
    links->setAutoFillBackground(true);
    QPalette linksPalette = links->palette();
    // The links panel is painted in the base colour so that it matches the tree above it.
    linksPalette.setColor(QPalette::Window, linksPalette.color(QPalette::Base));
    links->setPalette(linksPalette);
    auto *linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    lblCustomizeView = new QLabel(links);
    lblCustomizeView->setObjectName(QStringLiteral("lblCustomizeView"));
    lblCustomizeView->setText(QStringLiteral("<a href=\"customize\">自定义当前视图...</a>"));
    lblCustomizeView->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblCustomizeView->setContentsMargins(8, 4, 4, 4);
    linksLayout->addWidget(lblCustomizeView);
    layout->addWidget(links);

    // The tree is built before the signals are connected, so its first selection of the root
    // starts no page change.
    BuildTree();

    // Every selection change goes through tvDateRangeChange, which may refuse the change and put
    // the old node back.
    ConnectCommand(tvDateRange, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { tvDateRangeChange(ACurrent); });
    ConnectCommand(lblCustomizeView, &QLabel::linkActivated, this, [this](const QString &) { CustomizeCurrentView(); });

    // Only inserted and changed diaries are observed. FObserving tells the destructor to undo
    // these two registrations.
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, TDiary::ClassInfo(), true);
    mgr->RegisterChangedObserver(this, TDiary::ClassInfo(), true);
    FObserving = true;
}

TDiaryNavigatorFrame::~TDiaryNavigatorFrame()
{
    // These calls undo the constructor's registrations, so the manager stops notifying a frame
    // that is being destroyed.
    if (FObserving)
    {
        TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
        mgr->RegisterInsertedObserver(this, TDiary::ClassInfo(), false);
        mgr->RegisterChangedObserver(this, TDiary::ClassInfo(), false);
    }
}

QTreeWidgetItem *TDiaryNavigatorFrame::NewNode(QTreeWidgetItem *AParent, int AIndex, const QString &ACaption,
                                               quint32 AData)
{
    auto *node = new QTreeWidgetItem(QStringList{ACaption});
    node->setData(0, Qt::UserRole, AData);
    // The root gets the diary icon; all other nodes get folder icons with a separate icon for the
    // selected state.
    if (AParent == nullptr)
        node->setIcon(0, NodeIcon(TImagesStore::GetDiaryNodeImageIndex(), -1));
    else
        node->setIcon(0, NodeIcon(TImagesStore::GetFolderImageIndex(), TImagesStore::GetSelectedFolderImageIndex()));
    // A negative or past-the-end index appends the node; any other index inserts it there, which
    // AddYearMonth uses to keep nodes in order.
    if (AParent == nullptr)
        tvDateRange->addTopLevelItem(node);
    else if (AIndex < 0 || AIndex >= AParent->childCount())
        AParent->addChild(node);
    else
        AParent->insertChild(AIndex, node);
    return node;
}

void TDiaryNavigatorFrame::BuildTree()
{
    // Signals are blocked so that clearing the tree and selecting the root do not run
    // tvDateRangeChange.
    const QSignalBlocker blocker(tvDateRange);
    tvDateRange->clear();
    QTreeWidgetItem *root = NewNode(nullptr, -1, QStringLiteral("所有日记"), TDateRangeTreeNode::MakeData(0, 0));
    SelectNodeSilently(root);
    static const char *const RangeCaptions[] = {"今天", "本月", "本年", "最近7天", "最近30天"};
    // Each caption is taken at index kind - 1, so RangeCaptions must follow the kind order
    // starting at rkToday.
    for (int kind = TDateRangeTreeNode::rkToday; kind <= TDateRangeTreeNode::rkLast30Days; ++kind)
        NewNode(root, -1, QString::fromUtf8(RangeCaptions[kind - 1]), TDateRangeTreeNode::MakeData(0, kind));
    const TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    // Year and month nodes need an open data file; otherwise only the root and the range nodes are
    // shown.
    if (file && file->IsOpen())
    {
        QTreeWidgetItem *yearNode = nullptr;
        for (const QPair<int, int> &pair : TDiaryGateway::GetYearMonthPairs())
        {
            // A new year node starts whenever the year differs from the previous pair's year, so
            // each year's pairs must arrive together or that year gets two nodes.
            if (yearNode == nullptr || TDateRangeTreeNode::YearOf(TDateRangeTreeNode::DataOf(yearNode)) != pair.first)
                yearNode = NewNode(root, -1, QStringLiteral("%1年").arg(pair.first),
                                   TDateRangeTreeNode::MakeData(pair.first, 0));
            NewNode(yearNode, -1, MonthCaption(pair.second), TDateRangeTreeNode::MakeData(pair.first, pair.second));
        }
    }
    root->setExpanded(true);
}

QTreeWidgetItem *TDiaryNavigatorFrame::RootNode() const
{
    // The root is the only top-level item that BuildTree adds.
    return tvDateRange->topLevelItem(0);
}

// Searches the root's children and, for a month, only the children of its year node. Returns
// nullptr when there is no root or no match.
QTreeWidgetItem *TDiaryNavigatorFrame::FindNode(int AYear, int ALow) const
{
    QTreeWidgetItem *root = RootNode();
    if (root == nullptr)
        return nullptr;
    const quint32 data = TDateRangeTreeNode::MakeData(AYear, ALow);
    for (int i = 0; i < root->childCount(); ++i)
    {
        QTreeWidgetItem *node = root->child(i);
        if (TDateRangeTreeNode::DataOf(node) == data)
            return node;
        if (AYear != 0 && ALow != 0 && TDateRangeTreeNode::DataOf(node) == TDateRangeTreeNode::MakeData(AYear, 0))
            for (int j = 0; j < node->childCount(); ++j)
                if (TDateRangeTreeNode::DataOf(node->child(j)) == data)
                    return node->child(j);
    }
    return nullptr;
}

void TDiaryNavigatorFrame::AddYearMonth(int AYear, int AMonth)
{
    // Invalid months and months already present are ignored, so repeated saves in one month add
    // nothing.
    if (AYear <= 0 || AMonth < 1 || AMonth > 12 || FindNode(AYear, AMonth) != nullptr)
        return;
    QTreeWidgetItem *root = RootNode();
    const QSignalBlocker blocker(tvDateRange);
    // The year node, in year order after the range nodes.
    QTreeWidgetItem *yearNode = FindNode(AYear, 0);
    if (yearNode == nullptr)
    {
        int index = root->childCount();
        // The year node goes before the first larger year. With 2022 and 2025 present, 2024 takes
        // 2025's index; range nodes (year 0) are skipped, and with no larger year the node is
        // appended.
        for (int i = 0; i < root->childCount(); ++i)
        {
            const quint32 data = TDateRangeTreeNode::DataOf(root->child(i));
            if (IsYearOrMonthNode(data) && TDateRangeTreeNode::YearOf(data) > AYear)
            {
                index = i;
                break;
            }
        }
        yearNode = NewNode(root, index, QStringLiteral("%1年").arg(AYear), TDateRangeTreeNode::MakeData(AYear, 0));
    }
    int index = yearNode->childCount();
    // The same rule applies to months: with months 1 and 5 present, month 3 goes in at index 1.
    for (int i = 0; i < yearNode->childCount(); ++i)
        if (TDateRangeTreeNode::LowOf(TDateRangeTreeNode::DataOf(yearNode->child(i))) > AMonth)
        {
            index = i;
            break;
        }
    NewNode(yearNode, index, MonthCaption(AMonth), TDateRangeTreeNode::MakeData(AYear, AMonth));
}

void TDiaryNavigatorFrame::SelectNodeSilently(QTreeWidgetItem *ANode)
{
    // Signals are blocked so that a selection made by code does not start a page change.
    const QSignalBlocker blocker(tvDateRange);
    tvDateRange->setCurrentItem(ANode);
    if (ANode)
    {
        ANode->setSelected(true);
        tvDateRange->scrollToItem(ANode);
    }
}

// Returns an empty condition when the node has no range (the root), so the list shows all diaries.
// For example, today on 2024-03-10 gives C_Date >= 2024-03-10 AND C_Date < 2024-03-11.
QString TDiaryNavigatorFrame::RangeConditionOf(quint32 AData)
{
    QDate start;
    QDate end;
    if (!TDateRangeTreeNode::GetDateRange(AData, TClock::Today(), start, end))
        return QString();
    // The connection formats the date literals so they fit the database's SQL.
    TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
    // The day after the end, so that every moment of the last day counts.
    return QStringLiteral("C_Date >= %1 AND C_Date < %2")
        .arg(connection->DateTimeToSQL(QDateToDateTime(start)),
             connection->DateTimeToSQL(QDateToDateTime(end.addDays(1))));
}

QString TDiaryNavigatorFrame::GetRangeCondition() const
{
    QTreeWidgetItem *node = tvDateRange->currentItem();
    return node ? RangeConditionOf(TDateRangeTreeNode::DataOf(node)) : QString();
}

TInfoViewBaseForm *TDiaryNavigatorFrame::GetCurrentDiaryView() const
{
    // Only the diary list page showing its normal infos is reused. Pages showing find results or
    // deleted infos give nullptr, so the caller creates a fresh page.
    if (FListener == nullptr)
        return nullptr;
    auto *page = dynamic_cast<TInfoViewBaseForm *>(FListener->GetCurrentWorkPage());
    return page != nullptr && page->GetViewInfoClass() == TDiary::ClassInfo() && !page->IsShowingFindResults() &&
                   !page->IsShowingDeletedInfos()
               ? page
               : nullptr;
}

void TDiaryNavigatorFrame::ShowNodeOnPage(TInfoViewBaseForm *APage, QTreeWidgetItem *ANode)
{
    // The filter is read from the current item, so the caller must already have made ANode the
    // current item.
    Q_UNUSED(ANode);
    TUIUtils::RunWithWaitCursor(false, [&] {
        // The page is switched to all infos before the filter is set, and both run under a wait
        // cursor.
        if (!APage->IsShowingAllInfos())
            APage->ShowAllInfos();
        APage->SetListFilter(GetRangeCondition());
    });
    FListener->SetWorkPageCaption(TDiary::ClassInfo()->GetInfoTypeCaption());
}

void TDiaryNavigatorFrame::tvDateRangeChange(QTreeWidgetItem *ANode)
{
    // Reselecting the node that is already shown does nothing.
    if (ANode == nullptr || ANode == FLastShownNode)
        return;
    // Without a listener, the node is only remembered, to be shown by a later ShowSelectedPage.
    if (FListener == nullptr)
    {
        FLastShownNode = ANode;
        return;
    }
    // The old message is cleared so that only the latest refusal is shown.
    FRefusalMessage.clear();
    QString message;
    if (!FListener->CanLeaveWorkPage(message))
    {
        FRefusalMessage = message;
        // The reselect is queued instead of being done inside the currentItemChanged handler.
        // FReselectPosted keeps a single pending call even when several changes are refused before
        // it runs.
        if (!FReselectPosted)
        {
            FReselectPosted = true;
            QMetaObject::invokeMethod(this, &TDiaryNavigatorFrame::ReselectLastNode, Qt::QueuedConnection);
        }
        return;
    }
    // Once leaving is allowed, the current diary page is reused when possible; otherwise a new
    // page is created.
    FListener->LeavingWorkPage();
    TInfoViewBaseForm *page = GetCurrentDiaryView();
    if (page == nullptr)
    {
        ShowSelectedPage();
        return;
    }
    ShowNodeOnPage(page, ANode);
    FLastShownNode = ANode;
}

void TDiaryNavigatorFrame::ReselectLastNode()
{
    TCommandGuard::Run(
        [this] {
            // The flag is cleared first so that a later refusal can post a reselect again.
            FReselectPosted = false;
            SelectNodeSilently(FLastShownNode);
            tvDateRange->setFocus();
            if (!FRefusalMessage.isEmpty())
                TMsgBoxUtils::ShowInfo(FRefusalMessage, window());
        },
        this);
}

void TDiaryNavigatorFrame::ShowSelectedPage()
{
    KQ_ASSERT(FListener != nullptr);
    const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(TDiary::ClassInfo());
    KQ_ASSERT(viewClass != nullptr);
    QTreeWidgetItem *node = tvDateRange->currentItem();
    // With no current node, the root is selected so that the new page shows all diaries.
    if (node == nullptr)
    {
        node = RootNode();
        SelectNodeSilently(node);
    }
    // The new page is filtered by the node, the node is remembered as shown, and only then is the
    // page activated.
    auto *page = dynamic_cast<TInfoViewBaseForm *>(FListener->CreateWorkPage(viewClass->PageClass()));
    KQ_ASSERT(page != nullptr);
    ShowNodeOnPage(page, node);
    FLastShownNode = node;
    FListener->ActivateWorkPage();
}

void TDiaryNavigatorFrame::ShowWorkPage(TWorkPageKind AKind, int AInfoTypeID)
{
    // This navigator only shows the diary info page.
    KQ_ASSERT(AKind == wpkInfo && AInfoTypeID == TDiary::ClassInfo()->GetInfoTypeID());
    ShowSelectedPage();
}

void TDiaryNavigatorFrame::GetShownWorkPage(TWorkPageKind &AKind, int &AInfoTypeID)
{
    AKind = wpkInfo;
    AInfoTypeID = TDiary::ClassInfo()->GetInfoTypeID();
}

void TDiaryNavigatorFrame::CustomizeCurrentView()
{
    if (TInfoViewBaseForm *page = GetCurrentDiaryView())
        page->CustomizeView();
}

void TDiaryNavigatorFrame::DiarySaved(TDomainObject *AObject)
{
    auto *diary = dynamic_cast<TDiary *>(AObject);
    KQ_ASSERT(diary != nullptr);
    // An undated diary belongs to no month, so no node is added.
    if (diary->GetDate() == NullDateTime)
        return;
    const QDate day = DateTimeToQDate(diary->GetDate());
    // When a diary moves to another month, the new month is added and the old month's node stays.
    AddYearMonth(day.year(), day.month());
}

void TDiaryNavigatorFrame::ObjectInserted(TDomainObject *AObject)
{
    DiarySaved(AObject);
}

void TDiaryNavigatorFrame::ObjectChanged(TDomainObject *AObject)
{
    DiarySaved(AObject);
}

// Nodes are never removed here; a month with no diaries left stays until BuildTree runs again.
void TDiaryNavigatorFrame::ObjectDeleted(TDomainObject *)
{
}

void RegisterDiaryNavigatorFramUnit()
{
    // Links nkDiary to the factory above so the shell can create this frame.
    RegisterNavigatorFrameClass(nkDiary, &CreateDiaryNavigatorFrame);
}
