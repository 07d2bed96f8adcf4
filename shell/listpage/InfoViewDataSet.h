#pragma once

#include "shell/listpage/InfoRecordNavigator.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqLiveDomainDataSet.h"
#include "model/records/InfoBatchCommand.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class TDataMapperClass;
class TGridView;
class TInfoViewDataSet;
class TkqCxGridTableViewExtender;

// The class reference of a list data set: the list page, the export ranges and the contact picker
// ask the registry for the class of an information class and construct through it, so that the
// event and task lists get their own data sets. One instance per class, from Of<T>().
//
// A descendant T offers the two public constructors of TInfoViewDataSet with the same parameters.
class TInfoViewDataSetClass
{
public:
    using TScopeFactory = TInfoViewDataSet *(*)(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                                                bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos,
                                                bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass);
    using TRecordsetFactory = TInfoViewDataSet *(*)(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                                    const TDomainClass *AInfoClass);

    TInfoViewDataSetClass(const QString &AClassName, TScopeFactory AScopeFactory, TRecordsetFactory ARecordsetFactory,
                          bool AReadsShownFieldsFirst = false)
        : FClassName(AClassName), FScopeFactory(AScopeFactory), FRecordsetFactory(ARecordsetFactory),
          FReadsShownFieldsFirst(AReadsShownFieldsFirst)
    {
    }

    QString ClassName() const
    {
        return FClassName;
    }

    // The rows of one scope of AInfoClass: a folder (AFolderID, with the records of the folders
    // ASubFolderIDs below it when AIncludeSubFolders), all records (AAllInfos) or the recycle bin
    // (ADeletedInfos); AFolderID MinInt for no folder. ASortText is an ORDER BY clause as
    // TDataSetSortInfo::GetOrderByClause gives it (empty: unsorted). AMapperClass is accepted for
    // descendants and may be nullptr. AShownFields names the fields a page shows: the rows of the
    // list's own class are then read with those (and the key, the name and what the quick filter
    // reads) first and their other values when something first asks for them; empty: whole rows.
    // Query errors propagate.
    std::unique_ptr<TInfoViewDataSet> Create(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                                             bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos,
                                             bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass,
                                             const QStringList &AShownFields = {}) const;
    // Starts reading the rows Create reads for the same scope and shown fields, sorted by ASortText,
    // where the user's thread stays free meanwhile (TkqConnectionBase::OpenColumnsInBackground);
    // ADone runs in the user's thread when they can be taken. Only the list's own class reads so,
    // and only with shown fields: for others the result is nullptr and Create reads at once.
    IkqPendingRowsPtr StartReading(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders, const QString &ASortText,
                                   bool ADeletedInfos, bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass,
                                   const QStringList &AShownFields, std::function<void()> ADone) const;
    // Create, over the rows of ARead (StartReading with the same scope), taken first (waiting for
    // them if need be).
    std::unique_ptr<TInfoViewDataSet> CreateFromRead(IkqPendingRows &ARead, const TDataMapperClass *AMapperClass,
                                                     const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                                                     const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                                                     int AFolderID, const TDomainClass *AInfoClass) const;
    // Over rows already queried (a detached copy, open mode 1): no folder, never gains new records.
    std::unique_ptr<TInfoViewDataSet> CreateForRecordset(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                                         const TDomainClass *AInfoClass) const;
    // The records of AInfoClass meeting ACondition (an SQL condition built by the find-condition
    // builder; empty: every record). Records in the recycle bin are left out unless
    // AIncludeDeleted.
    std::unique_ptr<TInfoViewDataSet> CreateFindResults(const QString &ACondition, const QString &ASortText,
                                                        const TDomainClass *AInfoClass,
                                                        bool AIncludeDeleted = false) const;

    template <class T> static const TInfoViewDataSetClass *Of(const QString &AClassName)
    {
        static const TInfoViewDataSetClass Class(
            AClassName,
            [](const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
               const QString &ASortText, bool ADeletedInfos, bool AAllInfos, int AFolderID,
               const TDomainClass *AInfoClass) -> TInfoViewDataSet * {
                return new T(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos,
                             AFolderID, AInfoClass);
            },
            [](const IDataSetSourcePtr &ASource, const QString &ASortText,
               const TDomainClass *AInfoClass) -> TInfoViewDataSet * { return new T(ASource, ASortText, AInfoClass); },
            T::ReadsShownFieldsFirst);
        return &Class;
    }

private:
    // Finishes a constructed data set (the steps that call its overrides); frees it on an error.
    static std::unique_ptr<TInfoViewDataSet> Finish(TInfoViewDataSet *ADataSet);

    QString FClassName;
    TScopeFactory FScopeFactory;
    TRecordsetFactory FRecordsetFactory;
    bool FReadsShownFieldsFirst;
};

// The list behind every information list page: the rows of one information class in one scope as
// domain objects for a grid, kept current from domain notifications without querying again,
// quick-filtered or quick-located by name, sorted in memory, and navigable by record id for the
// edit windows.
//
// Construct through TInfoViewDataSetClass (FindDataSetClass(...)->Create(...)): the steps that
// call overridable operations (AfterDataLoaded, the sort) run there, after construction.
class TInfoViewDataSet : public TLiveDomainDataSet, public IInfoRecordNavigator
{
    friend class TInfoViewDataSetClass;

public:
    TInfoViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                     const QString &ASortText, bool ADeletedInfos, bool AAllInfos, int AFolderID,
                     const TDomainClass *AInfoClass);
    TInfoViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText, const TDomainClass *AInfoClass);
    ~TInfoViewDataSet() override;

    static const TInfoViewDataSetClass *ClassInfo();

    // Whether Create reads the rows with the shown fields first (the others when first needed).
    // A descendant that computes its rows from other fields right after loading sets it false:
    // it would read the rest of every row at once.
    static constexpr bool ReadsShownFieldsFirst = true;

    // The registry of list data-set classes by information class name (letter case counts).
    static void RegisterDataSetClass(const QString &AInfoClassName, const TInfoViewDataSetClass *ADataSetClass);
    static void UnregisterDataSetClass(const QString &AInfoClassName);
    // The registered class, else TInfoViewDataSet's.
    static const TInfoViewDataSetClass *FindDataSetClass(const QString &AInfoClassName);
    static const TInfoViewDataSetClass *FindDataSetClass(const TDomainClass *AInfoClass);

    int GetFolderID() const
    {
        return FFolderID;
    }
    bool GetIncludeSubFolders() const
    {
        return FIncludeSubFolders;
    }
    // The folders below the folder of the scope, as they are now (empty without such a list).
    QList<int> GetSubFolderIDs() const;
    bool HasSubFolderList() const
    {
        return FSubFolderIDs != nullptr;
    }
    bool GetAllInfos() const
    {
        return FAllInfos;
    }
    bool GetDeletedInfos() const
    {
        return FDeletedInfos;
    }
    // Rows of a query given from outside (find results), not of a scope.
    bool IsRecordsetBased() const;

    // The current sort: a clean ORDER BY clause ("ORDER BY C_Title, C_ID DESC") or empty.
    QString GetSortText() const
    {
        return FSortText;
    }
    // Sorts the rows in memory by an ORDER BY clause (from a stored grid layout or the grid).
    // Sort fields that name no column of the rows are dropped, so the text never reaches SQL.
    // Listeners are told when the sort changed.
    void SetSortText(const QString &AText);

    // Quick filter (AFilter) or quick locate by the beginning of the record's name or of one of its
    // pinyin abbreviations. Empty text clears the quick filter. The text is matched literally.
    // False when a text matched no row (the box shows it).
    bool LocateOrFilter(bool AFilter, const QString &AText);
    void ClearQuickFilter();
    // The filter condition of a quick filter or locate for AText.
    QString BuildQuickFilter(const QString &AText) const;
    // The same condition as a test in C++ over a row's values, matching exactly the rows the
    // condition passes (Jet LIKE on the same fields with the same patterns).
    TRowTest BuildQuickTest(const QString &AText) const;

    // IInfoRecordNavigator
    int GetInfoTypeID() override;
    bool CanGoFirst(int ACurrentID) override;
    bool CanGoPrior(int ACurrentID) override;
    bool CanGoNext(int ACurrentID) override;
    bool CanGoLast(int ACurrentID) override;
    int GetFirstID() override;
    int GetPriorID(int ACurrentID) override;
    int GetNextID(int ACurrentID) override;
    int GetLastID() override;
    void AddChangeListener(const TChangeListener &AListener) override;
    void RemoveChangeListener(const TChangeListener &AListener) override;

    // The rows are as the file holds them now (they showed as read, or were found to be): what
    // is written from now on must be taken in for them to stay so.
    void MarkCurrent();
    // Whether the rows are still as the file holds them: every row of the list's table written
    // since MarkCurrent is a record whose save this list took in after the write, nothing was
    // deleted from the table for good, and a folder's list saw no other table written (its
    // records' folders). Then MarkCurrent again.
    bool StillCurrent();

    // IDomainChangeObserver: also follows the folder tree (TFolder) while sub-folders count.
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;
    // Records restored from the recycle bin leave its list by their keys; the lists they join are
    // told of each record.
    bool FollowsBatch(const TDomainBatch &ABatch) const override;
    void BatchWritten(const TDomainBatch &ABatch) override;
    // Tells the listeners again, though no row changed: what may be done with the rows did (a
    // command on many records ended).
    void TellListeners()
    {
        NotifyListeners();
    }
    // While held (a command on many records runs in batches), rows that join or change stay where
    // they are shown; the rows are sorted again once, when the last hold ends.
    void HoldSort(bool AHold);

protected:
    // True: the sort belongs in the query rather than in memory. False here and in every
    // descendant so far.
    virtual bool SortInQuery() const;
    // After the rows were loaded, before they are sorted (computed columns).
    virtual void AfterDataLoaded();

    bool AcceptsObject(TDomainObject *AObject) override;
    void RegisterObserver(bool ARegister) override;
    void DoAfterPost() override;
    void DoAfterDelete() override;
    void AfterAppendRow() override;
    void AfterUpdateRow() override;
    void AfterDeleteRow() override;
    void TookIn(int AID) override;
    bool TakesRows() const override;
    std::vector<bool> AcceptsRows(const TDataSet &ARows) override;
    // Whether the record AID (in the recycle bin: ADeleted) belongs in this view; AInScopeFolders
    // answers whether it is linked to the folder or, with sub-folders, to one of them.
    bool AcceptsRecord(int AID, bool ADeleted, const std::function<bool()> &AInScopeFolders);
    void AfterChangeApplied() override;

    // Sorts the rows again after one joined or changed.
    void KeepSorted();
    void NotifyListeners();
    void ApplySort();

private:
    static IDataSetSourcePtr OpenRows(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders, bool ADeletedInfos,
                                      bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass);
    // The condition that selects the rows of a scope.
    static QString ScopeCondition(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders, bool ADeletedInfos,
                                  bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass);
    // The fields OpenRows reads first: the shown fields handed to Create, with the name, the
    // fields the quick filter reads and the secrets of a password kind; empty (whole rows) when
    // none were handed over.
    static QStringList FirstReadFields(const TDomainClass *AInfoClass);
    static QStringList FirstReadFields(const QStringList &AShownFields, const TDomainClass *AInfoClass);
    // The fields a locate and the quick filter search (their folded texts are made as the rows
    // are read): the name fields and the abbreviations.
    static QStringList SearchedFields(const TDomainClass *AInfoClass);
    // The steps after construction that reach overrides.
    void AfterConstruction();
    void RegisterFolderObserver(bool ARegister);
    QString BuildLikeConditions(const QString &AFieldName, const QString &AText) const;
    // The fields and LIKE patterns the quick filter tests for AFieldName: the field by its
    // beginning, the pinyin abbreviations by the beginning of one of their ';'-separated parts.
    QList<QPair<QString, QString>> LikePatterns(const QString &AFieldName, const QString &AText) const;
    // The fields the quick filter looks at: the name field, and for contacts the full name too.
    QStringList QuickFilterNameFields() const;
    static QStringList QuickFilterNameFieldsOf(const TDomainClass *AInfoClass);
    QString SanitizeSortText(const QString &AText) const;
    static QString SanitizeSortText(const QString &AText, const TDataSet *AFields);
    // Quick locate: the first (or next) row whose name or abbreviations begin with AText.
    bool Locate(const QString &AText);
    bool IsFolderOfScope(TDomainObject *AFolder) const;
    // Visible rows read in place, without moving the cursor; -1 / MinInt when none.
    int RowOfID(int AID) const;
    int IDAtRow(int ARow) const;
    int CurrentID() const;

    int FFolderID = MinInt;
    bool FIncludeSubFolders = false;
    std::unique_ptr<TIntegerList> FSubFolderIDs;
    bool FAllInfos = false;
    bool FDeletedInfos = false;
    // The scope's query was every undeleted record of the kind (the root folder with sub-folders).
    bool FWholeType = false;
    bool FFolderObserverRegistered = false;
    // Inside the handling of a notification of the information class.
    int FApplyingNotice = 0;
    QString FSortText;
    TMethodList<IInfoRecordNavigator *> FListeners;
    // A change was heard of while the filter was off: the listeners hear once it is back.
    bool FNotifyPending = false;
    int FSortHeld = 0;
    bool FSortOwed = false;
    // The connection's WritePosition when the rows were last as the file holds them (-1: not
    // known), and the records taken in since (at most MaxTakenIn), each with the WritePosition then.
    static constexpr qsizetype MaxTakenIn = 10000;
    qint64 FCurrentAt = -1;
    QHash<int, qint64> FTakenIn;
};

// Binds a grid to a list data set and carries out delete and edit of the grid's selection.
class TInfoBatchRun;

class TInfoViewController
{
public:
    // Opens the edit window of one record (owner, information class, folder for a new record, record
    // id). Without a hook the edit-window registry opens it (TEditInfoBaseForm::OpenEditor, owned by
    // the application); tests and embedding windows may route it elsewhere (empty: the default).
    using TOpenEditorHook =
        std::function<void(QObject *AOwner, const TDomainClass *AInfoClass, int AFolderID, int AInfoID)>;
    static void SetOpenEditorHook(TOpenEditorHook AHook);
    static const TOpenEditorHook &GetOpenEditorHook();

    // ADataSet may be nullptr; neither is owned.
    TInfoViewController(TGridView *AGridView, TInfoViewDataSet *ADataSet = nullptr);
    ~TInfoViewController();
    TInfoViewController(const TInfoViewController &) = delete;
    TInfoViewController &operator=(const TInfoViewController &) = delete;

    TGridView *GetGridView() const
    {
        return FGridView;
    }
    void SetGridView(TGridView *AGridView);
    TInfoViewDataSet *GetDataSet() const
    {
        return FDataSet;
    }
    void SetDataSet(TInfoViewDataSet *ADataSet);
    TkqCxGridTableViewExtender *GetExtender() const
    {
        return FExtender.get();
    }

    // A data set is bound and at least one row is selected.
    bool HasSelection() const;
    // HasSelection, and the rows are not those of the recycle bin.
    bool CanEditSelection() const;

    // Deletes the selected records: live ones move to the recycle bin; records already in the
    // recycle bin are deleted for good after the user confirmed. One record is deleted at once;
    // several run in batches (RunOnSelection).
    void DeleteSelected();
    // Runs AKind on the records AIDs (read once from the selection) in batches from the event
    // loop, with a progress dialog once it takes a while (TInfoBatchRun); ACaption says what it
    // does. Afterwards only the focused row stays selected.
    void RunOnRecords(TInfoBatchCommand::TKind AKind, const QList<int> &AIDs, const QString &ACaption);
    // Runs any command on many records in batches the same way; AKeepSelection: the selection stays
    // afterwards (a command that changes no record, such as a copy to the clipboard).
    void RunJob(std::unique_ptr<IBatchJob> AJob, const QString &ACaption, bool AKeepSelection = false);
    // A command on many records is running: the page's commands on records wait for it.
    bool IsBusy() const;
    TInfoBatchRun *GetBatchRun() const
    {
        return FBatchRun.get();
    }
    // Runs what is left of a running command at once (the page goes away).
    void FinishBatchRun();
    // Opens an edit window for each selected record, in selection order. A pending edit of the row
    // is checked and saved first; when it is refused the message has been shown and EAbort raised.
    void EditSelected(int AFolderID);

private:
    void RebuildExtender();
    // Ends the hold of a running command on its list's sort.
    void ReleaseSort();

    TGridView *FGridView;
    TInfoViewDataSet *FDataSet;
    // The list a running command holds unsorted (HoldSort).
    TInfoViewDataSet *FSortHeldOn = nullptr;
    std::unique_ptr<TkqCxGridTableViewExtender> FExtender;
    std::unique_ptr<TInfoBatchRun> FBatchRun;
};

// Registers TInfoViewDataSet's own class as the fallback of the registry (start-up).
void RegisterInfoViewDataSetUnit();
