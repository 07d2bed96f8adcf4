#pragma once

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

#include <QList>
#include <QString>

#include <memory>

// A mapper moves one domain object between its row and the database: it makes the object's row
// when the object is created, writes it on save inside a transaction, deletes it, runs the schema
// check and tells the notification centre what happened. A fresh mapper serves each operation.

class TDataMapper;

class IDataMapperSource
{
public:
    virtual ~IDataMapperSource() = default;
    virtual TDataMapper *GetMapper() const = 0;
    virtual void Load(int AID, TDomainObject *AObject, bool AConnected) = 0;
    virtual void Save(TDomainObject *AObject) = 0;
    virtual void Delete(TDomainObject *AObject) = 0;
    virtual void Validate(TDomainObject *AObject) = 0;
    virtual void ValidateDelete(TDomainObject *AObject) = 0;
    virtual bool CanDelete(TDomainObject *AObject) = 0;
    virtual void CopyFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest) = 0;
};
using IDataMapperSourcePtr = std::shared_ptr<IDataMapperSource>;

// The class of a mapper: its name and its virtual constructor.
class TDataMapperClass
{
public:
    virtual ~TDataMapperClass() = default;
    virtual QString ClassName() const = 0;
    virtual std::unique_ptr<TDataMapper> Create() const = 0;
};

template <class T> class TDataMapperClassOf : public TDataMapperClass
{
public:
    explicit TDataMapperClassOf(const QString &AClassName) : FClassName(AClassName)
    {
    }
    QString ClassName() const override
    {
        return FClassName;
    }
    std::unique_ptr<TDataMapper> Create() const override
    {
        return std::make_unique<T>();
    }

private:
    QString FClassName;
};

// The one metaclass instance of mapper class T.
#define KQ_MAPPER_CLASS(TClass)                                                                                        \
public:                                                                                                                \
    static const TDataMapperClass *ClassInfo()                                                                         \
    {                                                                                                                  \
        static const TDataMapperClassOf<TClass> meta(QStringLiteral(#TClass));                                         \
        return &meta;                                                                                                  \
    }                                                                                                                  \
                                                                                                                       \
private:

class TDataMapper
{
public:
    TDataMapper();
    virtual ~TDataMapper();

    virtual TkqConnectionBase *GetConnection() = 0;
    virtual void Save(TDomainObject *AObject);
    virtual void Update(TDomainObject *AObject);
    virtual void Insert(TDomainObject *AObject);
    virtual void Delete(TDomainObject *AObject);
    virtual void Load(int AID, TDomainObject *AObject, bool AConnected);
    // The one way in which records are written: one transaction, then one notification.
    virtual void SaveInTransaction(TDomainObject *AObject);
    // Once a save's transaction is committed: what the object keeps of the file's state moves on
    // only then, so that a save rolled back (a full disk at the commit) leaves it as it was and a
    // retry writes the same edits again. Nothing by default.
    virtual void SaveCommitted(TDomainObject *AObject);
    virtual void Validate(TDomainObject *AObject);
    virtual void ValidateDelete(TDomainObject *AObject);
    // After a copy of the stored record AFromID was saved as a new record AToID: the rows of the
    // record that its object does not carry (an event's changed and deleted occurrences).
    virtual void CopySavedApart(int AFromID, int AToID);
    // Saves ACopy, a new record made from the stored record AFromID, with the rows CopySavedApart
    // copies, in one transaction.
    void SaveCopyOf(TDomainObject *ACopy, int AFromID);

    void DeleteInTransaction(TDomainObject *AObject);
    bool CanDelete(TDomainObject *AObject);

    // A new mapper of the class registered for ADomainClass, wrapped in its counted holder.
    static IDataMapperSourcePtr GetMapperSource(const TDomainClass *ADomainClass);
    // Copies by column name: only values that differ are written.
    static void CopyFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest);

protected:
    int ExecSQL(const QString &ASQL);
    IDataSetSourcePtr OpenQuery(const QString &ASQL, quint8 AMode);
    IDataSetSourcePtr OpenEmptyTable(const QString &ATable, quint8 AMode);
    IDataSetSourcePtr OpenByID(const QString &ATable, const QString &AKeyField, quint8 AMode, int AID);
    IDataSetSourcePtr NewRecordSource(const QString &ATable, bool AConnected);
    IDataSetSourcePtr LoadRecordSource(const QString &ATable, const QString &AKeyField, bool AConnected, int AID);
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    IMappedObject *GetMappedObject(TDomainObject *AObject);

private:
    // Before a save over a stored record: the fields this save changed that were also saved
    // elsewhere since its row was read, to another value, are settled by TSaveConflicts (this
    // value, the stored one, or no save at all: EAbort). Asked before the transaction begins.
    void SettleSavedElsewhere(TDomainObject *AObject);
    // The stored row of AObject's record as the file holds it, in the shown form: read once in a
    // save, by SettleSavedElsewhere before the transaction, and taken again by WriteRow after the
    // post for the fields it did not write; read afresh after a question, which let other saves
    // run while it waited.
    IDataSetSourcePtr StoredRowOf(TDomainObject *AObject);
    // A row that is not the file's own (a list's) over a stored record, whose edits are known: the
    // fields it changed are written by the record's key; the stored row read for the save tells
    // that the record is there and serves for the other fields afterwards.
    void WriteEditedFields(TDomainObject *AObject, const QList<int> &AEdited);
    // Else it is written through an editable row of the file.
    void WriteDetached(TDomainObject *AObject, bool AInsert, bool AKnowsEdits, const QList<int> &AEdited);
    IDataSetSourcePtr FStoredRow; // kept for the length of SaveInTransaction
    int FStoredRowID = 0;
    // Writes the object's row (BeforeWrite, then post or copy, then AfterRead also on failure).
    // Over a stored row it writes the fields changed in the row's edit, and the row takes what the
    // database holds in its other fields.
    void WriteRow(TDomainObject *AObject, bool AInsert);
};

class TDataMapperSource : public IDataMapperSource
{
public:
    explicit TDataMapperSource(std::unique_ptr<TDataMapper> AMapper);
    TDataMapper *GetMapper() const override
    {
        return FMapper.get();
    }
    void Load(int AID, TDomainObject *AObject, bool AConnected) override;
    void Save(TDomainObject *AObject) override;
    void Delete(TDomainObject *AObject) override;
    void Validate(TDomainObject *AObject) override;
    void ValidateDelete(TDomainObject *AObject) override;
    bool CanDelete(TDomainObject *AObject) override;
    void CopyFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest) override;

private:
    std::unique_ptr<TDataMapper> FMapper;
};
