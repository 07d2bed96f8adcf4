#pragma once

#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqBatchJob.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDomainBase.h"

#include <QList>

#include <memory>
#include <vector>

// The in-process clipboard behind the list pages' cut, copy and paste of records: stand-alone
// copies of domain objects per domain class (class names compared with letter case); a copy is
// pasted as new records, a cut as a move. Storing under a class replaces what that class had; other
// classes keep theirs.
//
// A cut record stays in the data file, where it is, until it is pasted: the paste moves the
// record as the file holds it then (edits saved since the cut included), keeping its key, so that
// whatever links to it still does. A cut is spent by its paste: the content goes once every cut
// record was pasted. A cut that is never pasted, or is replaced by a later copy, changes nothing;
// a cut record deleted meanwhile (for good, or into the recycle bin) stays where the deletion put
// it. Stored records and keys belong to one data file: the data file calls Clear when it closes.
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
    // record before it is checked. A cut record is not copied: the file's record is prepared and
    // saved (moved), and the content goes once each cut record was pasted. The first invalid
    // record ends the paste with false; the records pasted before it stay.
    using TPrepareMethod = TMethod<TDomainObject *>;
    bool Paste(const TDomainClass *ADomainClass, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare = {});
    // The records stored for the class.
    int Count(const TDomainClass *ADomainClass) const;
    // The same paste as a job of batches, each batch one transaction (IBatchJob): the records of
    // the batches run stay pasted when the rest is left. nullptr when nothing is stored.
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
        bool Cut = false;        // the records were cut: each is moved by one paste
        std::vector<bool> Spent; // of a cut: the record was pasted (or found deleted)
    };

    void Store(const TDomainClass *ADomainClass, TEntry *AEntry);
    // Pastes the stored records AFrom .. AFrom + ACount - 1 of the class; the number pasted (fewer
    // when one was refused, or the content changed meanwhile). A cut whose last record was pasted
    // leaves the clipboard.
    int PasteRange(const TDomainClass *ADomainClass, int AFrom, int ACount, IDataEditor *AEditor,
                   const TPrepareMethod &AOnPrepare);
    friend class TClipboardPasteJob;
    friend class TClipboardLoadJob;
    bool PasteObject(TDomainObject *AStored, IDataEditor *AEditor, const TPrepareMethod &AOnPrepare);
    // Moves the file's record of a cut one (prepared and saved under its key); nothing for a record
    // no longer in the file or in the recycle bin. False when the record was refused.
    static bool MoveRecord(const TDomainClass *ADomainClass, int AID, IDataEditor *AEditor,
                           const TPrepareMethod &AOnPrepare);

    TkqHashStrObjMap<TEntry> FItems{true, true};
};
