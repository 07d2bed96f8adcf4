/*
 * Decides what a save does with fields that were also changed by another save. ChangedInBoth finds
 * the fields that conflict, widening them to whole field groups. Resolve names those fields and
 * asks the hook the user interface set. SettleList asks the same question for a list kept beside
 * the row. Live TNoCancel scopes are counted, and while any exists, a Cancel answer is turned into
 * KeepThis.
 */
#include "foundation/domain/kqSaveConflict.h"

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "platform/system/SysUtils.h"

#include <algorithm>

namespace
{
TSaveConflicts::THook &Hook()
{
    // The hook is a function-local static, so it exists on first use from SetHook or Resolve. It
    // stays empty until SetHook is called.
    static TSaveConflicts::THook hook;
    return hook;
}

// This counts the TNoCancel objects alive now. Cancel is allowed only while it is zero.
int GNoCancel = 0;
} // namespace

void TSaveConflicts::SetHook(THook AHook)
{
    Hook() = std::move(AHook);
}

TSaveConflictChoice TSaveConflicts::Resolve(const TSaveConflict &AConflict)
{
    if (!Hook())
        return TSaveConflictChoice::KeepThis;
    const TSaveConflictChoice choice = Hook()(AConflict);
    // The hook may answer Cancel even when the conflict says it cannot be cancelled. That answer
    // is downgraded here, so callers never see Cancel where it is not allowed.
    if (choice == TSaveConflictChoice::Cancel && !AConflict.CanCancel)
        return TSaveConflictChoice::KeepThis;
    return choice;
}

namespace
{
// Whether the file's row AStored holds another value in ARow's field AField than the edit both
// started from and holds now.
bool ChangedInFile(const TDataSet *ARow, int AField, const TDataSet *AStored)
{
    // The field is matched by name, so the stored row may order its columns differently. A column
    // the stored row lacks counts as unchanged.
    const TField *stored = AStored->FindField(ARow->Fields(AField)->FieldName());
    if (stored == nullptr)
        return false;
    const QVariant shown = stored->Value();
    // This is true only when the stored value differs from both the start value and the current
    // value. With start 5 and edit 7, a stored 9 is a conflict. A stored 7 already agrees with the
    // edit, and a stored 5 is unchanged.
    return !TDataSetUtils::SameFieldValue(shown, ARow->EditStartValue(AField)) &&
           !TDataSetUtils::SameFieldValue(shown, ARow->Fields(AField)->Value());
}
} // namespace

QList<int> TSaveConflicts::ChangedInBoth(const TDomainObject *AObject, const TDataSet *ARow, const QList<int> &AFields,
                                         const TDataSet *AStored)
{
    QList<int> both;
    // Changed by this edit after all (not the same date to the millisecond), and in the file since
    // the edit began, to something else than this edit holds.
    for (int i : AFields)
        if (!TDataSetUtils::SameFieldValue(ARow->Fields(i)->Value(), ARow->EditStartValue(i)) &&
            ChangedInFile(ARow, i, AStored))
            both << i;
    if (AObject == nullptr)
        return both;
    for (const QStringList &group : AObject->GetFieldGroups())
    {
        QList<int> members;
        for (const QString &name : group)
            if (const TField *field = ARow->FindField(name))
                members << field->Index();
        const auto editedHere = [&](int AField) {
            return AFields.contains(AField) &&
                   !TDataSetUtils::SameFieldValue(ARow->Fields(AField)->Value(), ARow->EditStartValue(AField));
        };
        // A group counts only when this edit changed one member and the file changed some member,
        // possibly a different one. The whole group is then added.
        if (std::none_of(members.cbegin(), members.cend(), editedHere) ||
            std::none_of(members.cbegin(), members.cend(),
                         [&](int AField) { return ChangedInFile(ARow, AField, AStored); }))
            continue;
        for (int member : std::as_const(members))
            if (!both.contains(member))
                both << member;
    }
    // Group members are appended after the single fields. Sorting by index restores column order
    // for FieldNames.
    std::sort(both.begin(), both.end());
    return both;
}

TSaveConflictChoice TSaveConflicts::Resolve(TDomainObject *AObject, const TDataSet *ARow, const QList<int> &AFields)
{
    if (AFields.isEmpty())
        return TSaveConflictChoice::KeepThis;
    TSaveConflict conflict;
    conflict.Object = AObject;
    conflict.CanCancel = CancelAllowed();
    // Place is taken from the edited record, so AObject must have one when it is not null.
    conflict.Place = AObject ? AObject->GetEditedRecord()->GetEditPlace() : nullptr;
    for (int i : AFields)
        conflict.FieldNames << ARow->Fields(i)->FieldName();
    return Resolve(conflict);
}

void TSaveConflicts::SettleList(TDomainObject *AObject, const QString &AFieldName,
                                const std::function<void()> &AKeepStored)
{
    TSaveConflict conflict;
    conflict.Object = AObject;
    conflict.FieldNames = {AFieldName};
    conflict.CanCancel = CancelAllowed();
    switch (Resolve(conflict))
    {
    case TSaveConflictChoice::Cancel:
        // The empty EAbort ends the save quietly, with nothing written.
        throw EAbort(QString());
    case TSaveConflictChoice::KeepStored:
        AKeepStored();
        break;
    case TSaveConflictChoice::KeepThis:
        break;
    }
}

TSaveConflicts::TNoCancel::TNoCancel()
{
    ++GNoCancel;
}

TSaveConflicts::TNoCancel::~TNoCancel()
{
    --GNoCancel;
}

bool TSaveConflicts::CancelAllowed()
{
    return GNoCancel == 0;
}
