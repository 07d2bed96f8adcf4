/*
 * The diary edit window: the base edit window with a TEditDiaryFrame as its body, and actions for
 * a new entry, going to a date and changing the entry's date. A tab bar at the bottom lists every
 * entry of the edited entry's day. RebuildTabs queries the stored entries of that day and adds the
 * edited one. Choosing another tab asks whether to save, then loads that entry. Field handlers on
 * the date, title and icon, plus the insert, update and delete notices of other diaries, keep the
 * tabs current.
 */
#include "calendar-ui/diary/EditDiaryFrm.h"

#include "calendar-ui/diary/EditDiaryFram.h"
#include "calendar-ui/diary/InputDateFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/core/kqUtils.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"
#include "platform/db/DataSet.h"
#include "platform/system/Clock.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "shell/simplekinds/EditPasswordFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace
{
constexpr int TabIDRole = 0; // tab data: the entry's id

QIcon SmallImage(int AIndex)
{
    const TImagesForm *images = TImagesForm::Instance();
    return images && AIndex >= 0 ? images->SmallMain(AIndex) : QIcon();
}

// Hides an action and the toolbar button that shows it.
void HideAction(QToolBar *AToolBar, QAction *AAction)
{
    AAction->setVisible(false);
    AAction->setEnabled(false);
    // A button added with addWidget, as the constructor does, sits in its own toolbar item. That
    // item is hidden too when the button's default action is AAction.
    for (QAction *item : AToolBar->actions())
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(item))
            if (auto *button = qobject_cast<QToolButton *>(widgetAction->defaultWidget()))
                if (button->defaultAction() == AAction)
                    item->setVisible(false);
}

TDateTime Today()
{
    return QDateToDateTime(TClock::Today());
}
} // namespace

TEditDiaryForm::TEditDiaryForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    Q_UNUSED(TabIDRole);
    setObjectName(QStringLiteral("EditDiaryForm"));
    setWindowTitle(QStringLiteral("日记"));
    resize(640, 560);

    actFileNewDiary = new QAction(SmallImage(TImagesStore::GetDiaryImageIndex()), QStringLiteral("新日记"), this);
    actFileNewDiary->setObjectName(QStringLiteral("actFileNewDiary"));
    actFileNewDiary->setShortcut(QKeySequence::New);
    actActionGotoDate = new QAction(QStringLiteral("转到日期..."), this);
    actActionGotoDate->setObjectName(QStringLiteral("actActionGotoDate"));
    actActionChangeDiaryDate = new QAction(QStringLiteral("更改日记日期..."), this);
    actActionChangeDiaryDate->setObjectName(QStringLiteral("actActionChangeDiaryDate"));
    addAction(actFileNewDiary);
    // "新日记" goes first in the File menu, followed by a separator. On an empty menu, value(0) is
    // null and insertAction then appends.
    mnuFile->insertAction(mnuFile->actions().value(0), actFileNewDiary);
    mnuFile->insertSeparator(mnuFile->actions().value(1));
    // The two date actions lead the Action menu in this order, followed by a separator. value(1)
    // is the entry that follows the first inserted action.
    mnuAction->insertAction(mnuAction->actions().value(0), actActionGotoDate);
    mnuAction->insertAction(mnuAction->actions().value(1), actActionChangeDiaryDate);
    mnuAction->insertSeparator(mnuAction->actions().value(2));
    tbMain->addSeparator();
    for (QAction *action : {actFileNewDiary, actActionGotoDate, actActionChangeDiaryDate})
    {
        auto *button = new QToolButton(tbMain);
        // Each button is named "tb" plus the action's name after "act", for example
        // actFileNewDiary becomes tbFileNewDiary.
        button->setObjectName(QStringLiteral("tb") + action->objectName().mid(3));
        button->setDefaultAction(action);
        // The two date actions have no icon, so their buttons show text only.
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        tbMain->addWidget(button);
    }
    // A diary entry has no "save and new" (that is "新日记"), and lives in no folders.
    HideAction(tbMain, actFileSaveAndNew);
    HideAction(tbMain, actActionCopyTo);
    HideAction(tbMain, actActionFolder);

    frmDiary = new TEditDiaryFrame(this);
    frmDiary->setObjectName(QStringLiteral("frmDiary"));
    ClientLayout()->addWidget(frmDiary, 1);
    tcDiaries = new QTabBar(this);
    tcDiaries->setObjectName(QStringLiteral("tcDiaries"));
    tcDiaries->setShape(QTabBar::RoundedSouth);
    tcDiaries->setExpanding(false);
    tcDiaries->setUsesScrollButtons(true);
    tcDiaries->setDocumentMode(true);
    ClientLayout()->addWidget(tcDiaries);

    // Only the icon and subject are bound here; the content editor is bound in InfoLoaded, once
    // dsInfo holds the record.
    BindControl(frmDiary->cbIconKind, QStringLiteral("C_IconKind"));
    BindControl(frmDiary->edtTitle, QStringLiteral("C_Title"));

    ConnectCommand(actFileNewDiary, &QAction::triggered, this, [this] { NewDiary(); });
    ConnectCommand(actActionGotoDate, &QAction::triggered, this, [this] { GotoDate(); });
    ConnectCommand(actActionChangeDiaryDate, &QAction::triggered, this, [this] { ChangeDiaryDate(); });
    ConnectCommand(tcDiaries, &QTabBar::currentChanged, this, [this](int AIndex) { TabChosen(AIndex); });
}

void TEditDiaryForm::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    TEditInfoBaseForm::RegisterChangeEventControls(AManager);
    AManager->AddObjectEvent(tcDiaries, "currentChanged");
}

void TEditDiaryForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    TDiary *diary = GetDiary();
    // The handlers are added on each newly loaded diary, so date, title and icon edits reach the
    // tabs.
    diary->AddFieldChangeHandler(QStringLiteral("C_Date"), TMethod<>(this, &TEditDiaryForm::DateChanged));
    diary->AddFieldChangeHandler(QStringLiteral("C_Title"), TMethod<>(this, &TEditDiaryForm::TitleOrIconChanged));
    diary->AddFieldChangeHandler(QStringLiteral("C_IconKind"), TMethod<>(this, &TEditDiaryForm::TitleOrIconChanged));
    TSimpleKindEditUtils::BindRichEditor(frmDiary->edtContent, dsInfo, QStringLiteral("C_Content"));
    frmDiary->SetInfo(diary);
    // FGotoDate follows the loaded entry's day.
    FGotoDate = diary->GetDate();
    RebuildTabs();
}

QWidget *TEditDiaryForm::GetInitialFocusControl()
{
    return frmDiary->edtContent->rveMain;
}

QList<int> TEditDiaryForm::GetTabInfoIDs() const
{
    QList<int> ids;
    for (int i = 0; i < tcDiaries->count(); ++i)
        ids << tcDiaries->tabData(i).toInt();
    return ids;
}

void TEditDiaryForm::SetTabLook(int AIndex, const QString &ATitle, int AIconKind)
{
    tcDiaries->setTabText(AIndex, ATitle.isEmpty() ? QStringLiteral("(无主题)") : ATitle);
    tcDiaries->setTabIcon(AIndex, SmallImage(TImagesStore::GetDiaryIconImageIndex(AIconKind)));
}

void TEditDiaryForm::RebuildTabs()
{
    TDiary *diary = GetDiary();
    const QSignalBlocker blocker(tcDiaries);
    while (tcDiaries->count() > 0)
        tcDiaries->removeTab(0);
    // FTabsDate records the day the tabs were built for; DateChanged compares against it.
    FTabsDate = diary ? diary->GetDate() : NullDateTime;
    if (diary == nullptr || FTabsDate == NullDateTime)
    {
        tcDiaries->hide();
        return;
    }
    struct TTab
    {
        int ID;
        QString Title;
        int IconKind;
    };
    QList<TTab> tabs;
    // A new entry has no stored ID, so MinInt marks its tab.
    const int ownID = diary->IsNew() ? MinInt : diary->GetID();
    bool ownListed = false;
    IDataSetSourcePtr source = TDiaryGateway::SelectDiariesOfDate(FTabsDate, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        const int id = dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        // A stored row of the edited entry takes the window's title and icon instead of the stored
        // ones.
        if (id == ownID)
        {
            // The window's own values, which may not be saved yet.
            tabs << TTab{id, diary->GetTitle(), diary->GetIconKind()};
            ownListed = true;
        }
        else
            tabs << TTab{id, dataSet->FieldByName(QStringLiteral("C_Title"))->AsString(),
                         dataSet->FieldByName(QStringLiteral("C_IconKind"))->AsInteger()};
    }
    // The edited entry always has its tab: a new one first, and so does a stored one whose day has
    // been changed but not saved yet (it is still stored under its old day).
    if (!ownListed)
        tabs.prepend(TTab{ownID, diary->GetTitle(), diary->GetIconKind()});
    // With only the edited entry there is no bar to show.
    if (tabs.size() < 2)
    {
        tcDiaries->hide();
        return;
    }
    for (const TTab &tab : std::as_const(tabs))
    {
        const int index = tcDiaries->addTab(QString());
        tcDiaries->setTabData(index, tab.ID);
        SetTabLook(index, tab.Title, tab.IconKind);
    }
    // The signals are still blocked here, so selecting the own tab does not run TabChosen.
    SelectOwnTab();
    tcDiaries->show();
}

int TEditDiaryForm::OwnTabIndex() const
{
    TDiary *diary = GetDiary();
    if (diary == nullptr)
        return -1;
    const int ownID = diary->IsNew() ? MinInt : diary->GetID();
    for (int i = 0; i < tcDiaries->count(); ++i)
        if (tcDiaries->tabData(i).toInt() == ownID)
            return i;
    return -1;
}

void TEditDiaryForm::SelectOwnTab()
{
    const QSignalBlocker blocker(tcDiaries);
    tcDiaries->setCurrentIndex(OwnTabIndex());
}

void TEditDiaryForm::TabChosen(int AIndex)
{
    // Choosing no tab or the own tab does nothing.
    if (AIndex < 0 || GetDiary() == nullptr || AIndex == OwnTabIndex())
        return;
    const int id = tcDiaries->tabData(AIndex).toInt();
    // The tab stays on the edited entry until the user has decided about its changes.
    SelectOwnTab();
    if (!QuerySave())
        return;
    // A MinInt tab has no stored entry to load.
    if (id == MinInt)
        return;
    LoadByID(id);
}

void TEditDiaryForm::DateChanged()
{
    TDiary *diary = GetDiary();
    if (diary == nullptr)
        return;
    FGotoDate = diary->GetDate();
    // The tabs are rebuilt only when the day leaves the tabs' day. For example, moving the entry
    // to another day lists that day's entries instead.
    if (diary->GetDate() != FTabsDate)
        RebuildTabs();
}

void TEditDiaryForm::TitleOrIconChanged()
{
    const int index = OwnTabIndex();
    // Only the own tab's text and icon are redrawn; the day's query is not run again.
    if (index >= 0)
        SetTabLook(index, GetDiary()->GetTitle(), GetDiary()->GetIconKind());
}

void TEditDiaryForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // After a save the day's query returns the stored entry under its real ID, so the tabs are
    // built again.
    RebuildTabs();
}

void TEditDiaryForm::NewDiary()
{
    if (!QuerySave())
        return;
    // A new entry starts with no initializer, unlike the one that GotoDate creates.
    LoadNewInfo(MinInt, {});
}

void TEditDiaryForm::GotoDate()
{
    TDateTime date = NullDateTime;
    if (!TInputDateForm::Execute(QStringLiteral("转到日期"), QStringLiteral("请输入日期:"), NullDateTime, NullDateTime,
                                 this, date, Today()))
        return;
    // The requested day is kept while QuerySave runs and is put back to the edited entry's day if
    // the user cancels.
    FGotoDate = date;
    if (!QuerySave())
    {
        FGotoDate = GetDiary() ? GetDiary()->GetDate() : NullDateTime;
        return;
    }
    const QList<int> ids = TDiaryGateway::GetDiaryIDsOfDate(date);
    // The first stored entry of that day is opened. If the day has none, a new entry dated that
    // day is created.
    if (!ids.isEmpty())
        LoadByID(ids.constFirst());
    else
        LoadNewInfo(MinInt, [date](TInfoObject *AInfo) {
            auto *diary = dynamic_cast<TDiary *>(AInfo);
            KQ_ASSERT(diary != nullptr);
            diary->SetDate(date);
        });
}

void TEditDiaryForm::ChangeDiaryDate()
{
    TDiary *diary = GetDiary();
    if (diary == nullptr)
        return;
    TDateTime date = NullDateTime;
    if (!TInputDateForm::Execute(QStringLiteral("更改日记日期"), QStringLiteral("请输入日记新的日期:"), NullDateTime,
                                 NullDateTime, this, date, diary->GetDate()))
        return;
    // The new date goes through SetDate, so it reaches the window through the C_Date handlers
    // added in InfoLoaded.
    diary->SetDate(date);
}

void TEditDiaryForm::OtherDiaryChanged(TInfoObject *AInfo, bool ADeleted)
{
    auto *other = dynamic_cast<TDiary *>(AInfo);
    TDiary *diary = GetDiary();
    // The window's own entry is ignored, whether it is the same object or a copy with the same
    // stored ID.
    if (other == nullptr || diary == nullptr || other == diary || (!diary->IsNew() && other->GetID() == diary->GetID()))
        return;
    // A deleted flag counts as a deletion as well.
    ADeleted = ADeleted || other->GetDeletedFlag();
    const bool hasTab = GetTabInfoIDs().contains(other->GetID());
    const bool ofDay = !ADeleted && other->GetDate() == FTabsDate;
    // An entry that is still on the tabs' day only gets its tab redrawn. One that is deleted or
    // moved away while it has a tab, or one that newly appears on the day, makes the tabs rebuild;
    // an unrelated entry changes nothing.
    if (hasTab && ofDay && !ADeleted)
    {
        const int index = GetTabInfoIDs().indexOf(other->GetID());
        SetTabLook(index, other->GetTitle(), other->GetIconKind());
        return;
    }
    if (hasTab || ofDay)
        RebuildTabs();
}

void TEditDiaryForm::InfoInserted(TInfoObject *AInfo)
{
    TEditInfoBaseForm::InfoInserted(AInfo);
    OtherDiaryChanged(AInfo, false);
}

void TEditDiaryForm::InfoUpdated(TInfoObject *AInfo)
{
    TEditInfoBaseForm::InfoUpdated(AInfo);
    OtherDiaryChanged(AInfo, false);
}

bool TEditDiaryForm::FollowsOtherRecords() const
{
    // The other entries of the day are tabs of the window.
    return true;
}

void TEditDiaryForm::InfoDeleted(TInfoObject *AInfo)
{
    // The base form handles the deletion first; the tabs then drop the entry if it was listed.
    TEditInfoBaseForm::InfoDeleted(AInfo);
    OtherDiaryChanged(AInfo, true);
}

void RegisterEditDiaryFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditDiaryForm>());
}
