/*
 * Installs the data-file classes and the information-type manager at start-up, and frees them at
 * program end.
 */
#include "model/datafile/DataFileRegistration.h"

#include "model/records/InfoTypeMgr.h"
#include "model/datafile/KeyGenerator.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/datafile/QvDataSchema.h"
#include "model/datafile/QvSQLiteDBFile.h"
#include "foundation/domain/kqMapperRegistry.h"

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
    // GetInstance(true) asks for the manager to be created, and it is registered as a file
    // listener. The manager must already exist when a file opens.
    TQvDBFileBase::RegisterListener(TInfoTypeMgr::GetInstance(true));
}

void FinalizeDataFileUnits()
{
    // The data file finalises first, so its open file closes while the listeners, including the
    // information-type manager, still exist. They are freed after that.
    TQvDBFileBase::Finalize();
    TKeyGeneratorBase::Unregister();
    TInfoTypeMgr::FreeInstance();
    TkqDataSchema::RegisterSchemaClass(nullptr);
    TOptions::FreeInstance();
    TLocal::FreeInstance();
    TOptionsNotificationMgr::FreeInstance();
}
