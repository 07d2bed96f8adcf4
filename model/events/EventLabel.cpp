/*
 * Both the metaclass and the static lookup take an event label's default name for each label type
 * from the defaults shared by events and tasks.
 */
#include "model/events/EventLabel.h"

KQ_DEFINE_DOMAIN_CLASS(TEventLabel)

QString TEventLabelClass::GetDefaultLabelName(int ALabelType) const
{
    return TEventLabel::GetDefaultLabelName(ALabelType);
}

QString TEventLabel::GetDefaultLabelName(int ALabelType)
{
    return TEventTaskLabelDefaults::GetEventLabelName(ALabelType);
}
