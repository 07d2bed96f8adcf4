#pragma once

#include "model/records/InfoObject.h"

#include <QList>

#include <memory>

// The links of a record (its folders, categories and related contacts) held in one place and
// changed in another: a place applies the links it added and removed to what the file holds now,
// instead of its whole list, so that links changed elsewhere meanwhile (by another window, or by
// 所属文件夹, 所属类别 or 相关联系人 on a selection) are kept beside its own. What a place added and
// removed is taken against its list's base (TAssociatedInfos::GetBaseIDs): the links as the file
// held them when the place read them, saved them or took in a save made elsewhere.
//
// A link added in one place and removed in the other is settled by the place that acts on it
// last: the save of a place keeps a link it added and drops one it removed, whatever the file
// holds; a place that takes in a save made elsewhere keeps its own additions and removals, and
// takes in the rest.
class TInfoLinksMerge
{
public:
    // The keys the links become: AOwn's order for the links this place keeps, then the links
    // added elsewhere (in AStored but in neither ABase nor AOwn) in AStored's order.
    static QList<int> Merged(const QList<int> &ABase, const QList<int> &AOwn, const QList<int> &AStored);

    // The list of links of AType of AOwner as the file holds them now (not the owner's list).
    static std::unique_ptr<TAssociatedInfos> ReadStored(TInfoObject *AOwner, TAssociatedInfoType AType);

    // AList becomes the merge of its own changes with AStored (the stored links, with their names);
    // its base becomes ABase. Its handlers hear of each change; it stays modified only when it
    // still differs from ABase.
    static void Apply(TAssociatedInfos *AList, const TAssociatedInfos &AStored, const QList<int> &ABase);

    // AOwn, a record held in a place, takes in the links of ASaved, the same record saved
    // elsewhere, as the file holds them, list by list (those AOwn has read; the others are read
    // when first used).
    static void TakeIn(TInfoObject *AOwn, TInfoObject *ASaved);
};
