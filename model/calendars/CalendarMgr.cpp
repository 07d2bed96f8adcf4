/*
 * Holds the open data file's calendar rows in a process-wide singleton and serves them to date
 * controls and recurrence code. RegisterInstance creates the instance and hooks it to file events,
 * option changes and the calendar store provider; FileOpened reloads the rows and FileClosing
 * frees them. LoadCalendars reads every T_Calendar row, picks the Gregorian row as default, reads
 * the spare calendar GUID from the options and only then installs itself as recurrence provider;
 * FreeRows withdraws that provider before clearing the rows. The store and provider methods look
 * rows up by ID and forward to each row's arithmetic.
 */
#include "model/calendars/CalendarMgr.h"

#include "model/options/Options.h"
#include "model/datafile/QvDataMapperBase.h"
#include "platform/system/ScopeExit.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<TCalendarMgr> &Instance()
{
    // A function-local owner: GetInstance creates it lazily and UnregisterInstance resets it.
    static std::unique_ptr<TCalendarMgr> instance;
    return instance;
}
} // namespace

IkqCalendarStore *CalendarStoreProvider()
{
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    // The store is offered only once a default calendar is loaded; with no file, callers get
    // nullptr.
    return mgr != nullptr && mgr->GetDefaultCalendar() != nullptr ? mgr : nullptr;
}

TCalendarMgr::TCalendarMgr() = default;

TCalendarMgr::~TCalendarMgr()
{
    // Withdraw the provider pointer before the rows and the object are freed.
    if (GetRecurrenceCalendarProvider() == this)
        SetRecurrenceCalendarProvider(nullptr);
    FreeRows();
}

TCalendarMgr *TCalendarMgr::GetInstance(bool ACreate)
{
    // With ACreate false this never creates, so teardown paths can test for an instance.
    if (!Instance() && ACreate)
        Instance() = std::make_unique<TCalendarMgr>();
    return Instance().get();
}

void TCalendarMgr::RegisterInstance()
{
    TCalendarMgr *mgr = GetInstance(true);
    TQvDBFileBase::RegisterListener(mgr);
    TOptionsNotificationMgr::GetInstance(true)->AddListener(mgr);
    SetCalendarStoreProvider(&CalendarStoreProvider);
}

void TCalendarMgr::UnregisterInstance()
{
    TCalendarMgr *mgr = GetInstance(false);
    if (mgr == nullptr)
        return;
    // Fetched without creating, so program end does not build an options manager just to detach
    // from it.
    if (TOptionsNotificationMgr *options = TOptionsNotificationMgr::GetInstance(false))
        options->RemoveListener(mgr);
    // A default-constructed provider clears the store provider.
    SetCalendarStoreProvider(TCalendarStoreProvider());
    TQvDBFileBase::UnregisterListener(mgr);
    Instance().reset();
}

void TCalendarMgr::Reload()
{
    LoadCalendars();
}

void TCalendarMgr::LoadCalendars()
{
    // Rows of a previous file go first; if reading fails part-way, the guard frees the partly
    // built list.
    FreeRows();
    const TScopeFail freeRows([this] { FreeRows(); });
    const IDataSetSourcePtr rows =
        TQvDataGateway::SelectAll(QStringLiteral("T_Calendar"), QStringLiteral("C_ID"), QStringLiteral("*"), 0);
    for (rows->First(); !rows->Eof(); rows->Next())
        Add(TCalendar::CreateOnSource(rows, true, false, true).release());
    // The default is chosen only after all rows are in, and the provider is set last, after the
    // spare GUID is known.
    FDefaultCalendar = FindGregorianCalendar();
    RefreshSpareCalendar();
    SetRecurrenceCalendarProvider(this);
}

TCalendar *TCalendarMgr::FindGregorianCalendar() const
{
    for (TCalendar *calendar : *this)
        if (calendar->IsGregorianCalendar())
            return calendar;
    // Without a Gregorian row the default stays nullptr, so CalendarStoreProvider then offers no
    // store.
    KQ_ASSERT(false && "the data file has no Gregorian calendar");
    return nullptr;
}

TCalendar *TCalendarMgr::FindByID(int AID) const
{
    for (TCalendar *calendar : *this)
        if (calendar->GetID() == AID)
            return calendar;
    return nullptr;
}

TCalendar *TCalendarMgr::FindByGUID(const QUuid &AGUID) const
{
    // A null GUID, meaning no spare calendar, matches no row, even a row whose GUID is null.
    if (AGUID.isNull())
        return nullptr;
    for (TCalendar *calendar : *this)
        if (calendar->GetCalendarGUID() == AGUID)
            return calendar;
    return nullptr;
}

int TCalendarMgr::GetDefaultCalendarID()
{
    return std::as_const(*this).GetDefaultCalendarID();
}

int TCalendarMgr::GetDefaultCalendarID() const
{
    KQ_ASSERT(FDefaultCalendar != nullptr);
    return FDefaultCalendar->GetID();
}

TCalendar *TCalendarMgr::GetSpareCalendarFromOptions() const
{
    TCalendar *spare = FindByGUID(FSpareCalendarGUID);
    // A second calendar equal to the default one would show every date twice.
    return spare != FDefaultCalendar ? spare : nullptr;
}

QList<TCalendar *> TCalendarMgr::GetCalendars(bool AFestivalFilter) const
{
    QList<TCalendar *> result;
    // With no file loaded, the list is empty.
    if (FDefaultCalendar == nullptr)
        return result;
    // Rows without arithmetic never pass. With the filter, the Gregorian row counts when any
    // usable calendar has Gregorian-dated festivals, and any other row counts when it has
    // calendar-dated ones. HasFestivals calls GetCalendars(false), so the check does not recurse.
    auto passes = [this, AFestivalFilter](TCalendar *ACalendar) {
        const TCalendarArithmetic *arithmetic = ACalendar->GetArithmetic();
        if (arithmetic == nullptr)
            return false;
        if (!AFestivalFilter)
            return true;
        if (ACalendar->IsGregorianCalendar())
            return HasFestivals();
        return arithmetic->HasCalendarDatedFestivals();
    };
    if (passes(FDefaultCalendar))
        result.append(FDefaultCalendar);
    TCalendar *spare = GetSpareCalendarFromOptions();
    if (spare != nullptr && passes(spare))
        result.append(spare);
    // The identity checks keep the default and the spare from appearing twice.
    if (TOptions::GetInstance()->GetAllowUseAllCalendars())
        for (TCalendar *calendar : *this)
            if (calendar != FDefaultCalendar && calendar != spare && passes(calendar))
                result.append(calendar);
    return result;
}

bool TCalendarMgr::IsUsableCalendar(int AID) const
{
    const QList<TCalendar *> calendars = GetCalendars(false);
    return std::any_of(calendars.begin(), calendars.end(),
                       [AID](const TCalendar *ACalendar) { return ACalendar->GetID() == AID; });
}

QList<TFestivalInfo> TCalendarMgr::GetFestivals() const
{
    QList<TFestivalInfo> result;
    for (TCalendar *calendar : GetCalendars(false))
    {
        // Every row from GetCalendars has arithmetic, so this call needs no null check. Ids are
        // sorted within each calendar, and calendars stay in GetCalendars order.
        QList<int> festivals = calendar->GetArithmetic()->GetGregorianDatedFestivals();
        std::sort(festivals.begin(), festivals.end());
        for (int festival : festivals)
            result.append(TFestivalInfo{festival, calendar->GetID()});
    }
    return result;
}

bool TCalendarMgr::HasFestivals() const
{
    return !GetFestivals().isEmpty();
}

bool TCalendarMgr::HasFestivalCalendars() const
{
    return !GetCalendars(true).isEmpty();
}

void TCalendarMgr::Delete(int AIndex)
{
    TCalendar *calendar = GetItem(AIndex);
    // Clear the default pointer before the row is freed so it cannot dangle.
    if (calendar == FDefaultCalendar)
        FDefaultCalendar = nullptr;
    // The row gets BeforeDestruction before the base list frees it.
    calendar->BeforeDestruction();
    TNoRefInterfacedObjectList<TCalendar>::Delete(AIndex);
}

void TCalendarMgr::Clear()
{
    FDefaultCalendar = nullptr;
    for (TCalendar *calendar : *this)
        calendar->BeforeDestruction();
    TNoRefInterfacedObjectList<TCalendar>::Clear();
}

void TCalendarMgr::FreeRows()
{
    // Withdraw the provider first so recurrence code cannot reach rows that are being freed.
    if (GetRecurrenceCalendarProvider() == this)
        SetRecurrenceCalendarProvider(nullptr);
    Clear();
}

void TCalendarMgr::RefreshSpareCalendar()
{
    TOptions *options = TOptions::GetInstance();
    // With no spare calendar, the null GUID makes FindByGUID return nullptr.
    FSpareCalendarGUID = options->HasSpareCalendar() ? options->GetSpareCalendarGUID() : QUuid();
}

void TCalendarMgr::FileOpened(TQvDBFileBase *AFile)
{
    // Only the current data file instance triggers a reload; other files are ignored.
    if (AFile != TQvDBFileBase::GetInstance(false))
        return;
    Reload();
}

void TCalendarMgr::FileClosing(TQvDBFileBase *AFile)
{
    if (AFile == TQvDBFileBase::GetInstance(false))
        FreeRows();
}

void TCalendarMgr::OptionsChanged(quint8 AChangedBits)
{
    // Only calendar option changes re-read the spare GUID; the row list itself is untouched.
    if (AChangedBits & ocbCalendar)
        RefreshSpareCalendar();
}

// IkqCalendarStore ------------------------------------------------------------------------------

const TCalendarArithmetic &TCalendarMgr::ArithmeticOf(int AID) const
{
    const TCalendar *calendar = FindByID(AID);
    KQ_ASSERT(calendar != nullptr && calendar->GetArithmetic() != nullptr);
    return *calendar->GetArithmetic();
}

// AKind 1 gives only the default, and 2 adds the spare. 0 adds the rest only when the options
// allow all calendars, and any other value always adds them. Unlike GetCalendars, the default is
// listed even without arithmetic.
void TCalendarMgr::GetCalendarIDs(quint8 AKind, QList<int> &AIDs)
{
    AIDs.clear();
    if (FDefaultCalendar == nullptr)
        return;
    AIDs.append(FDefaultCalendar->GetID());
    if (AKind == 1)
        return;
    TCalendar *spare = GetSpareCalendarFromOptions();
    if (spare != nullptr && spare->GetArithmetic() != nullptr)
        AIDs.append(spare->GetID());
    if (AKind == 2 || (AKind == 0 && !TOptions::GetInstance()->GetAllowUseAllCalendars()))
        return;
    for (TCalendar *calendar : *this)
        if (calendar != FDefaultCalendar && calendar != spare && calendar->GetArithmetic() != nullptr)
            AIDs.append(calendar->GetID());
}

QString TCalendarMgr::GetCalendarName(int AID)
{
    return std::as_const(*this).GetCalendarName(AID);
}

bool TCalendarMgr::CalendarExists(int AID)
{
    const TCalendar *calendar = FindByID(AID);
    // A row without arithmetic counts as absent.
    return calendar != nullptr && calendar->GetArithmetic() != nullptr;
}

TDateTime TCalendarMgr::GetMinDate(int AID)
{
    return ArithmeticOf(AID).GetMinDate();
}

TDateTime TCalendarMgr::GetMaxDate(int AID)
{
    return ArithmeticOf(AID).GetMaxDate();
}

int TCalendarMgr::GetPlainMonth(int AID, int AMonth)
{
    // Called only for its assertion that the ID is loaded; the plain month does not depend on the
    // calendar.
    ArithmeticOf(AID);
    return TCalendarArithmetic::GetPlainMonth(AMonth);
}

int TCalendarMgr::GetMonthsInYear(int AID, int AYear)
{
    return ArithmeticOf(AID).GetMonthsInYear(AYear);
}

bool TCalendarMgr::IsValidMonth(int AID, int AYear, int AMonth)
{
    return ArithmeticOf(AID).IsValidMonth(AYear, AMonth);
}

int TCalendarMgr::GetMonthOfIndex(int AID, int AYear, int AIndex)
{
    return ArithmeticOf(AID).GetMonthOfIndex(AYear, AIndex);
}

int TCalendarMgr::GetIndexOfMonth(int AID, int AYear, int AMonth)
{
    return ArithmeticOf(AID).GetIndexOfMonth(AYear, AMonth);
}

QString TCalendarMgr::GetMonthName(int AID, int AMonth)
{
    return ArithmeticOf(AID).GetMonthName(AMonth);
}

int TCalendarMgr::GetDaysInMonth(int AID, int AYear, int AMonth)
{
    return ArithmeticOf(AID).GetDaysInMonth(AYear, AMonth);
}

QString TCalendarMgr::GetDayText(int AID, int AYear, int AMonth, int ADay)
{
    // The store's day text uses no DayText flags.
    return ArithmeticOf(AID).GetDayText(AYear, AMonth, ADay, 0);
}

TDateTime TCalendarMgr::EncodeDate(int AID, int AYear, int AMonth, int ADay)
{
    return ArithmeticOf(AID).EncodeDate(AYear, AMonth, ADay);
}

void TCalendarMgr::DecodeDate(int AID, TDateTime ADate, int &AYear, int &AMonth, int &ADay)
{
    ArithmeticOf(AID).DecodeDate(ADate, AYear, AMonth, ADay);
}

QString TCalendarMgr::FormatDate(int AID, TDateTime ADate)
{
    return ArithmeticOf(AID).FormatDate(ADate);
}

int TCalendarMgr::GetDateOrder(int AID)
{
    return ArithmeticOf(AID).GetDateOrder();
}

// IRecurrenceCalendarProvider -------------------------------------------------------------------

const TCalendarArithmetic *TCalendarMgr::GetCalendarArithmetic(int ACalendarID) const
{
    const TCalendar *calendar = FindByID(ACalendarID);
    // Unlike ArithmeticOf, this accepts unknown IDs and returns nullptr for them.
    return calendar != nullptr ? calendar->GetArithmetic() : nullptr;
}

QString TCalendarMgr::GetCalendarName(int ACalendarID) const
{
    const TCalendar *calendar = FindByID(ACalendarID);
    // An unknown ID gives an empty name.
    return calendar != nullptr ? calendar->GetName() : QString();
}

quint8 TCalendarMgr::GetWorkdays() const
{
    // Workdays and the first day of the week come from the global options, not from any calendar
    // row.
    return TOptions::GetInstance()->GetWorkdays();
}

int TCalendarMgr::GetFirstDayOfWeek() const
{
    return TOptions::GetInstance()->GetFirstDayOfWeek();
}
