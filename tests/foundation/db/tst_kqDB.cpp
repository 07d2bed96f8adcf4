/*
 * Tests TkqSQLiteConnection and the helpers built on it, mostly against temporary data files from
 * TFixture. Values are turned into SQL literals, and LIKE patterns are escaped so that only the
 * literal text matches. Files that cannot be opened raise specific exceptions. Kept row lists live
 * and die as writes happen, and the rows written since a position are reported. The gateway,
 * duplicate-finder and sort-clause helpers are covered too. FLiterals is a connection that is
 * never opened and is shared by the pure literal tests. Each test that writes builds its own
 * fixture, so rows from one cannot leak into another.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqDataGatewayBase.h"
#include "foundation/domain/kqRecordFinder.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

using namespace TestDomain;

// The connection: literals, LIKE escaping, open errors, gateways, the duplicate finder and sort info.
class TestKqDB : public QObject
{
    Q_OBJECT

    TkqSQLiteConnection FLiterals; // literal functions need no open file

private slots:
    void literals_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("literal");
        // An inner quote is doubled and the whole text is wrapped in single quotes.
        QTest::newRow("quote") << QVariant(QStringLiteral("O'Brien")) << QStringLiteral("'O''Brien'");
        // An empty text still gets a literal, unlike a null QVariant, which has none (see
        // nullHasNoLiteral).
        QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("''");
        QTest::newRow("chinese") << QVariant(QStringLiteral("张'三")) << QStringLiteral("'张''三'");
        QTest::newRow("minus one") << QVariant(-1) << QStringLiteral("-1");
        QTest::newRow("zero") << QVariant(0) << QStringLiteral("0");
        QTest::newRow("int64") << QVariant(qint64(5000000000)) << QStringLiteral("5000000000");
        // True becomes -1, not 1, and false becomes 0.
        QTest::newRow("true") << QVariant(true) << QStringLiteral("-1");
        QTest::newRow("false") << QVariant(false) << QStringLiteral("0");
        // A whole double keeps its ".0", so a float literal never reads as an integer, and a third
        // shows 16 significant digits.
        QTest::newRow("ten") << QVariant(10.0) << QStringLiteral("10.0");
        QTest::newRow("eighth") << QVariant(0.125) << QStringLiteral("0.125");
        QTest::newRow("third") << QVariant(1.0 / 3.0) << QStringLiteral("0.3333333333333333");
        // Date-times are quoted in year-month-day hour:minute:second form with no fraction.
        QTest::newRow("date-time") << DateTimeToVariant(EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9))
                                   << QStringLiteral("'2024-03-07 14:05:09'");
        // A fraction of 600 ms rounds up to the next second, so 14:05:09.600 becomes 14:05:10 and
        // is not cut down to :09.
        QTest::newRow("fraction rounds") << DateTimeToVariant(EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9, 600))
                                         << QStringLiteral("'2024-03-07 14:05:10'");
    }
    void literals()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, literal);
        QCOMPARE(FLiterals.VariantToSQL(value), literal);
    }

    void floatLiteralIgnoresLocaleAndRoundTrips()
    {
        // The German locale uses a comma as its decimal separator, so making it the default shows
        // whether FloatToSQL formats through the default locale.
        QLocale::setDefault(QLocale(QLocale::German));
        const double value = 1234.5678901234567;
        const QString text = FLiterals.FloatToSQL(value);
        // The default is restored before any check runs, so a failing check cannot leave the
        // German locale in place for later tests.
        QLocale::setDefault(QLocale::c());
        QVERIFY(!text.contains(QLatin1Char(',')));
        // The text is compared for exact equality, so it must carry enough digits to read back the
        // very same double.
        QCOMPARE(text.toDouble(), value);
    }

    void nullHasNoLiteral()
    {
        // A null QVariant raises EAssertionFailed instead of giving a literal, and the null case
        // is left to GetIsNullText.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FLiterals.VariantToSQL(QVariant()));
        // Mode 2 is refused in the same way, while the other tests use only modes 0 and 1.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FLiterals.EscapeLikePattern(QStringLiteral("a"), 2));
        QCOMPARE(FLiterals.GetIsNullText(), QStringLiteral("IS NULL"));
    }

    // Every pattern built from escaped text finds exactly the literal text, letter case ignored.
    void likeFindsOnlyTheLiteralText_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("percent underscore star, brackets")
            << QStringLiteral("50%_off*") << 1 << QStringList{QStringLiteral("50%_off*")};
        QTest::newRow("percent underscore star, mode 0")
            << QStringLiteral("50%_off*") << 0 << QStringList{QStringLiteral("50%_off*")};
        QTest::newRow("bracket") << QStringLiteral("a[1]") << 1 << QStringList{QStringLiteral("a[1]")};
        QTest::newRow("bracket, mode 0") << QStringLiteral("a[1]") << 0 << QStringList{QStringLiteral("a[1]")};
        QTest::newRow("letter case") << QStringLiteral("ABC") << 1 << QStringList{QStringLiteral("abc")};
        QTest::newRow("chinese") << QStringLiteral("张三") << 1 << QStringList{QStringLiteral("张三")};
    }
    void likeFindsOnlyTheLiteralText()
    {
        QFETCH(QString, search);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        // Each data row runs on a fresh fixture, so ids start at 1 and the table holds only these
        // nine names.
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        int id = 0;
        // Each decoy would match only if a character kept its wildcard meaning: 50%Aoff* if _
        // matched any letter, 50X_offY if % and * did, a1 if [1] acted as a character class, and
        // the three-character name if the pattern gained a trailing %.
        for (const QString &name : {QStringLiteral("50%_off*"), QStringLiteral("50X_offY"), QStringLiteral("500_off"),
                                    QStringLiteral("50%Aoff*"), QStringLiteral("a[1]"), QStringLiteral("a1"),
                                    QStringLiteral("abc"), QStringLiteral("张三"), QStringLiteral("张三丰")})
            connection->ExecSQL(QStringLiteral("INSERT INTO T_Person (C_ID, C_Name) VALUES (%1, %2)")
                                    .arg(++id)
                                    .arg(connection->StrToSQL(name)));
        // Escaping for LIKE and quoting for SQL are two separate steps: the escaped pattern is
        // then quoted again with StrToSQL.
        const QString pattern = connection->EscapeLikePattern(search, static_cast<quint8>(mode));
        IDataSetSourcePtr found = TDataGateway::SelectWhere(
            connection, QStringLiteral("T_Person"), QStringLiteral("C_ID"), QStringLiteral("C_Name"), 0,
            QStringLiteral("C_Name LIKE %1").arg(connection->StrToSQL(pattern)));
        QStringList names;
        for (found->First(); !found->Eof(); found->Next())
            names << found->FieldByName(QStringLiteral("C_Name"))->AsString();
        // Every data row expects exactly one name, so a decoy that slips through makes the lists
        // differ; the letter case row shows that ABC still finds abc.
        QCOMPARE(names, expected);
    }

    void escapedTextKeepsItsWildcardsOutside()
    {
        // In mode 1, each of %, _ and * is wrapped in brackets so it stands for itself.
        QCOMPARE(FLiterals.EscapeLikePattern(QStringLiteral("50%_off*"), 1), QStringLiteral("50[%][_]off[*]"));
        // An opening bracket becomes [[] and the lone closing bracket is left as it is.
        QCOMPARE(FLiterals.EscapeLikePattern(QStringLiteral("a[1]"), 1), QStringLiteral("a[[]1]"));
    }

    void openErrors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // This row's content is unused, because its file comes from a fixture created with the
        // password right.
        QTest::newRow("wrong password") << QByteArray() << QStringLiteral("wrong") << QStringLiteral("非法密码。");
        QTest::newRow("text file") << QByteArray("这不是数据文件\n") << QString() << QStringLiteral("非法文件格式。");
        QTest::newRow("empty file") << QByteArray("") << QString() << QStringLiteral("非法文件格式。");
        // A file that cannot be read at all says why, still as an invalid file to callers that
        // know only the two errors.
        QTest::newRow("missing file") << QByteArray("missing") << QString() << QStringLiteral("文件 %1 不存在。");
    }
    void openErrors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QString fileName;
        std::unique_ptr<TFixture> fixture;
        // A wrong password needs a real encrypted file, so a fixture creates one with password
        // right and its connection is closed before the file is reopened.
        if (password == QStringLiteral("wrong"))
        {
            fixture = std::make_unique<TFixture>(QStringLiteral("right"));
            fileName = fixture->FileName();
            fixture->Connection()->Close();
        }
        else
        {
            fileName = KqTest::NewTempFileName();
            // For the missing row nothing is written, so the temp name points at no file.
            if (content != "missing")
            {
                QFile file(fileName);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        }
        TkqSQLiteConnection connection;
        try
        {
            connection.Open(fileName, password);
            // Reaching this line means Open did not throw, which no data row allows.
            QFAIL("the file opened");
        }
        catch (const EkqDBException &E)
        {
            // The missing-file message carries a %1 placeholder and is completed with the file
            // name before comparing.
            QCOMPARE(E.Message(), message.contains(QLatin1String("%1")) ? message.arg(fileName) : message);
            // Every error except the wrong password must be an EkqDBInvalidFileFormat, the missing
            // file included, and the wrong password must be EkqDBInvalidPassword and nothing else.
            QCOMPARE(dynamic_cast<const EkqDBInvalidFileFormat *>(&E) != nullptr,
                     message != QStringLiteral("非法密码。"));
            QCOMPARE(dynamic_cast<const EkqDBInvalidPassword *>(&E) != nullptr,
                     message == QStringLiteral("非法密码。"));
        }
        // A failed Open leaves the connection not connected.
        QVERIFY(!connection.GetConnected());
    }

    // Kept lists: taken back once by their key while nothing but the quiet tables was written;
    // the oldest go beyond the memory limit; closing drops every one.
    void keptRowsLastUntilAWriteOrTheFileCloses()
    {
        // TRows adds its key to gone when destroyed, so gone records the order in which the
        // connection drops kept lists.
        struct TRows : IkqKeptRows
        {
            explicit TRows(QStringList *AGone, QString AName) : Gone(AGone), Name(std::move(AName))
            {
            }
            ~TRows() override
            {
                *Gone << Name;
            }
            QStringList *Gone;
            QString Name;
        };
        QStringList gone;
        TFixture fixture;
        TkqSQLiteConnection &connection = *fixture.Connection();
        connection.ExecSQL(QStringLiteral("CREATE TABLE T_Data (C_ID INT PRIMARY KEY, C_Text VARCHAR(20))"));
        connection.ExecSQL(QStringLiteral("CREATE TABLE T_ViewSetting (C_ID INT PRIMARY KEY, C_Text VARCHAR(20))"));
        // The quiet table is named in lower case although it was created as T_ViewSetting; the
        // take at 254 still succeeding shows that the match ignores case.
        connection.SetQuietTables({QStringLiteral("t_viewsetting")});
        // keep stamps each list with the current ChangeCount, as if its rows had just been read.
        auto keep = [&](const QString &AKey, qsizetype ABytes) {
            connection.KeepRows(AKey, std::make_unique<TRows>(&gone, AKey), ABytes, connection.ChangeCount());
        };

        keep(QStringLiteral("a"), 10);
        connection.ExecSQL(QStringLiteral("INSERT INTO T_ViewSetting VALUES (1, 'x')"));
        // Taking gives ownership back to the caller and removes the entry, so a second take by the
        // same key finds nothing.
        std::unique_ptr<IkqKeptRows> a = connection.TakeKeptRows(QStringLiteral("a"));
        QVERIFY(a != nullptr);
        QVERIFY(connection.TakeKeptRows(QStringLiteral("a")) == nullptr);

        // Rows shown before a write are not kept after it; kept ones go at the next look.
        const qint64 before = connection.ChangeCount();
        connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (1, 'x')"));
        // Stamped with the count from before the insert, late is already out of date and is
        // destroyed inside KeepRows; this TRows does not override StillCurrent.
        connection.KeepRows(QStringLiteral("late"), std::make_unique<TRows>(&gone, QStringLiteral("late")), 1, before);
        QCOMPARE(gone, QStringList{"late"});
        keep(QStringLiteral("b"), 10);
        connection.ExecSQL(QStringLiteral("DELETE FROM T_Data")); // no row by row report of this one
        // The DELETE touched a table that is not quiet, so this look finds b out of date, destroys
        // it and adds b to gone.
        QVERIFY(connection.TakeKeptRows(QStringLiteral("b")) == nullptr);
        QCOMPARE(gone, (QStringList{"late", "b"}));

        // Two lists that take more memory together than the limit: the older goes.
        const qsizetype big = TkqConnectionBase::KeptBytesLimit / 2 + 1;
        keep(QStringLiteral("big1"), big);
        keep(QStringLiteral("big2"), big);
        // By the time of this look under an unknown key, big1, the older list, has gone and big2
        // stays.
        QVERIFY(connection.TakeKeptRows(QStringLiteral("other")) == nullptr);
        QCOMPARE(gone.last(), QStringLiteral("big1"));
        keep(QStringLiteral("c"), 10);
        connection.Close();
        // Close destroys every list still kept, and the expected order puts c before big2.
        QCOMPARE(gone, (QStringList{"late", "b", "big1", "c", "big2"}));
    }

    // Kept rows that say they took in what was written since they showed stay, from then on
    // compared with the count of that look; those that did not go.
    void keptRowsThatTookTheWritesInStay()
    {
        // This TRows answers StillCurrent with a fixed value and counts each call through Asked.
        struct TRows : IkqKeptRows
        {
            explicit TRows(bool ACurrent, int *AAsked) : Current(ACurrent), Asked(AAsked)
            {
            }
            bool StillCurrent(TkqConnectionBase &) override
            {
                ++*Asked;
                return Current;
            }
            bool Current;
            int *Asked;
        };
        TFixture fixture;
        TkqSQLiteConnection &connection = *fixture.Connection();
        connection.ExecSQL(QStringLiteral("CREATE TABLE T_Data (C_ID INT PRIMARY KEY, C_Text VARCHAR(20))"));
        int asked = 0;
        const qint64 before = connection.ChangeCount();
        connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (1, 'x')"));
        // Both lists are stamped before the insert, so KeepRows asks each of them at once, which
        // brings asked to 2.
        connection.KeepRows(QStringLiteral("current"), std::make_unique<TRows>(true, &asked), 1, before);
        connection.KeepRows(QStringLiteral("stale"), std::make_unique<TRows>(false, &asked), 1, before);
        QCOMPARE(asked, 2);
        // later is stamped after the insert and is not asked here.
        connection.KeepRows(QStringLiteral("later"), std::make_unique<TRows>(true, &asked), 1,
                            connection.ChangeCount());
        connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (2, 'y')"));
        // stale answered false inside KeepRows, so it is not there to take; this look after the
        // second insert is what asks the others.
        QVERIFY(connection.TakeKeptRows(QStringLiteral("stale")) == nullptr);
        QCOMPARE(asked, 4); // "current" and "later" asked again
        // The look at 308 moved the stamp of current to that look's count, and no write followed,
        // so it is handed back without another call.
        QVERIFY(connection.TakeKeptRows(QStringLiteral("current")) != nullptr);
        QCOMPARE(asked, 4); // nothing written since the last look
        QVERIFY(connection.TakeKeptRows(QStringLiteral("later")) != nullptr);
    }

    // The rows written since a position, by table, row and kind, the quiet tables left out; not
    // known once SQLite changed rows without telling (a DELETE without WHERE) or too many rows
    // were written since.
    void rowsWrittenSinceAPosition()
    {
        TFixture fixture;
        TkqSQLiteConnection &connection = *fixture.Connection();
        connection.ExecSQL(QStringLiteral("CREATE TABLE T_Data (C_ID INT PRIMARY KEY, C_Text VARCHAR(20))"));
        connection.ExecSQL(QStringLiteral("CREATE TABLE T_ViewSetting (C_ID INT PRIMARY KEY, C_Text VARCHAR(20))"));
        connection.SetQuietTables({QStringLiteral("t_viewsetting")});
        // written renders each reported write as table, rowid and kind joined by "; ", or unknown
        // when RowsWrittenSince returns false. It also flags any position that does not rise
        // strictly or lies past WritePosition.
        auto written = [&connection](qint64 ASince) {
            std::vector<TkqRowWrite> writes;
            if (!connection.RowsWrittenSince(ASince, writes))
                return QStringLiteral("unknown");
            QStringList lines;
            qint64 last = ASince;
            for (const TkqRowWrite &write : writes)
            {
                if (write.Position <= last || write.Position > connection.WritePosition())
                    return QStringLiteral("position %1 out of order").arg(write.Position);
                last = write.Position;
                lines << QStringLiteral("%1 %2 %3")
                             .arg(write.Table)
                             .arg(write.RowId)
                             .arg(write.Deleted ? "deleted" : "written");
            }
            return lines.join(QLatin1String("; "));
        };
        // C_ID is declared INT, not INTEGER, so in SQLite it is no rowid alias; rows 7 and 8 get
        // rowids 1 and 2, and those are what the report shows.
        const qint64 start = connection.WritePosition();
        connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (7, 'x')"));
        // The insert into the quiet table appears in neither report, from start or from middle.
        connection.ExecSQL(QStringLiteral("INSERT INTO T_ViewSetting VALUES (1, 'x')"));
        const qint64 middle = connection.WritePosition();
        connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (8, 'y')"));
        connection.ExecSQL(QStringLiteral("UPDATE T_Data SET C_Text = 'z' WHERE C_ID = 7"));
        connection.ExecSQL(QStringLiteral("DELETE FROM T_Data WHERE C_ID = 8"));
        QCOMPARE(written(start),
                 QStringLiteral("T_Data 1 written; T_Data 2 written; T_Data 1 written; T_Data 2 deleted"));
        QCOMPARE(written(middle), QStringLiteral("T_Data 2 written; T_Data 1 written; T_Data 2 deleted"));
        // From the current position the report is an empty string, while one past it is unknown.
        QCOMPARE(written(connection.WritePosition()), QString());
        QCOMPARE(written(connection.WritePosition() + 1), QStringLiteral("unknown"));

        const qint64 beforeTruncate = connection.WritePosition();
        // After this write no position before it can be answered, yet a position taken after it
        // reports normally again.
        connection.ExecSQL(QStringLiteral("DELETE FROM T_Data"));
        QCOMPARE(written(beforeTruncate), QStringLiteral("unknown"));
        QCOMPARE(written(connection.WritePosition()), QString());

        const qint64 beforeMany = connection.WritePosition();
        connection.BeginTrans();
        // The 20001 inserts go beyond what the connection remembers, so the position from before
        // them becomes unknown, while a position taken after them works.
        for (int id = 1; id <= 20001; ++id)
            connection.ExecSQL(QStringLiteral("INSERT INTO T_Data VALUES (%1, 'x')").arg(id));
        connection.CommitTrans();
        QCOMPARE(written(beforeMany), QStringLiteral("unknown"));
        const qint64 afterMany = connection.WritePosition();
        connection.ExecSQL(QStringLiteral("UPDATE T_Data SET C_Text = 'y' WHERE C_ID = 5"));
        QCOMPARE(written(afterMany), QStringLiteral("T_Data 5 written"));
    }

    void plainSqliteFileIsInvalidFormat()
    {
        const QString fileName = KqTest::NewTempFileName();
        sqlite3 *plain = nullptr;
        // A plain SQLite file is made with the raw API; opening it with a password must report an
        // invalid format, not a wrong password.
        QCOMPARE(sqlite3_open(QFile::encodeName(fileName).constData(), &plain), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "CREATE TABLE t (a INT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
        TkqSQLiteConnection connection;
        QVERIFY_THROWS_EXCEPTION(EkqDBInvalidFileFormat, connection.Open(fileName, QStringLiteral("x")));
    }

    void gatewaysAndColumnLists()
    {
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        for (int id = 1; id <= 3; ++id)
            connection->ExecSQL(QStringLiteral("INSERT INTO T_Person (C_ID, C_Name) VALUES (%1, 'p%1')").arg(id));
        // An empty id list gives an empty data set that still carries its fields.
        IDataSetSourcePtr none = TDataGateway::SelectByIDs(connection, QStringLiteral("T_Person"), QStringLiteral("*"),
                                                           0, {}, QStringLiteral("C_ID"));
        QVERIFY(none->GetDataSet()->IsEmpty());
        QCOMPARE(none->FieldCount(), 8);
        IDataSetSourcePtr some = TDataGateway::SelectByIDs(connection, QStringLiteral("T_Person"),
                                                           QStringLiteral("C_ID"), 0, {3, 1}, QStringLiteral("C_ID"));
        QCOMPARE(some->GetDataSet()->RecordCount(), 2);
        // The condition with P2 finds the stored p2, so this comparison on C_Name ignores letter
        // case.
        QVERIFY(TDataGateway::RecordExists(connection, QStringLiteral("T_Person"), QStringLiteral("*"),
                                           QStringLiteral("C_Name = 'P2'")));
        QVERIFY(!TDataGateway::RecordExists(connection, QStringLiteral("T_Person"), QStringLiteral("*"),
                                            QStringLiteral("C_Name = 'p9'")));
        // The second argument picks a column set and the table name is matched in any case: 3
        // gives name and code, 2 adds notes, and 1 lists every column.
        QCOMPARE(connection->GetColumnList(QStringLiteral("t_person"), 3), QStringLiteral("C_Name,C_Code"));
        QCOMPARE(connection->GetColumnList(QStringLiteral("T_Person"), 2), QStringLiteral("C_Name,C_Code,C_Notes"));
        QCOMPARE(connection->GetColumnList(QStringLiteral("T_Person"), 1),
                 QStringLiteral("C_ID,C_Name,C_Code,C_Age,C_Birthday,C_Active,C_Notes"));
        // Passing false gives a data set that is not tied to the connection, and true gives one
        // that is.
        IDataSetSourcePtr empty = connection->OpenEmptyTable(QStringLiteral("T_Person"), false);
        QVERIFY(!connection->IsConnectedSource(empty));
        QVERIFY(connection->IsConnectedSource(connection->OpenEmptyTable(QStringLiteral("T_Person"), true)));
    }

    void duplicateFinder()
    {
        TFixture fixture;
        TkqSQLiteConnection *connection = fixture.Connection();
        connection->ExecSQL(QStringLiteral("INSERT INTO T_Person (C_ID, C_Name, C_Age) VALUES (17, 'Work', 3)"));
        connection->ExecSQL(QStringLiteral("INSERT INTO T_Person (C_ID, C_Name) VALUES (18, NULL)"));
        TRecordFinder finder(connection, QStringLiteral("C_ID"), QStringLiteral("T_Person"));
        // Each field in the ; separated list is paired with its value as column=literal, and the
        // given id is excluded with C_ID<>17.
        QCOMPARE(
            finder.BuildCondition(QStringLiteral("C_Age;C_Name"), QVariantList{3, QStringLiteral("Work")}, nullptr, 17),
            QStringLiteral("(C_Age=3) AND (C_Name='Work') AND (C_ID<>17)"));
        // WORK finds Work because letter case is ignored, and with MinInt as the id no existing
        // row is left out.
        QVERIFY(finder.FindDuplicate(QStringLiteral("C_Name"), QStringLiteral("WORK"), nullptr, MinInt));
        QVERIFY(!finder.FindDuplicate(QStringLiteral("C_Name"), QStringLiteral("Work"), nullptr, 17));
        // A null value finds row 18 with its null name, and excluding 18 leaves nothing; an empty
        // string is not treated as null and finds nothing.
        QVERIFY(finder.FindDuplicate(QStringLiteral("C_Name"), QVariant(), nullptr, MinInt));
        QVERIFY(!finder.FindDuplicate(QStringLiteral("C_Name"), QVariant(), nullptr, 18));
        QVERIFY(!finder.FindDuplicate(QStringLiteral("C_Name"), QString(""), nullptr, MinInt));
    }

    void sortInfo()
    {
        // An empty sort gives no clause, sdNone adds a field with no direction word, sdDescending
        // appends DESC, and StripOrderBy removes the leading " ORDER BY ".
        TDataSetSortInfo sort;
        QCOMPARE(sort.GetOrderByClause(), QString());
        sort.AddField(QStringLiteral("A"), sdNone);
        QCOMPARE(sort.GetOrderByClause(), QStringLiteral(" ORDER BY A"));
        sort.AddField(QStringLiteral("B"), sdDescending);
        QCOMPARE(sort.GetOrderByClause(), QStringLiteral(" ORDER BY A,B DESC"));
        QCOMPARE(TDataSetSortInfo::StripOrderBy(sort.GetOrderByClause()), QStringLiteral("A,B DESC"));
    }

    void replaceOrderBy_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringLiteral("SELECT * FROM T") << QStringLiteral("SELECT * FROM T ORDER BY X");
        // Replacing an existing clause keeps the space that stood before it, which gives two
        // spaces.
        QTest::newRow("own clause") << QStringLiteral("SELECT * FROM T ORDER BY C_Name")
                                    << QStringLiteral("SELECT * FROM T  ORDER BY X");
        // C_Order holds the word Order but is not an ORDER BY clause, so the query is only
        // appended to.
        QTest::newRow("column C_Order") << QStringLiteral("SELECT C_Order FROM T WHERE C_Order > 1")
                                        << QStringLiteral("SELECT C_Order FROM T WHERE C_Order > 1 ORDER BY X");
        // Text inside quotes is skipped even when it reads order by.
        QTest::newRow("quoted") << QStringLiteral("SELECT * FROM T WHERE C_Name = 'order by'")
                                << QStringLiteral("SELECT * FROM T WHERE C_Name = 'order by' ORDER BY X");
        // Only the outer clause is replaced, and the ORDER BY inside the parenthesised subquery
        // stays.
        QTest::newRow("subquery") << QStringLiteral("SELECT * FROM (SELECT * FROM T ORDER BY A) ORDER BY B")
                                  << QStringLiteral("SELECT * FROM (SELECT * FROM T ORDER BY A)  ORDER BY X");
    }
    void replaceOrderBy()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(TDataSetSortInfo::ReplaceOrderBy(sql, QStringLiteral(" ORDER BY X")), expected);
    }
};

KQ_TEST_MAIN(TestKqDB)
#include "tst_kqDB.moc"
