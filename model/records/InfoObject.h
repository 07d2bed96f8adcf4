#pragma once

#include "model/records/InfoTypeRegistry.h"
#include "model/datafile/QvDataMapperBase.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/core/kqObjectList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

// Every record of the eleven information kinds: one row of the kind's table with the common
// columns C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag and a comment column, plus
// the lists of what the record is linked to (contacts, folders, categories). The class-level
// description of a kind (type GUID, captions, images, default list layout) lives on its metaclass,
// TInfoObjectClass, so that pages and trees ask the class without an instance.

class TInfoObject;
class TInfoObjectClass;

// Handlers of a list's changes; the sender is the information object that owns the list.
using TInfoObjectHandler = TMethod<TInfoObject *>;
using TInfoObjectHandlers = TMethodList<TInfoObject *>;

// One linked record: its key and its display name.
class TAssociatedInfo
{
public:
    TAssociatedInfo(int AID, const QString &AName) : ID(AID), Name(AName)
    {
    }
    int ID;
    QString Name;
};

// The records of one kind of link of one information object. Loaded on first use through the
// owner's mapper; its modified flag tells the mapper to rewrite the link rows on save. While the
// list loads, its owner's handlers are not called.
class TAssociatedInfos : public TkqObjectListEx<TAssociatedInfo>
{
    using Base = TkqObjectListEx<TAssociatedInfo>;

public:
    explicit TAssociatedInfos(TInfoObject *AOwner);
    // An empty list of that kind of link of AOwner.
    static std::unique_ptr<TAssociatedInfos> Create(TInfoObject *AOwner, TAssociatedInfoType AType);

    TInfoObject *GetOwner() const
    {
        return FOwner;
    }
    virtual TAssociatedInfoType GetAssociatedInfoType() const = 0;
    // The owner's handler list of this kind of link; nullptr while nobody listens.
    virtual TInfoObjectHandlers *GetChangeHandlers() const = 0;
    // Fills the list through the owner's mapper.
    virtual void LoadItems() = 0;

    using Base::Add;
    using Base::Remove;
    // Nothing when the key is already listed. An empty name is listed as "未命名".
    void Add(int AID, const QString &AName);
    // Nothing when the key is not listed.
    void Remove(int AID);
    int IndexOfID(int AID) const;
    bool ContainsID(int AID) const;
    bool ContainsAnyID(const QList<int> &AIDs) const;
    QList<int> GetIDs() const;
    // A new name from elsewhere: the handlers hear of it, but the list does not count as modified,
    // since the link rows stay the same.
    void RenameItem(int AID, const QString &AName);
    // The names in locale order, letter case ignored, joined with ", ".
    QString GetNamesText() const;
    // Empty for an owner that is not stored yet; otherwise the stored links. Not modified after.
    void Load();
    bool IsLoading() const
    {
        return FLoading;
    }
    // The keys as the file held them when this list was read, saved or took in a save made
    // elsewhere: what this place added and removed are taken against them (TInfoLinksMerge).
    const QList<int> &GetBaseIDs() const
    {
        return FBaseIDs;
    }
    void SetBaseIDs(const QList<int> &AIDs)
    {
        FBaseIDs = AIDs;
    }

    TAssociatedInfo *CloneItem(int AIndex) const override;

protected:
    void Changed() override;
    void CallHandlers();

private:
    TInfoObject *FOwner;
    bool FLoading = false;
    QList<int> FBaseIDs;
};

class TInfoContacts : public TAssociatedInfos
{
public:
    using TAssociatedInfos::TAssociatedInfos;
    TAssociatedInfoType GetAssociatedInfoType() const override
    {
        return TAssociatedInfoType::aitContact;
    }
    TInfoObjectHandlers *GetChangeHandlers() const override;
    void LoadItems() override;
};

class TInfoFolders : public TAssociatedInfos
{
public:
    using TAssociatedInfos::TAssociatedInfos;
    TAssociatedInfoType GetAssociatedInfoType() const override
    {
        return TAssociatedInfoType::aitFolder;
    }
    TInfoObjectHandlers *GetChangeHandlers() const override;
    void LoadItems() override;
};

class TInfoCategories : public TAssociatedInfos
{
public:
    using TAssociatedInfos::TAssociatedInfos;
    TAssociatedInfoType GetAssociatedInfoType() const override
    {
        return TAssociatedInfoType::aitCategory;
    }
    TInfoObjectHandlers *GetChangeHandlers() const override;
    void LoadItems() override;
};

// The general layout a kind's list page starts from (copied into its template view setting).
struct TGeneralViewSettingRec
{
    bool AllowToggleShowDetails = true;
    bool ShowDetails = false;
    bool ShowDetailsAtLeft = true;
    bool AllowToggleShowComment = true;
    bool ShowComment = false;
    double DetailsCommentHeightPercent = 25.0;
    double CommentWidthPercent = 50.0;
    bool AllowSetShowDetailsFieldRange = true;
    int ShowDetailsFieldRange = 0;
    TLocateOrFilterType LocateOrFilterType = TLocateOrFilterType::loftLocate;
    bool ShowRecordsOfSubFolders = false;
};

// The metaclass of TInfoObject and of every kind. By default a kind is described by its row of the
// kind table (TInfoTypeDefs, found by class name): a kind overrides GetInfoTypeDef only when its
// class name differs from the table's, and the other functions only where it differs from the
// table or from the common defaults.
class TInfoObjectClass : public TQvModificationTrackObjectBase::TMetaClass
{
public:
    // The kind's row of the kind table; nullptr for a class that is no known kind (the functions
    // below that need it assert).
    virtual const TInfoTypeDef *GetInfoTypeDef() const;
    virtual QUuid GetInfoTypeGUID() const;
    virtual QString GetItemCaption() const;
    virtual QString GetInfoTypeCaption() const;
    virtual QString GetAllItemsCaption() const;
    virtual QString GetDeletedItemsCaption() const;
    virtual QString GetMyItemsCaption() const;
    virtual int GetImageIndex() const;
    virtual int GetAllItemsImageIndex() const;
    virtual int GetAllItemsSelectedImageIndex() const;
    virtual int GetDeletedItemsImageIndex() const;
    virtual int GetDeletedItemsSelectedImageIndex() const;
    virtual int GetRootFolderImageIndex() const;
    virtual int GetRootFolderSelectedImageIndex() const;
    virtual int GetFolderImageIndex() const;
    virtual int GetFolderSelectedImageIndex() const;
    virtual TGeneralViewSettingRec GetDefaultGeneralViewSetting() const;
    virtual QString GetMainFieldName() const;
    virtual QStringList GetAbbreviationFieldNames() const;
    // The kind's name column and table as the kind table gives them (the inherited names for a
    // class that is no kind).
    QString GetNameFieldName() const override;
    QString GetTableName() const override;

    // The type id of the kind in the open file; asserts that the file has the kind.
    int GetInfoTypeID() const;
};

// The metaclass of an information kind as the TInfoObjectClass it is; asserts that it is one.
const TInfoObjectClass *AsInfoClass(const TDomainClass *AClass);

// A kind that overrides class functions derives its metaclass from
// TDomainClassOf<TKind, TInfoObject::TMetaClass> and names it in KQ_DOMAIN_CLASS_META; the others
// use KQ_DOMAIN_CLASS(TKind, TInfoObject).
using TInfoObjectMeta = TDomainClassOf<TInfoObject, TInfoObjectClass>;

class TInfoObject : public TQvModificationTrackObjectBase, public IDomainBatchObserver
{
    KQ_DOMAIN_CLASS_META(TInfoObject, TQvModificationTrackObjectBase, TInfoObjectMeta)

public:
    ~TInfoObject() override;

    const TInfoObjectClass *GetInfoClass() const
    {
        return static_cast<const TInfoObjectClass *>(GetDomainClass());
    }
    int GetInfoTypeID() const
    {
        return GetInfoClass()->GetInfoTypeID();
    }

    virtual QString GetCommentFieldName() const;
    virtual QString GetCommentCaption() const;
    // Prepares a copy made by the edit windows: the name becomes "复件 " + name.
    virtual void Duplicate();

    // True: in the recycle bin.
    bool GetDeletedFlag() const;
    void SetDeletedFlag(bool AValue);
    bool IsInRecycleBin() const override;

    // Created and loaded on first use.
    TInfoContacts *GetContacts();
    TInfoFolders *GetFolders();
    TInfoCategories *GetCategories();
    // The list already created for links to ALinkedClass (contact, folder, category); nullptr when
    // not created or for any other class.
    TAssociatedInfos *GetAssociatedInfos(const TDomainClass *ALinkedClass) const;
    TAssociatedInfos *GetAssociatedInfos(TAssociatedInfoType AType) const;
    bool IsContactsModified() const;
    bool IsFoldersModified() const;
    bool IsCategoriesModified() const;

    void AddContactsChangedHandler(const TInfoObjectHandler &AHandler);
    void RemoveContactsChangedHandler(const TInfoObjectHandler &AHandler);
    void AddCategoriesChangedHandler(const TInfoObjectHandler &AHandler);
    void RemoveCategoriesChangedHandler(const TInfoObjectHandler &AHandler);
    // Handler list of one kind of link; nullptr while nobody listens.
    TInfoObjectHandlers *GetChangeHandlers(TAssociatedInfoType AType) const;

    // The comment column of the row; nullptr when the table has none. Asserts that it is a blob.
    TField *GetCommentField() const;

    // The row or any created list is modified.
    bool GetModified() const override;
    void SetModified(bool AValue) override;

    // IDomainChangeObserver: new names and deletions of linked folders, categories and contacts.
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;
    // Batches of linked records: only a deletion for good takes them off the lists.
    bool FollowsBatch(const TDomainBatch &ABatch) const override;
    void BatchWritten(const TDomainBatch &ABatch) override;

protected:
    void InitNew() override;
    void AssignFrom(TDomainObject *ASource) override;
    void Changed() override;
    void RegisterObservers(bool ARegister) override;
    void LoadDetails() override;

private:
    TAssociatedInfos *EnsureList(TAssociatedInfoType AType, bool ALoad);
    void FreeLists();
    static int IndexOf(TAssociatedInfoType AType)
    {
        return static_cast<int>(AType);
    }
    // Which kind of link a notified object is; false for any other class.
    bool LinkTypeOf(TDomainObject *AObject, TAssociatedInfoType &AType) const;
    bool LinkTypeOfClass(const TDomainClass *AClass, TAssociatedInfoType &AType) const;

    std::unique_ptr<TAssociatedInfos> FLists[3];
    std::unique_ptr<TInfoObjectHandlers> FHandlers[3];
    // The contact class this object registered with, so that it unregisters from the same one.
    const TDomainClass *FObservedContactClass = nullptr;
};
