#include "shell/importexport/ImportEventHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "shell/importexport/ImportOriginalDataParser.h"

#include <cmath>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
} // namespace

QList<int> TImportEventHelper::Prepare(const QStringList &, const QStringList &ATargets)
{
    QList<int> columns;
    for (int i = 0; i < ATargets.size(); ++i)
    {
        int *column = SameText(ATargets.at(i), QLatin1String("RemindOn"))      ? &FRemindOnColumn
                      : SameText(ATargets.at(i), QLatin1String("Remind_Date")) ? &FRemindDateColumn
                      : SameText(ATargets.at(i), QLatin1String("Remind_Time")) ? &FRemindTimeColumn
                                                                               : nullptr;
        if (column && *column < 0)
        {
            *column = i;
            columns << i;
        }
    }
    return columns;
}

void TImportEventHelper::RouteRecord(IImportDataProvider *AProvider, TDomainObject *, const TImportRouteSink &ASink)
{
    const auto read = [&](int AColumn, bool ADate, bool &AGiven, TDateTime &AValue) {
        AGiven = false;
        const QString text = AColumn < 0 ? QString() : AProvider->GetFieldValue(AColumn).trimmed();
        if (text.isEmpty() || TImportOriginalDataParser::IsNoDate(text))
            return;
        TDateTime value = 0;
        if (!TImportOriginalDataParser::TextToDateTime(text, value))
        {
            ASink.Refuse(AColumn, text, QStringLiteral("不是能识别的日期或时间"));
            return;
        }
        AGiven = true;
        AValue = ADate ? TDateUtils::DateOf(value) : TDateUtils::TimeOf(value);
        ASink.Taken(AColumn);
    };
    read(FRemindDateColumn, true, FRemind.HasDate, FRemind.Date);
    read(FRemindTimeColumn, false, FRemind.HasTime, FRemind.Time);
    const QString on = FRemindOnColumn < 0 ? QString() : AProvider->GetFieldValue(FRemindOnColumn).trimmed();
    FRemindOnGiven = !on.isEmpty();
    FRemindOn = FRemindOnGiven && TkqUtils::TextToBool(on);
    if (FRemindOnGiven)
        ASink.Taken(FRemindOnColumn);
}

void TImportEventHelper::BeforeSetFields(TDomainObject *AInfo)
{
    TImportInfoHelper::BeforeSetFields(AInfo);
    FStart = TParts();
    FEnd = TParts();
    FRemind = TParts();
    FRemindOnGiven = false;
    FRemindOn = false;
    FWholeDay = false;
}

void TImportEventHelper::FinishRecord(TDomainObject *AInfo)
{
    ApplyStartEnd(AInfo);
    RepairStartEnd(AInfo);
    ApplyReminder(AInfo);
    RepairRange(AInfo, QStringLiteral("C_Priority"), 0, 2, 1);
    TField *end = AInfo->FieldByName(EndTimeField);
    TField *start = AInfo->FieldByName(StartTimeField);
    TField *last = IsEmptyDate(end) ? start : end;
    if (!IsEmptyDate(last) && last->AsDateTime() < NowDateTime())
        AInfo->FieldByName(QStringLiteral("C_RemindType"))->SetAsInteger(rtNoRemind);
    TImportInfoHelper::FinishRecord(AInfo);
}

QString TImportEventHelper::GetDataFieldName(const QString &ATargetField)
{
    if (SameText(ATargetField, QLatin1String("StartTime_Date")) ||
        SameText(ATargetField, QLatin1String("StartTime_Time")))
        return StartTimeField;
    if (SameText(ATargetField, QLatin1String("EndTime_Date")) || SameText(ATargetField, QLatin1String("EndTime_Time")))
        return EndTimeField;
    return ATargetField;
}

void TImportEventHelper::SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue)
{
    const bool datePart = ATargetField.endsWith(QLatin1String("_Date"), Qt::CaseInsensitive);
    const bool timePart = ATargetField.endsWith(QLatin1String("_Time"), Qt::CaseInsensitive);
    if (!datePart && !timePart)
    {
        if (SameText(AField->FieldName(), QLatin1String("C_WholeDayFlag")))
            FWholeDay = FWholeDay || AValue.toBool();
        TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
        return;
    }
    const TDateTime value = VariantToDateTime(AValue);
    TParts &parts = SameText(AField->FieldName(), StartTimeField) ? FStart : FEnd;
    if (datePart)
    {
        parts.HasDate = true;
        parts.Date = TDateUtils::DateOf(value);
    }
    else
    {
        parts.HasTime = true;
        parts.Time = TDateUtils::TimeOf(value);
    }
}

void TImportEventHelper::ApplyReminder(TDomainObject *AInfo)
{
    TField *type = AInfo->FieldByName(QStringLiteral("C_RemindType"));
    if (FRemindOnGiven && !FRemindOn)
    {
        type->SetAsInteger(rtNoRemind);
        return;
    }
    TField *start = AInfo->FieldByName(StartTimeField);
    if (!FRemind.Given() || IsEmptyDate(start))
        return;
    const TDateTime startTime = start->AsDateTime();
    const TDateTime moment = TDateUtils::CombineDateTime(FRemind.HasDate ? FRemind.Date : TDateUtils::DateOf(startTime),
                                                         FRemind.HasTime ? FRemind.Time : 0);
    if (moment <= startTime)
    {
        type->SetAsInteger(rtBeforeStart);
        AInfo->FieldByName(QStringLiteral("C_RemindBeforeMinutes"))
            ->SetAsInteger(int(std::llround((startTime - moment) * 24 * 60)));
    }
    else
    {
        type->SetAsInteger(rtSpecialTime);
        AInfo->FieldByName(QStringLiteral("C_RemindSpecialTime"))->SetAsDateTime(moment);
    }
}

void TImportEventHelper::ApplyStartEnd(TDomainObject *AInfo)
{
    if (!FStart.Given() && !FEnd.Given() && !FWholeDay)
        return;
    TField *start = AInfo->FieldByName(StartTimeField);
    TField *end = AInfo->FieldByName(EndTimeField);
    const TDateTime defaultStart = IsEmptyDate(start) ? TDateUtils::DateOf(NowDateTime()) : start->AsDateTime();
    const TDateTime defaultEnd = IsEmptyDate(end) ? defaultStart + 1.0 / 24 : end->AsDateTime();
    const TDateTime startDate = FStart.HasDate ? FStart.Date : TDateUtils::DateOf(defaultStart);
    const bool wholeDay = FWholeDay || ((FStart.HasDate || FEnd.HasDate) && !FStart.HasTime && !FEnd.HasTime);
    if (wholeDay)
    {
        TDateTime lastDay = FEnd.HasDate ? FEnd.Date : startDate;
        if (FEnd.HasDate && FEnd.HasTime && TDateUtils::TimeOf(FEnd.Time) == 0 && lastDay > startDate)
            lastDay -= 1;
        start->SetAsDateTime(startDate);
        end->SetAsDateTime(std::max(lastDay, startDate) + 1);
        AInfo->FieldByName(QStringLiteral("C_WholeDayFlag"))->SetAsBoolean(true);
        return;
    }
    const TDateTime startTime = FStart.HasTime ? FStart.Time : TDateUtils::TimeOf(defaultStart);
    const TDateTime startValue = TDateUtils::CombineDateTime(startDate, startTime);
    start->SetAsDateTime(startValue);
    if (!FEnd.Given())
    {
        // As long as a new event lasts.
        end->SetAsDateTime(FStart.Given() ? startValue + std::max(0.0, defaultEnd - defaultStart) : defaultEnd);
        return;
    }
    const TDateTime endDate = FEnd.HasDate ? FEnd.Date : startDate;
    const TDateTime endValue = FEnd.HasTime ? TDateUtils::CombineDateTime(endDate, FEnd.Time)
                                            : TDateUtils::CombineDateTime(endDate, startTime);
    end->SetAsDateTime(!FEnd.HasTime && endValue <= startValue ? startValue + 1.0 / 24 : endValue);
}

void TImportEventHelper::RepairStartEnd(TDomainObject *AInfo)
{
    TField *start = AInfo->FieldByName(StartTimeField);
    TField *end = AInfo->FieldByName(EndTimeField);
    const int calendarID = AInfo->FieldByName(QStringLiteral("C_CalendarID"))->AsInteger();
    for (TField *field : {start, end})
        if (!IsEmptyDate(field) && !IsDateInCalendarRange(field->AsDateTime(), calendarID))
            field->Clear();
    if (!IsEmptyDate(start) && !IsEmptyDate(end) && end->AsDateTime() < start->AsDateTime())
        end->SetAsDateTime(start->AsDateTime());
}
