#pragma once

#include "platform/system/IniFiles.h"
#include "platform/system/SysUtils.h"
#include "foundation/core/kqTipOfTheDayIntf.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QUuid>

#include <memory>

// Where the program's files are. Shipped files sit in the program folder (the folder of the
// program file, read-only while the program runs); what the program writes (options, recently
// used inputs, custom import rules, report output) goes to per-user folders. Every folder name
// ends with "/"; the writable ones are created when missing.
class TAppInfo
{
public:
    // The base name of the program file; the options file and autostart entry are named after it.
    static QString GetProgramName();
    static QString GetAppFolder();
    // Points the program folder elsewhere (tests use the build's program folder); empty restores it.
    static void SetAppFolder(const QString &AFolder);
    // The per-user folders for settings and for data.
    static QString GetUserConfigFolder();
    static QString GetUserDataFolder();

    static QString GetOptionsFileName();
    static QString GetHelpFileName();
    static QString GetLanguagesFolder();
    static QString GetLanguageIniFileName();
    static QString GetLogoFileName();
    // The program's icon in the program folder, named by the desktop entry.
    static QString GetIconFileName();
    static QString GetMRUItemsFolder();
    static QString GetCustomImportRuleFolder();
    static QString GetDefaultImportRuleFolder();
    static QString GetDemoDataFileName();
    static QString GetReportFolder();
    // Removes the printed lists that earlier versions of the program wrote into the "Files" folder
    // of the report folder, in plain text and readable by all (reports are made in memory now);
    // called at start. Answers whether nothing is left.
    static bool RemoveLeftoverReports();
    static QString GetReportTemplateFileName();
    static QString GetSoundFolder();
    static QString GetDefaultDataFileBaseName();
    static QString GetProductName();
    static QString GetCompanyName();
};

// Sets the application title to the product name.
void SetApplicationTitle();

// Whether the program was started by the session's autostart: its first argument (after the
// program itself) holds "/startup" in any letter case.
bool IsLaunchedAtStartup(const QStringList &AArguments);
bool IsLaunchedAtStartup();

// The active locale folder and its files. Local.ini is read once, when the store is made.
class TLocal
{
public:
    static TLocal *GetInstance(bool ACreate = true);
    static void FreeInstance();

    // Read again at every call from Language.ini.
    static QString GetLanguageFolder();
    static QString GetLocalIniFileName();
    static QString GetHelpInfoFileName();
    static QString GetRegionInfoFileName();
    static QString GetTipsFileName();
    static QString GetHolidayFolder();
    static QString GetDefaultImportRuleFolder();
    // Holiday.ini of the locale: false when the file or key is missing.
    static bool GetAllowImportAllHolidays();

    bool GetAllowUseAllCalendars() const;
    QString GetDefaultAbbrArithmetic() const;
    QString GetDefaultCountry() const;
    int GetDefaultEnterContactNameKind() const;
    int GetDefaultEnterPartialNameOrder() const;
    int GetDefaultFullNameOrder() const;
    QString GetDefaultIMTitle(int AIndex) const; // 1..4
    QString GetDefaultSpareCalendar() const;
    QString GetDefaultSurnameManager() const;
    QString GetLatestVerInfoFileURL() const;
    QString GetProductWebsiteURL() const;
    QString GetSupportEmail() const;

private:
    TLocal();
    std::unique_ptr<TMemIniFile> FIni;
};

class TCalendar;

// The calendar options as the calendar manager and the calendar controls read them.
class ICalendarOptions
{
public:
    virtual ~ICalendarOptions() = default;
    virtual bool HasSpareCalendar() const = 0;
    virtual QUuid GetSpareCalendarGUID() const = 0;
    // The second calendar's row of the open file; nullptr without one (or without a file).
    virtual TCalendar *GetSpareCalendar() const = 0;
    virtual bool GetAllowUseAllCalendars() const = 0;
    virtual int GetFirstDayOfWeek() const = 0;
    virtual quint8 GetWorkdays() const = 0;
    virtual quint8 GetNonWorkdays() const = 0;
    virtual int GetFirstWeekOfYear() const = 0;
};

class TCalendarOptionsFactory
{
public:
    // The options store as calendar options.
    static ICalendarOptions *GetCalendarOptions();
};

// The user's options: one INI file, every read from the file, every write to it at once.
class TOptions : public ITipsOptions, public ICalendarOptions
{
public:
    static TOptions *GetInstance(bool ACreate = true);
    static void FreeInstance();

    // The widths the navigation bar may take.
    static constexpr int MinNavBarWidth = 50;
    static constexpr int MaxNavBarWidth = 300;

    // Every number below is read within its range: one outside it reads as the default.

    // Contact
    QString GetAbbrArithmetic() const;
    int GetDefaultContactTitleOrder() const;
    void SetDefaultContactTitleOrder(int AValue);
    QString GetDefaultCountry() const;
    void SetDefaultCountry(const QString &AValue);
    int GetDefaultEngFullNameOrder() const;
    void SetDefaultEngFullNameOrder(int AValue);
    int GetDefaultFullNameOrder() const;
    void SetDefaultFullNameOrder(int AValue);
    int GetDefaultRemindAnniversaryBeforeDays() const;
    void SetDefaultRemindAnniversaryBeforeDays(int AValue);
    int GetDefaultRemindBirthdayBeforeDays() const;
    void SetDefaultRemindBirthdayBeforeDays(int AValue);
    int GetEnterContactNameKind() const;
    void SetEnterContactNameKind(int AValue);
    int GetEnterPartialNameOrder() const;
    void SetEnterPartialNameOrder(int AValue);
    QString GetIMTitle(int AIndex) const; // 1..4
    void SetIMTitle(int AIndex, const QString &AValue);
    QString GetSurnameManager() const;

    // EventTask
    QString GetDefaultRemindSoundFile() const;

    // StickyNote: the colour as a stored colour value (0x00BBGGRR).
    int GetDefaultStickyNoteBackColor() const;
    void SetDefaultStickyNoteBackColor(int AValue);
    // The font and its colour, stored together as one text ("name", size, [styles], [colour]). A
    // text without the colour, as earlier versions wrote it, still reads: its colour is black, as
    // is that of an empty or unreadable text.
    QFont GetDefaultStickyNoteFont() const;
    QColor GetDefaultStickyNoteFontColor() const;
    void SetDefaultStickyNoteFont(const QFont &AFont, const QColor &AColor);

    // Calendar
    int GetFirstDayOfWeek() const override;
    void SetFirstDayOfWeek(int AValue);
    int GetFirstWeekOfYear() const override;
    void SetFirstWeekOfYear(int AValue);
    QString GetSpareCalendarText() const;
    bool HasSpareCalendar() const override;
    QUuid GetSpareCalendarGUID() const override;
    TCalendar *GetSpareCalendar() const override;
    void SetSpareCalendar(const TCalendar *ACalendar);
    // A null GUID writes an empty text (no second calendar).
    void SetSpareCalendarGUID(const QUuid &AGUID);
    bool GetAllowUseAllCalendars() const override;
    quint8 GetWorkdays() const override;
    void SetWorkdays(quint8 AValue);
    quint8 GetNonWorkdays() const override;
    TDateTime GetWorkStart() const;
    void SetWorkStart(TDateTime AValue);
    TDateTime GetWorkFinish() const;
    void SetWorkFinish(TDateTime AValue);

    // General and View
    bool GetMinimizeToSystemTray() const;
    void SetMinimizeToSystemTray(bool AValue);
    int GetNavBarSplitterPosition() const;
    void SetNavBarSplitterPosition(int AValue);
    int GetNavBarWidth() const;
    void SetNavBarWidth(int AValue);
    bool GetShowStatusBar() const;
    void SetShowStatusBar(bool AValue);
    bool GetShowToolbar() const;
    void SetShowToolbar(bool AValue);

    // TipOfTheDay (ITipsOptions)
    int GetCurrTipIndex() override;
    void SetCurrTipIndex(int AValue) override;
    bool GetShowTipsAtStartup() override;
    void SetShowTipsAtStartup(bool AValue) override;

    // RecentFiles, most recent first; at most five are kept.
    QStringList LoadRecentFiles() const;
    void SaveRecentFiles(const QStringList &AFiles);

    // Start with the session: an autostart entry of the desktop, not kept in the options file.
    static QString GetAutoStartFileName();
    bool GetAutoStart() const;
    void SetAutoStart(bool AValue);

    TIniFile *Ini() const
    {
        return FIni.get();
    }

private:
    TOptions();
    void ReadDefaultStickyNoteFont(QFont &AFont, QColor &AColor) const;

    std::unique_ptr<TIniFile> FIni;
};
