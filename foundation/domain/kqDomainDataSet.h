#pragma once

#include "foundation/core/kqContnrs.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The rows of a query as a sequence of domain objects: one row object of the wanted class views the
// current row, so moving the cursor moves the object. Adds a main filter and an extra filter that
// are combined, a stack of saved filter states and a stack of bookmarks.

// The filter options a list remembers with its filter. The data-set layer compares text the way
// each column's collation says (the program's columns ignore letter case) and knows no partial
// "*" compare, so the options are kept and restored with the filter state but change nothing of
// how rows are matched.
enum TFilterOption
{
    foCaseInsensitive = 1,
    foNoPartialCompare = 2
};
using TFilterOptions = int;

class TDomainDataSetState
{
public:
    bool Filtered = false;
    QString ExtraFilter;
    QString MainFilter;
    QString Bookmark;
    TFilterOptions FilterOptions = 0;
};

class TDomainDataSet
{
public:
    TDomainDataSet(const IDataSetSourcePtr &ASource, const TDomainClass *ADomainClass);
    virtual ~TDomainDataSet();
    TDomainDataSet(const TDomainDataSet &) = delete;
    TDomainDataSet &operator=(const TDomainDataSet &) = delete;

    const TDomainClass *GetDomainClass() const
    {
        return FDomainClass;
    }
    TDomainObject *GetRowObject() const
    {
        return FRowObject.get();
    }
    template <class T> T *GetRowObjectAs() const
    {
        return dynamic_cast<T *>(FRowObject.get());
    }
    IDataSetSourcePtr GetSource() const
    {
        return FSource;
    }
    TDataSet *GetDataSet() const
    {
        return FDataSet;
    }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const;
    bool Eof() const;
    void Edit();
    void Post();
    void Delete();

    // The cursor stands on a row and that row's key is AID.
    bool IsAtID(int AID) const;
    bool LocateID(int AID);
    bool LocateObject(TDomainObject *AObject);

    void SetFilter(const QString &AFilter);
    void SetExtraFilter(const QString &AFilter);
    // Sets the extra filter with filtering switched off: the view shows every row (rebuilt only
    // when it was filtered) and the filter text waits for FindFirst/FindNext or SetFiltered(true).
    void SetExtraFilterUnfiltered(const QString &AFilter);
    QString GetFilter() const
    {
        return FMainFilter;
    }
    QString GetExtraFilter() const
    {
        return FExtraFilter;
    }
    QString GetCombinedFilter() const;
    void SetFiltered(bool AValue);
    bool GetFiltered() const;
    void SetFilterOptions(TFilterOptions AValue);
    TFilterOptions GetFilterOptions() const
    {
        return FFilterOptions;
    }
    // Applies the combined filter; the cursor stays on its record when that still passes. A filter
    // the data set cannot parse raises its error, with cursor and controls restored.
    void ApplyFilter();

    // The next row meeting the filter text, also while not filtered; never raise.
    bool FindFirst();
    bool FindNext();
    // The same walk with a test in C++ instead of the filter text: from the first visible row, or
    // from the row after the current one, the first row ATest accepts (it gets the row's position
    // among the visible rows, for TDataSet::ValueAt) becomes current. No move when none does;
    // never raise.
    using TRowTest = std::function<bool(int ARow)>;
    bool FindFirstRow(const TRowTest &ATest);
    bool FindNextRow(const TRowTest &ATest);

    void PushState();
    void PopState();
    void SaveBookmark();
    // Goes back to the last saved bookmark when its row is still there; errors are swallowed.
    void RestoreBookmark();

protected:
    // Subclasses switch their data-set event handlers off and on.
    virtual void SetEventsEnabled(bool AEnabled);
    // Subclasses save an edited row before the filter changes.
    virtual void CommitPendingChanges();

private:
    // Saves pending edits, then runs AChange with controls off and puts the cursor back on its row.
    void RefilterKeepingRow(const std::function<void()> &AChange);
    bool FindRowFrom(int AStart, const TRowTest &ATest);

    std::vector<std::unique_ptr<TDomainDataSetState>> FStates;
    TStringStack FBookmarks;
    const TDomainClass *FDomainClass;
    TDomainObjectPtr FRowObject;
    QString FExtraFilter;
    QString FMainFilter;
    TFilterOptions FFilterOptions = 0;
    IDataSetSourcePtr FSource;
    TDataSet *FDataSet;
};

// The variant over a detached query whose rows are sorted in memory and may be appended to.
class TDomainDataSetEx : public TDomainDataSet
{
public:
    TDomainDataSetEx(const IDataSetSourcePtr &ASource, TkqConnectionBase *AConnection,
                     const TDomainClass *ADomainClass);

    TkqConnectionBase *GetConnection() const
    {
        return FConnection;
    }
    QString GetSort() const
    {
        return FOrderBy;
    }
    // Sorts the rows in memory; the same clause in other letter case does not sort again.
    void SetSort(const QString &AOrderBy);
    // A new row holding the object's values by column name; the cursor stays where it was.
    void AppendObject(TDomainObject *AObject);

private:
    TkqConnectionBase *FConnection;
    QString FOrderBy;
};
