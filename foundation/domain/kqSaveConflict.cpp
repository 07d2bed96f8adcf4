#include "foundation/domain/kqSaveConflict.h"

namespace
{
TSaveConflicts::THook &Hook()
{
    static TSaveConflicts::THook hook;
    return hook;
}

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
    if (choice == TSaveConflictChoice::Cancel && !AConflict.CanCancel)
        return TSaveConflictChoice::KeepThis;
    return choice;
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
