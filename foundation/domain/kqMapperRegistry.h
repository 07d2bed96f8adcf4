#pragma once

#include "foundation/domain/kqDataMapperBase.h"

// Which mapper class serves which domain class: keyed by the domain class name (letter case
// ignored), with one default mapper class for every class without its own entry. No search
// through the domain class's ancestors.
class TMapperRegistry
{
public:
    static void RegisterMapper(const TDomainClass *ADomainClass, const TDataMapperClass *AMapperClass);
    static void SetDefaultMapperClass(const TDataMapperClass *AMapperClass);
    // Asserts when neither an entry nor a default exists.
    static const TDataMapperClass *GetMapperClass(const TDomainClass *ADomainClass);
    // Forgets every registration (tests and program end).
    static void Clear();
};
