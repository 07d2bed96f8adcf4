/*
 * The options page for task labels: it builds a label frame over ten boxes, takes its caption from
 * the task class, and on loading passes the frame's swatches and boxes to a task label controller.
 */
#include "calendar-ui/options/TaskOptionsFram.h"

#include "calendar-ui/options/EventTaskLabelOptionsController.h"
#include "model/events/Task.h"
#include "model/options/OptionsNotificationMgr.h"

namespace
{
// The count starts at 1, so the names run from edtReserved1 to edtReserved10.
QStringList TaskBoxNames()
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names.append(QStringLiteral("edtReserved%1").arg(i));
    return names;
}
} // namespace

TTaskOptionsFrame::TTaskOptionsFrame(QWidget *AParent)
    : TLabelOptionsFrameBase(QStringLiteral("任务标签"), TaskBoxNames(), ocbTaskLabel, AParent)
{
    setObjectName(QStringLiteral("TaskOptionsFrame"));
}

QString TTaskOptionsFrame::GetPageCaption() const
{
    return static_cast<const TInfoObjectClass *>(TTask::ClassInfo())->GetItemCaption();
}

void TTaskOptionsFrame::LoadOptions()
{
    SetController(new TTaskLabelOptionsController(Swatches, Boxes, this));
}
