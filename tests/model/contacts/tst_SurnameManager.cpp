/*
 * Checks the Chinese surname table and the manager built on it, using data-driven Qt tests. The
 * tests cover whether a text counts as a surname, the initial-letter abbreviations each surname's
 * readings give, and the shape of the raw table rows. They also re-create how a full name typed as
 * one word is split into surname and given name, then abbreviated through the objects the two
 * factories make from their GUIDs. Each test builds its own manager, so no state passes from one
 * data row to the next.
 */
#include "model/contacts/AbbrArithmetic.h"
#include "KqTest.h"
#include "model/contacts/SurnameManager.h"

#include <QRegularExpression>

class TestSurnameManager : public QObject
{
    Q_OBJECT

private slots:
    // The rows mix simplified and traditional forms and one- and two-character surnames. They also
    // hold texts that must not count as a surname: a full name, empty text, a Latin spelling and a
    // lone character that is not in the table.
    void isSurname_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("surname");
        QTest::newRow("two characters") << "欧阳" << true;
        QTest::newRow("one character") << "李" << true;
        QTest::newRow("full name") << "李四" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("last row") << "司空" << true;
        QTest::newRow("not a surname") << "四" << false;
        QTest::newRow("latin") << "Li" << false;
        QTest::newRow("Traditional compound") << "歐陽" << true;
        QTest::newRow("Traditional single") << "陳" << true;
        QTest::newRow("Traditional full name") << "陳大文" << false;
    }
    void isSurname()
    {
        QFETCH(QString, text);
        QFETCH(bool, surname);
        TChineseSurnameManager manager;
        QCOMPARE(manager.IsSurname(text), surname);
        // IsSurname and GetSurnameAbbrs must agree. A surname has at least one abbreviation and
        // any other text has none, so an empty list also answers "not a surname".
        QCOMPARE(manager.GetSurnameAbbrs(text).isEmpty(), !surname);
    }

    // Each expected list holds one upper-case initial per character for each reading of the
    // surname, so a surname with two readings expects two entries, such as D and S for 单.
    void surnameAbbrs_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QStringList>("abbrs");
        QTest::newRow("one reading") << "张" << QStringList{"Z"};
        QTest::newRow("two readings") << "单" << QStringList{"D", "S"};
        QTest::newRow("surname reading only") << "曾" << QStringList{"Z"};
        QTest::newRow("two characters, two readings") << "长孙" << QStringList{"CS", "ZS"};
        // 于, 柯 and 郁 must each give exactly one abbreviation, one entry per reading rather than
        // one per table row.
        QTest::newRow("one of three double rows") << "于" << QStringList{"Y"};
        QTest::newRow("second of them") << "柯" << QStringList{"K"};
        QTest::newRow("third of them") << "郁" << QStringList{"Y"};
        // Readings that are no reading of the characters at all are corrected.
        QTest::newRow("pang") << "逄" << QStringList{"P"};
        QTest::newRow("que") << "阙" << QStringList{"Q"};
        QTest::newRow("huangfu") << "皇甫" << QStringList{"HF"};
        QTest::newRow("Traditional zhongli") << "鍾離" << QStringList{"ZL"};
        QTest::newRow("Traditional zhangsun") << "長孫" << QStringList{"CS", "ZS"};
    }
    void surnameAbbrs()
    {
        QFETCH(QString, surname);
        QFETCH(QStringList, abbrs);
        TChineseSurnameManager manager;
        // QCOMPARE on two QStringLists also compares order, so the readings must come back in the
        // order listed in the data rows.
        QCOMPARE(manager.GetSurnameAbbrs(surname), abbrs);
    }

    // Walks the raw row array directly rather than through lookups, so a malformed row that no
    // lookup would reach still fails.
    void tableRows()
    {
        const auto *rows = TChineseSurnameManager::SurnameRows();
        const int count = TChineseSurnameManager::SurnameRowCount();
        // 435 surnames, each once (于, 柯 and 郁 used to stand twice), 31 of two characters.
        QCOMPARE(count, 435);
        QSet<QString> seen;
        int twoCharacters = 0;
        // Each row's readings are lower-case letters, with several readings joined by single
        // semicolons. Empty readings, and leading or trailing semicolons, do not match.
        static const QRegularExpression readings(QStringLiteral("^[a-z]+(;[a-z]+)*$"));
        for (int i = 0; i < count; ++i)
        {
            const QString surname = QString::fromUtf8(rows[i].Surname);
            const QString abbrs = QString::fromLatin1(rows[i].Abbrs);
            // The set catches a surname that stands in two rows; the failure message names that
            // surname.
            QVERIFY2(!seen.contains(surname), qPrintable(surname));
            seen.insert(surname);
            // Only one- or two-character surnames are allowed, which matches the maximum length of
            // 2 checked at the end.
            QVERIFY(surname.size() == 1 || surname.size() == 2);
            twoCharacters += surname.size() == 2 ? 1 : 0;
            QVERIFY2(readings.match(abbrs).hasMatch(), qPrintable(surname));
            // One initial per character in every reading.
            for (const QString &reading : abbrs.split(QLatin1Char(';')))
                QVERIFY2(reading.size() == surname.size(), qPrintable(surname));
            // Every surname can be written in GBK, the code page the abbreviations are taken in.
            QVERIFY2(!EncodeGbk(surname).contains('?'), qPrintable(surname));
        }
        QCOMPARE(twoCharacters, 31);
        QCOMPARE(TChineseSurnameManager().GetMaxSurnameLength(), 2);
    }

    // The way a full name typed as one word is split and abbreviated: the longest leading run of at
    // most the maximum length that is a surname, else the first character; one abbreviation per
    // reading of the surname.
    void splitAndAbbreviate_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("abbrs");
        QTest::newRow("common") << "张三"
                                << "张"
                                << ";ZS;";
        QTest::newRow("two-character surname") << "欧阳锋"
                                               << "欧阳"
                                               << ";OYF;";
        QTest::newRow("single of a double's first character") << "欧小明"
                                                              << "欧"
                                                              << ";OXM;";
        QTest::newRow("two readings") << "单田芳"
                                      << "单"
                                      << ";DTF;STF;";
        QTest::newRow("two characters, two readings") << "长孙无忌"
                                                      << "长孙"
                                                      << ";CSWJ;ZSWJ;";
        // 巍 is not in the table, so the split falls back to the first character. With no surname
        // readings, that character is abbreviated the same way as the given name.
        QTest::newRow("no surname in the table") << "巍巍"
                                                 << "巍"
                                                 << ";WW;";
    }
    // Re-creates the split and the abbreviation from the manager's and the abbreviation object's
    // public calls, then compares each step with the expected data.
    void splitAndAbbreviate()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, surname);
        QFETCH(QString, abbrs);
        const std::unique_ptr<TSurnameManager> manager =
            TSurnameManagerFactory::CreateSurnameManager(QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}"));
        const std::unique_ptr<TAbbrArithmetic> arithmetic =
            TAbbrArithmeticFactory::CreateAbbrArithmetic(QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}"));
        QVERIFY(manager && arithmetic);

        // This fallback is used when no leading run up to the maximum length is a surname.
        QString found = fullName.left(1);
        // Tries the longest run first, so 欧阳锋 yields 欧阳 at length 2, while 欧小明 fails at length 2
        // (欧小 is no surname) and stops at 欧.
        for (int length = manager->GetMaxSurnameLength(); length >= 1; --length)
            if (manager->IsSurname(fullName.left(length)))
            {
                found = fullName.left(length);
                break;
            }
        QCOMPARE(found, surname);

        const QString given = arithmetic->GetAbbr(fullName.mid(found.size()));
        // The list is empty only when the split fell back to a character that is not a surname;
        // the generic abbreviation then supplies the single entry.
        QStringList surnameAbbrs = manager->GetSurnameAbbrs(found);
        if (surnameAbbrs.isEmpty())
            surnameAbbrs << arithmetic->GetAbbr(found);
        QString result;
        // Each surname reading gets its own copy of the given-name abbreviation. For 单田芳 the loop
        // builds ";DTF;STF", and the closing ';' added at the compare makes ";DTF;STF;".
        for (const QString &s : surnameAbbrs)
            result += QLatin1Char(';') + s + given;
        QCOMPARE(result + QLatin1Char(';'), abbrs);
    }

    void factory_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<bool>("made");
        QTest::newRow("own guid") << "{053E96C7-6E09-4EF3-A722-CD818A949C7E}" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("unparsable") << "{053E96C7}" << false;
        // This GUID is valid, but it is the abbreviation factory's. The surname factory must
        // refuse it and return no object.
        QTest::newRow("abbreviation's guid") << "{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}" << false;
    }
    void factory()
    {
        QFETCH(QString, guid);
        QFETCH(bool, made);
        const std::unique_ptr<TSurnameManager> manager = TSurnameManagerFactory::CreateSurnameManager(guid);
        QCOMPARE(manager != nullptr, made);
        if (manager)
            QCOMPARE(manager->GetGUID(), TChineseSurnameManager::ClassGUID);
    }
};

KQ_TEST_MAIN(TestSurnameManager)
#include "tst_SurnameManager.moc"
