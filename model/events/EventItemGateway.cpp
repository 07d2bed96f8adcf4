/*
 * Builds the two queries on "T_EventItem" rows through the shared data gateway: one occurrence of
 * an event at a scheduled start, and every occurrence stored for an event; AMode goes to the
 * gateway unchanged.
 */
#include "model/events/EventItemGateway.h"

IDataSetSourcePtr TEventItemGateway::FindItem(int AEventID, TDateTime AScheduledTime, quint8 AMode)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    // The time is written in the connection's own SQL date-time form, so the condition compares it
    // as the connection stores it.
    return TQvDataGateway::SelectWhere(QStringLiteral("T_EventItem"), QString(), QStringLiteral("*"), AMode,
                                       QStringLiteral("C_EventID = %1 AND C_ScheduledTime = %2")
                                           .arg(AEventID)
                                           .arg(connection->DateTimeToSQL(AScheduledTime)));
}

IDataSetSourcePtr TEventItemGateway::FindItemsOfEvent(int AEventID, quint8 AMode)
{
    return TQvDataGateway::SelectByFieldValue(QStringLiteral("T_EventItem"), QStringLiteral("*"), AMode, AEventID,
                                              QStringLiteral("C_EventID"));
}
