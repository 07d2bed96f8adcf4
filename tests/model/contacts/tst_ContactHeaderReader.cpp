#include "KqTest.h"
#include "model/contacts/ContactHeaderReader.h"

namespace
{
// The captions of the messenger fields as a Chinese setup gives them.
const QStringList IMCaptions{"QQ", "微信", "MSN", "ICQ"};

// The fields of the columns; AValues: a value of each column, when given.
QStringList Read(const QStringList &AHeaders, const QStringList &AValues = {})
{
    QList<TContactHeaderReader::TColumn> columns;
    for (int i = 0; i < AHeaders.size(); ++i)
        columns.append({AHeaders.at(i), QString(), false, {AValues.value(i)}});
    return TContactHeaderReader(IMCaptions, {}).Read(columns);
}
} // namespace

class TestContactHeaderReader : public QObject
{
    Q_OBJECT

private slots:
    // A column that names a messenger goes to the field of its caption, wherever it stands among
    // the columns of messengers the header does not name ("Messenger ID", an address book's
    // numbered ones): a QQ number in the QQ field, not in the field of another program.
    void namedMessengerTakesItsField_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("field");
        const QStringList webMail{"First",         "Last",          "Company",       "Messenger ID",
                                  "Messenger ID1", "Messenger ID2", "Messenger ID3", "Messenger ID4",
                                  "Skype ID",      "QQ ID",         "MSN ID"};
        QTest::newRow("QQ after five unnamed") << webMail << "QQ ID"
                                               << "C_IM";
        QTest::newRow("MSN after five unnamed") << webMail << "MSN ID"
                                                << "C_IM3";
        QTest::newRow("微信 after one unnamed") << QStringList{"姓名", "即时通讯", "微信号"} << "微信号"
                                                << "C_IM2";
    }
    void namedMessengerTakesItsField()
    {
        QFETCH(QStringList, headers);
        QFETCH(QString, named);
        QFETCH(QString, field);
        const QStringList fields = Read(headers);
        QCOMPARE(fields.at(headers.indexOf(named)), field);
        // An unnamed messenger column is not placed in a field another column names.
        for (int i = 0; i < headers.size(); ++i)
            if (headers.at(i).startsWith(QLatin1String("Messenger")) || headers.at(i) == QLatin1String("即时通讯"))
                QVERIFY2(fields.at(i) != field, qPrintable(headers.at(i)));
    }

    // A messenger's phone number ("Yahoo Phone") is a number, not the messenger's account; the
    // contact's own numbers keep the first fields of their groups.
    void messengerPhoneIsAPhone()
    {
        const QStringList fields =
            Read({"First", "Last", "Company", "Home", "Work", "Yahoo Phone", "Skype ID"},
                 {"Ann", "Lee", "Acme", "+1 555 010 1000", "+1 555 020 1000", "+1 555 030 1000", "ann.lee"});
        QCOMPARE(fields.at(3), QStringLiteral("C_HomePhone"));
        QCOMPARE(fields.at(4), QStringLiteral("C_BusinessPhone"));
        QVERIFY2(fields.at(5).startsWith(QLatin1String("C_HomePhone")) && fields.at(5) != fields.at(3),
                 qPrintable(fields.at(5)));
        QCOMPARE(fields.at(6), QStringLiteral("C_IM"));
    }
};

KQ_TEST_MAIN(TestContactHeaderReader)
#include "tst_ContactHeaderReader.moc"
