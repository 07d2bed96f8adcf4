#pragma once

#include "foundation/domain/kqDomainBase.h"
#include "shell/listpage/InfoViewDataSet.h"

namespace Qv
{
class TEvent;
}
class TEventItem;

// The list behind the event list page: each recurring event's row shows its current or next
// occurrence at the reference time (its changed occurrence's values when that one was changed), so
// that the dates, the days left, the filters and the painting all speak of the occurrence the user
// sees. A row edited in the grid is written through a fresh copy of the event: editing the shown
// occurrence of a series never moves the series.
class TEventViewDataSet : public TInfoViewDataSet
{
public:
    TEventViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                      const QString &ASortText, bool ADeletedInfos, bool AAllInfos, int AFolderID,
                      const TDomainClass *AInfoClass);
    TEventViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText, const TDomainClass *AInfoClass);
    ~TEventViewDataSet() override;

    static const TInfoViewDataSetClass *ClassInfo();
    // Each series' row is rewritten to its occurrence right after loading, from the whole row.
    static constexpr bool ReadsShownFieldsFirst = false;

    // The moment the rows' occurrences are taken at: now when the rows were loaded.
    TDateTime GetReferenceTime() const
    {
        return FReferenceTime;
    }
    // For the current row of a recurring event with changed occurrences: the changed occurrence
    // the row shows (owned by the row's event, valid until the cursor moves), else nullptr.
    TEventItem *GetShownChangedOccurrence();
    // The scheduled start of the occurrence the current row stands for: for a recurring event its
    // current or next occurrence at the reference time (the end of its recurrence when none is
    // left), for a single event its start.
    TDateTime GetShownOccurrenceTime();

    // The occurrence of a recurring event at AReference: current or next, else the end of the
    // recurrence.
    static TDateTime ShownOccurrenceOf(Qv::TEvent *AEvent, TDateTime AReference);

protected:
    // The reference time of freshly loaded rows; the list's is now.
    virtual TDateTime InitialReferenceTime() const;
    // The scheduled start of the occurrence a series' row shows: ShownOccurrenceOf at the
    // reference time.
    virtual TDateTime OccurrenceToShow(Qv::TEvent *AEvent) const;

    void AfterDataLoaded() override;
    void AfterRowChanged() override;
    bool AppendsAsLoaded() const override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    // A row saved outside a post goes the way of a post in the grid: a changed occurrence's row
    // into the occurrence, another series' row into the series at its own start.
    void SaveEditedRow() override;
    // Rows rewritten by the rows of a batch would show their series, not their occurrence: a
    // batch is followed record by record, each row placed again.
    bool TakesRows() const override;

private:
    // Rewrites the current row to show its occurrence (nothing for a single event).
    void PlaceRowAtOccurrence();
    // Every row of a series, right after loading.
    void PlaceAllRows();
    // Writes into ATarget (the event or changed occurrence as read from the file now) the fields
    // this row's edit changed but those named in AExcept, a field changed in the file too since the
    // edit began settled by the question (TSaveConflicts) before anything is posted; false, writing
    // nothing, when the row does not know its edits.
    bool TakeRowEdits(TDataSet *ATarget, const QStringList &AExcept = {});
    // What the row's edit started from, for FPendingStarts.
    void KeepPendingStarts();
    // Saves the event DoBeforePost prepared, if any; its notification rewrites the row.
    void SavePendingEvent();

    TDateTime FReferenceTime = 0;
    TDomainPtr<Qv::TEvent> FPendingEvent;
    // The fields the row's edit changed, each with the value it started from, while FPendingEvent
    // waits: a save that fails puts the row back in that edit, nothing typed lost.
    QList<std::pair<int, QVariant>> FPendingStarts;
};

// Start-up registration: the list data set of TEvent.
void RegisterEventViewDataSetUnit();
