/*
 * Implements the lists of a record's links and the metaclass that describes each information kind.
 * A TAssociatedInfos keeps linked keys with names and fills itself through its subclass's
 * LoadItems, which reaches the owner's mapper. Outside loading it passes each change to the
 * owner's handler list for its kind. TInfoObjectClass reads captions, images, table and name
 * column from the kind table row found by class name. TInfoObject creates each list on demand in
 * FLists, indexed by link type, and frees all of them on Changed. As an observer of folders,
 * categories and contacts, it renames or drops linked entries when those records change or are
 * deleted, one at a time or in batches.
 */
#include "model/records/InfoObject.h"

#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/core/kqMessages.h"

#include <QCollator>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>

KQ_DEFINE_DOMAIN_CLASS(TInfoObject)

namespace
{
const QString DeletedFlag = QStringLiteral("C_DeletedFlag");

// The mapper comes from the source stored in AHolder; each caller keeps AHolder in scope for as
// long as it uses the mapper.
TInfoObjectMapper *MapperOf(TInfoObject *AOwner, IDataMapperSourcePtr &AHolder)
{
    AHolder = TDataMapper::GetMapperSource(AOwner->GetDomainClass());
    auto *mapper = dynamic_cast<TInfoObjectMapper *>(AHolder->GetMapper());
    KQ_ASSERT(mapper != nullptr);
    return mapper;
}

// The contact class as the information units registered it; nullptr before the contact unit has.
const TDomainClass *ContactClass()
{
    // nullptr when the kind table has no contact row, or when no class is registered under its
    // GUID.
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(QStringLiteral("TContact"));
    return def == nullptr ? nullptr : TInfoTypeRegistry::FindInfoClass(def->GUID);
}
} // namespace

// TAssociatedInfos --------------------------------------------------------------------------------

TAssociatedInfos::TAssociatedInfos(TInfoObject *AOwner) : Base(true), FOwner(AOwner)
{
    KQ_ASSERT(AOwner != nullptr);
}

// Only the three link types are handled; any other value asserts and yields nullptr.
std::unique_ptr<TAssociatedInfos> TAssociatedInfos::Create(TInfoObject *AOwner, TAssociatedInfoType AType)
{
    switch (AType)
    {
    case TAssociatedInfoType::aitContact:
        return std::make_unique<TInfoContacts>(AOwner);
    case TAssociatedInfoType::aitFolder:
        return std::make_unique<TInfoFolders>(AOwner);
    case TAssociatedInfoType::aitCategory:
        return std::make_unique<TInfoCategories>(AOwner);
    }
    KQ_ASSERT(false);
    return nullptr;
}

void TAssociatedInfos::Add(int AID, const QString &AName)
{
    // A duplicate key is ignored, so each key appears at most once in the list.
    if (IndexOfID(AID) >= 0)
        return;
    Base::Add(new TAssociatedInfo(AID, AName.isEmpty() ? SkqUnnamed() : AName));
}

void TAssociatedInfos::Remove(int AID)
{
    const int index = IndexOfID(AID);
    if (index >= 0)
        Delete(index);
}

int TAssociatedInfos::IndexOfID(int AID) const
{
    // Linear search that returns the first match; the cost grows with the list length.
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ID == AID)
            return i;
    return -1;
}

bool TAssociatedInfos::ContainsID(int AID) const
{
    return IndexOfID(AID) >= 0;
}

bool TAssociatedInfos::ContainsAnyID(const QList<int> &AIDs) const
{
    return std::any_of(AIDs.begin(), AIDs.end(), [this](int id) { return ContainsID(id); });
}

QList<int> TAssociatedInfos::GetIDs() const
{
    QList<int> ids;
    for (const TAssociatedInfo *item : *this)
        ids << item->ID;
    return ids;
}

void TAssociatedInfos::RenameItem(int AID, const QString &AName)
{
    const int index = IndexOfID(AID);
    if (index < 0)
        return;
    // Only the name changes, so the modified flag stays as it is; the handlers are called directly
    // instead of through Changed.
    GetItem(index)->Name = AName.isEmpty() ? SkqUnnamed() : AName;
    CallHandlers();
}

QString TAssociatedInfos::GetNamesText() const
{
    QStringList names;
    for (const TAssociatedInfo *item : *this)
        names << item->Name;
    // Sorts a copy of the names with a Chinese collator. The sort is stable, so names the collator
    // counts as equal, such as ones that differ only in letter case, keep their list order.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString &A, const QString &B) { return collator.compare(A, B) < 0; });
    return names.join(QStringLiteral(", "));
}

void TAssociatedInfos::Load()
{
    {
        // FLoading is restored when this scope ends, even if LoadItems throws, so the handlers are
        // heard again after a failed load.
        const QScopedValueRollback<bool> loading(FLoading, true);
        if (FOwner->IsNew())
            Clear();
        else
            LoadItems();
    }
    // The base and the cleared modified flag are set only after a load that completed; if
    // LoadItems throws, neither is changed.
    FBaseIDs = GetIDs();
    SetModified(false);
}

TAssociatedInfo *TAssociatedInfos::CloneItem(int AIndex) const
{
    const TAssociatedInfo *item = GetItem(AIndex);
    return new TAssociatedInfo(item->ID, item->Name);
}

void TAssociatedInfos::Changed()
{
    CallHandlers();
}

void TAssociatedInfos::CallHandlers()
{
    // Items added by LoadItems reach no handler.
    if (FLoading)
        return;
    if (TInfoObjectHandlers *handlers = GetChangeHandlers())
        handlers->Call(FOwner);
}

TInfoObjectHandlers *TInfoContacts::GetChangeHandlers() const
{
    return GetOwner()->GetChangeHandlers(TAssociatedInfoType::aitContact);
}

void TInfoContacts::LoadItems()
{
    IDataMapperSourcePtr holder;
    MapperOf(GetOwner(), holder)->LoadContacts(this);
}

TInfoObjectHandlers *TInfoFolders::GetChangeHandlers() const
{
    return GetOwner()->GetChangeHandlers(TAssociatedInfoType::aitFolder);
}

void TInfoFolders::LoadItems()
{
    IDataMapperSourcePtr holder;
    MapperOf(GetOwner(), holder)->LoadFolders(this);
}

TInfoObjectHandlers *TInfoCategories::GetChangeHandlers() const
{
    return GetOwner()->GetChangeHandlers(TAssociatedInfoType::aitCategory);
}

void TInfoCategories::LoadItems()
{
    IDataMapperSourcePtr holder;
    MapperOf(GetOwner(), holder)->LoadCategories(this);
}

// TInfoObjectClass --------------------------------------------------------------------------------

const TInfoTypeDef *TInfoObjectClass::GetInfoTypeDef() const
{
    // The class name is the only key to the kind table, so a class whose name differs from the
    // table's must override this function.
    return TInfoTypeDefs::FindByClassName(ClassName());
}

namespace
{
const TInfoTypeDef &CheckedDef(const TInfoObjectClass *AClass)
{
    const TInfoTypeDef *def = AClass->GetInfoTypeDef();
    KQ_ASSERT(def != nullptr);
    return *def;
}
} // namespace

QUuid TInfoObjectClass::GetInfoTypeGUID() const
{
    return CheckedDef(this).GUID;
}

QString TInfoObjectClass::GetItemCaption() const
{
    return CheckedDef(this).Caption;
}

QString TInfoObjectClass::GetInfoTypeCaption() const
{
    return CheckedDef(this).Caption;
}

QString TInfoObjectClass::GetAllItemsCaption() const
{
    return QStringLiteral("所有") + GetInfoTypeCaption();
}

QString TInfoObjectClass::GetDeletedItemsCaption() const
{
    return QStringLiteral("已删除") + GetInfoTypeCaption();
}

QString TInfoObjectClass::GetMyItemsCaption() const
{
    return QStringLiteral("我的") + GetInfoTypeCaption();
}

int TInfoObjectClass::GetImageIndex() const
{
    return CheckedDef(this).ImageIndex;
}

int TInfoObjectClass::GetAllItemsImageIndex() const
{
    return CheckedDef(this).ImageIndex;
}

int TInfoObjectClass::GetAllItemsSelectedImageIndex() const
{
    return CheckedDef(this).ImageIndex;
}

int TInfoObjectClass::GetDeletedItemsImageIndex() const
{
    // These image indices are fixed here and not read from the kind table; a kind changes them by
    // overriding.
    return 20;
}

int TInfoObjectClass::GetDeletedItemsSelectedImageIndex() const
{
    return 20;
}

int TInfoObjectClass::GetRootFolderImageIndex() const
{
    return 64;
}

int TInfoObjectClass::GetRootFolderSelectedImageIndex() const
{
    return 64;
}

int TInfoObjectClass::GetFolderImageIndex() const
{
    return 18;
}

int TInfoObjectClass::GetFolderSelectedImageIndex() const
{
    return 19;
}

TGeneralViewSettingRec TInfoObjectClass::GetDefaultGeneralViewSetting() const
{
    TGeneralViewSettingRec setting;
    const TInfoTypeDef *def = GetInfoTypeDef();
    // A class that is no known kind gets an empty kind name, which matches no branch and so keeps
    // the struct's defaults.
    const QString kind = def == nullptr ? QString() : def->ClassName;
    // Kinds whose records are mostly text open with the comment pane showing.
    if (kind == QLatin1String("TDiary"))
    {
        setting.ShowComment = true;
        setting.DetailsCommentHeightPercent = 75.0;
    }
    else if (kind == QLatin1String("TNote") || kind == QLatin1String("TStickyNote"))
    {
        setting.ShowComment = true;
        setting.DetailsCommentHeightPercent = 50.0;
    }
    else if (kind == QLatin1String("TFavoriteURL"))
        setting.ShowComment = true;
    else if (kind == QLatin1String("TEmailAccount"))
    {
        setting.ShowDetails = true;
        setting.ShowDetailsFieldRange = 1;
        setting.DetailsCommentHeightPercent = 50.0;
    }
    else if (kind == QLatin1String("TContact"))
    {
        setting.ShowDetails = true;
        setting.ShowDetailsFieldRange = 1;
        setting.ShowComment = true;
        setting.CommentWidthPercent = 60.0;
    }
    return setting;
}

QString TInfoObjectClass::GetMainFieldName() const
{
    return GetNameFieldName();
}

QStringList TInfoObjectClass::GetAbbreviationFieldNames() const
{
    return QStringList();
}

QString TInfoObjectClass::GetNameFieldName() const
{
    const TInfoTypeDef *def = GetInfoTypeDef();
    // A class with no kind table row falls back to the inherited column and table names.
    return def == nullptr ? TQvModificationTrackObjectBase::TMetaClass::GetNameFieldName() : def->NameColumn;
}

QString TInfoObjectClass::GetTableName() const
{
    const TInfoTypeDef *def = GetInfoTypeDef();
    return def == nullptr ? TQvModificationTrackObjectBase::TMetaClass::GetTableName() : def->TableName;
}

int TInfoObjectClass::GetInfoTypeID() const
{
    // Each call looks the kind up by GUID in the manager; both the manager and the kind must exist
    // in the open file, or the assertions fire.
    TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
    KQ_ASSERT(mgr != nullptr);
    TInfoType *type = mgr->FindByGUID(GetInfoTypeGUID());
    KQ_ASSERT(type != nullptr);
    return type->GetID();
}

const TInfoObjectClass *AsInfoClass(const TDomainClass *AClass)
{
    auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}

// TInfoObject ---------------------------------------------------------------------------------------

TInfoObject::~TInfoObject()
{
    // The lists call back into this object's handlers while they go.
    for (auto &list : FLists)
        list.reset();
}

QString TInfoObject::GetCommentFieldName() const
{
    return QStringLiteral("C_Comment");
}

QString TInfoObject::GetCommentCaption() const
{
    return QStringLiteral("备注");
}

void TInfoObject::Duplicate()
{
    SetName(QStringLiteral("复件 %1").arg(GetName()));
}

bool TInfoObject::GetDeletedFlag() const
{
    return FieldByName(DeletedFlag)->AsBoolean();
}

bool TInfoObject::IsInRecycleBin() const
{
    // A record that was never stored is never in the recycle bin, whatever its flag says.
    return !IsNew() && GetDeletedFlag();
}

void TInfoObject::SetDeletedFlag(bool AValue)
{
    FieldByName(DeletedFlag)->SetAsBoolean(AValue);
}

TAssociatedInfos *TInfoObject::EnsureList(TAssociatedInfoType AType, bool ALoad)
{
    // IndexOf casts the enum value directly, so the three link types must map to slots 0 to 2 of
    // FLists.
    std::unique_ptr<TAssociatedInfos> &slot = FLists[IndexOf(AType)];
    if (!slot)
    {
        std::unique_ptr<TAssociatedInfos> list = TAssociatedInfos::Create(this, AType);
        // A list that failed to load is not kept half filled.
        if (ALoad)
            list->Load();
        // The slot is filled only after loading succeeds, so a failed load leaves it empty and the
        // next call creates and loads the list again.
        slot = std::move(list);
    }
    return slot.get();
}

TInfoContacts *TInfoObject::GetContacts()
{
    return static_cast<TInfoContacts *>(EnsureList(TAssociatedInfoType::aitContact, true));
}

TInfoFolders *TInfoObject::GetFolders()
{
    return static_cast<TInfoFolders *>(EnsureList(TAssociatedInfoType::aitFolder, true));
}

TInfoCategories *TInfoObject::GetCategories()
{
    return static_cast<TInfoCategories *>(EnsureList(TAssociatedInfoType::aitCategory, true));
}

TAssociatedInfos *TInfoObject::GetAssociatedInfos(TAssociatedInfoType AType) const
{
    // Never creates or loads a list; a list not yet used yields nullptr.
    return FLists[IndexOf(AType)].get();
}

bool TInfoObject::LinkTypeOf(TDomainObject *AObject, TAssociatedInfoType &AType) const
{
    return LinkTypeOfClass(AObject->GetDomainClass(), AType);
}

bool TInfoObject::LinkTypeOfClass(const TDomainClass *objectClass, TAssociatedInfoType &AType) const
{
    // Folder is checked before category and category before contact. A contact is matched by exact
    // class name, or by any subclass of the contact class captured in RegisterObservers.
    if (objectClass->InheritsFrom(TFolder::ClassInfo()))
        AType = TAssociatedInfoType::aitFolder;
    else if (objectClass->InheritsFrom(TCategory::ClassInfo()))
        AType = TAssociatedInfoType::aitCategory;
    else if (objectClass->ClassName() == QLatin1String("TContact") ||
             (FObservedContactClass != nullptr && objectClass->InheritsFrom(FObservedContactClass)))
        AType = TAssociatedInfoType::aitContact;
    else
        return false;
    return true;
}

TAssociatedInfos *TInfoObject::GetAssociatedInfos(const TDomainClass *ALinkedClass) const
{
    if (ALinkedClass == nullptr)
        return nullptr;
    if (ALinkedClass->InheritsFrom(TFolder::ClassInfo()))
        return GetAssociatedInfos(TAssociatedInfoType::aitFolder);
    if (ALinkedClass->InheritsFrom(TCategory::ClassInfo()))
        return GetAssociatedInfos(TAssociatedInfoType::aitCategory);
    // Contacts are matched here by exact class name only, not by the contact class registered in
    // RegisterObservers.
    if (ALinkedClass->ClassName() == QLatin1String("TContact"))
        return GetAssociatedInfos(TAssociatedInfoType::aitContact);
    return nullptr;
}

bool TInfoObject::IsContactsModified() const
{
    const TAssociatedInfos *list = GetAssociatedInfos(TAssociatedInfoType::aitContact);
    return list != nullptr && list->GetModified();
}

bool TInfoObject::IsFoldersModified() const
{
    const TAssociatedInfos *list = GetAssociatedInfos(TAssociatedInfoType::aitFolder);
    return list != nullptr && list->GetModified();
}

bool TInfoObject::IsCategoriesModified() const
{
    const TAssociatedInfos *list = GetAssociatedInfos(TAssociatedInfoType::aitCategory);
    return list != nullptr && list->GetModified();
}

TInfoObjectHandlers *TInfoObject::GetChangeHandlers(TAssociatedInfoType AType) const
{
    return FHandlers[IndexOf(AType)].get();
}

void TInfoObject::AddContactsChangedHandler(const TInfoObjectHandler &AHandler)
{
    auto &handlers = FHandlers[IndexOf(TAssociatedInfoType::aitContact)];
    if (!handlers)
        handlers = std::make_unique<TInfoObjectHandlers>();
    handlers->Add(AHandler);
}

void TInfoObject::RemoveContactsChangedHandler(const TInfoObjectHandler &AHandler)
{
    auto &handlers = FHandlers[IndexOf(TAssociatedInfoType::aitContact)];
    KQ_ASSERT(handlers != nullptr);
    handlers->Remove(AHandler);
}

void TInfoObject::AddCategoriesChangedHandler(const TInfoObjectHandler &AHandler)
{
    auto &handlers = FHandlers[IndexOf(TAssociatedInfoType::aitCategory)];
    if (!handlers)
        handlers = std::make_unique<TInfoObjectHandlers>();
    handlers->Add(AHandler);
}

void TInfoObject::RemoveCategoriesChangedHandler(const TInfoObjectHandler &AHandler)
{
    auto &handlers = FHandlers[IndexOf(TAssociatedInfoType::aitCategory)];
    KQ_ASSERT(handlers != nullptr);
    handlers->Remove(AHandler);
}

TField *TInfoObject::GetCommentField() const
{
    TField *field = GetDataSet()->FindField(GetCommentFieldName());
    if (field == nullptr)
        return nullptr;
    const TFieldType type = field->DataType();
    KQ_ASSERT(type == TFieldType::ftBlob || type == TFieldType::ftMemo);
    return field;
}

bool TInfoObject::GetModified() const
{
    if (TDomainObject::GetModified())
        return true;
    // Lists never created cannot be modified, so only the created lists are checked.
    return std::any_of(std::begin(FLists), std::end(FLists),
                       [](const auto &list) { return list && list->GetModified(); });
}

void TInfoObject::SetModified(bool AValue)
{
    // Only created lists get the flag; a list created later starts unmodified through Load.
    TQvModificationTrackObjectBase::SetModified(AValue);
    for (auto &list : FLists)
        if (list)
            list->SetModified(AValue);
}

void TInfoObject::InitNew()
{
    TQvModificationTrackObjectBase::InitNew();
    // A new record starts outside the recycle bin.
    SetDeletedFlag(false);
}

void TInfoObject::AssignFrom(TDomainObject *ASource)
{
    TQvModificationTrackObjectBase::AssignFrom(ASource);
    auto *source = dynamic_cast<TInfoObject *>(ASource);
    KQ_ASSERT(source != nullptr);
    // On assignment to itself the row has been assigned, and the lists are left as they are.
    if (source == this)
        return;
    // The source lists are created and loaded through the getters. The own lists are created
    // without loading, because Assign replaces their items. Index i is cast to the link type, so
    // this array must follow the enum's order: contact, folder, category.
    const TAssociatedInfos *sourceLists[] = {source->GetContacts(), source->GetFolders(), source->GetCategories()};
    for (int i = 0; i < 3; ++i)
    {
        TAssociatedInfos *own = EnsureList(static_cast<TAssociatedInfoType>(i), false);
        own->Assign(*sourceLists[i]);
        // The base is copied so that a later merge on the copy measures additions and removals
        // from the same stored state as the source.
        own->SetBaseIDs(sourceLists[i]->GetBaseIDs());
        // A copy of a stored record's unchanged links is unchanged too; a copy saved as a new
        // record gets all of its links written anyway.
        own->SetModified(sourceLists[i]->GetModified());
    }
}

void TInfoObject::FreeLists()
{
    for (auto &list : FLists)
        list.reset();
}

void TInfoObject::Changed()
{
    TQvModificationTrackObjectBase::Changed();
    // The lists are freed so that the next getter reloads them from the file. The handlers of each
    // link type are then called so that listeners read the lists again.
    FreeLists();
    for (const TAssociatedInfoType type :
         {TAssociatedInfoType::aitContact, TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory})
        if (TInfoObjectHandlers *handlers = GetChangeHandlers(type))
            handlers->Call(this);
}

void TInfoObject::RegisterObservers(bool ARegister)
{
    TQvModificationTrackObjectBase::RegisterObservers(ARegister);
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    // The contact class is captured on registration so that unregistering uses the same class even
    // if the registry changes. A nullptr class, before the contact unit registers, is skipped.
    if (ARegister)
        FObservedContactClass = ContactClass();
    for (const TDomainClass *linked : {static_cast<const TDomainClass *>(TCategory::ClassInfo()),
                                       static_cast<const TDomainClass *>(TFolder::ClassInfo()), FObservedContactClass})
    {
        if (linked == nullptr)
            continue;
        mgr->RegisterChangedObserver(this, linked, ARegister);
        mgr->RegisterDeletedObserver(this, linked, ARegister);
    }
    // Cleared only after the loop has unregistered from the captured class.
    if (!ARegister)
        FObservedContactClass = nullptr;
}

void TInfoObject::LoadDetails()
{
    TQvModificationTrackObjectBase::LoadDetails();
    // Creates and loads all three lists.
    GetContacts();
    GetFolders();
    GetCategories();
}

void TInfoObject::ObjectChanged(TDomainObject *AObject)
{
    TQvModificationTrackObjectBase::ObjectChanged(AObject);
    TAssociatedInfoType type;
    if (!LinkTypeOf(AObject, type))
        return;
    TAssociatedInfos *list = GetAssociatedInfos(type);
    if (list == nullptr)
        return;
    // Does nothing when the changed object's key is not in the list.
    list->RenameItem(AObject->GetID(), AObject->GetName());
    if (TInfoObjectHandlers *handlers = GetChangeHandlers(type))
        handlers->Call(this);
}

bool TInfoObject::FollowsBatch(const TDomainBatch &ABatch) const
{
    TAssociatedInfoType type;
    // Follows batches of any folder, category or contact class, whatever the batch kind;
    // BatchWritten filters further.
    return LinkTypeOfClass(ABatch.Class, type);
}

void TInfoObject::BatchWritten(const TDomainBatch &ABatch)
{
    // Records moved into or out of the recycle bin keep their links and names.
    if (ABatch.Kind != TDomainBatch::bkDeleted || ABatch.DeletedFlag >= 0)
        return;
    TAssociatedInfoType type;
    if (!LinkTypeOfClass(ABatch.Class, type))
        return;
    TAssociatedInfos *list = GetAssociatedInfos(type);
    if (list == nullptr)
        return;
    // The handlers are called once per batch, and only when something was removed. For example,
    // batch {5,7} against list {7,9} removes 7 and makes one call.
    bool removed = false;
    for (int id : ABatch.IDs)
        if (list->ContainsID(id))
        {
            list->Remove(id);
            removed = true;
        }
    if (removed)
        if (TInfoObjectHandlers *handlers = GetChangeHandlers(type))
            handlers->Call(this);
}

void TInfoObject::ObjectDeleted(TDomainObject *AObject)
{
    TQvModificationTrackObjectBase::ObjectDeleted(AObject);
    TAssociatedInfoType type;
    if (!LinkTypeOf(AObject, type))
        return;
    TAssociatedInfos *list = GetAssociatedInfos(type);
    // A deletion of a record that is not linked, or of a list not yet created, is ignored.
    if (list == nullptr || !list->ContainsID(AObject->GetID()))
        return;
    // A contact that only went into the recycle bin keeps its links, so that restoring it finds
    // them intact; only a deletion for good takes it off the list.
    if (dynamic_cast<TInfoObject *>(AObject) != nullptr &&
        TQvDataGateway::ObjectExists(AObject->GetDomainClass(), AObject->GetID()))
        return;
    list->Remove(AObject->GetID());
    if (TInfoObjectHandlers *handlers = GetChangeHandlers(type))
        handlers->Call(this);
}
