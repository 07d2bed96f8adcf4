/*
 * Reads the region file into nested name lists (countries, their states, each state's cities with
 * postal codes) and answers the address block's lookups from them. The constructor loads
 * everything at once, and any std::exception while loading leaves all lists empty. Later queries
 * never touch the file. State and city lookups go through FindState: the country is found first,
 * then the state. Names are matched without regard to letter case, and a name the lists lack gives
 * an empty result.
 */
#include "shell/contacts/RegionManager.h"

#include "platform/system/IniFiles.h"
#include "model/options/Options.h"

// Delegates to the file-name constructor, so the default instance behaves exactly like one built
// from the locale's file name.
TRegionManager::TRegionManager() : TRegionManager(TLocal::GetRegionInfoFileName())
{
}

TRegionManager::TRegionManager(const QString &AFileName)
{
    try
    {
        // Load can throw partway through, after some countries were already added.
        Load(AFileName);
    }
    catch (const std::exception &)
    {
        // The lists only offer choices; without them the user types the address.
        FCountries = TRegionNameList<TCountryInfo>();
    }
}

QStringList TRegionManager::SplitList(const QString &AValue)
{
    if (AValue.isEmpty())
        return {};
    // QString::split on an empty text would return one empty part, which is why the empty case
    // returns early. Examples: "a,,b" gives "a", "", "b", and "a," gives "a", "".
    return AValue.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

void TRegionManager::Load(const QString &AFileName)
{
    // With no file name the lists stay empty and nothing is read.
    if (AFileName.isEmpty())
        return;
    const TMemIniFile ini(AFileName);
    const QString items = QString::fromLatin1(ItemsKey);
    for (const QString &country : SplitList(ini.ReadString(QString::fromLatin1(CountrySection), items, QString())))
    {
        // An empty part names nothing the user could choose.
        if (country.isEmpty())
            continue;
        // A repeated country name is added again; its code and states go to the new item, which
        // Find never returns because the first of that name wins.
        TCountryInfo *countryInfo = FCountries.Add(country);
        countryInfo->CountryCode = ini.ReadString(country, QString::fromLatin1(CountryCodeKey), QString());
        for (const QString &state : SplitList(ini.ReadString(country, items, QString())))
        {
            if (state.isEmpty())
                continue;
            TCountryInfo::TStateInfo *stateInfo = countryInfo->States.Add(state);
            // Worked example: "A,100,x,B,200" splits into five parts; i=0 reads A with 100 and x,
            // then i=3 stops because 5 < 5 fails, so B is dropped.
            const QStringList parts = SplitList(ini.ReadString(state, items, QString()));
            // Complete triples only: a trailing group of one or two values is left out.
            for (int i = 0; i + 2 < parts.size(); i += 3)
            {
                // A triple with an empty city name is skipped whole, codes included.
                if (parts.at(i).isEmpty())
                    continue;
                TCityInfo *city = stateInfo->Cities.Add(parts.at(i));
                city->Zipcode = parts.at(i + 1);
                city->SecondCode = parts.at(i + 2);
            }
        }
    }
}

const TCountryInfo::TStateInfo *TRegionManager::FindState(const QString &ACountry, const QString &AState) const
{
    const TCountryInfo *country = FCountries.Find(ACountry);
    return country ? country->States.Find(AState) : nullptr;
}

void TRegionManager::GetCountries(QStringList &AItems) const
{
    // Copies the names in file order, repeats included.
    AItems = FCountries.Names();
}

void TRegionManager::GetStates(const QString &ACountry, QStringList &AItems) const
{
    const TCountryInfo *country = FCountries.Find(ACountry);
    AItems = country ? country->States.Names() : QStringList();
}

void TRegionManager::GetCities(const QString &ACountry, const QString &AState, QStringList &AItems) const
{
    const TCountryInfo::TStateInfo *state = FindState(ACountry, AState);
    AItems = state ? state->Cities.Names() : QStringList();
}

void TRegionManager::GetZipcode(const QString &ACountry, const QString &AState, const QString &ACity,
                                QString &AZipcode) const
{
    // Cleared first, so an unknown country, state or city leaves AZipcode empty.
    AZipcode.clear();
    if (const TCountryInfo::TStateInfo *state = FindState(ACountry, AState))
        if (const TCityInfo *city = state->Cities.Find(ACity))
            AZipcode = city->Zipcode;
}
