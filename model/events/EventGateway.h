#pragma once

#include "model/records/InfoObjectMapperBase.h"

#include <QList>

// The queries on events for the calendar storage, the reminders, the contacts' anniversaries, the
// holiday import and the Today page.
class TEventGateway : public TInfoObjectGateway
{
public:
    // Single events that overlap [AFrom, ATo + 1 day) (also those that began earlier and run into
    // it), and the series that may have occurrences then; the columns AColumns ("*": all).
    static IDataSetSourcePtr FindEventsInRange(TDateTime AFrom, TDateTime ATo, quint8 AMode,
                                               const QString &AColumns = QStringLiteral("*"));
    // The SQL condition on an event row's C_StartTime and C_EndTime that it overlaps [AFrom,
    // ARangeEnd), by the rule of TEventTaskUtils::OverlapsRange.
    static QString OverlapCondition(TkqConnectionBase *AConnection, TDateTime AFrom, TDateTime ARangeEnd);
    // Events whose reminder may fall due by AMoment, without the comment column; an editable copy.
    static IDataSetSourcePtr FindEventsToRemind(TDateTime AMoment);
    // Those of them whose rowid lies in [AFromRowID, AToRowID], read in the background with the
    // columns of a single event's reminder first, the others when needed
    // (TQvDataGateway::SelectColumnsWhereInBackground), the series last.
    static IkqPendingRowsPtr FindEventsToRemindInBackground(TDateTime AMoment, qint64 AFromRowID, qint64 AToRowID,
                                                            std::function<void()> ADone);
    static IDataSetSourcePtr FindAnniversaryEvents(int AContactID, int AType, bool AIncludeDeleted, quint8 AMode);
    static IDataSetSourcePtr OpenDeletedEventItems(int AEventID);
    static QList<TDateTime> GetDeletedOccurrenceTimes(int AEventID);
    // Whether an event outside the recycle bin has those values. An empty text, a NULL label and a
    // NULL column compare equal to each other.
    static bool EventExists(const QString &AContent, const QString &APlace, int ALabelID, int APattern, int AFrequency,
                            int ACalendarID);
    static bool HasExceptionItems(int AEventID);
    static bool IsRecurringEvent(int AEventID);
};
