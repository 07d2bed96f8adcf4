#pragma once

#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqBatchJob.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDomainBase.h"

#include <QList>

#include <memory>
#include <vector>

// The in-process clipboard behind the list pages' cut, copy and paste of records: stand-alone
// copies of domain objects per domain class (class names compared with letter case), pasted back
// as new records. Storing under a class replaces what that class had; other classes keep theirs.
//
// A cut record stays in the data file until it is pasted: the paste saves the copy first and only
// then deletes the original, so a cut that is never pasted, or is replaced by a later copy, loses
// nothing. Stored records and keys belong to one data file: the data file calls Clear when it
// closes.
class TDomainClipboard
{
public:
    TDomainClipboard();
    ~TDomainClipboard();
    TDomainClipboard(const TDomainClipboard &) = delete;
    TDomainClipboard &operator=(const TDomainClipboard &) = delete;

    // The one instance of the process, made on first use when ACreate; freed by FreeInstance at
    // program end.
    static TDomainClipboard *GetInstance(bool ACreate);
    static void FreeInstance();

    bool HasData(const TDomainClass *ADomainClass) const;
    // Whether the content of the class holds cut records that a paste will move.
    bool HasCutData(const TDomainClass *ADomainClass) const;

    void Copy(TDomainObject *AObject);
    // An empty list does nothing; records that no longer exist are left out.
    void CopyByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs);
    // Refused (the reason shown) when the record may not be deleted; nothing is deleted yet.
    bool Cut(TDomainObject *AObject, IDataEditor *AEditor);
    // All or nothing: when one record may not be deleted, nothing is stored.
    bool CutByIDs(const TDomainClass *ADomainClass, const QList<int> &AIDs, IDataEditor *AEditor);
    // The same copy and cut as jobs of batches (IBatchJob), each batch's records read together:
    // the clipboard takes the records once the last batch ran, so that a job left before its end
    // (cancelled, or a cut refused) leaves the clipboard as it was. nullptr for an empty list.
    std::unique_ptr<IBatchJob> CopyInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs);
    std::unique_ptr<IBatchJob> CutInBatches(const TDomainClass *ADomainClass, const QList<int> &AIDs,
                                            IDataEditor *AEditor);
    // Saves a new record per stored object, in order; AOnPrepare (may be empty) prepares each new
    // record before it is checked. Cut records are deleted right after their copy is saved, and
    // from then on the content pastes as a copy. The first invalid record ends the paste with
    // false; the records pasted before it stay.
    using TPrepareMethod = TMethod<TDomainObject *>;
    bool Paste(const TDomainClass *ADomainClass, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare = {});
    // The records stored for the class.
    int Count(const TDomainClass *ADomainClass) const;
    // The same paste as a job of batches, each batch one transaction (IBatchJob): the records of
    // the batches run stay pasted when the rest is left. nullptr when nothing is stored, or when
    // the original of a cut record may no longer be deleted (the reason shown).
    std::unique_ptr<IBatchJob> PasteInBatches(const TDomainClass *ADomainClass, IDataEditor *AEditor,
                                              const TPrepareMethod &AOnPrepare = {});

    // Each key's record loaded (not connected) with its details, in order; keys without a record
    // are left out. The rows are read a batch of keys at a time, one query per batch.
    static std::vector<TDomainObjectPtr> LoadObjects(const TDomainClass *ADomainClass, const QList<int> &AIDs);

    // Empties the clipboard (the data file is closing).
    void Clear();

private:
    class TEntry
    {
    public:
        std::vector<TDomainObjectPtr> Objects;
        std::vector<bool> CutPending; // the original record is still to be deleted
    };

    void Store(const TDomainClass *ADomainClass, TEntry *AEntry);
    // The keys of the entry's records AFrom .. ATo - 1 whose originals a paste still deletes.
    static QList<int> CutKeys(const TEntry *AEntry, int AFrom, int ATo);
    // Whether the original of every cut record of the entry may still be deleted.
    bool CanMoveCutRecords(const TDomainClass *ADomainClass, TEntry *AEntry, IDataEditor *AEditor);
    // Pastes the stored records AFrom .. AFrom + ACount - 1 of the class; the number pasted (fewer
    // when one was refused, or the content changed meanwhile).
    int PasteRange(const TDomainClass *ADomainClass, int AFrom, int ACount, IDataEditor *AEditor,
                   const TPrepareMethod &AOnPrepare);
    friend class TClipboardPasteJob;
    friend class TClipboardLoadJob;
    bool PasteObject(TDomainObject *AStored, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare);

    TkqHashStrObjMap<TEntry> FItems{true, true};
};
