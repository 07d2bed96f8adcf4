/*
 * Edit window for a calendar event that edits either the whole event or one occurrence of a
 * recurring series, chosen by a date-time key given on load. GetEditedInfo returns the occurrence
 * while one is held and the event otherwise. The data binding dsEdited, the field-change handlers
 * and the start, end, reminder and priority controls all work on that object and are rebuilt
 * whenever it changes (InfoLoaded, EditOccurrence). Controls outside the binding are filled by
 * LoadControls and written back by the Write methods when an edit is committed. Saving frees
 * occurrence objects, so an occurrence is released before the save and taken again afterwards, and
 * the information lines above the fields grow and shrink the window.
 */
#include "calendar-ui/eventedit/EditEventFrm.h"

#include "calendar-ui/eventedit/EventTaskAttachmentFram.h"
#include "calendar-ui/eventedit/EventTaskEditParts.h"
#include "calendar-ui/eventedit/EventTaskSoundSettingFrm.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqSepLine.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/OptionsNotificationMgr.h"
#include "platform/system/Clock.h"
#include "platform/widgets/DataBinding.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "shell/editwindow/ScrollingPage.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/widgets/EventTaskWidgets.h"
#include "platform/system/ScopeExit.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
// Field names of the event record, shared by the data binding, the field-change handlers and
// NameFields.
const QString SContent = QStringLiteral("C_Content");
const QString SPlace = QStringLiteral("C_Place");
const QString SLabelID = QStringLiteral("C_LabelID");
const QString SWholeDay = QStringLiteral("C_WholeDayFlag");
const QString SComment = QStringLiteral("C_Comment");
const QString SStartTime = QStringLiteral("C_StartTime");
const QString SEndTime = QStringLiteral("C_EndTime");
const QString SRemindType = QStringLiteral("C_RemindType");
const QString SPriority = QStringLiteral("C_Priority");
const QString SPattern = QStringLiteral("C_RecurrencePattern");

// An empty box gives NullDateTime; otherwise only the day is kept and the time is dropped.
TDateTime DateEditValue(TkqDateEdit *AEdit)
{
    return AEdit->IsDateNull() ? NullDateTime : TDateUtils::DateOf(AEdit->GetDate());
}

// The reverse of DateEditValue: a null value clears the box, any other value shows its day without
// the time.
void ShowDate(TkqDateEdit *AEdit, TDateTime ADate)
{
    if (TDateUtils::IsNullDateTime(ADate))
        AEdit->ClearDate();
    else
        AEdit->SetDate(TDateUtils::DateOf(ADate));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// construction

TEditEventForm::TEditEventForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditEventForm"));
    setWindowTitle(QStringLiteral("事件"));
    resize(620, 560);

    actPriorityHigh = new QAction(QStringLiteral("优先级: 高"), this);
    actPriorityHigh->setObjectName(QStringLiteral("actPriorityHigh"));
    actPriorityHigh->setIconText(QStringLiteral("高"));
    actPriorityHigh->setCheckable(true);
    actPriorityLow = new QAction(QStringLiteral("优先级: 低"), this);
    actPriorityLow->setObjectName(QStringLiteral("actPriorityLow"));
    actPriorityLow->setIconText(QStringLiteral("低"));
    actPriorityLow->setCheckable(true);
    mnuAction->addSeparator();
    mnuAction->addAction(actPriorityHigh);
    mnuAction->addAction(actPriorityLow);
    // value(3) gives a null pointer when the toolbar has fewer than four actions.
    tbMain->insertSeparator(tbMain->actions().value(3));
    tbMain->addSeparator();
    tbMain->addAction(actPriorityHigh);
    tbMain->addAction(actPriorityLow);
    ConnectCommand(actPriorityHigh, &QAction::triggered, this, [this] { PriorityClicked(actPriorityHigh); });
    ConnectCommand(actPriorityLow, &QAction::triggered, this, [this] { PriorityClicked(actPriorityLow); });

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    ClientLayout()->addWidget(pcMain);
    CreateGeneralTab();
    CreateOtherTabs();

    // Registered here and removed in the destructor; OptionsChanged refreshes the label list.
    TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
        TOptionsNotificationMgr::THandler(this, &TEditEventForm::OptionsChanged));
}

TEditEventForm::~TEditEventForm()
{
    // The notifier may already be gone when the form is destroyed; the handler is removed only
    // while it still exists.
    if (TOptionsNotificationMgr *notifier = TOptionsNotificationMgr::GetInstance(false))
        notifier->RemoveOptionsChangedHandler(TOptionsNotificationMgr::THandler(this, &TEditEventForm::OptionsChanged));
    // The data binding and the comment editors let go of the record before the controls are
    // destroyed.
    UnbindAll();
}

void TEditEventForm::CreateGeneralTab()
{
    tsGeneral = new QWidget();
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    // The general tab scrolls when the screen is too low for it.
    sbGeneral = TScrollingPage::NewFieldArea(pcMain, QStringLiteral("sbGeneral"), tsGeneral);
    pcMain->addTab(sbGeneral, QStringLiteral("常规"));
    auto *layout = new QVBoxLayout(tsGeneral);

    // Each information line is built hidden; a title label is made only for a non-empty title, and
    // the text label wraps and shows plain text.
    const auto infoPanel = [this, layout](const QString &AName, const QString &ATitle, QLabel *&ATitleLabel,
                                          QLabel *&AText) {
        auto *panel = new QWidget(tsGeneral);
        panel->setObjectName(AName);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        if (!ATitle.isEmpty())
        {
            ATitleLabel = new QLabel(ATitle, panel);
            ATitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            row->addWidget(ATitleLabel);
        }
        AText = new QLabel(panel);
        AText->setWordWrap(true);
        AText->setTextFormat(Qt::PlainText);
        row->addWidget(AText, 1);
        layout->addWidget(panel);
        panel->hide();
        return panel;
    };
    // Receives title labels the form does not keep.
    QLabel *unused = nullptr;
    pnlRecurrence =
        infoPanel(QStringLiteral("pnlRecurrence"), QStringLiteral("重复周期:"), lblRecurrenceTitle, lblRecurrence);
    lblRecurrence->setObjectName(QStringLiteral("lblRecurrence"));
    pnlPriority = infoPanel(QStringLiteral("pnlPriority"), QStringLiteral("优先级:"), unused, lblPriority);
    lblPriority->setObjectName(QStringLiteral("lblPriority"));
    pnlOverdue = infoPanel(QStringLiteral("pnlOverdue"), QString(), unused, lblOverdue);
    lblOverdue->setObjectName(QStringLiteral("lblOverdue"));
    lblOverdue->setText(QStringLiteral("该事件发生在过去。"));
    slInfoPanels = new TkqSepLine(tsGeneral);
    slInfoPanels->setObjectName(QStringLiteral("slInfoPanels"));
    slInfoPanels->hide();
    layout->addWidget(slInfoPanels);
    // The past line comes and goes as the dates are typed: its place stays, so the boxes below it
    // do not move under the user's pointer.
    TEventTaskEditParts::KeepPlaceWhenHidden(pnlOverdue);
    TEventTaskEditParts::KeepPlaceWhenHidden(slInfoPanels);

    auto *grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    edtContent = new QLineEdit(tsGeneral);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    edtPlace = new QLineEdit(tsGeneral);
    edtPlace->setObjectName(QStringLiteral("edtPlace"));
    cboLabel = new TkqDBColorImageComboBox(tsGeneral);
    cboLabel->setObjectName(QStringLiteral("cboLabel"));
    // Shared row counter, advanced by addRow and by the time and reminder rows added to the grid
    // below.
    int row = 0;
    const auto addRow = [&](const QString &ACaption, QWidget *AControl) {
        auto *label = new QLabel(ACaption, tsGeneral);
        label->setBuddy(AControl);
        grid->addWidget(label, row, 0);
        grid->addWidget(AControl, row++, 1);
    };
    addRow(QStringLiteral("主题:"), edtContent);
    addRow(QStringLiteral("地点:"), edtPlace);
    addRow(QStringLiteral("标签:"), cboLabel);

    pnlTime = new QWidget(tsGeneral);
    pnlTime->setObjectName(QStringLiteral("pnlTime"));
    auto *timeGrid = new QGridLayout(pnlTime);
    timeGrid->setContentsMargins(0, 0, 0, 0);
    deStartDate = new TkqDateEdit(pnlTime);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    deStartDate->SetDateButtons(int(TkqDateButton::dbToday));
    cboStartTime = TEventTaskEditParts::CreateTimeCombo(pnlTime, QStringLiteral("cboStartTime"));
    // Made in the order the rows read, which Tab follows: 全天事件 stands on the start's row.
    chkWholeDay = new QCheckBox(QStringLiteral("全天事件"), pnlTime);
    chkWholeDay->setObjectName(QStringLiteral("chkWholeDay"));
    deEndDate = new TkqDateEdit(pnlTime);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    deEndDate->SetDateButtons(int(TkqDateButton::dbToday));
    cboEndTime = TEventTaskEditParts::CreateTimeCombo(pnlTime, QStringLiteral("cboEndTime"));
    auto *startLabel = new QLabel(QStringLiteral("开始时间:"), pnlTime);
    startLabel->setBuddy(deStartDate);
    auto *endLabel = new QLabel(QStringLiteral("结束时间:"), pnlTime);
    endLabel->setBuddy(deEndDate);
    timeGrid->addWidget(startLabel, 0, 0);
    timeGrid->addWidget(deStartDate, 0, 1);
    timeGrid->addWidget(cboStartTime, 0, 2);
    timeGrid->addWidget(chkWholeDay, 0, 3);
    timeGrid->addWidget(endLabel, 1, 0);
    timeGrid->addWidget(deEndDate, 1, 1);
    timeGrid->addWidget(cboEndTime, 1, 2);
    timeGrid->setColumnStretch(1, 1);
    timeGrid->setColumnStretch(4, 1);
    // The time panel spans both grid columns, so its own grid lines up dates, times and the
    // whole-day box.
    grid->addWidget(pnlTime, row++, 0, 1, 2);

    auto *remind = new QHBoxLayout();
    chkRemind = new QCheckBox(QStringLiteral("提醒:"), tsGeneral);
    chkRemind->setObjectName(QStringLiteral("chkRemind"));
    lblRemindBefore = new QLabel(QStringLiteral("提前:"), tsGeneral);
    cboRemindAmount = TEventTaskEditParts::CreateAmountCombo(tsGeneral, QStringLiteral("cboRemindAmount"));
    lblRemindBefore->setBuddy(cboRemindAmount);
    cboRemindUnit = new QComboBox(tsGeneral);
    cboRemindUnit->setObjectName(QStringLiteral("cboRemindUnit"));
    btnSound = new QPushButton(QStringLiteral("声音设置..."), tsGeneral);
    btnSound->setObjectName(QStringLiteral("btnSound"));
    remind->addWidget(chkRemind);
    remind->addWidget(lblRemindBefore);
    remind->addWidget(cboRemindAmount);
    remind->addWidget(cboRemindUnit);
    remind->addWidget(btnSound);
    remind->addStretch(1);
    grid->addLayout(remind, row++, 0, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("备注:"), tsGeneral));
    edtComment = TSimpleKindEditUtils::CreateCommentEditor(tsGeneral, QStringLiteral("edtComment"), false);
    edtComment->setMinimumHeight(90);
    layout->addWidget(edtComment, 1);
    frmLinks = new TEditInfoContactsCategoriesFrame(tsGeneral);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(frmLinks);

    // A new date and a committed time both go to StartChanged or EndChanged, which write the
    // record and reload both time rows.
    ConnectCommand(deStartDate, &TkqDateEditBase::OnDateChanged, this, [this] { StartChanged(); });
    ConnectCommand(deEndDate, &TkqDateEditBase::OnDateChanged, this, [this] { EndChanged(); });
    TEventTaskEditParts::ConnectCommit(cboStartTime, this, [this] { StartChanged(); });
    TEventTaskEditParts::ConnectCommit(cboEndTime, this, [this] { EndChanged(); });
    TEventTaskEditParts::ConnectReminder(this);
}

void TEditEventForm::CreateOtherTabs()
{
    // The other tabs come from the shared event and task parts; FRecurrence is given the tab
    // widget and those pages.
    FRecurrence.SetPages(pcMain, TEventTaskEditParts::CreateWindowTabs(this, QStringLiteral("此事件会按规律重复发生")));
}

// ---------------------------------------------------------------------------------------------
// hooks of the base

void TEditEventForm::InitializeForm()
{
    TEditInfoBaseForm::InitializeForm();
    // The controls are bound to the edited series or occurrence, not through BindControl.
    NameFields({SContent}, QStringLiteral("主题"));
    NameFields({SPlace}, QStringLiteral("地点"));
    NameFields({SLabelID, QStringLiteral("C_Color")}, QStringLiteral("标签"));
    NameFields({SWholeDay}, QStringLiteral("全天事件"));
    NameFields({SStartTime}, QStringLiteral("开始时间"));
    NameFields({SEndTime}, QStringLiteral("结束时间"));
    NameFields({SPriority}, QStringLiteral("优先级"));
    NameFields(TEventTaskEditParts::RemindFieldNames(), QStringLiteral("提醒"));
    NameFields({TEventTaskEditParts::AttachmentsFieldName()}, QStringLiteral("附件"));
    NameFields(TEventTaskEditParts::RecurrenceFieldNames(), QStringLiteral("重复周期"));
    // Change events are off while the combo lists are filled, so the filling does not reach the
    // change handlers.
    DisableChangeEvents();
    TEventTaskWidgets::FillTimeUnitItems(cboRemindUnit);
    TEventTaskWidgets::FillEventLabelItems(cboLabel);
    EnableChangeEvents();
    // The attachment frame is made here, after the base initialisation, inside the attachment tab.
    frmAttachment = new TEventTaskAttachmentFrame(tsAttachment);
    tsAttachment->layout()->addWidget(frmAttachment);
}

void TEditEventForm::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    TEditInfoBaseForm::RegisterChangeEventControls(AManager);
    AManager->SetEditProperties({deStartDate, cboStartTime, cboStartTime->lineEdit(), deEndDate, cboEndTime,
                                 cboEndTime->lineEdit(), chkRemind, cboRemindAmount, cboRemindAmount->lineEdit(),
                                 cboRemindUnit, chkRecurrence});
}

void TEditEventForm::LoadInfo(int AFolderID, int AInfoID, const TInitInfoCallback &AInitCallback, const QVariant &AKey)
{
    TEditInfoBaseForm::LoadInfo(AFolderID, AInfoID, AInitCallback, AKey);
    // Only a date-time key switches to an occurrence at that time; without it the whole event is
    // edited.
    if (AKey.isValid() && VariantIsDateTime(AKey))
        EditOccurrence(VariantToDateTime(AKey));
}

Qv::TEvent *TEditEventForm::GetEvent() const
{
    return static_cast<Qv::TEvent *>(GetInfo());
}

IWritableEventInfo *TEditEventForm::GetEditedInfo() const
{
    // While an occurrence is held, every control reads and writes it instead of the event.
    if (FOccurrence)
        return FOccurrence;
    return GetEvent();
}

void TEditEventForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    // A newly loaded record always starts with the whole event: any occurrence and the recurrence
    // frame of an earlier record are dropped.
    FOccurrence = nullptr;
    FOccurrenceTime = NullDateTime;
    FRecurrence.Drop();
    Qv::TEvent *event = GetEvent();
    // The event gets the recurrence-pattern handler too, because AIsEvent is true.
    InstallFieldHandlers(event, true);
    BindEditedObject(event);
    frmLinks->SetInfo(event);
    frmAttachment->SetAttachments(event->GetAttachments());
    // Panels are refreshed last because they read the values LoadControls has just shown.
    ApplyOccurrenceMode();
    LoadControls();
    RefreshPanels();
}

void TEditEventForm::EditOccurrence(TDateTime ATime)
{
    Qv::TEvent *event = GetEvent();
    KQ_ASSERT(event != nullptr);
    FOccurrenceTime = ATime;
    // The handlers of an earlier occurrence go first, else two objects would call back into the
    // form.
    if (FOccurrence)
        RemoveFieldHandlers(FOccurrence, false);
    // The occurrence object for that time, made by the event when it holds none yet.
    FOccurrence = event->GetOrCreateSpecialItem(ATime);
    InstallFieldHandlers(FOccurrence, false);
    // The caption follows the occurrence's content; RemoveFieldHandlers with AIsEvent false
    // removes this handler again.
    FOccurrence->AddFieldChangeHandler(
        SContent, TMethod<>(static_cast<TEditInfoBaseForm *>(this), &TEditInfoBaseForm::UpdateCaption));
    BindEditedObject(FOccurrence);
    ApplyOccurrenceMode();
    DisableChangeEvents();
    LoadControls();
    EnableChangeEvents();
    RefreshPanels();
    UpdateCaption();
}

void TEditEventForm::BindEditedObject(TDomainObject *AObject)
{
    // Each rebind deletes the old binding before binding the same controls to the new object.
    delete dsEdited;
    dsEdited = new TDataBinding(AObject->GetDataSet(), this);
    dsEdited->setObjectName(QStringLiteral("dsEdited"));
    dsEdited->Bind(edtContent, SContent);
    dsEdited->Bind(edtPlace, SPlace);
    dsEdited->Bind(cboLabel, SLabelID);
    dsEdited->Bind(chkWholeDay, SWholeDay);
    TSimpleKindEditUtils::BindRichEditor(edtComment, dsEdited, SComment);
    // Both comment editors, on the general tab and on edtCommentAll, share the comment field.
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, dsEdited, SComment);
}

void TEditEventForm::UnbindAll()
{
    // Unlike ReleaseOccurrence, this also detaches the links and attachments frames but removes no
    // field handlers.
    delete dsEdited;
    dsEdited = nullptr;
    TSimpleKindEditUtils::BindRichEditor(edtComment, nullptr, SComment);
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, nullptr, SComment);
    if (frmLinks)
        frmLinks->SetInfo(nullptr);
    if (frmAttachment)
        frmAttachment->SetAttachments(nullptr);
    FOccurrence = nullptr;
}

void TEditEventForm::ReleaseOccurrence()
{
    // Unlike UnbindAll, only the occurrence's handlers and the bindings go; links and attachments
    // stay.
    if (FOccurrence)
        RemoveFieldHandlers(FOccurrence, false);
    delete dsEdited;
    dsEdited = nullptr;
    TSimpleKindEditUtils::BindRichEditor(edtComment, nullptr, SComment);
    TSimpleKindEditUtils::BindRichEditor(edtCommentAll, nullptr, SComment);
    FOccurrence = nullptr;
}

void TEditEventForm::InstallFieldHandlers(TDomainObject *AObject, bool AIsEvent)
{
    AObject->AddFieldChangeHandler(SStartTime, TMethod<>(this, &TEditEventForm::TimesChangedByField));
    AObject->AddFieldChangeHandler(SEndTime, TMethod<>(this, &TEditEventForm::TimesChangedByField));
    AObject->AddFieldChangeHandler(SWholeDay, TMethod<>(this, &TEditEventForm::WholeDayChanged));
    AObject->AddFieldChangeHandler(SRemindType, TMethod<>(this, &TEditEventForm::UpdateRemindControls));
    AObject->AddFieldChangeHandler(SPriority, TMethod<>(this, &TEditEventForm::UpdatePriorityPanel));
    if (AIsEvent)
        AObject->AddFieldChangeHandler(SPattern, TMethod<>(this, &TEditEventForm::RefreshPanels));
}

void TEditEventForm::RemoveFieldHandlers(TDomainObject *AObject, bool AIsEvent)
{
    AObject->RemoveFieldChangeHandler(SStartTime, TMethod<>(this, &TEditEventForm::TimesChangedByField));
    AObject->RemoveFieldChangeHandler(SEndTime, TMethod<>(this, &TEditEventForm::TimesChangedByField));
    AObject->RemoveFieldChangeHandler(SWholeDay, TMethod<>(this, &TEditEventForm::WholeDayChanged));
    AObject->RemoveFieldChangeHandler(SRemindType, TMethod<>(this, &TEditEventForm::UpdateRemindControls));
    AObject->RemoveFieldChangeHandler(SPriority, TMethod<>(this, &TEditEventForm::UpdatePriorityPanel));
    if (AIsEvent)
        AObject->RemoveFieldChangeHandler(SPattern, TMethod<>(this, &TEditEventForm::RefreshPanels));
    else
        AObject->RemoveFieldChangeHandler(
            SContent, TMethod<>(static_cast<TEditInfoBaseForm *>(this), &TEditInfoBaseForm::UpdateCaption));
}

void TEditEventForm::ApplyOccurrenceMode()
{
    const bool occurrence = IsOccurrenceMode();
    // These commands act on the whole record: off while an occurrence is edited or no record is
    // loaded.
    for (QAction *action : {actActionCopyTo, actActionFolder, actActionContact, actActionCategory})
        action->setEnabled(!occurrence && GetInfo());
    if (!occurrence)
        UpdateCopyToAction();
    frmAttachment->SetReadOnly(occurrence);
    frmLinks->setEnabled(!occurrence);
    // The recurrence tab is hidden while an occurrence is edited, since an occurrence has no
    // pattern of its own.
    pcMain->setTabVisible(pcMain->indexOf(tsRecurrence), !occurrence);
}

void TEditEventForm::LoadControls()
{
    // Controls are filled with change events off; the visibility updates at the end run after they
    // are back on.
    DisableChangeEvents();
    if (dsEdited)
        dsEdited->ReadControls();
    LoadStartControls();
    LoadEndControls();
    LoadReminderControls();
    LoadPriority();
    Qv::TEvent *event = GetEvent();
    // The recurrence box always shows the series, even in occurrence mode.
    chkRecurrence->setChecked(event->IsRecurring());
    // A contact's birthday or anniversary recurs every year and nothing else.
    chkRecurrence->setEnabled(event->GetAnniversaryContactID() == MinInt);
    EnableChangeEvents();
    UpdateTimeControls();
    UpdateRemindControls();
}

void TEditEventForm::AfterValidateInfo()
{
    TEditInfoBaseForm::AfterValidateInfo();
    if (!IsOccurrenceMode())
    {
        // Any of these three steps can throw EAbort and stop the save; ConfirmDroppedOccurrences
        // does so when the user answers no.
        FRecurrence.ValidateForSave();
        ConfirmDroppedOccurrences();
        TEventTaskEditParts::SettleAttachments(GetEvent());
        return;
    }
    if (FOccurrence && FOccurrence->GetModified())
    {
        TEventItem *occurrence = FOccurrence;
        // A failed check aborts the save with a silent EAbort.
        if (!TkqDataChecker::Check(this, TMethod<>([occurrence] { occurrence->Validate(); }, this)))
            throw EAbort(QString());
    }
    // Saving the event frees its occurrence objects: the controls let go of this one now and
    // take the stored one again afterwards (RefreshAfterSave, or the queued call below when the
    // save failed).
    if (FOccurrence)
    {
        ReleaseOccurrence();
        // The queued call runs only once control returns to the event loop; TakeOccurrenceAgain
        // retries every 100 ms while the save is still running.
        QMetaObject::invokeMethod(
            this, [this] { TCommandGuard::Run([this] { TakeOccurrenceAgain(); }, this); }, Qt::QueuedConnection);
    }
}

void TEditEventForm::TakeOccurrenceAgain()
{
    // Not while the save runs, its question waiting for the user: the save frees the occurrence
    // objects as it ends.
    if (IsWritingInfo())
    {
        QTimer::singleShot(100, this, [this] { TCommandGuard::Run([this] { TakeOccurrenceAgain(); }, this); });
        return;
    }
    // RefreshAfterSave may already have taken the occurrence again; then nothing is done here.
    if (GetInfo() && IsOccurrenceMode() && !FOccurrence)
        EditOccurrence(FOccurrenceTime);
}

void TEditEventForm::TakeInPartSavedElsewhere(TInfoObject *AInfo)
{
    auto *saved = dynamic_cast<Qv::TEvent *>(AInfo);
    // Only when this window holds an occurrence and the record saved elsewhere is a recurring
    // event.
    if (!FOccurrence || !saved || !saved->IsRecurring())
        return;
    // The occurrence as saved there; what this window changed in it stays, and its own save asks
    // about a field changed in both places.
    const TEventItem *stored = saved->FindSpecialItem(FOccurrenceTime);
    // Nothing changes when the saved series has no special item at that time or
    // TakeInSavedElsewhere reports nothing taken in.
    if (!stored || !FOccurrence->TakeInSavedElsewhere(stored->GetDataSet()))
        return;
    LoadControls();
    UpdateCaption();
}

void TEditEventForm::ShowSavedElsewhere(TInfoObject *ASaved)
{
    // ASaved is taken as a Qv::TEvent without a check.
    GetEvent()->TakeInSavedDetails(static_cast<Qv::TEvent *>(ASaved));
    ShowUnboundControls();
}

void TEditEventForm::KeepOwnChangesIn(TInfoObject *ACopy)
{
    // An occurrence's changes become an event of their own at the occurrence's time: the series
    // they belonged to is gone.
    if (IsOccurrenceMode() && FOccurrence)
    {
        auto *copy = static_cast<Qv::TEvent *>(ACopy);
        // With no pattern, the copy becomes a single event that carries the occurrence's fields.
        copy->GetRecurrenceInfo()->SetPattern(rpNone);
        TEventTaskUtils::CopyEventInfo(FOccurrence, copy);
    }
    // The bindings of the deleted record's objects go before them.
    ReleaseOccurrence();
}

void TEditEventForm::ShowUnboundControls()
{
    Qv::TEvent *event = GetEvent();
    LoadControls();
    // The recurrence frame's visibility is reset only when TakeIn returns true.
    if (FRecurrence.TakeIn(event->IsRecurring()))
        GetRecurrenceFrame()->setVisible(chkRecurrence->isChecked());
    frmAttachment->SetAttachments(event->GetAttachments());
    RefreshPanels();
}

void TEditEventForm::ConfirmDroppedOccurrences()
{
    // The number of separately changed or deleted occurrences this save would drop; with none, no
    // question is asked.
    const int dropped = GetEvent()->CountOccurrencesDroppedBySave();
    if (dropped == 0)
        return;
    if (!TMsgBoxUtils::ConfirmYesNo(
            QStringLiteral("此重复事件有 %1 个单独修改或删除的日程，更改重复设置后它们将被丢弃。是否继续？")
                .arg(dropped),
            2, this))
        throw EAbort(QString());
}

void TEditEventForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    FRecurrence.ResetModified();
    // An occurrence is taken again at the same time, because the save freed the old object; a
    // series just reloads its controls.
    if (IsOccurrenceMode())
        EditOccurrence(FOccurrenceTime);
    else
        ShowUnboundControls();
}

void TEditEventForm::DeleteInfo()
{
    if (!IsOccurrenceMode())
    {
        TEditInfoBaseForm::DeleteInfo();
        return;
    }
    // Only this occurrence goes: the series stays, the occurrence is listed as deleted.
    Qv::TEvent *event = GetEvent();
    // Bindings go before the object, then the occurrence is marked deleted in the series and the
    // series is saved at once.
    ReleaseOccurrence();
    event->DeleteOccurrence(FOccurrenceTime);
    event->Save();
}

void TEditEventForm::CommitActiveControlEdit()
{
    TEditInfoBaseForm::CommitActiveControlEdit();
    QWidget *focus = focusWidget();
    // Text typed into a time or amount combo reaches the record only on commit, so the focused one
    // is committed here.
    if (TEventTaskEditParts::IsEditing(focus, cboStartTime))
        StartChanged();
    else if (TEventTaskEditParts::IsEditing(focus, cboEndTime))
        EndChanged();
    else if (TEventTaskEditParts::IsEditing(focus, cboRemindAmount))
        WriteReminder();
    // The recurrence frame is written on every commit; WriteRecurrence itself skips occurrence
    // mode.
    WriteRecurrence();
}

QWidget *TEditEventForm::GetInitialFocusControl()
{
    return edtContent;
}

void TEditEventForm::GetInfoCaption(QString &AText)
{
    // An occurrence shows its own name in the caption.
    if (FOccurrence)
        AText = FOccurrence->GetDisplayName();
    else
        TEditInfoBaseForm::GetInfoCaption(AText);
}

bool TEditEventForm::IsNewInfo()
{
    // An occurrence of a stored series exists whether or not it has been changed: deleting it
    // must delete it.
    if (IsOccurrenceMode())
        return GetEvent() == nullptr || GetEvent()->IsNew();
    return TEditInfoBaseForm::IsNewInfo();
}

bool TEditEventForm::IsModified()
{
    if (!IsOccurrenceMode())
        return TEditInfoBaseForm::IsModified();
    Qv::TEvent *event = GetEvent();
    if (!event)
        return false;
    // Typed but uncommitted text is written first, so it counts as a change.
    CommitActiveControlEdit();
    // The occurrence, and what the series holds besides its occurrences (the reminder sound is
    // the series' even while an occurrence is edited).
    return (FOccurrence && FOccurrence->GetModified()) || event->TEventTaskBase::GetModified();
}

bool TEditEventForm::HasOwnChanges()
{
    return FRecurrence.HasChanges();
}

quint8 TEditEventForm::GetFieldControlOptions()
{
    // The control map lets field messages find the two date boxes, which the data binding does not
    // cover.
    return TEditInfoBaseForm::GetFieldControlOptions() | fcoControlMap;
}

void TEditEventForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    TEditInfoBaseForm::FillControlFieldMap(AMap);
    AMap->Add(deStartDate, SStartTime);
    AMap->Add(deEndDate, SEndTime);
}

void TEditEventForm::closeEvent(QCloseEvent *AEvent)
{
    TEditInfoBaseForm::closeEvent(AEvent);
    // Only after an accepted close with no record left are the bindings dropped and the occurrence
    // time cleared.
    if (AEvent->isAccepted() && !GetInfo())
    {
        UnbindAll();
        FOccurrenceTime = NullDateTime;
    }
}

void TEditEventForm::resizeEvent(QResizeEvent *AEvent)
{
    TEditInfoBaseForm::resizeEvent(AEvent);
    // The height the information lines take is measured again after each resize.
    LayoutInfoPanels();
}

// ---------------------------------------------------------------------------------------------
// start and end

void TEditEventForm::WriteStartTime()
{
    IWritableEventInfo *info = GetEditedInfo();
    const TDateTime date = DateEditValue(deStartDate);
    // An empty date box clears the start; it is written only when the start is not already null.
    if (TDateUtils::IsNullDateTime(date))
    {
        if (!TDateUtils::IsNullDateTime(info->GetStartTime()))
            info->SetStartTime(NullDateTime);
        return;
    }
    const TDateTime time = TEventTaskUtils::GetTimeFromText(cboStartTime->currentText(), false, {}, 0);
    // For example, day 45000 and the time 09:00 (0.375) give a start of 45000.375.
    const TDateTime start = TDateUtils::CombineDateTime(date, time);
    // Written only when it changes: committing an unchanged box changes nothing.
    if (!TDateUtils::SameDateTime(info->GetStartTime(), start))
        info->SetStartTime(start);
}

void TEditEventForm::WriteEndTime()
{
    IWritableEventInfo *info = GetEditedInfo();
    const TDateTime date = DateEditValue(deEndDate);
    if (TDateUtils::IsNullDateTime(date))
    {
        if (!TDateUtils::IsNullDateTime(info->GetEndTime()))
            info->SetEndTime(NullDateTime);
        return;
    }
    const TDateTime time = TEventTaskUtils::GetTimeFromText(cboEndTime->currentText(), false, {}, 0);
    TDateTime end = TDateUtils::CombineDateTime(date, time);
    // The stored end of a whole-day item is the day after its last day.
    if (info->GetWholeDayFlag())
        end += 1;
    if (!TDateUtils::SameDateTime(info->GetEndTime(), end))
        info->SetEndTime(end);
}

void TEditEventForm::LoadStartControls()
{
    const TDateTime start = GetEditedInfo()->GetStartTime();
    ShowDate(deStartDate, start);
    TEventTaskEditParts::SetTimeText(cboStartTime,
                                     TDateUtils::IsNullDateTime(start) ? QString() : TDateUtils::FormatTime(start));
}

void TEditEventForm::LoadEndControls()
{
    const IWritableEventInfo *info = GetEditedInfo();
    const TDateTime end = info->GetEndTime();
    if (TDateUtils::IsNullDateTime(end))
    {
        ShowDate(deEndDate, NullDateTime);
        TEventTaskEditParts::SetTimeText(cboEndTime, QString());
        return;
    }
    TDateTime date = TDateUtils::DateOf(end);
    if (info->GetWholeDayFlag())
    {
        const TDateTime start = info->GetStartTime();
        // The shown last day is one before the stored end, but only when that end falls after the
        // start's day, so an item whose end day equals its start day, both 45000, still shows
        // 45000 rather than 44999.
        if (TDateUtils::IsNullDateTime(start) || date > TDateUtils::DateOf(start))
            date -= 1;
    }
    ShowDate(deEndDate, date);
    TEventTaskEditParts::SetTimeText(cboEndTime, TDateUtils::FormatTime(end));
}

void TEditEventForm::StartChanged()
{
    if (!GetInfo())
        return;
    IWritableEventInfo *info = GetEditedInfo();
    DisableChangeEvents();
    const TScopeExit cleanup([&] { EnableChangeEvents(); });
    // The length is read before the new start is written and kept: for 09:00 to 10:30 (90
    // minutes), a start moved to 11:00 gives an end of 12:30. A negative length counts as 0.
    const qint64 duration = qMax<qint64>(0, TEventTaskUtils::GetDurationMinutes(info));
    WriteStartTime();
    const TDateTime start = info->GetStartTime();
    // The end follows only when both times are set; a missing end stays missing.
    if (!TDateUtils::IsNullDateTime(start) && !TDateUtils::IsNullDateTime(info->GetEndTime()))
    {
        const TDateTime end = TEventTaskUtils::IncMinutes(start, duration);
        if (!TDateUtils::SameDateTime(info->GetEndTime(), end))
            info->SetEndTime(end);
    }
    LoadStartControls();
    LoadEndControls();
}

void TEditEventForm::EndChanged()
{
    if (!GetInfo())
        return;
    IWritableEventInfo *info = GetEditedInfo();
    DisableChangeEvents();
    const TScopeExit cleanup([&] { EnableChangeEvents(); });
    WriteEndTime();
    const TDateTime start = info->GetStartTime();
    const TDateTime end = info->GetEndTime();
    // An end before the start pulls the start back to it: with a start of 14:00, an end typed as
    // 13:00 makes both 13:00.
    if (!TDateUtils::IsNullDateTime(start) && !TDateUtils::IsNullDateTime(end) && end < start)
        info->SetStartTime(end);
    LoadStartControls();
    LoadEndControls();
}

void TEditEventForm::WholeDayChanged()
{
    UpdateTimeControls();
    UpdateOverduePanel();
    if (!GetInfo())
        return;
    DisableChangeEvents();
    const TScopeExit cleanup([&] { EnableChangeEvents(); });
    // The end is shown again under the new flag and then written back, so the stored end gains or
    // loses the extra day.
    LoadEndControls();
    WriteEndTime();
}

void TEditEventForm::TimesChangedByField()
{
    UpdateOverduePanel();
}

void TEditEventForm::UpdateTimeControls()
{
    // With no record loaded the time combos stay visible.
    const bool timed = !GetInfo() || !GetEditedInfo()->GetWholeDayFlag();
    cboStartTime->setVisible(timed);
    cboEndTime->setVisible(timed);
}

// ---------------------------------------------------------------------------------------------
// reminder and priority

void TEditEventForm::WriteReminder()
{
    if (!GetInfo())
        return;
    IWritableEventInfo *info = GetEditedInfo();
    // A checked box means a reminder before the start; unchecked means none.
    const int type = chkRemind->isChecked() ? rtBeforeStart : rtNoRemind;
    const qint64 minutes = TEventTaskEditParts::ReadMinutes(cboRemindAmount, cboRemindUnit);
    if (info->GetRemindType() != type)
        info->SetRemindType(type);
    if (info->GetRemindBeforeMinutes() != minutes)
        info->SetRemindBeforeMinutes(minutes);
    LoadReminderControls();
}

void TEditEventForm::LoadReminderControls()
{
    const IWritableEventInfo *info = GetEditedInfo();
    DisableChangeEvents();
    chkRemind->setChecked(info->GetRemindType() != rtNoRemind);
    TEventTaskEditParts::ShowMinutes(info->GetRemindBeforeMinutes(), cboRemindAmount, cboRemindUnit);
    EnableChangeEvents();
    UpdateRemindControls();
}

void TEditEventForm::RemindUnitChanged()
{
    TEventTaskEditParts::RemindUnitChanged(this);
}

void TEditEventForm::UpdateRemindControls()
{
    // The reminder details are enabled only while the edited object reminds; the check box is
    // synced with change events off.
    const bool on = GetInfo() && GetEditedInfo()->GetRemindType() != rtNoRemind;
    for (QWidget *control : std::initializer_list<QWidget *>{lblRemindBefore, cboRemindAmount, cboRemindUnit, btnSound})
        control->setEnabled(on);
    DisableChangeEvents();
    chkRemind->setChecked(on);
    EnableChangeEvents();
}

void TEditEventForm::SoundSettingExecute()
{
    // Sound settings always belong to the series, even while an occurrence is edited.
    if (Qv::TEvent *event = GetEvent())
        TEventTaskSoundSettingForm::Execute(event, this);
}

void TEditEventForm::PriorityClicked(QAction *AAction)
{
    if (!GetInfo())
        return;
    // The two exclude each other; none on is the normal priority.
    if (AAction == actPriorityHigh && actPriorityHigh->isChecked())
        actPriorityLow->setChecked(false);
    if (AAction == actPriorityLow && actPriorityLow->isChecked())
        actPriorityHigh->setChecked(false);
    // For example, checking high while low is on turns low off and stores epHigh; unchecking both
    // stores epNormal.
    const int priority = actPriorityLow->isChecked() ? epLow : actPriorityHigh->isChecked() ? epHigh : epNormal;
    IWritableEventInfo *info = GetEditedInfo();
    if (info->GetPriority() != priority)
        info->SetPriority(priority);
}

void TEditEventForm::LoadPriority()
{
    const int priority = GetEditedInfo()->GetPriority();
    actPriorityLow->setChecked(priority == epLow);
    actPriorityHigh->setChecked(priority == epHigh);
}

// ---------------------------------------------------------------------------------------------
// information panels

void TEditEventForm::RefreshPanels()
{
    if (!GetInfo())
        return;
    UpdateRecurrencePanel();
    UpdatePriorityPanel();
    UpdateOverduePanel();
    // The time rows show for a single event or an occurrence and are hidden for a recurring
    // series.
    pnlTime->setVisible(IsOccurrenceMode() || !GetEvent()->IsRecurring());
    LayoutInfoPanels();
}

void TEditEventForm::UpdateRecurrencePanel()
{
    Qv::TEvent *event = GetEvent();
    const bool recurring = event && event->IsRecurring();
    if (recurring)
        lblRecurrence->setText(GetRecurrenceFrame()->GetDescription());
    pnlRecurrence->setVisible(recurring);
    LayoutInfoPanels();
}

void TEditEventForm::UpdatePriorityPanel()
{
    if (!GetInfo())
        return;
    const int priority = GetEditedInfo()->GetPriority();
    const bool shown = priority == epLow || priority == epHigh;
    if (shown)
        lblPriority->setText(TEventTaskUtils::GetPriorityText(priority));
    pnlPriority->setVisible(shown);
    LoadPriority();
    LayoutInfoPanels();
}

void TEditEventForm::UpdateOverduePanel()
{
    bool shown = false;
    Qv::TEvent *event = GetEvent();
    // Only a single event or an occurrence can be past; a recurring series never shows the line.
    if (event && (IsOccurrenceMode() || !event->IsRecurring()))
    {
        const IWritableEventInfo *info = GetEditedInfo();
        // The end decides when it is set, otherwise the start.
        TDateTime moment = info->GetEndTime();
        if (TDateUtils::IsNullDateTime(moment))
            moment = info->GetStartTime();
        if (!TDateUtils::IsNullDateTime(moment))
        {
            if (info->GetWholeDayFlag())
            {
                // The stored end of a whole-day item is the day after its last day: the event is
                // past from that day on.
                const TDateTime today = QDateToDateTime(TClock::Today());
                // For example, a whole-day item stored from 45000 to 45002 covers 45000 and 45001;
                // lastDay is 45001, so it is past from 45002. With no end, lastDay is the start's
                // own day.
                const TDateTime lastDay = TDateUtils::IsNullDateTime(info->GetEndTime())
                                              ? TDateUtils::DateOf(moment)
                                              : TDateUtils::DateOf(moment) - 1;
                // Taking the later of lastDay and the start's day keeps an end that is not after
                // the start from marking the item past too early.
                shown = today > qMax(lastDay, TDateUtils::DateOf(info->GetStartTime()));
            }
            else
                shown = QDateTimeToDateTime(TClock::Now()) > moment;
        }
    }
    pnlOverdue->setVisible(shown);
    LayoutInfoPanels();
}

void TEditEventForm::LayoutInfoPanels()
{
    // The separator line shows when any information line shows.
    slInfoPanels->setVisible(!pnlRecurrence->isHidden() || !pnlPriority->isHidden() || !pnlOverdue->isHidden());
    // The default size has room for the fields alone: with the information lines above them the
    // general tab scrolled and cut its last buttons in half. The window grows by the lines' height
    // (and gives it back when they go), within the screen; a maximised window keeps its size.
    const int spacing = tsGeneral->layout()->spacing();
    int height = 0;
    for (QWidget *line : {pnlRecurrence, pnlPriority, pnlOverdue, static_cast<QWidget *>(slInfoPanels)})
        if (!line->isHidden() || line->sizePolicy().retainSizeWhenHidden())
            height += line->sizeHint().height() + spacing;
    // FInfoPanelsHeight is the height last added; the window changes by the difference. For
    // example, going from no lines to one 20-pixel line with 6 pixels of spacing grows it by 26.
    if (height == FInfoPanelsHeight || isMaximized() || isFullScreen())
        return;
    int newHeight = this->height() + height - FInfoPanelsHeight;
    if (const QScreen *screen = this->screen())
        newHeight = qMin(newHeight, screen->availableGeometry().height() - (frameGeometry().height() - this->height()));
    FInfoPanelsHeight = height;
    // Never below the window's minimum height.
    resize(width(), qMax(newHeight, minimumHeight()));
}

// ---------------------------------------------------------------------------------------------
// recurrence

TRecurrenceSettingFrame *TEditEventForm::GetRecurrenceFrame()
{
    // The frame is made once for each record; InfoLoaded drops it and Find returns the one already
    // adopted.
    if (TRecurrenceSettingFrame *frame = FRecurrence.Find())
        return frame;
    Qv::TEvent *event = GetEvent();
    KQ_ASSERT(event != nullptr);
    auto *frame = new TRecurrenceSettingFrame(pnlRecurrenceFrame);
    frame->SetMode(TRecurrenceSettingFrame::rsmEvent);
    if (event->IsRecurring())
        frame->LoadFrom(event->GetRecurrenceInfo(), nullptr);
    else
    {
        // For an event that does not yet recur, the frame starts from default settings.
        TRecurrenceInfo defaults;
        // A new series starts where the event starts and lasts as long.
        const TDateTime start = event->GetStartTime();
        if (!TDateUtils::IsNullDateTime(start))
            TRecurrenceInfo::InitRecurrenceInfo(
                defaults, start,
                qMin<qint64>(TRecurrenceInfo::MaxDuration, TEventTaskUtils::GetDurationMinutes(event)));
        frame->LoadFrom(&defaults, nullptr);
    }
    const bool anniversary = event->GetAnniversaryContactID() != MinInt;
    // A contact's birthday or anniversary keeps both the check box and the frame disabled.
    chkRecurrence->setEnabled(!anniversary);
    frame->setEnabled(!anniversary);
    return FRecurrence.Adopt(frame);
}

void TEditEventForm::RecurrenceCheckClicked()
{
    if (!GetInfo())
        return;
    GetRecurrenceFrame()->setVisible(chkRecurrence->isChecked());
    // Toggling recurrence changes no field, so the event is put into edit mode and marked modified
    // by hand.
    MarkEventModified();
}

void TEditEventForm::MarkEventModified()
{
    Qv::TEvent *event = GetEvent();
    event->Edit();
    event->SetModified(true);
}

void TEditEventForm::WriteRecurrence()
{
    Qv::TEvent *event = GetEvent();
    // Recurrence is written only for the whole event, never for an occurrence.
    if (!event || IsOccurrenceMode())
        return;
    FRecurrence.Write(event, nullptr);
}

bool TEditEventForm::LeaveRecurrenceTab()
{
    if (!GetInfo())
        return true;
    // Leaving the tab is refused while the settings are invalid; otherwise they are written when
    // anything changed, and the time rows and panels are reloaded from the event.
    if (!FRecurrence.Validate())
        return false;
    if (GetEvent()->GetModified() || FRecurrence.IsModified())
        WriteRecurrence();
    DisableChangeEvents();
    LoadStartControls();
    LoadEndControls();
    EnableChangeEvents();
    RefreshPanels();
    return true;
}

// ---------------------------------------------------------------------------------------------
// options

void TEditEventForm::OptionsChanged(quint8 AChangedBits)
{
    // One change bit refreshes the label combo's items; other changes are ignored here.
    if (AChangedBits & 16)
        TEventTaskWidgets::UpdateEventLabelItems(cboLabel);
}

void RegisterEditEventFrmUnit()
{
    // Registers this form with the base class as the editor for its record kind.
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditEventForm>());
}
