#pragma once

#include "foundation/core/kqClasses.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/db/kqDB.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// One persistent record. A domain object keeps no values of its own: every read and write goes by
// column name to one row of a data set, reached through an IDataSetSource. Either the object owns
// a one-row data set (a record loaded by key, a new record, a copy), or it views the current row
// of a list data set that somebody else owns (the rows of a grid). Loading, saving, deleting and
// checking are delegated to the mapper of the object's class.

class TDomainObject;
class TDomainClass;
class IDomainMemento;
using IDomainMementoPtr = std::shared_ptr<IDomainMemento>;

// Frees a domain object the way the object expects: its destruction hooks (observer
// unregistration, destroy listeners) run while the whole object still exists.
struct TDomainObjectDeleter
{
    void operator()(TDomainObject *AObject) const;
};
template <class T> using TDomainPtr = std::unique_ptr<T, TDomainObjectDeleter>;
using TDomainObjectPtr = TDomainPtr<TDomainObject>;

// The object as its mapper sees it.
class IMappedObject
{
public:
    virtual ~IMappedObject() = default;
    virtual void SetDataSetSource(const IDataSetSourcePtr &ASource) = 0;
    virtual void PrepareForSave() = 0;
    virtual void BeforeSave() = 0;
    virtual void BeforeWrite() = 0;
    virtual void AfterRead() = 0;
};

// Told of committed inserts, updates and deletes of the classes it registered for.
class IDomainChangeObserver
{
public:
    virtual ~IDomainChangeObserver() = default;
    virtual void ObjectInserted(TDomainObject *AObject) = 0;
    virtual void ObjectChanged(TDomainObject *AObject) = 0;
    virtual void ObjectDeleted(TDomainObject *AObject) = 0;
};

// Records of one class that one command wrote together (a command on many selected rows), told
// by their keys in one notification per batch instead of one object each.
struct TDomainBatch
{
    enum TKind
    {
        bkChanged, // the rows were written
        bkDeleted, // the records were deleted (moved out of their lists)
        bkInserted // new records were saved: Objects holds them
    };
    TKind Kind = bkChanged;
    const TDomainClass *Class = nullptr;
    QList<int> IDs;
    // bkInserted: the new records as saved (stand-alone objects, in the order of their saves), for
    // the length of the notification. bkChanged: empty, or the records as stored now (stand-alone
    // objects, one for each key of IDs), for observers that follow the change of each record
    // together (a list finds their rows in one pass).
    std::vector<TDomainObject *> Objects;
    // bkInserted: the same records' rows as saved, one for each key of IDs and in their order, for
    // the length of the notification. bkChanged: the records' rows as stored now, one for each key
    // of IDs, in any order. Set without Objects when every observer follows the batch from its
    // rows alone (asked with FollowsBatch on such a batch, before its rows are in for new records).
    const TDataSet *Rows = nullptr;
    // The records are told by their rows alone.
    bool RowsAlone() const
    {
        return Objects.empty() && Rows != nullptr;
    }
    // bkInserted: more new records of the class follow at once in further batches (a long run is
    // handed over in parts); an observer may leave what it does once for them all (a list's sort)
    // to the last part, which has this false.
    bool MoreFollow = false;
    // The records' deleted flag after the write. bkChanged: only that flag changed, to this value
    // (-1: other columns changed). bkDeleted: 1 when the records only moved into the recycle bin
    // (their rows stay), -1 when they are gone.
    int DeletedFlag = -1;
};

// An observer that can follow a batch by its keys. One that cannot follow a batch (FollowsBatch
// false), and every observer without this interface, is told of each record as ObjectChanged or
// ObjectDeleted does.
class IDomainBatchObserver
{
public:
    virtual ~IDomainBatchObserver() = default;
    virtual bool FollowsBatch(const TDomainBatch &ABatch) const = 0;
    virtual void BatchWritten(const TDomainBatch &ABatch) = 0;
};

// The object as the data schema sees it.
class IDomainRecord
{
public:
    virtual ~IDomainRecord() = default;
    virtual TDomainObject *GetDomainObject() = 0;
    virtual QString GetTableName() const = 0;
    virtual QString GetKeyFieldName() const = 0;
    virtual int GetID() const = 0;
    virtual QVariant GetFieldValue(const QString &AName) const = 0;
    // A column that holds the stored value as it was read, not a value the user entered (for
    // example a secret that could not be unscrambled): its length is not the user's to fix.
    virtual bool KeepsStoredValue(const QString &AName) const
    {
        Q_UNUSED(AName);
        return false;
    }
};

class IDomainMemento
{
public:
    virtual ~IDomainMemento() = default;
    virtual void Restore(TDomainObject *AObject) = 0;
};

// The class of a domain object: its name, its parent class, its virtual constructors and the
// class-level functions that callers ask without an instance. One instance per class.
class TDomainClass
{
public:
    virtual ~TDomainClass() = default;
    virtual QString ClassName() const = 0;
    virtual const TDomainClass *ClassParent() const = 0;
    virtual TDomainObjectPtr Create(int AID, bool AConnected) const = 0;
    virtual TDomainObjectPtr CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                            bool ACallAfterRead) const = 0;

    // The class name without its first character ("TContact" gives "Contact").
    virtual QString GetShortClassName() const;
    // Table prefix + short class name ("T_Contact").
    virtual QString GetTableName() const;
    // Column prefix + "ID" ("C_ID").
    virtual QString GetKeyFieldName() const;
    // Column prefix + "Name" ("C_Name").
    virtual QString GetNameFieldName() const;

    bool InheritsFrom(const TDomainClass *AClass) const;

    // Rows of the class's table as the file stores them (ARows, not written through to the file)
    // take the form every copy in memory holds, as a load's AfterRead gives it (secrets
    // unscrambled): an object of the class viewing them converts them all at once.
    void ShowStoredRows(const IDataSetSourcePtr &ARows) const;
};

// The metaclass of T, derived from its parent's metaclass TParentMeta. A class that overrides a
// class-level function derives its own metaclass from this template and names it in its
// KQ_DOMAIN_CLASS declaration.
template <class T, class TParentMeta> class TDomainClassOf : public TParentMeta
{
public:
    QString ClassName() const override
    {
        return T::StaticClassName();
    }
    const TDomainClass *ClassParent() const override
    {
        return T::TParentClass::ClassInfo();
    }
    TDomainObjectPtr Create(int AID, bool AConnected) const override
    {
        return TDomainObjectPtr(T::Create(AID, AConnected).release());
    }
    TDomainObjectPtr CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                    bool ACallAfterRead) const override
    {
        return TDomainObjectPtr(T::CreateOnSource(ASource, AOwnCopy, AConnected, ACallAfterRead).release());
    }
};

// Declares the class-level members of a domain class: its metaclass, its name and its typed
// constructors. TMeta is the class's metaclass type; the matching KQ_DEFINE_DOMAIN_CLASS goes into
// the class's .cpp file.
#define KQ_DOMAIN_CLASS_META(TClass, TParent, TMeta)                                                                   \
public:                                                                                                                \
    using TParentClass = TParent;                                                                                      \
    using TMetaClass = TMeta;                                                                                          \
    static QString StaticClassName()                                                                                   \
    {                                                                                                                  \
        return QStringLiteral(#TClass);                                                                                \
    }                                                                                                                  \
    static const TMetaClass *ClassInfo();                                                                              \
    const TDomainClass *GetDomainClass() const override                                                                \
    {                                                                                                                  \
        return ClassInfo();                                                                                            \
    }                                                                                                                  \
    static TDomainPtr<TClass> Create(int AID, bool AConnected)                                                         \
    {                                                                                                                  \
        TDomainPtr<TClass> object(new TClass());                                                                       \
        object->ConstructByID(AID, AConnected);                                                                        \
        return object;                                                                                                 \
    }                                                                                                                  \
    static TDomainPtr<TClass> CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,         \
                                             bool ACallAfterRead)                                                      \
    {                                                                                                                  \
        TDomainPtr<TClass> object(new TClass());                                                                       \
        object->ConstructOnSource(ASource, AOwnCopy, AConnected, ACallAfterRead);                                      \
        return object;                                                                                                 \
    }                                                                                                                  \
    static TDomainPtr<TClass> CreateCopy(TDomainObject *ASource, bool AConnected)                                      \
    {                                                                                                                  \
        TDomainPtr<TClass> object(new TClass());                                                                       \
        object->ConstructCopy(ASource, AConnected);                                                                    \
        return object;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
private:

#define KQ_DOMAIN_CLASS(TClass, TParent)                                                                               \
    KQ_DOMAIN_CLASS_META(TClass, TParent, KQ_DOMAIN_CLASS_DEFAULT_META(TClass, TParent))
#define KQ_DOMAIN_CLASS_DEFAULT_META(TClass, TParent) TDomainClassOf<TClass, TParent::TMetaClass>

#define KQ_DEFINE_DOMAIN_CLASS(TClass)                                                                                 \
    const TClass::TMetaClass *TClass::ClassInfo()                                                                      \
    {                                                                                                                  \
        static const TMetaClass meta;                                                                                  \
        return &meta;                                                                                                  \
    }

// The metaclass of TDomainObject itself.
class TDomainObjectClass : public TDomainClass
{
public:
    QString ClassName() const override;
    const TDomainClass *ClassParent() const override
    {
        return nullptr;
    }
    TDomainObjectPtr Create(int AID, bool AConnected) const override;
    TDomainObjectPtr CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                    bool ACallAfterRead) const override;
};

// One field-change subscription: the field and the parameterless handler.
class TFieldOnChangeInfo
{
public:
    TField *Field = nullptr;
    TMethod<> Handler;
};

// The subscriptions of one object in order of registration, the exclusive handler pairs and the
// handlers suppressed at the moment.
class TFieldOnChangeInfos
{
public:
    void Add(TField *AField, const TMethod<> &AHandler);
    bool Remove(TField *AField, const TMethod<> &AHandler);
    bool IsEmpty() const
    {
        return FItems.empty();
    }
    void AddExclusivePair(const TMethod<> &AHandlerA, const TMethod<> &AHandlerB);
    void NotifyFieldChanged(TField *ASender);

private:
    std::vector<TFieldOnChangeInfo> FItems;
    TMethodList<> FPairA;
    TMethodList<> FPairB;
    TMethodList<> FSuppressed;
};

class TDomainObject : public TNoRefInterfacedObject,
                      public IMappedObject,
                      public IDomainChangeObserver,
                      public IDomainRecord
{
public:
    using TMetaClass = TDomainObjectClass;
    static QString StaticClassName()
    {
        return QStringLiteral("TDomainObject");
    }
    static const TDomainObjectClass *ClassInfo();
    virtual const TDomainClass *GetDomainClass() const
    {
        return ClassInfo();
    }

    ~TDomainObject() override;

    // Constructors as class functions (every domain class offers the same, typed, through
    // KQ_DOMAIN_CLASS).
    static TDomainObjectPtr Create(int AID, bool AConnected);
    static TDomainObjectPtr CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                           bool ACallAfterRead);
    static TDomainObjectPtr CreateCopy(TDomainObject *ASource, bool AConnected);
    // A new object of the same class, owned by the caller.
    TDomainObjectPtr Clone(bool AConnected);
    static QString GetNameOfID(const TDomainClass *AClass, int AID);
    static QString GetDisplayNameOfID(const TDomainClass *AClass, int AID);

    // Record access.
    TField *FieldByName(const QString &AName) const;
    int GetIntegerField(const QString &AName) const;
    void SetIntegerField(const QString &AName, int AValue);
    TDateTime GetDateTimeField(const QString &AName) const;
    void SetDateTimeField(const QString &AName, TDateTime AValue);
    QVariant GetFieldValue(const QString &AName) const override;
    int GetID() const override;
    void SetID(int AValue);
    void ClearID();
    bool IsNew() const;
    // Whether the record lies in the recycle bin: deleted, though still stored. None does here.
    virtual bool IsInRecycleBin() const;
    virtual QString GetName() const;
    void SetName(const QString &AValue);
    QString GetDisplayName() const;
    bool HasRecord() const;
    void Edit();
    // Points a data-aware binding at the row's data set without marking the record changed; the
    // binding is handed the data set and may attach to it.
    TDataSet *GetDataSet() const;
    IDataSetSourcePtr GetRowSource() const
    {
        return FRowSource;
    }
    bool OwnsRow() const
    {
        return FOwnsRow;
    }

    // Persistence through a fresh mapper of the class.
    void Save();
    void Delete();
    void Validate();
    void ValidateDelete();

    // Change tracking and listeners.
    void AddFieldChangeHandler(const QString &AFieldName, const TMethod<> &AHandler);
    void RemoveFieldChangeHandler(const QString &AFieldName, const TMethod<> &AHandler);
    void AddExclusiveHandlerPair(const TMethod<> &AHandlerA, const TMethod<> &AHandlerB);
    void BeginUpdate();
    void EndUpdate();
    void AddChangeListener(const TMethod<TDomainObject *> &AMethod);
    void RemoveChangeListener(const TMethod<TDomainObject *> &AMethod);
    void AddDestroyListener(const TMethod<TDomainObject *> &AMethod);
    void RemoveDestroyListener(const TMethod<TDomainObject *> &AMethod);
    IDomainMementoPtr CreateMemento();
    void RestoreMemento(const IDomainMementoPtr &AMemento);
    // Whether this record holds those values (names separated by ";"; exact comparison).
    bool HasFieldValues(const QString &AFieldNames, const QVariant &AValues);

    // Whether the record changed: its row, and in subclasses what they keep outside the row.
    virtual bool GetModified() const;
    virtual void SetModified(bool AValue);

    // Columns computed from others of the row (a contact's full name from its name parts): no
    // place edits them itself, so a save made in two places never asks about them; DeriveFields
    // computes them again from the values the row holds. None by default.
    virtual QStringList GetDerivedFieldNames() const;
    virtual void DeriveFields();

    // The record a person edits when editing this object: the object itself, or, for a part saved
    // on its own (a changed occurrence of a series), the record it belongs to. A save question
    // names the fields and the place by it.
    virtual const TDomainObject *GetEditedRecord() const;
    // The place that edits this record while it holds this object (an edit window, a list page), or
    // nullptr: a question the record's save asks names it. Set by that place; gone with it.
    void SetEditPlace(QObject *APlace)
    {
        FEditPlace = APlace;
    }
    QObject *GetEditPlace() const
    {
        return FEditPlace.data();
    }

    // Columns that hold one value between them (a task's state, its percent complete, its
    // completion time and flag): where a place changed one of them, the group is its edit as a
    // whole, and a save made in two places settles the group together. None by default.
    virtual QList<QStringList> GetFieldGroups() const;
    // AFields, indexes into this object's row, with every other member of a group that one of them
    // belongs to, in field order.
    QList<int> WithFieldGroups(const QList<int> &AFields) const;
    // Another place saved this record: ASaved is its row as saved, in the form this one holds. In
    // an edit of the stored row, what this edit did not change takes the saved values, and the
    // fields derived from others follow the values now held where this edit changed them. Answers
    // whether the row is in such an edit.
    bool TakeInSavedElsewhere(const TDataSet *ASaved);

    // IMappedObject
    void SetDataSetSource(const IDataSetSourcePtr &ASource) override;
    void PrepareForSave() override;
    void BeforeSave() override;
    void BeforeWrite() override;
    void AfterRead() override;

    // IDomainChangeObserver
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    // IDomainRecord
    TDomainObject *GetDomainObject() override
    {
        return this;
    }
    QString GetTableName() const override;
    QString GetKeyFieldName() const override;

    // Called by TDomainObjectDeleter before the object is deleted.
    void BeforeDestruction();

    // Two-phase construction used by the class-level constructors.
    void ConstructByID(int AID, bool AConnected);
    void ConstructOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected, bool ACallAfterRead);
    void ConstructCopy(TDomainObject *ASource, bool AConnected);

    // Only for the class-level constructors; use Create, CreateOnSource or CreateCopy.
    TDomainObject();

    // The viewed row changed as a whole (a data set that rewrites the row calls it too).
    virtual void Changed();
    // Loads the collections kept outside the row (folders, categories, photos, attachments).
    virtual void LoadDetails();

protected:
    virtual void Init();
    virtual void InitNew();
    virtual void AssignFrom(TDomainObject *ASource);
    virtual void AfterCreate();
    virtual void RegisterObservers(bool ARegister);

private:
    void FieldChanged(TField *ASender);
    void DataSetAfterScroll(TDataSet *ADataSet);
    void CheckSource() const;

    IDataSetSourcePtr FRowSource;
    bool FOwnsRow = false;
    std::unique_ptr<TFieldOnChangeInfos> FFieldChangeInfos;
    std::vector<std::pair<TField *, TConnection>> FFieldConnections;
    int FUpdateCount = 0;
    TConnection FAfterScrollConnection;
    std::unique_ptr<TMethodList<TDomainObject *>> FChangeListeners;
    std::unique_ptr<TMethodList<TDomainObject *>> FDestroyListeners;
    bool FDestructionDone = false;
    QPointer<QObject> FEditPlace;
};

// A snapshot: an owned clone of a domain object, freed with the memento.
class TDomainMemento : public IDomainMemento
{
public:
    explicit TDomainMemento(TDomainObjectPtr ASnapshot);
    void Restore(TDomainObject *AObject) override;

private:
    TDomainObjectPtr FSnapshot;
};
