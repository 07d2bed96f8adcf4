/*
 * Tests the store of user options, the locale store, the program and user folders, the autostart
 * entry and the option-change notification, each against real files in temporary folders. Before
 * every test, init points the program at a fresh empty folder, deletes the options file and frees
 * both stores, so each test builds new stores over files it wrote itself. The shared NumberOptions
 * table drives a data-driven test with one row per option and bad value. The test helpers log to a
 * string list, so the notification test can check the order in which listeners and handlers were
 * called.
 */
#include "KqTest.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

// The options file, the locale file, the program's folders, the autostart entry and the
// option-change notification.
namespace
{
// A missing or unreadable file gives an empty string instead of failing, so a test can compare the
// contents of a file it expects not to exist.
QString ReadText(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A program folder of the test's own with a locale folder "Chs".
QString MakeProgramFolder(const QString &ALocalIni)
{
    // Each call gives a new path, so every caller gets its own program folder with its own
    // Language.ini and Local.ini.
    const QString folder = KqTest::NewTempFileName(QStringLiteral("-bin"));
    KqTest::WriteTextFile(folder + QStringLiteral("/Language/Language.ini"),
                          QStringLiteral("[General]\nLanguage=Chs\n"));
    // Local.ini goes under Language/Chs/, the folder that the Language.ini written above selects;
    // localeFileGivesTheDefaultsAndGuardsTheSecondCalendar checks that GetLanguageFolder resolves
    // to it.
    KqTest::WriteTextFile(folder + QStringLiteral("/Language/Chs/Local.ini"), ALocalIni);
    return folder;
}

// Fresh stores over the current files.
void Reload()
{
    // Both stores must be freed because option defaults come from the locale file: a freed
    // TOptions over a kept TLocal would still see the old program folder's Local.ini.
    TOptions::FreeInstance();
    TLocal::FreeInstance();
}

// Logs each call as "listener N" into the shared list, so its order relative to THandlerOwner's
// entries can be checked.
class TListener : public IOptionsListener
{
public:
    explicit TListener(QStringList *ALog) : FLog(ALog)
    {
    }
    void OptionsChanged(quint8 ABits) override
    {
        *FLog << QStringLiteral("listener %1").arg(ABits);
    }

private:
    // Not owned: the log must outlive the listener, which the test keeps on the stack beside it.
    QStringList *FLog;
};

// Gives a member function for TOptionsNotificationMgr::THandler; it logs "handler N" into the same
// list as TListener.
class THandlerOwner
{
public:
    explicit THandlerOwner(QStringList *ALog) : FLog(ALog)
    {
    }
    void Changed(quint8 ABits)
    {
        *FLog << QStringLiteral("handler %1").arg(ABits);
    }

private:
    QStringList *FLog;
};

// The numbers of the options and locale files, each with its default and how the program reads
// it: a value outside the range, a negative one and a word each read as the default.
struct TNumberOption
{
    // For "local", the test writes the line into a fresh program folder's Local.ini; otherwise it
    // overwrites the options file.
    const char *File; // "options" or "local"
    const char *Section;
    const char *Key;
    // Without it, the option gets only the negative and the word rows.
    const char *TooLarge; // nullptr: no upper bound of its own
    double Default;
    // Called after Reload, so it reads through a freshly built store; the result is widened to
    // double so whole numbers and EncodeTime values compare against one Default column.
    double (*Read)();
};

// Each of the 18 entries yields three data rows, except CurrTipIndex, which yields two: 53 rows in
// all. The too-large values lie just past each range; for example, "16777216" is 0x1000000, one
// past the largest 24-bit colour, and "24:00" and "17:60" are times whose hour or minute
// overflows.
const TNumberOption NumberOptions[] = {
    {"options", "Contact", "DefaultContactTitleOrder", "6", 1,
     [] { return double(TOptions::GetInstance()->GetDefaultContactTitleOrder()); }},
    {"options", "Contact", "DefaultEngFullNameOrder", "11", 1,
     [] { return double(TOptions::GetInstance()->GetDefaultEngFullNameOrder()); }},
    {"options", "Contact", "DefaultFullNameOrder", "11", 1,
     [] { return double(TOptions::GetInstance()->GetDefaultFullNameOrder()); }},
    {"options", "Contact", "DefaultRemindAnniversaryBeforeDays", "101", 5,
     [] { return double(TOptions::GetInstance()->GetDefaultRemindAnniversaryBeforeDays()); }},
    {"options", "Contact", "DefaultRemindBirthdayBeforeDays", "101", 5,
     [] { return double(TOptions::GetInstance()->GetDefaultRemindBirthdayBeforeDays()); }},
    {"options", "Contact", "EnterContactNameKind", "2", 0,
     [] { return double(TOptions::GetInstance()->GetEnterContactNameKind()); }},
    {"options", "Contact", "EnterPartialNameOrder", "2", 0,
     [] { return double(TOptions::GetInstance()->GetEnterPartialNameOrder()); }},
    {"options", "StickyNote", "DefaultStickyNoteBackColor", "16777216", 0x99FFFF,
     [] { return double(TOptions::GetInstance()->GetDefaultStickyNoteBackColor()); }},
    {"options", "Calendar", "FirstDayOfWeek", "99", 7,
     [] { return double(TOptions::GetInstance()->GetFirstDayOfWeek()); }},
    {"options", "Calendar", "FirstWeekOfYear", "5", 1,
     [] { return double(TOptions::GetInstance()->GetFirstWeekOfYear()); }},
    {"options", "Calendar", "Workdays", "256", 62, [] { return double(TOptions::GetInstance()->GetWorkdays()); }},
    {"options", "Calendar", "WorkStart", "24:00", EncodeTime(8, 0, 0),
     [] { return TOptions::GetInstance()->GetWorkStart(); }},
    {"options", "Calendar", "WorkFinish", "17:60", EncodeTime(17, 0, 0),
     [] { return TOptions::GetInstance()->GetWorkFinish(); }},
    {"options", "View", "NavBarWidth", "301", 196, [] { return double(TOptions::GetInstance()->GetNavBarWidth()); }},
    {"options", "TipOfTheDay", "CurrTipIndex", nullptr, 0,
     [] { return double(TOptions::GetInstance()->GetCurrTipIndex()); }},
    {"local", "General", "DefaultEnterContactNameKind", "2", 0,
     [] { return double(TLocal::GetInstance()->GetDefaultEnterContactNameKind()); }},
    {"local", "General", "DefaultEnterPartialNameOrder", "2", 0,
     [] { return double(TLocal::GetInstance()->GetDefaultEnterPartialNameOrder()); }},
    {"local", "General", "DefaultFullNameOrder", "11", 1,
     [] { return double(TLocal::GetInstance()->GetDefaultFullNameOrder()); }},
};
} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    // The options file lives under the user's home rather than in the program folder, so it
    // survives from one test to the next unless it is removed here.
    void init()
    {
        // A program folder without a locale file: the built-in defaults rule.
        TAppInfo::SetAppFolder(KqTest::NewTempFileName(QStringLiteral("-bin")));
        QFile::remove(TAppInfo::GetOptionsFileName());
        Reload();
    }
    // Frees the stores so that none outlive the run.
    void cleanupTestCase()
    {
        Reload();
    }

    void everyOptionHasItsDefaultWithoutAFile()
    {
        TOptions *o = TOptions::GetInstance();
        QVERIFY(!QFileInfo::exists(TAppInfo::GetOptionsFileName()));
        QCOMPARE(o->GetAbbrArithmetic(), QString());
        QCOMPARE(o->GetDefaultContactTitleOrder(), 1);
        QCOMPARE(o->GetDefaultCountry(), QString());
        QCOMPARE(o->GetDefaultEngFullNameOrder(), 1);
        QCOMPARE(o->GetDefaultFullNameOrder(), 1);
        QCOMPARE(o->GetDefaultRemindAnniversaryBeforeDays(), 5);
        QCOMPARE(o->GetDefaultRemindBirthdayBeforeDays(), 5);
        QCOMPARE(o->GetEnterContactNameKind(), 0);
        QCOMPARE(o->GetEnterPartialNameOrder(), 0);
        QCOMPARE(o->GetIMTitle(1), QStringLiteral("ICQ"));
        QCOMPARE(o->GetIMTitle(2), QStringLiteral("AOL Messenger"));
        QCOMPARE(o->GetIMTitle(3), QStringLiteral("MSN Messenger"));
        QCOMPARE(o->GetIMTitle(4), QStringLiteral("Messenger"));
        QCOMPARE(o->GetSurnameManager(), QString());
        QCOMPARE(o->GetDefaultRemindSoundFile(), QStringLiteral("Alarm.wav"));
        QCOMPARE(o->GetDefaultStickyNoteBackColor(), 0x99FFFF);
        QCOMPARE(o->GetDefaultStickyNoteFont(), QGuiApplication::font());
        QCOMPARE(o->GetFirstDayOfWeek(), 7);
        QCOMPARE(o->GetFirstWeekOfYear(), 1);
        // With no locale file, the second calendar is not allowed, so there is neither a choice
        // nor a GUID.
        QVERIFY(!o->HasSpareCalendar());
        QVERIFY(o->GetSpareCalendarGUID().isNull());
        QVERIFY(!o->GetAllowUseAllCalendars());
        QCOMPARE(o->GetWorkdays(), quint8(62));
        // The non-workdays are bits 1 to 7 not in Workdays: 62 is 0x3E (bits 1 to 5) and 0xFE &
        // ~0x3E gives 0xC0, which is 192. Bit 0 belongs to neither set.
        QCOMPARE(o->GetNonWorkdays(), quint8(192));
        QCOMPARE(o->GetWorkStart(), EncodeTime(8, 0, 0));
        QCOMPARE(o->GetWorkFinish(), EncodeTime(17, 0, 0));
        QVERIFY(o->GetMinimizeToSystemTray());
        QCOMPARE(o->GetNavBarSplitterPosition(), 7);
        QCOMPARE(o->GetNavBarWidth(), 196);
        QVERIFY(o->GetShowStatusBar());
        QVERIFY(o->GetShowToolbar());
        QCOMPARE(o->GetCurrTipIndex(), 0);
        QVERIFY(o->GetShowTipsAtStartup());
        QCOMPARE(o->LoadRecentFiles(), QStringList());
        // Reading never creates the file.
        QVERIFY(!QFileInfo::exists(TAppInfo::GetOptionsFileName()));
    }

    // The file is read right after the setters, with no save call, so each setter must write
    // through to the file at once.
    void settersWriteAtOnceAndMissingKeysFallBack()
    {
        TOptions *o = TOptions::GetInstance();
        o->SetDefaultContactTitleOrder(3);
        o->SetIMTitle(2, QStringLiteral("微信"));
        o->SetFirstDayOfWeek(1);
        o->SetFirstWeekOfYear(3);
        o->SetWorkdays(0x7E);
        o->SetWorkStart(EncodeTime(9, 30, 0));
        o->SetMinimizeToSystemTray(false);
        o->SetCurrTipIndex(4);
        const QString text = ReadText(TAppInfo::GetOptionsFileName());
        QVERIFY2(text.contains(QStringLiteral("[Contact]")) && text.contains(QStringLiteral("IM2Title=微信")),
                 qPrintable(text));

        // Reloading proves that the values come back from the file and not from the old store's
        // memory.
        Reload();
        o = TOptions::GetInstance();
        QCOMPARE(o->GetDefaultContactTitleOrder(), 3);
        QCOMPARE(o->GetIMTitle(2), QStringLiteral("微信"));
        QCOMPARE(o->GetFirstDayOfWeek(), 1);
        QCOMPARE(o->GetFirstWeekOfYear(), 3);
        // Setting Workdays to 0x7E leaves only bit 7 of bits 1 to 7: 0xFE & ~0x7E gives 0x80.
        QCOMPARE(o->GetNonWorkdays(), quint8(0x80));
        QCOMPARE(o->GetWorkStart(), EncodeTime(9, 30, 0));
        QVERIFY(!o->GetMinimizeToSystemTray());
        QCOMPARE(o->GetCurrTipIndex(), 4);
        // The setter reached through the ITipsOptions interface changes the same object that the
        // getter reads.
        ITipsOptions *tips = o;
        tips->SetShowTipsAtStartup(false);
        QVERIFY(!o->GetShowTipsAtStartup());

        // A key removed behind the store's back reads as its default again; so does nonsense.
        o->Ini()->DeleteKey(QStringLiteral("Contact"), QStringLiteral("DefaultContactTitleOrder"));
        // The appended text keeps the current file and adds a non-numeric NavBarWidth, which must
        // read as its default of 196.
        KqTest::WriteTextFile(TAppInfo::GetOptionsFileName(), ReadText(TAppInfo::GetOptionsFileName()) +
                                                                  QStringLiteral("\n[View]\nNavBarWidth=wide\n"));
        QCOMPARE(o->GetDefaultContactTitleOrder(), 1);
        QCOMPARE(o->GetNavBarWidth(), 196);
    }

    // A hand-edited or foreign value outside an option's range reads as the default, and the file
    // keeps it until the options are saved.
    void numbersOutsideTheirRangeReadAsTheDefault_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("stored");
        for (int i = 0; i < int(std::size(NumberOptions)); ++i)
        {
            const TNumberOption &option = NumberOptions[i];
            // Row names look like "options Calendar/WorkStart negative", so a failure names the
            // file, key and case.
            const QByteArray name = QByteArray(option.File) + ' ' + option.Section + '/' + option.Key;
            if (option.TooLarge)
                QTest::newRow((name + " too large").constData()) << i << QString::fromLatin1(option.TooLarge);
            QTest::newRow((name + " negative").constData()) << i << QStringLiteral("-1");
            QTest::newRow((name + " a word").constData()) << i << QStringLiteral("abc");
        }
    }
    void numbersOutsideTheirRangeReadAsTheDefault()
    {
        QFETCH(int, option);
        QFETCH(QString, stored);
        const TNumberOption &tested = NumberOptions[option];
        const QString line =
            QStringLiteral("[%1]\n%2=%3\n").arg(QLatin1String(tested.Section), QLatin1String(tested.Key), stored);
        // The locale file is found through the program folder, so a "local" row swaps in a new
        // folder rather than writing into the current one.
        const bool local = qstrcmp(tested.File, "local") == 0;
        if (local)
            TAppInfo::SetAppFolder(MakeProgramFolder(line));
        else
            KqTest::WriteTextFile(TAppInfo::GetOptionsFileName(), line);
        Reload();
        QCOMPARE(tested.Read(), tested.Default);
        // The options file still holds the bad value exactly as written, so reading never rewrites
        // or normalises it.
        if (!local)
            QCOMPARE(ReadText(TAppInfo::GetOptionsFileName()), line);
    }

    void stickyNoteColourAndFont_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("colour");
        // The expected ints keep red in the low byte: "#336699" (red 0x33, green 0x66, blue 0x99)
        // becomes 0x996633, and clRed becomes 0x0000FF. A value starting with "$", such as
        // "$00FF8000", is taken as hex as it stands, giving 0xFF8000.
        QTest::newRow("empty") << "" << 0x99FFFF;
        QTest::newRow("unreadable") << "yellowish" << 0x99FFFF;
        QTest::newRow("standard name") << "clRed" << 0x0000FF;
        QTest::newRow("colour value") << "$00FF8000" << 0xFF8000;
        QTest::newRow("number") << "255" << 255;
        QTest::newRow("html") << "#336699" << 0x996633;
    }
    void stickyNoteColourAndFont()
    {
        QFETCH(QString, stored);
        QFETCH(int, colour);
        KqTest::WriteTextFile(TAppInfo::GetOptionsFileName(),
                              QStringLiteral("[StickyNote]\nDefaultStickyNoteBackColor=%1\n").arg(stored));
        // No Reload is needed: init freed the store, so this first GetInstance reads the file just
        // written.
        TOptions *o = TOptions::GetInstance();
        QCOMPARE(o->GetDefaultStickyNoteBackColor(), colour);
        // Writing the value that was read must give the same value back, whichever of the stored
        // forms it came from.
        o->SetDefaultStickyNoteBackColor(colour);
        QCOMPARE(o->GetDefaultStickyNoteBackColor(), colour);

        // QFont::family reports the requested name, so the comparison does not depend on the font
        // being installed.
        QFont font(QStringLiteral("WenQuanYi Micro Hei"), 14);
        font.setBold(true);
        // The font and its colour are set in one call and come back through two separate getters.
        o->SetDefaultStickyNoteFont(font, QColor(0x80, 0, 0));
        const QFont back = o->GetDefaultStickyNoteFont();
        QCOMPARE(back.family(), font.family());
        QCOMPARE(back.pointSize(), 14);
        QVERIFY(back.bold());
        QCOMPARE(o->GetDefaultStickyNoteFontColor(), QColor(0x80, 0, 0));
    }

    // The font is stored with its colour; the form without the colour, as earlier versions wrote
    // it, still reads.
    void stickyNoteFontKeepsItsColour_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("colour");
        // A bracketed colour name after the styles gives the font colour; clNavy is QColor(0, 0,
        // 0x80).
        QTest::newRow("with colour") << "\"宋体\", 12, [Italic], [clNavy]"
                                     << "宋体" << 12 << QColor(0, 0, 0x80);
        QTest::newRow("without colour") << "\"宋体\", 10, [Bold]"
                                        << "宋体" << 10 << QColor(Qt::black);
        // An unreadable colour falls back to black, the same as a missing one, while the family
        // and size still read.
        QTest::newRow("unreadable colour") << "\"宋体\", 11, [], [不是颜色]"
                                           << "宋体" << 11 << QColor(Qt::black);
    }
    void stickyNoteFontKeepsItsColour()
    {
        QFETCH(QString, stored);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(QColor, colour);
        KqTest::WriteTextFile(TAppInfo::GetOptionsFileName(),
                              QStringLiteral("[StickyNote]\nDefaultStickyNoteFont=%1\n").arg(stored));
        TOptions *o = TOptions::GetInstance();
        QCOMPARE(o->GetDefaultStickyNoteFont().family(), family);
        QCOMPARE(o->GetDefaultStickyNoteFont().pointSize(), size);
        QCOMPARE(o->GetDefaultStickyNoteFontColor(), colour);

        // What is written back is the form with the colour, and reads as written.
        o->SetDefaultStickyNoteFont(o->GetDefaultStickyNoteFont(), QColor(0x12, 0x34, 0x56));
        QVERIFY(o->Ini()
                    ->ReadString(QStringLiteral("StickyNote"), QStringLiteral("DefaultStickyNoteFont"), QString())
                    .endsWith(QStringLiteral(", [#123456]")));
        QCOMPARE(o->GetDefaultStickyNoteFont().family(), family);
        QCOMPARE(o->GetDefaultStickyNoteFontColor(), QColor(0x12, 0x34, 0x56));
    }

    void localeFileGivesTheDefaultsAndGuardsTheSecondCalendar()
    {
        // Only the string form of this GUID matters; it is matched in both the file text and the
        // store.
        const QString lunar = QStringLiteral("{A9B4A1A2-0000-4000-8000-000000000001}");
        TAppInfo::SetAppFolder(MakeProgramFolder(QStringLiteral("[General]\nAllowUseAllCalendars=1\n"
                                                                "DefaultFullNameOrder=3\nDefaultIM1Title=QQ\n"
                                                                "DefaultSpareCalendar=%1\n"
                                                                "[URL]\nSupportEmail=help@example.org\n")
                                                     .arg(lunar)));
        Reload();
        // GetAppFolder already ends in '/', so the language folder is joined to it directly.
        QCOMPARE(TLocal::GetLanguageFolder(), TAppInfo::GetAppFolder() + QStringLiteral("Language/Chs/"));
        TOptions *o = TOptions::GetInstance();
        QCOMPARE(o->GetDefaultFullNameOrder(), 3);
        QCOMPARE(o->GetIMTitle(1), QStringLiteral("QQ"));
        // IM1 comes from the locale file, while IM2, which it leaves out, keeps the built-in
        // title.
        QCOMPARE(o->GetIMTitle(2), QStringLiteral("AOL Messenger"));
        QCOMPARE(TLocal::GetInstance()->GetSupportEmail(), QStringLiteral("help@example.org"));
        QVERIFY(o->HasSpareCalendar());
        QCOMPARE(o->GetSpareCalendarGUID(), QUuid(lunar));
        // A null GUID clears the choice, so HasSpareCalendar turns false; setting the GUID again
        // restores it.
        o->SetSpareCalendarGUID(QUuid());
        QVERIFY(!o->HasSpareCalendar());
        o->SetSpareCalendarGUID(QUuid(lunar));
        QVERIFY(o->HasSpareCalendar());

        // With the second calendar not allowed, the stored choice is ignored.
        TAppInfo::SetAppFolder(MakeProgramFolder(QStringLiteral("[General]\nAllowUseAllCalendars=0\n")));
        Reload();
        // The options file, kept under the user's home, still holds the GUID from above; only the
        // new locale's AllowUseAllCalendars=0 hides it.
        QVERIFY(ReadText(TAppInfo::GetOptionsFileName()).contains(lunar));
        QVERIFY(!TOptions::GetInstance()->HasSpareCalendar());
        QVERIFY(TOptions::GetInstance()->GetSpareCalendarGUID().isNull());

        // Without Language.ini the locale is "Eng", and a missing holiday file allows nothing.
        TAppInfo::SetAppFolder(KqTest::NewTempFileName(QStringLiteral("-empty")));
        QCOMPARE(TLocal::GetLanguageFolder(), TAppInfo::GetAppFolder() + QStringLiteral("Language/Eng/"));
        QVERIFY(!TLocal::GetAllowImportAllHolidays());
        KqTest::WriteTextFile(TLocal::GetHolidayFolder() + QStringLiteral("Holiday.ini"),
                              QStringLiteral("[General]\nAllowImportAllHolidays=1\n"));
        QVERIFY(TLocal::GetAllowImportAllHolidays());
    }

    void launchedAtStartup_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("startup");
        // Only the second argument is checked, without regard to case and anywhere in its text:
        // the program's own name and any third argument never count.
        QTest::newRow("no argument") << QStringList{"infokeeper"} << false;
        QTest::newRow("startup") << QStringList{"infokeeper", "/startup"} << true;
        QTest::newRow("capitals") << QStringList{"infokeeper", "/STARTUP"} << true;
        QTest::newRow("inside a longer text") << QStringList{"infokeeper", "x/StartUpy"} << true;
        QTest::newRow("second argument only") << QStringList{"infokeeper", "a.qvf", "/startup"} << false;
        QTest::newRow("program named so") << QStringList{"/startup"} << false;
    }
    void launchedAtStartup()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, startup);
        QCOMPARE(IsLaunchedAtStartup(arguments), startup);
    }

    void recentFilesKeepFiveAndDropTheRest()
    {
        TOptions *o = TOptions::GetInstance();
        // Of six paths, only the first five are kept, in their order.
        o->SaveRecentFiles({"/a/1.qvf", "/a/2.qvf", "/a/3.qvf", "/a/4.qvf", "/a/5.qvf", "/a/6.qvf"});
        QCOMPARE(o->LoadRecentFiles(), (QStringList{"/a/1.qvf", "/a/2.qvf", "/a/3.qvf", "/a/4.qvf", "/a/5.qvf"}));
        // A shorter list replaces the whole section, so File3 to File5 from the earlier save are
        // gone, as the section read below shows.
        o->SaveRecentFiles({"/b/我的信息.qvf", "/a/1.qvf"});
        QCOMPARE(o->LoadRecentFiles(), (QStringList{"/b/我的信息.qvf", "/a/1.qvf"}));
        QCOMPARE(o->Ini()->ReadSection(QStringLiteral("RecentFiles")), (QStringList{"File1", "File2"}));
    }

    void autostartEntryIsWrittenAndRemoved()
    {
        // The test's HOME is a temporary folder beside its work folder.
        const QString home = QFileInfo(KqTest::TempPath()).path() + QStringLiteral("/home");
        // Guards that the entry below is written into the temporary home and not into the real
        // user's home.
        QCOMPARE(QDir::homePath(), home);
        TOptions *o = TOptions::GetInstance();
        const QString entry = TOptions::GetAutoStartFileName();
        QCOMPARE(entry, home + QStringLiteral("/.config/autostart/infokeeper.desktop"));
        // The fresh home has no entry, so autostart starts off.
        QVERIFY(!o->GetAutoStart());

        o->SetAutoStart(true);
        QVERIFY(o->GetAutoStart());
        const QString text = ReadText(entry);
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("Type=Application\n")));
        // The entry runs the program with "/startup" as its second argument, which is the form
        // IsLaunchedAtStartup reports as true.
        const QString exec = QStringLiteral("Exec=\"%1\" /startup\n").arg(QCoreApplication::applicationFilePath());
        QVERIFY2(text.contains(exec), qPrintable(text));
        // The entry names the program's own icon, which the program folder holds.
        QVERIFY2(text.contains(QStringLiteral("Icon=%1\n").arg(TAppInfo::GetIconFileName())), qPrintable(text));
        QVERIFY(TAppInfo::GetIconFileName().endsWith(QStringLiteral("/Image/infokeeper.svg")));
        // The icon must exist in the real program folder and decode as an image, so the entry
        // never names a missing file.
        QVERIFY(!QImage(KqTest::ProgramFolder() + QStringLiteral("/Image/infokeeper.svg")).isNull());
        // Nothing of it goes to the options file.
        QVERIFY(!QFileInfo::exists(TAppInfo::GetOptionsFileName()));

        // Turning autostart off deletes the entry file.
        o->SetAutoStart(false);
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(!o->GetAutoStart());
        // Turning it off again, with no entry left, must go through without an error.
        o->SetAutoStart(false);
    }

    void programAndUserFolders()
    {
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        // SetAppFolder adds the trailing '/', which the folder getters rely on when they join
        // names.
        QCOMPARE(TAppInfo::GetAppFolder(), KqTest::ProgramFolder() + QLatin1Char('/'));
        TAppInfo::SetAppFolder(QString());
        // An empty folder falls back to the running program's own folder.
        QCOMPARE(TAppInfo::GetAppFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        // Restores the real program folder for the paths checked next.
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());

        const QString app = TAppInfo::GetAppFolder();
        QCOMPARE(TAppInfo::GetLanguageIniFileName(), app + QStringLiteral("Language/Language.ini"));
        QCOMPARE(TAppInfo::GetDemoDataFileName(), app + QStringLiteral("Demo.qvf"));
        QCOMPARE(TAppInfo::GetReportTemplateFileName(), app + QStringLiteral("Report/ReportTemplate.htm"));
        QCOMPARE(TAppInfo::GetSoundFolder(), app + QStringLiteral("Sound/"));
        QCOMPARE(TAppInfo::GetLogoFileName(), app + QStringLiteral("Image/Logo.jpg"));
        QCOMPARE(TAppInfo::GetDefaultDataFileBaseName(), QStringLiteral("我的信息"));
        QVERIFY(!TAppInfo::GetProductName().isEmpty());

        // What the program writes lives under the user's home, created on demand.
        for (const QString &folder :
             {TAppInfo::GetMRUItemsFolder(), TAppInfo::GetCustomImportRuleFolder(), TAppInfo::GetReportFolder()})
        {
            QVERIFY(folder.startsWith(QDir::homePath() + QStringLiteral("/.local/share/infokeeper/")));
            // The trailing '/' lets callers append a file name directly.
            QVERIFY(folder.endsWith(QLatin1Char('/')));
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        }
        QVERIFY(TAppInfo::GetOptionsFileName().endsWith(QStringLiteral("/infokeeper/infokeeper.ini")));
    }

    // The lists earlier versions printed into files (rows in plain text, readable by all, a part
    // of one where a run was killed) go at start; the rest of the user's folder stays.
    void leftoverReportsAreRemoved()
    {
        // Leftover lists sit in a "Files/" subfolder of the report folder; one name carries a
        // random suffix like a part file from a killed run.
        const QString files = TAppInfo::GetReportFolder() + QStringLiteral("Files/");
        QVERIFY(QDir().mkpath(files));
        for (const QString &name : {QStringLiteral("密码.htm"), QStringLiteral("联系人.htm.aB3dE9")})
            KqTest::WriteTextFile(files + name, QStringLiteral("<tr><td>网上银行</td><td>zhangsan</td></tr>"));
        const QString kept = TAppInfo::GetMRUItemsFolder() + QStringLiteral("kept.txt");
        KqTest::WriteTextFile(kept, QStringLiteral("x"));
        // The removal returns true; the whole Files folder goes, while another user folder's file
        // and the report folder itself stay.
        QVERIFY(TAppInfo::RemoveLeftoverReports());
        QVERIFY(!QFileInfo::exists(files));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(QFileInfo::exists(TAppInfo::GetReportFolder()));
        // Nothing left is nothing to do.
        QVERIFY(TAppInfo::RemoveLeftoverReports());
    }

    void optionChangesReachListenersThenHandlers()
    {
        QStringList log;
        TListener listener(&log);
        THandlerOwner owner(&log);
        TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance();
        // The handler binds a member function of owner, so owner must outlive its registration.
        const TOptionsNotificationMgr::THandler handler(&owner, &THandlerOwner::Changed);
        // The handler is added before the listener, yet the log expects the listener first, so the
        // call order does not follow the order of registration.
        mgr->AddOptionsChangedHandler(handler);
        mgr->AddListener(&listener);
        // The two bits combine to 20, which both receivers are given unchanged.
        mgr->NotifyOptionsChanged(ocbCalendar | ocbEventLabel);
        QCOMPARE(log, (QStringList{"listener 20", "handler 20"}));

        // Adding a listener or handler that is already registered, or removing one that is not,
        // raises EAssertionFailed rather than being ignored.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mgr->AddListener(&listener));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mgr->AddOptionsChangedHandler(handler));
        mgr->RemoveListener(&listener);
        mgr->RemoveOptionsChangedHandler(handler);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mgr->RemoveListener(&listener));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mgr->RemoveOptionsChangedHandler(handler));
        log.clear();
        // After both are removed, a notification reaches no one.
        mgr->NotifyOptionsChanged(ocbGeneral);
        QCOMPARE(log, QStringList());
        // Freeing the manager keeps this test's registrations from reaching any later test.
        TOptionsNotificationMgr::FreeInstance();
    }
};

KQ_TEST_MAIN(TestOptions)
#include "tst_Options.moc"
