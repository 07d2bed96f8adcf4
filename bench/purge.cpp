// Emptying the recycle bin: 20,000 contacts in it (each in a folder, every tenth with its birthday
// event, which went there with it) and one note, in a file that also holds as many contacts,
// events and notes outside it and nothing of the other kinds, emptied by the program's command
// against the same rows deleted by hand, by their keys, with three plain statements in one
// transaction, in the same run on the same file.
//   bench/purge [contacts]

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/SQLiteDatabase.h"

#include <QStringList>

#include <algorithm>

namespace
{
int RowCount = 20000;
constexpr int KeyOffset = 1000000;
constexpr int LiveOffset = 2000000;

// Fills the recycle bin: ACount copies of the contact AContactID (keys from KeyOffset on), each in
// its folder AFolderID, every tenth with a copy of its birthday event AEventID.
void FillTheBin(TSQLiteDatabase &ADb, int AContactID, int AEventID, int AFolderID, int AContactType, int ACount)
{
    ADb.ExecSQL(QStringLiteral("BEGIN"));
    ADb.ExecSQL(Bench::CopiesOf(ADb, QStringLiteral("T_Contact"), AContactID, ACount,
                                {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_DeletedFlag"), QStringLiteral("-1")}}));
    ADb.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) SELECT %2, %3 + n.i, "
                               "%4 FROM n")
                    .arg(ACount)
                    .arg(AContactType)
                    .arg(KeyOffset)
                    .arg(AFolderID));
    ADb.ExecSQL(Bench::CopiesOf(ADb, QStringLiteral("T_Event"), AEventID, ACount,
                                {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_AnniversaryContactID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_DeletedFlag"), QStringLiteral("-1")}},
                                QStringLiteral(" AND n.i % 10 = 0")));
    ADb.ExecSQL(QStringLiteral("COMMIT"));
}

// The same rows deleted by hand: the folder links, the events, the contacts.
double RawPurge(TSQLiteDatabase &ADb, int AContactType)
{
    const QString inTheBin = QStringLiteral("BETWEEN %1 AND %2").arg(KeyOffset).arg(LiveOffset - 1);
    Bench::TStopwatch watch;
    ADb.ExecSQL(QStringLiteral("BEGIN"));
    ADb.ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID %2")
                    .arg(AContactType)
                    .arg(inTheBin));
    ADb.ExecSQL(QStringLiteral("DELETE FROM T_Event WHERE C_ID %1").arg(inTheBin));
    ADb.ExecSQL(QStringLiteral("DELETE FROM T_Contact WHERE C_ID %1").arg(inTheBin));
    ADb.ExecSQL(QStringLiteral("COMMIT"));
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
    TSQLiteDatabase &db = *dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->Database();
    const int type = TContact::ClassInfo()->GetInfoTypeID();
    const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(type);
    // The contact the bin's are copies of, with its birthday event; it stays.
    auto contact = TContact::Create(MinInt, true);
    contact->SetFullName(QStringLiteral("王小明"));
    contact->SetBirthday(EncodeDate(1980, 5, 17));
    contact->SetRemindBirthday(true);
    contact->GetFolders()->Add(root, QString());
    contact->Save();
    const int event =
        db.SelectValue(
              QStringLiteral("SELECT C_ID FROM T_Event WHERE C_AnniversaryContactID = %1").arg(contact->GetID()))
            .toInt();
    // One note of another kind in the bin.
    db.ExecSQL(QStringLiteral("INSERT INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                              "C_Title) VALUES (%1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', -1, '便条')")
                   .arg(KeyOffset));

    // The records that stay: as many contacts, events and notes as the bin holds contacts.
    db.ExecSQL(Bench::CopiesOf(db, QStringLiteral("T_Contact"), contact->GetID(), RowCount,
                               {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(LiveOffset)}}));
    db.ExecSQL(Bench::CopiesOf(db, QStringLiteral("T_Event"), event, RowCount,
                               {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(LiveOffset)},
                                {QStringLiteral("C_AnniversaryContactID"), QStringLiteral("NULL")},
                                {QStringLiteral("C_AnniversaryType"), QStringLiteral("0")}}));
    db.ExecSQL(Bench::CopiesOf(db, QStringLiteral("T_Note"), KeyOffset, RowCount,
                               {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(LiveOffset)},
                                {QStringLiteral("C_DeletedFlag"), QStringLiteral("0")}}));
    const int kept = 3 * RowCount + 2;

    // Each side three times, alternating, each on the bin filled again; the fastest run of each
    // counts (the machine may be busy with other work during any one of them).
    double raw = 1e300, purge = 1e300;
    int left = -1;
    for (int run = 0; run < 3; ++run)
    {
        FillTheBin(db, contact->GetID(), event, root, type, RowCount);
        raw = std::min(raw, RawPurge(db, type));
        FillTheBin(db, contact->GetID(), event, root, type, RowCount);
        db.ExecSQL(QStringLiteral("INSERT OR IGNORE INTO T_Note (C_ID, C_CreationTime, C_LastModificationTime, "
                                  "C_DeletedFlag, C_Title) VALUES (%1, '2024-01-01 00:00:00', "
                                  "'2024-01-01 00:00:00', -1, '便条')")
                       .arg(KeyOffset));
        Bench::TStopwatch watch;
        TRecycleBinManager::EmptyAll();
        purge = std::min(purge, watch.Ms());
        left =
            db.SelectValue(QStringLiteral("SELECT (SELECT count(*) FROM T_Contact) + (SELECT count(*) FROM T_Event) + "
                                          "(SELECT count(*) FROM T_Note)"))
                .toInt();
    }
    out << QStringLiteral("purge benchmark, %1 contacts in the recycle bin (contacts, events and notes left after "
                          "emptying: %2, of %3 kept)\n")
               .arg(RowCount)
               .arg(left)
               .arg(kept);
    out << Bench::RatioLine(QStringLiteral("empty the recycle bin: "), QStringLiteral("raw deletes"), raw,
                            QStringLiteral("the command"), purge, QStringLiteral("3"));
    file->Close();
    return 0;
}
