/*
 * Stores contacts through the information-object mapper base, adding each contact's photo rows and
 * keeping its birthday and anniversary reminder events in step with it. The event side is reached
 * through one process-wide interface pointer set by SetAnniversaryEvents; while none is set, every
 * event step returns at once and only the records and photos are written. Save, Insert and Update
 * write the record first and then the photos or events. Delete, Undelete and SetDeletedStates move
 * the events into or out of the recycle bin and collect the moved batches in FMovedAlong. The
 * single-contact paths tell observers at once through TellEachMovedAlong, while SetDeletedStates
 * leaves its batches for TakeMovedAlong. The copy hooks duplicate photo rows in one SQL statement
 * and create events for copies that remind.
 */
#include "model/contacts/ContactMapper.h"

#include "model/contacts/Contact.h"
#include "model/records/InfoTypeRegistry.h"
#include "model/options/Options.h"
#include "foundation/db/kqSQLiteDB.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"

#include <utility>

namespace
{
// One slot shared by every mapper instance, returned by reference so that SetAnniversaryEvents
// assigns through it and every reader sees the same pointer.
IContactAnniversaryEvents *&AnniversaryEvents()
{
    static IContactAnniversaryEvents *events = nullptr;
    return events;
}

// Every override below receives a TDomainObject and relies on it being a contact; the assertion
// stops a wrong class before any contact member is called.
TContact *AsContact(TDomainObject *AObject)
{
    auto *contact = dynamic_cast<TContact *>(AObject);
    KQ_ASSERT(contact != nullptr);
    return contact;
}
} // namespace

void TContactMapper::SetAnniversaryEvents(IContactAnniversaryEvents *AEvents)
{
    AnniversaryEvents() = AEvents;
}

IContactAnniversaryEvents *TContactMapper::GetAnniversaryEvents()
{
    return AnniversaryEvents();
}

// Rows come back sorted by C_Order, so the list's order follows the stored numbering even when
// that numbering has gaps (for example 2, 5, 9).
void TContactMapper::LoadPhotos(TContactPhotos *AList)
{
    KQ_ASSERT(AList != nullptr && AList->GetContact() != nullptr);
    IDataSetSourcePtr source = OpenQuery(QStringLiteral("SELECT C_Order, C_PhotoFilePathName, C_Comment FROM "
                                                        "T_ContactPhoto WHERE C_ContactID = %1 ORDER BY C_Order")
                                             .arg(AList->GetContact()->GetID()),
                                         0);
    // The list is emptied only after the query has been opened, then filled row by row; a contact
    // with no rows ends with an empty list.
    AList->Clear();
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        AList->AddPhoto(dataSet->FieldByName(QStringLiteral("C_PhotoFilePathName"))->AsString(),
                        dataSet->FieldByName(QStringLiteral("C_Comment"))->AsString());
}

// Delete-then-insert: all of the contact's rows are dropped and the current list is written back,
// numbered 1, 2, 3, ... in list order, with C_IsRelativePath false and C_Photo NULL. An empty list
// leaves the contact with no photo rows.
void TContactMapper::SavePhotos(TContact *AContact)
{
    TkqConnectionBase *connection = GetConnection();
    const int id = AContact->GetID();
    ExecSQL(QStringLiteral("DELETE FROM T_ContactPhoto WHERE C_ContactID = %1").arg(id));
    TContactPhotos *photos = AContact->GetPhotos();
    int order = 0;
    for (const TContactPhoto *photo : *photos)
    {
        ++order;
        ExecSQL(
            QStringLiteral("INSERT INTO T_ContactPhoto (C_ContactID, C_Order, C_PhotoFilePathName, "
                           "C_IsRelativePath, C_Photo, C_PhotoType, C_Comment) VALUES (%1, %2, %3, %4, NULL, %5, %6)")
                .arg(id)
                .arg(order)
                .arg(connection->StrToSQL(photo->GetFilePathName()), connection->BoolToSQL(false),
                     connection->StrToSQL(photo->GetPhotoType()), connection->StrToSQL(photo->GetComment())));
    }
}

// AWithKeys prefixes a WITH clause that defines K, pairing each source contact (C_FromID) with its
// copy (C_ToID). The correlated count renumbers each source's photos densely, so source orders 2,
// 5, 9 become 1, 2, 3 on the copy, which is the numbering SavePhotos would give.
void TContactMapper::CopyOwnRows(const TDomainClass *, const QString &AWithKeys)
{
    // As SavePhotos writes a loaded contact's photos: numbered from 1, the path as loaded.
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(GetConnection());
    KQ_ASSERT(connection != nullptr);
    connection->ExecSQL(AWithKeys +
                        QStringLiteral("INSERT INTO T_ContactPhoto (C_ContactID, C_Order, C_PhotoFilePathName, "
                                       "C_IsRelativePath, C_Photo, C_PhotoType, C_Comment) SELECT K.C_ToID, (SELECT "
                                       "count(*) FROM T_ContactPhoto o WHERE o.C_ContactID = p.C_ContactID AND "
                                       "o.C_Order <= p.C_Order), C_PhotoFilePathName, %1, NULL, C_PhotoType, C_Comment "
                                       "FROM K JOIN T_ContactPhoto p ON p.C_ContactID = K.C_FromID ORDER BY K.C_Order, "
                                       "p.C_Order")
                            .arg(connection->BoolToSQL(false)));
}

// Runs after the copies are written: it loads only the copies whose birthday or anniversary flag
// is set, each as a full contact, so that the event is built from the copy's own name and date.
void TContactMapper::CopiesWritten(const QString &AWithKeys)
{
    IContactAnniversaryEvents *events = AnniversaryEvents();
    if (events == nullptr)
        return;
    // The flags are compared with the connection's own encoding of true, the same one BoolToSQL
    // gives when they are written.
    const QString remind = GetConnection()->BoolToSQL(true);
    IDataSetSourcePtr rows = OpenQuery(AWithKeys + QStringLiteral("SELECT c.C_ID FROM K JOIN T_Contact c ON c.C_ID = "
                                                                  "K.C_ToID WHERE c.C_RemindBirthday = %1 OR "
                                                                  "c.C_RemindAnniversary = %1 ORDER BY K.C_Order")
                                                       .arg(remind),
                                       0);
    TOptions *options = TOptions::GetInstance();
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        // A copy's name is marked as a copy, so its reminding events are made as for a renamed
        // contact.
        TDomainPtr<TContact> copy = TContact::Create(rows->Fields(0)->AsInteger(), false);
        // The default lead time is given in days and the event takes minutes: 3 days becomes 3 *
        // 1440 = 4320 minutes.
        if (copy->GetRemindBirthday())
            events->SaveAnniversaryEvent(copy.get(), cakBirthday, options->GetDefaultRemindBirthdayBeforeDays() * 1440);
        if (copy->GetRemindAnniversary())
            events->SaveAnniversaryEvent(copy.get(), cakAnniversary,
                                         options->GetDefaultRemindAnniversaryBeforeDays() * 1440);
    }
}

// While AWork runs, a TKept scope pins one snapshot of the name settings, so every name handler
// set off by the copies reads that snapshot instead of the options each time.
void TContactMapper::RunCopies(const std::function<void()> &AWork)
{
    const TContactNameSettings::TKept names;
    AWork();
}

// The photos are written only after the base insert and only when the list was modified, so a
// contact inserted without touching its photos writes no photo rows.
void TContactMapper::Insert(TDomainObject *AObject)
{
    TContact *contact = AsContact(AObject);
    TInfoObjectMapper::Insert(AObject);
    if (contact->IsPhotosModified())
        SavePhotos(contact);
}

// As in Insert: the photo rows are rewritten after the base update, and only when the photo list
// was modified.
void TContactMapper::Update(TDomainObject *AObject)
{
    TContact *contact = AsContact(AObject);
    TInfoObjectMapper::Update(AObject);
    if (contact->IsPhotosModified())
        SavePhotos(contact);
}

// The change flags are read before the base save writes the record, and the events are brought up
// to date after it, each kind with its own default lead time.
void TContactMapper::Save(TDomainObject *AObject)
{
    TContact *contact = AsContact(AObject);
    const bool nameChanged = contact->IsNameChanged();
    const bool birthdayChanged = contact->IsBirthdayChanged();
    const bool anniversaryChanged = contact->IsAnniversaryChanged();
    // A new contact that reminds needs its events, also when it took its remind flags from the
    // record it was copied from and so has not changed them.
    const bool isNew = contact->IsNew();
    const bool remindBirthdayChanged = contact->IsRemindBirthdayChanged() || (isNew && contact->GetRemindBirthday());
    const bool remindAnniversaryChanged =
        contact->IsRemindAnniversaryChanged() || (isNew && contact->GetRemindAnniversary());
    TInfoObjectMapper::Save(AObject);
    TOptions *options = TOptions::GetInstance();
    UpdateAnniversaryEvent(contact, cakBirthday, remindBirthdayChanged, contact->GetRemindBirthday(), birthdayChanged,
                           nameChanged, options->GetDefaultRemindBirthdayBeforeDays());
    UpdateAnniversaryEvent(contact, cakAnniversary, remindAnniversaryChanged, contact->GetRemindAnniversary(),
                           anniversaryChanged, nameChanged, options->GetDefaultRemindAnniversaryBeforeDays());
}

// The possible cases: remind turned on saves the event; remind turned off deletes the events of
// that kind; remind unchanged but on, with a changed name or date, saves the event again from the
// new values; anything else leaves the events alone. For example, a renamed contact that reminds
// of its birthday gets its birthday event saved again.
void TContactMapper::UpdateAnniversaryEvent(TContact *AContact, int AKind, bool ARemindChanged, bool ARemind,
                                            bool ADateChanged, bool ANameChanged, int ARemindBeforeDays)
{
    IContactAnniversaryEvents *events = AnniversaryEvents();
    if (events == nullptr)
        return;
    if (ARemindChanged)
    {
        if (ARemind)
            events->SaveAnniversaryEvent(AContact, AKind, ARemindBeforeDays * 1440);
        else
            events->DeleteAnniversaryEvents(AContact, AKind);
    }
    else if (ARemind && (ANameChanged || ADateChanged))
        events->SaveAnniversaryEvent(AContact, AKind, ARemindBeforeDays * 1440);
}

// The deleted flag is read before the base Delete runs. A contact not yet flagged is going into
// the recycle bin and takes its events with it; one already flagged is being deleted for good, so
// the method returns without moving anything.
void TContactMapper::Delete(TDomainObject *AObject)
{
    TContact *contact = AsContact(AObject);
    // The rows that depend on the contact (other records' links to it, its photos, its birthday
    // and anniversary events) are removed by the deletion for good of the base mapper, and by the
    // emptying of the recycle bin: a contact in the recycle bin still has them all.
    const bool intoRecycleBin = !contact->GetDeletedFlag();
    TInfoObjectMapper::Delete(AObject);
    if (!intoRecycleBin)
        return;
    // One contact's ID serves as the key list, and its observers are told at once through
    // TellEachMovedAlong.
    MoveEventsAlong(QString::number(contact->GetID()), true);
    TellEachMovedAlong();
}

// The mirror of Delete: after the base restores the record, its events come back out of the
// recycle bin and their observers are told.
void TContactMapper::Undelete(TInfoObject *AInfo)
{
    TInfoObjectMapper::Undelete(AInfo);
    MoveEventsAlong(QString::number(AInfo->GetID()), false);
    TellEachMovedAlong();
}

// Many contacts by key list: the batches are only kept here, and the caller gets them through
// TakeMovedAlong rather than having each one told here.
void TContactMapper::SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted)
{
    TInfoObjectMapper::SetDeletedStates(ATable, AKeys, ADeleted);
    MoveEventsAlong(AKeys, ADeleted);
}

// std::exchange leaves FMovedAlong empty, so each batch is handed out once and a later call
// returns only the batches moved since.
std::vector<TDomainBatch> TContactMapper::TakeMovedAlong()
{
    return std::exchange(FMovedAlong, {});
}

// A batch with no IDs is dropped, so FMovedAlong holds only moves that actually touched events.
void TContactMapper::MoveEventsAlong(const QString &AKeys, bool ADeleted)
{
    IContactAnniversaryEvents *events = AnniversaryEvents();
    if (events == nullptr)
        return;
    TDomainBatch moved = events->MoveAnniversaryEvents(AKeys, ADeleted);
    if (!moved.IDs.isEmpty())
        FMovedAlong.push_back(std::move(moved));
}

// Drains FMovedAlong and loads each moved event on its own; an event of a deleted batch is
// reported as deleted and any other as changed.
void TContactMapper::TellEachMovedAlong()
{
    TDomainNotificationMgr *notifications = TDomainNotificationMgr::GetInstance();
    TkqConnectionBase *connection = GetConnection();
    for (const TDomainBatch &moved : TakeMovedAlong())
        for (const TDomainObjectPtr &event : TDomainNotificationMgr::LoadStandAlone(moved.Class, moved.IDs, connection))
            if (moved.Kind == TDomainBatch::bkDeleted)
                notifications->NotifyDeleted(event.get(), connection);
            else
                notifications->NotifyChanged(event.get(), connection);
}

// The contact class is registered under its information-type GUID, and TContactMapper is
// registered as its mapper.
void RegisterContactClasses()
{
    TInfoTypeRegistry::RegisterInfoClass(TContact::ClassInfo()->GetInfoTypeGUID(), TContact::ClassInfo());
    TMapperRegistry::RegisterMapper(TContact::ClassInfo(), TContactMapper::ClassInfo());
}
