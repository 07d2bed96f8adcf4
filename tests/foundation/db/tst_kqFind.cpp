/*
 * Tests the find conditions. TFindTextCondition and TFindDateCondition turn a field list, a kind
 * and a value into an SQL WHERE fragment. TFindConditionComposite joins child conditions with AND
 * or OR, and TFindUtils fills the kind and field lists a picker shows. The text tests pin each
 * fragment exactly. conditionsRunAgainstADataFile saves people through TPerson and runs the
 * fragments in a real query, so escaping, letter case and day bounds are checked against stored
 * rows.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/db/kqFind.h"

using namespace TestDomain;

namespace
{
// Creates a TPerson with MinInt as its id and fills name, code, a fixed age of 30 and the
// birthday. It then saves the person and returns the id it holds after Save.
int AddPerson(const QString &AName, const QString &ACode = QString(), TDateTime ABirthday = NullDateTime)
{
    auto person = TPerson::Create(MinInt, true);
    person->SetPersonName(AName);
    person->FieldByName(QStringLiteral("C_Code"))->SetAsString(ACode);
    person->SetAge(30);
    person->SetDateTimeField(QStringLiteral("C_Birthday"), ABirthday);
    person->Save();
    return person->GetID();
}

// Runs the condition inside a WHERE and returns the matching C_ID values sorted by C_ID.
QList<int> Find(TFixture &AFixture, const QString &ACondition)
{
    IDataSetSourcePtr rows = AFixture.Connection()->OpenQuery(
        QStringLiteral("SELECT C_ID FROM T_Person WHERE %1 ORDER BY C_ID").arg(ACondition), 0);
    QList<int> keys;
    for (rows->First(); !rows->Eof(); rows->Next())
        keys << rows->Fields(0)->AsInteger();
    return keys;
}

// Single-column field list used as the default by the tests below.
const QStringList Name{QStringLiteral("C_Name")};
} // namespace

// Find conditions: their SQL texts, and what they find in a data file.
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void textConditionTexts_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sql");
        QTest::newRow("contains") << Name << int(tckContains) << QStringLiteral("张") << "C_Name LIKE '%张%'";
        // Each of %, _, * and [ is bracketed before the surrounding % wildcards are added, so only
        // the literal text is sought.
        QTest::newRow("contains escapes wildcards")
            << Name << int(tckContains) << QStringLiteral("50%_*[") << "C_Name LIKE '%50[%][_][*][[]%'";
        QTest::newRow("starts with, quote doubled")
            << Name << int(tckStartsWith) << QStringLiteral("O'Neil") << "C_Name LIKE 'O''Neil%'";
        // Equals uses = with COLLATE NOCASE and no LIKE escaping, so 50% is compared as it stands.
        QTest::newRow("equals takes the value as it is, letter case ignored")
            << Name << int(tckEquals) << QStringLiteral("50%") << "C_Name = '50%' COLLATE NOCASE";
        // Several fields are joined with OR, each with the same pattern.
        QTest::newRow("two columns") << QStringList{QStringLiteral("C_Name"), QStringLiteral("C_Code")}
                                     << int(tckStartsWith) << QStringLiteral("a")
                                     << "C_Name LIKE 'a%' OR C_Code LIKE 'a%'";
    }
    void textConditionTexts()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, sql);
        TFixture fixture;
        QCOMPARE(TFindTextCondition(fixture.Connection(), fields, kind, value).GetSQL(), sql);
    }

    void dateConditionTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sql");
        // For the day 2024-03-05: before is below its start, on or before is below the next day's
        // start, after is at or past the next day, on or after is at or past its start, and on
        // uses both bounds.
        QTest::newRow("before") << int(dckBefore) << "C_Birthday < '2024-03-05 00:00:00'";
        QTest::newRow("on or before") << int(dckOnOrBefore) << "C_Birthday < '2024-03-06 00:00:00'";
        QTest::newRow("after") << int(dckAfter) << "C_Birthday >= '2024-03-06 00:00:00'";
        QTest::newRow("on or after") << int(dckOnOrAfter) << "C_Birthday >= '2024-03-05 00:00:00'";
        QTest::newRow("on the day") << int(dckOn)
                                    << "(C_Birthday >= '2024-03-05 00:00:00') AND (C_Birthday < '2024-03-06 00:00:00')";
    }
    void dateConditionTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, sql);
        TFixture fixture;
        const TDateTime day = EncodeDate(2024, 3, 5);
        QCOMPARE(TFindDateCondition(fixture.Connection(), {QStringLiteral("C_Birthday")}, kind, day).GetSQL(), sql);
    }

    void compositeTexts()
    {
        TFixture fixture;
        TFindConditionComposite empty(fixture.Connection(), flOr);
        QCOMPARE(empty.GetSQL(), QString());
        // Logic 7 is no valid logic, but with one child it is never checked.
        TFindConditionComposite single(fixture.Connection(), 7); // one child: the logic is not asked
        single.AddSimpleCondition(QStringLiteral("A"));
        QCOMPARE(single.GetSQL(), QStringLiteral("A"));
        TFindConditionComposite any(fixture.Connection(), flOr);
        any.AddSimpleCondition(QStringLiteral("A"));
        any.AddSimpleCondition(QStringLiteral("B"));
        // Each child is put in parentheses and the children are joined by the logic word.
        QCOMPARE(any.GetSQL(), QStringLiteral("(A) OR (B)"));
        any.AddSimpleCondition(QStringLiteral("C"));
        QCOMPARE(any.GetSQL(), QStringLiteral("(A) OR (B) OR (C)"));
        TFindConditionComposite all(fixture.Connection(), flAnd);
        // The two-field text condition is wrapped in parentheses as a whole, so its own OR does
        // not mix with the outer AND.
        all.AddTextCondition({QStringLiteral("C_Name"), QStringLiteral("C_Code")}, tckEquals, QStringLiteral("x"));
        all.AddSimpleCondition(QStringLiteral("C_Age > 1"));
        QCOMPARE(all.GetSQL(),
                 QStringLiteral("(C_Name = 'x' COLLATE NOCASE OR C_Code = 'x' COLLATE NOCASE) AND (C_Age > 1)"));
        QCOMPARE(TFindUtils::CombineConditions(flAnd, QStringLiteral("A"), QStringLiteral("B")),
                 QStringLiteral("(A) AND (B)"));
        // Logic 2 is accepted at construction and only raises once GetSQL has to join two
        // children.
        TFindConditionComposite wrong(fixture.Connection(), 2);
        wrong.AddSimpleCondition(QStringLiteral("A"));
        wrong.AddSimpleCondition(QStringLiteral("B"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, wrong.GetSQL());
    }

    void programmingErrorsAreAssertions()
    {
        TFixture fixture;
        // An empty field list fails at construction, and so does an on-the-day date that carries a
        // time of day, here noon.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TFindTextCondition(fixture.Connection(), {}, tckEquals, "x"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TFindDateCondition(fixture.Connection(), Name, dckOn, EncodeDate(2024, 1, 1) + 0.5));
        // Kinds outside the range fail only at GetSQL, and so does tckAny, which the picker lists
        // first but which has no SQL of its own.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TFindTextCondition(fixture.Connection(), Name, 4, "x").GetSQL());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TFindTextCondition(fixture.Connection(), Name, tckAny, "x").GetSQL());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TFindDateCondition(fixture.Connection(), Name, 6, EncodeDate(2024, 1, 1)).GetSQL());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TFindUtils::CombineConditions(2, "A", "B"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TFindUtils::GetTextConditionKindText(4));
        // Within a millisecond of midnight counts as a whole day.
        TFindDateCondition(fixture.Connection(), Name, dckOn, EncodeDate(2024, 1, 1) + 0.5 / 86400000.0);
    }

    void conditionsRunAgainstADataFile()
    {
        TFixture fixture;
        const int percent = AddPerson(QStringLiteral("50%"), QStringLiteral("A1"));
        const int fiveHundred = AddPerson(QStringLiteral("500"), QStringLiteral("b2"));
        const int midnight = AddPerson(QStringLiteral("张三"), QString(), EncodeDate(2024, 3, 5));
        const int lateEvening =
            AddPerson(QStringLiteral("李四"), QString(), EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59));
        const int nextDay = AddPerson(QStringLiteral("王五"), QStringLiteral("a9"), EncodeDate(2024, 3, 6));
        const int underscore = AddPerson(QStringLiteral("a_b"));
        const int letter = AddPerson(QStringLiteral("axb"));

        auto text = [&](int AKind, const QString &AValue, const QStringList &AFields = Name) {
            return Find(fixture, TFindTextCondition(fixture.Connection(), AFields, AKind, AValue).GetSQL());
        };
        // Because % is literal, 50% finds only the name 50% and not 500.
        QCOMPARE(text(tckContains, QStringLiteral("50%")), QList<int>{percent});
        QCOMPARE(text(tckContains, QStringLiteral("0")), (QList<int>{percent, fiveHundred}));
        // The literal _ finds a_b but not axb.
        QCOMPARE(text(tckContains, QStringLiteral("_")), QList<int>{underscore});
        // Starts-with A finds the lower-case a_b and axb, since LIKE ignores case for these
        // letters.
        QCOMPARE(text(tckStartsWith, QStringLiteral("A")), (QList<int>{underscore, letter}));
        // Over name and code, the codes A1 and a9 add the percent and nextDay rows.
        QCOMPARE(text(tckStartsWith, QStringLiteral("a"), {QStringLiteral("C_Name"), QStringLiteral("C_Code")}),
                 (QList<int>{percent, nextDay, underscore, letter}));
        QCOMPARE(text(tckEquals, QStringLiteral("AXB")), QList<int>{letter});
        QCOMPARE(text(tckEquals, QStringLiteral("张三")), QList<int>{midnight});
        // Equals ignores letter case like the LIKE of the other kinds, also over a column that
        // declares no collation of its own.
        QCOMPARE(Find(fixture, TFindTextCondition(fixture.Connection(), {QStringLiteral("(C_Code || '')")}, tckEquals,
                                                  QStringLiteral("B2"))
                                   .GetSQL()),
                 QList<int>{fiveHundred});

        const TDateTime day = EncodeDate(2024, 3, 5);
        auto date = [&](int AKind) {
            return Find(fixture,
                        TFindDateCondition(fixture.Connection(), {QStringLiteral("C_Birthday")}, AKind, day).GetSQL());
        };
        // 23:59:59 on the 5th falls inside the day, while midnight on the 6th does not; rows
        // without a birthday are found by no date kind.
        QCOMPARE(date(dckOn), (QList<int>{midnight, lateEvening}));
        QCOMPARE(date(dckBefore), QList<int>{});
        QCOMPARE(date(dckOnOrBefore), (QList<int>{midnight, lateEvening}));
        QCOMPARE(date(dckAfter), QList<int>{nextDay});
        QCOMPARE(date(dckOnOrAfter), (QList<int>{midnight, lateEvening, nextDay}));

        // Folder and category conditions are ready texts over the association tables.
        auto *db = fixture.Connection()->Database();
        // The association tables are created directly on the database, since only the condition
        // texts over them are under test.
        db->ExecSQL(QStringLiteral("CREATE TABLE T_InfoFolder (C_ID INT NOT NULL PRIMARY KEY, C_InfoID INT, "
                                   "C_FolderID INT)"));
        db->ExecSQL(QStringLiteral("CREATE TABLE T_InfoCategory (C_ID INT NOT NULL PRIMARY KEY, C_InfoID INT, "
                                   "C_CategoryID INT)"));
        // The ?1 to ?3 placeholders are bound from the list in order.
        db->ExecSQL(QStringLiteral("INSERT INTO T_InfoFolder VALUES (1, ?1, 10), (2, ?2, 10), (3, ?3, 11)"),
                    {midnight, lateEvening, nextDay});
        db->ExecSQL(QStringLiteral("INSERT INTO T_InfoCategory VALUES (1, ?1, 7), (2, ?2, 8), (3, ?3, 7)"),
                    {lateEvening, nextDay, percent});
        const QString inFolder =
            QStringLiteral("C_ID IN (SELECT C_InfoID FROM T_InfoFolder WHERE C_FolderID = %1)").arg(10);
        const QString inCategory =
            QStringLiteral("C_ID IN (SELECT C_InfoID FROM T_InfoCategory WHERE C_CategoryID = %1)").arg(7);

        TFindConditionComposite all(fixture.Connection(), flAnd);
        all.AddSimpleCondition(inFolder);
        all.AddSimpleCondition(inCategory);
        all.AddDateCondition({QStringLiteral("C_Birthday")}, dckOnOrAfter, day);
        // Folder 10 holds midnight and lateEvening and category 7 holds lateEvening and percent,
        // so only lateEvening is in both and is on or after the day.
        QCOMPARE(Find(fixture, all.GetSQL()), QList<int>{lateEvening});

        TFindConditionComposite any(fixture.Connection(), flOr);
        any.AddSimpleCondition(inCategory);
        any.AddTextCondition({QStringLiteral("C_Name"), QStringLiteral("C_Code")}, tckContains, QStringLiteral("B"));
        // Category 7 gives percent and lateEvening, and contains B adds fiveHundred by its code b2
        // and a_b and axb by name; the result is sorted by C_ID.
        QCOMPARE(Find(fixture, any.GetSQL()), (QList<int>{percent, fiveHundred, lateEvening, underscore, letter}));
    }

    void kindListsAndFieldItems()
    {
        TFindItems items;
        TFindUtils::FillTextConditionKindItems(items);
        // The text kinds come in the order any, contains, starts with, equals, as the index and
        // kind lookups below confirm.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].first, QStringLiteral("[任意]"));
        QCOMPARE(items[3].first, QStringLiteral("等于"));
        QCOMPARE(TFindUtils::IndexOfTextConditionKind(items, tckStartsWith), 2);
        QCOMPARE(TFindUtils::GetTextConditionKind(items, 1), int(tckContains));
        // Filling again replaces the list instead of appending to it, so it holds six date kinds
        // and not ten.
        TFindUtils::FillDateConditionKindItems(items);
        QCOMPARE(items.size(), 6);
        QCOMPARE(TFindUtils::GetDateConditionKindText(dckOnOrBefore), QStringLiteral("早于或等于"));
        QCOMPARE(TFindUtils::GetDateConditionKindText(dckAfter), QStringLiteral("晚于"));
        QCOMPARE(TFindUtils::GetDateConditionKindText(dckOn), QStringLiteral("等于"));
        // An unknown kind gives -1.
        QCOMPARE(TFindUtils::IndexOfDateConditionKind(items, 9), -1);

        TFindFieldInfoDynArray infos;
        TFindUtils::AddFindFieldInfo(infos, QStringLiteral("姓名"), QStringLiteral("C_Name"));
        infos.append({QStringLiteral("电话"), {QStringLiteral("C_Phone"), QStringLiteral("C_Mobile")}});
        // FillFieldItems makes one item per field info, and GetFieldInfoIndex maps an item back to
        // its info, here the two-column entry.
        TFindUtils::FillFieldItems(infos, items);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].first, QStringLiteral("电话"));
        QCOMPARE(infos[TFindUtils::GetFieldInfoIndex(items, 1)].FieldNames.size(), 2);
    }
};

KQ_TEST_MAIN(TestFind)
#include "tst_kqFind.moc"
