/*
 * Exercises TMRUItemsManager's per-user list files through its static calls. GetFileName places
 * each list's file, and WriteItems writes a list as given. SaveItems and the named Save helpers
 * merge the caller's values into what the file already holds, and LoadItems and the named Load
 * helpers read it back. Three helpers read raw bytes, write raw bytes and delete a list's path, so
 * that each case can start from a known file. The Companies and Merge lists are shared by several
 * cases, so each case writes the file it needs before loading. TScriptedDialogService collects the
 * failure message in its MessageBoxes list so the case can read it.
 */
#include "platform/system/DialogService.h"
#include "KqTest.h"
#include "shell/editwindow/MRUItemsManager.h"
#include "model/options/Options.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

// The recently used input lists on disk: merging (stored values stay in their order, new ones go to
// the end), failures reported instead of thrown, and damaged files read without harm.
class TestMRUItemsManager : public QObject
{
    Q_OBJECT

    static QByteArray FileBytes(const QString &AName)
    {
        QFile file(TMRUItemsManager::GetFileName(AName));
        // Returns an empty array when the file can't be opened, so a missing file compares equal
        // to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Truncate makes the file hold exactly ABytes, even when an earlier case left a longer file
    // under the same name.
    static void WriteRaw(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(TMRUItemsManager::GetFileName(AName));
        // QVERIFY here returns only from this helper, so the calling case still runs on after a
        // failed open, with the failure recorded.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(ABytes), ABytes.size());
    }

    static void Remove(const QString &AName)
    {
        const QString fileName = TMRUItemsManager::GetFileName(AName);
        // Permissions go back to owner read and write first, so a read-only file left behind does
        // not stop the removal.
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(fileName);
        // Handles a folder standing at the list's path, as failedWriteIsReportedNotThrown creates
        // one there.
        QDir(fileName).removeRecursively();
    }

private slots:
    void filesLiveInThePerUserFolder()
    {
        const QString fileName = TMRUItemsManager::GetFileName(QStringLiteral("Companies"));
        // The file name is the MRU folder plus the list name plus .txt, for example Companies
        // gives the MRU folder followed by Companies.txt, so the folder string must already end
        // with a separator.
        QCOMPARE(fileName, TAppInfo::GetMRUItemsFolder() + QStringLiteral("Companies.txt"));
        QVERIFY(fileName.startsWith(TAppInfo::GetUserDataFolder()));
        QVERIFY(QDir(TAppInfo::GetMRUItemsFolder()).exists());
    }

    void firstSaveWritesExactlyTheItems()
    {
        // Without a file, the first load is empty and the save has nothing to merge with.
        Remove(QStringLiteral("Departments"));
        QVERIFY(TMRUItemsManager::LoadDepartments().isEmpty());
        QVERIFY(TMRUItemsManager::SaveDepartments({QStringLiteral("研发部"), QStringLiteral("Sales")}));
        // The bytes fix the format: UTF-8 without a byte-order mark, and a CRLF after every value,
        // including the last.
        QCOMPARE(FileBytes(QStringLiteral("Departments")), QStringLiteral("研发部\r\nSales\r\n").toUtf8());
        QCOMPARE(TMRUItemsManager::LoadDepartments(), (QStringList{QStringLiteral("研发部"), QStringLiteral("Sales")}));
    }

    void mergeKeepsTheStoredOrderAndAppendsNewValues_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("expected");
        // B matches the stored b regardless of letter case, so only a is appended, and the stored
        // spelling b stays.
        QTest::newRow("new values at the end, letter case ignored")
            << QStringList{"b", "c"} << QStringList{"a", "B"} << QStringList{"b", "c", "a"};
        // Case is folded only against stored values: x and X are both new and both appended, while
        // C matches the stored c and is dropped.
        QTest::newRow("equal new values within one list are both added")
            << QStringList{"c"} << QStringList{"x", "X", "C"} << QStringList{"c", "x", "X"};
        QTest::newRow("a used value stays where it is stored")
            << QStringList{"甲", "乙", "丙"} << QStringList{"丙", "丁", "甲"} << QStringList{"甲", "乙", "丙", "丁"};
        // Empty and space-only values are dropped, and each CR or LF inside a value becomes one
        // space. The CRLF pair therefore gives two spaces, so a value never spans two lines of the
        // file.
        QTest::newRow("blank values and line breaks")
            << QStringList{"a"} << QStringList{"", "  ", "第一行\r\n第二行"} << QStringList{"a", "第一行  第二行"};
        // An empty items list leaves the stored list as it is, including K beside k, because
        // merging only adds.
        QTest::newRow("stored values are never removed")
            << QStringList{"k", "K", "l"} << QStringList{} << QStringList{"k", "K", "l"};
    }

    void mergeKeepsTheStoredOrderAndAppendsNewValues()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, items);
        QFETCH(QStringList, expected);
        QCOMPARE(TMRUItemsManager::MergeItems(stored, items), expected);

        // The same through the file.
        TMRUItemsManager::WriteItems(QStringLiteral("Merge"), stored, true);
        // Reading back must give the stored list unchanged, order and case duplicates included.
        QCOMPARE(TMRUItemsManager::LoadItems(QStringLiteral("Merge")), stored);
        // SaveItems merges with the file's content, so reading back must give the same list that
        // MergeItems returned above.
        QVERIFY(TMRUItemsManager::SaveItems(QStringLiteral("Merge"), items));
        QCOMPARE(TMRUItemsManager::LoadItems(QStringLiteral("Merge")), expected);
    }

    void useItemMovesAValueToTheFront()
    {
        QStringList items{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("Shenzhen")};
        // Shenzhen is found regardless of case and taken out, and the given spelling shenzhen goes
        // to the front. 北京 and 上海 keep their order.
        TMRUItemsManager::UseItem(items, QStringLiteral("shenzhen"));
        QCOMPARE(items, (QStringList{QStringLiteral("shenzhen"), QStringLiteral("北京"), QStringLiteral("上海")}));
        // A blank value is ignored, and the list keeps its three entries.
        TMRUItemsManager::UseItem(items, QStringLiteral("   "));
        QCOMPARE(items.size(), 3);
    }

    void replaceAndTheFirstSaveWriteTheItemsUnchanged()
    {
        TMRUItemsManager::WriteItems(QStringLiteral("Salutations"), {QStringLiteral("先生"), QStringLiteral("女士")});
        const QStringList items{QStringLiteral("博士"), QStringLiteral("先生"), QStringLiteral("博士"),
                                QStringLiteral("  "), QStringLiteral("教授\n")};
        // Replacing keeps duplicates such as the two 博士 and the caller's order. It still drops the
        // blank value, and turns the LF in 教授\n into one space.
        const QStringList written{QStringLiteral("博士"), QStringLiteral("先生"), QStringLiteral("博士"),
                                  QStringLiteral("教授 ")};
        // The file holds 先生 and 女士. With true as the third argument the save replaces them instead
        // of merging, which is why 女士 is gone on reload.
        QVERIFY(TMRUItemsManager::SaveItems(QStringLiteral("Salutations"), items, true));
        QCOMPARE(TMRUItemsManager::LoadSalutations(), written);
        Remove(QStringLiteral("Salutations"));
        // With no file left, the plain save has nothing to merge with, so it must write the same
        // list that the replace wrote.
        QVERIFY(TMRUItemsManager::SaveSalutations(items));
        QCOMPARE(TMRUItemsManager::LoadSalutations(), written);
    }

    void twoWindowsKeepEachOthersValues()
    {
        Remove(QStringLiteral("WorkPositions"));
        // The file starts with 经理 alone.
        TMRUItemsManager::WriteItems(QStringLiteral("WorkPositions"), {QStringLiteral("经理")}, true);
        // Both windows load the same list, each adds a value, then both close.
        QStringList first = TMRUItemsManager::LoadWorkPositions();
        // Both copies start equal, and each window then adds one value to its own copy.
        QStringList second = TMRUItemsManager::LoadWorkPositions();
        TMRUItemsManager::UseItem(first, QStringLiteral("主管"));
        TMRUItemsManager::UseItem(second, QStringLiteral("工程师"));
        QVERIFY(TMRUItemsManager::SaveWorkPositions(first));
        // This save merges into the file the first save wrote, so 主管 survives although second
        // never held it. A plain overwrite would lose it.
        QVERIFY(TMRUItemsManager::SaveWorkPositions(second));
        QCOMPARE(TMRUItemsManager::LoadWorkPositions(),
                 (QStringList{QStringLiteral("经理"), QStringLiteral("主管"), QStringLiteral("工程师")}));
    }

    void unchangedListIsNotWrittenAgain()
    {
        // Line ends this program never writes show whether the file was written again.
        WriteRaw(QStringLiteral("FindTexts"), QStringLiteral("张三\n李四\n").toUtf8());
        // The LF-only line ends are never written by SaveItems, so any rewrite would change them
        // to CRLF. An empty list and a list of one stored value add nothing, so the bytes must
        // stay the same.
        QVERIFY(TMRUItemsManager::SaveFindTexts({}));
        QVERIFY(TMRUItemsManager::SaveFindTexts({QStringLiteral("张三")}));
        QCOMPARE(FileBytes(QStringLiteral("FindTexts")), QStringLiteral("张三\n李四\n").toUtf8());
        // Another order of the stored values is no change; a new value is.
        QVERIFY(TMRUItemsManager::SaveFindTexts({QStringLiteral("李四"), QStringLiteral("张三")}));
        QCOMPARE(FileBytes(QStringLiteral("FindTexts")), QStringLiteral("张三\n李四\n").toUtf8());
        // 王五 is new, so the file is rewritten as the merge 张三, 李四, 王五 in the program's own CRLF
        // format.
        QVERIFY(TMRUItemsManager::SaveFindTexts({QStringLiteral("李四"), QStringLiteral("王五")}));
        QCOMPARE(FileBytes(QStringLiteral("FindTexts")), QStringLiteral("张三\r\n李四\r\n王五\r\n").toUtf8());
    }

    void failedWriteIsReportedNotThrown()
    {
        // A folder where the list file should be: no user can write the list there.
        Remove(QStringLiteral("SoundFiles"));
        // mkpath puts a directory at the list's file path, so opening that path as a file for
        // writing fails.
        QVERIFY(QDir().mkpath(TMRUItemsManager::GetFileName(QStringLiteral("SoundFiles"))));
        TScriptedDialogService dialogs;
        // Once installed, the scripted service takes the message boxes, and MessageBoxes records
        // each request.
        dialogs.Install();

        // WriteItems reports the failure only by throwing EMRUItemsError, and shows no box itself.
        QVERIFY_THROWS_EXCEPTION(
            EMRUItemsError, TMRUItemsManager::WriteItems(QStringLiteral("SoundFiles"), {QStringLiteral("/tmp/a.wav")}));
        QVERIFY(dialogs.MessageBoxes.isEmpty());

        bool saved = true;
        // SaveItems must catch that error, return false and show exactly one warning naming the
        // list. catch (...) turns any escaping exception into a case failure instead of ending the
        // run.
        try
        {
            saved = TMRUItemsManager::SaveSoundFiles({QStringLiteral("/tmp/a.wav")});
        }
        catch (...)
        {
            QFAIL("SaveItems must not throw");
        }
        QVERIFY(!saved);
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        const TMessageBoxRequest &box = dialogs.MessageBoxes.first();
        QCOMPARE(box.Icon, QMessageBox::Warning);
        // QVERIFY2 prints the actual text when the prefix does not match.
        QVERIFY2(box.Text.startsWith(QStringLiteral("无法保存最近使用的输入列表“SoundFiles”")), qPrintable(box.Text));
        QVERIFY(!box.Caption.isEmpty());
        // Removes the folder, so SoundFiles can be written again.
        Remove(QStringLiteral("SoundFiles"));
    }

    void damagedFilesLoadTheirGoodLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mixed line ends and a byte-order mark")
            << QByteArray("\xEF\xBB\xBFone\r\ntwo\nthree") << QStringList{"one", "two", "three"};
        // One line of 100000 bytes is dropped, and the lines before and after it still load.
        QTest::newRow("very long line") << QByteArray("ok\r\n") + QByteArray(100000, 'x') + QByteArray("\r\nfine\r\n")
                                        << QStringList{"ok", "fine"};
        // The length 31 is the count of all four lines (6 + 7 + 7 + 11), which keeps the NUL byte
        // and everything after it in the array. Only the first and last lines load.
        QTest::newRow("binary") << QByteArray("good\r\n\x00\x01\x02\xFF\xFE\r\n\x1B[31m\r\nalso good\r\n", 31)
                                << QStringList{"good", "also good"};
        // The text is encoded as GB18030 instead of UTF-8, and loading must still give both city
        // names.
        QStringEncoder gbk("GB18030");
        QTest::newRow("Chinese code page")
            << QByteArray(gbk.encode(QStringLiteral("北京\r\n上海\r\n"))) << QStringList{"北京", "上海"};
        QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n\r\n") << QStringList{};
    }

    void damagedFilesLoadTheirGoodLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // Every row writes the shared Companies file over whatever the previous row left there.
        WriteRaw(QStringLiteral("Companies"), bytes);
        QCOMPARE(TMRUItemsManager::LoadCompanies(), expected);
        // The next save keeps the good lines and leaves the damage behind.
        QVERIFY(TMRUItemsManager::SaveCompanies({QStringLiteral("新公司")}));
        QCOMPARE(TMRUItemsManager::LoadCompanies(), expected + QStringList{QStringLiteral("新公司")});
        const QByteArray written = FileBytes(QStringLiteral("Companies"));
        QVERIFY(!written.contains('\0'));
        QVERIFY(written.size() < 1000);
    }

    void hugeFileIsReadOnlyInPart()
    {
        QByteArray bytes;
        bytes.reserve(TMRUItemsManager::MaxFileSize + 200000);
        int lines = 0;
        // Appends value0, value1 and so on with CRLF until the file is 100000 bytes past
        // MaxFileSize. lines ends as the number of values written.
        while (bytes.size() < TMRUItemsManager::MaxFileSize + 100000)
            bytes += "value" + QByteArray::number(lines++) + "\r\n";
        WriteRaw(QStringLiteral("Companies"), bytes);
        const QStringList items = TMRUItemsManager::LoadCompanies();
        // Loading reads only part of the file: more than 100000 values, but fewer than were
        // written.
        QVERIFY(items.size() > 100000);
        QVERIFY(items.size() < lines);
        // Whole values only: the cut falls on a line break.
        QCOMPARE(items.last(), QStringLiteral("value%1").arg(items.size() - 1));
        Remove(QStringLiteral("Companies"));
    }
};

KQ_TEST_MAIN(TestMRUItemsManager)
#include "tst_MRUItemsManager.moc"
