#pragma once

#include "foundation/domain/kqDataGatewayBase.h"
#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqDomainBase.h"
#include "platform/system/ScopeExit.h"

#include <utility>

// The persistence framework bound to the open data file: mappers and gateways that always work on
// its connection, and records that carry their creation and last-modification times.

// The connection of the open data file; asserts that one is open.
TkqConnectionBase *OpenDataFileConnection();

// Runs AWork in one transaction on the open data file: committed when it returns, rolled back
// when it throws.
template <class F> void RunInDataFileTransaction(F AWork)
{
    TkqConnectionBase *connection = OpenDataFileConnection();
    connection->BeginTrans();
    const TScopeFail rollback([connection] { connection->RollbackTrans(); });
    AWork();
    connection->CommitTrans();
}

// Lists filter their rows or only move to the first match.
enum class TLocateOrFilterType
{
    loftLocate,
    loftFilter
};

// A record whose table has C_CreationTime and C_LastModificationTime.
class TQvModificationTrackObjectBase : public TDomainObject
{
    KQ_DOMAIN_CLASS(TQvModificationTrackObjectBase, TDomainObject)

public:
    // NullDateTime when the column is NULL.
    TDateTime GetCreationTime() const;
    void SetCreationTime(TDateTime AValue);
    TDateTime GetLastModificationTime() const;
    void SetLastModificationTime(TDateTime AValue);
    // Stamps the current local time: as the creation time only once, as the last change always.
    void UpdateModificationTimes();
    // The same with a time taken once for many records.
    void UpdateModificationTimes(TDateTime ANow);
};

// The mapper of every product domain class without its own: it works on the open data file.
class TQvDataMapper : public TDataMapper
{
    KQ_MAPPER_CLASS(TQvDataMapper)

public:
    // Asserts that a data file is open.
    TkqConnectionBase *GetConnection() override;
};

// Stamps the modification times before every insert and update.
class TQvModificationTrackObjectMapperBase : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TQvModificationTrackObjectMapperBase)

public:
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
};

// The queries of TDataGateway on the open data file.
class TQvDataGateway
{
public:
    static TkqConnectionBase *GetConnection();
    static IDataSetSourcePtr SelectByID(const QString &ATable, const QString &AColumns, quint8 AMode, int AID,
                                        const QString &AKeyField);
    static IDataSetSourcePtr SelectAll(const QString &ATable, const QString &AOrderBy, const QString &AColumns,
                                       quint8 AMode);
    static IDataSetSourcePtr SelectByFieldValue(const QString &ATable, const QString &AColumns, quint8 AMode,
                                                int AValue, const QString &AFieldName);
    static IDataSetSourcePtr SelectByIDs(const QString &ATable, const QString &AColumns, quint8 AMode,
                                         const QList<int> &AIDs, const QString &AKeyField);
    static IDataSetSourcePtr SelectWhere(const QString &ATable, const QString &AOrderBy, const QString &AColumns,
                                         quint8 AMode, const QString &AWhere);
    static IkqPendingRowsPtr SelectWhereInBackground(const QString &ATable, const QString &AColumns, quint8 AMode,
                                                     const QString &AWhere, std::function<void()> ADone);
    // The rows AWhere selects with the columns AColumns read first and the others when needed
    // (TkqConnectionBase::OpenColumns); every column when AColumns is empty.
    static IDataSetSourcePtr SelectColumnsWhere(const QString &ATable, const QStringList &AColumns, quint8 AMode,
                                                const QString &AWhere);
    // The same rows (AColumns not empty) sorted in memory by AOrderBy, with the folded texts of the
    // columns AFolded that searches read, read where the user's thread stays free
    // (TkqConnectionBase::OpenColumnsInBackground); ADone runs when they can be taken.
    static IkqPendingRowsPtr SelectColumnsWhereInBackground(const QString &ATable, const QStringList &AColumns,
                                                            quint8 AMode, const QString &AWhere,
                                                            const QString &AOrderBy, const QStringList &AFolded,
                                                            std::function<void()> ADone);
    // The first and the last rowid of ATable (0 and -1 when it is empty): a read that goes through a
    // large table in parts, one range of rowids at a time, knows the ranges without reading it.
    static std::pair<qint64, qint64> RowIDRange(const QString &ATable);
    // The condition on a row's rowid that it lies in [AFrom, ATo].
    static QString RowIDCondition(qint64 AFrom, qint64 ATo);
    // Whether the class's table has a row with that key.
    static bool ObjectExists(const TDomainClass *AClass, int AID);
    // The highest key of the class's table (0 when it is empty): how large it has grown, known
    // without reading it.
    static qint64 HighestID(const TDomainClass *AClass);
};

// What a record is linked to: its contacts, folders or categories.
enum class TAssociatedInfoType
{
    aitContact = 0,
    aitFolder = 1,
    aitCategory = 2
};

// The statements on the link tables T_InfoContact, T_InfoFolder and T_InfoCategory.
class TAssociatedInfoTypeUtils
{
public:
    // "Contact", "Folder" or "Category": the link table is "T_Info" + word, its column "C_" + word + "ID".
    static QString GetWord(TAssociatedInfoType AType);
    static QString GetDeleteSQL(TAssociatedInfoType AType, int AInfoTypeID, int AInfoID);
    // C_ID and ANameColumn of every linked row of T_<word>.
    static QString GetSelectSQL(TAssociatedInfoType AType, const QString &ANameColumn, int AInfoTypeID, int AInfoID);
    static QString GetInsertSQL(TAssociatedInfoType AType, int AInfoTypeID, int AInfoID, int AAssociatedID);
};
