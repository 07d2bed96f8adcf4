/*
 * Keeps an owned list of domain objects and, beside it, a list of those marked for deletion, then
 * writes the pending changes in one transaction. Objects come in through AddObject or
 * CreateFromDataSet (one clone per row), and marking never removes them, so indexes into the list
 * stay valid. SaveChanges deletes the marked stored objects, then saves the modified ones, and
 * resets what it saved if anything fails. FindDuplicate searches the list in memory and skips
 * marked objects.
 */
#include "foundation/domain/kqDomainObjectList.h"

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "platform/system/ScopeExit.h"

#include <algorithm>

namespace
{
// The comparison the data file makes: text without regard to letter case, NULL matching NULL (the
// database finder asks IS NULL), other values as field values compare.
bool SameValue(const QVariant &AStored, const QVariant &AWanted)
{
    const bool storedNull = !AStored.isValid() || AStored.isNull();
    const bool wantedNull = !AWanted.isValid() || AWanted.isNull();
    // Only two nulls match; a null against any value is a difference.
    if (storedNull || wantedNull)
        return storedNull && wantedNull;
    // If either side is text both are compared as text, so "abc" matches "ABC" and the number 5
    // matches "5".
    if (AStored.metaType().id() == QMetaType::QString || AWanted.metaType().id() == QMetaType::QString)
        return AStored.toString().compare(AWanted.toString(), Qt::CaseInsensitive) == 0;
    return TDataSetUtils::SameFieldValue(AStored, AWanted);
}

TkqConnectionBase *ConnectionOf(TDomainObject *AObject)
{
    return TDataMapper::GetMapperSource(AObject->GetDomainClass())->GetMapper()->GetConnection();
}
} // namespace

TDomainObjectList::TDomainObjectList() = default;

TDomainObjectList::~TDomainObjectList()
{
    // FDeleted holds raw pointers to objects owned by FItems, so it is emptied before any of them
    // is destroyed.
    FDeleted.clear();
    // Members go in reverse order of addition.
    while (!FItems.empty())
        FItems.pop_back();
}

std::unique_ptr<TDomainObjectList> TDomainObjectList::CreateFromDataSet(TDomainDataSet *ADomainDataSet)
{
    KQ_ASSERT(ADomainDataSet != nullptr);
    auto list = std::make_unique<TDomainObjectList>();
    TDataSet *dataSet = ADomainDataSet->GetDataSet();
    // Rewinds first; the row object is cloned at each position, so every row gives one list member
    // and the data set is left at Eof.
    dataSet->First();
    while (!dataSet->Eof())
    {
        // A clone is made as an object of the row object's class and carries what the row object
        // keeps beside its row.
        list->AddObject(ADomainDataSet->GetRowObject()->Clone(false));
        dataSet->Next();
    }
    return list;
}

int TDomainObjectList::AddObject(TDomainObjectPtr AObject)
{
    KQ_ASSERT(AObject != nullptr);
    // An object may appear only once; since items are only appended, the returned index stays the
    // object's position.
    KQ_ASSERT(IndexOf(AObject.get()) < 0);
    FItems.push_back(std::move(AObject));
    return static_cast<int>(FItems.size()) - 1;
}

TDomainObject *TDomainObjectList::GetItem(int AIndex) const
{
    KQ_ASSERT(AIndex >= 0 && AIndex < GetCount());
    return FItems[static_cast<size_t>(AIndex)].get();
}

int TDomainObjectList::IndexOf(const TDomainObject *AObject) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AObject)
            return static_cast<int>(i);
    return -1;
}

int TDomainObjectList::MarkDeleted(TDomainObject *AObject)
{
    KQ_ASSERT(IndexOf(AObject) >= 0);
    // The index returned is a position in FDeleted, not in FItems; marking the same object twice
    // returns its first position.
    const auto it = std::find(FDeleted.begin(), FDeleted.end(), AObject);
    if (it != FDeleted.end())
        return static_cast<int>(it - FDeleted.begin());
    FDeleted.push_back(AObject);
    return static_cast<int>(FDeleted.size()) - 1;
}

void TDomainObjectList::MarkAllDeleted()
{
    for (const TDomainObjectPtr &item : FItems)
        MarkDeleted(item.get());
}

bool TDomainObjectList::IsMarkedDeleted(TDomainObject *AObject) const
{
    return std::find(FDeleted.begin(), FDeleted.end(), AObject) != FDeleted.end();
}

bool TDomainObjectList::IsModified() const
{
    for (const TDomainObjectPtr &item : FItems)
    {
        if (IsMarkedDeleted(item.get()))
        {
            // A marked object that was never stored needs no delete, so it does not count as a
            // change.
            if (!item->IsNew())
                return true;
        }
        else if (item->GetModified())
            return true;
    }
    return false;
}

void TDomainObjectList::SaveChanges()
{
    std::vector<TDomainObject *> toDelete;
    // New objects marked deleted were never written, so they are left out of the deletes.
    for (TDomainObject *object : FDeleted)
        if (!object->IsNew())
            toDelete.push_back(object);
    std::vector<TDomainObject *> toSave;
    for (const TDomainObjectPtr &item : FItems)
        if (!IsMarkedDeleted(item.get()) && item->GetModified())
            toSave.push_back(item.get());
    if (toDelete.empty() && toSave.empty())
        return;

    // The outer transaction is opened on the connection of the first object to be written, a
    // delete if there is one.
    TkqConnectionBase *connection = ConnectionOf(!toDelete.empty() ? toDelete.front() : toSave.front());
    // Each save and delete runs in its own (nested) transaction; the outer one makes the batch
    // all or nothing.
    std::vector<std::pair<TDomainObject *, bool>> saved; // object, was new
    connection->BeginTrans();
    // The handler runs only when the scope is left by an exception, so a successful CommitTrans
    // undoes nothing.
    const TScopeFail rollback([&] {
        connection->RollbackTrans();
        // The members saved before the failure are not in the file after the rollback: they hold
        // their changes again, and new ones are new again.
        for (const auto &[object, wasNew] : saved)
        {
            if (wasNew)
                object->ClearID();
            object->SetModified(true);
        }
    });
    for (TDomainObject *object : toDelete)
        object->Delete();
    for (TDomainObject *object : toSave)
    {
        const bool wasNew = object->IsNew();
        object->Save();
        // Recorded only after Save returns, with whether the object was new before the save.
        saved.emplace_back(object, wasNew);
    }
    connection->CommitTrans();
}

void TDomainObjectList::Validate(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    if (TkqDataSchema *schema = TkqDataSchema::GetInstance(true))
        schema->Validate(AObject, this);
}

bool TDomainObjectList::FindDuplicate(const QString &AFieldNames, const QVariant &AValues,
                                      TDomainObject *AExcludeObject, int AExcludeID)
{
    // Field names are separated by ';'. One name takes AValues as it is; several take a list of
    // the same length, e.g. "Code;Name" with ("A1", "x").
    const QStringList names = AFieldNames.split(QLatin1Char(';'));
    QVariantList values;
    if (names.size() == 1)
        values << AValues;
    else
    {
        values = AValues.toList();
        KQ_ASSERT(values.size() == names.size());
    }
    for (const TDomainObjectPtr &item : FItems)
    {
        TDomainObject *object = item.get();
        if (IsMarkedDeleted(object) || object == AExcludeObject)
            continue;
        // MinInt means that no ID is excluded.
        if (AExcludeID != MinInt && object->GetID() == AExcludeID)
            continue;
        bool same = true;
        // All named fields must match for a duplicate; the loop stops at the first field that
        // differs.
        for (int i = 0; i < names.size() && same; ++i)
            same = SameValue(object->GetFieldValue(names[i]), values[i]);
        if (same)
            return true;
    }
    return false;
}
