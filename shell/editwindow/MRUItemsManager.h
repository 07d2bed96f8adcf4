#pragma once

#include "platform/system/SysUtils.h"

#include <QString>
#include <QStringList>

class QWidget;

// A recently used list that could not be written.
class EMRUItemsError : public Exception
{
public:
    using Exception::Exception;
};

// The recently used input lists of the text boxes that offer what the user typed before (company,
// department, salutation and work position of contacts, find texts, reminder sound files). Each
// list is a text file of the per-user folder "MRUItems", one value per line, in the order in which
// the values were first saved, shared by every data file. The boxes may show them in an order of
// their own (the value used last first, see UseItem).
//
// Windows load a list when they set up their box and save it when they close (never from a
// destructor). Saving merges with what the file holds by then, so that two windows saving the same
// list keep each other's values.
class TMRUItemsManager
{
public:
    TMRUItemsManager() = delete;

    // What a loaded file may hold: longer lines, lines with control characters (a damaged or
    // binary file) and anything after the first MaxFileSize bytes are left out.
    static constexpr int MaxItemLength = 4096;
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    static QString GetFileName(const QString &AName);

    // The stored values, empty when the file is missing or cannot be read (no message).
    static QStringList LoadItems(const QString &AName);
    static void LoadItems(const QString &AName, QStringList &AItems)
    {
        AItems = LoadItems(AName);
    }

    // AItems as a file holds them: blank values are dropped, line breaks inside a value become
    // spaces; nothing else changes (order and repeated values stay).
    static QStringList CleanItems(const QStringList &AItems);
    // The stored values as they are, in their order, followed by each of AItems (cleaned, in their
    // order) that the stored values lack; letter case is ignored in that comparison. Stored values
    // are never removed or moved; two equal new values are both added.
    static QStringList MergeItems(const QStringList &AStored, const QStringList &AItems);
    // Puts AValue at the front of AItems, removing an equal value (letter case ignored) further
    // back; blank values change nothing. Boxes call it when the user has used a value.
    static void UseItem(QStringList &AItems, const QString &AValue);

    // Writes the list: AReplace, or no file yet, writes AItems (cleaned) alone; else they are merged
    // into the stored values and an unchanged list is not written again. Raises EMRUItemsError when the file cannot be
    // written.
    static void WriteItems(const QString &AName, const QStringList &AItems, bool AReplace = false);
    // WriteItems that reports a failure in a warning box (owned by AOwner) instead of raising;
    // false when the list was not written. Never throws.
    static bool SaveItems(const QString &AName, const QStringList &AItems, bool AReplace = false,
                          QWidget *AOwner = nullptr) noexcept;

    // The lists of the program, under their file names.
    static QStringList LoadCompanies()
    {
        return LoadItems(QStringLiteral("Companies"));
    }
    static bool SaveCompanies(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("Companies"), AItems, false, AOwner);
    }
    static QStringList LoadDepartments()
    {
        return LoadItems(QStringLiteral("Departments"));
    }
    static bool SaveDepartments(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("Departments"), AItems, false, AOwner);
    }
    static QStringList LoadSalutations()
    {
        return LoadItems(QStringLiteral("Salutations"));
    }
    static bool SaveSalutations(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("Salutations"), AItems, false, AOwner);
    }
    static QStringList LoadWorkPositions()
    {
        return LoadItems(QStringLiteral("WorkPositions"));
    }
    static bool SaveWorkPositions(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("WorkPositions"), AItems, false, AOwner);
    }
    static QStringList LoadSoundFiles()
    {
        return LoadItems(QStringLiteral("SoundFiles"));
    }
    static bool SaveSoundFiles(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("SoundFiles"), AItems, false, AOwner);
    }
    static QStringList LoadFindTexts()
    {
        return LoadItems(QStringLiteral("FindTexts"));
    }
    static bool SaveFindTexts(const QStringList &AItems, QWidget *AOwner = nullptr) noexcept
    {
        return SaveItems(QStringLiteral("FindTexts"), AItems, false, AOwner);
    }
};
