#include "WorkPageShower.h"

namespace
{
IWorkPageShower *GShower = nullptr;
}

IWorkPageShower *GetWorkPageShower()
{
    return GShower;
}

void SetWorkPageShower(IWorkPageShower *AShower)
{
    GShower = AShower;
}
