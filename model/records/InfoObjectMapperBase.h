#pragma once

#include "model/records/InfoObject.h"
#include "model/datafile/QvDataMapperBase.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

// Stores information records: their link lists, the move into and out of the recycle bin, the
// deletion for good with every row that depends on the record, and the standard list queries.

class TInfoObjectMapper : public TQvModificationTrackObjectMapperBase
{
    KQ_MAPPER_CLASS(TInfoObjectMapper)

public:
    // Write the row, then the link lists: after an insert every created list, after an update
    // only the modified ones.
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
    // A live record moves to the recycle bin; a record in the recycle bin is deleted for good
    // together with its links and every row that depends on it. Observers hear "deleted" in both
    // cases.
    void Delete(TDomainObject *AObject) override;

    // Asserts that the record is in the recycle bin.
    virtual void Undelete(TInfoObject *AInfo);
    virtual void LoadContacts(TAssociatedInfos *AList);
    virtual void LoadFolders(TAssociatedInfos *AList);
    virtual void LoadCategories(TAssociatedInfos *AList);

    // Rewrites the link sets of the created lists: all of them (AAll) or only the modified ones.
    void SaveAssociations(TInfoObject *AInfo, bool AAll);
    // The lists' bases become the links written, once the file holds them.
    void SaveCommitted(TDomainObject *AObject) override;
    // Sets C_DeletedFlag in the table and in the object, without marking the object modified.
    void SetDeletedState(TInfoObject *AInfo, bool ADeleted);
    // Undelete in a transaction of its own; the class's observers then hear "changed".
    void UndeleteInTransaction(TInfoObject *AInfo);

    // The same for many records of the kind stored in ATable at once, set-based, in the caller's
    // transaction; AKeys is the list of their keys ("1,2,3"). Records not in the state the change
    // starts from are left alone. Observers are not told here.
    // Into the recycle bin (ADeleted) or out of it, with what goes with the flag for the kind.
    virtual void SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted);
    // The records of other kinds that SetDeletedStates moved into or out of the recycle bin along
    // with the records it was given (a contact's birthday and anniversary events), as batches to
    // tell their observers once the transaction is committed; handed over once. None by default.
    virtual std::vector<TDomainBatch> TakeMovedAlong();
    // The records in the recycle bin among AKeys, for good, with every row that depends on them.
    void DeleteManyForGood(const QString &ATable, int AInfoTypeID, const QString &AKeys);

    // Copies made row by row (TInfoCopier): whether a copy of the kind is its row, its links and
    // the rows CopyOwnRows copies; false when a copy needs the record saved as an object.
    virtual bool CopiesAsRows() const;
    // Copies the rows that belong to each record of AClass alone to its copy. AWithKeys starts a
    // statement with the table K of the records and their copies (C_FromID, C_ToID, and C_Order,
    // the order of the copies): "WITH K (...) AS (...) ".
    virtual void CopyOwnRows(const TDomainClass *AClass, const QString &AWithKeys);
    // After the copies' rows and links are written: what the kind keeps beside its records for
    // them. AWithKeys as for CopyOwnRows.
    virtual void CopiesWritten(const QString &AWithKeys);
    // Runs AWork with what a row copy of the kind reads many times read once.
    virtual void RunCopies(const std::function<void()> &AWork);

protected:
    // Removes the record for good: the rows that depend on it first, then the row.
    virtual void DeleteForGood(TInfoObject *AInfo);
};

class TInfoObjectGateway
{
public:
    // Records outside the recycle bin. AExtra is appended to the condition: further conditions
    // starting with AND, and an ORDER BY clause. With AColumns, those columns are read first and
    // the others when needed (TQvDataGateway::SelectColumnsWhere).
    static IDataSetSourcePtr SelectUndeletedInfos(const QString &ATable, quint8 AMode, const QString &AExtra = {},
                                                  const QStringList &AColumns = {});
    static IDataSetSourcePtr SelectUndeletedInfosInFolder(const QString &ATable, quint8 AMode, int AFolderID,
                                                          const QString &AExtra = {}, const QStringList &AColumns = {});
    static IDataSetSourcePtr SelectUndeletedInfosInFolders(const QString &ATable, quint8 AMode,
                                                           const QList<int> &AFolderIDs, const QString &AExtra = {},
                                                           const QStringList &AColumns = {});
    // The records the recycle bin lists (RecycleBinCondition).
    static IDataSetSourcePtr SelectDeletedInfos(const QString &ATable, quint8 AMode, const QString &AExtra = {},
                                                const QStringList &AColumns = {});
    // The conditions of the four selections above (without AExtra); those of folders for the
    // records of kind AInfoTypeID (the type id of the open file).
    static QString UndeletedInfosCondition();
    static QString UndeletedInfosInFolderCondition(int AInfoTypeID, int AFolderID);
    static QString UndeletedInfosInFoldersCondition(int AInfoTypeID, const QList<int> &AFolderIDs);
    static QString DeletedInfosCondition();
    // The records of ATable that the recycle bin lists and empties as records of their own: those
    // deleted, but not those that went into it along with another record and come back with it
    // (the birthday and anniversary events of a contact in the recycle bin, which go with it).
    static QString RecycleBinCondition(const QString &ATable);

    // Deletes every record of the class that is in the recycle bin, with everything that depends
    // on it. No transaction of its own.
    static void PurgeDeletedInfos(const TDomainClass *AClass);
    // The same for the kind with that table name (one of the eleven).
    static void PurgeDeletedInfosOfTable(const QString &ATable);
    // Deletes what depends on the records of ATable whose keys AKeySelect gives (a list of keys,
    // or a query "SELECT C_ID FROM ... WHERE ..."): their links, the links of other records to them (contacts), their
    // photos, occurrences and attachments, the birthday and anniversary events of contacts, and
    // the series reference of completed task copies (cleared, the copies stay). The records
    // themselves stay.
    static void DeleteDependentRows(const QString &ATable, int AInfoTypeID, const QString &AKeySelect);
};

class TContactGateway : public TInfoObjectGateway
{
public:
    // C_ID and C_Title of the contacts linked to a record.
    static IDataSetSourcePtr SelectContactsOfInfo(int AInfoTypeID, int AInfoID);
};

class TRecycleBinManager
{
public:
    // The class names in the order in which emptying purges them.
    static QStringList PurgeOrder();
    // Every record in the recycle bin, in one transaction. An error rolls everything back and is
    // raised; every row is then still in place.
    static void EmptyAll();
    // The records of one kind, in one transaction, raising as EmptyAll does.
    static void EmptyInfoType(int AInfoTypeID);
    // Without a transaction of its own.
    static void EmptyInfoClass(const TDomainClass *AClass);
};

// Registers TInfoObjectMapper for TInfoObject (start-up). Each kind registers its own mapper.
void RegisterInfoObjectClasses();
