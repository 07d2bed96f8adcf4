/*
 * Builds the SQL conditions and queries on the task table for the Today page and for reminders,
 * all on the data-file connection reached through Connection(). FindTodayTasks takes the date
 * filter from GetTodayTasksCondition and adds the recycle-bin test to it. Both reminder queries
 * use the condition from TRemindRule, and the background one also limits it to a rowid range.
 */
#include "model/events/TaskGateway.h"

#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/RemindRule.h"
#include "foundation/core/kqUtils.h"

namespace
{
TkqConnectionBase *Connection()
{
    return TQvDataGateway::GetConnection();
}
} // namespace

QString TTaskGateway::GetTodayTasksCondition(bool AIncludeNoDueTime, TDateTime AFrom, TDateTime ATo)
{
    TkqConnectionBase *connection = Connection();
    // The args fill %1, %2 and %3 in order. With AFrom at 3 March 09:00 and ATo at 5 March 14:00,
    // %3 is 6 March 00:00. Every unfinished task due before 6 March matches, overdue ones
    // included. A completed task matches only if it is due from 3 March 09:00 on.
    const QString condition =
        QStringLiteral("(C_State <> %1 AND C_EndTime < %3) OR (C_EndTime >= %2 AND C_EndTime < %3)")
            .arg(QString::number(tsCompleted), connection->DateTimeToSQL(AFrom),
                 connection->DateTimeToSQL(TDateUtils::DateOf(ATo) + 1));
    if (!AIncludeNoDueTime)
        return condition;
    // Tasks without a due time are joined by OR, so they match whatever their state.
    return QStringLiteral("(%1) OR (%2)")
        .arg(QStringLiteral("C_EndTimeIsNull <> %1").arg(connection->BoolToSQL(false)), condition);
}

IDataSetSourcePtr TTaskGateway::FindTodayTasks(bool AIncludeNoDueTime, TDateTime AFrom, TDateTime ATo, quint8 AMode)
{
    const QString condition =
        QStringLiteral("C_DeletedFlag = %1 AND (%2)")
            .arg(Connection()->BoolToSQL(false), GetTodayTasksCondition(AIncludeNoDueTime, AFrom, ATo));
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Task"), QString(), QStringLiteral("*"), AMode, condition);
}

IDataSetSourcePtr TTaskGateway::FindTasksToRemind(TDateTime AMoment)
{
    // The comment is no part of a reminder, and it is the one column that can be large.
    return TQvDataGateway::SelectWhere(QStringLiteral("T_Task"), QString(),
                                       Connection()->GetColumnList(QStringLiteral("T_Task"), 1), 1,
                                       TRemindRule::TaskMayRemindCondition(Connection(), AMoment));
}

IkqPendingRowsPtr TTaskGateway::FindTasksToRemindInBackground(TDateTime AMoment, qint64 AFromRowID, qint64 AToRowID,
                                                              std::function<void()> ADone)
{
    // The reminder condition is put in parentheses before the AND, so that an OR inside it cannot
    // escape the rowid range.
    return TQvDataGateway::SelectWhereInBackground(
        QStringLiteral("T_Task"), Connection()->GetColumnList(QStringLiteral("T_Task"), 1), 1,
        QStringLiteral("(") + TRemindRule::TaskMayRemindCondition(Connection(), AMoment) + QStringLiteral(") AND ") +
            TQvDataGateway::RowIDCondition(AFromRowID, AToRowID),
        std::move(ADone));
}
