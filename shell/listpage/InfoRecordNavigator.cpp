/*
 * Holds the one process-wide record navigator in a file-local pointer that the setter replaces and
 * the getter returns.
 */
#include "shell/listpage/InfoRecordNavigator.h"

namespace
{
IInfoRecordNavigator *GNavigator = nullptr;
}

IInfoRecordNavigator *GetInfoRecordNavigator()
{
    return GNavigator;
}

void SetInfoRecordNavigator(IInfoRecordNavigator *ANavigator)
{
    GNavigator = ANavigator;
}
