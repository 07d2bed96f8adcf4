// Persistence benchmark: 100,000 rows of a 20-column table, saved through domain objects and their
// mappers in one transaction and loaded as a list data set, each timed against raw prepared
// sqlite3 statements on the same file in the same run; single saves of stored records, from a row
// of the file (an edit window's) and from a row of their own (the reminder window's); and the
// writable open of a data file against opening its database by hand.

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/db/kqSQLiteDB.h"
#include "BenchSupport.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace
{
// Rows written by each bulk insert; main takes argv[1] instead when given, and the single-save
// count is the lower of this and 300.
int RowCount = 100000;

// Connection that every TBenchMapper answers; main points it at its local connection before the
// first mapper call, and it is null until then.
TkqSQLiteConnection *TheConnection = nullptr;

// Domain class for the mapper path; it declares no fields of its own, MapperInsert sets its values
// by column name, and main creates a table T_BenchRecord with those columns.
class TBenchRecord : public TDomainObject
{
    KQ_DOMAIN_CLASS(TBenchRecord, TDomainObject)
};
KQ_DEFINE_DOMAIN_CLASS(TBenchRecord)

class TBenchMapper : public TDataMapper
{
    // Registered by main as the default mapper class; its only override answers TheConnection, so
    // whatever uses it works on the benchmark's file.
    KQ_MAPPER_CLASS(TBenchMapper)

public:
    TkqConnectionBase *GetConnection() override
    {
        return TheConnection;
    }
};

class TBenchKeys : public TKeyGeneratorBase
{
public:
    // Ignores the table and column arguments and answers 1, 2, 3 and so on from FLast.
    int NewKey(const QString &, const QString &) override
    {
        return ++FLast;
    }
    // Last key answered; it starts at 0 for each instance.
    int FLast = 0;
};

// Registered by main; its prefixes T_ and C_ match the table and column names TableDDL writes.
class TBenchSchema : public TkqDataSchema
{
public:
    TBenchSchema()
    {
        SetTablePrefix(QStringLiteral("T_"));
        SetColumnPrefix(QStringLiteral("C_"));
    }
};

// Builds a 20-column table: C_ID, five integers, six texts, three times, three flags, a memo and a
// small integer (1 + 5 + 6 + 3 + 3 + 1 + 1). RawInsert binds by position with no column list, so
// this order is the order it binds in.
QString TableDDL(const QString &ATable)
{
    QStringList columns{QStringLiteral("C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY")};
    for (int i = 1; i <= 5; ++i)
        columns << QStringLiteral("C_Int%1 INT").arg(i);
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("C_Text%1 VARCHAR(255) COLLATE NOCASE").arg(i);
    for (int i = 1; i <= 3; ++i)
        columns << QStringLiteral("C_Time%1 DATETIME").arg(i);
    for (int i = 1; i <= 3; ++i)
        columns << QStringLiteral("C_Flag%1 YESNO").arg(i);
    columns << QStringLiteral("C_Memo LONGTEXT COLLATE NOCASE") << QStringLiteral("C_Small SMALLINT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(ATable, columns.join(QStringLiteral(", ")));
}

// For example TextValue(3, 2) gives 记录3的第2列 text value; columns 99, 100 and 101 serve the memo and
// the two single-save runs, so rewritten text differs from anything inserted.
QString TextValue(int ARow, int AColumn)
{
    return QStringLiteral("记录%1的第%2列 text value").arg(ARow).arg(AColumn);
}

// Each row adds 1/24 and each column adds 1 to 45000, so row 24 in column 1 gives 45002;
// MapperInsert passes the same numbers to SetDateTimeField.
QString TimeText(int ARow, int AColumn)
{
    return DateTimeToStoredText(45000.0 + ARow / 24.0 + AColumn);
}

// Fills T_Raw with RowCount rows through one prepared statement inside one transaction; the time
// includes preparing, binding and the commit.
__attribute__((noinline)) double RawInsert(sqlite3 *ADb)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QStringList params;
    for (int i = 0; i < 20; ++i)
        params << QStringLiteral("?");
    // Twenty placeholders, one for each column TableDDL writes.
    const QByteArray sql = QStringLiteral("INSERT INTO T_Raw VALUES (%1)").arg(params.join(QLatin1Char(','))).toUtf8();
    sqlite3_prepare_v2(ADb, sql.constData(), -1, &stmt, nullptr);
    for (int row = 1; row <= RowCount; ++row)
    {
        int col = 1;
        // C_ID is the row number, so T_Raw keys run from 1 to RowCount, which lets RawSaveOne read
        // rows back by key.
        sqlite3_bind_int(stmt, col++, row);
        for (int i = 1; i <= 5; ++i)
            sqlite3_bind_int(stmt, col++, row * i);
        for (int i = 1; i <= 6; ++i)
        {
            const QByteArray text = TextValue(row, i).toUtf8();
            sqlite3_bind_text(stmt, col++, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        for (int i = 1; i <= 3; ++i)
        {
            const QByteArray text = TimeText(row, i).toUtf8();
            sqlite3_bind_text(stmt, col++, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        for (int i = 1; i <= 3; ++i)
            sqlite3_bind_int(stmt, col++, (row + i) % 2 ? -1 : 0);
        const QByteArray memo = TextValue(row, 99).toUtf8();
        sqlite3_bind_text(stmt, col++, memo.constData(), memo.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, col++, row % 1000);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    return timer.nsecsElapsed() / 1e6;
}

// The same values as RawInsert, but each row is built as a new TBenchRecord, set by column name
// and saved on its own, all inside one transaction on TheConnection so the commit happens once.
__attribute__((noinline)) double MapperInsert()
{
    QElapsedTimer timer;
    timer.start();
    TheConnection->BeginTrans();
    for (int row = 1; row <= RowCount; ++row)
    {
        auto record = TBenchRecord::Create(MinInt, true);
        for (int i = 1; i <= 5; ++i)
            record->SetIntegerField(QStringLiteral("C_Int%1").arg(i), row * i);
        for (int i = 1; i <= 6; ++i)
            record->FieldByName(QStringLiteral("C_Text%1").arg(i))->SetAsString(TextValue(row, i));
        for (int i = 1; i <= 3; ++i)
            record->SetDateTimeField(QStringLiteral("C_Time%1").arg(i), 45000.0 + row / 24.0 + i);
        for (int i = 1; i <= 3; ++i)
            record->FieldByName(QStringLiteral("C_Flag%1").arg(i))->SetAsBoolean((row + i) % 2);
        record->FieldByName(QStringLiteral("C_Memo"))->SetAsString(TextValue(row, 99));
        record->FieldByName(QStringLiteral("C_Small"))->SetAsInteger(row % 1000);
        record->Save();
    }
    TheConnection->CommitTrans();
    return timer.nsecsElapsed() / 1e6;
}

// Saves of stored records one at a time, ASaves of them in one transaction: each loaded by its
// key, one column changed and saved (the mapper settles saves made elsewhere and takes in the
// file's values after the write). AConnected: on a row of the file, as an edit window saves; else
// on a row of its own, as the reminder window saves a snooze. Each writes a column of its own.
// Answers the milliseconds per save.
__attribute__((noinline)) double MapperSaveOne(int ASaves, bool AConnected)
{
    const QString column = AConnected ? QStringLiteral("C_Text1") : QStringLiteral("C_Text2");
    QElapsedTimer timer;
    timer.start();
    TheConnection->BeginTrans();
    for (int i = 1; i <= ASaves; ++i)
    {
        // Loads by key i, running from 1 to ASaves, the same keys RawSaveOne uses on T_Raw.
        auto record = TBenchRecord::Create(i, AConnected);
        // Only the record on a row of its own is put into editing before its field changes; the
        // one on a row of the file is changed as loaded.
        if (!AConnected)
            record->Edit();
        record->FieldByName(column)->SetAsString(TextValue(i, AConnected ? 100 : 101));
        record->Save();
    }
    TheConnection->CommitTrans();
    // Time per save: for example 300 saves taking 90 ms give 0.3 ms.
    return timer.nsecsElapsed() / 1e6 / ASaves;
}

// The same by hand: each row read by its key with a prepared statement and one column written.
__attribute__((noinline)) double RawSaveOne(sqlite3 *ADb, int ASaves)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *read = nullptr;
    sqlite3_stmt *write = nullptr;
    sqlite3_prepare_v2(ADb, "SELECT * FROM T_Raw WHERE C_ID = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(ADb, "UPDATE T_Raw SET C_Text1 = ? WHERE C_ID = ?", -1, &write, nullptr);
    // Byte counts of every column read; the return below depends on it, so the reads' results are
    // used.
    qint64 checksum = 0;
    for (int i = 1; i <= ASaves; ++i)
    {
        sqlite3_bind_int(read, 1, i);
        // C_ID is the primary key, so this finds at most one row, and every column of that row has
        // its byte count taken.
        while (sqlite3_step(read) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                checksum += sqlite3_column_bytes(read, c);
        sqlite3_reset(read);
        const QByteArray text = TextValue(i, 100).toUtf8();
        sqlite3_bind_text(write, 1, text.constData(), text.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(write, 2, i);
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    // checksum starts at 0 and only adds byte counts, which are never negative, so the time per
    // save is what comes back.
    return checksum >= 0 ? timer.nsecsElapsed() / 1e6 / ASaves : 0;
}

// Steps through every row of ATable, adding integers as they are and, for text, the length of the
// QString decoded from UTF-8, so the raw side also builds a string for each text value; other
// types add nothing, and AChecksum is added to, not reset.
__attribute__((noinline)) double RawLoad(sqlite3 *ADb, const char *ATable, qint64 &AChecksum)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + ATable;
    sqlite3_prepare_v2(ADb, sql.constData(), -1, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        for (int c = 0; c < columns; ++c)
        {
            switch (sqlite3_column_type(stmt, c))
            {
            case SQLITE_INTEGER:
                AChecksum += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_TEXT:
                AChecksum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                               sqlite3_column_bytes(stmt, c))
                                 .size();
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return timer.nsecsElapsed() / 1e6;
}

// Opens a list data set on every row of ATable and passes its record count back through ARows; the
// time covers the whole open.
__attribute__((noinline)) double DataSetLoad(const QString &ATable, int &ARows)
{
    QElapsedTimer timer;
    timer.start();
    IDataSetSourcePtr list = TheConnection->OpenQuery(QStringLiteral("SELECT * FROM %1").arg(ATable), 0);
    ARows = list->GetDataSet()->RecordCount();
    return timer.nsecsElapsed() / 1e6;
}
// A writable open and close of a data file that has its indexes (20,000 contacts with their birthday
// events), as the program opens it: its
// identity checked, its close flag written, its listeners told; against opening the database by
// hand through the same connection class, reading the identity row and writing the close flag off
// and on again. Each AOpens times,
// alternating; the median of each, in milliseconds.
void TimeOpens(const QString &AFileName, int AOpens, double &ARaw, double &AOpen)
{
    // Registers the model units the data file's own open uses; FinalizeModelUnits below undoes
    // this once the timing is done.
    RegisterModelUnits();
    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(AFileName, QStringLiteral("bench"));
    {
        // 20,000 contacts, each with its birthday event.
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("王小明"));
        contact->SetBirthday(EncodeDate(1980, 5, 17));
        contact->SetRemindBirthday(true);
        contact->Save();
        TSQLiteDatabase &db = *dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->Database();
        // The saved contact with its birthday reminder has an event whose C_AnniversaryContactID
        // is the contact's ID; that event's key is read here so it can be copied.
        const int event =
            db.SelectValue(
                  QStringLiteral("SELECT C_ID FROM T_Event WHERE C_AnniversaryContactID = %1").arg(contact->GetID()))
                .toInt();
        db.ExecSQL(Bench::CopiesOf(db, QStringLiteral("T_Contact"), contact->GetID(), 20000,
                                   {{QStringLiteral("C_ID"), QStringLiteral("1000000 + n.i")}}));
        // The event copies take the same expression for C_AnniversaryContactID as for the
        // contacts' C_ID, so each copied event points at the contact copied with the same n.i.
        db.ExecSQL(Bench::CopiesOf(db, QStringLiteral("T_Event"), event, 20000,
                                   {{QStringLiteral("C_ID"), QStringLiteral("1000000 + n.i")},
                                    {QStringLiteral("C_AnniversaryContactID"), QStringLiteral("1000000 + n.i")}}));
    }
    // Closed, so that both kinds of open below start from a closed file.
    file->Close();
    std::vector<double> raw;
    std::vector<double> opens;
    for (int i = 0; i < AOpens; ++i)
    {
        // Each pass times the hand open first and the program's open second, so drift over the
        // passes touches both series alike.
        Bench::TStopwatch timer;
        {
            // The connection lives only inside this block, so its destruction is timed too.
            TkqSQLiteConnection connection;
            connection.Open(AFileName, TQvDBFileBase::MakeDatabasePassword(QStringLiteral("bench")));
            connection.OpenReadOnly(QStringLiteral("SELECT * FROM T_Common"));
            connection.ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = 0"));
            connection.ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = -1"));
            connection.Close();
        }
        raw.push_back(timer.Ms());
        timer.Restart();
        // The program's open with the same password text, closed at once; the close counts in the
        // figure, as Close does on the hand side.
        file->Open(AFileName, QStringLiteral("bench"));
        file->Close();
        opens.push_back(timer.Ms());
    }
    FinalizeModelUnits();
    ARaw = Bench::Median(raw);
    AOpen = Bench::Median(opens);
}
} // namespace

int main(int argc, char *argv[])
{
    // The program options the data file's units read are those of a temporary home, not the user's.
    QTemporaryDir home;
    // The variables change before the application object is built and before any data file unit
    // runs.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    if (argc > 1)
        RowCount = QString::fromLocal8Bit(argv[1]).toInt(); // a smaller run for profiling
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/bench.qvf");
    // Passphrase derived from the text bench, used only for the creating open; the connection
    // below opens with the text itself.
    const QByteArray passphrase = TkqSQLiteConnection::PassphraseOf(QStringLiteral("bench"));
    {
        // Creates the file and two tables of the same shape, T_Raw for the raw statements and
        // T_BenchRecord for the mappers; creator is destroyed at the block's end, before the
        // connection opens the same file.
        TSQLiteDatabase creator;
        creator.Open(fileName, passphrase, TSQLiteDatabase::ofCreate);
        creator.ExecSQL(TableDDL(QStringLiteral("T_Raw")));
        creator.ExecSQL(TableDDL(QStringLiteral("T_BenchRecord")));
    }

    TkqSQLiteConnection connection;
    connection.Open(fileName, QStringLiteral("bench"));
    // Set before the registrations and any mapper call, since TBenchMapper answers this pointer.
    TheConnection = &connection;
    TMapperRegistry::SetDefaultMapperClass(TBenchMapper::ClassInfo());
    TKeyGeneratorBase::RegisterGeneratorClass<TBenchKeys>();
    TkqDataSchema::RegisterSchemaClass<TBenchSchema>();

    // The same SQLite handle the connection uses, so raw and mapper work share one file and one
    // page cache.
    sqlite3 *raw = connection.Database()->Handle();
    const double rawInsert = RawInsert(raw);
    // Runs after RawInsert and into the other table, so neither side's insert meets the other's
    // rows.
    const double mapperInsert = MapperInsert();
    qint64 checksum = 0;
    // Both loads read T_BenchRecord, the rows the mappers wrote; checksum starts at 0 here.
    const double rawLoad = RawLoad(raw, "T_BenchRecord", checksum);
    int rows = 0;
    const double dataSetLoad = DataSetLoad(QStringLiteral("T_BenchRecord"), rows);
    // Single saves stop at 300, or fewer when RowCount is smaller.
    const int saves = std::min(RowCount, 300);
    const double rawSaveOne = RawSaveOne(raw, saves);
    // The connected run writes C_Text1 and the apart run C_Text2 of T_BenchRecord, while
    // RawSaveOne wrote C_Text1 of T_Raw; the raw figure divides both ratios.
    const double mapperSaveOne = MapperSaveOne(saves, true);
    const double mapperSaveOneApart = MapperSaveOne(saves, false);

    out << QStringLiteral("persistence benchmark, %1 rows x 20 columns (checksum %2, loaded %3 rows)\n")
               .arg(RowCount)
               .arg(checksum)
               .arg(rows);
    out << QStringLiteral(
               "save:  raw prepared statements %1 ms, mappers in one transaction %2 ms, ratio %3 (aim: within 3)\n")
               .arg(rawInsert, 0, 'f', 1)
               .arg(mapperInsert, 0, 'f', 1)
               .arg(mapperInsert / rawInsert, 0, 'f', 2);
    out << QStringLiteral("load:  raw stepping %1 ms, list data set %2 ms, ratio %3 (aim: within 3)\n")
               .arg(rawLoad, 0, 'f', 1)
               .arg(dataSetLoad, 0, 'f', 1)
               .arg(dataSetLoad / rawLoad, 0, 'f', 2);
    out << QStringLiteral("save one: a stored record read and one column written, %1 saves: raw %2 ms, its "
                          "object loaded and saved %3 ms each, ratio %4\n")
               .arg(saves)
               .arg(rawSaveOne, 0, 'f', 3)
               .arg(mapperSaveOne, 0, 'f', 3)
               .arg(mapperSaveOne / rawSaveOne, 0, 'f', 1);
    out << QStringLiteral("save one apart: the same from a row of its own, %1 saves: raw %2 ms, its object loaded "
                          "apart and saved %3 ms each, ratio %4\n")
               .arg(saves)
               .arg(rawSaveOne, 0, 'f', 3)
               .arg(mapperSaveOneApart, 0, 'f', 3)
               .arg(mapperSaveOneApart / rawSaveOne, 0, 'f', 1);
    // The benchmark connection closes before TimeOpens builds its own file through the program's
    // file object.
    connection.Close();

    double rawOpen = 0;
    double fileOpen = 0;
    // open.qvf sits in the same temporary directory as bench.qvf, and nine passes give each
    // median.
    TimeOpens(dir.path() + QStringLiteral("/open.qvf"), 9, rawOpen, fileOpen);
    out << QStringLiteral("open: a data file of 20,000 contacts with its indexes opened for writing and closed, median "
                          "of 9: by hand "
                          "%1 ms, the program %2 ms, ratio %3\n")
               .arg(rawOpen, 0, 'f', 1)
               .arg(fileOpen, 0, 'f', 1)
               .arg(fileOpen / rawOpen, 0, 'f', 2);
    return 0;
}
