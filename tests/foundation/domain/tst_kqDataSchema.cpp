/*
 * Drives the schema's column rules through TPerson::Validate against a file set up by TFixture.
 * Each data row fills a fresh person and names the exception class, message and column it expects,
 * or none. A stored person named "alice" is added first in every row, so that the duplicate rule
 * has a row to clash with. Two further test functions show that a record's own stored row never
 * counts as a duplicate, and that validating without a finder applies only the per-column rules.
 */
#include "KqTest.h"
#include "TestDomain.h"

using namespace TestDomain;

// Field rules of the data schema, checked through a domain object's Validate on a real file.
class TestDataSchema : public QObject
{
    Q_OBJECT

private slots:
    void fieldRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("exception"); // class of the expected exception, empty when valid
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        // Columns come in the order name, code, age, exception, message, column; a null QString
        // leaves that field unset in fieldRules, while an empty one is set.
        QTest::newRow("valid") << QStringLiteral("张三") << QString() << 20 << QString() << QString() << QString();
        QTest::newRow("null name") << QString() << QString() << 20 << QStringLiteral("null")
                                   << QStringLiteral("姓名不能为空！") << QStringLiteral("C_Name");
        QTest::newRow("empty name") << QStringLiteral("") << QString() << 20 << QStringLiteral("null")
                                    << QStringLiteral("姓名不能为空！") << QStringLiteral("C_Name");
        // MinInt as an age is reported as a null age, while 0 in the next row is an ordinary value
        // that passes.
        QTest::newRow("null age") << QStringLiteral("李四") << QString() << MinInt << QStringLiteral("null")
                                  << QStringLiteral("年龄不能为空！") << QStringLiteral("C_Age");
        QTest::newRow("zero age passes") << QStringLiteral("李四") << QString() << 0 << QString() << QString()
                                         << QString();
        // The name limit counts characters: ten wide characters pass, and an eleventh, here an
        // ASCII A, fails.
        QTest::newRow("ten wide characters")
            << QStringLiteral("一二三四五六七八九十") << QString() << 1 << QString() << QString() << QString();
        QTest::newRow("eleven wide characters")
            << QStringLiteral("一二三四五六七八九十A") << QString() << 1 << QStringLiteral("long")
            << QStringLiteral("姓名不能超过10个字符或汉字！") << QStringLiteral("C_Name");
        // The code limit counts each wide character as two: four wide characters and three ASCII
        // ones give 4*2+3 = 11, over 10, while the next row with two ASCII letters gives exactly
        // 10 and passes.
        QTest::newRow("narrow text counts bytes")
            << QStringLiteral("王五") << QStringLiteral("五个汉字ABC") << 1 << QStringLiteral("long")
            << QStringLiteral("代码不能超过10个字符！") << QStringLiteral("C_Code");
        QTest::newRow("narrow text at the limit")
            << QStringLiteral("王五") << QStringLiteral("五个汉字AB") << 1 << QString() << QString() << QString();
        // Clashes with the stored "alice" added in fieldRules, so the uniqueness check ignores
        // letter case.
        QTest::newRow("duplicate ignoring letter case")
            << QStringLiteral("ALICE") << QString() << 1 << QStringLiteral("duplicate")
            << QStringLiteral("姓名不能重复！") << QStringLiteral("C_Name");
    }
    void fieldRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(int, age);
        QFETCH(QString, exception);
        QFETCH(QString, message);
        QFETCH(QString, column);
        TFixture fixture;
        // Stored before the person under test in every row; the valid rows use other names, so
        // only the duplicate row collides.
        auto alice = TPerson::Create(MinInt, true);
        alice->SetPersonName(QStringLiteral("alice"));
        alice->SetAge(30);
        alice->Save();

        auto person = TPerson::Create(MinInt, true);
        // Skipping the setter for a null name or code keeps the field unset, which the "null name"
        // row relies on; the "empty name" row sets an empty string and must fail the same way.
        if (!name.isNull())
            person->SetPersonName(name);
        if (!code.isNull())
            person->FieldByName(QStringLiteral("C_Code"))->SetAsString(code);
        person->SetAge(age);
        // Reaching the QVERIFY2 means no rule failed, which is right only when the row expects no
        // exception; a throw in a valid row fails on the message compare in the catch.
        try
        {
            person->Validate();
            QVERIFY2(exception.isEmpty(), "no rule failed");
        }
        catch (const EkqInvalidFieldValueException &E)
        {
            QCOMPARE(E.Message(), message);
            QCOMPARE(E.FieldName(), column);
            QCOMPARE(E.TableName(), QStringLiteral("T_Person"));
            // Each expected class is checked by dynamic_cast; for a duplicate the reference cast
            // throws std::bad_cast on a wrong type, which also fails the test, and an unknown
            // class name fails outright.
            if (exception == QStringLiteral("null"))
                QVERIFY(dynamic_cast<const EkqFieldCannotBeNullException *>(&E));
            else if (exception == QStringLiteral("long"))
                QVERIFY(dynamic_cast<const EkqFieldSizeTooLongException *>(&E));
            else if (exception == QStringLiteral("duplicate"))
                QCOMPARE(dynamic_cast<const EkqDupFieldValueException &>(E).FieldNames(), QStringLiteral("C_Name"));
            else
                QFAIL(qPrintable(E.Message()));
        }
    }

    void storedRecordIsNoDuplicateOfItself()
    {
        TFixture fixture;
        auto alice = TPerson::Create(MinInt, true);
        alice->SetPersonName(QStringLiteral("alice"));
        alice->SetAge(30);
        alice->Save();
        // After Save the name "alice" matches a stored row, namely this record's own.
        alice->SetAge(31);
        QVERIFY_THROWS_NO_EXCEPTION(alice->Validate()); // its own row does not count
    }

    void withoutFinderOnlyColumnRulesRunAndUnknownTablesPass()
    {
        TFixture fixture;
        auto alice = TPerson::Create(MinInt, true);
        alice->SetPersonName(QStringLiteral("alice"));
        alice->SetAge(30);
        alice->Save();
        auto twin = TPerson::Create(MinInt, true);
        twin->SetPersonName(QStringLiteral("alice"));
        twin->SetAge(1);
        // With a null finder no stored rows are searched, so a second "alice" passes; only
        // per-column rules such as null and length apply.
        QVERIFY_THROWS_NO_EXCEPTION(TkqDataSchema::GetInstance(true)->Validate(twin.get(), nullptr));

        TkqDataSchema schema;
        // A schema that does not describe T_Person lets it pass.
        QVERIFY_THROWS_NO_EXCEPTION(schema.Validate(twin.get(), nullptr));
    }
};

KQ_TEST_MAIN(TestDataSchema)
#include "tst_kqDataSchema.moc"
