// Emptying the recycle bin: 20,000 contacts in it as a person's contacts are (each in a folder, a
// quarter also in a second one, half with a category or two, every fifth linked to a contact that
// stays, every seventh named by a note that stays, every tenth with its birthday event, which went
// there with it; each with a comment) and one note, in a file that also holds as many contacts,
// events and notes outside it and nothing of the other kinds, emptied by the program's command
// against the same rows deleted by hand, by their keys, with plain statements in one transaction,
// in the same run on the same file.
//   bench/purge [contacts]

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/Folder.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/Note.h"
#include "platform/db/SQLiteDatabase.h"

#include <QStringList>

#include <algorithm>

namespace
{
int RowCount = 20000;
constexpr int KeyOffset = 1000000;
constexpr int LiveOffset = 2000000;

// Fills the recycle bin: ACount copies of the contact AContactID (keys from KeyOffset on), each in
// one of the folders AFolderIDs, a quarter in a second one too, half with one or two of the
// categories ACategoryIDs, every fifth linked to a live contact, every seventh named by a live note,
// every tenth with a copy of its birthday event AEventID.
void FillTheBin(TSQLiteDatabase &ADb, int AContactID, int AEventID, const QList<int> &AFolderIDs,
                const QList<int> &ACategoryIDs, int AContactType, int ANoteType, int ACount)
{
    // The keys 1..ACount as n.i, for the set-based inserts.
    const QString keys =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(ACount);
    // Of a list of ids, the one at the position APosition (an SQL expression) counts modulo its size.
    const auto pick = [](const QList<int> &AIDs, const QString &APosition) {
        QString cases = QStringLiteral("CASE (%1) % %2").arg(APosition).arg(AIDs.size());
        for (int i = 0; i < AIDs.size(); ++i)
            cases += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(AIDs.at(i));
        return cases + QStringLiteral(" END");
    };
    ADb.ExecSQL(QStringLiteral("BEGIN"));
    ADb.ExecSQL(Bench::CopiesOf(ADb, QStringLiteral("T_Contact"), AContactID, ACount,
                                {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_DeletedFlag"), QStringLiteral("-1")}}));
    const QString folder = QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) SELECT %1, "
                                          "%2 + n.i, %3 FROM n");
    ADb.ExecSQL(keys + folder.arg(AContactType).arg(KeyOffset).arg(pick(AFolderIDs, QStringLiteral("n.i"))));
    ADb.ExecSQL(keys + folder.arg(AContactType).arg(KeyOffset).arg(pick(AFolderIDs, QStringLiteral("n.i + 1"))) +
                QStringLiteral(" WHERE n.i % 4 = 0"));
    const QString category = QStringLiteral("INSERT INTO T_InfoCategory (C_InfoTypeID, C_InfoID, C_CategoryID) "
                                            "SELECT %1, %2 + n.i, %3 FROM n WHERE %4");
    ADb.ExecSQL(keys + category.arg(AContactType)
                           .arg(KeyOffset)
                           .arg(pick(ACategoryIDs, QStringLiteral("n.i")))
                           .arg(QStringLiteral("n.i % 2 = 0")));
    ADb.ExecSQL(keys + category.arg(AContactType)
                           .arg(KeyOffset)
                           .arg(pick(ACategoryIDs, QStringLiteral("n.i + 1")))
                           .arg(QStringLiteral("n.i % 6 = 0")));
    ADb.ExecSQL(keys + QStringLiteral("INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) SELECT %1, "
                                      "%2 + n.i, %3 + n.i FROM n WHERE n.i % 5 = 0")
                           .arg(AContactType)
                           .arg(KeyOffset)
                           .arg(LiveOffset));
    ADb.ExecSQL(keys + QStringLiteral("INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) SELECT %1, "
                                      "%2 + n.i, %3 + n.i FROM n WHERE n.i % 7 = 0")
                           .arg(ANoteType)
                           .arg(LiveOffset)
                           .arg(KeyOffset));
    ADb.ExecSQL(Bench::CopiesOf(ADb, QStringLiteral("T_Event"), AEventID, ACount,
                                {{QStringLiteral("C_ID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_AnniversaryContactID"), QStringLiteral("%1 + n.i").arg(KeyOffset)},
                                 {QStringLiteral("C_DeletedFlag"), QStringLiteral("-1")}},
                                QStringLiteral(" AND n.i % 10 = 0")));
    ADb.ExecSQL(QStringLiteral("COMMIT"));
}

// The same rows deleted by hand: the folder, category and contact links, the events, the contacts.
double RawPurge(TSQLiteDatabase &ADb, int AContactType)
{
    const QString inTheBin = QStringLiteral("BETWEEN %1 AND %2").arg(KeyOffset).arg(LiveOffset - 1);
    Bench::TStopwatch watch;
    ADb.ExecSQL(QStringLiteral("BEGIN"));
    for (const char *table : {"T_InfoFolder", "T_InfoCategory", "T_InfoContact"})
        ADb.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID %3")
                        .arg(QLatin1String(table))
                        .arg(AContactType)
                        .arg(inTheBin));
    ADb.ExecSQL(QStringLiteral("DELETE FROM T_InfoContact WHERE C_ContactID %1").arg(inTheBin));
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
    db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Company = '北京华信科技有限公司', C_Comment = "
                              "'去年在上海的展会上认识，负责华北区的采购。每年春节前寄一份礼物。' WHERE C_ID = %1")
                   .arg(contact->GetID()));
    // The folders and categories a person files contacts under.
    QList<int> folders{root};
    for (const char *name : {"同事", "客户", "家人"})
    {
        auto folder = TFolder::Create(MinInt, true);
        folder->SetInfoTypeID(type);
        folder->SetParentID(root);
        folder->SetName(QString::fromUtf8(name));
        folder->Save();
        folders << folder->GetID();
    }
    QList<int> categories;
    for (const char *name : {"重要", "工作", "私人", "VIP"})
    {
        db.ExecSQL(
            QStringLiteral("INSERT INTO T_Category (C_ID, C_InfoTypeID, C_Name) VALUES ((SELECT ifnull(Max(C_ID), "
                           "0) + 1 FROM T_Category), %1, '%2')")
                .arg(type)
                .arg(QString::fromUtf8(name)));
        categories << db.SelectValue(QStringLiteral("SELECT Max(C_ID) FROM T_Category")).toInt();
    }
    const int noteType = TNote::ClassInfo()->GetInfoTypeID();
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
        FillTheBin(db, contact->GetID(), event, folders, categories, type, noteType, RowCount);
        raw = std::min(raw, RawPurge(db, type));
        FillTheBin(db, contact->GetID(), event, folders, categories, type, noteType, RowCount);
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
