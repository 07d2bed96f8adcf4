/*
 * Implements the base domain object, which reads and writes its values through a data-set row
 * (FRowSource), and the class objects that stand for domain classes. Objects come from the static
 * Create, CreateOnSource and CreateCopy functions. These run a fixed order: Init, loading or
 * attaching the row, InitNew or AfterRead, clearing the modified flag, AfterCreate, then
 * RegisterObservers(true). Saving, deleting and validation go to a fresh mapper obtained for the
 * object's class. Field changes reach handlers through TFieldOnChangeInfos, which keeps paired
 * handlers from running inside each other. TDomainObjectDeleter runs BeforeDestruction before
 * freeing, so observers and destroy listeners are released while the object is still whole.
 */
#include "foundation/domain/kqDomainBase.h"

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/core/kqMessages.h"
#include "platform/system/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QVarLengthArray>

namespace
{
// Dates are doubles, so the null date is matched within a relative tolerance of one part in a
// trillion rather than by equality.
bool IsNullDateTimeValue(TDateTime AValue)
{
    return std::fabs(AValue - NullDateTime) <= NullDateTime * 1e-12;
}
} // namespace

void TDomainObjectDeleter::operator()(TDomainObject *AObject) const
{
    if (AObject == nullptr)
        return;
    // The deleter runs inside ~unique_ptr, where an exception ends the program: a hook that fails
    // is logged, and the object is freed all the same.
    try
    {
        AObject->BeforeDestruction();
    }
    catch (const std::exception &E)
    {
        qCritical("Freeing a domain object failed: %s", E.what());
    }
    catch (...)
    {
        qCritical("Freeing a domain object failed.");
    }
    // The object is freed even when the hook threw, so the owning pointer never keeps it alive.
    delete AObject;
}

// Class-level functions

QString TDomainClass::GetShortClassName() const
{
    // The first character of the class name is dropped. For example, "TPerson" becomes "Person",
    // and with table prefix "kq" the table becomes "kqPerson".
    return ClassName().mid(1);
}

QString TDomainClass::GetTableName() const
{
    return TkqDataSchema::GetTablePrefix() + GetShortClassName();
}

QString TDomainClass::GetKeyFieldName() const
{
    // Asked for with every key read or written: made once, with the column prefix.
    return TkqDataSchema::GetKeyColumnName();
}

QString TDomainClass::GetNameFieldName() const
{
    return TkqDataSchema::GetColumnPrefix() + QStringLiteral("Name");
}

void TDomainClass::ShowStoredRows(const IDataSetSourcePtr &ARows) const
{
    // A null or empty row set yields nothing.
    if (ARows == nullptr || ARows->GetDataSet()->IsEmpty())
        return;
    // Converted in memory only, never written back through to the file.
    if (ARows->GetDataSet()->IsAttached())
        ARows->GetDataSet()->Detach();
    // A temporary object built over the rows runs AfterRead on the current row and is freed on
    // return. Because it shares the row, the rows keep whatever AfterRead wrote into them.
    CreateOnSource(ARows, false, false, true);
}

bool TDomainClass::InheritsFrom(const TDomainClass *AClass) const
{
    // The walk starts at this class, so a class counts as inheriting from itself.
    for (const TDomainClass *c = this; c != nullptr; c = c->ClassParent())
        if (c == AClass)
            return true;
    return false;
}

QString TDomainObjectClass::ClassName() const
{
    return TDomainObject::StaticClassName();
}

TDomainObjectPtr TDomainObjectClass::Create(int AID, bool AConnected) const
{
    return TDomainObject::Create(AID, AConnected);
}

TDomainObjectPtr TDomainObjectClass::CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                                    bool ACallAfterRead) const
{
    return TDomainObject::CreateOnSource(ASource, AOwnCopy, AConnected, ACallAfterRead);
}

const TDomainObjectClass *TDomainObject::ClassInfo()
{
    static const TDomainObjectClass meta;
    return &meta;
}

// Field-change subscriptions

void TFieldOnChangeInfos::Add(TField *AField, const TMethod<> &AHandler)
{
    // Duplicates are kept, so the same handler added twice for a field runs twice per change.
    FItems.push_back({AField, AHandler});
}

bool TFieldOnChangeInfos::Remove(TField *AField, const TMethod<> &AHandler)
{
    // Only the first matching entry is removed, so one Remove undoes one Add.
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
    {
        if (it->Field == AField && it->Handler == AHandler)
        {
            FItems.erase(it);
            return true;
        }
    }
    return false;
}

// Pairs are kept by position in two parallel lists: entry i of FPairA goes with entry i of FPairB.
void TFieldOnChangeInfos::AddExclusivePair(const TMethod<> &AHandlerA, const TMethod<> &AHandlerB)
{
    FPairA.Add(AHandlerA);
    FPairB.Add(AHandlerB);
}

void TFieldOnChangeInfos::NotifyFieldChanged(TField *ASender)
{
    // A snapshot of the handlers of ASender, so that a handler may subscribe or unsubscribe while
    // it runs (only those: a field set by a handler comes back here, many times over for a change
    // that others follow).
    QVarLengthArray<TMethod<>, 4> handlers;
    for (const TFieldOnChangeInfo &info : FItems)
        if (info.Field == ASender)
            handlers.append(info.Handler);
    for (const TMethod<> &handler : handlers)
    {
        // A handler whose partner is running at this moment is skipped.
        if (FSuppressed.IndexOf(handler) >= 0)
            continue;
        // Every partner of this handler is collected, from either side of each pair, and
        // suppressed while it runs. Example: with the pair (A, B), if A sets a field that B
        // watches, the change comes back here, B is found in FSuppressed and is skipped.
        QVarLengthArray<TMethod<>, 4> partners;
        for (int i = 0; i < FPairA.GetCount(); ++i)
        {
            if (FPairA.GetItem(i) == handler)
                partners.push_back(FPairB.GetItem(i));
            if (FPairB.GetItem(i) == handler)
                partners.push_back(FPairA.GetItem(i));
        }
        for (const TMethod<> &partner : partners)
            FSuppressed.Add(partner);
        // The scope guard lifts the suppressions even when the handler throws.
        const TScopeExit cleanup([&] {
            for (const TMethod<> &partner : partners)
                FSuppressed.Remove(partner);
        });
        handler();
    }
}

// Construction and destruction

TDomainObject::TDomainObject() = default;

TDomainObject::~TDomainObject()
{
    // Signals are disconnected before the handler lists and the row are released, so a late scroll
    // or field signal cannot reach them.
    FAfterScrollConnection.Disconnect();
    FFieldConnections.clear();
    FFieldChangeInfos.reset();
    FChangeListeners.reset();
    FDestroyListeners.reset();
    FRowSource.reset();
}

void TDomainObject::BeforeDestruction()
{
    // This runs at most once, even when the deleter calls it again after an explicit call.
    if (FDestructionDone)
        return;
    FDestructionDone = true;
    // Every step runs even when one fails, so no listener keeps a pointer to a freed object;
    // the first failure is passed on.
    std::exception_ptr failure;
    // Each step is guarded on its own. Observers are unregistered before destroy listeners hear of
    // the object.
    try
    {
        RegisterObservers(false);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    try
    {
        if (FDestroyListeners)
            FDestroyListeners->Call(this);
    }
    catch (...)
    {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // The check that every BeginUpdate was matched by an EndUpdate is only made when no exception
    // is unwinding, since an exception may leave an update open.
    if (std::uncaught_exceptions() == 0)
        KQ_ASSERT(FUpdateCount == 0);
}

TDomainObjectPtr TDomainObject::Create(int AID, bool AConnected)
{
    // The smart pointer owns the object before construction runs, so a throw inside ConstructByID
    // frees it through the deleter.
    TDomainObjectPtr object(new TDomainObject());
    object->ConstructByID(AID, AConnected);
    return object;
}

TDomainObjectPtr TDomainObject::CreateOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                               bool ACallAfterRead)
{
    TDomainObjectPtr object(new TDomainObject());
    object->ConstructOnSource(ASource, AOwnCopy, AConnected, ACallAfterRead);
    return object;
}

TDomainObjectPtr TDomainObject::CreateCopy(TDomainObject *ASource, bool AConnected)
{
    TDomainObjectPtr object(new TDomainObject());
    object->ConstructCopy(ASource, AConnected);
    return object;
}

void TDomainObject::ConstructByID(int AID, bool AConnected)
{
    Init();
    // Whether the object is new is read back from the loaded row's key: a null key leads to
    // InitNew, any other key to AfterRead.
    TDataMapper::GetMapperSource(GetDomainClass())->Load(AID, this, AConnected);
    if (IsNew())
        InitNew();
    else
        AfterRead();
    FOwnsRow = true;
    // The flag is cleared after the init hooks, so values set by InitNew or AfterRead do not count
    // as edits.
    SetModified(false);
    AfterCreate();
    RegisterObservers(true);
}

void TDomainObject::ConstructOnSource(const IDataSetSourcePtr &ASource, bool AOwnCopy, bool AConnected,
                                      bool ACallAfterRead)
{
    KQ_ASSERT(ASource != nullptr);
    Init();
    if (AOwnCopy)
    {
        TField *keyField = ASource->GetDataSet()->FindField(GetKeyFieldName());
        // A source row without a key column, or with a null key, is loaded under MinInt, the value
        // IsNew treats as new.
        const int key = (keyField == nullptr || keyField->IsNull()) ? MinInt : keyField->AsInteger();
        IDataMapperSourcePtr mapper = TDataMapper::GetMapperSource(GetDomainClass());
        mapper->Load(key, this, AConnected);
        // Unsaved edits of the source row come along.
        mapper->CopyFieldValues(ASource, FRowSource);
    }
    else
    {
        // With a shared row the object follows the source's cursor, and every scroll is reported
        // through DataSetAfterScroll.
        FRowSource = ASource;
        FAfterScrollConnection = ASource->GetDataSet()->AfterScroll.Connect(this, &TDomainObject::DataSetAfterScroll);
    }
    // A shared row set that is empty and not being edited skips both init hooks.
    if (HasRecord())
    {
        if (IsNew())
            InitNew();
        else if (ACallAfterRead)
            AfterRead();
    }
    FOwnsRow = AOwnCopy;
    SetModified(false);
    AfterCreate();
    RegisterObservers(true);
}

void TDomainObject::ConstructCopy(TDomainObject *ASource, bool AConnected)
{
    KQ_ASSERT(ASource != nullptr);
    // The source's row is copied with its unsaved edits and without AfterRead; the AssignFrom hook
    // runs afterwards.
    ConstructOnSource(ASource->FRowSource, true, AConnected, false);
    AssignFrom(ASource);
}

TDomainObjectPtr TDomainObject::Clone(bool AConnected)
{
    // The copy is prepared for saving, not the original: cloning must not mark the original
    // changed nor put its row into edit state.
    TDomainObjectPtr copy = GetDomainClass()->CreateOnSource(FRowSource, true, AConnected, false);
    copy->AssignFrom(this);
    // PrepareForSave puts the copy's row into edit state, so a later save writes it.
    copy->PrepareForSave();
    copy->LoadDetails();
    return copy;
}

QString TDomainObject::GetNameOfID(const TDomainClass *AClass, int AID)
{
    // A whole unconnected object is loaded only to read its name, and it is freed on return.
    return AClass->Create(AID, false)->GetName();
}

QString TDomainObject::GetDisplayNameOfID(const TDomainClass *AClass, int AID)
{
    return AClass->Create(AID, false)->GetDisplayName();
}

// Record access

void TDomainObject::CheckSource() const
{
    KQ_ASSERT(FRowSource != nullptr);
}

TDataSet *TDomainObject::GetDataSet() const
{
    CheckSource();
    return FRowSource->GetDataSet();
}

TField *TDomainObject::FieldByName(const QString &AName) const
{
    CheckSource();
    return FRowSource->FieldByName(AName);
}

int TDomainObject::GetIntegerField(const QString &AName) const
{
    TField *field = FieldByName(AName);
    // A null field reads as MinInt and writing MinInt clears the field, so no-value round-trips
    // through these two accessors.
    return field->IsNull() ? MinInt : field->AsInteger();
}

void TDomainObject::SetIntegerField(const QString &AName, int AValue)
{
    TField *field = FieldByName(AName);
    if (AValue == MinInt)
        field->Clear();
    else
        field->SetAsInteger(AValue);
}

TDateTime TDomainObject::GetDateTimeField(const QString &AName) const
{
    TField *field = FieldByName(AName);
    // A null field reads as NullDateTime, and SetDateTimeField clears the field for that value.
    return field->IsNull() ? NullDateTime : field->AsDateTime();
}

void TDomainObject::SetDateTimeField(const QString &AName, TDateTime AValue)
{
    TField *field = FieldByName(AName);
    if (IsNullDateTimeValue(AValue))
        field->Clear();
    else
        field->SetAsDateTime(AValue);
}

QVariant TDomainObject::GetFieldValue(const QString &AName) const
{
    return FieldByName(AName)->Value();
}

int TDomainObject::GetID() const
{
    return GetIntegerField(GetKeyFieldName());
}

void TDomainObject::SetID(int AValue)
{
    SetIntegerField(GetKeyFieldName(), AValue);
}

void TDomainObject::ClearID()
{
    SetIntegerField(GetKeyFieldName(), MinInt);
}

bool TDomainObject::IsNew() const
{
    // A record is new exactly when its key is null, because GetID maps null to MinInt.
    return GetID() == MinInt;
}

bool TDomainObject::IsInRecycleBin() const
{
    return false;
}

QString TDomainObject::GetName() const
{
    return FieldByName(GetDomainClass()->GetNameFieldName())->AsString();
}

void TDomainObject::SetName(const QString &AValue)
{
    FieldByName(GetDomainClass()->GetNameFieldName())->SetAsString(AValue);
}

QString TDomainObject::GetDisplayName() const
{
    const QString name = GetName();
    // An empty name is shown as the SkqUnnamed text.
    return name.isEmpty() ? SkqUnnamed() : name;
}

bool TDomainObject::HasRecord() const
{
    TDataSet *dataSet = GetDataSet();
    const TDataSetState state = dataSet->State();
    // A row counts as present while it is being edited or inserted, or when the data set is not
    // empty (Bof and Eof both true means no rows).
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert || !(dataSet->Bof() && dataSet->Eof());
}

void TDomainObject::Edit()
{
    TDataSet *dataSet = GetDataSet();
    const TDataSetState state = dataSet->State();
    // Edit state is entered only when not already editing or inserting and the data set allows
    // changes. A read-only row is left as it is, with no error.
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert && dataSet->CanModify())
        dataSet->Edit();
}

bool TDomainObject::GetModified() const
{
    return GetDataSet()->Modified();
}

void TDomainObject::SetModified(bool AValue)
{
    GetDataSet()->SetModified(AValue);
}

QString TDomainObject::GetTableName() const
{
    return GetDomainClass()->GetTableName();
}

QString TDomainObject::GetKeyFieldName() const
{
    return GetDomainClass()->GetKeyFieldName();
}

// Persistence

void TDomainObject::Save()
{
    TDataMapper::GetMapperSource(GetDomainClass())->Save(this);
}

void TDomainObject::Delete()
{
    // A new object was never stored, so deleting it does nothing.
    if (!IsNew())
        TDataMapper::GetMapperSource(GetDomainClass())->Delete(this);
}

void TDomainObject::Validate()
{
    TDataMapper::GetMapperSource(GetDomainClass())->Validate(this);
}

void TDomainObject::ValidateDelete()
{
    // A new object has no stored record, so there is nothing to check.
    if (!IsNew())
        TDataMapper::GetMapperSource(GetDomainClass())->ValidateDelete(this);
}

// Change tracking

void TDomainObject::AddFieldChangeHandler(const QString &AFieldName, const TMethod<> &AHandler)
{
    TField *field = GetDataSet()->FindField(AFieldName);
    KQ_ASSERT(field != nullptr);
    if (!FFieldChangeInfos)
        FFieldChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    FFieldChangeInfos->Add(field, AHandler);
    // Each field gets one OnChange connection however many handlers it has; later handlers only
    // join the list.
    const bool connected = std::any_of(FFieldConnections.begin(), FFieldConnections.end(),
                                       [field](const auto &c) { return c.first == field; });
    if (!connected)
        FFieldConnections.emplace_back(field, field->OnChange.Connect(this, &TDomainObject::FieldChanged));
}

void TDomainObject::RemoveFieldChangeHandler(const QString &AFieldName, const TMethod<> &AHandler)
{
    KQ_ASSERT(FFieldChangeInfos != nullptr);
    TField *field = GetDataSet()->FindField(AFieldName);
    KQ_ASSERT(field != nullptr);
    // The field's connection stays after its last handler is removed; later changes simply find no
    // handler.
    FFieldChangeInfos->Remove(field, AHandler);
}

void TDomainObject::AddExclusiveHandlerPair(const TMethod<> &AHandlerA, const TMethod<> &AHandlerB)
{
    if (!FFieldChangeInfos)
        FFieldChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    FFieldChangeInfos->AddExclusivePair(AHandlerA, AHandlerB);
}

void TDomainObject::FieldChanged(TField *ASender)
{
    // Changes made between BeginUpdate and EndUpdate are not reported, and EndUpdate does not
    // replay them.
    if (FUpdateCount > 0 || !FFieldChangeInfos)
        return;
    FFieldChangeInfos->NotifyFieldChanged(ASender);
}

void TDomainObject::BeginUpdate()
{
    ++FUpdateCount;
}

void TDomainObject::EndUpdate()
{
    KQ_ASSERT(FUpdateCount > 0);
    --FUpdateCount;
}

void TDomainObject::AddChangeListener(const TMethod<TDomainObject *> &AMethod)
{
    if (!FChangeListeners)
        FChangeListeners = std::make_unique<TMethodList<TDomainObject *>>();
    FChangeListeners->Add(AMethod);
}

void TDomainObject::RemoveChangeListener(const TMethod<TDomainObject *> &AMethod)
{
    KQ_ASSERT(FChangeListeners != nullptr);
    FChangeListeners->Remove(AMethod);
}

void TDomainObject::AddDestroyListener(const TMethod<TDomainObject *> &AMethod)
{
    if (!FDestroyListeners)
        FDestroyListeners = std::make_unique<TMethodList<TDomainObject *>>();
    FDestroyListeners->Add(AMethod);
}

void TDomainObject::RemoveDestroyListener(const TMethod<TDomainObject *> &AMethod)
{
    KQ_ASSERT(FDestroyListeners != nullptr);
    FDestroyListeners->Remove(AMethod);
}

void TDomainObject::DataSetAfterScroll(TDataSet *)
{
    // A scroll moves the object to another record. The subclass hook runs before the outside
    // listeners.
    Changed();
    if (FChangeListeners)
        FChangeListeners->Call(this);
}

IDomainMementoPtr TDomainObject::CreateMemento()
{
    // A memento is an unconnected clone. Restoring it copies its field values back into the
    // object's row.
    return std::make_shared<TDomainMemento>(Clone(false));
}

void TDomainObject::RestoreMemento(const IDomainMementoPtr &AMemento)
{
    KQ_ASSERT(AMemento != nullptr);
    AMemento->Restore(this);
}

bool TDomainObject::HasFieldValues(const QString &AFieldNames, const QVariant &AValues)
{
    // The check runs on an unconnected clone whose pending edit is posted, so Locate sees the
    // current values while this object's row and cursor stay untouched.
    TDomainObjectPtr copy = Clone(false);
    TDataSet *dataSet = copy->GetDataSet();
    if (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert)
        dataSet->Post();
    return dataSet->Locate(AFieldNames, AValues, 0);
}

// Mapper hooks

void TDomainObject::SetDataSetSource(const IDataSetSourcePtr &ASource)
{
    // The row can be set only once, by a mapper filling an object that has no row yet.
    KQ_ASSERT(FRowSource == nullptr);
    FRowSource = ASource;
}

void TDomainObject::PrepareForSave()
{
    Edit();
}

void TDomainObject::BeforeSave()
{
    Edit();
}

void TDomainObject::BeforeWrite()
{
}

void TDomainObject::AfterRead()
{
}

QStringList TDomainObject::GetDerivedFieldNames() const
{
    return {};
}

void TDomainObject::DeriveFields()
{
}

const TDomainObject *TDomainObject::GetEditedRecord() const
{
    return this;
}

QList<QStringList> TDomainObject::GetFieldGroups() const
{
    return {};
}

// Widens a set of field indexes: any group with a member in AFields brings in all of its members
// found in the row. Example: with the group {Given, Surname} at indexes 3 and 4, AFields {4, 7}
// becomes {3, 4, 7}.
QList<int> TDomainObject::WithFieldGroups(const QList<int> &AFields) const
{
    const QList<QStringList> groups = GetFieldGroups();
    if (groups.isEmpty() || AFields.isEmpty())
        return AFields;
    const TDataSet *row = GetDataSet();
    QList<int> fields = AFields;
    for (const QStringList &group : groups)
    {
        QList<int> members;
        bool touched = false;
        for (const QString &name : group)
            if (const TField *field = row->FindField(name))
            {
                members << field->Index();
                touched = touched || AFields.contains(field->Index());
            }
        if (touched)
            for (int member : std::as_const(members))
                if (!fields.contains(member))
                    fields << member;
    }
    std::sort(fields.begin(), fields.end());
    return fields;
}

bool TDomainObject::TakeInSavedElsewhere(const TDataSet *ASaved)
{
    TDataSet *row = GetDataSet();
    QList<int> edited;
    // Only works when the row knows which fields its edit changed; otherwise nothing is taken and
    // the result is false.
    if (!row->EditedFields(edited))
        return false;
    // The edited fields are passed together with their whole groups, so a group touched by this
    // edit is handled as one.
    TDataSetUtils::TakeStoredValues(row, WithFieldGroups(edited), ASaved);
    // Fields computed from others follow the values now held (a surname saved elsewhere beside a
    // given name typed here) when this edit changed them.
    const QStringList derived = GetDerivedFieldNames();
    for (int i : std::as_const(edited))
        if (derived.contains(row->Fields(i)->FieldName(), Qt::CaseInsensitive))
        {
            DeriveFields();
            break;
        }
    return true;
}

void TDomainObject::ObjectInserted(TDomainObject *)
{
}

void TDomainObject::ObjectChanged(TDomainObject *)
{
}

void TDomainObject::ObjectDeleted(TDomainObject *)
{
}

void TDomainObject::Init()
{
}

void TDomainObject::InitNew()
{
}

void TDomainObject::AssignFrom(TDomainObject *)
{
}

void TDomainObject::Changed()
{
}

void TDomainObject::AfterCreate()
{
}

void TDomainObject::RegisterObservers(bool)
{
}

void TDomainObject::LoadDetails()
{
}

// Memento

TDomainMemento::TDomainMemento(TDomainObjectPtr ASnapshot) : FSnapshot(std::move(ASnapshot))
{
}

void TDomainMemento::Restore(TDomainObject *AObject)
{
    // The snapshot must be of the same domain class as the object it restores.
    KQ_ASSERT(AObject != nullptr && AObject->GetDomainClass() == FSnapshot->GetDomainClass());
    TDataMapper::CopyFieldValues(FSnapshot->GetRowSource(), AObject->GetRowSource());
}
