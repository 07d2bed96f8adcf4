#pragma once

#include <QList>
#include <QString>

// The texts of the contact's enumerations (title order, full-name order, name entry kind, partial
// name order, gender) and the value checks the importers use.

// One item of an enumeration as a combo box lists it.
struct TEnumItem
{
    QString Text;
    int Value = 0;
};
using TEnumItems = QList<TEnumItem>;

class TContactTypesUtils
{
public:
    static constexpr int MaxTitleOrder = 5;
    static constexpr int MaxFullNameOrder = 10;

    // Each asserts that the value lies in its table.
    static QString GetTitleOrderText(int AValue);
    static QString GetFullNameOrderText(int AValue);
    static QString GetEnterContactNameKindText(int AValue);
    static QString GetEnterPartialNameOrderText(int AValue);

    // The whole table, in value order; replaces the list's items.
    static void FillTitleOrderItems(TEnumItems &AItems);
    static void FillFullNameOrderItems(TEnumItems &AItems);
    static void FillEnterContactNameKindItems(TEnumItems &AItems);
    static void FillEnterPartialNameOrderItems(TEnumItems &AItems);
    // The index of the item with the value, -1 when none.
    static int IndexOfValue(const TEnumItems &AItems, int AValue);

    // 0 "男", 1 "女", anything else empty.
    static QString GenderToText(int AGender);
    // "男", "Male", "M" give 0; "女", "Female", "F" give 1 (letter case ignored); anything else 2.
    static int TextToGender(const QString &AText);
    static bool IsValidGender(int AValue);    // 0..2
    static bool IsValidPriority(int AValue);  // event and task priority 0..2
    static bool IsValidTaskState(int AValue); // 0..4
};
