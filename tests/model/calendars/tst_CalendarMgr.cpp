/*
 * Exercises the calendar registry and the calendar manager against one temporary data file created
 * in initTestCase. Tests switch the locale's AllowUseAllCalendars setting by writing a small
 * program folder of their own, and they pick a spare calendar through the options plus a change
 * notification; cleanup restores both after each test. The manager loads the T_Calendar rows when
 * the file opens or on Reload, and it publishes itself as calendar store and recurrence provider
 * only while it holds a Gregorian row. Later tests edit those rows with SQL, and the last one
 * closes and reopens the file.
 */
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarMapper.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/calendars/GregorianCalendar.h"
#include "KqTest.h"
#include "model/calendars/LunarCalendar.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/domain/kqMapperRegistry.h"

// The calendar registry, the calendar rows of an open data file and the calendar manager as the
// calendar store and recurrence calendar provider, under the locale's and the user's calendar options.
namespace
{
// Not globals: the calendar classes' own texts are not initialised before main().
QUuid GregorianGUID()
{
    return TGregorianCalendar::ClassInfo().GUID;
}
QUuid LunarGUID()
{
    return TLunarCalendar::ClassInfo().GUID;
}

void WriteText(const QString &AFileName, const QString &AText)
{
    // The missing parent folders are created first, so nested Language paths can be written.
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.toUtf8());
}

// A program folder of the test's own whose locale allows all calendars or not.
void UseLocale(bool AAllowUseAllCalendars)
{
    // A fresh folder is used on each call, and FreeInstance drops the cached locale so the next
    // reader loads Local.ini from the new folder.
    const QString folder = KqTest::NewTempFileName(QStringLiteral("-bin"));
    WriteText(folder + QStringLiteral("/Language/Language.ini"), QStringLiteral("[General]\nLanguage=Chs\n"));
    WriteText(folder + QStringLiteral("/Language/Chs/Local.ini"),
              QStringLiteral("[General]\nAllowUseAllCalendars=%1\n").arg(AAllowUseAllCalendars ? 1 : 0));
    TAppInfo::SetAppFolder(folder);
    TLocal::FreeInstance();
}

// What the options dialog does when the user picks a second calendar.
void ChooseSpareCalendar(const QUuid &AGUID)
{
    TOptions::GetInstance()->SetSpareCalendarGUID(AGUID);
    // Setting the GUID alone is not enough: the manager re-reads the spare calendar only on a
    // notification that includes ocbCalendar.
    TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbCalendar);
}

QList<int> CalendarIDs(quint8 AKind)
{
    // The list is seeded with 99 to show that GetCalendarIDs replaces the list rather than
    // appending to it; no expected list contains 99.
    QList<int> ids{99};
    TCalendarMgr::GetInstance()->GetCalendarIDs(AKind, ids);
    return ids;
}

QList<int> IDsOf(const QList<TCalendar *> &ACalendars)
{
    QList<int> ids;
    for (const TCalendar *calendar : ACalendars)
        ids.append(calendar->GetID());
    return ids;
}
} // namespace

class TestCalendarMgr : public QObject
{
    Q_OBJECT

    QString FFileName;
    TCalendarMgr *FMgr = nullptr;

    TkqConnectionBase *Connection()
    {
        return GetDataFileConnection();
    }

private slots:
    void initTestCase()
    {
        // The locale, units, calendar classes, mapper and manager are all in place before NewFile,
        // and the manager holds the new file's two rows without a Reload.
        UseLocale(false);
        RegisterDataFileUnits();
        TCalendarRegistry::RegisterCalendars();
        TCalendarMapper::Register();
        TCalendarMgr::RegisterInstance();
        FMgr = TCalendarMgr::GetInstance(false);
        QVERIFY(FMgr != nullptr);
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        // Unregistering the manager also withdraws it as the calendar store.
        TCalendarMgr::UnregisterInstance();
        QVERIFY(GetCalendarStore() == nullptr);
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TCalendarRegistry::Clear();
        TAppInfo::SetAppFolder(QString());
    }
    void cleanup()
    {
        // This runs after every test, so each test starts with a locale that forbids extra
        // calendars and with no spare calendar.
        UseLocale(false);
        ChooseSpareCalendar(QUuid());
    }

    void registryKeepsTheCalendarsInRegistrationOrder()
    {
        // Gregorian is registered first and is the only default; an unregistered GUID has index
        // -1, and asking for its name or registering Lunar a second time raises, leaving two
        // entries.
        QCOMPARE(TCalendarRegistry::GetCalendarGUIDs(), (QList<QUuid>{GregorianGUID(), LunarGUID()}));
        QCOMPARE(TCalendarRegistry::GetCalendarName(GregorianGUID()), QStringLiteral("公历"));
        QCOMPARE(TCalendarRegistry::GetCalendarName(LunarGUID()), QStringLiteral("农历"));
        QVERIFY(TCalendarRegistry::IsDefaultCalendar(GregorianGUID()));
        QVERIFY(!TCalendarRegistry::IsDefaultCalendar(LunarGUID()));
        QCOMPARE(TCalendarRegistry::IndexOf(LunarGUID()), 1);

        const QUuid unknown = QUuid::createUuid();
        QCOMPARE(TCalendarRegistry::IndexOf(unknown), -1);
        QVERIFY(!TCalendarRegistry::IsRegistered(unknown));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TCalendarRegistry::GetCalendarName(unknown));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TCalendarRegistry::RegisterCalendar(LunarGUID(), QStringLiteral("农历"), false));
        QCOMPARE(TCalendarRegistry::GetCalendarGUIDs().size(), 2);
    }

    void openFileHasItsCalendarRows()
    {
        QCOMPARE(FMgr->GetCount(), 2);
        // The new file holds two rows, ID 1 Gregorian and ID 2 lunar; each row returns the same
        // arithmetic object on every call.
        TCalendar *gregorian = FMgr->FindByID(1);
        TCalendar *lunar = FMgr->FindByID(2);
        QVERIFY(gregorian != nullptr && lunar != nullptr);
        QCOMPARE(gregorian->GetName(), QStringLiteral("公历"));
        QCOMPARE(lunar->GetName(), QStringLiteral("农历"));
        QVERIFY(gregorian->IsGregorianCalendar());
        QVERIFY(!lunar->IsGregorianCalendar());
        QCOMPARE(gregorian->GetCalendarGUID(), GregorianGUID());
        QVERIFY(gregorian->GetArithmetic()->IsGregorian());
        QCOMPARE(lunar->GetArithmetic()->GetGUID(), LunarGUID());
        QCOMPARE(lunar->GetArithmetic(), lunar->GetArithmetic());
        QCOMPARE(FMgr->FindByGUID(LunarGUID()), lunar);
        QVERIFY(FMgr->FindByGUID(QUuid::createUuid()) == nullptr);
        QVERIFY(FMgr->FindByID(3) == nullptr);
        QCOMPARE(FMgr->GetDefaultCalendar(), gregorian);
        QCOMPARE(FMgr->GetDefaultCalendarID(), 1);

        // Served to the date controls and to recurrences while the file is open.
        QCOMPARE(GetCalendarStore(), static_cast<IkqCalendarStore *>(FMgr));
        QCOMPARE(GetRecurrenceCalendarProvider(), static_cast<IRecurrenceCalendarProvider *>(FMgr));
    }

    void calendarIDsFollowTheOptions_data()
    {
        QTest::addColumn<bool>("allowAll");
        QTest::addColumn<QUuid>("spare");
        QTest::addColumn<QList<int>>("kind0");
        QTest::addColumn<QList<int>>("kind1");
        QTest::addColumn<QList<int>>("kind2");
        QTest::addColumn<QList<int>>("kind3");
        QTest::addColumn<int>("festivals");

        const QList<int> one{1};
        const QList<int> both{1, 2};
        // Kind 0 lists the usable calendars, kind 1 only the default, kind 2 the default plus a
        // usable spare that differs from it, and kind 3 every row with arithmetic, whatever the
        // locale says.
        QTest::newRow("default only") << false << QUuid() << one << one << one << both << 1;
        // The locale forbids a second calendar: the options' choice is ignored.
        QTest::newRow("spare forbidden by locale") << false << LunarGUID() << one << one << one << both << 1;
        QTest::newRow("all allowed, no spare") << true << QUuid() << both << one << one << both << 25;
        QTest::newRow("all allowed, lunar spare") << true << LunarGUID() << both << one << both << both << 25;
        QTest::newRow("spare is the default") << true << GregorianGUID() << both << one << one << both << 25;
        QTest::newRow("spare of no row") << true << QUuid::createUuid() << both << one << one << both << 25;
    }
    void calendarIDsFollowTheOptions()
    {
        QFETCH(bool, allowAll);
        QFETCH(QUuid, spare);
        QFETCH(QList<int>, kind0);
        QFETCH(QList<int>, kind1);
        QFETCH(QList<int>, kind2);
        QFETCH(QList<int>, kind3);
        QFETCH(int, festivals);
        UseLocale(allowAll);
        ChooseSpareCalendar(spare);

        QCOMPARE(CalendarIDs(0), kind0);
        QCOMPARE(CalendarIDs(1), kind1);
        QCOMPARE(CalendarIDs(2), kind2);
        QCOMPARE(CalendarIDs(3), kind3);
        QCOMPARE(IDsOf(FMgr->GetCalendars(false)), kind0);
        // IsUsableCalendar agrees with kind 0: the default is always usable, and an ID with no row
        // never is.
        QCOMPARE(FMgr->IsUsableCalendar(2), kind0.contains(2));
        QVERIFY(FMgr->IsUsableCalendar(1));
        QVERIFY(!FMgr->IsUsableCalendar(3));

        // Every festival of both calendars has a Gregorian date, so only the Gregorian calendar offers
        // festivals to recurrences: Easter and, when the lunar calendar is usable, the solar terms.
        QCOMPARE(IDsOf(FMgr->GetCalendars(true)), QList<int>{1});
        QVERIFY(FMgr->HasFestivalCalendars());
        const QList<TFestivalInfo> list = FMgr->GetFestivals();
        QCOMPARE(list.size(), festivals);
        // The first festival entry is {1, 1} and each later entry i is {i, 2}; the count is 1
        // while the locale forbids the lunar calendar and 25 otherwise.
        QCOMPARE(list.first(), (TFestivalInfo{1, 1}));
        for (int i = 1; i < list.size(); ++i)
            QCOMPARE(list.at(i), (TFestivalInfo{i, 2}));
        QVERIFY(FMgr->HasFestivals());
    }

    void spareCalendarIsTakenAnewOnlyWhenCalendarOptionsChange()
    {
        UseLocale(true);
        ChooseSpareCalendar(LunarGUID());
        // After an ocbCalendar notification, the spare calendar is the lunar row.
        QCOMPARE(FMgr->GetSpareCalendarFromOptions(), FMgr->FindByID(2));

        // Clearing the GUID with a notification that lacks ocbCalendar keeps the cached lunar
        // spare; a later notification that includes ocbCalendar reads the cleared option.
        TOptions::GetInstance()->SetSpareCalendarGUID(QUuid());
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbGeneral | ocbToday);
        QCOMPARE(FMgr->GetSpareCalendarFromOptions(), FMgr->FindByID(2));
        QCOMPARE(CalendarIDs(2), (QList<int>{1, 2}));

        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbGeneral | ocbCalendar);
        QVERIFY(FMgr->GetSpareCalendarFromOptions() == nullptr);
        QCOMPARE(CalendarIDs(2), QList<int>{1});
    }

    void calendarOptionsHandOutTheSpareCalendarRow()
    {
        UseLocale(true);
        ICalendarOptions *options = TCalendarOptionsFactory::GetCalendarOptions();
        // SetSpareCalendar stores the given row's GUID, and the options object hands the same row
        // back.
        TOptions::GetInstance()->SetSpareCalendar(FMgr->FindByID(2));
        QVERIFY(options->HasSpareCalendar());
        QCOMPARE(options->GetSpareCalendarGUID(), LunarGUID());
        QCOMPARE(options->GetSpareCalendar(), FMgr->FindByID(2));
        TOptions::GetInstance()->SetSpareCalendar(nullptr);
        QVERIFY(!options->HasSpareCalendar());
        QVERIFY(options->GetSpareCalendar() == nullptr);
    }

    void storeForwardsToTheRowsArithmetic()
    {
        IkqCalendarStore *store = GetCalendarStore();
        QVERIFY(store != nullptr);
        QCOMPARE(store->GetDefaultCalendarID(), 1);
        QCOMPARE(store->GetCalendarName(2), QStringLiteral("农历"));
        QVERIFY(store->CalendarExists(2));
        QVERIFY(!store->CalendarExists(3));

        // 2023 has a leap second month.
        QCOMPARE(store->GetMonthsInYear(2, 2023), 13);
        QCOMPARE(store->GetMonthsInYear(1, 2023), 12);
        // Lunar months are indexed from 1, so in 2023 index 3 is the leap month after month 2 and
        // month 3 moves to index 4; 2024 has no leap month 2.
        QCOMPARE(store->GetMonthOfIndex(2, 2023, 3), 2 + LeapMonthFlag);
        QCOMPARE(store->GetIndexOfMonth(2, 2023, 3), 4);
        QVERIFY(store->IsValidMonth(2, 2023, 2 + LeapMonthFlag));
        QVERIFY(!store->IsValidMonth(2, 2024, 2 + LeapMonthFlag));
        QCOMPARE(store->GetPlainMonth(2, 2 + LeapMonthFlag), 2);
        QCOMPARE(store->GetDaysInMonth(1, 2024, 2), 29);
        QCOMPARE(store->GetDayText(2, 2024, 1, 1), QStringLiteral("初一"));

        // Lunar 2024-1-1 and Gregorian 2024-02-10 are the same day, so encoding and decoding agree
        // in both directions.
        QCOMPARE(store->EncodeDate(2, 2024, 1, 1), EncodeDate(2024, 2, 10));
        int year = 0, month = 0, day = 0;
        store->DecodeDate(2, EncodeDate(2024, 2, 10), year, month, day);
        QCOMPARE((QList<int>{year, month, day}), (QList<int>{2024, 1, 1}));
        store->DecodeDate(1, EncodeDate(2024, 2, 10), year, month, day);
        QCOMPARE((QList<int>{year, month, day}), (QList<int>{2024, 2, 10}));

        const TCalendarArithmetic *lunar = FMgr->FindByID(2)->GetArithmetic();
        QCOMPARE(store->GetMinDate(2), lunar->GetMinDate());
        QCOMPARE(store->GetMaxDate(2), lunar->GetMaxDate());
        // The lunar arithmetic starts in 1901, later than the Gregorian minimum.
        QCOMPARE(GetCalendarMinYear(store, 2), 1901);
        QVERIFY(store->GetMinDate(1) < store->GetMinDate(2));
        QCOMPARE(store->FormatDate(2, EncodeDate(2024, 2, 10)), lunar->FormatDate(EncodeDate(2024, 2, 10)));
        QVERIFY(!store->FormatDate(2, EncodeDate(2024, 2, 10)).isEmpty());
        QCOMPARE(store->GetMonthName(2, 1), lunar->GetMonthName(1));

        // Calendar ID 3 has no row here, so store calls on it raise EAssertionFailed.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, store->GetMinDate(3));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, store->GetDayText(3, 2024, 1, 1));
    }

    void recurrencesTakeTheCalendarsAndCalendarOptions()
    {
        // A new recurrence takes the default calendar ID, the workdays and the first day of the
        // week from the options; the options are put back at the end of the test.
        TOptions::GetInstance()->SetWorkdays(Weekdays124());
        TOptions::GetInstance()->SetFirstDayOfWeek(1);
        TRecurrenceInfo info;
        QCOMPARE(info.GetCalendarID(), 1);
        QCOMPARE(info.GetWorkdays(), Weekdays124());
        QCOMPARE(info.GetFirstDayOfWeek(), 1);
        QVERIFY(info.GetCalendarArithmetic()->IsGregorian());
        info.SetCalendarID(2);
        QCOMPARE(info.GetCalendarArithmetic(), FMgr->FindByID(2)->GetArithmetic());
        // An ID with no row gives no arithmetic.
        QCOMPARE(FMgr->GetCalendarArithmetic(7), nullptr);
        TOptions::GetInstance()->SetWorkdays(DefaultWorkdays);
        TOptions::GetInstance()->SetFirstDayOfWeek(7);
    }

    void rowOfAnUnknownCalendarSystemIsNeitherListedNorServed()
    {
        UseLocale(true);
        // Inserts row 3 with a random GUID that matches no registered calendar. After Reload the
        // row is found but has no arithmetic, so CalendarExists, every kind list and the festival
        // list ignore it.
        Connection()->ExecSQL(QStringLiteral("INSERT INTO T_Calendar VALUES (3, %1, 'Mars', 0)")
                                  .arg(Connection()->StrToSQL(QUuid::createUuid().toString(QUuid::WithBraces))));
        FMgr->Reload();
        TCalendar *mars = FMgr->FindByID(3);
        QVERIFY(mars != nullptr);
        QVERIFY(mars->GetArithmetic() == nullptr);
        QVERIFY(!FMgr->CalendarExists(3));
        QCOMPARE(CalendarIDs(3), (QList<int>{1, 2}));
        QCOMPARE(IDsOf(FMgr->GetCalendars(false)), (QList<int>{1, 2}));
        QCOMPARE(FMgr->GetFestivals().size(), 25);

        // The spare calendar may name it too without harm.
        ChooseSpareCalendar(mars->GetCalendarGUID());
        // A spare calendar naming that row gives the same result as having no spare.
        QCOMPARE(CalendarIDs(2), QList<int>{1});

        // The row is removed again, so later tests see the two original rows.
        Connection()->ExecSQL(QStringLiteral("DELETE FROM T_Calendar WHERE C_ID = 3"));
        FMgr->Reload();
        QCOMPARE(FMgr->GetCount(), 2);
    }

    void fileWithoutGregorianRowIsRefused()
    {
        // With no row flagged Gregorian, Reload raises, leaves the list empty and withdraws the
        // store and the provider.
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Calendar SET C_IsGregorianCalendar = 0"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMgr->Reload());
        QCOMPARE(FMgr->GetCount(), 0);
        QVERIFY(GetCalendarStore() == nullptr);
        QVERIFY(GetRecurrenceCalendarProvider() == nullptr);
        // Flagging row 1 again lets Reload succeed and publish the manager once more.
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Calendar SET C_IsGregorianCalendar = -1 WHERE C_ID = 1"));
        FMgr->Reload();
        QCOMPARE(FMgr->GetDefaultCalendarID(), 1);
        QCOMPARE(GetRecurrenceCalendarProvider(), static_cast<IRecurrenceCalendarProvider *>(FMgr));
    }

    void closingTheFileEmptiesTheListUntilTheNextOpen()
    {
        // Closing the file empties the list: GetDefaultCalendarID raises, while the other queries
        // give empty or null results.
        TQvDBFileBase::GetInstance()->Close();
        QCOMPARE(FMgr->GetCount(), 0);
        QVERIFY(!FMgr->CalendarExists(1));
        QVERIFY(FMgr->GetDefaultCalendar() == nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FMgr->GetDefaultCalendarID());
        QVERIFY(FMgr->GetCalendars(false).isEmpty());
        QCOMPARE(CalendarIDs(3), QList<int>{});
        // The date controls fall back to plain Gregorian editors, recurrences to their defaults.
        QVERIFY(GetCalendarStore() == nullptr);
        QVERIFY(GetRecurrenceCalendarProvider() == nullptr);

        // Reopening the same file reloads both rows and makes the manager the calendar store
        // again.
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        QCOMPARE(FMgr->GetCount(), 2);
        QVERIFY(FMgr->CalendarExists(1));
        QCOMPARE(GetCalendarStore(), static_cast<IkqCalendarStore *>(FMgr));
    }

private:
    static quint8 Weekdays124()
    {
        // Bits 1, 2 and 4 are set, giving 2 + 4 + 16 = 22.
        return quint8((1 << 1) | (1 << 2) | (1 << 4));
    }
};

KQ_TEST_MAIN(TestCalendarMgr)
#include "tst_CalendarMgr.moc"
