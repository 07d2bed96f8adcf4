/*
 * Supplies the default labels of a new data file from an eleven-entry table indexed by label type,
 * and reads and writes the colour and type of a stored label row. Event label names come from the
 * table, and types 7 to 10 get numbered custom names. Task label names use the table only for type
 * 0. Both kinds share the colours. FindIDOfType queries a label table by type, which maps a
 * default type to its key in a particular file.
 */
#include "model/events/EventTaskLabelBase.h"

#include "model/datafile/QvDataMapperBase.h"
#include "platform/system/SysUtils.h"

#include <iterator>

KQ_DEFINE_DOMAIN_CLASS(TEventTaskLabelBase)

namespace
{
struct TLabelDefault
{
    const char *EventName; // nullptr: a custom event label
    int Color;
};

// Indexed by label type. The size is fixed by Count, so an entry left out would be zero-filled
// rather than rejected. Entries with a nullptr name take their event name from CustomLabelName.
const TLabelDefault LabelDefaults[TEventTaskLabelDefaults::Count] = {
    {"无", EventTaskNoColor}, {"重要", 0x008496FC},  {"商务", 0x00E49E84},   {"个人", 0x0064DEA4},
    {"节日", 0x0074B6FC},     {"生日", 0x00F4A6C4},  {"纪念日", 0x00C4CEA4}, {nullptr, 0x00D4E6E4},
    {nullptr, 0x00F4EE84},    {nullptr, 0x0084CED4}, {nullptr, 0x0074E6FC},
};

// The custom labels are numbered from 1 in the order of their types.
QString CustomLabelName(int ANumber)
{
    return QStringLiteral("自定义%1").arg(ANumber);
}

// Label types 0..6 of the event table have names of their own.
constexpr int FirstCustomEventLabelType = 7;
} // namespace

int TEventTaskLabelDefaults::GetColor(int ALabelType)
{
    KQ_ASSERT(IsValidLabelType(ALabelType));
    return LabelDefaults[ALabelType].Color;
}

QString TEventTaskLabelDefaults::GetEventLabelName(int ALabelType)
{
    KQ_ASSERT(IsValidLabelType(ALabelType));
    const char *name = LabelDefaults[ALabelType].EventName;
    // Type 8 gives 8 - 7 + 1 = 2, so "自定义2"; types 7 to 10 become 自定义1 to 自定义4.
    return name != nullptr ? QString::fromUtf8(name) : CustomLabelName(ALabelType - FirstCustomEventLabelType + 1);
}

QString TEventTaskLabelDefaults::GetTaskLabelName(int ALabelType)
{
    // No type is checked here, and only type 0 reads the table: type 4 gives "自定义4", not the
    // holiday name.
    return ALabelType == NoneLabelType ? QString::fromUtf8(LabelDefaults[0].EventName) : CustomLabelName(ALabelType);
}

QString TEventTaskLabelClass::GetDefaultLabelName(int) const
{
    return QString();
}

int TEventTaskLabelBase::GetColor() const
{
    return GetIntegerField(QStringLiteral("C_Color"));
}

void TEventTaskLabelBase::SetColor(int AValue)
{
    SetIntegerField(QStringLiteral("C_Color"), AValue);
}

int TEventTaskLabelBase::GetLabelType() const
{
    return GetIntegerField(QStringLiteral("C_LabelType"));
}

int TEventTaskLabelBase::FindIDOfType(const QString &ALabelTable, int ALabelType)
{
    IDataSetSourcePtr source = TQvDataGateway::SelectWhere(ALabelTable, QStringLiteral("C_ID"), QStringLiteral("C_ID"),
                                                           0, QStringLiteral("C_LabelType = %1").arg(ALabelType));
    TDataSet *dataSet = source->GetDataSet();
    // MinInt is the same value that CopyEventInfo reads as "no label"; here it means the table has
    // no row of this type.
    return dataSet->IsEmpty() ? MinInt : dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger();
}
