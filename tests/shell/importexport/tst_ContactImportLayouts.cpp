/*
 * Tests the default CSV import of contacts. Header and row lists are turned into CSV text,
 * encoded, and read by TCSVFileReader. TImportTableDataFieldMapping, built from the contact match
 * rules and importable fields, then either reports each column's default target field or drives
 * TImporter into a fresh data file, whose T_Contact rows are read back as text. init makes that
 * file, clears the custom rule folder and the default country, and sets generic IM titles; cleanup
 * closes the file. Each test therefore sees only its own contacts and rules. The layout test
 * checks several things: the import rate per kind of value, that "other" values are in no field,
 * that every contact has a title, some exact fields, and the columns reported as left over.
 */
#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactFieldGroups.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/ImportFieldMatchRule.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>

// Contact files of programs whose headers no rule lists name by name, imported with the default
// mapping: each header read by its words, a column whose header says nothing known by the shape of
// its values, and no contact without something to show it by.
namespace
{
// The info type ID of contacts. The rule manager, the field provider, the root folder lookup and
// TImporter are all keyed by it.
int ContactType()
{
    return TContact::ClassInfo()->GetInfoTypeID();
}

// The contact fields an import may target, as the provider fills them in. Each mapping is given
// this list as its candidate targets.
TFieldNameDisplayNamePairDynArray ContactFields()
{
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(ContactType()).GetImportableFields(fields);
    return fields;
}

// A CSV text of the header and rows; every value quoted when AQuoteAll, else only those that need it.
QString CsvText(const QStringList &AHeaders, const QList<QStringList> &ARows, const QString &ALineEnd, bool AQuoteAll)
{
    // Quoting is decided before the quotes are doubled, so a value holding a quote is always
    // wrapped. For example, `Smith, Ann` becomes `"Smith, Ann"`, and `booth "12"` becomes `"booth
    // ""12"""`.
    const auto line = [&](const QStringList &AValues) {
        QStringList cells;
        for (QString value : AValues)
        {
            const bool quote = AQuoteAll || value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'));
            value.replace(QLatin1String("\""), QLatin1String("\"\""));
            cells << (quote ? QLatin1Char('"') + value + QLatin1Char('"') : value);
        }
        // Every line, the last one included, ends with ALineEnd, so the file always closes with a
        // line end.
        return cells.join(QLatin1Char(',')) + ALineEnd;
    };
    QString text = line(AHeaders);
    for (const QStringList &row : ARows)
        text += line(row);
    return text;
}

// The text in the encoding: "UTF-8 BOM", "UTF-8", or a code page ("GB18030", "GBK").
QByteArray Encode(const QString &AText, const QString &AEncoding)
{
    // The three BOM bytes go before the UTF-8 text, giving the byte order mark that some exporters
    // write.
    if (AEncoding == QLatin1String("UTF-8 BOM"))
        return QByteArray("\xEF\xBB\xBF") + AText.toUtf8();
    if (AEncoding == QLatin1String("UTF-8"))
        return AText.toUtf8();
    // Other names go to QStringEncoder. An encoding that Qt cannot provide stops the run instead
    // of producing empty bytes that would fail later in a less obvious way.
    QStringEncoder encoder(qPrintable(AEncoding));
    if (!encoder.isValid())
        qFatal("no encoder for %s", qPrintable(AEncoding));
    return encoder.encode(AText);
}

// Each stored contact in key order, as its fields' texts (dates as days).
QList<QHash<QString, QString>> StoredContacts()
{
    QList<QHash<QString, QString>> records;
    // Ordered by C_ID. The tests index the result by row of the file, which relies on IDs being
    // given in import order.
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT * FROM T_Contact ORDER BY C_ID"));
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        QHash<QString, QString> record;
        for (int i = 0; i < rows->GetDataSet()->FieldCount(); ++i)
        {
            TField *field = rows->Fields(i);
            // Null fields get no key, so value() on them returns an empty string. An expected
            // "C_IM=" therefore holds whether the field is null or empty.
            if (field->IsNull())
                continue;
            // Dates are reduced to their ISO day, so they compare equal to what IsoDay makes of
            // the file's text; blobs are read back as UTF-8 text.
            if (field->DataType() == TFieldType::ftDateTime)
                record.insert(field->FieldName(),
                              DateTimeToQDateTime(field->AsDateTime()).date().toString(Qt::ISODate));
            else if (field->DataType() == TFieldType::ftBlob)
                record.insert(field->FieldName(), QString::fromUtf8(field->AsBytes()));
            else
                record.insert(field->FieldName(), field->AsString());
        }
        records << record;
    }
    return records;
}

// The fields a value of a kind may be stored in.
QStringList FieldsOfKind(const QString &AKind)
{
    using G = TContactFieldGroups;
    // Kinds with several slots take the field lists from TContactFieldGroups. Address parts accept
    // either the home or the business side, since the test only asks that the value lands
    // somewhere of its kind. "region" and "other" never reach this table: HoldsValue and
    // layoutsArriveWhole handle them first.
    static const QHash<QString, QStringList> kinds{{"fullname", {"C_FullName"}},
                                                   {"first", {"C_FirstName"}},
                                                   {"middle", {"C_MiddleName"}},
                                                   {"last", {"C_LastName"}},
                                                   {"nickname", {"C_Nickname"}},
                                                   {"salutation", {"C_Salutation"}},
                                                   {"company", {"C_Company"}},
                                                   {"job", {"C_WorkPosition"}},
                                                   {"department", {"C_Department"}},
                                                   {"manager", {"C_Chief"}},
                                                   {"assistant", {"C_Assistant"}},
                                                   {"office", {"C_Office"}},
                                                   {"comment", {"C_Comment"}},
                                                   {"spouse", {"C_Spouse"}},
                                                   {"gender", {"C_Gender"}},
                                                   {"birthday", {"C_Birthday"}},
                                                   {"anniversary", {"C_Anniversary"}},
                                                   {"mobile", G::Mobiles()},
                                                   {"home", G::HomePhones()},
                                                   {"work", G::BusinessPhones()},
                                                   {"fax", G::Faxes()},
                                                   {"pager", {"C_Pager"}},
                                                   {"phone", G::Phones()},
                                                   {"email", G::Emails()},
                                                   {"im", G::IMs()},
                                                   {"web", G::WebPages()},
                                                   {"street", {"C_HomeStreet", "C_BusinessStreet"}},
                                                   {"city", {"C_HomeCity", "C_BusinessCity"}},
                                                   {"state", {"C_HomeState", "C_BusinessState"}},
                                                   {"zip", {"C_HomeZipcode", "C_BusinessZipcode"}},
                                                   {"country", {"C_HomeCountry", "C_BusinessCountry"}}};
    // A kind spelled wrongly in a layout stops the run rather than silently matching nothing.
    if (!kinds.contains(AKind))
        qFatal("unknown kind %s", qPrintable(AKind));
    return kinds.value(AKind);
}

// A date as the files write it ("1985年3月2日", "1968/10/1", "5/17/1980"), as a day.
QString IsoDay(const QString &AText)
{
    // The year comes first, with "-", "/", "." or the Chinese year/month marks between parts,
    // optional spaces and an optional trailing day mark. For example, "1985年3月2日" gives 1985, 3,
    // 2.
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})日?$"));
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    // Eight digits as year, month, day: "19850302" becomes 1985-03-02.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The ymd and compact forms both capture year, month and day in that order, so they share one
    // conversion. "1968/10/1" matches ymd, never mdy, because mdy needs the four-digit year last.
    QRegularExpressionMatch match = ymd.match(AText);
    if (!match.hasMatch())
        match = compact.match(AText);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            .toString(Qt::ISODate);
    // "5/17/1980" is read as month, day, year, giving QDate(1980, 5, 17), which is "1980-05-17".
    match = mdy.match(AText);
    if (match.hasMatch())
        return QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt())
            .toString(Qt::ISODate);
    // Text in none of the forms gives a string that no stored ISO day can equal, so the value
    // counts as missing.
    return QStringLiteral("not a date: ") + AText;
}

// Whether the record holds the value in a field of its kind: the value itself or, for a number, an
// address part or a list, within the field (an extension joined to its number, a district to its
// street, each item of "a、b" in a field of its own).
bool HoldsValue(const QHash<QString, QString> &ARecord, const QString &AKind, const QString &AValue)
{
    // A region ("广东省 深圳市 南山区"): its parts in the province, the city and the street's start.
    if (AKind == QLatin1String("region"))
    {
        // The region's spaces are dropped, and the stored state, city and street are joined on
        // each side. "广东省 深圳市 南山区" becomes "广东省深圳市南山区", which matches a record with state 广东省,
        // city 深圳市 and a street starting 南山区. For "北京市 朝阳区", an empty state plus city 北京市 plus
        // street 朝阳区 matches too, because missing fields read as empty.
        QString value = AValue;
        value.remove(QLatin1Char(' '));
        return (ARecord.value("C_HomeState") + ARecord.value("C_HomeCity") + ARecord.value("C_HomeStreet"))
                   .startsWith(value) ||
               (ARecord.value("C_BusinessState") + ARecord.value("C_BusinessCity") + ARecord.value("C_BusinessStreet"))
                   .startsWith(value);
    }
    // The candidate fields of the kind. Only those the record actually holds are tested, so a null
    // field never matches.
    const QStringList fields = FieldsOfKind(AKind);
    const auto anyField = [&](const std::function<bool(const QString &)> &ATest) {
        return std::any_of(fields.cbegin(), fields.cend(), [&](const QString &AField) {
            return ARecord.contains(AField) && ATest(ARecord.value(AField));
        });
    };
    // Dates must match exactly, after the file's text is brought to the same ISO day as the stored
    // date.
    if (AKind == QLatin1String("birthday") || AKind == QLatin1String("anniversary"))
        return anyField([&](const QString &AStored) { return AStored == IsoDay(AValue); });
    // The stored gender is "0" only for 男 and "1" for any other text.
    if (AKind == QLatin1String("gender"))
        return anyField([&](const QString &AStored) {
            return AStored == (AValue == QStringLiteral("男") ? QLatin1String("0") : QLatin1String("1"));
        });
    // A cell may list several items, split on 、, ; or ；. Each item must be contained in some field
    // of the kind. For example, "13811112222、13933334444" needs both numbers among the mobile
    // fields. Containment also accepts "8021" inside "010-62345678转8021", and a district inside a
    // longer street. A value made only of separators gives no items, and all_of over none is true.
    static const QRegularExpression separators(QStringLiteral("\\s*[、;；]\\s*"));
    const QStringList items = AValue.split(separators, Qt::SkipEmptyParts);
    return std::all_of(items.cbegin(), items.cend(), [&](const QString &AItem) {
        return anyField([&](const QString &AStored) { return AStored.contains(AItem); });
    });
}

// One program's export. Headers and Kinds run in parallel, one kind per column, which
// layoutsArriveWhole checks. Each row has one value per header, and the rows are in file order, so
// row i is compared with the i-th stored contact.
struct TLayout
{
    // The header cells in column order, written as the file's first line.
    QStringList Headers;
    // Per header, "" for a column the program has no field for, "other" for another person's
    // details, which no field of the contact may hold.
    QStringList Kinds;
    // Empty strings stand for cells the program leaves blank; they are neither counted nor
    // checked.
    QList<QStringList> Rows;
};
} // namespace

// Lets a TLayout travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TLayout)

class TestContactImportLayouts : public QObject
{
    Q_OBJECT

    int FRoot = MinInt;

    // The target field that the default mapping gives each source column, with no user changes, in
    // column order. An empty string means the column reaches no field. Reader validity is not
    // checked here; importing is what fails on a bad file.
    QStringList DefaultTargets(const QByteArray &ABytes)
    {
        TCSVFileReader reader(ABytes, QStringLiteral("contacts.csv"));
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping(&reader, rules, ContactFields());
        QStringList targets;
        for (int i = 0; i < mapping.GetSourceCount(); ++i)
            targets << mapping.GetTargetFieldAt(i);
        return targets;
    }

    // Reads the bytes as contacts.csv and builds a fresh rule manager and default mapping, so any
    // rule file a test wrote beforehand is already on disk. It then imports into the contact root
    // folder of the current file, and the result carries the counts and the left-over columns.
    TImportResult ImportBytes(const QByteArray &ABytes)
    {
        TCSVFileReader reader(ABytes, QStringLiteral("contacts.csv"));
        // An unreadable file stops the run with the reader's own error text.
        if (!reader.IsValid())
            qFatal("%s", qPrintable(reader.GetErrorText()));
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping(&reader, rules, ContactFields());
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        return TImporter::Import(&mapping, &reader, {}, FRoot, ContactType(), &parser);
    }

private slots:
    // Starts the shell units once for all tests. The importer, options and data file singletons
    // used below depend on them.
    void initTestCase()
    {
        KqTest::StartShellUnits();
    }

    // Clears the app folder set up for the run.
    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    // Runs before each test. Learned rules are removed, so those written by learnedRulesComeFirst
    // do not steer later mappings.
    void init()
    {
        QDir(TAppInfo::GetCustomImportRuleFolder()).removeRecursively();
        // The IM titles are plain IM1 to IM4, so no header such as QQ or 微信 matches a title unless
        // a test sets the titles itself.
        TOptions::GetInstance()->SetDefaultCountry(QString());
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, QStringLiteral("IM%1").arg(i));
        // A new temporary data file per test, so StoredContacts sees only this test's contacts.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        // FRoot is the root folder in the new file, so it must be read after NewFile. Until then
        // it holds MinInt.
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType());
    }

    void cleanup()
    {
        // Closes the file that init opened, before the next test makes a new one.
        TQvDBFileBase::GetInstance()->Close();
    }

    // A header is a kind and a label in any order and wrapping; a number takes the next free field of
    // the kind; the other fields go by their usual words; a header that says nothing known goes by
    // the shape of its values.
    void headersAreReadByTheirWords_data()
    {
        // headers are the first line; values are an optional first data row; targets are the
        // expected field per header, with "" for none.
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("wrappings")
            << QStringList{"电话（手机）",     "手机-电话",        "Phone (Mobile)", "电话（住宅）", "电话（单位传真）",
                           "电子邮件（个人）", "电子邮件（单位）", "即时通讯（QQ）", "地址（单位）", "网站"}
            << QStringList{}
            << QStringList{"C_Mobile", "C_Mobile2", "C_Mobile3", "C_HomePhone",      "C_BusinessFax",
                           "C_Email",  "C_Email2",  "C_IM",      "C_BusinessStreet", "C_PersonalWebPage"};
        // Column order decides the slots, not the digits in the headers. "Alternate Email 1" is
        // first but becomes C_Email2 because plain "Email" takes C_Email. "Tel 2" and "Tel 3" take
        // the first two home phone fields.
        QTest::newRow("numbers take the next free field")
            << QStringList{"Alternate Email 1", "Email",        "Alternate Email 2", "Tel 2", "Tel 3",
                           "Messenger ID1",     "Messenger ID2"}
            << QStringList{}
            << QStringList{"C_Email2", "C_Email", "C_Email3", "C_HomePhone", "C_HomePhone2", "C_IM", "C_IM2"};
        // The type column gets no field of its own. Its value column becomes C_Mobile even though
        // the type cells here are only "x".
        QTest::newRow("type and value columns stay with their rules")
            << QStringList{"Phone 1 - Type", "Phone 1 - Value", "Home Phone", "Work Phone"} << QStringList{}
            << QStringList{"", "C_Mobile", "C_HomePhone", "C_BusinessPhone"};
        // The same "Title" header means a job or a salutation depending on its neighbours, as the
        // three rows from here show.
        QTest::newRow("Title beside a company is the job")
            << QStringList{"First", "Last", "Title", "Company"} << QStringList{}
            << QStringList{"C_FirstName", "C_LastName", "C_WorkPosition", "C_Company"};
        QTest::newRow("Title away from the company is the salutation")
            << QStringList{"Title", "First", "Last", "Company"} << QStringList{}
            << QStringList{"C_Salutation", "C_FirstName", "C_LastName", "C_Company"};
        QTest::newRow("Title beside a company with a job column is the salutation")
            << QStringList{"Job Title", "Title", "Company"} << QStringList{}
            << QStringList{"C_WorkPosition", "C_Salutation", "C_Company"};
        QTest::newRow("the other fields by their words")
            << QStringList{"客户名称", "别名", "头衔", "直属主管", "办公地点", "部门名称", "Given", "Family", "中间名"}
            << QStringList{} << QStringList{"C_Company",    "C_Nickname",  "C_WorkPosition", "C_Chief",     "C_Office",
                                            "C_Department", "C_FirstName", "C_LastName",     "C_MiddleName"};
        // 分机号 maps to the same C_BusinessPhone as the landline, because the extension is joined to
        // that number rather than stored apart.
        QTest::newRow("a landline of a file with a department is a work number; its extension joins it")
            << QStringList{"座机", "分机号", "部门"} << QStringList{}
            << QStringList{"C_BusinessPhone", "C_BusinessPhone", "C_Department"};
        // 区县 and 详细地址 share C_HomeStreet, so the district and the street are joined into one
        // street.
        QTest::newRow("a Chinese address in parts fills one address")
            << QStringList{"省份", "城市", "区县", "详细地址", "邮编"} << QStringList{}
            << QStringList{"C_HomeState", "C_HomeCity", "C_HomeStreet", "C_HomeStreet", "C_HomeZipcode"};
        QTest::newRow("another address has no place")
            << QStringList{"Other Street", "Other City"} << QStringList{} << QStringList{"", ""};
        // Headers that say nothing known are read by their values. The 混合 column's second row
        // (added by the test) is "hello", so a mixed column gets no field.
        QTest::newRow("by the shape of the values")
            << QStringList{"联系方式", "Contact Info", "日期", "Code", "混合"}
            << QStringList{"a@b.cn", "+86-138-0013-8000", "2020-05-01", "A001", "a@b.cn"}
            << QStringList{"C_Email", "C_Mobile", "C_Anniversary", "", ""};
        // A run of digits is a phone number only in a phone's form; a column of dates takes the
        // anniversary only while it is free, and an anniversary's header takes it first.
        QTest::newRow("only a phone's form is a phone; an anniversary's header comes first")
            << QStringList{"Info A", "Info B", "Info C", "Info D", "结婚纪念", "入职时间"}
            << QStringList{"010-62345678", "139 1234 5678", "+44 20 7946 0958", "12345678", "2010-06-01", "2019-07-01"}
            << QStringList{"C_HomePhone", "C_Mobile", "C_HomePhone2", "", "C_Anniversary", ""};
        // Only the two messenger headers get fields. Long digit runs, IDs, a date under 卡号 and a
        // name under 账号 get none.
        QTest::newRow("an identifier is no phone, messenger or date")
            << QStringList{"工号",     "银行卡号",    "身份证号",    "账号", "银行账号",
                           "客户编号", "Employee No", "Card Number", "QQ号", "微信账号"}
            << QStringList{"1234567",  "6222021234567890123", "110101199003071234",
                           "zhangsan", "6222000011112222",    "20001234",
                           "7654321",  "2020-01-01",          "10001",
                           "wx_a"}
            << QStringList{"", "", "", "", "", "", "", "", "C_IM", "C_IM2"};
        QTest::newRow("a customer's name, number and source")
            << QStringList{"客户编号", "客户来源", "客户姓名", "客户名称"} << QStringList{}
            << QStringList{"", "", "C_FullName", "C_Company"};
        // "display_name" is the contact's name. The e-mail display-name headers, in both
        // languages, are not.
        QTest::newRow("a contact's display name is its name; an e-mail's is not")
            << QStringList{"E-mail Display Name", "display_name", "邮件显示名称"} << QStringList{}
            << QStringList{"", "C_FullName", ""};
        // The values row is given so that the company column marks the file as one of colleagues.
        QTest::newRow("a 家 header is a home number in a file of colleagues")
            << QStringList{"公司", "住家电话", "家电话"} << QStringList{"甲公司", "010-61112222", "010-61113333"}
            << QStringList{"C_Company", "C_HomePhone", "C_HomePhone2"};
        // Bare labels: two become phones by their values' phone form, and "Other" becomes an
        // e-mail because its value is an address.
        QTest::newRow("a label alone is a phone, or what its values are")
            << QStringList{"Home", "Work", "Other"} << QStringList{"010-1234567", "021-7654321", "x@y.com"}
            << QStringList{"C_HomePhone", "C_BusinessPhone", "C_Email"};
    }

    // Builds at most two data rows: the given values, then a second row when there is a 混合 column,
    // so that column is mixed. With neither, it writes one row of "x" per column, a value of no
    // shape, so only the headers decide.
    void headersAreReadByTheirWords()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, values);
        QFETCH(QStringList, targets);
        QList<QStringList> rows;
        if (!values.isEmpty())
            rows << values;
        // The mixed column: an e-mail address, then a text of no shape.
        if (headers.contains(QStringLiteral("混合")))
            rows << QStringList{"c@d.cn", "13900001111", "2021-01-02", "B002", "hello"};
        if (rows.isEmpty())
            rows << QStringList(headers.size(), QStringLiteral("x"));
        // The file is written with CRLF line ends, quotes only where needed, and plain UTF-8
        // without a BOM.
        QCOMPARE(DefaultTargets(CsvText(headers, rows, QStringLiteral("\r\n"), false).toUtf8()), targets);
    }

    // A header of many columns of one name is mapped in one walk of them, each name matched once
    // (a walk of every column per column takes longer than the test may run).
    void manyColumnsAreMappedInOneWalk()
    {
        // 300000 columns of the same header, then one row of "Dr." with no final line end. A
        // mapping that compared every column with every other would not finish in time.
        constexpr int count = 300000;
        const QStringList headers(count, QStringLiteral("Title"));
        const QStringList targets = DefaultTargets((headers.join(QLatin1Char(',')) + QStringLiteral("\r\n") +
                                                    QStringList(count, QStringLiteral("Dr.")).join(QLatin1Char(',')))
                                                       .toUtf8());
        // One target per column, and all of them share C_Salutation; a duplicate header here is
        // not pushed to other fields.
        QCOMPARE(targets.size(), count);
        QCOMPARE(targets.first(), QStringLiteral("C_Salutation"));
        QCOMPARE(targets.count(QStringLiteral("C_Salutation")), count);
    }

    // What the user taught or chose comes before what the header's words say.
    void learnedRulesComeFirst()
    {
        // The user rule maps Nickname to Title and HomePhone to "电话（手机）". So Title becomes
        // C_Nickname although a company is beside it, and 电话（手机） becomes C_HomePhone instead of
        // the C_Mobile it gets in "wrappings". 手机, which no rule names, stays C_Mobile.
        KqTest::WriteTextFile(TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini"),
                              QStringLiteral("[GeneralRule]\nNickname=Title\nHomePhone=\"电话（手机）\"\n"));
        QCOMPARE(DefaultTargets(
                     QStringLiteral("First,Title,Company,电话（手机）,手机\r\na,b,c,1380000,1390000\r\n").toUtf8()),
                 (QStringList{"C_FirstName", "C_Nickname", "C_Company", "C_HomePhone", "C_Mobile"}));
    }

    // The name parts under their common words arrive as the contact's name.
    void namePartsAreRead_data()
    {
        // text is a whole CSV file; expected holds the first, middle and last names and the full
        // name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // first, middle, last, full name
        QTest::newRow("First, Middle, Last")
            << "\"First\",\"Middle\",\"Last\",\"Email\"\r\n\"John\",\"Q\",\"Public\",\"jqp@example.com\"\r\n"
            << QStringList{"John", "Q", "Public", "John Q Public"};
        // LF line ends and no quotes, unlike the first row.
        QTest::newRow("Given, Family") << "Given,Family,Mobile\nAnna,Lee,13800000000\n"
                                       << QStringList{"Anna", "", "Lee", "Anna Lee"};
        // 姓 is the family name. The full name joins the parts without a space (欧阳 + 娜娜), whereas
        // the English rows join with spaces. The empty middle name adds nothing.
        QTest::newRow("姓, 名, 中间名") << "姓,名,中间名,手机\n欧阳,娜娜,,13800000000\n"
                                        << QStringList{"娜娜", "", "欧阳", "欧阳娜娜"};
    }

    void namePartsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const TImportResult result = ImportBytes(text.toUtf8());
        QCOMPARE(result.Imported, 1);
        const QHash<QString, QString> contact = StoredContacts().value(0);
        QCOMPARE((QStringList{contact.value("C_FirstName"), contact.value("C_MiddleName"), contact.value("C_LastName"),
                              contact.value("C_FullName")}),
                 expected);
        // A named contact's title equals its full name.
        QCOMPARE(contact.value("C_Title"), expected.at(3));
    }

    // A record without a name is shown by what identifies it, as the edit window offers it: its
    // company, else its nickname; then its e-mail address or its number.
    void namelessContactIsShownByWhatIdentifiesIt()
    {
        // Five nameless rows, each offering a different best identifier. Row 0 has a company; row
        // 1 a nickname; row 2 an e-mail and a mobile; row 3 a mobile and a landline; row 4 only a
        // landline.
        const TImportResult result = ImportBytes(QStringLiteral("公司,昵称,邮箱,手机,座机\n"
                                                                "华东贸易,,a@example.cn,13800000001,\n"
                                                                ",小王,b@example.cn,,\n"
                                                                ",,c@example.cn,13800000003,\n"
                                                                ",,,13800000004,021-1234567\n"
                                                                ",,,,021-7654321\n")
                                                     .toUtf8());
        QCOMPARE(result.Imported, 5);
        QStringList titles;
        QStringList orders;
        for (const QHash<QString, QString> &contact : StoredContacts())
        {
            titles << contact.value("C_Title");
            orders << contact.value("C_TitleOrder");
            // An empty value and a missing key both compare equal to QString().
            QCOMPARE(contact.value("C_FullName"), QString()); // no name is made up
        }
        // Row 2 is titled by its e-mail rather than its mobile, and row 3 by its mobile rather
        // than its landline.
        QCOMPARE(titles, (QStringList{"华东贸易", "小王", "c@example.cn", "13800000004", "021-7654321"}));
        // The company and the nickname keep following their field; a title made of an e-mail
        // address or a number is the program's own, not typed by hand: it follows the name the
        // contact is given later, as a new contact's title does.
        QCOMPARE(orders, (QStringList{"2", "5", "1", "1", "1"}));
    }

    // Five programs' exports, each in the encoding, line ends and wrapping it writes, imported with
    // the default mapping: every record, at least 95 of every hundred values in a field of their
    // kind, every contact shown by something, and what the program has no field for named.
    void layoutsArriveWhole_data()
    {
        // encoding is passed to Encode; lineEnd and quoteAll are passed to CsvText.
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<bool>("quoteAll");
        QTest::addColumn<TLayout>("layout");
        QTest::addColumn<QStringList>("exact"); // "row:C_Field=value"
        QTest::addColumn<QStringList>("left");  // the columns named as reaching no field

        // A BOM, CRLF line ends and minimal quoting. Both e-mail columns have kind "email", and
        // the company one becomes C_Email2. The extensions stay inside the work number.
        QTest::newRow("enterprise messaging directory")
            << "UTF-8 BOM"
            << "\r\n"
            << false
            << TLayout{{"姓名", "账号", "别名", "职务", "部门", "性别", "手机", "座机", "个人邮箱", "企业邮箱", "地址"},
                       {"fullname", "", "nickname", "job", "department", "gender", "mobile", "work", "email", "email",
                        "street"},
                       {{"张伟", "zhangwei", "大伟", "产品经理", "产品部", "男", "13800138001", "010-62345678-8021",
                         "zhangwei@example.cn", "zhangwei@corp.example.cn", "北京市海淀区中关村大街1号"},
                        {"李娜", "lina", "娜娜", "工程师", "研发部", "女", "13900139002", "010-62345678转601",
                         "lina@example.com", "lina@corp.example.cn", "北京市海淀区上地十街10号"},
                        {"王强", "wangqiang", "", "销售总监", "销售部", "男", "13700137003", "", "wq@example.cn",
                         "wangqiang@corp.example.cn", ""},
                        {"刘洋", "liuyang", "小刘", "", "行政部", "女", "", "021-55556666", "",
                         "liuyang@corp.example.cn", "上海市浦东新区世纪大道100号"}}}
            << QStringList{"0:C_BusinessPhone=010-62345678-8021", "1:C_BusinessPhone=010-62345678转601",
                           "0:C_IM=", "0:C_Email2=zhangwei@corp.example.cn", "3:C_Title=刘洋"}
            // (An account without a messenger's name is the directory's own login, no messenger's.)
            << QStringList{"账号=4"};
        // A GB18030 file whose 分机号 column has no landline to join, so the extension is stored
        // alone with the 转 mark. 入职时间 is counted by no kind, yet it lands in C_Anniversary, the
        // only date column.
        QTest::newRow("workplace address book")
            << "GB18030"
            << "\r\n"
            << false
            << TLayout{{"姓名", "工号", "手机号", "分机号", "邮箱", "部门", "职位", "办公地点", "入职时间", "直属主管",
                        "备注"},
                       {"fullname", "", "mobile", "work", "email", "department", "job", "office", "", "manager",
                        "comment"},
                       {{"陈静", "A0012", "+86-13812345678", "8021", "chenjing@corp.example.cn", "财务部", "会计",
                         "A座3层", "2019-07-01", "周敏", "负责报销"},
                        {"赵磊", "A0013", "+86-13987654321", "8022", "zhaolei@corp.example.cn", "研发部", "架构师",
                         "B座5层", "2018-03-15", "吴刚", ""},
                        {"孙悦", "A0014", "+86-13600001111", "", "sunyue@corp.example.cn", "市场部", "专员", "A座2层",
                         "2021-11-20", "周敏", "新员工"}}}
            << QStringList{"0:C_Mobile=+86-13812345678", "0:C_BusinessPhone=转8021", "0:C_Anniversary=2019-07-01"}
            << QStringList{"工号=3"};
        // LF line ends. 区县 and 详细地址 are both kind "street" and are stored joined, as "浦东新区张江路88号".
        // The two birthday forms go through IsoDay's ymd pattern. Row 2 has no contact name, so
        // its title is the company.
        QTest::newRow("Chinese CRM")
            << "UTF-8 BOM"
            << "\n"
            << false
            << TLayout{{"客户名称", "联系人", "职务", "手机", "座机", "传真", "邮箱", "微信", "QQ", "省份", "城市",
                        "区县", "详细地址", "邮编", "生日"},
                       {"company", "fullname", "job", "mobile", "work", "fax", "email", "im", "im", "state", "city",
                        "street", "street", "zip", "birthday"},
                       {{"华东贸易有限公司", "周明", "采购经理", "13811112222、13933334444", "021-62223333",
                         "021-62223334", "zhouming@example.cn;zm@huadong.example.cn", "zhouming_wx", "10001234",
                         "上海市", "上海市", "浦东新区", "张江路88号", "201203", "1985年3月2日"},
                        {"北方机械厂", "吴芳", "厂长", "13566667777", "010-84445555", "", "wufang@example.com",
                         "wufang88", "20005678", "北京市", "北京市", "朝阳区", "酒仙桥路10号", "100015", "1968/10/1"},
                        {"南方电子", "", "", "13788889999", "", "", "zhenghao@example.cn", "", "", "广东省", "深圳市",
                         "南山区", "科技园南路1号", "518057", ""}}}
            << QStringList{"0:C_HomeStreet=浦东新区张江路88号",
                           "0:C_Mobile2=13933334444",
                           "0:C_Email2=zm@huadong.example.cn",
                           "0:C_Birthday=1985-03-02",
                           "1:C_Birthday=1968-10-01",
                           "0:C_IM=zhouming_wx",
                           "0:C_IM2=10001234",
                           "2:C_Title=南方电子"}
            << QStringList{};
        // Every cell is quoted, even empty ones. Only "Suffix" is reported left over, with one
        // value, since only row 10 has one; the empty Custom and Photo columns are not reported.
        QTest::newRow("English web mail, 55 columns, all quoted")
            << "UTF-8"
            << "\r\n"
            << true << WebMailLayout()
            << QStringList{"0:C_WorkPosition=Buyer", "0:C_Title=Alice Smith", "0:C_IM3=alice.skype",
                           "1:C_Email2=bob.alt@example.com", "13:C_Title=Northwind Traders"}
            << QStringList{"Suffix=1"};
        // A GBK file. Row 2 has only a mobile, so its title is that number.
        QTest::newRow("phone PC suite")
            << "GBK"
            << "\r\n"
            << false
            << TLayout{{"姓名", "电话（手机）", "电话（住宅）", "电话（单位）", "电话（单位传真）", "电话（其他）",
                        "电子邮件（个人）", "电子邮件（单位）", "即时通讯（QQ）", "即时通讯（微信）", "地址（住宅）",
                        "地址（单位）", "网站"},
                       {"fullname", "mobile", "home", "work", "fax", "phone", "email", "email", "im", "im", "street",
                        "street", "web"},
                       {{"马丽", "13800000011;13800000012", "010-61234567", "010-87654321", "010-87654322", "95588",
                         "mali@example.cn", "mali@work.example.cn", "30001234", "mali_wx", "北京市东城区王府井大街1号",
                         "北京市西城区金融街2号", "http://mali.example.cn"},
                        {"何军", "13900000021", "", "020-33334444", "", "", "hejun@example.com", "", "40005678", "", "",
                         "广州市天河区体育西路3号", ""},
                        {"", "13700000031", "", "", "", "", "", "", "", "", "", "", ""}}}
            << QStringList{"0:C_Mobile2=13800000012",
                           "0:C_BusinessFax=010-87654322",
                           "0:C_BusinessStreet=北京市西城区金融街2号",
                           "0:C_HomeStreet=北京市东城区王府井大街1号",
                           "0:C_IM=30001234",
                           "0:C_IM2=mali_wx",
                           "2:C_Title=13700000031"}
            << QStringList{};
        // A type cell is read as a header is: "企业" and "Main" name work numbers, and so does a
        // header without one in a file of colleagues, unless it names the home ("住家电话").
        QTest::newRow("labels read one way, beside a value and in a header")
            << "UTF-8"
            << "\r\n"
            << false
            << TLayout{{"姓名", "公司", "住家电话", "电话1类型", "电话1", "电话2类型", "电话2"},
                       {"fullname", "company", "home", "", "work", "", "work"},
                       {{"张三", "甲公司", "010-61112222", "企业", "010-83334444", "Main", "010-85556666"}}}
            << QStringList{"0:C_HomePhone=010-61112222", "0:C_BusinessPhone=010-83334444",
                           "0:C_BusinessPhone2=010-85556666"}
            << QStringList{};
        // An extension joins the number of the nearest landline column that has one, in the field
        // that number went to, unless the number carries it already.
        QTest::newRow("extensions join their own number")
            << "UTF-8"
            << "\r\n"
            << false
            << TLayout{{"姓名", "部门", "单位电话", "办公电话", "分机号"},
                       {"fullname", "department", "work", "work", "work"},
                       {{"甲", "财务部", "010-61111111", "010-62345678", "678"},
                        {"乙", "研发部", "", "010-62345678", "5678"},
                        {"丙", "市场部", "010-62348021", "", "8021"},
                        {"丁", "行政部", "", "010-62345678-601", "601"}}}
            << QStringList{"0:C_BusinessPhone=010-61111111",       "0:C_BusinessPhone2=010-62345678转678",
                           "1:C_BusinessPhone=010-62345678转5678", "1:C_BusinessPhone2=",
                           "2:C_BusinessPhone=010-62348021转8021", "3:C_BusinessPhone=010-62345678-601"}
            << QStringList{};
        // Joined past the field's length, the extension is named and the number stays: the record
        // is stored.
        QTest::newRow("an extension past the field's length")
            << "UTF-8"
            << "\r\n"
            << false
            << TLayout{{"姓名", "部门", "座机", "分机号"},
                       {"fullname", "department", "work", ""},
                       {{"戊", "行政部", QStringLiteral("010-") + QString(247, QLatin1Char('6')), "8021"}}}
            << QStringList{QStringLiteral("0:C_BusinessPhone=010-") + QString(247, QLatin1Char('6'))} << QStringList{};

        // Exports of programs whose columns name other people, in Traditional characters, or a
        // region in one cell: another person's details in no field of the contact's own.
        QTest::newRow("HR roster")
            << "GB18030"
            << "\r\n"
            << false
            << TLayout{{"员工姓名", "工号", "英文名", "性别", "出生日期", "部门", "岗位", "移动电话", "办公电话",
                        "电子邮箱", "紧急联系人", "紧急联系电话", "入职日期"},
                       {"fullname", "", "nickname", "gender", "birthday", "department", "job", "mobile", "work",
                        "email", "other", "other", ""},
                       {{"王芳", "E1001", "Fiona", "女", "19850302", "财务部", "会计", "13812340001", "010-62340001",
                         "wangfang@corp.example.cn", "王建国", "13998760001", "2015-04-01"},
                        {"李明", "E1002", "Leo", "男", "19900718", "研发部", "工程师", "13812340002", "010-62340002",
                         "liming@corp.example.cn", "张丽", "13998760002", "2018-09-12"},
                        {"赵静", "E1003", "", "女", "19921130", "市场部", "专员", "13812340003", "",
                         "zhaojing@corp.example.cn", "赵大海", "021-55550003", "2020-02-17"},
                        {"孙浩", "E1004", "Howard", "男", "19780105", "行政部", "主管", "", "010-62340004", "", "孙莉",
                         "13998760004", "2011-06-30"}}}
            << QStringList{"0:C_Birthday=1985-03-02",        "0:C_Nickname=Fiona",  "0:C_Mobile=13812340001",
                           "0:C_BusinessPhone=010-62340001", "0:C_BusinessPhone2=", "3:C_Mobile="}
            << QStringList{"工号=4", "紧急联系人=4", "紧急联系电话=4"};
        // Title sits beside "Account Name", so it is the job and C_Salutation stays empty. "Asst.
        // Phone" is another person's number, left over with its two values.
        QTest::newRow("English CRM")
            << "UTF-8"
            << "\r\n"
            << false
            << TLayout{{"First Name", "Last Name", "Account Name", "Title", "Phone", "Mobile", "Home Phone", "Email",
                        "Mailing Street", "Mailing City", "Mailing State", "Mailing Zip", "Mailing Country",
                        "Assistant", "Asst. Phone", "Reports To", "Description"},
                       {"first", "last", "company", "job", "work", "mobile", "home", "email", "street", "city", "state",
                        "zip", "country", "assistant", "other", "manager", "comment"},
                       {{"Maria", "Garcia", "Acme Corp", "VP Sales", "(415) 555-0101", "(415) 555-0102",
                         "(415) 555-0103", "maria@acme.example.com", "1 Market St", "San Francisco", "CA", "94105",
                         "USA", "Tom Baker", "(415) 555-0109", "John Smith", "Key account"},
                        {"Kenji", "Sato", "Globex", "CTO", "(212) 555-0201", "", "(212) 555-0203",
                         "kenji@globex.example.com", "200 Park Ave", "New York", "NY", "10166", "USA", "", "", "", ""},
                        {"Anna", "Berg", "Initech", "Buyer", "(512) 555-0301", "(512) 555-0302", "",
                         "anna@initech.example.com", "", "Austin", "TX", "", "USA", "Lee Park", "(512) 555-0309",
                         "Bill Lumbergh", "Prefers e-mail"}}}
            << QStringList{"0:C_WorkPosition=VP Sales",    "0:C_Company=Acme Corp", "0:C_BusinessPhone=(415) 555-0101",
                           "0:C_HomePhone=(415) 555-0103", "0:C_Salutation=",       "0:C_Assistant=Tom Baker",
                           "0:C_Chief=John Smith"}
            << QStringList{"Asst. Phone=2"};
        // Traditional characters, with compound family names split at two characters: 歐陽 + 志明 and
        // 司馬 + 淑芬.
        QTest::newRow("Traditional address book")
            << "UTF-8 BOM"
            << "\r\n"
            << false
            << TLayout{{"姓名", "職稱", "公司", "部門", "行動電話", "公司電話", "住家電話", "傳真", "電子郵件", "生日",
                        "通訊地址", "郵遞區號", "備註", "緊急聯絡人", "緊急聯絡人電話"},
                       {"fullname", "job", "company", "department", "mobile", "work", "home", "fax", "email",
                        "birthday", "street", "zip", "comment", "other", "other"},
                       {{"陳大文", "經理", "宏達貿易", "業務部", "0912-345-678", "02-2345-6789", "02-2765-4321",
                         "02-2345-6790", "dawen@hongda.example.tw", "1975/05/17", "台北市信義區松高路1號", "110",
                         "老客戶", "陳美玲", "0933-111-222"},
                        {"歐陽志明", "工程師", "遠東科技", "研發部", "0922-888-999", "03-5678-1234", "", "",
                         "zhiming@fareast.example.tw", "1988/12/03", "新竹市東區光復路二段101號", "300", "", "林小華",
                         "0955-666-777"},
                        {"司馬淑芬", "會計", "", "", "0988-123-456", "", "07-3333-4444", "", "", "", "", "", "兼職", "",
                         ""}}}
            << QStringList{"0:C_WorkPosition=經理", "1:C_LastName=歐陽",       "1:C_FirstName=志明",
                           "2:C_LastName=司馬",     "0:C_Mobile=0912-345-678", "0:C_BusinessPhone=02-2345-6789"}
            << QStringList{"緊急聯絡人=2", "緊急聯絡人電話=2"};
        // A region in one cell, with spaces between parts or, in row 3, none. Row 3 has no 备注名, so
        // its title is the nickname. 标签 reaches no field, and its two values are reported.
        QTest::newRow("WeChat customer list")
            << "UTF-8 BOM"
            << "\n"
            << false
            << TLayout{{"微信昵称", "备注名", "性别", "手机号码1", "手机号码2", "微信号", "QQ号", "所在地区", "描述",
                        "标签"},
                       {"nickname", "fullname", "gender", "mobile", "mobile", "im", "im", "region", "comment", ""},
                       {{"阳光小王", "王磊", "男", "13800001111", "13900002222", "wanglei_88", "12345678",
                         "广东省 深圳市 南山区", "老客户，年底回访", "客户"},
                        {"Lily🌸", "刘丽", "女", "13700003333", "", "lily_liu", "", "浙江省 杭州市 西湖区", "",
                         "潜在客户;VIP"},
                        {"老张", "张国强", "男", "13600004444", "13500005555", "", "87654321", "北京市 朝阳区",
                         "介绍人：王磊", ""},
                        {"Amy", "", "女", "13400006666", "", "amy2020", "", "四川省成都市武侯区", "", ""}}}
            << QStringList{"0:C_HomeState=广东省",  "0:C_HomeCity=深圳市", "0:C_HomeStreet=南山区",
                           "0:C_Nickname=阳光小王", "0:C_FullName=王磊",   "0:C_Mobile2=13900002222",
                           "2:C_HomeCity=北京市",   "3:C_HomeCity=成都市", "3:C_Title=Amy"}
            << QStringList{"标签=2"};
    }

    // Imports one layout and checks the stored contacts against it from several sides.
    void layoutsArriveWhole()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, lineEnd);
        QFETCH(bool, quoteAll);
        QFETCH(TLayout, layout);
        QFETCH(QStringList, exact);
        QFETCH(QStringList, left);
        // Kinds must pair one to one with Headers, or the column loop below would read the wrong
        // kind.
        QCOMPARE(layout.Kinds.size(), layout.Headers.size());
        const QByteArray bytes = Encode(CsvText(layout.Headers, layout.Rows, lineEnd, quoteAll), encoding);
        const TImportResult result = ImportBytes(bytes);
        QCOMPARE(result.Failed, 0);
        // Every row is stored, and the stored count equals the row count, so row i can index
        // stored.
        QCOMPARE(result.Imported, layout.Rows.size());
        const QList<QHash<QString, QString>> stored = StoredContacts();
        QCOMPARE(stored.size(), layout.Rows.size());

        // Field by field: each value of the file in a field of its kind.
        int values = 0;
        // values counts the non-empty cells of a known kind; inPlace counts those HoldsValue
        // finds; missing lists the rest for the failure text.
        int inPlace = 0;
        QStringList missing;
        for (int row = 0; row < layout.Rows.size(); ++row)
        {
            QCOMPARE(layout.Rows.at(row).size(), layout.Headers.size());
            for (int column = 0; column < layout.Headers.size(); ++column)
            {
                const QString value = layout.Rows.at(row).at(column);
                // Another person's value must not be contained in any stored field, the title and
                // comment included. For example, 王建国 must appear nowhere in row 0.
                if (!value.isEmpty() && layout.Kinds.at(column) == QLatin1String("other"))
                {
                    for (auto field = stored.at(row).cbegin(); field != stored.at(row).cend(); ++field)
                        QVERIFY2(!field.value().contains(value),
                                 qPrintable(QStringLiteral("%1 in %2").arg(value, field.key())));
                    continue;
                }
                // Blank cells and columns the program has no field for are neither counted nor
                // held against the import.
                if (value.isEmpty() || layout.Kinds.at(column).isEmpty())
                    continue;
                ++values;
                if (HoldsValue(stored.at(row), layout.Kinds.at(column), value))
                    ++inPlace;
                else
                    missing << QStringLiteral("%1:%2=%3").arg(row).arg(layout.Headers.at(column), value);
            }
            // No contact arrives blank.
            QVERIFY2(!stored.at(row).value("C_Title").trimmed().isEmpty(), qPrintable(QString::number(row)));
        }
        // At least 95 in every hundred values must be in place. In the messaging directory, for
        // example, 34 values are counted and 34 × 95 = 3230, so inPlace must be at least 33: one
        // miss at most.
        QVERIFY2(inPlace * 100 >= values * 95,
                 qPrintable(QStringLiteral("%1 of %2; missing %3").arg(inPlace).arg(values).arg(missing.join(", "))));
        for (const QString &item : exact)
        {
            // An item such as "0:C_IM=" gives row 0 and pair "C_IM=". The pair is split again at
            // its first "=", so a value may itself hold ":" or "=".
            const int row = item.section(QLatin1Char(':'), 0, 0).toInt();
            const QString pair = item.section(QLatin1Char(':'), 1);
            // The stored value is compared as "field=value". An empty expected value therefore
            // passes for an empty or absent field.
            QCOMPARE(pair.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') +
                         stored.at(row).value(pair.section(QLatin1Char('='), 0, 0)),
                     pair);
        }
        // The left-over columns as "header=count", in the importer's order, compared as an ordered
        // list.
        QStringList leftColumns;
        for (const TImportResult::TLeftColumn &column : result.LeftColumns)
            leftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
        QCOMPARE(leftColumns, left);
    }

    // Each column's value goes first to the field its mapping gives it (a labelled value: the
    // field its label names); only then do the values over (the others of a cell, a column whose
    // field is taken) fill the free fields of the kind, in the order of the file. A value with no
    // free field left is named.
    void overflowWaitsForTheMappedFields_data()
    {
        // text is a whole CSV file with one contact. exact and left are as in the layouts test,
        // for row 0 only.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("exact"); // "C_Field=value"
        QTest::addColumn<QStringList>("left");  // the columns named as reaching no field

        // More messenger columns than fields: the QQ number keeps the QQ field.
        QTest::newRow("messengers") << "First,Last,Messenger ID,Messenger ID1,Messenger ID2,Messenger ID3,QQ ID\n"
                                       "Carol,King,carol.a,carol.b,carol.c,carol.d,20002\n"
                                    << QStringList{"C_IM=20002", "C_IM2=carol.a", "C_IM3=carol.b", "C_IM4=carol.c"}
                                    << QStringList{"Messenger ID3=1"};
        // 13900000003 keeps its mapped C_Mobile2. The second number in the first cell waits, then
        // takes the next free field, C_Mobile3.
        QTest::newRow("two mobiles in a cell before the second mobile's column")
            << "姓名,手机,手机2\n甲,13800000001、13800000002,13900000003\n"
            << QStringList{"C_Mobile=13800000001", "C_Mobile2=13900000003", "C_Mobile3=13800000002"} << QStringList{};
        QTest::newRow("e-mail addresses in a cell before the second e-mail's column")
            << "姓名,邮箱,邮箱2\n甲,a@example.cn;b@example.cn,c@example.cn\n"
            << QStringList{"C_Email=a@example.cn", "C_Email2=c@example.cn", "C_Email3=b@example.cn"} << QStringList{};
        // An address with the name it is shown by is the address; a quoted name may hold a comma.
        QTest::newRow("e-mail addresses with their display names")
            << "姓名,邮箱\n甲,\"张三 <a@example.cn>; \"\"Smith, Ann\"\" <b@example.com>, c@example.org\"\n"
            << QStringList{"C_Email=a@example.cn", "C_Email2=b@example.com", "C_Email3=c@example.org"} << QStringList{};
        // A single address with its name fills one field, and C_Email2 stays empty.
        QTest::newRow("one e-mail address with its display name")
            << "Name,E-mail\nBob Smith,Bob Smith <bob@example.com>\n"
            << QStringList{"C_Email=bob@example.com", "C_Email2="} << QStringList{};
        // Labelled numbers: the work number of the second pair keeps the first work field.
        QTest::newRow("packed labelled numbers before a labelled one")
            << "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\n"
               "甲,Mobile ::: Work,13800000001 ::: 010-61111111,Work,010-62222222\n"
            << QStringList{"C_Mobile=13800000001", "C_BusinessPhone=010-62222222", "C_BusinessPhone2=010-61111111"}
            << QStringList{};
        // Two addresses packed in the first group: the second group's work address keeps its side;
        // the packed one over finds no side free and is named.
        QTest::newRow("packed addresses before a labelled one")
            << "Name,Address 1 - Type,Address 1 - Street,Address 2 - Type,Address 2 - Street\n"
               "甲,Home ::: Home,甲街1号 ::: 乙街2号,Work,丙路3号\n"
            << QStringList{"C_HomeStreet=甲街1号", "C_BusinessStreet=丙路3号"} << QStringList{"Address 1 - Street=1"};
        // A number labelled as another person's reaches none of the contact's fields: it is named.
        QTest::newRow("another person's labelled numbers")
            << "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,E-mail 1 - Type,E-mail 1 - Value\n"
               "甲,Mobile ::: Assistant,13800000001 ::: 010-69999999,紧急联系人,13900000002,Spouse,b@example.cn\n"
            << QStringList{"C_Mobile=13800000001", "C_Mobile2=", "C_HomePhone=", "C_BusinessPhone=", "C_Email="}
            << QStringList{"Phone 1 - Value=1", "Phone 2 - Value=1", "E-mail 1 - Value=1"};
        // No free field left: the values over are named, not dropped.
        QTest::newRow("no free messenger field left")
            << "Name,QQ,微信,MSN,ICQ,Messenger ID\n甲,10001,wx1,msn1,icq1,\"m1;m2\"\n"
            << QStringList{"C_IM=10001", "C_IM2=wx1", "C_IM3=msn1", "C_IM4=icq1"} << QStringList{"Messenger ID=1"};
    }

    // Sets the IM titles to QQ, 微信, MSN and ICQ before importing, so that titled messenger headers
    // have fields of their own; init restores the generic titles for the next test.
    void overflowWaitsForTheMappedFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, exact);
        QFETCH(QStringList, left);
        const QStringList titles{"QQ", "微信", "MSN", "ICQ"};
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, titles.at(i - 1));
        const TImportResult result = ImportBytes(text.toUtf8());
        QCOMPARE(result.Imported, 1);
        const QHash<QString, QString> contact = StoredContacts().value(0);
        for (const QString &pair : exact)
        {
            const QString field = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(field + QLatin1Char('=') + contact.value(field), pair);
        }
        QStringList leftColumns;
        for (const TImportResult::TLeftColumn &column : result.LeftColumns)
            leftColumns << QStringLiteral("%1=%2").arg(column.Header).arg(column.Values);
        QCOMPARE(leftColumns, left);
    }

private:
    // An English web mail's address book: 55 columns, 14 contacts with their name in parts, the
    // last with none.
    static TLayout WebMailLayout()
    {
        // Builds the headers and kinds from the pairs in order, then 14 rows whose cells depend on
        // the row index.
        TLayout layout;
        const QList<QPair<QString, QString>> columns{{"First", "first"},
                                                     {"Middle", "middle"},
                                                     {"Last", "last"},
                                                     {"Nickname", "nickname"},
                                                     {"Email", "email"},
                                                     {"Category", ""},
                                                     {"Distribution Lists", ""},
                                                     {"Messenger ID1", "im"},
                                                     {"Home", "home"},
                                                     {"Work", "work"},
                                                     {"Pager", "pager"},
                                                     {"Fax", "fax"},
                                                     {"Mobile", "mobile"},
                                                     {"Other", "phone"},
                                                     {"Home Address", "street"},
                                                     {"Home City", "city"},
                                                     {"Home State", "state"},
                                                     {"Home ZIP", "zip"},
                                                     {"Home Country", "country"},
                                                     {"Work Address", "street"},
                                                     {"Work City", "city"},
                                                     {"Work State", "state"},
                                                     {"Work ZIP", "zip"},
                                                     {"Work Country", "country"},
                                                     {"Title", "job"},
                                                     {"Company", "company"},
                                                     {"Department", "department"},
                                                     {"Birthday", "birthday"},
                                                     {"Anniversary", "anniversary"},
                                                     {"Personal Website", "web"},
                                                     {"Business Website", "web"},
                                                     {"Alternate Email 1", "email"},
                                                     {"Alternate Email 2", "email"},
                                                     {"Comments", "comment"},
                                                     {"Messenger ID2", "im"},
                                                     {"Messenger ID3", "im"},
                                                     {"Messenger ID4", "im"},
                                                     {"Messenger ID5", "im"},
                                                     {"Messenger ID6", "im"},
                                                     {"Messenger ID7", "im"},
                                                     {"Messenger ID8", "im"},
                                                     {"Messenger ID9", "im"},
                                                     {"Skype ID", "im"},
                                                     {"QQ ID", "im"},
                                                     {"MSN ID", "im"},
                                                     {"Spouse", "spouse"},
                                                     {"Home Address 2", "street"},
                                                     {"Work Address 2", "street"},
                                                     {"Custom 1", ""},
                                                     {"Custom 2", ""},
                                                     {"Custom 3", ""},
                                                     {"Custom 4", ""},
                                                     {"Photo", ""},
                                                     {"Prefix", "salutation"},
                                                     {"Suffix", ""}};
        for (const auto &[header, kind] : columns)
        {
            layout.Headers << header;
            layout.Kinds << kind;
        }
        // The layout's data row promises 55 columns.
        Q_ASSERT(layout.Headers.size() == 55);
        // The fourteenth first and last names are empty, so that row has no name; it is titled by
        // its company, "Northwind Traders".
        const QStringList firsts{"Alice", "Bob", "Carol", "David", "Emma", "Frank", "Grace",
                                 "Henry", "Ivy", "Jack",  "Kate",  "Leo",  "Mia",   ""};
        const QStringList lasts{"Smith",  "Jones",   "Brown",  "Taylor", "Wilson", "Davies", "Evans",
                                "Thomas", "Roberts", "Walker", "Wright", "Hall",   "Green",  ""};
        for (int i = 0; i < 14; ++i)
        {
            QHash<QString, QString> values;
            const QString first = firsts.at(i);
            // Rows with a name use it in lower case for the e-mail and messenger values; the
            // nameless row uses "sales".
            const QString login = first.isEmpty() ? QStringLiteral("sales") : first.toLower();
            values.insert("First", first);
            values.insert("Last", lasts.at(i));
            // A middle name only on rows 1, 5 and 9; row 13 would qualify but has no first name.
            if (i % 4 == 1 && !first.isEmpty())
                values.insert("Middle", QStringLiteral("J"));
            // Rows whose index is a multiple of three get the first three letters as a nickname:
            // "Ali" for row 0. Row 12's nickname "Mia" is the whole name.
            if (i % 3 == 0)
                values.insert("Nickname", first.left(3));
            // Row 0's messenger values are traced here. It has Messenger ID1 alice.im, Messenger
            // ID2 alice.chat (since 0 % 3 == 0) and Skype alice.skype (since 0 % 4 == 0). Filled
            // in file order, alice.skype lands in C_IM3, as the exact list expects.
            values.insert("Email", login + QStringLiteral("@example.com"));
            values.insert("Messenger ID1", login + QStringLiteral(".im"));
            values.insert("Home", QStringLiteral("(555) 010-%1").arg(1000 + i));
            if (i % 2 == 0)
                values.insert("Work", QStringLiteral("(555) 020-%1").arg(1000 + i));
            if (i == 5)
                values.insert("Pager", QStringLiteral("555-0300"));
            if (i % 5 == 0)
                values.insert("Fax", QStringLiteral("(555) 030-%1").arg(1000 + i));
            values.insert("Mobile", QStringLiteral("+1 555 200 %1").arg(1000 + i));
            if (i % 3 == 1)
                values.insert("Other", QStringLiteral("555-040-%1").arg(1000 + i));
            values.insert("Home Address", QStringLiteral("%1 Oak Street").arg(10 + i));
            values.insert("Home City", QStringLiteral("Springfield"));
            values.insert("Home State", QStringLiteral("IL"));
            values.insert("Home ZIP", QStringLiteral("627%1").arg(10 + i));
            values.insert("Home Country", QStringLiteral("United States"));
            if (i % 2 == 0)
            {
                values.insert("Work Address", QStringLiteral("%1 Market Avenue").arg(200 + i));
                values.insert("Work City", QStringLiteral("Chicago"));
                values.insert("Work State", QStringLiteral("IL"));
                values.insert("Work ZIP", QStringLiteral("606%1").arg(10 + i));
                values.insert("Work Country", QStringLiteral("United States"));
                values.insert("Work Address 2", QStringLiteral("Suite %1").arg(100 + i));
            }
            // Row 0's job is "Buyer", which the exact list checks in C_WorkPosition.
            values.insert("Title", i == 0 ? QStringLiteral("Buyer") : QStringLiteral("Engineer %1").arg(i));
            values.insert("Company", i == 13 ? QStringLiteral("Northwind Traders") : QStringLiteral("Acme %1").arg(i));
            if (i % 3 == 2)
                values.insert("Department", QStringLiteral("Sales"));
            if (i % 2 == 1)
                values.insert("Birthday", QStringLiteral("%1/17/19%2").arg(1 + i % 12).arg(70 + i));
            if (i == 4)
                values.insert("Anniversary", QStringLiteral("6/1/2010"));
            if (i % 4 == 0)
                values.insert("Personal Website", QStringLiteral("http://%1.example.org").arg(login));
            if (i % 4 == 2)
                values.insert("Business Website", QStringLiteral("http://acme%1.example.com").arg(i));
            if (i % 2 == 1)
                values.insert("Alternate Email 1", login + QStringLiteral(".alt@example.com"));
            if (i == 3)
                values.insert("Alternate Email 2", login + QStringLiteral(".old@example.com"));
            // Rows 1, 6 and 11 get a comment holding a comma and quotes, which CsvText must
            // escape.
            if (i % 5 == 1)
                values.insert("Comments", QStringLiteral("Met at the fair, \"booth 12\""));
            if (i % 3 == 0)
                values.insert("Messenger ID2", login + QStringLiteral(".chat"));
            if (i == 7)
                values.insert("Messenger ID5", login + QStringLiteral(".five"));
            if (i % 4 == 0)
                values.insert("Skype ID", login + QStringLiteral(".skype"));
            if (i % 5 == 2)
                values.insert("QQ ID", QString::number(10000 + i));
            if (i == 9)
                values.insert("MSN ID", login + QStringLiteral("@msn.example.com"));
            if (i == 6)
                values.insert("Spouse", QStringLiteral("Sam"));
            if (i % 6 == 0)
                values.insert("Home Address 2", QStringLiteral("Apt %1").arg(i + 1));
            if (i == 2)
                values.insert("Prefix", QStringLiteral("Dr."));
            if (i == 10)
                values.insert("Suffix", QStringLiteral("Jr."));
            QStringList row;
            // Cells are laid out in header order; any column not filled for this row is an empty
            // string.
            for (const QString &header : std::as_const(layout.Headers))
                row << values.value(header);
            layout.Rows << row;
        }
        return layout;
    }
};

// Runs the test class through the project's main macro; the moc include supplies the meta-object
// code for the slots.
KQ_TEST_MAIN(TestContactImportLayouts)
#include "tst_ContactImportLayouts.moc"
