/*
 * Writes the selected holidays from parsed holiday files into the data file as yearly all-day
 * events. MakeHolidayEvent turns a THolidayInfo into an unsaved event with its recurrence.
 * HolidayExists builds such an event only to compare its pattern, through FallsOn, with the stored
 * events of the same name. ImportHolidays drives both inside one connection transaction and
 * reports progress to a callback that may cancel. A cancel rolls back all the run's saves, while
 * one failed save is only counted and the run goes on.
 */
#include "model/holidays/HolidayFileImporter.h"

#include "foundation/core/kqErrorText.h"
#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/EventTaskLabelBase.h"
#include "model/records/InfoTypeMgr.h"
#include "model/recurrence/RecurrencePattern.h"
#include "platform/system/ScopeExit.h"

namespace
{
// One minute is 1.0 / 1440 of a day. The search therefore starts at 23:59 on the day before, and
// an occurrence at midnight of ADate is found. For ADate 1 Jan 10:00, the search starts at 31 Dec
// 23:59, and an occurrence at 1 Jan 00:00 gives true.
bool FallsOn(const TRecurrencePatternBase *APattern, TDateTime ADate)
{
    // The first occurrence that starts after the minute before the day begins.
    const TDateTime next = APattern->GetNextOccurrence(TDateUtils::DateOf(ADate) - 1.0 / 1440);
    return !TDateUtils::IsNullDateTime(next) && TDateUtils::SameDate(next, ADate);
}

// The event recurs yearly from AHoliday.StartDate with no end. It starts at minute 0 and lasts
// 1440 minutes, so it covers the whole day. AConnected is false in HolidayExists and true when
// importing.
TDomainPtr<Qv::TEvent> MakeHolidayEvent(const THolidayInfo &AHoliday, const QString &APlace, bool AConnected)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, AConnected);
    event->SetContent(AHoliday.Name);
    event->SetPlace(APlace);
    event->SetLabelID(Qv::TEvent::FindLabelIDOfType(TEventTaskLabelDefaults::HolidayLabelType));
    event->SetRecurrenceStartDate(AHoliday.StartDate);
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    recurrence->SetPattern(AHoliday.Pattern);
    recurrence->SetCalendarID(AHoliday.CalendarID);
    recurrence->SetAnnualSubPattern(AHoliday.SubPattern);
    recurrence->SetFestivalID(AHoliday.FestivalID);
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(AHoliday.StartDate);
    recurrence->SetStartTime(0);
    recurrence->SetDuration(1440);
    TRecurrencePatternBase *pattern = event->GetRecurrencePatternObject();
    KQ_ASSERT(pattern != nullptr);
    // When the recurrence gives no positive count of times, the recurrence end date is taken as
    // the 10th occurrence from the start date.
    const int times = recurrence->GetTimes() > 0 ? recurrence->GetTimes() : 10;
    event->SetRecurrenceEndDate(pattern->GetNthOccurrence(times, AHoliday.StartDate));
    return event;
}
} // namespace

int THolidayFileImporter::CountSelected(const QList<IHolidayFileInfoPtr> &AFiles)
{
    int count = 0;
    for (const IHolidayFileInfoPtr &file : AFiles)
        for (const THolidayInfo &holiday : file->GetHolidays())
            if (holiday.Selected)
                ++count;
    return count;
}

bool THolidayFileImporter::HolidayExists(const THolidayInfo &AHoliday)
{
    TkqConnectionBase *connection = OpenDataFileConnection();
    const QString condition =
        QStringLiteral("C_DeletedFlag = %1 AND C_Content = %2 AND C_RecurrencePattern <> %3")
            .arg(connection->BoolToSQL(false), connection->StrToSQL(AHoliday.Name), QString::number(rpNone));
    TDomainDataSet rows(TQvDataGateway::SelectWhere(QStringLiteral("T_Event"), QString(),
                                                    connection->GetColumnList(QStringLiteral("T_Event"), 1), 0,
                                                    condition),
                        Qv::TEvent::ClassInfo());
    // With no same-named recurring event there is nothing to compare, so the candidate event is
    // never built.
    if (rows.Eof())
        return false;
    // The candidate is built once, outside the loop, with no place. Only its recurrence pattern is
    // used.
    TDomainPtr<Qv::TEvent> candidate = MakeHolidayEvent(AHoliday, QString(), false);
    TRecurrencePatternBase *holidayPattern = candidate->GetRecurrencePatternObject();
    for (rows.First(); !rows.Eof(); rows.Next())
    {
        TDomainPtr<Qv::TEvent> existing = Qv::TEvent::CreateCopy(rows.GetRowObject(), false);
        TRecurrencePatternBase *pattern = existing->GetRecurrencePatternObject();
        if (pattern == nullptr)
            continue;
        // Either test counts as a duplicate. The first asks whether the stored series falls on the
        // holiday's day. The second asks whether the holiday's series falls on the stored series'
        // first day.
        if (FallsOn(pattern, AHoliday.StartDate))
            return true;
        const TDateTime first = TDateUtils::DateOf(existing->GetRecurrenceStartDate());
        if (holidayPattern != nullptr && FallsOn(holidayPattern, first))
            return true;
    }
    return false;
}

THolidayImportResult THolidayFileImporter::ImportHolidays(const QList<IHolidayFileInfoPtr> &AFiles,
                                                          const THolidayImportProgressEvent &AProgress,
                                                          bool ACheckDuplicate, int ARemindDays, bool ARemind)
{
    THolidayImportResult result;
    const int total = CountSelected(AFiles);
    TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    KQ_ASSERT(types != nullptr);
    const int typeID = Qv::TEvent::ClassInfo()->GetInfoTypeID();
    const int rootFolderID = types->GetRootFolderID(typeID);
    const QString rootFolderName = types->GetRootFolderName(typeID);

    bool cancel = false;
    // Without a callback, cancel is never set and the run cannot be cancelled.
    auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, cancel, total);
        return !cancel;
    };

    TkqConnectionBase *connection = OpenDataFileConnection();
    connection->BeginTrans();
    {
        // The handler tests InTransaction first because the cancel path rolls back itself before
        // returning.
        const TScopeFail rollback([connection] {
            if (connection->InTransaction())
                connection->RollbackTrans();
        });
        int position = 0;
        bool go = progress(position);
        for (const IHolidayFileInfoPtr &file : AFiles)
        {
            for (const THolidayInfo &holiday : file->GetHolidays())
            {
                if (!go)
                    break;
                if (!holiday.Selected)
                    continue;
                if (ACheckDuplicate && HolidayExists(holiday))
                    ++result.Skipped;
                else
                {
                    try
                    {
                        TDomainPtr<Qv::TEvent> event = MakeHolidayEvent(holiday, file->GetPlace(), true);
                        event->GetFolders()->Add(rootFolderID, rootFolderName);
                        if (ARemind)
                        {
                            event->SetRemindType(rtBeforeStart);
                            // The days are turned into minutes in 64 bits. For example, 3 days
                            // gives 4320 minutes.
                            event->SetRemindBeforeMinutes(qint64(ARemindDays) * 1440);
                        }
                        else
                            event->SetRemindType(rtNoRemind);
                        // A failed save takes back its own rows; the run goes on with the next.
                        event->Save();
                        ++result.Written;
                    }
                    catch (const std::exception &AError)
                    {
                        ++result.Failed;
                        result.Failures.append(QStringLiteral("%1：%2").arg(holiday.Name, TErrorText::Of(AError)));
                    }
                }
                // The position counts handled holidays, skipped and failed ones included. It grows
                // only for selected holidays, so without a cancel it ends at total.
                go = progress(++position);
            }
        }
        // A last call reports position equal to total. The callback can still cancel here, and
        // that takes back the whole run.
        if (go)
            go = progress(total);
        if (!go)
        {
            connection->RollbackTrans();
            // The counts and failure texts are cleared, so after a cancel the caller sees only
            // Cancelled.
            result = THolidayImportResult();
            result.Cancelled = true;
            return result;
        }
        connection->CommitTrans();
    }
    return result;
}
