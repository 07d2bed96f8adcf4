#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The country, state and city lists of the contact address block, read from the locale's
// "RegionInfo.ini":
//
//   [Country/Region]  Items=<country>,<country>,...
//   [<country>]       Country/Region Code=<code>  Items=<state>,<state>,...
//   [<state>]         Items=<city>,<zip code>,<second code>,<city>,...
//
// A state's section is found by the state's name alone, so two countries that list a state of the
// same name share its cities; only complete city triples are read.

// A list of named items in file order, looked up by name without regard to letter case; the first
// item of a name wins a lookup, later ones of the same name stay in the list. Owns its items.
template <class T> class TRegionNameList
{
public:
    T *Add(const QString &AName)
    {
        FNames << AName;
        FItems.push_back(std::make_unique<T>());
        const QString key = AName.toCaseFolded();
        if (!FFirst.contains(key))
            FFirst.insert(key, static_cast<int>(FItems.size()) - 1);
        return FItems.back().get();
    }
    T *Find(const QString &AName) const
    {
        const auto it = FFirst.constFind(AName.toCaseFolded());
        return it == FFirst.constEnd() ? nullptr : FItems[*it].get();
    }
    const QStringList &Names() const
    {
        return FNames;
    }

private:
    QStringList FNames;
    std::vector<std::unique_ptr<T>> FItems;
    QHash<QString, int> FFirst;
};

class TCityInfo
{
public:
    QString Zipcode;
    // Kept from the file; nothing uses it.
    QString SecondCode;
};

class TCountryInfo
{
public:
    // The cities of one state.
    class TStateInfo
    {
    public:
        TRegionNameList<TCityInfo> Cities;
    };

    // "Country/Region Code" of the file; kept, nothing uses it.
    QString CountryCode;
    TRegionNameList<TStateInfo> States;
};

class TRegionManager
{
public:
    static constexpr const char *CountrySection = "Country/Region";
    static constexpr const char *ItemsKey = "Items";
    static constexpr const char *CountryCodeKey = "Country/Region Code";

    // Reads the locale's RegionInfo.ini (TLocal::GetRegionInfoFileName).
    TRegionManager();
    // Reads the file at once. A missing, unreadable or damaged file gives empty lists, never an
    // error: the address boxes then simply offer nothing.
    explicit TRegionManager(const QString &AFileName);
    TRegionManager(const TRegionManager &) = delete;
    TRegionManager &operator=(const TRegionManager &) = delete;

    // Each operation replaces AItems; a country or state that the lists do not hold gives an
    // empty list, GetZipcode an empty text.
    void GetCountries(QStringList &AItems) const;
    void GetStates(const QString &ACountry, QStringList &AItems) const;
    void GetCities(const QString &ACountry, const QString &AState, QStringList &AItems) const;
    void GetZipcode(const QString &ACountry, const QString &AState, const QString &ACity, QString &AZipcode) const;

    const TCountryInfo *FindCountry(const QString &ACountry) const
    {
        return FCountries.Find(ACountry);
    }

    // The parts of a list value: split at "," with empty parts kept and nothing trimmed.
    static QStringList SplitList(const QString &AValue);

private:
    void Load(const QString &AFileName);
    const TCountryInfo::TStateInfo *FindState(const QString &ACountry, const QString &AState) const;

    TRegionNameList<TCountryInfo> FCountries;
};
