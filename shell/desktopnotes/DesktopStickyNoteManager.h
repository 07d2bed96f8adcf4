#pragma once

#include "foundation/domain/kqDomainBase.h"
#include "model/datafile/QvDBFileBase.h"

#include <QList>
#include <QPointer>

class TDesktopStickyNoteForm;
class TStickyNote;

// Keeps one desktop window per sticky note of the open data file that is marked to stand on the
// desktop: the windows open with the file, follow every insert, change and delete of the notes,
// and go (each saving its rectangle) when the file closes. Started by the program at start-up and
// freed at its end, before the data file closes.
class TDesktopStickyNoteManager : public IDomainChangeObserver, public IQvDBFileListener
{
public:
    TDesktopStickyNoteManager();
    ~TDesktopStickyNoteManager() override;
    TDesktopStickyNoteManager(const TDesktopStickyNoteManager &) = delete;
    TDesktopStickyNoteManager &operator=(const TDesktopStickyNoteManager &) = delete;

    // The program's manager: made and registered by Start (which shows the notes of a file already
    // open), freed by FreeInstance with every window.
    static TDesktopStickyNoteManager *GetInstance();
    static void Start();
    static void FreeInstance();

    // A window for every live note marked for the desktop; notes with a window keep it.
    void ShowMarkedNotes();
    // The note's window, made (and shown) when missing.
    TDesktopStickyNoteForm *OpenWindow(TStickyNote *ANote);
    // Takes the window of the note away, if any, after it saved its rectangle; it is freed once the
    // command under way has returned.
    void CloseWindowOf(int ANoteID);
    // Frees every window, last first, each after saving its rectangle.
    void CloseAllWindows();
    // Moves the note to the recycle bin; the notification closes its window.
    void DeleteNote(int ANoteID);
    TDesktopStickyNoteForm *FindWindow(int ANoteID) const;
    QList<TDesktopStickyNoteForm *> Windows() const;

    // IDomainChangeObserver
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    // IQvDBFileListener
    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

private:
    static bool IsShownOnDesktop(TStickyNote *ANote);

    QList<QPointer<TDesktopStickyNoteForm>> FWindows;
    // Windows taken away and waiting to be freed.
    QList<QPointer<TDesktopStickyNoteForm>> FDisposing;
};
