#pragma once

#include "model/datafile/QvDataMapperBase.h"

#include <QList>
#include <QString>

// Each information kind has a tree of folders under one root folder (T_Folder) and a flat set of
// categories (T_Category); records sit in folders and carry categories through T_InfoFolder and
// T_InfoCategory.

class TFolder : public TQvModificationTrackObjectBase
{
    KQ_DOMAIN_CLASS(TFolder, TQvModificationTrackObjectBase)

public:
    int GetInfoTypeID() const;
    void SetInfoTypeID(int AValue);
    // MinInt while the folder has no place yet (it gets one when saved).
    int GetOrder() const;
    void SetOrder(int AValue);
    // MinInt for the root folder of a kind.
    int GetParentID() const;
    void SetParentID(int AValue);
    bool IsRootFolder() const
    {
        return GetParentID() == MinInt;
    }

    // A new folder sorts after every folder of every kind.
    void PrepareForSave() override;
};

class TCategory : public TDomainObject
{
    KQ_DOMAIN_CLASS(TCategory, TDomainObject)

public:
    int GetInfoTypeID() const;
    void SetInfoTypeID(int AValue);
};

class TFolderMapper : public TQvModificationTrackObjectMapperBase
{
    KQ_MAPPER_CLASS(TFolderMapper)

public:
    // Deletes the folder's view settings, moves the records that were only in this folder to the
    // kind's root folder, drops the folder's other links, then the row. A folder with sub-folders
    // is refused by the database.
    void Delete(TDomainObject *AObject) override;
    void DeleteViewSettingsOfFolder(int AFolderID);
    void DetachInfosFromFolder(TFolder *AFolder);

    // Exchanges the places of two folders, in one transaction.
    static void SwapFolderOrders(int AFolderID1, int AFolderID2);
    static int GetInfoTypeIDOfFolder(int AFolderID);
};

class TCategoryMapper : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TCategoryMapper)

public:
    // Takes the category off every record, then deletes it.
    void Delete(TDomainObject *AObject) override;
};

class TFolderGateway
{
public:
    static bool FolderNameExists(int AInfoTypeID, int AParentID, const QString &AName);
    // In C_Order order.
    static IDataSetSourcePtr SelectFoldersOfInfoType(int AInfoTypeID, quint8 AMode);
    // C_ID, C_InfoTypeID, C_Name of every root folder.
    static IDataSetSourcePtr SelectRootFolders(quint8 AMode);
    static IDataSetSourcePtr SelectFoldersOfInfo(int AInfoTypeID, int AInfoID, quint8 AMode);
    // AParentID MinInt: the top level (the root folder).
    static IDataSetSourcePtr SelectChildFolders(int AInfoTypeID, int AParentID, quint8 AMode);
    static bool HasChildFolders(int AInfoTypeID, int AParentID);
    // The largest C_Order of all folders plus one; 1 for none.
    static int GetNextOrder();
};

class TCategoryGateway
{
public:
    static IDataSetSourcePtr SelectCategoriesOfInfo(int AInfoTypeID, int AInfoID, quint8 AMode);
    static IDataSetSourcePtr SelectCategoriesOfInfoType(int AInfoTypeID, quint8 AMode);
};

// Registers the folder and category mappers (start-up).
void RegisterFolderClasses();
