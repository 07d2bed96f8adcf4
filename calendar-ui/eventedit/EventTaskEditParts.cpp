/*
 * Holds the helpers shared by the event and task edit windows. They give the field names of the
 * reminder, recurrence and attachment data, and they build the editable time and amount combos.
 * They convert a reminder lead in minutes to and from an amount and a unit shown in two combos,
 * and they build the attachment, recurrence and comment tabs. TEventTaskRecurrencePart keeps the
 * recurrence setting frame inside the recurrence tab's holder; its check box decides whether
 * recurrence is on, and the part validates and writes the frame. TRecurrenceTabSwitch watches tab
 * changes: it asks a leave callback before the user leaves the recurrence page, returns to that
 * page when the callback refuses, and runs an enter callback on arrival.
 */
#include "calendar-ui/eventedit/EventTaskEditParts.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/domain/kqSaveConflict.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "model/events/EventTaskUtils.h"
#include "shell/editwindow/ScrollingPage.h"
#include "shell/simplekinds/EditPasswordFrm.h"
#include "shell/widgets/EventTaskWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// One to five digits, no more than the lead the unit chosen in the other box allows.
class TRemindAmountValidator : public QValidator
{
public:
    TRemindAmountValidator(QComboBox *AUnit, QObject *AParent) : QValidator(AParent), FUnit(AUnit)
    {
    }

    // Empty text is Intermediate so the box can be cleared while typing; more than five characters
    // or any non-digit is Invalid; otherwise the value is checked against MaxRemindAmount of the
    // unit now chosen, falling back to minutes when the unit combo is gone or has no selection.
    State validate(QString &AInput, int &) const override
    {
        if (AInput.isEmpty())
            return Intermediate;
        if (AInput.size() > 5 || !std::all_of(AInput.cbegin(), AInput.cend(),
                                              [](QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }))
            return Invalid;
        const int unit = FUnit && FUnit->currentIndex() >= 0 ? FUnit->currentData().toInt() : tuMinute;
        return AInput.toLongLong() <= TEventTaskUtils::MaxRemindAmount(unit) ? Acceptable : Invalid;
    }

private:
    // A QPointer becomes null once the unit combo is destroyed, which the fallback to minutes
    // covers.
    QPointer<QComboBox> FUnit;
};
} // namespace

QStringList TEventTaskEditParts::RemindFieldNames()
{
    return {QStringLiteral("C_RemindType"), QStringLiteral("C_RemindBeforeMinutes"),
            QStringLiteral("C_RemindSpecialTime"), QStringLiteral("C_RemindSoundFile")};
}

QStringList TEventTaskEditParts::RecurrenceFieldNames()
{
    return {QStringLiteral("C_RecurrencePattern"),    QStringLiteral("C_RecurrenceFrequency"),
            QStringLiteral("C_RecurrenceSubPattern"), QStringLiteral("C_RecurrenceFestivalIdentifier"),
            QStringLiteral("C_CalendarID"),           QStringLiteral("C_Workdays"),
            QStringLiteral("C_FirstDayOfWeek"),       QStringLiteral("C_ConsiderDST"),
            QStringLiteral("C_RecurrenceRangeType"),  QStringLiteral("C_RecurrenceStartDate"),
            QStringLiteral("C_RecurrenceEndDate"),    QStringLiteral("C_RecurrenceTimes")};
}

QString TEventTaskEditParts::AttachmentsFieldName()
{
    return QStringLiteral("C_AttachmentFilePathName");
}

void TEventTaskEditParts::SettleAttachments(TEventTaskBase *ARecord)
{
    TEventTaskAttachments *list = ARecord->GetAttachments();
    // Settling is skipped for a new record, for a list this window has not modified, and for a
    // list nobody else has changed; only then does SettleList run, with a callback that reloads
    // the list.
    if (ARecord->IsNew() || !list->GetModified() || !list->ChangedElsewhere())
        return;
    TSaveConflicts::SettleList(ARecord, AttachmentsFieldName(), [list] { list->Load(); });
}

// The combo is editable, and NoInsert stops typed text from being added as a new item; the list is
// pre-filled with half-hour times.
QComboBox *TEventTaskEditParts::CreateTimeCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QStringList times;
    TEventTaskUtils::FillHalfHourTimes(times);
    combo->addItems(times);
    combo->setMinimumContentsLength(5);
    return combo;
}

QComboBox *TEventTaskEditParts::CreateAmountCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // One to five digits: the amount of the chosen unit.
    combo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,5}")), combo));
    TEventTaskWidgets::KeepTypedNumbers(combo);
    combo->setMinimumContentsLength(5);
    return combo;
}

void TEventTaskEditParts::LimitRemindAmount(QComboBox *AAmount, QComboBox *AUnit)
{
    AAmount->setValidator(new TRemindAmountValidator(AUnit, AAmount));
}

// Both picking an item from the list and finishing typed input run the handler.
void TEventTaskEditParts::ConnectCommit(QComboBox *ACombo, QObject *AContext, const std::function<void()> &AHandler)
{
    ConnectCommand(ACombo, &QComboBox::activated, AContext, AHandler);
    ConnectCommand(ACombo->lineEdit(), &QLineEdit::editingFinished, AContext, AHandler);
}

void TEventTaskEditParts::FillAmounts(QComboBox *AAmount, int AUnit)
{
    QStringList presets;
    TEventTaskUtils::FillAmountItems(presets, AUnit, true);
    // 0 is always offered: a reminder at the moment itself.
    if (!presets.contains(QStringLiteral("0")))
        presets.prepend(QStringLiteral("0"));
    // clear() also wipes the edit text, so the typed amount is saved first and written back after
    // the presets are refilled.
    const QString text = AAmount->currentText();
    AAmount->clear();
    AAmount->addItems(presets);
    AAmount->setCurrentText(text);
}

qint64 TEventTaskEditParts::ReadMinutes(QComboBox *AAmount, QComboBox *AUnit)
{
    bool ok = false;
    const qint64 amount = AAmount->currentText().trimmed().toLongLong(&ok);
    const int unit = AUnit->currentIndex() >= 0 ? AUnit->currentData().toInt() : tuMinute;
    // Text that does not parse, or is negative, yields a lead of 0; with no unit selected the
    // amount counts as minutes.
    return ok && amount >= 0 ? TEventTaskUtils::AmountToMinutes(unit, amount) : 0;
}

void TEventTaskEditParts::ShowMinutes(qint64 AMinutes, QComboBox *AAmount, QComboBox *AUnit)
{
    qint64 amount = 0;
    int unit = tuMinute;
    // A stored lead longer than a reminder takes shows as the longest, as it reminds.
    TEventTaskUtils::MinutesToAmountAndUnit(std::clamp<qint64>(AMinutes, 0, TEventTaskUtils::MaxRemindMinutes), amount,
                                            unit);
    // A unit the combo does not offer falls back to its first item.
    const int index = AUnit->findData(unit);
    AUnit->setCurrentIndex(index >= 0 ? index : 0);
    FillAmounts(AAmount, unit);
    // The matching preset is selected when there is one, and the text is set afterwards so that an
    // amount with no preset still shows.
    const int amountIndex = AAmount->findText(QString::number(amount));
    if (amountIndex >= 0)
        AAmount->setCurrentIndex(amountIndex);
    AAmount->setCurrentText(QString::number(amount));
}

void TEventTaskEditParts::UnitChanged(QComboBox *AAmount, QComboBox *AUnit)
{
    const int unit = AUnit->currentData().toInt();
    FillAmounts(AAmount, unit);
    // A change of unit does not keep the typed amount; it is replaced by that unit's default.
    AAmount->setCurrentText(QString::number(TEventTaskUtils::GetDefaultAmountOfUnit(unit)));
}

void TEventTaskEditParts::SetTimeText(QComboBox *ACombo, const QString &AText)
{
    // The same select-then-set-text order as ShowMinutes, so a time that is not a half-hour preset
    // still shows.
    const int index = ACombo->findText(AText);
    if (index >= 0)
        ACombo->setCurrentIndex(index);
    ACombo->setCurrentText(AText);
}

// The hidden widget keeps its space, so the layout around it does not shift when it is shown or
// hidden.
void TEventTaskEditParts::KeepPlaceWhenHidden(QWidget *AWidget)
{
    QSizePolicy policy = AWidget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    AWidget->setSizePolicy(policy);
}

bool TEventTaskEditParts::IsEditing(const QWidget *AFocus, QComboBox *ACombo)
{
    // For an editable combo the focus usually sits on its line edit rather than on the combo
    // itself.
    return AFocus && (AFocus == ACombo || AFocus == ACombo->lineEdit());
}

// Adds three tabs in order: attachments, recurrence and comment. The attachment tab gets only an
// empty layout for the caller to fill, and the recurrence frame is added to RecurrenceFrameHolder
// later through Adopt.
TEventTaskOtherTabs TEventTaskEditParts::CreateOtherTabs(QTabWidget *ATabs, const QString &ARecurrenceCaption)
{
    TEventTaskOtherTabs tabs{};
    tabs.Attachment = new QWidget(ATabs);
    tabs.Attachment->setObjectName(QStringLiteral("tsAttachment"));
    new QVBoxLayout(tabs.Attachment);
    ATabs->addTab(tabs.Attachment, QStringLiteral("附件"));

    tabs.Recurrence = new QWidget(ATabs);
    tabs.Recurrence->setObjectName(QStringLiteral("tsRecurrence"));
    auto *recurrenceLayout = new QVBoxLayout(tabs.Recurrence);
    tabs.RecurrenceCheck = new QCheckBox(ARecurrenceCaption, tabs.Recurrence);
    tabs.RecurrenceCheck->setObjectName(QStringLiteral("chkRecurrence"));
    recurrenceLayout->addWidget(tabs.RecurrenceCheck);
    tabs.RecurrenceFrameHolder = new QWidget();
    tabs.RecurrenceFrameHolder->setObjectName(QStringLiteral("pnlRecurrenceFrame"));
    auto *frameLayout = new QVBoxLayout(tabs.RecurrenceFrameHolder);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll =
        TScrollingPage::NewFieldArea(tabs.Recurrence, QStringLiteral("sbRecurrence"), tabs.RecurrenceFrameHolder);
    recurrenceLayout->addWidget(scroll, 1);
    ATabs->addTab(tabs.Recurrence, QStringLiteral("重复周期"));

    tabs.Comment = new QWidget(ATabs);
    tabs.Comment->setObjectName(QStringLiteral("tsComment"));
    auto *commentLayout = new QVBoxLayout(tabs.Comment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    tabs.CommentEditor = TSimpleKindEditUtils::CreateCommentEditor(tabs.Comment, QStringLiteral("edtCommentAll"), true);
    commentLayout->addWidget(tabs.CommentEditor);
    ATabs->addTab(tabs.Comment, QStringLiteral("备注"));
    return tabs;
}

void TEventTaskRecurrencePart::SetPages(QTabWidget *ATabs, const TEventTaskOtherTabs &APages)
{
    FTabs = ATabs;
    FPages = APages;
}

TRecurrenceSettingFrame *TEventTaskRecurrencePart::Adopt(TRecurrenceSettingFrame *AFrame)
{
    // SetPages must have run first. The frame is visible only while the recurrence check box is
    // on.
    AFrame->setVisible(IsOn());
    FPages.RecurrenceFrameHolder->layout()->addWidget(AFrame);
    FFrame = AFrame;
    return AFrame;
}

void TEventTaskRecurrencePart::Drop()
{
    if (FFrame)
        delete FFrame.data();
    FFrame = nullptr;
}

bool TEventTaskRecurrencePart::TakeIn(bool ARecurring)
{
    // The check box follows the stored state. A frame the user has modified is kept; an unmodified
    // one is deleted so it can be made again from the record. The result is true only when the
    // frame was dropped while the recurrence tab was showing, so the caller knows to rebuild it at
    // once.
    FPages.RecurrenceCheck->setChecked(ARecurring);
    if (!FFrame || FFrame->IsModified())
        return false;
    const bool shown = FTabs->currentWidget() == FPages.Recurrence;
    Drop();
    return shown;
}

bool TEventTaskRecurrencePart::IsModified()
{
    return FFrame && FFrame->IsModified();
}

bool TEventTaskRecurrencePart::HasChanges()
{
    // Unlike IsModified, a modified frame does not count while recurrence is switched off.
    return FFrame && IsOn() && FFrame->IsModified();
}

bool TEventTaskRecurrencePart::Validate()
{
    // Passes when recurrence is off or no frame exists, since there is then nothing to check.
    return !(FFrame && IsOn() && !FFrame->Validate());
}

void TEventTaskRecurrencePart::ValidateForSave()
{
    if (!Validate())
    {
        // Shows the recurrence tab with the invalid settings, then aborts the save with EAbort.
        FTabs->setCurrentWidget(FPages.Recurrence);
        throw EAbort(QString());
    }
}

void TEventTaskRecurrencePart::ResetModified()
{
    if (FFrame)
        FFrame->ResetModified();
}

bool TEventTaskRecurrencePart::Write(TEventTaskBase *ARecord, IWritableTaskRecurrenceInfo *ATaskTarget)
{
    // The frame is written when recurrence is on and the record is not yet recurring or the frame
    // was changed; an unchanged frame leaves an already recurring record alone. Switching it off
    // on a recurring record clears the pattern to rpNone. The result is true only when the frame
    // was written.
    if (IsOn() && FFrame && (!ARecord->IsRecurring() || FFrame->IsModified()))
    {
        FFrame->SaveTo(ARecord->GetRecurrenceInfo(), ATaskTarget);
        return true;
    }
    if (!IsOn() && ARecord->IsRecurring())
        ARecord->GetRecurrenceInfo()->SetPattern(rpNone);
    return false;
}

bool TEventTaskRecurrencePart::IsOn() const
{
    return FPages.RecurrenceCheck->isChecked();
}

TRecurrenceTabSwitch::TRecurrenceTabSwitch(QTabWidget *ATabs, QWidget *ARecurrencePage, std::function<bool()> ALeave,
                                           std::function<void()> AEnter)
    : QObject(ATabs), FTabs(ATabs), FRecurrencePage(ARecurrencePage), FLeave(std::move(ALeave)),
      FEnter(std::move(AEnter)), FLastTab(ATabs->currentIndex())
{
    connect(ATabs, &QTabWidget::currentChanged, this, [this](int AIndex) { TabChanged(AIndex); });
}

void TRecurrenceTabSwitch::TabChanged(int AIndex)
{
    // setCurrentWidget below emits currentChanged again; the flag stops that nested call from
    // asking FLeave a second time.
    if (FChangingTab)
        return;
    if (FTabs->widget(FLastTab) == FRecurrencePage && FTabs->widget(AIndex) != FRecurrencePage)
    {
        // left starts false, so the user stays on the recurrence page unless FLeave runs and
        // returns true; FLastTab is not updated on that path, so it still points at the recurrence
        // page.
        bool left = false;
        TCommandGuard::Run([this, &left] { left = FLeave(); }, FTabs);
        if (!left)
        {
            FChangingTab = true;
            FTabs->setCurrentWidget(FRecurrencePage);
            FChangingTab = false;
            return;
        }
    }
    // The enter callback runs on each arrival at the recurrence page, after any leave check has
    // passed.
    if (FTabs->widget(AIndex) == FRecurrencePage)
        TCommandGuard::Run(FEnter, FTabs);
    FLastTab = AIndex;
}
