/*
 * Drives TCSVFileReader over files and byte buffers built in each test, and checks the code page
 * it reports, the separator it picks, the header and records it gives back, its notes on lines it
 * passed over, and its memory and size limits. Some tests then pass a reader through the contact
 * import into a data file and read the stored rows back with SQL. The helpers below encode text,
 * write it to a temporary file, flatten the reader's output into lines joined by '|', and query
 * T_Contact. init opens a new data file before each test and cleanup closes it afterwards, so each
 * import writes to its own file.
 */
#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/CodePageDetector.h"
#include "shell/importexport/ImportValueShape.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

// The reading of an imported file: its code page, its separator, its records in bounded memory, and
// values whose shape cannot be their field's; through the reader and through a whole import.
namespace
{
// Turns the text into the bytes of the named code page through QStringEncoder. An unknown code
// page name leaves the encoder invalid, and a character the page lacks sets hasError; either one
// ends the run with qFatal, so a test never reads bytes that do not hold its text.
QByteArray Encoded(const QByteArray &ACodePage, const QString &AText)
{
    QStringEncoder encoder(ACodePage.constData());
    const QByteArray bytes = encoder.encode(AText);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("cannot encode in %s", ACodePage.constData());
    return bytes;
}

// Writes the bytes under a new temporary .csv name and returns that name, so a test can use the
// reader's constructor that takes a path. A short write is fatal, because a truncated file would
// be a different input from the one the test describes.
QString WriteFile(const QByteArray &ABytes)
{
    const QString name = KqTest::NewTempFileName(QStringLiteral(".csv"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// The header and every record as the reader gives them, one line each, values joined by "|".
QStringList ReadBack(TCSVFileReader &AReader)
{
    // The first line is the header. A reader with no records yields just this line.
    QStringList lines{AReader.GetFieldNames().join(QLatin1Char('|'))};
    for (AReader.First(); !AReader.Eof(); AReader.Next())
    {
        QStringList values;
        // Reads GetFieldCount values for each record, so a row shorter than the header shows its
        // missing cells as empty values between bars, as in "1|2||".
        for (int i = 0; i < AReader.GetFieldCount(); ++i)
            values << AReader.GetFieldValue(i);
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

int ContactType()
{
    // The contact info type id. It selects the importable fields, the match rules, the root folder
    // and the type passed to the import.
    return TContact::ClassInfo()->GetInfoTypeID();
}

QStringList StoredValues(const QString &AFields)
{
    QStringList values;
    // Runs a read-only SELECT of the given comma-separated columns over T_Contact, ordered by
    // C_ID, which the tests compare against the order of the file's records. Each row's columns
    // are read as strings and joined by '|'.
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT %1 FROM T_Contact ORDER BY C_ID").arg(AFields));
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        QStringList row;
        for (int i = 0; i < rows->GetDataSet()->FieldCount(); ++i)
            row << rows->Fields(i)->AsString();
        values << row.join(QLatin1Char('|'));
    }
    return values;
}
} // namespace

// A QtTest case. Each private slot is a test, a slot named X_data feeds its rows to X, and
// initTestCase, init, cleanup and cleanupTestCase run around the tests.
class TestCSVFileReader : public QObject
{
    Q_OBJECT

    TImportResult ImportContacts(TCSVFileReader &AReader)
    {
        // Builds the import pipeline: the importable contact fields, the match rules that pair
        // column names with those fields, a mapping over the reader's header, and a parser for
        // T_Contact. The import then files every record under the contact type's root folder.
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(ContactType()).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping(&AReader, rules, fields);
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        return TImporter::Import(&mapping, &AReader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType()),
                                 ContactType(), &parser);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test; init and cleanup then run around each test in turn.
        KqTest::StartShellUnits();
    }

    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        // Removes any custom import rule folder and clears the default country, so no setting left
        // by one test shapes how the next one reads or matches values.
        QDir(TAppInfo::GetCustomImportRuleFolder()).removeRecursively();
        TOptions::GetInstance()->SetDefaultCountry(QString());
        // Each test gets its own data file under a fresh temporary name. The imports and
        // StoredValues work on this file until cleanup closes it.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
    }

    // Each file is written in its code page; the reader must give back the text as written, and
    // name the code page where it is not a guess between two that read these bytes alike.
    void codePages_data()
    {
        // mark is a byte-order mark put before the encoded text, empty where the file has none.
        // detected is the code page the reader must report, which can differ from the page the
        // file was written in.
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("detected");

        // A comma-separated roster whose last line ends in a newline. codePages splits the text on
        // newlines and drops empty parts, so that final newline adds no record.
        const QString roster = QStringLiteral("员工姓名,英文名,出生日期,移动电话,紧急联系人\n"
                                              "王强,John,19850302,13811112222,李梅\n"
                                              "赵敏,Mary,19900715,13922223333,赵刚\n"
                                              "陈晓东,David,19880101,13633334444,陈伟\n");
        QTest::newRow("GB18030 roster") << QByteArray("GB18030") << QByteArray() << roster << QByteArray("GB18030");
        QTest::newRow("GB18030, one record")
            << QByteArray("GB18030") << QByteArray() << QStringLiteral("姓名,手机\n张伟,13800000000\n")
            << QByteArray("GB18030");
        QTest::newRow("GB18030, a name among English")
            << QByteArray("GB18030") << QByteArray() << QStringLiteral("name,phone\n陈静,13800000000\n")
            << QByteArray("GB18030");
        QTest::newRow("GB18030, cities") << QByteArray("GB18030") << QByteArray()
                                         << QStringLiteral("名字,城市\n黄敏,深圳\n周杰,广州\n吴刚,杭州\n")
                                         << QByteArray("GB18030");
        const QString addressBook =
            QStringLiteral("姓名,職稱,行動電話,公司電話,傳真,電子郵件,備註\n"
                           "陳大文,經理,0912345678,02-12345678,02-87654321,chen@example.com,老客戶\n"
                           "林小美,會計,0922333444,,,lin@example.com,\n");
        QTest::newRow("Big5 address book") << QByteArray("Big5") << QByteArray() << addressBook << QByteArray("Big5");
        QTest::newRow("Big5, one record")
            << QByteArray("Big5") << QByteArray() << QStringLiteral("姓名,職稱\n陳大文,經理\n") << QByteArray("Big5");
        QTest::newRow("Big5, names") << QByteArray("Big5") << QByteArray()
                                     << QStringLiteral("姓名,電話\n張偉,0912345678\n劉洋,0922333444\n")
                                     << QByteArray("Big5");
        QTest::newRow("Shift-JIS")
            << QByteArray("Shift_JIS") << QByteArray()
            << QStringLiteral(
                   "氏名,電話,会社\n山田太郎,03-1234-5678,株式会社テスト\n佐藤花子,06-1111-2222,さくら商事\n")
            << QByteArray("Shift_JIS");
        // A line or two of kanji and katakana, which GB18030 decodes too and uchardet misreads.
        QTest::newRow("Shift-JIS, a name's reading and an address")
            << QByteArray("Shift_JIS") << QByteArray()
            << QStringLiteral("氏名,フリガナ,住所\n木村 彩,キムラ アヤ,北海道札幌市中央区北五条西2-5 JRタワー8F\n")
            << QByteArray("Shift_JIS");
        QTest::newRow("Shift-JIS, a building in katakana")
            << QByteArray("Shift_JIS") << QByteArray() << QStringLiteral("住所,建物\n北五条西2-5,JRタワー8F\n")
            << QByteArray("Shift_JIS");
        // Bytes written as EUC-KR are reported as windows-949, a wider page that decodes them the
        // same way.
        QTest::newRow("EUC-KR")
            << QByteArray("EUC-KR") << QByteArray()
            << QStringLiteral("이름,전화,회사\n김철수,010-1234-5678,삼성전자\n이영희,010-9876-5432,현대자동차\n")
            << QByteArray("windows-949");
        const QString european = QStringLiteral("Nom;Prénom;E-mail;Ville\n"
                                                "García;José;jose@example.es;Málaga\n"
                                                "Dupont;Françoise;f.dupont@example.fr;Orléans\n"
                                                "Müller;Jürgen;jm@example.de;München\n");
        // Semicolon-separated. codePages replaces the reader's own separator in each expected
        // line, so this row also checks that ';' is found after decoding.
        QTest::newRow("Windows-1252, semicolons")
            << QByteArray("windows-1252") << QByteArray() << european << QByteArray("windows-1252");
        QTest::newRow("Windows-1252, accents before letters")
            << QByteArray("windows-1252") << QByteArray()
            << QStringLiteral("Name;Email\nGarcía;g@example.es\nFrançoise;f@example.fr\n")
            << QByteArray("windows-1252");
        QTest::newRow("Windows-1252, quotes and the euro")
            << QByteArray("windows-1252") << QByteArray() << QStringLiteral("Name,Note\nRené,“Prix” 5 €\n")
            << QByteArray("windows-1252");
        QTest::newRow("Windows-1250, letters in a row")
            << QByteArray("windows-1250") << QByteArray()
            << QStringLiteral("Imię;Nazwisko;Miasto\nŁukasz;Wiśniewski;Łódź\nZofia;Żółkiewska;Kraków\n")
            << QByteArray("windows-1250");
        QTest::newRow("Windows-1252, one umlaut")
            << QByteArray("windows-1252") << QByteArray() << QStringLiteral("Name,City\nJürgen,Bonn\n")
            << QByteArray("windows-1252");
        QTest::newRow("Windows-1251") << QByteArray("windows-1251") << QByteArray()
                                      << QStringLiteral(
                                             "Имя;Фамилия;Город\nИван;Петров;Москва\nМария;Иванова;Санкт-Петербург\n")
                                      << QByteArray("windows-1251");
        // The UTF-16 and UTF-32 rows carry no byte-order mark, so the reader must tell the width
        // and byte order from the bytes alone. They reuse the roster, the European list and the
        // address book, so only the encoding differs from the rows above.
        QTest::newRow("UTF-16LE without a mark")
            << QByteArray("UTF-16LE") << QByteArray() << roster << QByteArray("UTF-16LE");
        QTest::newRow("UTF-16BE without a mark")
            << QByteArray("UTF-16BE") << QByteArray() << european << QByteArray("UTF-16BE");
        QTest::newRow("UTF-32LE without a mark")
            << QByteArray("UTF-32LE") << QByteArray() << addressBook << QByteArray("UTF-32LE");
        // With a mark the reported page is the same as without one. The mark's bytes must not
        // reach the first field name, which ReadBack compares.
        QTest::newRow("UTF-16LE with its mark")
            << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << roster << QByteArray("UTF-16LE");
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF") << european << QByteArray("UTF-8");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray() << addressBook << QByteArray("UTF-8");
        // Plain ASCII is reported as UTF-8, so the reading note, which names only pages other than
        // UTF-8, says nothing of it.
        QTest::newRow("ASCII") << QByteArray("UTF-8") << QByteArray() << QStringLiteral("Name,Phone\nAnn,555-0100\n")
                               << QByteArray("UTF-8");
    }

    void codePages()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QByteArray, mark);
        QFETCH(QString, text);
        QFETCH(QByteArray, detected);
        // mark is prepended to the encoded bytes, so a file with a mark is read from disk with the
        // mark in place.
        TCSVFileReader reader(WriteFile(mark + Encoded(codePage, text)));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        QCOMPARE(reader.GetCodePage(), detected);
        // The expected records come from the written text: each line is split off and the reader's
        // separator is turned into '|', as ReadBack joins values. This works because no value in
        // these rows is quoted or holds the separator.
        QStringList expected = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &line : expected)
            line.replace(reader.GetSeparator(), QLatin1Char('|'));
        QCOMPARE(ReadBack(reader), expected);
        // The mapping page names a code page other than UTF-8.
        QCOMPARE(reader.ReadingNote().contains(TCodePageDetector::ShownName(detected)), detected != "UTF-8");
    }

    // A file longer than the part the code page is found by: that part may end inside a character,
    // at any of its bytes, and the file is still read as the UTF-8 it is.
    void aLongFileCutInsideACharacterIsReadAsItIs_data()
    {
        // into runs 0, 1 and 2: a cut before, after the first byte of, and after the second byte
        // of a three-byte UTF-8 character.
        QTest::addColumn<int>("into");
        for (int into = 0; into < 3; ++into)
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes into a character").arg(into))) << into;
    }

    void aLongFileCutInsideACharacterIsReadAsItIs()
    {
        QFETCH(int, into);
        // part is 256 KiB, the stretch the test takes the code page to be found from. The file is
        // built to pass it by about 1000 bytes.
        constexpr qsizetype part = 256 * 1024;
        QByteArray bytes = QStringLiteral("姓名,备注\r\n").toUtf8();
        // Filler lines of 35 ASCII bytes stop at least 200 bytes short of part, which leaves room
        // for the run placed below.
        while (bytes.size() < part - 200)
            bytes += "Li Lei,abcdefghijklmnopqrstuvwxyz\r\n";
        bytes += QStringLiteral("李四,").toUtf8();
        // A run of characters of three bytes each stands across the part's end, the end `into` bytes
        // into one of them.
        bytes += QByteArray(part - 30 - into - bytes.size(), 'a');
        // Twenty characters of three bytes make 60 bytes, so part's end lies 30 + into bytes into
        // the run. 30 bytes are ten whole characters, so the end falls into bytes into the
        // eleventh character: on a boundary for 0, inside it for 1 and 2.
        bytes += QStringLiteral("测试").repeated(10).toUtf8() + "\r\n";
        // More lines carry the file past part, so there are bytes beyond the detected stretch to
        // be read.
        while (bytes.size() < part + 1000)
            bytes += QStringLiteral("王五,备注\r\n").toUtf8();
        TCSVFileReader reader(WriteFile(bytes));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        // A misread page would report something other than UTF-8 and garble the Chinese header
        // names checked below.
        QCOMPARE(reader.GetCodePage(), QByteArray("UTF-8"));
        QCOMPARE(reader.GetFieldName(0), QStringLiteral("姓名"));
        QCOMPARE(reader.GetFieldName(1), QStringLiteral("备注"));
    }

    void separators_data()
    {
        // bytes go to the reader's in-memory constructor. records holds the header and then each
        // record, with values joined by '|'.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("records");

        QTest::newRow("comma") << QByteArray("Name,Phone\nAnn,555\n") << "," << QStringList{"Name|Phone", "Ann|555"};
        // Each line holds two semicolons, while commas appear inside only some values, so ';' must
        // be chosen.
        QTest::newRow("semicolon, commas in the values")
            << QByteArray("Name;Address;City\nAnn;Main St 5, 2nd floor;Paris\nBob;Rue 1, app. 3;Lyon\n") << ";"
            << QStringList{"Name|Address|City", "Ann|Main St 5, 2nd floor|Paris", "Bob|Rue 1, app. 3|Lyon"};
        // The second line has three semicolons inside quotes against two commas, so separators
        // inside quotes must not be counted.
        QTest::newRow("comma, semicolons in quoted values")
            << QByteArray("Name,Note,Phone\nAnn,\"a;b;c;d\",1\nBob,\"x;y\",2\n") << ","
            << QStringList{"Name|Note|Phone", "Ann|a;b;c;d|1", "Bob|x;y|2"};
        // A quoted value holds a CRLF, which is kept in the value as written. The record still
        // ends at the CRLF after the closing quote.
        QTest::newRow("semicolon, quoted separators and a line break")
            << QByteArray("Name;Note\r\n\"Smith; Ann\";\"line one\r\nline two; more\"\r\nBob;x\r\n") << ";"
            << QStringList{"Name|Note", "Smith; Ann|line one\r\nline two; more", "Bob|x"};
        QTest::newRow("tab, commas in a header") << QByteArray("Name\tPhone, office\nAnn\t555, 556\n") << "\t"
                                                 << QStringList{"Name|Phone, office", "Ann|555, 556"};
        // Lines end with a lone CR. The last record's trailing '|' gives it an empty third value.
        QTest::newRow("pipe, lone CR line ends") << QByteArray("Name|Phone|City\rAnn|555|Paris\rBob|556|\r") << "|"
                                                 << QStringList{"Name|Phone|City", "Ann|555|Paris", "Bob|556|"};
        // Rows of two and three values under a four-name header read back padded with empty values
        // to four.
        QTest::newRow("semicolon, short rows") << QByteArray("a;b;c;d\n1;2\n3;4;5\n6;7;8;9\n") << ";"
                                               << QStringList{"a|b|c|d", "1|2||", "3|4|5|", "6|7|8|9"};
        // No separator appears anywhere, and the reader reports ','.
        QTest::newRow("one column") << QByteArray("Name\nAnn\nBob\n") << "," << QStringList{"Name", "Ann", "Bob"};
        // The full-width comma U+FF0C splits every line the same way, twice per line, so it is the
        // separator. The last record ends in one, giving an empty third value.
        QTest::newRow("full-width comma of a list typed in Chinese")
            << QString::fromUtf8("姓名，手机，地址\n王磊，13900001111，北京市朝阳区\n赵雪，13900002222，\n").toUtf8()
            << QString::fromUtf8("，")
            << QStringList{"姓名|手机|地址", "王磊|13900001111|北京市朝阳区", "赵雪|13900002222|"};
        // Full-width commas sit only inside values, while the ASCII comma appears once per line,
        // so ',' must be chosen.
        QTest::newRow("comma, full-width commas in the values")
            << QString::fromUtf8("姓名,备注\n王磊,喜欢喝茶，不吃辣，周末休息\n赵雪,晚上，周末\n").toUtf8() << ","
            << QStringList{"姓名|备注", "王磊|喜欢喝茶，不吃辣，周末休息", "赵雪|晚上，周末"};
        // A header, a blank line and no record. Only one expected line, so separators checks just
        // the separator and the header, skipping validity and ReadBack.
        QTest::newRow("header only, semicolons") << QByteArray("a;b;c\n\n") << ";" << QStringList{"a|b|c"};
    }

    void separators()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QStringList, records);
        TCSVFileReader reader(bytes, QStringLiteral("test.csv"));
        // With no record the reader may report itself invalid, so validity is checked only when
        // records follow the header.
        if (records.size() > 1)
            QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        // The separator is wrapped in a QString so it compares with the column's string, including
        // the full-width comma.
        QCOMPARE(QString(reader.GetSeparator()), separator);
        QCOMPARE(reader.GetFieldNames().join(QLatin1Char('|')), records.first());
        if (records.size() > 1)
            QCOMPARE(ReadBack(reader), records);
    }

    // A spreadsheet's title rows above its header (the title in the first cell, the row as wide as the
    // table) are passed over and named; a row of one value that is no such title stays the header.
    void titleRowsAboveTheHeader_data()
    {
        // note is the reader's exact ReadingNote, empty where no line was passed over.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("note");
        // A title row as wide as the table, then a row of bare commas, then the header. The total
        // row at the end is kept as an ordinary record.
        QTest::newRow("title and a blank row")
            << "客户通讯录（2026年12月）,,,\r\n,,,\r\n序号,姓名,手机,\r\n1,王磊,13900001111,\r\n合计：1人,,,\r\n"
            << QStringList{"序号|姓名|手机|", "1|王磊|13900001111|", "合计：1人|||"}
            << "该文件标题行前的表格标题“客户通讯录（2026年12月）”不是记录，没有导入。";
        // Two title rows precede a tab-separated header. The note first names the tab separator,
        // as the notes for the semicolon files do, and then names both titles.
        QTest::newRow("two title rows, Tab")
            << "通讯录\t\t\n销售部\t\t\n姓名\t手机\t邮箱\n王磊\t13900001111\tw@example.cn\n"
            << QStringList{"姓名|手机|邮箱", "王磊|13900001111|w@example.cn"}
            << "该文件各列以制表符分隔，标题行前的表格标题“通讯录”“销售部”不是记录，没有导入。";
        // Though it has the shape of a title, this line sits over rows of values and no header
        // below it, so it stays the header with empty second and third names, and no note is
        // written.
        QTest::newRow("one name over rows of values")
            << "姓名,,\n张三,13800000000,\n李四,lisi@example.cn,\n"
            << QStringList{"姓名||", "张三|13800000000|", "李四|lisi@example.cn|"} << "";
        // (A line narrower than the rows below it is a note above the header.)
        QTest::newRow("a title over a wider row") << "通讯录,\n姓名,手机,邮箱\n王磊,13900001111,w@example.cn\n"
                                                  << QStringList{"姓名|手机|邮箱", "王磊|13900001111|w@example.cn"}
                                                  << "该文件标题行前的说明文字“通讯录”不是记录，没有导入。";
    }

    void titleRowsAboveTheHeader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QFETCH(QString, note);
        // The text is given as UTF-8 bytes in memory.
        TCSVFileReader reader(text.toUtf8(), QStringLiteral("test.csv"));
        if (records.size() > 1)
            QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        QCOMPARE(reader.GetFieldNames().join(QLatin1Char('|')), records.first());
        if (records.size() > 1)
            QCOMPARE(ReadBack(reader), records);
        // The note is compared whole, so its wording and the order of the names in it are part of
        // the check.
        QCOMPARE(reader.ReadingNote(), note);
    }

    // A cell a spreadsheet kept from being read as a number (="013800138000") is its text; a formula
    // that is more than a text stays as written.
    void spreadsheetTextCells_data()
    {
        // cell is written raw as the record's second value; value is what the reader must give for
        // it.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        // An unquoted ="..." keeps the leading zero as text.
        QTest::newRow("number as text") << "=\"013800138000\""
                                        << "013800138000";
        // The same cell wrapped in CSV quotes, with its inner quotes doubled. CSV unquoting yields
        // ="010-88001234", and then the wrapper is taken off.
        QTest::newRow("quoted in the file") << "\"=\"\"010-88001234\"\"\""
                                            << "010-88001234";
        // Two levels of doubling. CSV unquoting gives ="say ""hi""", and the formula's own doubled
        // quotes then become single ones.
        QTest::newRow("doubled quotes inside") << "\"=\"\"say \"\"\"\"hi\"\"\"\"\"\"\""
                                               << "say \"hi\"";
        // A join of two literals is more than one text, so it is kept as written.
        QTest::newRow("two texts joined") << "=\"a\"&\"b\""
                                          << "=\"a\"&\"b\"";
        QTest::newRow("a sum") << "=SUM(A1:A3)"
                               << "=SUM(A1:A3)";
        // An empty literal gives an empty value.
        QTest::newRow("empty text") << "=\"\""
                                    << "";
    }

    void spreadsheetTextCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        // The cell is the record's second value, read at index 1 after First.
        TCSVFileReader reader((QStringLiteral("姓名,手机\n王磊,") + cell + QStringLiteral("\n")).toUtf8(),
                              QStringLiteral("test.csv"));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        reader.First();
        QCOMPARE(reader.GetFieldValue(1), value);
    }

    // Lines of notes above the header, narrower than the table: the separator their rows hold is
    // found all the same, the header is the first row below them that reads as one (its cells
    // known header words, no row after it wider), and the lines passed over are named. Where no
    // row reads as a header the first line stays the header, and the reader says that the header
    // must come first.
    void notesAboveTheHeader_data()
    {
        // records holds the header and then the records. A single entry marks a file in which no
        // row reads as a header.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("note");
        // One note line without a semicolon over a semicolon table. The separator is still ';',
        // and the note names both the separator and the passed-over line.
        QTest::newRow("a line of notes, semicolons")
            << "Exported from the staff list\nName;Phone;City\nAnn;555;Paris\nBob;556;Lyon\n"
            << QStringList{"Name|Phone|City", "Ann|555|Paris", "Bob|556|Lyon"}
            << "该文件各列以分号分隔，标题行前的说明文字“Exported from the staff list”不是记录，没有导入。";
        // Two note lines and a blank line come before the header. Both notes hold full-width
        // commas, which must not be taken for the table's separator.
        QTest::newRow("a paragraph and a blank line, a calendar")
            << "说明：本表由排班系统导出，请勿修改表头。\n如有疑问，请联系 行政部\n\n日期,班次,时间,备注\n"
               "2027-01-04,早班,08:00-16:00,\n2027-01-05,夜班,22:00-06:00,交接\n"
            << QStringList{"日期|班次|时间|备注", "2027-01-04|早班|08:00-16:00|", "2027-01-05|夜班|22:00-06:00|交接"}
            << "该文件标题行前的说明文字“说明：本表由排班系统导出，请勿修改表头。”“如有疑问，请联系 "
               "行政部”不是记录，没有导入。";
        // A row of values is no header, nor one wider rows follow.
        QTest::newRow("no row reads as a header") << "Notes:\nWei,Zhang,wei@example.cn\nAnn,Lee,ann@example.cn\n"
                                                  << QStringList{"Notes:"} << "";
        // Name and Phone are header words, but the rows below them hold three values, one more
        // than that line, so the line is no header and the first line stays.
        QTest::newRow("header words over wider rows") << "Notes:\nName,Phone\nAnn,555,Paris\nBob,556,Lyon\n"
                                                      << QStringList{"Notes:"} << "";
    }

    void notesAboveTheHeader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QFETCH(QString, note);
        TCSVFileReader reader(text.toUtf8(), QStringLiteral("test.csv"));
        QCOMPARE(reader.GetFieldNames().join(QLatin1Char('|')), records.first());
        QCOMPARE(reader.ReadingNote(), note);
        // A single expected line marks the cases in which no header was found: the reader must
        // then be invalid and say why.
        if (records.size() == 1)
        {
            QVERIFY(!reader.IsValid());
            QVERIFY2(reader.GetErrorText().contains(QStringLiteral("标题行必须放在文件的最前面")),
                     qPrintable(reader.GetErrorText()));
            return;
        }
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        QCOMPARE(ReadBack(reader), records);
        // Once a header is found past the notes, HeaderNote stays empty; the passed-over lines are
        // reported in ReadingNote instead.
        QCOMPARE(reader.HeaderNote(), QString());
    }

    // A header of many columns over short rows: what the reader keeps grows with the file, not with
    // the header's width times the rows (which padded every row to the header: 20,000 columns ×
    // 400 rows was 64 MB of value ends for a file of 150 KB).
    void wideHeaderOverShortRowsTakesTheFilesMemory()
    {
        // The header of 20,000 names takes 120,000 bytes with its newline, and the 400 rows of 13
        // bytes add 5,200, for 125,200 bytes in all.
        constexpr int Columns = 20000;
        constexpr int Rows = 400;
        QByteArray bytes;
        for (int i = 0; i < Columns; ++i)
            bytes += i == 0 ? "Title" : ",Title";
        bytes += '\n';
        for (int i = 0; i < Rows; ++i)
            bytes += "Ann,Smith,Dr\n";
        TCSVFileReader reader(bytes, QStringLiteral("wide.csv"));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        QCOMPARE(reader.GetFieldCount(), Columns);
        QCOMPARE(reader.GetRecordCount(), Rows);
        // The bound is four bytes per file byte, 500,800 here. Padding every row to the header
        // would hold 8,000,000 cells.
        QVERIFY2(reader.MemoryUsed() <= 4 * bytes.size(),
                 qPrintable(QStringLiteral("%1 bytes for a file of %2").arg(reader.MemoryUsed()).arg(bytes.size())));
        // The second record: its third value is its last, and every later column up to the last
        // reads as empty.
        reader.First();
        reader.Next();
        QCOMPARE(reader.GetFieldValue(1), QStringLiteral("Smith"));
        QCOMPARE(reader.GetFieldValue(2), QStringLiteral("Dr"));
        QCOMPARE(reader.GetFieldValue(3), QString());
        QCOMPARE(reader.GetFieldValue(Columns - 1), QString());
    }

    // The mapping and the import of such a file read each record's values, not the header's width
    // of empty cells per record.
    void wideHeaderOverShortRowsImportsByTheRowsValues()
    {
        // Counts each GetFieldValue call the mapping and the import make, through the override of
        // the virtual method.
        class TCountingReader : public TCSVFileReader
        {
        public:
            using TCSVFileReader::TCSVFileReader;
            QString GetFieldValue(int AIndex) override
            {
                ++Reads;
                return TCSVFileReader::GetFieldValue(AIndex);
            }
            qint64 Reads = 0;
        };
        // Only the first two names can match contact fields. The other 19,998 are named "Column
        // N", and each row fills only the first three columns.
        constexpr int Columns = 20000;
        constexpr int Rows = 100;
        QByteArray bytes = "Name,E-mail Address";
        for (int i = 2; i < Columns; ++i)
            bytes += ",Column " + QByteArray::number(i);
        bytes += '\n';
        for (int i = 0; i < Rows; ++i)
            bytes += "Ann Smith,ann@example.com,x\n";
        TCountingReader reader(bytes, QStringLiteral("wide.csv"));
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(ContactType()).GetImportableFields(fields);
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping(&reader, rules, fields);
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        const TImportResult result = TImporter::Import(
            &mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType()), ContactType(), &parser);
        QCOMPARE(result.Imported, Rows);
        // At most ten reads per record. Reading every column would take 2,000,000 reads for these
        // 100 rows.
        QVERIFY2(reader.Reads <= qint64(Rows) * 10, qPrintable(QString::number(reader.Reads)));
        // Of the unmatched columns only "Column 2" holds values, so it alone is reported as left,
        // with a value counted in all 100 rows.
        QCOMPARE(result.LeftColumns.size(), 1);
        QCOMPARE(result.LeftColumns.first().Values, Rows);
    }

    void tooLargeAFileIsRefused()
    {
        // The limit is shared by all readers, so it is saved, lowered to 1024 while both readers
        // are built, and restored before any check that could fail and return early with the limit
        // still low.
        const qint64 limit = TCSVFileReader::SizeLimit();
        TCSVFileReader::SetSizeLimit(1024);
        // The header plus 200 lines of 8 bytes make 1,611 bytes, which is over 1024.
        const QString name = WriteFile(QByteArray("Name,Phone\n") + QByteArray("Ann,555\n").repeated(200));
        TCSVFileReader fromFile(name);
        // 5 + 2000 = 2,005 bytes from memory, also over the limit.
        TCSVFileReader fromBytes(QByteArray("Name\n") + QByteArray(2000, 'a'), QStringLiteral("big.csv"));
        TCSVFileReader::SetSizeLimit(limit);
        for (const TCSVFileReader *reader : {&fromFile, &fromBytes})
        {
            QVERIFY(!reader->IsValid());
            QVERIFY2(reader->GetErrorText().contains(QStringLiteral("超过了能导入的最大文件")),
                     qPrintable(reader->GetErrorText()));
        }
        // Under the restored limit the same file reads, so the refusal came from its size alone.
        QVERIFY(TCSVFileReader(name).IsValid());
    }

    // A Big5 file and a semicolon file in Windows-1252 arrive as written.
    void filesOfOtherCodePagesImportAsWritten_data()
    {
        // stored is what StoredValues returns for full name, company, e-mail and mobile, one line
        // per record.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("Big5") << Encoded("Big5",
                                         QStringLiteral("Name,Company,E-mail Address,Mobile Phone\r\n"
                                                        "陳大文,台灣電子股份有限公司,chen@example.com.tw,0912345678\r\n"
                                                        "林小美,華夏會計師事務所,lin@example.com.tw,0922333444\r\n"))
                              << QStringList{"陳大文|台灣電子股份有限公司|chen@example.com.tw|0912345678",
                                             "林小美|華夏會計師事務所|lin@example.com.tw|0922333444"};
        QTest::newRow("Windows-1252, semicolons")
            << Encoded("windows-1252",
                       QStringLiteral("Name;Company;E-mail Address;Mobile Phone\n"
                                      "José García;Café Málaga S.L.;jose@example.es;+34 600 111 222\n"
                                      "Françoise Dupont;Société Générale;fd@example.fr;+33 6 12 34 56 78\n"))
            << QStringList{"José García|Café Málaga S.L.|jose@example.es|+34 600 111 222",
                           "Françoise Dupont|Société Générale|fd@example.fr|+33 6 12 34 56 78"};
    }

    void filesOfOtherCodePagesImportAsWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, stored);
        // The file is read from disk, so its code page is detected as in codePages and then
        // imported.
        TCSVFileReader reader(WriteFile(bytes));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        const TImportResult result = ImportContacts(reader);
        QCOMPARE(result.Imported, int(stored.size()));
        QCOMPARE(StoredValues(QStringLiteral("C_FullName, C_Company, C_Email, C_Mobile")), stored);
    }

    // A value holding a line's worth of values (its separator was not the file's) is not stored in
    // an e-mail or phone field: the record is, without it, and the result names record and value.
    void valuesOfAWholeLineAreNamed_data()
    {
        // field is a T_Contact column. refused says whether TImportValueShape::Refusal gives a
        // non-empty reason for this value in that field.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("refused");
        QTest::newRow("e-mail: a line") << "García;jose@example.es;Málaga"
                                        << "C_Email" << true;
        QTest::newRow("e-mail: a name and an address") << "Ann Smith, ann@example.com"
                                                       << "C_Email2" << true;
        // Two addresses split by a semicolon form a list of addresses, and the value passes.
        QTest::newRow("e-mail: two addresses") << "a@example.com; b@example.com"
                                               << "C_Email" << false;
        // The comma lies inside a quoted display name before an address in angle brackets, so the
        // value passes.
        QTest::newRow("e-mail: a named address") << "\"Smith, Ann\" <ann@example.com>"
                                                 << "C_Email" << false;
        QTest::newRow("e-mail: one word") << "none"
                                          << "C_Email" << false;
        QTest::newRow("phone: a line") << "张三|13800000000|北京"
                                       << "C_Mobile" << true;
        QTest::newRow("phone: a line with an address") << "13800000000,zs@example.com,010-1234"
                                                       << "C_HomePhone" << true;
        QTest::newRow("phone: three numbers") << "13800000000; 13900000000; 010-12345678"
                                              << "C_BusinessPhone" << false;
        // A number followed by a comma and a word passes.
        QTest::newRow("phone: a number and its place") << "13800000000, 办公室"
                                                       << "C_Mobile" << false;
        // C_Comment does not refuse text full of separators.
        QTest::newRow("another field") << "a;b;c"
                                       << "C_Comment" << false;
        // A number a spreadsheet showed in scientific notation lost its last digits.
        QTest::newRow("phone: scientific notation") << "1.38001E+10"
                                                    << "C_Mobile" << true;
        // C_IM2 refuses scientific notation as the phone fields do. The comment field below does
        // not.
        QTest::newRow("messenger: scientific notation") << "1.23457e+9"
                                                        << "C_IM2" << true;
        QTest::newRow("comment: scientific notation") << "1.5E+3"
                                                      << "C_Comment" << false;
    }

    void valuesOfAWholeLineAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(bool, refused);
        // An empty string from Refusal accepts the value; any other string is the reason it is
        // refused.
        QCOMPARE(!TImportValueShape::Refusal(field, text).isEmpty(), refused);
    }

    void aWholeLineInTheEmailFieldIsNamedOnTheResultPage()
    {
        // The first record's e-mail cell is quoted, so its semicolons stay inside one value of a
        // comma file.
        TCSVFileReader reader(
            QByteArray("Name,E-mail Address\nAnn Smith,\"Ann Smith;ann@example.com;Paris\"\nBob Lee,bob@example.com\n"),
            QStringLiteral("test.csv"));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        const TImportResult result = ImportContacts(reader);
        // Both records are imported. The refused value is dropped, which leaves the first record's
        // e-mail empty.
        QCOMPARE(result.Imported, 2);
        QCOMPARE(StoredValues(QStringLiteral("C_FullName, C_Email")),
                 QStringList({"Ann Smith|", "Bob Lee|bob@example.com"}));
        QCOMPARE(result.SkippedValues.size(), 1);
        const QString line = result.SkippedValues.first().Text;
        QVERIFY2(line.contains(QStringLiteral("第 2 行（Ann Smith）")) &&
                     line.contains(QStringLiteral("Ann Smith;ann@example.com;Paris")),
                 qPrintable(line));
        // The same text appears among the lines of the summary built from the result.
        QVERIFY(TImportSummary::Of(result, {}).Lines.contains(line));
    }

    // A record whose only value is such a line is left out, named with the value and why.
    void aRecordOfAWholeLineIsNamedWithIt()
    {
        // The only column is the e-mail, so refusing the first record's value leaves that record
        // nothing to import.
        TCSVFileReader reader(QByteArray("E-mail Address\n\"Ann Smith;ann@example.com;Paris\"\nbob@example.com\n"),
                              QStringLiteral("test.csv"));
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        const TImportResult result = ImportContacts(reader);
        QCOMPARE(result.Imported, 1);
        // The record is listed among the skipped records, and its text names the column and the
        // refused value.
        QCOMPARE(result.SkippedRecords.size(), 1);
        const QString line = result.SkippedRecords.first().Text;
        QVERIFY2(line.startsWith(QStringLiteral("第 2 行：没有一个值能导入到字段中，已跳过。")) &&
                     line.contains(QStringLiteral("“E-mail Address”的值“Ann Smith;ann@example.com;Paris”")),
                 qPrintable(line));
    }
};

// Expands to the test program's main for this class. The .moc include below supplies the Q_OBJECT
// code for a class defined in a .cpp file.
KQ_TEST_MAIN(TestCSVFileReader)
#include "tst_CSVFileReader.moc"
