/*
 * Data-driven Qt tests for the contact name model. They cover composing a full name from first,
 * middle and last parts in a numbered order, detecting which order a typed name matches, and
 * splitting a typed full name back into parts. They also cover building semicolon-delimited
 * initials, composing and detecting titles from name, company and nickname, and the
 * enumeration-text, gender and range helpers. Each *_data slot fills a table whose rows QtTest
 * feeds, one at a time, to the slot of the same name through QFETCH. Every test builds its
 * TContactNameSettings through the Settings helper, so all share the same default orders and,
 * unless switched off, the same surname manager and abbreviation algorithm.
 */
#include "model/contacts/AbbrArithmetic.h"
#include "model/contacts/ContactNames.h"
#include "model/contacts/ContactTypes.h"
#include "KqTest.h"
#include "model/contacts/SurnameManager.h"
#include "platform/system/SysUtils.h"

namespace
{
// Identifier handed to TSurnameManagerFactory; the surname table it selects is what lets Split and
// GetAbbr recognise compound surnames such as 欧阳.
const QString SurnameGUID = QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
// Identifier handed to TAbbrArithmeticFactory; without the algorithm it selects, both GetAbbr
// methods are expected to return an empty string.
const QString AbbrGUID = QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}");

// Chinese default order 2 ([姓氏] [名字] [中间名]), western 1, title 1, full names typed as a whole.
TContactNameSettings Settings(bool AWithSurnames = true, bool AWithAbbr = true)
{
    TContactNameSettings settings;
    settings.DefaultFullNameOrder = 2;
    settings.DefaultEngFullNameOrder = 1;
    settings.DefaultTitleOrder = 1;
    // Split depends on this being 1: splitOnlyWhenEnteredAsAWhole sets it to 0 and expects Split
    // to refuse and leave the parts untouched.
    settings.EnterContactNameKind = 1;
    // Rows that pass false here test the fallback without a table, where 欧阳锋 keeps only 欧 as
    // surname and 单田芳 gets a single abbreviation.
    if (AWithSurnames)
        settings.SurnameManager = TSurnameManagerFactory::CreateSurnameManager(SurnameGUID);
    // Settings(true, false) skips this, which the abbreviation tests use to check the empty result
    // when no algorithm is set.
    if (AWithAbbr)
        settings.AbbrArithmetic = TAbbrArithmeticFactory::CreateAbbrArithmetic(AbbrGUID);
    // Each call asks both factories again, so tests that edit their copy, such as changing
    // EnterContactNameKind or DefaultTitleOrder, do not affect other tests.
    return settings;
}
} // namespace

// Test object run at the end of the file; in QtTest each private slot is a test function, and a
// slot ending in _data supplies rows for its namesake.
class TestContactNames : public QObject
{
    Q_OBJECT

private slots:
    // Each row name starts with the order number. Per these rows, orders 6 to 10 are compact
    // variants that drop the blank between Chinese parts but keep it between Latin words.
    void compose_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("fullName");
        // Orders 1 and 6 produce the same text for Latin parts, which is why compose accepts any
        // detected order that recomposes to the same string.
        QTest::newRow("1 western") << "John"
                                   << "M"
                                   << "Smith" << 1 << "John M Smith";
        QTest::newRow("1 no middle") << "John"
                                     << ""
                                     << "Smith" << 1 << "John Smith";
        QTest::newRow("2 chinese spaced") << "三"
                                          << ""
                                          << "张" << 2 << "张 三";
        QTest::newRow("3 comma after the surname") << "John"
                                                   << "M"
                                                   << "Smith" << 3 << "Smith, John M";
        // Order 3 puts the comma only after a surname that is followed by a first name; here the
        // middle name follows the surname with a plain blank.
        QTest::newRow("3 without first name") << ""
                                              << "M"
                                              << "Smith" << 3 << "Smith M";
        // With no surname, order 3 yields the first name alone, with no leading comma.
        QTest::newRow("3 without surname") << "John"
                                           << ""
                                           << "" << 3 << "John";
        // Order 4 omits the middle name even when one is given, so "Smith John" is its text with
        // or without M.
        QTest::newRow("4") << "John"
                           << "M"
                           << "Smith" << 4 << "Smith John";
        // Order 5 likewise drops the middle name but keeps the first name first.
        QTest::newRow("5") << "John"
                           << "M"
                           << "Smith" << 5 << "John Smith";
        QTest::newRow("6 compact western") << "John"
                                           << "M"
                                           << "Smith" << 6 << "John M Smith";
        QTest::newRow("7 compact chinese") << "三"
                                           << ""
                                           << "张" << 7 << "张三";
        // The compact comma form keeps the blank between the two Latin words that follow it.
        QTest::newRow("8 compact comma") << "John"
                                         << "M"
                                         << "Smith" << 8 << "Smith,John M";
        QTest::newRow("8 chinese") << "三"
                                   << ""
                                   << "张" << 8 << "张,三";
        QTest::newRow("9 chinese") << "三"
                                   << ""
                                   << "张" << 9 << "张三";
        // Order 9 still separates two Latin parts with a blank, unlike the Chinese row above.
        QTest::newRow("9 pinyin") << "Lei"
                                  << ""
                                  << "Li" << 9 << "Li Lei";
        // A blank appears only between two Latin parts, so a Chinese surname joins a Latin given
        // name directly.
        QTest::newRow("9 mixed joins directly") << "Lei"
                                                << ""
                                                << "李" << 9 << "李Lei";
        // The letter a right after a double-byte character does not count as a letter.
        QTest::newRow("9 letter after chinese") << "b"
                                                << ""
                                                << "张a" << 9 << "张ab";
        // Order 10 puts the given name first and the surname last, joined without a blank.
        QTest::newRow("10 compound surname") << "锋"
                                             << ""
                                             << "欧阳" << 10 << "锋欧阳";
        // All-empty parts compose to an empty string, and compose skips detection for this row.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << 1 << "";
    }
    void compose()
    {
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        QFETCH(int, order);
        QFETCH(QString, fullName);
        // Parts are brace-initialised in the order first, middle, last, matching
        // TContactNameParts' FirstName, MiddleName and LastName.
        QCOMPARE(TContactFullNameMgr::Compose({first, middle, last}, order), fullName);
        // Every composed name is recognised as that order or an earlier one giving the same text.
        if (!fullName.isEmpty())
        {
            const int detected = TContactFullNameMgr::DetectOrder(fullName, {first, middle, last}, Settings());
            // A result of 0 means no order matched, as chooseAndDetectOrder shows for an unrelated
            // name.
            QVERIFY(detected != 0);
            QCOMPARE(TContactFullNameMgr::Compose({first, middle, last}, detected), fullName);
        }
    }

    // Valid full name orders are 1 to 10; outside them Compose fails an assertion, which surfaces
    // here as an EAssertionFailed exception.
    void composeOutsideOrdersAsserts()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactFullNameMgr::Compose({"a", "", "b"}, 0));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactFullNameMgr::Compose({"a", "", "b"}, 11));
    }

    void chooseAndDetectOrder()
    {
        const TContactNameSettings settings = Settings();
        // Latin parts pick the western default DefaultEngFullNameOrder, set to 1 by Settings.
        QCOMPARE(TContactFullNameMgr::ChooseOrder({"John", "", "Smith"}, settings), 1);
        // Chinese parts pick DefaultFullNameOrder, set to 2 by Settings.
        QCOMPARE(TContactFullNameMgr::ChooseOrder({"三", "", "张"}, settings), 2);
        // Characters beyond the basic plane (surrogate pairs) are Chinese too.
        QCOMPARE(TContactFullNameMgr::ChooseOrder({QStringLiteral("\U0002A6A5"), "", QStringLiteral("\U00020BB7")},
                                                  settings),
                 2);
        // The default order wins over an earlier order that gives the same text.
        QCOMPARE(TContactFullNameMgr::DetectOrder("张三", {"三", "", "张"}, settings), 7);
        // Orders 7 and 9 both give 张三 for these parts, and the earlier 7 is returned because the
        // default 2 produces 张 三 instead. With the blank, 2 and 4 both match, and the default 2 is
        // returned.
        QCOMPARE(TContactFullNameMgr::DetectOrder("张 三", {"三", "", "张"}, settings), 2);
        // Without a middle name orders 2 and 4 read alike: the default order 2 is found first.
        QCOMPARE(TContactFullNameMgr::DetectOrder("Smith John", {"John", "", "Smith"}, settings), 2);
        // With a middle name order 2 would include M, so only order 4, which drops it, matches.
        QCOMPARE(TContactFullNameMgr::DetectOrder("Smith John", {"John", "M", "Smith"}, settings), 4);
        // The western default 1 is the match when the parts are Latin.
        QCOMPARE(TContactFullNameMgr::DetectOrder("John Smith", {"John", "", "Smith"}, settings), 1);
        // A name that no order can produce from these parts yields 0.
        QCOMPARE(TContactFullNameMgr::DetectOrder("王五", {"三", "", "张"}, settings), 0);
        // Empty text yields 0 even though all-empty parts compose to an empty string.
        QCOMPARE(TContactFullNameMgr::DetectOrder("", {"", "", ""}, settings), 0);
    }

    // Rows with order 0 expect the split of the script's default: surname first for Chinese,
    // first-middle-last for Latin.
    void split_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("withSurnames");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::newRow("common surname first") << "张三" << 0 << true << "三"
                                              << ""
                                              << "张";
        // The surname table recognises the two-character compound, so only 锋 remains as the given
        // name.
        QTest::newRow("compound surname") << "欧阳锋" << 2 << true << "锋"
                                          << ""
                                          << "欧阳";
        // 欧 starts a compound surname, but since 小 is not its second character, only the single
        // character is taken.
        QTest::newRow("first character of a compound only") << "欧小明" << 2 << true << "小明"
                                                            << ""
                                                            << "欧";
        // 单 has two readings yet is still a one-character surname; order 7 is compact, so there is
        // no blank to cut at.
        QTest::newRow("surname with two readings") << "单田芳" << 7 << true << "田芳"
                                                   << ""
                                                   << "单";
        // Order 10 puts the surname at the end, so the compound is matched from the right.
        QTest::newRow("surname last") << "锋欧阳" << 10 << true << "锋"
                                      << ""
                                      << "欧阳";
        // Order 1 is the western default; a chinese name takes the chinese default (surname first) instead.
        QTest::newRow("western default order replaced") << "欧阳锋" << 1 << true << "锋"
                                                        << ""
                                                        << "欧阳";
        // A first character not found in the table is still taken as a one-character surname.
        QTest::newRow("unknown surname takes one character") << "巍巍然" << 2 << true << "巍然"
                                                             << ""
                                                             << "巍";
        // Without a surname manager every unspaced Chinese name loses just its first character to
        // the surname.
        QTest::newRow("without a surname manager") << "欧阳锋" << 2 << false << "阳锋"
                                                   << ""
                                                   << "欧";
        // A name written in Traditional characters splits at the same surname, kept as written.
        for (const char *name :
             {"歐陽修明", "司馬光遠", "諸葛亮", "東方朔", "尉遲恭", "長孫無忌", "鍾離春", "萬俟卨", "澹臺明月"})
        {
            // The row name stays the raw UTF-8 literal because newRow takes a const char pointer.
            // left(2) and mid(2) count UTF-16 units, so every listed name must begin with a
            // two-character compound surname made of basic-plane characters.
            const QString text = QString::fromUtf8(name);
            QTest::newRow(name) << text << 2 << true << text.mid(2) << "" << text.left(2);
        }
        QTest::newRow("Traditional, surname last") << "無忌長孫" << 10 << true << "無忌"
                                                   << ""
                                                   << "長孫";
        // Blanks separate the pieces; with three pieces they fill first, middle and last in that
        // order.
        QTest::newRow("western three pieces") << "John M Smith" << 0 << true << "John"
                                              << "M"
                                              << "Smith";
        // Beyond three pieces, every remaining word goes into the last name, blank included.
        QTest::newRow("western rest in the last piece") << "Mary Ann Lee Smith" << 1 << true << "Mary"
                                                        << "Ann"
                                                        << "Lee Smith";
        // Order 3 text is split at its comma, with the surname before it.
        QTest::newRow("western surname first") << "Smith, John M" << 3 << true << "John"
                                               << "M"
                                               << "Smith";
        // A comma after the first word is the surname's, whatever the default order.
        QTest::newRow("western comma after the surname, default order") << "Smith, Jane" << 0 << true << "Jane"
                                                                        << ""
                                                                        << "Smith";
        // The comma after the first word overrides order 1, which would otherwise read Garcia as
        // the first name.
        QTest::newRow("western comma after the surname, first name first order")
            << "Garcia, Carlos Alberto" << 1 << true << "Carlos"
            << "Alberto"
            << "Garcia";
        // A comma after the second word is not a surname comma: the blanks decide, and the comma
        // itself is dropped from the parts.
        QTest::newRow("western comma after two words") << "John Smith, Jr" << 1 << true << "John"
                                                       << "Smith"
                                                       << "Jr";
        // Two consecutive blanks count as one separator, and order 4 reads the first word as the
        // surname.
        QTest::newRow("western two pieces, surname first") << "Li  Lei" << 4 << true << "Lei"
                                                           << ""
                                                           << "Li";
        // A name of Chinese, Japanese or Korean words between blanks is cut at the blank, the
        // surname where the order puts it (first by default, the western order aside); a word in
        // Latin letters makes it western.
        QTest::newRow("East Asian words, surname first") << "张 三" << 2 << true << "三"
                                                         << ""
                                                         << "张";
        // The ideographic blank U+3000 separates words just like an ASCII blank, so 山田 becomes the
        // surname even though it is not in the table.
        QTest::newRow("Japanese, ideographic blank, no surname in the table") << "山田\u3000太郎" << 0 << true << "太郎"
                                                                              << ""
                                                                              << "山田";
        // Even with the western order 1 stored, Hangul words put the surname first.
        QTest::newRow("Korean, western order stored") << "김 민수" << 1 << true << "민수"
                                                      << ""
                                                      << "김";
        // Without a surname manager the first word is the surname and all remaining words, blank
        // included, form the first name.
        QTest::newRow("Japanese given name in kana, three words") << "小林 さくら 子" << 0 << false << "さくら 子"
                                                                  << ""
                                                                  << "小林";
        // Written without a blank, a Japanese given name in kana follows the surname in kanji.
        QTest::newRow("Japanese, kana given name, no blank") << "小林さくら" << 0 << true << "さくら"
                                                             << ""
                                                             << "小林";
        // The long-vowel mark ー stays in the katakana given name rather than ending it.
        QTest::newRow("Japanese, katakana given name with a long vowel") << "田中ルーシー" << 2 << true << "ルーシー"
                                                                         << ""
                                                                         << "田中";
        // A Korean name in Hangul: one syllable of surname, two of the compound ones.
        QTest::newRow("Korean, compound surname, no blank") << "남궁민" << 0 << true << "민"
                                                            << ""
                                                            << "남궁";
        QTest::newRow("Korean, no blank") << "김민준" << 0 << true << "민준"
                                          << ""
                                          << "김";
        // With order 10 the blank-separated word at the end is the surname.
        QTest::newRow("East Asian words, surname last") << "無忌 長孫" << 10 << true << "無忌"
                                                        << ""
                                                        << "長孫";
        // Because of the Latin word the name is read as western, so 李 becomes the first name and
        // Wei the last name.
        QTest::newRow("a Latin word makes it western") << "李 Wei" << 0 << true << "李"
                                                       << ""
                                                       << "Wei";
        // A single piece becomes the first name, and the last name is cleared rather than left
        // unchanged.
        QTest::newRow("one piece clears the surname") << "Madonna" << 1 << true << "Madonna"
                                                      << ""
                                                      << "";
    }
    void split()
    {
        QFETCH(QString, fullName);
        QFETCH(int, order);
        QFETCH(bool, withSurnames);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        // Starting every field at "old" proves Split overwrites all three, including those it
        // clears to empty.
        TContactNameParts parts{"old", "old", "old"};
        // Split returns true when it has filled the parts.
        QVERIFY(TContactFullNameMgr::Split(fullName, order, Settings(withSurnames), parts));
        QCOMPARE(parts.FirstName, first);
        QCOMPARE(parts.MiddleName, middle);
        QCOMPARE(parts.LastName, last);
    }

    void splitOnlyWhenEnteredAsAWhole()
    {
        TContactNameSettings settings = Settings();
        TContactNameParts parts{"a", "b", "c"};
        // Text that is only blanks is refused.
        QVERIFY(!TContactFullNameMgr::Split("   ", 2, settings, parts));
        // With 0 the name is not entered as a whole, so Split refuses even valid text.
        settings.EnterContactNameKind = 0;
        QVERIFY(!TContactFullNameMgr::Split("张三", 2, settings, parts));
        // On refusal the parts keep their earlier values.
        QCOMPARE(parts.FirstName, QString("a"));
        QCOMPARE(parts.LastName, QString("c"));
    }

    // Each reading of the name gives one string of initials; the list is closed by semicolons and
    // separated by them, so the two readings of 单 give two entries.
    void fullNameAbbr_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("withSurnames");
        QTest::addColumn<QString>("abbr");
        QTest::newRow("张三") << "张三"
                              << "三"
                              << "张" << 0 << true << ";ZS;";
        // The same name and parts give the same initials under the compact order 9 as under order
        // 0.
        QTest::newRow("张三 by parts") << "张三"
                                       << "三"
                                       << "张" << 9 << true << ";ZS;";
        QTest::newRow("two readings of the surname") << "单 田芳"
                                                     << "田芳"
                                                     << "单" << 2 << true << ";DTF;STF;";
        // Initials follow the text order, so with the surname last its two readings vary the final
        // letter.
        QTest::newRow("surname last") << "田芳单"
                                      << "田芳"
                                      << "单" << 10 << true << ";TFD;TFS;";
        QTest::newRow("compound surname") << "欧阳锋"
                                          << "锋"
                                          << "欧阳" << 7 << true << ";OYF;";
        // A surname missing from the table still produces initials.
        QTest::newRow("surname not in the table") << "巍然"
                                                  << "然"
                                                  << "巍" << 9 << true << ";WR;";
        // Without a surname manager only one reading of 单 appears.
        QTest::newRow("without a surname manager") << "单田芳"
                                                   << "田芳"
                                                   << "单" << 2 << false << ";DTF;";
        // Latin names get no abbreviation, as an empty string.
        QTest::newRow("western name has none") << "John Smith"
                                               << "John"
                                               << "Smith" << 1 << true << "";
        // Empty input also yields an empty string.
        QTest::newRow("empty") << ""
                               << ""
                               << "" << 0 << true << "";
    }
    void fullNameAbbr()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, order);
        QFETCH(bool, withSurnames);
        QFETCH(QString, abbr);
        // The middle name is always empty here; only first and last vary per row.
        QCOMPARE(TContactFullNameMgr::GetAbbr(fullName, {first, "", last}, order, Settings(withSurnames)), abbr);
    }

    void abbrWithoutAlgorithmOrOutsideOrders()
    {
        // Without an abbreviation algorithm the result is an empty QString.
        QCOMPARE(TContactFullNameMgr::GetAbbr("张三", {"三", "", "张"}, 2, Settings(true, false)), QString());
        // Order 11 is outside 1 to 10 and fails an assertion, as in Compose.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TContactFullNameMgr::GetAbbr("张三", {"三", "", "张"}, 11, Settings()));
    }

    // Title orders as shown by these rows: 1 full name, 2 company, 3 name then company, 4 company
    // then name, 5 nickname, joined by a comma and blank.
    void title_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("title");
        QTest::newRow("full name") << 1 << "张三"
                                   << "星光公司"
                                   << "张三";
        QTest::newRow("company") << 2 << "张三"
                                 << "星光公司"
                                 << "星光公司";
        QTest::newRow("full name, company") << 3 << "张三"
                                            << "星光公司"
                                            << "张三, 星光公司";
        QTest::newRow("company, full name") << 4 << "张三"
                                            << "星光公司"
                                            << "星光公司, 张三";
        // An empty part is left out together with its separator, so no trailing comma remains.
        QTest::newRow("empty company skipped") << 3 << "张三"
                                               << ""
                                               << "张三";
        QTest::newRow("empty full name skipped") << 4 << ""
                                                 << "星光公司"
                                                 << "星光公司";
        // The nickname is not a column; title passes 小张 for every row.
        QTest::newRow("nickname") << 5 << "张三"
                                  << "星光公司"
                                  << "小张";
    }
    void title()
    {
        QFETCH(int, order);
        QFETCH(QString, fullName);
        QFETCH(QString, company);
        QFETCH(QString, title);
        QCOMPARE(TContactTitleMgr::Compose(order, fullName, company, "小张"), title);
        // The detected order may differ from the row's: for "empty company skipped", orders 1 and
        // 3 both give 张三, so only the recomposed text is compared.
        const int detected = TContactTitleMgr::DetectOrder(title, fullName, company, "小张", Settings());
        QCOMPARE(TContactTitleMgr::Compose(detected, fullName, company, "小张"), title);
    }

    void titleDetectionAndAbbr()
    {
        TContactNameSettings settings = Settings();
        // A title that no order produces from these values yields 0.
        QCOMPARE(TContactTitleMgr::DetectOrder("老张", "张三", "星光", "小张", settings), 0);
        settings.DefaultTitleOrder = 3;
        // With no company, orders 1 and 3 give the same text: the default order is found first.
        QCOMPARE(TContactTitleMgr::DetectOrder("张三", "张三", "", "", settings), 3);
        // The title is abbreviated piece by piece, keeping the comma and blank between the name's
        // and the company's initials.
        QCOMPARE(TContactTitleMgr::GetAbbr("张三, 星光", settings), QString(";ZS, XG;"));
        // Latin titles give no abbreviation.
        QCOMPARE(TContactTitleMgr::GetAbbr("John Smith", settings), QString());
        // No abbreviation algorithm means no title abbreviation either.
        QCOMPARE(TContactTitleMgr::GetAbbr("张三", Settings(true, false)), QString());
    }

    void enumerationTexts()
    {
        // Order 3 text shows the same layout that Compose uses for title order 3.
        QCOMPARE(TContactTypesUtils::GetTitleOrderText(3), QString("[全名], [公司名称]"));
        // Order 8's text has the comma with no blank, matching its compact composed form
        // "Smith,John M".
        QCOMPARE(TContactTypesUtils::GetFullNameOrderText(8), QString("[姓氏],[名字][中间名]"));
        QCOMPARE(TContactTypesUtils::GetEnterContactNameKindText(1), QString("直接输入全名"));
        QCOMPARE(TContactTypesUtils::GetEnterPartialNameOrderText(0), QString("先输入名字，再输入姓氏"));
        // Valid title orders run from 0 to 5, matching the six items filled below, so 6 asserts.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactTypesUtils::GetTitleOrderText(6));
        // Full name orders run from 0 to 10, matching the eleven items below, so -1 asserts.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactTypesUtils::GetFullNameOrderText(-1));
        // Only kinds 0 and 1 exist, so 2 asserts.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TContactTypesUtils::GetEnterContactNameKindText(2));

        TEnumItems items;
        TContactTypesUtils::FillFullNameOrderItems(items);
        QCOMPARE(items.size(), 11);
        // Item 10's text matches Compose's order 10, with the given name before the surname.
        QCOMPARE(items.at(10).Text, QString("[名字][姓氏]"));
        // IndexOfValue returns the position of the item with that value; here position and value
        // coincide.
        QCOMPARE(TContactTypesUtils::IndexOfValue(items, 4), 4);
        // The result size of 6 rather than 17 shows that the fill replaces the earlier items
        // instead of appending to them.
        TContactTypesUtils::FillTitleOrderItems(items);
        QCOMPARE(items.size(), 6);
        // A value no item has gives -1.
        QCOMPARE(TContactTypesUtils::IndexOfValue(items, 6), -1);
    }

    void gender_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gender");
        // Recognition is case-insensitive and also accepts single letters; any other text,
        // including empty text, maps to 2.
        QTest::newRow("男") << "男" << 0;
        QTest::newRow("male") << "mALE" << 0;
        QTest::newRow("m") << "m" << 0;
        QTest::newRow("女") << "女" << 1;
        QTest::newRow("Female") << "Female" << 1;
        QTest::newRow("F") << "F" << 1;
        QTest::newRow("other") << "Mx" << 2;
        QTest::newRow("empty") << "" << 2;
    }
    void gender()
    {
        QFETCH(QString, text);
        QFETCH(int, gender);
        QCOMPARE(TContactTypesUtils::TextToGender(text), gender);
        // Genders 0 and 1 must survive a round trip through their text, while 2 has no text at
        // all.
        if (gender < 2)
            QCOMPARE(TContactTypesUtils::TextToGender(TContactTypesUtils::GenderToText(gender)), gender);
        else
            QVERIFY(TContactTypesUtils::GenderToText(gender).isEmpty());
    }

    void valueChecks()
    {
        // Each check pairs the largest or smallest accepted value with its first rejected
        // neighbour.
        QVERIFY(TContactTypesUtils::IsValidGender(2) && !TContactTypesUtils::IsValidGender(3));
        QVERIFY(TContactTypesUtils::IsValidPriority(0) && !TContactTypesUtils::IsValidPriority(-1));
        QVERIFY(TContactTypesUtils::IsValidTaskState(4) && !TContactTypesUtils::IsValidTaskState(5));
    }
};

// Because the Q_OBJECT class is declared in this .cpp, its moc output is included at the end of
// the file.
KQ_TEST_MAIN(TestContactNames)
#include "tst_ContactNames.moc"
