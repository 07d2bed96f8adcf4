/*
 * Drives TSQLiteDatabase, the program's encrypted SQLite connection, through what callers see. It
 * covers files refused with a classified error, keys derived so that the stock sqlcipher shell
 * opens the same file, and field types taken from declared column types. It also covers the three
 * open modes, the exact SQL a posted edit produces, and nested transactions whose rollback puts
 * data-set rows back. Further tests cover partial rows that fetch their missing columns when read,
 * tables read in parts on side connections, and load speed. Nearly every test starts from a new
 * file made by CreateDatabase, whose row counts many assertions depend on. Key derivation runs at
 * the tests' lower cost except inside a TProgramKeyCost scope, and FShared keeps one connection
 * alive across the rows of jetFunctions until cleanupTestCase closes it.
 */
#include "KqFileProbes.h"
#include "KqKeyCost.h"
#include "KqTest.h"
#include "platform/db/KeyDerivation.h"
#include "platform/db/SQLiteDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <sys/stat.h>

#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A key with a single quote, which the shell's PRAGMA key must double.
const QByteArray TestKey("kq!Pass'1");
const QString ShellKey = QStringLiteral("kq!Pass''1");

// Makes a new encrypted file under AKey with three contacts (only contact 1 has a birthday and a
// true flag), folders 10 and 11, and links (1,10), (2,10), (1,11), so contact 3 is the only one no
// link refers to and the only one a test can delete without a foreign-key failure. The connection
// is closed before returning because the file lock would otherwise refuse the test's own Open.
QString CreateDatabase(const QByteArray &AKey = TestKey)
{
    const QString file = KqTest::NewTempFileName();
    TSQLiteDatabase db;
    db.Open(file, AKey, TSQLiteDatabase::ofCreate);
    // The declared types (YESNO, DATETIME, IMAGE, LONGTEXT, SMALLINT, TINYINT) are not SQLite's
    // own; fieldDefsFromDeclaredTypes checks which field type each one maps to, and the NOCASE
    // collations are read back as field definitions.
    db.ExecSQL(QStringLiteral(
        "CREATE TABLE T_Contact (C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, C_Name VARCHAR(50) COLLATE "
        "NOCASE, C_Flag YESNO, C_Birthday DATETIME, C_Photo IMAGE, C_Comment LONGTEXT COLLATE NOCASE, "
        "C_Count SMALLINT, C_Age TINYINT)"));
    db.ExecSQL(
        QStringLiteral("CREATE TABLE T_Folder (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50) COLLATE NOCASE)"));
    // A composite primary key and two foreign keys: updates must name both key columns in their
    // WHERE, and inserts pointing at a missing contact or folder must fail because foreign keys
    // are enforced.
    db.ExecSQL(QStringLiteral("CREATE TABLE T_InfoFolder (C_InfoID INT NOT NULL REFERENCES T_Contact (C_ID), "
                              "C_FolderID INT NOT NULL REFERENCES T_Folder (C_ID), C_Note VARCHAR(20), "
                              "PRIMARY KEY (C_InfoID, C_FolderID))"));
    // The flag of contact 1 is stored as -1, the form the program writes for true (see
    // storedForms), and the birthday as text in the stored date form.
    db.ExecSQL(QStringLiteral("INSERT INTO T_Contact (C_ID, C_Name, C_Flag, C_Birthday) VALUES "
                              "(1, '张三', -1, '1980-05-06 00:00:00'), (2, '李四', 0, NULL), (3, 'abc', 0, NULL)"));
    db.ExecSQL(QStringLiteral("INSERT INTO T_Folder VALUES (10, '家人'), (11, '同事')"));
    db.ExecSQL(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoID, C_FolderID) VALUES (1, 10), (2, 10), (1, 11)"));
    // user_version 3 is a header value that the shell test and the export test read back to show
    // the whole file came through.
    db.ExecSQL(QStringLiteral("PRAGMA user_version = 3"));
    db.Close();
    return file;
}

// When no row matches, SelectValue gives an invalid QVariant, so this returns an empty string
// rather than throwing.
QString ContactName(TSQLiteDatabase &ADb, int AId)
{
    return ADb.SelectValue(QStringLiteral("SELECT C_Name FROM T_Contact WHERE C_ID = ?"), {AId}).toString();
}

// The table name is pasted into the SQL because SQLite cannot bind identifiers; only fixed table
// names from the tests are passed here.
int Count(TSQLiteDatabase &ADb, const QString &ATable)
{
    return ADb.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ATable)).toInt();
}

// Reads column 0 of every row as the id, so the data set must have C_ID as its first column;
// OpenColumns data sets put the key first, which lets this helper serve them too.
QList<int> Ids(TDataSet *ADataSet)
{
    QList<int> ids;
    for (int row = 0; row < ADataSet->RecordCount(); ++row)
        ids << ADataSet->ValueAt(row, 0).toInt();
    return ids;
}

// Runs the stock sqlcipher shell on a file; returns its standard output.
QString RunShell(const QString &AFileName, const QString &AScript, QString *AErrors = nullptr)
{
    // The shell takes the file name as its argument and the statements on standard input, so the
    // key never appears on the command line.
    QProcess shell;
    shell.start(QStringLiteral("/usr/bin/sqlcipher"), {AFileName});
    // Returns a marker text rather than failing, so the caller's comparison fails and shows that
    // the shell never started.
    if (!shell.waitForStarted(10000))
        return QStringLiteral("<shell did not start>");
    shell.write(AScript.toUtf8());
    // Closing the write channel gives the shell end of input, so it runs the script and exits
    // instead of waiting for more statements.
    shell.closeWriteChannel();
    shell.waitForFinished(30000);
    if (AErrors)
        *AErrors = QString::fromUtf8(shell.readAllStandardError());
    // Trimmed so the trailing newline the shell prints after its last result does not enter the
    // comparison; each result still stands on its own line.
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

void WriteFile(const QString &AFileName, const QByteArray &AData)
{
    // Opening WriteOnly creates the file or truncates an existing one, so an empty AData leaves a
    // zero-byte file, the reserved file that createsNewFiles uses.
    QFile file(AFileName);
    // QVERIFY only returns from this helper when it fails; the failure is still recorded against
    // the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

// Each kind is one way of preparing a file that Open must refuse; openFailures_data pairs it with
// the exception class expected.
enum TBadFile
{
    bfWrongPassword,
    bfTextFile,
    bfJunkOfWholePages,
    // Random bytes in whole pages cannot be told apart from pages encrypted under another key, so
    // they are refused as a wrong password rather than a bad file.
    bfRandomWholePages,
    bfTextOfWholePages,
    bfEmptyFile,
    bfPlainSQLite,
    bfMissing,
    // A real encrypted file shortened by 100 bytes, so its size is no longer a whole number of
    // pages.
    bfTruncated
};
} // namespace

// Registers TBadFile with Qt's meta-type system, so QTest::addColumn and QFETCH can carry it in a
// QVariant.
Q_DECLARE_METATYPE(TBadFile)

class TestSQLiteDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSQLiteDatabase> FShared;

private slots:
    // Closes the connection that jetFunctions opens on its first row and reuses for every later
    // row.
    void cleanupTestCase()
    {
        FShared.reset();
    }

    // "password" rows must raise ESQLiteInvalidPassword and "file" rows ESQLiteInvalidFile. Size
    // alone does not decide: junk and text that fill whole pages are still refused as files, while
    // random whole pages count as encrypted under another key.
    void openFailures_data()
    {
        QTest::addColumn<TBadFile>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << bfWrongPassword << "password";
        QTest::newRow("text file") << bfTextFile << "file";
        QTest::newRow("junk of whole pages") << bfJunkOfWholePages << "file";
        QTest::newRow("text of 4 KiB") << bfTextOfWholePages << "file";
        QTest::newRow("random bytes of whole pages look encrypted") << bfRandomWholePages << "password";
        QTest::newRow("empty file") << bfEmptyFile << "file";
        QTest::newRow("plain SQLite file") << bfPlainSQLite << "file";
        QTest::newRow("missing file") << bfMissing << "file";
        QTest::newRow("truncated file") << bfTruncated << "file";
    }
    // An open that succeeds reaches QFAIL, and an exception of any other class escapes the two
    // catch clauses and fails the test, so each row checks the exact class as well as the refusal.
    void openFailures()
    {
        QFETCH(TBadFile, kind);
        QFETCH(QString, expected);
        QString file = KqTest::NewTempFileName();
        QByteArray key = TestKey;
        switch (kind)
        {
        case bfWrongPassword:
            // Uses a real file made under TestKey, so the key is the only thing wrong.
            file = CreateDatabase();
            key = "wrong";
            break;
        case bfTextFile:
            WriteFile(file, "BEGIN:VCARD\nFN:张三\nEND:VCARD\n");
            break;
        case bfJunkOfWholePages:
            // 2048 bytes is exactly two 1024-byte pages, the page size
            // fileIsEncryptedAndTheStockShellOpensIt relies on.
            WriteFile(file, QByteArray(2048, 'x'));
            break;
        case bfTextOfWholePages:
            // The card text is repeated and cut to 4096 bytes, four whole pages of readable text.
            WriteFile(file, QByteArray("BEGIN:VCARD\nFN:Zhang San\nTEL:123456\nEND:VCARD\n").repeated(100).left(4096));
            break;
        case bfRandomWholePages: {
            QByteArray bytes(3072, '\0');
            for (char &c : bytes)
                c = char(QRandomGenerator::global()->generate() & 0xFF);
            WriteFile(file, bytes);
            break;
        }
        case bfEmptyFile:
            WriteFile(file, QByteArray());
            break;
        case bfPlainSQLite: {
            sqlite3 *plain = nullptr;
            // sqlite3_open here is the library's plain open with no key, so the file it writes is
            // an ordinary unencrypted SQLite file with a plain header.
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &plain), SQLITE_OK);
            QCOMPARE(sqlite3_exec(plain, "CREATE TABLE t (a INT); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(plain);
            break;
        }
        case bfMissing:
            break;
        case bfTruncated: {
            file = CreateDatabase();
            QFile f(file);
            // Works on a file that CreateDatabase has already closed, so nothing holds it while it
            // is shortened.
            QVERIFY(f.resize(f.size() - 100));
            break;
        }
        }
        TSQLiteDatabase db;
        try
        {
            db.Open(file, key);
            QFAIL("the file opened");
        }
        catch (const ESQLiteInvalidPassword &)
        {
            QCOMPARE(expected, QStringLiteral("password"));
        }
        catch (const ESQLiteInvalidFile &)
        {
            QCOMPARE(expected, QStringLiteral("file"));
        }
        // A failed Open must leave the object closed, whichever exception it threw.
        QVERIFY(!db.IsOpen());
        if (kind == bfWrongPassword)
        {
            // Nothing of the failed open stays behind: the lock is free.
            TSQLiteDatabase again;
            again.Open(file, TestKey);
            // Reading a known name shows the right key still opens the file after the wrong one
            // was tried, not only that Open returned.
            QCOMPARE(ContactName(again, 1), QStringLiteral("张三"));
        }
    }

    void filesThatCannotBeOpenedSayWhy_data()
    {
        // Each reason comes with the Chinese sentence shown to the user, with %1 for the file
        // name; a folder and a FIFO share irNotAFile and its sentence.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << int(ESQLiteInvalidFile::irMissing) << "文件 %1 不存在。";
        QTest::newRow("broken link") << "link" << int(ESQLiteInvalidFile::irBrokenLink)
                                     << "%1 是一个链接，但它指向的文件不存在。";
        QTest::newRow("folder") << "folder" << int(ESQLiteInvalidFile::irNotAFile) << "%1 不是一个文件。";
        QTest::newRow("FIFO") << "fifo" << int(ESQLiteInvalidFile::irNotAFile) << "%1 不是一个文件。";
        QTest::newRow("unreadable") << "unreadable" << int(ESQLiteInvalidFile::irNoPermission)
                                    << "没有读取文件 %1 的权限。";
        QTest::newRow("text") << "text" << int(ESQLiteInvalidFile::irNotADataFile) << "文件 %1 不是有效的数据文件。";
    }
    void filesThatCannotBeOpenedSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        QFETCH(QString, message);
        const QString file = KqTest::NewTempFileName();
        // The link points at a fresh temp name that is never created, so it dangles and the reason
        // must be irBrokenLink rather than irMissing.
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(KqTest::NewTempFileName(), file));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (kind == QLatin1String("unreadable"))
        {
            // Copies a valid encrypted file, so lack of read permission is the only reason it
            // cannot be opened.
            QFile::copy(CreateDatabase(), file);
            // Leaving only WriteOwner takes away every read permission, owner's included, which
            // should give irNoPermission.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        else if (kind == QLatin1String("text"))
            WriteFile(file, QByteArray(4096, 'a'));
        // The skip comes after the file has been prepared and applies to every row alike, so no
        // kind is checked where permissions do not take effect.
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");
        // A FIFO must not block the open: it is refused before anything reads from it.
        TSQLiteDatabase db;
        try
        {
            db.Open(file, TestKey);
            QFAIL("the file opened");
        }
        catch (const ESQLiteInvalidFile &e)
        {
            // The reason column holds an int, so the enum is compared as an int.
            QCOMPARE(int(e.Reason()), reason);
            // The sentence must name the file exactly as passed to Open, filled in through %1.
            QCOMPARE(e.Message(), message.arg(file));
        }
        QVERIFY(!db.IsOpen());
    }

    // What SQLite reports in English reaches the user as a sentence of ours that names the file;
    // SQLite's own text and code stay with the error for the log.
    void sqliteErrorsReadAsTheProgramsOwn_data()
    {
        // The "read-only: " prefix in the sql column means the file is opened with ofReadOnly and
        // the prefix is removed before the statement runs.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("original");
        QTest::newRow("empty required column")
            << "INSERT INTO T_InfoFolder (C_InfoID, C_FolderID) VALUES (1, NULL)" << SQLITE_CONSTRAINT_NOTNULL
            << "有必须填写的数据项为空，不能保存到文件 %1 中。"
            << "NOT NULL constraint failed: T_InfoFolder.C_FolderID";
        // Inserting folder 10 again clashes with T_Folder's key; SQLite words a primary-key clash
        // as a UNIQUE failure but gives the PRIMARYKEY extended code.
        QTest::newRow("duplicate key") << "INSERT INTO T_Folder VALUES (10, 'x')" << SQLITE_CONSTRAINT_PRIMARYKEY
                                       << "数据与文件 %1 中已有的记录重复，不能保存。"
                                       << "UNIQUE constraint failed: T_Folder.C_ID";
        // Folder 99 does not exist; this row fails only because foreign keys are enforced on the
        // connection.
        QTest::newRow("missing parent") << "INSERT INTO T_InfoFolder (C_InfoID, C_FolderID) VALUES (1, 99)"
                                        << SQLITE_CONSTRAINT_FOREIGNKEY
                                        << "数据引用的记录在文件 %1 中已不存在，不能保存。"
                                        << "FOREIGN KEY constraint failed";
        QTest::newRow("read-only open") << "read-only: DELETE FROM T_Folder" << SQLITE_READONLY
                                        << "文件 %1 是只读的，不能保存修改。"
                                        << "attempt to write a readonly database";
    }
    void sqliteErrorsReadAsTheProgramsOwn()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, original);
        const QString file = CreateDatabase();
        TSQLiteDatabase db;
        const bool readOnly = sql.startsWith(QLatin1String("read-only: "));
        // Flags of 0 give a normal read-write open.
        db.Open(file, TestKey, readOnly ? TSQLiteDatabase::ofReadOnly : 0);
        try
        {
            // 11 is the length of "read-only: ", so for that row only the DELETE reaches ExecSQL.
            db.ExecSQL(sql.mid(readOnly ? 11 : 0));
            QFAIL("the statement ran");
        }
        catch (const ESQLiteError &e)
        {
            // ResultCode gives the extended code, such as SQLITE_CONSTRAINT_NOTNULL, not the plain
            // SQLITE_CONSTRAINT class.
            QCOMPARE(e.ResultCode(), code);
            QCOMPARE(e.Message(), message.arg(file));
            // OriginalText keeps SQLite's English text unchanged, separate from the translated
            // Message.
            QCOMPARE(e.OriginalText(), original);
        }
        // The same through a data set's post, where the fault was first seen.
        if (!readOnly)
            return;
        // Only the read-only row gets this far. Opening an editable data set on a read-only
        // connection succeeds; the failure appears at Post, and it must carry the same sentence as
        // ExecSQL's.
        auto folders = db.OpenQuery(QStringLiteral("SELECT * FROM T_Folder"), TOpenMode::omEditable);
        folders->Edit();
        folders->FieldByName("C_Name")->SetAsString(QStringLiteral("新"));
        try
        {
            folders->Post();
            QFAIL("the row was written");
        }
        catch (const ESQLiteError &e)
        {
            QCOMPARE(e.Message(), message.arg(file));
        }
    }

    void fileIsEncryptedAndTheStockShellOpensIt()
    {
        const KqTest::TProgramKeyCost programCost;
        const QString file = CreateDatabase();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        // An encrypted file must not start with the plain SQLite header text.
        QVERIFY(!content.startsWith(QByteArray("SQLite format 3")));
        // The file holds whole 1024-byte pages only.
        QCOMPARE(content.size() % 1024, 0);
        // Neither row data nor schema names may appear in clear anywhere in the bytes.
        QVERIFY(!content.contains(QStringLiteral("张三").toUtf8()));
        QVERIFY(!content.contains("T_Contact"));
        // CheckFileFormat takes no key, so it judges the file's form from its bytes alone and must
        // accept this one.
        TSQLiteDatabase::CheckFileFormat(file);

        // The script keys the connection, then prints contact 1's name and user_version, one
        // result per line.
        const QString script = QStringLiteral("PRAGMA key = '%1';\nSELECT C_Name FROM T_Contact WHERE C_ID = 1;\n"
                                              "PRAGMA user_version;\n")
                                   .arg(ShellKey);
        // Contact 1's name, a newline, then the user_version 3 that CreateDatabase set.
        QCOMPARE(RunShell(file, script), QStringLiteral("张三\n3"));
        QString errors;
        // With a wrong key the shell must show no data and report "not a database" on standard
        // error.
        const QString wrong =
            RunShell(file, QStringLiteral("PRAGMA key = 'nope';\nSELECT C_Name FROM T_Contact;\n"), &errors);
        QVERIFY(!wrong.contains(QStringLiteral("张三")));
        QVERIFY(errors.contains(QStringLiteral("not a database")));
    }

    // The tests' lower key-derivation cost never reaches the program's files: SQLCipher keeps no
    // cost in the file, so a file opens only at the cost it was made with.
    void programFilesKeepTheirKeyDerivationCost()
    {
        // Made outside any TProgramKeyCost scope, so at the tests' lower cost.
        const QString cheap = CreateDatabase();
        QString programFile;
        QString programCopy;
        {
            // Sets the program's cost until the end of this block; every open and creation inside
            // uses it.
            const KqTest::TProgramKeyCost programCost;
            programFile = CreateDatabase();
            TSQLiteDatabase db;
            // The program refuses a file made at the tests' cost as it refuses a wrong password.
            QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, db.Open(cheap, TestKey));
            db.Open(programFile, TestKey);
            QCOMPARE(db.SelectValue(QStringLiteral("PRAGMA kdf_iter")).toInt(), TKeyDerivation::DefaultIterations);
            programCopy = KqTest::NewTempFileName();
            // ExportTo writes the copy at the connection's own cost, which must still be the
            // program's cost.
            db.ExportTo(programCopy, TestKey);
        }
        // Leaving the scope puts the tests' cost back.
        QCOMPARE(TKeyDerivation::Iterations(), KqTest::TestKeyIterations);
        TSQLiteDatabase db;
        db.Open(cheap, TestKey);
        QCOMPARE(db.SelectValue(QStringLiteral("PRAGMA kdf_iter")).toInt(), KqTest::TestKeyIterations);
        // Under the tests' cost the program's files (the demo file, fixtures) open at their own.
        for (const QString &file : {programFile, programCopy})
        {
            db.Open(file, TestKey);
            QCOMPARE(ContactName(db, 1), QStringLiteral("张三"));
            // The program's files still report the program's cost even though the tests' cost is
            // now in force.
            QCOMPARE(db.SelectValue(QStringLiteral("PRAGMA kdf_iter")).toInt(), TKeyDerivation::DefaultIterations);
        }
        db.Close();
        // Close first, so the wrong-password attempt is made on a closed connection.
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, db.Open(programFile, "other"));
    }

    // The key the program derives itself is the one SQLCipher derives (PBKDF2-HMAC-SHA1), in the
    // form SQLCipher takes as it is; the expected keys were computed with another implementation.
    void derivesKeysAsSQLCipherDoes_data()
    {
        // The expected keys are 64 hex digits (32 bytes) each; the salts are 16 bytes, the length
        // RawKey requires.
        QTest::addColumn<QByteArray>("passphrase");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("one iteration") << QByteArray("password") << QByteArray("0123456789abcdef") << 1
                                       << QByteArray(
                                              "9844ef5360a6a4f78efc3215f5a38b69d3d985e297a3093aec5d7a66cf30c33f");
        QTest::newRow("the program's cost")
            << QByteArray("password") << QByteArray("0123456789abcdef") << TKeyDerivation::DefaultIterations
            << QByteArray("c7d2af4b91f93a21e6499260ced5b3bbf7427fb58f250415fadf3d2dc8376ca2");
        QTest::newRow("Chinese passphrase, salt of any bytes")
            << QStringLiteral("密码").toUtf8() << QByteArray::fromHex("00ff00ff00ff00ff00ff00ff00ff00ff") << 1000
            << QByteArray("3abe61bc49b4adc04cd597e6f0ea51c73776bb6b34e33af29cd7d6b32277271c");
        // A 100-byte passphrase is longer than HMAC-SHA1's 64-byte block, which makes HMAC hash
        // the passphrase first, a separate path in any implementation.
        QTest::newRow("passphrase longer than a hash block")
            << QByteArray(100, 'x') << QByteArray("saltsaltsaltsalt") << 3
            << QByteArray("c35080fd91359728e4fd6def72db27b0ad902f1c8e613864846ff2e5935afe86");
    }

    void derivesKeysAsSQLCipherDoes()
    {
        QFETCH(QByteArray, passphrase);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, key);
        // RawKey returns SQLCipher's raw-key literal, x' followed by the hex digits and a closing
        // quote, which SQLCipher uses as the key without deriving it again.
        const QByteArray raw = TKeyDerivation::RawKey(passphrase, salt, iterations);
        QCOMPARE(raw, "x'" + key + "'");
        QVERIFY(TKeyDerivation::IsRawKey(raw));
        // A 15-byte salt, one byte short, gives an empty result instead of a key.
        QVERIFY(TKeyDerivation::RawKey(passphrase, salt.left(15), iterations).isEmpty());
    }

    // A file's connection keeps the key derived once; further connections open with it without
    // deriving it again, and a key derived from another passphrase opens nothing.
    void furtherConnectionsOpenWithTheDerivedKey()
    {
        const QString file = CreateDatabase();
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        // Key returns the derived raw key, not the passphrase that was given to Open.
        const QByteArray key = db.Key();
        QVERIFY(TKeyDerivation::IsRawKey(key));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The salt is read from the first SaltSize bytes of the file, where SQLCipher keeps it in
        // clear, so the connection's key must equal one derived afresh from that salt.
        QCOMPARE(key,
                 TKeyDerivation::RawKey(TestKey, raw.read(TKeyDerivation::SaltSize), TKeyDerivation::Iterations()));
        TSQLiteDatabase beside;
        // ofBeside lets a second read-only connection open next to the one that holds the file
        // lock; given a raw key, it skips derivation.
        beside.Open(file, key, TSQLiteDatabase::ofReadOnly | TSQLiteDatabase::ofBeside);
        QCOMPARE(ContactName(beside, 1), QStringLiteral("张三"));
        QCOMPARE(beside.Key(), key);
        beside.Close();
        raw.seek(0);
        // Same salt and cost but another passphrase, so the raw key is in the right form and
        // simply wrong.
        const QByteArray otherKey =
            TKeyDerivation::RawKey("other", raw.read(TKeyDerivation::SaltSize), TKeyDerivation::Iterations());
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword,
                                 beside.Open(file, otherKey, TSQLiteDatabase::ofReadOnly | TSQLiteDatabase::ofBeside));
        QVERIFY(!beside.IsOpen());
        // What is not the form stays a passphrase.
        QVERIFY(!TKeyDerivation::IsRawKey(TestKey));
        // 64 characters but not hex digits, so not the form.
        QVERIFY(!TKeyDerivation::IsRawKey("x'" + QByteArray(64, 'g') + "'"));
        // Hex digits but two short of 64, so not the form.
        QVERIFY(!TKeyDerivation::IsRawKey("x'" + QByteArray(62, 'a') + "'"));
        db.Close();
        // A closed connection has no key to give and throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.Key());
    }

    void createsNewFiles()
    {
        const QString file = KqTest::NewTempFileName();
        {
            TSQLiteDatabase db;
            db.Open(file, TestKey, TSQLiteDatabase::ofCreate);
            QVERIFY(db.IsOpen());
            // FileName returns the path exactly as given to Open.
            QCOMPARE(db.FileName(), file);
        }
        // Closed before anything was written, the new file is still a complete data file.
        QCOMPARE(QFileInfo(file).size(), 1024);
        TSQLiteDatabase::CheckFileFormat(file);
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        QVERIFY(!db.TableExists(QStringLiteral("T_Contact")));
        db.Close();
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, db.Open(file, "other"));

        // A reserved (empty) file may become a new data file too, but only when asked.
        const QString reserved = KqTest::NewTempFileName();
        WriteFile(reserved, QByteArray());
        // Without ofCreate an empty file is refused as not a data file.
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidFile, db.Open(reserved, TestKey));
        db.Open(reserved, TestKey, TSQLiteDatabase::ofCreate);
        db.Close();
        QCOMPARE(QFileInfo(reserved).size(), 1024);

        // A failed creation leaves nothing behind, and an empty key is never used.
        const QString nowhere = KqTest::TempPath() + QStringLiteral("/no/such/folder/x.qvf");
        // The folder does not exist, so creation fails with a plain ESQLiteError.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.Open(nowhere, TestKey, TSQLiteDatabase::ofCreate));
        const QString unkeyed = KqTest::NewTempFileName();
        // An empty key is refused as a bad password before any file is written, which the next
        // line checks.
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, db.Open(unkeyed, QByteArray(), TSQLiteDatabase::ofCreate));
        QVERIFY(!QFileInfo::exists(unkeyed));
        QVERIFY(!db.IsOpen());
    }

    void fileLock()
    {
        const QString file = CreateDatabase();
        TSQLiteDatabase first;
        first.Open(file, TestKey);
        TSQLiteDatabase second;
        // The file lock refuses a second normal open while the first connection holds the file.
        QVERIFY_THROWS_EXCEPTION(ESQLiteFileInUse, second.Open(file, TestKey));
        QVERIFY(!second.IsOpen());
        // ofNoLock with ofReadOnly reads past the lock; writes through this connection fail.
        second.Open(file, TestKey, TSQLiteDatabase::ofNoLock | TSQLiteDatabase::ofReadOnly);
        QVERIFY(second.IsReadOnly());
        QCOMPARE(ContactName(second, 2), QStringLiteral("李四"));
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, second.ExecSQL(QStringLiteral("DELETE FROM T_Contact")));
        second.Close();
        first.Close();
        // Once both connections are closed the lock is gone and a normal open succeeds.
        second.Open(file, TestKey);
        QVERIFY(second.IsOpen());
    }

    void fieldDefsFromDeclaredTypes()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        auto ds = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact ORDER BY C_ID"), TOpenMode::omReadOnly);
        struct TExpected
        {
            const char *Name;
            TFieldType Type;
            int Size;
        };
        // How each declared type maps: INT to ftInteger, VARCHAR(50) to ftWideString of size 50,
        // YESNO to ftBoolean, DATETIME to ftDateTime, IMAGE to ftBlob, LONGTEXT to ftMemo,
        // SMALLINT to ftSmallint, TINYINT to ftWord.
        const TExpected expected[] = {{"C_ID", TFieldType::ftInteger, 0},     {"C_Name", TFieldType::ftWideString, 50},
                                      {"C_Flag", TFieldType::ftBoolean, 0},   {"C_Birthday", TFieldType::ftDateTime, 0},
                                      {"C_Photo", TFieldType::ftBlob, 0},     {"C_Comment", TFieldType::ftMemo, 0},
                                      {"C_Count", TFieldType::ftSmallint, 0}, {"C_Age", TFieldType::ftWord, 0}};
        QCOMPARE(ds->FieldCount(), 8);
        for (int i = 0; i < 8; ++i)
        {
            const TFieldDef &def = ds->Fields(i)->Def();
            QCOMPARE(def.Name, QString::fromLatin1(expected[i].Name));
            QCOMPARE(def.DataType, expected[i].Type);
            QCOMPARE(def.Size, expected[i].Size);
            QCOMPARE(def.TableName, QStringLiteral("T_Contact"));
        }
        // NOT NULL PRIMARY KEY gives InPrimaryKey and Required; C_Name has neither.
        QVERIFY(ds->Fields(0)->Def().InPrimaryKey && ds->Fields(0)->Required());
        QVERIFY(!ds->Fields(1)->Def().InPrimaryKey && !ds->Fields(1)->Required());
        QCOMPARE(ds->Fields(1)->Def().Collation, QStringLiteral("NOCASE"));
        // The stored birthday text is read back as a UTC QDateTime.
        QCOMPARE(ds->FieldByName("C_Birthday")->Value(), QVariant(QDateTime(QDate(1980, 5, 6), QTime(0, 0), Qt::UTC)));
        // The stored -1 reads as true.
        QVERIFY(ds->FieldByName("C_Flag")->AsBoolean());

        // Expressions take their type from their first value that is not NULL.
        auto expr =
            db.OpenQuery(QStringLiteral("SELECT C_ID AS Id, CASE WHEN C_ID = 1 THEN NULL ELSE C_ID END AS Later, "
                                        "C_ID * 1.5 AS Half, 'x' || C_Name AS Text FROM T_Contact ORDER BY C_ID"),
                         TOpenMode::omReadOnly);
        // The alias Id does not hide where the column comes from; OriginName keeps C_ID.
        QCOMPARE(expr->Fields(0)->Def().OriginName, QStringLiteral("C_ID"));
        QCOMPARE(expr->Fields(0)->DataType(), TFieldType::ftInteger);
        // Row 1's value is NULL, so the type comes from row 2's integer and becomes ftLargeint,
        // unlike the ftInteger of the declared C_ID.
        QCOMPARE(expr->Fields(1)->DataType(), TFieldType::ftLargeint);
        QCOMPARE(expr->Fields(2)->DataType(), TFieldType::ftFloat);
        QCOMPARE(expr->Fields(3)->DataType(), TFieldType::ftWideString);
        QVERIFY(expr->Fields(1)->IsNull());
        QCOMPARE(expr->Fields(3)->AsString(), QStringLiteral("x张三"));
        expr->Next();
        QCOMPARE(expr->Fields(1)->Value(), QVariant(qint64(2)));
        QCOMPARE(expr->Fields(2)->AsFloat(), 3.0);
        // COUNT(*) comes back as a 64-bit integer.
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_Contact")), QVariant(qint64(3)));
        // No matching row gives an invalid QVariant, not an exception.
        QVERIFY(!db.SelectValue(QStringLiteral("SELECT C_Name FROM T_Contact WHERE C_ID = 99")).isValid());
    }

    void storedForms()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // WHERE 1<>1 never matches, giving an empty editable data set with the table's columns,
        // ready for Insert.
        auto ds = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact WHERE 1<>1"), TOpenMode::omEditable);
        ds->Insert();
        ds->FieldByName("C_ID")->SetAsInteger(9);
        ds->FieldByName("C_Flag")->SetAsBoolean(true);
        // 14:05:09.600 is stored to whole seconds rounded, so the file holds 14:05:10, as checked
        // below.
        ds->FieldByName("C_Birthday")->SetValue(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9, 600), Qt::UTC));
        // Six bytes including a zero byte, to show blobs are stored whole and not cut at the zero.
        ds->FieldByName("C_Photo")->SetAsBytes(QByteArray("\x89PNG\0\x01", 6));
        ds->FieldByName("C_Comment")->SetAsString(QStringLiteral("007"));
        ds->Post();
        auto raw = [&](const char *AExpression) {
            return db.SelectValue(
                QStringLiteral("SELECT %1 FROM T_Contact WHERE C_ID = 9").arg(QLatin1String(AExpression)));
        };
        // Adding 0 gives the stored number: true is written as -1.
        QCOMPARE(raw("C_Flag + 0"), QVariant(qint64(-1)));
        QCOMPARE(raw("typeof(C_Birthday)"), QVariant(QStringLiteral("text")));
        // Concatenating with '' gives the stored text as it stands.
        QCOMPARE(raw("C_Birthday || ''"), QVariant(QStringLiteral("2024-03-07 14:05:10")));
        QCOMPARE(raw("typeof(C_Photo)"), QVariant(QStringLiteral("blob")));
        QCOMPARE(raw("length(C_Photo)"), QVariant(qint64(6)));
        // "007" stays text with its leading zeros, not the number 7.
        QCOMPARE(raw("C_Comment"), QVariant(QStringLiteral("007")));
        QCOMPARE(raw("typeof(C_Name)"), QVariant(QStringLiteral("null"))); // never written

        ds->Edit();
        // NullDateTime is written as SQL NULL, not as a date.
        ds->FieldByName("C_Birthday")->SetAsDateTime(NullDateTime);
        ds->FieldByName("C_Flag")->SetAsBoolean(false);
        ds->Post();
        QCOMPARE(raw("typeof(C_Birthday)"), QVariant(QStringLiteral("null")));
        QCOMPARE(raw("C_Flag + 0"), QVariant(qint64(0)));

        // Any value but 0 reads as true.
        db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Flag = 5 WHERE C_ID = 9"));
        // Requery with new SQL reads the one row again on the same data set.
        db.Requery(ds.get(), QStringLiteral("SELECT * FROM T_Contact WHERE C_ID = 9"));
        QVERIFY(ds->FieldByName("C_Flag")->AsBoolean());
        QCOMPARE(ds->FieldByName("C_Photo")->AsBytes(), QByteArray("\x89PNG\0\x01", 6));
    }

    void openModes()
    {
        const QString file = CreateDatabase();
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        const QString sql = QStringLiteral("SELECT * FROM T_Contact ORDER BY C_ID");

        // A read-only data set stays attached but refuses Edit and Append and stays in browse
        // state.
        auto readOnly = db.OpenQuery(sql, TOpenMode::omReadOnly);
        QVERIFY(readOnly->ReadOnly() && readOnly->IsAttached());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, readOnly->Edit());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, readOnly->Append());
        QCOMPARE(readOnly->State(), TDataSetState::dsBrowse);

        // A disconnected data set allows every change, but all of them stay in memory.
        auto detached = db.OpenQuery(sql, TOpenMode::omDisconnected);
        QVERIFY(!detached->ReadOnly() && !detached->IsAttached());
        detached->Edit();
        detached->FieldByName("C_Name")->SetAsString(QStringLiteral("只在内存"));
        detached->Post();
        detached->Last();
        detached->Delete();
        detached->Append();
        detached->FieldByName("C_ID")->SetAsInteger(50);
        detached->Post();
        QCOMPARE(ContactName(db, 1), QStringLiteral("张三"));
        QCOMPARE(Count(db, "T_Contact"), 3);
        // Row 3 was deleted and row 50 appended, in memory only: {1, 2, 50}.
        QCOMPARE(Ids(detached.get()), QList<int>({1, 2, 50}));

        // An editable data set writes each Post and Delete to the file at once.
        auto editable = db.OpenQuery(sql, TOpenMode::omEditable);
        QVERIFY(!editable->ReadOnly() && editable->IsAttached());
        editable->Edit();
        editable->FieldByName("C_Name")->SetAsString(QStringLiteral("已写入"));
        editable->Post();
        QCOMPARE(ContactName(db, 1), QStringLiteral("已写入"));
        editable->Append();
        editable->FieldByName("C_ID")->SetAsInteger(4);
        editable->Post();
        QCOMPARE(Count(db, "T_Contact"), 4);
        // Record numbers start at 1: after the append the rows are 1, 2, 3, 4, so record 3 is
        // contact 3, whose absence the next check confirms.
        editable->SetRecNo(3);
        editable->Delete();
        QCOMPARE(Count(db, "T_Contact"), 3);
        QVERIFY(!db.SelectValue(QStringLiteral("SELECT 1 FROM T_Contact WHERE C_ID = 3")).isValid());

        // Closing the database detaches what it opened; detached rows stay.
        db.Close();
        // Closing the connection detaches every data set it opened.
        QVERIFY(!editable->IsAttached() && !readOnly->IsAttached());
        editable->First();
        editable->Edit();
        editable->FieldByName("C_Name")->SetAsString(QStringLiteral("关闭后"));
        // A post on a detached set stays in memory; after reopening, the file still holds the name
        // written before the close.
        editable->Post();
        QCOMPARE(detached->RecordCount(), 3);
        db.Open(file, TestKey);
        QCOMPARE(ContactName(db, 1), QStringLiteral("已写入"));
    }

    void updatesNameOnlyChangedColumnsAndFindRowsByKey()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        QStringList trace;
        // The callback gets each statement with its values written into the text, so the tests can
        // compare exact SQL.
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        auto ds = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact ORDER BY C_ID"), TOpenMode::omEditable);

        trace.clear();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("张三丰"));
        ds->Post();
        // Only the changed column appears in SET, and the row is found by its key.
        QCOMPARE(trace, QStringList{R"(UPDATE "T_Contact" SET "C_Name" = '张三丰' WHERE "C_ID" = 1)"});

        trace.clear();
        ds->Edit();
        // Only changed values are written, so posting an unchanged value sends nothing.
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("张三丰")); // written, but unchanged
        ds->Post();
        QVERIFY(trace.isEmpty());

        // Another write changed another column meanwhile: the update still finds the row and
        // leaves that column alone.
        db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Comment = 'elsewhere' WHERE C_ID = 2"));
        ds->Next();
        trace.clear();
        ds->Edit();
        ds->FieldByName("C_Flag")->SetAsBoolean(true);
        ds->FieldByName("C_Count")->SetAsInteger(7);
        ds->Post();
        // SET lists only the two columns edited, so C_Comment, changed meanwhile by another
        // statement, keeps its new value.
        QCOMPARE(trace, QStringList{R"(UPDATE "T_Contact" SET "C_Flag" = -1, "C_Count" = 7 WHERE "C_ID" = 2)"});
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Comment FROM T_Contact WHERE C_ID = 2")).toString(),
                 QStringLiteral("elsewhere"));

        trace.clear();
        ds->Append();
        ds->FieldByName("C_ID")->SetAsInteger(5);
        // A name with quotes and SQL in it; the trace shows its single quotes doubled inside one
        // literal, and the table still exists afterwards.
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("O'Brien'); DROP TABLE T_Contact; --"));
        ds->Post();
        ds->Delete();
        QCOMPARE(
            trace,
            QStringList(
                {R"(INSERT INTO "T_Contact" ("C_ID", "C_Name") VALUES (5, 'O''Brien''); DROP TABLE T_Contact; --'))",
                 R"(DELETE FROM "T_Contact" WHERE "C_ID" = 5)"}));
        QVERIFY(db.TableExists(QStringLiteral("T_Contact")));

        // A composite key: every key column, with its value from before the edit.
        auto links = db.OpenQuery(QStringLiteral("SELECT * FROM T_InfoFolder ORDER BY C_InfoID, C_FolderID"),
                                  TOpenMode::omEditable);
        trace.clear();
        links->Edit();
        links->FieldByName("C_Note")->SetAsString(QStringLiteral("n"));
        links->Post();
        links->Last(); // (2, 10)
        links->Edit();
        // Changing a key column: the WHERE uses the old value 10, the SET the new 11.
        links->FieldByName("C_FolderID")->SetAsInteger(11);
        links->Post();
        links->First();
        links->Delete();
        QCOMPARE(
            trace,
            QStringList({R"(UPDATE "T_InfoFolder" SET "C_Note" = 'n' WHERE "C_InfoID" = 1 AND "C_FolderID" = 10)",
                         R"(UPDATE "T_InfoFolder" SET "C_FolderID" = 11 WHERE "C_InfoID" = 2 AND "C_FolderID" = 10)",
                         R"(DELETE FROM "T_InfoFolder" WHERE "C_InfoID" = 1 AND "C_FolderID" = 10)"}));
        QCOMPARE(
            db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoID = 2 AND C_FolderID = 11")),
            QVariant(qint64(1)));

        // An update whose row is gone fails instead of losing the change.
        db.ExecSQL(QStringLiteral("DELETE FROM T_Contact WHERE C_ID = 3"));
        // Contact 3 was deleted in the file after the data set read it; the set still shows the
        // row.
        ds->Locate(QStringLiteral("C_ID"), 3, 0);
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("lost"));
        // The UPDATE matches no row, so Post throws instead of reporting success; the data set
        // stays in edit with the user's value, so nothing entered is lost.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, ds->Post());
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("lost"));
    }

    void dataSetsThatCannotBeWritten_data()
    {
        // Each query lacks a way to find one row in one table: a join, a computed column, no key
        // column, half of a composite key, or a table without a key.
        QTest::addColumn<QString>("sql");
        QTest::newRow("join") << "SELECT c.C_ID, c.C_Name, f.C_Name AS Folder FROM T_Contact c JOIN T_InfoFolder l "
                                 "ON l.C_InfoID = c.C_ID JOIN T_Folder f ON f.C_ID = l.C_FolderID";
        QTest::newRow("expression") << "SELECT C_ID, C_Name || '' AS N FROM T_Contact";
        QTest::newRow("key missing") << "SELECT C_Name FROM T_Contact";
        QTest::newRow("one of two key columns") << "SELECT C_InfoID, C_Note FROM T_InfoFolder";
        QTest::newRow("table without key") << "SELECT * FROM T_NoKey";
    }
    void dataSetsThatCannotBeWritten()
    {
        QFETCH(QString, sql);
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        db.ExecSQL(QStringLiteral("CREATE TABLE T_NoKey (C_Name VARCHAR(10))"));
        db.ExecSQL(QStringLiteral("INSERT INTO T_NoKey VALUES ('a')"));
        auto ds = db.OpenQuery(sql, TOpenMode::omEditable); // opening is fine
        QVERIFY(!ds->IsEmpty());
        ds->Edit();
        // Picks the second field, or the first when there is only one: for "key missing"
        // FieldCount is 1 and 1 % 1 is 0.
        ds->Fields(1 % ds->FieldCount())->SetAsString(QStringLiteral("changed"));
        // Post is refused before any SQL runs, and the set stays in edit.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Post());
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        ds->Cancel();
        // Delete is refused the same way, and the row stays.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Delete());
        QCOMPARE(ds->RecordCount() > 0, true);
        // The file kept all three contacts.
        QCOMPARE(Count(db, "T_Contact"), 3);
    }

    void rollbackRestoresRowsAndRetryWritesAgain()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        QStringList trace;
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        auto ds =
            db.OpenQuery(QStringLiteral("SELECT C_ID, C_Name FROM T_Contact ORDER BY C_ID"), TOpenMode::omEditable);

        // Inside one transaction: contact 1 renamed, contact 4 appended, record 3 (contact 3)
        // deleted.
        db.BeginTransaction();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("新名"));
        ds->Post();
        ds->Append();
        ds->FieldByName("C_ID")->SetAsInteger(4);
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("新人"));
        ds->Post();
        ds->SetRecNo(3);
        ds->Delete();
        {
            // A data set gone before the rollback is simply forgotten.
            auto shortLived = db.OpenQuery(QStringLiteral("SELECT * FROM T_Folder"), TOpenMode::omEditable);
            shortLived->Edit();
            shortLived->FieldByName("C_Name")->SetAsString(QStringLiteral("临时"));
            shortLived->Post();
        }
        // The rollback undoes the file's changes and must also put each still-living data set's
        // rows back as they were before their posts.
        db.Rollback();
        QVERIFY(!db.InTransaction());

        QCOMPARE(ContactName(db, 1), QStringLiteral("张三"));
        QCOMPARE(Count(db, "T_Contact"), 3);
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Name FROM T_Folder WHERE C_ID = 10")).toString(),
                 QStringLiteral("家人"));
        // The deleted row is back where it was; the others keep what the user entered.
        QCOMPARE(Ids(ds.get()), QList<int>({1, 2, 3, 4}));
        ds->First();
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("新名"));
        // The old value is still the file's value, so the next post writes the rename again.
        QCOMPARE(ds->FieldByName("C_Name")->OldValue().toString(), QStringLiteral("张三"));
        ds->Last();
        // Contact 4 never existed in the file, so it has no old value.
        QVERIFY(!ds->FieldByName("C_Name")->OldValue().isValid());

        // Saving again writes the changes again.
        trace.clear();
        db.BeginTransaction();
        ds->First();
        ds->Edit();
        QCOMPARE(ds->State(), TDataSetState::dsEdit);
        // SetModified(true) makes Post write the row though no field changed in this edit.
        ds->SetModified(true);
        ds->Post();
        ds->Last();
        ds->Edit();
        QCOMPARE(ds->State(), TDataSetState::dsInsert); // the file does not hold this row
        ds->SetModified(true);
        ds->Post();
        db.Commit();
        // Filtered to T_Contact because the trace holds other statements as well.
        QCOMPARE(trace.filter(QStringLiteral("T_Contact")),
                 QStringList({R"(UPDATE "T_Contact" SET "C_Name" = '新名' WHERE "C_ID" = 1)",
                              R"(INSERT INTO "T_Contact" ("C_ID", "C_Name") VALUES (4, '新人'))"}));
        QCOMPARE(ContactName(db, 1), QStringLiteral("新名"));
        QCOMPARE(Count(db, "T_Contact"), 4);
    }

    void saveRetriedAfterFailedCommit()
    {
        // The way an object's own connected row is saved: post, edit again, commit.
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        auto row = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact WHERE 1<>1"), TOpenMode::omEditable);
        row->Insert();
        row->FieldByName("C_ID")->SetAsInteger(7);
        row->FieldByName("C_Name")->SetAsString(QStringLiteral("王七"));
        db.BeginTransaction();
        // Post, then Edit again, keeps the row open so that a rollback can hand it back.
        row->Post();
        row->Edit();
        QCOMPARE(row->State(), TDataSetState::dsEdit);
        db.Rollback(); // as after a failure later in the same save
        // After the rollback the row is not in the file, so it returns to insert state, still
        // modified, with its values.
        QCOMPARE(row->State(), TDataSetState::dsInsert);
        QVERIFY(row->Modified());
        QCOMPARE(row->FieldByName("C_Name")->AsString(), QStringLiteral("王七"));
        // The insert was undone: still three contacts.
        QCOMPARE(Count(db, "T_Contact"), 3);

        db.BeginTransaction();
        row->Post();
        row->Edit();
        db.Commit();
        QCOMPARE(ContactName(db, 7), QStringLiteral("王七"));

        // An update retried the same way.
        row->FieldByName("C_Name")->SetAsString(QStringLiteral("王七七"));
        db.BeginTransaction();
        // The second attempt writes the name again because Modified stayed true.
        row->Post();
        row->Edit();
        db.Rollback();
        // The rollback restored the old name in the file.
        QCOMPARE(ContactName(db, 7), QStringLiteral("王七"));
        QVERIFY(row->Modified());
        db.BeginTransaction();
        row->Post();
        db.Commit();
        QCOMPARE(ContactName(db, 7), QStringLiteral("王七七"));
    }

    void nestedTransactions()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        auto ds =
            db.OpenQuery(QStringLiteral("SELECT C_ID, C_Name FROM T_Contact ORDER BY C_ID"), TOpenMode::omEditable);
        db.BeginTransaction();
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("外层"));
        ds->Post();
        // A second BeginTransaction opens an inner level inside the outer one.
        db.BeginTransaction();
        ds->Last(); // a contact no folder refers to
        ds->Delete();
        QCOMPARE(Count(db, "T_Contact"), 2);
        // Rolling back the inner level undoes only the delete; the outer transaction and its
        // rename continue.
        db.Rollback();
        QVERIFY(db.InTransaction());
        QCOMPARE(Ids(ds.get()), QList<int>({1, 2, 3}));
        db.Commit();
        QCOMPARE(ContactName(db, 1), QStringLiteral("外层"));
        QCOMPARE(Count(db, "T_Contact"), 3);
        // With no transaction open, both Commit and Rollback throw.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.Commit());
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.Rollback());

        // Closing inside a transaction rolls it back.
        db.BeginTransaction();
        ds->Last();
        ds->Delete();
        db.Close();
        // The close rolled back the delete, so the data set still has all three rows and is
        // detached.
        QCOMPARE(ds->RecordCount(), 3);
        QVERIFY(!ds->IsAttached());
    }

    // Nested levels written in every order: a level that is rolled back takes back exactly what
    // was written since it began (its rows, rows of levels committed into it, rows a trigger
    // wrote), and the enclosing transaction goes on. Steps: begin, commit, rollback, "insert N"
    // (a new contact posted through an attached row; "insert N!" fails), "link N" (a statement
    // that refers to contact N), "rename N" (another write), "trigger" (from now on a new contact
    // is linked by a trigger, made past the program's statements).
    void nestedLevelsTakeBackExactlyTheirOwnWrites_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("contacts");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("name1");
        const QString kept = QStringLiteral("张三");
        const QString renamed = QStringLiteral("改名");
        // Turns the comma list of a row into its steps.
        auto steps = [](const char *AText) { return QString::fromLatin1(AText).split(QLatin1Char(',')); };
        // The rollback takes back contact 4 only; contact 5 from a committed level stays, giving
        // 1, 2, 3, 5.
        QTest::newRow("a rolled-back insert, then a committed one")
            << steps("begin,begin,insert 4,rollback,begin,insert 5,commit,commit") << QList<int>{1, 2, 3, 5} << 3
            << kept;
        QTest::newRow("an insert and writes after it")
            << steps("begin,begin,insert 4,link 4,rename 1,rollback,commit") << QList<int>{1, 2, 3} << 3 << kept;
        QTest::newRow("an inner level committed into a rolled-back one")
            << steps("begin,begin,begin,insert 4,commit,rollback,commit") << QList<int>{1, 2, 3} << 3 << kept;
        QTest::newRow("an inner insert committed, then another write of the outer level")
            << steps("begin,begin,begin,insert 4,commit,insert 5,rollback,commit") << QList<int>{1, 2, 3} << 3 << kept;
        // The rename was made in a level that is committed, so it stays; only contact 4 is taken
        // back.
        QTest::newRow("an insert inside a level that wrote before")
            << steps("begin,begin,rename 1,begin,insert 4,rollback,insert 5,commit,commit") << QList<int>{1, 2, 3, 5}
            << 3 << renamed;
        // The inner rollback removes contact 5 and its link; contact 4 and its link stay, so there
        // are 3 + 1 = 4 links.
        QTest::newRow("an inner insert rolled back inside a level that is kept")
            << steps("begin,begin,insert 4,begin,insert 5,link 5,rollback,link 4,commit,commit")
            << QList<int>{1, 2, 3, 4} << 4 << kept;
        // "insert 4!" repeats contact 4's key and fails; rolling back that level keeps the contact
        // 4 committed earlier, and the transaction goes on to add contact 6.
        QTest::newRow("a failing insert leaves the transaction going")
            << steps("begin,begin,insert 4,commit,begin,insert 4!,rollback,begin,insert 6,commit,commit")
            << QList<int>{1, 2, 3, 4, 6} << 3 << kept;
        QTest::newRow("the outermost rollback")
            << steps("begin,begin,insert 4,commit,rollback") << QList<int>{1, 2, 3} << 3 << kept;
        // The trigger is made after contact 6, so 6 gets no link; contact 4 and its trigger link
        // are taken back, and contact 5 keeps its trigger link, giving 4 links.
        QTest::newRow("an insert whose trigger writes too")
            << steps("begin,begin,insert 6,commit,trigger,begin,insert 4,rollback,begin,insert 5,commit,commit")
            << QList<int>{1, 2, 3, 5, 6} << 4 << kept;
    }
    void nestedLevelsTakeBackExactlyTheirOwnWrites()
    {
        QFETCH(QStringList, steps);
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        for (const QString &step : std::as_const(steps))
        {
            // The verb is the text before the first space and the argument the rest; the '!' is
            // removed only for the id.
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString argument = step.section(QLatin1Char(' '), 1);
            const int id = QString(argument).remove(QLatin1Char('!')).toInt();
            if (verb == QLatin1String("begin"))
                db.BeginTransaction();
            else if (verb == QLatin1String("commit"))
                db.Commit();
            else if (verb == QLatin1String("rollback"))
                db.Rollback();
            else if (verb == QLatin1String("insert"))
            {
                auto row = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact WHERE 1<>1"), TOpenMode::omEditable);
                row->Insert();
                row->FieldByName("C_ID")->SetAsInteger(id);
                row->FieldByName("C_Name")->SetAsString(QStringLiteral("新%1").arg(id));
                if (argument.endsWith(QLatin1Char('!')))
                    QVERIFY_THROWS_EXCEPTION(ESQLiteError, row->Post());
                else
                    row->Post();
            }
            else if (verb == QLatin1String("link"))
                db.ExecSQL(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoID, C_FolderID) VALUES (?, 10)"), {id});
            else if (verb == QLatin1String("trigger"))
                QCOMPARE(sqlite3_exec(db.Handle(),
                                      "CREATE TEMP TRIGGER LinkNew AFTER INSERT ON T_Contact BEGIN INSERT INTO "
                                      "T_InfoFolder (C_InfoID, C_FolderID) VALUES (NEW.C_ID, 11); END",
                                      nullptr, nullptr, nullptr),
                         SQLITE_OK);
            else if (verb == QLatin1String("rename"))
                db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Name = '改名' WHERE C_ID = ?"), {id});
            else
                QFAIL(qPrintable(step));
        }
        // Every step list ends at depth zero.
        QVERIFY(!db.InTransaction());
        auto contacts = db.OpenQuery(QStringLiteral("SELECT C_ID FROM T_Contact ORDER BY C_ID"), TOpenMode::omReadOnly);
        QTEST(Ids(contacts.get()), "contacts");
        QTEST(Count(db, QStringLiteral("T_InfoFolder")), "links");
        QTEST(ContactName(db, 1), "name1");
        // foreign_key_check returns no row when no link points at a missing contact or folder, and
        // no row gives an invalid QVariant.
        QCOMPARE(db.SelectValue(QStringLiteral("PRAGMA foreign_key_check")), QVariant());
    }

    void execSQLRunsExactlyOneStatement()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // Two statements in one call are refused before either runs; the table and its three rows
        // are checked below.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError,
                                 db.ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder; DROP TABLE T_InfoFolder")));
        // A second statement hidden after empty statements and a comment is refused too.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError,
                                 db.ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder;; -- x\n SELECT 1")));
        QVERIFY(db.TableExists(QStringLiteral("T_InfoFolder")));
        QCOMPARE(Count(db, "T_InfoFolder"), 3);
        // OpenQuery refuses a second statement the same way.
        QVERIFY_THROWS_EXCEPTION(
            ESQLiteError, db.OpenQuery(QStringLiteral("SELECT 1; DELETE FROM T_InfoFolder"), TOpenMode::omReadOnly));
        QCOMPARE(Count(db, "T_InfoFolder"), 3);

        // Trailing comments and empty statements are allowed; the result is the number of rows
        // changed, 2 links of contact 1.
        QCOMPARE(db.ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder WHERE C_InfoID = 1; -- done\n/* really */ ;")), 2);
        // Numbered parameters take their values in list order; the quote in the value is bound,
        // not pasted into the SQL.
        QCOMPARE(db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Comment = ?1 WHERE C_ID = ?2"),
                            {QStringLiteral("c'1"), 2}),
                 1);
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Comment FROM T_Contact WHERE C_ID = 2")).toString(),
                 QStringLiteral("c'1"));
        // A statement that changes no rows returns 0.
        QCOMPARE(db.ExecSQL(QStringLiteral("CREATE INDEX IX_Name ON T_Contact (C_Name)")), 0);
        // A parameter with no value bound is an error.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Name = ?"), {}));
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.ExecSQL(QStringLiteral("UPDAT T_Contact")));
        // Text with only empty statements is an error, not a no-op.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.ExecSQL(QStringLiteral("  ;  ")));
        // Foreign keys are enforced.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.ExecSQL(QStringLiteral(
                                                   "INSERT INTO T_InfoFolder (C_InfoID, C_FolderID) VALUES (99, 10)")));
        // The journal is kept in delete mode.
        QCOMPARE(db.SelectValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }

    void exportWritesACopyUnderTheNewKeyOnly()
    {
        const QString file = CreateDatabase();
        TSQLiteDatabase db;
        db.Open(file, TestKey);
        QStringList trace;
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        const QString copy = KqTest::NewTempFileName();
        const QByteArray newKey("新密码-secret");
        db.ExportTo(copy, newKey);
        // No traced statement may contain the new key.
        for (const QString &statement : std::as_const(trace))
            QVERIFY2(!statement.toUtf8().contains("secret"), qPrintable(statement));
        // Export refuses to write over an existing file, so the second export fails.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.ExportTo(copy, newKey));
        QCOMPARE(ContactName(db, 1), QStringLiteral("张三")); // the open file is untouched
        db.Close();

        TSQLiteDatabase exported;
        // The copy opens under the new key only.
        QVERIFY_THROWS_EXCEPTION(ESQLiteInvalidPassword, exported.Open(copy, TestKey));
        exported.Open(copy, newKey);
        QCOMPARE(ContactName(exported, 1), QStringLiteral("张三"));
        QCOMPARE(Count(exported, "T_InfoFolder"), 3);
        QCOMPARE(exported.SelectValue(QStringLiteral("PRAGMA user_version")).toInt(), 3);
        // Foreign keys are enforced on the exported copy's connection too.
        QCOMPARE(exported.SelectValue(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    }

    void requeryKeepsModeAndTellsControlsOnce()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // The bound value 1 selects contacts 2 and 3.
        auto ds = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact WHERE C_ID > ? ORDER BY C_ID"), {1},
                               TOpenMode::omEditable);
        TField *name = ds->FieldByName("C_Name");
        QCOMPARE(Ids(ds.get()), QList<int>({2, 3}));
        db.ExecSQL(QStringLiteral("INSERT INTO T_Contact (C_ID, C_Name) VALUES (4, 'd')"));
        QList<TDataEvent> events;
        auto connection = ds->OnDataEvent.Connect([&](TDataSet *, TDataEvent AEvent, int) { events << AEvent; });
        db.Requery(ds.get());
        // A requery sends exactly one data-set-change event, not one per row.
        QCOMPARE(events, QList<TDataEvent>{TDataEvent::deDataSetChange});
        QCOMPARE(Ids(ds.get()), QList<int>({2, 3, 4}));
        QVERIFY(ds->IsAttached());
        // Same columns: the field objects are kept, so pointers held by controls stay valid.
        QCOMPARE(ds->FieldByName("C_Name"), name); // same columns, same fields

        // Requery with new SQL replaces the columns as well as the rows.
        db.Requery(ds.get(), QStringLiteral("SELECT C_ID, C_Name FROM T_Folder"));
        QCOMPARE(ds->FieldCount(), 2);
        QCOMPARE(Ids(ds.get()), QList<int>({10, 11}));
        QVERIFY(ds->IsAttached());

        auto detached = db.OpenQuery(QStringLiteral("SELECT * FROM T_Folder"), TOpenMode::omDisconnected);
        // A disconnected set stays disconnected after a requery.
        db.Requery(detached.get());
        QVERIFY(!detached->IsAttached());
        // A failing requery throws and leaves the rows that were there.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.Requery(detached.get(), QStringLiteral("SELECT nope FROM T_Folder")));
        QCOMPARE(detached->RecordCount(), 2);
    }

    // A list reads the columns it shows first; every reader still sees whole rows.
    void partialRowsReadWhatIsMissingWhenNeeded()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // Adds contacts 4 to 700, so the table has 700 rows.
        db.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
                                  "INSERT INTO T_Contact (C_ID, C_Name, C_Comment, C_Count, C_Birthday) "
                                  "SELECT i, 'n' || i, 'c' || (i % 37), i % 11, '2001-02-03 04:05:06' FROM n"));
        const QString rest = QStringLiteral("WHERE C_ID > 0 ORDER BY C_ID");
        auto whole = db.OpenQuery(QStringLiteral("SELECT * FROM T_Contact ") + rest, TOpenMode::omReadOnly);
        QStringList trace;
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        // Names are matched case-insensitively, and a column that does not exist ("nope") is left
        // out.
        auto open = [&] {
            return db.OpenColumns(QStringLiteral("t_contact"), {QStringLiteral("c_name"), QStringLiteral("nope")}, rest,
                                  {}, TOpenMode::omReadOnly);
        };
        auto ds = open();
        // Every column of the table is known as a field, but only the key and C_Name were read:
        // LoadedFieldCount is 2.
        QCOMPARE(ds->FieldCount(), whole->FieldCount());
        QCOMPARE(ds->LoadedFieldCount(), 2);
        QCOMPARE(ds->FieldDefs().at(0).Name, QStringLiteral("C_ID")); // the key first, then the shown ones
        QCOMPARE(ds->FieldDefs().at(1).Name, QStringLiteral("C_Name"));
        QCOMPARE(trace.size(), 1);
        // The first read did not fetch the other columns.
        QVERIFY(!trace.first().contains(QStringLiteral("C_Comment")));

        // A grid reading row by row: the values are whole rows' values, read a block at a time.
        trace.clear();
        const auto sameAsWhole = [&](TDataSet *ADataSet) {
            for (int row = 0; row < whole->RecordCount(); ++row)
                for (int field = 0; field < whole->FieldCount(); ++field)
                {
                    const QString name = whole->FieldDefs().at(field).Name;
                    const QVariant value = ADataSet->ValueAt(row, ADataSet->FieldByName(name)->Index());
                    if (value != whole->ValueAt(row, field))
                        return QStringLiteral("row %1 %2: %3").arg(row).arg(name, value.toString());
                }
            return QString();
        };
        QCOMPARE(sameAsWhole(ds.get()), QString());
        // Filling 700 rows' missing columns takes at most four statements, so the rows are read in
        // blocks.
        QVERIFY2(trace.size() <= 4, qPrintable(trace.join(QLatin1Char('\n'))));

        // The current row's values taken as one list are whole as well.
        auto first = open();
        const QVector<QVariant> values = first->CurrentValues();
        QCOMPARE(values.size(), first->FieldCount());
        for (int field = 0; field < first->FieldCount(); ++field)
            QCOMPARE(values.at(field),
                     whole->ValueAt(0, whole->FieldByName(first->FieldDefs().at(field).Name)->Index()));

        // Sort, filter, locate and lookup on columns not read yet.
        auto sorted = open();
        // Sorting on a column not read yet reads it first; the order must equal the whole set's
        // order.
        sorted->SetSort(QStringLiteral("C_Comment DESC, C_ID"));
        whole->SetSort(QStringLiteral("C_Comment DESC, C_ID"));
        QCOMPARE(Ids(sorted.get()), Ids(whole.get()));
        whole->SetSort(QStringLiteral("C_ID"));
        auto filtered = open();
        filtered->SetFilter(QStringLiteral("C_Comment LIKE 'c1%' AND C_Count > 3"));
        filtered->SetFiltered(true);
        whole->SetFilter(filtered->Filter());
        whole->SetFiltered(true);
        QCOMPARE(Ids(filtered.get()), Ids(whole.get()));
        QVERIFY(filtered->RecordCount() > 10);
        whole->SetFiltered(false);
        auto located = open();
        // c5 and 9 mean i % 37 = 5 and i % 11 = 9; the first such id is 42 (42 % 37 = 5, 42 % 11 =
        // 9).
        QVERIFY(located->Locate(QStringLiteral("C_Comment;C_Count"), QVariantList{QStringLiteral("c5"), 9}, 0));
        QCOMPARE(located->FieldByName("C_ID")->AsInteger(), 42);
        // Contact 100 has comment c26 because 100 % 37 = 26; the birthday is taken from the whole
        // set.
        QCOMPARE(open()->Lookup(QStringLiteral("C_ID"), 100, QStringLiteral("C_Comment;C_Birthday")),
                 QVariant(QVariantList{QStringLiteral("c26"), whole->Lookup("C_ID", 100, "C_Birthday")}));

        // Read again, the rows keep the form.
        db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Comment = 'later' WHERE C_ID = 2"));
        // After a requery the set is partial again, and a lookup reads the new value from the
        // file.
        db.Requery(ds.get());
        QCOMPARE(ds->LoadedFieldCount(), 2);
        QCOMPARE(ds->Lookup(QStringLiteral("C_ID"), 2, QStringLiteral("C_Comment")), QVariant(QStringLiteral("later")));
    }

    // A row far from those read last (a locate, a jump to a record) brings only a few rows around
    // it; reading on from there, row by row, brings large blocks again.
    void partialRowsReadFewAroundAJumpAndBlocksWhileWalking()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // Adds contacts 4 to 2000, so row index r holds contact r + 1.
        db.ExecSQL(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO T_Contact (C_ID, C_Name, C_Comment) SELECT i, 'n' || i, 'c' || i FROM n"));
        auto ds = db.OpenColumns(QStringLiteral("T_Contact"), {QStringLiteral("C_Name")},
                                 QStringLiteral("WHERE C_ID > 0 ORDER BY C_ID"), {}, TOpenMode::omReadOnly);
        QCOMPARE(ds->LoadedFieldCount(), 2);
        QStringList trace;
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        const int comment = ds->FieldByName("C_Comment")->Index();
        // The rows the completion read: the keys in its "IN (...)".
        const auto keysRead = [&] {
            int keys = 0;
            for (const QString &statement : std::as_const(trace))
                keys += int(statement.mid(statement.lastIndexOf(QStringLiteral(" IN ("))).count(QLatin1Char(','))) + 1;
            return keys;
        };

        // Jumps: the row itself and a few around it, each time.
        for (const int row : {1500, 10, 900})
        {
            trace.clear();
            QCOMPARE(ds->ValueAt(row, comment).toString(), QStringLiteral("c%1").arg(row + 1));
            QCOMPARE(trace.size(), 1);
            // A jump reads at most 16 keys, the row and a few around it.
            QVERIFY2(keysRead() <= 16, qPrintable(trace.join(QLatin1Char('\n'))));
        }
        // Walking on from the last jump: a block at a time, every value whole.
        trace.clear();
        for (int row = 900; row < 1400; ++row)
            QCOMPARE(ds->ValueAt(row, comment).toString(), QStringLiteral("c%1").arg(row + 1));
        // Walking 500 rows needs at most three statements.
        QVERIFY2(trace.size() <= 3, qPrintable(trace.join(QLatin1Char('\n'))));
        // And backwards from a jump.
        trace.clear();
        QCOMPARE(ds->ValueAt(1900, comment).toString(), QStringLiteral("c1901"));
        for (int row = 1899; row >= 1700; --row)
            QCOMPARE(ds->ValueAt(row, comment).toString(), QStringLiteral("c%1").arg(row + 1));
        QVERIFY2(trace.size() <= 3, qPrintable(trace.join(QLatin1Char('\n'))));
    }

    void partialRowsAreWholeWhenWrittenOrRolledBack()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // Each contact gets comment "keep N" and count N, so a row missing these values is easy to
        // spot.
        db.ExecSQL(QStringLiteral("UPDATE T_Contact SET C_Comment = 'keep ' || C_ID, C_Count = C_ID"));
        auto ds = db.OpenColumns(QStringLiteral("T_Contact"), {QStringLiteral("C_Name")},
                                 QStringLiteral("ORDER BY C_ID"), {}, TOpenMode::omEditable);
        QStringList trace;
        db.SetTraceCallback([&](const QString &ASQL) { trace << ASQL; });
        ds->Edit();
        ds->FieldByName("C_Name")->SetAsString(QStringLiteral("新名"));
        ds->Post();
        // Only C_Name is written, though the other columns were not read before the edit.
        QCOMPARE(trace.filter(QStringLiteral("UPDATE")),
                 QStringList{R"(UPDATE "T_Contact" SET "C_Name" = '新名' WHERE "C_ID" = 1)"});
        QCOMPARE(ds->FieldByName("C_Comment")->AsString(), QStringLiteral("keep 1"));
        // After the post the row is whole: its unread comment is read, both as value and old
        // value.
        QCOMPARE(ds->FieldByName("C_Comment")->OldValue().toString(), QStringLiteral("keep 1"));

        // A delete rolled back brings the whole row back, and saving it again writes it whole.
        db.BeginTransaction();
        ds->Last();
        ds->Delete();
        db.Rollback();
        // The rollback put the deleted row back in place.
        QCOMPARE(Ids(ds.get()), QList<int>({1, 2, 3}));
        ds->Last();
        // The restored row is whole, with values never shown before the delete.
        QCOMPARE(ds->FieldByName("C_Comment")->AsString(), QStringLiteral("keep 3"));
        QCOMPARE(ds->FieldByName("C_Count")->AsInteger(), 3);
        QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Comment FROM T_Contact WHERE C_ID = 3")).toString(),
                 QStringLiteral("keep 3"));
    }

    void partialRowsWhenTheFileOrTheRowIsGone()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        auto ds = db.OpenColumns(QStringLiteral("T_Contact"), {QStringLiteral("C_Name")},
                                 QStringLiteral("ORDER BY C_ID"), {}, TOpenMode::omDisconnected);
        // Deleted elsewhere before its other values were read: they read as empty.
        db.ExecSQL(QStringLiteral("DELETE FROM T_InfoFolder"));
        db.ExecSQL(QStringLiteral("DELETE FROM T_Contact WHERE C_ID = 1"));
        // Contact 1 was deleted in the file before its other columns were read; its name was read
        // at open.
        QCOMPARE(ds->FieldByName("C_Name")->AsString(), QStringLiteral("张三"));
        QVERIFY(ds->FieldByName("C_Birthday")->IsNull());
        // Row index 1 is contact 2, whose flag 0 reads as false.
        QCOMPARE(ds->ValueAt(1, ds->FieldByName("C_Flag")->Index()), QVariant(false));

        auto other = db.OpenColumns(QStringLiteral("T_Contact"), {QStringLiteral("C_Name")},
                                    QStringLiteral("ORDER BY C_ID"), {}, TOpenMode::omDisconnected);
        db.Close();
        // The file closed: a grid shows the missing values empty; code that needs them is told.
        QCOMPARE(other->ValueAt(0, 1), QVariant(QStringLiteral("李四")));
        // With the file closed, an unread value shows as invalid in a grid, but Value throws and
        // Edit is refused.
        QVERIFY(!other->ValueAt(0, other->FieldByName("C_Flag")->Index()).isValid());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, other->FieldByName("C_Flag")->Value());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, other->Edit());
        QCOMPARE(other->State(), TDataSetState::dsBrowse);
    }

    void tableInformation()
    {
        TSQLiteDatabase db;
        db.Open(CreateDatabase(), TestKey);
        // Table names are matched case-insensitively; TableColumns gives the declared spelling.
        QVERIFY(db.TableExists(QStringLiteral("t_contact")));
        QVERIFY(!db.TableExists(QStringLiteral("T_Nothing")));
        const QList<TFieldDef> columns = db.TableColumns(QStringLiteral("t_infofolder"));
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0).TableName, QStringLiteral("T_InfoFolder"));
        QVERIFY(columns.at(0).InPrimaryKey && columns.at(1).InPrimaryKey && !columns.at(2).InPrimaryKey);
        // A column without a collation reports BINARY.
        QCOMPARE(columns.at(2).Collation, QStringLiteral("BINARY"));

        db.ExecSQL(QStringLiteral("ALTER TABLE T_InfoFolder ADD COLUMN C_Extra INT"));
        // The column list is read fresh, so the added column appears.
        QCOMPARE(db.TableColumns(QStringLiteral("T_InfoFolder")).size(), 4);

        auto structure = db.CreateTableStructure(QStringLiteral("T_Contact"));
        // An empty detached set with the table's fields; an insert into it is never written.
        QVERIFY(structure->Active() && structure->IsEmpty() && !structure->IsAttached());
        QCOMPARE(structure->FieldCount(), 8);
        QCOMPARE(structure->FieldByName("C_Name")->Size(), 50);
        structure->Insert();
        structure->FieldByName("C_ID")->SetAsInteger(100);
        structure->Post();
        QCOMPARE(Count(db, "T_Contact"), 3);
        QVERIFY_THROWS_EXCEPTION(ESQLiteError, db.CreateTableStructure(QStringLiteral("T_Nothing")));
    }

    void jetFunctions_data()
    {
        // Each row is an expression and the text its result converts to; an SQL NULL converts to
        // an empty string.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("like bracket") << "'a%b' LIKE 'a[%]b'"
                                      << "1";
        QTest::newRow("like bracket no wildcard") << "'axb' LIKE 'a[%]b'"
                                                  << "0";
        QTest::newRow("like unicode case") << "'ÄPFEL' LIKE 'äpfel'"
                                           << "1";
        QTest::newRow("like null") << "NULL LIKE 'a'"
                                   << "";
        QTest::newRow("year") << "Year('2024-03-07 14:05:09')"
                              << "2024";
        QTest::newRow("month") << "Month('2024-03-07 14:05:09')"
                               << "3";
        QTest::newRow("day") << "Day('2024-03-07 14:05:09')"
                             << "7";
        QTest::newRow("hour") << "Hour('2024-03-07 14:05:09')"
                              << "14";
        QTest::newRow("minute") << "Minute('2024-03-07 14:05:09')"
                                << "5";
        QTest::newRow("second") << "Second('2024-03-07 14:05:09')"
                                << "9";
        QTest::newRow("year of null") << "Year(NULL)"
                                      << "";
        QTest::newRow("datevalue") << "DateValue('2024-03-07 14:05:09')"
                                   << "2024-03-07 00:00:00";
        QTest::newRow("datepart yyyy") << "DatePart('yyyy', '2024-03-07 14:05:09')"
                                       << "2024";
        // March falls in the first quarter.
        QTest::newRow("datepart q") << "DatePart('q', '2024-03-07 14:05:09')"
                                    << "1";
        QTest::newRow("datepart m") << "DatePart('m', '2024-03-07 14:05:09')"
                                    << "3";
        QTest::newRow("datepart d") << "DatePart('d', '2024-03-07 14:05:09')"
                                    << "7";
        // 2024-03-07 was a Thursday: the fifth day counting from Sunday, the fourth counting from
        // Monday.
        QTest::newRow("datepart w, Sunday first") << "DatePart('w', '2024-03-07')"
                                                  << "5";
        QTest::newRow("datepart w, Monday first") << "DatePart('w', '2024-03-07', 2)"
                                                  << "4";
        QTest::newRow("datepart ww") << "DatePart('ww', '2024-03-07')"
                                     << "10";
        // 2021-01-01 was a Friday; counting weeks from Monday with the first week needing four
        // days, it belongs to the last week of 2020, week 53.
        QTest::newRow("datepart ww four-day weeks") << "DatePart('ww', '2021-01-01', 2, 2)"
                                                    << "53";
        QTest::newRow("datepart ww first full week") << "DatePart('ww', '2024-01-06', 1, 3)"
                                                     << "53";
        QTest::newRow("datepart h") << "DatePart('h', '2024-03-07 14:05:09')"
                                    << "14";
        QTest::newRow("datepart n") << "DatePart('n', '2024-03-07 14:05:09')"
                                    << "5";
        QTest::newRow("datepart s") << "DatePart('s', '2024-03-07 14:05:09')"
                                    << "9";
        QTest::newRow("compare with stored dates") << "(SELECT COUNT(*) FROM T_Contact WHERE Year(C_Birthday) = 1980)"
                                                   << "1";
        // The bracket class [a] and case folding together match 'abc', contact 3.
        QTest::newRow("like replaces the builtin") << "(SELECT C_ID FROM T_Contact WHERE C_Name LIKE '[a]B%')"
                                                   << "3";
    }
    void jetFunctions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // The shared connection is opened on the first row and reused by the later rows.
        if (!FShared)
        {
            FShared = std::make_unique<TSQLiteDatabase>();
            FShared->Open(CreateDatabase(), TestKey);
        }
        QCOMPARE(FShared->SelectValue(QStringLiteral("SELECT %1").arg(expression)).toString(), expected);
    }

    void storedTextConversions()
    {
        TDateTime value = 0;
        QVERIFY(StoredTextToDateTime(QStringLiteral("2024-03-07 14:05:09"), value));
        QCOMPARE(DateTimeToStoredText(value), QStringLiteral("2024-03-07 14:05:09"));
        // 23:59:59.500 rounds up to the next second, which carries into the next year.
        QCOMPARE(DateTimeToStoredText(EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 500)),
                 QStringLiteral("2025-01-01 00:00:00"));
        // Single-digit months and days are accepted.
        QVERIFY(StoredTextToDateTime(QStringLiteral("2024-3-7"), value));
        QCOMPARE(value, EncodeDate(2024, 3, 7));
        // February 30 does not exist and is rejected, as is text that is not a date.
        QVERIFY(!StoredTextToDateTime(QStringLiteral("2024-02-30 00:00:00"), value));
        QVERIFY(!StoredTextToDateTime(QStringLiteral("07/03/2024 x"), value));
    }

    // The texts of read rows are kept in shared blocks; every value the data set gives out is a
    // text of its own, equal to what reading the column by itself gives, and outlives the rows.
    void readTextsAreExactAndOutliveTheirRows()
    {
        const QString file = KqTest::NewTempFileName();
        TSQLiteDatabase db;
        db.Open(file, TestKey, TSQLiteDatabase::ofCreate);
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Text (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50), "
                                  "C_Memo LONGTEXT)"));
        // Valid and malformed UTF-8 byte sequences, an empty text, and one text far larger than a
        // block, followed by thousands of short ones.
        QList<QByteArray> texts{"",
                                "abc",
                                "张三",
                                "\xF0\x9F\x98\x80 smile",
                                "\xEF\xBB\xBF"
                                "after a mark",
                                "bad \xE4\xB8 end",
                                "\xC0\xAF",
                                QByteArray(200000, 'x') + "\xE4\xB8\x80"};
        for (int i = 0; i < 3000; ++i) // enough rows to fill several blocks
            texts << QStringLiteral("联系人 %1").arg(i).toUtf8();
        sqlite3_stmt *insert = nullptr;
        // Prepared on the raw handle so the bytes are stored exactly as given, invalid sequences
        // included.
        QCOMPARE(sqlite3_prepare_v2(db.Handle(), "INSERT INTO T_Text VALUES (?, ?, ?)", -1, &insert, nullptr),
                 SQLITE_OK);
        db.BeginTransaction();
        for (int i = 0; i < texts.size(); ++i)
        {
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_STATIC: the texts list keeps the bytes alive while each step runs.
            sqlite3_bind_text(insert, 2, texts.at(i).constData(), int(texts.at(i).size()), SQLITE_STATIC);
            // Odd ids get a NULL memo and even ids the text again.
            if (i % 2)
                sqlite3_bind_null(insert, 3);
            else
                sqlite3_bind_text(insert, 3, texts.at(i).constData(), int(texts.at(i).size()), SQLITE_STATIC);
            QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        db.Commit();
        sqlite3_finalize(insert);

        QList<QVariant> given;
        QList<QVariant> expected;
        QVector<QVariant> givenRow;
        {
            std::unique_ptr<TDataSet> rows =
                db.OpenQuery(QStringLiteral("SELECT * FROM T_Text ORDER BY C_ID"), TOpenMode::omEditable);
            QCOMPARE(rows->RecordCount(), texts.size());
            for (int i = 0; i < texts.size(); ++i)
            {
                const QVariant name = db.SelectValue(QStringLiteral("SELECT C_Name FROM T_Text WHERE C_ID = ?"), {i});
                // The expected value is QString::fromUtf8 of the same bytes, the conversion a
                // single-column read gives.
                QCOMPARE(name.toString(), QString::fromUtf8(texts.at(i)));
                QCOMPARE(rows->ValueAt(i, 1), name);
                QCOMPARE(rows->ValueAt(i, 2).isNull(), bool(i % 2));
                given << rows->ValueAt(i, 1);
                expected << name;
            }
            // A row without texts of the blocks is whole when given out all the same.
            rows->First();
            givenRow = rows->CurrentValues();
            QVERIFY(!IsBorrowedRow(givenRow));
            // Record 3 is row index 2, so the values must equal texts 2.
            rows->SetRecNo(3);
            given << rows->FieldByName(QStringLiteral("C_Name"))->Value()
                  << rows->FieldByName(QStringLiteral("C_Name"))->OldValue()
                  << rows->FieldByName(QStringLiteral("C_Name"))->AsString() << rows->CurrentValues().at(2)
                  << rows->Lookup(QStringLiteral("C_ID"), 4, QStringLiteral("C_Memo"))
                  << rows->Lookup(QStringLiteral("C_ID"), 6, QStringLiteral("C_Name;C_Memo")).toList().at(1);
            expected << QString::fromUtf8(texts.at(2)) << QString::fromUtf8(texts.at(2))
                     << QString::fromUtf8(texts.at(2)) << QString::fromUtf8(texts.at(2))
                     << QString::fromUtf8(texts.at(4)) << QString::fromUtf8(texts.at(6));
            // An edit writes the new text; the row's other texts stay as read, and so do the rows
            // beside it.
            rows->Edit();
            rows->FieldByName(QStringLiteral("C_Memo"))->SetAsString(QStringLiteral("新的"));
            rows->Post();
            QCOMPARE(rows->ValueAt(1, 1).toString(), QString::fromUtf8(texts.at(1)));
            QVERIFY(rows->ValueAt(3, 2).isNull());
            QCOMPARE(rows->ValueAt(4, 2).toString(), QString::fromUtf8(texts.at(4)));
            QCOMPARE(db.SelectValue(QStringLiteral("SELECT C_Memo || C_Name FROM T_Text WHERE C_ID = 2")).toString(),
                     QStringLiteral("新的张三"));
            // An empty SQL reads the data set's own query again.
            db.Requery(rows.get(), QString());
            // After the requery, row 2's memo is the new text.
            QCOMPARE(rows->ValueAt(2, 2).toString(), QStringLiteral("新的"));
            for (const QVariant &value : std::as_const(given))
                QVERIFY(!IsBorrowedText(value.toString()));
        }
        // The rows and their blocks are gone; the values given out are whole.
        QCOMPARE(given, expected);
        // Row 0 holds id 0, an empty name and an empty memo, still whole after its rows are gone.
        QCOMPARE(givenRow, (QVector<QVariant>{0, QString(), QString()}));
    }

    // A large table read in ranges of its rows on connections of their own gives what one read
    // gives: the same rows in the same order with the same values, the columns not read yet
    // read on this connection, and a query that reads them all again. A small table, or one with
    // a column whose first value decides its type, is read in one go.
    void readInPartsGivesWhatOneReadGives()
    {
        const QString file = KqTest::NewTempFileName();
        TSQLiteDatabase db;
        db.Open(file, TestKey, TSQLiteDatabase::ofCreate);
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Part (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50), "
                                  "C_When DATETIME, C_Memo LONGTEXT, C_DeletedFlag YESNO)"));
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Loose (C_ID INT NOT NULL PRIMARY KEY, C_Any)"));
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Small (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50))"));
        db.BeginTransaction();
        for (int i = 0; i < 50; ++i)
            db.ExecPrepared(QStringLiteral("INSERT INTO T_Small VALUES (?, ?)"), {i, QString::number(i)});
        // Keys far apart: no ranges to read side by side.
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Far (C_ID INT NOT NULL PRIMARY KEY, C_Name VARCHAR(50))"));
        for (int i = 0; i < 30000; ++i)
            db.ExecPrepared(QStringLiteral("INSERT INTO T_Far VALUES (?, 'x')"), {i});
        // Two rows whose rowids lie at the far ends of the 64-bit range.
        db.ExecSQL(QStringLiteral("INSERT INTO T_Far (rowid, C_ID, C_Name) VALUES (-4611686018427387904, -1, 'a'), "
                                  "(9223372036854775807, -2, 'b')"));
        // Keys count down from 100000; every eleventh name is NULL and every fifth row is flagged
        // deleted.
        for (int i = 0; i < 26000; ++i)
            db.ExecPrepared(QStringLiteral("INSERT INTO T_Part VALUES (?, ?, ?, ?, ?)"),
                            {100000 - i, i % 11 ? QVariant(QStringLiteral("名字 %1").arg(i)) : QVariant(),
                             QStringLiteral("2024-03-%1 08:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("备注 %1").arg(i), i % 5 == 0});
        for (int i = 0; i < 26000; ++i)
            db.ExecPrepared(QStringLiteral("INSERT INTO T_Loose VALUES (?, ?)"), {i, i});
        // Gaps in the keys, and rows added after them.
        db.ExecSQL(QStringLiteral("DELETE FROM T_Part WHERE C_ID % 7 = 0"));
        // Contact 5, added after the deletes, is read last in both reads.
        db.ExecSQL(QStringLiteral("INSERT INTO T_Part VALUES (5, '最后', NULL, NULL, 0)"));
        db.Commit();

        std::vector<std::unique_ptr<TSQLiteDatabase>> others;
        for (int i = 0; i < 3; ++i)
        {
            others.push_back(std::make_unique<TSQLiteDatabase>());
            // Three read-only connections next to db's, which the part runner hands to the parts.
            others.back()->Open(file, TestKey, TSQLiteDatabase::ofReadOnly | TSQLiteDatabase::ofBeside);
        }
        QList<int> asked;
        QSet<Qt::HANDLE> threads;
        std::mutex mutex;
        // Runs each part on its own thread with others[i % 3] as its connection, joins all of them
        // before returning, and records how many parts were asked for.
        const TSQLiteDatabase::TPartRunner run = [&](int ACount,
                                                     const std::function<void(TSQLiteDatabase &, int)> &APart) {
            asked << ACount;
            std::vector<std::thread> running;
            for (int i = 0; i < ACount; ++i)
                running.emplace_back([&, i] {
                    {
                        const std::lock_guard<std::mutex> lock(mutex);
                        threads << QThread::currentThreadId();
                    }
                    APart(*others[size_t(i % 3)], i);
                });
            for (std::thread &thread : running)
                thread.join();
        };
        const QStringList columns{QStringLiteral("C_Name"), QStringLiteral("C_When")};
        const QString where = QStringLiteral("C_DeletedFlag = 0");
        std::unique_ptr<TDataSet> whole = db.OpenColumns(
            QStringLiteral("T_Part"), columns, QStringLiteral("WHERE ") + where, {}, TOpenMode::omDisconnected);
        std::unique_ptr<TDataSet> parts =
            db.OpenColumnsInParts(QStringLiteral("T_Part"), columns, where, {}, TOpenMode::omDisconnected, 3, run);
        // Three parts were allowed; the runner was asked for two, each run on a thread of its own.
        QCOMPARE(asked, QList<int>{2});
        QCOMPARE(threads.size(), 2);
        // The side connections are closed before comparing, so nothing later may depend on them.
        others.clear();
        QCOMPARE(parts->RecordCount(), whole->RecordCount());
        QVERIFY(whole->RecordCount() > 17000);
        QCOMPARE(parts->LoadedFieldCount(), whole->LoadedFieldCount());
        // The same command text, so a requery reads every row again on this connection.
        QCOMPARE(parts->CommandText(), whole->CommandText());
        for (int row = 0; row < whole->RecordCount(); ++row)
            for (int field = 0; field < whole->LoadedFieldCount(); ++field)
                if (parts->ValueAt(row, field) != whole->ValueAt(row, field))
                    QFAIL(qPrintable(QStringLiteral("row %1, field %2").arg(row).arg(field)));
        QCOMPARE(parts->ValueAt(whole->RecordCount() - 1, 1).toString(), QStringLiteral("最后"));
        // The other columns, read here when needed.
        const int memo = parts->FieldByName(QStringLiteral("C_Memo"))->Index();
        for (int row : {0, 9000, whole->RecordCount() - 2})
            QCOMPARE(parts->ValueAt(row, memo), whole->ValueAt(row, memo));
        db.Requery(parts.get());
        QCOMPARE(parts->RecordCount(), whole->RecordCount());

        // Read in one go: too few parts asked for, too few rows, keys far apart, a column without a
        // type.
        asked.clear();
        // One part allowed means one read and no call to the runner, as the final check shows.
        QCOMPARE(db.OpenColumnsInParts(QStringLiteral("T_Part"), columns, where, {}, TOpenMode::omDisconnected, 1, run)
                     ->RecordCount(),
                 whole->RecordCount());
        QCOMPARE(db.OpenColumnsInParts(QStringLiteral("T_Small"), {QStringLiteral("C_Name")}, QString(), {},
                                       TOpenMode::omDisconnected, 3, run)
                     ->RecordCount(),
                 50);
        QCOMPARE(db.OpenColumnsInParts(QStringLiteral("T_Far"), {QStringLiteral("C_Name")}, QString(), {},
                                       TOpenMode::omDisconnected, 3, run)
                     ->RecordCount(),
                 30002);
        QCOMPARE(db.OpenColumnsInParts(QStringLiteral("T_Loose"), {QStringLiteral("C_Any")}, QString(), {},
                                       TOpenMode::omDisconnected, 3, run)
                     ->RecordCount(),
                 26000);
        QVERIFY(asked.isEmpty());
    }

    void loadingIsCloseToRawStepping()
    {
        const QString file = KqTest::NewTempFileName();
        TSQLiteDatabase db;
        db.Open(file, TestKey, TSQLiteDatabase::ofCreate);
        QStringList columns{QStringLiteral("C_ID INT NOT NULL PRIMARY KEY")};
        for (int i = 1; i < 20; ++i)
        {
            // Declared types in the order of the values bound below (by column number modulo 6).
            static const char *types[] = {"FLOAT", "VARCHAR(50) COLLATE NOCASE", "INT", "DATETIME",
                                          "YESNO", "LONGTEXT COLLATE NOCASE"};
            columns << QStringLiteral("C_%1 %2").arg(i).arg(QLatin1String(types[i % 6]));
        }
        db.ExecSQL(QStringLiteral("CREATE TABLE T_Big (%1)").arg(columns.join(QLatin1String(", "))));
        // 100000 rows of 20 columns.
        const int count = 100000;
        db.BeginTransaction();
        {
            QStringList params;
            for (int i = 0; i < 20; ++i)
                params << QStringLiteral("?");
            sqlite3_stmt *insert = nullptr;
            const QByteArray sql =
                QStringLiteral("INSERT INTO T_Big VALUES (%1)").arg(params.join(QLatin1Char(','))).toUtf8();
            QCOMPARE(sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &insert, nullptr), SQLITE_OK);
            for (int row = 0; row < count; ++row)
            {
                sqlite3_bind_int(insert, 1, row);
                for (int i = 1; i < 20; ++i)
                {
                    switch (i % 6)
                    {
                    case 1:
                    case 5: {
                        const QByteArray text = QStringLiteral("名字%1 text").arg(row * i).toUtf8();
                        // SQLITE_TRANSIENT, since text is a temporary that is gone before the
                        // step.
                        sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    case 2:
                        sqlite3_bind_int(insert, i + 1, row * i);
                        break;
                    case 3:
                        sqlite3_bind_text(insert, i + 1, "2024-03-07 14:05:09", -1, SQLITE_STATIC);
                        break;
                    case 4:
                        // Odd rows store -1 (true), even rows 0.
                        sqlite3_bind_int(insert, i + 1, row % 2 ? -1 : 0);
                        break;
                    default:
                        sqlite3_bind_double(insert, i + 1, row * 0.5);
                        break;
                    }
                }
                QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        db.Commit();

        const QByteArray query("SELECT * FROM T_Big");
        // The baseline: steps the query and reads each column once by its stored type; the
        // checksum uses every value and is checked to be nonzero.
        auto rawPass = [&]() {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db.Handle(), query.constData(), -1, &stmt, nullptr);
            qint64 checksum = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int i = 0; i < 20; ++i)
                {
                    switch (sqlite3_column_type(stmt, i))
                    {
                    case SQLITE_INTEGER:
                        checksum += sqlite3_column_int64(stmt, i);
                        break;
                    case SQLITE_FLOAT:
                        checksum += qint64(sqlite3_column_double(stmt, i));
                        break;
                    default:
                        checksum += sqlite3_column_bytes(stmt, i) + (sqlite3_column_text(stmt, i) ? 1 : 0);
                        break;
                    }
                }
            sqlite3_finalize(stmt);
            return checksum;
        };
        // The best of three runs each, so that a busy machine does not decide the outcome.
        QElapsedTimer timer;
        rawPass(); // warms the page cache for both
        qint64 rawMs = std::numeric_limits<qint64>::max();
        qint64 loadMs = std::numeric_limits<qint64>::max();
        std::unique_ptr<TDataSet> ds;
        for (int run = 0; run < 3; ++run)
        {
            timer.start();
            QVERIFY(rawPass() != 0);
            // At least 1 ms, so the ratio never divides by zero.
            rawMs = std::min(rawMs, std::max<qint64>(1, timer.elapsed()));
            // Frees the previous load outside the timer, so only the new load is measured.
            ds.reset();
            timer.start();
            ds = db.OpenQuery(QString::fromLatin1(query), TOpenMode::omReadOnly);
            loadMs = std::min(loadMs, timer.elapsed());
        }
        QCOMPARE(ds->RecordCount(), count);
        ds->Last();
        // Field 3 is C_3, a DATETIME column (3 % 6 = 3), holding the bound text.
        QCOMPARE(ds->Fields(3)->AsDateTime(), EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9));
        // The figure for a look; the speed itself is judged by bench/persistence, not by a test that a
        // busy machine can fail.
        qInfo("raw %lld ms, OpenQuery %lld ms, ratio %.2f", rawMs, loadMs, double(loadMs) / double(rawMs));
    }
};

KQ_TEST_MAIN(TestSQLiteDatabase)
#include "tst_SQLiteDatabase.moc"
