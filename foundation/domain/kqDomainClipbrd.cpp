#include "foundation/domain/kqDomainClipbrd.h"

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "platform/system/ScopeExit.h"

namespace
{
std::unique_ptr<TDomainClipboard> &Instance()
{
    static std::unique_ptr<TDomainClipboard> instance;
    return instance;
}

bool CheckDelete(TDomainObject *AObject, IDataEditor *AEditor)
{
    return TkqDataChecker::Check(AEditor, TMethod<>(AObject, &TDomainObject::ValidateDelete));
}
} // namespace

QList<int> TDomainClipboard::CutKeys(const TEntry *AEntry, int AFrom, int ATo)
{
    QList<int> keys;
    for (int i = AFrom; i < ATo; ++i)
        if (AEntry->CutPending[size_t(i)])
            keys << AEntry->Objects[size_t(i)]->GetID();
    return keys;
}

TDomainClipboard::TDomainClipboard() = default;
TDomainClipboard::~TDomainClipboard() = default;

TDomainClipboard *TDomainClipboard::GetInstance(bool ACreate)
{
    if (!Instance() && ACreate)
        Instance() = std::make_unique<TDomainClipboard>();
    return Instance().get();
}

void TDomainClipboard::FreeInstance()
{
    Instance().reset();
}

bool TDomainClipboard::HasData(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    return FItems.ContainsKey(ADomainClass->ClassName());
}

bool TDomainClipboard::HasCutData(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    return entry != nullptr &&
           std::find(entry->CutPending.begin(), entry->CutPending.end(), true) != entry->CutPending.end();
}

void TDomainClipboard::Store(const TDomainClass *ADomainClass, TEntry *AEntry)
{
    FItems.Put(ADomainClass->ClassName(), AEntry);
}

void TDomainClipboard::Copy(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    auto entry = std::make_unique<TEntry>();
    entry->Objects.push_back(AObject->Clone(false));
    entry->CutPending.push_back(false);
    Store(AObject->GetDomainClass(), entry.release());
}

namespace
{
// A job of the clipboard: its records are counted when it starts.
class TClipboardJob : public TBatchJobBase
{
public:
    explicit TClipboardJob(int ATotal) : FTotal(ATotal)
    {
    }
    int Total() const override
    {
        return FTotal;
    }

private:
    int FTotal;
};
} // namespace

// The copy or cut of records by key in batches: each batch's records loaded together (and, for a
// cut, checked for whether they may be deleted); the clipboard takes them after the last batch.
class TClipboardLoadJob : public TClipboardJob
{
public:
    TClipboardLoadJob(TDomainClipboard *AClipboard, const TDomainClass *AClass, const QList<int> &AIDs, bool ACut,
                      IDataEditor *AEditor)
        : TClipboardJob(int(AIDs.size())), FClipboard(AClipboard), FClass(AClass), FIDs(AIDs), FCut(ACut),
          FEditor(AEditor)
    {
    }
    void RunBatch() override
    {
        if (Finished())
            return;
        const int count = NextBatchCount();
        std::vector<TDomainObjectPtr> objects = TDomainClipboard::LoadObjects(FClass, FIDs.mid(Done(), count));
        if (FCut)
            for (const TDomainObjectPtr &object : objects)
                if (!CheckDelete(object.get(), FEditor))
                {
                    Stop();
                    return;
                }
        for (TDomainObjectPtr &object : objects)
            FEntry->Objects.push_back(std::move(object));
        CountDone(count);
        if (Done() < Total())
            return;
        FEntry->CutPending.assign(FEntry->Objects.size(), FCut);
        FClipboard->Store(FClass, FEntry.release());
    }
    // Whether the clipboard took the records.
    bool Stored() const
    {
        return FEntry == nullptr;
    }

private:
    TDomainClipboard *FClipboard;
    const TDomainClass *FClass;
    QList<int> FIDs;
    bool FCut;
    IDataEditor *FEditor;
    std::unique_ptr<TDomainClipboard::TEntry> FEntry = std::make_unique<TDomainClipboard::TEntry>();
};

std::unique_ptr<IBatchJob> TDomainClipboard::CopyInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return nullptr;
    return std::make_unique<TClipboardLoadJob>(this, ADomainClass, AIDs, false, nullptr);
}

std::unique_ptr<IBatchJob> TDomainClipboard::CutInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs,
                                                          IDataEditor *AEditor)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return nullptr;
    return std::make_unique<TClipboardLoadJob>(this, ADomainClass, AIDs, true, AEditor);
}

void TDomainClipboard::CopyByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return;
    TClipboardLoadJob job(this, ADomainClass, AIDs, false, nullptr);
    job.SetBatchSize(job.Total());
    job.RunBatch();
}

bool TDomainClipboard::Cut(TDomainObject *AObject, IDataEditor *AEditor)
{
    KQ_ASSERT(AObject != nullptr);
    if (!CheckDelete(AObject, AEditor))
        return false;
    auto entry = std::make_unique<TEntry>();
    entry->Objects.push_back(AObject->Clone(false));
    // A record that was never saved has no original to remove.
    entry->CutPending.push_back(!AObject->IsNew());
    Store(AObject->GetDomainClass(), entry.release());
    return true;
}

bool TDomainClipboard::CutByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs, IDataEditor *AEditor)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return false;
    TClipboardLoadJob job(this, ADomainClass, AIDs, true, AEditor);
    job.SetBatchSize(job.Total());
    job.RunBatch();
    return job.Stored();
}

bool TDomainClipboard::Paste(const TDomainClass *ADomainClass, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare)
{
    KQ_ASSERT(ADomainClass != nullptr);
    TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    if (entry == nullptr || !CanMoveCutRecords(ADomainClass, entry, AEditor))
        return false;
    const int count = int(entry->Objects.size());
    return PasteRange(ADomainClass, 0, count, AEditor, AOnPrepare) == count;
}

int TDomainClipboard::Count(const TDomainClass *ADomainClass) const
{
    KQ_ASSERT(ADomainClass != nullptr);
    const TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    return entry == nullptr ? 0 : int(entry->Objects.size());
}

bool TDomainClipboard::CanMoveCutRecords(const TDomainClass *ADomainClass, TEntry *AEntry, IDataEditor *AEditor)
{
    // A cut moves records: when an original may no longer be deleted, nothing is pasted. The
    // originals are read a batch at a time.
    const int count = int(AEntry->Objects.size());
    for (int from = 0; from < count; from += IBatchJob::DefaultBatchSize)
    {
        const int to = qMin(count, from + IBatchJob::DefaultBatchSize);
        const TPreloadedRows originals(ADomainClass, CutKeys(AEntry, from, to));
        for (int i = from; i < to; ++i)
        {
            if (!AEntry->CutPending[size_t(i)])
                continue;
            TDomainObjectPtr original = ADomainClass->Create(AEntry->Objects[size_t(i)]->GetID(), false);
            if (!original->IsNew() && !CheckDelete(original.get(), AEditor))
                return false;
        }
    }
    return true;
}

int TDomainClipboard::PasteRange(const TDomainClass *ADomainClass, int AFrom, int ACount, IDataEditor *AEditor,
                                 const TPrepareMethod &AOnPrepare)
{
    TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    if (entry == nullptr)
        return 0;
    // The copies are made from the originals' rows (those that still exist), read together.
    QList<int> keys;
    for (int i = AFrom; i < AFrom + ACount && i < int(entry->Objects.size()); ++i)
        keys << entry->Objects[size_t(i)]->GetID();
    const TPreloadedRows originals(ADomainClass, keys);
    int pasted = 0;
    for (int i = AFrom; entry != nullptr && i < AFrom + ACount && i < int(entry->Objects.size()); ++i)
    {
        if (!PasteObject(entry->Objects[size_t(i)].get(), AEditor, AOnPrepare))
            break;
        if (entry->CutPending[size_t(i)])
        {
            // Marked done first: should the delete fail, the original and its copy both exist and
            // a later paste does not copy it yet again.
            entry->CutPending[size_t(i)] = false;
            const int originalID = entry->Objects[size_t(i)]->GetID();
            TDomainObjectPtr original = ADomainClass->Create(originalID, false);
            original->Delete();
            TDataMapper::GetMapperSource(ADomainClass)->GetMapper()->CutOriginalDeleted(originalID);
        }
        ++pasted;
        // A handler of the saves may have replaced the content.
        entry = FItems.GetItem(ADomainClass->ClassName());
    }
    return pasted;
}

// The paste of a stored list in batches: each batch's saves (and the deletes of cut originals)
// in one transaction, whose notifications go out when it commits.
class TClipboardPasteJob : public TClipboardJob
{
public:
    TClipboardPasteJob(TDomainClipboard *AClipboard, const TDomainClass *AClass, IDataEditor *AEditor,
                       const TDomainClipboard::TPrepareMethod &AOnPrepare, int ATotal)
        : TClipboardJob(ATotal), FClipboard(AClipboard), FClass(AClass), FEditor(AEditor), FOnPrepare(AOnPrepare)
    {
    }
    void RunBatch() override
    {
        if (Finished())
            return;
        const int count = NextBatchCount();
        TkqConnectionBase *connection = TMapperRegistry::GetMapperClass(FClass)->Create()->GetConnection();
        connection->BeginTrans();
        const TScopeFail rollback([&] { connection->RollbackTrans(); });
        const int pasted = FClipboard->PasteRange(FClass, Done(), count, FEditor, FOnPrepare);
        connection->CommitTrans();
        CountDone(pasted);
        if (pasted < count)
            Stop();
    }

private:
    TDomainClipboard *FClipboard;
    const TDomainClass *FClass;
    IDataEditor *FEditor;
    TDomainClipboard::TPrepareMethod FOnPrepare;
};

std::unique_ptr<IBatchJob> TDomainClipboard::PasteInBatches(const TDomainClass *ADomainClass, IDataEditor *AEditor,
                                                            const TPrepareMethod &AOnPrepare)
{
    KQ_ASSERT(ADomainClass != nullptr);
    TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
    if (entry == nullptr || !CanMoveCutRecords(ADomainClass, entry, AEditor))
        return nullptr;
    return std::make_unique<TClipboardPasteJob>(this, ADomainClass, AEditor, AOnPrepare, int(entry->Objects.size()));
}

bool TDomainClipboard::PasteObject(TDomainObject *AStored, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare)
{
    TDomainObjectPtr copy = AStored->Clone(false);
    copy->ClearID();
    copy->SetModified(true);
    if (AOnPrepare)
        AOnPrepare(copy.get());
    if (!TkqDataChecker::Check(AEditor, TMethod<>(copy.get(), &TDomainObject::Validate)))
        return false;
    const int storedID = AStored->GetID();
    if (storedID == MinInt)
        copy->Save();
    else
        TDataMapper::GetMapperSource(copy->GetDomainClass())->GetMapper()->SaveCopyOf(copy.get(), storedID);
    return true;
}

std::vector<TDomainObjectPtr> TDomainClipboard::LoadObjects(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    std::vector<TDomainObjectPtr> objects;
    objects.reserve(size_t(AIDs.size()));
    for (int from = 0; from < AIDs.size(); from += IBatchJob::DefaultBatchSize)
    {
        const QList<int> keys = AIDs.mid(from, IBatchJob::DefaultBatchSize);
        const TPreloadedRows rows(ADomainClass, keys);
        for (int id : keys)
        {
            if (!rows.Contains(id))
                continue;
            TDomainObjectPtr object = ADomainClass->Create(id, false);
            if (object->IsNew())
                continue;
            object->LoadDetails();
            objects.push_back(std::move(object));
        }
    }
    return objects;
}

void TDomainClipboard::Clear()
{
    FItems.Clear();
}
