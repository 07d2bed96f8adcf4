/*
 * Tests TIniFile and TMemIniFile by writing raw bytes to a new .ini name, opening the file, and
 * checking both the values read back and the exact bytes each write leaves on disk. The small
 * helpers write and read whole files, encode text in a named codec, and compare names without
 * regard to letter case, while TFileSizeLimit makes the disk refuse writes for as long as it
 * lives. Each slot takes its own file names, and the only process-wide change, the file-size
 * limit, is put back when its object goes.
 */
#include "platform/system/IniFiles.h"
#include "platform/system/LockedTemporaryFile.h"
#include "KqTest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <csignal>
#include <sys/resource.h>

namespace
{
QString NewIniName()
{
    return KqTest::NewTempFileName(QStringLiteral(".ini"));
}

// Truncate drops whatever an earlier run left at the name. A failed QVERIFY or QCOMPARE here
// returns only from this helper, so the calling test goes on after the failure has been recorded.
void WriteBytes(const QString &AFileName, const QByteArray &ABytes)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(ABytes), ABytes.size());
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one compare
// alike.
QByteArray ReadBytes(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Builds the GBK and GB18030 bytes that the encodings test feeds to the reader.
QByteArray Encoded(const char *ACodec, const QString &AText)
{
    QStringEncoder encoder(ACodec);
    return encoder(AText);
}

// Section names are matched this way when the random-file test skips the one key it wrote.
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Lowers the largest file size this process may write, as a full disk would refuse the write.
class TFileSizeLimit
{
public:
    // Only the soft limit is lowered, and the hard limit stays as it was. With SIGXFSZ ignored, a
    // write past the limit fails with an error instead of ending the whole test process.
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = ABytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit and the handler are put back when the object goes, so later slots write without a
    // limit again.
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    // The limits in force before, restored by the destructor.
    rlimit FSaved{};
    // The SIGXFSZ handler in force before, restored by the destructor.
    void (*FOldHandler)(int) = nullptr;
};
} // namespace

class TestIniFiles : public QObject
{
    Q_OBJECT

private slots:
    // Section and key names match whatever their letter case. A write changes only the value on a
    // line that already exists, and a new key is added at the end of its section.
    void generalSectionAndLetterCase()
    {
        const QString name = NewIniName();
        WriteBytes(name, "[General]\nLanguage=Chs\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("general"), QStringLiteral("LANGUAGE"), QStringLiteral("Eng")),
                 QStringLiteral("Chs"));
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("language"), QStringLiteral("Eng"));
        // Count is new to General, so it goes after Language, and the file keeps its one section.
        ini.WriteInteger(QStringLiteral("general"), QStringLiteral("Count"), 3);
        // The spelling already in the file stays; only the value changes.
        QCOMPARE(ReadBytes(name), QByteArray("[General]\nLanguage=Eng\nCount=3\n"));

        const QString fresh = NewIniName();
        // The file does not exist yet. The first write creates it with the section header, and
        // false is written as 0.
        TIniFile created(fresh);
        created.WriteBool(QStringLiteral("General"), QStringLiteral("MinimizeToSystemTray"), false);
        QCOMPARE(ReadBytes(fresh), QByteArray("[General]\nMinimizeToSystemTray=0\n"));
    }

    // The same text in five encodings. A reader that guesses the encoding wrongly would fail on
    // the section, on the title, or on both.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text =
            QStringLiteral("; 节日\r\n[Info]\r\nTitle=中国节日\r\n[Gregorian]\r\n1=1.1,元旦,5.1,劳动节\r\n");
        QTest::newRow("utf-8") << text.toUtf8();
        // The UTF-8 byte order mark in front of the text.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("gbk") << Encoded("GBK", text);
        QTest::newRow("gb18030") << Encoded("GB18030", text);
        // FF FE is the UTF-16 little-endian byte order mark.
        QTest::newRow("utf-16le") << QByteArray("\xFF\xFE") + Encoded("UTF-16LE", text);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const QString name = NewIniName();
        WriteBytes(name, bytes);
        {
            TIniFile ini(name);
            QCOMPARE(ini.ReadString(QStringLiteral("Info"), QStringLiteral("Title"), QString()),
                     QStringLiteral("中国节日"));
            QCOMPARE(ini.ReadSectionValues(QStringLiteral("Gregorian")),
                     QStringList{QStringLiteral("1=1.1,元旦,5.1,劳动节")});
            ini.WriteString(QStringLiteral("Info"), QStringLiteral("Place"), QStringLiteral("北京"));
        }
        // Rewritten as UTF-8, the comment and the line breaks of the file kept.
        const QByteArray written = ReadBytes(name);
        // A leading UTF-8 mark is allowed but not required, so it is stripped before the text is
        // compared.
        const QByteArray body = written.startsWith("\xEF\xBB\xBF") ? written.mid(3) : written;
        QCOMPARE(QString::fromUtf8(body),
                 QStringLiteral(
                     "; 节日\r\n[Info]\r\nTitle=中国节日\r\nPlace=北京\r\n[Gregorian]\r\n1=1.1,元旦,5.1,劳动节\r\n"));
    }

    // Lines before the first header belong to no section. A header without a closing bracket does
    // not start a new section, so NavBarWidth stays in View. Spaces around the name and the value
    // are trimmed on read.
    void commentsOrderAndDamagedLinesKept()
    {
        const QString name = NewIniName();
        const QByteArray original = "; options of the program\n"
                                    "stray=before any section\n"
                                    "[View]\n"
                                    "  ShowToolbar = 1\n"
                                    "this line has no equals sign\n"
                                    "=no name\n"
                                    "[broken header\n"
                                    "NavBarWidth=196\n"
                                    "\n"
                                    "; calendar settings follow\n"
                                    "[Calendar]\n"
                                    "Workdays=62\n"
                                    "# hash comment\n";
        WriteBytes(name, original);
        TIniFile ini(name);
        // Keys come in file order, with the lines that have no equals sign or no name left out.
        QCOMPARE(ini.ReadSection(QStringLiteral("View")),
                 (QStringList{QStringLiteral("ShowToolbar"), QStringLiteral("NavBarWidth")}));
        QCOMPARE(ini.ReadBool(QStringLiteral("View"), QStringLiteral("ShowToolbar"), false), true);
        QVERIFY(!ini.ValueExists(QStringLiteral("View"), QStringLiteral("stray")));

        // Only the value is swapped, so the line keeps its spaces and becomes "  ShowToolbar = 0".
        ini.WriteInteger(QStringLiteral("View"), QStringLiteral("ShowToolbar"), 0);
        // A new key goes right after the last key line of its section, ahead of the blank line and
        // the comment that lead into Calendar.
        ini.WriteInteger(QStringLiteral("View"), QStringLiteral("NavBarSplitterPosition"), 7);
        // The same rule places WorkStart after Workdays and before the trailing hash comment.
        ini.WriteString(QStringLiteral("Calendar"), QStringLiteral("WorkStart"), QStringLiteral("08:00:00"));
        // A section that does not exist is appended at the end of the file, after a blank line.
        ini.WriteString(QStringLiteral("RecentFiles"), QStringLiteral("File1"), QStringLiteral("/home/u/我的信息.qvf"));
        QCOMPARE(ReadBytes(name), QByteArray("; options of the program\n"
                                             "stray=before any section\n"
                                             "[View]\n"
                                             "  ShowToolbar = 0\n"
                                             "this line has no equals sign\n"
                                             "=no name\n"
                                             "[broken header\n"
                                             "NavBarWidth=196\n"
                                             "NavBarSplitterPosition=7\n"
                                             "\n"
                                             "; calendar settings follow\n"
                                             "[Calendar]\n"
                                             "Workdays=62\n"
                                             "WorkStart=08:00:00\n"
                                             "# hash comment\n"
                                             "\n"
                                             "[RecentFiles]\n"
                                             "File1=/home/u/我的信息.qvf\n"));
    }

    // Junk bytes between lines spoil only their own line. The keys around them still read, and a
    // write keeps them all.
    void garbageNeverLosesTheRest()
    {
        const QString name = NewIniName();
        QByteArray bytes = QStringLiteral("[Contact]\nDefaultCountry=中国\n").toUtf8();
        // A line of binary junk, then a key line led by a tab and a NUL.
        bytes += QByteArray("\x00\xFF\xFE\x80garbage\x01\x02[[[]]]===\n\t\x00", 25);
        // The last key line has no line break, so the write below must end it before anything is
        // added.
        bytes += QStringLiteral("IM1Title=即时通信\n[Calendar]\nFirstDayOfWeek=1").toUtf8(); // no final line break
        WriteBytes(name, bytes);
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), QString()),
                 QStringLiteral("中国"));
        QCOMPARE(ini.ReadString(QStringLiteral("Contact"), QStringLiteral("IM1Title"), QString()),
                 QStringLiteral("即时通信"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Calendar"), QStringLiteral("FirstDayOfWeek"), 7), 1);
        ini.WriteInteger(QStringLiteral("Calendar"), QStringLiteral("FirstWeekOfYear"), 2);

        // A second object reads the rewritten file fresh, which proves the write, not the first
        // object's memory, holds every value.
        TIniFile again(name);
        QCOMPARE(again.ReadString(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), QString()),
                 QStringLiteral("中国"));
        QCOMPARE(again.ReadString(QStringLiteral("Contact"), QStringLiteral("IM1Title"), QString()),
                 QStringLiteral("即时通信"));
        QCOMPARE(again.ReadInteger(QStringLiteral("Calendar"), QStringLiteral("FirstDayOfWeek"), 7), 1);
        QCOMPARE(again.ReadInteger(QStringLiteral("Calendar"), QStringLiteral("FirstWeekOfYear"), 0), 2);
        // The junk line itself is kept in the file, not dropped.
        QVERIFY(ReadBytes(name).contains("garbage"));
    }

    // Random damaged files: a write changes the one key it writes and nothing else that reads.
    void writeKeepsEverythingElse()
    {
        // The fixed seed gives the same 300 files on every run, so a failure can be repeated.
        QRandomGenerator random(20240601);
        // The pieces mix headers that differ only in letter case, broken headers, lone brackets
        // and equals signs, comments, blank and whitespace lines, UTF-8 and other multibyte bytes,
        // a NUL, a lone CR, and a value that holds '='.
        const QList<QByteArray> pieces{"[General]",
                                       "[general]",
                                       "[A]",
                                       "[B",
                                       "]",
                                       "[",
                                       "=",
                                       "k=1",
                                       "K = 2",
                                       "x=",
                                       "; note",
                                       "#",
                                       "",
                                       "  \t ",
                                       "\xE4\xB8\xAD=\xE6\x96\x87",
                                       "\xD6\xD0=\xCE\xC4",
                                       "\xFF\xFE",
                                       "\x00",
                                       "\r",
                                       "key=a=b",
                                       "[\xE8\x8A\x82]"};
        for (int round = 0; round < 300; ++round)
        {
            QByteArray bytes;
            // From 0 to 11 lines, so an empty file is among the cases.
            const int lines = random.bounded(12);
            for (int i = 0; i < lines; ++i)
            {
                bytes += pieces.at(random.bounded(int(pieces.size())));
                // One line in four gets a random byte added after its piece.
                if (random.bounded(4) == 0)
                    bytes += char(random.bounded(256));
                // One line break in three is CRLF, so both kinds can appear in the same file.
                bytes += random.bounded(3) == 0 ? "\r\n" : "\n";
            }
            const QString name = NewIniName();
            WriteBytes(name, bytes);
            TIniFile ini(name);
            // Each value readable before the write, keyed by section and lower-case key.
            QMap<QPair<QString, QString>, QString> before;
            const QStringList sections{QStringLiteral("General"), QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("节")};
            for (const QString &section : sections)
                for (const QString &pair : ini.ReadSectionValues(section))
                {
                    // The key is the text before the first '=', so "key=a=b" gives "key".
                    const QString key = pair.left(pair.indexOf(QLatin1Char('=')));
                    // The lower-case key turns "k" and "K" into one entry, as the reader treats
                    // them as one name.
                    before.insert({section, key.toLower()}, ini.ReadString(section, key, QString()));
                }
            // The write goes to a random section, which may not exist yet.
            const QString section = sections.at(random.bounded(int(sections.size())));
            ini.WriteString(section, QStringLiteral("k"), QStringLiteral("新值"));

            TIniFile again(name);
            // The write is read back under another letter case, from a new object on the same
            // file.
            QCOMPARE(again.ReadString(section, QStringLiteral("K"), QString()), QStringLiteral("新值"));
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!(SameText(it.key().first, section) && it.key().second == QStringLiteral("k")))
                    QCOMPARE(again.ReadString(it.key().first, it.key().second, QStringLiteral("<none>")), it.value());
        }
    }

    // With duplicate spellings of a key, the first line wins, and a second section of the same
    // name is ignored as a whole.
    void duplicatesFirstWins()
    {
        const QString name = NewIniName();
        WriteBytes(name, "[RecentFiles]\nFile1=a\nfile1=b\nFile2=c\n[Other]\nx=1\n[recentfiles]\nFile1=z\nFile3=d\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("FILE1"), QString()),
                 QStringLiteral("a"));
        // Only the first section of a name counts.
        QVERIFY(!ini.ValueExists(QStringLiteral("RecentFiles"), QStringLiteral("File3")));
        QCOMPARE(ini.ReadSection(QStringLiteral("RecentFiles")),
                 (QStringList{QStringLiteral("File1"), QStringLiteral("File2")}));
        QCOMPARE(ini.ReadSectionValues(QStringLiteral("RecentFiles")),
                 (QStringList{QStringLiteral("File1=a"), QStringLiteral("File2=c")}));

        ini.WriteString(QStringLiteral("RecentFiles"), QStringLiteral("File1"), QStringLiteral("new"));
        QCOMPARE(ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File1"), QString()),
                 QStringLiteral("new"));
        // A deleted key must not come back from a duplicate line.
        ini.DeleteKey(QStringLiteral("RecentFiles"), QStringLiteral("file1"));
        QVERIFY(!ini.ValueExists(QStringLiteral("RecentFiles"), QStringLiteral("File1")));
        QCOMPARE(ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File1"), QStringLiteral("none")),
                 QStringLiteral("none"));
        // Erasing a section removes every section of that name, duplicate lines included, so only
        // Other is left in the file.
        ini.EraseSection(QStringLiteral("RECENTFILES"));
        QVERIFY(ini.ReadSection(QStringLiteral("RecentFiles")).isEmpty());
        QCOMPARE(ReadBytes(name), QByteArray("[Other]\nx=1\n"));
    }

    // Neither the folder nor the file exists, so each read returns the default it was given.
    void missingFileAndKeys()
    {
        const QString folder = KqTest::TempPath() + QStringLiteral("/not-yet/there");
        const QString name = folder + QStringLiteral("/Options.ini");
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), QStringLiteral("中国")),
                 QStringLiteral("中国"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Calendar"), QStringLiteral("Workdays"), 62), 62);
        QCOMPARE(ini.ReadBool(QStringLiteral("View"), QStringLiteral("ShowStatusBar"), true), true);
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("WorkStart"), 8.0 / 24), 8.0 / 24);
        QVERIFY(ini.ReadSection(QStringLiteral("RecentFiles")).isEmpty());
        ini.DeleteKey(QStringLiteral("RecentFiles"), QStringLiteral("File1"));
        ini.EraseSection(QStringLiteral("RecentFiles"));
        // The file is still absent after the reads and the deletes.
        QVERIFY2(!QFileInfo::exists(name), "reading or deleting must not create the file");

        // The write creates both missing folder levels and the file, storing an empty value.
        ini.WriteString(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), QString());
        QVERIFY(QFileInfo::exists(name));
        // A key that is present but empty reads as empty text, not as the default.
        QCOMPARE(ini.ReadString(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), QStringLiteral("中国")),
                 QString());
        // An empty value is no number, so ReadInteger returns its default of 5.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Contact"), QStringLiteral("DefaultCountry"), 5), 5);
    }

    // Integers trim spaces and take hex after 0x or $. Hex fills all 32 bits, so 0xFFFFFFFF reads
    // as -1, and decimal text beyond the int range gives the default. For booleans, any number
    // other than 0 is true and the words are read too, while empty text and junk fall back to the
    // default.
    void typedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer"); // read with default -7
        QTest::addColumn<int>("boolean"); // 0 false, 1 true, -1 unreadable (the default is read)
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("one") << "1" << 1 << 1;
        QTest::newRow("other number") << " -2 " << -2 << 1;
        QTest::newRow("hex 0x") << "0x1F" << 31 << 1;
        QTest::newRow("hex dollar") << "$FF" << 255 << 1;
        QTest::newRow("full 32 bits") << "0xFFFFFFFF" << -1 << 1;
        QTest::newRow("too large") << "99999999999" << -7 << -1;
        QTest::newRow("min int") << "-2147483648" << MinInt << 1;
        QTest::newRow("empty") << "" << -7 << -1;
        QTest::newRow("word false") << "False" << -7 << 0;
        QTest::newRow("word yes") << "yes" << -7 << 1;
        QTest::newRow("garbage") << "12abc" << -7 << -1;
    }
    // Each value is read as a bool twice, with opposite defaults. For "12abc" (boolean -1), the
    // read with default true gives true, as -1 != 0 expects, and the read with default false gives
    // false, as -1 == 1 expects.
    void typedValues()
    {
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(int, boolean);
        const QString name = NewIniName();
        WriteBytes(name, ("[S]\nK=" + text + "\n").toUtf8());
        TIniFile ini(name);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -7), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), boolean != 0);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), false), boolean == 1);
    }

    // Seconds are optional and milliseconds are read. An hour of 25 and a word are both rejected,
    // and the fallback is returned.
    void times()
    {
        const QString name = NewIniName();
        WriteBytes(name, "[Calendar]\nA=8:00\nB=17:30:15\nC=25:00\nD=noon\nE=09:05:00.250\n");
        TIniFile ini(name);
        // Times are fractions of a day, as 8.0/24 for 08:00 elsewhere shows, so 0.5 is noon.
        const TDateTime fallback = 0.5;
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("A"), fallback), EncodeTime(8, 0, 0));
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("B"), fallback), EncodeTime(17, 30, 15));
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("C"), fallback), fallback);
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("D"), fallback), fallback);
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("E"), fallback), EncodeTime(9, 5, 0, 250));

        // Only the time of day of a date-time value is written.
        ini.WriteTime(QStringLiteral("Calendar"), QStringLiteral("WorkFinish"), 45000.0 + EncodeTime(17, 0, 0));
        QCOMPARE(ini.ReadString(QStringLiteral("Calendar"), QStringLiteral("WorkFinish"), QString()),
                 QStringLiteral("17:00:00"));
        // A time with milliseconds written and read back gives the same value.
        ini.WriteTime(QStringLiteral("Calendar"), QStringLiteral("E"), EncodeTime(9, 5, 0, 250));
        QCOMPARE(ini.ReadTime(QStringLiteral("Calendar"), QStringLiteral("E"), fallback), EncodeTime(9, 5, 0, 250));
    }

    // Under a 64-byte limit, any rewrite holding the 4096-character value is too large, while the
    // 23-byte original fits.
    void failedWriteLeavesOldFile()
    {
        const QString name = NewIniName();
        const QByteArray original = "[Contact]\nIM1Title=ICQ\n";
        WriteBytes(name, original);
        // The folder listing taken before the failures, compared afterwards to show that no
        // temporary file was left behind.
        const QStringList before = QDir(QFileInfo(name).absolutePath()).entryList(QDir::Files);
        const QString longText(4096, QLatin1Char('x'));

        TIniFile ini(name);
        TMemIniFile mem(name);
        mem.WriteString(QStringLiteral("Contact"), QStringLiteral("IM2Title"), longText);
        {
            // The limit holds only inside this block, so the UpdateFile after it can succeed.
            TFileSizeLimit full(64);
            QVERIFY_THROWS_EXCEPTION(EIniFileException,
                                     ini.WriteString(QStringLiteral("Contact"), QStringLiteral("IM2Title"), longText));
            QVERIFY_THROWS_EXCEPTION(EIniFileException, mem.UpdateFile());
        }
        // Both failed writes left the original bytes in place.
        QCOMPARE(ReadBytes(name), original);
        QCOMPARE(QDir(QFileInfo(name).absolutePath()).entryList(QDir::Files), before);
        // The file-backed object still shows what the file holds.
        QVERIFY(!ini.ValueExists(QStringLiteral("Contact"), QStringLiteral("IM2Title")));
        // The in-memory image keeps its changes and writes them once the disk has room again.
        mem.UpdateFile();
        QCOMPARE(ini.ReadString(QStringLiteral("Contact"), QStringLiteral("IM2Title"), QString()), longText);
    }

    // A folder at the file's name makes reads fall back to their defaults. A write throws and
    // leaves the folder where it is.
    void unreadableFileIsNotOverwritten()
    {
        const QString name = NewIniName();
        QVERIFY(QDir().mkpath(name)); // a folder where the file should be
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY_THROWS_EXCEPTION(EIniFileException,
                                 ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        QVERIFY(QFileInfo(name).isDir());
    }

    // Line breaks in a value turn into spaces, with CR LF as one space, so "a\nb" becomes "a b"
    // and the text cannot open a section. Names that would break a line's meaning are refused with
    // an exception.
    void valuesAndNamesCannotBreakTheFile()
    {
        const QString name = NewIniName();
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("GeneralRule"), QStringLiteral("FullName"),
                        QStringLiteral("\"a\nb\",c\r\n[Evil]\r\nx=1"));
        QCOMPARE(ini.ReadSection(QStringLiteral("GeneralRule")), QStringList{QStringLiteral("FullName")});
        QCOMPARE(ini.ReadString(QStringLiteral("GeneralRule"), QStringLiteral("FullName"), QString()),
                 QStringLiteral("\"a b\",c [Evil] x=1"));
        QVERIFY(ini.ReadSection(QStringLiteral("Evil")).isEmpty());

        // A key holding '=', a section holding ']' and a key starting with ';' are each refused.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString(QStringLiteral("GeneralRule"),
                                                                    QStringLiteral("QQ=1"), QStringLiteral("v")));
        QVERIFY_THROWS_EXCEPTION(EIniFileException,
                                 ini.WriteString(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY_THROWS_EXCEPTION(EIniFileException,
                                 ini.WriteString(QStringLiteral("S"), QStringLiteral("; k"), QStringLiteral("v")));
        // The refused writes left the section as it was.
        QCOMPARE(ini.ReadSection(QStringLiteral("GeneralRule")), QStringList{QStringLiteral("FullName")});
    }

    // A file-backed object reads the file again on every read, so it sees what other writers put
    // there.
    void fileBackedReadsSeeOtherWriters()
    {
        const QString name = NewIniName();
        TIniFile reader(name);
        TMemIniFile image(name);
        // The file does not exist yet, so the default 0 comes back.
        QCOMPARE(reader.ReadInteger(QStringLiteral("TipOfTheDay"), QStringLiteral("CurrTipIndex"), 0), 0);
        TIniFile writer(name);
        writer.WriteInteger(QStringLiteral("TipOfTheDay"), QStringLiteral("CurrTipIndex"), 4);
        QCOMPARE(reader.ReadInteger(QStringLiteral("TipOfTheDay"), QStringLiteral("CurrTipIndex"), 0), 4);
        WriteBytes(name, "[TipOfTheDay]\nCurrTipIndex=12\n"); // rewritten in place by someone else
        QCOMPARE(reader.ReadInteger(QStringLiteral("TipOfTheDay"), QStringLiteral("CurrTipIndex"), 0), 12);
        // The image was read once, when it was made.
        QCOMPARE(image.ReadInteger(QStringLiteral("TipOfTheDay"), QStringLiteral("CurrTipIndex"), 0), 0);
    }

    // A write stopped midway (a kill) leaves the whole new text beside the file, in a hidden copy
    // named with the program's mark: RemoveLeftoverCopies takes such copies of that file, and
    // nothing else: files the user named like it (a backup, a copy another program made) stay.
    void leftoverCopiesOfAWriteGo()
    {
        const QString name = NewIniName();
        WriteBytes(name, "[General]\nA=1\n");
        // Left as a save leaves its copy when it is killed before the rename.
        QString copy;
        {
            const TLockedTemporaryFile made(name, QStringLiteral("infokeeper"));
            copy = made.Name();
            WriteBytes(copy, "[General]\nA=2\n");
        }
        // One that a save is writing right now is held, and stays.
        const TLockedTemporaryFile writing(name, QStringLiteral("infokeeper"));
        const QString folder = QFileInfo(name).absolutePath();
        // Names close to a copy's: other suffixes, another file's copy, and the held copy.
        const QStringList kept{name + QStringLiteral(".backup"), name + QStringLiteral(".aB3dEf"),
                               name + QStringLiteral(".bak"), folder + QStringLiteral("/other.ini.aBcDeF"),
                               writing.Name()};
        for (const QString &file : kept)
            WriteBytes(file, "keep");
        // A link named like a copy is neither followed nor taken.
        const QString precious = NewIniName();
        WriteBytes(precious, "keep");
        // A dot, the file's name, the mark, twelve hex digits and .tmp.
        const QString link = QFileInfo(copy).absolutePath() + QStringLiteral("/.") + QFileInfo(name).fileName() +
                             QStringLiteral(".infokeeper-0123456789ab.tmp");
        QVERIFY(QFile::link(precious, link));

        // Exactly one file, the unheld copy, is removed.
        QCOMPARE(TCustomIniFile::RemoveLeftoverCopies(name), 1);
        QVERIFY2(!QFileInfo::exists(copy), qPrintable(copy));
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // The link is still there, and the file it points at is untouched.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(precious), QByteArray("keep"));
        QCOMPARE(ReadBytes(name), QByteArray("[General]\nA=1\n"));
    }

    // A save leaves no copy behind, keeps the file's permissions, and writes through a link to the
    // file it leads to.
    void aSaveLeavesNoCopyAndKeepsALink()
    {
        // The target gets owner-only read and write, which the save must keep.
        const QString target = NewIniName();
        WriteBytes(target, "[General]\nA=1\n");
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString link = NewIniName();
        QVERIFY(QFile::link(target, link));
        const QString folder = QFileInfo(target).absolutePath();
        // Hidden entries are listed too, since a copy's name starts with a dot.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        {
            // The image is opened through the link, so the save must write to the file the link
            // points at.
            TMemIniFile ini(link);
            ini.WriteInteger(QStringLiteral("General"), QStringLiteral("A"), 2);
            ini.UpdateFile();
        }
        // The link was not replaced by a plain file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(target), QByteArray("[General]\nA=2\n"));
        // Read and write for the owner (who is this user) alone, as before.
        QCOMPARE(QFile::permissions(target),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
    }

    // A TMemIniFile keeps its writes in memory until UpdateFile, and Rename can move it to another
    // file name.
    void memIniFileWritesOnlyOnUpdate()
    {
        const QString name = NewIniName();
        WriteBytes(name, "[RegExprRule]\nMobile=1[0-9]{10}\n");
        TMemIniFile image(name);
        image.WriteString(QStringLiteral("GeneralRule"), QStringLiteral("Mobile"),
                          QStringLiteral("手机,\"Mobile Phone\""));
        // The write has not touched the file.
        QCOMPARE(ReadBytes(name), QByteArray("[RegExprRule]\nMobile=1[0-9]{10}\n"));
        QCOMPARE(image.ReadString(QStringLiteral("generalrule"), QStringLiteral("MOBILE"), QString()),
                 QStringLiteral("手机,\"Mobile Phone\""));

        const QString other = NewIniName();
        // With false, the image keeps its contents under the new name, so UpdateFile writes
        // everything, new section included, to that file and leaves the first file alone.
        image.Rename(other, false);
        image.UpdateFile();
        QCOMPARE(ReadBytes(name), QByteArray("[RegExprRule]\nMobile=1[0-9]{10}\n"));
        QCOMPARE(QString::fromUtf8(ReadBytes(other)),
                 QStringLiteral("[RegExprRule]\nMobile=1[0-9]{10}\n\n[GeneralRule]\nMobile=手机,\"Mobile Phone\"\n"));
        // With true, the image is read again from the file, which never got GeneralRule, so the
        // unsaved write is gone.
        image.Rename(name, true);
        QVERIFY(!image.ValueExists(QStringLiteral("GeneralRule"), QStringLiteral("Mobile")));
    }
};

KQ_TEST_MAIN(TestIniFiles)
#include "tst_IniFiles.moc"
