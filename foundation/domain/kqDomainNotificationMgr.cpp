/*
 * Keeps three observer maps keyed by class name, for inserts, changes and deletes, and delivers
 * notifications to them. Outside a transaction, Notify dispatches at once, on a detached copy when
 * a connection is given. Inside a transaction, Defer records the row's values in a TPending, and
 * Queue keeps these per connection, hooking the outermost commit to FlushPending and a rollback to
 * DropPending. FlushPending replays queued items in order and hands runs of consecutive inserts of
 * one class to NotifyInsertedRun, which sends them as batches to IDomainBatchObserver observers.
 * Each dispatch loop goes on past a throwing observer and rethrows the first error once all
 * observers were told.
 */
#include "foundation/domain/kqDomainNotificationMgr.h"

#include "foundation/domain/kqDataMapperBase.h"

#include <QStringList>

#include <algorithm>
#include <exception>

void TSubjectObserversMap::SetObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass,
                                       bool ARegister)
{
    KQ_ASSERT(AObserver != nullptr && ADomainClass != nullptr);
    // Lists are keyed by the class name string, so all TDomainClass pointers with one name share a
    // list.
    const QString key = ADomainClass->ClassName();
    auto it = FLists.find(key);
    if (ARegister)
    {
        if (it == FLists.end())
            it = FLists.insert(key, std::make_shared<TObserverList>());
        TObserverList &list = *it.value();
        // Registering twice adds the observer once. Unregistering an absent observer does nothing,
        // and an emptied list stays in the map.
        if (std::find(list.begin(), list.end(), AObserver) == list.end())
            list.push_back(AObserver);
    }
    else if (it != FLists.end())
    {
        TObserverList &list = *it.value();
        auto found = std::find(list.begin(), list.end(), AObserver);
        if (found != list.end())
            list.erase(found);
    }
}

IObserversIteratorPtr TSubjectObserversMap::GetObservers(const TDomainClass *ADomainClass) const
{
    return GetObservers(ADomainClass->ClassName());
}

IObserversIteratorPtr TSubjectObserversMap::GetObservers(const QString &AClassName) const
{
    // A class with no list gives a null pointer, whose iterator is done at once.
    return std::make_shared<TObserversIterator>(FLists.value(AClassName));
}

bool TSubjectObserversMap::HasObservers(const TDomainClass *ADomainClass) const
{
    const auto it = FLists.constFind(ADomainClass->ClassName());
    return it != FLists.constEnd() && !it.value()->empty();
}

TObserversIterator::TObserversIterator(std::shared_ptr<TSubjectObserversMap::TObserverList> AList)
    : FList(std::move(AList)), FCount(FList ? static_cast<int>(FList->size()) : 0)
{
}

void TObserversIterator::First()
{
    FIndex = 0;
}

void TObserversIterator::Next()
{
    ++FIndex;
}

bool TObserversIterator::IsDone() const
{
    // Bounded by both the captured count and the current size. An observer added mid-loop is not
    // reached, and one removed mid-loop lowers the bound instead of causing a read past the end.
    return !FList || FIndex < 0 || FIndex >= std::min(static_cast<int>(FList->size()), FCount);
}

IDomainChangeObserver *TObserversIterator::CurrentItem() const
{
    KQ_ASSERT(!IsDone());
    return (*FList)[FIndex];
}

TDomainNotificationMgr *TDomainNotificationMgr::GetInstance()
{
    // Function-local static, created on first call and destroyed at program exit.
    static TDomainNotificationMgr instance;
    return &instance;
}

void TDomainNotificationMgr::RegisterInsertedObserver(IDomainChangeObserver *AObserver,
                                                      const TDomainClass *ADomainClass, bool ARegister)
{
    FInserted.SetObserver(AObserver, ADomainClass, ARegister);
}

void TDomainNotificationMgr::RegisterChangedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass,
                                                     bool ARegister)
{
    FChanged.SetObserver(AObserver, ADomainClass, ARegister);
}

void TDomainNotificationMgr::RegisterDeletedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass,
                                                     bool ARegister)
{
    FDeleted.SetObserver(AObserver, ADomainClass, ARegister);
}

void TDomainNotificationMgr::UnregisterDeletedObserver(IDomainChangeObserver *AObserver,
                                                       const TDomainClass *ADomainClass)
{
    RegisterDeletedObserver(AObserver, ADomainClass, false);
}

void TDomainNotificationMgr::NotifyInserted(TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    Notify(TKind::Inserted, AObject, AConnection);
}

void TDomainNotificationMgr::NotifyChanged(TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    Notify(TKind::Changed, AObject, AConnection);
}

void TDomainNotificationMgr::NotifyDeleted(TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    Notify(TKind::Deleted, AObject, AConnection);
}

TDomainNotificationMgr::TKind TDomainNotificationMgr::KindOf(const TDomainBatch &ABatch)
{
    switch (ABatch.Kind)
    {
    case TDomainBatch::bkDeleted:
        return TKind::Deleted;
    case TDomainBatch::bkInserted:
        return TKind::Inserted;
    default:
        // Every kind other than deleted or inserted is treated as a change.
        return TKind::Changed;
    }
}

bool TDomainNotificationMgr::NeedsObjects(const TDomainBatch &ABatch) const
{
    IObserversIteratorPtr iterator = ObserversOf(KindOf(ABatch)).GetObservers(ABatch.Class);
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        const auto *batchObserver = dynamic_cast<IDomainBatchObserver *>(iterator->CurrentItem());
        // One observer that is not a batch observer, or that declines this batch, is enough to
        // require objects. With no observers at all the result is false.
        if (batchObserver == nullptr || !batchObserver->FollowsBatch(ABatch))
            return true;
    }
    return false;
}

void TDomainNotificationMgr::NotifyBatch(const TDomainBatch &ABatch, const std::vector<TDomainObjectPtr> &AObjects)
{
    const TKind kind = KindOf(ABatch);
    IObserversIteratorPtr iterator = ObserversOf(kind).GetObservers(ABatch.Class);
    std::exception_ptr firstError;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        IDomainChangeObserver *observer = iterator->CurrentItem();
        try
        {
            auto *batchObserver = dynamic_cast<IDomainBatchObserver *>(observer);
            // A following batch observer gets one BatchWritten call and none of the per-object
            // calls. Every other observer gets one call per object in AObjects, which is empty
            // when the caller sent rows only.
            if (batchObserver != nullptr && batchObserver->FollowsBatch(ABatch))
            {
                batchObserver->BatchWritten(ABatch);
                continue;
            }
            for (const TDomainObjectPtr &object : AObjects)
                if (kind == TKind::Deleted)
                    observer->ObjectDeleted(object.get());
                else if (kind == TKind::Inserted)
                    observer->ObjectInserted(object.get());
                else
                    observer->ObjectChanged(object.get());
        }
        catch (...)
        {
            // Only the first exception is kept; later ones are dropped, but their observers were
            // still called.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

std::vector<TDomainObjectPtr> TDomainNotificationMgr::LoadStandAlone(const TDomainClass *AClass, const QList<int> &AIDs,
                                                                     TkqConnectionBase *AConnection)
{
    // An empty key list returns no objects without opening a query.
    if (AIDs.isEmpty())
        return {};
    const IDataSetSourcePtr rows = ReadStored(AClass, AIDs, AConnection);
    return StandAloneObjects(AClass, rows->GetDataSet(), AConnection);
}

IDataSetSourcePtr TDomainNotificationMgr::ReadStored(const TDomainClass *AClass, const QList<int> &AIDs,
                                                     TkqConnectionBase *AConnection)
{
    QStringList keys;
    keys.reserve(AIDs.size());
    for (int id : AIDs)
        keys << QString::number(id);
    // No key matches -1: an empty list reads no row.
    if (keys.isEmpty())
        keys << QStringLiteral("-1");
    // Keys are formatted from integers. IDs 3 and 7 give "SELECT * FROM t WHERE k IN (3,7)", where
    // t and k are the class's table and key field.
    const IDataSetSourcePtr rows =
        AConnection->OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)")
                                   .arg(AClass->GetTableName(), AClass->GetKeyFieldName(), keys.join(u',')),
                               0);
    AClass->ShowStoredRows(rows);
    return rows;
}

std::vector<TDomainObjectPtr> TDomainNotificationMgr::StandAloneObjects(const TDomainClass *AClass, TDataSet *ARows,
                                                                        TkqConnectionBase *AConnection)
{
    std::vector<TDomainObjectPtr> objects;
    const QString table = AClass->GetTableName();
    const TDataSet *structure = AConnection->GetTableStructure(table);
    const int count = structure->FieldCount();
    // The columns found once, not for each row.
    std::vector<const TField *> fields(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        fields[size_t(i)] = ARows->FindField(structure->Fields(i)->FieldName());
    objects.reserve(size_t(ARows->RecordCount()));
    for (ARows->First(); !ARows->Eof(); ARows->Next())
    {
        // Only Class, Table and Values matter to StandAloneCopy; the kind and level are fillers.
        TPending pending{TKind::Changed, AClass, table, {}, 0};
        pending.Values.resize(count);
        for (int i = 0; i < count; ++i)
            if (const TField *field = fields[size_t(i)])
                pending.Values[i] = field->Value();
        objects.push_back(StandAloneCopy(pending, AConnection));
    }
    return objects;
}

TDomainObjectPtr TDomainNotificationMgr::StandAloneCopy(TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    IDataSetSourcePtr source = AConnection->OpenEmptyTable(AObject->GetTableName(), false);
    // An empty table gives a new row to insert; otherwise its current row is edited.
    if (source->Eof())
        source->Insert();
    else
        source->Edit();
    TDataMapper::CopyFieldValues(AObject->GetRowSource(), source);
    return AObject->GetDomainClass()->CreateOnSource(source, false, false, false);
}

TDomainObjectPtr TDomainNotificationMgr::StandAloneCopy(const TPending &APending, TkqConnectionBase *AConnection)
{
    IDataSetSourcePtr source = AConnection->OpenEmptyTable(APending.Table, false);
    source->Insert();
    TDataSet *dataSet = source->GetDataSet();
    // Values are limited to the smaller count, so a mismatch between recorded values and the
    // table's fields neither overruns nor fails.
    const int count = std::min(int(APending.Values.size()), dataSet->FieldCount());
    for (int i = 0; i < count; ++i)
        if (APending.Values.at(i).isValid())
            dataSet->Fields(i)->SetValue(APending.Values.at(i));
    return APending.Class->CreateOnSource(source, false, false, false);
}

TDomainObject *TDomainNotificationMgr::GetDetachedCopy(TDomainObject *AObject, TkqConnectionBase *AConnection,
                                                       TDomainObjectPtr &AHolder)
{
    AHolder.reset();
    // An object that owns its row is returned itself, and AHolder stays empty. Otherwise AHolder
    // owns the copy and must outlive every use of the returned pointer.
    if (AObject->OwnsRow())
        return AObject;
    AHolder = StandAloneCopy(AObject, AConnection);
    return AHolder.get();
}

void TDomainNotificationMgr::Notify(TKind AKind, TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    KQ_ASSERT(AObject != nullptr);
    // The transaction check comes before the observer check, so items are queued even for classes
    // nobody observes yet. FlushPending checks observers again at commit.
    if (AConnection != nullptr && AConnection->GetTransactionLevel() > 0)
    {
        Defer(AKind, AObject, AConnection);
        return;
    }
    // Nobody to tell, no copy to make.
    if (!ObserversOf(AKind).HasObservers(AObject->GetDomainClass()))
        return;
    TDomainObjectPtr holder;
    // Without a connection the object itself is dispatched. Otherwise holder keeps any copy alive
    // until Dispatch returns.
    Dispatch(AKind, AConnection ? GetDetachedCopy(AObject, AConnection, holder) : AObject);
}

const TSubjectObserversMap &TDomainNotificationMgr::ObserversOf(TKind AKind) const
{
    // Any kind other than inserted or changed selects the deleted map.
    return AKind == TKind::Inserted ? FInserted : (AKind == TKind::Changed ? FChanged : FDeleted);
}

void TDomainNotificationMgr::Dispatch(TKind AKind, TDomainObject *AObject)
{
    IObserversIteratorPtr iterator = ObserversOf(AKind).GetObservers(AObject->GetDomainClass());
    std::exception_ptr firstError;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        IDomainChangeObserver *observer = iterator->CurrentItem();
        try
        {
            switch (AKind)
            {
            case TKind::Inserted:
                observer->ObjectInserted(AObject);
                break;
            case TKind::Changed:
                observer->ObjectChanged(AObject);
                break;
            case TKind::Deleted:
                observer->ObjectDeleted(AObject);
                break;
            }
        }
        catch (...)
        {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void TDomainNotificationMgr::Defer(TKind AKind, TDomainObject *AObject, TkqConnectionBase *AConnection)
{
    // The transaction level at the time of the change is recorded, so DropPending can discard only
    // what the rolled-back level wrote.
    TPending pending{AKind, AObject->GetDomainClass(), AObject->GetTableName(), {}, AConnection->GetTransactionLevel()};
    const TDataSet *structure = AConnection->GetTableStructure(pending.Table);
    const TDataSet *row = AObject->GetRowSource()->GetDataSet();
    const int count = structure->FieldCount();
    pending.Values.resize(count);
    // A row made from the table's structure has its columns in the same order: no lookup by name.
    const bool sameColumns =
        row->FieldDefs().constData() == structure->FieldDefs().constData() && row->FieldCount() == count;
    // With shared field definitions and equal counts, columns match by position; otherwise each is
    // found by name and may be missing.
    for (int i = 0; i < count; ++i)
    {
        const TField *field = sameColumns ? row->Fields(i) : row->FindField(structure->Fields(i)->FieldName());
        // Null or missing fields leave an invalid value, which StandAloneCopy skips.
        if (field != nullptr && !field->IsNull())
            pending.Values[i] = field->Value();
    }
    Queue(std::move(pending), AConnection);
}

void TDomainNotificationMgr::Queue(TPending &&APending, TkqConnectionBase *AConnection)
{
    auto it = FPending.find(AConnection);
    if (it == FPending.end())
    {
        // The first item for a connection creates its queue and hooks the commit and rollback
        // signals. The hooks are made once per queue, not once per item.
        it = FPending.emplace(AConnection, TConnectionQueue()).first;
        it->second.CommitConnection =
            AConnection->AfterOutermostCommit.Connect([this, AConnection] { FlushPending(AConnection); });
        it->second.RollbackConnection = AConnection->AfterRollback.Connect(
            [this, AConnection](int AEndedLevel) { DropPending(AConnection, AEndedLevel); });
    }
    it->second.Items.push_back(std::move(APending));
}

void TDomainNotificationMgr::NotifyInsertedRow(const TDomainClass *AClass, QVector<QVariant> AValues,
                                               TkqConnectionBase *AConnection)
{
    KQ_ASSERT(AClass != nullptr && AConnection != nullptr);
    TPending pending{TKind::Inserted, AClass, AClass->GetTableName(), std::move(AValues),
                     AConnection->GetTransactionLevel()};
    // Inside a transaction the row is queued without checking observers, the same way Defer queues
    // changes.
    if (pending.Level > 0)
    {
        Queue(std::move(pending), AConnection);
        return;
    }
    if (!FInserted.HasObservers(AClass))
        return;
    // The copy is built from AValues by column position, as in FlushPending.
    const TDomainObjectPtr copy = StandAloneCopy(pending, AConnection);
    Dispatch(TKind::Inserted, copy.get());
}

void TDomainNotificationMgr::FlushPending(TkqConnectionBase *AConnection)
{
    auto it = FPending.find(AConnection);
    if (it == FPending.end())
        return;
    // The items are moved out and the map entry erased before any dispatch. Notifications raised
    // by observers during the flush therefore start a new queue rather than altering this vector.
    std::vector<TPending> items = std::move(it->second.Items);
    FPending.erase(it);
    std::exception_ptr firstError;
    for (size_t i = 0; i < items.size(); ++i)
    {
        TPending &item = items[i];
        // Observers registered by now are told; for a class nobody observes no copy is made.
        if (!ObserversOf(item.Kind).HasObservers(item.Class))
            continue;
        try
        {
            // New records of one class saved one after the other: told together to the observers
            // that follow them so (a list adds them in one pass).
            const size_t run = InsertedRun(items, i);
            // A run of one, or a run no observer follows, falls through to single dispatch.
            if (run > 1)
            {
                NotifyInsertedRun(items, i, run, AConnection);
                // i skips over the run; the loop's ++i moves to the item after it.
                i += run - 1;
                continue;
            }
            // One copy at a time, gone once its observers have seen it.
            const TDomainObjectPtr copy = StandAloneCopy(item, AConnection);
            // Values are cleared as soon as the copy exists, so memory from handled items is freed
            // while later ones are dispatched.
            item.Values.clear();
            Dispatch(item.Kind, copy.get());
        }
        catch (...)
        {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    items.clear();
    if (firstError)
        std::rethrow_exception(firstError);
}

size_t TDomainNotificationMgr::InsertedRun(const std::vector<TPending> &AItems, size_t AFirst) const
{
    const TPending &first = AItems[AFirst];
    if (first.Kind != TKind::Inserted)
        return 1;
    size_t end = AFirst + 1;
    // The run stops at the first item that is not an insert or has another class. Inserts,
    // inserts, inserts, a change and an insert, all of class A, give a run of 3 at index 0.
    while (end < AItems.size() && AItems[end].Kind == TKind::Inserted && AItems[end].Class == first.Class)
        ++end;
    // A lone insert is never sent as a batch.
    if (end - AFirst < 2)
        return 1;
    TDomainBatch batch;
    batch.Kind = TDomainBatch::bkInserted;
    batch.Class = first.Class;
    // Only when some observer follows the run: the others hear each record as before.
    IObserversIteratorPtr iterator = FInserted.GetObservers(first.Class);
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        const auto *batchObserver = dynamic_cast<IDomainBatchObserver *>(iterator->CurrentItem());
        if (batchObserver != nullptr && batchObserver->FollowsBatch(batch))
            return end - AFirst;
    }
    return 1;
}

void TDomainNotificationMgr::NotifyInsertedRun(std::vector<TPending> &AItems, size_t AFirst, size_t ACount,
                                               TkqConnectionBase *AConnection)
{
    const TDomainClass *domainClass = AItems[AFirst].Class;
    // In parts, whose objects live together; the last part (empty when a part failed) tells the
    // observers that follow the run that it ended.
    std::exception_ptr error;
    // The run goes in parts of at most MaxInsertedPart items, and the loop ends on the first
    // error. A run of two and a half parts gives three parts, with MoreFollow true on the first
    // two.
    for (size_t part = AFirst; part < AFirst + ACount && !error; part += MaxInsertedPart)
    {
        const size_t end = std::min(part + MaxInsertedPart, AFirst + ACount);
        try
        {
            TDomainBatch batch;
            batch.Kind = TDomainBatch::bkInserted;
            batch.Class = domainClass;
            batch.MoreFollow = end < AFirst + ACount;
            // The rows alone, when every observer follows them so: no object made for each.
            IDataSetSourcePtr rows = AConnection->OpenEmptyTable(AItems[part].Table, false);
            TDataSet *rowSet = rows->GetDataSet();
            batch.Rows = rowSet;
            // Rows alone are sent only when every observer follows this batch; otherwise objects
            // are made.
            if (!NeedsObjects(batch))
            {
                const int keyIndex = rowSet->FieldByName(domainClass->GetKeyFieldName())->Index();
                for (size_t i = part; i < end; ++i)
                {
                    // Each item's values are moved into the row set. The key is then read back at
                    // position i - part, which relies on the row set starting empty for this part.
                    rowSet->AppendLoadedRow(std::move(AItems[i].Values), true);
                    batch.IDs << rowSet->ValueAt(int(i - part), keyIndex).toInt();
                }
                // The objects vector is empty because every observer takes BatchWritten and none
                // reads per-object calls.
                NotifyBatch(batch, {});
                continue;
            }
            // In the object path the batch carries no rows, only objects and their IDs.
            batch.Rows = nullptr;
            std::vector<TDomainObjectPtr> objects;
            objects.reserve(end - part);
            batch.Objects.reserve(end - part);
            for (size_t i = part; i < end; ++i)
            {
                objects.push_back(StandAloneCopy(AItems[i], AConnection));
                // Values are cleared once copied, as in FlushPending.
                AItems[i].Values.clear();
                batch.Objects.push_back(objects.back().get());
                batch.IDs << objects.back()->GetID();
            }
            NotifyBatch(batch, objects);
        }
        catch (...)
        {
            error = std::current_exception();
        }
    }
    if (!error)
        return;
    // After a failure, one empty batch tells the following observers that the run ended. An error
    // it raises itself is swallowed, so the original error is the one rethrown.
    TDomainBatch last;
    last.Kind = TDomainBatch::bkInserted;
    last.Class = domainClass;
    try
    {
        NotifyBatch(last, {});
    }
    catch (...)
    {
    }
    std::rethrow_exception(error);
}

void TDomainNotificationMgr::DropPending(TkqConnectionBase *AConnection, int AEndedLevel)
{
    auto it = FPending.find(AConnection);
    if (it == FPending.end())
        return;
    std::vector<TPending> &items = it->second.Items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [AEndedLevel](const TPending &AItem) { return AItem.Level >= AEndedLevel; }),
                items.end());
    // An emptied queue is erased, so the next Queue call sets it up and hooks the signals again.
    if (items.empty())
        FPending.erase(it);
}

int TDomainNotificationMgr::PendingCount() const
{
    int count = 0;
    // The sum of queued items across all connections.
    for (const auto &entry : FPending)
        count += static_cast<int>(entry.second.Items.size());
    return count;
}
