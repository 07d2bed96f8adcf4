#include "model/records/InfoCopier.h"

#include "foundation/db/kqSQLiteDB.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/Folder.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/PreloadedLinks.h"

#include <QStringList>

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
    const IDataMapperSourcePtr source = TDataMapper::GetMapperSource(AInfo->GetDomainClass());
    auto *mapper = dynamic_cast<TInfoObjectMapper *>(source->GetMapper());
    if (AInfo->IsNew() || mapper == nullptr)
    {
        copy->Save();
        return copy->GetID();
    }
    // The copy and the rows it takes from the stored record, together.
    RunInDataFileTransaction([&] {
        copy->Save();
        mapper->CopySavedApart(AInfo->GetID(), copy->GetID());
    });
    return copy->GetID();
}

QList<int> TInfoCopier::CopyRows(const QList<int> &AIDs, TInfoObjectMapper &AMapper, TkqSQLiteConnection &AConnection)
{
    QList<int> copies;
    if (AIDs.isEmpty())
        return copies;
    const QString table = FInfoClass->GetTableName();
    const QString keyField = FInfoClass->GetKeyFieldName();
    const int typeID = FInfoClass->GetInfoTypeID();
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
    // copy's values (a name marked as a copy, with whatever the kind derives from it), and the
    // columns it changed are written over the copied row.
    TDomainObjectPtr scratchHolder = FInfoClass->Create(rowOfKey.constBegin().key(), false);
    auto *scratch = dynamic_cast<TInfoObject *>(scratchHolder.get());
    KQ_ASSERT(scratch != nullptr);
    TDataSet *values = scratch->GetDataSet();
    const int count = values->FieldCount();
    std::vector<const TField *> sourceFields(size_t(count), nullptr);
    QStringList copiedColumns;
    for (int i = 0; i < count; ++i)
    {
        const QString name = values->Fields(i)->FieldName();
        sourceFields[size_t(i)] = read->FindField(name);
        if (name.compare(keyField, Qt::CaseInsensitive) != 0 && sourceFields[size_t(i)] != nullptr)
            copiedColumns << name;
    }
    const QString columnList = copiedColumns.join(QStringLiteral(", "));
    const QString insertRow =
        QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?1, %3 FROM %1 WHERE %2 = ?2").arg(table, keyField, columnList);
    const QString insertFolder =
        QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?1, ?2, ?3)");
    QStringList insertLinks;
    for (const TKeptLink &link : KeptLinks)
        insertLinks << QStringLiteral("INSERT INTO %1 (C_InfoTypeID, C_InfoID, %2) SELECT l.C_InfoTypeID, ?1, l.%2 "
                                      "FROM %1 l JOIN %3 t ON t.C_ID = l.%2 WHERE l.C_InfoTypeID = ?2 AND "
                                      "l.C_InfoID = ?3 ORDER BY t.rowid")
                           .arg(QLatin1String(link.LinkTable), QLatin1String(link.LinkColumn),
                                QLatin1String(link.LinkedTable));

    TKeyGeneratorBase *keyGenerator = TKeyGeneratorBase::GetInstance(true);
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    const TDateTime now = NowDateTime();
    QVariantList before(count);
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
        for (int i = 0; i < count; ++i)
            before[i] = values->Fields(i)->Value();
        scratch->Duplicate();
        static_cast<IMappedObject *>(scratch)->PrepareForSave();
        scratch->UpdateModificationTimes(now);

        const int copyID = keyGenerator->NewKey(table, keyField);
        AConnection.ExecPrepared(insertRow, {copyID, id});
        QStringList changed;
        QVariantList params;
        for (int i = 0; i < count; ++i)
        {
            const TField *field = values->Fields(i);
            if (field->FieldName().compare(keyField, Qt::CaseInsensitive) == 0 || field->Value() == before[i])
                continue;
            params << field->Value();
            changed << QStringLiteral("%1 = ?%2").arg(field->FieldName()).arg(params.size());
        }
        if (!changed.isEmpty())
        {
            params << copyID;
            AConnection.ExecPrepared(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                         .arg(table, changed.join(QStringLiteral(", ")), keyField)
                                         .arg(params.size()),
                                     params);
        }
        for (const QString &insertLink : insertLinks)
            AConnection.ExecPrepared(insertLink, {copyID, typeID, id});
        AConnection.ExecPrepared(insertFolder, {typeID, copyID, FFolderID});
        AMapper.CopyOwnRows(FInfoClass, id, copyID);
        // The observers hear of the copy as of a saved record: its row as written, then read back
        // (secrets in the clear, as a saved record holds them).
        scratch->SetID(copyID);
        static_cast<IMappedObject *>(scratch)->AfterRead();
        notifications->NotifyInserted(scratch, &AConnection);
        copies << copyID;
    }
    AMapper.CopiesWritten(copies);
    return copies;
}

TInfoCopyJob::TInfoCopyJob(const TInfoObjectClass *AInfoClass, int AFolderID, QList<int> AIDs)
    : TInfoKeysJob(std::move(AIDs)), FCopier(AInfoClass, AFolderID)
{
}

void TInfoCopyJob::RunBatch()
{
    if (Finished())
        return;
    const QList<int> ids = NextBatchIDs();
    RunInDataFileTransaction([&] { FCopier.Copy(ids); });
    CountDone(int(ids.size()));
}
