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
// list is a text file of the per-user folder "MRUItems", one value per line, most recent first,
// shared by every data file.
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

    // AItems first, then the stored values that AItems lacks, in their stored order; values are
    // compared without regard to letter case, and each is kept once (its first spelling wins).
    // Blank values are dropped, line breaks inside a value become spaces.
    static QStringList MergeItems(const QStringList &AStored, const QStringList &AItems);
    // Puts AValue at the front of AItems, removing an equal value (letter case ignored) further
    // back; blank values change nothing. Boxes call it when the user has used a value.
    static void UseItem(QStringList &AItems, const QString &AValue);

    // Writes the list: AReplace writes AItems alone, else they are merged into the stored values.
    // An unchanged list is not written again. Raises EMRUItemsError when the file cannot be written.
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
