#pragma once

#include <QString>

#include <functional>

// The texts of the enumerated columns that CSV import reads and export writes, so that an
// exported file imports again: a contact's gender, the priority of events and tasks, a task's
// state, a diary's icon, an e-mail account's outgoing authentication. Each entry is keyed by
// table and column (letter case ignored). The units that own the texts register them at start-up
// (the diary's icon texts belong to the calendar side).
class TImportExportEnumTexts
{
public:
    // -1 for a text the column does not know: the value is refused.
    using TTextToValue = std::function<int(const QString &AText)>;
    using TValueToText = std::function<QString(int AValue)>;

    struct TEntry
    {
        TTextToValue TextToValue;
        TValueToText ValueToText;
        // The values that ValueToText knows; others are written as their number.
        int MinValue = 0;
        int MaxValue = 0;
        // Values outside the range are written as an empty text instead (the gender).
        bool EmptyOutside = false;
    };

    static void Register(const QString &ATable, const QString &AColumn, const TEntry &AEntry);
    static void Unregister(const QString &ATable, const QString &AColumn);
    // nullptr when the column has no texts.
    static const TEntry *Find(const QString &ATable, const QString &AColumn);
    // The value's text; the number itself for a value the entry does not know.
    static QString ToText(const TEntry &AEntry, int AValue);
};

// Start-up: the texts of the contact, event, task and e-mail account columns.
void RegisterImportExportEnumTextsUnit();
