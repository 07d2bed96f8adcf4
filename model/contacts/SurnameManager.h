#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

// Recognising the surname at either end of a full name typed as one word. The options name the
// implementation by GUID (Contact/SurnameManager); the factory makes it.
class TSurnameManager
{
public:
    virtual ~TSurnameManager() = default;
    virtual QUuid GetGUID() const = 0;
    // The longest surname in characters.
    virtual int GetMaxSurnameLength() const = 0;
    virtual bool IsSurname(const QString &AText) const = 0;
    // The upper-case pinyin initials of each reading of the surname; empty when it is not a surname.
    virtual QStringList GetSurnameAbbrs(const QString &ASurname) const = 0;
};

// Chinese surnames, one or two characters long, from a built-in table.
class TChineseSurnameManager : public TSurnameManager
{
public:
    static const QUuid ClassGUID; // {053E96C7-6E09-4EF3-A722-CD818A949C7E}

    TChineseSurnameManager();

    QUuid GetGUID() const override;
    int GetMaxSurnameLength() const override;
    bool IsSurname(const QString &AText) const override;
    QStringList GetSurnameAbbrs(const QString &ASurname) const override;

    // The built-in table: each surname with its readings' initials, lower case, ";" between readings.
    struct TSurnameRow
    {
        const char *Surname;
        const char *Abbrs;
    };
    static const TSurnameRow *SurnameRows();
    static int SurnameRowCount();

private:
    QHash<QString, QStringList> FSurnames; // surname -> its readings' initials, upper case
};

class TSurnameManagerFactory
{
public:
    // A new manager for the GUID text, or nullptr when the text is empty, no GUID, or the GUID of
    // no implementation.
    static std::unique_ptr<TSurnameManager> CreateSurnameManager(const QString &AGUIDText);
};
