/*
 * Stores events on top of the shared event-and-task mapper. Inserts and updates also save the
 * lists of changed and deleted occurrences when either list is modified. Deletes, restores and
 * batch state changes keep the birthday and anniversary remind flags of the linked contacts in
 * step. Static helpers keep C_HasSpecialItem current, copy a series' occurrences to another event,
 * and move anniversary events into and out of the recycle bin with their contacts. The SQL is
 * built as text, with booleans and times in the connection's BoolToSQL and DateTimeToSQL forms.
 */
#include "model/events/EventMapper.h"

#include "foundation/domain/kqKeyGeneratorBase.h"

#include "model/contacts/Contact.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"

#include <utility>

namespace
{
TkqConnectionBase *Connection()
{
    return TQvDataGateway::GetConnection();
}

// Asserts that the object is a Qv::TEvent; Undelete also passes its TInfoObject through here.
Qv::TEvent *AsEvent(TDomainObject *AObject)
{
    auto *event = dynamic_cast<Qv::TEvent *>(AObject);
    KQ_ASSERT(event != nullptr);
    return event;
}
} // namespace

void TEventMapper::Insert(TDomainObject *AObject)
{
    Qv::TEvent *event = AsEvent(AObject);
    TEventTaskMapperBase::Insert(AObject);
    SaveOccurrences(event);
}

void TEventMapper::Update(TDomainObject *AObject)
{
    Qv::TEvent *event = AsEvent(AObject);
    TEventTaskMapperBase::Update(AObject);
    SaveOccurrences(event);
}

// Runs after the base write and passes the event's key to each list's Save; a list that is not
// marked modified is not written.
void TEventMapper::SaveOccurrences(Qv::TEvent *AEvent)
{
    if (AEvent->AreSpecialItemsModified())
        AEvent->GetSpecialItems()->Save(AEvent->GetID());
    if (AEvent->AreDeletedItemsModified())
        AEvent->GetDeletedItems()->Save(AEvent->GetID());
}

// Only birthday and anniversary events that have a contact change a contact. For example, removing
// an anniversary event of contact 7 sets C_RemindAnniversary of contact 7 to false.
void TEventMapper::SetContactRemindFlag(Qv::TEvent *AEvent, bool AValue)
{
    const int type = AEvent->GetAnniversaryType();
    const int contactID = AEvent->GetAnniversaryContactID();
    if ((type != atBirthday && type != atAnniversary) || contactID == MinInt)
        return;
    const QString column =
        type == atBirthday ? QStringLiteral("C_RemindBirthday") : QStringLiteral("C_RemindAnniversary");
    ExecSQL(QStringLiteral("UPDATE T_Contact SET %1 = %2 WHERE C_ID = %3")
                .arg(column, GetConnection()->BoolToSQL(AValue))
                .arg(contactID));
}

void TEventMapper::Delete(TDomainObject *AObject)
{
    Qv::TEvent *event = AsEvent(AObject);
    // With the deleted flag set, the event's rows of deleted and changed occurrences are removed
    // before the base delete. Without it, only the contact's remind flag is cleared, and the
    // occurrence rows stay.
    if (event->GetDeletedFlag())
    {
        ExecSQL(QStringLiteral("DELETE FROM T_DeletedEventItem WHERE C_EventID = %1").arg(event->GetID()));
        ExecSQL(QStringLiteral("DELETE FROM T_EventItem WHERE C_EventID = %1").arg(event->GetID()));
    }
    else
        SetContactRemindFlag(event, false);
    TEventTaskMapperBase::Delete(AObject);
}

void TEventMapper::Undelete(TInfoObject *AInfo)
{
    // The contact's remind flag is turned back on before the base restore.
    Qv::TEvent *event = AsEvent(AInfo);
    SetContactRemindFlag(event, true);
    TEventTaskMapperBase::Undelete(AInfo);
}

void TEventMapper::SetDeletedStates(const QString &ATable, const QString &AKeys, bool ADeleted)
{
    // The contacts' remind flags follow their birthday and anniversary events, as for one event.
    TkqConnectionBase *connection = GetConnection();
    // One update for each day type. Its subquery picks the contacts of the events among AKeys that
    // are still in the other state (C_DeletedFlag = !ADeleted) and of that type. This matches only
    // because it runs before the base call changes the states. For example, recycling a birthday
    // event of contact 9 sets C_RemindBirthday of contact 9 to false.
    for (const auto &[type, column] : {std::pair(atBirthday, QStringLiteral("C_RemindBirthday")),
                                       std::pair(atAnniversary, QStringLiteral("C_RemindAnniversary"))})
        ExecSQL(QStringLiteral("UPDATE T_Contact SET %1 = %2 WHERE C_ID IN (SELECT C_AnniversaryContactID FROM %3 "
                               "WHERE C_ID IN (%4) AND C_DeletedFlag = %5 AND C_AnniversaryType = %6)")
                    .arg(column, connection->BoolToSQL(!ADeleted), ATable, AKeys, connection->BoolToSQL(!ADeleted))
                    .arg(type));
    TEventTaskMapperBase::SetDeletedStates(ATable, AKeys, ADeleted);
}

void TEventMapper::CopySavedApart(int AFromID, int AToID)
{
    TkqConnectionBase *connection = GetConnection();
    // Deleted occurrences are copied first, keyed only by their scheduled time.
    ExecSQL(QStringLiteral("INSERT INTO T_DeletedEventItem (C_EventID, C_ScheduledTime) SELECT %1, C_ScheduledTime "
                           "FROM T_DeletedEventItem WHERE C_EventID = %2")
                .arg(AToID)
                .arg(AFromID));
    QStringList columns;
    // The column list is read from the table structure, leaving out C_ID and C_EventID (compared
    // case-insensitively), so every other column is copied without being named here.
    const TDataSet *structure = connection->GetTableStructure(QStringLiteral("T_EventItem"));
    for (int i = 0; i < structure->FieldCount(); ++i)
    {
        const QString name = structure->Fields(i)->FieldName();
        if (name.compare(QLatin1String("C_ID"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("C_EventID"), Qt::CaseInsensitive) != 0)
            columns << name;
    }
    const QString columnList = columns.join(QStringLiteral(", "));
    // The source keys are read into a list before any insert, and each row is then copied in C_ID
    // order under a new key from the key generator.
    IDataSetSourcePtr items =
        OpenQuery(QStringLiteral("SELECT C_ID FROM T_EventItem WHERE C_EventID = %1 ORDER BY C_ID").arg(AFromID), 0);
    QList<int> itemIDs;
    for (items->First(); !items->Eof(); items->Next())
        itemIDs << items->Fields(0)->AsInteger();
    TKeyGeneratorBase *keys = TKeyGeneratorBase::GetInstance(true);
    for (const int itemID : itemIDs)
        ExecSQL(QStringLiteral("INSERT INTO T_EventItem (C_ID, C_EventID, %1) SELECT %2, %3, %1 FROM T_EventItem "
                               "WHERE C_ID = %4")
                    .arg(columnList)
                    .arg(keys->NewKey(QStringLiteral("T_EventItem"), QStringLiteral("C_ID")))
                    .arg(AToID)
                    .arg(itemID));
    // The copy now has occurrence rows, so its own C_HasSpecialItem is recomputed.
    UpdateHasSpecialItem(AToID);
}

void TEventMapper::UpdateHasSpecialItem(int AEventID)
{
    // Stores as C_HasSpecialItem the answer of TEventGateway::HasExceptionItems for this event.
    Connection()->ExecSQL(QStringLiteral("UPDATE T_Event SET C_HasSpecialItem = %1 WHERE C_ID = %2")
                              .arg(Connection()->BoolToSQL(TEventGateway::HasExceptionItems(AEventID)))
                              .arg(AEventID));
}

void TEventMapper::SaveDeletedItems(TDeletedEventItems *AList, int AEventID)
{
    TkqConnectionBase *connection = Connection();
    // Replaces the stored list as a whole: all of the event's rows go, then one row is inserted
    // for each time in AList. An empty list leaves no rows, and the flag is recomputed after.
    connection->ExecSQL(QStringLiteral("DELETE FROM T_DeletedEventItem WHERE C_EventID = %1").arg(AEventID));
    for (int i = 0; i < AList->GetCount(); ++i)
        connection->ExecSQL(
            QStringLiteral("INSERT INTO T_DeletedEventItem (C_EventID, C_ScheduledTime) VALUES (%1, %2)")
                .arg(AEventID)
                .arg(connection->DateTimeToSQL(AList->GetItem(i))));
    UpdateHasSpecialItem(AEventID);
}

void TEventMapper::SaveAnniversaryEvent(TContact *AContact, int AType, int ARemindBeforeMinutes)
{
    // Gets the contact's event of that type through Qv::TEvent::GetAnniversaryEvent and saves it.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::GetAnniversaryEvent(AContact, AType, true, ARemindBeforeMinutes);
    event->Save();
}

TDomainBatch TEventMapper::MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted)
{
    TkqConnectionBase *connection = Connection();
    const QString yes = connection->BoolToSQL(true);
    TDomainBatch moved;
    moved.Class = Qv::TEvent::ClassInfo();
    moved.Kind = ADeleted ? TDomainBatch::bkDeleted : TDomainBatch::bkChanged;
    moved.DeletedFlag = ADeleted ? 1 : 0;
    // Only a contact that reminds of a day has its event of that day outside the recycle bin: the
    // others have none to move, and the events are not searched for them. Back come the events of
    // the days the contact reminds of.
    QStringList all;
    // Index 0 is birthday and index 1 is anniversary, matching Fields(1 + day).
    QStringList ofDay[2]; // the contacts reminding of their birthday, of their anniversary
    const IDataSetSourcePtr reminding = connection->OpenQuery(
        QStringLiteral("SELECT C_ID, C_RemindBirthday, C_RemindAnniversary FROM T_Contact WHERE C_ID IN (%1) AND "
                       "(C_RemindBirthday = %2 OR C_RemindAnniversary = %2)")
            .arg(AContactKeys, yes),
        0);
    for (reminding->First(); !reminding->Eof(); reminding->Next())
    {
        const QString id = reminding->Fields(0)->AsString();
        all << id;
        for (int day = 0; day < 2; ++day)
            if (reminding->Fields(1 + day)->AsBoolean())
                ofDay[day] << id;
    }
    // When no listed contact reminds of either day, an empty batch comes back and the events are
    // not queried.
    if (all.isEmpty())
        return moved;
    QString contacts = QStringLiteral("C_AnniversaryContactID IN (%1)").arg(all.join(u','));
    // A restore takes only the days each contact reminds of; for example, contact 5 that reminds
    // only of its birthday gives "(C_AnniversaryType = atBirthday AND C_AnniversaryContactID IN
    // (5))". Every contact read has at least one flag set, so days is never empty.
    if (!ADeleted)
    {
        QStringList days;
        for (const auto &[day, type] : {std::pair(0, int(atBirthday)), std::pair(1, int(atAnniversary))})
            if (!ofDay[day].isEmpty())
                days << QStringLiteral("(C_AnniversaryType = %1 AND C_AnniversaryContactID IN (%2))")
                            .arg(type)
                            .arg(ofDay[day].join(u','));
        contacts = QStringLiteral("(%1)").arg(days.join(QStringLiteral(" OR ")));
    }
    // Only events still in the other state are picked, so events already moved are neither counted
    // nor updated again.
    const QString condition =
        QStringLiteral("%1 AND C_DeletedFlag = %2").arg(contacts, connection->BoolToSQL(!ADeleted));
    const IDataSetSourcePtr events =
        connection->OpenQuery(QStringLiteral("SELECT C_ID FROM T_Event WHERE %1").arg(condition), 0);
    QStringList keys;
    for (events->First(); !events->Eof(); events->Next())
    {
        moved.IDs << events->Fields(0)->AsInteger();
        keys << events->Fields(0)->AsString();
    }
    // The keys found go both into the batch and into a single UPDATE; when none are found, nothing
    // is written.
    if (!keys.isEmpty())
        connection->ExecSQL(QStringLiteral("UPDATE T_Event SET C_DeletedFlag = %1 WHERE C_ID IN (%2)")
                                .arg(connection->BoolToSQL(ADeleted), keys.join(u',')));
    return moved;
}

int TEventMapper::RecycleEventsOfRecycledContacts(TkqConnectionBase *AConnection)
{
    // From the events, whose reminding ones are few, to each one's contact by its key: the contacts
    // are not read.
    return AConnection->ExecSQL(
        QStringLiteral("UPDATE T_Event SET C_DeletedFlag = %1 WHERE C_DeletedFlag = %2 AND C_AnniversaryContactID IS "
                       "NOT NULL AND EXISTS (SELECT 1 FROM T_Contact c WHERE c.C_ID = T_Event.C_AnniversaryContactID "
                       "AND c.C_DeletedFlag = %1)")
            .arg(AConnection->BoolToSQL(true), AConnection->BoolToSQL(false)));
}

void TEventMapper::DeleteAnniversaryEvents(TContact *AContact, int AType)
{
    const QString condition =
        QStringLiteral("C_AnniversaryContactID = %1 AND C_AnniversaryType = %2").arg(AContact->GetID()).arg(AType);
    // The events' own rows (folder links, occurrences, attachments) would otherwise block the
    // delete or be left behind.
    TInfoObjectGateway::DeleteDependentRows(QStringLiteral("T_Event"), Qv::TEvent::ClassInfo()->GetInfoTypeID(),
                                            QStringLiteral("SELECT C_ID FROM T_Event WHERE %1").arg(condition));
    Connection()->ExecSQL(QStringLiteral("DELETE FROM T_Event WHERE %1").arg(condition));
}
