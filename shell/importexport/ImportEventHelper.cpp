#include "shell/importexport/ImportEventHelper.h"

#include "foundation/core/kqUtils.h"
#include "model/contacts/ChineseScript.h"
#include "model/events/EventHeaderReader.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "shell/importexport/ImportOriginalDataParser.h"

#include <QHash>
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
    // (Read in Simplified characters: "提前15分鐘" is "提前15分钟".)
    QString text = TChineseScript::ToSimplified(AText.simplified());
    // A word that only says what the cell is ("提醒：", "Reminder:").
    static const QRegularExpression caption(QStringLiteral("^(?:提醒|提醒时间|reminder|alarm|alert)\\s*[:：]\\s*"),
                                            QRegularExpression::CaseInsensitiveOption);
    text.remove(caption);
    if (text.isEmpty())
        return TReminderText::Unknown;
    // A lead before the event's end ("结束前15分钟", "15 minutes before the end", iCalendar's
    // "TRIGGER;RELATED=END:-PT15M") is read as a lead and said to be from the end.
    static const QRegularExpression endChinese(QStringLiteral("^(?:会议|日程|事件|活动)?(?:结束|到期|截止)前\\s*"));
    static const QRegularExpression endEnglish(
        QStringLiteral("\\s*(?:before|prior to)\\s+(?:the\\s+)?(?:end|finish|(?:event|meeting|appointment)\\s+ends?)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression relatedEnd(QStringLiteral("related\\s*=\\s*end"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const auto &[pattern, instead] :
         {std::pair{&endChinese, QStringLiteral("提前")}, std::pair{&endEnglish, QStringLiteral(" before")},
          std::pair{&relatedEnd, QStringLiteral("related=start")}})
        if (const QRegularExpressionMatch end = pattern->match(text); end.hasMatch())
        {
            text.replace(end.capturedStart(), end.capturedLength(), instead);
            ALead.FromEnd = true;
            break;
        }
    // The lead in Chinese: its amounts with their units ("30分钟", "1小时30分钟", "一个半小时"),
    // after a word for "before the start" ("提前", "会前", "开始前") or followed by one ("前",
    // "之前"), or alone; then perhaps "提醒" and a time of day ("提前1天 09:00").
    static const QString chineseAmount = QStringLiteral(
        "(\\d+|[零一二两三四五六七八九十]+|半)\\s*(个半|个)?\\s*(分钟|分|小时|钟头|时间|天|日|星期|礼拜|周)");
    static const QRegularExpression chinese(
        QStringLiteral("^(?:(?:提前|会前|开会前|事前|(?:会议|日程|事件|活动)?开始前|(?:会议|日程|事件|活动)前)\\s*)?"
                       "((?:%1\\s*)+)(?:前|之前|以前)?\\s*(?:提醒|通知)?(?:\\s*(\\S.*))?$")
            .arg(QString(chineseAmount).replace(QLatin1Char('('), QLatin1String("(?:"))));
    static const QRegularExpression chineseAmounts(chineseAmount);
    // In English: "15 minutes before", "1 hour 30 minutes before the start", "an hour before",
    // "2 days before at 9:00 AM", "30 min".
    static const QString englishAmount =
        QStringLiteral("(\\d+|an?|one|half an?)\\s*(minutes?|mins?|m|hours?|hrs?|h|days?|d|weeks?|wks?|w)\\.?");
    static const QRegularExpression english(
        QStringLiteral("^((?:%1\\s*(?:and\\s+|,\\s*)?)+)(?:(?:before|prior|early|ahead|in advance|beforehand)"
                       "(?:\\s+(?:the\\s+)?(?:start|event|meeting|appointment))?)?(?:\\s*at\\s+(\\S.*))?$")
            .arg(QString(englishAmount).replace(QLatin1Char('('), QLatin1String("(?:"))),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression englishAmounts(englishAmount, QRegularExpression::CaseInsensitiveOption);
    // As iCalendar writes an alarm's trigger: "-PT15M", "-P1D", "-PT1H30M", "TRIGGER:-PT15M"; a
    // trigger after the start ("PT15M") is no lead before it.
    static const QRegularExpression trigger(
        QStringLiteral("^(?:trigger\\s*[:;]\\s*(?:related\\s*=\\s*start\\s*[:;]\\s*)?)?([+-])?p(?:(\\d+)w)?(?:(\\d+)d)?"
                       "(?:t(?:(\\d+)h)?(?:(\\d+)m)?(?:(\\d+)s)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onTime(
        QStringLiteral(
            "^(?:准时|准时提醒|正点|开始时|(?:日程|事件|活动|会议)(?:开始|发生)时(?:提醒)?|at (?:the )?(?:time of "
            "(?:the )?)?(?:event|start)|at start time|on time|0 minutes? before)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dayOf(QStringLiteral("^(?:当天|当日)\\s*(\\S.*)$"));
    static const QRegularExpression offWords(
        QStringLiteral("^(?:不提醒|无|无提醒|无需提醒|不需要|没有|关|关闭|否|假|0|-|—|off|none|no|n|false|f|never|"
                       "no reminder|no alarm|n/a)$"),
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
    // The lead of amounts in their units, kept in the smallest of them; a time of day only after
    // days or weeks alone. A lead past the longest the event window offers in that unit is that
    // longest lead.
    struct TAmount
    {
        qint64 Amount;
        int Unit;
    };
    const auto lead = [&](const QList<TAmount> &AAmounts, const QString &ATime) {
        int unit = tuWeek;
        for (const TAmount &part : AAmounts)
        {
            if (part.Amount < 0)
                return TReminderText::Unknown;
            unit = std::min(unit, part.Unit);
        }
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        qint64 amount = 0;
        for (const TAmount &part : AAmounts)
        {
            const qint64 inUnit =
                TEventTaskUtils::AmountToMinutes(part.Unit, part.Amount) / TEventTaskUtils::AmountToMinutes(unit, 1);
            amount = inUnit > most - amount ? most : amount + inUnit;
        }
        const qint64 longest = TEventTaskUtils::MaxRemindAmount(unit);
        if (amount > longest)
        {
            ALead.Clamped = true;
            ALead.Given = QStringLiteral("%1 %2").arg(amount).arg(TEventTaskUtils::GetTimeUnitName(unit));
            ALead.Kept = QStringLiteral("%1 %2").arg(longest).arg(TEventTaskUtils::GetTimeUnitName(unit));
            amount = longest;
        }
        if (ATime.isEmpty())
        {
            ALead.Minutes = TEventTaskUtils::AmountToMinutes(unit, amount);
            return TReminderText::Lead;
        }
        if (AAmounts.size() != 1 || unit < tuDay || !readTime(ATime, ALead.Time))
            return TReminderText::Unknown;
        ALead.AtTime = true;
        ALead.Days = int(amount) * (unit == tuWeek ? 7 : 1);
        return TReminderText::Lead;
    };
    QRegularExpressionMatch match;
    if ((match = chinese.match(text)).hasMatch())
    {
        QList<TAmount> amounts;
        for (const QRegularExpressionMatch &part : chineseAmounts.globalMatch(match.captured(1)))
        {
            const QString unitText = part.captured(3);
            const bool minute = unitText.startsWith(QChar(u'分'));
            const bool hour = unitText.contains(QChar(u'时')) || unitText.startsWith(QChar(u'钟'));
            const bool day = unitText == QStringLiteral("天") || unitText == QStringLiteral("日");
            const int unit = minute ? tuMinute : hour ? tuHour : day ? tuDay : tuWeek;
            // Half an hour is 30 minutes, "一个半小时" 90; half of another unit is none the
            // window offers.
            const bool half = part.captured(1) == QStringLiteral("半") || part.captured(2).endsWith(QChar(u'半'));
            if (half && unit != tuHour)
                return TReminderText::Unknown;
            if (half)
                amounts.append({30, tuMinute});
            if (part.captured(1) == QStringLiteral("半"))
                continue;
            bool numeric = false;
            qint64 amount = part.captured(1).toLongLong(&numeric);
            if (!numeric)
                amount = ChineseNumber(part.captured(1));
            amounts.append({amount, unit});
        }
        return lead(amounts, match.captured(2));
    }
    if ((match = english.match(text)).hasMatch())
    {
        QList<TAmount> amounts;
        for (const QRegularExpressionMatch &part : englishAmounts.globalMatch(match.captured(1)))
        {
            const QChar unitLetter = part.captured(2).at(0).toLower();
            const int unit = unitLetter == QLatin1Char('m')   ? tuMinute
                             : unitLetter == QLatin1Char('h') ? tuHour
                             : unitLetter == QLatin1Char('d') ? tuDay
                                                              : tuWeek;
            const QString amountText = part.captured(1).toLower();
            if (amountText.startsWith(QLatin1String("half")))
            {
                if (unit != tuHour)
                    return TReminderText::Unknown;
                amounts.append({30, tuMinute});
                continue;
            }
            bool numeric = false;
            const qint64 amount = amountText.toLongLong(&numeric);
            amounts.append({numeric ? amount : 1, unit});
        }
        return lead(amounts, match.captured(2));
    }
    if ((match = trigger.match(text)).hasMatch())
    {
        QList<TAmount> amounts;
        bool given = false;
        const int units[] = {tuWeek, tuDay, tuHour, tuMinute};
        for (int i = 0; i < 4; ++i)
            if (match.capturedLength(i + 2) > 0)
            {
                given = true;
                amounts.append({match.captured(i + 2).toLongLong(), units[i]});
            }
        // Seconds: the whole minutes they make, so that it reminds no later than the file says.
        if (match.capturedLength(6) > 0)
        {
            given = true;
            amounts.append({(match.captured(6).toLongLong() + 59) / 60, tuMinute});
        }
        const bool zero = std::all_of(amounts.cbegin(), amounts.cend(), [](const TAmount &A) { return A.Amount == 0; });
        if (!given || (match.captured(1) != QLatin1String("-") && !zero))
            return TReminderText::Unknown;
        return lead(amounts, QString());
    }
    if (onTime.match(text).hasMatch())
        return TReminderText::Lead;
    if ((match = dayOf.match(text)).hasMatch())
        return lead({{0, tuDay}}, match.captured(1));
    if (offWords.match(text).hasMatch())
        return TReminderText::Off;
    if (onWords.match(text).hasMatch() || TkqUtils::TextToBool(text))
        return TReminderText::On;
    return TReminderText::Unknown;
}

namespace
{
// The number of a priority written as one ("1", "P2", "优先级3", "1级"); -1 for none.
int PriorityNumber(const QString &AText)
{
    static const QRegularExpression number(QStringLiteral("^(?:p|priority|优先级|级别)?\\s*(\\d{1,2})\\s*级?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = number.match(AText.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
} // namespace

TImportEventHelper::TPriorityScale TImportEventHelper::PriorityScaleOf(const QStringList &ATexts)
{
    int lowest = -1;
    int highest = -1;
    for (const QString &text : ATexts)
    {
        const int number = PriorityNumber(text);
        if (number < 0)
            continue;
        lowest = lowest < 0 ? number : std::min(lowest, number);
        highest = std::max(highest, number);
    }
    if (highest < 0)
        return TPriorityScale::None;
    if (lowest == 0 && highest <= 2)
        return TPriorityScale::Own;
    return highest <= 3 ? TPriorityScale::Three : highest <= 5 ? TPriorityScale::Five : TPriorityScale::Nine;
}

int TImportEventHelper::ReadPriority(const QString &AText, TPriorityScale AScale)
{
    const int number = PriorityNumber(AText);
    if (number >= 0)
    {
        switch (AScale)
        {
        case TPriorityScale::Own:
            return number <= prHigh ? number : -1;
        case TPriorityScale::Three:
            return number == 0 ? prNormal : number == 1 ? prHigh : number == 2 ? prNormal : number == 3 ? prLow : -1;
        case TPriorityScale::Five:
            return number == 0 ? prNormal : number <= 2 ? prHigh : number == 3 ? prNormal : number <= 5 ? prLow : -1;
        case TPriorityScale::Nine:
            return number == 0 || number == 5 ? prNormal : number <= 4 ? prHigh : number <= 9 ? prLow : -1;
        case TPriorityScale::None:
            return -1;
        }
    }
    // A word, perhaps with "优先级" or "priority" ("高优先级", "High priority").
    static const QRegularExpression priorityWord(QStringLiteral("\\s*(?:优先级|优先|priority)\\s*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString word = TChineseScript::ToSimplified(AText.simplified()).toLower();
    word.remove(priorityWord);
    static const QHash<QString, int> words = [] {
        QHash<QString, int> table;
        for (const char *high : {"高", "紧急", "急", "重要", "较高", "很高", "最高", "非常重要", "非常紧急", "特急",
                                 "high", "highest", "urgent", "important", "critical", "top", "!!!"})
            table.insert(QString::fromUtf8(high), prHigh);
        for (const char *normal : {"中", "普通", "一般", "正常", "中等", "无", "未指定", "normal", "medium", "moderate",
                                   "default", "none", "!!"})
            table.insert(QString::fromUtf8(normal), prNormal);
        for (const char *low : {"低", "较低", "很低", "最低", "不重要", "不急", "low", "lowest", "minor", "!"})
            table.insert(QString::fromUtf8(low), prLow);
        // This program's own texts.
        for (int priority = prLow; priority <= prHigh; ++priority)
            table.insert(TEventTaskUtils::GetPriorityItemText(priority).toLower(), priority);
        return table;
    }();
    return words.value(word, -1);
}

qint64 TImportEventHelper::ReadDuration(const QString &AText, int AUnit)
{
    const QString text = TChineseScript::ToSimplified(AText.simplified());
    if (text.isEmpty())
        return -1;
    // Hours and minutes on a clock: "1:30", "0:45:00".
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,3})[:：]([0-5]\\d)(?:[:：]([0-5]\\d))?$"));
    QRegularExpressionMatch match = clock.match(text);
    if (match.hasMatch())
        return match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong();
    // As iCalendar writes it: "PT1H30M", "P1D", "P1W".
    static const QRegularExpression period(
        QStringLiteral("^\\+?p(?:(\\d+)w)?(?:(\\d+)d)?(?:t(?:(\\d+)h)?(?:(\\d+)m)?(?:(\\d+)s)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if ((match = period.match(text)).hasMatch() && text.size() > 1 &&
        !text.endsWith(QLatin1Char('T'), Qt::CaseInsensitive))
        return match.captured(1).toLongLong() * 7 * 24 * 60 + match.captured(2).toLongLong() * 24 * 60 +
               match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong() +
               (match.captured(5).toLongLong() + 59) / 60;
    // A number alone, in the unit the header gives.
    bool number = false;
    const double alone = text.toDouble(&number);
    if (number)
        return AUnit < 0 || alone < 0 ? -1 : std::llround(alone * TEventTaskUtils::AmountToMinutes(AUnit, 1));
    // Amounts with their units, in Chinese or in English: "1小时30分钟", "1.5小时", "一个半小时",
    // "2 hours", "1h 30m", "45 min".
    // One amount: its number, "个半" or "个", its unit.
    static const QString onePart =
        QStringLiteral("(\\d+(?:\\.\\d+)?|[一二两三四五六七八九十]+|半)\\s*(个半|个)?\\s*"
                       "(分钟|分|小时|钟头|时间|天|日|周|星期|minutes?|mins?|m|hours?|hrs?|h|days?|d|weeks?|wks?|w)");
    static const QRegularExpression amounts(QStringLiteral("^(?:\\s*%1\\.?(?:\\s*(?:and|,)\\s*)?)+$").arg(onePart),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression amount(onePart, QRegularExpression::CaseInsensitiveOption);
    if (!amounts.match(text).hasMatch())
        return -1;
    double minutes = 0;
    for (const QRegularExpressionMatch &part : amount.globalMatch(text))
    {
        const QString unitText = part.captured(3).toLower();
        const QChar first = unitText.at(0);
        const int unit = first == QChar(u'分') || first == QLatin1Char('m') ? tuMinute
                         : unitText.contains(QChar(u'时')) || first == QChar(u'钟') || first == QLatin1Char('h')
                             ? tuHour
                         : first == QChar(u'天') || first == QChar(u'日') || first == QLatin1Char('d') ? tuDay
                                                                                                       : tuWeek;
        const QString amountText = part.captured(1);
        bool numeric = false;
        double value = amountText.toDouble(&numeric);
        if (!numeric)
            value = amountText == QStringLiteral("半") ? 0.5 : double(ChineseNumber(amountText));
        if (value < 0)
            return -1;
        // Half an hour is 30 minutes; half a day ("半天") says no length.
        const bool half = amountText == QStringLiteral("半") || part.captured(2).endsWith(QChar(u'半'));
        if (half && unit != tuHour)
            return -1;
        if (part.captured(2).endsWith(QChar(u'半')))
            value += 0.5;
        minutes += value * double(TEventTaskUtils::AmountToMinutes(unit, 1));
    }
    return std::llround(minutes);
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
                      : SameText(target, QLatin1String("Duration"))    ? &FDurationColumn
                                                                       : nullptr;
        if (column && *column < 0)
        {
            *column = i;
            columns << i;
        }
        if (SameText(target, QLatin1String("C_WholeDayFlag")) && FWholeDayColumn < 0)
            FWholeDayColumn = i;
    }
    columns << PreparePriority(ATargets);
    FRemindUnit = FRemindOnColumn < 0 ? -1 : TEventHeaderReader::LeadUnitOf(AHeaders.value(FRemindOnColumn));
    FRemindFromEnd = FRemindOnColumn >= 0 && TEventHeaderReader::NamesEndReminder(AHeaders.value(FRemindOnColumn));
    FDurationUnit = FDurationColumn < 0 ? -1 : TEventHeaderReader::LeadUnitOf(AHeaders.value(FDurationColumn));
    // An end iCalendar writes is the moment after the event: an all-day event's, the day after it.
    FExclusiveEnd = false;
    for (const QList<int> *ends : {&FEndColumns.Date, &FEndColumns.Time})
        for (const int column : *ends)
            FExclusiveEnd = FExclusiveEnd || TEventHeaderReader::IsCalendarEnd(AHeaders.value(column));
    return columns;
}

QList<int> TImportEventHelper::PreparePriority(const QStringList &ATargets)
{
    FPriorityColumn = -1;
    for (int i = 0; i < ATargets.size() && FPriorityColumn < 0; ++i)
        if (SameText(ATargets.at(i), QLatin1String("C_Priority")))
            FPriorityColumn = i;
    return FPriorityColumn < 0 ? QList<int>() : QList<int>{FPriorityColumn};
}

void TImportEventHelper::SurveyPriority(IImportDataProvider *AProvider)
{
    FPriorityScale = TPriorityScale::None;
    if (FPriorityColumn < 0)
        return;
    QStringList texts;
    for (AProvider->First(); !AProvider->Eof(); AProvider->Next())
        if (const QString text = AProvider->GetFieldValue(FPriorityColumn); !text.isEmpty())
            texts << text;
    AProvider->First();
    FPriorityScale = PriorityScaleOf(texts);
}

void TImportEventHelper::Survey(IImportDataProvider *AProvider)
{
    SurveyPriority(AProvider);
    if (FExclusiveEnd || FEndColumns.IsEmpty())
        return;
    // A file that writes the end of an all-day event as its last day has one-day events ending on
    // their first day; one that writes the day after has them ending the next day, and none on the
    // first. One such event may as well last two days: the file shows it with more than one. A
    // date with a time of day says itself which it is.
    constexpr int sampleSize = 1000;
    int sameDay = 0;
    int nextDay = 0;
    TImportRouteSink sink;
    sink.Taken = [](int) {};
    int read = 0;
    for (AProvider->First(); !AProvider->Eof() && read < sampleSize; AProvider->Next(), ++read)
    {
        TParts start;
        TParts end;
        int bad = -1;
        QString badText;
        if (!ReadParts(AProvider, FStartColumns, sink, start, bad, badText) ||
            !ReadParts(AProvider, FEndColumns, sink, end, bad, badText) || !start.HasDate || !end.HasDate ||
            end.HasTime)
            continue;
        const bool wholeDay =
            !start.HasTime ||
            (FWholeDayColumn >= 0 && TkqUtils::TextToBool(AProvider->GetFieldValue(FWholeDayColumn).trimmed()));
        if (!wholeDay)
            continue;
        if (TDateUtils::SameDate(end.Date, start.Date))
            ++sameDay;
        else if (TDateUtils::SameDate(end.Date, start.Date + 1))
            ++nextDay;
    }
    AProvider->First();
    FExclusiveEnd = nextDay > 1 && sameDay == 0;
}

bool TImportEventHelper::ReadRange(const QString &AText, bool AEndSide, bool ADayFirst,
                                   TImportOriginalDataParser::TDateTimeParts &AParts, TDateTime &AOther)
{
    TEventHeaderReader::TTimeRange range;
    if (!TEventHeaderReader::ReadTimeRange(AText, range))
        return false;
    using TParser = TImportOriginalDataParser;
    const auto withDate = [&](const QString &ATime) {
        return range.Date.isEmpty() ? ATime : range.Date + QLatin1Char(' ') + ATime;
    };
    TParser::TDateTimeParts from;
    TParser::TDateTimeParts to;
    if (!TParser::TextToDateTimeParts(withDate(range.FromDay + range.From), from, ADayFirst) || !from.HasTime ||
        !TParser::TextToDateTimeParts(range.ToDay + range.To, to) || to.HasDate || !to.HasTime)
        return false;
    // A part of the day written on one side only is the other's too ("下午2:00-3:30", "2:00-3:30
    // PM"), unless the end would then come before the start ("上午11:00-12:30", "11:00-1:00 PM").
    TParser::TDateTimeParts taken;
    if (range.ToDay.isEmpty() && !range.FromDay.isEmpty() &&
        TParser::TextToDateTimeParts(range.FromDay + range.To, taken) &&
        TDateUtils::TimeOf(taken.Value) >= TDateUtils::TimeOf(from.Value))
        to = taken;
    if (range.FromDay.isEmpty() && !range.ToDay.isEmpty() &&
        TParser::TextToDateTimeParts(withDate(range.ToDay + range.From), taken, ADayFirst) &&
        TDateUtils::TimeOf(taken.Value) <= TDateUtils::TimeOf(to.Value))
        from = taken;
    AParts = AEndSide ? to : from;
    if (AEndSide && from.HasDate)
    {
        // An end side's date is the range's date.
        AParts.HasDate = true;
        AParts.Value = TDateUtils::DateOf(from.Value) + TDateUtils::TimeOf(to.Value);
    }
    AOther = TDateUtils::TimeOf((AEndSide ? from : to).Value);
    return true;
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
            // A time column may say the event has none: it lasts the whole day.
            static const QRegularExpression allDay(QStringLiteral("^(?:全天|全日|整天|all[- ]?day)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
            if (text.isEmpty() || TImportOriginalDataParser::IsNoDate(text) ||
                (!dateColumn && allDay.match(text).hasMatch()))
            {
                if (!text.isEmpty())
                    read << column;
                continue;
            }
            TImportOriginalDataParser::TDateTimeParts parts;
            // (A range in one cell gives the other end's time too; the end's columns are the
            // helper's own FEndColumns.)
            TDateTime other = 0;
            const bool range = ReadRange(text, &AColumns == &FEndColumns, FDayFirst, parts, other);
            if (range && !AParts.HasOther)
            {
                AParts.HasOther = true;
                AParts.Other = other;
            }
            if ((!range && !TImportOriginalDataParser::TextToDateTimeParts(text, parts, FDayFirst)) ||
                (dateColumn && !parts.HasDate))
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
    // A range in one cell of one side gives the other side's time where its columns give none.
    if (FStart.HasOther && !FEnd.HasTime)
    {
        FEnd.HasTime = true;
        FEnd.Time = FStart.Other;
    }
    if (FEnd.HasOther && !FStart.HasTime)
    {
        FStart.HasTime = true;
        FStart.Time = FEnd.Other;
    }
    if (const QString priority = FPriorityColumn < 0 ? QString() : AProvider->GetFieldValue(FPriorityColumn).trimmed();
        !priority.isEmpty())
    {
        const int value = ReadPriority(priority, FPriorityScale);
        if (value < 0)
            ASink.Refuse(FPriorityColumn, priority, QStringLiteral("不是能识别的优先级"));
        else
            ASink.Place(QStringLiteral("C_Priority"), QString::number(value), FPriorityColumn);
    }

    const auto read = [&](int AColumn, bool ADate, bool &AGiven, TDateTime &AValue) {
        AGiven = false;
        const QString text = AColumn < 0 ? QString() : AProvider->GetFieldValue(AColumn).trimmed();
        if (text.isEmpty() || TImportOriginalDataParser::IsNoDate(text))
            return;
        TDateTime value = 0;
        if (!TImportOriginalDataParser::TextToDateTime(text, value, FDayFirst))
        {
            ASink.Refuse(AColumn, text, QStringLiteral("不是能识别的日期或时间"));
            return;
        }
        AGiven = true;
        AValue = ADate ? TDateUtils::DateOf(value) : TDateUtils::TimeOf(value);
        ASink.Taken(AColumn);
    };
    if (const QString length = FDurationColumn < 0 ? QString() : AProvider->GetFieldValue(FDurationColumn).trimmed();
        !length.isEmpty())
    {
        FDuration = ReadDuration(length, FDurationUnit);
        if (FDuration < 0)
            ASink.Refuse(FDurationColumn, length, QStringLiteral("不是能识别的时长"));
        else
            ASink.Taken(FDurationColumn);
    }
    read(FRemindDateColumn, true, FRemind.HasDate, FRemind.Date);
    read(FRemindTimeColumn, false, FRemind.HasTime, FRemind.Time);
    const QString on = FRemindOnColumn < 0 ? QString() : AProvider->GetFieldValue(FRemindOnColumn).trimmed();
    if (on.isEmpty())
        return;
    // A number alone in a column whose header gives its unit is a lead in that unit (0: none).
    bool number = false;
    const qint64 amount = on.toLongLong(&number);
    const QString lead = number && amount > 0 && FRemindUnit >= 0
                             ? QStringLiteral("提前%1%2").arg(amount).arg(TEventTaskUtils::GetTimeUnitName(FRemindUnit))
                             : on;
    switch (ReadReminderText(lead, FLead))
    {
    case TReminderText::Lead:
        FLeadGiven = true;
        FLead.FromEnd = FLead.FromEnd || FRemindFromEnd;
        if (FLead.FromEnd && !FLead.Clamped)
        {
            // Told once the start and the end are known (ApplyReminder).
            FRemindOnGiven = true;
            FRemindOn = true;
            FEndLeadPending = true;
            FEndLeadText = on;
            FSink = ASink;
            break;
        }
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
    FDuration = -1;
    FEndLeadPending = false;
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
        if (FEndLeadPending)
            FSink.Taken(FRemindOnColumn);
        FEndLeadPending = false;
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
        // (A lead before the end counts from the end.)
        TField *end = AInfo->FieldByName(EndTimeField);
        const TDateTime from = FLead.FromEnd && !IsEmptyDate(end) ? end->AsDateTime() : startTime;
        const TDateTime moment = FLead.AtTime
                                     ? TDateUtils::CombineDateTime(TDateUtils::DateOf(from) - FLead.Days, FLead.Time)
                                     : from - double(FLead.Minutes) / (24 * 60);
        const qint64 minutes =
            FLead.AtTime || FLead.FromEnd ? std::llround((startTime - moment) * 24 * 60) : FLead.Minutes;
        // The event reminds before its start: a lead before the end that comes after the start
        // reminds at that moment, and is named.
        if (FEndLeadPending)
        {
            if (minutes < 0)
                FSink.RefuseAll(FRemindOnColumn,
                                QStringLiteral("“%1”的值“%2”是在事件结束前提醒，这一时刻（%3）在事件开始之后，"
                                               "而事件的提醒只能设在开始前：已按这一时刻提醒导入。")
                                    .arg(FHeaders.value(FRemindOnColumn).trimmed(), FEndLeadText,
                                         DateTimeToQDateTime(moment).toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
            else
                FSink.Taken(FRemindOnColumn);
            FEndLeadPending = false;
        }
        if (FLead.FromEnd && minutes < 0)
        {
            type->SetAsInteger(rtSpecialTime);
            AInfo->FieldByName(QStringLiteral("C_RemindSpecialTime"))->SetAsDateTime(moment);
            return;
        }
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
        // (A duration without an end: the whole days it covers.)
        TDateTime lastDay = FEnd.HasDate    ? FEnd.Date
                            : FDuration > 0 ? startDate + std::ceil(double(FDuration) / (24 * 60)) - 1
                                            : startDate;
        // An end at 0:00, or a date alone where the file writes ends as the day after the last
        // (as iCalendar does), is the moment the event ends: its last day is the one before.
        const bool endsAtMidnight = FEnd.HasTime ? TDateUtils::TimeOf(FEnd.Time) == 0 : FExclusiveEnd;
        if (FEnd.HasDate && endsAtMidnight && lastDay > startDate)
            lastDay -= 1;
        start->SetAsDateTime(startDate);
        end->SetAsDateTime(std::max(lastDay, startDate) + 1);
        AInfo->FieldByName(QStringLiteral("C_WholeDayFlag"))->SetAsBoolean(true);
        return;
    }
    const TDateTime startTime = FStart.HasTime ? FStart.Time : TDateUtils::TimeOf(defaultStart);
    const TDateTime startValue = TDateUtils::CombineDateTime(startDate, startTime);
    start->SetAsDateTime(startValue);
    if (!FEnd.Given() && FDuration >= 0)
    {
        end->SetAsDateTime(startValue + double(FDuration) / (24 * 60));
        return;
    }
    if (!FEnd.Given())
    {
        // As long as a new event lasts.
        end->SetAsDateTime(FStart.Given() ? startValue + std::max(0.0, defaultEnd - defaultStart) : defaultEnd);
        return;
    }
    const TDateTime endDate = FEnd.HasDate ? FEnd.Date : startDate;
    TDateTime endValue = FEnd.HasTime ? TDateUtils::CombineDateTime(endDate, FEnd.Time)
                                      : TDateUtils::CombineDateTime(endDate, startTime);
    // An end time before the start time on the start's day (or with no day of its own) is the
    // next morning's: the event goes on over midnight.
    if (FEnd.HasTime && endValue < startValue && TDateUtils::SameDate(endDate, startDate))
        endValue += 1;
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
