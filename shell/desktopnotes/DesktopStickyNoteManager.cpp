/*
 * Keeps one desktop window for each sticky note marked to be shown, in a single instance created
 * by Start and destroyed by FreeInstance. It follows the data file and the sticky-note
 * notifications. Opening a file shows its marked notes, and an inserted or changed note that is
 * shown gets or updates its window. A note that is deleted, unmarked or flagged as deleted loses
 * its window. Windows closed on a notification are hidden at once and deleted later. Closing the
 * file or destroying the manager deletes every window at once, after storing its rectangle.
 */
#include "shell/desktopnotes/DesktopStickyNoteManager.h"

#include "shell/desktopnotes/DesktopStickyNoteFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "model/records/StickyNote.h"

#include <memory>

namespace
{
std::unique_ptr<TDesktopStickyNoteManager> &Instance()
{
    // A function-local static, created empty on first use; Start fills it and FreeInstance resets
    // it.
    static std::unique_ptr<TDesktopStickyNoteManager> instance;
    return instance;
}

TStickyNote *AsNote(TDomainObject *AObject)
{
    return dynamic_cast<TStickyNote *>(AObject);
}
} // namespace

TDesktopStickyNoteManager::TDesktopStickyNoteManager()
{
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    // Each of the three registrations is undone with false in the destructor.
    notifications->RegisterInsertedObserver(this, TStickyNote::ClassInfo(), true);
    notifications->RegisterChangedObserver(this, TStickyNote::ClassInfo(), true);
    notifications->RegisterDeletedObserver(this, TStickyNote::ClassInfo(), true);
    TQvDBFileBase::RegisterListener(this);
}

TDesktopStickyNoteManager::~TDesktopStickyNoteManager()
{
    CloseAllWindows();
    // Windows still waiting for deferred deletion are freed now; the QPointer is null for those
    // already gone, and deleting null does nothing.
    for (const QPointer<TDesktopStickyNoteForm> &window : std::as_const(FDisposing))
        delete window.data();
    TQvDBFileBase::UnregisterListener(this);
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    notifications->RegisterInsertedObserver(this, TStickyNote::ClassInfo(), false);
    notifications->RegisterChangedObserver(this, TStickyNote::ClassInfo(), false);
    notifications->RegisterDeletedObserver(this, TStickyNote::ClassInfo(), false);
}

TDesktopStickyNoteManager *TDesktopStickyNoteManager::GetInstance()
{
    return Instance().get();
}

void TDesktopStickyNoteManager::Start()
{
    // A second Start keeps the manager that is running.
    if (Instance())
        return;
    Instance() = std::make_unique<TDesktopStickyNoteManager>();
    // Started with a file already open: its notes come up now.
    if (const TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
        Instance()->ShowMarkedNotes();
}

void TDesktopStickyNoteManager::FreeInstance()
{
    Instance().reset();
}

bool TDesktopStickyNoteManager::IsShownOnDesktop(TStickyNote *ANote)
{
    // A null note counts as not shown.
    return ANote && !ANote->GetDeletedFlag() && ANote->GetShowOnDesktop();
}

void TDesktopStickyNoteManager::ShowMarkedNotes()
{
    IDataSetSourcePtr source = TStickyNoteGateway::SelectDesktopStickyNotes(0);
    QList<int> ids;
    TDataSet *rows = source->GetDataSet();
    for (rows->First(); !rows->Eof(); rows->Next())
        ids << rows->FieldByName(QStringLiteral("C_ID"))->AsInteger();
    for (const int id : ids)
    {
        // Notes that already have a window are skipped, so a repeated call never opens one twice.
        if (FindWindow(id))
            continue;
        TDomainPtr<TStickyNote> note = TStickyNote::Create(id, false);
        // A note that comes back new gets no window.
        if (!note->IsNew())
            OpenWindow(note.get());
    }
}

TDesktopStickyNoteForm *TDesktopStickyNoteManager::OpenWindow(TStickyNote *ANote)
{
    KQ_ASSERT(ANote != nullptr);
    // At most one window per note: an existing window is returned as it is.
    if (TDesktopStickyNoteForm *window = FindWindow(ANote->GetID()))
        return window;
    auto *window = new TDesktopStickyNoteForm(ANote);
    FWindows.append(window);
    window->ShowOnDesktop();
    return window;
}

TDesktopStickyNoteForm *TDesktopStickyNoteManager::FindWindow(int ANoteID) const
{
    // Windows already destroyed leave null QPointers, which are skipped.
    for (const QPointer<TDesktopStickyNoteForm> &window : FWindows)
        if (window && window->GetNoteID() == ANoteID)
            return window;
    return nullptr;
}

QList<TDesktopStickyNoteForm *> TDesktopStickyNoteManager::Windows() const
{
    QList<TDesktopStickyNoteForm *> windows;
    for (const QPointer<TDesktopStickyNoteForm> &window : FWindows)
        if (window)
            windows << window;
    return windows;
}

void TDesktopStickyNoteManager::CloseWindowOf(int ANoteID)
{
    TDesktopStickyNoteForm *window = FindWindow(ANoteID);
    if (!window)
        return;
    // Removed first, so FindWindow no longer finds it while it waits to be deleted.
    FWindows.removeAll(window);
    TCommandGuard::Run([window] { window->SaveBounds(); });
    // The window may be running the command that led here: it goes once that has returned.
    window->hide();
    // Kept so the destructor can free it if the deferred deletion has not happened yet.
    FDisposing.append(window);
    window->deleteLater();
}

void TDesktopStickyNoteManager::CloseAllWindows()
{
    while (!FWindows.isEmpty())
    {
        // Taken from the end, so the list shrinks even when a window is skipped.
        QPointer<TDesktopStickyNoteForm> window = FWindows.takeLast();
        if (!window)
            continue;
        TCommandGuard::Run([&window] { window->SaveBounds(); });
        // Deleted at once, not deferred as in CloseWindowOf.
        delete window.data();
    }
    // Drops the entries of deferred windows that are already gone.
    FDisposing.removeAll(nullptr);
}

void TDesktopStickyNoteManager::DeleteNote(int ANoteID)
{
    TDomainPtr<TStickyNote> note = TStickyNote::Create(ANoteID, true);
    // Nothing happens for a note that comes back new.
    if (!note->IsNew())
        note->Delete();
}

void TDesktopStickyNoteManager::ObjectInserted(TDomainObject *AObject)
{
    TCommandGuard::Run([this, AObject] {
        // Only an inserted note that is marked for the desktop and not flagged deleted gets a
        // window.
        if (TStickyNote *note = AsNote(AObject); IsShownOnDesktop(note))
            OpenWindow(note);
    });
}

void TDesktopStickyNoteManager::ObjectChanged(TDomainObject *AObject)
{
    TCommandGuard::Run([this, AObject] {
        TStickyNote *note = AsNote(AObject);
        if (!note)
            return;
        // An unmarked or deleted note loses its window; a shown note updates its open window or,
        // if it has none, gets one.
        if (!IsShownOnDesktop(note))
            CloseWindowOf(note->GetID());
        else if (TDesktopStickyNoteForm *window = FindWindow(note->GetID()))
            window->NoteChanged(note);
        else
            OpenWindow(note);
    });
}

void TDesktopStickyNoteManager::ObjectDeleted(TDomainObject *AObject)
{
    // Closed by ID alone; nothing else of the deleted object is used.
    TCommandGuard::Run([this, AObject] { CloseWindowOf(AObject->GetID()); });
}

void TDesktopStickyNoteManager::FileOpened(TQvDBFileBase *)
{
    TCommandGuard::Run([this] { ShowMarkedNotes(); });
}

void TDesktopStickyNoteManager::FileClosing(TQvDBFileBase *)
{
    // Each window stores its rectangle before it is deleted; SaveBounds writes it to the file only
    // while the file is open and writable.
    CloseAllWindows();
}
