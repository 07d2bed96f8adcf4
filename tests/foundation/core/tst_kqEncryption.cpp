/*
 * Tests TkqEncryption. Scramble turns text into printable ASCII, two characters for each UTF-8
 * byte. Unscramble reverses it and never fails, however bad its input. TryUnscramble accepts only
 * strings Scramble could have made, and on rejection it leaves its output argument as it was. The
 * checks cover round trips over varied texts and keys, outputs worked by hand under key 10,
 * tolerant handling of bad input, and a seeded random check that TryUnscramble agrees with a
 * rescramble test.
 */
#include "KqTest.h"
#include "foundation/core/kqEncryption.h"

#include <QRandomGenerator>

class TestKqEncryption : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        // The byte counts give 2, 4, 6 and 10 hex digits, covering both incomplete and complete
        // groups of three.
        QTest::newRow("one byte") << "A" << 37;
        QTest::newRow("hex length 4") << "ab" << 37;
        QTest::newRow("hex length 6, groups complete") << "abc" << 37;
        QTest::newRow("hex length 10") << "p@ss!" << 99;
        QTest::newRow("Chinese") << "密码：个人信息管家" << 37;
        QTest::newRow("control characters") << QString::fromUtf8("a\tb\r\n\x01\x7f") << 12;
        QTest::newRow("all printable") << QString::fromLatin1(" !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~") << 0;
        // Shifts are taken mod 95, so key 95 shifts both odd and even positions by zero.
        QTest::newRow("key 95 shifts nothing") << "plain" << 95;
        QTest::newRow("negative key") << "负数密钥" << -41;
        // Here 2*key does not fit in an int, and the round trip must still hold.
        QTest::newRow("largest key") << "max" << std::numeric_limits<int>::max();
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x94\x91 key") << 58;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        const QString scrambled = TkqEncryption::Scramble(text, key);
        // Each UTF-8 byte gives two characters; for example the nine three-byte Chinese characters
        // make 27 bytes and so 54 characters.
        QCOMPARE(scrambled.size(), text.toUtf8().size() * 2);
        for (QChar c : scrambled)
            QVERIFY2(c.unicode() >= 32 && c.unicode() <= 126, qPrintable(scrambled));
        QCOMPARE(TkqEncryption::Unscramble(scrambled, key), text);
        // Starting from "stale" shows that TryUnscramble really overwrote its output.
        QString plain = QStringLiteral("stale");
        QVERIFY(TkqEncryption::TryUnscramble(scrambled, key, plain));
        QCOMPARE(plain, text);
        // When key is a multiple of 95 no shift happens, so the comparison with the plain
        // uppercase hex is skipped.
        if (key % 95 != 0)
            QVERIFY(scrambled != text.toUtf8().toHex().toUpper()); // it does scramble
    }

    // Worked by hand from the stored format: hex low nibble first, shift odd positions by 2*key
    // and even ones by key (mod 95), reverse, rotate groups of three to the left.
    void storedFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("A") << "A"
                           << ">E";
        QTest::newRow("AB") << "AB"
                            << "F>>E";
    }
    void storedFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrambled);
        // Pins the exact output under key 10, so a change to the format fails here even when round
        // trips still pass.
        QCOMPARE(TkqEncryption::Scramble(text, 10), scrambled);
        QCOMPARE(TkqEncryption::Unscramble(scrambled, 10), text);
    }

    void badInputNeverFails()
    {
        QCOMPARE(TkqEncryption::Scramble(QString(), 37), QString());
        QCOMPARE(TkqEncryption::Unscramble(QString(), 37), QString());
        // Unscramble gives an empty string for empty or odd-length input, and plain garbage rather
        // than a failure under the wrong key.
        QCOMPARE(TkqEncryption::Unscramble(QStringLiteral("abc"), 37), QString()); // odd length
        const QString scrambled = TkqEncryption::Scramble(QStringLiteral("secret"), 37);
        const QString wrong = TkqEncryption::Unscramble(scrambled, 38);
        QVERIFY(!wrong.isEmpty());
        QVERIFY(wrong != QStringLiteral("secret"));
        // Characters outside the printable range pass through unshifted instead of failing.
        QVERIFY(!TkqEncryption::Unscramble(QStringLiteral("密码"), 37).isNull());
    }

    void strictUnscrambleRejectsWhatScrambleDidNotMake_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        const QString scrambled = TkqEncryption::Scramble(QStringLiteral("个人密码"), 37);
        QString damaged = scrambled;
        // 0x7F lies just above the printable range 32 to 126 that Scramble emits.
        damaged[3] = QChar(0x7F);
        QTest::newRow("other key") << scrambled << 38;
        QTest::newRow("odd length") << scrambled.left(scrambled.size() - 1) << 37;
        QTest::newRow("control character") << damaged << 37;
        QTest::newRow("Chinese text") << "密码" << 37;
        QTest::newRow("plain text never scrambled") << "password" << 37;
        // Under key 0 the byte 0x80 (hex "08", reversed) scrambles to "80": valid hex, but no UTF-8.
        QTest::newRow("not UTF-8") << "80" << 0;
    }
    void strictUnscrambleRejectsWhatScrambleDidNotMake()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QString plain = QStringLiteral("kept");
        // A rejected text returns false and leaves the output argument untouched.
        QVERIFY(!TkqEncryption::TryUnscramble(text, key, plain));
        QCOMPARE(plain, QStringLiteral("kept"));
    }

    // The strict reading accepts exactly what Scramble makes, and gives what Unscramble gives: over
    // texts Scramble made (of ASCII, Chinese and emoji), each with a character changed or not, and
    // over printable noise, under several keys.
    void strictUnscrambleAcceptsExactlyWhatScrambleMakes()
    {
        QRandomGenerator random(20261215);
        const QString alphabet = QStringLiteral("aZ09 -_!密码个人🔑ü");
        int accepted = 0;
        for (int round = 0; round < 4000; ++round)
        {
            // Keys cycle through five values: zero, a multiple of 95, a negative key, INT_MAX and
            // 37.
            const int key = QList<int>{0, 37, -41, 95, std::numeric_limits<int>::max()}.at(round % 5);
            QString text;
            // Round numbers mod 3 choose the input: 0 is a fresh scramble, 1 is a scramble with
            // one character replaced, and 2 is printable noise.
            if (round % 3 == 2)
            {
                // The noise always has even length, from 2 to 78, so the odd-length check alone
                // cannot decide the result.
                for (int i = 2 * int(random.bounded(1, 40)); i > 0; --i)
                    text += QChar(char16_t(random.bounded(32, 127)));
            }
            else
            {
                QString plain;
                for (int i = int(random.bounded(1, 30)); i > 0; --i)
                {
                    const int at = int(random.bounded(alphabet.size()));
                    // An emoji's two halves stay together.
                    plain += alphabet.at(at).isSurrogate() ? QStringLiteral("🔑") : QString(alphabet.at(at));
                }
                text = TkqEncryption::Scramble(plain, key);
                if (round % 3 == 1)
                    text[random.bounded(text.size())] = QChar(char16_t(random.bounded(32, 127)));
            }
            // A text counts as made by Scramble when scrambling its unscrambled form gives it back
            // exactly; TryUnscramble must agree with this on every text.
            const bool madeByScramble = TkqEncryption::Scramble(TkqEncryption::Unscramble(text, key), key) == text;
            QString plain = QStringLiteral("kept");
            const bool ok = TkqEncryption::TryUnscramble(text, key, plain);
            QVERIFY2(ok == madeByScramble, qPrintable(text));
            QCOMPARE(plain, ok ? TkqEncryption::Unscramble(text, key) : QStringLiteral("kept"));
            accepted += ok ? 1 : 0;
        }
        // Both answers came often.
        QVERIFY(accepted > 1000 && accepted < 3500);
    }

    void strictUnscrambleOfEmptyText()
    {
        QString plain = QStringLiteral("old");
        // Empty text is accepted and yields an empty result, unlike the rejected inputs above.
        QVERIFY(TkqEncryption::TryUnscramble(QString(), 37, plain));
        QVERIFY(plain.isEmpty());
    }
};

KQ_TEST_MAIN(TestKqEncryption)
#include "tst_kqEncryption.moc"
