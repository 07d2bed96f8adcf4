/*
 * Tests the data file class end to end, through its shared instance and a few small subclasses. It
 * covers the tables and first rows of a new file, the checks an open makes and the errors it
 * raises, the close flag, and read-only opens. It also covers the one-time upkeep of indexes and
 * put-right steps, the hidden temporary copies written by creation, compaction, password change,
 * repair and save as, and the listeners and key generator that follow opens and closes. Most tests
 * make a closed file with NewClosedFile and inspect it through Raw, a second connection beside the
 * program's own. cleanup() closes the shared file and clears the layout provider after every test.
 */
#include "model/calendars/CalendarClasses.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/records/InfoTypeRegistry.h"
#include "model/datafile/KeyGenerator.h"
#include "KqFileProbes.h"
#include "KqKeyCost.h"
#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvSQLiteDBFile.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/system/ScopeExit.h"

#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

// The data file: its tables and first rows, opening and checking, the close flag, passwords,
// compaction and the listeners.
namespace
{
// The file identity value that every new file's T_Common row must hold. The opening and shell
// tests compare against it.
const QString Flag = QStringLiteral("{D85CE90D-9877-452E-B617-37E49A7371E3}");

// Every call returns the same file object that cleanup() closes, so an open here replaces whatever
// an earlier step left open.
TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance(true);
}

// The file as a plain database, opened beside whatever the program holds open.
std::unique_ptr<TSQLiteDatabase> Raw(const QString &AFileName, const QString &AUserPassword)
{
    // The key is the user password behind a fixed prefix, run through PassphraseOf. The no-lock
    // mode lets this connection read a file that the program still holds open.
    auto db = std::make_unique<TSQLiteDatabase>();
    db->Open(AFileName, TkqSQLiteConnection::PassphraseOf(QStringLiteral("wpqz") + AUserPassword),
             TSQLiteDatabase::ofNoLock);
    return db;
}

// Opens a fresh connection for each value and drops it afterwards, so each check sees what is on
// disk at that moment.
QVariant RawValue(const QString &AFileName, const QString &AUserPassword, const QString &ASQL)
{
    return Raw(AFileName, AUserPassword)->SelectValue(ASQL);
}

// A complete file that was closed normally.
QString NewClosedFile(const QString &APassword = QStringLiteral("secret"))
{
    // Creating leaves the file open. Closing it at once writes the close flag, so the result later
    // opens without the not-closed error.
    const QString name = KqTest::NewTempFileName();
    DBFile()->NewFile(name, APassword);
    DBFile()->Close();
    return name;
}

// What opening a file gives: "opened", or the kind of error and its message.
QString OpenOutcome(const QString &AFileName, const QString &APassword)
{
    // Only the four error kinds below are turned into text. Any other exception passes through and
    // fails the test that called this.
    try
    {
        DBFile()->Open(AFileName, APassword);
        return QStringLiteral("opened");
    }
    catch (const EkqDBInvalidPassword &e)
    {
        return QStringLiteral("password: ") + e.Message();
    }
    catch (const EkqDBCannotOpenFile &e)
    {
        return QStringLiteral("cannot open: ") + QString(e.Message()).replace(AFileName, QStringLiteral("<file>"));
    }
    catch (const EkqDBInvalidFileFormat &e)
    {
        return QStringLiteral("format: ") + e.Message();
    }
    catch (const EQvDBFileNotCloseOK &e)
    {
        return QStringLiteral("not closed: ") + e.Message();
    }
}

// Hidden entries are included so the dot-prefixed temporary copies and journals show up. Sorting
// by name keeps list comparisons stable.
QStringList FolderEntries(const QString &AFileName)
{
    return QDir(QFileInfo(AFileName).absolutePath())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray FileBytes(const QString &AFileName)
{
    QFile file(AFileName);
    // A file that cannot be opened yields an empty array, which differs from any real file
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The indexes the file was given by name (not those SQLite makes for keys and unique rules).
QStringList NamedIndexes(TSQLiteDatabase &ADb)
{
    QStringList names;
    const auto rows = ADb.OpenQuery(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
        TOpenMode::omReadOnly);
    for (rows->First(); !rows->Eof(); rows->Next())
        names << rows->FieldByName(QStringLiteral("name"))->AsString();
    return names;
}

// "table.column" of every reference to a table whose rows the program deletes (records, folders,
// categories) that leads no index of its table.
QStringList UnindexedReferencesToDeletedRows(TSQLiteDatabase &ADb)
{
    // Runs one query and gathers the named column of every row as strings.
    const auto values = [&ADb](const QString &ASQL, const QString &AField) {
        QStringList result;
        const auto rows = ADb.OpenQuery(ASQL, TOpenMode::omReadOnly);
        for (rows->First(); !rows->Eof(); rows->Next())
            result << rows->FieldByName(AField)->AsString();
        return result;
    };
    // The tables whose rows the program deletes. Only references into these tables need an index
    // here.
    static const QStringList deleted{"T_Contact", "T_Event", "T_Task", "T_Folder", "T_Category"};
    QStringList references;
    // For each table, the first column of each of its indexes is collected. A reference counts as
    // indexed only when its column leads one of these indexes, because SQLite cannot look up by a
    // later column alone.
    for (const QString &table :
         values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), QStringLiteral("name")))
    {
        QStringList leading;
        for (const QString &index : values(QStringLiteral("PRAGMA index_list(%1)").arg(table), QStringLiteral("name")))
            leading << values(QStringLiteral("PRAGMA index_info(%1)").arg(index), QStringLiteral("name")).value(0);
        const auto keys =
            ADb.OpenQuery(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table), TOpenMode::omReadOnly);
        for (keys->First(); !keys->Eof(); keys->Next())
        {
            const QString from = keys->FieldByName(QStringLiteral("from"))->AsString();
            // Example: T_Folder.C_ParentID refers to T_Folder. Once IX_Folder_ParentID is dropped,
            // no index of T_Folder starts with C_ParentID, so "T_Folder.C_ParentID" is reported.
            if (deleted.contains(keys->FieldByName(QStringLiteral("table"))->AsString()) && !leading.contains(from))
                references << table + QLatin1Char('.') + from;
        }
    }
    // Sorted so the result can be compared directly with the fixed lists in the tests.
    references.sort();
    return references;
}

// Appends one line per notification to a log shared by all listeners. A test can then check both
// the order of the calls and the connection state at each one.
class TRecordingListener : public IQvDBFileListener
{
public:
    TRecordingListener(QStringList *ALog, const QString &AName) : FLog(ALog), FName(AName)
    {
    }
    // Logs the file name and whether a connection exists and is connected. The listener test
    // expects an empty name in brackets and 1 at this point.
    void FileOpened(TQvDBFileBase *AFile) override
    {
        *FLog << QStringLiteral("%1 opened [%2] %3")
                     .arg(FName, AFile->GetFileName())
                     .arg(AFile->GetConnection() != nullptr && AFile->GetConnection()->GetConnected());
    }
    // The line is logged before the optional throw, so a failing listener still leaves its entry
    // in the log.
    void FileClosing(TQvDBFileBase *AFile) override
    {
        *FLog << QStringLiteral("%1 closing %2").arg(FName).arg(AFile->GetConnection()->GetConnected());
        if (ThrowOnClosing)
            throw Exception(FName + QStringLiteral(" failed"));
    }
    // When set, FileClosing throws after logging. aFailingListenerStopsNeitherTheOthersNorTheClose
    // uses this to check that the close goes on anyway.
    bool ThrowOnClosing = false;

private:
    QStringList *FLog;
    QString FName;
};

// Registered for the life of the object, so a failing check cannot leave a dead listener behind.
class TRegisteredListener : public TRecordingListener
{
public:
    TRegisteredListener(QStringList *ALog, const QString &AName) : TRecordingListener(ALog, AName)
    {
        TQvDBFileBase::RegisterListener(this);
    }
    ~TRegisteredListener() override
    {
        TQvDBFileBase::UnregisterListener(this);
    }
};

// Opens every file read-only, as a file the user may not write is opened.
class TReadOnlyDBFile : public TQvSQLiteDBFile
{
protected:
    // Gives the base class a connection already marked read-only. Every open of this object then
    // takes the read-only path without the caller asking for it.
    std::unique_ptr<TkqConnectionBase> NewConnection() override
    {
        auto connection = std::make_unique<TkqSQLiteConnection>();
        connection->SetReadOnly(true);
        return connection;
    }
};

// Records every statement its connections run (the list outlives the file, which runs its last
// ones as it goes).
class TTracedDBFile : public TQvSQLiteDBFile
{
public:
    // The trace lambda captures this shared pointer by value. That copy keeps the list alive
    // through the statements the file runs as it is destroyed.
    std::shared_ptr<QStringList> Statements = std::make_shared<QStringList>();

protected:
    std::unique_ptr<TkqConnectionBase> NewConnection() override
    {
        auto connection = std::make_unique<TkqSQLiteConnection>();
        // Every statement the SQLite connection executes is appended, including those of the
        // upkeep that aFileIsKeptUpOnce filters out.
        connection->Database()->SetTraceCallback(
            [statements = Statements](const QString &ASQL) { *statements << ASQL; });
        return connection;
    }
};

// A put-right step a test registers: its statement, and whether it fails after it.
const QString PutRightStatement = QStringLiteral("UPDATE T_Common SET C_RevisionVer = C_RevisionVer");
// A global, because the step is registered as a plain function pointer that cannot carry state.
// The test that sets it resets it on exit.
bool PutRightFails = false;
void TestPutRight(TkqConnectionBase *AConnection)
{
    // The statement runs before the possible throw, so the trace records it even on an open where
    // the step fails.
    AConnection->ExecSQL(PutRightStatement);
    if (PutRightFails)
        throw Exception(QStringLiteral("put right failed"));
}

// Another copy of the program cleaning the folder while a new file is written: each copy written
// is looked at by the clean-up as soon as it is complete.
class TCleanedWhileWritingDBFile : public TQvSQLiteDBFile
{
public:
    // The names of targets whose copy still existed right after the clean-up ran over their
    // folder.
    QStringList Survived;

protected:
    void ExportDatabase(TkqConnectionBase *AConnection, const QString &AFileName,
                        const QString &ADatabasePassword) override
    {
        // The copy is written in full before the clean-up runs. The clean-up therefore sees a
        // finished copy that this object still holds.
        TQvSQLiteDBFile::ExportDatabase(AConnection, AFileName, ADatabasePassword);
        // The clean-up as it runs at the open of the file the copy is for.
        const QFileInfo copy(AFileName);
        // Strips the leading dot and the suffix from the copy's name to get the target. The
        // literal has the length of any suffix with a twelve-character tag. For example,
        // "/d/.a.qvf.infokeeper-0123456789ab.tmp" gives "/d/a.qvf".
        const QString target = copy.absolutePath() + QLatin1Char('/') +
                               copy.fileName().mid(1).chopped(int(qstrlen(".infokeeper-0123456789ab.tmp")));
        // Runs the same clean-up that an open of the target would run over its folder.
        RemoveLeftoverTemporaryFiles(target);
        if (QFileInfo::exists(AFileName))
            Survived << target;
    }
};

// While alive, no file of this process may grow beyond ABytes (the size limit of the system, with
// its signal ignored): a write across it is cut short, as on a disk that is full.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        // With SIGXFSZ ignored, a write past the limit ends with an error instead of killing the
        // process. The old handler is kept so the destructor can put it back.
        FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        // Only the soft limit changes and the hard limit stays, so the destructor can raise the
        // soft limit again.
        limit.rlim_cur = ABytes;
        // setrlimit fails, for example, when ABytes is above the hard limit. IsSet then lets the
        // test stop instead of running with no limit.
        FSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSavedHandler);
    }
    // A copy would restore the saved limit and handler a second time when it is destroyed.
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    bool IsSet() const
    {
        return FSet;
    }

private:
    rlimit FSaved{};
    void (*FSavedHandler)(int) = nullptr;
    bool FSet = false;
};

// A group for a data file other than the user's own that this user may give a file: any for root
// (nogroup), else another group the user belongs to; -1 when there is none.
gid_t OtherGroup()
{
    // Root may give a file to any group. Other users may chown a file only to a group they belong
    // to.
    if (::geteuid() == 0)
        return 65534;
    gid_t groups[64];
    // getgroups fails when the user is in more than 64 groups. count is then -1, the loop does not
    // run, and no group is returned.
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return gid_t(-1);
}

// Bytes that read as an encrypted page would.
QByteArray RandomBytes(int ASize)
{
    // Every byte is drawn from the full range 0 to 255, so the content carries no header or text a
    // format check could recognise.
    QByteArray bytes(ASize, '\0');
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Supplies the default layouts a new file writes. FailOn names one record class whose request
// throws, to break a creation midway.
class TLayouts : public IDefaultLayoutProvider
{
public:
    QString GetCalendarTaskPaneGridViewSettingText() override
    {
        return QStringLiteral("<TaskPane/>");
    }
    bool GetDefaultViewSettingTexts(const QString &AInfoClassName, QString &AGrid, QString &AGeneral) override
    {
        // This is checked before the class filter, so any class name, not only TContact, can be
        // made to fail.
        if (FailOn == AInfoClassName)
            throw Exception(QStringLiteral("layout failed"));
        // Every class other than TContact gets no texts, which leaves its view settings NULL.
        // registeredLayoutsReachTheNewFile checks this on view setting 1.
        if (AInfoClassName != QLatin1String("TContact"))
            return false;
        // The doubled quote shows that the text is stored exactly as given, with nothing escaped
        // or unescaped on the way into the file.
        AGrid = QStringLiteral("<Grid name='it''s'/>");
        AGeneral = QStringLiteral("<General/>");
        return true;
    }
    QString FailOn;
};
} // namespace

class TestQvDBFile : public QObject
{
    Q_OBJECT

private slots:
    // Registers the data-file units once for the whole run; cleanupTestCase finalizes them.
    void initTestCase()
    {
        RegisterDataFileUnits();
    }
    // Runs after every test function, even one that failed midway. A file left open, or a layout
    // provider left set, therefore never reaches the next test.
    void cleanup()
    {
        TDefaultLayoutRegistry::SetProvider(nullptr);
        DBFile()->Close();
    }
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
    }

    void newFileHasTheTablesInCreationOrder()
    {
        const QString name = NewClosedFile();
        auto db = Raw(name, QStringLiteral("secret"));
        // The rowid order of sqlite_master follows the order in which the tables were created. The
        // comparison therefore checks that order, not just the set of tables.
        const auto tables =
            db->OpenQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
                          TOpenMode::omReadOnly);
        // Each pair is a table name and its column count.
        const QList<QPair<QString, int>> expected{
            {"T_Common", 7},          {"T_FileOptions", 3},   {"T_InfoType", 2},     {"T_Calendar", 4},
            {"T_Folder", 7},          {"T_ViewSetting", 6},   {"T_Category", 3},     {"T_InfoFolder", 3},
            {"T_InfoCategory", 3},    {"T_Contact", 71},      {"T_ContactPhoto", 7}, {"T_InfoContact", 3},
            {"T_EventLabel", 4},      {"T_Event", 33},        {"T_EventItem", 26},   {"T_DeletedEventItem", 2},
            {"T_EventAttachment", 4}, {"T_TaskLabel", 4},     {"T_Task", 41},        {"T_TaskAttachment", 4},
            {"T_Diary", 10},          {"T_StickyNote", 19},   {"T_Note", 6},         {"T_Password", 10},
            {"T_SoftRegCode", 10},    {"T_EmailAccount", 21}, {"T_FTPAccount", 10},  {"T_FavoriteURL", 9}};
        QStringList actual;
        for (tables->First(); !tables->Eof(); tables->Next())
        {
            const QString table = tables->FieldByName(QStringLiteral("name"))->AsString();
            actual << QStringLiteral("%1 %2").arg(table).arg(db->TableColumns(table).size());
        }
        QStringList wanted;
        for (const auto &pair : expected)
            wanted << QStringLiteral("%1 %2").arg(pair.first).arg(pair.second);
        // Comparing "table count" strings makes a mismatch print the table at fault.
        QCOMPARE(actual, wanted);
    }

    void columnsKeepTypesNullRulesKeysAndConstraintNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("notNull");
        // keyPosition is the column's 1-based place in the primary key, or 0 when the column is
        // not part of it.
        QTest::addColumn<int>("keyPosition");
        QTest::newRow("single key") << "T_Contact"
                                    << "C_ID"
                                    << "INT" << true << 1;
        QTest::newRow("text ignores case") << "T_Contact"
                                           << "C_FullName"
                                           << "VARCHAR(255)" << false << 0;
        QTest::newRow("memo is LONGTEXT") << "T_ContactPhoto"
                                          << "C_Comment"
                                          << "LONGTEXT" << false << 0;
        QTest::newRow("image") << "T_Contact"
                               << "C_Comment"
                               << "IMAGE" << false << 0;
        QTest::newRow("yes/no") << "T_Event"
                                << "C_WholeDayFlag"
                                << "YESNO" << true << 0;
        QTest::newRow("tinyint") << "T_Diary"
                                 << "C_Month"
                                 << "TINYINT" << true << 0;
        QTest::newRow("smallint") << "T_Task"
                                  << "C_RecurrenceSubPattern"
                                  << "SMALLINT" << false << 0;
        QTest::newRow("date may be empty") << "T_Task"
                                           << "C_EndTime"
                                           << "DATETIME" << false << 0;
        QTest::newRow("composite key 1") << "T_InfoFolder"
                                         << "C_InfoTypeID"
                                         << "INT" << true << 1;
        QTest::newRow("composite key 3") << "T_InfoFolder"
                                         << "C_FolderID"
                                         << "INT" << true << 3;
        QTest::newRow("date in key") << "T_DeletedEventItem"
                                     << "C_ScheduledTime"
                                     << "DATETIME" << true << 2;
    }
    void columnsKeepTypesNullRulesKeysAndConstraintNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(bool, notNull);
        QFETCH(int, keyPosition);
        const QString name = NewClosedFile();
        auto db = Raw(name, QStringLiteral("secret"));
        // table_info returns one row per column, with its declared type, its notnull flag and its
        // place in the key.
        auto info = db->OpenQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table), TOpenMode::omReadOnly);
        QVERIFY(info->Locate(QStringLiteral("name"), column, {}));
        QCOMPARE(info->FieldByName(QStringLiteral("type"))->AsString(), type);
        QCOMPARE(info->FieldByName(QStringLiteral("notnull"))->AsInteger() != 0, notNull);
        QCOMPARE(info->FieldByName(QStringLiteral("pk"))->AsInteger(), keyPosition);
        const QString ddl =
            db->SelectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
        // Only text and memo columns must compare case-insensitively. Their declaration must read,
        // for example, "C_FullName VARCHAR(255) COLLATE NOCASE".
        if (type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("LONGTEXT"))
            QVERIFY2(ddl.contains(column + QLatin1Char(' ') + type + QStringLiteral(" COLLATE NOCASE")),
                     qPrintable(ddl));
    }

    void referencesUniqueRulesAndTheirNames()
    {
        const QString name = NewClosedFile();
        auto db = Raw(name, QStringLiteral("secret"));
        auto sqlOf = [&db](const char *ATable) {
            return db
                ->SelectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                              {QString::fromLatin1(ATable)})
                .toString();
        };
        // The stored CREATE text is searched, because it keeps the constraint names exactly as
        // written.
        QVERIFY(
            sqlOf("T_Folder")
                .contains(QStringLiteral("C_ParentID INT CONSTRAINT Folder_ParentIDIndex REFERENCES T_Folder (C_ID)")));
        QVERIFY(sqlOf("T_Folder")
                    .contains(QStringLiteral(
                        "CONSTRAINT InfoTypeID_ParentID_Name UNIQUE (C_InfoTypeID, C_ParentID, C_Name)")));
        QVERIFY(sqlOf("T_Calendar").contains(QStringLiteral("CONSTRAINT CalendarNameIndex UNIQUE")));
        QVERIFY(sqlOf("T_EventItem").contains(QStringLiteral("CONSTRAINT EventID_ScheduledTime UNIQUE")));
        QVERIFY(
            sqlOf("T_Task").contains(QStringLiteral("CONSTRAINT Task_RegularTaskIDIndex REFERENCES T_Task (C_ID)")));
        QVERIFY(!sqlOf("T_InfoContact").contains(QStringLiteral("C_InfoID INT NOT NULL CONSTRAINT")));
        // Exactly the seven named indexes, one for each reference listed in
        // referencesToDeletedRowsAreIndexed_data.
        QCOMPARE(NamedIndexes(*db),
                 (QStringList{"IX_Event_AnniversaryContactID", "IX_Folder_ParentID", "IX_InfoCategory_CategoryID",
                              "IX_InfoContact_ContactID", "IX_InfoFolder_FolderID", "IX_Task_RegularTaskID",
                              "IX_ViewSetting_FolderID"}));

        // The database enforces what the constraints say: letter case does not make a name unique,
        // and a reference must point at a row.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError,
                                 db->ExecSQL(QStringLiteral("INSERT INTO T_Calendar VALUES (3, '{X}', '公历', 0)")));
        db->ExecSQL(QStringLiteral("INSERT INTO T_EventLabel VALUES (12, 'new', 0, 0)"));
        // "NEW" differs from the "new" just inserted only in letter case, and NOCASE makes the two
        // names equal.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError,
                                 db->ExecSQL(QStringLiteral("INSERT INTO T_EventLabel VALUES (13, 'NEW', 0, 0)")));
        // The second value refers to no existing row, so the reference check refuses the insert.
        QVERIFY_THROWS_EXCEPTION(ESQLiteError,
                                 db->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 99, 'x')")));
    }

    // The database looks up the rows that refer to each row deleted, and the program deletes the
    // rows that refer to a record, folder or category deleted for good: every reference to a row
    // that is deleted leads an index, or each lookup reads the whole referring table. A file made
    // without the indexes gets them when it is opened for writing, and is left as it is read-only.
    void referencesToDeletedRowsAreIndexed_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("unindexed");
        QTest::addColumn<int>("mark");
        // Each of these references must lead an index after a writable open; only the read-only
        // row expects all of them still bare.
        const QStringList all{"T_Event.C_AnniversaryContactID", "T_Folder.C_ParentID",
                              "T_InfoCategory.C_CategoryID",    "T_InfoContact.C_ContactID",
                              "T_InfoFolder.C_FolderID",        "T_Task.C_RegularTaskID",
                              "T_ViewSetting.C_FolderID"};
        // mark is the user_version the file must carry afterwards: UpkeepMark after a complete
        // upkeep, and 0 when the upkeep was skipped or a step failed.
        const int marked = TQvDBFileBase::UpkeepMark;
        QTest::newRow("new file") << false << QString() << false << QStringList() << marked;
        QTest::newRow("older file opened") << true << QString() << false << QStringList() << marked;
        // A read-only open creates nothing, so all seven references stay unindexed and the mark
        // stays 0.
        QTest::newRow("older file opened read-only") << true << QString() << true << all << 0;
        // The name of one index is taken: the others are made and the file opens all the same, without
        // the mark, so that its next open tries again.
        QTest::newRow("older file, one index cannot be made")
            << true << "IX_InfoContact_ContactID" << false << QStringList{"T_InfoContact.C_ContactID"} << 0;
    }
    void referencesToDeletedRowsAreIndexed()
    {
        QFETCH(bool, older);
        QFETCH(QString, blocker);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, unindexed);
        QFETCH(int, mark);
        const QString name = NewClosedFile();
        // Turns the new file into one like an older program's: the mark is cleared and every named
        // index is dropped.
        if (older)
        {
            auto db = Raw(name, QStringLiteral("secret"));
            // An older program's file carries no upkeep mark.
            db->ExecSQL(QStringLiteral("PRAGMA user_version = 0"));
            for (const QString &index : NamedIndexes(*db))
                db->ExecSQL(QStringLiteral("DROP INDEX %1").arg(index));
            if (!blocker.isEmpty())
                db->ExecSQL(QStringLiteral("CREATE TABLE %1 (C_ID INT)").arg(blocker));
            // Confirms the set-up worked: all seven references are unindexed before the open.
            QCOMPARE(UnindexedReferencesToDeletedRows(*db).size(), 7);
        }
        // schema_version rises with every schema change, so an unchanged value proves that the
        // open created no index.
        const int schemaBefore = RawValue(name, "secret", "PRAGMA schema_version").toInt();
        const QByteArray before = FileBytes(name);
        if (readOnly)
            DBFile()->OpenReadOnly(name, QStringLiteral("secret"));
        else
            DBFile()->Open(name, QStringLiteral("secret"));
        QVERIFY(DBFile()->IsOpen());
        DBFile()->Close();
        // Byte-for-byte equality shows the read-only open wrote nothing at all, not even the close
        // flag.
        if (readOnly)
            QCOMPARE(FileBytes(name), before);
        // A file that has every index is not changed by the open.
        if (!older)
            QCOMPARE(RawValue(name, "secret", "PRAGMA schema_version").toInt(), schemaBefore);
        QCOMPARE(UnindexedReferencesToDeletedRows(*Raw(name, QStringLiteral("secret"))), unindexed);
        QCOMPARE(RawValue(name, "secret", "PRAGMA user_version").toInt(), mark);
    }

    // The indexes and the put-right steps run once per file: at the first open for writing of a
    // file without the upkeep mark, never at the opens after it. A step that fails leaves the
    // mark out, so that every step runs again at the next open.
    void aFileIsKeptUpOnce_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the steps succeed") << false;
        QTest::newRow("a step fails") << true;
    }
    void aFileIsKeptUpOnce()
    {
        QFETCH(bool, fails);
        const QString name = NewClosedFile();
        {
            auto db = Raw(name, QStringLiteral("secret"));
            db->ExecSQL(QStringLiteral("PRAGMA user_version = 0"));
            for (const QString &index : NamedIndexes(*db))
                db->ExecSQL(QStringLiteral("DROP INDEX %1").arg(index));
        }
        // The step is registered for this test only. The scope guard unregisters it and clears the
        // failure flag even when a check fails midway.
        TQvDBFileBase::RegisterPutRightStep(&TestPutRight);
        const TScopeExit unregister([] {
            TQvDBFileBase::UnregisterPutRightStep(&TestPutRight);
            PutRightFails = false;
        });
        PutRightFails = fails;
        // The statements of the upkeep among those an open ran.
        const auto keepingUp = [](const QStringList &AStatements) {
            QStringList found;
            for (const QString &statement : AStatements)
                if (statement.startsWith(QLatin1String("CREATE INDEX")) || statement == PutRightStatement ||
                    statement.startsWith(QLatin1String("PRAGMA user_version =")))
                    found << statement;
            return found;
        };
        // The exact text the file runs to set the mark. Finding it in the trace proves the mark
        // was written on that open.
        const QString mark = QStringLiteral("PRAGMA user_version = %1").arg(TQvDBFileBase::UpkeepMark);
        // Three opens show two things: after a successful upkeep the later opens run none of it,
        // and while the step keeps failing every open runs all of it again.
        for (int open = 1; open <= 3; ++open)
        {
            // A fresh traced file for each open, so each list holds only that open's statements.
            TTracedDBFile file;
            file.Open(name, QStringLiteral("secret"));
            QVERIFY(file.IsOpen());
            QStringList expected;
            // With fails false, open 1 expects the index statements, the step and the mark, and
            // opens 2 and 3 expect nothing. With fails true, every open expects the index
            // statements and the step, but never the mark.
            if (fails || open == 1)
                expected << TQvSQLiteDBFile::IndexStatements() << PutRightStatement;
            if (!fails && open == 1)
                expected << mark;
            QCOMPARE(keepingUp(*file.Statements), expected);
            file.Close();
        }
        // A failing step leaves user_version at 0, so the next open tries the whole upkeep again.
        QCOMPARE(RawValue(name, "secret", "PRAGMA user_version").toInt(), fails ? 0 : TQvDBFileBase::UpkeepMark);
        // The indexes are present after the third open, whether or not the step failed.
        QVERIFY(UnindexedReferencesToDeletedRows(*Raw(name, QStringLiteral("secret"))).isEmpty());
    }

    void newFileHoldsExactlyTheInitialRows()
    {
        const QString name = NewClosedFile();
        auto db = Raw(name, QStringLiteral("secret"));
        // Renders each row as its values joined by '|', writing NULL for a null field, so whole
        // rows compare as plain strings.
        auto rows = [&db](const QString &ASQL) {
            QStringList result;
            auto data = db->OpenQuery(ASQL, TOpenMode::omReadOnly);
            for (data->First(); !data->Eof(); data->Next())
            {
                QStringList values;
                for (int i = 0; i < data->FieldCount(); ++i)
                    values << (data->Fields(i)->IsNull() ? QStringLiteral("NULL") : data->Fields(i)->AsString());
                result << values.join(QLatin1Char('|'));
            }
            return result;
        };
        // The close flag is true once the file has been closed.
        QCOMPARE(rows(QStringLiteral("SELECT C_ID, C_FileFlag, C_MajorVer, C_MinorVer, C_RevisionVer, "
                                     "CAST(C_CreateOK AS INTEGER), CAST(C_CloseOK AS INTEGER) FROM T_Common")),
                 QStringList{QStringLiteral("1|%1|1|0|0|-1|-1").arg(Flag)});
        // One options row with both layout columns NULL, because no layout provider is set in this
        // test.
        QCOMPARE(rows(QStringLiteral("SELECT * FROM T_FileOptions")), QStringList{QStringLiteral("1|NULL|NULL")});
        QCOMPARE(rows(QStringLiteral(
                     "SELECT C_ID, C_Name, CAST(C_IsGregorianCalendar AS INTEGER) FROM T_Calendar ORDER BY C_ID")),
                 (QStringList{QStringLiteral("1|公历|-1"), QStringLiteral("2|农历|0")}));
        // Calendar GUIDs are stored upper case, with braces, in the order of the registered
        // calendar classes.
        QCOMPARE(rows(QStringLiteral("SELECT C_CalendarGUID FROM T_Calendar ORDER BY C_ID")),
                 (QStringList{GetCalendarClasses().at(0)->GUID.toString(QUuid::WithBraces).toUpper(),
                              GetCalendarClasses().at(1)->GUID.toString(QUuid::WithBraces).toUpper()}));

        const QStringList types = rows(QStringLiteral("SELECT * FROM T_InfoType ORDER BY C_ID"));
        // Eleven info types, numbered 1 to 11.
        QCOMPARE(types.size(), 11);
        QCOMPARE(types.first(), QStringLiteral("1|{47666590-780C-470F-B438-15A3C1AA6DCD}"));
        QCOMPARE(types.at(9), QStringLiteral("10|{F5E19E90-33F6-4115-92E6-075576E1DC86}"));
        QCOMPARE(types.last(), QStringLiteral("11|{110E1CE1-5702-4992-8160-FE3E9D078F36}"));

        const QStringList folders =
            rows(QStringLiteral("SELECT C_ID, C_ParentID, C_InfoTypeID, C_Order, C_Name FROM T_Folder ORDER BY C_ID"));
        QStringList expectedFolders;
        const QStringList captions{"任务",      "日记",    "桌面便笺", "备忘", "密码",  "软件注册码",
                                   "Email帐户", "FTP帐户", "网址",     "事件", "联系人"};
        // Root folder i has no parent and holds i as its info type and its order. For example, row
        // 1 is "1|NULL|1|1|任务".
        for (int i = 1; i <= 11; ++i)
            expectedFolders << QStringLiteral("%1|NULL|%1|%1|%2").arg(i).arg(captions.at(i - 1));
        QCOMPARE(folders, expectedFolders);
        // All eleven root folders got creation and modification times, non-null and equal.
        QCOMPARE(db->SelectValue(QStringLiteral("SELECT count(*) FROM T_Folder WHERE C_CreationTime = "
                                                "C_LastModificationTime AND C_CreationTime IS NOT NULL"))
                     .toInt(),
                 11);

        QStringList expectedViews;
        for (int i = 1; i <= 11; ++i)
            expectedViews << QStringLiteral("%1|%1|NULL|4|NULL|NULL").arg(i);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM T_ViewSetting ORDER BY C_ID")), expectedViews);

        const QStringList eventLabels = rows(QStringLiteral("SELECT * FROM T_EventLabel ORDER BY C_ID"));
        QCOMPARE(eventLabels,
                 (QStringList{"1|无|0|536870912", "2|重要|1|8689404", "3|商务|2|14982788", "4|个人|3|6610596",
                              "5|节日|4|7649020", "6|生日|5|16033476", "7|纪念日|6|12897956", "8|自定义1|7|13952740",
                              "9|自定义2|8|16051844", "10|自定义3|9|8703700", "11|自定义4|10|7661308"}));
        const QStringList taskLabels = rows(QStringLiteral("SELECT C_Name FROM T_TaskLabel ORDER BY C_ID"));
        QCOMPARE(taskLabels, (QStringList{"无", "自定义1", "自定义2", "自定义3", "自定义4", "自定义5", "自定义6",
                                          "自定义7", "自定义8", "自定义9", "自定义10"}));
        // Task labels share their IDs, label types and colours with the event labels; only the
        // names differ.
        QCOMPARE(rows(QStringLiteral("SELECT C_ID, C_LabelType, C_Color FROM T_TaskLabel ORDER BY C_ID")),
                 rows(QStringLiteral("SELECT C_ID, C_LabelType, C_Color FROM T_EventLabel ORDER BY C_ID")));

        // No other rows anywhere.
        int total = 0;
        // The table name is the third word of each CREATE TABLE statement. For example, "CREATE
        // TABLE T_Common (" gives T_Common.
        for (const QString &statement : TQvSQLiteDBFile::TableStatements())
        {
            const QString table = statement.section(QLatin1Char(' '), 2, 2);
            total += db->SelectValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        }
        // The total is 59: one T_Common row, one options row and two calendars, then 11 each of
        // info types, folders and view settings, then 11 event labels and 11 task labels.
        QCOMPARE(total, 1 + 1 + 2 + 11 * 3 + 22);
    }

    void registeredLayoutsReachTheNewFile()
    {
        TLayouts layouts;
        // Set before creation so the new file takes these layouts; cleanup() clears the provider
        // again.
        TDefaultLayoutRegistry::SetProvider(&layouts);
        const QString name = NewClosedFile();
        QCOMPARE(RawValue(name, "secret", "SELECT C_CalendarTaskPaneGridViewSetting FROM T_FileOptions").toString(),
                 QStringLiteral("<TaskPane/>"));
        QCOMPARE(RawValue(name, "secret", "SELECT C_GridViewSetting FROM T_ViewSetting WHERE C_ID = 11").toString(),
                 QStringLiteral("<Grid name='it''s'/>"));
        QCOMPARE(RawValue(name, "secret", "SELECT C_GeneralViewSetting FROM T_ViewSetting WHERE C_ID = 11").toString(),
                 QStringLiteral("<General/>"));
        // View setting 1 is for a class the provider gives no texts, so its grid setting stays
        // NULL.
        QVERIFY(RawValue(name, "secret", "SELECT C_GridViewSetting FROM T_ViewSetting WHERE C_ID = 1").isNull());
    }

    void stockShellOpensTheFileWithPrefixAndPassword()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/sqlcipher")))
            QSKIP("the sqlcipher shell is not installed");
        const KqTest::TProgramKeyCost programCost;
        const QString name = NewClosedFile(QStringLiteral("pass'1"));
        auto run = [&name](const QString &AKey) {
            QProcess shell;
            shell.start(QStringLiteral("/usr/bin/sqlcipher"), {name});
            // The key sits inside single quotes in SQL, so a quote in the password is doubled:
            // pass'1 is sent as pass''1.
            shell.write(QStringLiteral("PRAGMA key='%1';\nSELECT C_FileFlag FROM T_Common;\n").arg(AKey).toUtf8());
            shell.closeWriteChannel();
            shell.waitForFinished(10000);
            return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
        };
        // Only the prefixed password opens the file in a plain SQLCipher shell; the bare password
        // gives no output.
        QCOMPARE(run(QStringLiteral("wpqzpass''1")), Flag);
        QVERIFY(run(QStringLiteral("pass''1")).isEmpty());
        // A file rewritten under a new password is keyed the same way.
        DBFile()->ChangePassword(name, QStringLiteral("pass'1"), QStringLiteral("密码"));
        QCOMPARE(run(QStringLiteral("wpqz密码")), Flag);
        QVERIFY(run(QStringLiteral("wpqzpass''1")).isEmpty());
    }

    void creatingReplacesAnExistingFileOnlyWhenComplete()
    {
        const QString name = NewClosedFile(QStringLiteral("old"));
        const QByteArray before = FileBytes(name);

        TLayouts layouts;
        // Asking for the TNote layout throws partway through the creation, after the new file has
        // begun to be written.
        layouts.FailOn = QStringLiteral("TNote");
        TDefaultLayoutRegistry::SetProvider(&layouts);
        QVERIFY_THROWS_EXCEPTION(Exception, DBFile()->NewFile(name, QStringLiteral("new")));
        // The old file is unchanged and no temporary copy remains: the failed creation never took
        // the file's name.
        QCOMPARE(FileBytes(name), before);
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());
        // A failed creation also leaves nothing open.
        QVERIFY(!DBFile()->IsOpen());

        TDefaultLayoutRegistry::SetProvider(nullptr);
        DBFile()->NewFile(name, QStringLiteral("new"));
        QCOMPARE(DBFile()->GetFileName(), name);
        DBFile()->Close();
        // Only the new password opens the file now, which proves the complete creation replaced
        // it.
        QCOMPARE(OpenOutcome(name, QStringLiteral("old")), QStringLiteral("password: 非法密码。"));
        QCOMPARE(OpenOutcome(name, QStringLiteral("new")), QStringLiteral("opened"));
    }

    void aFileInUseIsNotReplacedByANewOne()
    {
        const QString name = NewClosedFile();
        DBFile()->Open(name, QStringLiteral("secret"));
        std::unique_ptr<TQvDBFileBase> second = std::make_unique<TQvSQLiteDBFile>();
        // A second file object cannot create over a file that the shared object holds open. The
        // open file's connection still answers queries afterwards, and no copy is left behind.
        QVERIFY_THROWS_EXCEPTION(EkqDBFileInUse, second->NewFile(name, QString()));
        QVERIFY(DBFile()->GetConnection()->OpenReadOnly(QStringLiteral("SELECT * FROM T_Common"))->FieldCount() > 0);
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());
    }

    void opening_data()
    {
        // damage is either a keyword for a file that is not a database, or an SQL statement run on
        // a good file before the open.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("outcome");
        const QString format = QStringLiteral("format: 非法文件格式。");
        QTest::newRow("good file") << ""
                                   << "secret"
                                   << "opened";
        QTest::newRow("wrong password") << ""
                                        << "Secret"
                                        << "password: 非法密码。";
        QTest::newRow("empty password for a protected file") << ""
                                                             << ""
                                                             << "password: 非法密码。";
        QTest::newRow("text file") << "text"
                                   << "secret" << format;
        QTest::newRow("empty file") << "empty"
                                    << "secret" << format;
        QTest::newRow("missing file") << "missing"
                                      << "secret"
                                      << "cannot open: 文件 <file> 不存在。";
        QTest::newRow("4 KiB of text") << "text4k"
                                       << "secret" << format;
        // The identity value must match in letter case as well, so a lower-cased copy is refused.
        QTest::newRow("flag in other letter case") << "UPDATE T_Common SET C_FileFlag = lower(C_FileFlag)"
                                                   << "secret" << format;
        QTest::newRow("foreign flag") << "UPDATE T_Common SET C_FileFlag = '{X}'"
                                      << "secret" << format;
        QTest::newRow("version 1.1") << "UPDATE T_Common SET C_MinorVer = 1"
                                     << "secret" << format;
        // Version 1.1 and 2.0 are refused, while lower versions and any revision of 1.0 open.
        QTest::newRow("version 2.0") << "UPDATE T_Common SET C_MajorVer = 2"
                                     << "secret" << format;
        QTest::newRow("any revision of 1.0") << "UPDATE T_Common SET C_RevisionVer = 9"
                                             << "secret"
                                             << "opened";
        QTest::newRow("older version") << "UPDATE T_Common SET C_MajorVer = 0, C_MinorVer = 7"
                                       << "secret"
                                       << "opened";
        QTest::newRow("creation unfinished") << "UPDATE T_Common SET C_CreateOK = 0"
                                             << "secret" << format;
        QTest::newRow("no identity row") << "DELETE FROM T_Common"
                                         << "secret" << format;
        // A non-number in a version column counts as a bad format, not as some other error.
        QTest::newRow("damaged identity row") << "UPDATE T_Common SET C_MajorVer = 'x'"
                                              << "secret" << format;
        QTest::newRow("no identity table") << "DROP TABLE T_Common"
                                           << "secret" << format;
        QTest::newRow("not closed normally") << "UPDATE T_Common SET C_CloseOK = 0"
                                             << "secret"
                                             << "not closed: 文件未正常关闭。";
    }
    void opening()
    {
        QFETCH(QString, damage);
        QFETCH(QString, password);
        QFETCH(QString, outcome);
        QString name = NewClosedFile();
        if (damage == QLatin1String("text"))
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("This is a letter, not a data file.\n").repeated(200));
        }
        else if (damage == QLatin1String("text4k"))
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("0123456789abcdef").repeated(256));
        }
        else if (damage == QLatin1String("empty"))
            QFile(name).resize(0);
        else if (damage == QLatin1String("missing"))
            name += QStringLiteral(".gone");
        else if (!damage.isEmpty())
            Raw(name, QStringLiteral("secret"))->ExecSQL(damage);

        // A second good file is opened first, so each failed open can be checked to leave that
        // file open and usable.
        const QString previous = NewClosedFile();
        DBFile()->Open(previous, QStringLiteral("secret"));
        QCOMPARE(OpenOutcome(name, password), outcome);
        if (outcome == QLatin1String("opened"))
            QCOMPARE(DBFile()->GetFileName(), name);
        else
        {
            // The file that was open stays open and usable.
            QCOMPARE(DBFile()->GetFileName(), previous);
            QCOMPARE(DBFile()
                         ->GetConnection()
                         ->OpenReadOnly(QStringLiteral("SELECT C_ID FROM T_Common"))
                         ->FieldByName(QStringLiteral("C_ID"))
                         ->AsInteger(),
                     1);
        }
    }

    void closeFlagTellsAFileThatWasNotClosed()
    {
        const QString name = NewClosedFile();
        DBFile()->Open(name, QStringLiteral("secret"));
        // While the file is open, its close flag reads 0 on disk, seen through the second
        // connection.
        QCOMPARE(RawValue(name, "secret", "SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common").toInt(), 0);
        // What a crash leaves behind: the file as it is while open.
        const QString abandoned = KqTest::NewTempFileName();
        // A copy taken now carries flag 0, as a crash would leave the file.
        QVERIFY(QFile::copy(name, abandoned));
        DBFile()->Close();
        QCOMPARE(RawValue(name, "secret", "SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common").toInt(), -1);

        QCOMPARE(OpenOutcome(abandoned, QStringLiteral("secret")), QStringLiteral("not closed: 文件未正常关闭。"));
        // A file not closed normally still counts as a valid file, which is what lets Repair take
        // it.
        QVERIFY(!DBFile()->IsInvalidFile(abandoned));
        // The repair writes a copy with a normal close flag, after which the file opens without
        // error.
        DBFile()->Repair(abandoned, QStringLiteral("secret"), QStringLiteral("secret"));
        QCOMPARE(OpenOutcome(abandoned, QStringLiteral("secret")), QStringLiteral("opened"));

        // A new file abandoned without a close is not closed normally either.
        const QString fresh = KqTest::NewTempFileName();
        // NewFile leaves the new file open, so a copy taken now also carries flag 0.
        DBFile()->NewFile(fresh, QString());
        const QString freshCopy = KqTest::NewTempFileName();
        QVERIFY(QFile::copy(fresh, freshCopy));
        QCOMPARE(OpenOutcome(freshCopy, QString()), QStringLiteral("not closed: 文件未正常关闭。"));
    }

    void aReadOnlyFileOpensAndKeepsItsCloseFlag()
    {
        const QString name = NewClosedFile();
        const QByteArray before = FileBytes(name);
        // Opens through the read-only subclass. The close flag cannot be written, yet the open
        // succeeds and the file's bytes are the same after the close.
        TReadOnlyDBFile reader;
        reader.Open(name, QStringLiteral("secret"));
        QCOMPARE(reader.GetFileName(), name);
        reader.Close();
        QCOMPARE(FileBytes(name), before);
    }

    void openingReadOnlyWritesNothing()
    {
        const QString name = NewClosedFile();
        const QByteArray before = FileBytes(name);
        DBFile()->OpenReadOnly(name, QStringLiteral("secret"));
        QVERIFY(DBFile()->IsReadOnly());
        QCOMPARE(DBFile()->GetFileName(), name);
        try
        {
            // The insert must fail with the read-only message that names the file. QFAIL marks the
            // case where it went through.
            DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
            QFAIL("the read-only file took a row");
        }
        catch (const Exception &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("文件 %1 是只读的，不能保存修改。").arg(name));
        }
        DBFile()->Close();
        QCOMPARE(FileBytes(name), before);
    }

    // A writable file in a folder that may not be written: opening cannot even write the close
    // flag (no journal can be made). It is refused with the cause, the file that was open stays,
    // and a read-only open works.
    void aFileThatCannotBeWrittenIsRefusedButOpensReadOnly()
    {
        // Opened before the folder is locked, so the refused open can be checked to leave this
        // file current.
        const QString previous = NewClosedFile();
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        QVERIFY(QFile::copy(NewClosedFile(), name));
        DBFile()->Open(previous, QStringLiteral("secret"));
        const QByteArray before = FileBytes(name);
        // The folder is now only readable and searchable. The file itself stays writable, but no
        // journal can be created beside it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Gives up root's override of file permissions for this scope; without that, the locked
        // folder would still be written. When it cannot be given up, the test is skipped.
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");
        try
        {
            DBFile()->Open(name, QStringLiteral("secret"));
            QFAIL("the file opened for writing");
        }
        catch (const EQvDBFileCannotWrite &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("不能打开文件 %1，或不能在它所在的文件夹中建立临时文件。").arg(name));
        }
        QCOMPARE(DBFile()->GetFileName(), previous);
        // A read-only open needs no journal, so it succeeds on the same file and leaves its bytes
        // unchanged.
        DBFile()->OpenReadOnly(name, QStringLiteral("secret"));
        QCOMPARE(DBFile()->GetFileName(), name);
        QVERIFY(DBFile()->IsReadOnly());
        DBFile()->Close();
        QCOMPARE(FileBytes(name), before);
    }

    // The folder of the open file became read-only while it was open (the file too): no journal can
    // be made there, yet the file is closed normally, closed or saved as a copy elsewhere, as it
    // was found; it opens again without a repair and the folder holds nothing new.
    void aFileWhoseFolderBecameReadOnlyClosesNormally_data()
    {
        QTest::addColumn<bool>("savedAs");
        QTest::newRow("closed") << false;
        QTest::newRow("saved as") << true;
    }
    void aFileWhoseFolderBecameReadOnlyClosesNormally()
    {
        QFETCH(bool, savedAs);
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        QVERIFY(QFile::rename(NewClosedFile(), name));
        DBFile()->Open(name, QStringLiteral("secret"));
        // A change committed before the lock; it must still be in the file after the close.
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        // File and folder are both made read-only while the file stays open.
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");
        // No change goes in any more.
        QVERIFY_THROWS_EXCEPTION(Exception, DBFile()->GetConnection()->ExecSQL(
                                                QStringLiteral("INSERT INTO T_Category VALUES (2, 1, '家庭')")));
        const QString copy = KqTest::NewTempFileName();
        // Either path must close the file without writing a journal into the locked folder.
        if (savedAs)
            DBFile()->SaveCopyAndClose(copy);
        else
            DBFile()->Close();
        QVERIFY(!DBFile()->IsOpen());
        // Only the data file is in the folder: no journal or temporary copy was left there.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("数据.qvf")});
        // Checked as an open checks it (a file not closed normally is refused), without writing.
        DBFile()->OpenReadOnly(name, QStringLiteral("secret"));
        QCOMPARE(DBFile()
                     ->GetConnection()
                     ->OpenReadOnly(QStringLiteral("SELECT C_Name FROM T_Category"))
                     ->FieldByName(QStringLiteral("C_Name"))
                     ->AsString(),
                 QStringLiteral("工作"));
        DBFile()->Close();
        // The copy written elsewhere opens with no error, so it carries a normal close flag.
        if (savedAs)
            QCOMPARE(OpenOutcome(copy, QStringLiteral("secret")), QStringLiteral("opened"));
    }

    // A creation, compaction, password change or save as stopped midway leaves its hidden copy (and
    // its journal) in the folder: the next open of a file there removes them, whichever file they
    // were for, unless someone still holds them. Only this program's marked names go: a look-alike
    // of another program (or of an earlier version, which did not mark its names) stays.
    void leftoverTemporaryFilesGoAtTheNextOpen()
    {
        // A folder of its own: the look-alikes below stay there.
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-leftovers"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/信息.qvf");
        QVERIFY(QFile::rename(NewClosedFile(), name));
        const QFileInfo info(name);
        // stem is the hidden form of the file name, "<folder>/.信息.qvf", which the program's own
        // copy names start with.
        const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName();
        // Writes 64 KiB of content, so a removed file cannot be mistaken for one that was only
        // emptied.
        const auto write = [](const QString &AFileName) {
            QFile file(AFileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(64 * 1024, 'c'));
        };
        // Marked names are the hidden file name, ".infokeeper-", a twelve-character lower-case
        // tag, then ".tmp" or ".tmp-journal". The look-alikes differ in exactly one of these
        // parts.
        const QString leftover = stem + QStringLiteral(".infokeeper-0123456789ab.tmp");
        // A journal whose copy is already gone is removed as well.
        const QString orphanJournal = stem + QStringLiteral(".infokeeper-aaaaaaaaaaaa.tmp-journal");
        const QString held = stem + QStringLiteral(".infokeeper-bbbbbbbbbbbb.tmp");
        // What a save as to another name left.
        const QString otherLeftover = info.absolutePath() + QStringLiteral("/.副本.qvf.infokeeper-0123456789ab.tmp");
        const QStringList notOurs{
            stem + QStringLiteral(".tmp"), stem + QStringLiteral(".infokeeper-0123456789ab.tmp.bak"),
            info.absolutePath() + QStringLiteral("/other.qvf.infokeeper-0123456789ab.tmp"),
            info.absolutePath() + QStringLiteral("/.other.qvf.infokeeper-0123456789AB.tmp"),
            // Another program's hidden copies, named as this program named its own before it marked
            // them, and a journal of one; and a copy with another program's mark.
            stem + QStringLiteral(".0123456789ab.tmp"), stem + QStringLiteral(".0123456789ab.tmp-journal"),
            info.absolutePath() + QStringLiteral("/.副本.qvf.dddddddddddd.tmp-journal"),
            stem + QStringLiteral(".otherprogram-0123456789ab.tmp")};
        // Every candidate is created with content before the open.
        for (const QString &file : QStringList{leftover, leftover + QStringLiteral("-journal"), orphanJournal, held,
                                               otherLeftover, otherLeftover + QStringLiteral("-journal")} +
                                       notOurs)
            write(file);
        // Another user's file is never ours to remove (root can make one here).
        QStringList kept = notOurs;
        // Only root can give a file to another user, so this case runs only under root.
        if (::geteuid() == 0)
        {
            const QString foreign = info.absolutePath() + QStringLiteral("/.他人.qvf.infokeeper-0123456789ab.tmp");
            write(foreign);
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
            kept << foreign;
        }
        // A link with our pattern is never followed: what it points to stays.
        const QString precious = KqTest::NewTempFileName();
        write(precious);
        // A symbolic link named like a leftover. The link itself must stay, and the file it points
        // at must keep its 64 KiB.
        const QString link = stem + QStringLiteral(".infokeeper-cccccccccccc.tmp");
        QVERIFY(QFile::link(precious, link));
        // A creation that is still running holds its copy's lock.
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        // The first open removes the unheld leftovers, its own and those of the other name,
        // together with their journals.
        DBFile()->Open(name, QStringLiteral("secret"));
        for (const QString &gone : {leftover, leftover + QStringLiteral("-journal"), orphanJournal, otherLeftover,
                                    otherLeftover + QStringLiteral("-journal")})
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
        for (const QString &file : QStringList{held, precious} + kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(precious).size(), 64 * 1024);
        DBFile()->Close();

        ::close(fd);
        // With the lock released, the next open removes the held copy too, while the look-alikes
        // still stay.
        DBFile()->Open(name, QStringLiteral("secret"));
        QVERIFY(!QFileInfo::exists(held));
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        DBFile()->Close();
    }

    // A save as that was stopped (killed) left its copy beside the name it was for: the next save
    // as into that folder clears it, unless another copy of the program is writing it. Another
    // program's look-alike of the unmarked kind stays.
    void aSaveAsClearsWhatAStoppedSaveAsLeft()
    {
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-saveas"));
        QVERIFY(QDir().mkpath(folder));
        const QString stopped = folder + QStringLiteral("/.副本.qvf.infokeeper-0123456789ab.tmp");
        const QString held = folder + QStringLiteral("/.副本.qvf.infokeeper-bbbbbbbbbbbb.tmp");
        const QString foreign = folder + QStringLiteral("/.副本.qvf.0123456789ab.tmp");
        // Random content of eight 4096-byte pages, so the leftovers read like encrypted data
        // rather than text.
        for (const QString &file : {stopped, stopped + QStringLiteral("-journal"), held, foreign})
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(RandomBytes(8 * 4096));
        }
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Releases the lock and the descriptor at scope end, even when a check fails.
        const auto closeFd = qScopeGuard([fd] { ::close(fd); });
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        DBFile()->Open(NewClosedFile(QStringLiteral("pw")), QStringLiteral("pw"));
        const QString target = folder + QStringLiteral("/副本2.qvf");
        // The save as into this folder removes the stopped copy and its journal. It keeps the held
        // copy and the unmarked look-alike.
        DBFile()->SaveCopyAndClose(target);
        // In name order: the unmarked look-alike, then the held copy (digits sort before
        // "infokeeper"), then the new file, whose name has no leading dot.
        QCOMPARE(FolderEntries(target), (QStringList{foreign.section(QLatin1Char('/'), -1),
                                                     held.section(QLatin1Char('/'), -1), QStringLiteral("副本2.qvf")}));
        QCOMPARE(OpenOutcome(target, QStringLiteral("pw")), QStringLiteral("opened"));
    }

    // The copy that a compaction, password change, save as or creation writes is held by this copy
    // of the program until it takes its name: a clean-up of another copy meanwhile leaves it.
    void aCleanUpNeverTakesACopyBeingWritten()
    {
        TCleanedWhileWritingDBFile file;
        const QString name = NewClosedFile(QStringLiteral("pw"));
        // Each rewrite calls ExportDatabase, where the clean-up runs against the copy that rewrite
        // just finished.
        file.CompactDatabase(name, QStringLiteral("pw"), QStringLiteral("pw"));
        file.ChangePassword(name, QStringLiteral("pw"), QStringLiteral("新"));
        file.Open(name, QStringLiteral("新"));
        const QString target = KqTest::NewTempFileName();
        file.SaveCopyAndClose(target);
        // name twice for the compaction and the password change, then target for the save as. Each
        // copy survived the clean-up that ran while it was held.
        QCOMPARE(file.Survived, (QStringList{name, name, target}));
        QCOMPARE(OpenOutcome(target, QStringLiteral("新")), QStringLiteral("opened"));
        // OpenOutcome left the target open on the shared object; it is closed before the folder is
        // searched for leftovers.
        DBFile()->Close();
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());
    }

    // Compaction, a password change and a repair put a new file in the old one's place: it keeps
    // who may read and write it, and its group. A save as copy takes the permissions of the file
    // it copies, and its owner may write it.
    void theNewFileKeepsThePermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("expected");
        // Row names such as "compaction 600" and "save as 640", with the mode printed in octal.
        for (const int mode : {0600, 0640})
            for (const char *operation : {"compaction", "password", "repair", "save as", "save as, folder gone"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(operation)).arg(mode, 0, 8)))
                    << mode << QString::fromLatin1(operation) << mode;
        // A read-only source gives a copy its owner may write: 0444 plus owner write makes 0644.
        QTest::newRow("save as of a read-only file") << 0444 << QStringLiteral("save as") << 0644;
    }
    void theNewFileKeepsThePermissions()
    {
        QFETCH(int, mode);
        QFETCH(QString, operation);
        QFETCH(int, expected);
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-mode"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        QVERIFY(QFile::rename(NewClosedFile(QStringLiteral("pw")), name));
        const QByteArray path = QFile::encodeName(name);
        // When a second group is available, the file is given that group first, to show that a
        // replacement keeps it.
        const gid_t group = OtherGroup();
        if (group != gid_t(-1))
            QCOMPARE(::chown(path.constData(), uid_t(-1), group), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        QString result = name;
        if (operation == QLatin1String("compaction"))
            DBFile()->CompactDatabase(name, QStringLiteral("pw"), QStringLiteral("pw"));
        else if (operation == QLatin1String("password"))
            DBFile()->ChangePassword(name, QStringLiteral("pw"), QStringLiteral("新"));
        else if (operation == QLatin1String("repair"))
            DBFile()->Repair(name, QStringLiteral("pw"), QStringLiteral("pw"));
        else
        {
            // A file without owner write is opened read-only, since a writable open would be
            // refused.
            if (mode & 0200)
                DBFile()->Open(name, QStringLiteral("pw"));
            else
                DBFile()->OpenReadOnly(name, QStringLiteral("pw"));
            result = KqTest::NewTempFileName();
            // Removing the source's folder makes closing the source fail after the copy has been
            // made.
            if (operation.endsWith(QLatin1String("folder gone")))
                QVERIFY(QDir(folder).removeRecursively());
            // EQvDBFileCopyFailed means the copy itself failed, which must fail the test. Other
            // errors come from closing the source and are expected in the "folder gone" case.
            try
            {
                DBFile()->SaveCopyAndClose(result);
            }
            catch (const EQvDBFileCopyFailed &)
            {
                throw;
            }
            catch (const Exception &)
            {
                // The file whose folder went cannot take its close flag: the copy is made all the same.
            }
        }
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(result).constData(), &status), 0);
        // Compares all permission bits, including set-id and sticky, and masks off the file-type
        // bits.
        QCOMPARE(int(status.st_mode & 07777), expected);
        // Owner and group are checked only for a file replaced in place, since a save as copy is a
        // new file.
        if (result == name)
        {
            QCOMPARE(status.st_uid, ::geteuid());
            if (group != gid_t(-1))
                QCOMPARE(status.st_gid, group);
        }
    }

    // The disk fills while the new file is written: the user reads that the disk is full, with the
    // name of the file being written, and the file copied stays as it was.
    void aFullDiskNamesTheFileBeingWritten_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("compaction") << QStringLiteral("compaction");
        QTest::newRow("password") << QStringLiteral("password");
        QTest::newRow("save as") << QStringLiteral("save as");
    }
    void aFullDiskNamesTheFileBeingWritten()
    {
        QFETCH(QString, operation);
        const QString name = NewClosedFile(QStringLiteral("pw"));
        {
            // The 400 000-byte blob makes the file far larger than the limit, so writing any full
            // copy must cross it.
            const auto raw = Raw(name, QStringLiteral("pw"));
            raw->ExecSQL(QStringLiteral("CREATE TABLE T_Filler (C_Data BLOB)"));
            raw->ExecSQL(QStringLiteral("INSERT INTO T_Filler VALUES (randomblob(400000))"));
        }
        const QByteArray before = FileBytes(name);
        QString target = name;
        if (operation == QLatin1String("save as"))
        {
            DBFile()->Open(name, QStringLiteral("pw"));
            target = KqTest::NewTempFileName();
        }
        QString message;
        {
            // No file may grow beyond 200 KB: a page written across that is cut short.
            const TFileSizeLimit limit(200 * 1024 + 100);
            // Without the limit in force, no write would fail and the expected message could not
            // appear.
            QVERIFY(limit.IsSet());
            try
            {
                if (operation == QLatin1String("compaction"))
                    DBFile()->CompactDatabase(name, QStringLiteral("pw"), QStringLiteral("pw"));
                else if (operation == QLatin1String("password"))
                    DBFile()->ChangePassword(name, QStringLiteral("pw"), QStringLiteral("新"));
                else
                    DBFile()->SaveCopyAndClose(target);
            }
            catch (const Exception &e)
            {
                message = e.Message();
            }
        }
        // The message names target: the new copy's name for save as, or the file itself for
        // compaction and password change, never the hidden temporary name.
        QCOMPARE(message, QStringLiteral("磁盘空间已满，不能写入文件 %1。请腾出磁盘空间后再试。").arg(target));
        if (target != name)
        {
            // Still open, and taking changes.
            QCOMPARE(DBFile()->GetFileName(), name);
            // A write after the failed save as shows the source is still open and still takes
            // changes.
            DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
            DBFile()->Close();
            // No partial copy is left under the target's name.
            QVERIFY(!QFileInfo::exists(target));
        }
        else
            QCOMPARE(FileBytes(name), before);
        // In every case the hidden copy and its journal were removed after the failure.
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());
    }

    void passwordProbes()
    {
        const QString protectedFile = NewClosedFile(QStringLiteral("secret"));
        const QString openFile = NewClosedFile(QString());
        const QString textFile = KqTest::NewTempFileName();
        {
            QFile file(textFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Plain bytes that are neither a protected data file nor an open one.
            file.write(QByteArray(4000, 'x'));
        }
        QVERIFY(DBFile()->IsPasswordProtected(protectedFile));
        QVERIFY(!DBFile()->IsPasswordProtected(openFile));
        // The text file is not reported as protected; IsInvalidFile is what tells it apart from
        // the data files.
        QVERIFY(!DBFile()->IsPasswordProtected(textFile));
        QVERIFY(!DBFile()->IsInvalidFile(protectedFile));
        QVERIFY(!DBFile()->IsInvalidFile(openFile));
        QVERIFY(DBFile()->IsInvalidFile(textFile));
        QVERIFY_THROWS_EXCEPTION(EkqDBInvalidPassword, DBFile()->TestPassword(protectedFile, QStringLiteral("nope")));
        DBFile()->TestPassword(protectedFile, QStringLiteral("secret"));
        // A probe is no open: the file still counts as closed normally.
        QCOMPARE(RawValue(protectedFile, "secret", "SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common").toInt(), -1);
        QCOMPARE(DBFile()->GetMaxUserPasswordLength(), 16);
    }

    void changePasswordAndCompaction()
    {
        const QString name = NewClosedFile(QStringLiteral("old"));
        DBFile()->Open(name, QStringLiteral("old"));
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        // Not closed: the change of password leaves a file that counts as closed normally anyway.
        QVERIFY(QFile::copy(name, name + QStringLiteral(".crash")));
        DBFile()->Close();
        const QString crashed = name + QStringLiteral(".crash");

        // Rewriting the copy under a new password also writes a normal close flag, so it opens
        // later without a repair.
        DBFile()->ChangePassword(crashed, QStringLiteral("old"), QStringLiteral("新密码"));
        QCOMPARE(OpenOutcome(crashed, QStringLiteral("old")), QStringLiteral("password: 非法密码。"));
        QCOMPARE(OpenOutcome(crashed, QStringLiteral("新密码")), QStringLiteral("opened"));
        // The committed category came through the rewrite.
        QCOMPARE(DBFile()
                     ->GetConnection()
                     ->OpenReadOnly(QStringLiteral("SELECT C_Name FROM T_Category"))
                     ->FieldByName(QStringLiteral("C_Name"))
                     ->AsString(),
                 QStringLiteral("工作"));
        DBFile()->Close();

        // Compacting under the same password leaves a file that opens and no temporary copy in the
        // folder.
        DBFile()->CompactDatabase(name, QStringLiteral("old"), QStringLiteral("old"));
        QCOMPARE(OpenOutcome(name, QStringLiteral("old")), QStringLiteral("opened"));
        DBFile()->Close();
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());
    }

    void failedCompactionLeavesTheFileIntact()
    {
        // A file that decrypts and copies, but is no data file: writing the close flag into the
        // copy fails after the copy was made.
        const QString name = NewClosedFile(QStringLiteral("pw"));
        // Without T_Common the file still decrypts and copies, but writing the close flag into the
        // copy fails.
        Raw(name, QStringLiteral("pw"))->ExecSQL(QStringLiteral("DROP TABLE T_Common"));
        const QByteArray before = FileBytes(name);
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 DBFile()->CompactDatabase(name, QStringLiteral("pw"), QStringLiteral("other")));
        // The original bytes are untouched and no temporary copy is left, even though the copy had
        // already been written.
        QCOMPARE(FileBytes(name), before);
        QCOMPARE(FolderEntries(name).filter(QStringLiteral(".tmp")), QStringList());

        // Wrong old password and a file that is open: nothing happens either.
        const QString good = NewClosedFile(QStringLiteral("pw"));
        const QByteArray goodBefore = FileBytes(good);
        // A wrong old password is refused before anything is written.
        QVERIFY_THROWS_EXCEPTION(EkqDBInvalidPassword,
                                 DBFile()->CompactDatabase(good, QStringLiteral("bad"), QStringLiteral("x")));
        DBFile()->Open(good, QStringLiteral("pw"));
        // The shared object holds this file open, so changing its password is refused with
        // EkqDBFileInUse.
        QVERIFY_THROWS_EXCEPTION(EkqDBFileInUse,
                                 DBFile()->ChangePassword(good, QStringLiteral("pw"), QStringLiteral("x")));
        DBFile()->Close();
        QCOMPARE(OpenOutcome(good, QStringLiteral("pw")), QStringLiteral("opened"));
        Q_UNUSED(goodBefore);
    }

    // The file before cannot take its close flag (its folder went): the open says so, and the new
    // file stands open under its own name and password, as any open file.
    void openingAfterAFileThatCannotCloseKeepsTheNewFileNamed()
    {
        const QString other = NewClosedFile();
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-gone"));
        QVERIFY(QDir().mkpath(folder));
        DBFile()->NewFile(folder + QStringLiteral("/数据.qvf"), QString());
        // With its folder gone, the open file cannot take its close flag when the next open closes
        // it.
        QVERIFY(QDir(folder).removeRecursively());
        // The open reports the failed close by throwing, yet the file it was asked to open is
        // already open.
        QVERIFY_THROWS_EXCEPTION(Exception, DBFile()->Open(other, QStringLiteral("secret")));
        QVERIFY(DBFile()->IsOpen());
        QCOMPARE(DBFile()->GetFileName(), other);
        // The password kept is the new file's, not that of the file that failed to close.
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("secret"));
        DBFile()->Close();
        // The other file was closed normally, so it opens again without the not-closed error.
        QCOMPARE(OpenOutcome(other, QStringLiteral("secret")), QStringLiteral("opened"));
    }

    void listenersHearOpenedAndClosingInRegistrationOrder()
    {
        QStringList log;
        TRegisteredListener first(&log, QStringLiteral("first"));
        TRegisteredListener second(&log, QStringLiteral("second"));
        // Registering first a second time must not make it heard twice: the log below holds one
        // line per listener per event.
        TQvDBFileBase::RegisterListener(&first);
        const QString a = NewClosedFile();
        const QString b = NewClosedFile();
        // Clears the lines logged while the two files were created.
        log.clear();

        QStringList callbacks;
        DBFile()->Open(a, QStringLiteral("secret"));
        // The callback is given to the second open only; the single entry shows it ran once.
        DBFile()->Open(b, QStringLiteral("secret"),
                       TMethod<>([&callbacks] { callbacks << QStringLiteral("before close"); }, &callbacks));
        QCOMPARE(DBFile()->GetFileName(), b);
        DBFile()->Close();
        // Opening b first closes a. Both listeners hear each event in registration order, and the
        // connection is connected at every call.
        QCOMPARE(log, (QStringList{"first opened [] 1", "second opened [] 1", "first closing 1", "second closing 1",
                                   "first opened [] 1", "second opened [] 1", "first closing 1", "second closing 1"}));
        QCOMPARE(callbacks, QStringList{QStringLiteral("before close")});
    }

    void aFailingListenerStopsNeitherTheOthersNorTheClose()
    {
        QStringList log;
        const QString name = NewClosedFile();
        auto failing = std::make_unique<TRegisteredListener>(&log, QStringLiteral("failing"));
        auto later = std::make_unique<TRegisteredListener>(&log, QStringLiteral("later"));
        failing->ThrowOnClosing = true;
        DBFile()->Open(name, QStringLiteral("secret"));
        // Drawing a key now gives the generator state for this file, which the close must reset.
        TKeyGeneratorBase::GetInstance(true)->NewKey(QStringLiteral("T_Contact"), QStringLiteral("C_ID"));
        log.clear();

        try
        {
            // Close throws the listener's error, but only after the other listener was called and
            // the file was shut.
            DBFile()->Close();
            QFAIL("the listener's error was swallowed");
        }
        catch (const Exception &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("failing failed"));
        }
        // The later listener was still called after the failing one threw.
        QCOMPARE(log, (QStringList{"failing closing 1", "later closing 1"}));
        QVERIFY(!DBFile()->IsOpen());
        QVERIFY(DBFile()->GetFileName().isEmpty());
        // The close flag was written despite the listener's error.
        QCOMPARE(RawValue(name, "secret", "SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common").toInt(), -1);
        // Both listeners are destroyed, and so unregistered, before the next file is opened.
        failing.reset();
        later.reset();

        // The key generator heard the close too: the next file starts from its own maximum.
        const QString other = NewClosedFile();
        DBFile()->Open(other, QStringLiteral("secret"));
        // The result is 1, not a continuation of the first file's count: the generator starts
        // again from the new file's own maximum.
        QCOMPARE(TKeyGeneratorBase::GetInstance(true)->NewKey(QStringLiteral("T_Contact"), QStringLiteral("C_ID")), 1);
    }

    void keyGeneratorCountsFromTheMaximumOfEachFile()
    {
        const QString a = NewClosedFile();
        const QString b = NewClosedFile();
        // Row 40 is written through the second connection, so the first key must come from the
        // table's maximum.
        Raw(a, "secret")->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (40, 1, 'x')"));
        TKeyGeneratorBase *keys = TKeyGeneratorBase::GetInstance(true);

        DBFile()->Open(a, QStringLiteral("secret"));
        // The maximum is 40, so the next key is 41.
        QCOMPARE(keys->NewKey(QStringLiteral("T_Category"), QStringLiteral("C_ID")), 41);
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("DELETE FROM T_Category"));
        // The delete does not lower the count, so keys go on with 42 and 43. Table names match in
        // any letter case.
        QCOMPARE(keys->NewKey(QStringLiteral("t_category"), QStringLiteral("C_ID")), 42);
        QCOMPARE(keys->NewKey(QStringLiteral("T_CATEGORY"), QStringLiteral("C_ID")), 43);
        // The eleven root folders take IDs 1 to 11, so the next key is 12.
        QCOMPARE(keys->NewKey(QStringLiteral("T_Folder"), QStringLiteral("C_ID")), 12);
        // T_Contact has no rows, so counting starts at 1.
        QCOMPARE(keys->NewKey(QStringLiteral("T_Contact"), QStringLiteral("C_ID")), 1);
        // A table that does not exist has no maximum, and asking for a key from it throws.
        QVERIFY_THROWS_EXCEPTION(Exception, keys->NewKey(QStringLiteral("T_Nothing"), QStringLiteral("C_ID")));

        DBFile()->Open(b, QStringLiteral("secret"));
        // Opening b starts the count again from b's own rows, and b has no categories.
        QCOMPARE(keys->NewKey(QStringLiteral("T_Category"), QStringLiteral("C_ID")), 1);
    }
};

KQ_TEST_MAIN(TestQvDBFile)
#include "tst_QvDBFile.moc"
