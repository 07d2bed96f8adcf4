/*
 * The task edit window: a tab widget whose general page holds data-bound boxes for the task's
 * fields, a reminder row, a comment editor and contact/category links, plus recurrence, attachment
 * and comment tabs made by the shared event/task parts. After the base loads a task, InfoLoaded
 * hooks handlers on the task's fields so the recurrence and due lines and the reminder kind follow
 * edits. It also binds the date edits and rich editors to the task's data set and loads the
 * controls that no binding follows. Reminder and recurrence controls reach the task only through
 * explicit writes, and they are reloaded with change events off so that loading does not write
 * back. The recurrence editor is made on first use through FRecurrence and dropped on each load;
 * all bindings are undone in the destructor and when an accepted close leaves no info.
 */
#include "calendar-ui/eventedit/EditTaskFrm.h"

#include "calendar-ui/eventedit/EventTaskAttachmentFram.h"
#include "calendar-ui/eventedit/EventTaskEditParts.h"
#include "calendar-ui/eventedit/EventTaskSoundSettingFrm.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/core/kqUtils.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqSepLine.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/recurrence/TaskRecurrenceInfo.h"
#include "platform/system/Clock.h"
#include "platform/system/ScopeExit.h"
#include "platform/widgets/DataBinding.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "shell/editwindow/ScrollingPage.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/widgets/EventTaskWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Field names in the task's data set, used for the date bindings, the comment editors and the
// field-change handlers set up in InfoLoaded.
const QString SEndTime = QStringLiteral("C_EndTime");
const QString SStartTime = QStringLiteral("C_StartTime");
const QString SRemindType = QStringLiteral("C_RemindType");
const QString SPattern = QStringLiteral("C_RecurrencePattern");
const QString SComment = QStringLiteral("C_Comment");
} // namespace

// Past text is returned only when the due value has a time of day (not midnight), falls on today's
// date and is earlier than now. For example, due today at 09:00 with now at 10:30 gives the past
// text, while a due value of today at 00:00 falls through to the shared text.
QString TEditTaskForm::GetTaskDueText(TDateTime ADue, TDateTime ANow)
{
    // A due time of day that has passed today is past, not "due today".
    if (!TDateUtils::SameTime(ADue, 0) && TDateUtils::SameDate(ADue, ANow) && ANow > ADue)
        return QStringLiteral("已过期。");
    return TEventTaskUtils::GetDueText(ADue, ANow);
}

// The tabs are built before the BindControl calls so the bound boxes exist when their fields are
// named.
TEditTaskForm::TEditTaskForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditTaskForm"));
    setWindowTitle(QStringLiteral("任务"));
    resize(620, 560);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    ClientLayout()->addWidget(pcMain);
    CreateGeneralTab();
    CreateOtherTabs();

    BindControl(edtContent, QStringLiteral("C_Content"));
    BindControl(cboState, QStringLiteral("C_State"));
    BindControl(cboCompletionPercent, QStringLiteral("C_CompletionPercent"));
    BindControl(cboPriority, QStringLiteral("C_Priority"));
    BindControl(cboLabel, QStringLiteral("C_LabelID"));

    // The handler added here is removed in the destructor with the same object and method pair.
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TEditTaskForm::OptionsChanged));
}

TEditTaskForm::~TEditTaskForm()
{
    // GetInstance(false) can give null, and then there is nothing to remove the handler from.
    if (TOptionsNotificationMgr *notifier = TOptionsNotificationMgr::GetInstance(false))
        notifier->RemoveOptionsChangedHandler(TOptionsNotificationMgr::THandler(this, &TEditTaskForm::OptionsChanged));
    // Every binding to the task's data is undone: the date edits, the links, the attachments and
    // both comment editors.
    BindDateEdits(nullptr);
    frmLinks->SetInfo(nullptr);
    // frmAttachment is made only in InitializeForm, so it may still be null here.
    if (frmAttachment)
        frmAttachment->SetAttachments(nullptr);
    TSimpleKindEditUtils::BindRichEditor(edtComment, nullptr, SComment);
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, nullptr, SComment);
}

void TEditTaskForm::CreateGeneralTab()
{
    tsGeneral = new QWidget();
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    // The general page sits inside a scrolling field area, and that area, not the page, becomes
    // the tab.
    sbGeneral = TScrollingPage::NewFieldArea(pcMain, QStringLiteral("sbGeneral"), tsGeneral);
    pcMain->addTab(sbGeneral, QStringLiteral("常规"));
    auto *layout = new QVBoxLayout(tsGeneral);

    pnlRecurrence = new QWidget(tsGeneral);
    pnlRecurrence->setObjectName(QStringLiteral("pnlRecurrence"));
    auto *recurrenceRow = new QHBoxLayout(pnlRecurrence);
    recurrenceRow->setContentsMargins(0, 0, 0, 0);
    lblRecurrenceTitle = new QLabel(QStringLiteral("启动时间:"), pnlRecurrence);
    lblRecurrenceTitle->setObjectName(QStringLiteral("lblRecurrenceTitle"));
    lblRecurrenceTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRecurrence = new QLabel(pnlRecurrence);
    lblRecurrence->setObjectName(QStringLiteral("lblRecurrence"));
    lblRecurrence->setWordWrap(true);
    recurrenceRow->addWidget(lblRecurrenceTitle);
    recurrenceRow->addWidget(lblRecurrence, 1);
    // The recurrence line, the due line and the separator start hidden; RefreshPanels shows them
    // once a task is loaded.
    pnlRecurrence->hide();
    layout->addWidget(pnlRecurrence);
    pnlDue = new QWidget(tsGeneral);
    pnlDue->setObjectName(QStringLiteral("pnlDue"));
    auto *dueRow = new QHBoxLayout(pnlDue);
    dueRow->setContentsMargins(0, 0, 0, 0);
    lblDue = new QLabel(QStringLiteral("今天到期。"), pnlDue);
    lblDue->setObjectName(QStringLiteral("lblDue"));
    dueRow->addWidget(lblDue, 1);
    pnlDue->hide();
    layout->addWidget(pnlDue);
    slInfoPanels = new TkqSepLine(tsGeneral);
    slInfoPanels->setObjectName(QStringLiteral("slInfoPanels"));
    slInfoPanels->hide();
    layout->addWidget(slInfoPanels);
    // The due line comes and goes as the due date is typed: its place stays, so the boxes below it
    // do not move under the user's pointer.
    TEventTaskEditParts::KeepPlaceWhenHidden(pnlDue);
    TEventTaskEditParts::KeepPlaceWhenHidden(slInfoPanels);

    edtContent = new QLineEdit(tsGeneral);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    const auto dateEdit = [this](const QString &AName) {
        auto *edit = new TkqDBDateEdit(tsGeneral);
        edit->setObjectName(AName);
        return edit;
    };
    deStartDate = dateEdit(QStringLiteral("deStartDate"));
    deEndDate = dateEdit(QStringLiteral("deEndDate"));
    deCompletionTime = dateEdit(QStringLiteral("deCompletionTime"));
    cboState = new QComboBox(tsGeneral);
    cboState->setObjectName(QStringLiteral("cboState"));
    cboCompletionPercent = new QComboBox(tsGeneral);
    cboCompletionPercent->setObjectName(QStringLiteral("cboCompletionPercent"));
    // The box takes typed values, but NoInsert keeps them out of its item list.
    cboCompletionPercent->setEditable(true);
    cboCompletionPercent->setInsertPolicy(QComboBox::NoInsert);
    // 0 to 100.
    cboCompletionPercent->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?[0-9]|100")), cboCompletionPercent));
    TEventTaskWidgets::KeepTypedNumbers(cboCompletionPercent);
    // The percent sets the state: it is written as typed, once the typing is done, as the task
    // list's cell writes it; a percent typed over as it stood leaves the state alone.
    TDataBinding::SetWriteWhenDone(cboCompletionPercent);
    cboPriority = new QComboBox(tsGeneral);
    cboPriority->setObjectName(QStringLiteral("cboPriority"));
    cboLabel = new TkqDBColorImageComboBox(tsGeneral);
    cboLabel->setObjectName(QStringLiteral("cboLabel"));

    auto *grid = new QGridLayout();
    layout->addLayout(grid);
    const auto label = [this](const QString &ACaption, QWidget *ABuddy) {
        auto *result = new QLabel(ACaption, tsGeneral);
        // The buddy lets the caption's mnemonic move focus to its box.
        result->setBuddy(ABuddy);
        return result;
    };
    // The grid has five columns: column 4 holds only the percent sign, and columns 1 and 3 take
    // the spare width.
    grid->addWidget(label(QStringLiteral("主题:"), edtContent), 0, 0);
    grid->addWidget(edtContent, 0, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("开始日期:"), deStartDate), 1, 0);
    grid->addWidget(deStartDate, 1, 1);
    grid->addWidget(label(QStringLiteral("状态:"), cboState), 1, 2);
    grid->addWidget(cboState, 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("截止日期:"), deEndDate), 2, 0);
    grid->addWidget(deEndDate, 2, 1);
    grid->addWidget(label(QStringLiteral("完成率:"), cboCompletionPercent), 2, 2);
    grid->addWidget(cboCompletionPercent, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("%"), tsGeneral), 2, 4);
    grid->addWidget(label(QStringLiteral("优先级:"), cboPriority), 3, 0);
    grid->addWidget(cboPriority, 3, 1);
    grid->addWidget(label(QStringLiteral("完成日期:"), deCompletionTime), 3, 2);
    grid->addWidget(deCompletionTime, 3, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("标签:"), cboLabel), 4, 0);
    grid->addWidget(cboLabel, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *remind = new QHBoxLayout();
    chkRemind = new QCheckBox(QStringLiteral("提醒:"), tsGeneral);
    chkRemind->setObjectName(QStringLiteral("chkRemind"));
    cboRemindKind = new QComboBox(tsGeneral);
    cboRemindKind->setObjectName(QStringLiteral("cboRemindKind"));
    cboRemindAmount = TEventTaskEditParts::CreateAmountCombo(tsGeneral, QStringLiteral("cboRemindAmount"));
    cboRemindUnit = new QComboBox(tsGeneral);
    cboRemindUnit->setObjectName(QStringLiteral("cboRemindUnit"));
    btnSound = new QPushButton(QStringLiteral("声音设置..."), tsGeneral);
    btnSound->setObjectName(QStringLiteral("btnSound"));
    remind->addWidget(chkRemind);
    remind->addWidget(cboRemindKind);
    remind->addWidget(cboRemindAmount);
    remind->addWidget(cboRemindUnit);
    remind->addWidget(btnSound);
    remind->addStretch(1);
    layout->addLayout(remind);

    layout->addWidget(new QLabel(QStringLiteral("备注:"), tsGeneral));
    edtComment = TSimpleKindEditUtils::CreateCommentEditor(tsGeneral, QStringLiteral("edtComment"), false);
    edtComment->setMinimumHeight(90);
    layout->addWidget(edtComment, 1);
    frmLinks = new TEditInfoContactsCategoriesFrame(tsGeneral);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(frmLinks);

    // Tab goes through the boxes as they stand, row by row, not in the order they were made.
    const QList<QWidget *> order{edtContent,      deStartDate,      cboState, deEndDate,  cboCompletionPercent,
                                 cboPriority,     deCompletionTime, cboLabel, chkRemind,  cboRemindKind,
                                 cboRemindAmount, cboRemindUnit,    btnSound, edtComment, frmLinks};
    // Each pass links one widget to the next, so the 15 widgets need 14 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // A new remind kind is written at once; ConnectReminder wires the other reminder controls.
    ConnectCommand(cboRemindKind, &QComboBox::currentIndexChanged, this, [this] { WriteReminder(); });
    TEventTaskEditParts::ConnectReminder(this);
}

void TEditTaskForm::CreateOtherTabs()
{
    // The shared parts build the recurrence and other tabs, and FRecurrence keeps them together
    // with the tab widget it switches between.
    FRecurrence.SetPages(pcMain, TEventTaskEditParts::CreateWindowTabs(this, QStringLiteral("此任务会按规律重复发生")));
}

// ---------------------------------------------------------------------------------------------
// hooks of the base

void TEditTaskForm::InitializeForm()
{
    // Base set-up runs first; each NameFields call gives one caption to a group of fields edited
    // by a single box, e.g. C_EndTime and C_EndTimeIsNull both under the due-date caption.
    TEditInfoBaseForm::InitializeForm();
    NameFields({QStringLiteral("C_StartTime")}, QStringLiteral("开始日期"));
    NameFields({QStringLiteral("C_EndTime"), QStringLiteral("C_EndTimeIsNull")}, QStringLiteral("截止日期"));
    NameFields({QStringLiteral("C_CompletionTime")}, QStringLiteral("完成日期"));
    // 已完成 is a state the state box chooses.
    NameFields({QStringLiteral("C_CompletedFlag")}, QStringLiteral("状态"));
    NameFields({QStringLiteral("C_Color")}, QStringLiteral("标签"));
    NameFields(TEventTaskEditParts::RemindFieldNames(), QStringLiteral("提醒"));
    NameFields({TEventTaskEditParts::AttachmentsFieldName()}, QStringLiteral("附件"));
    NameFields(TEventTaskEditParts::RecurrenceFieldNames() +
                   QStringList{QStringLiteral("C_RecurrenceOnCompletionTime"), QStringLiteral("C_RecurrenceLeftTimes"),
                               QStringLiteral("C_FirstDueStartTime"), QStringLiteral("C_FirstDueEndTime")},
               QStringLiteral("重复周期"));
    // The item lists are filled with change events off, so filling the boxes does not count as an
    // edit.
    DisableChangeEvents();
    TEventTaskWidgets::FillTaskStateItems(cboState);
    QStringList percents;
    TEventTaskUtils::FillCompletionPercentItems(percents);
    cboCompletionPercent->addItems(percents);
    TEventTaskWidgets::FillPriorityItems(cboPriority);
    TEventTaskWidgets::FillTaskRemindTypeItems(cboRemindKind);
    TEventTaskWidgets::FillTimeUnitItems(cboRemindUnit);
    TEventTaskWidgets::FillTaskLabelItems(cboLabel);
    EnableChangeEvents();
    // The attachment frame is made here rather than in the constructor, which is why other code
    // tests it for null.
    frmAttachment = new TEventTaskAttachmentFrame(tsAttachment);
    tsAttachment->layout()->addWidget(frmAttachment);
}

void TEditTaskForm::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    TEditInfoBaseForm::RegisterChangeEventControls(AManager);
    // The reminder and recurrence controls, which no data binding covers, are handed to the change
    // manager along with the amount box's line edit.
    AManager->SetEditProperties(
        {chkRemind, cboRemindKind, cboRemindAmount, cboRemindAmount->lineEdit(), cboRemindUnit, chkRecurrence});
}

TTask *TEditTaskForm::GetTask() const
{
    // The base info is cast to TTask unchecked; it is null while no task is loaded, which several
    // callers test.
    return static_cast<TTask *>(GetInfo());
}

// Passing nullptr unbinds all three date edits; the field names stay set.
void TEditTaskForm::BindDateEdits(TDataSet *ADataSet)
{
    const std::pair<TkqDBDateEdit *, QString> edits[] = {
        {deStartDate, SStartTime}, {deEndDate, SEndTime}, {deCompletionTime, QStringLiteral("C_CompletionTime")}};
    for (const auto &[edit, field] : edits)
    {
        edit->SetDataSourceOfDate(ADataSet);
        edit->SetDataFieldOfDate(field);
    }
}

void TEditTaskForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    // The recurrence editor from an earlier load is dropped, so GetRecurrenceFrame builds it again
    // from this task.
    FRecurrence.Drop();
    TTask *task = GetTask();
    task->AddFieldChangeHandler(SPattern, TMethod<>(this, &TEditTaskForm::UpdateRecurrencePanel));
    // C_EndTime has two handlers, one for the due line and one for the remind kind; C_StartTime
    // also adjusts the remind kind.
    task->AddFieldChangeHandler(SEndTime, TMethod<>(this, &TEditTaskForm::UpdateDuePanel));
    task->AddFieldChangeHandler(SRemindType, TMethod<>(this, &TEditTaskForm::RemindTypeChanged));
    task->AddFieldChangeHandler(SStartTime, TMethod<>(this, &TEditTaskForm::AdjustRemindKind));
    task->AddFieldChangeHandler(SEndTime, TMethod<>(this, &TEditTaskForm::AdjustRemindKind));
    BindDateEdits(task->GetDataSet());
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsInfo, SComment);
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsInfo, SComment);
    frmLinks->SetInfo(task);
    frmAttachment->SetAttachments(task->GetAttachments());
    // Loading the reminder controls and the recurrence check with change events off keeps them
    // from writing back to the task or marking it changed.
    DisableChangeEvents();
    LoadReminderControls();
    chkRecurrence->setChecked(task->IsRecurring());
    EnableChangeEvents();
    // The panels are refreshed last, after the reminder and recurrence state they read has been
    // loaded.
    RefreshPanels();
}

void TEditTaskForm::AfterValidateInfo()
{
    TEditInfoBaseForm::AfterValidateInfo();
    // After the base checks, the recurrence editor is validated and the attachments are settled on
    // the task before the save goes on.
    FRecurrence.ValidateForSave();
    TEventTaskEditParts::SettleAttachments(GetTask());
}

void TEditTaskForm::ShowSavedElsewhere(TInfoObject *ASaved)
{
    // The task takes the details of the copy saved elsewhere; the bound boxes follow the data set,
    // but the unbound controls must be reloaded.
    GetTask()->TakeInSavedDetails(static_cast<TTask *>(ASaved));
    ShowUnboundControls();
}

void TEditTaskForm::ShowUnboundControls()
{
    TTask *task = GetTask();
    // The date edits read their fields again from the data set.
    for (TkqDBDateEdit *edit : {deStartDate, deEndDate, deCompletionTime})
        edit->ReadFields();
    LoadReminderControls();
    // The editor's visibility is set from the recurrence check only when TakeIn returns true.
    if (FRecurrence.TakeIn(task->IsRecurring()))
        GetRecurrenceFrame()->setVisible(chkRecurrence->isChecked());
    frmAttachment->SetAttachments(task->GetAttachments());
    RefreshPanels();
}

void TEditTaskForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // The recurrence editor's changes count as saved once the base has refreshed.
    FRecurrence.ResetModified();
    // Completing a recurring task moves the series on: the window shows its next occurrence.
    if (dsInfo)
        dsInfo->ReadControls();
    // The scope guard turns change events back on even if ShowUnboundControls throws.
    DisableChangeEvents();
    const TScopeExit enable([this] { EnableChangeEvents(); });
    ShowUnboundControls();
}

void TEditTaskForm::CommitActiveControlEdit()
{
    TEditInfoBaseForm::CommitActiveControlEdit();
    // An amount typed into the focused amount box is written before the commit; the recurrence is
    // written every time.
    if (TEventTaskEditParts::IsEditing(focusWidget(), cboRemindAmount))
        WriteReminder();
    WriteRecurrence();
}

QWidget *TEditTaskForm::GetInitialFocusControl()
{
    return edtContent;
}

bool TEditTaskForm::HasOwnChanges()
{
    // Apart from the base's own checks, the only extra changes the window holds are those in the
    // recurrence editor.
    return FRecurrence.HasChanges();
}

void TEditTaskForm::closeEvent(QCloseEvent *AEvent)
{
    TEditInfoBaseForm::closeEvent(AEvent);
    // Controls are unbound only when the close was accepted and no info remains; a refused close
    // keeps every binding.
    if (AEvent->isAccepted() && !GetInfo())
    {
        BindDateEdits(nullptr);
        frmLinks->SetInfo(nullptr);
        frmAttachment->SetAttachments(nullptr);
        TSimpleKindEditUtils::BindRichEditor(edtComment, nullptr, SComment);
        TSimpleKindEditUtils::BindRichEditor(edtCommentAll, nullptr, SComment);
    }
}

// ---------------------------------------------------------------------------------------------
// reminder

void TEditTaskForm::WriteReminder()
{
    TTask *task = GetTask();
    if (!task)
        return;
    // With the check off the type is rtNoRemind whatever the kind box shows; the minutes are read
    // from the amount and unit boxes in either case.
    const int type = chkRemind->isChecked() ? cboRemindKind->currentData().toInt() : rtNoRemind;
    const qint64 minutes = TEventTaskEditParts::ReadMinutes(cboRemindAmount, cboRemindUnit);
    // Each setter runs only when the value differs, so an unchanged reminder leaves the task as it
    // was.
    if (task->GetRemindType() != type)
        task->SetRemindType(type);
    if (task->GetRemindBeforeMinutes() != minutes)
        task->SetRemindBeforeMinutes(minutes);
    // The controls are reloaded from the task with change events off, so they show the values as
    // the task stored them.
    DisableChangeEvents();
    LoadReminderControls();
    EnableChangeEvents();
}

void TEditTaskForm::LoadReminderControls()
{
    TTask *task = GetTask();
    const int type = task->GetRemindType();
    chkRemind->setChecked(type != rtNoRemind);
    // With no reminder, the kind box keeps its current choice unless it has none; for example, an
    // index of -1 moves to the item for rtBeforeEnd, while index 2 stays 2.
    const int kind = cboRemindKind->findData(type != rtNoRemind ? type : rtBeforeEnd);
    if (type != rtNoRemind || cboRemindKind->currentIndex() < 0)
        cboRemindKind->setCurrentIndex(kind);
    TEventTaskEditParts::ShowMinutes(task->GetRemindBeforeMinutes(), cboRemindAmount, cboRemindUnit);
    // RemindTypeChanged syncs the check box and enables or disables the reminder row.
    RemindTypeChanged();
}

void TEditTaskForm::RemindUnitChanged()
{
    TEventTaskEditParts::RemindUnitChanged(this);
}

void TEditTaskForm::RemindTypeChanged()
{
    TTask *task = GetTask();
    const bool on = task && task->GetRemindType() != rtNoRemind;
    // Signals are blocked so that setChecked does not start the check box's handlers, and the
    // earlier blocking state is then put back.
    const bool blocked = chkRemind->blockSignals(true);
    chkRemind->setChecked(on);
    chkRemind->blockSignals(blocked);
    for (QWidget *control : std::initializer_list<QWidget *>{cboRemindKind, cboRemindAmount, cboRemindUnit, btnSound})
        control->setEnabled(on);
}

void TEditTaskForm::AdjustRemindKind()
{
    TTask *task = GetTask();
    if (!task)
        return;
    const bool hasStart = !TDateUtils::IsNullDateTime(task->GetStartTime());
    const bool hasEnd = !TDateUtils::IsNullDateTime(task->GetEndTime());
    const int shown = cboRemindKind->currentData().toInt();
    int kind = shown;
    // For example, with the start cleared, the box on rtBeforeStart and a due time set, the kind
    // moves to rtBeforeEnd; when both times are missing nothing changes.
    if (!hasStart && shown == rtBeforeStart && hasEnd)
        kind = rtBeforeEnd;
    else if (!hasEnd && shown == rtBeforeEnd && hasStart)
        kind = rtBeforeStart;
    // Only the box changes; its change handler writes the reminder.
    if (kind != shown)
        cboRemindKind->setCurrentIndex(cboRemindKind->findData(kind));
}

void TEditTaskForm::SoundSettingExecute()
{
    // The sound dialog opens only while a task is loaded.
    if (TTask *task = GetTask())
        TEventTaskSoundSettingForm::Execute(task, this);
}

// ---------------------------------------------------------------------------------------------
// panels

void TEditTaskForm::RefreshPanels()
{
    UpdateRecurrencePanel();
    UpdateDuePanel();
}

void TEditTaskForm::UpdateDuePanel()
{
    TTask *task = GetTask();
    // The due line shows only for a task with a due time, and its text is worked out against the
    // clock at the moment of this update.
    const bool shown = task && !TDateUtils::IsNullDateTime(task->GetEndTime());
    if (shown)
        lblDue->setText(GetTaskDueText(task->GetEndTime(), QDateTimeToDateTime(TClock::Now())));
    pnlDue->setVisible(shown);
    // The separator's visibility is recomputed after every change to a panel's visibility.
    LayoutInfoPanels();
}

void TEditTaskForm::UpdateRecurrencePanel()
{
    TTask *task = GetTask();
    const bool recurring = task && task->IsRecurring();
    if (recurring)
    {
        // The title depends on whether the task is due-time only, and the description comes from
        // the recurrence editor, which this call may create.
        lblRecurrenceTitle->setText(task->IsDueTimeOnly() ? QStringLiteral("到期时间:") : QStringLiteral("启动时间:"));
        lblRecurrence->setText(GetRecurrenceFrame()->GetDescription());
    }
    pnlRecurrence->setVisible(recurring);
    LayoutInfoPanels();
}

void TEditTaskForm::LayoutInfoPanels()
{
    // isHidden reads each panel's own flag, so the result holds even before the window is shown.
    slInfoPanels->setVisible(!pnlRecurrence->isHidden() || !pnlDue->isHidden());
}

// ---------------------------------------------------------------------------------------------
// recurrence

TRecurrenceSettingFrame *TEditTaskForm::GetRecurrenceFrame()
{
    // The editor is built once, and FRecurrence keeps it after Adopt until the next Drop.
    if (TRecurrenceSettingFrame *frame = FRecurrence.Find())
        return frame;
    TTask *task = GetTask();
    // A task must be loaded before the editor can be made.
    KQ_ASSERT(task != nullptr);
    auto *frame = new TRecurrenceSettingFrame(pnlRecurrenceFrame);
    frame->SetMode(TRecurrenceSettingFrame::rsmTask);
    if (task->IsRecurring())
        frame->LoadFrom(task->GetRecurrenceInfo(), task);
    else
    {
        // A new series starts on the task's start, else its due date, else today.
        TTaskRecurrenceInfo defaults;
        // The anchor falls from the start to the due time to today; for example, no start and a
        // due time gives the due time's date.
        TDateTime anchor = task->GetStartTime();
        if (TDateUtils::IsNullDateTime(anchor))
            anchor = task->GetEndTime();
        if (TDateUtils::IsNullDateTime(anchor))
            anchor = QDateToDateTime(TClock::Today());
        // DateOf removes the time of day, and the default duration is passed back unchanged.
        TRecurrenceInfo::InitRecurrenceInfo(defaults, TDateUtils::DateOf(anchor), defaults.GetDuration());
        // For a new series the defaults object serves as both the recurrence settings and the
        // source of the task's values.
        frame->LoadFrom(&defaults, &defaults);
    }
    return FRecurrence.Adopt(frame);
}

void TEditTaskForm::RecurrenceCheckClicked()
{
    TTask *task = GetTask();
    if (!task)
        return;
    // The task is marked changed at once, although the recurrence itself reaches the task only in
    // WriteRecurrence.
    GetRecurrenceFrame()->setVisible(chkRecurrence->isChecked());
    task->Edit();
    task->SetModified(true);
}

void TEditTaskForm::WriteRecurrence()
{
    TTask *task = GetTask();
    if (!task)
        return;
    // EnsureTaskEndTime runs only when Write returns true.
    if (FRecurrence.Write(task, task))
        EnsureTaskEndTime(task);
}

bool TEditTaskForm::LeaveRecurrenceTab()
{
    // With no info loaded the tab can always be left; invalid recurrence settings keep the user on
    // it.
    if (!GetInfo())
        return true;
    if (!FRecurrence.Validate())
        return false;
    // Recurrence is written only when the task or the editor has changed; the panels are refreshed
    // either way.
    if (GetTask()->GetModified() || FRecurrence.IsModified())
        WriteRecurrence();
    RefreshPanels();
    return true;
}

void TEditTaskForm::OptionsChanged(quint8 AChangedBits)
{
    // Only bit value 32 in the changed bits reloads the label items; other bits are ignored here.
    if (AChangedBits & 32)
        TEventTaskWidgets::UpdateTaskLabelItems(cboLabel);
}

void RegisterEditTaskFrmUnit()
{
    // Adds the task window class to the base's list of editor classes.
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditTaskForm>());
}
