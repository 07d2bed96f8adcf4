/*
 * Builds the program's file locations, the locale store and the user's option store. TAppInfo
 * derives every path from the program folder (or a set override) and from the per-user config and
 * data locations, and creates the writable folders each time one is asked for. TLocal reads the
 * locale folder that Language.ini names and holds that folder's Local.ini in memory. TOptions
 * reads and writes the user's INI file on every call, and most of its getters fall back to a
 * TLocal default, so the locale store is created on demand the first time such a getter runs. Both
 * stores are singletons made by GetInstance and destroyed by FreeInstance; the autostart option
 * lives in a desktop entry rather than in the INI file.
 */
#include "model/options/Options.h"

#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarMgr.h"
#include "model/contacts/ContactTypes.h"

#include "foundation/core/kqUtils.h"
#include "foundation/core/kqVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>

namespace
{
// A function-local static is built on its first call, so the override is ready even when
// SetAppFolder runs before other static objects exist. An empty value means "use the executable's
// folder".
QString &AppFolderOverride()
{
    static QString folder;
    return folder;
}

// Adds exactly one trailing "/" unless one is already there; an empty string becomes "/".
QString WithDelimiter(const QString &AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

// mkpath also succeeds on an existing folder, and its result is ignored, so the path is returned
// even when it could not be created; callers find out only when they write there.
QString Created(const QString &AFolder)
{
    QDir().mkpath(AFolder);
    return AFolder;
}

// Section names of the INI files, shared by TLocal and TOptions.
const QString General = QStringLiteral("General");
const QString Contact = QStringLiteral("Contact");
const QString Calendar = QStringLiteral("Calendar");
const QString View = QStringLiteral("View");
const QString TipOfTheDay = QStringLiteral("TipOfTheDay");
const QString RecentFiles = QStringLiteral("RecentFiles");
const QString StickyNote = QStringLiteral("StickyNote");
// Recent files are stored as keys File1..File5; LoadRecentFiles and SaveRecentFiles both stop at
// this count.
const int MaxRecentFiles = 5;
const int DefaultStickyNoteBackColor = 0x99FFFF;
// The lead times the options dialog offers for birthday and anniversary reminders.
const int MaxRemindBeforeDays = 100;

// A number of the options or locale file that does not parse or lies outside [AMin, AMax] (a hand
// edit, a value of another version) reads as the default, so that no caller meets a value it
// cannot show. The file keeps what it holds until the user saves the options.
int ReadRanged(const TCustomIniFile &AIni, const QString &ASection, const QString &AIdent, int AMin, int AMax,
               int ADefault)
{
    // A missing key yields ADefault from ReadInteger, and the range check then either passes it or
    // falls back to the same ADefault. So ADefault is returned even when it lies outside [AMin,
    // AMax]. Example: with range 0..1 and default 0, a stored 5 reads as 0.
    const int value = AIni.ReadInteger(ASection, AIdent, ADefault);
    return value >= AMin && value <= AMax ? value : ADefault;
}

QColor ColorOfValue(int AValue)
{
    // The stored value keeps red in the low byte, green in the next and blue in the third; bits
    // above 24 are dropped. Example: 0x123456 gives red 0x56, green 0x34, blue 0x12.
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

int ValueOfColor(const QColor &AColor)
{
    // The inverse of ColorOfValue; the alpha channel is not stored.
    return AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16);
}

// A string value of a desktop entry: backslashes and line breaks escaped, so a path cannot end the line.
QString DesktopEntryValue(const QString &AValue)
{
    QString value = AValue;
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

std::unique_ptr<TLocal> &LocalInstance()
{
    // Owns the locale store; GetInstance creates it, and FreeInstance resets it, which destroys it
    // and its in-memory Local.ini.
    static std::unique_ptr<TLocal> instance;
    return instance;
}

std::unique_ptr<TOptions> &OptionsInstance()
{
    // Owns the options store in the same way; pointers handed out by GetInstance or the factory
    // dangle after FreeInstance.
    static std::unique_ptr<TOptions> instance;
    return instance;
}
} // namespace

// TAppInfo ---------------------------------------------------------------------------------------

QString TAppInfo::GetProgramName()
{
    return QStringLiteral("infokeeper");
}

QString TAppInfo::GetAppFolder()
{
    // cleanPath folds "." and ".." and drops a trailing slash before WithDelimiter adds one back.
    // Example: "/opt/app/bin/../" gives "/opt/app/".
    const QString folder = AppFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : AppFolderOverride();
    return WithDelimiter(QDir::cleanPath(folder));
}

void TAppInfo::SetAppFolder(const QString &AFolder)
{
    AppFolderOverride() = AFolder;
}

QString TAppInfo::GetUserConfigFolder()
{
    // The generic config location plus the program name, so the options file and the autostart
    // folder share the same base location.
    return Created(WithDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
                   GetProgramName() + QLatin1Char('/'));
}

QString TAppInfo::GetUserDataFolder()
{
    return Created(WithDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
                   GetProgramName() + QLatin1Char('/'));
}

QString TAppInfo::GetOptionsFileName()
{
    return GetUserConfigFolder() + GetProgramName() + QStringLiteral(".ini");
}

QString TAppInfo::GetHelpFileName()
{
    return GetAppFolder() + QStringLiteral("help/index.html");
}

QString TAppInfo::GetLanguagesFolder()
{
    return GetAppFolder() + QStringLiteral("Language/");
}

QString TAppInfo::GetLanguageIniFileName()
{
    return GetLanguagesFolder() + QStringLiteral("Language.ini");
}

QString TAppInfo::GetLogoFileName()
{
    return GetAppFolder() + QStringLiteral("Image/Logo.jpg");
}

QString TAppInfo::GetIconFileName()
{
    return GetAppFolder() + QStringLiteral("Image/infokeeper.svg");
}

QString TAppInfo::GetMRUItemsFolder()
{
    return Created(GetUserDataFolder() + QStringLiteral("MRUItems/"));
}

QString TAppInfo::GetCustomImportRuleFolder()
{
    return Created(GetUserDataFolder() + QStringLiteral("CustomImportRule/"));
}

QString TAppInfo::GetDefaultImportRuleFolder()
{
    // Shipped with the program: read-only, so never created here.
    return GetAppFolder() + QStringLiteral("DefaultImportRule/");
}

QString TAppInfo::GetDemoDataFileName()
{
    return GetAppFolder() + QStringLiteral("Demo.qvf");
}

QString TAppInfo::GetReportFolder()
{
    return Created(GetUserDataFolder() + QStringLiteral("Report/"));
}

bool TAppInfo::RemoveLeftoverReports()
{
    // Only the program wrote there: every file in it is a printed list, or the part of one a
    // killed run left.
    QDir files(GetUserDataFolder() + QStringLiteral("Report/Files"));
    // A missing folder counts as success; otherwise removeRecursively answers false when any entry
    // could not be deleted.
    return !files.exists() || files.removeRecursively();
}

QString TAppInfo::GetReportTemplateFileName()
{
    // The template is shipped; the reports made from it are written to the user's report folder.
    return GetAppFolder() + QStringLiteral("Report/ReportTemplate.htm");
}

QString TAppInfo::GetSoundFolder()
{
    return GetAppFolder() + QStringLiteral("Sound/");
}

QString TAppInfo::GetDefaultDataFileBaseName()
{
    return QStringLiteral("我的信息");
}

QString TAppInfo::GetProductName()
{
    // A fresh version-info object is built for every call; nothing is cached.
    return TkqVersionInfo().GetProductName();
}

QString TAppInfo::GetCompanyName()
{
    return TkqVersionInfo().GetCompanyName();
}

void SetApplicationTitle()
{
    // Only the name: a display name would be appended to every window title by the X11 platform
    // plugin, and the windows' captions already carry the product name where they should.
    QCoreApplication::setApplicationName(TAppInfo::GetProductName());
}

bool IsLaunchedAtStartup(const QStringList &AArguments)
{
    // Index 0 is the program itself, so only the first real argument is looked at, and as a
    // substring. Example: {"infokeeper", "/STARTUP"} gives true, while {"infokeeper"} gives false.
    return AArguments.size() > 1 && AArguments.at(1).contains(QStringLiteral("/startup"), Qt::CaseInsensitive);
}

bool IsLaunchedAtStartup()
{
    return IsLaunchedAtStartup(QCoreApplication::arguments());
}

// TLocal -----------------------------------------------------------------------------------------

TLocal::TLocal() : FIni(std::make_unique<TMemIniFile>(GetLocalIniFileName()))
{
}

TLocal *TLocal::GetInstance(bool ACreate)
{
    // With ACreate false the call never builds the store and returns nullptr when none exists.
    if (!LocalInstance() && ACreate)
        LocalInstance().reset(new TLocal());
    return LocalInstance().get();
}

void TLocal::FreeInstance()
{
    LocalInstance().reset();
}

QString TLocal::GetLanguageFolder()
{
    // Language.ini is opened again on every call, falling back to the "Eng" folder. The Local.ini
    // that the constructor loaded keeps the folder chosen at that time, while these static file
    // names follow later changes at once.
    const TIniFile languageIni(TAppInfo::GetLanguageIniFileName());
    return TAppInfo::GetLanguagesFolder() +
           languageIni.ReadString(General, QStringLiteral("Language"), QStringLiteral("Eng")) + QLatin1Char('/');
}

QString TLocal::GetLocalIniFileName()
{
    return GetLanguageFolder() + QStringLiteral("Local.ini");
}

QString TLocal::GetHelpInfoFileName()
{
    return GetLanguageFolder() + QStringLiteral("HelpInfo.ini");
}

QString TLocal::GetRegionInfoFileName()
{
    return GetLanguageFolder() + QStringLiteral("RegionInfo.ini");
}

QString TLocal::GetTipsFileName()
{
    return GetLanguageFolder() + QStringLiteral("Tips.txt");
}

QString TLocal::GetHolidayFolder()
{
    return GetLanguageFolder() + QStringLiteral("Holiday/");
}

QString TLocal::GetDefaultImportRuleFolder()
{
    return GetLanguageFolder() + QStringLiteral("DefaultImportRule/");
}

bool TLocal::GetAllowImportAllHolidays()
{
    // Holiday.ini sits in the locale's holiday folder and is opened again on each call.
    const TIniFile holidayIni(GetHolidayFolder() + QStringLiteral("Holiday.ini"));
    return holidayIni.ReadBool(General, QStringLiteral("AllowImportAllHolidays"), false);
}

bool TLocal::GetAllowUseAllCalendars() const
{
    return FIni->ReadBool(General, QStringLiteral("AllowUseAllCalendars"), false);
}

QString TLocal::GetDefaultAbbrArithmetic() const
{
    return FIni->ReadString(General, QStringLiteral("DefaultAbbrArithmetic"), QString());
}

QString TLocal::GetDefaultCountry() const
{
    return FIni->ReadString(General, QStringLiteral("DefaultCountry"), QString());
}

int TLocal::GetDefaultEnterContactNameKind() const
{
    // These locale defaults pass through the same range checks as the user's values. TOptions uses
    // them as its fallbacks, so a broken locale file cannot hand TOptions an out-of-range default.
    return ReadRanged(*FIni, General, QStringLiteral("DefaultEnterContactNameKind"), 0, 1, 0);
}

int TLocal::GetDefaultEnterPartialNameOrder() const
{
    return ReadRanged(*FIni, General, QStringLiteral("DefaultEnterPartialNameOrder"), 0, 1, 0);
}

int TLocal::GetDefaultFullNameOrder() const
{
    return ReadRanged(*FIni, General, QStringLiteral("DefaultFullNameOrder"), 0, TContactTypesUtils::MaxFullNameOrder,
                      1);
}

QString TLocal::GetDefaultIMTitle(int AIndex) const
{
    static const char *const defaults[] = {"ICQ", "AOL Messenger", "MSN Messenger", "Messenger"};
    // The assertion guards the defaults table, which has entries for indices 1..4 only; index 1
    // picks entry 0.
    KQ_ASSERT(AIndex >= 1 && AIndex <= 4);
    return FIni->ReadString(General, QStringLiteral("DefaultIM%1Title").arg(AIndex),
                            QString::fromLatin1(defaults[AIndex - 1]));
}

QString TLocal::GetDefaultSpareCalendar() const
{
    return FIni->ReadString(General, QStringLiteral("DefaultSpareCalendar"), QString());
}

QString TLocal::GetDefaultSurnameManager() const
{
    return FIni->ReadString(General, QStringLiteral("DefaultSurnameManager"), QString());
}

// The addresses are those of the locale file; the program carries none of its own.
QString TLocal::GetLatestVerInfoFileURL() const
{
    return FIni->ReadString(QStringLiteral("URL"), QStringLiteral("LatestVerInfoFileURL"), QString());
}

QString TLocal::GetProductWebsiteURL() const
{
    return FIni->ReadString(QStringLiteral("URL"), QStringLiteral("ProductWebsiteURL"), QString());
}

QString TLocal::GetSupportEmail() const
{
    return FIni->ReadString(QStringLiteral("URL"), QStringLiteral("SupportEmail"), QString());
}

// TOptions ---------------------------------------------------------------------------------------

TOptions::TOptions() : FIni(std::make_unique<TIniFile>(TAppInfo::GetOptionsFileName()))
{
}

TOptions *TOptions::GetInstance(bool ACreate)
{
    if (!OptionsInstance() && ACreate)
        OptionsInstance().reset(new TOptions());
    return OptionsInstance().get();
}

void TOptions::FreeInstance()
{
    OptionsInstance().reset();
}

QString TOptions::GetAbbrArithmetic() const
{
    // The fallback chain runs from the user file to Local.ini to an empty string.
    // TLocal::GetInstance() makes the locale store if it does not exist yet.
    return FIni->ReadString(Contact, QStringLiteral("AbbrArithmetic"),
                            TLocal::GetInstance()->GetDefaultAbbrArithmetic());
}

int TOptions::GetDefaultContactTitleOrder() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("DefaultContactTitleOrder"), 0, TContactTypesUtils::MaxTitleOrder,
                      1);
}

void TOptions::SetDefaultContactTitleOrder(int AValue)
{
    // Setters write the value unchecked. A value outside its getter's range stays in the file but
    // reads back as the default.
    FIni->WriteInteger(Contact, QStringLiteral("DefaultContactTitleOrder"), AValue);
}

QString TOptions::GetDefaultCountry() const
{
    return FIni->ReadString(Contact, QStringLiteral("DefaultCountry"), TLocal::GetInstance()->GetDefaultCountry());
}

void TOptions::SetDefaultCountry(const QString &AValue)
{
    FIni->WriteString(Contact, QStringLiteral("DefaultCountry"), AValue);
}

int TOptions::GetDefaultEngFullNameOrder() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("DefaultEngFullNameOrder"), 0,
                      TContactTypesUtils::MaxFullNameOrder, 1);
}

void TOptions::SetDefaultEngFullNameOrder(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("DefaultEngFullNameOrder"), AValue);
}

int TOptions::GetDefaultFullNameOrder() const
{
    // The locale's default is computed before the read, so a user file without the key reads the
    // locale's order, and a locale without it reads 1.
    return ReadRanged(*FIni, Contact, QStringLiteral("DefaultFullNameOrder"), 0, TContactTypesUtils::MaxFullNameOrder,
                      TLocal::GetInstance()->GetDefaultFullNameOrder());
}

void TOptions::SetDefaultFullNameOrder(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("DefaultFullNameOrder"), AValue);
}

int TOptions::GetDefaultRemindAnniversaryBeforeDays() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("DefaultRemindAnniversaryBeforeDays"), 0, MaxRemindBeforeDays, 5);
}

void TOptions::SetDefaultRemindAnniversaryBeforeDays(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("DefaultRemindAnniversaryBeforeDays"), AValue);
}

int TOptions::GetDefaultRemindBirthdayBeforeDays() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("DefaultRemindBirthdayBeforeDays"), 0, MaxRemindBeforeDays, 5);
}

void TOptions::SetDefaultRemindBirthdayBeforeDays(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("DefaultRemindBirthdayBeforeDays"), AValue);
}

int TOptions::GetEnterContactNameKind() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("EnterContactNameKind"), 0, 1,
                      TLocal::GetInstance()->GetDefaultEnterContactNameKind());
}

void TOptions::SetEnterContactNameKind(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("EnterContactNameKind"), AValue);
}

int TOptions::GetEnterPartialNameOrder() const
{
    return ReadRanged(*FIni, Contact, QStringLiteral("EnterPartialNameOrder"), 0, 1,
                      TLocal::GetInstance()->GetDefaultEnterPartialNameOrder());
}

void TOptions::SetEnterPartialNameOrder(int AValue)
{
    FIni->WriteInteger(Contact, QStringLiteral("EnterPartialNameOrder"), AValue);
}

QString TOptions::GetIMTitle(int AIndex) const
{
    // The default is evaluated before the read, so an index outside 1..4 trips TLocal's assertion
    // even when the key exists in the user file.
    return FIni->ReadString(Contact, QStringLiteral("IM%1Title").arg(AIndex),
                            TLocal::GetInstance()->GetDefaultIMTitle(AIndex));
}

void TOptions::SetIMTitle(int AIndex, const QString &AValue)
{
    KQ_ASSERT(AIndex >= 1 && AIndex <= 4);
    FIni->WriteString(Contact, QStringLiteral("IM%1Title").arg(AIndex), AValue);
}

QString TOptions::GetSurnameManager() const
{
    return FIni->ReadString(Contact, QStringLiteral("SurnameManager"),
                            TLocal::GetInstance()->GetDefaultSurnameManager());
}

QString TOptions::GetDefaultRemindSoundFile() const
{
    return FIni->ReadString(QStringLiteral("EventTask"), QStringLiteral("DefaultRemindSoundFile"),
                            QStringLiteral("Alarm.wav"));
}

int TOptions::GetDefaultStickyNoteBackColor() const
{
    // Two stored forms are accepted: a plain integer within 24 bits, and the colour text that the
    // setter writes. Anything else, including a missing key, gives DefaultStickyNoteBackColor.
    const QString text = FIni->ReadString(StickyNote, QStringLiteral("DefaultStickyNoteBackColor"), QString());
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number >= 0 && number <= 0xFFFFFF)
        return number;
    const QColor color = TFontUtils::TextToColor(text);
    return color.isValid() ? ValueOfColor(color) : DefaultStickyNoteBackColor;
}

void TOptions::SetDefaultStickyNoteBackColor(int AValue)
{
    // The colour is always written in text form, so after the first save the integer branch of the
    // getter no longer applies.
    FIni->WriteString(StickyNote, QStringLiteral("DefaultStickyNoteBackColor"),
                      TFontUtils::ColorToText(ColorOfValue(AValue)));
}

void TOptions::ReadDefaultStickyNoteFont(QFont &AFont, QColor &AColor) const
{
    // The application font and black are set first, so an empty key leaves them in place;
    // otherwise TextToFont overwrites them from the text.
    AFont = QGuiApplication::font();
    AColor = QColor(Qt::black);
    const QString text = FIni->ReadString(StickyNote, QStringLiteral("DefaultStickyNoteFont"), QString());
    if (!text.isEmpty())
        TFontUtils::TextToFont(text, AFont, AColor, true);
}

QFont TOptions::GetDefaultStickyNoteFont() const
{
    // Each of these two getters reads and parses the INI entry once, so asking for both the font
    // and its colour parses the text twice.
    QFont font;
    QColor color;
    ReadDefaultStickyNoteFont(font, color);
    return font;
}

QColor TOptions::GetDefaultStickyNoteFontColor() const
{
    QFont font;
    QColor color;
    ReadDefaultStickyNoteFont(font, color);
    return color;
}

void TOptions::SetDefaultStickyNoteFont(const QFont &AFont, const QColor &AColor)
{
    FIni->WriteString(StickyNote, QStringLiteral("DefaultStickyNoteFont"), TFontUtils::FontToText(AFont, AColor, true));
}

int TOptions::GetFirstDayOfWeek() const
{
    return ReadRanged(*FIni, Calendar, QStringLiteral("FirstDayOfWeek"), 1, 7, 7);
}

void TOptions::SetFirstDayOfWeek(int AValue)
{
    FIni->WriteInteger(Calendar, QStringLiteral("FirstDayOfWeek"), AValue);
}

int TOptions::GetFirstWeekOfYear() const
{
    // Values outside 0..3 read as 0 and are then treated like 0, so the getter only ever answers
    // 1, 2 or 3.
    const int value = ReadRanged(*FIni, Calendar, QStringLiteral("FirstWeekOfYear"), 0, 3, 0);
    // 0 is the locale's rule: in the Chinese locale week 1 is the week of 1 January.
    return value == 0 ? 1 : value;
}

void TOptions::SetFirstWeekOfYear(int AValue)
{
    FIni->WriteInteger(Calendar, QStringLiteral("FirstWeekOfYear"), AValue);
}

QString TOptions::GetSpareCalendarText() const
{
    // When the locale does not allow all calendars, the stored text is ignored. HasSpareCalendar
    // then answers false and GetSpareCalendar nullptr, whatever the file holds.
    if (!GetAllowUseAllCalendars())
        return QString();
    return FIni->ReadString(Calendar, QStringLiteral("SpareCalendar"),
                            TLocal::GetInstance()->GetDefaultSpareCalendar());
}

bool TOptions::HasSpareCalendar() const
{
    QUuid guid;
    const QString text = GetSpareCalendarText();
    // The same text also has to parse as a GUID; a non-empty value that is not a GUID means no
    // second calendar.
    return !text.isEmpty() && TkqUtils::TryStrToGUID(text, guid);
}

QUuid TOptions::GetSpareCalendarGUID() const
{
    QUuid guid;
    // A failed parse returns a null QUuid, the same value SetSpareCalendarGUID stores as "none".
    if (!TkqUtils::TryStrToGUID(GetSpareCalendarText(), guid))
        return QUuid();
    return guid;
}

void TOptions::SetSpareCalendarGUID(const QUuid &AGUID)
{
    // Writes braces and upper case, for example "{0A1B...}", and an empty text for the null GUID.
    FIni->WriteString(Calendar, QStringLiteral("SpareCalendar"),
                      AGUID.isNull() ? QString() : AGUID.toString(QUuid::WithBraces).toUpper());
}

bool TOptions::GetAllowUseAllCalendars() const
{
    return TLocal::GetInstance()->GetAllowUseAllCalendars();
}

quint8 TOptions::GetWorkdays() const
{
    // The range 0..0xFF makes the cast to quint8 lossless.
    return quint8(ReadRanged(*FIni, Calendar, QStringLiteral("Workdays"), 0, 0xFF, 62));
}

void TOptions::SetWorkdays(quint8 AValue)
{
    FIni->WriteInteger(Calendar, QStringLiteral("Workdays"), AValue);
}

quint8 TOptions::GetNonWorkdays() const
{
    // Complements the mask and then clears bit 0, which therefore never counts as a non-workday.
    // Example: workdays 0x0F gives ~0x0F & 0xFE = 0xF0.
    return quint8(~GetWorkdays() & 0xFE);
}

TDateTime TOptions::GetWorkStart() const
{
    // Times are read through the INI helper, with 8:00 and 17:00 as fallbacks when the key is
    // missing or unreadable.
    return FIni->ReadTime(Calendar, QStringLiteral("WorkStart"), EncodeTime(8, 0, 0));
}

void TOptions::SetWorkStart(TDateTime AValue)
{
    FIni->WriteTime(Calendar, QStringLiteral("WorkStart"), AValue);
}

TDateTime TOptions::GetWorkFinish() const
{
    return FIni->ReadTime(Calendar, QStringLiteral("WorkFinish"), EncodeTime(17, 0, 0));
}

void TOptions::SetWorkFinish(TDateTime AValue)
{
    FIni->WriteTime(Calendar, QStringLiteral("WorkFinish"), AValue);
}

bool TOptions::GetMinimizeToSystemTray() const
{
    return FIni->ReadBool(General, QStringLiteral("MinimizeToSystemTray"), true);
}

void TOptions::SetMinimizeToSystemTray(bool AValue)
{
    FIni->WriteBool(General, QStringLiteral("MinimizeToSystemTray"), AValue);
}

int TOptions::GetNavBarSplitterPosition() const
{
    return FIni->ReadInteger(View, QStringLiteral("NavBarSplitterPosition"), 7);
}

void TOptions::SetNavBarSplitterPosition(int AValue)
{
    FIni->WriteInteger(View, QStringLiteral("NavBarSplitterPosition"), AValue);
}

int TOptions::GetNavBarWidth() const
{
    // The stored width is kept within the class's MinNavBarWidth..MaxNavBarWidth; outside that
    // range it reads as 196.
    return ReadRanged(*FIni, View, QStringLiteral("NavBarWidth"), MinNavBarWidth, MaxNavBarWidth, 196);
}

void TOptions::SetNavBarWidth(int AValue)
{
    FIni->WriteInteger(View, QStringLiteral("NavBarWidth"), AValue);
}

bool TOptions::GetShowStatusBar() const
{
    return FIni->ReadBool(View, QStringLiteral("ShowStatusBar"), true);
}

void TOptions::SetShowStatusBar(bool AValue)
{
    FIni->WriteBool(View, QStringLiteral("ShowStatusBar"), AValue);
}

bool TOptions::GetShowToolbar() const
{
    return FIni->ReadBool(View, QStringLiteral("ShowToolbar"), true);
}

void TOptions::SetShowToolbar(bool AValue)
{
    FIni->WriteBool(View, QStringLiteral("ShowToolbar"), AValue);
}

int TOptions::GetCurrTipIndex()
{
    // Only negative indices are rejected; the upper limit is the largest int.
    return ReadRanged(*FIni, TipOfTheDay, QStringLiteral("CurrTipIndex"), 0, std::numeric_limits<int>::max(), 0);
}

void TOptions::SetCurrTipIndex(int AValue)
{
    FIni->WriteInteger(TipOfTheDay, QStringLiteral("CurrTipIndex"), AValue);
}

bool TOptions::GetShowTipsAtStartup()
{
    return FIni->ReadBool(TipOfTheDay, QStringLiteral("ShowTipsAtStartup"), true);
}

void TOptions::SetShowTipsAtStartup(bool AValue)
{
    FIni->WriteBool(TipOfTheDay, QStringLiteral("ShowTipsAtStartup"), AValue);
}

QStringList TOptions::LoadRecentFiles() const
{
    QStringList files;
    // Empty or missing keys are skipped, so a gap such as File2 missing closes up and the list
    // keeps its order.
    for (int i = 1; i <= MaxRecentFiles; ++i)
    {
        const QString file = FIni->ReadString(RecentFiles, QStringLiteral("File%1").arg(i), QString());
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

void TOptions::SaveRecentFiles(const QStringList &AFiles)
{
    // Entries beyond five are dropped. Example: three files write File1..File3, then File4 and
    // File5 are deleted when present, so no stale entry comes back on the next load.
    const int count = std::min<int>(AFiles.size(), MaxRecentFiles);
    for (int i = 0; i < count; ++i)
        FIni->WriteString(RecentFiles, QStringLiteral("File%1").arg(i + 1), AFiles.at(i));
    for (int i = count + 1; i <= MaxRecentFiles; ++i)
        if (FIni->ValueExists(RecentFiles, QStringLiteral("File%1").arg(i)))
            FIni->DeleteKey(RecentFiles, QStringLiteral("File%1").arg(i));
}

QString TOptions::GetAutoStartFileName()
{
    // The autostart folder of the generic config location, with the entry named after the program.
    return WithDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
           QStringLiteral("autostart/") + TAppInfo::GetProgramName() + QStringLiteral(".desktop");
}

bool TOptions::GetAutoStart() const
{
    return QFileInfo::exists(GetAutoStartFileName());
}

void TOptions::SetAutoStart(bool AValue)
{
    const QString fileName = GetAutoStartFileName();
    if (!AValue)
    {
        // Turning autostart off when no entry exists does nothing; a failed delete throws an
        // Exception naming the file.
        if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
            throw Exception(QStringLiteral("不能删除文件“%1”。").arg(fileName));
        return;
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Exec holds the quoted program path followed by the argument that IsLaunchedAtStartup looks
    // for, and Icon is escaped by DesktopEntryValue.
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Exec=%2 /startup\n"
                       "Icon=%3\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(TAppInfo::GetProductName(), TRegistryUtils::QuoteExecArgument(QCoreApplication::applicationFilePath()),
                 DesktopEntryValue(TAppInfo::GetIconFileName()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves the old entry in place and throws.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("不能写入文件“%1”。").arg(fileName));
}

TCalendar *TOptions::GetSpareCalendar() const
{
    if (!HasSpareCalendar())
        return nullptr;
    // Passing false keeps this call from creating the calendar manager; without a manager, or
    // without a calendar of that GUID, the answer is nullptr.
    TCalendarMgr *manager = TCalendarMgr::GetInstance(false);
    return manager ? manager->FindByGUID(GetSpareCalendarGUID()) : nullptr;
}

void TOptions::SetSpareCalendar(const TCalendar *ACalendar)
{
    // A null calendar stores the null GUID, which clears the second calendar.
    SetSpareCalendarGUID(ACalendar ? ACalendar->GetCalendarGUID() : QUuid());
}

ICalendarOptions *TCalendarOptionsFactory::GetCalendarOptions()
{
    // Creates the options store on first use; the pointer belongs to the store's owner and must
    // not be deleted by the caller.
    return TOptions::GetInstance(true);
}
