/*
 * Sets up and tears down the data-file layer: the SQLite file class, the default and info-type
 * mappers, the key generator and the schema. RegisterInfoTypeMgr separately adds the info-type
 * manager as a file listener. FinalizeDataFileUnits frees these together with the option
 * singletons.
 */
#include "DataFileRegistration.h"

#include "InfoTypeMgr.h"
#include "KeyGenerator.h"
#include "Options.h"
#include "OptionsNotificationMgr.h"
#include "QvDataMapperBase.h"
#include "QvDataSchema.h"
#include "QvSQLiteDBFile.h"
#include "kqMapperRegistry.h"

void RegisterDataFileUnits()
{
    TQvDBFileBase::RegisterFileClass<TQvSQLiteDBFile>();
    TMapperRegistry::SetDefaultMapperClass(TQvDataMapper::ClassInfo());
    TKeyGeneratorBase::RegisterGeneratorClass<TKeyGenerator>();
    TMapperRegistry::RegisterMapper(TInfoType::ClassInfo(), TInfoTypeMapper::ClassInfo());
    TQvDataSchema::Register();
}

void RegisterInfoTypeMgr()
{
    TQvDBFileBase::RegisterListener(TInfoTypeMgr::GetInstance(true));
}

void FinalizeDataFileUnits()
{
    TQvDBFileBase::Finalize();
    TKeyGeneratorBase::Unregister();
    TInfoTypeMgr::FreeInstance();
    TkqDataSchema::RegisterSchemaClass(nullptr);
    TOptions::FreeInstance();
    TLocal::FreeInstance();
    TOptionsNotificationMgr::FreeInstance();
}
