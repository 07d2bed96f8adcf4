#include "shell/importexport/ImportEventHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "shell/importexport/ImportOriginalDataParser.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A number in Chinese numerals up to 99 ("一", "两", "十", "十五", "二十", "二十五"); -1 when the
// text is none.
qint64 ChineseNumber(const QString &AText)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    const auto digit = [](QChar AChar) -> int { return AChar == QChar(u'两') ? 2 : int(digits.indexOf(AChar)); };
    const qsizetype ten = AText.indexOf(QChar(u'十'));
    if (ten < 0)
        return AText.size() == 1 ? digit(AText.at(0)) : -1;
    if (ten > 1 || AText.count(QChar(u'十')) > 1 || AText.size() > ten + 2)
        return -1;
    const int tens = ten == 0 ? 1 : digit(AText.at(0));
    const int ones = AText.size() == ten + 2 ? digit(AText.at(ten + 1)) : 0;
    if (tens < 1 || ones < 0 || (AText.size() == ten + 2 && ones == 0))
        return -1;
    return tens * 10 + ones;
}
} // namespace

TImportEventHelper::TReminderText TImportEventHelper::ReadReminderText(const QString &AText, TReminderLead &ALead)
{
    ALead = TReminderLead();
    const QString text = AText.simplified();
    if (text.isEmpty())
        return TReminderText::Unknown;
    // "提前15分钟", "提前一天", "提前两小时", "提前半小时", "提前15分钟提醒", "提前1天 09:00",
    // "15分钟前"; "15 minutes before", "1 day before at 9:00 AM".
    static const QRegularExpression chinese(QStringLiteral(
        "^(?:提前\\s*(\\d+|[零一二两三四五六七八九十]+|半)\\s*(分钟|分|个?小时|个?钟头|天|日|个?星期|周)|"
        "(\\d+|[零一二两三四五六七八九十]+|半)\\s*(分钟|分|个?小时|个?钟头|天|日|个?星期|周)\\s*前)"
        "(?:\\s*提醒)?(?:\\s*(\\S.*))?$"));
    static const QRegularExpression english(
        QStringLiteral("^(\\d+)\\s*(minutes?|mins?|m|hours?|hrs?|h|days?|d|weeks?|w)\\s*(?:before|prior|early)"
                       "(?:\\s+(?:the\\s+)?(?:start|event))?(?:\\s+at\\s+(\\S.*))?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onTime(
        QStringLiteral("^(?:准时|准时提醒|正点|开始时|(?:日程|事件|活动)(?:开始|发生)时|at (?:the )?(?:time of "
                       "(?:the )?)?(?:event|start)|at start time|on time|0 minutes? before)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dayOf(QStringLiteral("^(?:当天|当日)\\s*(\\S.*)$"));
    static const QRegularExpression offWords(
        QStringLiteral("^(?:不提醒|无|无提醒|没有|关|关闭|否|假|0|off|none|no|n|false|f|never|no reminder)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onWords(QStringLiteral("^(?:开|开启|打开|提醒|on)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A time of day alone ("09:00", "9:00 AM").
    const auto readTime = [](const QString &ATime, TDateTime &AValue) {
        TImportOriginalDataParser::TDateTimeParts parts;
        if (!TImportOriginalDataParser::TextToDateTimeParts(ATime, parts) || parts.HasDate || !parts.HasTime)
            return false;
        AValue = TDateUtils::TimeOf(parts.Value);
        return true;
    };
    // The amount in its unit, with a time of day only after days or weeks; an amount past the
    // longest lead the event window offers in the unit is that longest lead.
    const auto lead = [&](const QString &AAmount, const QString &AUnit, const QString &ATime) {
        const QString unit = AUnit.toLower();
        const bool days =
            unit.contains(QStringLiteral("天")) || unit == QStringLiteral("日") || unit.startsWith(QLatin1Char('d'));
        const bool weeks =
            unit.contains(QStringLiteral("星期")) || unit == QStringLiteral("周") || unit.startsWith(QLatin1Char('w'));
        const bool hours = unit.contains(QStringLiteral("时")) || unit.contains(QStringLiteral("钟头")) ||
                           unit.startsWith(QLatin1Char('h'));
        const int timeUnit = weeks ? tuWeek : days ? tuDay : hours ? tuHour : tuMinute;
        // Half an hour is 30 minutes; half of another unit is none the window offers.
        if (AAmount == QStringLiteral("半"))
        {
            if (timeUnit != tuHour || !ATime.isEmpty())
                return TReminderText::Unknown;
            ALead.Minutes = 30;
            return TReminderText::Lead;
        }
        bool numeric = false;
        qint64 amount = AAmount.toLongLong(&numeric);
        if (!numeric)
            amount = ChineseNumber(AAmount);
        if (amount < 0)
            return TReminderText::Unknown;
        const qint64 longest = TEventTaskUtils::MaxRemindAmount(timeUnit);
        if (amount > longest)
        {
            ALead.Clamped = true;
            ALead.Given = QStringLiteral("%1 %2").arg(amount).arg(TEventTaskUtils::GetTimeUnitName(timeUnit));
            ALead.Kept = QStringLiteral("%1 %2").arg(longest).arg(TEventTaskUtils::GetTimeUnitName(timeUnit));
            amount = longest;
        }
        if (ATime.isEmpty())
        {
            ALead.Minutes = TEventTaskUtils::AmountToMinutes(timeUnit, amount);
            return TReminderText::Lead;
        }
        if ((!days && !weeks) || !readTime(ATime, ALead.Time))
            return TReminderText::Unknown;
        ALead.AtTime = true;
        ALead.Days = int(amount) * (weeks ? 7 : 1);
        return TReminderText::Lead;
    };
    QRegularExpressionMatch match;
    if ((match = chinese.match(text)).hasMatch())
        return match.capturedLength(1) > 0 ? lead(match.captured(1), match.captured(2), match.captured(5))
                                           : lead(match.captured(3), match.captured(4), match.captured(5));
    if ((match = english.match(text)).hasMatch())
        return lead(match.captured(1), match.captured(2), match.captured(3));
    if (onTime.match(text).hasMatch())
        return TReminderText::Lead;
    if ((match = dayOf.match(text)).hasMatch())
        return lead(QStringLiteral("0"), QStringLiteral("天"), match.captured(1));
    if (offWords.match(text).hasMatch())
        return TReminderText::Off;
    if (onWords.match(text).hasMatch() || TkqUtils::TextToBool(text))
        return TReminderText::On;
    return TReminderText::Unknown;
}

QList<int> TImportEventHelper::Prepare(const QStringList &AHeaders, const QStringList &ATargets)
{
    FHeaders = AHeaders;
    FNeedsStart = true;
    QList<int> columns;
    for (int i = 0; i < ATargets.size(); ++i)
    {
        const QString &target = ATargets.at(i);
        QList<int> *parts = SameText(target, QLatin1String("StartTime_Date"))   ? &FStartColumns.Date
                            : SameText(target, QLatin1String("StartTime_Time")) ? &FStartColumns.Time
                            : SameText(target, QLatin1String("EndTime_Date"))   ? &FEndColumns.Date
                            : SameText(target, QLatin1String("EndTime_Time"))   ? &FEndColumns.Time
                                                                                : nullptr;
        if (parts)
        {
            *parts << i;
            columns << i;
            continue;
        }
        int *column = SameText(target, QLatin1String("RemindOn"))      ? &FRemindOnColumn
                      : SameText(target, QLatin1String("Remind_Date")) ? &FRemindDateColumn
                      : SameText(target, QLatin1String("Remind_Time")) ? &FRemindTimeColumn
                                                                       : nullptr;
        if (column && *column < 0)
        {
            *column = i;
            columns << i;
        }
    }
    return columns;
}

bool TImportEventHelper::ReadParts(IImportDataProvider *AProvider, const TColumns &AColumns,
                                   const TImportRouteSink &ASink, TParts &AParts, int &ABadColumn,
                                   QString &ABadText) const
{
    ABadColumn = -1;
    QList<int> read;
    // A time of day in a date column stands in for a time column's.
    bool hasDateColumnTime = false;
    TDateTime dateColumnTime = 0;
    for (const bool dateColumn : {true, false})
        for (const int column : dateColumn ? AColumns.Date : AColumns.Time)
        {
            const QString text = AProvider->GetFieldValue(column).trimmed();
            if (text.isEmpty() || TImportOriginalDataParser::IsNoDate(text))
                continue;
            TImportOriginalDataParser::TDateTimeParts parts;
            if (!TImportOriginalDataParser::TextToDateTimeParts(text, parts) || (dateColumn && !parts.HasDate))
            {
                if (ABadColumn < 0)
                {
                    ABadColumn = column;
                    ABadText = text;
                }
                continue;
            }
            read << column;
            if (parts.HasDate && !AParts.HasDate)
            {
                AParts.HasDate = true;
                AParts.Date = TDateUtils::DateOf(parts.Value);
            }
            const TDateTime time = TDateUtils::TimeOf(parts.Value);
            if (!parts.HasTime)
                continue;
            if (!dateColumn && !AParts.HasTime)
            {
                AParts.HasTime = true;
                AParts.Time = time;
            }
            // (A date column's midnight is the date alone.)
            else if (dateColumn && !hasDateColumnTime && !TDateUtils::SameTime(time, 0))
            {
                hasDateColumnTime = true;
                dateColumnTime = time;
            }
        }
    if (!AParts.HasTime && hasDateColumnTime)
    {
        AParts.HasTime = true;
        AParts.Time = dateColumnTime;
    }
    if (ABadColumn >= 0)
    {
        // Not used in part: the cells read are no more stored than the one that could not be.
        AParts = TParts();
        return false;
    }
    for (const int column : std::as_const(read))
        ASink.Taken(column);
    return true;
}

// A file with no start column: every record is refused for that one reason, told once.
QString TImportEventHelper::RefusedFile(int ARecordCount) const
{
    if (!FNeedsStart || !FStartColumns.IsEmpty())
        return QString();
    return QStringLiteral("文件中没有对应“开始日期”或“开始时间”的列，不知道事件在哪一天，%1未导入。"
                          "请在字段映射中为开始日期指定一列。")
        .arg(ARecordCount == 1 ? QStringLiteral("这条记录") : QStringLiteral("全部 %1 条记录都").arg(ARecordCount));
}

void TImportEventHelper::RouteRecord(IImportDataProvider *AProvider, TDomainObject *, const TImportRouteSink &ASink)
{
    int bad = -1;
    QString badText;
    // The start names the day: a record without a readable one is not stored.
    // (The cells of a record not stored are counted for no column: the sink takes what is read
    // only once the start is known.)
    TImportRouteSink held = ASink;
    QList<int> startTaken;
    held.Taken = [&startTaken](int AColumn) { startTaken << AColumn; };
    if (!ReadParts(AProvider, FStartColumns, held, FStart, bad, badText))
        throw Exception(
            QStringLiteral("“%1”的值“%2”不是能识别的日期或时间，这条记录未导入。").arg(FHeaders.value(bad), badText));
    TParts end;
    QList<int> endTaken;
    TImportRouteSink heldEnd = ASink;
    heldEnd.Taken = [&endTaken](int AColumn) { endTaken << AColumn; };
    const bool endRead = ReadParts(AProvider, FEndColumns, heldEnd, end, bad, badText);
    if (FStartColumns.IsEmpty() && FNeedsStart)
        throw Exception(RefusedFile(1));
    if ((!FStartColumns.IsEmpty() || !FEndColumns.IsEmpty()) && !FStart.HasDate)
        throw Exception(QStringLiteral("没有开始日期，这条记录未导入。"));
    for (const int column : std::as_const(startTaken))
        ASink.Taken(column);
    if (endRead)
    {
        FEnd = end;
        for (const int column : std::as_const(endTaken))
            ASink.Taken(column);
    }
    else
        ASink.Refuse(bad, badText, QStringLiteral("不是能识别的日期或时间"));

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
    if (on.isEmpty())
        return;
    switch (ReadReminderText(on, FLead))
    {
    case TReminderText::Lead:
        FLeadGiven = true;
        if (FLead.Clamped)
        {
            // Kept as the longest lead the event window offers, and said so.
            ASink.RefuseAll(FRemindOnColumn,
                            QStringLiteral("“%1”的值“%2”超过了提醒最多能提前的时间（%3），已按提前 %3导入。")
                                .arg(FHeaders.value(FRemindOnColumn).trimmed(), on, FLead.Kept));
            FRemindOnGiven = true;
            FRemindOn = true;
            break;
        }
        [[fallthrough]];
    case TReminderText::On:
        FRemindOnGiven = true;
        FRemindOn = true;
        ASink.Taken(FRemindOnColumn);
        break;
    case TReminderText::Off:
        FRemindOnGiven = true;
        ASink.Taken(FRemindOnColumn);
        break;
    case TReminderText::Unknown:
        ASink.Refuse(FRemindOnColumn, on, QStringLiteral("不是能识别的提醒设置"));
        break;
    }
}

void TImportEventHelper::BeforeSetFields(TDomainObject *AInfo)
{
    TImportInfoHelper::BeforeSetFields(AInfo);
    FStart = TParts();
    FEnd = TParts();
    FRemind = TParts();
    FRemindOnGiven = false;
    FRemindOn = false;
    FLeadGiven = false;
    FLead = TReminderLead();
    FWholeDay = false;
}

void TImportEventHelper::FinishRecord(TDomainObject *AInfo)
{
    // An event is on the day its file gives: a file with no start column gives none.
    if (FNeedsStart && FStartColumns.IsEmpty())
        throw Exception(RefusedFile(1));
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
    // (The start and end columns are read in RouteRecord.)
    if (SameText(AField->FieldName(), QLatin1String("C_WholeDayFlag")))
        FWholeDay = FWholeDay || AValue.toBool();
    TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
}

void TImportEventHelper::ApplyReminder(TDomainObject *AInfo)
{
    TField *type = AInfo->FieldByName(QStringLiteral("C_RemindType"));
    TField *start = AInfo->FieldByName(StartTimeField);
    const bool switchedOn = FRemindOnGiven ? FRemindOn : FRemind.Given();
    // Only a reminder the file switched on reminds.
    if (!switchedOn || IsEmptyDate(start))
    {
        type->SetAsInteger(rtNoRemind);
        return;
    }
    // Switched on with neither a lead nor a moment: the new event's lead.
    if (!FLeadGiven && !FRemind.Given())
        return;
    TField *before = AInfo->FieldByName(QStringLiteral("C_RemindBeforeMinutes"));
    const TDateTime startTime = start->AsDateTime();
    if (FLeadGiven)
    {
        // As the event window keeps a reminder: the minutes before the start (none for a moment
        // after it).
        const qint64 minutes =
            FLead.AtTime
                ? std::llround((startTime -
                                TDateUtils::CombineDateTime(TDateUtils::DateOf(startTime) - FLead.Days, FLead.Time)) *
                               24 * 60)
                : FLead.Minutes;
        type->SetAsInteger(rtBeforeStart);
        before->SetAsInteger(int(std::clamp<qint64>(minutes, 0, std::numeric_limits<int>::max())));
        return;
    }
    const TDateTime moment = TDateUtils::CombineDateTime(FRemind.HasDate ? FRemind.Date : TDateUtils::DateOf(startTime),
                                                         FRemind.HasTime ? FRemind.Time : 0);
    if (moment <= startTime)
    {
        type->SetAsInteger(rtBeforeStart);
        before->SetAsInteger(int(std::llround((startTime - moment) * 24 * 60)));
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
