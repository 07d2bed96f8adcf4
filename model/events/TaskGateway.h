#pragma once

#include "model/records/InfoObjectMapperBase.h"

// The queries on tasks for the Today page and the reminders.
class TTaskGateway : public TInfoObjectGateway
{
public:
    // Unfinished tasks due before ATo + 1 day and any task due in [AFrom, ATo + 1 day); with
    // AIncludeNoDueTime also the tasks without due time.
    static QString GetTodayTasksCondition(bool AIncludeNoDueTime, TDateTime AFrom, TDateTime ATo);
    // Outside the recycle bin, all columns.
    static IDataSetSourcePtr FindTodayTasks(bool AIncludeNoDueTime, TDateTime AFrom, TDateTime ATo, quint8 AMode);
    // Unfinished tasks whose reminder falls due by AMoment, without the comment column; an editable
    // copy.
    static IDataSetSourcePtr FindTasksToRemind(TDateTime AMoment);
    // Those of them whose rowid lies in [AFromRowID, AToRowID], read in the background
    // (TQvDataGateway::SelectWhereInBackground).
    static IkqPendingRowsPtr FindTasksToRemindInBackground(TDateTime AMoment, qint64 AFromRowID, qint64 AToRowID,
                                                           std::function<void()> ADone);
};
