#pragma once

#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDomainBase.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/RemindRule.h"
#include "platform/system/SysUtils.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The reminder service: once per data file and day it loads the events and tasks whose reminders
// can fall due within the next day, and every five seconds it tells the reminder windows which of
// them are due. The lists follow the model's change notifications, so a snooze, a dismissal, an
// edit or a completed task takes effect at once.

class QDeadlineTimer;
class QTimer;
class TDomainDataSet;
class TEventTaskBase;
class TReminder;

// Item kinds of the reminder windows.
constexpr int rkEvent = 1;
constexpr int rkTask = 2;

class IReminderWindow
{
public:
    virtual ~IReminderWindow() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // AOccurrenceID: the key of the changed occurrence the item stands for, or MinInt.
    virtual void AddItem(int AKind, int AID, int AOccurrenceID, const QString &ASoundFile, TDateTime AStartTime,
                         TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent) = 0;
    virtual void RemoveItem(int AKind, int AID, int AOccurrenceID) = 0;
    // The item of that kind and id takes the values (its occurrence key included).
    virtual void UpdateItem(int AKind, int AID, int AOccurrenceID, const QString &ASoundFile, TDateTime AStartTime,
                            TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent) = 0;
    virtual void Clear() = 0;
};

// One event, occurrence or task in a due list, with what the windows show of it.
struct TRemindRow
{
    int ID = MinInt;
    int OccurrenceID = MinInt;
    int RemindType = 0;
    TDateTime StartTime = NullDateTime;
    TDateTime EndTime = NullDateTime;
    TDateTime NextRemindTime = NullDateTime;
    QString SoundFile;
    QString Place;
    QString Content;
};

// The due list of one kind. Rows live in memory only; nothing is written back.
class TRemindEventTaskDataSetBase : public IDomainChangeObserver
{
public:
    TRemindEventTaskDataSetBase(TReminder *AReminder, int AKind, const TDomainClass *AClass);
    ~TRemindEventTaskDataSetBase() override;
    TRemindEventTaskDataSetBase(const TRemindEventTaskDataSetBase &) = delete;
    TRemindEventTaskDataSetBase &operator=(const TRemindEventTaskDataSetBase &) = delete;

    // Loads the rows that can fall due by ANextRebuild and starts following the model.
    void Open(TDateTime ANextRebuild);
    // The same in steps: the rows are read where the user's thread stays free, a part of the
    // table (ReadPartRows rowids) at a time, and ADone runs in the user's thread each time a
    // part's rows can be taken. StartReading reads the first part; BeginFill takes its rows
    // (waiting if need be), starts reading the next part and following the model; FillSome goes
    // through the rows until ADeadline, taking each next part when it is there and dropping the
    // rows gone through, true when all are done. False with IsWaitingForRows: the next part is
    // still being read, and FillSome goes on when its ADone has come. A record the model reports
    // on meanwhile is listed as the report says, not as its row read.
    static inline qint64 ReadPartRows = 4096;
    IkqPendingRowsPtr StartReading(TDateTime ANextRebuild, std::function<void()> ADone);
    void BeginFill(TDateTime ANextRebuild, IkqPendingRows &ARead);
    bool FillSome(const QDeadlineTimer &ADeadline);
    bool IsWaitingForRows() const;
    // Tells the windows what is due at AMoment, inside one update bracket.
    void Scan(TDateTime AMoment);
    // The same for the rows from APosition on until ADeadline; APosition moves on, and the
    // result is true when the last row is done.
    bool Scan(TDateTime AMoment, size_t &APosition, const QDeadlineTimer &ADeadline);

    int GetKind() const
    {
        return FKind;
    }
    const std::vector<TRemindRow> &GetRows() const
    {
        return FRows;
    }
    const TRemindRow *FindRow(int AID) const;
    bool IsShown(int AID) const
    {
        return FShown.contains(AID);
    }

    // A row is due when its next remind time is not later than AMoment minus the tolerance.
    static bool IsDue(const TRemindRow &ARow, TDateTime AMoment);
    // The moment shown as due for a row of AKind: for an event the start, the end for reminders
    // before the end (the day before the stored end for a whole-day event); for a task its due
    // time; the start or the next remind time when the record lacks that.
    static TDateTime GetDueTime(int AKind, const TRemindRow &ARow);

    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

protected:
    virtual IDataSetSourcePtr SelectRows(TDateTime ANextRebuild) = 0;
    // The rows of SelectRows whose rowid lies in [AFromRowID, AToRowID].
    virtual IkqPendingRowsPtr SelectRowsInBackground(TDateTime ANextRebuild, qint64 AFromRowID, qint64 AToRowID,
                                                     std::function<void()> ADone) = 0;
    virtual bool Accepts(TEventTaskBase *ARecord) const = 0;
    // The row of the record as the windows see it at AMoment; false when it can never fall due.
    virtual bool MakeRow(TEventTaskBase *ARecord, TDateTime AMoment, TRemindRow &ARow) const;

    TDateTime GetNextRebuild() const
    {
        return FNextRebuild;
    }

private:
    void Follow(bool AOn);
    void BeginFill(TDateTime ANextRebuild, const IDataSetSourcePtr &ARows);
    // Reads the next part of the table in the background: ReadPart that from FNextRowID on,
    // ReadNextPart that into FNextPart, if any is left.
    IkqPendingRowsPtr ReadPart();
    void ReadNextPart();
    // Goes on with the rows of the part read next; false while they are still being read.
    bool TakeNextPart(const QDeadlineTimer &ADeadline);
    void FillRow(TEventTaskBase *ARecord);
    void AppendRow(const TRemindRow &ARow);
    int IndexOf(int AID) const;
    void ShowRow(const TRemindRow &ARow, bool AShown);
    void RemoveShown(int AID);
    void PutRow(TEventTaskBase *ARecord);
    void DeleteRow(int AID);
    TEventTaskBase *CheckedRecord(TDomainObject *AObject) const;

    TReminder *FReminder;
    int FKind;
    const TDomainClass *FClass;
    TDateTime FNextRebuild = 0;
    bool FFollowing = false;
    std::vector<TRemindRow> FRows;
    // The position of each row by its id: a change reported for one of thousands finds it at once.
    QHash<int, int> FRowIndex;
    // Shown ids with the occurrence key they were shown with.
    QHash<int, int> FShown;
    // While filling: the rows not gone through yet, the moment they are judged at, and the ids
    // the model reported on meanwhile; while reading in parts, the part being read, the rowids
    // still to read, and what runs when a part's rows are there.
    std::unique_ptr<TDomainDataSet> FFilling;
    IkqPendingRowsPtr FNextPart;
    qint64 FNextRowID = 0;
    qint64 FLastRowID = -1;
    std::function<void()> FPartRead;
    TDateTime FFillMoment = 0;
    QSet<int> FReported;
};

class TRemindEventDataSet : public TRemindEventTaskDataSetBase
{
public:
    explicit TRemindEventDataSet(TReminder *AReminder);

protected:
    IDataSetSourcePtr SelectRows(TDateTime ANextRebuild) override;
    IkqPendingRowsPtr SelectRowsInBackground(TDateTime ANextRebuild, qint64 AFromRowID, qint64 AToRowID,
                                             std::function<void()> ADone) override;
    bool Accepts(TEventTaskBase *ARecord) const override;
    // A series stands for the occurrence its pending reminder belongs to: the current or next one,
    // or a later one when a dismissal moved the reminder on; a changed occurrence there lends its
    // values and its key.
    bool MakeRow(TEventTaskBase *ARecord, TDateTime AMoment, TRemindRow &ARow) const override;
};

class TRemindTaskDataSet : public TRemindEventTaskDataSetBase
{
public:
    explicit TRemindTaskDataSet(TReminder *AReminder);

protected:
    IDataSetSourcePtr SelectRows(TDateTime ANextRebuild) override;
    IkqPendingRowsPtr SelectRowsInBackground(TDateTime ANextRebuild, qint64 AFromRowID, qint64 AToRowID,
                                             std::function<void()> ADone) override;
    bool Accepts(TEventTaskBase *ARecord) const override;
};

class TReminder : public QObject, public IQvDBFileListener
{
    Q_OBJECT
public:
    static constexpr int TimerInterval = 5000;
    // Five seconds as a day fraction: a reminder due exactly now waits until its time has passed.
    static constexpr TDateTime DueTolerance = TRemindRule::DueTolerance;
    // From how many events and tasks (by their highest key) a file counts as large: its due rows
    // are read in the background and the lists filled in slices.
    static inline qint64 LargeFileRows = 10000;
    // The share of the user's thread a rebuild or scan in slices takes at a time (milliseconds).
    static constexpr int SliceMilliseconds = 15;

    static TReminder *GetInstance(bool ACreate = true);
    // Start-up: the service exists and hears of data files; program end: it goes.
    static void RegisterInstance();
    static void UnregisterInstance();

    void SetActive(bool AOn);
    bool GetActive() const
    {
        return FActive;
    }
    void Rebuild()
    {
        RebuildDueLists();
    }
    static void AddWindow(IReminderWindow *AWindow);
    static void RemoveWindow(IReminderWindow *AWindow);
    const QList<IReminderWindow *> &GetWindows() const
    {
        return FWindows;
    }

    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

    // One timer period: a rebuild when the day has passed, else a scan. Public for tests, which
    // drive the service through the clock instead of waiting.
    void TimerTick();
    void Scan();
    // The due lists afresh; in a large file (LargeFileRows) their rows are read in the
    // background and the lists replace the old ones once they are there, meanwhile nothing is due.
    void RebuildDueLists();
    bool IsRebuilding() const
    {
        return FRebuild != nullptr;
    }
    // A rebuild or its first scan is going on in slices.
    bool IsBusy() const
    {
        return FRebuild != nullptr || FScanning;
    }

    QTimer *GetTimer() const
    {
        return FTimer;
    }
    TDateTime GetNextRebuildTime() const
    {
        return FNextRebuildTime;
    }
    TRemindEventDataSet *GetEventList() const
    {
        return FEventList.get();
    }
    TRemindTaskDataSet *GetTaskList() const
    {
        return FTaskList.get();
    }

private:
    TReminder();
    ~TReminder() override;
    void FreeLists();
    // Takes the lists' rows once both reads are done and fills the lists: at once, or in slices
    // of the user's thread (ASliced) so that the window answers meanwhile; then scans.
    void FinishRebuild(bool ASliced);
    void ContinueRebuild();
    // A scan in slices (the first after a rebuild in slices, which may list thousands).
    void ContinueScan();
    // Ends a scan in slices, done or not, and the windows' update with it.
    void EndScan();
    void RunSoon(void (TReminder::*AStep)());

    QTimer *FTimer;
    bool FActive = false;
    TDateTime FNextRebuildTime = 0;
    std::unique_ptr<TRemindEventDataSet> FEventList;
    std::unique_ptr<TRemindTaskDataSet> FTaskList;
    // The lists being rebuilt, while their rows are read.
    struct TRebuild;
    std::unique_ptr<TRebuild> FRebuild;
    // A scan in slices going on: where it is in each list.
    bool FScanning = false;
    TDateTime FScanMoment = 0;
    QList<IReminderWindow *> FScanWindows;
    size_t FEventScanPosition = 0;
    size_t FTaskScanPosition = 0;
    // Counts rebuilds and scans begun: a slice queued for an earlier one does nothing.
    quint64 FWork = 0;
    QList<IReminderWindow *> FWindows;
};
