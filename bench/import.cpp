// CSV import benchmark: a file of 100,000 contacts (as a mail program exports them) imported into a
// new data file through the reader, the automatic mapping and the importer, against inserting the
// same rows (contact and folder link) with raw prepared statements into the same data file in one
// transaction, both measured in the same run (the fastest of three runs each). Also the longest pause between two
// progress calls, which bounds how long a cancel waits.

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/SQLiteDatabase.h"
#include "shell/importexport/CSVImporter.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <algorithm>

namespace
{
int RowCount = 100000;

const char *const Surnames[] = {"王", "李", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐"};
const char *const Cities[] = {"北京", "上海", "广州", "深圳", "成都", "杭州", "武汉", "南京"};

struct TRow
{
    QByteArray Name, Company, Mobile, Email, City;
};

QList<TRow> MakeRows()
{
    QList<TRow> rows;
    rows.reserve(RowCount);
    for (int row = 1; row <= RowCount; ++row)
        rows.append({(QString::fromUtf8(Surnames[row % 10]) + QStringLiteral("某%1").arg(row)).toUtf8(),
                     QStringLiteral("第%1有限公司").arg(row % 977).toUtf8(),
                     QStringLiteral("139%1").arg(row, 8, 10, QLatin1Char('0')).toUtf8(),
                     QStringLiteral("user%1@example.com").arg(row).toUtf8(), QByteArray(Cities[row % 8])});
    return rows;
}

QByteArray MakeCSV(const QList<TRow> &ARows)
{
    QByteArray text = "\"Full Name\",\"Company\",\"Mobile Phone\",\"E-mail Address\",\"Home City\"\r\n";
    for (const TRow &row : ARows)
        text += '"' + row.Name + "\",\"" + row.Company + "\",\"" + row.Mobile + "\",\"" + row.Email + "\",\"" +
                row.City + "\"\r\n";
    return text;
}

// The rows inserted raw: the contact with the columns a new contact needs and its folder link.
__attribute__((noinline)) double RawInsert(sqlite3 *ADb, const QList<TRow> &ARows, int AFirstID, int AFolderID,
                                           int ATypeID)
{
    const Bench::TStopwatch watch;
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *contact = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Contact (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_FullNameOrder, C_TitleOrder, C_Gender, C_BirthdayCalendarID, C_RemindBirthday, "
                       "C_AnniversaryCalendarID, C_RemindAnniversary, C_MailingAddressType, C_FullName, C_Company, "
                       "C_Mobile, C_Email, C_HomeCity) "
                       "VALUES (?, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 0, 0, 0, 2, 1, 0, 1, 0, 0, ?, ?, ?, "
                       "?, ?)",
                       -1, &contact, nullptr);
    sqlite3_stmt *link = nullptr;
    sqlite3_prepare_v2(ADb, "INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?, ?, ?)", -1, &link,
                       nullptr);
    int id = AFirstID;
    for (const TRow &row : ARows)
    {
        sqlite3_bind_int(contact, 1, id);
        int column = 2;
        for (const QByteArray *text : {&row.Name, &row.Company, &row.Mobile, &row.Email, &row.City})
            sqlite3_bind_text(contact, column++, text->constData(), int(text->size()), SQLITE_TRANSIENT);
        sqlite3_step(contact);
        sqlite3_reset(contact);
        sqlite3_bind_int(link, 1, ATypeID);
        sqlite3_bind_int(link, 2, id);
        sqlite3_bind_int(link, 3, AFolderID);
        sqlite3_step(link);
        sqlite3_reset(link);
        ++id;
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(link);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    return watch.Ms();
}

__attribute__((noinline)) double ImportFile(const QString &AFileName, int AFolderID, int ATypeID, int &AImported,
                                            int &AMapped, double &ALongestPause)
{
    const Bench::TStopwatch watch;
    TCSVFileReader reader(AFileName);
    TImportFieldMatchRuleManager rules(ATypeID);
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(ATypeID).GetImportableFields(fields);
    TImportTableDataFieldMapping mapping(&reader, rules, fields);
    // The raw inserts fill every column: an import that maps fewer does less work than they do.
    AMapped = 0;
    for (int i = 0; i < mapping.GetSourceCount(); ++i)
        AMapped += mapping.GetTargetFieldAt(i).isEmpty() ? 0 : 1;
    TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
    Bench::TStopwatch pause;
    ALongestPause = 0;
    const TImportResult result = TImporter::Import(
        &mapping, &reader,
        [&](int, bool &, int) {
            ALongestPause = std::max(ALongestPause, pause.Ms());
            pause.Restart();
        },
        AFolderID, ATypeID, &parser);
    AImported = result.Imported;
    return watch.Ms();
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *db = connection->Database()->Handle();
    const int type = TContact::ClassInfo()->GetInfoTypeID();
    const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(type);

    const QList<TRow> rows = MakeRows();
    const QString csv = program.FilePath(QStringLiteral("contacts.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write(MakeCSV(rows));
    }
    // Each side three times, alternating, each on the file emptied again; the fastest run of each
    // counts (the machine may be busy with other work during any one of them).
    double raw = 1e300, import = 1e300, longestPause = 0;
    int imported = 0, mapped = 0;
    const int lastKey =
        connection->Database()->SelectValue(QStringLiteral("SELECT ifnull(Max(C_ID), 0) FROM T_Contact")).toInt();
    const QByteArray empty = QStringLiteral("DELETE FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID > %2; "
                                            "DELETE FROM T_Contact WHERE C_ID > %2")
                                 .arg(type)
                                 .arg(lastKey)
                                 .toUtf8();
    for (int run = 0; run < 3; ++run)
    {
        raw = std::min(raw, RawInsert(db, rows, 50000000, root, type));
        sqlite3_exec(db, empty.constData(), nullptr, nullptr, nullptr);
        double pause = 0;
        import = std::min(import, ImportFile(csv, root, type, imported, mapped, pause));
        longestPause = std::max(longestPause, pause);
        sqlite3_exec(db, empty.constData(), nullptr, nullptr, nullptr);
    }

    out << QStringLiteral("CSV import benchmark, %1 contacts, 5 columns (imported %2, columns mapped %3)\n")
               .arg(RowCount)
               .arg(imported)
               .arg(mapped);
    out << Bench::RatioLine(QStringLiteral("import: "), QStringLiteral("raw prepared inserts"), raw,
                            QStringLiteral("read + map + import"), import, QStringLiteral("3"));
    out << QStringLiteral("longest pause between two progress calls: %1 ms (a cancel waits at most this; aim: "
                          "below 500)\n")
               .arg(longestPause, 0, 'f', 1);
    file->Close();
    return 0;
}
