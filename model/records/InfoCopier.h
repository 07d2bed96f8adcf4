#pragma once

#include <QList>

class TInfoObjectClass;

// Copies of records of one kind saved into one folder: each copy holds the record's values (its
// name marked "复件" as the record's Duplicate makes it), its category and contact links and what
// belongs to the record alone (a contact's photos, an event's or task's attachments), and the one
// folder link to the target. The copies are written in the caller's transaction, and the lists and
// other observers hear of them as of records saved one by one.
class TInfoCopier
{
public:
    TInfoCopier(const TInfoObjectClass *AInfoClass, int AFolderID);
    ~TInfoCopier();
    TInfoCopier(const TInfoCopier &) = delete;
    TInfoCopier &operator=(const TInfoCopier &) = delete;

    // Copies the records of AIDs (records of the kind no longer in the file are passed over) and
    // returns the copies' keys, in the order of AIDs.
    QList<int> Copy(const QList<int> &AIDs);

private:
    const TInfoObjectClass *FInfoClass;
    int FFolderID;
};
