/*
 * Lists a task's fields in the details pane, row by row in the order they are added, and registers
 * this frame as the details frame of TTask.
 */
#include "calendar-ui/eventlists/TaskAllFieldsFram.h"

#include "calendar-ui/eventlists/TaskViewFrm.h"
#include "model/events/Task.h"

TTaskAllFieldsFrame::TTaskAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("TaskAllFieldsFrame"));
    // The converter receives null when the task has no such field and then yields a blank.
    // Otherwise it shares TTaskViewForm's text, so a value reads the same here as in the grid.
    AddFieldRow(QString(), QStringLiteral("C_Priority"), QStringLiteral("优先级"),
                [](const TField *AField) { return AField ? TTaskViewForm::PriorityText(AField->Value()) : QString(); });
    AddFieldRow(QString(), QStringLiteral("C_Content"), QStringLiteral("主题"));
    AddFieldRow(QString(), QStringLiteral("C_EndTime"), QStringLiteral("截止日期"), {}, true);
    AddFieldRow(QString(), QStringLiteral("C_StartTime"), QStringLiteral("开始日期"), {}, true);
    AddFieldRow(QString(), QStringLiteral("C_State"), QStringLiteral("状态"),
                [](const TField *AField) { return AField ? TTaskViewForm::StateText(AField->Value()) : QString(); });
    AddFieldRow(QString(), QStringLiteral("C_CompletionPercent"), QStringLiteral("完成率(%)"));
    AddFieldRow(QString(), QStringLiteral("C_CompletionTime"), QStringLiteral("完成时间"), {}, true);
}

void RegisterTaskAllFieldsFramUnit()
{
    // Keyed by TTask's class info, so this frame is the one used for task objects.
    TInfoDetailsFrame::RegisterDetailsFrameClass(TTask::ClassInfo(), TInfoDetailsFrameClass::Of<TTaskAllFieldsFrame>());
}
