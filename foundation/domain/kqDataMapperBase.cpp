#include "foundation/domain/kqDataMapperBase.h"

#include "foundation/domain/kqDataGatewayBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "foundation/domain/kqRecordFinder.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"

TDataMapper::TDataMapper() = default;
TDataMapper::~TDataMapper() = default;

IDataMapperSourcePtr TDataMapper::GetMapperSource(const TDomainClass *ADomainClass)
{
    return std::make_shared<TDataMapperSource>(TMapperRegistry::GetMapperClass(ADomainClass)->Create());
}

void TDataMapper::CopyFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest)
{
    // Always by column name: two tables with the same number of columns need not have them in the
    // same order.
    TDataSetUtils::CopySourceFieldValues(ASource, ADest);
}

IMappedObject *TDataMapper::GetMappedObject(TDomainObject *AObject)
{
    return AObject;
}

void TDataMapper::Load(int AID, TDomainObject *AObject, bool AConnected)
{
    const TDomainClass *domainClass = AObject->GetDomainClass();
    IDataSetSourcePtr source;
    if (AID == MinInt)
    {
        source = NewRecordSource(domainClass->GetTableName(), AConnected);
        source->Insert();
    }
    else
    {
        if (!AConnected)
            source = TPreloadedRows::SourceOf(domainClass->GetTableName(), AID);
        if (source == nullptr)
            source = LoadRecordSource(domainClass->GetTableName(), domainClass->GetKeyFieldName(), AConnected, AID);
        if (source->GetDataSet()->IsEmpty())
            source->Insert();
        else
            source->Edit();
    }
    GetMappedObject(AObject)->SetDataSetSource(source);
}

IDataSetSourcePtr TDataMapper::NewRecordSource(const QString &ATable, bool AConnected)
{
    return GetConnection()->OpenEmptyTable(ATable, AConnected);
}

IDataSetSourcePtr TDataMapper::LoadRecordSource(const QString &ATable, const QString &AKeyField, bool AConnected,
                                                int AID)
{
    return OpenByID(ATable, AKeyField, AConnected ? 2 : 1, AID);
}

void TDataMapper::CopySavedApart(int, int)
{
}

void TDataMapper::SaveCopyOf(TDomainObject *ACopy, int AFromID)
{
    KQ_ASSERT(ACopy != nullptr);
    TkqConnectionBase *connection = GetConnection();
    connection->BeginTrans();
    const TScopeFail rollback([connection] { connection->RollbackTrans(); });
    ACopy->Save();
    CopySavedApart(AFromID, ACopy->GetID());
    connection->CommitTrans();
}

void TDataMapper::Save(TDomainObject *AObject)
{
    if (AObject->IsNew())
        Insert(AObject);
    else
        Update(AObject);
}

void TDataMapper::Insert(TDomainObject *AObject)
{
    const TDomainClass *domainClass = AObject->GetDomainClass();
    const int key =
        TKeyGeneratorBase::GetInstance(true)->NewKey(domainClass->GetTableName(), domainClass->GetKeyFieldName());
    AObject->SetID(key);
    WriteRow(AObject, true);
}

void TDataMapper::Update(TDomainObject *AObject)
{
    WriteRow(AObject, false);
}

void TDataMapper::WriteRow(TDomainObject *AObject, bool AInsert)
{
    IMappedObject *mapped = GetMappedObject(AObject);
    TDataSet *row = AObject->GetRowSource()->GetDataSet();
    // What this save changed since the row was read: only that is written over a stored row, so
    // that a save of the same record elsewhere in the meantime keeps every field it changed and
    // this one did not. A row outside such an edit writes every field, as a whole. Taken in the
    // form the row shows, before BeforeWrite turns it into the stored form.
    QList<int> edited;
    const bool knowsEdits = !AInsert && row->EditedFields(edited);
    const bool connected = GetConnection()->IsConnectedSource(AObject->GetRowSource());
    const bool byFields = !connected && knowsEdits && !StoredRowOf(AObject)->GetDataSet()->IsEmpty();
    // The stored row serves this write only.
    const TScopeExit forget([this] { FStoredRow.reset(); });
    {
        mapped->BeforeWrite();
        const TScopeExit cleanup([&] { mapped->AfterRead(); });
        if (connected)
        {
            AObject->GetRowSource()->Post(); // writes the fields that differ from the stored row
            AObject->GetRowSource()->Edit();
        }
        else if (byFields)
            WriteEditedFields(AObject, edited);
        else
            WriteDetached(AObject, AInsert, knowsEdits, edited);
    }
    // The fields not written take what the file holds, in the form the row shows now: the stored
    // row the save read before it wrote.
    if ((connected && knowsEdits) || byFields)
    {
        TDataSetUtils::TakeStoredValues(row, edited, StoredRowOf(AObject)->GetDataSet());
    }
}

void TDataMapper::WriteDetached(TDomainObject *AObject, bool AInsert, bool AKnowsEdits, const QList<int> &AEdited)
{
    const TDomainClass *domainClass = AObject->GetDomainClass();
    TDataSet *row = AObject->GetRowSource()->GetDataSet();
    IDataSetSourcePtr target;
    if (AInsert)
    {
        target = OpenEmptyTable(domainClass->GetTableName(), 2);
        target->Insert();
    }
    else
    {
        target = OpenByID(domainClass->GetTableName(), domainClass->GetKeyFieldName(), 2, AObject->GetID());
        target->Edit(); // on an empty result this starts an insert
    }
    TDataSet *targetRow = target->GetDataSet();
    if (AKnowsEdits && targetRow->State() == TDataSetState::dsEdit)
    {
        for (int field : AEdited)
            if (TField *dest = targetRow->FindField(row->Fields(field)->FieldName()))
                dest->SetValue(row->Fields(field)->Value());
        target->Post();
        // Both in the stored form here, before AfterRead.
        TDataSetUtils::TakeStoredValues(row, AEdited, targetRow);
    }
    else
    {
        CopyFieldValues(AObject->GetRowSource(), target);
        target->Post();
    }
}

void TDataMapper::WriteEditedFields(TDomainObject *AObject, const QList<int> &AEdited)
{
    const TDomainClass *domainClass = AObject->GetDomainClass();
    TDataSet *row = AObject->GetRowSource()->GetDataSet();
    TDataSet *stored = StoredRowOf(AObject)->GetDataSet();
    QStringList assignments;
    QVariantList values;
    for (const int field : AEdited)
    {
        const QString name = row->Fields(field)->FieldName();
        if (stored->FindField(name) == nullptr ||
            name.compare(domainClass->GetKeyFieldName(), Qt::CaseInsensitive) == 0)
            continue;
        values << row->Fields(field)->Value();
        assignments << QStringLiteral("%1 = ?%2").arg(name).arg(values.size());
    }
    if (assignments.isEmpty())
        return;
    values << AObject->GetID();
    const int changed = GetConnection()->ExecSQL(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
            .arg(domainClass->GetTableName(), assignments.join(QLatin1String(", ")), domainClass->GetKeyFieldName())
            .arg(values.size()),
        values);
    // (The row was read before the transaction began, and nothing ran since.)
    if (changed == 0)
        throw EkqDBException(QStringLiteral("要保存的记录已不在数据文件中，不能保存。"));
}

void TDataMapper::Delete(TDomainObject *AObject)
{
    const TDomainClass *domainClass = AObject->GetDomainClass();
    ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                .arg(domainClass->GetTableName(), domainClass->GetKeyFieldName(), QString::number(AObject->GetID())));
}

IDataSetSourcePtr TDataMapper::StoredRowOf(TDomainObject *AObject)
{
    if (FStoredRow == nullptr || FStoredRowID != AObject->GetID())
    {
        const TDomainClass *domainClass = AObject->GetDomainClass();
        FStoredRow = OpenByID(domainClass->GetTableName(), domainClass->GetKeyFieldName(), 1, AObject->GetID());
        FStoredRowID = AObject->GetID();
        domainClass->ShowStoredRows(FStoredRow);
    }
    return FStoredRow;
}

void TDataMapper::SettleSavedElsewhere(TDomainObject *AObject)
{
    if (AObject->IsNew() || !AObject->GetRowSource())
        return;
    TDataSet *row = AObject->GetRowSource()->GetDataSet();
    QList<int> edited;
    if (!row->EditedFields(edited) || edited.isEmpty())
        return;
    TDataSet *stored = StoredRowOf(AObject)->GetDataSet();
    if (stored->IsEmpty())
        return;
    // Fields computed from others are no edit of this place: they follow the fields kept.
    const QStringList derivedNames = AObject->GetDerivedFieldNames();
    QList<int> own;
    bool derives = false;
    for (int i : std::as_const(edited))
    {
        if (derivedNames.contains(row->Fields(i)->FieldName(), Qt::CaseInsensitive))
            derives = true;
        else
            own << i;
    }
    // The row, what its edit started from and the stored row as read here are all in the shown form.
    const QList<int> both = TSaveConflicts::ChangedInBoth(AObject, row, own, stored);
    if (!both.isEmpty())
    {
        const TSaveConflictChoice choice = TSaveConflicts::Resolve(AObject, row, both);
        if (choice == TSaveConflictChoice::Cancel)
            Abort();
        for (int i : both)
        {
            const QVariant shown = stored->FieldByName(row->Fields(i)->FieldName())->Value();
            if (choice == TSaveConflictChoice::KeepStored)
                row->TakeStoredValue(i, shown);
            // A member of a group this save did not change itself is written with the group.
            else if (!own.contains(i))
                row->KeepOverStoredValue(i, shown);
        }
        // The question waited for the user, and other saves may have written the row meanwhile: the
        // save's later steps read it again.
        FStoredRow.reset();
    }
    if (!derives)
        return;
    // The fields this save did not change take what the file holds, also where another place
    // cleared them (a surname saved elsewhere and a given name typed here make one full name; a
    // middle name cleared elsewhere is no part of it), and the derived ones are computed again from
    // the values kept, not taken. Parts split off a full name stored alone are derived ones and stay.
    stored = StoredRowOf(AObject)->GetDataSet();
    QList<int> kept = own;
    for (int i = 0; i < row->FieldCount(); ++i)
        if (stored->FindField(row->Fields(i)->FieldName()) == nullptr ||
            derivedNames.contains(row->Fields(i)->FieldName(), Qt::CaseInsensitive))
            kept << i;
    TDataSetUtils::TakeStoredValues(row, kept, stored);
    AObject->DeriveFields();
}

void TDataMapper::SaveInTransaction(TDomainObject *AObject)
{
    const TScopeExit forget([this] { FStoredRow.reset(); });
    SettleSavedElsewhere(AObject);
    BeginTrans();
    bool wasNew = false;
    {
        const TScopeFail rollback([&] {
            RollbackTrans();
            AObject->Edit();
            // The rolled-back insert never happened: the record is new again, so that a retry
            // inserts it (with a fresh key) and tells the observers "inserted".
            if (wasNew && !AObject->IsNew())
                AObject->ClearID();
        });
        IMappedObject *mapped = GetMappedObject(AObject);
        mapped->PrepareForSave();
        mapped->BeforeSave();
        wasNew = AObject->IsNew();
        Save(AObject);
        CommitTrans();
        SaveCommitted(AObject);
        AObject->SetModified(false);
        AObject->Edit();
    }
    if (wasNew)
        TDomainNotificationMgr::GetInstance()->NotifyInserted(AObject, GetConnection());
    else
        TDomainNotificationMgr::GetInstance()->NotifyChanged(AObject, GetConnection());
}

void TDataMapper::SaveCommitted(TDomainObject *)
{
}

void TDataMapper::DeleteInTransaction(TDomainObject *AObject)
{
    BeginTrans();
    {
        const TScopeFail rollback([this] { RollbackTrans(); });
        Delete(AObject);
        CommitTrans();
    }
    TDomainNotificationMgr::GetInstance()->NotifyDeleted(AObject, GetConnection());
}

void TDataMapper::Validate(TDomainObject *AObject)
{
    GetMappedObject(AObject)->PrepareForSave();
    TkqDataSchema *schema = TkqDataSchema::GetInstance(true);
    if (schema == nullptr)
        return;
    const TDomainClass *domainClass = AObject->GetDomainClass();
    TRecordFinder finder(GetConnection(), domainClass->GetKeyFieldName(), domainClass->GetTableName());
    schema->Validate(AObject, &finder);
}

void TDataMapper::ValidateDelete(TDomainObject *)
{
}

bool TDataMapper::CanDelete(TDomainObject *AObject)
{
    try
    {
        ValidateDelete(AObject);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

int TDataMapper::ExecSQL(const QString &ASQL)
{
    return GetConnection()->ExecSQL(ASQL);
}

IDataSetSourcePtr TDataMapper::OpenQuery(const QString &ASQL, quint8 AMode)
{
    return GetConnection()->OpenQuery(ASQL, AMode);
}

IDataSetSourcePtr TDataMapper::OpenEmptyTable(const QString &ATable, quint8 AMode)
{
    // The row of a new record, editable: from the connection's cached structure of the table, not
    // a query prepared for each record saved.
    if (AMode == 2)
        return GetConnection()->OpenEmptyTable(ATable, true);
    return OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1<>1").arg(ATable), AMode);
}

IDataSetSourcePtr TDataMapper::OpenByID(const QString &ATable, const QString &AKeyField, quint8 AMode, int AID)
{
    return TDataGateway::SelectByID(GetConnection(), ATable, QStringLiteral("*"), AMode, AID, AKeyField);
}

void TDataMapper::BeginTrans()
{
    GetConnection()->BeginTrans();
}

void TDataMapper::CommitTrans()
{
    GetConnection()->CommitTrans();
}

void TDataMapper::RollbackTrans()
{
    GetConnection()->RollbackTrans();
}

// The counted holder

TDataMapperSource::TDataMapperSource(std::unique_ptr<TDataMapper> AMapper) : FMapper(std::move(AMapper))
{
    KQ_ASSERT(FMapper != nullptr);
}

void TDataMapperSource::Load(int AID, TDomainObject *AObject, bool AConnected)
{
    FMapper->Load(AID, AObject, AConnected);
}

void TDataMapperSource::Save(TDomainObject *AObject)
{
    FMapper->SaveInTransaction(AObject);
}

void TDataMapperSource::Delete(TDomainObject *AObject)
{
    FMapper->DeleteInTransaction(AObject);
}

void TDataMapperSource::Validate(TDomainObject *AObject)
{
    FMapper->Validate(AObject);
}

void TDataMapperSource::ValidateDelete(TDomainObject *AObject)
{
    FMapper->ValidateDelete(AObject);
}

bool TDataMapperSource::CanDelete(TDomainObject *AObject)
{
    return FMapper->CanDelete(AObject);
}

void TDataMapperSource::CopyFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest)
{
    TDataMapper::CopyFieldValues(ASource, ADest);
}
