#pragma once

#include "platform/system/Method.h"
#include "platform/db/TextBlocks.h"
#include "platform/system/SysUtils.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// Data sets and fields: the record layer every query result, every domain object's row and every
// grid goes through. A data set holds its rows in memory; whether a Post or Delete also writes to
// the database depends only on how its database opened it (see SQLiteDatabase.h):
//   - read-only:  rows can be read, never edited;
//   - detached:   edits change the rows in memory only;
//   - attached:   Post writes the row at once (INSERT, or an UPDATE naming only the changed columns
//                 and finding the row by its key alone) and Delete deletes it by key.

enum class TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};

enum class TFieldType
{
    ftUnknown,
    ftString,     // short text measured in bytes (ANSI semantics); not produced from declared types
    ftWideString, // VARCHAR(n)
    ftSmallint,   // SMALLINT
    ftInteger,    // INT, INTEGER
    ftWord,       // TINYINT (unsigned byte)
    ftLargeint,   // BIGINT
    ftBoolean,    // YESNO, BIT
    ftFloat,      // FLOAT, DOUBLE, REAL
    ftCurrency,   // CURRENCY, MONEY
    ftDateTime,   // DATETIME
    ftMemo,       // LONGTEXT, MEMO, TEXT
    ftBlob        // IMAGE, BLOB, LONGBINARY
};

// Maps a declared column type (as sqlite3_column_decltype gives it) to a field type and size.
TFieldType FieldTypeFromDeclType(const QString &ADeclType, int *ASize = nullptr);

struct TFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;          // VARCHAR(n): n; 0 otherwise
    bool Required = false; // NOT NULL
    bool InPrimaryKey = false;
    QString TableName;  // the table the column comes from, empty for expressions
    QString OriginName; // the column's name in that table
    // How a filter compares this text column: the collation the table declares for it (NOCASE,
    // BINARY or RTRIM); without a table, NOCASE, since the program compares text regardless of case.
    QString Collation = QStringLiteral("NOCASE");
};

enum TLocateOption
{
    loCaseInsensitive = 1,
    loPartialKey = 2
};
using TLocateOptions = int;

// Identifies a row; stays valid while the row exists, whatever the sort and filter.
using TBookmark = quint64;
constexpr TBookmark NullBookmark = 0;

// What data-aware controls (item models) are told.
enum class TDataEvent
{
    deFieldChange,   // a field of the current row was written; AInfo = field index
    deRecordChange,  // the current row's values changed as a whole (post, cancel); AInfo = RecNo()-1
    deDataSetChange, // rows inserted, deleted, re-sorted, re-filtered, reloaded
    deDataSetScroll, // the current row moved; AInfo = RecNo()-1
    deUpdateState    // the state changed (browse, edit, insert)
};

class TDataSet;
class TDataSetProvider;

class TField
{
public:
    TField(TDataSet *ADataSet, int AIndex, const TFieldDef &ADef);

    TDataSet *DataSet() const
    {
        return FDataSet;
    }
    int Index() const
    {
        return FIndex;
    }
    QString FieldName() const
    {
        return FDef.Name;
    }
    TFieldType DataType() const
    {
        return FDef.DataType;
    }
    int Size() const
    {
        return FDef.Size;
    }
    bool Required() const
    {
        return FDef.Required;
    }
    const TFieldDef &Def() const
    {
        return FDef;
    }
    bool IsBlob() const;   // ftBlob and ftMemo
    bool IsText() const;   // ftString, ftWideString, ftMemo
    bool IsNumber() const; // ftSmallint, ftInteger, ftWord, ftLargeint, ftFloat, ftCurrency

    // Values of the current row. Null is the invalid QVariant. Values have the field's own type:
    // int (ftSmallint, ftInteger, ftWord), qint64, bool, double, QDateTime (see SysUtils.h),
    // QString, QByteArray.
    bool IsNull() const;
    QVariant Value() const;
    // The value as the database holds it (before the current edit); Null for a new row.
    QVariant OldValue() const;
    // Writing converts the value to the field's type (raises EDatabaseError when it cannot) and
    // requires the data set to be in edit or insert state. Every write raises OnChange.
    void SetValue(const QVariant &AValue);
    void Clear();

    QString AsString() const;
    void SetAsString(const QString &AValue);
    int AsInteger() const;
    void SetAsInteger(int AValue);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    TDateTime AsDateTime() const; // Null reads as 0, as a date field does
    void SetAsDateTime(TDateTime AValue);
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &AValue);

    // Converts a value to this field's type without writing it (Null stays Null).
    QVariant ConvertValue(const QVariant &AValue) const;
    // Whether writing AValue would leave the field as it is: Null over Null, or the value it holds
    // once converted to its type. A value of which the type makes nothing is never held. A place
    // that writes what the user committed (a grid cell, a bound control) writes nothing then, so
    // that no field coupled to this one follows a change that was none.
    bool Holds(const QVariant &AValue) const;

    TEvent<TField *> OnChange;

private:
    TDataSet *FDataSet;
    int FIndex;
    TFieldDef FDef;
};

class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    // Structure. Setting the definitions makes an empty, active, detached data set.
    void SetFieldDefs(const QList<TFieldDef> &ADefs);
    // The same with the definitions of AStructure, sharing its look-up of fields by name: for the
    // many data sets made from one table's structure.
    void SetFieldDefsFrom(const TDataSet &AStructure);
    const QList<TFieldDef> &FieldDefs() const;
    int FieldCount() const;
    TField *Fields(int AIndex) const;
    TField *FieldByName(const QString &AName) const; // letter case ignored; raises EDatabaseError when missing
    TField *FindField(const QString &AName) const;   // nullptr when missing
    QStringList FieldNames() const;

    bool Active() const;
    void Close(); // drops the rows; state dsInactive
    QString CommandText() const;
    void SetCommandText(const QString &ASQL);
    // The values bound to the command's parameters (a requery binds them again).
    QVariantList CommandParams() const;
    void SetCommandParams(const QVariantList &AParams);

    // How the data set reaches the database.
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    bool CanModify() const;
    bool IsAttached() const; // a provider writes posts and deletes through to the database
    TDataSetProvider *Provider() const;
    void AttachProvider(TDataSetProvider *AProvider);
    void Detach(); // from now on edits stay in memory

    // State and editing.
    TDataSetState State() const;
    bool Modified() const;
    void SetModified(bool AValue);
    void Insert(); // a new row before the current one
    void Append(); // a new row at the end
    // On an empty data set: Insert; on a row that the database does not hold (yet): dsInsert. A data set
    // without a database holds every row once posted.
    void Edit();
    void Post(); // nothing outside edit and insert state
    void Cancel();
    void Delete();          // in insert state the same as Cancel
    void CheckBrowseMode(); // posts a pending edit; an unmodified one is cancelled (a new row disappears)
    // In an edit of a stored row (dsEdit): true, and AFields gets the fields whose values differ
    // from those the edit began with, in field order. Outside such an edit: false, AFields empty.
    bool EditedFields(QList<int> &AFields) const;
    // In an edit of a stored row: the value the field AField had when the edit began (what the
    // row held as read, or as last taken in by TakeStoredValue). Outside such an edit: invalid.
    QVariant EditStartValue(int AField) const;
    // In an edit of a stored row: the database now holds AValue in the field AField of the current
    // row (another save wrote it). The row takes it as its value, as what the database holds and
    // as the value the edit began with, so that it counts as no change of the edit and Modified
    // stays as it was. Controls are told; the field's OnChange is not raised.
    void TakeStoredValue(int AField, const QVariant &AValue);
    // In an edit of a stored row: the database now holds AStored in the field AField (another save
    // wrote it), and the row keeps its own value over it: the value counts as changed by the edit
    // and is written with it. Controls are not told (what they show stays).
    void KeepOverStoredValue(int AField, const QVariant &AStored);
    // Takes every row whose value of field AField AMatch accepts out of the rows, in memory only
    // (nothing is written through a provider), in one pass over the rows: for many rows that went
    // from the database together. Not while editing. The cursor stays on its row, or goes to the
    // row that takes the place of its removed one; controls are told once, and AfterScroll is
    // raised when the current row changed. Answers the number of rows removed.
    int RemoveRows(int AField, const std::function<bool(const QVariant &)> &AMatch);
    // Puts what AConvert makes of each value of the field AField in its place, in every row, in one
    // pass and in memory only: for values the database keeps in another form, converted as they are
    // read. A row takes its new value as if it had been read so (also as what the database holds);
    // nothing is written and no field's OnChange is raised. Rows lacking the field (partial rows) are
    // completed first, together. AConvert sees every value (Null too) before any row changes, so
    // that when it raises the rows stay as they were; over many rows it runs in several threads at
    // once, each on rows of its own, so what it shares it must guard. Rows keep their places in the view (a filter
    // is not applied again, as after a post) unless the sort reads the field: then they are sorted
    // again, the cursor staying on its row. Not while editing, nor on an attached data set
    // (EDatabaseError). Controls are told once. Answers the number of values changed.
    int ConvertColumn(int AField, const std::function<QVariant(const QVariant &)> &AConvert);
    // Rows taking what the database now holds for them, in memory only: each row ARows[i].first (a
    // bookmark, of a row shown or filtered out) takes the values of the row ARows[i].second of
    // ASource for every field of the same name, converted to this data set's types (a field
    // ASource lacks keeps its value). A row takes its new values as if it had been read so (also
    // as what the database holds); nothing is written and no field's OnChange is raised. A partial
    // row takes only the values it holds: the others are read when first asked for, from the
    // database as it is then, so no row is completed for this. Rows keep their places (a filter
    // is not applied again and a sort is kept up when next set, as for a posted row). Bookmarks of
    // rows no longer there are passed over. Not while editing, nor on an attached data set
    // (EDatabaseError). Controls are told once, when any value changed. Answers the number of rows
    // whose values changed.
    int RewriteRows(const TDataSet &ASource, const std::vector<std::pair<TBookmark, int>> &ARows);

    // Navigation over the visible rows (sorted and filtered).
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int ADistance);
    bool Bof() const;
    bool Eof() const;
    bool IsEmpty() const;
    int RecordCount() const; // visible rows
    int RecNo() const;       // 1-based; 0 when empty
    void SetRecNo(int AValue);

    // Reading any visible row without moving the cursor (grids draw many rows).
    QVariant ValueAt(int ARow, int AField) const;
    // The current row's values, one per field, as one shared copy (no value is copied until
    // either side changes); empty when there is no current row. A row read with its first fields
    // only is completed first, as a field's value would be (EDatabaseError when it cannot be).
    QVector<QVariant> CurrentValues() const;
    TBookmark BookmarkAt(int ARow) const;
    int RowOfBookmark(const TBookmark &ABookmark) const; // -1 when not visible

    // Locate: AFieldNames separated by ";"; AValues a single value or a QVariantList, one per name.
    // Without options the comparison is exact and letter case counts.
    bool Locate(const QString &AFieldNames, const QVariant &AValues, TLocateOptions AOptions);
    QVariant Lookup(const QString &AKeyFields, const QVariant &AKeyValues, const QString &AResultFields);

    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark &ABookmark) const;
    void GotoBookmark(const TBookmark &ABookmark); // raises EDatabaseError when not valid

    // Controls are not told of changes while disabled; enabling at the outermost level tells them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // The Before/After events are not raised while disabled (nested, counted).
    void DisableEvents();
    void EnableEvents();
    bool EventsDisabled() const;

    // Client-side sort: "C_Name, C_ID DESC" (ASC/DESC per column, letter case of names ignored).
    // NULLs sort first; text compares as the Chinese locale orders it, letter case ignored.
    // The cursor stays on its row; rows inserted later keep their place until the next sort.
    void SetSort(const QString &AOrderBy);
    QString Sort() const;

    // Client-side filter: a condition in the SQL form the program builds its WHERE clauses in
    // (=, <>, <, <=, >, >=, LIKE with %, _ and [..], IS [NOT] NULL, IN (...), AND, OR, NOT,
    // parentheses, quoted text, numbers, the connection's date-time literals). A condition that
    // cannot be parsed raises EDatabaseError from SetFilter (when filtered) or SetFiltered.
    // Applying a filter moves to the first row; rows posted later stay visible until the filter
    // is applied again.
    void SetFilter(const QString &ACondition);
    QString Filter() const;
    void SetFiltered(bool AValue);
    bool Filtered() const;
    bool FindFirst(); // first row meeting the filter text, also while not filtered
    bool FindNext();

    // Rows read with their first fields only (a list that shows a few columns of a wide table): rows
    // loaded from now on may hold just the first ALoadedCount values, and ACompleter reads the
    // others when one of them is first asked for, by any reader (a field, ValueAt, a sort, a filter,
    // a locate, an edit). It gets the rows to complete (each with its first ALoadedCount values)
    // and appends the missing values to each, in field order; a row it leaves short is taken as
    // gone from the database and its missing values as Null. It raises EDatabaseError when it
    // cannot read them: the rows stay as they were. New field definitions end it.
    using TRowCompleter = std::function<void(const std::vector<QVector<QVariant> *> &ARows)>;
    void SetPartialRows(int ALoadedCount, TRowCompleter ACompleter);
    // The fields every row holds from loading on (FieldCount() unless rows are partial).
    int LoadedFieldCount() const;
    // Makes the folded texts that LIKE conditions read (a quick filter, a locate) of the text
    // fields AFieldNames, for every row now, as their first use would: where the rows are read, so
    // that the first search is as quick as the next. Names of other fields, and of fields the rows
    // do not hold yet (partial rows), are passed over. These stay while rows are set aside
    // (ReleaseCaches) and follow every change of a row, as those made by a search do.
    void FoldTexts(const QStringList &AFieldNames);
    // Whether the folded texts of the field are there for every row, ready for a search.
    bool HasFoldedTexts(const QString &AFieldName) const;
    // Lets go of what makes filters and finds quick (the folded texts that filters and finds made
    // of the fields they read, the verdicts of the last find): for rows set aside a while. Made
    // again when next needed.
    void ReleaseCaches();
    // About how many bytes the rows take in memory, with their texts, order and search caches.
    qsizetype MemoryUsed() const;

    // Replaces all rows (used by the database when it loads or requeries). Values must already
    // have the fields' types; their texts may lie in ATexts, which the data set then keeps while
    // it holds the rows (values it gives out are copies of their own). The cursor goes to the
    // first row; state dsBrowse.
    void LoadRows(std::vector<QVector<QVariant>> &&ARows, bool AInDatabase, TTextBlocksPtr ATexts = {});
    // The same for rows read in parts, one after another in the order of the parts.
    void LoadRowParts(std::vector<std::vector<QVector<QVariant>>> &&AParts, bool AInDatabase,
                      TTextBlocksPtr ATexts = {});
    void AppendLoadedRow(QVector<QVariant> &&AValues, bool AInDatabase);

    // Events. AfterScroll is raised whenever the current row changes.
    TEvent<TDataSet *> BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit, BeforePost, AfterPost,
        BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TEvent<TDataSet *, TDataEvent, int> OnDataEvent;

    // Used by the provider to restore rows when a transaction is rolled back. A snapshot taken before
    // a post holds the values being posted with the original values and in-database flag from before
    // it; one taken before a delete (Deleted) holds the row as it was and its visible position.
    // Restoring a row that still exists puts back its original values and in-database flag and keeps
    // its newer values, so that saving again writes them; a deleted row comes back at its position.
    struct TRowSnapshot
    {
        TBookmark Bookmark = NullBookmark;
        QVector<QVariant> Values;
        QVector<QVariant> Original;
        bool InDatabase = false;
        bool Deleted = false;
        int Position = -1;
    };
    void RestoreRowSnapshot(const TRowSnapshot &ASnapshot);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    friend class TField;
};

// What an attached data set calls to write through. The SQLite database implements it.
class TDataSetProvider
{
public:
    virtual ~TDataSetProvider() = default;
    // AChanged lists the indexes of the fields whose values differ from AOriginal.
    virtual void ApplyInsert(TDataSet *ADataSet, const QVector<QVariant> &AValues) = 0;
    virtual void ApplyUpdate(TDataSet *ADataSet, const QVector<QVariant> &AOriginal, const QVector<QVariant> &AValues,
                             const QList<int> &AChanged) = 0;
    virtual void ApplyDelete(TDataSet *ADataSet, const QVector<QVariant> &AOriginal) = 0;
    // Called before a row is written or deleted, so that a rollback can restore it.
    virtual void RowChanging(TDataSet *ADataSet, const TDataSet::TRowSnapshot &ABefore) = 0;
    // The data set forgets its provider (it is destroyed or detached).
    virtual void DataSetDestroyed(TDataSet *ADataSet) = 0;
    // The data set has just been attached to this provider.
    virtual void DataSetAttached(TDataSet *ADataSet)
    {
    }
};
