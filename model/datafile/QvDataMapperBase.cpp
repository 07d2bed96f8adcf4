/*
 * Ties the persistence framework's mappers and gateways to the connection of the open data file,
 * which is fetched anew through GetDataFileConnection on each call. Tracked records get their
 * creation and last-modification times stamped in the Insert and Update overrides before the base
 * mapper writes them. The gateway passes each query on to TDataGateway with that connection, and
 * adds rowid-range and highest-key reads. The link-table helper builds SQL text for contacts,
 * folders and categories from one word per type.
 */
#include "model/datafile/QvDataMapperBase.h"

#include "model/datafile/QvDBFileBase.h"

KQ_DEFINE_DOMAIN_CLASS(TQvModificationTrackObjectBase)

namespace
{
// Column names shared by the getters and setters; every tracked class's table must have columns
// with exactly these names.
const QString CreationTime = QStringLiteral("C_CreationTime");
const QString LastModificationTime = QStringLiteral("C_LastModificationTime");
} // namespace

TDateTime TQvModificationTrackObjectBase::GetCreationTime() const
{
    return GetDateTimeField(CreationTime);
}

void TQvModificationTrackObjectBase::SetCreationTime(TDateTime AValue)
{
    SetDateTimeField(CreationTime, AValue);
}

TDateTime TQvModificationTrackObjectBase::GetLastModificationTime() const
{
    return GetDateTimeField(LastModificationTime);
}

void TQvModificationTrackObjectBase::SetLastModificationTime(TDateTime AValue)
{
    SetDateTimeField(LastModificationTime, AValue);
}

void TQvModificationTrackObjectBase::UpdateModificationTimes()
{
    UpdateModificationTimes(NowDateTime());
}

// The creation time is set only while it is still NullDateTime. A record inserted at t1 and
// updated at t2 keeps creation t1 and gets last modification t2.
void TQvModificationTrackObjectBase::UpdateModificationTimes(TDateTime ANow)
{
    if (GetCreationTime() == NullDateTime)
        SetCreationTime(ANow);
    SetLastModificationTime(ANow);
}

// Mappers use this asserting variant; TQvDataGateway::GetConnection hands back
// GetDataFileConnection's result without checking it.
TkqConnectionBase *OpenDataFileConnection()
{
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    return connection;
}

TkqConnectionBase *TQvDataMapper::GetConnection()
{
    return OpenDataFileConnection();
}

namespace
{
// A mapper used for a class not derived from TQvModificationTrackObjectBase stops at this
// assertion before anything is written.
TQvModificationTrackObjectBase *AsTracked(TDomainObject *AObject)
{
    auto *tracked = dynamic_cast<TQvModificationTrackObjectBase *>(AObject);
    KQ_ASSERT(tracked != nullptr);
    return tracked;
}
} // namespace

// The times are stamped before the base insert, so the row is written with them already set.
void TQvModificationTrackObjectMapperBase::Insert(TDomainObject *AObject)
{
    AsTracked(AObject)->UpdateModificationTimes();
    TQvDataMapper::Insert(AObject);
}

void TQvModificationTrackObjectMapperBase::Update(TDomainObject *AObject)
{
    AsTracked(AObject)->UpdateModificationTimes();
    TQvDataMapper::Update(AObject);
}

// Unlike OpenDataFileConnection, this does not assert, so with no file open every Select below
// receives nullptr.
TkqConnectionBase *TQvDataGateway::GetConnection()
{
    return GetDataFileConnection();
}

IDataSetSourcePtr TQvDataGateway::SelectByID(const QString &ATable, const QString &AColumns, quint8 AMode, int AID,
                                             const QString &AKeyField)
{
    return TDataGateway::SelectByID(GetConnection(), ATable, AColumns, AMode, AID, AKeyField);
}

IDataSetSourcePtr TQvDataGateway::SelectAll(const QString &ATable, const QString &AOrderBy, const QString &AColumns,
                                            quint8 AMode)
{
    return TDataGateway::SelectAll(GetConnection(), ATable, AOrderBy, AColumns, AMode);
}

IDataSetSourcePtr TQvDataGateway::SelectByFieldValue(const QString &ATable, const QString &AColumns, quint8 AMode,
                                                     int AValue, const QString &AFieldName)
{
    return TDataGateway::SelectByFieldValue(GetConnection(), ATable, AColumns, AMode, AValue, AFieldName);
}

IDataSetSourcePtr TQvDataGateway::SelectByIDs(const QString &ATable, const QString &AColumns, quint8 AMode,
                                              const QList<int> &AIDs, const QString &AKeyField)
{
    return TDataGateway::SelectByIDs(GetConnection(), ATable, AColumns, AMode, AIDs, AKeyField);
}

IDataSetSourcePtr TQvDataGateway::SelectWhere(const QString &ATable, const QString &AOrderBy, const QString &AColumns,
                                              quint8 AMode, const QString &AWhere)
{
    return TDataGateway::SelectWhere(GetConnection(), ATable, AOrderBy, AColumns, AMode, AWhere);
}

IkqPendingRowsPtr TQvDataGateway::SelectWhereInBackground(const QString &ATable, const QString &AColumns, quint8 AMode,
                                                          const QString &AWhere, std::function<void()> ADone)
{
    return TDataGateway::SelectWhereInBackground(GetConnection(), ATable, AColumns, AMode, AWhere, std::move(ADone));
}

// An empty column list falls back to SelectWhere with "*" and no order. Otherwise "WHERE " is put
// in front here, so AWhere must be a bare condition.
IDataSetSourcePtr TQvDataGateway::SelectColumnsWhere(const QString &ATable, const QStringList &AColumns, quint8 AMode,
                                                     const QString &AWhere)
{
    if (AColumns.isEmpty())
        return SelectWhere(ATable, QString(), QStringLiteral("*"), AMode, AWhere);
    return GetConnection()->OpenColumns(ATable, AColumns, QStringLiteral("WHERE ") + AWhere, AMode);
}

IkqPendingRowsPtr TQvDataGateway::SelectColumnsWhereInBackground(const QString &ATable, const QStringList &AColumns,
                                                                 quint8 AMode, const QString &AWhere,
                                                                 const QString &AOrderBy, const QStringList &AFolded,
                                                                 std::function<void()> ADone)
{
    // The background read needs explicit columns, and AWhere is passed on without the "WHERE "
    // prefix that SelectColumnsWhere adds.
    KQ_ASSERT(!AColumns.isEmpty());
    return GetConnection()->OpenColumnsInBackground(ATable, AColumns, AWhere, AMode, AOrderBy, AFolded,
                                                    std::move(ADone));
}

// Both aggregates come back in one row. An empty table gives a NULL minimum and so {0, -1}, which
// makes a loop from first to last run zero times. Rowids 3 to 10 give {3, 10}.
std::pair<qint64, qint64> TQvDataGateway::RowIDRange(const QString &ATable)
{
    const IDataSetSourcePtr source = GetConnection()->OpenQuery(
        QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(ATable), 0);
    const TDataSet *rows = source->GetDataSet();
    if (rows->IsEmpty() || rows->ValueAt(0, 0).isNull())
        return {0, -1};
    return {rows->ValueAt(0, 0).toLongLong(), rows->ValueAt(0, 1).toLongLong()};
}

// Both ends are inclusive, so (1, 500) gives "(rowid >= 1 AND rowid <= 500)". The parentheses let
// it be joined to another condition with AND.
QString TQvDataGateway::RowIDCondition(qint64 AFrom, qint64 ATo)
{
    return QStringLiteral("(rowid >= %1 AND rowid <= %2)").arg(AFrom).arg(ATo);
}

// It reads every column of the matching row with mode 0, only to test whether the result is empty.
bool TQvDataGateway::ObjectExists(const TDomainClass *AClass, int AID)
{
    KQ_ASSERT(AClass != nullptr);
    const IDataSetSourcePtr source =
        SelectByID(AClass->GetTableName(), QStringLiteral("*"), 0, AID, AClass->GetKeyFieldName());
    return !source->GetDataSet()->IsEmpty();
}

// MAX over an empty table yields one row holding NULL, and its toLongLong is 0, the same answer as
// the IsEmpty branch.
qint64 TQvDataGateway::HighestID(const TDomainClass *AClass)
{
    KQ_ASSERT(AClass != nullptr);
    const IDataSetSourcePtr source = GetConnection()->OpenQuery(
        QStringLiteral("SELECT MAX(%1) FROM %2").arg(AClass->GetKeyFieldName(), AClass->GetTableName()), 0);
    const TDataSet *rows = source->GetDataSet();
    return rows->IsEmpty() ? 0 : rows->ValueAt(0, 0).toLongLong();
}

// There is no default branch; a value outside the three cases reaches the assertion and returns an
// empty word.
QString TAssociatedInfoTypeUtils::GetWord(TAssociatedInfoType AType)
{
    switch (AType)
    {
    case TAssociatedInfoType::aitContact:
        return QStringLiteral("Contact");
    case TAssociatedInfoType::aitFolder:
        return QStringLiteral("Folder");
    case TAssociatedInfoType::aitCategory:
        return QStringLiteral("Category");
    }
    KQ_ASSERT(false);
    return QString();
}

// The integers go in through arg, so they need no quoting. (aitFolder, 5, 42) gives "DELETE FROM
// T_InfoFolder WHERE C_InfoTypeID = 5 AND C_InfoID = 42".
QString TAssociatedInfoTypeUtils::GetDeleteSQL(TAssociatedInfoType AType, int AInfoTypeID, int AInfoID)
{
    return QStringLiteral("DELETE FROM T_Info%1 WHERE C_InfoTypeID = %2 AND C_InfoID = %3")
        .arg(GetWord(AType))
        .arg(AInfoTypeID)
        .arg(AInfoID);
}

QString TAssociatedInfoTypeUtils::GetSelectSQL(TAssociatedInfoType AType, const QString &ANameColumn, int AInfoTypeID,
                                               int AInfoID)
{
    // The record's links by the link table's key, then the linked rows by theirs: a test of each
    // linked row instead would read the whole linked table (every contact) for each record. In
    // the linked table's own order, as a read of that table gives.
    const QString word = GetWord(AType);
    // The two-string arg fills %1 and %2 in one pass, so ANameColumn is inserted as is and must
    // name a column of T_<word>. The later int args then fill %3 and %4.
    return QStringLiteral("SELECT C_ID, %1 FROM T_%2 WHERE C_ID IN (SELECT C_%2ID FROM T_Info%2 WHERE "
                          "C_InfoTypeID = %3 AND C_InfoID = %4) ORDER BY T_%2.rowid")
        .arg(ANameColumn, word)
        .arg(AInfoTypeID)
        .arg(AInfoID);
}

QString TAssociatedInfoTypeUtils::GetInsertSQL(TAssociatedInfoType AType, int AInfoTypeID, int AInfoID,
                                               int AAssociatedID)
{
    // %1 appears twice and both are replaced: (aitContact, 1, 7, 3) gives "INSERT INTO
    // T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (1, 7, 3)".
    return QStringLiteral("INSERT INTO T_Info%1 (C_InfoTypeID, C_InfoID, C_%1ID) VALUES (%2, %3, %4)")
        .arg(GetWord(AType))
        .arg(AInfoTypeID)
        .arg(AInfoID)
        .arg(AAssociatedID);
}
