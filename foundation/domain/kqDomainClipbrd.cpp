#include "foundation/domain/kqDomainClipbrd.h"

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"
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

void TDomainClipboard::CopyByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    if (AIDs.isEmpty())
        return;
    auto entry = std::make_unique<TEntry>();
    entry->Objects = LoadObjects(ADomainClass, AIDs);
    entry->CutPending.assign(entry->Objects.size(), false);
    Store(ADomainClass, entry.release());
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
    auto entry = std::make_unique<TEntry>();
    entry->Objects = LoadObjects(ADomainClass, AIDs);
    for (const TDomainObjectPtr &object : entry->Objects)
        if (!CheckDelete(object.get(), AEditor))
            return false;
    entry->CutPending.assign(entry->Objects.size(), true);
    Store(ADomainClass, entry.release());
    return true;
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
    // A cut moves records: when an original may no longer be deleted, nothing is pasted.
    for (size_t i = 0; i < AEntry->Objects.size(); ++i)
    {
        if (!AEntry->CutPending[i])
            continue;
        TDomainObjectPtr original = ADomainClass->Create(AEntry->Objects[i]->GetID(), false);
        if (!original->IsNew() && !CheckDelete(original.get(), AEditor))
            return false;
    }
    return true;
}

int TDomainClipboard::PasteRange(const TDomainClass *ADomainClass, int AFrom, int ACount, IDataEditor *AEditor,
                                 const TPrepareMethod &AOnPrepare)
{
    TEntry *entry = FItems.GetItem(ADomainClass->ClassName());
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
            TDomainObjectPtr original = ADomainClass->Create(entry->Objects[size_t(i)]->GetID(), false);
            original->Delete();
        }
        ++pasted;
        // A handler of the saves may have replaced the content.
        entry = FItems.GetItem(ADomainClass->ClassName());
    }
    return pasted;
}

// The paste of a stored list in batches: each batch's saves (and the deletes of cut originals)
// in one transaction, whose notifications go out when it commits.
class TClipboardPasteJob : public IBatchJob
{
public:
    TClipboardPasteJob(TDomainClipboard *AClipboard, const TDomainClass *AClass, IDataEditor *AEditor,
                       const TDomainClipboard::TPrepareMethod &AOnPrepare, int ATotal)
        : FClipboard(AClipboard), FClass(AClass), FEditor(AEditor), FOnPrepare(AOnPrepare), FTotal(ATotal)
    {
    }
    int Total() const override
    {
        return FTotal;
    }
    int Done() const override
    {
        return FDone;
    }
    bool Finished() const override
    {
        return FStopped || FDone >= FTotal;
    }
    int BatchSize() const override
    {
        return FBatchSize;
    }
    void SetBatchSize(int AValue) override
    {
        FBatchSize = qMax(1, AValue);
    }
    void RunBatch() override
    {
        if (Finished())
            return;
        const int count = qMin(FBatchSize, FTotal - FDone);
        TkqConnectionBase *connection = TMapperRegistry::GetMapperClass(FClass)->Create()->GetConnection();
        connection->BeginTrans();
        bool committed = false;
        const TScopeExit rollback([&] {
            if (!committed)
                connection->RollbackTrans();
        });
        const int pasted = FClipboard->PasteRange(FClass, FDone, count, FEditor, FOnPrepare);
        connection->CommitTrans();
        committed = true;
        FDone += pasted;
        FStopped = pasted < count;
    }

private:
    TDomainClipboard *FClipboard;
    const TDomainClass *FClass;
    IDataEditor *FEditor;
    TDomainClipboard::TPrepareMethod FOnPrepare;
    int FTotal;
    int FDone = 0;
    int FBatchSize = DefaultBatchSize;
    bool FStopped = false;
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
    copy->Save();
    return true;
}

std::vector<TDomainObjectPtr> TDomainClipboard::LoadObjects(const TDomainClass *ADomainClass, const QList<int> &AIDs)
{
    KQ_ASSERT(ADomainClass != nullptr);
    std::vector<TDomainObjectPtr> objects;
    for (int id : AIDs)
    {
        TDomainObjectPtr object = ADomainClass->Create(id, false);
        if (object->IsNew())
            continue;
        object->LoadDetails();
        objects.push_back(std::move(object));
    }
    return objects;
}

void TDomainClipboard::Clear()
{
    FItems.Clear();
}
