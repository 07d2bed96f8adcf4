/*
 * Imports task records on top of TImportInfoHelper. SetFieldValue records the state, percent and
 * completion time the file gives for the current record, and BeforeSetFields clears them.
 * FinishRecord writes them back together, then picks a timed or whole-day task from the start and
 * due times and repairs the range of dates, priority and state. BeforeSetFields must run before a
 * record's SetFieldValue calls, and FinishRecord after them.
 */
#include "shell/importexport/ImportTaskHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "platform/system/ScopeExit.h"

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
} // namespace

QList<int> TImportTaskHelper::Prepare(const QStringList &AHeaders, const QStringList &ATargets)
{
    return TImportInfoHelper::Prepare(AHeaders, ATargets) + PreparePriority(ATargets);
}

void TImportTaskHelper::BeforeSetFields(TDomainObject *AInfo)
{
    TImportInfoHelper::BeforeSetFields(AInfo);
    // Cleared for each record, so that a value from the previous record is never applied to this
    // one.
    FState.reset();
    FPercent.reset();
    FCompletionTime.reset();
}

void TImportTaskHelper::FinishRecord(TDomainObject *AInfo)
{
    KeepStateAsGiven(AInfo);
    // Start and due times of day make a timed task, as the task's window makes one; a date
    // without a time among them makes a whole-day task over the dates.
    TField *start = AInfo->FieldByName(StartTimeField);
    TField *end = AInfo->FieldByName(EndTimeField);
    const auto timeOrEmpty = [](TField *AField) {
        // A field qualifies when it is empty or its time of day is not midnight: a start at 09:30
        // with no due date makes a timed task, while a start at 00:00 keeps only the dates.
        return IsEmptyDate(AField) || !TDateUtils::SameTime(AField->AsDateTime(), 0);
    };
    if ((!IsEmptyDate(start) || !IsEmptyDate(end)) && timeOrEmpty(start) && timeOrEmpty(end))
        AInfo->FieldByName(QStringLiteral("C_WholeDayFlag"))->SetAsBoolean(false);
    else
    {
        KeepDatePart(start);
        KeepDatePart(end);
    }
    RepairStartEnd(AInfo);
    RepairRange(AInfo, QStringLiteral("C_Priority"), 0, 2, 1);
    RepairRange(AInfo, QStringLiteral("C_State"), 0, 4, 0);
    TImportInfoHelper::FinishRecord(AInfo);
}

QString TImportTaskHelper::GetDataFieldName(const QString &ATargetField)
{
    return TImportInfoHelper::GetDataFieldName(ATargetField);
}

void TImportTaskHelper::SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue)
{
    // The base sets the field first, so the values recorded are the field's values after
    // conversion.
    TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
    const QString name = AField->FieldName();
    if (SameText(name, QLatin1String("C_State")))
        FState = AField->AsInteger();
    else if (SameText(name, QLatin1String("C_CompletionPercent")))
        FPercent = AField->Value();
    else if (SameText(name, QLatin1String("C_CompletionTime")))
        FCompletionTime = AField->Value();
}

void TImportTaskHelper::KeepStateAsGiven(TDomainObject *AInfo)
{
    // With no state given, or one outside tsNotStarted..tsDeferred, the fields stay as set.
    if (!FState || *FState < tsNotStarted || *FState > tsDeferred)
        return;
    const int state = *FState;
    TField *percent = AInfo->FieldByName(QStringLiteral("C_CompletionPercent"));
    TField *completionTime = AInfo->FieldByName(QStringLiteral("C_CompletionTime"));
    AInfo->BeginUpdate();
    // EndUpdate runs on every way out of this method.
    const TScopeExit endUpdate([AInfo] { AInfo->EndUpdate(); });
    AInfo->FieldByName(QStringLiteral("C_State"))->SetAsInteger(state);
    AInfo->FieldByName(QStringLiteral("C_CompletedFlag"))->SetAsBoolean(state == tsCompleted);
    if (state == tsNotStarted)
        percent->SetAsInteger(0);
    else if (state == tsCompleted)
        percent->SetAsInteger(100);
    else if (FPercent)
        percent->SetValue(*FPercent);
    // Any state but completed clears the completion time, and a completed one takes the file's
    // time only when the file gave one.
    if (state != tsCompleted)
        completionTime->Clear();
    else if (FCompletionTime)
        completionTime->SetValue(*FCompletionTime);
}
