/*
 * Wraps a data set from an IDataSetSource together with a row object created on the same source,
 * and forwards navigation and editing calls to the data set. Filtering combines a main and an
 * extra filter text. Filter changes go through RefilterKeepingRow, which pushes a bookmark onto
 * FBookmarks, applies the change with controls disabled and restores the bookmark afterwards.
 * PushState and PopState snapshot the filter texts, filtered flag, options and bookmark on
 * FStates. The Find methods turn any std::exception into false. TDomainDataSetEx adds in-memory
 * sorting through its connection and appending rows copied from an object.
 */
#include "foundation/domain/kqDomainDataSet.h"
#include "platform/system/ScopeExit.h"

#include <algorithm>

TDomainDataSet::TDomainDataSet(const IDataSetSourcePtr &ASource, const TDomainClass *ADomainClass)
    : FDomainClass(ADomainClass), FSource(ASource)
{
    KQ_ASSERT(ASource != nullptr && ADomainClass != nullptr);
    FDataSet = ASource->GetDataSet();
    // The row object is created on the same source, so it reads whichever row the data set's
    // cursor stands on.
    FRowObject = ADomainClass->CreateOnSource(ASource, false, false, true);
}

TDomainDataSet::~TDomainDataSet()
{
    // The row object first: it leaves the data set's scroll event before the data set can go.
    FRowObject.reset();
    // The row object is reset before the states are cleared, and both happen before the remaining
    // members are destroyed.
    FStates.clear();
}

void TDomainDataSet::First()
{
    FDataSet->First();
}

void TDomainDataSet::Last()
{
    FDataSet->Last();
}

void TDomainDataSet::Next()
{
    FDataSet->Next();
}

void TDomainDataSet::Prior()
{
    FDataSet->Prior();
}

bool TDomainDataSet::Bof() const
{
    return FDataSet->Bof();
}

bool TDomainDataSet::Eof() const
{
    return FDataSet->Eof();
}

void TDomainDataSet::Edit()
{
    FDataSet->Edit();
}

void TDomainDataSet::Post()
{
    FDataSet->Post();
}

void TDomainDataSet::Delete()
{
    FDataSet->Delete();
}

bool TDomainDataSet::IsAtID(int AID) const
{
    // Bof and Eof together mean the view has no rows, so the row object's ID is not read.
    if (FDataSet->Bof() && FDataSet->Eof())
        return false;
    return FRowObject->GetID() == AID;
}

bool TDomainDataSet::LocateID(int AID)
{
    // If the cursor is already on the key, no Locate runs, so the cursor does not move.
    if (IsAtID(AID))
        return true;
    // Searches the class's key field for AID with no locate options.
    return FDataSet->Locate(FDomainClass->GetKeyFieldName(), AID, 0);
}

bool TDomainDataSet::LocateObject(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    return LocateID(AObject->GetID());
}

void TDomainDataSet::SetFilter(const QString &AFilter)
{
    // A pending row is saved before the filter texts change, so that a refused save leaves them.
    CommitPendingChanges();
    // The text is trimmed, and a new main filter drops the extra filter.
    FMainFilter = AFilter.trimmed();
    FExtraFilter.clear();
    ApplyFilter();
}

void TDomainDataSet::SetExtraFilter(const QString &AFilter)
{
    CommitPendingChanges();
    FExtraFilter = AFilter.trimmed();
    ApplyFilter();
}

void TDomainDataSet::SetExtraFilterUnfiltered(const QString &AFilter)
{
    CommitPendingChanges();
    FExtraFilter = AFilter.trimmed();
    // Combined after FExtraFilter is set, so the text that waits includes the new extra filter.
    const QString filter = GetCombinedFilter();
    // The view is rebuilt only when it was filtered; setting the text afterwards does not narrow
    // the rows, because filtering is already off.
    if (FDataSet->Filtered())
        RefilterKeepingRow([this] { FDataSet->SetFiltered(false); });
    FDataSet->SetFilter(filter);
}

QString TDomainDataSet::GetCombinedFilter() const
{
    // With main "A=1" and extra "B=2" the result is "(A=1) AND (B=2)". With only one set, that one
    // is returned unchanged; with neither, the result is empty.
    if (!FMainFilter.isEmpty() && !FExtraFilter.isEmpty())
        return QStringLiteral("(%1) AND (%2)").arg(FMainFilter, FExtraFilter);
    return FMainFilter.isEmpty() ? FExtraFilter : FMainFilter;
}

void TDomainDataSet::ApplyFilter()
{
    RefilterKeepingRow([this] {
        const QString filter = GetCombinedFilter();
        FDataSet->SetFilter(filter);
        // An empty combined filter switches filtering off instead of applying an empty text.
        FDataSet->SetFiltered(!filter.trimmed().isEmpty());
    });
}

void TDomainDataSet::SetFiltered(bool AValue)
{
    // Skipped when the state already matches, which avoids a bookmark round trip and a refresh.
    if (AValue == FDataSet->Filtered())
        return;
    RefilterKeepingRow([this, AValue] { FDataSet->SetFiltered(AValue); });
}

void TDomainDataSet::RefilterKeepingRow(const std::function<void()> &AChange)
{
    // Order matters: pending edits are saved first, then controls are disabled and the bookmark
    // pushed. The cleanup pops that bookmark and re-enables controls even when AChange throws.
    CommitPendingChanges();
    FDataSet->DisableControls();
    SaveBookmark();
    const TScopeExit cleanup([&] {
        RestoreBookmark();
        FDataSet->EnableControls();
    });
    AChange();
}

bool TDomainDataSet::GetFiltered() const
{
    return FDataSet->Filtered();
}

void TDomainDataSet::SetFilterOptions(TFilterOptions AValue)
{
    CommitPendingChanges();
    FFilterOptions = AValue;
}

bool TDomainDataSet::FindFirst()
{
    try
    {
        return FDataSet->FindFirst();
    }
    catch (const std::exception &)
    {
        return false;
    }
}

bool TDomainDataSet::FindNext()
{
    try
    {
        // Standing on no row (an empty view, or past the end after a deletion) the search starts
        // over from the nearest end.
        if (FDataSet->RecNo() <= 0)
        {
            if (FDataSet->Bof())
                FDataSet->First();
            else if (FDataSet->Eof())
                FDataSet->Last();
        }
        return FDataSet->FindNext();
    }
    catch (const std::exception &)
    {
        return false;
    }
}

bool TDomainDataSet::FindRowFrom(int AStart, const TRowTest &ATest)
{
    // Browse mode is forced before RecordCount and the rows are read.
    FDataSet->CheckBrowseMode();
    const int count = FDataSet->RecordCount();
    // Rows are 0-based positions among visible rows and RecNo is 1-based, so a test accepting row
    // 3 sets RecNo 4. A negative start is clamped to 0.
    for (int row = std::max(AStart, 0); row < count; ++row)
        if (ATest(row))
        {
            FDataSet->SetRecNo(row + 1);
            return true;
        }
    return false;
}

bool TDomainDataSet::FindFirstRow(const TRowTest &ATest)
{
    try
    {
        return FindRowFrom(0, ATest);
    }
    catch (const std::exception &)
    {
        return false;
    }
}

bool TDomainDataSet::FindNextRow(const TRowTest &ATest)
{
    try
    {
        // As FindNext: standing on no row the search starts over from the nearest end.
        if (FDataSet->RecNo() <= 0)
        {
            if (FDataSet->Bof())
                FDataSet->First();
            else if (FDataSet->Eof())
                FDataSet->Last();
        }
        // The 1-based RecNo of the current row equals the 0-based index of the row after it.
        // Standing on RecNo 5 (index 4), the search therefore starts at index 5.
        return FindRowFrom(FDataSet->RecNo(), ATest);
    }
    catch (const std::exception &)
    {
        return false;
    }
}

void TDomainDataSet::PushState()
{
    auto state = std::make_unique<TDomainDataSetState>();
    // Stored as text, the same form FBookmarks uses, so PopState can push it straight onto that
    // stack.
    state->Bookmark = QString::number(FDataSet->GetBookmark());
    state->MainFilter = FMainFilter;
    state->ExtraFilter = FExtraFilter;
    state->Filtered = FDataSet->Filtered();
    state->FilterOptions = FFilterOptions;
    FStates.push_back(std::move(state));
}

void TDomainDataSet::PopState()
{
    KQ_ASSERT(!FStates.empty());
    // The newest state is taken off the stack first; an empty stack trips the assertion.
    std::unique_ptr<TDomainDataSetState> state = std::move(FStates.back());
    FStates.pop_back();
    FDataSet->DisableControls();
    const TScopeExit cleanup([&] { FDataSet->EnableControls(); });
    FMainFilter = state->MainFilter;
    FExtraFilter = state->ExtraFilter;
    // The filter text is set before filtering is switched, so the restored state filters with the
    // restored text.
    FDataSet->SetFilter(GetCombinedFilter());
    FFilterOptions = state->FilterOptions;
    FDataSet->SetFiltered(state->Filtered);
    // The saved bookmark is pushed and then popped by RestoreBookmark, so FBookmarks ends at the
    // depth it had before.
    FBookmarks.Push(state->Bookmark);
    RestoreBookmark();
}

void TDomainDataSet::SaveBookmark()
{
    FBookmarks.Push(QString::number(FDataSet->GetBookmark()));
}

void TDomainDataSet::RestoreBookmark()
{
    // The bookmark is popped even when it cannot be used, keeping every SaveBookmark matched by
    // one pop.
    const TBookmark bookmark = FBookmarks.Pop().toULongLong();
    try
    {
        // The null bookmark and bookmarks whose rows have gone are ignored, and the cursor stays
        // where the change left it.
        if (bookmark != NullBookmark && FDataSet->BookmarkValid(bookmark))
            FDataSet->GotoBookmark(bookmark);
    }
    catch (const std::exception &)
    {
    }
}

// The base class does nothing here; subclasses override it.
void TDomainDataSet::SetEventsEnabled(bool)
{
}

// The base class has nothing pending to save.
void TDomainDataSet::CommitPendingChanges()
{
}

// TDomainDataSetEx

TDomainDataSetEx::TDomainDataSetEx(const IDataSetSourcePtr &ASource, TkqConnectionBase *AConnection,
                                   const TDomainClass *ADomainClass)
    : TDomainDataSet(ASource, ADomainClass), FConnection(AConnection)
{
    KQ_ASSERT(AConnection != nullptr);
    // Asserts the source is not a connected one on this connection.
    KQ_ASSERT(!AConnection->IsConnectedSource(ASource));
}

void TDomainDataSetEx::SetSort(const QString &AOrderBy)
{
    // A clause that differs only in letter case is skipped.
    if (AOrderBy.compare(FOrderBy, Qt::CaseInsensitive) == 0)
        return;
    FOrderBy = AOrderBy;
    // FOrderBy is updated before the sort is applied.
    FConnection->ApplySort(GetSource(), AOrderBy, false);
}

void TDomainDataSetEx::AppendObject(TDomainObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    TDataSet *dataSet = GetDataSet();
    // The bookmark is pushed first, so the cleanup can return the cursor to the row it stood on
    // before the append.
    SaveBookmark();
    TDomainObject *row = GetRowObject();
    // BeginUpdate on the row object spans the append and post; the cleanup ends the update before
    // restoring the bookmark.
    row->BeginUpdate();
    const TScopeExit cleanup([&] {
        row->EndUpdate();
        RestoreBookmark();
    });
    dataSet->Append();
    TDataSetUtils::CopyFieldValues(AObject->GetDataSet(), dataSet);
    dataSet->Post();
}
