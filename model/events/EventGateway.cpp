/*
 * Builds the SQL for event lookups and runs it on the shared TQvDataGateway connection. It returns
 * data-set sources, pending background rows, or yes/no answers. Range and reminder queries combine
 * helper conditions (OverlapCondition, TRemindRule::EventMayRemindCondition,
 * TQvDataGateway::RowIDCondition) and pass them to SelectWhere or SelectColumnsWhereInBackground.
 * The existence checks go through HasRow. Dates, booleans and texts become SQL literals through
 * the connection's DateTimeToSQL, BoolToSQL and StrToSQL, while integer IDs are inserted directly
 * with arg.
 */
#include "model/events/EventGateway.h"

#include "model/events/Event.h"
#include "model/events/RemindRule.h"
#include "foundation/core/kqUtils.h"

namespace
{
TkqConnectionBase *Connection()
{
    return TQvDataGateway::GetConnection();
}

// True when the query yields at least one row; the callers add LIMIT 1 so that no more than one
// row is fetched.
bool HasRow(const QString &ASQL)
{
    return !Connection()->OpenQuery(ASQL, 0)->GetDataSet()->IsEmpty();
}
} // namespace

IDataSetSourcePtr TEventGateway::FindEventsInRange(TDateTime AFrom, TDateTime ATo, quint8 AMode,
                                                   const QString &AColumns)
{
    TkqConnectionBase *connection = Connection();
    // The range end is exclusive and moves to the midnight after ATo's day, so every event on
    // ATo's day is included: ATo = 5 March 14:30 gives 6 March 00:00.
    const TDateTime rangeEnd = TDateUtils::DateOf(ATo) + 1;
    // Only rows outside the recycle bin pass, and then in one of three ways: a single event must
    // overlap the range; a series without special items must start its recurrence before rangeEnd;
    // a series with special items always passes, whatever its dates. SQL's AND binds tighter than
    // OR, so the three alternatives group as written.
    const QString condition =
        QStringLiteral("(C_DeletedFlag = %4) AND ((C_RecurrencePattern = %1) AND %2 OR "
                       "(C_RecurrencePattern <> %1) AND (C_HasSpecialItem = %4) AND "
                       "(C_RecurrenceStartDate < %3) OR (C_RecurrencePattern <> %1) AND (C_HasSpecialItem <> %4) )")
            .arg(QString::number(rpNone), OverlapCondition(connection, AFrom, rangeEnd),
                 connection->DateTimeToSQL(rangeEnd), connection->BoolToSQL(false));
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Event"), QString(), AColumns, AMode, condition);
}

QString TEventGateway::OverlapCondition(TkqConnectionBase *AConnection, TDateTime AFrom, TDateTime ARangeEnd)
{
    // An end before the start counts as none, as in OverlapsRange: the row starts within the range.
    const QString from = AConnection->DateTimeToSQL(AFrom);
    // The arg order is %1 = range end, %2 = AFrom. Example for [1 Mar, 2 Mar): an event from 28
    // Feb 23:00 to 1 Mar 01:00 starts before 2 Mar and ends after 1 Mar, so it is included.
    return QStringLiteral("(C_StartTime < %1) AND ((C_StartTime >= %2) OR (C_EndTime > %2))")
        .arg(AConnection->DateTimeToSQL(ARangeEnd), from);
}

IDataSetSourcePtr TEventGateway::FindEventsToRemind(TDateTime AMoment)
{
    // The comment is no part of a reminder, and it is the one column that can be large.
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Event"), QString(),
                                       Connection()->GetColumnList(QStringLiteral("T_Event"), 1), 1,
                                       TRemindRule::EventMayRemindCondition(Connection(), AMoment));
}

IkqPendingRowsPtr TEventGateway::FindEventsToRemindInBackground(TDateTime AMoment, qint64 AFromRowID, qint64 AToRowID,
                                                                std::function<void()> ADone)
{
    // A large file may have tens of thousands of events to remind of: their rows are read with the
    // columns a single event's reminder shows, the others when needed (a series works out its
    // occurrence from all of them). The series come last, so that the rows read again for them
    // lie together.
    static const QStringList ReminderColumns{QStringLiteral("C_ID"),
                                             QStringLiteral("C_DeletedFlag"),
                                             QStringLiteral("C_RecurrencePattern"),
                                             QStringLiteral("C_HasSpecialItem"),
                                             QStringLiteral("C_RemindType"),
                                             QStringLiteral("C_NextRemindTime"),
                                             QStringLiteral("C_RemindBeforeMinutes"),
                                             QStringLiteral("C_RemindSpecialTime"),
                                             QStringLiteral("C_StartTime"),
                                             QStringLiteral("C_EndTime"),
                                             QStringLiteral("C_WholeDayFlag"),
                                             QStringLiteral("C_RemindSoundFile"),
                                             QStringLiteral("C_Place"),
                                             QStringLiteral("C_Content")};
    // The remind condition is parenthesised before the AND, because a top-level OR inside it would
    // otherwise bind the rowid bounds to its last alternative only. ADone is moved into the
    // pending read.
    return TQvDataGateway::SelectColumnsWhereInBackground(
        QStringLiteral("T_Event"), ReminderColumns, 1,
        QStringLiteral("(") + TRemindRule::EventMayRemindCondition(Connection(), AMoment) + QStringLiteral(") AND ") +
            TQvDataGateway::RowIDCondition(AFromRowID, AToRowID),
        QStringLiteral("ORDER BY C_RecurrencePattern"), {}, std::move(ADone));
}

IDataSetSourcePtr TEventGateway::FindAnniversaryEvents(int AContactID, int AType, bool AIncludeDeleted, quint8 AMode)
{
    QString condition =
        QStringLiteral("C_AnniversaryContactID = %1 AND C_AnniversaryType = %2").arg(AContactID).arg(AType);
    // When AIncludeDeleted is true there is no C_DeletedFlag test, so rows in the recycle bin
    // match as well.
    if (!AIncludeDeleted)
        condition = QStringLiteral("C_DeletedFlag = %1 AND ").arg(Connection()->BoolToSQL(false)) + condition;
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Event"), QString(), QStringLiteral("*"), AMode, condition);
}

IDataSetSourcePtr TEventGateway::OpenDeletedEventItems(int AEventID)
{
    return Connection()->OpenQuery(
        QStringLiteral("SELECT * FROM T_DeletedEventItem WHERE C_EventID = %1").arg(AEventID), 0);
}

// Returns one C_ScheduledTime per T_DeletedEventItem row of the event, in the order the query
// returns them; the list is empty when there are none.
QList<TDateTime> TEventGateway::GetDeletedOccurrenceTimes(int AEventID)
{
    QList<TDateTime> result;
    IDataSetSourcePtr source = OpenDeletedEventItems(AEventID);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        result.append(dataSet->FieldByName(QStringLiteral("C_ScheduledTime"))->AsDateTime());
    return result;
}

bool TEventGateway::EventExists(const QString &AContent, const QString &APlace, int ALabelID, int APattern,
                                int AFrequency, int ACalendarID)
{
    TkqConnectionBase *connection = Connection();
    // MinInt becomes IS NULL, because "= NULL" is never true in SQL: ALabelID = MinInt gives
    // "C_LabelID IS NULL", and 7 gives "C_LabelID = 7".
    const auto intCondition = [](const QString &AColumn, int AValue) {
        return AValue == MinInt ? QStringLiteral("%1 IS NULL").arg(AColumn)
                                : QStringLiteral("%1 = %2").arg(AColumn).arg(AValue);
    };
    // Stored texts may be NULL or empty for the same "nothing"; both compare equal to an empty text.
    const QString sql =
        QStringLiteral("SELECT C_ID FROM T_Event WHERE C_DeletedFlag = %1 AND COALESCE(C_Content, '') = %2 AND "
                       "COALESCE(C_Place, '') = %3 AND %4 AND C_RecurrencePattern = %5 AND %6 AND %7 LIMIT 1")
            .arg(connection->BoolToSQL(false), connection->StrToSQL(AContent), connection->StrToSQL(APlace),
                 intCondition(QStringLiteral("C_LabelID"), ALabelID), QString::number(APattern),
                 intCondition(QStringLiteral("C_RecurrenceFrequency"), AFrequency),
                 intCondition(QStringLiteral("C_CalendarID"), ACalendarID));
    // APattern is compared with =, so it has no NULL case.
    return HasRow(sql);
}

bool TEventGateway::HasExceptionItems(int AEventID)
{
    // The || short-circuits, so the T_EventItem query runs only when the event has no deleted
    // occurrence.
    return HasRow(
               QStringLiteral("SELECT C_EventID FROM T_DeletedEventItem WHERE C_EventID = %1 LIMIT 1").arg(AEventID)) ||
           HasRow(QStringLiteral("SELECT C_ID FROM T_EventItem WHERE C_EventID = %1 LIMIT 1").arg(AEventID));
}

bool TEventGateway::IsRecurringEvent(int AEventID)
{
    // Also false when no event has that ID.
    return HasRow(QStringLiteral("SELECT C_ID FROM T_Event WHERE C_ID = %1 AND C_RecurrencePattern <> %2 LIMIT 1")
                      .arg(AEventID)
                      .arg(rpNone));
}
