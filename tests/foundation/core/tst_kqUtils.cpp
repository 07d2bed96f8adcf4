/*
 * Unit tests, written with Qt Test, for the program's value, string, character, file, date,
 * calendar, number, font and desktop-entry helpers. Each slot named X_data builds a table of named
 * rows, and the slot X reads one row at a time with QFETCH, using the same column names and types.
 * The file tests create real files under the test's temporary folder and use POSIX open, flock and
 * geteuid to set up locks and permission cases. Two helpers in the unnamed namespace build
 * TDateTime values from calendar parts and weekday bit sets from day numbers, so expected values
 * in the date and calendar tests read as dates.
 */
#include "KqTest.h"
#include "foundation/core/kqUtils.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// Builds a TDateTime from calendar parts. The time defaults to midnight, so At(2024, 3, 5) is the
// bare date.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0)
{
    // The date part supplies whole days and the time part a fraction of a day, which is why
    // TimeOf(At(..., 21, 0)) later equals 21/24.
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, ASecond);
}

// Monday 1 to Sunday 7 as a weekday set.
quint8 Days(std::initializer_list<int> ADays)
{
    // Bit n marks day n and bit 0 stays clear. For example, {1, 2, 3, 4, 5} gives 2 + 4 + 8 + 16 +
    // 32 = 62, which weekdaySets checks.
    quint8 set = 0;
    for (int day : ADays)
        set |= static_cast<quint8>(1u << day);
    return set;
}
} // namespace

// QTest runs every private slot as a test function. A slot whose name ends in _data runs first and
// supplies the rows for the slot of the same name without that suffix.
class TestKqUtils : public QObject
{
    Q_OBJECT

private slots:
    // ---- values and versions

    void textToBool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // True is expected for yes words in English and Chinese, with case ignored ("TRUE"), and
        // for any nonzero integer, including "-3".
        for (const char *yes : {"y", "TRUE", "是", "真", "yes", "t", "-3", "1"})
            QTest::newRow(yes) << QString::fromUtf8(yes) << true;
        // False is expected for zero, a non-integer number, an unknown word, the empty string and
        // "Yes!", so a yes word with extra characters does not count. An empty row name would be
        // unreadable, so that row is named "empty".
        for (const char *no : {"0", "no", "", "否", "假", "x", "1.5", "Yes!"})
            QTest::newRow(*no ? no : "empty") << QString::fromUtf8(no) << false;
    }
    void textToBool()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(TkqUtils::TextToBool(text), expected);
    }

    void formatVersion_data()
    {
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QString>("expected");
        // The rows read as two-digit minor and release fields with trailing zeros dropped. For
        // example, 5 and 2 give "05.02", 10 gives "1", and 30 gives "3". A release of 0 is left
        // out, and a minor of 100 stays whole.
        QTest::newRow("release given") << QList<int>{3, 5, 2, 7} << "3.05.02 (Build 7)";
        QTest::newRow("no release, minor 10") << QList<int>{3, 10, 0, 120} << "3.1 (Build 120)";
        QTest::newRow("minor 12") << QList<int>{1, 12, 0, 1} << "1.12 (Build 1)";
        QTest::newRow("minor 100") << QList<int>{1, 100, 30, 4} << "1.100.3 (Build 4)";
        QTest::newRow("zeros") << QList<int>{1, 0, 0, 0} << "1.0 (Build 0)";
    }
    void formatVersion()
    {
        QFETCH(QList<int>, parts);
        QFETCH(QString, expected);
        // The four parts are passed in table order: major, minor, release, build.
        QCOMPARE(TkqUtils::FormatVersion(parts[0], parts[1], parts[2], parts[3]), expected);
    }

    void valuesAndGuids()
    {
        QCOMPARE(TkqUtils::BoolToYesNo(true), QStringLiteral("是"));
        QCOMPARE(TkqUtils::BoolToYesNo(false), QStringLiteral("否"));
        // The third argument selects case-insensitive matching. With false, "abc" does not match
        // "ABC".
        QVERIFY(TkqUtils::StrInArray(QStringLiteral("abc"), {QStringLiteral("x"), QStringLiteral("ABC")}, true));
        QVERIFY(!TkqUtils::StrInArray(QStringLiteral("abc"), {QStringLiteral("x"), QStringLiteral("ABC")}, false));

        QUuid guid;
        QVERIFY(TkqUtils::TryStrToGUID(QStringLiteral("{50BD95FD-E8A8-47F6-BFD3-E654C9E231AD}"), guid));
        // The input is upper case and the expected QUuid is built from lower case, so the parse
        // ignores hex letter case.
        QCOMPARE(guid, QUuid(QStringLiteral("{50bd95fd-e8a8-47f6-bfd3-e654c9e231ad}")));
        // Each rejected form differs from the good one in one way: it is empty, lacks braces, is
        // one digit short, has a non-hex Z, or has a trailing blank.
        for (const char *bad : {"", "50BD95FD-E8A8-47F6-BFD3-E654C9E231AD", "{50BD95FD-E8A8-47F6-BFD3-E654C9E231A}",
                                "{50BD95FD-E8A8-47F6-BFD3-E654C9E231AZ}", "{50BD95FD-E8A8-47F6-BFD3-E654C9E231AD} "})
            QVERIFY2(!TkqUtils::TryStrToGUID(QString::fromLatin1(bad), guid), bad);

        QVERIFY(TkqUtils::SameStreamContent(QByteArray("abc"), QByteArray("abc")));
        // A null QByteArray and an empty one count as the same content. A different last byte or a
        // shorter length does not.
        QVERIFY(TkqUtils::SameStreamContent(QByteArray(), QByteArray("")));
        QVERIFY(!TkqUtils::SameStreamContent(QByteArray("abc"), QByteArray("abd")));
        QVERIFY(!TkqUtils::SameStreamContent(QByteArray("abc"), QByteArray("ab")));
    }

    void sameVariantValue()
    {
        const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        // addMSecs(0) yields an equal value in a separate object, while one second apart already
        // differs.
        QVERIFY(TkqUtils::SameVariantValue(QVariant(noon), QVariant(noon.addMSecs(0))));
        QVERIFY(!TkqUtils::SameVariantValue(QVariant(noon), QVariant(noon.addSecs(1))));
        // A QDate equals a QDateTime at midnight UTC of the same day, so values of different
        // variant types are compared by meaning.
        QVERIFY(TkqUtils::SameVariantValue(QVariant(QDate(2024, 3, 5)),
                                           QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC))));
        // Doubles are compared with a tolerance: 0.1 + 0.2 is not exactly 0.3 in binary but counts
        // as the same, while a gap of 0.0001 does not.
        QVERIFY(TkqUtils::SameVariantValue(QVariant(0.1 + 0.2), QVariant(0.3)));
        QVERIFY(!TkqUtils::SameVariantValue(QVariant(0.3001), QVariant(0.3)));
        // Two null variants are equal, but a null variant does not equal an integer 0. Strings
        // compare case-sensitively.
        QVERIFY(TkqUtils::SameVariantValue(QVariant(), QVariant()));
        QVERIFY(!TkqUtils::SameVariantValue(QVariant(), QVariant(0)));
        QVERIFY(TkqUtils::SameVariantValue(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a"))));
        QVERIFY(!TkqUtils::SameVariantValue(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A"))));
    }

    void sameMethod()
    {
        // The local struct provides two distinct member functions and two objects, so each half of
        // a method pointer can be varied on its own.
        struct TReceiver
        {
            void A()
            {
            }
            void B()
            {
            }
        } r1, r2;
        // SameMethod is expected to need both the same object and the same member function.
        // Changing either one gives false.
        QVERIFY(TkqUtils::SameMethod(TMethod<>(&r1, &TReceiver::A), TMethod<>(&r1, &TReceiver::A)));
        QVERIFY(!TkqUtils::SameMethod(TMethod<>(&r1, &TReceiver::A), TMethod<>(&r1, &TReceiver::B)));
        QVERIFY(!TkqUtils::SameMethod(TMethod<>(&r1, &TReceiver::A), TMethod<>(&r2, &TReceiver::A)));
    }

    // ---- strings

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected");
        // A maxCount of 0 means no limit, so the empty part between the two delimiters is kept.
        QTest::newRow("middle part empty") << "a;;b"
                                           << ";" << 0 << QStringList{"a", "", "b"};
        // With at most two parts, splitting stops after the first delimiter, and the rest, ";b",
        // is returned untouched.
        QTest::newRow("at most two") << "a;;b"
                                     << ";" << 2 << QStringList{"a", ";b"};
        QTest::newRow("at most one") << "a;;b"
                                     << ";" << 1 << QStringList{"a;;b"};
        // Empty text yields one empty part rather than an empty list. Compare SplitByAny with
        // dropping, which returns no parts.
        QTest::newRow("empty text") << ""
                                    << ";" << 0 << QStringList{""};
        // A leading or trailing delimiter produces an empty part at that edge.
        QTest::newRow("edges") << ";a;"
                               << ";" << 0 << QStringList{"", "a", ""};
        // A delimiter of several characters is matched as a whole. The Chinese row uses a
        // full-width comma.
        QTest::newRow("long delimiter") << "1<>2<>3"
                                        << "<>" << 0 << QStringList{"1", "2", "3"};
        QTest::newRow("Chinese") << "张三，李四"
                                 << "，" << 0 << QStringList{"张三", "李四"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        QCOMPARE(TStrUtils::Split(text, delimiter, maxCount), expected);
    }

    void splitByAny_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepEmpty");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected");
        // Delimiters ";" and ";;" and ",": the earlier delimiter wins a tie at the same position.
        QTest::newRow("keep empty") << "a;b,,c;" << true << 0 << QStringList{"a", "b", "", "c", ""};
        QTest::newRow("drop empty") << "a;b,,c;" << false << 0 << QStringList{"a", "b", "c"};
        // At the first ";" both ";" and ";;" match. ";" is listed first and wins, so the second
        // ";" starts a new match and leaves an empty middle part. Had ";;" won, the result would
        // be "a", "b".
        QTest::newRow("tie goes to ;") << "a;;b" << true << 0 << QStringList{"a", "", "b"};
        // After one split the limit is reached, so "b,c" keeps its comma.
        QTest::newRow("max count") << "a;b,c" << true << 2 << QStringList{"a", "b,c"};
        QTest::newRow("no delimiter") << "abc" << false << 0 << QStringList{"abc"};
        QTest::newRow("empty, dropped") << "" << false << 0 << QStringList{};
    }
    void splitByAny()
    {
        QFETCH(QString, text);
        QFETCH(bool, keepEmpty);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        // The order of the delimiter list matters because of the tie rule shown in the rows.
        QCOMPARE(TStrUtils::SplitByAny(text, {";", ";;", ","}, keepEmpty, maxCount), expected);
    }

    void positions()
    {
        // LastPos returns the 1-based position of the last occurrence, and overlapping matches
        // count: "aa" occurs in "aaa" at 1 and at 2, so the result is 2. Not found or an empty
        // substring gives 0.
        QCOMPARE(TStrUtils::LastPos(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
        QCOMPARE(TStrUtils::LastPos(QStringLiteral("x"), QStringLiteral("aaa")), 0);
        QCOMPARE(TStrUtils::LastPos(QString(), QStringLiteral("aaa")), 0);
        // The largest position across all substrings wins: "b" last starts at 4 and "a" at 3, so
        // the result is 4.
        QCOMPARE(TStrUtils::LastPosOfAny({QStringLiteral("b"), QStringLiteral("a")}, QStringLiteral("abab")), 4);
        // index starts at 99 so the test can see that each call overwrites it.
        int index = 99;
        // "b" starts earliest, at 1-based position 2, and index receives its zero-based place in
        // the list, which is also 2.
        QCOMPARE(TStrUtils::FirstPosOfAny({QStringLiteral("cd"), QStringLiteral("c"), QStringLiteral("b")},
                                          QStringLiteral("abcd"), index),
                 2);
        QCOMPARE(index, 2);
        // "cd" and "c" both start at 3, and the earlier list entry wins, so index is 0.
        QCOMPARE(TStrUtils::FirstPosOfAny({QStringLiteral("cd"), QStringLiteral("c")}, QStringLiteral("abcd"), index),
                 3);
        QCOMPARE(index, 0); // tie: the earlier substring
        // With no match the position is 0 and index is -1.
        QCOMPARE(TStrUtils::FirstPosOfAny({QStringLiteral("z")}, QStringLiteral("abcd"), index), 0);
        QCOMPARE(index, -1);
    }

    void textHelpers()
    {
        // The tab case shows that any character outside printable ASCII counts, not only code
        // points above 127.
        QVERIFY(!TStrUtils::ContainsNonAsciiChar(QStringLiteral("Hello ~!")));
        QVERIFY(TStrUtils::ContainsNonAsciiChar(QStringLiteral("张")));
        QVERIFY(TStrUtils::ContainsNonAsciiChar(QStringLiteral("a\tb")));
        QCOMPARE(TStrUtils::JoinIntegers({1, -2, 30}, QStringLiteral(",")), QStringLiteral("1,-2,30"));
        // An empty list joins to an empty string.
        QCOMPARE(TStrUtils::JoinIntegers({}, QStringLiteral(",")), QString());
        QCOMPARE(TStrUtils::JoinStrings({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("; ")),
                 QStringLiteral("a; b"));
        // The appended stop is the Chinese full stop "。".
        QCOMPARE(TStrUtils::AppendFullStop(QStringLiteral("保存失败")), QStringLiteral("保存失败。"));
        // The first line ends at either "\r\n" or "\n", and the "\r" is not kept.
        QCOMPARE(TStrUtils::GetFirstLine(QStringLiteral("第一行\r\n第二行")), QStringLiteral("第一行"));
        QCOMPARE(TStrUtils::GetFirstLine(QStringLiteral("one\ntwo")), QStringLiteral("one"));
        QCOMPARE(TStrUtils::GetFirstLine(QString()), QString());
        // Ordinals are written as plain digits. Zero is expected to be rejected by an assertion.
        QCOMPARE(TStrUtils::OrdinalToText(1), QStringLiteral("1"));
        QCOMPARE(TStrUtils::OrdinalToText(9), QStringLiteral("9"));
        QCOMPARE(TStrUtils::OrdinalToText(12), QStringLiteral("12"));
        QVERIFY(KqTest::RaisesAssertion([] { TStrUtils::OrdinalToText(0); }));
        // Mode 0 lowers the text, mode 1 raises it, and mode 2 capitalises only the first letter
        // and lowers the rest. Empty text stays empty, and mode 3 is expected to raise an
        // assertion.
        QCOMPARE(TStrUtils::ChangeCase(QStringLiteral("hELLO wORLD"), 0), QStringLiteral("hello world"));
        QCOMPARE(TStrUtils::ChangeCase(QStringLiteral("hELLO wORLD"), 1), QStringLiteral("HELLO WORLD"));
        QCOMPARE(TStrUtils::ChangeCase(QStringLiteral("hELLO wORLD"), 2), QStringLiteral("Hello world"));
        QCOMPARE(TStrUtils::ChangeCase(QString(), 2), QString());
        QVERIFY(KqTest::RaisesAssertion([] { TStrUtils::ChangeCase(QStringLiteral("x"), 3); }));
        // Each classification is ASCII-only: full-width 7 (U+FF17) is no digit, é (U+00E9) is no
        // letter, and 127 is not printable.
        QVERIFY(TCharUtils::IsDigit(QLatin1Char('7')) && !TCharUtils::IsDigit(QChar(0xFF17))); // full-width 7
        QVERIFY(TCharUtils::IsLetter(QLatin1Char('z')) && !TCharUtils::IsLetter(QChar(0x00E9)));
        QVERIFY(TCharUtils::IsPrintableAscii(QLatin1Char('~')) && !TCharUtils::IsPrintableAscii(QChar(127)));
    }

    void hexEncoding()
    {
        // Each byte is written low nibble first: 'A' is 0x41 and gives "14", and 0x3C gives "C3",
        // while 0xFF reads the same either way.
        QCOMPARE(TStrUtils::HexEncode(QStringLiteral("A")), QStringLiteral("14"));
        QCOMPARE(TStrUtils::HexEncodeBytes(QByteArray("\x00\xff\x3c", 3)), QStringLiteral("00FFC3"));
        QCOMPARE(TStrUtils::HexDecodeBytes(QStringLiteral("00FFC3")), QByteArray("\x00\xff\x3c", 3));
        QCOMPARE(TStrUtils::HexDecode(QStringLiteral("14")), QStringLiteral("A"));
        // An odd number of hex characters decodes to an empty string.
        QCOMPARE(TStrUtils::HexDecode(QStringLiteral("141")), QString());
        const QString chinese = QStringLiteral("个人信息");
        // HexEncode works on the UTF-8 bytes: four Chinese characters of three bytes each give 12
        // bytes, which become 24 hex characters.
        QCOMPARE(TStrUtils::HexEncode(chinese).size(), chinese.toUtf8().size() * 2);
        QCOMPARE(TStrUtils::HexDecode(TStrUtils::HexEncode(chinese)), chinese);
        // Characters that are no hex digits still decode to some byte.
        QCOMPARE(TStrUtils::HexDecodeBytes(QStringLiteral("zz")).size(), 1);
    }

    // ---- files

    void canOpenExclusively()
    {
        // The new name must not exist yet, as the next check confirms.
        const QString name = KqTest::NewTempFileName(QStringLiteral(".qvf"));
        QVERIFY(!QFileInfo::exists(name));
        QString reason;
        QVERIFY(TFileUtils::CanOpenExclusively(name, reason)); // missing in a writable folder: free
        QVERIFY(reason.isEmpty());
        QVERIFY(!QFileInfo::exists(name)); // and asking created nothing

        // An empty file is created so that a separate descriptor can lock it.
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Another open file holding the lock, as an open data file does.
        const int holder = ::open(QFile::encodeName(name).constData(), O_RDWR);
        QVERIFY(holder >= 0);
        // LOCK_EX | LOCK_NB takes an exclusive flock without waiting, and a result of 0 means the
        // lock is held. While it is held, the reason text names the file and is compared word for
        // word.
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        QVERIFY(!TFileUtils::CanOpenExclusively(name, reason));
        QCOMPARE(reason, QStringLiteral("文件 %1 正被其他程序打开，不能被覆盖。").arg(name));
        ::close(holder);
        // Closing the descriptor releases the flock, so the overload without a reason now
        // succeeds.
        QVERIFY(TFileUtils::CanOpenExclusively(name));

        // The path lies under folders that do not exist. The check after the call confirms that no
        // folders were created.
        const QString noFolder = KqTest::TempPath() + QStringLiteral("/no/such/folder/x.qvf");
        QVERIFY(!TFileUtils::CanOpenExclusively(noFolder, reason));
        QVERIFY2(reason.contains(QStringLiteral("不存在")), qPrintable(reason));
        QVERIFY(!QFileInfo::exists(KqTest::TempPath() + QStringLiteral("/no")));

        // The root user is not stopped by permission bits, so the read-only cases would not fail
        // under root and are skipped there.
        if (::geteuid() != 0)
        {
            // Not writable is told as such, not as "in use".
            QVERIFY(TFileUtils::SetFileReadOnly(name, true));
            // A read-only file gives a reason about permissions, not the in-use text.
            QVERIFY(!TFileUtils::CanOpenExclusively(name, reason));
            QVERIFY2(reason.contains(QStringLiteral("权限")), qPrintable(reason));

            const QString lockedFolder = KqTest::TempPath() + QStringLiteral("/readonly-folder");
            QVERIFY(QDir().mkpath(lockedFolder));
            // Read and execute only, so no new file can be created inside the folder.
            QVERIFY(QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const QString inLocked = lockedFolder + QStringLiteral("/new.qvf");
            QVERIFY(!TFileUtils::CanOpenExclusively(inLocked, reason));
            QVERIFY2(reason.contains(QStringLiteral("权限")), qPrintable(reason));
            QVERIFY(!QFileInfo::exists(inLocked));
            // Owner write is restored so the temporary folder can be cleared afterwards.
            QFile::setPermissions(lockedFolder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // An empty name is refused.
        QVERIFY(!TFileUtils::CanOpenExclusively(QString(), reason));
    }

    void fileAttributes()
    {
        const QString name = KqTest::NewTempFileName(QStringLiteral(".txt"));
        QVERIFY(!TFileUtils::SetFileReadOnly(name, true)); // missing
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The starting mode is read and write for owner and group and read for others, so the test
        // can tell which bits are changed.
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther);
        // Setting read-only clears every write bit and keeps the read bits.
        QVERIFY(TFileUtils::SetFileReadOnly(name, true));
        QFileDevice::Permissions permissions = QFile::permissions(name);
        QVERIFY(!(permissions & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
        QVERIFY(permissions & QFileDevice::ReadGroup); // the others are kept
        // Clearing read-only gives the owner write access back. Write for others, never set
        // before, stays off.
        QVERIFY(TFileUtils::SetFileReadOnly(name, false));
        permissions = QFile::permissions(name);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QVERIFY(!(permissions & QFileDevice::WriteOther));
        // SetFileHidden is expected to report true for an existing file and false for a missing
        // one.
        QVERIFY(TFileUtils::SetFileHidden(name, true));
        QVERIFY(!TFileUtils::SetFileHidden(name + QStringLiteral(".missing"), true));
    }

    void fileNamesAndFolders()
    {
        // Only the last extension is removed, and a name without a dot stays whole.
        QCOMPARE(TFileUtils::ExtractFileNameNoExt(QStringLiteral("/home/u/数据.备份.qvf")),
                 QStringLiteral("数据.备份"));
        QCOMPARE(TFileUtils::ExtractFileNameNoExt(QStringLiteral("/usr/bin/infokeeper")), QStringLiteral("infokeeper"));
        // The temporary path ends with a slash, so file names can be appended directly.
        QVERIFY(TFileUtils::GetTempPath().endsWith(QLatin1Char('/')));

        // Each call creates a file (checked with exists below) whose name starts with "KQT" in the
        // temporary path, and two calls give different names. The test removes both files.
        const QString first = TFileUtils::GetTempFileName();
        const QString second = TFileUtils::GetTempFileName();
        QVERIFY(!first.isEmpty() && first != second);
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("KQT")));
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(TFileUtils::GetTempPath()).absolutePath());
        QVERIFY(QFileInfo::exists(first));
        QFile::remove(first);
        QFile::remove(second);

        // The documents folder is removed first, so GetMyDocumentsFolder must create it again, as
        // the isDir check confirms.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir(documents).removeRecursively();
        QCOMPARE(TFileUtils::GetMyDocumentsFolder(), documents);
        QVERIFY(QFileInfo(documents).isDir());
    }

    void findFiles()
    {
        const QString folder = KqTest::TempPath() + QStringLiteral("/find");
        // A folder named "sub.ini" makes the "*.ini" pattern match a directory as well.
        QDir().mkpath(folder + QStringLiteral("/sub.ini"));
        for (const char *name : {"Contact.ini", "Diary.INI", ".hidden.ini", "readme.txt", "locked.ini"})
        {
            // Each QFile closes at the end of its scope, leaving empty files.
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Owner read only, making locked.ini the single read-only match.
        QFile::setPermissions(folder + QStringLiteral("/locked.ini"), QFileDevice::ReadOwner);
        // Strips the folder prefix and sorts, so the comparison does not depend on the order
        // FindFiles returns. A path outside the folder is marked so that it shows up in a failed
        // comparison.
        const auto names = [&](int AAttr) {
            QStringList result = TFileUtils::FindFiles(folder, QStringLiteral("*.ini"), AAttr);
            const QString prefix = folder + QLatin1Char('/');
            for (QString &path : result)
                path = path.startsWith(prefix) ? path.mid(prefix.size()) : QStringLiteral("outside: ") + path;
            result.sort();
            return result;
        };
        // Regular files match, including the hidden and read-only ones, but the folder does not.
        // "Diary.INI" shows the pattern ignores case, and "readme.txt" is left out.
        QCOMPARE(names(faArchive), (QStringList{".hidden.ini", "Contact.ini", "Diary.INI", "locked.ini"}));
        QCOMPARE(names(faReadOnly), QStringList{"locked.ini"});
        QCOMPARE(names(faHidden), QStringList{".hidden.ini"});
        QCOMPARE(names(faDirectory), QStringList{"sub.ini"});
        // Combined flags return the union of both matches.
        QCOMPARE(names(faReadOnly | faDirectory), (QStringList{"locked.ini", "sub.ini"}));
        // faAnyFile returns every match, directories included.
        QCOMPARE(names(faAnyFile), (QStringList{".hidden.ini", "Contact.ini", "Diary.INI", "locked.ini", "sub.ini"}));
    }

    // ---- null values and dates

    void nullValues()
    {
        // These checks treat 3000000.0 as the null date. An offset of 1e-7 days (about 8.6 ms) is
        // still null, while one second (1/86400) and 0 are not.
        QVERIFY(TDBUtils::IsNullDate(3000000.0));
        QVERIFY(TDBUtils::IsNullDateTime(3000000.0 + 1e-7));
        QVERIFY(TDBUtils::IsNullTime(NullDateTime));
        QVERIFY(!TDBUtils::IsNullDate(3000000.0 + 1.0 / 86400));
        QVERIFY(!TDBUtils::IsNullDate(0));
        // MinInt is the integer null, while 0 is an ordinary value.
        QVERIFY(TDBUtils::IsNullInt(MinInt));
        QVERIFY(!TDBUtils::IsNullInt(0));
        // TDateUtils agrees with TDBUtils that NullDateTime is null.
        QVERIFY(TDateUtils::IsNullDate(NullDateTime));
    }

    void sameDateTimeParts()
    {
        const TDateTime morning = At(2024, 3, 5, 9, 0);
        const TDateTime evening = At(2024, 3, 5, 21, 0);
        QVERIFY(TDateUtils::SameDate(morning, evening));
        QVERIFY(!TDateUtils::SameDate(morning, At(2024, 3, 6, 9, 0)));
        // Two nulls have the same date, but a null and a real date never do, in either order.
        QVERIFY(TDateUtils::SameDate(NullDateTime, NullDateTime));
        QVERIFY(!TDateUtils::SameDate(NullDateTime, morning));
        QVERIFY(!TDateUtils::SameDate(morning, NullDateTime));
        // SameTime ignores the date part.
        QVERIFY(TDateUtils::SameTime(morning, At(2030, 1, 1, 9, 0)));
        QVERIFY(!TDateUtils::SameTime(morning, evening));
        // 0.4 / 86400000 of a day is 0.4 ms and still counts as the same moment, while 2 ms does
        // not.
        QVERIFY(TDateUtils::SameDateTime(morning, morning + 0.4 / 86400000));
        QVERIFY(!TDateUtils::SameDateTime(morning, morning + 2.0 / 86400000));
        QVERIFY(!TDateUtils::SameDateTime(NullDateTime, morning));

        // DateOf keeps whole days, and TimeOf returns the fraction, 21/24 = 0.875.
        QCOMPARE(TDateUtils::DateOf(evening), EncodeDate(2024, 3, 5));
        QVERIFY(qAbs(TDateUtils::TimeOf(evening) - 21.0 / 24) < 1e-9);
        // The date comes from the first argument and the time of day from the second.
        QVERIFY(TDateUtils::SameDateTime(TDateUtils::CombineDateTime(At(2001, 2, 3, 4, 5), evening),
                                         At(2001, 2, 3, 21, 0)));
        // Before the base date the time still counts forward from the day's start.
        const TDateTime early = QDateTimeToDateTime(QDateTime(QDate(1899, 12, 28), QTime(6, 0), Qt::UTC));
        QCOMPARE(DateTimeToQDateTime(TDateUtils::CombineDateTime(early, evening)),
                 QDateTime(QDate(1899, 12, 28), QTime(21, 0), Qt::UTC));
        // DateOf leaves the null value as it is instead of truncating it.
        QCOMPARE(TDateUtils::DateOf(NullDateTime), NullDateTime);

        int y = 0, m = 0, d = 0;
        TDateUtils::DecodeDate(evening, y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({2024, 3, 5}));
        QCOMPARE(TDateUtils::FirstDayOfMonth(2024, 2), EncodeDate(2024, 2, 1));
        // 2024 is a leap year, so February ends on the 29th. December ends on the 31st without
        // spilling into the next year.
        QCOMPARE(TDateUtils::LastDayOfMonth(2024, 2), EncodeDate(2024, 2, 29));
        QCOMPARE(TDateUtils::LastDayOfMonth(2023, 12), EncodeDate(2023, 12, 31));
    }

    void minutesDiff_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<qint64>("expected");
        // 10:05:59 minus 10:04:01 gives 1 minute, the reversed order gives -1, and 00:10 minus
        // 23:50 of the day before gives 20. A null argument gives 0.
        QTest::newRow("seconds ignored") << At(2024, 3, 5, 10, 5, 59) << At(2024, 3, 5, 10, 4, 1) << qint64(1);
        QTest::newRow("negative") << At(2024, 3, 5, 10, 4, 1) << At(2024, 3, 5, 10, 5, 59) << qint64(-1);
        QTest::newRow("across days") << At(2024, 3, 6, 0, 10) << At(2024, 3, 5, 23, 50) << qint64(20);
        QTest::newRow("null") << NullDateTime << At(2024, 3, 5) << qint64(0);
    }
    void minutesDiff()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(qint64, expected);
        QCOMPARE(TDateUtils::MinutesDiff(a, b), expected);
    }

    void nextHalfHour_data()
    {
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("expected");
        // The result is the next full or half hour strictly after now: 09:30 gives 10:00 and
        // 09:29:59 gives 09:30. 23:45 on 31 December rolls over to midnight of the new year.
        QTest::newRow("23:45") << At(2024, 12, 31, 23, 45) << At(2025, 1, 1, 0, 0);
        QTest::newRow("09:10") << At(2024, 3, 5, 9, 10) << At(2024, 3, 5, 9, 30);
        QTest::newRow("09:30") << At(2024, 3, 5, 9, 30) << At(2024, 3, 5, 10, 0);
        QTest::newRow("09:29:59") << At(2024, 3, 5, 9, 29, 59) << At(2024, 3, 5, 9, 30);
    }
    void nextHalfHour()
    {
        QFETCH(double, now);
        QFETCH(double, expected);
        // SameDateTime is used because day fractions built in different ways may differ in their
        // last bits.
        QVERIFY(TDateUtils::SameDateTime(TDateUtils::NextHalfHour(now), expected));
    }

    void localeTexts()
    {
        // Times use two-digit hours and minutes. Date and time text uses year/month/day without
        // leading zeros and a 24-hour clock.
        QCOMPARE(TDateUtils::FormatTime(At(2024, 3, 5, 9, 5)), QStringLiteral("09:05"));
        QCOMPARE(TDateUtils::DateTimeToText(At(2024, 3, 5, 21, 30)), QStringLiteral("2024/3/5 21:30"));
        // Days 1 to 7 run from Monday to Sunday. Day 0 is expected to raise an assertion.
        QCOMPARE(TCalendarUtils::GetDayName(1), QStringLiteral("星期一"));
        QCOMPARE(TCalendarUtils::GetDayName(7), QStringLiteral("星期日"));
        QVERIFY(KqTest::RaisesAssertion([] { TCalendarUtils::GetDayName(0); }));
        // Without a format argument the result is 1, the code dateOrder_data gives for year,
        // month, day.
        QCOMPARE(TCalendarUtils::GetDateOrder(), 1);
    }

    void dateOrder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("expected");
        // The codes 1 to 6 number the six possible orders of year, month and day in the format.
        QTest::newRow("Y-M-D") << "yyyy/M/d" << 1;
        QTest::newRow("Y-D-M") << "yy-dd-MM" << 2;
        QTest::newRow("M-Y-D") << "MMM yyyy d" << 3;
        QTest::newRow("M-D-Y") << "M/d/yyyy" << 4;
        QTest::newRow("D-Y-M") << "d yyyy M" << 5;
        QTest::newRow("D-M-Y") << "dd.MM.yyyy" << 6;
        // A format without a year is expected to give 4.
        QTest::newRow("no year") << "d/M" << 4;
    }
    void dateOrder()
    {
        QFETCH(QString, format);
        QFETCH(int, expected);
        QCOMPARE(TCalendarUtils::GetDateOrder(format), expected);
    }

    // ---- weekdays

    void weekdaySets()
    {
        const quint8 workdays = Days({1, 2, 3, 4, 5});
        QCOMPARE(workdays, quint8(62));
        // Inverting flips only bits 1 to 7, so the workdays become Saturday and Sunday with bit 0
        // still clear.
        QCOMPARE(TCalendarUtils::InvertWeekdays(workdays), Days({6, 7}));
        QCOMPARE(TCalendarUtils::CountWeekdays(workdays), 5);
        QCOMPARE(TCalendarUtils::CountWeekdays(0xFF), 7); // bit 0 is no day
        // Of days 4 to 7, only Thursday and Friday are workdays, giving 2. A reversed range counts
        // nothing.
        QCOMPARE(TCalendarUtils::CountWeekdaysInRange(workdays, 4, 7), 2);
        QCOMPARE(TCalendarUtils::CountWeekdaysInRange(workdays, 5, 4), 0);
        // Sunday, day 7, wraps to Monday, day 1.
        QCOMPARE(TCalendarUtils::NextWeekday(7), 1);
        QCOMPARE(TCalendarUtils::NextWeekday(3), 4);

        const TDateTime saturday = At(2024, 3, 9, 15, 0);
        QCOMPARE(TCalendarUtils::DayOfTheWeek(saturday), 6);
        QVERIFY(!TCalendarUtils::IsWorkday(workdays, saturday));
        QVERIFY(TCalendarUtils::IsRestDay(TCalendarUtils::InvertWeekdays(workdays), saturday));
        // The next workday after Saturday, 9 March, is Monday, 11 March.
        QCOMPARE(TCalendarUtils::NextDayInWeekdays(workdays, saturday), EncodeDate(2024, 3, 11));
        QCOMPARE(TCalendarUtils::NextDayInWeekdays(Days({6}), saturday), EncodeDate(2024, 3, 16)); // strictly after
        // An empty set, or one with only bit 0, holds no day, so the result is null.
        QCOMPARE(TCalendarUtils::NextDayInWeekdays(0, saturday), NullDateTime);
        QCOMPARE(TCalendarUtils::NextDayInWeekdays(0x01, saturday), NullDateTime);

        // Listing starts at the given first day of the week, so 7 puts Sunday first. An empty set
        // gives empty text.
        QCOMPARE(TCalendarUtils::WeekdaysToText(Days({1, 3, 7}), 7), QStringLiteral("星期日, 星期一, 星期三"));
        QCOMPARE(TCalendarUtils::WeekdaysToText(Days({1, 3, 7}), 1), QStringLiteral("星期一, 星期三, 星期日"));
        QCOMPARE(TCalendarUtils::WeekdaysToText(0, 1), QString());
    }

    void weekdayInWeek_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("firstDayOfWeek");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expected");
        // 2024-03-06 is a Wednesday.
        QTest::newRow("itself") << 3 << 1 << QDate(2024, 3, 6) << QDate(2024, 3, 6);
        // A Monday week runs from 4 to 10 March. A Sunday week runs from 3 to 9 March, giving 3
        // March for Sunday and 9 March for Saturday. A week starting on Wednesday (3) runs from 6
        // to 12 March, so Friday is 8 March.
        QTest::newRow("earlier in a Monday week") << 1 << 1 << QDate(2024, 3, 6) << QDate(2024, 3, 4);
        QTest::newRow("later in a Monday week") << 7 << 1 << QDate(2024, 3, 6) << QDate(2024, 3, 10);
        QTest::newRow("Sunday in a Sunday week") << 7 << 7 << QDate(2024, 3, 6) << QDate(2024, 3, 3);
        QTest::newRow("Saturday in a Sunday week") << 6 << 7 << QDate(2024, 3, 6) << QDate(2024, 3, 9);
        QTest::newRow("date is the first day") << 5 << 3 << QDate(2024, 3, 6) << QDate(2024, 3, 8);
    }
    void weekdayInWeek()
    {
        QFETCH(int, weekday);
        QFETCH(int, firstDayOfWeek);
        QFETCH(QDate, date);
        QFETCH(QDate, expected);
        // Rows hold plain QDates, and the conversions both ways keep them readable.
        QCOMPARE(DateTimeToQDate(TCalendarUtils::GetWeekdayInWeek(weekday, firstDayOfWeek, QDateToDateTime(date))),
                 expected);
    }

    // ---- week numbers

    void weekOfYearRule3IsIso8601()
    {
        // With weeks from Monday and the four-day rule every day must carry its ISO 8601 week.
        for (QDate day(1990, 1, 1); day <= QDate(2040, 12, 31); day = day.addDays(1))
        {
            // Weeks start on Monday (1) under rule 3, and QDate::weekNumber gives the ISO 8601
            // week. The loop covers about 18,600 days, including years with 53 weeks, and QFAIL
            // stops at the first mismatch, naming the date and both weeks.
            const int week = TCalendarUtils::WeekOfYear(1, 3, QDateToDateTime(day));
            if (week != day.weekNumber())
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                     .arg(day.toString(Qt::ISODate))
                                     .arg(week)
                                     .arg(day.weekNumber())));
        }
    }

    void weekOfYear_data()
    {
        QTest::addColumn<int>("firstDayOfWeek");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("expected");
        // 2015-01-01 is a Thursday.
        QTest::newRow("rule 3: Dec 29 in next year's week 1") << 1 << 3 << QDate(2014, 12, 29) << 1;
        QTest::newRow("rule 2: Dec 29 stays") << 1 << 2 << QDate(2014, 12, 29) << 52;
        QTest::newRow("rule 1: Dec 29 in next year's week 1") << 1 << 1 << QDate(2014, 12, 29) << 1;
        QTest::newRow("rule 1: Jan 1 is week 1") << 1 << 1 << QDate(2015, 1, 1) << 1;
        // Under rule 1 the partial first week counts, so 5 January already starts week 2.
        QTest::newRow("rule 1: Jan 5 is week 2") << 1 << 1 << QDate(2015, 1, 5) << 2;
        // Rule 0 is expected to give the same week as rule 1 here.
        QTest::newRow("rule 0 reads the locale's rule 1") << 1 << 0 << QDate(2015, 1, 5) << 2;
        // Rule 2: the days before the first full week belong to the previous year's last week.
        QTest::newRow("rule 2: Jan 4 before the first full week") << 1 << 2 << QDate(2015, 1, 4) << 52;
        QTest::newRow("rule 2: Jan 5 starts week 1") << 1 << 2 << QDate(2015, 1, 5) << 1;
        QTest::newRow("rule 2: Jan 11 still week 1") << 1 << 2 << QDate(2015, 1, 11) << 1;
        QTest::newRow("rule 2: Jan 12 week 2") << 1 << 2 << QDate(2015, 1, 12) << 2;
        // 1 January 2016 is a Friday, and its Monday week holds only three days of 2016, so rule 3
        // keeps it in week 53 of 2015.
        QTest::newRow("rule 3: Jan 1 2016 in week 53") << 1 << 3 << QDate(2016, 1, 1) << 53;
        // Weeks from Sunday: 2017-01-01 is a Sunday, so every rule starts there.
        QTest::newRow("Sunday weeks, rule 2") << 7 << 2 << QDate(2017, 1, 7) << 1;
        // Saturday, 7 January, ends week 1, and Sunday, 8 January, starts week 2.
        QTest::newRow("Sunday weeks, rule 2, next week") << 7 << 2 << QDate(2017, 1, 8) << 2;
        QTest::newRow("Sunday weeks, rule 3, Dec 31 2016") << 7 << 3 << QDate(2016, 12, 31) << 52;
        // 31 December 2016 falls in the Sunday week of 25 to 31 December. Rule 1 counts the week
        // of 27 December 2015 to 2 January 2016 as week 1, giving 53. That week holds only two
        // days of 2016, so rule 3 starts on 3 January and gives 52.
        QTest::newRow("Sunday weeks, rule 1, Dec 31 2016") << 7 << 1 << QDate(2016, 12, 31) << 53;
    }
    void weekOfYear()
    {
        QFETCH(int, firstDayOfWeek);
        QFETCH(int, rule);
        QFETCH(QDate, date);
        QFETCH(int, expected);
        QCOMPARE(TCalendarUtils::WeekOfYear(firstDayOfWeek, rule, QDateToDateTime(date)), expected);
    }

    void weekAndDayOfYearRejectTimes()
    {
        // Both functions expect a bare date: any time part, even one minute, is expected to raise
        // an assertion, and so is rule 4.
        QVERIFY(KqTest::RaisesAssertion([] { TCalendarUtils::WeekOfYear(1, 1, At(2024, 3, 5, 12, 0)); }));
        QVERIFY(KqTest::RaisesAssertion([] { TCalendarUtils::DayOfYear(At(2024, 3, 5, 0, 1)); }));
        QVERIFY(KqTest::RaisesAssertion([] { TCalendarUtils::WeekOfYear(1, 4, EncodeDate(2024, 3, 5)); }));
        // Days of the year start at 1, and leap year 2024 ends on day 366.
        QCOMPARE(TCalendarUtils::DayOfYear(EncodeDate(2024, 1, 1)), 1);
        QCOMPARE(TCalendarUtils::DayOfYear(EncodeDate(2024, 12, 31)), 366);
    }

    // ---- numbers and fonts

    void floatComparisons()
    {
        // With the default tolerance, 0.1 + 0.2 equals 0.3, so it is neither greater nor smaller.
        QVERIFY(TMathUtils::SameValue(0.1 + 0.2, 0.3));
        QVERIFY(!TMathUtils::IsGreater(0.1 + 0.2, 0.3));
        QVERIFY(TMathUtils::IsGreaterOrEqual(0.3, 0.1 + 0.2));
        // The third argument is the tolerance: 0.96 lies within 0.05 of 1.0, so 1.0 is not greater
        // than it.
        QVERIFY(TMathUtils::IsGreater(1.0, 0.9, 0.05));
        QVERIFY(!TMathUtils::IsGreater(1.0, 0.96, 0.05));
        QVERIFY(TMathUtils::IsLess(0.9, 1.0, 0.05));
        // 1.04 counts as less than or equal to 1.0 within 0.05, but 1.06 does not.
        QVERIFY(TMathUtils::IsLessOrEqual(1.04, 1.0, 0.05));
        QVERIFY(!TMathUtils::IsLessOrEqual(1.06, 1.0, 0.05));
        // The long double comparison sees a difference of 1e-10 but treats 1e-18 as equal.
        QVERIFY(TMathUtils::IsLessExtended(1.0L, 1.0L + 1e-10L));
        QVERIFY(!TMathUtils::IsLessExtended(1.0L, 1.0L + 1e-18L));
    }

    void fontText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        // The text format is a quoted family, the point size, style names joined by "|" in
        // brackets, and a colour in brackets. Standard colours use names such as clRed, and others
        // are written as #RRGGBB.
        QTest::newRow("bold italic red") << "宋体" << 9 << true << true << false << false << QColor(Qt::red)
                                         << "\"宋体\", 9, [Bold|Italic], [clRed]";
        QTest::newRow("plain, other colour")
            << "WenQuanYi Micro Hei" << 12 << false << false << false << false << QColor(0x12, 0x34, 0x56)
            << "\"WenQuanYi Micro Hei\", 12, [], [#123456]";
        QTest::newRow("all styles, blanks in name")
            << "Noto Sans CJK SC" << 20 << true << true << true << true << QColor(Qt::black)
            << "\"Noto Sans CJK SC\", 20, [Bold|Italic|Underline|Strikeout], [clBlack]";
    }
    void fontText()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QFont font(family, size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        // The third argument true adds the colour bracket. fontTextEdges shows the text without
        // it.
        QCOMPARE(TFontUtils::FontToText(font, color, true), text);

        // The target starts with a different family and size and with bold and underline inverted,
        // so the round trip proves that every field is written.
        QFont read(QStringLiteral("Other"), 5);
        read.setBold(!bold); // styles are cleared before they are read
        read.setUnderline(!underline);
        QColor readColor(Qt::green);
        TFontUtils::TextToFont(text, read, readColor, true);
        QCOMPARE(read.family(), family);
        QCOMPARE(read.pointSize(), size);
        QCOMPARE(read.bold(), bold);
        QCOMPARE(read.italic(), italic);
        QCOMPARE(read.underline(), underline);
        QCOMPARE(read.strikeOut(), strikeOut);
        QCOMPARE(readColor, color);
    }

    void fontTextEdges()
    {
        QFont font(QStringLiteral("宋体"), 9);
        // The short form is the family without quotes and the size.
        QCOMPARE(TFontUtils::FontToShortText(font), QStringLiteral("宋体, 9"));
        QCOMPARE(TFontUtils::FontToText(font), QStringLiteral("\"宋体\", 9, []"));
        QFont pixels(QStringLiteral("宋体"));
        pixels.setPixelSize(12);
        // Pixels are turned into points at 96 dpi: 12 × 72 / 96 = 9.
        QCOMPARE(TFontUtils::FontToShortText(pixels), QStringLiteral("宋体, 9")); // 12 pixels at 96 dpi

        // Colour spellings that other writers use.
        QCOMPARE(TFontUtils::TextToColor(QStringLiteral("clWindowText")), QColor(Qt::black));
        // The "$" form puts red in the lowest byte, so "$000000FF" is red. "clWindowText" maps to
        // black. "$FF000008" and unknown names give an invalid QColor.
        QCOMPARE(TFontUtils::TextToColor(QStringLiteral("$000000FF")), QColor(Qt::red));
        QVERIFY(!TFontUtils::TextToColor(QStringLiteral("$FF000008")).isValid());
        QVERIFY(!TFontUtils::TextToColor(QStringLiteral("nonsense")).isValid());

        // A damaged text changes what it could read and leaves the rest.
        QFont damaged(QStringLiteral("Old"), 7);
        damaged.setBold(true);
        QColor color(Qt::blue);
        // The size "abc" cannot be read. The family is taken, but size 7 is kept, bold is not
        // reset and the colour stays blue.
        TFontUtils::TextToFont(QStringLiteral("\"新字体\", abc, [Italic], [clRed]"), damaged, color, true);
        QCOMPARE(damaged.family(), QStringLiteral("新字体"));
        QCOMPARE(damaged.pointSize(), 7);
        QVERIFY(damaged.bold());
        QCOMPARE(color, QColor(Qt::blue));
        // Empty text changes nothing.
        TFontUtils::TextToFont(QString(), damaged, color, true);
        QCOMPARE(damaged.family(), QStringLiteral("新字体"));
    }

    // ---- desktop entries

    // An argument quoted for an Exec line so that a launcher reads it back as it was: the entry's
    // string value is unescaped first (each backslash written as two), then the quoted argument
    // (a backslash before each of the four characters special inside the quotes); "%" is doubled.
    void quoteExecArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain path") << "/opt/infokeeper/infokeeper"
                                    << "\"/opt/infokeeper/infokeeper\"";
        QTest::newRow("blanks and Chinese") << "/opt/个人 程序/infokeeper"
                                            << "\"/opt/个人 程序/infokeeper\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        // A double quote first gets a backslash for the quoted argument, and that backslash is
        // then doubled for the string value, giving two backslashes before the quote.
        QTest::newRow("double quote") << "a\"b"
                                      << "\"a\\\\\"b\"";
        QTest::newRow("backtick") << "a`b"
                                  << "\"a\\\\`b\"";
        QTest::newRow("dollar") << "a$b"
                                << "\"a\\\\$b\"";
        // A backslash becomes "\\" for the quoted argument, and each of those is doubled for the
        // string value, so "a\b" ends up with four backslashes between a and b.
        QTest::newRow("backslash") << "a\\b"
                                   << "\"a\\\\\\\\b\"";
        QTest::newRow("backslash last") << "/opt/a\\"
                                        << "\"/opt/a\\\\\\\\\"";
        // "%" is doubled, and a single quote needs no escape inside double quotes.
        QTest::newRow("percent") << "100%x"
                                 << "\"100%%x\"";
        QTest::newRow("single quote") << "it's"
                                      << "\"it's\"";
    }
    void quoteExecArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        // Every argument is wrapped in double quotes, even a plain or empty one.
        QCOMPARE(TRegistryUtils::QuoteExecArgument(argument), quoted);
    }
};

// The test class declares Q_OBJECT in this source file, so its moc output is included below. QTest
// uses that meta-object data to find the private slots.
KQ_TEST_MAIN(TestKqUtils)
#include "tst_kqUtils.moc"
