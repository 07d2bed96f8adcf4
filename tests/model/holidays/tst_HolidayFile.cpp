/*
 * Tests the holiday file reader and importer: text is written to a temporary .qvh file in a chosen
 * encoding, parsed by THolidayFileParser::Parse, and each parsed holiday is flattened by Describe
 * into "name date sub-pattern pattern" strings that are compared with the expected rows. A mock
 * clock is fixed at 1 June 2025 for the whole run, so every Gregorian and Easter date in the
 * expectations falls in 2024. Before each test, init closes any open data file and creates a new
 * temporary one, so row counts from one import test never reach another. The import tests count
 * rows with SQL on that data file, then reload the written events and check on which days their
 * recurrence patterns fall.
 */
#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/calendars/EasterCalc.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/holidays/HolidayFileImporter.h"
#include "model/holidays/HolidayFileParser.h"
#include "model/options/Options.h"
#include "model/recurrence/RecurrencePattern.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextStream>

// Holiday definition files: the reader's forms of dates against the reference year, the encodings
// it accepts, and the importer that writes yearly whole-day events once.

namespace
{
// Shows a null date time as "-" rather than converting it, so a holiday without a start date still
// gives a readable row in a failed comparison.
QString Text(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue) ? QStringLiteral("-")
                                              : DateTimeToQDate(AValue).toString(QStringLiteral("yyyy-MM-dd"));
}

// Encodes the text with a QStringEncoder for the named encoding (GB18030 as well as the UTF-8
// default) and returns the new file name, or an empty name when the file cannot be opened for
// writing.
QString WriteFile(const QString &AText, const char *AEncoding = "UTF-8")
{
    const QString fileName = KqTest::NewTempFileName(QStringLiteral(".qvh"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QStringEncoder encoder(AEncoding);
    file.write(encoder.encode(AText));
    return fileName;
}

// "name date sub-pattern pattern" of every holiday.
QStringList Describe(const IHolidayFileInfoPtr &AInfo)
{
    // Holidays appear in the order GetHolidays returns them, so the expected lists must follow the
    // parser's order and not only the file's order.
    QStringList lines;
    for (const THolidayInfo &holiday : AInfo->GetHolidays())
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(holiday.Name, Text(holiday.StartDate))
                     .arg(holiday.SubPattern)
                     .arg(holiday.Pattern);
    return lines;
}

// The search starts one minute (1/1440 of a day) before midnight of ADate, so an occurrence at the
// start of that day is found; the date is accepted only if the next occurrence lands on ADate
// itself, e.g. for 2025-10-01 the search starts at 2025-09-30 23:59.
bool FallsOn(const TRecurrencePatternBase *APattern, const QDate &ADate)
{
    const TDateTime next = APattern->GetNextOccurrence(QDateToDateTime(ADate) - 1.0 / 1440);
    return !TDateUtils::IsNullDateTime(next) && DateTimeToQDate(next) == ADate;
}

int Count(const QString &ASQL)
{
    // Reads the first field of the first row as an integer, so it expects a scalar query such as
    // COUNT(*).
    return OpenDataFileConnection()->OpenQuery(ASQL, 0)->GetDataSet()->Fields(0)->AsInteger();
}

// The Gregorian first days of the eighth lunar months, from the golden lunar table.
QMap<int, QDate> EighthMonthStarts()
{
    // Maps each year to a date. It keeps only fixture lines of exactly four space-separated fields
    // whose second field is "8" and third is "0", taking the first field as the year and the
    // fourth as an ISO date. A missing fixture gives an empty map, which the import test rejects.
    QMap<int, QDate> starts;
    QFile file(KqTest::FixturePath(QStringLiteral("lunar/lunar-months.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return starts;
    QTextStream in(&file);
    while (!in.atEnd())
    {
        const QStringList parts = in.readLine().split(QLatin1Char(' '));
        if (parts.size() == 4 && parts[1] == QLatin1String("8") && parts[2] == QLatin1String("0"))
            starts.insert(parts[0].toInt(), QDate::fromString(parts[3], Qt::ISODate));
    }
    return starts;
}
} // namespace

// Test class whose member FClock holds the mock clock from initTestCase until cleanupTestCase, so
// every parse sees the same today.
class TestHolidayFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;

    // Writes the text as UTF-8 and parses it; the temporary file name comes from
    // KqTest::NewTempFileName.
    IHolidayFileInfoPtr ParseText(const QString &AText)
    {
        return THolidayFileParser::Parse(WriteFile(AText));
    }

private slots:
    void initTestCase()
    {
        // Units are registered before any test parses or imports, and FinalizeModelUnits in
        // cleanupTestCase undoes the model part.
        RegisterFoundationUnits();
        RegisterModelUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        // Today in 2025: every date is computed in 2024.
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    }
    void cleanupTestCase()
    {
        // The data file is closed before the model units are finalized; GetInstance(false) can
        // return null when no instance was made, hence the check.
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        FinalizeModelUnits();
        FClock.reset();
    }
    void init()
    {
        // QtTest calls init before every test function; the import test of two countries also
        // calls it directly to start its second scenario on an empty file.
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        // GetInstance() without false creates the instance when needed, and NewFile gives each
        // test its own temporary database.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void dateForms_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("holidays");
        // Rows expecting none hold only entries the parser must skip; the extra line Z still has
        // to produce its holiday.
        const QStringList none;
        QTest::newRow("day of the previous year")
            << "Gregorian"
            << "1.1,元旦,10.1,国庆节" << QStringList{"元旦 2024-01-01 0 4", "国庆节 2024-10-01 0 4"};
        QTest::newRow("odd number of parts") << "Gregorian"
                                             << "1.1,元旦,5.1" << none;
        QTest::newRow("empty name") << "Gregorian"
                                    << "1.1," << none;
        QTest::newRow("last day of February") << "Gregorian"
                                              << "2.-1,月末" << QStringList{"月末 2024-02-29 1 4"};
        QTest::newRow("before the month start") << "Gregorian"
                                                << "2.-40,月初" << QStringList{"月初 2024-02-01 1 4"};
        QTest::newRow("no such day") << "Gregorian"
                                     << "2.30,X,4.31,Y" << none;
        QTest::newRow("day 0") << "Gregorian"
                               << "3.0,X" << none;
        QTest::newRow("month out of range") << "Gregorian"
                                            << "13.1,X,0.1,Y,a.1,Z" << none;
        QTest::newRow("not two parts") << "Gregorian"
                                       << "1.1.1,X,11,Y" << none;
        QTest::newRow("fifth Sunday of a May with four") << "Gregorian"
                                                         << "5.5Sun,X" << QStringList{"X 2024-05-26 6 4"};
        QTest::newRow("weekday in lower case") << "Gregorian"
                                               << "11.4thu,感恩节" << QStringList{"感恩节 2024-11-28 6 4"};
        QTest::newRow("full weekday name") << "Gregorian"
                                           << "5.2Sunday,母亲节" << QStringList{"母亲节 2024-05-12 6 4"};
        QTest::newRow("weekday text too short") << "Gregorian"
                                                << "11.4Th,X" << none;
        QTest::newRow("last Monday") << "Gregorian"
                                     << "5.-1Mon,X" << QStringList{"X 2024-05-27 7 4"};
        QTest::newRow("zeroth weekday") << "Gregorian"
                                        << "5.0Mon,X" << none;
        QTest::newRow("no count") << "Gregorian"
                                  << "5.Mon,X" << none;
        // Beyond the weekdays a month has, the last of them, or the first counting from the end.
        QTest::newRow("counts beyond the weekdays of the month")
            << "Gregorian"
            << "5.6Sun,A,5.-9Mon,B,1.2147483647Mon,C,1.-2147483648Mon,D,1.-6Mon,E,1.-5Mon,F,1.5Mon,G"
            << QStringList{"A 2024-05-26 6 4", "B 2024-05-06 7 4", "C 2024-01-29 6 4", "D 2024-01-01 7 4",
                           "E 2024-01-01 7 4", "F 2024-01-01 7 4", "G 2024-01-29 6 4"};
        QTest::newRow("lunar day") << "Lunar"
                                   << "8.15,中秋节,1.1,春节"
                                   << QStringList{"中秋节 2024-09-17 0 4", "春节 2024-02-10 0 4"};
        QTest::newRow("lunar day beyond the month") << "Lunar"
                                                    << "12.30,X" << none;
        QTest::newRow("lunar last day") << "Lunar"
                                        << "12.-1,除夕" << QStringList{"除夕 2025-01-28 1 4"};
        QTest::newRow("Easter offsets") << "Special"
                                        << "Easter-2,受难日,easter+1,复活节星期一,EASTER0,复活节"
                                        << QStringList{"受难日 2024-03-29 0 5", "复活节星期一 2024-04-01 0 5",
                                                       "复活节 2024-03-31 0 5"};
        QTest::newRow("Easter without offset, other feasts") << "Special"
                                                             << "Easter,X,Pentecost49,Y,Easterx,Z" << none;
    }
    void dateForms()
    {
        QFETCH(QString, section);
        QFETCH(QString, value);
        QFETCH(QStringList, holidays);
        // A second line that is fine still counts when the first is skipped.
        const bool gregorian = section == QLatin1String("Gregorian");
        // For non-Gregorian rows the tested section is written first and a Gregorian section
        // follows.
        const QString text = gregorian ? QStringLiteral("[Gregorian]\nA=%1\nZ=6.1,儿童节\n").arg(value)
                                       : QStringLiteral("[%1]\nA=%2\n[Gregorian]\nZ=6.1,儿童节\n").arg(section, value);
        const IHolidayFileInfoPtr info = ParseText(text);
        QStringList expected = holidays;
        if (gregorian)
            expected.append(QStringLiteral("儿童节 2024-06-01 0 4"));
        else
            expected.prepend(QStringLiteral("儿童节 2024-06-01 0 4"));
        QCOMPARE(Describe(info), expected);
    }

    void infoSectionAndEncodings_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("GB18030") << QByteArray("GB18030");
    }
    void infoSectionAndEncodings()
    {
        QFETCH(QByteArray, encoding);
        const QString fileName =
            WriteFile(QStringLiteral("[Info]\nTitle=中国节日\nPlace=北京\nFolder=节日\\中国\n[Lunar]\n1=5.5,端午节\n"),
                      encoding.constData());
        const IHolidayFileInfoPtr info = THolidayFileParser::Parse(fileName);
        QCOMPARE(info->GetTitle(), QStringLiteral("中国节日"));
        QCOMPARE(info->GetPlace(), QStringLiteral("北京"));
        QCOMPARE(info->GetFolderPath(), (QStringList{"节日", "中国"}));
        QCOMPARE(Describe(info), QStringList{"端午节 2024-06-10 0 4"});
    }

    void missingFileReadsEmpty()
    {
        // A fresh temporary name points at no existing file; parsing it gives an empty result that
        // still reports IsReadable.
        const IHolidayFileInfoPtr info = THolidayFileParser::Parse(KqTest::NewTempFileName(QStringLiteral(".qvh")));
        QVERIFY(info->GetTitle().isEmpty());
        QVERIFY(info->GetHolidays().isEmpty());
        QVERIFY(info->IsReadable());
    }

    void skippedEntriesAreListed()
    {
        const IHolidayFileInfoPtr info = ParseText(QStringLiteral("[Gregorian]\n1=2.30,X,1.1,元旦\n2=1.1,A,2\n"));
        QCOMPARE(info->GetHolidays().size(), 1);
        QCOMPARE(info->GetSkippedEntries(), (QStringList{"2.30,X", "1.1,A,2"}));
    }

    void shippedFilesReadWhole()
    {
        const QDir folder(TLocal::GetHolidayFolder());
        const QStringList files = folder.entryList({QStringLiteral("*.qvh")}, QDir::Files, QDir::Name);
        // Needs at least five shipped files, sorted by name, so that the first one is the China
        // file checked below.
        QVERIFY(files.size() >= 5);
        for (const QString &name : files)
        {
            const IHolidayFileInfoPtr info = THolidayFileParser::Parse(folder.filePath(name));
            // The failure message names the file and joins its skipped entries, so a bad shipped
            // entry shows up directly.
            QVERIFY2(info->GetSkippedEntries().isEmpty(), qPrintable(name + info->GetSkippedEntries().join(' ')));
            QVERIFY2(!info->GetHolidays().isEmpty() && !info->GetTitle().isEmpty(), qPrintable(name));
        }
        const IHolidayFileInfoPtr china = THolidayFileParser::Parse(folder.filePath(files.first()));
        QCOMPARE(china->GetTitle(), QStringLiteral("中国节日"));
        QStringList names;
        for (const THolidayInfo &holiday : china->GetHolidays())
            names << holiday.Name;
        for (const char *name : {"元旦", "春节", "元宵节", "劳动节", "端午节", "七夕", "中秋节", "重阳节", "国庆节"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    }

    void shippedNamesAreSimplifiedChineseWithoutSubstituteTwins_data()
    {
        QTest::addColumn<QString>("fileName");
        const QDir folder(TLocal::GetHolidayFolder());
        for (const QString &name : folder.entryList({QStringLiteral("*.qvh")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void shippedNamesAreSimplifiedChineseWithoutSubstituteTwins()
    {
        QFETCH(QString, fileName);
        // Latin letters (with accents), kana, and characters written only in Traditional Chinese.
        static const QRegularExpression foreign(
            QStringLiteral("[A-Za-z\\x{00C0}-\\x{024F}\\x{3040}-\\x{30FF}聖節誕復難穌紀國統灣臺東會發時開長門車馬]"));
        const IHolidayFileInfoPtr info = THolidayFileParser::Parse(fileName);
        const QList<THolidayInfo> &holidays = info->GetHolidays();
        QVERIFY(!holidays.isEmpty());
        for (qsizetype i = 0; i < holidays.size(); ++i)
        {
            const THolidayInfo &holiday = holidays[i];
            QVERIFY2(!holiday.Name.contains(foreign), qPrintable(holiday.Name));
            // A substitute day ("X（更换日）") on the holiday's own date: the format cannot say "only
            // when the holiday falls on a Sunday".
            for (qsizetype j = i + 1; j < holidays.size(); ++j)
                QVERIFY2(
                    holidays[j].StartDate != holiday.StartDate ||
                        !(holidays[j].Name.contains(holiday.Name) || holiday.Name.contains(holidays[j].Name)),
                    qPrintable(
                        QStringLiteral("%1 / %2 %3").arg(holiday.Name, holidays[j].Name, Text(holiday.StartDate))));
        }
    }

    void importWritesYearlyWholeDayEventsOnce()
    {
        const IHolidayFileInfoPtr file =
            ParseText(QStringLiteral("[Info]\nTitle=测试\n[Gregorian]\n1=10.1,国庆节,11.4Thu,感恩节\n[Lunar]\n1=8.15,"
                                     "中秋节\n[Special]\n1=Easter-2,受难日\n"));
        for (THolidayInfo &holiday : file->GetHolidays())
            holiday.Selected = true;
        const int before = Count(QStringLiteral("SELECT COUNT(*) FROM T_Event"));
        // The arguments read as files, no progress callback, duplicate check on, three days,
        // reminders on; three days give the 4320 minutes (3 × 1440) checked below.
        THolidayImportResult result = THolidayFileImporter::ImportHolidays({file}, {}, true, 3, true);
        QCOMPARE(result.Written, 4);
        QCOMPARE(result.Failed, 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event")), before + 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_RemindType = 1 AND "
                                      "C_RemindBeforeMinutes = 4320 AND C_WholeDayFlag <> 0")),
                 4);
        // Each written event also gets one row in T_InfoFolder whose C_InfoID is the event's ID.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder f JOIN T_Event e ON e.C_ID = f.C_InfoID")), 4);

        // Each falls on its day in the next ten years; the lunar one on the fifteenth of the
        // eighth lunar month of the golden table.
        const QMap<int, QDate> eighthMonths = EighthMonthStarts();
        QVERIFY(!eighthMonths.isEmpty());
        IDataSetSourcePtr rows = TQvDataGateway::SelectWhere(
            QStringLiteral("T_Event"), QString(), QStringLiteral("C_ID"), 0, QStringLiteral("C_DeletedFlag = 0"));
        QMap<QString, TRecurrencePatternBase *> patterns;
        // events holds the loaded events while their raw pattern pointers are used below; patterns
        // is keyed by the event content, the holiday name.
        std::vector<TDomainPtr<Qv::TEvent>> events;
        for (TDataSet *set = rows->GetDataSet(); !set->Eof(); set->Next())
        {
            events.push_back(Qv::TEvent::Create(set->Fields(0)->AsInteger(), false));
            patterns.insert(events.back()->GetContent(), events.back()->GetRecurrencePatternObject());
        }
        for (int year = 2025; year <= 2034; ++year)
        {
            QDate thanksgiving(year, 11, 1);
            while (thanksgiving.dayOfWeek() != Qt::Thursday)
                thanksgiving = thanksgiving.addDays(1);
            // The first Thursday of November plus 21 days is the fourth Thursday: in 2025 that is
            // 6 + 21 = 27 November.
            thanksgiving = thanksgiving.addDays(21);
            const QDate easter = DateTimeToQDate(TEasterCalc::GetEasterDate(year));
            const struct
            {
                const char *Name;
                QDate Date;
            } expected[] = {{"国庆节", QDate(year, 10, 1)},
                            {"感恩节", thanksgiving},
                            {"中秋节", eighthMonths.value(year).addDays(14)},
                            {"受难日", easter.addDays(-2)}};
            for (const auto &day : expected)
            {
                TRecurrencePatternBase *pattern = patterns.value(QString::fromUtf8(day.Name));
                QVERIFY2(pattern != nullptr, day.Name);
                QVERIFY2(FallsOn(pattern, day.Date),
                         qPrintable(QStringLiteral("%1 %2").arg(day.Name, day.Date.toString(Qt::ISODate))));
                // A pattern that also matched the day after would pass the first check, so the
                // following day must not be an occurrence.
                QVERIFY2(!FallsOn(pattern, day.Date.addDays(1)), day.Name);
            }
        }

        // The second import of the same file writes nothing; without the check, all again.
        result = THolidayFileImporter::ImportHolidays({file}, {}, true, 3, true);
        QCOMPARE(result.Written, 0);
        QCOMPARE(result.Skipped, 4);
        // With the duplicate check off, the four holidays already stored are written a second
        // time.
        result = THolidayFileImporter::ImportHolidays({file}, {}, false, 3, true);
        QCOMPARE(result.Written, 4);
    }

    void duplicateCheckComparesNameAndDay()
    {
        // Same name twice on different days, no place: neither is the other's duplicate.
        const IHolidayFileInfoPtr file = ParseText(QStringLiteral("[Gregorian]\n1=1.1,新年,2.1,新年,3.1,春分\n"));
        for (THolidayInfo &holiday : file->GetHolidays())
            holiday.Selected = true;
        // With the last argument false no reminder is set, so no event gets a RemindType other
        // than 0.
        THolidayImportResult result = THolidayFileImporter::ImportHolidays({file}, {}, true, 5, false);
        QCOMPARE(result.Written, 3);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_RemindType <> 0")), 0);
        // Next year's reading of the same file (its dates a year later) is still the same holidays.
        FClock->Set(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        const IHolidayFileInfoPtr nextYear = ParseText(QStringLiteral("[Gregorian]\n1=1.1,新年,2.1,新年,3.2,春分\n"));
        for (THolidayInfo &holiday : nextYear->GetHolidays())
            holiday.Selected = true;
        result = THolidayFileImporter::ImportHolidays({nextYear}, {}, true, 5, false);
        // The clock is set back before the comparisons, because a failing QCOMPARE leaves the test
        // at once and would keep 2026 for later tests.
        FClock->Set(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
        QCOMPARE(result.Skipped, 2);
        QCOMPARE(result.Written, 1); // 春分 moved a day: another holiday
    }

    void twoCountriesShareTheirHolidayOfTheSameNameAndDay()
    {
        // The shipped files of China (no place) and the United States (place 美国) both hold 元旦 on 1 January:
        // imported one after the other, or together, it stands once.
        const QDir folder(TLocal::GetHolidayFolder());
        // Parses a shipped file by name and selects all its holidays for import.
        auto parse = [&](const char *AName) {
            const IHolidayFileInfoPtr file = THolidayFileParser::Parse(folder.filePath(QString::fromUtf8(AName)));
            for (THolidayInfo &holiday : file->GetHolidays())
                holiday.Selected = true;
            return file;
        };
        const QString newYear = QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Content = '元旦'");
        THolidayFileImporter::ImportHolidays({parse("01-China.qvh")}, {}, true, 5, false);
        THolidayImportResult result =
            THolidayFileImporter::ImportHolidays({parse("02-UnitedStates.qvh")}, {}, true, 5, false);
        QCOMPARE(Count(newYear), 1);
        // The United States import skips only 元旦, because 劳动节 falls on another day there.
        QCOMPARE(result.Skipped, 1);
        // 劳动节 of China (1 May) and of the United States (first Monday of September) are two holidays.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Content = '劳动节'")), 2);

        init();
        // Importing both files in one call also finds the duplicate within that call, not only
        // against rows already in the data file.
        result = THolidayFileImporter::ImportHolidays({parse("01-China.qvh"), parse("02-UnitedStates.qvh")}, {}, true,
                                                      5, false);
        QCOMPARE(Count(newYear), 1);
        QCOMPARE(result.Skipped, 1);
    }

    void onlySelectedHolidaysAndCancelTakesAllBack()
    {
        const IHolidayFileInfoPtr file = ParseText(QStringLiteral("[Gregorian]\n1=1.1,A,2.1,B,3.1,C,4.1,D\n"));
        QList<THolidayInfo> &holidays = file->GetHolidays();
        // Holidays A, C and D are selected and B is not, so the callback reports a total of 3.
        holidays[0].Selected = holidays[2].Selected = holidays[3].Selected = true;
        const int before = Count(QStringLiteral("SELECT COUNT(*) FROM T_Event"));
        QList<int> positions;
        THolidayImportResult result = THolidayFileImporter::ImportHolidays(
            {file},
            [&](int APosition, bool &ACancel, int ATotal) {
                positions << APosition;
                QCOMPARE(ATotal, 3);
                // Cancelling at position 2 must take back the rows written before it, so the event
                // count stays at its starting value.
                ACancel = APosition == 2;
            },
            false, 1, true);
        QVERIFY(result.Cancelled);
        QCOMPARE(result.Written, 0);
        QCOMPARE(positions, (QList<int>{0, 1, 2}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event")), before);

        positions.clear();
        result = THolidayFileImporter::ImportHolidays(
            {file}, [&](int APosition, bool &, int) { positions << APosition; }, false, 1, true);
        QCOMPARE(result.Written, 3);
        QCOMPARE(positions, (QList<int>{0, 1, 2, 3, 3}));
        // B was never selected, so no event for it is written.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Content = 'B'")), 0);
    }
};

KQ_TEST_MAIN(TestHolidayFile)
#include "tst_HolidayFile.moc"
