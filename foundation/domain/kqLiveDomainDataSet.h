#pragma once

#include <QHash>
#include <QList>

#include <functional>
#include <utility>
#include <vector>

#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDomainDataSet.h"

// The domain data set behind every editable grid. A row posted in the grid is checked and saved
// through the row object at once; committed changes made anywhere else arrive as domain
// notifications and are applied to the rows without querying again.
//
// The rows must be a detached copy (open mode 1): rows that come and go because of notifications
// only change the grid, never the database.
//
// A subclass that registers for further notifications (RegisterObserver) or keeps changes outside
// the row must register in its own constructor and unregister, and flush its changes
// (FlushChanges), in its own destructor: a base-class constructor or destructor cannot reach the
// overrides.
class TLiveDomainDataSet : public TDomainDataSet, public IDomainChangeObserver, public IDomainBatchObserver
{
public:
    // The hooked events of the data set, each of which can be switched off and on again (nested).
    enum THookedEvent
    {
        heBeforePost,
        heBeforeDelete,
        heBeforeScroll,
        heAfterPost,
        heAfterDelete,
        heAfterScroll,
        heCount
    };

    TLiveDomainDataSet(const IDataSetSourcePtr &ASource, IDataEditor *AEditor, const TDomainClass *ADomainClass);
    ~TLiveDomainDataSet() override;

    // Listeners called after every scroll with the data set; a method already listed is not added.
    void AddAfterScrollListener(const TMethod<TDataSet *> &AMethod);
    void RemoveAfterScrollListener(const TMethod<TDataSet *> &AMethod);

    // An empty view, or a forced one, cannot be typed into; grids ask GetReadOnly.
    void SetForceReadOnly(bool AValue);
    bool GetForceReadOnly() const
    {
        return FForceReadOnly;
    }
    bool GetReadOnly() const
    {
        return FReadOnly;
    }
    void UpdateReadOnly();
    IDataEditor *GetEditor() const
    {
        return FEditor;
    }
    void SetSaveOnDestroy(bool AValue)
    {
        FSaveOnDestroy = AValue;
    }

    // Posts a pending edit, which checks and saves the row.
    void PostIfEditing();
    // True when not editing; otherwise the silent check of the row object.
    bool ValidateCurrent(QString &AMessage);
    // Saves the row object when it holds changes. A failed check shows its message and refuses the
    // operation with a silent abort (EAbort); the edit stays in the row. Database errors propagate.
    void SaveChanges();
    void SaveIfModified();
    void FlushChanges()
    {
        SaveIfModified();
    }

    // Rows changed in memory only. AppendRow first saves a pending edited row (or, when that is
    // refused, leaves it and appends nothing).
    void AppendRow(TDomainObject *AObject);
    void UpdateRow(TDomainObject *AObject);
    void DeleteRow();
    void PostSilently();
    void CancelRow();

    void SetBeforePostEnabled(bool AValue)
    {
        SetHookEnabled(heBeforePost, AValue);
    }
    void SetAfterPostEnabled(bool AValue)
    {
        SetHookEnabled(heAfterPost, AValue);
    }
    void SetBeforeDeleteEnabled(bool AValue)
    {
        SetHookEnabled(heBeforeDelete, AValue);
    }
    void SetAfterDeleteEnabled(bool AValue)
    {
        SetHookEnabled(heAfterDelete, AValue);
    }
    void SetBeforeScrollEnabled(bool AValue)
    {
        SetHookEnabled(heBeforeScroll, AValue);
    }
    void SetAfterScrollEnabled(bool AValue)
    {
        SetHookEnabled(heAfterScroll, AValue);
    }
    bool IsHookEnabled(THookedEvent AEvent) const
    {
        return FHookDisabled[AEvent] == 0;
    }

    // IDomainChangeObserver
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;
    // IDomainBatchObserver: deleted records leave the rows together, in one pass over them; new
    // records join them together, the grid and the steps after an append (AfterAppendRow) told once;
    // changed records told by their objects are found in one pass over the rows and each follows
    // as ObjectChanged has it follow, the steps after a change told once; changed records told by
    // their rows alone are followed so where the data set takes rows (TakesRows, AppendsAsLoaded).
    bool FollowsBatch(const TDomainBatch &ABatch) const override;
    void BatchWritten(const TDomainBatch &ABatch) override;

protected:
    // Each of AObjects as ObjectInserted takes it, the controls told and AfterAppendRow run once,
    // or, while more parts of the same run follow (AMoreFollow), once after the last part.
    void InsertedTogether(const std::vector<TDomainObject *> &AObjects, bool AMoreFollow = false);
    // The same for new records told by their rows alone (ARows, as saved).
    void InsertedRowsTogether(const TDataSet &ARows, bool AMoreFollow);
    // One part of a run of new records: AAppend appends its rows (each marking FAppendedMany) with
    // the controls off and the cursor kept, then EndInsertedPart.
    void AppendPart(const std::function<void()> &AAppend, bool AMoreFollow);
    // The end of one part of a run of new records: AfterAppendRow once the run has ended, when any
    // of its parts appended rows.
    void EndInsertedPart(bool AAppended, bool AMoreFollow);
    // The records of a batch of changes as ChangedTogether reaches them, told by their objects or
    // by their rows alone (as stored now).
    struct TChangedRecords
    {
        // Each record's key, in the batch's order; a record is named by its index in them.
        QList<int> IDs;
        // Whether each belongs in this view, asked with the filter off.
        std::function<std::vector<bool>()> Accepted;
        // Rewrites rows (the first of each pair, a row of the rows) with records (the second);
        // answers how many.
        std::function<int(std::vector<std::pair<int, int>>)> Rewrite;
        // Appends a record's row (inside AppendPart).
        std::function<void(int)> Append;
    };
    // The records of AObjects, or of ARows; each refers to them, which must outlive it.
    TChangedRecords RecordsOf(const std::vector<TDomainObject *> &AObjects);
    TChangedRecords RecordsOf(const TDataSet &ARows);
    // Each of ARecords as ObjectChanged takes it: rewritten, appended or taken out of the rows, the
    // rows of them all found in one pass, the controls told and AfterUpdateRow run once.
    void ChangedTogether(const TChangedRecords &ARecords);
    // Takes the rows of the records AIDs out of the rows (in memory only); the listeners hear once.
    void RemoveRowsOf(const QList<int> &AIDs);
    void SetEventsEnabled(bool AEnabled) override;
    void CommitPendingChanges() override;

    virtual void AfterAppendRow();
    virtual void AfterUpdateRow();
    virtual void AfterDeleteRow();
    virtual void RegisterObserver(bool ARegister);
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoAfterDelete();
    // Whether a changed object belongs in this view (folder, deleted flag, filter).
    virtual bool AcceptsObject(TDomainObject *AObject);
    // Runs after a row was appended or rewritten from an object, the cursor on that row.
    virtual void AfterRowChanged();
    // Whether the rows of many new records may join the rows as loaded ones do, without the
    // cursor on each (no AfterRowChanged for them).
    virtual bool AppendsAsLoaded() const;
    // Whether this data set can tell from the rows of new records alone which of them belong in it
    // (AcceptsRows); false: they are told as objects.
    virtual bool TakesRows() const;
    // For each row of new records as saved, or of changed records as stored now (ARows), whether
    // it belongs in this view; for changed records it is asked with the filter off.
    virtual std::vector<bool> AcceptsRows(const TDataSet &ARows);
    // Runs once the rows follow a save of AObject told by a notification (this data set's own
    // included): its row shows what was written, or is not in the rows. Not for deletes, which
    // do not tell what the record's row holds afterwards.
    virtual void TookIn(int AID);
    // Runs once a change told by a notification has been applied and the filter is back on: the
    // rows are those shown again.
    virtual void AfterChangeApplied();
    // A change told by a notification is being applied with the filter off: the rows are not
    // those shown.
    bool IsApplyingChange() const
    {
        return FApplyingChange > 0;
    }

    void ValidateOrAbort();
    void SaveRowObject();
    // The save of a pending edit of the current row outside a post (SaveIfModified: a pane, a
    // command, a save told by another place): checks and saves the row object, refused with EAbort;
    // the row is posted after. A subclass whose rows stand for something else than their record
    // saves them that way, as its DoBeforePost does.
    virtual void SaveEditedRow();

private:
    void SetHookEnabled(THookedEvent AEvent, bool AValue);
    void HandleBeforePost(TDataSet *);
    void HandleAfterPost(TDataSet *);
    void HandleBeforeDelete(TDataSet *);
    void HandleAfterDelete(TDataSet *);
    void HandleBeforeScroll(TDataSet *);
    void HandleAfterScroll(TDataSet *);
    bool IsOwnClass(TDomainObject *AObject) const;
    // One of many new records' rows joins the rows as a loaded one: the current row of ASource,
    // or its row ARow.
    void AppendAsLoaded(const TDataSet *ASource, int ARow = -1);
    // Before a notification changes rows: saves a pending edited row, cancels an untouched one;
    // false when the pending row was refused and must stay as it is.
    bool CommitPendingRow();
    // Runs AApply on the rows after the pending edited row is saved, or, when that save is refused
    // or called off (取消), with the edit set aside and put back on its row afterwards, so that the
    // rows show what the file holds; AApply hears which (true: set aside). Where the refused edit
    // takes the change in itself instead (ATakenInByEdit answers true), neither. False, AApply not
    // run, when there was neither.
    bool BesidePendingEdit(const std::function<void(bool ASetAside)> &AApply,
                           const std::function<bool()> &ATakenInByEdit = nullptr);
    void ApplyWithFilterOff(TDomainObject *AObject, const std::function<bool()> &AApply);
    // The pending edit of AObject's record stays unsaved after AObject's save elsewhere: the
    // fields not edited here take the values it saved.
    void TakeInNotEdited(TDomainObject *AObject);
    // Runs AApply with the filter off (a change applied to rows filtered out too) and the controls
    // told once; afterwards the filter is back and the cursor on its row, when that is still there.
    void WithFilterOff(const std::function<void()> &AApply);
    // The row of each of the records AIDs (-1: not in the rows), the filter off: where it was found
    // before and still is, else found in one pass over the rows, which is kept for the next call.
    QHash<int, int> RowsOfRecords(const QList<int> &AIDs);
    // UpdateRow without AfterUpdateRow.
    void RewriteRow(TDomainObject *AObject);
    bool IsEditing() const;

    TMethodList<TDataSet *> FScrollListeners;
    int FHookDisabled[heCount] = {};
    bool FOwnSave = false;
    // The rows of records by key as ChangedTogether last found them in a pass over all rows; each
    // is used only while its row still holds that record.
    QHash<int, TBookmark> FKeyRows;
    // Inside InsertedTogether: AppendRow leaves AfterAppendRow to its end.
    int FAppendingMany = 0;
    bool FAppendedMany = false;
    // Rows of a run of parts were appended and the run has not ended yet (InsertedTogether).
    bool FAppendOwed = false;
    // Inside AppendPart: the column of the new records' rows for each column of the rows (-1:
    // none), for rows with the columns FAppendColumnsOf.
    std::vector<int> FAppendColumns;
    const void *FAppendColumnsOf = nullptr;
    bool FOwnDelete = false;
    bool FReadOnly = false;
    bool FForceReadOnly = false;
    bool FSaveOnDestroy = true;
    int FApplyingChange = 0;
    IDataEditor *FEditor;
    TConnection FConnections[heCount];
};
