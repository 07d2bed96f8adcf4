/*
 * Tests that TPasswordDataSetConverter scrambles and unscrambles named columns of a data set with
 * TkqEncryption, using one fixed key throughout. SecretRows builds an in-memory data set with an
 * integer ID column and a wide-string secret column, one row per given value. The tests check that
 * every row round-trips and the cursor is put back, that a value that fails to unscramble raises
 * EkqPasswordDecryptError naming its column while all rows keep readable values, and that on a
 * query-backed source the converter refuses to run outside edit state and then touches only the
 * edit buffer.
 */
#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/domain/kqPasswordDataSetConverter.h"

using namespace TestDomain;

// Secret columns are scrambled only while written, and a value that does not unscramble is kept.
class TestPasswordDataSetConverter : public QObject
{
    Q_OBJECT

    static constexpr int Key = 37;

    // A null QString leaves the secret column null, while an empty but non-null string is written,
    // so the two cases stay distinct; IDs run from 1 in input order.
    static std::unique_ptr<TDataSet> SecretRows(const QStringList &AValues)
    {
        auto dataSet = std::make_unique<TDataSet>();
        TFieldDef id;
        id.Name = QStringLiteral("C_ID");
        id.DataType = TFieldType::ftInteger;
        TFieldDef secret;
        secret.Name = QStringLiteral("C_Password");
        secret.DataType = TFieldType::ftWideString;
        secret.Size = 255;
        dataSet->SetFieldDefs({id, secret});
        int key = 0;
        for (const QString &value : AValues)
        {
            dataSet->Append();
            dataSet->FieldByName(QStringLiteral("C_ID"))->SetAsInteger(++key);
            if (!value.isNull())
                dataSet->FieldByName(QStringLiteral("C_Password"))->SetAsString(value);
            dataSet->Post();
        }
        return dataSet;
    }

private slots:
    void everyRowRoundTripsAndCursorStays()
    {
        // The four values cover a quote, non-Latin text, a null and an empty string, so the round
        // trip is checked for each kind.
        const QStringList plain{QStringLiteral("p@ss'word"), QStringLiteral("密码123"), QString(), QStringLiteral("")};
        auto dataSet = SecretRows(plain);
        // The cursor starts on record 2 so the check below can show the converter returns it there
        // after walking every row.
        dataSet->SetRecNo(2);
        TPasswordDataSetConverter::EncryptFields(dataSet.get(), {QStringLiteral("C_Password")}, Key);
        QCOMPARE(dataSet->RecNo(), 2);
        dataSet->First();
        QCOMPARE(dataSet->FieldByName(QStringLiteral("C_Password"))->AsString(),
                 TkqEncryption::Scramble(plain[0], Key));
        // Guards against the scrambled text happening to equal the plain text, which would make
        // the round trip prove nothing.
        QVERIFY(dataSet->FieldByName(QStringLiteral("C_Password"))->AsString() != plain[0]);
        TPasswordDataSetConverter::DecryptFields(dataSet.get(), {QStringLiteral("C_Password")}, Key);
        int row = 0;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next(), ++row)
        {
            TField *field = dataSet->FieldByName(QStringLiteral("C_Password"));
            // A null entry must come back null and an empty one non-null, so nulls are not turned
            // into empty strings or scrambled.
            QCOMPARE(field->IsNull(), plain[row].isNull());
            QCOMPARE(field->AsString(), plain[row].isNull() ? QString() : plain[row]);
        }
    }

    void damagedValueIsReportedAndKept()
    {
        // Row 1 holds a properly scrambled value, and row 2 plain text that cannot be unscrambled.
        auto dataSet =
            SecretRows({TkqEncryption::Scramble(QStringLiteral("good"), Key), QStringLiteral("not scrambled!")});
        try
        {
            TPasswordDataSetConverter::DecryptFields(dataSet.get(), {QStringLiteral("C_Password")}, Key);
            QFAIL("a damaged secret was accepted");
        }
        catch (const EkqPasswordDecryptError &E)
        {
            // The exception carries the list of failing field names, and its message names them
            // too.
            QCOMPARE(E.FieldNames(), QStringList{QStringLiteral("C_Password")});
            QVERIFY(E.Message().contains(QStringLiteral("C_Password")));
        }
        dataSet->First();
        // The good row is still unscrambled even though another row failed.
        QCOMPARE(dataSet->FieldByName(QStringLiteral("C_Password"))->AsString(), QStringLiteral("good"));
        dataSet->Next();
        // The damaged value is left exactly as it was instead of being cleared or replaced.
        QCOMPARE(dataSet->FieldByName(QStringLiteral("C_Password"))->AsString(), QStringLiteral("not scrambled!"));
    }

    void attachedRowsAreConvertedOnlyInTheEditBuffer()
    {
        TFixture fixture;
        fixture.Connection()->ExecSQL(
            QStringLiteral("INSERT INTO T_Person (C_ID, C_Name, C_Code) VALUES (1, 'a', %1)")
                .arg(fixture.Connection()->StrToSQL(TkqEncryption::Scramble(QStringLiteral("秘密"), Key))));
        IDataSetSourcePtr rows = fixture.Connection()->OpenQuery(QStringLiteral("SELECT * FROM T_Person"), 2);
        // Converting every row would post each one and write plain text into the file.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TPasswordDataSetConverter::DecryptFields(
                                                       rows->GetDataSet(), {QStringLiteral("C_Code")}, Key));
        // Once in edit state, only the current row's edit buffer is converted, and nothing is
        // posted.
        rows->Edit();
        TPasswordDataSetConverter::DecryptFields(rows->GetDataSet(), {QStringLiteral("C_Code")}, Key);
        QCOMPARE(rows->FieldByName(QStringLiteral("C_Code"))->AsString(), QStringLiteral("秘密"));
        // Cancelling discards the plain text, so the file must still hold the scrambled value
        // checked below.
        rows->GetDataSet()->Cancel();
        const QVariant stored =
            fixture.Connection()->Database()->SelectValue(QStringLiteral("SELECT C_Code FROM T_Person"));
        QCOMPARE(stored.toString(), TkqEncryption::Scramble(QStringLiteral("秘密"), Key));
    }
};

KQ_TEST_MAIN(TestPasswordDataSetConverter)
#include "tst_kqPasswordDataSetConverter.moc"
