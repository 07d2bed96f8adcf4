#pragma once

#include "foundation/domain/kqDomainBase.h"

#include <QString>

// The colour value that means "no colour" in the colour columns of events, tasks and labels.
constexpr int EventTaskNoColor = 0x20000000;

// The eleven labels of a new data file, by label type 0..10; label type t has id t + 1. Events and
// tasks share the ids and colours; only the names differ.
class TEventTaskLabelDefaults
{
public:
    static constexpr int Count = 11;
    static constexpr int NoneLabelType = 0;
    static constexpr int HolidayLabelType = 4;
    static constexpr int BirthdayLabelType = 5;
    static constexpr int AnniversaryLabelType = 6;

    static bool IsValidLabelType(int ALabelType)
    {
        return ALabelType >= 0 && ALabelType < Count;
    }
    static int GetLabelID(int ALabelType)
    {
        return ALabelType + 1;
    }
    // These two assert a valid label type.
    static int GetColor(int ALabelType);
    static QString GetEventLabelName(int ALabelType);
    // "无" for type 0, else the custom name numbered by the type.
    static QString GetTaskLabelName(int ALabelType);
};

class TEventTaskLabelBase;

// The class functions of the label classes.
class TEventTaskLabelClass : public TDomainObjectClass
{
public:
    // The name that a label of that type has in a new data file; empty for the base class.
    virtual QString GetDefaultLabelName(int ALabelType) const;
};

using TEventTaskLabelBaseMeta = TDomainClassOf<TEventTaskLabelBase, TEventTaskLabelClass>;

// One label row: a named colour that events or tasks can carry.
class TEventTaskLabelBase : public TDomainObject
{
    KQ_DOMAIN_CLASS_META(TEventTaskLabelBase, TDomainObject, TEventTaskLabelBaseMeta)

public:
    int GetColor() const;
    void SetColor(int AValue);
    // The position in the default table; fixed for the life of the row.
    int GetLabelType() const;
    // The key of the label of that type with the lowest key in the label table; MinInt when there is none.
    static int FindIDOfType(const QString &ALabelTable, int ALabelType);
};
