/*
 * The metaclass and the label class both answer the default label name by passing the label type
 * to the task label names of TEventTaskLabelDefaults.
 */
#include "model/events/TaskLabel.h"

KQ_DEFINE_DOMAIN_CLASS(TTaskLabel)

QString TTaskLabelClass::GetDefaultLabelName(int ALabelType) const
{
    return TTaskLabel::GetDefaultLabelName(ALabelType);
}

QString TTaskLabel::GetDefaultLabelName(int ALabelType)
{
    return TEventTaskLabelDefaults::GetTaskLabelName(ALabelType);
}
