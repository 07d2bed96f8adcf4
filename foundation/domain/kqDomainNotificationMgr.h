#pragma once

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// The one broadcaster of committed changes to domain objects. After a mapper has committed an
// insert, an update or a delete, every observer registered for that kind of change and for the
// object's class name (letter case counts; no inheritance) is told, in order of registration.
//
// A save committed inside an enclosing transaction is not final yet: its notification waits, with a
// copy of the row as committed, until the outermost transaction commits, and is dropped when a
// rollback undoes the level it was committed in. So observers never hear of changes that a
// rollback took back.

class IObserversIterator
{
public:
    virtual ~IObserversIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    virtual IDomainChangeObserver *CurrentItem() const = 0;
};
using IObserversIteratorPtr = std::shared_ptr<IObserversIterator>;

// The observers of each class for one kind of change.
class TSubjectObserversMap
{
public:
    using TObserverList = std::vector<IDomainChangeObserver *>;

    void SetObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass, bool ARegister);
    IObserversIteratorPtr GetObservers(const TDomainClass *ADomainClass) const;
    IObserversIteratorPtr GetObservers(const QString &AClassName) const;
    // Whether any observer is registered for the class.
    bool HasObservers(const TDomainClass *ADomainClass) const;

private:
    // Lists are shared with running iterators, so that an observer may unregister during a broadcast.
    QHash<QString, std::shared_ptr<TObserverList>> FLists;
};

// Walks the observers a list held when the iterator was made; observers added meanwhile are not
// visited, and removals never take it past the end.
class TObserversIterator : public IObserversIterator
{
public:
    explicit TObserversIterator(std::shared_ptr<TSubjectObserversMap::TObserverList> AList);
    void First() override;
    void Next() override;
    bool IsDone() const override;
    IDomainChangeObserver *CurrentItem() const override;

private:
    std::shared_ptr<TSubjectObserversMap::TObserverList> FList;
    int FIndex = 0;
    int FCount = 0;
};

class TDomainNotificationMgr
{
public:
    static TDomainNotificationMgr *GetInstance();

    void RegisterInsertedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass, bool ARegister);
    void RegisterChangedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass, bool ARegister);
    void RegisterDeletedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass, bool ARegister);
    void UnregisterDeletedObserver(IDomainChangeObserver *AObserver, const TDomainClass *ADomainClass);

    // Every observer is told even when an earlier one raises; the first error is raised afterwards
    // (the transaction is already committed).
    void NotifyInserted(TDomainObject *AObject, TkqConnectionBase *AConnection);
    void NotifyChanged(TDomainObject *AObject, TkqConnectionBase *AConnection);
    void NotifyDeleted(TDomainObject *AObject, TkqConnectionBase *AConnection);
    // A new record of AClass saved on AConnection, told by its row as written: AValues in the order
    // of its table's columns (GetTableStructure), Null where the row holds Null. The same as
    // NotifyInserted of an object holding that row.
    void NotifyInsertedRow(const TDomainClass *AClass, QVector<QVariant> AValues, TkqConnectionBase *AConnection);

    // A batch of records written together (its transaction committed): each observer of its kind
    // and class that follows it by keys hears it once; the others hear of each of AObjects (one
    // object per record, stand-alone) as of a single record. AObjects may be empty when
    // NeedsObjects answered false. The inserts of one class saved in a row inside a transaction
    // go out as such a batch (bkInserted) when it commits.
    void NotifyBatch(const TDomainBatch &ABatch, const std::vector<TDomainObjectPtr> &AObjects);
    // Some observer of the batch's kind and class must be shown the records one by one (with the
    // batch's Rows set: some observer does not follow it from its rows alone).
    bool NeedsObjects(const TDomainBatch &ABatch) const;
    // Stand-alone objects of the records with the keys AIDs as they are stored now, read in one
    // query (records not found are left out).
    static std::vector<TDomainObjectPtr> LoadStandAlone(const TDomainClass *AClass, const QList<int> &AIDs,
                                                        TkqConnectionBase *AConnection);
    // The rows of the records of AClass with the keys AIDs as they are stored now, every column of
    // the class's table, read in one query (records not found are left out), in no set order. Their
    // values are in the shown form, as a loaded object holds them (secrets unscrambled).
    static IDataSetSourcePtr ReadStored(const TDomainClass *AClass, const QList<int> &AIDs,
                                        TkqConnectionBase *AConnection);
    // A stand-alone object of each of the rows ARows (as ReadStored reads them).
    static std::vector<TDomainObjectPtr> StandAloneObjects(const TDomainClass *AClass, TDataSet *ARows,
                                                           TkqConnectionBase *AConnection);

    // The object handed to observers: the object itself when it owns its row, otherwise a
    // stand-alone copy of the row it views (nullptr in AHolder means no copy was made).
    static TDomainObject *GetDetachedCopy(TDomainObject *AObject, TkqConnectionBase *AConnection,
                                          TDomainObjectPtr &AHolder);

    // Notifications waiting for their connection's outermost commit.
    int PendingCount() const;

private:
    enum class TKind
    {
        Inserted,
        Changed,
        Deleted
    };
    // The row as committed, kept as its values (in the order of its table's columns): the
    // stand-alone copy the observers are shown is made when the notification goes out, so that a
    // transaction of many saves holds no object per save.
    struct TPending
    {
        TKind Kind;
        const TDomainClass *Class;
        QString Table;
        QVector<QVariant> Values;
        int Level; // the transaction level it was committed into
    };
    struct TConnectionQueue
    {
        std::vector<TPending> Items;
        TConnection CommitConnection;
        TConnection RollbackConnection;
    };
    void Notify(TKind AKind, TDomainObject *AObject, TkqConnectionBase *AConnection);
    const TSubjectObserversMap &ObserversOf(TKind AKind) const;
    void Dispatch(TKind AKind, TDomainObject *AObject);
    void Defer(TKind AKind, TDomainObject *AObject, TkqConnectionBase *AConnection);
    // Queues APending until the outermost commit of AConnection.
    void Queue(TPending &&APending, TkqConnectionBase *AConnection);

    void FlushPending(TkqConnectionBase *AConnection);
    // The length of the run of inserts of one class from AFirst that some observer follows as a
    // batch (bkInserted); 1 when there is no such run.
    size_t InsertedRun(const std::vector<TPending> &AItems, size_t AFirst) const;
    void NotifyInsertedRun(std::vector<TPending> &AItems, size_t AFirst, size_t ACount, TkqConnectionBase *AConnection);
    static TKind KindOf(const TDomainBatch &ABatch);
    // The most new records one bkInserted batch hands over (their objects live together); a longer
    // run goes out in parts of this size.
    static constexpr size_t MaxInsertedPart = 500;
    void DropPending(TkqConnectionBase *AConnection, int AEndedLevel);
    static TDomainObjectPtr StandAloneCopy(TDomainObject *AObject, TkqConnectionBase *AConnection);
    static TDomainObjectPtr StandAloneCopy(const TPending &APending, TkqConnectionBase *AConnection);

    std::map<TkqConnectionBase *, TConnectionQueue> FPending;

    TSubjectObserversMap FInserted;
    TSubjectObserversMap FChanged;
    TSubjectObserversMap FDeleted;
};
