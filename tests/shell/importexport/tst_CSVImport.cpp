/*
 * Tests the CSV import from start to finish. Each test feeds the reader, the field-matching rules
 * and the importer with generated bytes or fixture files. It then checks what arrives in a data
 * file made new for that test, or what the reader, the date and duration parsers, or the reminder
 * and priority readers return. The helpers in the anonymous namespace write temporary files and
 * read T_Contact and other tables back through the data file's connection.
 * TestCSVImport::ImportContacts chains the reader, rule manager, mapping, parser and importer in
 * the order an import runs them. init clears the learned rules and opens a new file before every
 * slot, and cleanup closes it, so no test sees another's contacts or learned mappings.
 */
#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFiles.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/ImportEventHelper.h"
#include "shell/importexport/ImportFieldMatchRule.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QHash>

#include <functional>

// The CSV import: the matching rules and what they learn, the reader's handling of real and broken
// files, and the import into a data file.
namespace
{
// The info type id of contacts. Every rule manager, importable-field list, root folder and import
// call in this file is keyed by it.
int ContactType()
{
    return TContact::ClassInfo()->GetInfoTypeID();
}

// Encodes text in the Chinese national code page. Several fixtures use it to give the reader bytes
// that are neither UTF-8 nor UTF-16, with no encoding passed to the reader.
QByteArray Gb18030(const QString &AText)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(AText);
}

// Writes the bytes to a new temporary file and returns its path; the suffix defaults to ".csv".
QString WriteFile(const QByteArray &ABytes, const QString &ASuffix = QStringLiteral(".csv"))
{
    // KqTest supplies a fresh name for each call, so two files written in one test never overwrite
    // each other.
    const QString name = KqTest::NewTempFileName(ASuffix);
    QFile file(name);
    // A file that cannot be opened, or is written short, ends the whole test run with qFatal. No
    // test then goes on to read a half-written file and report a misleading mismatch.
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// A contact field's value in every stored contact, in key order.
QStringList StoredValues(const QString &AField)
{
    // The field name is pasted into the SQL text, so AField must be a real column of T_Contact; a
    // wrong name makes the query fail rather than return an empty list.
    QStringList values;
    // Ordering by the key puts the rows in the order they were stored. The tests compare against
    // the file's row order, so they rely on the import giving keys in row order. The tests expect
    // an unset field to read back as an empty string here, as in {"13800000001", ""}.
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT %1 FROM T_Contact ORDER BY C_ID").arg(AField));
    for (rows->First(); !rows->Eof(); rows->Next())
        values << rows->Fields(0)->AsString();
    return values;
}

// Reads the first column of the first row and is meant for one-value queries such as SELECT
// Count(*). The row is not checked for Eof before it is read.
int Count(const QString &ASQL)
{
    // The SQL is run as given, so callers build it with arg() for the folder and type ids.
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(ASQL);
    return rows->Fields(0)->AsInteger();
}

// The field of each header of a layout, "Header=C_Field"; every other header maps to nothing.
QStringList ExpectedTargets(const QStringList &AHeaders, const QStringList &AMapped)
{
    // Maps each header to the text after its first '='. For "Birth Year=Birthday_Year" the key is
    // "Birth Year" and the value is "Birthday_Year", because section(…, 1) runs to the end of the
    // string. If a header is listed twice, insert keeps the later pair.
    QHash<QString, QString> fieldOf;
    for (const QString &pair : AMapped)
        fieldOf.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QStringList targets;
    // Goes through the file's own headers, not the listed pairs, so the result has exactly one
    // entry per column and follows the file's order. A header that is not listed gets value()'s
    // empty string, which stands for "maps to nothing". Repeated headers all get the same field.
    for (const QString &header : AHeaders)
        targets << fieldOf.value(header);
    return targets;
}

// The stored records of a table in key order, each as the sorted "C_Field=value" of the fields that
// hold what a file could have given (dates as days, times to the minute, the comment as its text).
QList<QStringList> StoredRecords(const QString &ATable, const QStringList &ASkipped,
                                 const std::function<bool(const QString &, const QString &)> &AKeep)
{
    // Each record becomes a list of "C_Field=value" texts. The comparison therefore does not
    // depend on the table's column order, nor on empty or bookkeeping columns.
    QList<QStringList> records;
    // SELECT * takes every column of the table, so a column added later shows up in the comparison
    // unless it is null, empty, filtered or listed in ASkipped.
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT * FROM %1 ORDER BY C_ID").arg(ATable));
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        QStringList record;
        for (int i = 0; i < rows->GetDataSet()->FieldCount(); ++i)
        {
            TField *field = rows->Fields(i);
            const QString name = field->FieldName();
            // A null column and a skipped column both leave no entry, so an expected record lists
            // only the fields the file gave.
            if (field->IsNull() || ASkipped.contains(name))
                continue;
            QString value;
            // Blob columns, such as the comment, are decoded as UTF-8 text so that they compare
            // with the plain text the file held.
            if (field->DataType() == TFieldType::ftBlob)
                value = QString::fromUtf8(field->AsBytes());
            else if (field->DataType() == TFieldType::ftDateTime)
            {
                // The stored TDateTime is turned into a QDateTime, so that Qt formats the moment
                // itself rather than its day-count number.
                const QDateTime moment = DateTimeToQDateTime(field->AsDateTime());
                // A birthday at midnight is written as its date alone, as in
                // "C_Birthday=1979-01-18". Any other moment, including a birthday with a time,
                // keeps hours and minutes, as in "yyyy-MM-dd hh:mm". The startsWith test also
                // covers any other column whose name begins with C_Birthday.
                value = moment.time() == QTime(0, 0) && name.startsWith(QLatin1String("C_Birthday"))
                            ? moment.toString(QStringLiteral("yyyy-MM-dd"))
                            : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
                // An anniversary is always cut to its first ten characters, the date, whatever
                // time it holds, so "2000-10-01 00:00" compares as "2000-10-01".
                if (name == QLatin1String("C_Anniversary"))
                    value = value.left(10);
            }
            else
                value = field->AsString();
            // Values that come out empty are dropped, as null ones are. AKeep can then drop pairs
            // that stand for "nothing given".
            if (!value.isEmpty() && AKeep(name, value))
                record << name + QLatin1Char('=') + value;
        }
        // Sorting makes the list independent of column order. The tests sort their expected lists
        // the same way before comparing.
        record.sort();
        records << record;
    }
    return records;
}

QList<QStringList> StoredContacts()
{
    // The skipped columns are filled by the import or by the record's own preparation (keys,
    // times, flags, orders, abbreviations, calendar and reminder settings), not by the file.
    return StoredRecords(QStringLiteral("T_Contact"),
                         {"C_ID", "C_CreationTime", "C_LastModificationTime", "C_DeletedFlag", "C_FullNameOrder",
                          "C_FullNameAbbr", "C_Title", "C_TitleOrder", "C_TitleAbbr", "C_BirthdayCalendarID",
                          "C_AnniversaryCalendarID", "C_RemindBirthday", "C_RemindAnniversary", "C_MailingAddressType"},
                         [](const QString &AName, const QString &AValue) {
                             // A gender of 2 is what valuesAreConverted finds stored for
                             // "unknown". It is dropped here so that a record whose file gave no
                             // gender matches an expected list without C_Gender.
                             return AName != QLatin1String("C_Gender") || AValue != QLatin1String("2");
                         });
}

// What one ImportContacts call produced. When the reader refuses the file, only Error and Problems
// are filled and Result stays default-constructed.
struct TRun
{
    // The importer's counts and lists: imported and failed records, columns left over, values
    // refused, per-column counts and whether the run was cancelled.
    TImportResult Result;
    QStringList Targets; // the automatic mapping, one field name per column
    QString Error;       // the reader's refusal
    // Problems the reader found in single lines while it kept the rest of the file, each with its
    // line number and text.
    QList<TImportFileProblem> Problems;
};
} // namespace

// QtTest test object. Every private slot is one test, and each slot with a "_data" twin runs once
// for every row that twin adds. init and cleanup wrap each run. FRoot holds the root folder of
// contacts in the file init opened.
class TestCSVImport : public QObject
{
    Q_OBJECT

    int FRoot = MinInt;

    // Lists the contact fields an import may fill; the mapping chooses its targets from these
    // pairs. A new list is built on each call.
    TFieldNameDisplayNamePairDynArray ContactFields()
    {
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(ContactType()).GetImportableFields(fields);
        return fields;
    }

    // Reads the file, maps its columns automatically and imports it into contacts.
    TRun ImportContacts(const QString &AFileName, const TImporter::TProgressCallback &AProgress = {})
    {
        // Every exit returns this value, so a caller always gets the reader's error and problems,
        // even when nothing was imported.
        TRun run;
        TCSVFileReader reader(AFileName);
        // The error text and problems are taken before the validity check, so a refused file still
        // reports why.
        run.Error = reader.GetErrorText();
        run.Problems = reader.GetProblems();
        // When the file is refused, Targets stays empty and Result keeps its defaults, which
        // badFiles compares against (0 imported).
        if (!reader.IsValid())
            return run;
        // The manager reads the shipped rules and any learned or custom rule file of the contact
        // type. init clears the learned folder, so only the files a test writes itself take part.
        TImportFieldMatchRuleManager rules(ContactType());
        // The mapping proposes a target field for each column from the reader's headers and the
        // rules. The loop below records those proposals before the import uses them.
        TImportTableDataFieldMapping mapping(&reader, rules, ContactFields());
        for (int i = 0; i < mapping.GetSourceCount(); ++i)
            run.Targets << mapping.GetTargetFieldAt(i);
        // The parser converts text values for T_Contact's fields, such as dates and genders, on
        // the importer's behalf.
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        // Imports into the contacts' root folder of the file opened in init. AProgress may be
        // empty; the tests that pass one count its calls or cancel through it.
        run.Result = TImporter::Import(&mapping, &reader, AProgress, FRoot, ContactType(), &parser);
        return run;
    }

    // Imports a fixture with the mapping the rules propose and checks every record: each field holds
    // exactly what the file gave it and nothing else; what has no field is named (ALeft: "列名=值数"),
    // and so is what a field refused; at least 95 of every hundred values, ARestating aside, are in
    // their place (ARestatingLeft of those are among the values named as left).
    void LayoutArrivesWhole(const QString &AFixture, const QList<QStringList> &ARecords, const QStringList &ALeft,
                            const QStringList &ARefused, int ARestating, int ARestatingLeft = 0)
    {
        // New contacts get a country; an imported one has only what its file gives.
        TOptions::GetInstance()->SetDefaultCountry(QStringLiteral("中国"));
        // The fixture is found under KqTest's fixture folder, and the mapping is the one the rules
        // propose; nothing is set by hand.
        const TRun run = ImportContacts(KqTest::FixturePath(AFixture));
        // An unreadable fixture stops the test here with the reader's own text.
        QVERIFY2(run.Error.isEmpty(), qPrintable(run.Error));
        QVERIFY(run.Problems.isEmpty());
        // A refused record would mean some value could not be stored at all, which none of these
        // layouts may cause.
        QCOMPARE(run.Result.Failed, 0);
        QCOMPARE(run.Result.Imported, ARecords.size());

        // Every record, each field holding exactly what the file gave it and nothing else.
        const QList<QStringList> stored = StoredContacts();
        // The lengths must match before the pairwise loop, or at() could run past the end of
        // stored.
        QCOMPARE(stored.size(), ARecords.size());
        for (int i = 0; i < ARecords.size(); ++i)
        {
            // The expected record is copied and sorted because StoredRecords sorts what it reads.
            QStringList expected = ARecords.at(i);
            expected.sort();
            QCOMPARE(stored.at(i), expected);
        }

        // Each left column becomes "Header=count", the same form as ALeft, so that names and
        // counts are compared in one go and in the importer's order.
        QStringList leftColumns;
        int leftValues = 0;
        for (const TImportResult::TLeftColumn &column : run.Result.LeftColumns)
        {
            leftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
            // leftValues adds up the values that reached no field; the share check below subtracts
            // them.
            leftValues += column.Values;
        }
        QCOMPARE(leftColumns, ALeft);
        QStringList refusedTexts;
        // Only the texts are compared. Their line numbers and the record names in parentheses are
        // part of each text.
        for (const TImportFileProblem &value : run.Result.SkippedValues)
            refusedTexts << value.Text;
        QCOMPARE(refusedTexts, ARefused);

        // At least 95 of every hundred values are in their place.
        TCSVFileReader reader(KqTest::FixturePath(AFixture));
        // Counts every non-blank cell of the file, header excluded, starting below zero by
        // ARestating. Cells that only restate another cell or a default are not expected to land
        // anywhere and are taken out of the base.
        int values = -ARestating;
        for (reader.First(); !reader.Eof(); reader.Next())
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                if (!reader.GetFieldValue(i).trimmed().isEmpty())
                    ++values;
        // Values in place are all values less those left (except the restating ones already taken
        // out of the base) and less those refused. Example: 200 cells, restating 25, gives 175.
        // With 2 left, none of them restating, and none refused, inPlace is 173; 173*100 = 17300
        // and 175*95 = 16625, so the check passes.
        const int inPlace = values - (leftValues - ARestatingLeft) - int(run.Result.SkippedValues.size());
        // The comparison multiplies both sides instead of dividing, so integer rounding cannot let
        // 94.9 of a hundred pass.
        QVERIFY2(inPlace * 100 >= values * 95, qPrintable(QStringLiteral("%1 of %2").arg(inPlace).arg(values)));
    }

private slots:
    void initTestCase()
    {
        // Registers the units the shell needs, such as info types, options and app folders, once
        // before any slot runs.
        KqTest::StartShellUnits();
    }

    void cleanupTestCase()
    {
        // Clears the app folder set up for the run, so that nothing after the tests keeps pointing
        // at it.
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        // Removes the learned and custom rule files, so that a mapping learned in one slot is
        // never proposed in the next.
        QDir(TAppInfo::GetCustomImportRuleFolder()).removeRecursively();
        // A country given to every new contact would stand for one the file gave.
        TOptions::GetInstance()->SetDefaultCountry(QString());
        // Sets the four IM titles to IM1…IM4. learnedMappingIsProposedAgain expects a learned IM
        // column under the key "IM1", which is the title set here.
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, QStringLiteral("IM%1").arg(i));
        // A new, empty data file for every slot. The second argument is an empty string.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        // Each new file has its own root folder, so the id is read again every time rather than
        // kept from the first slot.
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType());
    }

    void cleanup()
    {
        // Closing the file also ends the connection the temporary triggers of
        // databaseRefusalsFailAlone were created on.
        TQvDBFileBase::GetInstance()->Close();
    }

    void commaTextKeepsQuotedItems()
    {
        // The items cover a blank, a comma, embedded quotes and a plain Chinese word.
        const QStringList items{QStringLiteral("Mobile Phone"), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
                                QStringLiteral("手机")};
        // Join quotes the items that hold a blank, a comma or a quote, and doubles the inner
        // quotes. The plain 手机 stays bare, as the expected text shows.
        const QString text = TCommaText::Join(items);
        QCOMPARE(text, QStringLiteral("\"Mobile Phone\",\"a,b\",\"say \"\"hi\"\"\",手机"));
        // Splitting the joined text must give back exactly the items, so the learned-rule file can
        // hold any header.
        QCOMPARE(TCommaText::Split(text), items);
        // Unquoted text splits at blanks as well as at commas, so "a b, c" gives three items. That
        // is why Join quotes "Mobile Phone".
        QCOMPARE(TCommaText::Split(QStringLiteral("a b, c")), (QStringList{"a", "b", "c"}));
        // A single empty item is written as a pair of quotes, so it does not vanish into an empty
        // line.
        QCOMPARE(TCommaText::Join({QString()}), QStringLiteral("\"\""));
    }

    // The precedence of the rules: caption, learned rules, the program folder's; an expression that
    // does not compile is left out and the file's other rules still work.
    void rulesFollowTheirPrecedence()
    {
        // The custom rule file of contacts. Rules written here rank above the shipped ones.
        const QString custom = TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini");
        // FullName gets a quoted "Company" and a bare Kontakt. The regular-expression section gets
        // an unclosed bracket, which must not stop the GeneralRule entries from working.
        KqTest::WriteTextFile(custom, QStringLiteral("[GeneralRule]\nFullName=\"Company\",Kontakt\n"
                                                     "Nickname=Rufname\n[RegExprRule]\n"
                                                     "Office=([unclosed\n"));
        // The manager is built after the file is written, because it reads its rule files when it
        // is constructed.
        TImportFieldMatchRuleManager rules(ContactType());
        const TFieldNameDisplayNamePairDynArray fields = ContactFields();
        // Builds the mapping from a list of header names rather than a reader, and takes the
        // manager's match rule and the importable fields.
        TImportTableDataFieldMapping mapping(
            {QStringLiteral("  手机 "), QStringLiteral("Company"), QStringLiteral("kontakt"), QStringLiteral("Rufname"),
             QStringLiteral("E-Mail Address"), QStringLiteral("Unheard Of"), QStringLiteral("Mobile Phone")},
            rules.MatchRule(), fields);
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));   // the caption, blanks trimmed
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_FullName")); // custom beats the default file
        // "kontakt" in lower case matches the rule's "Kontakt", so matching ignores case.
        QCOMPARE(mapping.GetTargetFieldAt(2), QStringLiteral("C_FullName"));
        QCOMPARE(mapping.GetTargetFieldAt(3), QStringLiteral("C_Nickname")); // the broken expression spoils nothing
        QCOMPARE(mapping.GetTargetFieldAt(4), QStringLiteral("C_Email"));    // the shipped default rules
        // A header no rule names stays unmapped, an empty QString.
        QCOMPARE(mapping.GetTargetFieldAt(5), QString());
        // Two columns may propose the same field: column 0 by its caption and column 6 by a
        // shipped rule both map to C_Mobile.
        QCOMPARE(mapping.GetTargetFieldAt(6), QStringLiteral("C_Mobile"));
    }

    // Columns of the same name keep mappings of their own.
    void duplicateHeadersKeepTheirOwnMapping()
    {
        // Two columns with the same header, 手机, each get a mapping of their own.
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping({QStringLiteral("手机"), QStringLiteral("手机")}, rules.MatchRule(),
                                             ContactFields());
        // Changing the second column's target must not change the first's. Mappings are kept per
        // column index, not per header text.
        mapping.SetTargetFieldAt(1, QStringLiteral("C_Mobile2"));
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_Mobile2"));
    }

    // What the user maps by hand is written under the field's key and proposed for the next file;
    // a caption is never learned; an IM column is learned under the user's title for it.
    void learnedMappingIsProposedAgain()
    {
        // The same field list is used for learning and for the first mapping, so the pairs passed
        // to Learn are ones the mapping knows.
        const TFieldNameDisplayNamePairDynArray fields = ContactFields();
        // Finds the pair of a field name. An unknown name gives an empty pair.
        const auto field = [&](const QString &AName) {
            for (const TFieldNameDisplayNamePair &pair : fields)
                if (pair.FieldName == AName)
                    return pair;
            return TFieldNameDisplayNamePair();
        };
        {
            // The inner block ends the first manager before the file on disk is read, so the reads
            // below see only what Save wrote.
            TImportFieldMatchRuleManager rules(ContactType());
            TImportTableDataFieldMapping mapping({QStringLiteral("Handy Nr"), QStringLiteral("QQ号")},
                                                 rules.MatchRule(), fields);
            // "Handy Nr" is unknown to the shipped rules, so there is something to learn.
            QCOMPARE(mapping.GetTargetFieldAt(0), QString());
            // The header is learned with its blanks trimmed. Because "Handy Nr" holds a blank it
            // is stored in quotes, as the read-back below shows.
            rules.Storage()->Learn(QStringLiteral(" Handy Nr "), field(QStringLiteral("C_Mobile")));
            // 手机 is the field's own caption. Learning it must add nothing, so the Mobile key below
            // holds only "Handy Nr".
            rules.Storage()->Learn(QStringLiteral("手机"), field(QStringLiteral("C_Mobile")));
            // The IM field is learned under the user's title for it, which init set to IM1, and
            // not under the field name.
            rules.Storage()->Learn(QStringLiteral("QQ号"), field(QStringLiteral("C_IM")));
            rules.Storage()->Save();
        }
        // Reads the written rule file directly, to see which key each learned header went under.
        TMemIniFile custom(TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini"));
        QCOMPARE(custom.ReadString(QStringLiteral("GeneralRule"), QStringLiteral("Mobile"), QString()),
                 QStringLiteral("\"Handy Nr\""));
        QCOMPARE(custom.ReadString(QStringLiteral("GeneralRule"), QStringLiteral("IM1"), QString()),
                 QStringLiteral("QQ号"));

        // A new manager reads the saved file, just as the next import would.
        TImportFieldMatchRuleManager again(ContactType());
        // "handy nr" in lower case matches the learned "Handy Nr".
        TImportTableDataFieldMapping mapping({QStringLiteral("handy nr"), QStringLiteral("QQ号")}, again.MatchRule(),
                                             ContactFields());
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_IM"));

        // After IM1 is renamed, the learned entry sits under a title that no longer exists, so QQ号
        // no longer maps.
        TOptions::GetInstance()->SetIMTitle(1, QStringLiteral("微信"));
        TImportFieldMatchRuleManager renamed(ContactType());
        TImportTableDataFieldMapping after({QStringLiteral("QQ号")}, renamed.MatchRule(), ContactFields());
        QCOMPARE(after.GetTargetFieldAt(0), QString());
    }

    // Contact files as other programs write them map by themselves and import every row.
    void realWorldFilesImport_data()
    {
        // The rows give the file's bytes, the targets the rules must propose, and the full names,
        // mobiles and home streets the import must store, in file order.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mobiles");
        QTest::addColumn<QStringList>("streets");

        // A mail program: every header quoted, multi-word names, a street over two lines, a comma in
        // a company name, LF line ends.
        QTest::newRow("mail program")
            << QString::fromUtf8(
                   "\"First Name\",\"Last Name\",\"E-mail Address\",\"Mobile Phone\",\"Company\",\"Home Street\"\n"
                   "\"Wei\",\"Zhang\",\"zhang.wei@example.com\",\"13800000001\",\"Acme, Ltd.\",\"1 Long Road\nFlat "
                   "2\"\n"
                   "\"Ann\",\"Lee\",\"ann@example.org\",\"13800000002\",\"\",\"\"\n")
                   .toUtf8()
            << QStringList{"C_FirstName", "C_LastName", "C_Email", "C_Mobile", "C_Company", "C_HomeStreet"}
            << QStringList{"", ""} << QStringList{"13800000001", "13800000002"}
            << QStringList{"1 Long Road\nFlat 2", ""};
        // A web address book: UTF-8 with a byte-order mark, bare headers, CR LF.
        QTest::newRow("web address book")
            << QByteArray("\xEF\xBB\xBF") +
                   QString::fromUtf8("Name,Given Name,Family Name,Nickname,Gender,Birthday,Email Address,Mobile,"
                                     "Organization\r\n"
                                     "王小明,小明,王,明明,Male,1985-04-12,xm@example.cn,13900000001,星光科技\r\n"
                                     "李丽,丽,李,,Female,1990/5/6,lili@example.cn,13900000002,\r\n")
                       .toUtf8()
            << QStringList{"C_FullName", "C_FirstName", "C_LastName", "C_Nickname", "C_Gender",
                           "C_Birthday", "C_Email",     "C_Mobile",   "C_Company"}
            << QStringList{"王小明", "李丽"} << QStringList{"13900000001", "13900000002"} << QStringList{"", ""};
        // A spreadsheet saved in the Chinese code page: Chinese headers, trailing blank lines.
        QTest::newRow("spreadsheet GB18030")
            << Gb18030(QStringLiteral("姓名,单位,职位,手机号码,办公电话,电子邮箱,家庭地址\r\n"
                                      "赵六,红星机械厂,厂长,13700000001,010-66668888,zl@example.com,北京市朝阳区\r\n"
                                      "钱七,,,13700000002,,,\r\n\r\n\r\n"))
            << QStringList{"C_FullName",      "C_Company", "C_WorkPosition", "C_Mobile",
                           "C_BusinessPhone", "C_Email",   "C_HomeStreet"}
            << QStringList{"赵六", "钱七"} << QStringList{"13700000001", "13700000002"}
            << QStringList{"北京市朝阳区", ""};
        // A spreadsheet saved as Unicode text: UTF-16 with its mark, the cells separated by tabs, a
        // comma inside a cell.
        const QString tabbed = QStringLiteral("姓名\t手机\t单位\t家庭地址\r\n"
                                              "孙八\t13912345678\t八方,公司\t北京路1号\r\n"
                                              "周九\t13987654321\t\t\r\n");
        // The bytes are a little-endian UTF-16 mark and the text encoded to match. With tabs
        // between the cells, the comma in 八方,公司 is part of the company, not a separator.
        QTest::newRow("spreadsheet Unicode text, tabs")
            << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(tabbed))
            << QStringList{"C_FullName", "C_Mobile", "C_Company", "C_HomeStreet"} << QStringList{"孙八", "周九"}
            << QStringList{"13912345678", "13987654321"} << QStringList{"北京路1号", ""};
        // The same saved as text in the Chinese code page.
        QTest::newRow("spreadsheet text, tabs, GB18030")
            << Gb18030(tabbed) << QStringList{"C_FullName", "C_Mobile", "C_Company", "C_HomeStreet"}
            << QStringList{"孙八", "周九"} << QStringList{"13912345678", "13987654321"} << QStringList{"北京路1号", ""};
    }

    void realWorldFilesImport()
    {
        // No encoding or separator is passed anywhere: the reader has to find both from the bytes
        // of each row.
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, names);
        QFETCH(QStringList, mobiles);
        QFETCH(QStringList, streets);
        // Every row imports its bytes into the empty file init opened.
        const TRun run = ImportContacts(WriteFile(bytes));
        QCOMPARE(run.Error, QString());
        // The whole proposed mapping is compared, column by column, so one header that maps
        // wrongly or not at all fails the row.
        QCOMPARE(run.Targets, targets);
        // Each row's file holds exactly two records. A blank trailing line or a line break inside
        // quotes must not change that count.
        QCOMPARE(run.Result.Imported, 2);
        QCOMPARE(run.Result.Failed, 0);
        QVERIFY(run.Problems.isEmpty());
        QCOMPARE(StoredValues(QStringLiteral("C_Mobile")), mobiles);
        QCOMPARE(StoredValues(QStringLiteral("C_HomeStreet")), streets);
        // Full names are compared only where a column maps to C_FullName. The mail program row
        // maps first and last names only, so its names list is not used.
        if (targets.contains(QStringLiteral("C_FullName")))
            QCOMPARE(StoredValues(QStringLiteral("C_FullName")), names);
        // Both contacts must be linked to the root folder, not just written to T_Contact.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(FRoot)), 2);
    }

    void valuesAreConverted()
    {
        // Two columns named Home Street feed the same field. Gender and birthday come in several
        // spellings and in forms that cannot be read.
        const TRun run = ImportContacts(WriteFile(QString::fromUtf8("姓名,性别,生日,Home Street,Home Street\n"
                                                                    "甲,Female,1985-04-12 13:30,一号路,二楼\n"
                                                                    "乙,男,3/5/1990,一号路,\n"
                                                                    "丙,unknown,not a date,,\n")
                                                      .toUtf8()));
        // All three rows import, even the one whose gender and birthday cannot be read.
        QCOMPARE(run.Result.Imported, 3);
        // Female is stored as 1, 男 as 0, and the unreadable "unknown" as 2.
        QCOMPARE(StoredValues(QStringLiteral("C_Gender")), (QStringList{"1", "0", "2"}));
        // A birthday keeps its date; one that is no date stays empty.
        QCOMPARE(StoredValues(QStringLiteral("C_Birthday")).at(0).left(10), QStringLiteral("1985-04-12"));
        // Only "not a date" leaves the birthday null. "3/5/1990" in the second row is read as a
        // date.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE C_Birthday IS NULL")), 1);
        // Two columns into the street: two lines; an empty second value leaves the first.
        QCOMPARE(StoredValues(QStringLiteral("C_HomeStreet")), (QStringList{"一号路\n二楼", "一号路", ""}));
        // The record's own preparation ran: the abbreviation of the name is made.
        QVERIFY(!StoredValues(QStringLiteral("C_FullNameAbbr")).at(0).isEmpty());
    }

    // Broken files are refused or lose only their broken records, with the line named.
    void badFiles_data()
    {
        // The rows give the bytes, the refusal text (empty when the file is read), how many
        // records are stored, and the line of the single problem (0 for none).
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("problemLine");

        // An empty file is refused with the same text as one holding only blank lines.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("该文件是空的。") << 0 << 0;
        QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << QStringLiteral("该文件是空的。") << 0 << 0;
        // A header without any record is refused with its own text, not as an empty file.
        QTest::newRow("only a header") << QByteArray("姓名,手机\r\n") << QStringLiteral("该文件只有标题行，没有记录。")
                                       << 0 << 0;
        // The bytes hold zero bytes, so the length is passed explicitly; without it, the
        // QByteArray constructor would stop at the first zero.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29)
                                << QStringLiteral("该文件不是文本文件。") << 0 << 0;
        QTest::newRow("long line") << QString::fromUtf8("姓名,手机\n甲,1,多余\n乙,3,,\n").toUtf8() << QString() << 1
                                   << 2;
        QTest::newRow("unclosed quote") << QString::fromUtf8("姓名,手机\n甲,1\n乙,\"2\n丙,3\n").toUtf8() << QString()
                                        << 2 << 3;
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, imported);
        QFETCH(int, problemLine);
        const TRun run = ImportContacts(WriteFile(bytes));
        // An empty error means the file was read; a refusal must match its text exactly.
        QCOMPARE(run.Error, error);
        QCOMPARE(run.Result.Imported, imported);
        // The table itself is counted too, so the result cannot claim records that were never
        // written.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), imported);
        // Rows with problemLine 0 expect the problem list to be empty or do not check it.
        if (problemLine)
        {
            QCOMPARE(run.Problems.size(), 1);
            QCOMPARE(run.Problems.first().Line, problemLine);
            // The problem text begins with the same line number the Line field carries.
            QVERIFY(run.Problems.first().Text.startsWith(QStringLiteral("第 %1 行").arg(problemLine)));
        }
        // Records after a bad one are never shifted into the wrong fields.
        for (const QString &mobile : StoredValues(QStringLiteral("C_Mobile")))
            QVERIFY(mobile == QLatin1String("1") || mobile == QLatin1String("3"));
    }

    // One record that the field rules refuse fails alone; the others are stored and linked.
    void oneBadRowAmongAThousand()
    {
        // A header and 1000 records; only one of them breaks a field rule.
        QByteArray bytes = "姓名,手机,单位\r\n";
        for (int i = 0; i < 1000; ++i)
        {
            // Record 637 gets a name of 300 'x' characters, which the field rules refuse. Every
            // other record is named 联系人 plus its index.
            const QString name = i == 637 ? QString(300, QLatin1Char('x')) : QStringLiteral("联系人%1").arg(i);
            // The mobile is 139 plus the index padded to eight digits, so index 5 gives
            // 13900000005 and every mobile is distinct.
            bytes += QStringLiteral("%1,139%2,公司%3\r\n").arg(name).arg(i, 8, 10, QLatin1Char('0')).arg(i).toUtf8();
        }
        int calls = 0;
        // The callback counts its calls and checks that every call reports the total of 1000
        // records.
        const TRun run = ImportContacts(WriteFile(bytes), [&](int, bool &, int ATotal) {
            ++calls;
            QCOMPARE(ATotal, 1000);
        });
        // Only the refused record is missing; the 999 others are stored.
        QCOMPARE(run.Result.Imported, 999);
        QCOMPARE(run.Result.Failed, 1);
        QCOMPARE(run.Result.Failures.first().Line, 639);
        // The failure text names the field that refused the value, 姓名.
        QVERIFY(run.Result.Failures.first().Text.contains(QStringLiteral("姓名")));
        // One call per record plus two more.
        QCOMPARE(calls, 1002);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 999);
        // Every stored contact is linked to the root folder under the contact type; a contact
        // without its link would not show in the list.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder i JOIN T_Contact c ON c.C_ID = i.C_InfoID "
                                      "WHERE i.C_InfoTypeID = %1 AND i.C_FolderID = %2")
                           .arg(ContactType())
                           .arg(FRoot)),
                 999);
        // Keys are new and the records carry their times.
        QCOMPARE(Count(QStringLiteral("SELECT Count(DISTINCT C_ID) FROM T_Contact")), 999);
        // Every record gets a creation time, even though the file gives none.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE C_CreationTime IS NULL")), 0);
    }

    // Records the database refuses (the contact itself, or its folder link after the contact was
    // written) fail alone wherever they stand among the records written together, and leave
    // nothing of themselves behind.
    void databaseRefusalsFailAlone_data()
    {
        // Each row gives a trigger that makes the database itself refuse the records with mobiles
        // m3, m300 and m599: the 4th, 301st and 600th of the 600 records, so one at the start, one
        // in the middle and the last.
        QTest::addColumn<QString>("trigger");
        QTest::newRow("contact refused")
            << "CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_Contact WHEN NEW.C_Mobile IN ('m3', 'm300', 'm599') "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
        // The second trigger lets the contact be inserted and refuses its folder link instead.
        // That contact row must then be undone as well.
        QTest::newRow("folder link refused")
            << "CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_InfoFolder WHEN NEW.C_InfoID IN "
               "(SELECT C_ID FROM T_Contact WHERE C_Mobile IN ('m3', 'm300', 'm599')) "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    }

    void databaseRefusalsFailAlone()
    {
        QFETCH(QString, trigger);
        // The trigger is temporary, so it lives only on this connection and is gone when cleanup
        // closes the file.
        TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(trigger);
        QByteArray bytes = "姓名,手机\r\n";
        // 600 records, 联系人i with mobile mi, for i from 0 to 599.
        for (int i = 0; i < 600; ++i)
            bytes += QStringLiteral("联系人%1,m%1\r\n").arg(i).toUtf8();
        const TRun run = ImportContacts(WriteFile(bytes));
        // 600 records less the three refused ones.
        QCOMPARE(run.Result.Imported, 597);
        QCOMPARE(run.Result.Failed, 3);
        QList<int> lines;
        for (const TImportFileProblem &failure : run.Result.Failures)
        {
            lines << failure.Line;
            // Every failure text begins with its own line number followed by a colon.
            QVERIFY2(failure.Text.startsWith(QStringLiteral("第 %1 行：").arg(failure.Line)), qPrintable(failure.Text));
        }
        QCOMPARE(lines, (QList<int>{5, 302, 601}));
        QStringList expected;
        for (int i = 0; i < 600; ++i)
            if (i != 3 && i != 300 && i != 599)
                expected << QStringLiteral("m%1").arg(i);
        // Every other mobile arrives in order, so no record before or after a refused one was lost
        // or repeated.
        QCOMPARE(StoredValues(QStringLiteral("C_Mobile")), expected);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder i JOIN T_Contact c ON c.C_ID = i.C_InfoID "
                                      "WHERE i.C_InfoTypeID = %1 AND i.C_FolderID = %2")
                           .arg(ContactType())
                           .arg(FRoot)),
                 597);
        // All links in the file are counted, not only the root's: a refused record must leave no
        // link anywhere.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder")), 597);
        // Transaction level 0 means every savepoint and transaction the import opened has been
        // closed.
        QCOMPARE(TQvDBFileBase::GetInstance()->GetConnection()->GetTransactionLevel(), 0);
    }

    void cancelLeavesNothing()
    {
        // One column and 300 records, enough that, as the comment below says, some records are in
        // an earlier savepoint and some in the open one when the cancel comes.
        QByteArray bytes = "姓名\n";
        // The cancel comes after records written in an earlier savepoint and in the open one.
        for (int i = 0; i < 300; ++i)
            bytes += "x" + QByteArray::number(i) + "\n";
        // The callback sets the abort flag when the position reaches 280 and leaves it false
        // before.
        const TRun run =
            ImportContacts(WriteFile(bytes), [](int APosition, bool &AAbort, int) { AAbort = APosition == 280; });
        QVERIFY(run.Result.Cancelled);
        // Cancelling undoes everything, including the records written before the cancel.
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder")), 0);
        // The cancel must not leave a transaction open; otherwise the next import would run inside
        // it.
        QCOMPARE(TQvDBFileBase::GetInstance()->GetConnection()->GetTransactionLevel(), 0);
        // The file works on: a later import stores its records.
        QCOMPARE(ImportContacts(WriteFile("姓名\nA\n")).Result.Imported, 1);
    }

    // The name options are read once for a file, not again for every name set on a record (a read
    // looks at the options file on disk: an import of 100,000 contacts took minutes); a change made
    // while the file imports waits for the next import.
    void nameOptionsAreReadOncePerFile()
    {
        // The options object is shared by the whole run, so the value changed below is restored
        // before any check can fail.
        TOptions *options = TOptions::GetInstance();
        const int before = options->GetDefaultFullNameOrder();
        // A value that differs from the current one: 1 becomes 2, and anything else becomes 1.
        const int changed = before == 1 ? 2 : 1;
        QList<int> seen;
        // At every progress call the callback notes the name order FromOptions gives at that
        // moment, and at position 1 it changes the stored option.
        const TRun run =
            ImportContacts(WriteFile("姓名,公司\n王小明,甲\n李四,乙\n张三,丙\n"), [&](int APosition, bool &, int) {
                seen << TContactNameSettings::FromOptions().DefaultFullNameOrder;
                if (APosition == 1)
                    options->SetDefaultFullNameOrder(changed);
            });
        // Once the import has ended, FromOptions gives the changed value, so the change was stored
        // and only the running import kept the value it read at its start.
        const int after = TContactNameSettings::FromOptions().DefaultFullNameOrder;
        options->SetDefaultFullNameOrder(before);
        QCOMPARE(run.Result.Imported, 3);
        // Every value seen during the import is the one read before it, including those after the
        // change at position 1.
        QCOMPARE(seen, QList<int>(seen.size(), before));
        // Three records give at least four progress calls, so at least one call came after the
        // change.
        QVERIFY(seen.size() >= 4);
        QCOMPARE(after, changed);
        // The names are stored as the file gave them, whatever name order is set.
        QCOMPARE(StoredValues(QStringLiteral("C_FullName")), (QStringList{"王小明", "李四", "张三"}));
    }

    // The export layouts of the common address books map every column whose field is clear by
    // themselves, and every value of a mapped column arrives in its field.
    void exportLayoutsKeepEveryMappedValue_data()
    {
        // The rows give the fixture, each mapped header as "Header=C_Field" (every unlisted header
        // maps to nothing), the stored full names, birthdays and genders, and the lines whose
        // birthday has no year.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("mapped");
        QTest::addColumn<QStringList>("fullNames");
        QTest::addColumn<QStringList>("birthdays");
        QTest::addColumn<QStringList>("genders");
        QTest::addColumn<QList<int>>("yearlessLines");

        // Several columns feed one field. Street, PO Box and extended address all go to
        // C_HomeStreet, joined line by line in column order. The birthdays and genders are
        // compared in file order.
        QTest::newRow("web address book")
            << "web-address-book.csv"
            << QStringList{"Name=C_FullName",
                           "Given Name=C_FirstName",
                           "Additional Name=C_MiddleName",
                           "Family Name=C_LastName",
                           "Name Prefix=C_Salutation",
                           "Nickname=C_Nickname",
                           "Birthday=C_Birthday",
                           "Gender=C_Gender",
                           "Hobby=C_Hobby",
                           "Notes=C_Comment",
                           "E-mail 1 - Value=C_Email",
                           "E-mail 2 - Value=C_Email2",
                           "Phone 1 - Value=C_Mobile",
                           "Phone 2 - Value=C_HomePhone",
                           "Phone 3 - Value=C_BusinessPhone",
                           "Address 1 - Street=C_HomeStreet",
                           "Address 1 - City=C_HomeCity",
                           "Address 1 - PO Box=C_HomeStreet",
                           "Address 1 - Region=C_HomeState",
                           "Address 1 - Postal Code=C_HomeZipcode",
                           "Address 1 - Country=C_HomeCountry",
                           "Address 1 - Extended Address=C_HomeStreet",
                           "Address 2 - Street=C_BusinessStreet",
                           "Address 2 - City=C_BusinessCity",
                           "Address 2 - PO Box=C_BusinessStreet",
                           "Address 2 - Region=C_BusinessState",
                           "Address 2 - Postal Code=C_BusinessZipcode",
                           "Address 2 - Country=C_BusinessCountry",
                           "Address 2 - Extended Address=C_BusinessStreet",
                           "Organization 1 - Name=C_Company",
                           "Organization 1 - Title=C_WorkPosition",
                           "Organization 1 - Department=C_Department",
                           "Organization 1 - Location=C_Office",
                           "Website 1 - Value=C_PersonalWebPage",
                           "Website 2 - Value=C_BusinessWebPage"}
            << QStringList{"王小明", "Ann Lee", "李丽"} << QStringList{"", "1990-05-06", ""}
            << QStringList{"0", "1", "2"} << QList<int>{2, 7}; // the first two span lines
        // The birthday comes in three columns that map to Birthday_Year, Birthday_Month and
        // Birthday_Day. These targets do not begin with C_, so the per-field loop below skips them
        // and only the stored C_Birthday is checked.
        QTest::newRow("mail client") << "mail-client.csv"
                                     << QStringList{"First Name=C_FirstName",          "Last Name=C_LastName",
                                                    "Display Name=C_FullName",         "Nickname=C_Nickname",
                                                    "Primary Email=C_Email",           "Secondary Email=C_Email2",
                                                    "Work Phone=C_BusinessPhone",      "Home Phone=C_HomePhone",
                                                    "Fax Number=C_BusinessFax",        "Pager Number=C_Pager",
                                                    "Mobile Number=C_Mobile",          "Home Address=C_HomeStreet",
                                                    "Home Address 2=C_HomeStreet",     "Home City=C_HomeCity",
                                                    "Home State=C_HomeState",          "Home ZipCode=C_HomeZipcode",
                                                    "Home Country=C_HomeCountry",      "Work Address=C_BusinessStreet",
                                                    "Work Address 2=C_BusinessStreet", "Work City=C_BusinessCity",
                                                    "Work State=C_BusinessState",      "Work ZipCode=C_BusinessZipcode",
                                                    "Work Country=C_BusinessCountry",  "Job Title=C_WorkPosition",
                                                    "Department=C_Department",         "Organization=C_Company",
                                                    "Web Page 1=C_BusinessWebPage",    "Web Page 2=C_PersonalWebPage",
                                                    "Birth Year=Birthday_Year",        "Birth Month=Birthday_Month",
                                                    "Birth Day=Birthday_Day",          "Notes=C_Comment"}
                                     // The full name as given, not its parts joined in another order.
                                     << QStringList{"阿依古丽·买买提", "Tom Smith"} << QStringList{"1988-03-08", ""}
                                     << QStringList{"2", "2"} << QList<int>{};
        // Street 2 and 3 and the PO Box of each address join their street. Birthday and gender are
        // checked through the lists after the loop, not column by column.
        QTest::newRow("office suite")
            << "office-suite.csv"
            << QStringList{"Title=C_Salutation", "First Name=C_FirstName", "Middle Name=C_MiddleName",
                           "Last Name=C_LastName", "Company=C_Company", "Department=C_Department",
                           "Job Title=C_WorkPosition", "Business Street=C_BusinessStreet",
                           "Business Street 2=C_BusinessStreet", "Business Street 3=C_BusinessStreet",
                           "Business City=C_BusinessCity", "Business State=C_BusinessState",
                           "Business Postal Code=C_BusinessZipcode", "Business Country/Region=C_BusinessCountry",
                           "Home Street=C_HomeStreet", "Home Street 2=C_HomeStreet", "Home Street 3=C_HomeStreet",
                           "Home City=C_HomeCity", "Home State=C_HomeState", "Home Postal Code=C_HomeZipcode",
                           "Home Country/Region=C_HomeCountry", "Business Fax=C_BusinessFax",
                           "Business Phone=C_BusinessPhone", "Business Phone 2=C_BusinessPhone2", "Car Phone=C_Mobile2",
                           "Company Main Phone=C_BusinessPhone3", "Home Fax=C_HomeFax", "Home Phone=C_HomePhone",
                           "Home Phone 2=C_HomePhone2", "Mobile Phone=C_Mobile",
                           // As the Chinese header's "其他电话".
                           "Other Phone=C_HomePhone3", "Pager=C_Pager",
                           // As the Chinese header's "主要电话".
                           "Primary Phone=C_BusinessPhone4",
                           // As the web address book's "Address 1 - PO Box".
                           "Business Address PO Box=C_BusinessStreet", "Home Address PO Box=C_HomeStreet",
                           "Anniversary=C_Anniversary", "Assistant's Name=C_Assistant", "Birthday=C_Birthday",
                           "E-mail Address=C_Email", "E-mail 2 Address=C_Email2", "E-mail 3 Address=C_Email3",
                           "Gender=C_Gender", "Hobby=C_Hobby", "Manager's Name=C_Chief", "Notes=C_Comment",
                           "Office Location=C_Office", "Spouse=C_Spouse", "Web Page=C_BusinessWebPage"}
            // Composed from the parts when the file gives no full name; "0/0/00" is no date.
            << QStringList{"赵建国", "Mary Jones"} << QStringList{"1960-04-12", ""} << QStringList{"0", "1"}
            << QList<int>{};
        // The GB18030 spreadsheet has empty cells; its stored genders are all 2 and its birthdays
        // all empty.
        QTest::newRow("spreadsheet GB18030, empty cells left out")
            << "spreadsheet-gb18030.csv"
            << QStringList{"姓名=C_FullName",          "单位=C_Company",   "职务=C_WorkPosition",   "手机号码=C_Mobile",
                           "办公电话=C_BusinessPhone", "电子邮箱=C_Email", "家庭地址=C_HomeStreet", "备注=C_Comment"}
            << QStringList{"赵六", "钱七", "孙八", "李九"} << QStringList{"", "", "", ""}
            << QStringList{"2", "2", "2", "2"} << QList<int>{};
    }

    void exportLayoutsKeepEveryMappedValue()
    {
        // The fixtures are under import/ in KqTest's fixture folder.
        QFETCH(QString, fixture);
        QFETCH(QStringList, mapped);
        QFETCH(QStringList, fullNames);
        QFETCH(QStringList, birthdays);
        QFETCH(QStringList, genders);
        QFETCH(QList<int>, yearlessLines);
        const QString fileName = KqTest::FixturePath(QStringLiteral("import/") + fixture);
        const TRun run = ImportContacts(fileName);
        QCOMPARE(run.Error, QString());
        QVERIFY(run.Problems.isEmpty());
        // A second reader of the same file supplies the headers and the cell values the stored
        // ones are compared with.
        TCSVFileReader file(fileName);
        // The proposed targets must equal the table exactly, so a header that maps where the table
        // does not list it fails too.
        QCOMPARE(run.Targets, ExpectedTargets(file.GetFieldNames(), mapped));
        // Every record the reader sees is imported, and their number equals the full-name list's.
        QCOMPARE(run.Result.Imported, file.GetRecordCount());
        QCOMPARE(run.Result.Imported, fullNames.size());
        QCOMPARE(run.Result.Failed, 0);

        // Each text field holds the values of its columns, in column order, one line each.
        QStringList fields;
        // Collects each field once, in the order its first column appears.
        for (const QString &field : run.Targets)
            if (!field.isEmpty() && !fields.contains(field))
                fields << field;
        for (const QString &field : std::as_const(fields))
        {
            // Birthday, anniversary and gender are stored converted, and the split birthday
            // columns have no C_ field of their own. The lists checked after the loop cover them.
            if (field == QLatin1String("C_Birthday") || field == QLatin1String("C_Anniversary") ||
                field == QLatin1String("C_Gender") || !field.startsWith(QLatin1String("C_")))
                continue;
            const QStringList stored = StoredValues(field);
            int record = 0;
            // The record index runs with the file's rows and is used on stored, which StoredValues
            // orders by key, so the check relies on the keys following the file's order.
            for (file.First(); !file.Eof(); file.Next(), ++record)
            {
                QStringList values;
                // Gathers the non-empty values of every column mapped to this field. For example,
                // Home Address "1 Long Road" and Home Address 2 "Flat 2" are expected as "1 Long
                // Road\nFlat 2".
                for (int i = 0; i < run.Targets.size(); ++i)
                    if (run.Targets.at(i) == field && !file.GetFieldValue(i).isEmpty())
                        values << file.GetFieldValue(i);
                // A record with no value for the field is not compared; its stored value may be
                // empty or filled by the record's own preparation.
                if (!values.isEmpty())
                    QVERIFY2(stored.at(record) == values.join(QLatin1Char('\n')),
                             qPrintable(
                                 QStringLiteral("%1 of record %2: %3").arg(field).arg(record).arg(stored.at(record))));
            }
        }
        QCOMPARE(StoredValues(QStringLiteral("C_FullName")), fullNames);
        QStringList storedBirthdays;
        // Only the date of each birthday is compared; an empty birthday stays an empty string.
        for (const QString &value : StoredValues(QStringLiteral("C_Birthday")))
            storedBirthdays << value.left(10);
        QCOMPARE(storedBirthdays, birthdays);
        QCOMPARE(StoredValues(QStringLiteral("C_Gender")), genders);
        // A birthday without a year has no place in the field: it is named, with its line.
        QList<int> lines;
        // Every value the import refused must be a birthday without a year, and the lines of those
        // refusals must equal yearlessLines in order.
        for (const TImportFileProblem &value : run.Result.SkippedValues)
        {
            QVERIFY2(value.Text.contains(QStringLiteral("没有年份")), qPrintable(value.Text));
            lines << value.Line;
        }
        QCOMPARE(lines, yearlessLines);
    }

    // Files written in the layouts of the common address books, each imported with
    // the mapping the rules propose into a new file: every value lands in its own field (a phone or
    // address where its label says, packed values in the free fields of their kind, notes in the
    // comment, a birthday of three columns, a name split or composed as the contact window does),
    // every record is there, and what has no field is named with the count of its values.
    void movingInKeepsEveryValue_data()
    {
        // The rows give the fixture, each record's expected sorted pairs, the left columns as
        // "Header=count", the refused texts, and the number of cells that only restate.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("refused");
        // Cells that only restate a default or another cell (an ordinary priority, "not private",
        // "SMTP", an e-mail's display name, "0/0/00"): not values a person brings.
        QTest::addColumn<int>("restating");

        // The current layout of a web address book: three records, and one column, Labels, whose
        // three values have no field.
        QTest::newRow("web address book, current layout")
            << "web-current.csv"
            << QList<QStringList>{{"C_FirstName=María",
                                   "C_LastName=García",
                                   "C_FullName=María García",
                                   "C_Company=Acme Iberia",
                                   "C_WorkPosition=Directora comercial",
                                   "C_Department=Ventas",
                                   "C_Birthday=1979-01-18",
                                   "C_Comment=Prefiere llamadas por la tarde",
                                   "C_Email=maria.garcia@acme.example.es",
                                   "C_Email2=mgarcia@correo.example.es",
                                   "C_Email3=maria@casa.example.es",
                                   "C_BusinessPhone=+34 91 555 0101",
                                   "C_Mobile=+34 600 555 101",
                                   "C_HomePhone=+34 91 555 0202",
                                   "C_BusinessStreet=Calle Mayor 10\nPlanta 3",
                                   "C_BusinessCity=Madrid",
                                   "C_BusinessState=Madrid",
                                   "C_BusinessZipcode=28013",
                                   "C_BusinessCountry=España",
                                   "C_HomeStreet=Calle del Prado 5",
                                   "C_HomeCity=Madrid",
                                   "C_HomeState=Madrid",
                                   "C_HomeZipcode=28014",
                                   "C_HomeCountry=España",
                                   "C_BusinessWebPage=https://acme.example.es"},
                                  {"C_FirstName=伟",
                                   "C_LastName=张",
                                   "C_FullName=张伟",
                                   "C_Nickname=小伟",
                                   "C_Company=星光科技",
                                   "C_WorkPosition=工程师",
                                   "C_Department=研发部",
                                   "C_Birthday=1985-11-16",
                                   "C_Comment=老同学\n喜欢围棋",
                                   "C_Email=zhangwei@example.cn",
                                   "C_Email2=zw@xingguang.example.cn",
                                   "C_Mobile=13900000001",
                                   "C_Mobile2=13900000002",
                                   "C_BusinessPhone=010-88000001",
                                   "C_HomePhone=010-62000001",
                                   "C_BusinessStreet=朝阳区建国路88号",
                                   "C_BusinessCity=北京",
                                   "C_BusinessState=北京市",
                                   "C_BusinessZipcode=100022",
                                   "C_BusinessCountry=中国",
                                   "C_PersonalWebPage=https://zhangwei.example.cn"},
                                  {"C_Salutation=Dr.", "C_FirstName=Ann", "C_LastName=Lee", "C_FullName=Ann Lee",
                                   "C_Company=Acme, Ltd.", "C_WorkPosition=CTO", "C_Department=Engineering",
                                   "C_Birthday=1990-05-06", "C_Comment=met at \"PyCon\", 2019",
                                   "C_Email=ann@example.org", "C_Email2=ann.lee@acme.example.com",
                                   "C_BusinessFax=+1 415 555 0199", "C_HomePhone=+1 415 555 0100",
                                   "C_Mobile=+1 415 555 0111", "C_HomeStreet=1 Long Road\nSpringfield, OR 97477",
                                   "C_PersonalWebPage=https://ann.example.org"}}
            << QStringList{"Labels=3"} << QStringList{} << 0;
        // The older layout gives group memberships that have no field and one birthday without a
        // year, which is refused with the record's line and name.
        QTest::newRow("web address book, older layout")
            << "web-older.csv"
            << QList<QStringList>{{"C_FullName=王小明",
                                   "C_FirstName=小明",
                                   "C_LastName=王",
                                   "C_Nickname=明明",
                                   "C_Birthday=1985-04-12",
                                   "C_Gender=0",
                                   "C_Hobby=围棋",
                                   "C_Comment=大学同学",
                                   "C_Email=wxm@corp.example.cn",
                                   "C_Email2=xiaoming@example.cn",
                                   "C_Email3=xm2@example.cn",
                                   "C_BusinessPhone=010-88000001",
                                   "C_Mobile=13900000001",
                                   "C_HomePhone=010-62000001",
                                   "C_BusinessStreet=朝阳区建国路88号",
                                   "C_BusinessCity=北京",
                                   "C_BusinessState=北京市",
                                   "C_BusinessZipcode=100022",
                                   "C_BusinessCountry=中国",
                                   "C_Company=星光科技",
                                   "C_WorkPosition=工程师",
                                   "C_Department=研发部",
                                   "C_Office=A座501",
                                   "C_PersonalWebPage=https://xm.example.cn"},
                                  {"C_FullName=Ann Lee",
                                   "C_FirstName=Ann",
                                   "C_LastName=Lee",
                                   "C_Salutation=Dr.",
                                   "C_Gender=1",
                                   "C_Hobby=Sailing",
                                   "C_Comment=met at \"PyCon\", 2019\nprefers e-mail",
                                   "C_Email=ann.lee@acme.example.com",
                                   "C_Email2=ann@example.org",
                                   "C_Mobile=+1 415 555 0100",
                                   "C_Mobile2=+1 415 555 0101",
                                   "C_BusinessFax=+1 415 555 0199",
                                   "C_HomePhone=+1 415 555 0123",
                                   "C_HomeStreet=1 Long Road",
                                   "C_HomeCity=Springfield",
                                   "C_HomeState=OR",
                                   "C_HomeZipcode=97477",
                                   "C_HomeCountry=United States",
                                   "C_Company=Acme, Ltd.",
                                   "C_WorkPosition=CTO",
                                   "C_Department=Engineering",
                                   "C_BusinessWebPage=https://acme.example.com"},
                                  {"C_FullName=李丽", "C_FirstName=丽", "C_LastName=李", "C_Nickname=丽丽",
                                   "C_Birthday=1992-07-01", "C_Gender=1", "C_Comment=供应商联系人",
                                   "C_Email=lili@example.cn", "C_HomePhone=021-55550000", "C_Mobile=13900000003",
                                   "C_BusinessStreet=浦东新区世纪大道100号", "C_BusinessCity=上海",
                                   "C_BusinessState=上海市", "C_BusinessZipcode=200120", "C_BusinessCountry=中国",
                                   "C_Company=红星机械厂", "C_WorkPosition=采购"}}
            << QStringList{"Group Membership=3"}
            << QStringList{"第 5 行（Ann Lee）：“Birthday”的值“--05-06”没有年份，而该字段只能存放完整的日期，未导入。"}
            << 0;
        // 21 cells of this file restate a default or another cell and are taken out of the share.
        QTest::newRow("office suite contacts")
            << "office-contacts.csv"
            << QList<QStringList>{{"C_Salutation=先生",
                                   "C_FirstName=建国",
                                   "C_LastName=赵",
                                   "C_FullName=赵建国",
                                   "C_Company=红星机械厂",
                                   "C_Department=总装车间",
                                   "C_WorkPosition=厂长",
                                   "C_BusinessStreet=工业路8号\n3号楼",
                                   "C_BusinessCity=沈阳",
                                   "C_BusinessState=辽宁",
                                   "C_BusinessZipcode=110000",
                                   "C_BusinessCountry=中国",
                                   "C_HomeStreet=和平区南京街1号",
                                   "C_HomeCity=沈阳",
                                   "C_HomeState=辽宁",
                                   "C_HomeZipcode=110001",
                                   "C_HomeCountry=中国",
                                   "C_BusinessFax=024-22220002",
                                   "C_BusinessPhone=024-22220001",
                                   "C_BusinessPhone2=024-22220003",
                                   "C_BusinessPhone3=024-22220000",
                                   "C_HomeFax=024-33330002",
                                   "C_HomePhone=024-33330001",
                                   "C_HomePhone2=024-33330003",
                                   "C_Mobile=13700000001",
                                   "C_Pager=192-5555",
                                   "C_Anniversary=2000-10-01",
                                   "C_Assistant=孙秘书",
                                   "C_Birthday=1960-04-12",
                                   "C_Email=zjg@hongxing.example.cn",
                                   "C_Email2=zjg@home.example.cn",
                                   "C_Gender=0",
                                   "C_Hobby=钓鱼",
                                   "C_Chief=钱总",
                                   "C_Comment=每年春节前拜访\n喜欢喝茶",
                                   "C_Office=行政楼201",
                                   "C_Spouse=周梅",
                                   "C_BusinessWebPage=http://hongxing.example.cn"},
                                  {"C_FirstName=Mary", "C_LastName=Jones", "C_FullName=Mary Jones", "C_Company=Globex",
                                   "C_WorkPosition=Buyer", "C_BusinessPhone=555-0100", "C_Mobile=555-0101",
                                   "C_Email=mary@globex.example.com", "C_Gender=1",
                                   "C_Comment=Prefers e-mail, not calls"},
                                  {"C_FirstName=娜", "C_LastName=李", "C_FullName=李娜",
                                   "C_HomeStreet=幸福路1号\n2单元", "C_HomeCity=上海", "C_HomePhone=021-66660001",
                                   "C_Mobile=13600000001", "C_Email=lina@example.cn"}}
            << QStringList{"Categories=2"} << QStringList{} << 21;
        // Two columns, Screen Name and Custom 1, each have one value that reaches no field.
        QTest::newRow("mail client address book")
            << "mail-client-book.csv"
            << QList<QStringList>{{"C_FirstName=阿依古丽",
                                   "C_LastName=买买提",
                                   "C_FullName=阿依古丽·买买提",
                                   "C_Nickname=古丽",
                                   "C_Email=guli@example.cn",
                                   "C_Email2=guli@mail.example.com",
                                   "C_BusinessPhone=0991-5550001",
                                   "C_HomePhone=0991-4440001",
                                   "C_BusinessFax=0991-5550002",
                                   "C_Pager=126-12345",
                                   "C_Mobile=13999000001",
                                   "C_HomeStreet=天山区解放北路1号\n2单元301",
                                   "C_HomeCity=乌鲁木齐",
                                   "C_HomeState=新疆",
                                   "C_HomeZipcode=830000",
                                   "C_HomeCountry=中国",
                                   "C_BusinessStreet=新市区北京南路40号\nB座",
                                   "C_BusinessCity=乌鲁木齐",
                                   "C_BusinessState=新疆",
                                   "C_BusinessZipcode=830011",
                                   "C_BusinessCountry=中国",
                                   "C_WorkPosition=经理",
                                   "C_Department=市场部",
                                   "C_Company=丝路贸易",
                                   "C_BusinessWebPage=http://silk.example.cn",
                                   "C_PersonalWebPage=http://guli.example.cn",
                                   "C_Birthday=1988-03-08",
                                   "C_Comment=生日前一周提醒送花"},
                                  {"C_FirstName=Tom", "C_LastName=Smith", "C_FullName=Tom Smith",
                                   "C_Email=tom@example.com", "C_Mobile=07700 900123",
                                   "C_BusinessStreet=10 Downing Road", "C_BusinessCity=London",
                                   "C_BusinessZipcode=SW1A 2AA", "C_BusinessCountry=United Kingdom",
                                   "C_Company=Smith & Sons", "C_Birthday=1975-11-05",
                                   "C_Comment=Met at the trade fair"},
                                  {"C_FirstName=三", "C_LastName=张", "C_FullName=张三", "C_Email=zs@example.cn",
                                   "C_Mobile=13600000000", "C_Birthday=1990-06-01"}}
            << QStringList{"Screen Name=1", "Custom 1=1"} << QStringList{} << 0;
        // The spreadsheet gives only a single name column. The first and last names that show in
        // the expected records are stored by the import.
        QTest::newRow("spreadsheet GB18030, 姓名 only, short rows")
            << "sheet-gb18030.csv"
            << QList<QStringList>{{"C_FullName=赵六", "C_LastName=赵", "C_FirstName=六", "C_Gender=0",
                                   "C_Company=红星机械厂", "C_WorkPosition=厂长", "C_Mobile=13700000001",
                                   "C_BusinessPhone=010-66668888", "C_Email=zl@example.com",
                                   "C_HomeStreet=北京市朝阳区", "C_Birthday=1979-01-18", "C_Comment=老客户，每月回访"},
                                  {"C_FullName=钱七", "C_LastName=钱", "C_FirstName=七", "C_Gender=1",
                                   "C_Mobile=13700000002"},
                                  {"C_FullName=孙八", "C_LastName=孙", "C_FirstName=八", "C_Gender=0",
                                   "C_Company=蓝天公司", "C_WorkPosition=经理", "C_Mobile=13700000003",
                                   "C_BusinessPhone=010-12345678", "C_Email=sb@example.com", "C_HomeStreet=上海市",
                                   "C_Birthday=1985-06-01"},
                                  {"C_FullName=李九", "C_LastName=李", "C_FirstName=九", "C_Company=绿地集团",
                                   "C_Mobile=13700000004"}}
            << QStringList{} << QStringList{} << 0;
    }

    void movingInKeepsEveryValue()
    {
        QFETCH(QString, fixture);
        QFETCH(QList<QStringList>, records);
        QFETCH(QStringList, left);
        QFETCH(QStringList, refused);
        QFETCH(int, restating);
        // Unlike ImportContacts, this slot builds the reader, mapping and import itself and gives
        // no progress callback.
        const int type = ContactType();
        const QString fileName = KqTest::FixturePath(QStringLiteral("import/moving-in/") + fixture);
        // The reader must accept the file and report no line problems before anything is imported.
        TCSVFileReader reader(fileName);
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        QVERIFY(reader.GetProblems().isEmpty());
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(type);
        TImportTableDataFieldMapping mapping(&reader, rules, fields);
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        const TImportResult result =
            TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
        QCOMPARE(result.Failed, 0);
        QCOMPARE(result.Imported, records.size());

        // Every record, each field holding exactly what the file gave it and nothing else.
        const QList<QStringList> stored = StoredContacts();
        QCOMPARE(stored.size(), records.size());
        for (int i = 0; i < records.size(); ++i)
        {
            QStringList expected = records.at(i);
            expected.sort();
            // As in LayoutArrivesWhole, stored and expected records are both sorted before they
            // are compared.
            QCOMPARE(stored.at(i), expected);
        }

        // What reached no field is named, column by column.
        QStringList leftColumns;
        int leftValues = 0;
        for (const TImportResult::TLeftColumn &column : result.LeftColumns)
        {
            leftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
            leftValues += column.Values;
        }
        // Left columns are compared in the importer's order, with their value counts.
        QCOMPARE(leftColumns, left);
        QStringList refusedTexts;
        for (const TImportFileProblem &value : result.SkippedValues)
            refusedTexts << value.Text;
        QCOMPARE(refusedTexts, refused);

        // At least 95 of every hundred values are in their place.
        int values = -restating;
        // The reader is read again from its first record, after the import has run through it.
        for (reader.First(); !reader.Eof(); reader.Next())
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                if (!reader.GetFieldValue(i).trimmed().isEmpty())
                    ++values;
        // The left values are subtracted whole, since this slot has no count of restating cells
        // among them.
        const int inPlace = values - leftValues - int(result.SkippedValues.size());
        QVERIFY2(inPlace * 100 >= values * 95, qPrintable(QStringLiteral("%1 of %2").arg(inPlace).arg(values)));
    }

    // Exports of the programs Chinese users move in from, each in its own encoding and line ends:
    // a phone manager's pairs of type and value columns, the office suite's Chinese header, a mail
    // client's addresses in parts, web mail with several e-mail addresses or numbers in a cell.
    // Imported with the mapping the rules propose, every record arrives with what the file gave,
    // nothing else: no country the file did not give although new contacts get one, and what has
    // no field (a category, a birthday without a year) is named with the file's own text.
    void chineseLayoutsArriveWhole_data()
    {
        // The same columns as movingInKeepsEveryValue. LayoutArrivesWhole additionally sets a
        // default country, so a country the file did not give would show up as an extra pair.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("refused");
        // Cells that mean "none" or restate other cells: a date "0/0/00", "未指定", an ordinary
        // priority or sensitivity, "not private", "SMTP", an e-mail's display name, the initials.
        QTest::addColumn<int>("restating");

        QTest::newRow("phone manager, UTF-16LE, CRLF")
            << "phone-manager.csv"
            << QList<QStringList>{{"C_FullName=王芳", "C_LastName=王", "C_FirstName=芳", "C_Company=星光科技",
                                   "C_WorkPosition=经理", "C_Mobile=+86 138 0013 8000", "C_HomePhone=010-62001234",
                                   "C_BusinessPhone=010-88001234", "C_BusinessFax=010-88001235",
                                   "C_Email=wangfang@example.cn", "C_Email2=wf@xingguang.example.cn",
                                   "C_HomeStreet=北京市海淀区中关村大街1号", "C_BusinessStreet=北京市朝阳区建国路88号",
                                   "C_Birthday=1985-03-08", "C_Comment=老同学\r\n爱打羽毛球"},
                                  {"C_FullName=陈刚", "C_LastName=陈", "C_FirstName=刚", "C_Mobile=13900001111",
                                   "C_Mobile2=+86 21 5555 6666", "C_BusinessPhone=021-66668888"},
                                  {"C_FullName=刘洋", "C_LastName=刘", "C_FirstName=洋", "C_Company=远方物流",
                                   "C_WorkPosition=司机", "C_Mobile=+8613700002222", "C_Mobile2=+8613700003333",
                                   "C_Email=ly@example.com", "C_Birthday=1990-07-15"},
                                  {"C_FullName=赵敏", "C_LastName=赵", "C_FirstName=敏", "C_HomePhone=0571-8888 0000",
                                   "C_BusinessPhone=0571-8777 0000", "C_Mobile=15800004444", "C_Mobile2=15800005555",
                                   "C_Email=zm@example.cn", "C_BusinessStreet=杭州市西湖区文三路100号"}}
            << QStringList{}
            << QStringList{"第 4 行（陈刚）：“生日”的值“--05-06”没有年份，而该字段只能存放完整的日期，未导入。"} << 0;
        // The Chinese header of the office suite in GB18030. 类别 leaves 2 values, and 25 cells only
        // restate.
        QTest::newRow("office suite, Chinese header, GB18030, CRLF")
            << "office-contacts-zh.csv"
            << QList<QStringList>{{"C_Salutation=先生",
                                   "C_FirstName=建国",
                                   "C_LastName=赵",
                                   "C_FullName=赵建国",
                                   "C_Company=红星机械厂",
                                   "C_Department=总装车间",
                                   "C_WorkPosition=厂长",
                                   "C_BusinessStreet=工业路8号\n3号楼",
                                   "C_BusinessCity=沈阳",
                                   "C_BusinessState=辽宁",
                                   "C_BusinessZipcode=110000",
                                   "C_BusinessCountry=中国",
                                   "C_HomeStreet=和平区南京街1号",
                                   "C_HomeCity=沈阳",
                                   "C_HomeState=辽宁",
                                   "C_HomeZipcode=110001",
                                   "C_HomeCountry=中国",
                                   "C_BusinessFax=024-22220002",
                                   "C_BusinessPhone=024-22220001",
                                   "C_BusinessPhone2=024-22220003",
                                   "C_BusinessPhone3=024-22220000",
                                   "C_BusinessPhone4=024-22220008",
                                   "C_HomeFax=024-33330002",
                                   "C_HomePhone=024-33330001",
                                   "C_HomePhone2=024-33330003",
                                   "C_HomePhone3=024-33330009",
                                   "C_Mobile=+86 137 0000 0001",
                                   "C_Pager=192-5555",
                                   "C_Anniversary=2000-10-01",
                                   "C_Assistant=孙秘书",
                                   "C_Birthday=1960-04-12",
                                   "C_Email=zjg@hongxing.example.cn",
                                   "C_Email2=zjg@home.example.cn",
                                   "C_Gender=0",
                                   "C_Hobby=钓鱼",
                                   "C_Chief=钱总",
                                   "C_Comment=每年春节前拜访\r\n喜欢喝茶",
                                   "C_Office=行政楼201",
                                   "C_Spouse=周梅",
                                   "C_BusinessWebPage=http://hongxing.example.cn"},
                                  {"C_FirstName=Mary", "C_LastName=Jones", "C_FullName=Mary Jones", "C_Company=Globex",
                                   "C_WorkPosition=Buyer", "C_BusinessPhone=555-0100", "C_Mobile=555-0101",
                                   "C_Email=mary@globex.example.com", "C_Gender=1",
                                   "C_Comment=Prefers e-mail, not calls"},
                                  {"C_FirstName=娜", "C_LastName=李", "C_FullName=李娜",
                                   "C_HomeStreet=幸福路1号\n2单元", "C_HomeCity=上海", "C_HomePhone=021-66660001",
                                   "C_Mobile=13600000001", "C_Mobile2=13600000002", "C_Email=lina@example.cn"}}
            << QStringList{"类别=2"} << QStringList{} << 25;
        // The birthday comes in parts. When the month and the day are given without a year, a
        // single refused text names both columns.
        QTest::newRow("mail client, addresses in parts, GB18030, LF")
            << "mail-client-zh.csv"
            << QList<QStringList>{{"C_FirstName=小红",
                                   "C_LastName=周",
                                   "C_FullName=周小红",
                                   "C_Nickname=红红",
                                   "C_Email=zxh@example.cn",
                                   "C_Email2=zxh@mail.example.com",
                                   "C_BusinessPhone=025-55550001",
                                   "C_HomePhone=025-44440001",
                                   "C_Mobile=+86 139 0000 1234",
                                   "C_HomeStreet=鼓楼区中山路1号",
                                   "C_HomeCity=南京",
                                   "C_HomeState=江苏",
                                   "C_HomeZipcode=210000",
                                   "C_HomeCountry=中国",
                                   "C_BusinessStreet=玄武区北京东路2号",
                                   "C_BusinessCity=南京",
                                   "C_BusinessState=江苏",
                                   "C_BusinessZipcode=210008",
                                   "C_BusinessCountry=中国",
                                   "C_WorkPosition=主管",
                                   "C_Department=财务部",
                                   "C_Company=金陵银行",
                                   "C_BusinessWebPage=http://jinling.example.cn",
                                   "C_PersonalWebPage=http://zxh.example.cn",
                                   "C_Birthday=1982-12-24",
                                   "C_Comment=大学室友\n每年圣诞聚会"},
                                  {"C_FirstName=John", "C_LastName=Miller", "C_FullName=John Miller",
                                   "C_Email=john@example.com", "C_BusinessPhone=+1 212 555 0100",
                                   "C_BusinessFax=+1 212 555 0199", "C_Mobile=+1 917 555 0101",
                                   "C_BusinessStreet=350 Fifth Avenue", "C_BusinessCity=New York", "C_BusinessState=NY",
                                   "C_BusinessZipcode=10118", "C_BusinessCountry=美国", "C_WorkPosition=Sales Director",
                                   "C_Department=Sales", "C_Company=Empire Trading", "C_Birthday=1970-01-05"},
                                  {"C_FirstName=Anna", "C_LastName=Schmidt", "C_FullName=Anna Schmidt",
                                   "C_Email=anna@example.de", "C_HomePhone=+49 30 5555 0101",
                                   "C_HomeStreet=Unter den Linden 1", "C_HomeCity=Berlin", "C_HomeZipcode=10117",
                                   "C_HomeCountry=德国"},
                                  {"C_FirstName=三", "C_LastName=张", "C_FullName=张三", "C_Email=zs@example.cn",
                                   "C_Mobile=13600000000", "C_Birthday=1990-06-01"}}
            << QStringList{}
            << QStringList{"第 5 行（Anna Schmidt）：“出生月份”的值“5”、“出生日”的值“6”没有年份，而该字段只能存放完整的"
                           "日期，未导入。"}
            << 0;
        // Several e-mail addresses or numbers in one cell are spread over C_Email/C_Email2 and
        // C_Mobile/C_Mobile2.
        QTest::newRow("web mail, several values in a cell, UTF-8, LF")
            << "web-mail-a.csv"
            << QList<QStringList>{{"C_FullName=孙悦", "C_LastName=孙", "C_FirstName=悦", "C_Nickname=悦悦",
                                   "C_Email=sunyue@example.cn", "C_Email2=sy@work.example.cn", "C_Mobile=13800001111",
                                   "C_Mobile2=13800002222", "C_HomeStreet=上海市徐汇区漕溪北路1号",
                                   "C_HomeZipcode=200030", "C_PersonalWebPage=http://sunyue.example.cn",
                                   "C_Company=徐汇设计院", "C_WorkPosition=设计师",
                                   "C_BusinessWebPage=http://xhdesign.example.cn", "C_Comment=喜欢猫\n不吃辣"},
                                  {"C_FullName=钱多多", "C_LastName=钱", "C_FirstName=多多", "C_Email=qdd@example.cn",
                                   "C_Email2=qian@example.com", "C_Mobile=+86 150 0000 3333", "C_Birthday=1988-02-14"},
                                  {"C_FullName=吴迪", "C_LastName=吴", "C_FirstName=迪", "C_Email=wudi@example.cn",
                                   "C_Mobile=13900003333", "C_Mobile2=13900004444", "C_HomeStreet=深圳市南山区科技园",
                                   "C_HomeZipcode=518057", "C_Company=南山科技", "C_WorkPosition=工程师"},
                                  {"C_FullName=林静", "C_LastName=林", "C_FirstName=静", "C_Nickname=静静",
                                   "C_Email=linjing@example.cn", "C_Mobile=13700005555",
                                   "C_HomeStreet=杭州市上城区解放路20号", "C_HomeZipcode=310002", "C_Company=西湖茶社",
                                   "C_WorkPosition=店长", "C_BusinessWebPage=http://xihutea.example.cn",
                                   "C_Birthday=1991-04-23", "C_Comment=熟客"},
                                  {"C_FullName=何平", "C_LastName=何", "C_FirstName=平", "C_Email=heping@example.cn",
                                   "C_Email2=hp@corp.example.cn", "C_Mobile=13600006666", "C_Mobile2=+86 136 0000 7777",
                                   "C_Birthday=1975-10-01"}}
            << QStringList{}
            << QStringList{"第 2 行（孙悦）：“生日”的值“5月6日”没有年份，而该字段只能存放完整的日期，未导入。"} << 0;
        QTest::newRow("web mail, address parts without a prefix, UTF-8 with BOM, CRLF")
            << "web-mail-b.csv"
            << QList<QStringList>{{"C_FullName=郑爽", "C_LastName=郑", "C_FirstName=爽", "C_Email=zs1@example.cn",
                                   "C_Mobile=13500001111", "C_HomeCountry=中国", "C_HomeState=广东", "C_HomeCity=广州",
                                   "C_HomeStreet=天河区体育西路1号", "C_HomeZipcode=510620"},
                                  {"C_FullName=冯涛", "C_LastName=冯", "C_FirstName=涛", "C_Email=ft@example.cn",
                                   "C_Email2=fengtao@corp.example.cn", "C_Mobile=13500002222", "C_Company=华南贸易",
                                   "C_Department=市场部", "C_WorkPosition=经理", "C_Birthday=1979-08-08",
                                   "C_Comment=客户介绍"},
                                  {"C_FullName=Laura Rossi", "C_FirstName=Laura", "C_LastName=Rossi",
                                   "C_Email=laura@example.it", "C_Mobile=+39 06 5555 0101", "C_HomeCountry=意大利",
                                   "C_HomeCity=Roma", "C_HomeStreet=Via del Corso 1", "C_HomeZipcode=00186"}}
            << QStringList{}
            << QStringList{"第 2 行（郑爽）：“生日”的值“05-06”没有年份，而该字段只能存放完整的日期，未导入。"} << 0;
    }

    void chineseLayoutsArriveWhole()
    {
        // Each row's fixture is under import/chinese/. restatingLeft is left at its default of 0.
        QFETCH(QString, fixture);
        QFETCH(QList<QStringList>, records);
        QFETCH(QStringList, left);
        QFETCH(QStringList, refused);
        QFETCH(int, restating);
        // Every check is shared with otherProgramsArriveWhole through LayoutArrivesWhole.
        LayoutArrivesWhole(QStringLiteral("import/chinese/") + fixture, records, left, refused, restating);
    }

    // Files of programs and people the layouts above do not cover: a spreadsheet's roster with its
    // title above the header, Excel's ="..." cells, a number turned into scientific notation and a
    // totals line; a CRM's full names in one column ("Smith, Jane") and e-mail addresses with their
    // display names; Japanese (Shift-JIS) and Korean (EUC-KR) address books, with the name in one
    // column or as surname and given name, a Japanese address in its parts and the readings of the
    // name; a list typed in a text editor with Chinese commas between its columns; a European address
    // book with its dates day first; a school's list of pupils and their parents; a web address book
    // whose names are in Latin, Chinese, Japanese and Korean letters, some in one column with a blank.
    void otherProgramsArriveWhole_data()
    {
        // The columns of chineseLayoutsArriveWhole, plus restatingLeft.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("refused");
        // Values that are no field's of the contact: they restate others or the file's own layout (a
        // roster's row numbers and its totals line, the reading aid of a Japanese name), belong to
        // another person (a pupil's parent's number), or name the other program's groups; and how
        // many of them are named as left.
        QTest::addColumn<int>("restating");
        // Of the restating cells, how many are among the left values. In the school's list, for
        // example, all 24 of 序号, 关系 and 家长手机 are both restating and left.
        QTest::addColumn<int>("restatingLeft");
        QTest::newRow("spreadsheet roster, title above the header, GB18030, CRLF")
            << "roster-title-line.csv"
            << QList<QStringList>{{"C_BusinessPhone=021-64001234转8001", "C_Comment=老客户",
                                   "C_Company=华东建材有限公司", "C_Email=zhangwei@huadong.example.cn",
                                   "C_FirstName=伟", "C_FullName=张伟", "C_Gender=0",
                                   "C_HomeStreet=上海市徐汇区漕宝路88号", "C_LastName=张", "C_Mobile=13812345601",
                                   "C_WorkPosition=采购经理"},
                                  {"C_BusinessPhone=021-64001234转8002", "C_Company=华东建材有限公司",
                                   "C_Email=lina@huadong.example.cn", "C_FirstName=娜", "C_FullName=李娜", "C_Gender=1",
                                   "C_HomeStreet=上海市徐汇区漕宝路88号", "C_LastName=李", "C_Mobile=13812345602",
                                   "C_WorkPosition=财务主管"},
                                  {"C_BusinessPhone=0571-87001234-205", "C_Comment=周末不接电话", "C_Company=恒达物流",
                                   "C_Email=wq@hengda.example.cn", "C_FirstName=强", "C_FullName=王强", "C_Gender=0",
                                   "C_HomeStreet=浙江省杭州市西湖区文三路100号", "C_LastName=王",
                                   "C_Mobile=13912345603", "C_WorkPosition=调度"},
                                  {"C_Company=恒达物流", "C_FirstName=洋", "C_FullName=刘洋", "C_Gender=0",
                                   "C_HomeStreet=浙江省杭州市西湖区文三路100号", "C_LastName=刘",
                                   "C_WorkPosition=司机"},
                                  {"C_BusinessPhone=01088001234", "C_Company=明远咨询",
                                   "C_Email=chenjing@mingyuan.example.cn", "C_FirstName=静", "C_FullName=陈静",
                                   "C_Gender=1", "C_HomeStreet=北京市朝阳区建国路88号", "C_LastName=陈",
                                   "C_Mobile=15012345605", "C_WorkPosition=顾问"},
                                  {"C_BusinessPhone=010-88001234 x8006", "C_Comment=介绍人：陈静", "C_Company=明远咨询",
                                   "C_Email=yangfan@mingyuan.example.cn", "C_FirstName=帆", "C_FullName=杨帆",
                                   "C_Gender=0", "C_HomeStreet=北京市朝阳区建国路88号", "C_LastName=杨",
                                   "C_Mobile=15012345606", "C_WorkPosition=合伙人"},
                                  {"C_Email=zhaomin@example.cn", "C_FirstName=敏", "C_FullName=赵敏", "C_Gender=1",
                                   "C_HomeStreet=广东省深圳市南山区科技园路1号", "C_LastName=赵",
                                   "C_Mobile=13712345607"},
                                  {"C_BusinessPhone=0755-26001234", "C_Company=南方电子",
                                   "C_Email=huanglei@nanfang.example.cn", "C_FirstName=磊", "C_FullName=黄磊",
                                   "C_Gender=0", "C_HomeStreet=广东省深圳市南山区科技园路1号", "C_LastName=黄",
                                   "C_Mobile=13712345608", "C_WorkPosition=工程师"},
                                  {"C_BusinessPhone=0755-26001234转606", "C_Company=南方电子", "C_FirstName=婷",
                                   "C_FullName=周婷", "C_Gender=1", "C_LastName=周", "C_Mobile=13712345609"},
                                  {"C_BusinessPhone=028-85001234", "C_Comment=重要客户", "C_Company=西部矿业",
                                   "C_Email=wugang@xibu.example.cn", "C_FirstName=刚", "C_FullName=吴刚", "C_Gender=0",
                                   "C_HomeStreet=四川省成都市武侯区人民南路四段1号", "C_LastName=吴",
                                   "C_Mobile=18612345610", "C_WorkPosition=总经理"},
                                  {"C_Email=xuli@example.com", "C_FirstName=丽", "C_FullName=徐丽", "C_Gender=1",
                                   "C_LastName=徐", "C_Mobile=18612345611"},
                                  {"C_BusinessPhone=024-22001234", "C_Company=北方机械", "C_FirstName=浩",
                                   "C_FullName=孙浩", "C_Gender=0", "C_HomeStreet=辽宁省沈阳市和平区南京街1号",
                                   "C_LastName=孙", "C_Mobile=18612345612", "C_WorkPosition=技术员"}}
            << QStringList{"序号=12"}
            << QStringList{"第 7 行（刘洋）：“手机”的值“1.39123E+10”是表格软件以科学记数法显示的数字，"
                           "后面的几位数字已经丢失，无法还原（请在表格软件中把该列设为文本格式，再重新导出），未导入。"}
            << 13 << 12;
        // Full names such as "Smith, Jane" are stored as given, while first and last name come
        // from their own columns. Nothing is left or refused.
        QTest::newRow("CRM, full names, e-mail addresses with names, UTF-8 with BOM, CRLF")
            << "crm-full-names.csv"
            << QList<QStringList>{{"C_Birthday=1985-03-02", "C_BusinessPhone=+86 21 6400 1234 x8001",
                                   "C_Company=Northwind Traders", "C_Email=zhangsan@northwind.example.com",
                                   "C_FirstName=三", "C_FullName=张三", "C_LastName=张", "C_Mobile=13800138000",
                                   "C_WorkPosition=Buyer"},
                                  {"C_Birthday=1979-11-23", "C_BusinessPhone=+1 415 555 0100 ext. 12",
                                   "C_Comment=Met at the trade fair", "C_Company=Contoso Ltd.",
                                   "C_Email2=jsmith@mail.example.com", "C_Email=john.smith@contoso.example.com",
                                   "C_FirstName=John", "C_FullName=John Smith", "C_LastName=Smith",
                                   "C_Mobile=+1 415 555 0134", "C_WorkPosition=Sales Manager"},
                                  {"C_BusinessPhone=+1 415 555 0100", "C_Company=Contoso Ltd.",
                                   "C_Email=jane.smith@contoso.example.com", "C_FirstName=Jane",
                                   "C_FullName=Smith, Jane", "C_LastName=Smith", "C_Mobile=+1 415 555 0135",
                                   "C_WorkPosition=Accountant"},
                                  {"C_Birthday=1992-07-14", "C_Company=Fabrikam", "C_Email=nana@fabrikam.example.cn",
                                   "C_FirstName=娜娜", "C_FullName=欧阳娜娜", "C_LastName=欧阳", "C_Mobile=13900139001",
                                   "C_WorkPosition=Designer"},
                                  {"C_BusinessPhone=010-62001234", "C_Company=Fabrikam",
                                   "C_Email2=li.wei@mail.example.cn", "C_Email=liwei@fabrikam.example.cn",
                                   "C_FirstName=Li", "C_FullName=Li Wei", "C_LastName=Wei", "C_Mobile=13900139002",
                                   "C_WorkPosition=Engineer"},
                                  {"C_Birthday=1980-01-05", "C_BusinessPhone=+86 755 2600 1234",
                                   "C_Comment=Prefers WeChat", "C_Company=Adventure Works",
                                   "C_Email=fang.wang@adventure.example.com", "C_FirstName=Fang",
                                   "C_FullName=Wang, Fang", "C_LastName=Wang", "C_Mobile=13900139003",
                                   "C_WorkPosition=Director"},
                                  {"C_Birthday=1970-12-31", "C_BusinessPhone=+1 212 555 0100",
                                   "C_Company=Tailspin Toys", "C_Email=mary@tailspin.example.com", "C_FirstName=Mary",
                                   "C_FullName=Mary Ann Lopez", "C_LastName=Lopez", "C_MiddleName=Ann",
                                   "C_Mobile=+1 212 555 0187", "C_WorkPosition=CEO"},
                                  {"C_Email=xiaolong@example.cn", "C_FirstName=小龙", "C_FullName=李小龙",
                                   "C_LastName=李", "C_Mobile=13600136003"},
                                  {"C_Birthday=1988-04-01", "C_Company=Tailspin Toys",
                                   "C_Email=carlos@tailspin.example.com", "C_FirstName=Carlos",
                                   "C_FullName=Garcia, Carlos", "C_LastName=Garcia", "C_Mobile=+1 212 555 0190",
                                   "C_WorkPosition=Logistics"},
                                  {"C_BusinessPhone=021-64001234 ext 8005", "C_Company=Northwind Traders",
                                   "C_Email2=zgm@mail.example.cn", "C_Email=zhuge@northwind.example.com",
                                   "C_FirstName=明", "C_FullName=诸葛明", "C_LastName=诸葛", "C_Mobile=13600136005",
                                   "C_WorkPosition=Consultant"},
                                  {"C_Birthday=1990-09-09", "C_Comment=Vegetarian", "C_Company=Contoso Ltd.",
                                   "C_Email=emily.chen@contoso.example.com", "C_FirstName=Emily",
                                   "C_FullName=Emily Chen", "C_LastName=Chen", "C_Mobile=+1 415 555 0140",
                                   "C_WorkPosition=HR"}}
            << QStringList{} << QStringList{} << 0 << 0;
        // Shift-JIS. The reading column フリガナ leaves 10 values, all of them counted as restating.
        QTest::newRow("Japanese address book, Shift-JIS, CRLF")
            << "japanese-address-book.csv"
            << QList<QStringList>{{"C_Birthday=1980-04-01", "C_BusinessPhone=03-1234-5678",
                                   "C_Company=株式会社サクラ商事", "C_Department=営業部",
                                   "C_Email=yamada@sakura.example.jp", "C_FirstName=太郎", "C_FullName=山田 太郎",
                                   "C_HomeStreet=東京都千代田区千代田1-1", "C_HomeZipcode=100-0001", "C_LastName=山田",
                                   "C_Mobile=090-1234-5678", "C_WorkPosition=課長"},
                                  {"C_Birthday=1985-12-24", "C_BusinessPhone=03-1234-5679", "C_Comment=年賀状",
                                   "C_Company=株式会社サクラ商事", "C_Department=総務部",
                                   "C_Email=hanako@sakura.example.jp", "C_FirstName=花子", "C_FullName=佐藤 花子",
                                   "C_HomeStreet=東京都千代田区千代田1-1", "C_HomeZipcode=100-0001", "C_LastName=佐藤",
                                   "C_Mobile=080-2345-6789"},
                                  {"C_BusinessPhone=06-6123-4567", "C_Company=富士電機工業", "C_Department=開発部",
                                   "C_Email=suzuki@fuji.example.jp", "C_FirstName=一郎", "C_FullName=鈴木 一郎",
                                   "C_HomeStreet=大阪府大阪市北区梅田1-2-3", "C_HomeZipcode=530-0001",
                                   "C_LastName=鈴木", "C_Mobile=090-3456-7890", "C_WorkPosition=主任"},
                                  {"C_Birthday=1992-07-07", "C_Email=takahashi@example.jp", "C_FirstName=健",
                                   "C_FullName=高橋 健", "C_LastName=高橋", "C_Mobile=070-4567-8901"},
                                  {"C_BusinessPhone=022-123-4567", "C_Company=青葉出版", "C_Department=編集部",
                                   "C_Email=misaki@aoba.example.jp", "C_FirstName=美咲", "C_FullName=田中 美咲",
                                   "C_HomeStreet=宮城県仙台市青葉区一番町2-1", "C_HomeZipcode=980-0811",
                                   "C_LastName=田中", "C_Mobile=090-5678-9012", "C_WorkPosition=編集長"},
                                  {"C_Birthday=1965-03-15", "C_BusinessPhone=052-123-4567", "C_Comment=ゴルフ好き",
                                   "C_Company=株式会社ミドリ", "C_Email=ito@midori.example.jp", "C_FirstName=誠",
                                   "C_FullName=伊藤 誠", "C_HomeStreet=愛知県名古屋市中区栄3-4-5",
                                   "C_HomeZipcode=460-0008", "C_LastName=伊藤", "C_WorkPosition=社長"},
                                  {"C_Email=naomi@example.jp", "C_FirstName=直美", "C_FullName=渡辺 直美",
                                   "C_LastName=渡辺", "C_Mobile=080-6789-0123"},
                                  {"C_BusinessPhone=06-6123-4568", "C_Company=富士電機工業", "C_Department=営業部",
                                   "C_Email=nakamura@fuji.example.jp", "C_FirstName=翔", "C_FullName=中村 翔",
                                   "C_HomeStreet=大阪府大阪市北区梅田1-2-3", "C_HomeZipcode=530-0001",
                                   "C_LastName=中村", "C_Mobile=090-7890-1234"},
                                  {"C_Birthday=1998-02-14", "C_BusinessPhone=022-123-4568", "C_Company=青葉出版",
                                   "C_Email=sakura@aoba.example.jp", "C_FirstName=さくら", "C_FullName=小林 さくら",
                                   "C_LastName=小林", "C_Mobile=090-8901-2345"},
                                  {"C_BusinessPhone=052-123-4568", "C_Company=株式会社ミドリ", "C_Department=経理部",
                                   "C_Email=kato@midori.example.jp", "C_FirstName=大輔", "C_FullName=加藤 大輔",
                                   "C_HomeStreet=愛知県名古屋市中区栄3-4-5", "C_HomeZipcode=460-0008",
                                   "C_LastName=加藤", "C_Mobile=090-9012-3456", "C_WorkPosition=部長"}}
            << QStringList{"フリガナ=10"} << QStringList{} << 10 << 10;
        // EUC-KR, with the full name in one column; everything lands in a field.
        QTest::newRow("Korean address book, EUC-KR, CRLF")
            << "korean-address-book.csv"
            << QList<QStringList>{{"C_Birthday=1984-05-05", "C_BusinessPhone=02-1234-5678", "C_Company=한빛전자",
                                   "C_Department=영업부", "C_Email=minjun@hanbit.example.kr", "C_FirstName=민준",
                                   "C_FullName=김민준", "C_HomeStreet=서울특별시 강남구 테헤란로 123", "C_LastName=김",
                                   "C_Mobile=010-1234-5678", "C_WorkPosition=과장"},
                                  {"C_BusinessPhone=02-1234-5679", "C_Company=한빛전자", "C_Department=인사부",
                                   "C_Email=seoyeon@hanbit.example.kr", "C_FirstName=서연", "C_FullName=이서연",
                                   "C_HomeStreet=서울특별시 강남구 테헤란로 123", "C_LastName=이",
                                   "C_Mobile=010-2345-6789", "C_WorkPosition=대리"},
                                  {"C_Birthday=1970-10-03", "C_BusinessPhone=051-123-4567", "C_Comment=골프",
                                   "C_Company=대한물산", "C_Email=jiho@daehan.example.kr", "C_FirstName=지호",
                                   "C_FullName=박지호", "C_HomeStreet=부산광역시 해운대구 센텀로 45", "C_LastName=박",
                                   "C_Mobile=010-3456-7890", "C_WorkPosition=대표"},
                                  {"C_Email=sua@example.kr", "C_FirstName=수아", "C_FullName=최수아", "C_LastName=최",
                                   "C_Mobile=010-4567-8901"},
                                  {"C_BusinessPhone=031-123-4567", "C_Company=미래건설", "C_Department=설계팀",
                                   "C_Email=woojin@mirae.example.kr", "C_FirstName=우진", "C_FullName=정우진",
                                   "C_HomeStreet=경기도 성남시 분당구 판교로 256", "C_LastName=정",
                                   "C_Mobile=010-5678-9012", "C_WorkPosition=팀장"},
                                  {"C_Birthday=1995-08-15", "C_BusinessPhone=031-123-4568", "C_Company=미래건설",
                                   "C_Email=haeun@mirae.example.kr", "C_FirstName=하은", "C_FullName=강하은",
                                   "C_LastName=강", "C_Mobile=010-6789-0123"},
                                  {"C_BusinessPhone=02-987-6543", "C_Comment=대학 동기", "C_FirstName=현우",
                                   "C_FullName=조현우", "C_HomeStreet=서울특별시 마포구 월드컵로 10", "C_LastName=조",
                                   "C_Mobile=010-7890-1234"},
                                  {"C_BusinessPhone=051-123-4568", "C_Company=대한물산", "C_Department=무역부",
                                   "C_Email=jimin@daehan.example.kr", "C_FirstName=지민", "C_FullName=윤지민",
                                   "C_HomeStreet=부산광역시 해운대구 센텀로 45", "C_LastName=윤",
                                   "C_Mobile=010-8901-2345", "C_WorkPosition=차장"},
                                  {"C_Birthday=1968-01-20", "C_BusinessPhone=02-555-1234", "C_Company=푸른은행",
                                   "C_Email=seojun@pureun.example.kr", "C_FirstName=서준", "C_FullName=장서준",
                                   "C_HomeStreet=서울특별시 중구 세종대로 1", "C_LastName=장", "C_Mobile=010-9012-3456",
                                   "C_WorkPosition=지점장"},
                                  {"C_Email=chaewon@example.kr", "C_FirstName=채원", "C_FullName=임채원",
                                   "C_LastName=임", "C_Mobile=010-1122-3344"}}
            << QStringList{} << QStringList{} << 0 << 0;
        // A .txt file whose columns are separated by Chinese commas; the reader accepts the suffix
        // and the separator.
        QTest::newRow("typed list, Chinese commas, UTF-8, CRLF")
            << "notepad-fullwidth-commas.txt"
            << QList<QStringList>{{"C_Company=明远咨询", "C_Email=wanglei@example.cn", "C_FirstName=磊",
                                   "C_FullName=王磊", "C_HomePhone=010-65001234转801",
                                   "C_HomeStreet=北京市朝阳区建国路88号", "C_LastName=王", "C_Mobile=13900001111"},
                                  {"C_Email=zhaoxue@example.cn", "C_FirstName=雪", "C_FullName=赵雪",
                                   "C_HomeStreet=天津市和平区南京路1号", "C_LastName=赵", "C_Mobile=13900002222"},
                                  {"C_Company=浦江银行", "C_Email=qianfeng@example.cn", "C_FirstName=峰",
                                   "C_FullName=钱峰", "C_HomePhone=021-50001234",
                                   "C_HomeStreet=上海市浦东新区陆家嘴环路1000号", "C_LastName=钱",
                                   "C_Mobile=13900003333"},
                                  {"C_FirstName=丽", "C_FullName=孙丽", "C_LastName=孙", "C_Mobile=13900004444"},
                                  {"C_Company=南山科技", "C_Email=liming@example.cn", "C_FirstName=明",
                                   "C_FullName=李明", "C_HomePhone=0755-86001234",
                                   "C_HomeStreet=广东省深圳市南山区科技园路1号", "C_LastName=李",
                                   "C_Mobile=13900005555"},
                                  {"C_Email=zhoujie@example.cn", "C_FirstName=杰", "C_FullName=周杰", "C_LastName=周",
                                   "C_Mobile=13900006666"},
                                  {"C_Company=江城律所", "C_Email=wufang@example.cn", "C_FirstName=芳",
                                   "C_FullName=吴芳", "C_HomePhone=027-85001234",
                                   "C_HomeStreet=湖北省武汉市江岸区沿江大道1号", "C_LastName=吴",
                                   "C_Mobile=13900007777"},
                                  {"C_FirstName=涛", "C_FullName=郑涛", "C_LastName=郑", "C_Mobile=13900008888"},
                                  {"C_Company=闽江茶业", "C_Email=fengjing@example.cn", "C_FirstName=静",
                                   "C_FullName=冯静", "C_HomePhone=0591-87001234",
                                   "C_HomeStreet=福建省福州市鼓楼区五四路1号", "C_LastName=冯", "C_Mobile=13900009999"},
                                  {"C_Email=chenchen@example.cn", "C_FirstName=晨", "C_FullName=陈晨", "C_LastName=陈",
                                   "C_Mobile=13900000000"}}
            << QStringList{} << QStringList{} << 0 << 0;
        // Semicolons separate the cells and the dates are day first. The birthdays show every date
        // of the file read in that order.
        QTest::newRow("European address book, semicolons, dates day first, UTF-8, CRLF")
            << "european-semicolons.csv"
            << QList<QStringList>{{"C_Birthday=1985-03-02", "C_BusinessPhone=+49 30 1234567",
                                   "C_Company=Bäckerei Müller GmbH", "C_Email=jm@baeckerei.example.de",
                                   "C_FirstName=Jürgen", "C_FullName=Jürgen Müller", "C_Gender=0", "C_HomeCity=Berlin",
                                   "C_LastName=Müller", "C_Mobile=+49 170 1234567"},
                                  {"C_Birthday=1990-11-17", "C_Email=anna@example.de", "C_FirstName=Anna",
                                   "C_FullName=Anna Schäfer", "C_Gender=1", "C_HomeCity=München", "C_LastName=Schäfer",
                                   "C_Mobile=+49 171 2345678"},
                                  {"C_Birthday=1975-12-01", "C_BusinessPhone=+33 1 23 45 67 89",
                                   "C_Company=Café Dubois", "C_Email=fd@cafe.example.fr", "C_FirstName=François",
                                   "C_FullName=François Dubois", "C_Gender=0", "C_HomeCity=Paris", "C_LastName=Dubois",
                                   "C_Mobile=+33 6 12 34 56 78"},
                                  {"C_BusinessPhone=+45 33 12 34 56", "C_Company=Nordic Design",
                                   "C_Email=soren@nordic.example.dk", "C_FirstName=Søren", "C_FullName=Søren Nielsen",
                                   "C_Gender=0", "C_HomeCity=København", "C_LastName=Nielsen"},
                                  {"C_Birthday=1988-06-24", "C_BusinessPhone=+34 91 123 45 67", "C_Company=Olé Imports",
                                   "C_Email=maria@ole.example.es", "C_FirstName=María", "C_FullName=María García",
                                   "C_Gender=1", "C_HomeCity=Madrid", "C_LastName=García", "C_Mobile=+34 612 345 678"},
                                  {"C_Birthday=1995-05-05", "C_Email=elodie@example.fr", "C_FirstName=Élodie",
                                   "C_FullName=Élodie Martin", "C_Gender=1", "C_HomeCity=Lyon", "C_LastName=Martin",
                                   "C_Mobile=+33 6 98 76 54 32"},
                                  {"C_Birthday=1980-09-30", "C_BusinessPhone=+48 22 123 45 67", "C_Company=Polbud",
                                   "C_Email=lukasz@polbud.example.pl", "C_FirstName=Łukasz", "C_FullName=Łukasz Nowak",
                                   "C_Gender=0", "C_HomeCity=Warszawa", "C_LastName=Nowak", "C_Mobile=+48 601 234 567"},
                                  {"C_Birthday=1992-02-12", "C_Email=zoe@example.nl", "C_FirstName=Zoë",
                                   "C_FullName=Zoë Janssen", "C_Gender=1", "C_HomeCity=Utrecht", "C_LastName=Janssen",
                                   "C_Mobile=+31 6 12345678"},
                                  {"C_Birthday=1970-08-08", "C_BusinessPhone=+46 8 123 456 78", "C_Company=Fjord AB",
                                   "C_Email=bjorn@fjord.example.se", "C_FirstName=Björn", "C_FullName=Björn Lindqvist",
                                   "C_Gender=0", "C_HomeCity=Stockholm", "C_LastName=Lindqvist"},
                                  {"C_Birthday=1986-03-21", "C_BusinessPhone=+351 21 123 4567",
                                   "C_Company=Lisboa Têxteis", "C_Email=ines@texteis.example.pt", "C_FirstName=Inês",
                                   "C_FullName=Inês Costa", "C_Gender=1", "C_HomeCity=Lisboa", "C_LastName=Costa",
                                   "C_Mobile=+351 912 345 678"}}
            << QStringList{} << QStringList{} << 0 << 0;
        // Surname and given name come in separate columns; the stored full name joins them with no
        // blank.
        QTest::newRow("Korean phone backup, surname and given name apart, EUC-KR, CRLF")
            << "korean-phone-backup.csv"
            << QList<QStringList>{{"C_Birthday=1982-04-17", "C_BusinessPhone=02-6000-1001", "C_Company=누리소프트",
                                   "C_Department=개발팀", "C_Email=minsu.kim@nuri.example.kr", "C_FirstName=민수",
                                   "C_FullName=김민수", "C_HomePhone=02-345-6701",
                                   "C_HomeStreet=서울특별시 송파구 올림픽로 300", "C_HomeZipcode=05551",
                                   "C_LastName=김", "C_Mobile=010-2345-6701", "C_WorkPosition=책임연구원"},
                                  {"C_Birthday=1990-11-02", "C_BusinessPhone=02-6000-1002", "C_Comment=점심 약속",
                                   "C_Company=누리소프트", "C_Department=디자인팀", "C_Email=jieun@nuri.example.kr",
                                   "C_FirstName=지은", "C_FullName=이지은",
                                   "C_HomeStreet=서울특별시 송파구 올림픽로 300", "C_HomeZipcode=05551",
                                   "C_LastName=이", "C_Mobile=010-2345-6702", "C_WorkPosition=선임"},
                                  {"C_Email=sungho.park@mail.example.kr", "C_FirstName=성호", "C_FullName=박성호",
                                   "C_HomePhone=031-712-6703", "C_HomeStreet=경기도 성남시 분당구 정자일로 95",
                                   "C_HomeZipcode=13561", "C_LastName=박", "C_Mobile=010-2345-6703"},
                                  {"C_Birthday=1978-01-30", "C_Company=하늘여행사", "C_Email=yujin@haneul.example.kr",
                                   "C_FirstName=유진", "C_FullName=최유진", "C_LastName=최", "C_Mobile=010-2345-6704",
                                   "C_WorkPosition=대표"},
                                  {"C_Birthday=1969-09-09", "C_BusinessPhone=051-600-2005", "C_Comment=명절 선물",
                                   "C_Company=바다수산", "C_Department=영업부", "C_Email=haneul.jung@bada.example.kr",
                                   "C_FirstName=하늘", "C_FullName=정하늘", "C_HomePhone=051-741-6705",
                                   "C_HomeStreet=부산광역시 수영구 광안해변로 219", "C_HomeZipcode=48303",
                                   "C_LastName=정", "C_Mobile=010-2345-6705", "C_WorkPosition=부장"},
                                  {"C_Birthday=2001-06-21", "C_Email=nk.min@mail.example.kr", "C_FirstName=민",
                                   "C_FullName=남궁민", "C_LastName=남궁", "C_Mobile=010-2345-6706"},
                                  {"C_Email=sohee.han@mail.example.kr", "C_FirstName=소희", "C_FullName=한소희",
                                   "C_HomePhone=02-987-6707", "C_HomeStreet=서울특별시 종로구 세종대로 175",
                                   "C_HomeZipcode=03172", "C_LastName=한", "C_Mobile=010-2345-6707"},
                                  {"C_Birthday=1985-12-25", "C_BusinessPhone=02-3400-2008", "C_Company=한결법률사무소",
                                   "C_Email=jy.yoon@hangyeol.example.kr", "C_FirstName=재영", "C_FullName=윤재영",
                                   "C_HomeStreet=서울특별시 서초구 서초대로 250", "C_HomeZipcode=06595",
                                   "C_LastName=윤", "C_Mobile=010-2345-6708", "C_WorkPosition=변호사"},
                                  {"C_Comment=대학 후배", "C_FirstName=세라", "C_FullName=오세라", "C_LastName=오",
                                   "C_Mobile=010-2345-6709"},
                                  {"C_Birthday=1980-07-07", "C_BusinessPhone=032-800-2010", "C_Company=인천항만",
                                   "C_Department=물류팀", "C_Email=junho.seo@port.example.kr", "C_FirstName=준호",
                                   "C_FullName=서준호", "C_HomePhone=032-555-6710",
                                   "C_HomeStreet=인천광역시 중구 서해대로 366", "C_HomeZipcode=22314", "C_LastName=서",
                                   "C_Mobile=010-2345-6710", "C_WorkPosition=과장"}}
            << QStringList{} << QStringList{} << 0 << 0;
        // The address comes in parts, joined line by line into C_HomeStreet. The reading columns
        // セイ and メイ leave 8 values each, all 16 counted as restating.
        QTest::newRow("Japanese address book, address in parts, name readings, Shift-JIS, CRLF")
            << "japanese-furigana.csv"
            << QList<QStringList>{{"C_Birthday=1972-05-05", "C_Company=株式会社アオイ", "C_Department=企画部",
                                   "C_Email=kenichi@yamamoto.example.jp", "C_FirstName=健一", "C_FullName=山本健一",
                                   "C_HomeCity=渋谷区", "C_HomePhone=03-3400-1201", "C_HomeState=東京都",
                                   "C_HomeStreet=渋谷2-21-1\n渋谷ヒカリエ12F", "C_HomeZipcode=150-0002",
                                   "C_LastName=山本", "C_Mobile=090-1111-2201", "C_WorkPosition=部長"},
                                  {"C_Birthday=1988-03-03", "C_Comment=茶道の先生", "C_Email=yumi.n@example.jp",
                                   "C_FirstName=由美", "C_FullName=中島由美", "C_HomeCity=京都市中京区",
                                   "C_HomePhone=075-211-1202", "C_HomeState=京都府", "C_HomeStreet=恵比須町534",
                                   "C_HomeZipcode=604-8005", "C_LastName=中島", "C_Mobile=080-1111-2202"},
                                  {"C_Birthday=1979-10-10", "C_Company=博多運輸株式会社", "C_Department=営業課",
                                   "C_Email=d.ishii@hakata.example.jp", "C_FirstName=大輔", "C_FullName=石井大輔",
                                   "C_HomeCity=福岡市博多区", "C_HomePhone=092-431-1203", "C_HomeState=福岡県",
                                   "C_HomeStreet=博多駅中央街1-1", "C_HomeZipcode=812-0012", "C_LastName=石井",
                                   "C_Mobile=090-1111-2203", "C_WorkPosition=課長"},
                                  {"C_Birthday=1995-12-01", "C_Email=aya.kimura@example.jp", "C_FirstName=彩",
                                   "C_FullName=木村彩", "C_HomeCity=札幌市中央区", "C_HomeState=北海道",
                                   "C_HomeStreet=北五条西2-5\nJRタワー8F", "C_HomeZipcode=060-0005", "C_LastName=木村",
                                   "C_Mobile=070-1111-2204"},
                                  {"C_Birthday=1958-08-15", "C_Comment=年賀状のみ", "C_Company=松本工務店",
                                   "C_Email=hiroshi@matsumoto.example.jp", "C_FirstName=浩", "C_FullName=松本浩",
                                   "C_HomeCity=名古屋市中区", "C_HomePhone=052-251-1205", "C_HomeState=愛知県",
                                   "C_HomeStreet=栄3-5-1", "C_HomeZipcode=460-0008", "C_LastName=松本",
                                   "C_WorkPosition=代表取締役"},
                                  {"C_Email=mariko.h@example.jp", "C_FirstName=真理子", "C_FullName=林真理子",
                                   "C_HomeCity=仙台市青葉区", "C_HomePhone=022-222-1206", "C_HomeState=宮城県",
                                   "C_HomeStreet=中央1-1-1\n青葉ビル201", "C_HomeZipcode=980-0021", "C_LastName=林",
                                   "C_Mobile=090-1111-2206"},
                                  {"C_Birthday=2000-02-29", "C_Company=広島ソフト", "C_Department=開発部",
                                   "C_Email=shota.shimizu@example.jp", "C_FirstName=翔太", "C_FullName=清水翔太",
                                   "C_HomeCity=広島市中区", "C_HomeState=広島県", "C_HomeStreet=基町6-78",
                                   "C_HomeZipcode=730-0011", "C_LastName=清水", "C_Mobile=080-1111-2207"},
                                  {"C_Birthday=1991-07-20", "C_Email=megumi.mori@example.jp", "C_FirstName=恵",
                                   "C_FullName=森恵", "C_HomeCity=那覇市", "C_HomePhone=098-866-1208",
                                   "C_HomeState=沖縄県", "C_HomeStreet=久茂地1-1-1", "C_HomeZipcode=900-0015",
                                   "C_LastName=森", "C_Mobile=090-1111-2208"}}
            << QStringList{"セイ=8", "メイ=8"} << QStringList{} << 16 << 16;
        // The pupil is the contact: the parent's name is a family member's, the parent's relation
        // and mobile number are another person's and are named as left.
        QTest::newRow("school's list of pupils and parents, UTF-8 with BOM, CRLF")
            << "school-parents.csv"
            << QList<QStringList>{{"C_Birthday=2015-03-12", "C_Family=陈建国", "C_FirstName=一鸣", "C_FullName=陈一鸣",
                                   "C_Gender=0", "C_HomeStreet=北京市海淀区中关村南大街5号", "C_LastName=陈"},
                                  {"C_Birthday=2015-07-08", "C_Comment=花生过敏", "C_Family=王芳", "C_FirstName=晓雨",
                                   "C_FullName=林晓雨", "C_Gender=1", "C_HomeStreet=北京市海淀区学院路30号",
                                   "C_LastName=林"},
                                  {"C_Birthday=2015-01-20", "C_Family=张伟", "C_FirstName=子涵", "C_FullName=张子涵",
                                   "C_Gender=1", "C_HomeStreet=北京市海淀区知春路1号", "C_LastName=张"},
                                  {"C_Birthday=2014-11-30", "C_Family=李娜", "C_FirstName=浩然", "C_FullName=刘浩然",
                                   "C_Gender=0", "C_HomeStreet=北京市海淀区中关村大街27号", "C_LastName=刘"},
                                  {"C_Birthday=2015-05-05", "C_Comment=左撇子", "C_Family=黄磊", "C_FirstName=思琪",
                                   "C_FullName=黄思琪", "C_Gender=1", "C_HomeStreet=北京市海淀区北四环西路9号",
                                   "C_LastName=黄"},
                                  {"C_Birthday=2015-08-18", "C_Family=孙丽", "C_FirstName=俊杰", "C_FullName=赵俊杰",
                                   "C_Gender=0", "C_HomeStreet=北京市海淀区学院南路12号", "C_LastName=赵"},
                                  {"C_Birthday=2015-02-14", "C_Family=周强", "C_FirstName=雨桐", "C_FullName=周雨桐",
                                   "C_Gender=1", "C_HomeStreet=北京市海淀区西土城路10号", "C_LastName=周"},
                                  {"C_Birthday=2015-06-01", "C_Family=郑敏", "C_FirstName=宇航", "C_FullName=吴宇航",
                                   "C_Gender=0", "C_HomeStreet=北京市海淀区清华东路35号", "C_LastName=吴"}}
            << QStringList{"序号=8", "关系=8", "家长手机=8"} << QStringList{} << 24 << 24;
        QTest::newRow("web address book, numbered groups, names in three scripts, UTF-8, CRLF")
            << "web-contacts-export.csv"
            << QList<QStringList>{{"C_Birthday=1986-02-11", "C_BusinessPhone=+1 206 555 0190", "C_Comment=Book club",
                                   "C_Company=Harbor Freight Lines", "C_Email2=o.bennett@harbor.example.com",
                                   "C_Email=olivia.bennett@mail.example.com", "C_FirstName=Olivia",
                                   "C_FullName=Olivia Bennett", "C_HomeCity=Seattle", "C_HomeCountry=USA",
                                   "C_HomeState=WA", "C_HomeStreet=12 Pine St", "C_HomeZipcode=98101",
                                   "C_LastName=Bennett", "C_Mobile=+1 206 555 0111", "C_Nickname=Liv",
                                   "C_PersonalWebPage=https://olivia.example.com", "C_WorkPosition=Dispatcher"},
                                  {"C_Birthday=1992-09-01", "C_Company=明日科技", "C_Email=wxm@mail.example.cn",
                                   "C_FirstName=小明", "C_FullName=王小明", "C_LastName=王", "C_Mobile=13912340001",
                                   "C_WorkPosition=产品经理"},
                                  {"C_Email=lucas.ferreira@mail.example.com", "C_FirstName=Lucas",
                                   "C_FullName=Lucas Ferreira", "C_HomePhone=+55 11 3555 0102", "C_LastName=Ferreira",
                                   "C_MiddleName=Henrique", "C_Mobile=+55 11 95555 0102"},
                                  {"C_BusinessCity=München", "C_BusinessCountry=Germany",
                                   "C_BusinessPhone=+49 89 5555 0103", "C_BusinessStreet=Leopoldstr. 1",
                                   "C_BusinessZipcode=80802", "C_Comment=Met at conference",
                                   "C_Company=Ingenieurbüro Schmidt", "C_Email2=hannah@mail.example.de",
                                   "C_Email=h.schmidt@ingenieur.example.de", "C_FirstName=Hannah",
                                   "C_FullName=Hannah Schmidt", "C_LastName=Schmidt", "C_Mobile=+49 151 5555 0103",
                                   "C_WorkPosition=Engineer"},
                                  {"C_Birthday=1990-12-05", "C_Email=misaki.sato@mail.example.jp", "C_FirstName=美咲",
                                   "C_FullName=佐藤 美咲", "C_LastName=佐藤", "C_Mobile=090-5555-0104"},
                                  {"C_Email=aiden.clarke@mail.example.com", "C_FirstName=Aiden",
                                   "C_FullName=Aiden Clarke", "C_HomePhone=+44 20 7946 0105", "C_LastName=Clarke",
                                   "C_Mobile=+44 7700 900105"},
                                  {"C_Birthday=1975-06-30", "C_BusinessPhone=03-5555-0106", "C_Comment=取引先",
                                   "C_Company=株式会社ヤマダ", "C_Email=t.yamada@kaisha.example.jp", "C_FirstName=太郎",
                                   "C_FullName=山田 太郎", "C_LastName=山田", "C_WorkPosition=営業部長"},
                                  {"C_Email=minsu@mail.example.kr", "C_FirstName=민수", "C_FullName=김 민수",
                                   "C_LastName=김", "C_Mobile=010-5555-0107"},
                                  {"C_BusinessPhone=+1 312 555 0108", "C_BusinessWebPage=https://lakeside.example.com",
                                   "C_Company=Lakeside Dental Clinic"}}
            << QStringList{"Group Membership=9"}
            << QStringList{"第 6 行（Lucas "
                           "Ferreira）：“Birthday”的值“--04-23”没有年份，而该字段只能存放完整的日期，未导入。"}
            << 9 << 9;
    }

    void otherProgramsArriveWhole()
    {
        // Each row's fixture is under import/other-programs/.
        QFETCH(QString, fixture);
        QFETCH(QList<QStringList>, records);
        QFETCH(QStringList, left);
        QFETCH(QStringList, refused);
        QFETCH(int, restating);
        QFETCH(int, restatingLeft);
        // restatingLeft is passed through, so left values that only restate are not counted
        // against the share.
        LayoutArrivesWhole(QStringLiteral("import/other-programs/") + fixture, records, left, refused, restating,
                           restatingLeft);
    }

    // A file whose header row is not its first line (a paragraph of notes comes first) is read
    // from the row below the notes that reads as a header, the notes named; a file where no row
    // does keeps its first line as the header and says that the header row must come first.
    void headerNotOnTheFirstLineIsNamed()
    {
        // The fixture begins with notes before its real header row.
        TCSVFileReader reader(KqTest::FixturePath(QStringLiteral("import/chinese/network-notes-first.csv")));
        QVERIFY(reader.IsValid());
        // The header found is the row below the notes, not the first line of the file.
        QCOMPARE(reader.GetFieldNames(), (QStringList{"First Name", "Last Name", "URL", "Email Address", "Company",
                                                      "Position", "Connected On"}));
        QCOMPARE(reader.GetRecordCount(), 2);
        // No header note is given; the skipped notes are told by ReadingNote instead.
        QCOMPARE(reader.HeaderNote(), QString());
        // ReadingNote quotes the notes it skipped, the long one cut off, and says they were not
        // imported.
        QCOMPARE(
            reader.ReadingNote(),
            QStringLiteral("该文件标题行前的说明文字“Notes:”“When exporting your connection…”不是记录，没有导入。"));
        // Only records wider than the header make the note; with no record left the refusal says it.
        const TCSVFileReader wide(QByteArray("Notes:\nWei,Zhang\nAnn,Lee\n"), QStringLiteral("x.csv"));
        // "Notes:" is one column and both rows below it hold two. Without a header wider than its
        // rows, nothing is left to import and the file is refused.
        QVERIFY(!wide.IsValid());
        // The refusal names the first line, says how many rows are wider than it (2), and asks for
        // the header row to come first.
        QVERIFY2(wide.GetErrorText().contains(QStringLiteral("文件的第 1 行是“Notes:”，导入把这一行当作标题行（各列的名"
                                                             "称），而后面有 2 行的值比它多。标题行必须放在文件的最前"
                                                             "面：请删去它前面的内容，再导入该文件。")),
                 qPrintable(wide.GetErrorText()));
        // A file whose header is its first line gets no header note.
        const TCSVFileReader good(QByteArray("姓名,手机\n甲,1\n"), QStringLiteral("y.csv"));
        QCOMPARE(good.HeaderNote(), QString());
    }

    // The headline of the result page: a success only when everything arrived, else how many values
    // were left; the placeholders that mean "none" are neither listed nor counted.
    void resultHeadlineCountsWhatWasLeft()
    {
        // 电话1类型 decides where 电话1 goes: 手机 to C_Mobile, 住宅 to C_HomePhone. 类别 holds one value. 普通,
        // 0/0/00 and 未指定 are placeholders for "none".
        const QString file = WriteFile(QString::fromUtf8("姓名,电话1类型,电话1,类别,优先级,周年,性别\r\n"
                                                         "甲,手机,13900000001,客户,普通,0/0/00,未指定\r\n"
                                                         "乙,住宅,010-62000001,,普通,0/0/00,未指定\r\n")
                                           .toUtf8());
        // TRun is not const here because run is reused for the second import below.
        TRun run = ImportContacts(file);
        QCOMPARE(run.Result.Imported, 2);
        // The summary is built from the importer's result and the reader's problems together.
        TImportSummary summary = TImportSummary::Of(run.Result, run.Problems);
        // Only 客户 is counted as left. The placeholders in 优先级, 周年 and 性别 are neither listed nor
        // counted.
        QCOMPARE(summary.Headline, QStringLiteral("导入完成，但有 1 个值没有导入。共导入了 2 条记录。"
                                                  "有 1 列共 1 个值没有对应的字段，未导入。详情见下面的列表。"));
        QCOMPARE(summary.Lines,
                 (QStringList{QStringLiteral("以下各列的内容没有导入到任何字段："), QStringLiteral("“类别”：1 个值")}));
        // Each phone arrives in the field its type names, and the other phone field of the same
        // record stays empty.
        QCOMPARE(StoredValues(QStringLiteral("C_Mobile")), (QStringList{"13900000001", ""}));
        QCOMPARE(StoredValues(QStringLiteral("C_HomePhone")), (QStringList{"", "010-62000001"}));

        // cleanup and init are called by hand, so that the second import gets a new empty file and
        // cleared rules within the same slot.
        cleanup();
        init();
        run = ImportContacts(WriteFile(QString::fromUtf8("姓名,手机\r\n甲,13900000001\r\n").toUtf8()));
        summary = TImportSummary::Of(run.Result, run.Problems);
        // With nothing left, refused or failed, the headline is a plain success and the list below
        // it is empty.
        QCOMPARE(summary.Headline, QStringLiteral("导入成功！共导入了 1 条记录。"));
        QVERIFY(summary.Lines.isEmpty());
    }

    // A record none of whose values reaches a field (its mapped columns are empty, its only value in
    // a column no field holds or refused by its field) is no blank contact in the list: it is left
    // out and named with its line.
    void recordsWithNothingToImportAreSkipped()
    {
        const QString file = WriteFile(QString::fromUtf8("姓名,手机,生日,类别\r\n"
                                                         "甲,13900000001,,同学\r\n"
                                                         ",,,朋友\r\n"
                                                         ",,不是日期,\r\n"
                                                         "乙,,,\r\n")
                                           .toUtf8());
        const TRun run = ImportContacts(file);
        // The two empty records are skipped, not failed, so Failed stays 0.
        QCOMPARE(run.Result.Imported, 2);
        QCOMPARE(run.Result.Failed, 0);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 2);
        // The skipped lines leave no blank contact between 甲 and 乙.
        QCOMPARE(StoredValues(QStringLiteral("C_FullName")), (QStringList{"甲", "乙"}));
        const TImportSummary summary = TImportSummary::Of(run.Result, run.Problems);
        QCOMPARE(summary.Headline,
                 QStringLiteral("导入完成。共导入了 2 条记录；2 条记录未能导入（跳过 2 条，失败 0 条）。"
                                "有 1 列共 1 个值没有对应的字段，未导入。原因见下面的列表。"));
        QCOMPARE(summary.Lines,
                 (QStringList{QStringLiteral("第 3 行：没有一个值能导入到字段中，已跳过。"),
                              QStringLiteral("第 4 行：没有一个值能导入到字段中，已跳过。"
                                             "“生日”的值“不是日期”不是能识别的日期或时间，未导入。"),
                              QStringLiteral("以下各列的内容没有导入到任何字段："), QStringLiteral("“类别”：1 个值")}));
    }

    // The forms of a month and day without a year, and what they are not.
    void datesWithoutAYear_data()
    {
        // Each text gives whether it is a month and day without a year, and whether it is a
        // placeholder for no date at all.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yearless");
        QTest::addColumn<bool>("noDate");
        QTest::newRow("vCard form") << "--11-16" << true << false;
        QTest::newRow("vCard form, no dash") << "--1116" << true << false;
        QTest::newRow("month-day") << "11-16" << true << false;
        QTest::newRow("Chinese") << "11月16日" << true << false;
        // February 29 counts as a day without a year, since some years have it. February 30 is no
        // day at all.
        QTest::newRow("February 29") << "--02-29" << true << false;
        QTest::newRow("no such day") << "--02-30" << false << false;
        QTest::newRow("with a year") << "1985-11-16" << false << false;
        QTest::newRow("a word") << "soon" << false << false;
        // "0/0/00" is the placeholder for no date, not a date without a year.
        QTest::newRow("no date at all") << "0/0/00" << false << true;
    }

    void datesWithoutAYear()
    {
        QFETCH(QString, text);
        QFETCH(bool, yearless);
        QFETCH(bool, noDate);
        // Both tests are static on the parser, so no parser object is built.
        QCOMPARE(TImportOriginalDataParser::IsDateWithoutYear(text), yearless);
        QCOMPARE(TImportOriginalDataParser::IsNoDate(text), noDate);
        // value is only a target for the call below; its content is never checked.
        TDateTime value = 0;
        // A text without a year, or one meaning no date, must also fail to read as a full date, so
        // it cannot reach a date field by that path.
        if (yearless || noDate)
            QVERIFY(!TImportOriginalDataParser::TextToDateTime(text, value));
    }

    // A cell may give a date, a time of day or both; a year of two digits is read as spreadsheets
    // read it; an impossible day or a word is no date.
    void datesAndTimesOfOneCell_data()
    {
        // Each row gives the text, the moment it must read as, and whether the text gave a date, a
        // time of day or both.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "" when the text is no date or time
        QTest::addColumn<bool>("hasDate");
        QTest::addColumn<bool>("hasTime");
        QTest::newRow("date and time") << "2026/12/28 14:00"
                                       << "2026-12-28 14:00:00" << true << true;
        QTest::newRow("Chinese date alone") << "2027年1月8日"
                                            << "2027-01-08 00:00:00" << true << false;
        // Between dots with the year last, the day comes first.
        QTest::newRow("day.month.year") << "02.03.1985"
                                        << "1985-03-02 00:00:00" << true << false;
        QTest::newRow("day.month.year and time") << "24.6.1988 14:30"
                                                 << "1988-06-24 14:30:00" << true << true;
        QTest::newRow("day.month.year, no such day") << "31.02.1990"
                                                     << "" << false << false;
        // A year of two digits between dots as between slashes.
        QTest::newRow("day.month.two-digit year 85") << "02.03.85"
                                                     << "1985-03-02 00:00:00" << true << false;
        QTest::newRow("day.month.two-digit year 27") << "4.1.27"
                                                     << "2027-01-04 00:00:00" << true << false;
        QTest::newRow("day.month.two-digit year and time") << "4.1.27 9:30"
                                                           << "2027-01-04 09:30:00" << true << true;
        QTest::newRow("midnight given") << "2027/1/1 0:30"
                                        << "2027-01-01 00:30:00" << true << true;
        QTest::newRow("two-digit year, AM/PM") << "12/21/26 02:00:00 PM"
                                               << "2026-12-21 14:00:00" << true << true;
        QTest::newRow("two-digit year 49") << "1/1/49"
                                           << "2049-01-01 00:00:00" << true << false;
        QTest::newRow("two-digit year 50") << "1/1/50"
                                           << "1950-01-01 00:00:00" << true << false;
        QTest::newRow("two-digit year 98") << "05/20/98"
                                           << "1998-05-20 00:00:00" << true << false;
        QTest::newRow("four-digit year") << "3/5/1990"
                                         << "1990-03-05 00:00:00" << true << false;
        // A time alone comes back on day zero of TDateTime, shown as 1899-12-30, with HasDate
        // false.
        QTest::newRow("time alone") << "11:45:00 PM"
                                    << "1899-12-30 23:45:00" << false << true;
        // 2027 is not a leap year, so 2027/2/29 is no date, with four digits or two.
        QTest::newRow("no February 29") << "2027/2/29"
                                        << "" << false << false;
        QTest::newRow("no February 29, two digits") << "02/29/27"
                                                    << "" << false << false;
        QTest::newRow("a word") << "下周二"
                                << "" << false << false;
        QTest::newRow("no date at all") << "0/0/00"
                                        << "" << false << false;
        // As iCalendar writes them: compact, with seconds or without, a time in UTC or at an offset
        // is the moment in local time.
        QTest::newRow("compact date and time") << "20261228T140000"
                                               << "2026-12-28 14:00:00" << true << true;
        QTest::newRow("compact, no seconds") << "20261228T1400"
                                             << "2026-12-28 14:00:00" << true << true;
        QTest::newRow("compact date alone") << "20261231"
                                            << "2026-12-31 00:00:00" << true << false;
        // Builds the expected text as the given moment at the given offset, converted to local
        // time, so the rows hold on a machine in any time zone.
        const auto local = [](int AHour, int AOffset) {
            return QDateTime(QDate(2026, 12, 28), QTime(AHour, 0), Qt::OffsetFromUTC, AOffset)
                .toLocalTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        QTest::newRow("compact, UTC") << "20261228T140000Z" << local(14, 0) << true << true;
        // The offset is given in seconds: +08:00 is 8*3600 = 28800, and -0500 is -18000.
        QTest::newRow("ISO, offset") << "2026-12-28T14:00:00+08:00" << local(14, 8 * 3600) << true << true;
        QTest::newRow("ISO, offset without colon") << "2026-12-28 14:00-0500" << local(14, -5 * 3600) << true << true;
        QTest::newRow("compact, no such hour") << "20261228T250000"
                                               << "" << false << false;
        // Five digits after the T, "14000", fit neither hours and minutes nor hours, minutes and
        // seconds.
        QTest::newRow("compact, odd digits") << "20261228T14000"
                                             << "" << false << false;
        // The clock as Chinese writes it, with a part of the day.
        QTest::newRow("时 and 分") << "14时30分"
                                   << "1899-12-30 14:30:00" << false << true;
        QTest::newRow("点半") << "14点半"
                              << "1899-12-30 14:30:00" << false << true;
        QTest::newRow("点 alone") << "9点"
                                  << "1899-12-30 09:00:00" << false << true;
        QTest::newRow("evening, 点钟") << "晚上8点钟"
                                       << "1899-12-30 20:00:00" << false << true;
        QTest::newRow("noon") << "中午12点"
                              << "1899-12-30 12:00:00" << false << true;
        QTest::newRow("afternoon, 点 and 分") << "下午3点05分"
                                              << "1899-12-30 15:05:00" << false << true;
        QTest::newRow("Chinese date and clock") << "2027年1月4日 下午2点半"
                                                << "2027-01-04 14:30:00" << true << true;
        // No blank between the date and the time after "日", or before a part of the day.
        QTest::newRow("日, then 时 and 分") << "2027年1月4日14时30分"
                                            << "2027-01-04 14:30:00" << true << true;
        QTest::newRow("日, then 下午 and 点半") << "2027年1月4日下午2点半"
                                                << "2027-01-04 14:30:00" << true << true;
        QTest::newRow("号, then the clock") << "2027年1月4号9:05"
                                            << "2027-01-04 09:05:00" << true << true;
        QTest::newRow("slashes, then 下午") << "2027/1/4下午2:30"
                                            << "2027-01-04 14:30:00" << true << true;
        QTest::newRow("Japanese afternoon") << "2027/01/05 午後3:30"
                                            << "2027-01-05 15:30:00" << true << true;
        // In "414:30" the day and the hour run together, so the text is refused rather than split.
        QTest::newRow("digits run into the day") << "2027/1/414:30"
                                                 << "" << false << false;
        // No place is more than 14 hours from UTC, east or west.
        QTest::newRow("offset past 14 hours west") << "2026-12-28T14:00-1530"
                                                   << "" << false << false;
        QTest::newRow("no 25 o'clock") << "25点"
                                       << "" << false << false;
        // 1小时 is a length, not a time of day, so it must not read as one o'clock.
        QTest::newRow("a length is no time") << "1小时"
                                             << "" << false << false;
    }

    void datesAndTimesOfOneCell()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, hasDate);
        QFETCH(bool, hasTime);
        TImportOriginalDataParser::TDateTimeParts parts;
        // The call succeeds exactly when the row expects a moment; an empty expected string means
        // it must fail.
        QCOMPARE(TImportOriginalDataParser::TextToDateTimeParts(text, parts), !expected.isEmpty());
        if (expected.isEmpty())
            return;
        // The moment is compared down to the second, and the HasDate and HasTime flags are
        // compared separately.
        QCOMPARE(DateTimeToQDateTime(parts.Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), expected);
        QCOMPARE(parts.HasDate, hasDate);
        QCOMPARE(parts.HasTime, hasTime);
    }

    // Dates "a/b/year" are month first unless the file shows otherwise: one of them with a first
    // number past 12 and none with a second one. The order then holds for every date of the file.
    void dayOrderOfTheWholeFile_data()
    {
        // Each row gives the dates of one file, whether the file reads day first, and the first
        // date read in that order.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QString>("firstDate"); // the first text, read in that order
        // 13/01/2027 can only be day first, and no date has a second number past 12, so the file,
        // including 04/01/2027, reads day first. "x/y" says nothing.
        QTest::newRow("a day past 12 first")
            << QStringList{"04/01/2027", "13/01/2027 09:00", "x/y"} << true << "2027-01-04";
        QTest::newRow("month first, a day past 12 second")
            << QStringList{"04/01/2027", "1/13/2027"} << false << "2027-04-01";
        QTest::newRow("nothing tells: month first") << QStringList{"04/01/2027", "12/11/27"} << false << "2027-04-01";
        // One date has a first number past 12 and another a second one; the file contradicts
        // itself and stays month first.
        QTest::newRow("both: month first")
            << QStringList{"04/01/2027", "13/01/2027", "1/13/2027"} << false << "2027-04-01";
        QTest::newRow("no month 32") << QStringList{"04/01/2027", "32/01/2027"} << false << "2027-04-01";
        // Dates with the year first have no order to decide and leave the file month first.
        QTest::newRow("other dates say nothing") << QStringList{"2027/1/4", "2027-01-13"} << false << "2027-01-04";
    }

    void dayOrderOfTheWholeFile()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, dayFirst);
        QFETCH(QString, firstDate);
        // ReadsDayFirst looks at the whole list at once, as the import does with a file's dates.
        QCOMPARE(TImportOriginalDataParser::ReadsDayFirst(texts), dayFirst);
        TDateTime value = 0;
        // The first text, read with the order decided for the file, must give firstDate.
        QVERIFY(TImportOriginalDataParser::TextToDateTime(texts.first(), value, dayFirst));
        QCOMPARE(DateTimeToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd")), firstDate);
        // The parser of an import reads every date in the file's order.
        TImportOriginalDataParser parser(QStringLiteral("T_Task"));
        parser.SetDayFirst(dayFirst);
        QVariant read;
        // C_EndTime is a date-time field of T_Task, so ToDateTime applies the file's day order.
        QVERIFY(parser.ToDateTime(QStringLiteral("C_EndTime"), texts.first(), read));
        QCOMPARE(DateTimeToQDateTime(VariantToDateTime(read)).toString(QStringLiteral("yyyy-MM-dd")), firstDate);
    }

    // How long an event lasts as calendars write it, in minutes (-1: no length).
    void durations_data()
    {
        // Each row gives the text, the unit a bare number is in (as a header might give it), and
        // the minutes expected, -1 meaning no length.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit"); // of a number alone, -1 for none
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("clock") << "1:30" << -1 << qint64(90);
        QTest::newRow("clock with seconds") << "0:45:00" << -1 << qint64(45);
        // 1.5小时 is 1.5 × 60 = 90 minutes, and 1小时30分钟 is 60 + 30 = 90.
        QTest::newRow("decimal hours") << "1.5小时" << -1 << qint64(90);
        QTest::newRow("hours and minutes") << "1小时30分钟" << -1 << qint64(90);
        QTest::newRow("Chinese numerals") << "一个半小时" << -1 << qint64(90);
        QTest::newRow("half an hour") << "半小时" << -1 << qint64(30);
        // Days count whole: 3天 is 3 × 24 × 60 = 4320 minutes.
        QTest::newRow("days") << "3天" << -1 << qint64(3 * 24 * 60);
        QTest::newRow("English") << "2 hours 15 minutes" << -1 << qint64(135);
        QTest::newRow("short English") << "1h 30m" << -1 << qint64(90);
        QTest::newRow("iCalendar") << "PT1H30M" << -1 << qint64(90);
        QTest::newRow("iCalendar days") << "P2D" << -1 << qint64(2 * 24 * 60);
        // A bare number is read in the header's unit: 45 with minutes is 45, and 1.5 with hours is
        // 90.
        QTest::newRow("number in the header's unit") << "45" << int(tuMinute) << qint64(45);
        QTest::newRow("hours in the header's unit") << "1.5" << int(tuHour) << qint64(90);
        // Without a unit from the header, a bare number is no length.
        QTest::newRow("number without a unit") << "45" << -1 << qint64(-1);
        // 半天 is not taken as a length; no number of hours is assumed for half a day.
        QTest::newRow("half a day says no length") << "半天" << -1 << qint64(-1);
        QTest::newRow("a word") << "一会儿" << -1 << qint64(-1);
        QTest::newRow("iCalendar with nothing") << "PT" << -1 << qint64(-1);
    }

    void durations()
    {
        QFETCH(QString, text);
        QFETCH(int, unit);
        QFETCH(qint64, minutes);
        // ReadDuration returns the minutes, or -1 when the text gives no length.
        QCOMPARE(TImportEventHelper::ReadDuration(text, unit), minutes);
    }

    // A task's state and percent complete as other task lists write them.
    void taskStatesAndPercentsOfOtherLists_data()
    {
        // Each row gives the task column, the text, and the value it must read as, -1 meaning
        // refused.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("own text") << "C_State"
                                  << "正在等待其他人" << tsWaiting;
        QTest::newRow("waiting, Chinese") << "C_State"
                                          << "等待中" << tsWaiting;
        QTest::newRow("waiting, English") << "C_State"
                                          << "Waiting on someone else" << tsWaiting;
        QTest::newRow("deferred") << "C_State"
                                  << "Deferred" << tsDeferred;
        QTest::newRow("postponed, Chinese") << "C_State"
                                            << "延期" << tsDeferred;
        QTest::newRow("done") << "C_State"
                              << "done" << tsCompleted;
        // 未完成 means "not done" and reads as not started, not as completed.
        QTest::newRow("not done is no completion") << "C_State"
                                                   << "未完成" << tsNotStarted;
        QTest::newRow("Not Started") << "C_State"
                                     << "Not Started" << tsNotStarted;
        // A word no list uses is no state (-1: refused).
        QTest::newRow("unknown state word") << "C_State"
                                            << "挂起" << -1;
        QTest::newRow("unknown English state") << "C_State"
                                               << "On hold" << -1;
        QTest::newRow("percentage") << "C_CompletionPercent"
                                    << "50%" << 50;
        // The full-width percent sign is read like the ASCII one.
        QTest::newRow("full-width percentage") << "C_CompletionPercent"
                                               << "75％" << 75;
    }

    // Tests the task parser's integer conversion on state and percent texts.
    void taskStatesAndPercentsOfOtherLists()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, value);
        TImportOriginalDataParser parser(QStringLiteral("T_Task"));
        QVariant read;
        // ToInteger returns whether it read the text, so a refused text must return false.
        QCOMPARE(parser.ToInteger(column, text, read), value >= 0);
        if (value >= 0)
            QCOMPARE(read.toInt(), value);
    }

    // A task's or an event's priority: a word of any list, or a number on the scale the whole
    // column shows; -1 for what is neither.
    void priorities_data()
    {
        // Each row is one whole column of priority texts and the value each must read as: 2 high,
        // 1 normal, 0 low, -1 unknown.
        QTest::addColumn<QStringList>("column");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("words") << QStringList{"高",  "中",     "低",       "紧急",   "High", "Normal",
                                              "Low", "Urgent", "高优先级", "Medium", "緊急", "普通"}
                               << QList<int>{2, 1, 0, 2, 2, 1, 0, 2, 2, 1, 2, 1};
        // 0, 1 and 2 keep their own values.
        QTest::newRow("this program's numbers") << QStringList{"0", "1", "2"} << QList<int>{0, 1, 2};
        // Without a 0 and with 3 as the top, numbers are ranks where 1 is the highest: 1 gives 2,
        // 2 gives 1, 3 gives 0, and P1 is high.
        QTest::newRow("ranks of three") << QStringList{"1", "2", "3", "P1"} << QList<int>{2, 1, 0, 2};
        // On a scale of five, 1 and 2 are high, 3 is normal, and 4 and 5 are low.
        QTest::newRow("ranks of five") << QStringList{"1", "2", "3", "4", "5"} << QList<int>{2, 2, 1, 0, 0};
        // On the nine-step scale, 0 is normal, 1 to 4 are high, 5 is normal, and 6 to 9 are low,
        // so 4 gives 2 and 6 gives 0.
        QTest::newRow("iCalendar's nine") << QStringList{"0", "1", "4", "5", "6", "9"} << QList<int>{1, 2, 2, 1, 0, 0};
        // 12 is past every scale and reads as unknown, as the two words do.
        QTest::newRow("unknown") << QStringList{"x", "很重要吗", "12"} << QList<int>{-1, -1, -1};
    }

    void priorities()
    {
        QFETCH(QStringList, column);
        QFETCH(QList<int>, expected);
        // The scale is chosen once from the whole column; the same text "1" reads 1 on the
        // program's own scale and 2 on the ranks of three.
        const TImportEventHelper::TPriorityScale scale = TImportEventHelper::PriorityScaleOf(column);
        QList<int> read;
        for (const QString &text : std::as_const(column))
            read << TImportEventHelper::ReadPriority(text, scale);
        // The reads are compared as one list, in the column's order.
        QCOMPARE(read, expected);
    }

    // What a calendar's reminder column says: a lead before the start, "off", "on", or nothing
    // known.
    void reminderTexts_data()
    {
        using TText = TImportEventHelper::TReminderText;
        // Each row gives the text, the kind of reading, the lead in minutes, the days before with
        // a time of day, and that time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("days"); // -1: no time of day
        QTest::addColumn<QString>("time");
        QTest::newRow("提前15分钟") << "提前15分钟" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("提前1小时") << "提前1小时" << int(TText::Lead) << qint64(60) << -1 << "";
        // A day is 1440 minutes, so 提前2天 is 2880, and a week is 10080.
        QTest::newRow("提前2天") << "提前2天" << int(TText::Lead) << qint64(2880) << -1 << "";
        QTest::newRow("提前1周") << "提前1周" << int(TText::Lead) << qint64(10080) << -1 << "";
        QTest::newRow("15分钟前") << "15分钟前" << int(TText::Lead) << qint64(15) << -1 << "";
        // A lead of days with a time of day keeps the day count and the time apart: one day before
        // at 09:00, with 0 minutes.
        QTest::newRow("提前1天 09:00") << "提前1天 09:00" << int(TText::Lead) << qint64(0) << 1 << "09:00";
        QTest::newRow("当天 08:30") << "当天 08:30" << int(TText::Lead) << qint64(0) << 0 << "08:30";
        // 准时, at the moment of the event, is a lead of 0, not "off".
        QTest::newRow("准时") << "准时" << int(TText::Lead) << qint64(0) << -1 << "";
        QTest::newRow("15 minutes before") << "15 minutes before" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("1 hour before") << "1 Hour Before" << int(TText::Lead) << qint64(60) << -1 << "";
        QTest::newRow("2 days before") << "2 days before" << int(TText::Lead) << qint64(2880) << -1 << "";
        QTest::newRow("1 day before at 9:00 AM")
            << "1 day before at 9:00 AM" << int(TText::Lead) << qint64(0) << 1 << "09:00";
        QTest::newRow("At time of event") << "At time of event" << int(TText::Lead) << qint64(0) << -1 << "";
        QTest::newRow("不提醒") << "不提醒" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("无") << "无" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("否") << "否" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("No reminder") << "No reminder" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("False") << "False" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("是") << "是" << int(TText::On) << qint64(0) << -1 << "";
        QTest::newRow("True") << "True" << int(TText::On) << qint64(0) << -1 << "";
        QTest::newRow("提前15分钟提醒") << "提前15分钟提醒" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("提前1天提醒") << "提前1天提醒" << int(TText::Lead) << qint64(1440) << -1 << "";
        QTest::newRow("提前一天") << "提前一天" << int(TText::Lead) << qint64(1440) << -1 << "";
        QTest::newRow("提前两小时") << "提前两小时" << int(TText::Lead) << qint64(120) << -1 << "";
        QTest::newRow("提前半小时") << "提前半小时" << int(TText::Lead) << qint64(30) << -1 << "";
        QTest::newRow("提前二十五分钟") << "提前二十五分钟" << int(TText::Lead) << qint64(25) << -1 << "";
        QTest::newRow("十分钟前提醒") << "十分钟前提醒" << int(TText::Lead) << qint64(10) << -1 << "";
        QTest::newRow("提前一天 09:00") << "提前一天 09:00" << int(TText::Lead) << qint64(0) << 1 << "09:00";
        // Past the longest lead the event window offers in the unit: that longest lead.
        QTest::newRow("提前400天") << "提前400天" << int(TText::Lead) << qint64(366 * 1440) << -1 << "";
        QTest::newRow("提前53周") << "提前53周" << int(TText::Lead) << qint64(52 * 10080) << -1 << "";
        QTest::newRow("提前9000小时") << "提前9000小时" << int(TText::Lead) << qint64(8784 * 60) << -1 << "";
        QTest::newRow("提前100000分钟") << "提前100000分钟" << int(TText::Lead) << qint64(99999) << -1 << "";
        // A time of day after minutes fits no form and reads as unknown.
        QTest::newRow("a time after minutes") << "提前15分钟 09:00" << int(TText::Unknown) << qint64(0) << -1 << "";
        QTest::newRow("half a day") << "提前半天" << int(TText::Unknown) << qint64(0) << -1 << "";
        // 十十 is not a Chinese numeral, so the lead is unknown rather than a guessed number.
        QTest::newRow("not a numeral") << "提前十十分钟" << int(TText::Unknown) << qint64(0) << -1 << "";
        QTest::newRow("a word") << "看情况" << int(TText::Unknown) << qint64(0) << -1 << "";
        // The lead in the words of meeting systems, iCalendar's alarm trigger, several units, or the
        // amount alone.
        QTest::newRow("会前30分钟") << "会前30分钟" << int(TText::Lead) << qint64(30) << -1 << "";
        QTest::newRow("会前1小时") << "会前1小时" << int(TText::Lead) << qint64(60) << -1 << "";
        QTest::newRow("会前1天") << "会前1天" << int(TText::Lead) << qint64(1440) << -1 << "";
        QTest::newRow("开始前10分钟提醒") << "开始前10分钟提醒" << int(TText::Lead) << qint64(10) << -1 << "";
        QTest::newRow("提前2周") << "提前2周" << int(TText::Lead) << qint64(20160) << -1 << "";
        QTest::newRow("30分钟前") << "30分钟前" << int(TText::Lead) << qint64(30) << -1 << "";
        QTest::newRow("提前 15 分钟") << "提前 15 分钟" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("30分钟") << "30分钟" << int(TText::Lead) << qint64(30) << -1 << "";
        // Several units add up: 1小时30分钟 is 60 + 30 = 90 minutes.
        QTest::newRow("1小时30分钟前") << "1小时30分钟前" << int(TText::Lead) << qint64(90) << -1 << "";
        QTest::newRow("提前一个半小时") << "提前一个半小时" << int(TText::Lead) << qint64(90) << -1 << "";
        QTest::newRow("提醒：提前1个小时") << "提醒：提前1个小时" << int(TText::Lead) << qint64(60) << -1 << "";
        QTest::newRow("an hour before") << "an hour before" << int(TText::Lead) << qint64(60) << -1 << "";
        QTest::newRow("1 hour 30 minutes before")
            << "1 hour 30 minutes before" << int(TText::Lead) << qint64(90) << -1 << "";
        QTest::newRow("30 min") << "30 min" << int(TText::Lead) << qint64(30) << -1 << "";
        QTest::newRow("1h30m") << "1h30m" << int(TText::Lead) << qint64(90) << -1 << "";
        QTest::newRow("-PT15M") << "-PT15M" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("-P1D") << "-P1D" << int(TText::Lead) << qint64(1440) << -1 << "";
        QTest::newRow("-PT1H30M") << "-PT1H30M" << int(TText::Lead) << qint64(90) << -1 << "";
        // An iCalendar trigger of -PT900S is 900 seconds before the start, which is 15 minutes.
        QTest::newRow("TRIGGER:-PT900S") << "TRIGGER:-PT900S" << int(TText::Lead) << qint64(15) << -1 << "";
        // PT0S is a lead of zero, at the start itself.
        QTest::newRow("PT0S") << "PT0S" << int(TText::Lead) << qint64(0) << -1 << "";
        QTest::newRow("提前15分鐘") << "提前15分鐘" << int(TText::Lead) << qint64(15) << -1 << "";
        QTest::newRow("會前兩小時") << "會前兩小時" << int(TText::Lead) << qint64(120) << -1 << "";
        QTest::newRow("無") << "無" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("none") << "none" << int(TText::Off) << qint64(0) << -1 << "";
        QTest::newRow("a dash") << "-" << int(TText::Off) << qint64(0) << -1 << "";
        // After the start: no lead before it.
        QTest::newRow("PT15M") << "PT15M" << int(TText::Unknown) << qint64(0) << -1 << "";
        QTest::newRow("15分钟后") << "15分钟后" << int(TText::Unknown) << qint64(0) << -1 << "";
        // Months have no fixed length in minutes, so "1 month before" is not read.
        QTest::newRow("1 month before") << "1 month before" << int(TText::Unknown) << qint64(0) << -1 << "";
        QTest::newRow("an empty trigger") << "-P" << int(TText::Unknown) << qint64(0) << -1 << "";
    }

    void reminderTexts()
    {
        // Tests ReadReminderText's kind, and for a lead, its minutes or its days and time.
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(qint64, minutes);
        QFETCH(int, days);
        QFETCH(QString, time);
        TImportEventHelper::TReminderLead lead;
        // The kind is compared as an int against the rows' int values.
        QCOMPARE(int(TImportEventHelper::ReadReminderText(text, lead)), kind);
        // Off, on and unknown readings carry nothing further to compare.
        if (kind != int(TImportEventHelper::TReminderText::Lead))
            return;
        // AtTime is set exactly when the lead came with a time of day.
        QCOMPARE(lead.AtTime, days >= 0);
        // Only a lead past the longest is changed, and then said.
        const QStringList longest{"提前400天", "提前53周", "提前9000小时", "提前100000分钟"};
        // Clamped is set for those four texts alone, so an import can name each lead it shortened.
        QCOMPARE(lead.Clamped, longest.contains(text));
        // A plain lead is compared in minutes; one at a time of day by its days and its time.
        if (days < 0)
            QCOMPARE(lead.Minutes, minutes);
        else
        {
            QCOMPARE(lead.Days, days);
            QCOMPARE(DateTimeToQDateTime(lead.Time).toString(QStringLiteral("HH:mm")), time);
        }
    }

    // A header with a line break or another control character is learned so that it reads back
    // whole; a key the rule file cannot hold is not learned, and the rest is saved.
    void learnedHeadersReadBackWhole()
    {
        // The title "a=b" makes IM2's key hold an '=', which the rule file cannot hold as a key.
        TOptions::GetInstance()->SetIMTitle(2, QStringLiteral("a=b"));
        const TFieldNameDisplayNamePairDynArray fields = ContactFields();
        const auto field = [&](const QString &AName) {
            for (const TFieldNameDisplayNamePair &pair : fields)
                if (pair.FieldName == AName)
                    return pair;
            return TFieldNameDisplayNamePair();
        };
        // The headers hold a line break, a CR LF, a backslash and a tab, a control character with
        // a comma and quotes, and a backslash followed by n.
        const QStringList headers{QStringLiteral("手机\n号码"), QStringLiteral("Tel\r\n(home)"),
                                  QStringLiteral("a\\b\tc"), QString::fromLatin1("x\x01y, \"z\""),
                                  QStringLiteral("C:\\new")};
        // The fields learned for the headers, in the same order; the five fields are all
        // different.
        const QStringList targets{"C_Mobile", "C_HomePhone", "C_Hobby", "C_Spouse", "C_Office"};
        {
            TImportFieldMatchRuleManager rules(ContactType());
            TImportTableDataFieldMapping before(headers, rules.MatchRule(), fields);
            // None of these headers is known to the shipped rules, so each proposal below comes
            // from what is learned here.
            for (int i = 0; i < headers.size(); ++i)
                QCOMPARE(before.GetTargetFieldAt(i), QString());
            for (int i = 0; i < headers.size(); ++i)
                rules.Storage()->Learn(headers.at(i), field(targets.at(i)));
            // Chat is learned under IM2's key "a=b", which the file cannot hold, so it is left out
            // while the rest is saved.
            rules.Storage()->Learn(QStringLiteral("Chat"), field(QStringLiteral("C_IM2")));
            rules.Storage()->Save();
        }
        QFile file(TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file is split into lines, with empty lines dropped.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One section line plus one line per header. A header's line break left unescaped would
        // add a line, and a saved Chat entry would add one too.
        QCOMPARE(lines.size(), 1 + headers.size());
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QLatin1Char('[')) || line.contains(QLatin1Char('=')), qPrintable(line));

        TImportFieldMatchRuleManager again(ContactType());
        // A new manager reads the saved file back, and every header must map to its learned field
        // again.
        TImportTableDataFieldMapping mapping(headers, again.MatchRule(), ContactFields());
        for (int i = 0; i < headers.size(); ++i)
            QCOMPARE(mapping.GetTargetFieldAt(i), targets.at(i));
        // Only the header itself matches, not what it would read back as without the escapes.
        TImportTableDataFieldMapping others(
            {QStringLiteral("手机 号码"), QStringLiteral("a\\\\b\tc"), QStringLiteral("C:\new")}, again.MatchRule(),
            ContactFields());
        QCOMPARE(others.GetTargetFieldAt(0), QString());
        QCOMPARE(others.GetTargetFieldAt(1), QString());
        QCOMPARE(others.GetTargetFieldAt(2), QString());
    }

    // Events and tasks: start and end from separate columns, the enumeration texts, the repairs.
    void eventsAndTasks_data()
    {
        // Each row gives the info type's class name, the CSV text, the target of each column, a
        // query and its expected values, plus the named problems and per-column counts when the
        // row gives them.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // What the result page names (records not stored, values not stored), when the row says.
        QTest::addColumn<QStringList>("named");
        // The values of each column counted as stored, when the row says.
        QTest::addColumn<QList<int>>("taken");

        // Subject, start date, start time, end date and priority, in the order of the first row's
        // columns.
        const QStringList eventTargets{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Date", "C_Priority"};
        // 下午 2:30 reads as 14:30, and 高 stores as priority 2.
        QTest::newRow("event start from date and time")
            << "TEvent"
            << QStringLiteral("主题,开始日期,开始时间,结束日期,优先级\n会议,2024/3/5,下午 2:30,2024/3/5,高\n")
            << eventTargets << "SELECT C_StartTime || '|' || C_Priority FROM T_Event"
            << QStringList{"2024-03-05 14:30:00|2"} << QStringList{} << QList<int>{};
        // Numbers up to 9 are ranks as iCalendar writes them (1-4 high, 5 normal, 6-9 low); a word
        // no list uses is named, not guessed.
        QTest::newRow("event priorities")
            << "TEvent"
            << QStringLiteral(
                   "主题,开始日期,优先级\na,2024-3-5,High\nb,2024-3-5,2\nc,2024-3-5,低\nd,2024-3-5,7\ne,2024-3-5,x\n")
            << QStringList{"C_Content", "StartTime_Date", "C_Priority"}
            << "SELECT C_Priority FROM T_Event ORDER BY C_Content" << QStringList{"2", "2", "0", "0", "1"}
            << QStringList{"第 6 行（e）：“优先级”的值“x”不是能识别的优先级，未导入。"} << QList<int>{};
        // A time range in one cell gives the start and the end (over midnight: the next morning),
        // after a date in the same cell or alone.
        QTest::newRow("time ranges in one cell")
            << "TEvent"
            << QStringLiteral("主题,开始时间,结束时间\na,2027-01-04 14:00-15:30,\nb,2027-01-05 14:00 至 15:30,\n"
                              "c,2027-01-06 14:00—15:30,\nd,2027-01-07 下午2:00-3:30,\ne,2027-01-08 23:00～01:00,\n"
                              "f,2027-01-09 9am-10:30am,\ng,2027-01-10 25:00-26:00,\nh,2027年1月11日8点-下午5点,\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event ORDER BY C_Content"
            << QStringList{"2027-01-04 14:00:00|2027-01-04 15:30:00", "2027-01-05 14:00:00|2027-01-05 15:30:00",
                           "2027-01-06 14:00:00|2027-01-06 15:30:00", "2027-01-07 14:00:00|2027-01-07 15:30:00",
                           "2027-01-08 23:00:00|2027-01-09 01:00:00", "2027-01-09 09:00:00|2027-01-09 10:30:00",
                           "2027-01-11 08:00:00|2027-01-11 17:00:00"}
            << QStringList{"第 8 行：“开始时间”的值“2027-01-10 25:00-26:00”不是能识别的日期或时间，这条记录未导入。"}
            << QList<int>{};
        // A reminder before the end is one before the start by its lead less the event's length;
        // one that comes after the start reminds at its moment and is named. One switched off
        // stays off.
        const QString endReminders =
            QStringLiteral("SELECT C_RemindType || '|' || CASE C_RemindType WHEN 1 THEN C_RemindBeforeMinutes ELSE "
                           "'' END || '|' || CASE C_RemindType WHEN 3 THEN C_RemindSpecialTime ELSE '' END FROM "
                           "T_Event ORDER BY C_Content");
        // "结束前提醒" says the lead counts from the end. For a: two hours before the 15:00 end is
        // 13:00, a lead of 120 − 60 = 60 minutes before the 14:00 start. For c: 15 minutes before
        // the end is 14:45, after the start, so the reminder is stored at that moment (type 3) and
        // named.
        QTest::newRow("reminders before the end, by the header")
            << "TEvent"
            << QStringLiteral("主题,开始时间,结束时间,结束前提醒\na,2030/3/5 14:00,2030/3/5 15:00,提前2小时\n"
                              "b,2030/3/5 14:00,2030/3/5 15:00,不提醒\nc,2030/3/5 14:00,2030/3/5 15:00,15分钟\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time", "RemindOn"} << endReminders
            << QStringList{"1|60|", "0||", "3||2030-03-05 14:45:00"}
            << QStringList{"第 4 行（c）：“结束前提醒”的值“15分钟”是在事件结束前提醒，这一时刻（2030-03-05 14:45）"
                           "在事件开始之后，而事件的提醒只能设在开始前：已按这一时刻提醒导入。"}
            << QList<int>{};
        // The value itself says the lead counts from the end. x: 45 − 30 minutes of length = 15.
        // y: 60 − 30 = 30. z: one hour before the end of a one-hour event is a lead of 0.
        QTest::newRow("reminders before the end, by the value")
            << "TEvent"
            << QStringLiteral("Subject,Start,End,Alarm\nx,2030/3/5 9:00,2030/3/5 9:30,TRIGGER;RELATED=END:-PT45M\n"
                              "y,2030/3/5 9:00,2030/3/5 9:30,1 hour before the end\n"
                              "z,2030/3/5 9:00,2030/3/5 10:00,结束前1小时\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time", "RemindOn"} << endReminders
            << QStringList{"1|15|", "1|30|", "1|0|"} << QStringList{} << QList<int>{};
        // No event on a day the file did not give: a file without a start column gives none. The
        // reason is one for all its records, told once with their count, not once per record.
        QTest::newRow("events of a file without a start column")
            << "TEvent" << QStringLiteral("主题,地点\na,A\nb,B\nc,C\n") << QStringList{"C_Content", "C_Place"}
            << "SELECT Count(*) FROM T_Event" << QStringList{"0"}
            << QStringList{"文件中没有对应“开始日期”或“开始时间”的列，不知道事件在哪一天，全部 3 条记录都未导入。"
                           "请在字段映射中为开始日期指定一列。"}
            << QList<int>{0, 0};
        // An end that cannot be read is left out whole: its date is neither stored nor counted.
        QTest::newRow("an end of which one cell cannot be read")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间,结束日期,结束时间\na,2024-3-5,10:00,2024-3-7,25:99\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event"
            << QStringList{"2024-03-05 10:00:00|2024-03-05 11:00:00"}
            << QStringList{"第 2 行（a）：“结束时间”的值“25:99”不是能识别的日期或时间，未导入。"}
            << QList<int>{1, 1, 1, 0, 0};
        // A lead past the longest the event window offers is that longest, and named.
        QTest::newRow("a lead past the longest")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间,提醒\na,2099-3-5,10:00,提前400天\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "RemindOn"}
            << "SELECT C_RemindType || '|' || C_RemindBeforeMinutes FROM T_Event"
            << QStringList{QStringLiteral("1|%1").arg(366 * 1440)}
            << QStringList{"第 2 行（a）：“提醒”的值“提前400天”超过了提醒最多能提前的时间（366 天），已按提前 366 "
                           "天导入。"}
            << QList<int>{};
        // An end before the start is moved to the start, so the event has no length.
        QTest::newRow("event ends before it starts")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间,结束日期,结束时间\na,2024-3-5,10:00,2024-3-1,9:00\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event"
            << QStringList{"2024-03-05 10:00:00|2024-03-05 10:00:00"} << QStringList{} << QList<int>{};
        // Dates alone: a whole day; its last day before the first is the first.
        QTest::newRow("all-day event ends before it starts")
            << "TEvent" << QStringLiteral("主题,开始日期,结束日期\na,2024-3-5,2024-3-1\n")
            << QStringList{"C_Content", "StartTime_Date", "EndTime_Date"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event"
            << QStringList{"2024-03-05 00:00:00|2024-03-06 00:00:00|-1"} << QStringList{} << QList<int>{};
        // A start without an end lasts an hour, as a new event does.
        QTest::newRow("event without an end")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间\na,2024-3-5,10:00\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event"
            << QStringList{"2024-03-05 10:00:00|2024-03-05 11:00:00|0"} << QStringList{} << QList<int>{};
        // A date and time in one cell gives both, in a time column as in a date column; a date alone
        // in a time column is a whole day; a date column's midnight is its date alone.
        QTest::newRow("date and time in the time columns")
            << "TEvent" << QStringLiteral("主题,开始时间,结束时间\na,2026/12/28 14:00,2026/12/28 15:30\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event"
            << QStringList{"2026-12-28 14:00:00|2026-12-28 15:30:00|0"} << QStringList{} << QList<int>{};
        // A date alone in the time columns makes a whole-day event. The last day given, the 9th,
        // is stored as the 10th at midnight.
        QTest::newRow("date alone in the time columns")
            << "TEvent" << QStringLiteral("主题,开始时间,结束时间\na,2027年1月8日,2027年1月9日\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event"
            << QStringList{"2027-01-08 00:00:00|2027-01-10 00:00:00|-1"} << QStringList{} << QList<int>{};
        // b's midnight in the date columns counts as the date alone, so b is a whole day from the
        // 6th to the 7th, while a keeps its times.
        QTest::newRow("date and time in the date columns")
            << "TEvent"
            << QStringLiteral(
                   "主题,开始日期,结束日期\na,2024/3/5 14:00,2024/3/5 15:00\nb,2024/3/6 0:00,2024/3/6 0:00\n")
            << QStringList{"C_Content", "StartTime_Date", "EndTime_Date"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event ORDER BY C_Content"
            << QStringList{"2024-03-05 14:00:00|2024-03-05 15:00:00|0", "2024-03-06 00:00:00|2024-03-07 00:00:00|-1"}
            << QStringList{} << QList<int>{};
        // The time column's time comes before the date column's, the date column's date before
        // the time column's.
        QTest::newRow("date and time columns that both give both")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间\na,2024/3/5 8:00,2024/3/9 10:00\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time"} << "SELECT C_StartTime FROM T_Event"
            << QStringList{"2024-03-05 10:00:00"} << QStringList{} << QList<int>{};
        // An end time before the start time, with no end date or the start's, is the next
        // morning's.
        const QStringList overnightTargets{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Date",
                                           "EndTime_Time"};
        // With no end date, an end time before the start time falls on the next day: 22:00 to
        // 01:30 on the 29th.
        QTest::newRow("overnight, no end date")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间,结束日期,结束时间\na,2026-12-28,22:00,,01:30\n")
            << overnightTargets << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event"
            << QStringList{"2026-12-28 22:00:00|2026-12-29 01:30:00"} << QStringList{} << QList<int>{};
        // An end date equal to the start's date is treated like no end date, so 01:30 still falls
        // on the 29th.
        QTest::newRow("overnight, the start's date")
            << "TEvent"
            << QStringLiteral("主题,开始日期,开始时间,结束日期,结束时间\na,2026-12-28,22:00,2026-12-28,01:30\n")
            << overnightTargets << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event"
            << QStringList{"2026-12-28 22:00:00|2026-12-29 01:30:00"} << QStringList{} << QList<int>{};
        // A time alone in the end column after a start cell giving both date and time falls on the
        // next day, 2027-01-01.
        QTest::newRow("overnight, date and time in one cell")
            << "TEvent" << QStringLiteral("主题,开始时间,结束时间\na,2026/12/31 22:00,0:30\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event"
            << QStringList{"2026-12-31 22:00:00|2027-01-01 00:30:00"} << QStringList{} << QList<int>{};
        // iCalendar's ends: compact date-times, and an all-day end on the day after the last day.
        QTest::newRow("iCalendar ends")
            << "TEvent"
            << QStringLiteral("SUMMARY,DTSTART,DTEND\na,20261228T140000,20261228T153000\nb,20261231,20270101\n"
                              "c,20270105,20270108\n")
            << QStringList{"C_Content", "StartTime_Time", "EndTime_Time"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Event ORDER BY C_Content"
            << QStringList{"2026-12-28 14:00:00|2026-12-28 15:30:00|0", "2026-12-31 00:00:00|2027-01-01 00:00:00|-1",
                           "2027-01-05 00:00:00|2027-01-08 00:00:00|-1"}
            << QStringList{} << QList<int>{};
        // A file whose all-day events end the day after they start, none on its first day, writes
        // the day after the last; one with an event ending on its first day writes the last day.
        QTest::newRow("all-day ends on the day after")
            << "TEvent"
            << QStringLiteral("主题,开始日期,结束日期,全天\na,2027-1-8,2027-1-9,是\nb,2027-1-10,2027-1-11,是\n"
                              "c,2027-2-1,2027-2-4,是\nd,2027-2-5 9:00,2027-2-5 10:00,否\n")
            << QStringList{"C_Content", "StartTime_Date", "EndTime_Date", "C_WholeDayFlag"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event ORDER BY C_Content"
            << QStringList{"2027-01-08 00:00:00|2027-01-09 00:00:00", "2027-01-10 00:00:00|2027-01-11 00:00:00",
                           "2027-02-01 00:00:00|2027-02-04 00:00:00", "2027-02-05 09:00:00|2027-02-05 10:00:00"}
            << QStringList{} << QList<int>{};
        // c ends on its first day, so the file writes the last day. a ends on the 9th and is
        // stored to the 10th, and c's single day to the 2nd.
        QTest::newRow("all-day ends on the last day")
            << "TEvent"
            << QStringLiteral(
                   "主题,开始日期,结束日期\na,2027-1-8,2027-1-9\nb,2027-1-10,2027-1-11\nc,2027-2-1,2027-2-1\n")
            << QStringList{"C_Content", "StartTime_Date", "EndTime_Date"}
            << "SELECT C_StartTime || '|' || C_EndTime FROM T_Event ORDER BY C_Content"
            << QStringList{"2027-01-08 00:00:00|2027-01-10 00:00:00", "2027-01-10 00:00:00|2027-01-12 00:00:00",
                           "2027-02-01 00:00:00|2027-02-02 00:00:00"}
            << QStringList{} << QList<int>{};
        // A reminder's lead in a meeting system's words; a number under a header that gives its
        // unit; nothing switched on that the file did not switch on.
        QTest::newRow("reminder leads")
            << "TEvent"
            << QStringLiteral("主题,开始日期,开始时间,提醒\na,2099-3-5,10:00,会前30分钟\nb,2099-3-5,10:00,提前2周\n"
                              "c,2099-3-5,10:00,-PT15M\nd,2099-3-5,10:00,不提醒\ne,2099-3-5,10:00,\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "RemindOn"}
            << "SELECT C_RemindType || '|' || C_RemindBeforeMinutes FROM T_Event ORDER BY C_Content"
            << QStringList{"1|30", "1|20160", "1|15", "0|30", "0|30"} << QStringList{} << QList<int>{};
        // The header gives minutes, so 45 is a 45-minute lead. A lead of 0 under this header
        // switches the reminder off, and 30 stays as the stored lead.
        QTest::newRow("reminder minutes")
            << "TEvent"
            << QStringLiteral("主题,开始日期,开始时间,提前提醒(分钟)\na,2099-3-5,10:00,45\nb,2099-3-5,10:00,0\n")
            << QStringList{"C_Content", "StartTime_Date", "StartTime_Time", "RemindOn"}
            << "SELECT C_RemindType || '|' || C_RemindBeforeMinutes FROM T_Event ORDER BY C_Content"
            << QStringList{"1|45", "0|30"} << QStringList{} << QList<int>{};
        // The task's start keeps its date at midnight, and an end before it becomes the start's
        // date. "Waiting (Await)" reads as 3 and 已完成 as 2. Missing dates stay null, shown as ""
        // through ifnull.
        QTest::newRow("task states and dates")
            << "TTask" << QStringLiteral("主题,开始,截止,状态\na,2024-3-5 10:00,2024-3-1,Waiting (Await)\nb,,,已完成\n")
            << QStringList{"C_Content", "C_StartTime", "C_EndTime", "C_State"}
            << "SELECT ifnull(C_StartTime,'') || '|' || ifnull(C_EndTime,'') || '|' || C_State FROM T_Task "
               "ORDER BY C_Content"
            << QStringList{"2024-03-05 00:00:00|2024-03-05 00:00:00|3", "||2"} << QStringList{} << QList<int>{};
        // Compact iCalendar date-times read with their times, with or without seconds, and the
        // task is not whole-day.
        QTest::newRow("task of iCalendar date-times")
            << "TTask" << QStringLiteral("SUMMARY,DTSTART,DUE\na,20261228T090000,20261230T1730\n")
            << QStringList{"C_Content", "C_StartTime", "C_EndTime"}
            << "SELECT C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag FROM T_Task"
            << QStringList{"2026-12-28 09:00:00|2026-12-30 17:30:00|0"} << QStringList{} << QList<int>{};
    }

    void eventsAndTasks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, csv);
        QFETCH(QStringList, targets);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, named);
        QFETCH(QList<int>, taken);
        // The info type comes from the class name the row gives, TEvent or TTask.
        const TInfoType *type = TInfoTypeMgr::GetInstance()->FindByClassName(kind);
        // An unknown class name stops the row here instead of crashing on a null type.
        QVERIFY(type);
        // The CSV is written as UTF-8 without a mark.
        TCSVFileReader reader(WriteFile(csv.toUtf8()));
        QVERIFY(reader.IsValid());
        // No match rule and no field list, so nothing is proposed. Every target comes from the row
        // through SetTargetFieldAt.
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), nullptr, {});
        // One target per column, in the file's column order.
        for (int i = 0; i < targets.size(); ++i)
            mapping.SetTargetFieldAt(i, targets.at(i));
        // The parser works on the type's own table, T_Event or T_Task.
        TImportOriginalDataParser parser(type->GetInfoClass()->GetTableName());
        // The import goes into the root folder of that type; no progress callback is given.
        const TImportResult result = TImporter::Import(
            &mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type->GetID()), type->GetID(), &parser);
        QStringList lines;
        // Failed records come first, then refused values, and the named list must keep that order.
        for (const TImportFileProblem &problem : result.Failures + result.SkippedValues)
            lines << problem.Text;
        // Rows that name nothing still require that no record failed.
        if (!named.isEmpty())
            QCOMPARE(lines, named);
        else
            QCOMPARE(result.Failed, 0);
        // TakenByColumn counts, column by column, the values stored; an end left out whole counts
        // 0 in each of its columns.
        if (!taken.isEmpty())
            QCOMPARE(result.TakenByColumn, taken);
        QStringList values;
        // The query's first column is read row by row and compared with the expected texts in
        // order.
        IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(query);
        for (rows->First(); !rows->Eof(); rows->Next())
            values << rows->Fields(0)->AsString();
        QCOMPARE(values, expected);
    }
};

// The test macro gives the program its main for TestCSVImport. The class is declared in this
// source file with Q_OBJECT, so the moc output is included at the end.
KQ_TEST_MAIN(TestCSVImport)
#include "tst_CSVImport.moc"
