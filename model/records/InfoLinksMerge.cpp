/*
 * Merges the links of a record held in one place with the links the file holds now. Merged works
 * out the resulting keys from three lists: base, own and stored. Apply edits the held list in
 * place until it holds those keys, then replaces the list's base. After a save made elsewhere,
 * TakeIn runs ReadStored and Apply on each link list the held record has already created.
 */
#include "model/records/InfoLinksMerge.h"

#include <algorithm>

// Example: base {1,2}, own {2,3}, stored {1,4}. The first pass keeps 3 (not in base) and drops 2
// (in base, gone from stored). The second pass adds 4 (not in base) and skips 1 (in base, dropped
// here). The result is {3,4}.
QList<int> TInfoLinksMerge::Merged(const QList<int> &ABase, const QList<int> &AOwn, const QList<int> &AStored)
{
    QList<int> merged;
    merged.reserve(AOwn.size() + AStored.size());
    // Kept: what the file still holds, and what this place added.
    for (const int id : AOwn)
        if ((AStored.contains(id) || !ABase.contains(id)) && !merged.contains(id))
            merged << id;
    // Added elsewhere; what this place removed stays removed.
    for (const int id : AStored)
        if (!ABase.contains(id) && !merged.contains(id))
            merged << id;
    return merged;
}

std::unique_ptr<TAssociatedInfos> TInfoLinksMerge::ReadStored(TInfoObject *AOwner, TAssociatedInfoType AType)
{
    KQ_ASSERT(AOwner != nullptr);
    std::unique_ptr<TAssociatedInfos> stored = TAssociatedInfos::Create(AOwner, AType);
    stored->Load();
    return stored;
}

void TInfoLinksMerge::Apply(TAssociatedInfos *AList, const TAssociatedInfos &AStored, const QList<int> &ABase)
{
    KQ_ASSERT(AList != nullptr);
    // The merge is taken against the list's own base; ABase is used only as the new base.
    const QList<int> merged = Merged(AList->GetBaseIDs(), AList->GetIDs(), AStored.GetIDs());
    const bool wasModified = AList->GetModified();
    for (const int id : AList->GetIDs())
        if (!merged.contains(id))
            AList->Remove(id);
    // Added items take their names from AStored, so a link added elsewhere shows its stored name.
    for (const TAssociatedInfo *item : AStored)
        if (merged.contains(item->ID) && !AList->ContainsID(item->ID))
            AList->Add(item->ID, item->Name);
    AList->SetBaseIDs(ABase);
    QList<int> sortedMerged = merged;
    QList<int> sortedBase = ABase;
    std::sort(sortedMerged.begin(), sortedMerged.end());
    std::sort(sortedBase.begin(), sortedBase.end());
    // Order is ignored, so merged {3,4} against base {4,3} counts as unchanged. A list that was
    // unmodified before stays unmodified.
    AList->SetModified(wasModified && sortedMerged != sortedBase);
}

void TInfoLinksMerge::TakeIn(TInfoObject *AOwn, TInfoObject *ASaved)
{
    KQ_ASSERT(AOwn != nullptr && ASaved != nullptr);
    // Nothing to take in for the same object, for a record never stored, or for a different
    // record.
    if (AOwn == ASaved || AOwn->IsNew() || AOwn->GetID() != ASaved->GetID())
        return;
    for (const TAssociatedInfoType type :
         {TAssociatedInfoType::aitContact, TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory})
    {
        TAssociatedInfos *own = AOwn->GetAssociatedInfos(type);
        if (own == nullptr)
            continue;
        // As the file holds them now: the saved record may hold a list it changed and did not save.
        const std::unique_ptr<TAssociatedInfos> stored = ReadStored(AOwn, type);
        // The stored keys become the new base, so later saves compare against what the file holds
        // now.
        Apply(own, *stored, stored->GetIDs());
    }
}
