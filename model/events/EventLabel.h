/*
 * Declares the event label as a subclass of the shared event-and-task label, with a metaclass that
 * supplies its default names.
 */
#pragma once

#include "model/events/EventTaskLabelBase.h"

class TEventLabelClass;
class TEventLabel;
using TEventLabelMeta = TDomainClassOf<TEventLabel, TEventLabelClass>;

class TEventLabelClass : public TEventTaskLabelBase::TMetaClass
{
public:
    // Calls the static TEventLabel::GetDefaultLabelName, so both give the same name.
    QString GetDefaultLabelName(int ALabelType) const override;
};

// An event label: a row of "T_EventLabel".
class TEventLabel : public TEventTaskLabelBase
{
    KQ_DOMAIN_CLASS_META(TEventLabel, TEventTaskLabelBase, TEventLabelMeta)

public:
    static QString GetDefaultLabelName(int ALabelType);
};
