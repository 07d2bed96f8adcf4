/*
 * Tests the comma-separated text parser in three ways. The static ParseRecords and Parse calls are
 * checked against golden fixture files listed in a JSON manifest, and against hand-written edge
 * cases in data rows. A third set of checks drives a parser object that reads a line or a record
 * at a time and tracks line numbers and the character position. Parse is always checked to give
 * the fields of ParseRecords joined record after record, so the flat form keeps no record
 * boundaries. A last case guards that one unclosed quote keeps a large input linear to parse.
 */
#include "KqTest.h"
#include "foundation/core/kqCommaTextParser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using TRecords = QList<QStringList>;

class TestCommaTextParser : public QObject
{
    Q_OBJECT

private:
    // Reads a whole file as UTF-8. A file that cannot be opened aborts the whole run through
    // qFatal instead of failing one row, since every row built from a missing fixture would be
    // meaningless.
    static QString ReadUtf8(const QString &AFileName)
    {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot open %s", qPrintable(AFileName));
        return QString::fromUtf8(file.readAll());
    }

private slots:
    // The golden cases of csv-spectrum (tools/csv-spectrum), each with LF and with CR LF line ends.
    void csvSpectrum_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<TRecords>("expected");
        const QJsonObject manifest =
            QJsonDocument::fromJson(
                ReadUtf8(KqTest::FixturePath(QStringLiteral("csv-spectrum/expected.json"))).toUtf8())
                .object();
        const QJsonArray cases = manifest.value(QStringLiteral("cases")).toArray();
        // The manifest must list exactly 24 cases, so a fixture added to or lost from the manifest
        // fails here, before any row is made.
        QCOMPARE(cases.size(), 24);
        for (const QJsonValue &item : cases)
        {
            const QJsonObject spectrumCase = item.toObject();
            TRecords records;
            for (const QJsonValue &record : spectrumCase.value(QStringLiteral("records")).toArray())
            {
                QStringList values;
                for (const QJsonValue &value : record.toArray())
                    values.append(value.toString());
                records.append(values);
            }
            // The case name and its form are joined by a dot, so the LF and CR LF rows of one
            // golden case get distinct row names in the report.
            const QString name = spectrumCase.value(QStringLiteral("name")).toString() + QLatin1Char('.') +
                                 spectrumCase.value(QStringLiteral("form")).toString();
            QTest::newRow(qPrintable(name))
                << KqTest::FixturePath(QStringLiteral("csv-spectrum/") +
                                       spectrumCase.value(QStringLiteral("file")).toString())
                << records;
        }
    }
    void csvSpectrum()
    {
        QFETCH(QString, fileName);
        QFETCH(TRecords, expected);
        const QString text = ReadUtf8(fileName);
        QCOMPARE(TCommaTextParser::ParseRecords(text), expected);

        // The flat expectation appends each record's fields in order, so Parse is checked to equal
        // ParseRecords with the record boundaries dropped.
        QStringList flat;
        for (const QStringList &record : expected)
            flat += record;
        QCOMPARE(TCommaTextParser::Parse(text), flat);
    }

    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TRecords>("expected");
        QTest::newRow("empty field between") << QStringLiteral("a,,b\r\n") << TRecords{{"a", "", "b"}};
        QTest::newRow("trailing comma") << QStringLiteral("a,\r\n") << TRecords{{"a", ""}};
        QTest::newRow("trailing comma at end of text") << QStringLiteral("a,") << TRecords{{"a", ""}};
        QTest::newRow("comma, line break and doubled quotes in quotes")
            << QStringLiteral("1,\"x, \"\"y\"\"\r\nz \"\"w\"\"\",2\r\n") << TRecords{{"1", "x, \"y\"\r\nz \"w\"", "2"}};
        QTest::newRow("lone LF ends a line") << QStringLiteral("a,b\nc,d\n") << TRecords{{"a", "b"}, {"c", "d"}};
        QTest::newRow("lone CR ends a line") << QStringLiteral("a,b\rc,d") << TRecords{{"a", "b"}, {"c", "d"}};
        // LF then CR is not read as one pair the way CR LF is: the LF ends "a", the lone CR ends
        // an empty line, and that empty line becomes a record of one empty field.
        QTest::newRow("LF CR is two line ends") << QStringLiteral("a\n\rb") << TRecords{{"a"}, {""}, {"b"}};
        QTest::newRow("empty line") << QStringLiteral("a\r\n\r\nb\r\n") << TRecords{{"a"}, {""}, {"b"}};
        QTest::newRow("last line without line end") << QStringLiteral("a,b\r\nc,d") << TRecords{{"a", "b"}, {"c", "d"}};
        // Empty text gives no records at all, unlike an empty line, which gives one record holding
        // one empty field.
        QTest::newRow("empty text") << QString() << TRecords{};
        QTest::newRow("empty quoted fields") << QStringLiteral("\"\",\"\"\n\"\"") << TRecords{{"", ""}, {""}};
        QTest::newRow("quoted field at end of text") << QStringLiteral("a,\"b\"") << TRecords{{"a", "b"}};
        // Records keep the width they were read with; nothing pads or cuts them to the width of
        // the first line.
        QTest::newRow("short line shifts nothing")
            << QStringLiteral("a,b,c\n1,2\n3,4,5,6\n7,8,9\n")
            << TRecords{{"a", "b", "c"}, {"1", "2"}, {"3", "4", "5", "6"}, {"7", "8", "9"}};
        // A quote starts quoting only as the first character of a field; later in a field it is
        // kept as a literal character.
        QTest::newRow("quote inside an unquoted field")
            << QStringLiteral("5\" disk,b\n") << TRecords{{"5\" disk", "b"}};
        // After a closing quote, the remaining characters up to the comma are appended raw, so
        // "a"b gives ab.
        QTest::newRow("text after a closing quote is unquoted")
            << QStringLiteral("\"a\"b,c\r\nd,e\r\n") << TRecords{{"ab", "c"}, {"d", "e"}};
        // After the closing quote of "a", the rest of the field, a space and "b" with both quotes,
        // is appended unchanged.
        QTest::newRow("closing quote then more quotes")
            << QStringLiteral("\"a\" \"b\",c\nd\n") << TRecords{{"a \"b\"", "c"}, {"d"}};
        // With no later closing quote anywhere in the text, the opening quote stays a plain
        // character and the field ends at the line end like an unquoted one.
        QTest::newRow("quote never closed is a plain character")
            << QStringLiteral("x,\"abc\r\nd,e\r\nf,g\r\n") << TRecords{{"x", "\"abc"}, {"d", "e"}, {"f", "g"}};
        // The unclosed field is kept as raw text, so its doubled quotes stay doubled instead of
        // being collapsed to one.
        QTest::newRow("unclosed quote after doubled quotes")
            << QStringLiteral("x,\"a\"\"b\ny,z\n") << TRecords{{"x", "\"a\"\"b"}, {"y", "z"}};
        // The quote before z closes the field opened before a, so the line break and the comma
        // between them belong to the field. The trailing z" is appended raw, and parsing resumes
        // normally at u,v.
        QTest::newRow("stray quote closed by a later one spoils one record only")
            << QStringLiteral("x,\"a\ny,\"z\"\nu,v\n") << TRecords{{"x", "a\ny,z\""}, {"u", "v"}};
        // Mixes Chinese text with doubled quotes and a CR LF inside quotes; the quoted line break
        // is kept in the field as CR LF.
        QTest::newRow("Chinese text")
            << QStringLiteral("姓名,备注\r\n张三,\"他说：\"\"你好\"\"，\r\n再见\"\r\n李四,北京\r\n")
            << TRecords{{"姓名", "备注"}, {"张三", "他说：\"你好\"，\r\n再见"}, {"李四", "北京"}};
        // Characters outside the BMP are surrogate pairs in a QString, and they must come through
        // whole, including the comma that follows an emoji inside quotes.
        QTest::newRow("characters outside the BMP")
            << QStringLiteral("\U00020000,\"\U0001F600,x\"\n") << TRecords{{"\U00020000", "\U0001F600,x"}};
    }
    void records()
    {
        QFETCH(QString, text);
        QFETCH(TRecords, expected);
        QCOMPARE(TCommaTextParser::ParseRecords(text), expected);
    }

    void readsRecordByRecordWithLineNumbers()
    {
        // The header line is read raw, since the import splits it by a rule of its own.
        const QString text = QStringLiteral("Full Name,\"备注\"\r\n张三,\"one\ntwo\"\r\n\r\n李四,x\r\n");
        // Tracks line numbers on an input whose second record spans two physical lines and is
        // followed by an empty line.
        TCommaTextParser parser(text);
        QString header;
        QVERIFY(parser.ReadLine(header));
        QCOMPARE(header, QStringLiteral("Full Name,\"备注\""));
        // LineNumber is the 1-based number of the next line to read, so it is 2 after the header.
        QCOMPARE(parser.LineNumber(), 2);

        QStringList record;
        QVERIFY(parser.ReadRecord(record));
        QCOMPARE(record, (QStringList{QStringLiteral("张三"), QStringLiteral("one\ntwo")}));
        // RecordLineNumber gives the line where the record began, 2, while LineNumber has moved
        // past both physical lines of the record to 4.
        QCOMPARE(parser.RecordLineNumber(), 2);
        QCOMPARE(parser.LineNumber(), 4);
        // Position is the character offset just past the CR LF that ends the record, which is
        // where the empty line begins.
        QCOMPARE(parser.Position(), text.indexOf(QStringLiteral("\r\n\r\n")) + 2);

        QVERIFY(parser.ReadRecord(record));
        QCOMPARE(record, QStringList{QString()});
        QCOMPARE(parser.RecordLineNumber(), 4);

        // AtEnd is still false while one line remains unread.
        QVERIFY(!parser.AtEnd());
        QVERIFY(parser.ReadRecord(record));
        QCOMPARE(record, (QStringList{QStringLiteral("李四"), QStringLiteral("x")}));
        QCOMPARE(parser.RecordLineNumber(), 5);
        QVERIFY(parser.AtEnd());
        // A failed ReadRecord empties the record instead of leaving the previous record in it.
        QVERIFY(!parser.ReadRecord(record));
        QVERIFY(record.isEmpty());
        QVERIFY(!parser.ReadLine(header));
    }

    void flatListJoinsTheRecords()
    {
        // The empty line adds one empty string, the quoted LF stays inside its field, and the last
        // line counts although it has no line end.
        QCOMPARE(TCommaTextParser::Parse(QStringLiteral("a,b\r\n\r\n\"c\nd\"\ne")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c\nd"),
                              QStringLiteral("e")}));
    }

    void largeFileWithStrayQuoteStaysLinear()
    {
        // One unclosed quote near the start must not make every later record rescan the rest of the file.
        QString text = QStringLiteral("h1,h2\n\"stray,1\n");
        // The header, the stray line and 20000 generated lines give the 20002 records checked
        // below.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("%1,v%1\n").arg(i);
        QElapsedTimer timer;
        timer.start();
        const TRecords records = TCommaTextParser::ParseRecords(text);
        QCOMPARE(records.size(), 20002);
        // The stray quote is never closed, so its line splits as unquoted text and the quote stays
        // in the field.
        QCOMPARE(records.at(1), (QStringList{QStringLiteral("\"stray"), QStringLiteral("1")}));
        QCOMPARE(records.last(), (QStringList{QStringLiteral("19999"), QStringLiteral("v19999")}));
        // The line after the stray quote starts a record of its own, so the open quote did not
        // swallow later lines.
        QCOMPARE(records.at(2), (QStringList{QStringLiteral("0"), QStringLiteral("v0")}));
        QVERIFY2(timer.elapsed() < 5000, "parsing took too long");
    }
};

KQ_TEST_MAIN(TestCommaTextParser)
#include "tst_kqCommaTextParser.moc"
