/*
 * Tests the event class against a new temporary data file, with the clock reading the member FNow;
 * init() resets it to 1 May 2024 09:10 before every slot. initTestCase registers the data-file
 * units, the info-type manager, calendars, folders, contacts, labels and events, writes two
 * contact options, and creates the file. All slots share that file, so rows from earlier slots
 * remain, and each query check looks only for the IDs its own slot created. Reopen closes and
 * reopens the file to show that state survives storage; the upkeep slot also uses it to trigger
 * the repair done at open time.
 */
#include "model/calendars/CalendarMapper.h"
#include "platform/system/Clock.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactMapper.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventLabel.h"
#include "model/events/EventLabelMapper.h"
#include "model/events/EventMapper.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/Folder.h"
#include "model/records/InfoBatchCommand.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "TestEventTimes.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "platform/system/ScopeExit.h"
#include "foundation/core/kqUtils.h"

#include <algorithm>
#include <utility>

// Events on a real data file: the shared event and task behaviour (defaults, save preparation,
// reminder times, attachments, recurrence over the row), the event's own rules, its changed and
// deleted occurrences, the queries, and the birthday events that follow their contacts.

namespace
{
// Written under the Contact section's SurnameManager and AbbrArithmetic keys in initTestCase,
// before the file is created.
const QString SurnameGUID = QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
const QString AbbrGUID = QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}");

using KqTest::At;
using KqTest::QueryCount;
using KqTest::TimeText;

// The mapper source goes back through the out-parameter, so the raw mapper pointer is used while
// the caller still holds its source. dynamic_cast gives null if the class's mapper is not an info
// mapper.
TInfoObjectMapper *InfoMapper(const TDomainClass *AClass, IDataMapperSourcePtr &ASource)
{
    ASource = TDataMapper::GetMapperSource(AClass);
    return dynamic_cast<TInfoObjectMapper *>(ASource->GetMapper());
}

// A daily series from 1 January 2024, 09:00 to 10:00, reminding 15 minutes ahead.
TDomainPtr<Qv::TEvent> NewDailySeries(const QString &AContent)
{
    // Returns the event unsaved. The one-hour span gives a recurrence duration of 60 minutes, and
    // with no range end the series runs forever from 1 January.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(At(2024, 1, 1, 9));
    event->SetEndTime(At(2024, 1, 1, 10));
    event->SetRemindBeforeMinutes(15);
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    recurrence->SetPattern(rpDaily);
    recurrence->SetDailySubPattern(dspEveryNDays);
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(EncodeDate(2024, 1, 1));
    return event;
}
} // namespace

class TestEvent : public QObject
{
    Q_OBJECT

    QString FFileName;
    // The clock source set in initTestCase reads this member on every call. Assigning it in the
    // middle of a slot, as the recurring-reminder slot does, moves "now" at once.
    TDateTime FNow = 0;

    // Closes and opens the same file read-write. This drops in-memory state and runs whatever
    // upkeep the file does on opening.
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
    }

private slots:
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        TCalendarRegistry::RegisterCalendars();
        TCalendarMapper::Register();
        TCalendarMgr::RegisterInstance();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        RegisterContactClasses();
        TEventLabelMapper::Register();
        RegisterEventClasses();
        // The lambda captures this, so cleanupTestCase resets the source before the test object is
        // destroyed.
        TClock::SetSource([this] { return DateTimeToQDateTime(FNow); });
        TOptions *options = TOptions::GetInstance();
        // The contact options are in place before the file is created and before any contact is
        // saved.
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("SurnameManager"), SurnameGUID);
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("AbbrArithmetic"), AbbrGUID);
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        // Restoring the default clock source first means no later call can read FNow from this
        // object.
        TClock::SetSource({});
        UnregisterEventClasses();
        TCalendarMgr::UnregisterInstance();
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
        TCalendarRegistry::Clear();
    }
    void init()
    {
        // Runs before each slot. Slots that move FNow do not affect the ones that follow.
        FNow = At(2024, 5, 1, 9, 10);
    }

    // --- event and task base ---

    void newEventTakesItsDefaultsFromTheClock()
    {
        // With the clock at 09:10, a new event starts at 09:30 and ends an hour later. It reminds
        // 30 minutes before the start and takes label 1, whose colour is default colour index 0:
        // label n uses index n - 1.
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        QCOMPARE(TimeText(event->GetStartTime()), QStringLiteral("2024-05-01 09:30"));
        QCOMPARE(TimeText(event->GetEndTime()), QStringLiteral("2024-05-01 10:30"));
        QCOMPARE(event->GetRemindType(), rtBeforeStart);
        QCOMPARE(event->GetRemindBeforeMinutes(), qint64(30));
        QCOMPARE(event->GetLabelID(), 1);
        QCOMPARE(event->GetColor(), TEventTaskLabelDefaults::GetColor(0));
        QCOMPARE(event->GetPriority(), epNormal);
        QCOMPARE(event->GetRecurrencePatternValue(), rpNone);
        QCOMPARE(event->GetCalendarIDValue(), 1);
        QVERIFY(!event->GetWholeDayFlag());
        QVERIFY(!event->GetHasSpecialItem());
        // The class metadata ties events to T_Event and makes C_Content their name column.
        const auto *meta = Qv::TEvent::ClassInfo();
        QCOMPARE(meta->GetTableName(), QStringLiteral("T_Event"));
        QCOMPARE(meta->GetNameFieldName(), QStringLiteral("C_Content"));
        QCOMPARE(meta->GetAllItemsCaption(), QStringLiteral("所有事件"));
        QCOMPARE(meta->GetImageIndex(), 26);
    }

    // One row per normalisation case. A whole-day event keeps only its dates. An event running
    // from midnight to midnight becomes whole-day even without the flag. Any other times are
    // stored as given.
    void saveNormalisesTimesAndRemindType_data()
    {
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<TDateTime>("end");
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<QString>("storedStart");
        QTest::addColumn<QString>("storedEnd");
        QTest::addColumn<bool>("storedWholeDay");
        QTest::newRow("whole day keeps only dates")
            << At(2024, 5, 1, 9, 30) << At(2024, 5, 2, 10) << true << "2024-05-01 00:00"
            << "2024-05-02 00:00" << true;
        QTest::newRow("midnight to midnight becomes whole day")
            << At(2024, 5, 3) << At(2024, 5, 4) << false << "2024-05-03 00:00"
            << "2024-05-04 00:00" << true;
        QTest::newRow("ordinary times stay") << At(2024, 5, 3, 8) << At(2024, 5, 3, 9) << false << "2024-05-03 08:00"
                                             << "2024-05-03 09:00" << false;
    }
    void saveNormalisesTimesAndRemindType()
    {
        QFETCH(TDateTime, start);
        QFETCH(TDateTime, end);
        QFETCH(bool, wholeDay);
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetStartTime(start);
        event->SetEndTime(end);
        event->SetWholeDayFlag(wholeDay);
        // The normalisation happens during Save, so the expected values are read from a fresh load
        // of the stored row rather than from this object.
        event->Save();
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), false);
        QTEST(TimeText(stored->GetStartTime()), "storedStart");
        QTEST(TimeText(stored->GetEndTime()), "storedEnd");
        QTEST(stored->GetWholeDayFlag(), "storedWholeDay");
    }

    void remindTimeOfASingleEventFollowsItsEdits()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetStartTime(At(2024, 5, 2, 10));
        event->SetEndTime(At(2024, 5, 2, 11));
        event->SetRemindBeforeMinutes(15);
        event->Save();
        // 10:00 minus the 15-minute lead gives 09:45, stored as the next reminder.
        QCOMPARE(TimeText(event->GetNextRemindTime()), QStringLiteral("2024-05-02 09:45"));

        // A snooze holds until something that decides the reminder changes.
        event->SetNextRemindTime(At(2024, 5, 2, 9, 50));
        event->Save();
        // Reloaded for editing (true), so that saving without changes shows the snoozed 09:50
        // being kept.
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), true);
        QCOMPARE(TimeText(stored->GetRemindTime()), QStringLiteral("2024-05-02 09:50"));
        stored->Save();
        QCOMPARE(TimeText(stored->GetNextRemindTime()), QStringLiteral("2024-05-02 09:50"));

        // Moving the start recomputes the reminder right away, before any save: 3 May 10:00 minus
        // 15 minutes is 09:45, and the snooze is dropped.
        stored->SetStartTime(At(2024, 5, 3, 10));
        stored->SetEndTime(At(2024, 5, 3, 11));
        QCOMPARE(TimeText(stored->GetRemindTime()), QStringLiteral("2024-05-03 09:45"));
        stored->Save();
        QCOMPARE(TimeText(Qv::TEvent::Create(event->GetID(), false)->GetNextRemindTime()),
                 QStringLiteral("2024-05-03 09:45"));

        // A snooze to 09:55 is saved, then the lead changes to 60 minutes. The lead decides the
        // reminder, so the time becomes 10:00 minus 60, which is 09:00.
        stored->SetNextRemindTime(At(2024, 5, 3, 9, 55));
        stored->Save();
        stored->SetRemindBeforeMinutes(60);
        QCOMPARE(TimeText(stored->GetRemindTime()), QStringLiteral("2024-05-03 09:00"));
        // A special time is used as given, even though it lies before the start.
        stored->SetRemindType(rtSpecialTime);
        stored->SetRemindSpecialTime(At(2024, 5, 1, 20));
        stored->Save();
        QCOMPARE(TimeText(stored->GetNextRemindTime()), QStringLiteral("2024-05-01 20:00"));
        // Before end counts from the end: 11:00 minus 60 minutes is 10:00. TimeText shows "-" for
        // the null time that no reminder leaves.
        stored->SetRemindType(rtBeforeEnd);
        QCOMPARE(TimeText(stored->GetRemindTime()), QStringLiteral("2024-05-03 10:00"));
        stored->SetRemindType(rtNoRemind);
        stored->Save();
        QCOMPARE(TimeText(stored->GetNextRemindTime()), QStringLiteral("-"));
    }

    void eventInfoIsCopiedWithItsLabelAndComment()
    {
        TDomainPtr<Qv::TEvent> source = NewDailySeries(QStringLiteral("周会"));
        source->SetPlace(QStringLiteral("二楼"));
        source->SetPriority(2);
        source->SetRemindSoundFile(QStringLiteral("ding.wav"));
        source->GetCommentField()->SetValue(QStringLiteral("<p>议程</p>"));
        source->SetLabelID(MinInt);
        source->SetColor(0x00FF00);
        TDomainPtr<Qv::TEvent> target = Qv::TEvent::Create(MinInt, true);
        // CopyEventInfo copies content, place, times, priority, reminder settings, the colour and
        // the comment field. 09:00 to 10:00 gives a duration of 60 minutes.
        TEventTaskUtils::CopyEventInfo(source.get(), target.get());
        QCOMPARE(target->GetContent(), QStringLiteral("周会"));
        QCOMPARE(target->GetPlace(), QStringLiteral("二楼"));
        QCOMPARE(target->GetStartTime(), source->GetStartTime());
        QCOMPARE(target->GetEndTime(), source->GetEndTime());
        QCOMPARE(target->GetPriority(), 2);
        QCOMPARE(target->GetRemindBeforeMinutes(), qint64(15));
        QCOMPARE(target->GetRemindSoundFile(), QStringLiteral("ding.wav"));
        QCOMPARE(target->GetColor(), 0x00FF00); // no label: the colour travels
        QCOMPARE(target->GetCommentField()->AsString(), QStringLiteral("<p>议程</p>"));
        QCOMPARE(TEventTaskUtils::GetDurationMinutes(target.get()), qint64(60));
    }

    void remindTimeOfAWholeDayEvent()
    {
        // On save the whole-day flag cuts the start to 3 May 00:00. A lead of 1440 minutes then
        // puts the reminder at 2 May 00:00, ignoring the 14:00 that was set.
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetStartTime(At(2024, 5, 3, 14));
        event->SetEndTime(At(2024, 5, 4, 14));
        event->SetWholeDayFlag(true);
        event->SetRemindBeforeMinutes(1440);
        event->Save();
        QCOMPARE(TimeText(event->GetNextRemindTime()), QStringLiteral("2024-05-02 00:00"));
    }

    void remindTimeOfARecurringEventIsPerOccurrence()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("晨会"));
        event->Save();
        // A series keeps no remind time of its own: the reminders compute one per occurrence.
        QCOMPARE(TimeText(event->GetNextRemindTime()), QStringLiteral("-"));
        // At 7 January 10:00 that day's 09:00 occurrence has passed, so the current-or-next
        // occurrence is 8 January 09:00, reminded 15 minutes earlier at 08:45.
        FNow = At(2024, 1, 7, 10);
        const TDateTime next = event->GetCurrentOrNextOccurrence(TEventTaskBase::Now());
        QCOMPARE(TimeText(next), QStringLiteral("2024-01-08 09:00"));
        QCOMPARE(TimeText(event->GetOccurrenceRemindTime(next)), QStringLiteral("2024-01-08 08:45"));

        // Dismissing works on the stored row by ID. It writes the following occurrence's reminder,
        // 9 January 08:45, and leaves the remind type as it was.
        Qv::TEvent::DismissOccurrenceReminder(event->GetID(), next);
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), false);
        QCOMPARE(TimeText(stored->GetNextRemindTime()), QStringLiteral("2024-01-09 08:45"));
        QCOMPARE(stored->GetRemindType(), rtBeforeStart);
    }

    void labelChangeSetsTheColourAtOnce()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        // Setting a label sets the colour at once: label 3 uses default colour index 2. With no
        // label (MinInt) the colour becomes EventTaskNoColor.
        event->SetLabelID(3);
        QCOMPARE(event->GetColor(), TEventTaskLabelDefaults::GetColor(2));
        event->SetLabelID(MinInt);
        QCOMPARE(event->GetColor(), EventTaskNoColor);
        // A lead of 2^40 minutes is clamped to the largest 32-bit signed value.
        event->SetRemindBeforeMinutes(qint64(1) << 40);
        QCOMPARE(event->GetRemindBeforeMinutes(), qint64(2147483647));
    }

    void rangeStartMovesTheSeriesStart()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("挪"));
        // Moving the range start moves the series start and end to that date. Their time of day
        // and the 60-minute duration stay.
        event->GetRecurrenceInfo()->SetRangeStartDate(EncodeDate(2024, 2, 5));
        QCOMPARE(TimeText(event->GetStartTime()), QStringLiteral("2024-02-05 09:00"));
        QCOMPARE(TimeText(event->GetEndTime()), QStringLiteral("2024-02-05 10:00"));
        QCOMPARE(event->GetRecurrenceInfo()->GetDuration(), qint64(60));
        // Changing the duration moves only the end: 09:00 plus 90 minutes gives 10:30.
        event->GetRecurrenceInfo()->SetDuration(90);
        QCOMPARE(TimeText(event->GetEndTime()), QStringLiteral("2024-02-05 10:30"));
        // The recurrence start time holds only the time of day, so adding the 5 February date
        // gives back 09:00.
        QCOMPARE(TimeText(event->GetRecurrenceInfo()->GetStartTime() + EncodeDate(2024, 2, 5)),
                 QStringLiteral("2024-02-05 09:00"));
    }

    void subPatternsBelongToTheirPattern()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
        recurrence->SetPattern(rpWeekly);
        // Under a weekly pattern the daily sub-pattern setter leaves the weekday mask alone, and
        // reading the daily sub-pattern fails by assertion.
        recurrence->SetWeekdays(quint8(1 << 3));
        recurrence->SetDailySubPattern(dspWorkdays);
        QCOMPARE(int(recurrence->GetWeekdays()), 1 << 3);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, recurrence->GetDailySubPattern());
        // NoFestivalID is stored as a null column and reads back as NoFestivalID.
        recurrence->SetFestivalID(NoFestivalID);
        QVERIFY(event->FieldByName(QStringLiteral("C_RecurrenceFestivalIdentifier"))->IsNull());
        QCOMPARE(recurrence->GetFestivalID(), NoFestivalID);
        // A pattern object exists only while the pattern is something other than rpNone. Without
        // one, asking for the next occurrence asserts.
        QVERIFY(event->GetRecurrencePatternObject() != nullptr);
        recurrence->SetPattern(rpNone);
        QVERIFY(event->GetRecurrencePatternObject() == nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, event->GetNextOccurrence(FNow));
    }

    void attachmentsAreRewrittenInOrderAndSurviveTheRecycleBin()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->GetAttachments()->Add(QStringLiteral("/tmp/a.txt"), QStringLiteral("一"));
        event->GetAttachments()->Add(QStringLiteral("/tmp/b.txt"), QStringLiteral("二"));
        event->Save();
        const int id = event->GetID();

        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        QCOMPARE(stored->GetAttachments()->GetCount(), 2);
        QVERIFY(!stored->GetModified());
        // FindByFileName matches regardless of case. Setting a comment to its current value does
        // not mark the event modified; a different value does.
        stored->GetAttachments()->FindByFileName(QStringLiteral("/TMP/B.TXT"))->SetComment(QStringLiteral("二"));
        QVERIFY(!stored->GetModified()); // the same comment
        stored->GetAttachments()->GetItem(0)->SetComment(QStringLiteral("改"));
        QVERIFY(stored->GetModified());
        stored->Save();
        // Saving rewrites the attachment rows in list order. The changed comment is on the first
        // row, and the second row carries order 2.
        IDataSetSourcePtr rows = TQvDataGateway::GetConnection()->OpenQuery(
            QStringLiteral("SELECT C_Order, C_Comment FROM T_EventAttachment WHERE C_EventID = %1 ORDER BY C_Order")
                .arg(id),
            0);
        TDataSet *dataSet = rows->GetDataSet();
        QCOMPARE(dataSet->RecordCount(), 2);
        QCOMPARE(dataSet->FieldByName(QStringLiteral("C_Comment"))->AsString(), QStringLiteral("改"));
        dataSet->Next();
        QCOMPARE(dataSet->FieldByName(QStringLiteral("C_Order"))->AsInteger(), 2);

        // A copy made from the stored event carries its attachments with their comments.
        TDomainPtr<Qv::TEvent> copy = Qv::TEvent::CreateCopy(stored.get(), true);
        QCOMPARE(copy->GetAttachments()->GetCount(), 2);
        QCOMPARE(copy->GetAttachments()->GetItem(0)->GetComment(), QStringLiteral("改"));

        // The first Delete only moves the event to the recycle bin and keeps its attachment rows.
        // Deleting the event again, now flagged as deleted, removes it and its attachments from
        // the file.
        stored->Delete();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventAttachment WHERE C_EventID = %1").arg(id)), 2);
        TDomainPtr<Qv::TEvent> deleted = Qv::TEvent::Create(id, true);
        QVERIFY(deleted->GetDeletedFlag());
        deleted->Delete();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventAttachment WHERE C_EventID = %1").arg(id)), 0);
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1").arg(id)), 0);
    }

    void clearReminderTurnsItOff()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        // A new event reminds by default, so once saved it has a next remind time.
        event->Save();
        QVERIFY(!TDateUtils::IsNullDateTime(event->GetNextRemindTime()));
        // ClearReminder works on the stored row by class and ID: it sets rtNoRemind and nulls the
        // next remind time.
        TEventTaskBase::ClearReminder(Qv::TEvent::ClassInfo(), event->GetID());
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), false);
        QCOMPARE(stored->GetRemindType(), rtNoRemind);
        QVERIFY(TDateUtils::IsNullDateTime(stored->GetNextRemindTime()));
    }

    // --- changed and deleted occurrences ---

    void deletedOccurrencesAreSkipped()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("跳过"));
        event->DeleteOccurrence(At(2024, 1, 8, 9));
        // Deleting the same occurrence twice records it once.
        event->DeleteOccurrence(At(2024, 1, 8, 9));
        QCOMPARE(event->GetDeletedItems()->GetCount(), 1);
        // Skipped before the save too, while the stored flag does not say so yet.
        QVERIFY(!event->GetHasSpecialItem());
        // The next occurrence after 7 January 10:00 skips the deleted 8 January and falls on the
        // 9th.
        QCOMPARE(TimeText(event->GetNextOccurrence(At(2024, 1, 7, 10))), QStringLiteral("2024-01-09 09:00"));
        // Save sets the special-item flag because a deleted occurrence is now stored.
        event->Save();
        QVERIFY(event->GetHasSpecialItem());

        // After a reopen the deleted occurrence comes back from the file. Even at 08:00 on the
        // 8th, before that day's start, the current-or-next occurrence is the 9th.
        Reopen();
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(event->GetID(), false);
        QVERIFY(stored->GetHasSpecialItem());
        QVERIFY(stored->IsOccurrenceDeleted(At(2024, 1, 8, 9)));
        QCOMPARE(TimeText(stored->GetNextOccurrence(At(2024, 1, 7, 10))), QStringLiteral("2024-01-09 09:00"));
        QCOMPARE(TimeText(stored->GetCurrentOrNextOccurrence(At(2024, 1, 8, 8))), QStringLiteral("2024-01-09 09:00"));
    }

    void changedOccurrenceKeepsOnlyItsOwnGroups()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("例会"));
        event->SetPlace(QStringLiteral("一楼"));
        event->Save();
        const int id = event->GetID();
        // A new changed occurrence starts as a copy of the series for that day: its content, and 8
        // January 09:00 to 10:00.
        TEventItem *item = event->GetOrCreateSpecialItem(At(2024, 1, 8, 9));
        QCOMPARE(item->GetContent(), QStringLiteral("例会"));
        QCOMPARE(TimeText(item->GetStartTime()), QStringLiteral("2024-01-08 09:00"));
        QCOMPARE(TimeText(item->GetEndTime()), QStringLiteral("2024-01-08 10:00"));
        // Only the content is changed, so on reload the item uses its own content and follows the
        // series for the place.
        item->SetContent(QStringLiteral("例会(改)"));
        event->Save();

        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        QVERIFY(stored->GetHasSpecialItem());
        TEventItem *storedItem = stored->FindSpecialItem(At(2024, 1, 8, 9));
        QVERIFY(storedItem != nullptr);
        QVERIFY(storedItem->GetUseOwnContent());
        QVERIFY(!storedItem->GetUseOwnPlace());
        // Another day than the series' first: the times are its own.
        QVERIFY(storedItem->GetUseOwnTimeSetting());

        // Series edits reach a changed occurrence only in the groups it does not own: the new
        // place shows on the 8th, and the new content does not.
        stored->SetContent(QStringLiteral("周会"));
        stored->SetPlace(QStringLiteral("二楼"));
        stored->Save();
        TDomainPtr<Qv::TEvent> again = Qv::TEvent::Create(id, true);
        TEventItem *again8 = again->FindSpecialItem(At(2024, 1, 8, 9));
        QCOMPARE(again8->GetContent(), QStringLiteral("例会(改)"));
        QCOMPARE(again8->GetPlace(), QStringLiteral("二楼"));

        // Found by date range through the calendar's query.
        IDataSetSourcePtr range = TEventGateway::FindEventsInRange(EncodeDate(2024, 1, 8), EncodeDate(2024, 1, 8), 0);
        QVERIFY(range->GetDataSet()->Locate(QStringLiteral("C_ID"), id, {}));

        // Removing the last changed occurrence clears the flag.
        again->RemoveSpecialItem(At(2024, 1, 8, 9));
        again->Save();
        QVERIFY(!Qv::TEvent::Create(id, false)->GetHasSpecialItem());
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 0);
    }

    void changedOccurrenceEqualToTheSeriesIsNotStored()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("同"));
        event->Save();
        // This occurrence falls on the series' first day, and its content is set back to the
        // series' own value. Nothing differs, so save stores no item and the flag stays off.
        TEventItem *item = event->GetOrCreateSpecialItem(At(2024, 1, 1, 9));
        item->SetContent(QStringLiteral("不同"));
        item->SetContent(QStringLiteral("同"));
        event->Save();
        QCOMPARE(
            QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(event->GetID())), 0);
        QVERIFY(!Qv::TEvent::Create(event->GetID(), false)->GetHasSpecialItem());
    }

    void newRecurrenceDropsEveryException()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("改周期"));
        event->Save();
        const int id = event->GetID();
        // One deleted occurrence and one changed occurrence, stored in T_DeletedEventItem and
        // T_EventItem.
        event->DeleteOccurrence(At(2024, 1, 3, 9));
        event->GetOrCreateSpecialItem(At(2024, 1, 4, 9))->SetPlace(QStringLiteral("别处"));
        event->Save();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 1);

        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        // Changing the frequency counts as a new recurrence. Save then removes every stored
        // changed and deleted occurrence and clears the flag.
        stored->GetRecurrenceInfo()->SetFrequency(2);
        stored->Save();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 0);
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_DeletedEventItem WHERE C_EventID = %1").arg(id)), 0);
        QVERIFY(!Qv::TEvent::Create(id, false)->GetHasSpecialItem());
    }

    void finalDeleteRemovesTheOccurrences()
    {
        TDomainPtr<Qv::TEvent> event = NewDailySeries(QStringLiteral("删"));
        event->DeleteOccurrence(At(2024, 1, 3, 9));
        event->GetOrCreateSpecialItem(At(2024, 1, 4, 9))->SetPlace(QStringLiteral("别处"));
        event->Save();
        const int id = event->GetID();
        // Moving the series to the recycle bin keeps its changed occurrence. The final delete of
        // the binned event removes its rows from both occurrence tables.
        event->Delete();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 1);
        Qv::TEvent::Create(id, true)->Delete();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 0);
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_DeletedEventItem WHERE C_EventID = %1").arg(id)), 0);
    }

    // --- queries ---

    void rangeQueryFindsSeriesThatMayOccur()
    {
        // The endless series from 2020 may occur in May and is found. The series starting 1 June
        // is not found.
        TDomainPtr<Qv::TEvent> old = NewDailySeries(QStringLiteral("2020起"));
        old->GetRecurrenceInfo()->SetRangeStartDate(EncodeDate(2020, 3, 1));
        old->Save();
        TDomainPtr<Qv::TEvent> june = NewDailySeries(QStringLiteral("六月起"));
        june->GetRecurrenceInfo()->SetRangeStartDate(EncodeDate(2024, 6, 1));
        june->Save();
        TDomainPtr<Qv::TEvent> single = Qv::TEvent::Create(MinInt, true);
        // Found because it starts at 23:00 on 31 May, the range's last day, and runs past
        // midnight. The event starting at 1 June 00:00 is not found, so the range covers up to the
        // end of its last day.
        single->SetStartTime(At(2024, 5, 31, 23));
        single->SetEndTime(At(2024, 6, 1, 1));
        single->Save();
        TDomainPtr<Qv::TEvent> later = Qv::TEvent::Create(MinInt, true);
        later->SetStartTime(At(2024, 6, 1, 0));
        later->SetEndTime(At(2024, 6, 1, 1));
        later->Save();
        // Began in April and runs into May: it shows in May too.
        TDomainPtr<Qv::TEvent> intoMay = Qv::TEvent::Create(MinInt, true);
        intoMay->SetStartTime(At(2024, 4, 28, 9));
        intoMay->SetEndTime(At(2024, 5, 2, 18));
        intoMay->Save();
        // It ends exactly at 1 May 00:00 and is not found: an event ending at the range's start
        // counts as outside it.
        TDomainPtr<Qv::TEvent> endsAtMay = Qv::TEvent::Create(MinInt, true);
        endsAtMay->SetStartTime(At(2024, 4, 30, 23));
        endsAtMay->SetEndTime(At(2024, 5, 1, 0));
        endsAtMay->Save();

        IDataSetSourcePtr range = TEventGateway::FindEventsInRange(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), 0);
        TDataSet *dataSet = range->GetDataSet();
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), intoMay->GetID(), {}));
        QVERIFY(!dataSet->Locate(QStringLiteral("C_ID"), endsAtMay->GetID(), {}));
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), old->GetID(), {}));
        QVERIFY(!dataSet->Locate(QStringLiteral("C_ID"), june->GetID(), {}));
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), single->GetID(), {}));
        QVERIFY(!dataSet->Locate(QStringLiteral("C_ID"), later->GetID(), {}));
        // After the event moves to the recycle bin, the range query no longer finds it.
        single->Delete();
        range = TEventGateway::FindEventsInRange(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), 0);
        QVERIFY(!range->GetDataSet()->Locate(QStringLiteral("C_ID"), single->GetID(), {}));
    }

    void remindQueryFindsDueSingleEventsAndSeries()
    {
        // Default reminder is 30 minutes before 10:00, so 09:30. The query at 09:00 misses it and
        // the query at 09:30 finds it, so a reminder due exactly at the queried time counts.
        TDomainPtr<Qv::TEvent> due = Qv::TEvent::Create(MinInt, true);
        due->SetStartTime(At(2030, 1, 1, 10));
        due->SetEndTime(At(2030, 1, 1, 11));
        due->Save();
        TDomainPtr<Qv::TEvent> silent = Qv::TEvent::Create(MinInt, true);
        silent->SetStartTime(At(2030, 1, 1, 10));
        silent->SetEndTime(At(2030, 1, 1, 11));
        silent->SetRemindType(rtNoRemind);
        silent->Save();
        // A series stores no remind time of its own, yet the remind query returns it, so series
        // are always candidates for reminding. The result holds no C_Comment column.
        TDomainPtr<Qv::TEvent> series = NewDailySeries(QStringLiteral("提醒"));
        series->Save();

        IDataSetSourcePtr early = TEventGateway::FindEventsToRemind(At(2030, 1, 1, 9));
        QVERIFY(!early->GetDataSet()->Locate(QStringLiteral("C_ID"), due->GetID(), {}));
        IDataSetSourcePtr found = TEventGateway::FindEventsToRemind(At(2030, 1, 1, 9, 30));
        TDataSet *dataSet = found->GetDataSet();
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), due->GetID(), {}));
        QVERIFY(!dataSet->Locate(QStringLiteral("C_ID"), silent->GetID(), {}));
        QVERIFY(dataSet->Locate(QStringLiteral("C_ID"), series->GetID(), {}));
        QVERIFY(dataSet->FindField(QStringLiteral("C_Comment")) == nullptr);

        // The rows a large file's reminder reads in the background: the same, with the columns of
        // a single event's reminder first and the others read when asked for, the series last.
        const auto [first, last] = TQvDataGateway::RowIDRange(QStringLiteral("T_Event"));
        IDataSetSourcePtr read =
            TEventGateway::FindEventsToRemindInBackground(At(2030, 1, 1, 9, 30), first, last, {})->Take();
        TDataSet *rows = read->GetDataSet();
        QCOMPARE(rows->RecordCount(), dataSet->RecordCount());
        // Fewer loaded fields than fields: only some columns are read at first.
        QVERIFY(rows->LoadedFieldCount() < rows->FieldCount());
        QList<int> singleIDs;
        QList<int> seriesIDs;
        // Once a series row appears, no single event may follow, so all single events come first.
        for (rows->First(); !rows->Eof(); rows->Next())
        {
            const bool recurring = rows->FieldByName(QStringLiteral("C_RecurrencePattern"))->AsInteger() != rpNone;
            QVERIFY(recurring || seriesIDs.isEmpty());
            (recurring ? seriesIDs : singleIDs) << rows->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        }
        QVERIFY(singleIDs.contains(due->GetID()));
        QVERIFY(seriesIDs.contains(series->GetID()));
        // Reading C_RecurrenceFrequency on a series row loads that column on demand, with the same
        // value as the full remind query.
        QVERIFY(rows->Locate(QStringLiteral("C_ID"), series->GetID(), {}));
        QCOMPARE(rows->FieldByName(QStringLiteral("C_RecurrenceFrequency"))->Value(),
                 dataSet->FieldByName(QStringLiteral("C_RecurrenceFrequency"))->Value());

        // Read a range of rowids at a time, the parts hold each row once.
        QList<int> inParts;
        // The two rowid ranges, first to first + 1 and first + 2 to last, split the table without
        // overlap. Each part holds fewer rows than the whole read, and their sorted IDs together
        // equal the whole read's.
        for (const auto &[from, to] : {std::pair(first, first + 1), std::pair(first + 2, last)})
        {
            IDataSetSourcePtr part =
                TEventGateway::FindEventsToRemindInBackground(At(2030, 1, 1, 9, 30), from, to, {})->Take();
            QVERIFY(part->GetDataSet()->RecordCount() < rows->RecordCount());
            for (part->GetDataSet()->First(); !part->GetDataSet()->Eof(); part->GetDataSet()->Next())
                inParts << part->GetDataSet()->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        }
        std::sort(inParts.begin(), inParts.end());
        QList<int> all = singleIDs + seriesIDs;
        std::sort(all.begin(), all.end());
        QCOMPARE(inParts, all);
    }

    void eventExistsComparesMissingValues()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetContent(QStringLiteral("元旦"));
        event->SetLabelID(MinInt);
        event->Save();
        // Values this event lacks are passed as MinInt or a null QString. EventExists matches them
        // against the event's empty fields: an actual place or label 1 makes it fail.
        const int frequency = MinInt;
        QVERIFY(TEventGateway::EventExists(QStringLiteral("元旦"), QString(), MinInt, rpNone, frequency, 1));
        QVERIFY(
            !TEventGateway::EventExists(QStringLiteral("元旦"), QStringLiteral("北京"), MinInt, rpNone, frequency, 1));
        QVERIFY(!TEventGateway::EventExists(QStringLiteral("元旦"), QString(), 1, rpNone, frequency, 1));
        QVERIFY(TEventGateway::IsRecurringEvent(event->GetID()) == false);
    }

    // --- birthday and anniversary events ---

    void birthdayEventFollowsTheContact()
    {
        // Saving a contact that has a birthday and its reminder on creates exactly one birthday
        // event, found by contact ID and anniversary type.
        TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->SetBirthday(EncodeDate(1980, 3, 15));
        contact->SetRemindBirthday(true);
        contact->Save();
        const QString name = contact->GetName();

        IDataSetSourcePtr found = TEventGateway::FindAnniversaryEvents(contact->GetID(), atBirthday, false, 0);
        QCOMPARE(found->GetDataSet()->RecordCount(), 1);
        const int eventID = found->GetDataSet()->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(eventID, false);
        // The event is whole-day and yearly on the day number, limited to 100 occurrences. From
        // 1980-03-15 that is 99 more years, ending 2079-03-15. It reminds the option's number of
        // days ahead, counted as days times 1440 minutes.
        QCOMPARE(event->GetContent(), name + QStringLiteral("的生日"));
        QCOMPARE(event->GetRecurrencePatternValue(), rpAnnually);
        QCOMPARE(event->GetRecurrenceInfo()->GetAnnualSubPattern(), mspDayNumber);
        QCOMPARE(event->GetRecurrenceTimes(), 100);
        QCOMPARE(TimeText(event->GetRecurrenceStartDate()), QStringLiteral("1980-03-15 00:00"));
        QCOMPARE(TimeText(event->GetRecurrenceEndDate()), QStringLiteral("2079-03-15 00:00"));
        QCOMPARE(TimeText(event->GetStartTime()), QStringLiteral("1980-03-15 00:00"));
        QCOMPARE(TimeText(event->GetEndTime()), QStringLiteral("1980-03-16 00:00"));
        QVERIFY(event->GetWholeDayFlag());
        QCOMPARE(event->GetLabelID(), 6);
        QCOMPARE(event->GetRemindBeforeMinutes(),
                 qint64(TOptions::GetInstance()->GetDefaultRemindBirthdayBeforeDays()) * 1440);
        QVERIFY(event->GetFolders()->GetCount() == 1);

        // A new birthday moves the event.
        contact->SetBirthday(EncodeDate(1981, 4, 20));
        contact->Save();
        event = Qv::TEvent::Create(eventID, false);
        QCOMPARE(TimeText(event->GetStartTime()), QStringLiteral("1981-04-20 00:00"));

        // The recycle bin turns the contact's reminder off, restoring turns it on again.
        event->Delete();
        QVERIFY(!TContact::Create(contact->GetID(), false)->GetRemindBirthday());
        IDataMapperSourcePtr source;
        event = Qv::TEvent::Create(eventID, false);
        InfoMapper(Qv::TEvent::ClassInfo(), source)->UndeleteInTransaction(event.get());
        QVERIFY(TContact::Create(contact->GetID(), false)->GetRemindBirthday());

        // Turning the reminder off deletes the event with its folder link.
        TDomainPtr<TContact> reloaded = TContact::Create(contact->GetID(), true);
        reloaded->SetRemindBirthday(false);
        reloaded->Save();
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1").arg(eventID)), 0);
        QCOMPARE(
            QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoID = %1 AND C_InfoTypeID = %2")
                           .arg(eventID)
                           .arg(Qv::TEvent::ClassInfo()->GetInfoTypeID())),
            0);
    }

    // A contact's birthday and anniversary events go into the recycle bin with it, one contact or
    // many, and come back with it: there the contact reminds of nothing and its days are on no
    // calendar, and the recycle bin lists and empties them as the contact's, not as events of
    // their own. An event deleted on its own before stays in the recycle bin. The events'
    // observers hear of each move.
    void anniversaryEventsGoIntoTheRecycleBinWithTheirContact_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("one contact") << false;
        QTest::newRow("many contacts") << true;
    }
    void anniversaryEventsGoIntoTheRecycleBinWithTheirContact()
    {
        QFETCH(bool, batch);
        // Each contact gets a birthday and an anniversary event, because both reminders are on.
        const auto newContact = [](const QString &AName) {
            TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
            contact->SetFullName(AName);
            contact->SetBirthday(EncodeDate(1980, 6, 3));
            contact->SetRemindBirthday(true);
            contact->SetAnniversary(EncodeDate(2010, 6, 20));
            contact->SetRemindAnniversary(true);
            contact->Save();
            return contact->GetID();
        };
        const int both = newContact(QStringLiteral("王一"));
        const int other = newContact(QStringLiteral("王二"));
        // QueryCount here returns the single value the query selects, so the result is the event's
        // ID.
        const auto eventOf = [](int AContact, int AType) {
            return QueryCount(
                QStringLiteral("SELECT C_ID FROM T_Event WHERE C_AnniversaryContactID = %1 AND C_AnniversaryType = %2")
                    .arg(AContact)
                    .arg(AType));
        };
        // The order is: first contact birthday, first anniversary, second birthday, second
        // anniversary. Index 3 is the event deleted on its own below.
        const QList<int> events{eventOf(both, atBirthday), eventOf(both, atAnniversary), eventOf(other, atBirthday),
                                eventOf(other, atAnniversary)};
        // The second contact's anniversary went into the recycle bin on its own.
        Qv::TEvent::Create(events[3], false)->Delete();

        const QString yes = TQvDataGateway::GetConnection()->BoolToSQL(true);
        // A nonzero C_DeletedFlag counts as deleted. The result keeps the order of events.
        const auto deletedOnes = [&] {
            QList<int> ids;
            for (const int id : events)
                if (QueryCount(QStringLiteral("SELECT C_DeletedFlag FROM T_Event WHERE C_ID = %1").arg(id)))
                    ids << id;
            return ids;
        };
        const auto listed = [](const IDataSetSourcePtr &ARows, const QList<int> &AOf) {
            QList<int> ids;
            for (TDataSet *rows = ARows->GetDataSet(); !rows->Eof(); rows->Next())
                if (const int id = rows->FieldByName(QStringLiteral("C_ID"))->AsInteger(); AOf.contains(id))
                    ids << id;
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        const auto shown = [&] {
            return listed(TEventGateway::FindEventsInRange(EncodeDate(2030, 1, 1), EncodeDate(2030, 12, 31), 0,
                                                           QStringLiteral("*")),
                          events);
        };
        // The remind query at 2031 finds every live one of these events, so an empty result means
        // they are all out of reminding.
        const auto reminding = [&] {
            return listed(TEventGateway::FindEventsToRemind(EncodeDate(2031, 1, 1)), events);
        };
        const auto inRecycleBin = [&] {
            return listed(TInfoObjectGateway::SelectDeletedInfos(QStringLiteral("T_Event"), 0), events);
        };
        QCOMPARE(shown(), events.mid(0, 3));
        QCOMPARE(reminding(), events.mid(0, 3));
        QCOMPARE(inRecycleBin(), QList<int>{events[3]});

        // Records each notification with the event's ID and deleted flag. heard() sorts the
        // records, so the order in which notifications arrive does not matter.
        struct TObserver : IDomainChangeObserver
        {
            QStringList Heard;
            void ObjectInserted(TDomainObject *) override
            {
            }
            void ObjectChanged(TDomainObject *AObject) override
            {
                Heard << QStringLiteral("changed %1 %2")
                             .arg(AObject->GetID())
                             .arg(static_cast<TInfoObject *>(AObject)->GetDeletedFlag());
            }
            void ObjectDeleted(TDomainObject *AObject) override
            {
                Heard << QStringLiteral("deleted %1 %2")
                             .arg(AObject->GetID())
                             .arg(static_cast<TInfoObject *>(AObject)->GetDeletedFlag());
            }
        } observer;
        TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
        notifications->RegisterChangedObserver(&observer, Qv::TEvent::ClassInfo(), true);
        notifications->RegisterDeletedObserver(&observer, Qv::TEvent::ClassInfo(), true);
        // Unregisters on scope exit, so a failing QCOMPARE, which returns early from the slot,
        // still takes the stack object out of the notification manager.
        const TScopeExit unregister([&] {
            notifications->RegisterChangedObserver(&observer, Qv::TEvent::ClassInfo(), false);
            notifications->RegisterDeletedObserver(&observer, Qv::TEvent::ClassInfo(), false);
        });
        const auto heard = [&] {
            QStringList told = observer.Heard;
            told.sort();
            observer.Heard.clear();
            return told;
        };

        // Declared outside the lambda so the info mapper's source stays held while the mapper is
        // used in each undelete.
        IDataMapperSourcePtr source;
        // The same move runs either as one batch command over both contacts or as one delete or
        // undelete per contact, depending on the data row.
        const auto move = [&](bool AIntoBin) {
            if (batch)
            {
                TInfoBatchCommand(TContact::ClassInfo(),
                                  AIntoBin ? TInfoBatchCommand::bcMoveToRecycleBin : TInfoBatchCommand::bcUndelete,
                                  {both, other})
                    .RunAll();
                return;
            }
            for (const int id : {both, other})
            {
                TDomainPtr<TContact> contact = TContact::Create(id, false);
                if (AIntoBin)
                    contact->Delete();
                else
                    InfoMapper(TContact::ClassInfo(), source)->UndeleteInTransaction(contact.get());
            }
        };

        move(true);
        // All four events are now flagged deleted. Only the three that were live are announced as
        // deleted, with the flag 1; the event already in the bin sends nothing.
        QCOMPARE(deletedOnes(), events);
        QVERIFY(shown().isEmpty());
        QVERIFY(reminding().isEmpty());
        // The recycle bin lists the contacts, not their events; emptying its events leaves them.
        QVERIFY(inRecycleBin().isEmpty());
        QCOMPARE(heard(), (QStringList{QStringLiteral("deleted %1 1").arg(events[0]),
                                       QStringLiteral("deleted %1 1").arg(events[1]),
                                       QStringLiteral("deleted %1 1").arg(events[2])}));
        // Emptying the events' kind skips events whose contact is in the recycle bin, so all four
        // remain flagged and stored.
        TRecycleBinManager::EmptyInfoType(Qv::TEvent::ClassInfo()->GetInfoTypeID());
        QCOMPARE(deletedOnes(), events);
        // The contacts keep their reminders, to come back with them.
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_ID IN (%1, %2) AND "
                                           "C_RemindBirthday = %3")
                                .arg(both)
                                .arg(other)
                                .arg(yes)),
                 2);

        // Undeleting the contacts brings back only the three events that went with them, each
        // announced as changed with the flag 0. The anniversary deleted on its own stays in the
        // bin, listed as an event again.
        move(false);
        QCOMPARE(deletedOnes(), QList<int>{events[3]});
        QCOMPARE(shown(), events.mid(0, 3));
        QCOMPARE(reminding(), events.mid(0, 3));
        QCOMPARE(inRecycleBin(), QList<int>{events[3]});
        QCOMPARE(heard(), (QStringList{QStringLiteral("changed %1 0").arg(events[0]),
                                       QStringLiteral("changed %1 0").arg(events[1]),
                                       QStringLiteral("changed %1 0").arg(events[2])}));

        // Emptied with the recycle bin, they go with their contacts.
        move(true);
        TRecycleBinManager::EmptyAll();
        for (const int id : events)
            QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1").arg(id)), 0);
        QCOMPARE(
            QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_ID IN (%1, %2)").arg(both).arg(other)),
            0);
    }

    // A file written before the events went along with their contact may hold a contact in the
    // recycle bin whose events are outside it: they go there as the file opens for writing (once: it
    // then carries the upkeep mark), and come back with the contact. A file opened read-only is left
    // as it is; other events and the events of live contacts stay where they are.
    void eventsLeftOutsideTheRecycleBinByAnOlderFileGoThereAsItOpens()
    {
        const auto newContact = [](const QString &AName) {
            TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
            contact->SetFullName(AName);
            contact->SetBirthday(EncodeDate(1975, 2, 11));
            contact->SetRemindBirthday(true);
            contact->SetAnniversary(EncodeDate(2001, 9, 9));
            contact->SetRemindAnniversary(true);
            contact->Save();
            return contact->GetID();
        };
        // Two contacts with a birthday and an anniversary event each, plus an unrelated series
        // that must stay untouched.
        const int binned = newContact(QStringLiteral("李旧"));
        const int live = newContact(QStringLiteral("李在"));
        TDomainPtr<Qv::TEvent> ordinary = NewDailySeries(QStringLiteral("例会"));
        ordinary->Save();
        // As an older program left it: the contact alone in the recycle bin, the file without the mark.
        TkqConnectionBase *connection = TQvDataGateway::GetConnection();
        const QString yes = connection->BoolToSQL(true);
        // Direct SQL puts the contact alone into the recycle bin. SQLite's user_version of 0 then
        // removes the upkeep mark from the file.
        connection->ExecSQL(
            QStringLiteral("UPDATE T_Contact SET C_DeletedFlag = %1 WHERE C_ID = %2").arg(yes).arg(binned));
        connection->ExecSQL(QStringLiteral("PRAGMA user_version = 0"));
        const auto deletedEventsOf = [&](const QString &AWhere) {
            return QueryCount(
                QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_DeletedFlag = %1 AND %2").arg(yes, AWhere));
        };
        const QString ofBinned = QStringLiteral("C_AnniversaryContactID = %1").arg(binned);
        const QString ofLive = QStringLiteral("C_AnniversaryContactID = %1").arg(live);
        const QString ofNobody = QStringLiteral("C_ID = %1").arg(ordinary->GetID());
        QCOMPARE(QueryCount(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE %1").arg(ofBinned)), 2);
        QCOMPARE(deletedEventsOf(ofBinned), 0);

        TQvDBFileBase *file = TQvDBFileBase::GetInstance();
        file->Close();
        // A read-only open does not run the upkeep, so the binned contact's events stay live.
        file->OpenReadOnly(FFileName, QString());
        QCOMPARE(deletedEventsOf(ofBinned), 0);
        // The read-write open runs the upkeep once and sets user_version to UpkeepMark. It moves
        // only the binned contact's two events; those of the live contact and the ordinary series
        // stay.
        Reopen();
        QCOMPARE(QueryCount(QStringLiteral("PRAGMA user_version")), TQvDBFileBase::UpkeepMark);
        QCOMPARE(deletedEventsOf(ofBinned), 2);
        QCOMPARE(deletedEventsOf(ofLive), 0);
        QCOMPARE(deletedEventsOf(ofNobody), 0);
        // None of the binned contact's events are still reminding after the upkeep.
        const IDataSetSourcePtr reminding = TEventGateway::FindEventsToRemind(EncodeDate(2031, 1, 1));
        int remindingOfBinned = 0;
        for (TDataSet *rows = reminding->GetDataSet(); !rows->Eof(); rows->Next())
            if (rows->FieldByName(QStringLiteral("C_AnniversaryContactID"))->AsInteger() == binned)
                ++remindingOfBinned;
        QCOMPARE(remindingOfBinned, 0);

        // Restored, the contact takes them back out.
        IDataMapperSourcePtr source;
        TDomainPtr<TContact> contact = TContact::Create(binned, false);
        // Undeleting the contact brings its events back. Because the mark is already set, the next
        // reopen leaves them live.
        InfoMapper(TContact::ClassInfo(), source)->UndeleteInTransaction(contact.get());
        QCOMPARE(deletedEventsOf(ofBinned), 0);
        Reopen();
        QCOMPARE(deletedEventsOf(ofBinned), 0);
    }

    void anniversaryTypeIsChecked()
    {
        TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("李四"));
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        // Anniversary type 3 is refused by assertion, even though the contact has a name.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, event->SetupAnniversaryEvent(contact.get(), 3, 0));
    }
};

KQ_TEST_MAIN(TestEvent)
#include "tst_Event.moc"
