/*
 * Tests the export path: the field formatter's value texts, the CSV and HTML writers on their own,
 * and whole exports driven by TExporter over the rows of a data file. Every test starts from an
 * empty temporary data file made by init, so records from one test never reach another. The
 * helpers open a table's rows in ID order, export every field to CSV, and parse a written HTML
 * file back into cell texts. initTestCase must run first: it starts the shell units and records
 * the report template that the HTML tests write through. The CSV tests also import what was
 * exported and export it again, comparing the two files.
 */
#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/Clock.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/Exporter.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

// The export: texts of values, the CSV and HTML writers, and files that read back through the
// import to the same records.
namespace
{
// Returns a marker text rather than an empty string when the file cannot be opened, so a failed
// comparison shows why. The contents are decoded as UTF-8.
QString ReadFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// Orders by C_ID so that two exports of the same data list the rows in the same order.
IDataSetSourcePtr Rows(const QString &ATable)
{
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT * FROM %1 ORDER BY C_ID").arg(ATable));
}

// Maps a class name to the numeric type ID that the field providers, the exporter and the importer
// take.
int TypeOf(const QString &AClassName)
{
    return TInfoTypeMgr::GetInstance()->FindByClassName(AClassName)->GetID();
}

// Every field to CSV; the file's text after its byte-order mark.
QString ExportCSV(const QString &AClassName, const QString &AFileName)
{
    // With a null grid setting the provider lists every exportable field of the type. The callback
    // passed to Export is empty and no setting is given, so nothing is cancelled or hidden.
    const int type = TypeOf(AClassName);
    TExportableFieldInfoDynArray fields;
    TExportableFieldInfoProvider(type).GetExportableFields(nullptr, fields);
    const QString table = TInfoTypeMgr::GetInstance()->GetInfoClass(type)->GetTableName();
    IDataSetSourcePtr rows = Rows(table);
    TExportFieldFormatter formatter(table);
    TCSVFileWriter writer(AFileName);
    TExporter::Export(type, rows->GetDataSet(), {}, &formatter, &writer, fields, nullptr);
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    const QByteArray bytes = file.readAll();
    // The CSV writer is expected to start the file with the three-byte UTF-8 byte-order mark;
    // mid(3) drops exactly those bytes before decoding.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("<no byte-order mark>");
    return QString::fromUtf8(bytes.mid(3));
}

// The cell texts of the HTML file's table, row by row, as a browser shows them.
QList<QStringList> HtmlCells(const QString &AFileName)
{
    // QTextDocument decodes entities and markup the way a viewer would, so the tests compare shown
    // text rather than raw HTML.
    QTextDocument document;
    document.setHtml(ReadFile(AFileName));
    QList<QStringList> rows;
    // Only frames directly under the root frame are visited, so only a table at the top level of
    // the document is read.
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            for (int r = 0; r < table->rows(); ++r)
            {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c)
                {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QTextCursor cursor = cell.firstCursorPosition();
                    // Selecting from the cell's first cursor position to its last gives all of the
                    // cell's text, including several paragraphs.
                    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    // selectedText reports a line break as U+2028 or U+2029 and &nbsp; as a
                    // no-break space. These are mapped to "\n" and a space, so a cell holding only
                    // &nbsp; reads back as " ".
                    cells << cursor.selectedText()
                                 .replace(QChar::LineSeparator, QLatin1Char('\n'))
                                 .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                 .replace(QChar::Nbsp, QLatin1Char(' '));
                }
                rows << cells;
            }
    return rows;
}
} // namespace

// Each slot is a Qt test. FTemplate holds the report template path found in initTestCase, and the
// HTML tests that do not write their own template use it.
class TestExporter : public QObject
{
    Q_OBJECT

    QString FTemplate;

    void NewFile()
    {
        // The open data file is closed before a new temporary one is created. csvReadsBack also
        // calls this between export and import, so the import lands in an empty file.
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    // Records of the kind whose text fields hold commas, quotes, line breaks and Chinese.
    void MakeRecords(const QString &AClassName, int ACount)
    {
        const int type = TypeOf(AClassName);
        const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(type);
        TExportableFieldInfoDynArray fields;
        TExportableFieldInfoProvider(type).GetExportableFields(nullptr, fields);
        for (int i = 0; i < ACount; ++i)
        {
            // Each new record is filled and saved by itself. The loop makes ACount records of the
            // same kind.
            TDomainObjectPtr info = infoClass->Create(MinInt, true);
            for (const TExportableFieldInfo &field : std::as_const(fields))
            {
                TField *column = info->GetDataSet()->FindField(field.FieldName);
                // Skips fields that have no column in the record's data set, and columns that are
                // not text, so only text columns get the awkward value.
                if (!column || !column->IsText())
                    continue;
                // mid(2) drops the first two characters of the field name. For C_Title and record
                // 0 the text becomes "Title 第0条, \"引号\"\n下一行".
                QString text = QStringLiteral("%1 第%2条, \"引号\"\n下一行").arg(field.FieldName.mid(2)).arg(i);
                // Cuts the text to the column size when that size is positive, so a short column
                // keeps as much of the value as fits.
                if (column->Size() > 0)
                    text = text.left(column->Size());
                // Puts the data set into edit mode before the value is set.
                column->DataSet()->Edit();
                column->SetAsString(text);
            }
            // Records that are TInfoObject are put in the root folder of their type and in no
            // other folder, before they are saved.
            if (auto *record = dynamic_cast<TInfoObject *>(info.get()))
            {
                record->GetFolders()->Clear();
                record->GetFolders()->Add(TInfoTypeMgr::GetInstance()->GetRootFolderID(type), QString());
            }
            info->Save();
        }
    }

private slots:
    void initTestCase()
    {
        // Shell units are started first because the type manager, the data file and the app info
        // used below come from them.
        KqTest::StartShellUnits();
        FTemplate = TAppInfo::GetReportTemplateFileName();
        // The HTML tests depend on this template, so a missing file stops the run here.
        QVERIFY(QFile::exists(FTemplate));
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        // Clears the app folder again after the last test has run.
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        NewFile();
    }

    void formatterTexts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Each row lists a table, a field, a stored value and the expected text. Value 1 of
        // C_Gender has a text, and value 2 gives an empty one.
        QTest::newRow("gender 1") << "T_Contact"
                                  << "C_Gender" << QVariant(1) << "女";
        QTest::newRow("gender 2") << "T_Contact"
                                  << "C_Gender" << QVariant(2) << "";
        QTest::newRow("task state 3") << "T_Task"
                                      << "C_State" << QVariant(3) << "正在等待其他人";
        // The table and field names here are lower case, so the formatter must match them without
        // regard to case.
        QTest::newRow("priority of a task") << "t_task"
                                            << "c_priority" << QVariant(2) << "高";
        // A priority of 9 has no text and is shown as the bare number.
        QTest::newRow("odd priority") << "T_Event"
                                      << "C_Priority" << QVariant(9) << "9";
        QTest::newRow("authentication") << "T_EmailAccount"
                                        << "C_OutgoingAuthenticationType" << QVariant(1) << "要求身份验证";
        // A numeric field with no value texts is shown as the number itself.
        QTest::newRow("plain number") << "T_Contact"
                                      << "C_FullNameOrder" << QVariant(3) << "3";
        QTest::newRow("yes") << "T_Contact"
                             << "C_RemindBirthday" << QVariant(true) << "是";
        // Dates are shown as year/month/day without leading zeros.
        QTest::newRow("date") << "T_Contact"
                              << "C_Birthday" << DateTimeToVariant(EncodeDate(1985, 4, 12)) << "1985/4/12";
        // A null value gives an empty text.
        QTest::newRow("null") << "T_Contact"
                              << "C_Birthday" << QVariant() << "";
    }

    void formatterTexts()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(TExportFieldFormatter(table).FormatValue(field, value), text);
    }

    void csvLines()
    {
        // A line holding only one empty value is written as a quoted empty string. Otherwise the
        // line would be blank and would carry no field.
        QCOMPARE(TCSVFileWriter::FormatLine({QString()}), QStringLiteral("\"\""));
        QCOMPARE(TCSVFileWriter::FormatLine({QStringLiteral("a b")}), QStringLiteral("\"a b\""));
        // A plain value stays bare and an empty value in the middle leaves nothing between the
        // commas. A value with a comma gets quotes with its inner quotes doubled, and a CR LF
        // inside quotes is kept as it is.
        QCOMPARE(TCSVFileWriter::FormatLine(
                     {QStringLiteral("x"), QString(), QStringLiteral("say \"hi\", ok"), QStringLiteral("1\r\n2")}),
                 QStringLiteral("x,,\"say \"\"hi\"\", ok\",\"1\r\n2\""));
    }

    // What a kind exports reads back through the import to the same records: exporting the
    // imported records gives the same file.
    void csvReadsBack_data()
    {
        QTest::addColumn<QString>("className");
        // Eight record kinds are tried, each as its own data row named after the class.
        for (const char *name : {"TContact", "TNote", "TPassword", "TSoftRegCode", "TEmailAccount", "TFTPAccount",
                                 "TFavoriteURL", "TStickyNote"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void csvReadsBack()
    {
        QFETCH(QString, className);
        // Import stamps the change time: both files are made at the same moment.
        TMockClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        MakeRecords(className, 3);
        const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
        const QString exported = ExportCSV(className, fileName);
        // At least three of the multi-line texts must reach the file. Otherwise the round trip
        // would not exercise quoted line breaks.
        QVERIFY(exported.count(QStringLiteral("下一行")) >= 3);

        NewFile();
        const int type = TypeOf(className);
        TCSVFileReader reader(fileName);
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        // Three records mean that the line breaks inside quoted values did not split the records.
        QCOMPARE(reader.GetRecordCount(), 3);
        TImportFieldMatchRuleManager rules(type);
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(type).GetImportableFields(fields);
        // Matches the CSV header names to the type's importable fields using the type's match
        // rule.
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
        TImportOriginalDataParser parser(TInfoTypeMgr::GetInstance()->GetInfoClass(type)->GetTableName());
        const TImportResult result =
            TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type), type, &parser);
        QCOMPARE(result.Imported, 3);
        // The whole second export, byte-order mark aside, must equal the first, which shows that
        // every exported field came back unchanged.
        QCOMPARE(ExportCSV(className, KqTest::NewTempFileName(QStringLiteral(".csv"))), exported);
    }

    // Texts that mean something in HTML, line ends of every kind and a marker name are shown as
    // they are.
    void htmlShowsTheTexts()
    {
        // Each value goes into C_Company of its own contact, so there are five records.
        const QStringList values{QStringLiteral("<script>alert('x')</script>"), QStringLiteral("A & B"),
                                 QStringLiteral("say \"hi\""), QStringLiteral("one\rtwo\nthree\r\nfour"),
                                 QStringLiteral("%gridcontent% and %TITLE%")};
        for (const QString &value : values)
        {
            auto contact = TContact::Create(MinInt, true);
            contact->SetFullName(QStringLiteral("名"));
            contact->FieldByName(QStringLiteral("C_Company"))->SetAsString(value);
            contact->Save();
        }
        // The header text holds HTML special characters, so the header cell must be escaped as
        // well.
        const TExportableFieldInfoDynArray fields{{"C_Company", "单位 <&>", "C_Company"}};
        const QString fileName = KqTest::NewTempFileName(QStringLiteral(".htm"));
        IDataSetSourcePtr rows = Rows(QStringLiteral("T_Contact"));
        TExportFieldFormatter formatter(QStringLiteral("T_Contact"));
        THtmlFileWriter writer(fileName, QStringLiteral("联系人 %gridheader%"), FTemplate);
        // Export returns the number of records written: one per contact made above.
        QCOMPARE(TExporter::Export(TypeOf("TContact"), rows->GetDataSet(), {}, &formatter, &writer, fields, nullptr),
                 5);
        const QString html = ReadFile(fileName);
        // The script text must not appear as markup, which shows that cell text is escaped.
        QVERIFY(!html.contains(QStringLiteral("<script>")));
        // Six rows: the header row and one row per record.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 6);
        QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
        // The title text goes into the template as written, and a placeholder name inside it is
        // not expanded a second time.
        QVERIFY(html.contains(QStringLiteral("<title>联系人 %gridheader%</title>")));

        QList<QStringList> cells = HtmlCells(fileName);
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells.takeFirst(), QStringList{QStringLiteral("单位 <&>")});
        QStringList shown;
        for (const QStringList &row : std::as_const(cells))
            shown << row.first();
        // A CR, an LF and a CR LF each show as one line break, so the fourth value reads with
        // three "\n".
        QCOMPARE(shown, (QStringList{values.at(0), values.at(1), values.at(2), QStringLiteral("one\ntwo\nthree\nfour"),
                                     values.at(4)}));
    }

    void htmlTemplateAndHiddenColumns()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->FieldByName(QStringLiteral("C_Company"))->SetAsString(QStringLiteral("秘密单位"));
        contact->Save();
        const QString templateFile = KqTest::NewTempFileName(QStringLiteral(".htm"));
        KqTest::WriteTextFile(templateFile, QStringLiteral("<html><head><meta charset=\"gb2312\"></head><body>"
                                                           "<h1>%TITLE%</h1><table>%GridHeader%%gridcontent%</table>"
                                                           "</body></html>"));
        TGridViewSetting setting;
        // The grid setting decides the order of the fields. The differing last argument for
        // C_Company is what keeps that column out of the HTML file below.
        setting.AddColumnInfo(QStringLiteral("C_FullName"), 90, false, true);
        setting.AddColumnInfo(QStringLiteral("C_Company"), 90, false, false);
        TExportableFieldInfoDynArray fields;
        TExportableFieldInfoProvider(TypeOf("TContact")).GetExportableFields(&setting, fields);
        QCOMPARE(fields.at(0).FieldName, QStringLiteral("C_FullName"));
        QCOMPARE(fields.at(1).FieldName, QStringLiteral("C_Company"));

        IDataSetSourcePtr rows = Rows(QStringLiteral("T_Contact"));
        TExportFieldFormatter formatter(QStringLiteral("T_Contact"));
        const QString htmlFile = KqTest::NewTempFileName(QStringLiteral(".htm"));
        THtmlFileWriter html(htmlFile, QStringLiteral("联系人"), templateFile);
        // The same setting is passed to the HTML export and to the CSV export. Only the HTML file
        // leaves the company out.
        TExporter::Export(TypeOf("TContact"), rows->GetDataSet(), {}, &formatter, &html, fields, &setting);
        const QString text = ReadFile(htmlFile);
        QVERIFY(text.contains(QStringLiteral("<h1>联系人</h1>")));
        QVERIFY(text.contains(QStringLiteral("<td>张三</td>")));
        QVERIFY(!text.contains(QStringLiteral("秘密单位")));
        // The template's own charset is dropped and replaced by UTF-8, the encoding the file is
        // written in.
        QVERIFY(!text.contains(QStringLiteral("gb2312")));
        QVERIFY(text.contains(QStringLiteral("utf-8")));

        const QString csvFile = KqTest::NewTempFileName(QStringLiteral(".csv"));
        TCSVFileWriter csv(csvFile);
        TExporter::Export(TypeOf("TContact"), rows->GetDataSet(), {}, &formatter, &csv, fields, &setting);
        // The CSV export keeps the column that the HTML export hid.
        QVERIFY(ReadFile(csvFile).contains(QStringLiteral("秘密单位")));
    }

    // A whole-day event ends, for the reader, on its last day; a CSV file keeps the stored times.
    void wholeDayEvent()
    {
        auto event = Qv::TEvent::Create(MinInt, true);
        event->FieldByName(QStringLiteral("C_Content"))->SetAsString(QStringLiteral("植树"));
        // The event runs from midnight on 1 March to midnight on 2 March, a whole day.
        event->SetStartTime(EncodeDate(2024, 3, 1));
        event->SetEndTime(EncodeDate(2024, 3, 2));
        event->Save();
        // The date columns take their values from C_StartTime and C_EndTime. Each time column
        // names itself as its source.
        const TExportableFieldInfoDynArray fields{{"StartTime_Date", "开始日期", "C_StartTime"},
                                                  {"StartTime_Time", "开始时间", "StartTime_Time"},
                                                  {"EndTime_Date", "结束日期", "C_EndTime"},
                                                  {"EndTime_Time", "结束时间", "EndTime_Time"}};
        IDataSetSourcePtr rows = Rows(QStringLiteral("T_Event"));
        TExportFieldFormatter formatter(QStringLiteral("T_Event"));
        const QString htmlFile = KqTest::NewTempFileName(QStringLiteral(".htm"));
        THtmlFileWriter html(htmlFile, QStringLiteral("事件"), FTemplate);
        TExporter::Export(TypeOf("TEvent"), rows->GetDataSet(), {}, &formatter, &html, fields, nullptr);
        // Row 0 is the header. In HTML the end date is moved back to 1 March and both times show
        // as whole day.
        QCOMPARE(HtmlCells(htmlFile).at(1), (QStringList{"2024/3/1", "全天", "2024/3/1", "全天"}));
        const QString csvFile = KqTest::NewTempFileName(QStringLiteral(".csv"));
        TCSVFileWriter csv(csvFile);
        TExporter::Export(TypeOf("TEvent"), rows->GetDataSet(), {}, &formatter, &csv, fields, nullptr);
        QCOMPARE(ReadFile(csvFile).split(QStringLiteral("\r\n")).at(1),
                 QStringLiteral("2024/3/1,00:00,2024/3/2,00:00"));
    }

    // The rows go to the template's one place for them as they are written; a template with the
    // place twice or not at all is filled alike.
    void htmlTemplateRowPlaces_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("expected");
        // Rows are joined by CR LF. "a & b" is escaped, and an empty value is shown as &nbsp; so
        // the cell keeps its height.
        const QString rows = QStringLiteral("<tr><td>a &amp; b</td></tr>\r\n<tr><td>&nbsp;</td></tr>");
        const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
        // The header placeholder becomes a thead holding the field's display name, and the UTF-8
        // meta tag goes inside head.
        QTest::newRow("once") << "<head></head><table>%GridHeader%%gridcontent%</table>"
                              << "<head>" + meta + "</head><table><thead><tr><th>名</th></tr></thead>" + rows +
                                     "</table>";
        // Both placeholders, in either case, receive every row. With no head element the meta tag
        // goes at the very start, and no header is written because the template has no place for
        // it.
        QTest::newRow("twice") << "<p>%gridcontent%</p><p>%GRIDCONTENT%</p>"
                               << meta + "<p>" + rows + "</p><p>" + rows + "</p>";
        // With no row placeholder the rows are left out. The lower-case title placeholder is still
        // replaced, and the title is escaped.
        QTest::newRow("never") << "<h1>%title%</h1>" << meta + "<h1>联系人 &lt;1&gt;</h1>";
    }

    void htmlTemplateRowPlaces()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, expected);
        const QString templateFile = KqTest::NewTempFileName(QStringLiteral(".htm"));
        KqTest::WriteTextFile(templateFile, templateText);
        const QString fileName = KqTest::NewTempFileName(QStringLiteral(".htm"));
        THtmlFileWriter writer(fileName, QStringLiteral("联系人 <1>"), templateFile);
        QString text;
        // Built with a string target, this writer puts its output into text instead of a file.
        THtmlFileWriter memoryWriter(&text, QStringLiteral("联系人 <1>"), templateFile);
        // Both writers get the same calls in the same order: the header, two rows, then Finish.
        for (THtmlFileWriter *each : {&writer, &memoryWriter})
        {
            each->WriteHeader({{"C_FullName", "名", "C_FullName"}});
            each->WriteRow({QStringLiteral("a & b")});
            each->WriteRow({QString()});
            each->Finish();
        }
        QCOMPARE(ReadFile(fileName), expected);
        // Written into memory, the same text.
        QCOMPARE(text, expected);
    }

    // Files far larger than what the writers hold at a time come out whole, characters outside the
    // basic plane included; dropped before the end, a writer leaves the target and its folder as
    // they were.
    void largeFilesWrittenWhole()
    {
        constexpr int RowCount = 3000;
        // Each value has a character outside the basic plane, quotes, an ampersand, a tag, a
        // comma, a CR LF and 40 more wide characters, so 3000 rows come to several hundred
        // kilobytes.
        const auto value = [](int ARow) {
            return QStringLiteral("第%1行 😀 \"引号\" & <b>, 逗号\r\n下一行 %2")
                .arg(ARow)
                .arg(QString(40, QChar(u'长')));
        };
        const TExportableFieldInfoDynArray fields{{"C_FullName", "姓名", "C_FullName"},
                                                  {"C_Company", "单位", "C_Company"}};
        // The temporary folder holds only these two files, so the count of files at the end shows
        // what the writers left behind.
        QTemporaryDir dir;
        const QString csvFile = dir.filePath(QStringLiteral("large.csv"));
        const QString htmlFile = dir.filePath(QStringLiteral("large.htm"));
        {
            TCSVFileWriter csv(csvFile);
            THtmlFileWriter html(htmlFile, QStringLiteral("联系人"), FTemplate);
            for (IExportFileWriter *writer : std::initializer_list<IExportFileWriter *>{&csv, &html})
            {
                writer->WriteHeader(fields);
                for (int row = 0; row < RowCount; ++row)
                    writer->WriteRow({QString::number(row), value(row)});
                writer->Finish();
            }
        }
        QVERIFY(QFileInfo(csvFile).size() > 300000);
        TCSVFileReader reader(csvFile);
        QVERIFY2(reader.IsValid(), qPrintable(reader.GetErrorText()));
        // The reader must report no problems as well as a valid file, so no row was cut or merged.
        QVERIFY(reader.GetProblems().isEmpty());
        QCOMPARE(reader.GetRecordCount(), RowCount);
        int row = 0;
        // Each CSV row is checked against the value it was written from. The test stops at the
        // first row that differs and shows the text that was read.
        for (reader.First(); !reader.Eof(); reader.Next(), ++row)
            if (reader.GetFieldValue(0) != QString::number(row) || reader.GetFieldValue(1) != value(row))
                QFAIL(qPrintable(QStringLiteral("CSV row %1 reads back as %2").arg(row).arg(reader.GetFieldValue(1))));
        const QList<QStringList> cells = HtmlCells(htmlFile);
        QCOMPARE(cells.size(), RowCount + 1);
        // Samples the first, second, middle and last rows. at + 1 skips the header row.
        for (const int at : {0, 1, RowCount / 2, RowCount - 1})
            QCOMPARE(cells.at(at + 1),
                     (QStringList{QString::number(at), QString(value(at)).replace(QStringLiteral("\r\n"), "\n")}));

        for (const QString &target : {csvFile, htmlFile})
        {
            // Puts known content in the target, so the test can show that a writer never finished
            // leaves it alone.
            KqTest::WriteTextFile(target, QStringLiteral("old"));
            {
                std::unique_ptr<IExportFileWriter> writer;
                if (target == csvFile)
                    writer = std::make_unique<TCSVFileWriter>(target);
                else
                    writer = std::make_unique<THtmlFileWriter>(target, QStringLiteral("联系人"), FTemplate);
                // Every row is written but Finish is never called. The writer is destroyed at the
                // end of the block.
                writer->WriteHeader(fields);
                for (int at = 0; at < RowCount; ++at)
                    writer->WriteRow({QString::number(at), value(at)});
            }
            // Without Finish the target keeps its old text, even after 3000 rows.
            QCOMPARE(ReadFile(target), QStringLiteral("old"));
        }
        // Hidden files are counted too, so any leftover temporary file beside the targets would
        // raise the count above two.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A cancelled or failed export leaves the target as it was.
    void targetKeptOnCancelAndError()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->Save();
        const QString target = KqTest::NewTempFileName(QStringLiteral(".htm"));
        KqTest::WriteTextFile(target, QStringLiteral("old"));
        IDataSetSourcePtr rows = Rows(QStringLiteral("T_Contact"));
        TExportFieldFormatter formatter(QStringLiteral("T_Contact"));
        const TExportableFieldInfoDynArray fields{{"C_FullName", "姓名", "C_FullName"}};

        TCSVFileWriter csv(target);
        // The callback asks to abort once the position reaches 1. Export then returns -1 instead
        // of a record count.
        QCOMPARE(TExporter::Export(
                     TypeOf("TContact"), rows->GetDataSet(),
                     [](int APosition, bool &AAbort, int) { AAbort = APosition == 1; }, &formatter, &csv, fields,
                     nullptr),
                 -1);
        QCOMPARE(ReadFile(target), QStringLiteral("old"));

        // The template path is a fresh name that is never written, so reading the template fails
        // during the export.
        THtmlFileWriter html(target, QStringLiteral("联系人"), KqTest::NewTempFileName(QStringLiteral(".htm")));
        try
        {
            TExporter::Export(TypeOf("TContact"), rows->GetDataSet(), {}, &formatter, &html, fields, nullptr);
            QFAIL("a missing template must fail");
        }
        catch (const Exception &AError)
        {
            // The error must come as an Exception whose message starts with the text for an
            // unreadable report template.
            QVERIFY(AError.Message().startsWith(QStringLiteral("无法读取报表模板文件")));
        }
        // Neither the cancelled CSV export nor the failed HTML export replaced the target.
        QCOMPARE(ReadFile(target), QStringLiteral("old"));
    }
};

KQ_TEST_MAIN(TestExporter)
#include "tst_Exporter.moc"
