#pragma once

#include "model/records/InfoBatchCommand.h"

#include <QList>
#include <QPair>

class TInfoObject;
class TInfoObjectClass;
class TInfoObjectMapper;
class TkqSQLiteConnection;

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

    // The copy of one record as it is in memory (an edit window's, with its changes): a clone with
    // the name marked, linked only to the folder AFolderID (named AFolderName), saved as a new
    // record, with the rows of a stored record that its object does not carry; returns its key.
    static int CopyRecord(TInfoObject *AInfo, int AFolderID, const QString &AFolderName);

private:
    // Each record loaded, cloned and saved as a new record.
    QList<int> CopyOneByOne(const QList<int> &AIDs);
    // The rows copied with SQL, each copy's Duplicate written over its row.
    QList<int> CopyRows(const QList<int> &AIDs, TInfoObjectMapper &AMapper, TkqSQLiteConnection &AConnection);
    // The copies' links (categories, contacts, the target folder), own rows and what the kind
    // keeps beside them, for all of ACopied (record, copy) at once.
    void CopyLinks(const QList<QPair<int, int>> &ACopied, TInfoObjectMapper &AMapper, TkqSQLiteConnection &AConnection);

    const TInfoObjectClass *FInfoClass;
    int FFolderID;
};

// Copies of many records of one kind (the rows selected in a list) into a folder, in batches: each
// batch one transaction, whose notifications go out when it commits. The batches run stay done
// when the rest is left; a batch that fails is rolled back whole and its error raised.
class TInfoCopyJob : public TInfoKeysJob
{
public:
    TInfoCopyJob(const TInfoObjectClass *AInfoClass, int AFolderID, QList<int> AIDs);

    void RunBatch() override;

private:
    TInfoCopier FCopier;
};
