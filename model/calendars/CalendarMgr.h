#pragma once

#include "model/calendars/Calendar.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/core/kqObjectList.h"

#include <QList>
#include <QUuid>

// A festival that recurrences can follow: the festival of that calendar row.
struct TFestivalInfo
{
    int FestivalID = 0;
    int CalendarID = 0;
    bool operator==(const TFestivalInfo &AOther) const = default;
};

// The calendar rows of the open data file, the default (Gregorian) one among them, and which of them
// the user may use (the default, the second calendar of the options and, where the locale allows
// it, every other). It serves the calendars to the date edit controls (IkqCalendarStore) and to the
// recurrence descriptions (IRecurrenceCalendarProvider) while a file is open; between files the list
// is empty.
class TCalendarMgr : public TNoRefInterfacedObjectList<TCalendar>,
                     public IkqCalendarStore,
                     public IQvDBFileListener,
                     public IOptionsListener,
                     public IRecurrenceCalendarProvider
{
public:
    TCalendarMgr();
    ~TCalendarMgr() override;

    static TCalendarMgr *GetInstance(bool ACreate = true);
    // Start-up, right after the data-file units: makes the instance and registers it as data-file
    // listener, as the first option listener and as the calendar store provider, in this order.
    static void RegisterInstance();
    // Program end: the registrations undone in reverse order, then the instance freed.
    static void UnregisterInstance();

    // Reads every calendar row of the open file, then finds the default row.
    void Reload();
    void LoadCalendars();
    // The first row marked Gregorian; asserts that there is one.
    TCalendar *FindGregorianCalendar() const;
    TCalendar *FindByID(int AID) const;
    TCalendar *FindByGUID(const QUuid &AGUID) const;
    // nullptr while no file is loaded.
    TCalendar *GetDefaultCalendar() const
    {
        return FDefaultCalendar;
    }
    // Asserts that a file is loaded.
    int GetDefaultCalendarID() override;
    int GetDefaultCalendarID() const override;
    // The row of the options' second calendar; nullptr when the options name none, name one this
    // file lacks, or name the default calendar itself.
    TCalendar *GetSpareCalendarFromOptions() const;
    // The default calendar, the second calendar and, when the locale allows all calendars, the
    // others in list order; with AFestivalFilter only those that offer festivals to recurrences.
    QList<TCalendar *> GetCalendars(bool AFestivalFilter) const;
    bool IsUsableCalendar(int AID) const;
    // The Gregorian-dated festivals of the usable calendars, calendar by calendar, in festival id order.
    QList<TFestivalInfo> GetFestivals() const;
    bool HasFestivals() const;
    bool HasFestivalCalendars() const;

    // Rows leave the list through these only, so each is freed the way domain objects expect.
    void Delete(int AIndex) override;
    void Clear() override;

    // IQvDBFileListener
    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

    // IOptionsListener
    void OptionsChanged(quint8 AChangedBits) override;

    // IkqCalendarStore. A row whose GUID names no known calendar system has no arithmetic: the
    // store neither lists nor knows it, so a control shows such a date in the default calendar.
    void GetCalendarIDs(quint8 AKind, QList<int> &AIDs) override;
    QString GetCalendarName(int AID) override;
    bool CalendarExists(int AID) override;
    TDateTime GetMinDate(int AID) override;
    TDateTime GetMaxDate(int AID) override;
    int GetPlainMonth(int AID, int AMonth) override;
    int GetMonthsInYear(int AID, int AYear) override;
    bool IsValidMonth(int AID, int AYear, int AMonth) override;
    int GetMonthOfIndex(int AID, int AYear, int AIndex) override;
    int GetIndexOfMonth(int AID, int AYear, int AMonth) override;
    QString GetMonthName(int AID, int AMonth) override;
    int GetDaysInMonth(int AID, int AYear, int AMonth) override;
    QString GetDayText(int AID, int AYear, int AMonth, int ADay) override;
    TDateTime EncodeDate(int AID, int AYear, int AMonth, int ADay) override;
    void DecodeDate(int AID, TDateTime ADate, int &AYear, int &AMonth, int &ADay) override;
    QString FormatDate(int AID, TDateTime ADate) override;
    int GetDateOrder(int AID) override;

    // IRecurrenceCalendarProvider (set while a file is loaded)
    const TCalendarArithmetic *GetCalendarArithmetic(int ACalendarID) const override;
    QString GetCalendarName(int ACalendarID) const override;
    quint8 GetWorkdays() const override;
    int GetFirstDayOfWeek() const override;

private:
    void FreeRows();
    void RefreshSpareCalendar();
    // The arithmetic of a loaded row; asserts for any other id.
    const TCalendarArithmetic &ArithmeticOf(int AID) const;

    TCalendar *FDefaultCalendar = nullptr;
    QUuid FSpareCalendarGUID;
};

// What the calendar store unit calls: the manager while a data file is loaded, else nullptr (the
// date controls are then plain Gregorian editors).
IkqCalendarStore *CalendarStoreProvider();
