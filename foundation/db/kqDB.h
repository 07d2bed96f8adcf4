#pragma once

#include "platform/db/DataSet.h"
#include "foundation/domain/ISerializableList.h"
#include "platform/system/SysUtils.h"
#include "foundation/core/kqTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The database as the rest of the program sees it: open and close, transactions, the three ways of
// opening a query, statement execution, empty data sets with a table's columns, and SQL literals.
// The one concrete connection is TkqSQLiteConnection (kqSQLiteDB).

class EkqDBException : public Exception
{
public:
    using Exception::Exception;
};

class EkqDBInvalidFileFormat : public EkqDBException
{
public:
    using EkqDBException::EkqDBException;
};

class EkqDBInvalidPassword : public EkqDBException
{
public:
    using EkqDBException::EkqDBException;
};

// The data file is held open by another program. It is an invalid file for callers that only know
// the two open errors, but carries a message of its own.
class EkqDBFileInUse : public EkqDBInvalidFileFormat
{
public:
    using EkqDBInvalidFileFormat::EkqDBInvalidFileFormat;
};

// The file could not be read at all, whatever its form: it does not exist, is a folder or a FIFO,
// may not be read, or the disk failed. Its message names the file and the cause.
class EkqDBCannotOpenFile : public EkqDBInvalidFileFormat
{
public:
    using EkqDBInvalidFileFormat::EkqDBInvalidFileFormat;
};

// A counted holder of one data set: domain objects and domain data sets reach their rows through
// it, and the data set dies with the last holder.
class IDataSetSource
{
public:
    virtual ~IDataSetSource() = default;
    virtual TDataSet *GetDataSet() const = 0;
    virtual void Insert() = 0;
    virtual void Edit() = 0;
    virtual void Delete() = 0;
    virtual void Post() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual void Last() = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual int FieldCount() const = 0;
    virtual TField *Fields(int AIndex) const = 0;
    virtual TField *FieldByName(const QString &AName) const = 0;
};
using IDataSetSourcePtr = std::shared_ptr<IDataSetSource>;

class TDataSetSource : public IDataSetSource
{
public:
    explicit TDataSetSource(std::unique_ptr<TDataSet> ADataSet);
    ~TDataSetSource() override;

    TDataSet *GetDataSet() const override
    {
        return FDataSet.get();
    }
    void Insert() override
    {
        FDataSet->Insert();
    }
    void Edit() override
    {
        FDataSet->Edit();
    }
    void Delete() override
    {
        FDataSet->Delete();
    }
    void Post() override
    {
        FDataSet->Post();
    }
    void First() override
    {
        FDataSet->First();
    }
    void Next() override
    {
        FDataSet->Next();
    }
    void Prior() override
    {
        FDataSet->Prior();
    }
    void Last() override
    {
        FDataSet->Last();
    }
    bool Bof() const override
    {
        return FDataSet->Bof();
    }
    bool Eof() const override
    {
        return FDataSet->Eof();
    }
    int FieldCount() const override
    {
        return FDataSet->FieldCount();
    }
    TField *Fields(int AIndex) const override
    {
        return FDataSet->Fields(AIndex);
    }
    TField *FieldByName(const QString &AName) const override
    {
        return FDataSet->FieldByName(AName);
    }

    static IDataSetSourcePtr Wrap(std::unique_ptr<TDataSet> ADataSet);

private:
    std::unique_ptr<TDataSet> FDataSet;
};

class TDataSetUtils
{
public:
    // For every field of ADest that ASource also has (by name, letter case ignored): equal non-null
    // values are left alone, a null source clears the destination, anything else is copied. Only
    // values that differ are written, so an attached data set's UPDATE stays small.
    static void CopyFieldValues(TDataSet *ASource, TDataSet *ADest);
    static void CopySourceFieldValues(const IDataSetSourcePtr &ASource, const IDataSetSourcePtr &ADest);
    // Whether two field values count as the same (dates to the millisecond, floats within tolerance).
    static bool SameFieldValue(const QVariant &A, const QVariant &B);
    // ARow, in an edit of a stored row, takes what ASaved's current row (the same record as saved
    // elsewhere, in the same form as ARow) holds in every field other than AEdited, where it
    // differs, as what the database holds (TDataSet::TakeStoredValue): the fields this edit
    // changed keep its values. Nothing when ASaved is empty.
    static void TakeStoredValues(TDataSet *ARow, const QList<int> &AEdited, const TDataSet *ASaved);
};

// Rows being read while the user's thread goes on (TkqConnectionBase::OpenColumnsInBackground).
class IkqPendingRows
{
public:
    virtual ~IkqPendingRows() = default;
    // The rows can be taken without waiting.
    virtual bool IsDone() const = 0;
    // Waits for the rows if need be and hands them over (once): those read in the background, or,
    // when the file changed meanwhile or that read failed, the same rows read again on the
    // connection itself, whose errors propagate.
    virtual IDataSetSourcePtr Take() = 0;
    // The rows are not wanted any more: the notification is not given, a read going on stops.
    virtual void Cancel() = 0;
};
using IkqPendingRowsPtr = std::shared_ptr<IkqPendingRows>;

class TkqConnectionBase;

// Rows a list showed, kept by the connection after the list went (TkqConnectionBase::KeepRows).
class IkqKeptRows
{
public:
    virtual ~IkqKeptRows() = default;
    // Asked when the connection wrote since the rows were last as the file holds them: whether
    // they still are (they took in what was written), from now on the point to compare with.
    // Here: they are not.
    virtual bool StillCurrent(TkqConnectionBase &AConnection);
};

// A row written on a connection (TkqConnectionBase::RowsWrittenSince).
struct TkqRowWrite
{
    qint64 Position; // the WritePosition the write made
    QString Table;
    qint64 RowId;
    bool Deleted;
};

class TkqConnectionBase
{
public:
    TkqConnectionBase();
    virtual ~TkqConnectionBase();
    TkqConnectionBase(const TkqConnectionBase &) = delete;
    TkqConnectionBase &operator=(const TkqConnectionBase &) = delete;

    void Open(const QString &AFileName, const QString &APassword);
    void Close();
    void ClearStructureCache();
    bool GetConnected() const
    {
        return DoGetConnected();
    }

    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() const = 0;
    // 0 outside a transaction; a transaction begun inside another one is one level deeper.
    virtual int GetTransactionLevel() const = 0;
    // Raised after the outermost transaction has been committed, and after a rollback has ended a
    // level (the level that ended: 1 for the outermost).
    TEvent<> AfterOutermostCommit;
    TEvent<int> AfterRollback;

    // Open modes: 0 read-only, 1 editable and detached, 2 editable and attached.
    IDataSetSourcePtr OpenQuery(const QString &ASQL, quint8 AMode);
    virtual IDataSetSourcePtr OpenReadOnly(const QString &ASQL) = 0;
    virtual IDataSetSourcePtr OpenDisconnected(const QString &ASQL) = 0;
    virtual IDataSetSourcePtr OpenEditable(const QString &ASQL) = 0;
    // The rows of ATable that ARest selects ("WHERE ..."), read with the columns AColumns and the key
    // first and the other columns when first needed; every column is there to read (see
    // TSQLiteDatabase::OpenColumns). Here: the whole rows at once.
    virtual IDataSetSourcePtr OpenColumns(const QString &ATable, const QStringList &AColumns, const QString &ARest,
                                          quint8 AMode);
    // What OpenColumns gives for the rows AWhere selects (a condition; empty: all), sorted in
    // memory by AOrderBy (an ORDER BY clause; empty: unsorted), with the folded texts of the text
    // columns AFolded that searches read (TDataSet::FoldTexts), read where the user's thread stays
    // free meanwhile. ADone (may be empty) runs in the user's thread once the rows can be taken,
    // unless they were cancelled. Here: read at once.
    virtual IkqPendingRowsPtr OpenColumnsInBackground(const QString &ATable, const QStringList &AColumns,
                                                      const QString &AWhere, quint8 AMode, const QString &AOrderBy,
                                                      const QStringList &AFolded, std::function<void()> ADone);
    // "WHERE AWhere", or nothing for an empty condition.
    static QString WhereClause(const QString &AWhere);
    // What OpenQuery gives for ASQL, read as OpenColumnsInBackground reads.
    virtual IkqPendingRowsPtr OpenQueryInBackground(const QString &ASQL, quint8 AMode, std::function<void()> ADone);
    // Makes ready now what reads in the background will need, so that the first one does not wait
    // for it. Here: nothing.
    virtual void PrepareBackgroundReads();
    // Runs exactly one statement; returns the rows affected.
    virtual int ExecSQL(const QString &ASQL) = 0;
    // The same with the values AParams bound to its parameters, in the form a posted row writes them.
    virtual int ExecSQL(const QString &ASQL, const QVariantList &AParams) = 0;

    // The rows of a list whose page went, kept so that the same list shows again at once: taken
    // back by the same key as long as nothing was written on this connection since they showed. Rows
    // written over are dropped at the next TakeKeptRows, and so are the oldest ones while those
    // kept take more than KeptBytesLimit of memory in all; closing the file drops every one.
    // Nothing is kept inside a transaction or where ChangeCount cannot tell.
    static constexpr qsizetype KeptBytesLimit = qsizetype(256) << 20;
    // ABytes: the memory the rows take (TDataSet::MemoryUsed); AChanges: ChangeCount when the rows
    // were last as the file holds them (when they showed).
    void KeepRows(const QString &AKey, std::unique_ptr<IkqKeptRows> ARows, qsizetype ABytes, qint64 AChanges);
    std::unique_ptr<IkqKeptRows> TakeKeptRows(const QString &AKey);
    void DropKeptRows();
    // A count that changes whenever this connection writes a row of a table other than the quiet
    // ones; -1 where it is not known.
    virtual qint64 ChangeCount() const;
    // A position that grows with every row this connection writes to a table other than the
    // quiet ones; -1 where it is not known.
    virtual qint64 WritePosition() const;
    // The rows written since APosition (a WritePosition), oldest first; false where that is not
    // known (here: never known).
    virtual bool RowsWrittenSince(qint64 APosition, std::vector<TkqRowWrite> &AWrites) const;
    // Tables whose writes ChangeCount leaves out: what the program stores as it goes (a list's
    // layout), which no list reads. Here: nothing is left out.
    virtual void SetQuietTables(const QStringList &ANames);

    // An empty data set with the table's columns: attached to the table, or in memory.
    IDataSetSourcePtr OpenEmptyTable(const QString &ATable, bool AConnected);
    TDataSet *GetTableStructure(const QString &ATable);
    // Column names of a table joined with ",": 0 all, 1 all but blobs, 2 any text, 3 short text.
    QString GetColumnList(const QString &ATable, quint8 AKind);

    bool IsConnectedSource(const IDataSetSourcePtr &ASource) const;
    virtual bool IsConnectedDataSet(TDataSet *ADataSet) const = 0;
    virtual void Requery(const IDataSetSourcePtr &ASource, const QString &ASQL) = 0;
    virtual void ApplySort(const IDataSetSourcePtr &ASource, const QString &AOrderBy, bool ARequery) = 0;

    // Literals. Every value that comes from a user or a file reaches SQL through these (or as a
    // bound parameter), never spliced raw.
    virtual QString IntToSQL(int AValue) const;
    virtual QString Int64ToSQL(qint64 AValue) const;
    virtual QString FloatToSQL(double AValue) const;
    virtual QString CurrToSQL(double AValue) const;
    virtual QString BoolToSQL(bool AValue) const;
    virtual QString StrToSQL(const QString &AValue) const;
    virtual QString WideStrToSQL(const QString &AValue) const;
    virtual QString DateTimeToSQL(TDateTime AValue) const = 0;
    QString VariantToSQL(const QVariant &AValue) const;
    virtual QString GetAnyCharsWildcard() const;
    virtual QString GetOneCharWildcard() const;
    virtual QString EscapeLikePattern(const QString &AText, quint8 AMode) const;
    virtual QString GetIsNullText() const;

protected:
    virtual std::unique_ptr<TDataSet> CreateTableDataSet(const QString &ATable, bool AEditable) = 0;
    virtual std::unique_ptr<TDataSet> CreateDataSetFromStructure(TDataSet *AStructure) = 0;
    virtual void DoOpen(const QString &AFileName, const QString &APassword) = 0;
    virtual void DoClose() = 0;
    virtual bool DoGetConnected() const = 0;

private:
    struct TStructureCache;
    std::unique_ptr<TStructureCache> FStructureCache;
    struct TKept
    {
        QString Key;
        std::unique_ptr<IkqKeptRows> Rows;
        qsizetype Bytes = 0;
        qint64 Changes = 0;
    };
    std::vector<TKept> FKept; // oldest first
};

// One column of a sort order. Published, so that grid layouts store it as XML.
class TFieldSortInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    // Stored as the enumeration's ordinal number.
    Q_PROPERTY(int SortDirection READ SortDirectionOrdinal WRITE SetSortDirectionOrdinal)

public:
    explicit TFieldSortInfo(QObject *AParent = nullptr);
    QString FieldName() const
    {
        return FFieldName;
    }
    void SetFieldName(const QString &AValue)
    {
        FFieldName = AValue;
    }
    TSortDirection SortDirection() const
    {
        return FSortDirection;
    }
    void SetSortDirection(TSortDirection AValue)
    {
        FSortDirection = AValue;
    }
    int SortDirectionOrdinal() const
    {
        return static_cast<int>(FSortDirection);
    }
    void SetSortDirectionOrdinal(int AValue);

private:
    QString FFieldName;
    TSortDirection FSortDirection = TSortDirection::sdAscending;
};

// The sort order of a list: its ORDER BY clause, stored with grid layouts.
class TDataSetSortInfo : public QObject, public ISerializableList
{
    Q_OBJECT

public:
    explicit TDataSetSortInfo(QObject *AParent = nullptr);
    ~TDataSetSortInfo() override;

    TFieldSortInfo *AddField(const QString &AFieldName, TSortDirection ADirection);
    TFieldSortInfo *GetFieldSortInfo(int AIndex) const;
    QString GetFieldName(int AIndex) const;
    TSortDirection GetDirection(int AIndex) const;

    // ISerializableList; AddNew appends an item with an empty column name, ascending.
    QObject *AddNew() override;
    void Clear() override;
    int GetCount() const override;
    QObject *GetItem(int AIndex) const override;

    // " ORDER BY A,B DESC"; empty without fields.
    QString GetOrderByClause() const;
    // ASQL with its own top-level ORDER BY clause replaced by AOrderBy (appended when it has
    // none). Only the clause itself counts: a column such as C_Order, a quoted text or an ORDER BY
    // inside parentheses is not taken for it.
    static QString ReplaceOrderBy(const QString &ASQL, const QString &AOrderBy);
    // The clause without the words ORDER BY, trimmed: "A,B DESC".
    static QString StripOrderBy(const QString &AOrderBy);

private:
    QList<TFieldSortInfo *> FItems;
};
