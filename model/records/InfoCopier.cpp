#include "model/records/InfoCopier.h"

#include "foundation/db/kqSQLiteDB.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/Folder.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/PreloadedLinks.h"

#include <QStringList>

#include <algorithm>

namespace
{
// The links a copy keeps, in the order a record's lists load them (by the linked row), so that a
// copy holds them as a copy saved from the loaded record does; links to rows gone are dropped.
struct TKeptLink
{
    const char *LinkTable;
    const char *LinkColumn;
    const char *LinkedTable;
};
constexpr TKeptLink KeptLinks[] = {{"T_InfoCategory", "C_CategoryID", "T_Category"},
                                   {"T_InfoContact", "C_ContactID", "T_Contact"}};
} // namespace

TInfoCopier::TInfoCopier(const TInfoObjectClass *AInfoClass, int AFolderID)
    : FInfoClass(AInfoClass), FFolderID(AFolderID)
{
}

TInfoCopier::~TInfoCopier() = default;

QList<int> TInfoCopier::Copy(const QList<int> &AIDs)
{
    const IDataMapperSourcePtr source = TDataMapper::GetMapperSource(FInfoClass);
    auto *mapper = dynamic_cast<TInfoObjectMapper *>(source->GetMapper());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(OpenDataFileConnection());
    if (mapper == nullptr || connection == nullptr || !mapper->CopiesAsRows())
        return CopyOneByOne(AIDs);
    QList<int> copies;
    mapper->RunCopies([&] { copies = CopyRows(AIDs, *mapper, *connection); });
    return copies;
}

QList<int> TInfoCopier::CopyOneByOne(const QList<int> &AIDs)
{
    // The records' rows and links read together, for the loads by key that follow.
    const TPreloadedRows rows(FInfoClass, AIDs);
    const TPreloadedLinks links(FInfoClass->GetInfoTypeID(), AIDs);
    QList<int> copies;
    const QString folderName = TDomainObject::GetNameOfID(TFolder::ClassInfo(), FFolderID);
    for (const int id : AIDs)
    {
        TDomainObjectPtr record = FInfoClass->Create(id, false);
        auto *info = dynamic_cast<TInfoObject *>(record.get());
        if (info != nullptr && !info->IsNew())
            copies << CopyRecord(info, FFolderID, folderName);
    }
    return copies;
}

int TInfoCopier::CopyRecord(TInfoObject *AInfo, int AFolderID, const QString &AFolderName)
{
    KQ_ASSERT(AInfo != nullptr);
    TDomainObjectPtr cloned = AInfo->Clone(false);
    auto *copy = dynamic_cast<TInfoObject *>(cloned.get());
    KQ_ASSERT(copy != nullptr);
    copy->ClearID();
    copy->Duplicate();
    copy->GetFolders()->Clear();
    copy->GetFolders()->Add(AFolderID, AFolderName);
    if (AInfo->IsNew())
        copy->Save();
    else
        TDataMapper::GetMapperSource(AInfo->GetDomainClass())->GetMapper()->SaveCopyOf(copy, AInfo->GetID());
    return copy->GetID();
}

QList<int> TInfoCopier::CopyRows(const QList<int> &AIDs, TInfoObjectMapper &AMapper, TkqSQLiteConnection &AConnection)
{
    QList<int> copies;
    if (AIDs.isEmpty())
        return copies;
    const QString table = FInfoClass->GetTableName();
    const QString keyField = FInfoClass->GetKeyFieldName();
    QStringList keys;
    keys.reserve(AIDs.size());
    for (const int id : AIDs)
        keys << QString::number(id);
    // The records' rows as stored, read in one query.
    const IDataSetSourcePtr rows = AConnection.OpenQuery(
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)").arg(table, keyField, keys.join(u',')), 0);
    TDataSet *read = rows->GetDataSet();
    QHash<int, int> rowOfKey; // key -> record number in read
    const int readKey = read->FieldByName(keyField)->Index();
    for (read->First(); !read->Eof(); read->Next())
        rowOfKey.insert(read->Fields(readKey)->AsInteger(), read->RecNo());
    if (rowOfKey.isEmpty())
        return copies;

    // One record of the kind, loaded as a record is, takes each row in turn: its Duplicate makes the
    // copy's values (a name marked as a copy, with whatever the kind derives from it), which are
    // written as the copy's row.
    TDomainObjectPtr scratchHolder = FInfoClass->Create(rowOfKey.constBegin().key(), false);
    auto *scratch = dynamic_cast<TInfoObject *>(scratchHolder.get());
    KQ_ASSERT(scratch != nullptr);
    TDataSet *values = scratch->GetDataSet();
    const int count = values->FieldCount();
    // The columns of the table the record holds, each with the record's field and the read one.
    std::vector<int> written;
    std::vector<const TField *> sourceFields(size_t(count), nullptr);
    QStringList columns;
    QStringList placeholders;
    for (int i = 0; i < count; ++i)
    {
        const QString name = values->Fields(i)->FieldName();
        sourceFields[size_t(i)] = read->FindField(name);
        if (sourceFields[size_t(i)] == nullptr)
            continue;
        written.push_back(i);
        columns << name;
        placeholders << QStringLiteral("?%1").arg(columns.size());
    }
    const QString insertRow =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));

    // The place of each of the record's columns in the table's, as the observers are told a row.
    const TDataSet *structure = AConnection.GetTableStructure(table);
    std::vector<int> toldAt(size_t(count), -1);
    for (int i = 0; i < count; ++i)
        if (const TField *column = structure->FindField(values->Fields(i)->FieldName()))
            toldAt[size_t(i)] = column->Index();
    const int toldCount = structure->FieldCount();

    TKeyGeneratorBase *keyGenerator = TKeyGeneratorBase::GetInstance(true);
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    const TDateTime now = NowDateTime();
    QList<QPair<int, int>> copied; // (record, copy)
    QVariantList params;
    for (const int id : AIDs)
    {
        const auto found = rowOfKey.constFind(id);
        if (found == rowOfKey.constEnd())
            continue;
        read->SetRecNo(found.value());
        {
            scratch->BeginUpdate();
            const TScopeExit endUpdate([scratch] { scratch->EndUpdate(); });
            for (int i = 0; i < count; ++i)
                if (const TField *field = sourceFields[size_t(i)])
                    values->Fields(i)->SetValue(field->Value());
        }
        // Another row, as a load of the record gives it, then what a new copy's save does to it.
        static_cast<TDomainObject *>(scratch)->Changed();
        scratch->ClearID();
        scratch->Duplicate();
        static_cast<IMappedObject *>(scratch)->PrepareForSave();
        scratch->UpdateModificationTimes(now);

        const int copyID = keyGenerator->NewKey(table, keyField);
        scratch->SetID(copyID);
        params.clear();
        for (const int i : written)
            params << values->Fields(i)->Value();
        AConnection.ExecPrepared(insertRow, params);
        // The observers hear of the copy as of a saved record: its row as written, then read back
        // (secrets in the clear, as a saved record holds them).
        static_cast<IMappedObject *>(scratch)->AfterRead();
        QVector<QVariant> told(toldCount);
        for (int i = 0; i < count; ++i)
            if (const int at = toldAt[size_t(i)]; at >= 0)
                if (const TField *field = values->Fields(i); !field->IsNull())
                    told[at] = field->Value();
        notifications->NotifyInsertedRow(FInfoClass, std::move(told), &AConnection);
        copied << qMakePair(id, copyID);
        copies << copyID;
    }
    CopyLinks(copied, AMapper, AConnection);
    return copies;
}

void TInfoCopier::CopyLinks(const QList<QPair<int, int>> &ACopied, TInfoObjectMapper &AMapper,
                            TkqSQLiteConnection &AConnection)
{
    if (ACopied.isEmpty())
        return;
    const int typeID = FInfoClass->GetInfoTypeID();
    // The records and their copies as a table of the connection's own (K to the statements), each
    // pair written with one prepared statement, so that the statements that copy are the same text
    // for every batch, however many records it holds.
    const QString keys = QStringLiteral("temp.") + TQvDBFileBase::CopiedKeysTable();
    AConnection.ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (C_FromID INT NOT NULL, C_ToID INT NOT NULL, "
                                       "C_Order INT NOT NULL)")
                            .arg(keys));
    // (With a condition: a delete of every row at once is one SQLite does not report row by row, and
    // the lists would take it for a change of any of their rows.)
    const QString emptyKeys = QStringLiteral("DELETE FROM %1 WHERE C_Order >= 0").arg(keys);
    AConnection.ExecSQL(emptyKeys);
    const QString addKeys = QStringLiteral("INSERT INTO %1 (C_FromID, C_ToID, C_Order) VALUES (?1, ?2, ?3)").arg(keys);
    for (qsizetype i = 0; i < ACopied.size(); ++i)
        AConnection.ExecPrepared(addKeys, {ACopied.at(i).first, ACopied.at(i).second, i});
    const QString withKeys = QStringLiteral("WITH K AS (SELECT C_FromID, C_ToID, C_Order FROM %1) ").arg(keys);
    // The batch's records lead (CROSS JOIN keeps SQLite to that order), each one's links found by the
    // link table's key: left to itself, SQLite reads every link of the kind and looks each one up
    // in the batch, which makes a batch's time grow with the links of the whole file.
    for (const TKeptLink &link : KeptLinks)
        AConnection.ExecSQL(
            withKeys +
            QStringLiteral("INSERT INTO %1 (C_InfoTypeID, C_InfoID, %2) SELECT l.C_InfoTypeID, "
                           "K.C_ToID, l.%2 FROM K CROSS JOIN %1 l ON l.C_InfoTypeID = %4 AND l.C_InfoID "
                           "= K.C_FromID JOIN %3 t ON t.C_ID = l.%2 ORDER BY K.C_Order, t.rowid")
                .arg(QLatin1String(link.LinkTable), QLatin1String(link.LinkColumn), QLatin1String(link.LinkedTable))
                .arg(typeID));
    AConnection.ExecSQL(withKeys + QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) "
                                                  "SELECT %1, K.C_ToID, %2 FROM K ORDER BY K.C_Order")
                                       .arg(typeID)
                                       .arg(FFolderID));
    AMapper.CopyOwnRows(FInfoClass, withKeys);
    AMapper.CopiesWritten(withKeys);
    // (A batch that fails rolls its rows of the table back with the rest.)
    AConnection.ExecSQL(emptyKeys);
}

TInfoCopyJob::TInfoCopyJob(const TInfoObjectClass *AInfoClass, int AFolderID, QList<int> AIDs)
    : TInfoKeysJob(std::move(AIDs)), FCopier(AInfoClass, AFolderID)
{
    // In the order of the keys, so that each batch reads neighbouring rows of the file, not rows
    // spread over all of it (the order of a sorted list).
    std::sort(FIDs.begin(), FIDs.end());
}

void TInfoCopyJob::RunBatch()
{
    if (Finished())
        return;
    const QList<int> ids = NextBatchIDs();
    RunInDataFileTransaction([&] { FCopier.Copy(ids); });
    CountDone(int(ids.size()));
}
