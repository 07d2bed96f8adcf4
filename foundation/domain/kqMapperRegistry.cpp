/*
 * Holds a process-wide table from domain class names, folded to one letter case, to mapper
 * classes, plus one fallback class; the table lives in a function-local static built on first use,
 * and Clear empties both.
 */
#include "foundation/domain/kqMapperRegistry.h"

#include <QHash>

namespace
{
struct TRegistry
{
    QHash<QString, const TDataMapperClass *> Mappers; // keyed by the folded class name
    const TDataMapperClass *DefaultClass = nullptr;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}
} // namespace

void TMapperRegistry::RegisterMapper(const TDomainClass *ADomainClass, const TDataMapperClass *AMapperClass)
{
    KQ_ASSERT(ADomainClass != nullptr && AMapperClass != nullptr);
    Registry().Mappers.insert(ADomainClass->ClassName().toCaseFolded(), AMapperClass);
}

void TMapperRegistry::SetDefaultMapperClass(const TDataMapperClass *AMapperClass)
{
    Registry().DefaultClass = AMapperClass;
}

const TDataMapperClass *TMapperRegistry::GetMapperClass(const TDomainClass *ADomainClass)
{
    KQ_ASSERT(ADomainClass != nullptr);
    // A name registered as "Client" is found for "CLIENT"; with no entry the default is answered,
    // which may be null and then asserts.
    const TDataMapperClass *mapperClass =
        Registry().Mappers.value(ADomainClass->ClassName().toCaseFolded(), Registry().DefaultClass);
    KQ_ASSERT(mapperClass != nullptr);
    return mapperClass;
}

void TMapperRegistry::Clear()
{
    Registry().Mappers.clear();
    Registry().DefaultClass = nullptr;
}
