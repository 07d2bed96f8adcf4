/*
 * Declares the task label domain class and its metaclass. They are joined through TTaskLabelMeta,
 * and the metaclass's virtual GetDefaultLabelName forwards to the static one on TTaskLabel.
 */
#pragma once

#include "model/events/EventTaskLabelBase.h"

class TTaskLabelClass;
class TTaskLabel;
using TTaskLabelMeta = TDomainClassOf<TTaskLabel, TTaskLabelClass>;

class TTaskLabelClass : public TEventTaskLabelBase::TMetaClass
{
public:
    QString GetDefaultLabelName(int ALabelType) const override;
};

// A task label: a row of "T_TaskLabel".
class TTaskLabel : public TEventTaskLabelBase
{
    KQ_DOMAIN_CLASS_META(TTaskLabel, TEventTaskLabelBase, TTaskLabelMeta)

public:
    static QString GetDefaultLabelName(int ALabelType);
};
