#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TDataSet;
class TDomainObject;

// A save over a stored record that meets fields saved elsewhere in the meantime: fields this save
// changed since its row was read, which another save (a list page's, an edit window's) also
// changed, to another value. Which value each of them keeps is decided before anything is written:
// by the user interface, through the hook it sets, or, when nobody can be asked, by the rule below.
struct TSaveConflict
{
    TDomainObject *Object = nullptr;
    // The columns changed in both places, in column order.
    QStringList FieldNames;
    // Whether the save may be called off (TSaveConflictChoice::Cancel): not when it is the last
    // chance to keep the edit (a list that goes saves its pending row).
    bool CanCancel = true;
    // Where this save's edits were made (the edited record's TDomainObject::GetEditPlace), or
    // nullptr: elsewhere, or in a place that has gone.
    QObject *Place = nullptr;
};

// What a list kept beside a record's row (attachments, photos: items of a path and a comment) held
// when the file last held it, and whether another save changed it since.
class TSavedListState
{
public:
    // Each item of AList as one text: its path and comment.
    template <class TList> static QStringList TextsOf(const TList &AList)
    {
        QStringList texts;
        for (const auto *item : AList)
            texts << item->GetFilePathName() + QLatin1Char('\n') + item->GetComment();
        return texts;
    }
    // AList is as the file holds it (loaded or saved): what a later save elsewhere is told against.
    template <class TList> void MarkStored(const TList &AList)
    {
        FStored = TextsOf(AList);
        FChangedElsewhere = false;
    }
    // Another place saved the owner, its list now ASaved: AList, not changed here, takes the saved
    // items (ATake); changed here, it keeps its own, and ChangedElsewhere() then says whether the
    // other place changed the list too, until the list is stored again.
    template <class TList, class TTake> void TakeIn(TList &AList, const TList &ASaved, const TTake &ATake)
    {
        const QStringList saved = TextsOf(ASaved);
        if (!AList.GetModified())
        {
            if (saved != TextsOf(AList))
                ATake();
            AList.SetModified(false);
            MarkStored(AList);
            return;
        }
        if (saved != FStored)
            FChangedElsewhere = true;
        FStored = saved;
    }
    bool ChangedElsewhere() const
    {
        return FChangedElsewhere;
    }

private:
    QStringList FStored;
    bool FChangedElsewhere = false;
};

enum class TSaveConflictChoice
{
    KeepThis,   // the fields get this save's values
    KeepStored, // the fields keep what the other save stored, and the saving object takes it
    Cancel      // nothing is written; the edit stays as it is (EAbort)
};

class TSaveConflicts
{
public:
    TSaveConflicts() = delete;

    // How the user is asked, set by the user interface at start-up. Without a hook a conflict
    // keeps this save's values: the later save is the edit the user made last.
    using THook = std::function<TSaveConflictChoice(const TSaveConflict &AConflict)>;
    static void SetHook(THook AHook);

    // The decision for AConflict: the hook's answer, or KeepThis without a hook. Cancel is never
    // answered where the conflict cannot be cancelled.
    static TSaveConflictChoice Resolve(const TSaveConflict &AConflict);

    // The fields among AFields of ARow, a row of AObject in an edit of the stored record, that the
    // edit changed and that the file changed too since the edit began, to another value; with the
    // whole of a group of fields (TDomainObject::GetFieldGroups) where the edit changed a member and
    // the file another, or the same, to another value. AStored is the file's row as read now, in
    // the form ARow holds its values (secrets unscrambled).
    static QList<int> ChangedInBoth(const TDomainObject *AObject, const TDataSet *ARow, const QList<int> &AFields,
                                    const TDataSet *AStored);
    // The decision for AFields of ARow in AObject's save, named by their columns: KeepThis when
    // there are none.
    static TSaveConflictChoice Resolve(TDomainObject *AObject, const TDataSet *ARow, const QList<int> &AFields);
    // Before AObject's save: a list kept beside its row (named in the question as the column
    // AFieldName), changed here and by another save too, asks which list to keep: 否 calls
    // AKeepStored, 取消 ends the save (EAbort).
    static void SettleList(TDomainObject *AObject, const QString &AFieldName, const std::function<void()> &AKeepStored);

    // While one lives, a conflict cannot be called off (CanCancel is false).
    class TNoCancel
    {
    public:
        TNoCancel();
        ~TNoCancel();
        TNoCancel(const TNoCancel &) = delete;
        TNoCancel &operator=(const TNoCancel &) = delete;
    };
    static bool CancelAllowed();
};
