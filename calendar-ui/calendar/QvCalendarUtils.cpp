/*
 * Text helpers for calendar values: view-kind names and combo boxes filled with the kinds as item
 * data, week and day numbers under the calendar options, and a date caption in the calendar locale
 * with the spare calendar's date appended. They also name the first-week-of-year choices. The fill
 * functions block the combo's signals, so clearing and refilling fires no change handlers.
 */
#include "calendar-ui/calendar/QvCalendarUtils.h"

#include "model/calendars/CalendarMgr.h"
#include "model/options/Options.h"
#include "foundation/core/kqUtils.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace
{
// Null when the manager, spare calendar or arithmetic is missing, or when the date lies outside
// the arithmetic's range; callers then skip the spare text.
const TCalendarArithmetic *SpareArithmeticFor(TDateTime ADate)
{
    TCalendarMgr *manager = TCalendarMgr::GetInstance(false);
    TCalendar *spare = manager ? manager->GetSpareCalendarFromOptions() : nullptr;
    const TCalendarArithmetic *arithmetic = spare ? spare->GetArithmetic() : nullptr;
    return arithmetic && arithmetic->IsDateInRange(TDateUtils::DateOf(ADate)) ? arithmetic : nullptr;
}
} // namespace

QString TQvCalendarUtils::GetViewKindName(TCalendarViewKind AKind)
{
    switch (AKind)
    {
    case TCalendarViewKind::cvkDay:
        return QStringLiteral("天");
    case TCalendarViewKind::cvkWeek:
        return QStringLiteral("周");
    case TCalendarViewKind::cvkMonth:
        return QStringLiteral("月");
    }
    KQ_ASSERT(false);
    return {};
}

void TQvCalendarUtils::FillViewKindItems(QComboBox *AItems)
{
    const QSignalBlocker blocker(AItems);
    AItems->clear();
    for (TCalendarViewKind kind : {TCalendarViewKind::cvkDay, TCalendarViewKind::cvkWeek, TCalendarViewKind::cvkMonth})
        AItems->addItem(GetViewKindName(kind), int(kind));
}

// Gives -1 when no item carries that kind.
int TQvCalendarUtils::GetViewKindIndex(QComboBox *AItems, TCalendarViewKind AKind)
{
    return AItems->findData(int(AKind));
}

TCalendarViewKind TQvCalendarUtils::GetViewKindFromIndex(QComboBox *AItems, int AIndex)
{
    // There is no range check: an index with no item gives invalid data, which toInt turns into 0.
    return TCalendarViewKind(AItems->itemData(AIndex).toInt());
}

QString TQvCalendarUtils::GetWeekAndDayText(TDateTime ADate)
{
    const TDateTime date = TDateUtils::DateOf(ADate);
    ICalendarOptions *options = TCalendarOptionsFactory::GetCalendarOptions();
    // Without calendar options, the first day of week is 1 and the rule is 0.
    const int firstDay = options ? options->GetFirstDayOfWeek() : 1;
    int rule = options ? options->GetFirstWeekOfYear() : 0;
    // Rule 0 ("使用系统设置") defers to the locale's first-week rule.
    if (rule == 0)
        rule = TCalendarUtils::GetLocaleFirstWeekOfYear();
    return QStringLiteral("第%1周 第%2天")
        .arg(TCalendarUtils::WeekOfYear(firstDay, rule, date))
        .arg(TCalendarUtils::DayOfYear(date));
}

QString TQvCalendarUtils::GetDateCaption(TDateTime ADate)
{
    const QDate date = DateTimeToQDate(ADate);
    const QLocale locale = TCalendarUtils::Locale();
    // QDate::dayOfWeek gives 1 to 7, the numbering QLocale::dayName takes.
    QString caption = QStringLiteral("%1 %2").arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat),
                                                  locale.toString(date, QStringLiteral("yyyy年M月d日")));
    if (const TCalendarArithmetic *spare = SpareArithmeticFor(ADate))
        caption = QStringLiteral("%1 %2").arg(
            caption, spare->PrefixWithName(spare->FormatLongDate(TDateUtils::DateOf(ADate), true)));
    return caption;
}

QString TQvCalendarUtils::GetFirstWeekOfYearName(int AChoice)
{
    switch (AChoice)
    {
    case 0:
        return QStringLiteral("使用系统设置");
    case 1:
        return QStringLiteral("开始于一月一日");
    case 2:
        return QStringLiteral("第一个全周");
    case 3:
        return QStringLiteral("第一个满四天的周");
    default:
        KQ_ASSERT(false);
        return {};
    }
}

void TQvCalendarUtils::FillFirstWeekOfYearItems(QComboBox *AItems)
{
    const QSignalBlocker blocker(AItems);
    AItems->clear();
    // Starts at 1, so the system-setting choice 0 is not offered.
    for (int choice = 1; choice <= 3; ++choice)
        AItems->addItem(GetFirstWeekOfYearName(choice), choice);
}
