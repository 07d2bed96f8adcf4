#pragma once

#include "model/records/InfoObject.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The folder, category and contact links of many records of one kind read with one query per
// link table, for the loads of those records' link lists that follow in this thread while it lives
// (TInfoObjectMapper::LoadFolders, LoadCategories, LoadContacts): a command over many records
// reads a batch's links at once instead of three queries per record, and the lists are the same,
// in the same order, as those loaded one by one. Lists of other records load as before. The links
// are those read when it was made: it lives only while the work it serves writes none of them
// before loading them. Scopes nest; the innermost answers first.
class TPreloadedLinks
{
public:
    TPreloadedLinks(int AInfoTypeID, const QList<int> &AIDs);
    ~TPreloadedLinks();
    TPreloadedLinks(const TPreloadedLinks &) = delete;
    TPreloadedLinks &operator=(const TPreloadedLinks &) = delete;

    // Fills AList with its owner's links when a scope of this thread read them; false otherwise.
    static bool Fill(TAssociatedInfos *AList, TAssociatedInfoType AType);

private:
    using TLinks = QList<QPair<int, QString>>;
    int FInfoTypeID;
    QList<int> FIDs;
    QHash<int, TLinks> FLinks[3]; // by link type, then by the record's key
    TPreloadedLinks *FOuter;
};
