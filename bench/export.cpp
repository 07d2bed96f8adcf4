// Export benchmark: 100,000 contacts of a data file written to a CSV file and to an HTML file
// through the exporter (field texts by the formatter, the writers, the file replaced whole), each
// against writing the same texts with a plain loop over the same rows, measured in the same run.
// Also the longest pause between two progress calls, which bounds how long a cancel waits.

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "platform/db/DataSet.h"
#include "shell/importexport/Exporter.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace
{
// Default row count, replaced in main by Bench::RowCountArgument before FillContacts reads it and
// before the report prints it.
int RowCount = 100000;

// Ten surnames chosen by row % 10, so row 13 gets "陈" and the full name "陈某13".
const char *const Surnames[] = {"王", "李", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐"};

// Inserts RowCount contacts with IDs 1 to RowCount through one prepared statement, rebinding its
// eight placeholders for each row.
void FillContacts(sqlite3 *ADb)
{
    // All rows go in one transaction, so the data file commits once instead of once per insert.
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Contact (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_FullNameOrder, C_TitleOrder, C_Gender, C_BirthdayCalendarID, C_RemindBirthday, "
                       "C_AnniversaryCalendarID, C_RemindAnniversary, C_MailingAddressType, C_FullName, C_Title, "
                       "C_Company, C_Mobile, C_Email, C_HomeStreet) "
                       "VALUES (?, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 0, 0, 0, ?, 1, 0, 1, 0, 0, ?, ?, ?, "
                       "?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int row = 1; row <= RowCount; ++row)
    {
        // For row 13, the name is the surname at index 3 followed by "某13".
        const QByteArray name = (QString::fromUtf8(Surnames[row % 10]) + QStringLiteral("某%1").arg(row)).toUtf8();
        // The company text holds a comma and double quotes, which a CSV field cannot hold
        // unquoted; row % 977 makes the names repeat every 977 rows.
        const QByteArray company = QStringLiteral("第%1有限公司, \"分部\"").arg(row % 977).toUtf8();
        // The row is padded to eight digits with zeros, so row 42 gives "13900000042".
        const QByteArray mobile = QStringLiteral("139%1").arg(row, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray email = QStringLiteral("user%1@example.com").arg(row).toUtf8();
        // The street has a line break inside it; for row 301 it is "人民路1号", a newline, then "4单元".
        const QByteArray street = QStringLiteral("人民路%1号\n%2单元").arg(row % 300).arg(row % 9).toUtf8();
        sqlite3_bind_int(stmt, 1, row);
        // The gender placeholder gets 0, 1 or 2 in turn.
        sqlite3_bind_int(stmt, 2, row % 3);
        // Placeholders 3 to 8 follow the column list: the name fills both C_FullName and C_Title,
        // then come company, mobile, e-mail and street.
        int column = 3;
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because these QByteArrays are destroyed at
        // the end of each pass.
        for (const QByteArray *text : {&name, &name, &company, &mobile, &email, &street})
            sqlite3_bind_text(stmt, column++, text->constData(), int(text->size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        // The reset lets the same statement step again; the next pass overwrites every binding.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

// The same texts by hand: every field's value as text, joined with commas, one line per row.
__attribute__((noinline)) double PlainLoop(TDataSet *ARows, const TExportableFieldInfoDynArray &AFields,
                                           const QString &AFileName)
{
    // The watch starts before the column lookup, so the lookup and the file write count toward the
    // time.
    const Bench::TStopwatch watch;
    QList<int> columns;
    for (const TExportableFieldInfo &field : AFields)
        columns << ARows->FindField(field.FieldName)->Index();
    // The whole file text is built in memory and written in one call.
    QString text;
    for (int row = 0; row < ARows->RecordCount(); ++row)
    {
        for (int i = 0; i < columns.size(); ++i)
        {
            if (i > 0)
                text += QLatin1Char(',');
            text += ARows->ValueAt(row, columns.at(i)).toString();
        }
        // Lines end with CR LF.
        text += QStringLiteral("\r\n");
    }
    QFile file(AFileName);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    return watch.Ms();
}

// Times one export through TExporter, and through ALongestPause returns the longest gap between
// two progress calls.
__attribute__((noinline)) double Export(TDataSet *ARows, const TExportableFieldInfoDynArray &AFields,
                                        IExportFileWriter *AWriter, double &ALongestPause)
{
    const Bench::TStopwatch watch;
    Bench::TStopwatch pause;
    // Reset on each call, so main compares each run's own longest gap.
    ALongestPause = 0;
    TExportFieldFormatter formatter(QStringLiteral("T_Contact"));
    TExporter::Export(
        TContact::ClassInfo()->GetInfoTypeID(), ARows,
        [&](int, bool &, int) {
            // For the first call, the gap runs from when the pause watch was created, so it
            // includes the exporter's setup.
            ALongestPause = std::max(ALongestPause, pause.Ms());
            pause.Restart();
        },
        &formatter, AWriter, AFields, nullptr);
    return watch.Ms();
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();
    // The program folder is taken as ../bin/ beside the benchmark's executable.
    const QString programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    TAppInfo::SetAppFolder(programFolder);

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    // The raw SQLite handle from this connection lets FillContacts write to the table directly.
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    FillContacts(connection->Database()->Handle());
    {
        // The rows are opened once in C_ID order, and the same data set feeds every run and both
        // writers.
        IDataSetSourcePtr rows = connection->OpenReadOnly(QStringLiteral("SELECT * FROM T_Contact ORDER BY C_ID"));
        // The fields the contact list shows by default.
        const TExportableFieldInfoDynArray fields{{"C_FullName", "姓名", "C_FullName"},
                                                  {"C_Title", "表示为", "C_Title"},
                                                  {"C_Gender", "性别", "C_Gender"},
                                                  {"C_Company", "单位", "C_Company"},
                                                  {"C_Mobile", "手机", "C_Mobile"},
                                                  {"C_Email", "电子邮件", "C_Email"},
                                                  {"C_HomeStreet", "街道(家庭)", "C_HomeStreet"}};
        // The times start at 1e300 so the first std::min takes the measured value; the pauses
        // start at 0 for std::max.
        double plain = 1e300, csv = 1e300, html = 1e300, csvPause = 0, htmlPause = 0;
        // Three runs, with the fastest time of each side counting and the longest pause across all
        // runs reported.
        for (int run = 0; run < 3; ++run)
        {
            plain =
                std::min(plain, PlainLoop(rows->GetDataSet(), fields, program.FilePath(QStringLiteral("plain.txt"))));
            double pause = 0;
            // A fresh writer is built each run on the same file name.
            TCSVFileWriter csvWriter(program.FilePath(QStringLiteral("contacts.csv")));
            csv = std::min(csv, Export(rows->GetDataSet(), fields, &csvWriter, pause));
            csvPause = std::max(csvPause, pause);
            THtmlFileWriter htmlWriter(program.FilePath(QStringLiteral("contacts.htm")), QStringLiteral("联系人"),
                                       TAppInfo::GetReportTemplateFileName());
            // The same pause variable is reused; Export zeroes it before the HTML run.
            html = std::min(html, Export(rows->GetDataSet(), fields, &htmlWriter, pause));
            htmlPause = std::max(htmlPause, pause);
        }
        out << QStringLiteral("export benchmark, %1 contacts, %2 fields\n").arg(RowCount).arg(fields.size());
        out << Bench::RatioLine(QStringLiteral("csv:  "), QStringLiteral("plain loop"), plain,
                                QStringLiteral("exporter"), csv, QStringLiteral("2"));
        out << Bench::RatioLine(QStringLiteral("html: "), QStringLiteral("plain loop"), plain,
                                QStringLiteral("exporter"), html, QStringLiteral("2"));
        out << QStringLiteral("longest pause between two progress calls: csv %1 ms, html %2 ms (aim: below 500)\n")
                   .arg(csvPause, 0, 'f', 1)
                   .arg(htmlPause, 0, 'f', 1);
    }
    // The data file is closed only after the rows' data set has gone out of scope at the brace
    // above.
    file->Close();
    return 0;
}
