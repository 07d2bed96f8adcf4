#include "KqTest.h"
#include "model/contacts/ChineseScript.h"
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

    // Each header of a file (the others given), the field it is read as ("" for none).
    void fieldOfHeader_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("field");
        const QStringList hr{"员工姓名", "英文名", "部门", "移动电话", "办公电话", "紧急联系人", "紧急联系电话"};
        const QStringList hrValues{"王芳", "Fiona", "财务部", "13800138000", "010-62345678", "王强", "13900139000"};
        // Another person's details: their name in the contact's field for them, if any; nothing
        // else of theirs in the contact's own fields.
        QTest::newRow("emergency contact") << hr << hrValues << "紧急联系人"
                                           << "";
        QTest::newRow("emergency phone") << hr << hrValues << "紧急联系电话"
                                         << "";
        QTest::newRow("emergency mobile, English")
            << QStringList{"Name", "Mobile", "Emergency Contact", "Emergency Contact Phone"}
            << QStringList{"Ann", "+1 555 010 1000", "Bob", "+1 555 010 2000"} << "Emergency Contact Phone"
            << "";
        QTest::newRow("assistant's phone") << QStringList{"Name", "Company", "Assistant's Phone", "Business Phone"}
                                           << QStringList{} << "Assistant's Phone"
                                           << "";
        QTest::newRow("assistant's name")
            << QStringList{"Name", "Assistant's Name"} << QStringList{} << "Assistant's Name"
            << "C_Assistant";
        QTest::newRow("秘书") << QStringList{"姓名", "秘书"} << QStringList{} << "秘书"
                              << "C_Assistant";
        QTest::newRow("秘书邮箱") << QStringList{"姓名", "邮箱", "秘书邮箱"} << QStringList{} << "秘书邮箱"
                                  << "";
        QTest::newRow("manager's phone, Chinese")
            << QStringList{"姓名", "公司", "经理电话", "电话"} << QStringList{} << "经理电话"
            << "";
        QTest::newRow("manager") << QStringList{"姓名", "经理"} << QStringList{} << "经理"
                                 << "C_Chief";
        QTest::newRow("spouse") << QStringList{"Name", "Spouse"} << QStringList{} << "Spouse"
                                << "C_Spouse";
        QTest::newRow("配偶姓名") << QStringList{"姓名", "配偶姓名", "配偶电话"} << QStringList{} << "配偶姓名"
                                  << "C_Spouse";
        QTest::newRow("配偶电话") << QStringList{"姓名", "配偶姓名", "配偶电话"} << QStringList{} << "配偶电话"
                                  << "";
        QTest::newRow("parent's phone") << QStringList{"学生姓名", "家长电话"} << QStringList{"李雷", "13800138000"}
                                        << "家长电话"
                                        << "";
        // The employee's own numbers stay theirs.
        QTest::newRow("own mobile") << hr << hrValues << "移动电话"
                                    << "C_Mobile";
        QTest::newRow("own office phone") << hr << hrValues << "办公电话"
                                          << "C_BusinessPhone";
        QTest::newRow("English name") << hr << hrValues << "英文名"
                                      << "C_Nickname";
        // Traditional characters read as their Simplified forms.
        const QStringList big5{"姓名", "職稱", "行動電話", "公司電話", "傳真",    "電子郵件",
                               "備註", "生日", "公司",     "聯絡地址", "郵遞區號"};
        QTest::newRow("職稱") << big5 << QStringList{} << "職稱"
                              << "C_WorkPosition";
        QTest::newRow("行動電話") << big5 << QStringList{} << "行動電話"
                                  << "C_Mobile";
        QTest::newRow("公司電話") << big5 << QStringList{} << "公司電話"
                                  << "C_BusinessPhone";
        QTest::newRow("傳真") << big5 << QStringList{} << "傳真"
                              << "C_BusinessFax";
        QTest::newRow("電子郵件") << big5 << QStringList{} << "電子郵件"
                                  << "C_Email";
        QTest::newRow("備註") << big5 << QStringList{} << "備註"
                              << "C_Comment";
        QTest::newRow("聯絡地址") << big5 << QStringList{} << "聯絡地址"
                                  << "C_HomeStreet";
        QTest::newRow("郵遞區號") << big5 << QStringList{} << "郵遞區號"
                                  << "C_HomeZipcode";
        QTest::newRow("LINE暱稱") << QStringList{"姓名", "LINE暱稱"} << QStringList{} << "LINE暱稱"
                                  << "C_Nickname";
        QTest::newRow("緊急聯絡人電話") << QStringList{"姓名", "緊急聯絡人電話"} << QStringList{} << "緊急聯絡人電話"
                                        << "";
        // The name the user gave before the nickname; numbered columns; messengers; the region.
        const QStringList wechat{"微信昵称", "备注名",   "手机号码1", "手机号码2", "微信号",
                                 "QQ号",     "所在地区", "描述",      "标签",      "电话号码3"};
        QTest::newRow("备注名 the name") << wechat << QStringList{} << "备注名"
                                         << "C_FullName";
        QTest::newRow("微信昵称 the nickname") << wechat << QStringList{} << "微信昵称"
                                               << "C_Nickname";
        QTest::newRow("备注名 beside a name") << QStringList{"姓名", "备注名"} << QStringList{} << "备注名"
                                              << "C_Nickname";
        QTest::newRow("手机号码1") << wechat << QStringList{} << "手机号码1"
                                   << "C_Mobile";
        QTest::newRow("手机号码2") << wechat << QStringList{} << "手机号码2"
                                   << "C_Mobile2";
        QTest::newRow("电话号码3") << wechat << QStringList{} << "电话号码3"
                                   << "C_HomePhone";
        QTest::newRow("微信号") << wechat << QStringList{} << "微信号"
                                << "C_IM2";
        QTest::newRow("QQ号") << wechat << QStringList{} << "QQ号"
                              << "C_IM";
        QTest::newRow("所在地区") << wechat << QStringList{} << "所在地区"
                                  << "C_HomeState";
        QTest::newRow("描述") << wechat << QStringList{} << "描述"
                              << "C_Comment";
        QTest::newRow("Display Name") << QStringList{"Display Name", "Nickname", "E-mail"} << QStringList{}
                                      << "Display Name"
                                      << "C_FullName";
        // A company by any of its names; "Title" in a file with a company is the job.
        const QStringList crm{"First Name", "Last Name", "Account Name", "Title", "Phone", "Mobile", "Home Phone"};
        QTest::newRow("Account Name") << crm << QStringList{} << "Account Name"
                                      << "C_Company";
        QTest::newRow("Title beside the account") << crm << QStringList{} << "Title"
                                                  << "C_WorkPosition";
        QTest::newRow("Title apart from the company") << QStringList{"Name", "Title", "Email", "Organization"}
                                                      << QStringList{"Ann Lee", "Sales Director"} << "Title"
                                                      << "C_WorkPosition";
        QTest::newRow("Title of salutations")
            << QStringList{"Name", "Title", "Email", "Organization"} << QStringList{"Ann Lee", "Mrs."} << "Title"
            << "C_Salutation";
        QTest::newRow("Title before the name")
            << QStringList{"Title", "First Name", "Last Name", "Company"} << QStringList{} << "Title"
            << "C_Salutation";
        QTest::newRow("机构") << QStringList{"姓名", "机构"} << QStringList{} << "机构"
                              << "C_Company";
        // Japanese and Korean address books: each header by its words, a name's reading aid none.
        const QList<QPair<QStringList, QStringList>> books{
            {{"氏名", "フリガナ", "会社名", "部署", "役職", "電話番号", "携帯電話", "FAX", "メールアドレス", "郵便番号",
              "住所", "生年月日", "メモ", "自宅電話", "携帯番号"},
             {"C_FullName", "", "C_Company", "C_Department", "C_WorkPosition", "C_BusinessPhone", "C_Mobile",
              "C_BusinessFax", "C_Email", "C_HomeZipcode", "C_HomeStreet", "C_Birthday", "C_Comment", "C_HomePhone",
              "C_Mobile2"}},
            {{"이름", "회사", "부서", "직위", "전화번호", "휴대폰", "팩스", "이메일", "우편번호", "주소", "생년월일",
              "성별", "메모", "집전화", "회원번호"},
             {"C_FullName", "C_Company", "C_Department", "C_WorkPosition", "C_BusinessPhone", "C_Mobile",
              "C_BusinessFax", "C_Email", "C_HomeZipcode", "C_HomeStreet", "C_Birthday", "C_Gender", "C_Comment",
              "C_HomePhone", ""}},
            // The surname and the given name apart; a Japanese address in its parts, a building on
            // the street's second line; the readings of the name no field.
            {{"성", "이름", "휴대전화", "전화", "회사", "직함", "이메일", "주소", "메모", "생일", "기념일"},
             {"C_LastName", "C_FirstName", "C_Mobile", "C_BusinessPhone", "C_Company", "C_WorkPosition", "C_Email",
              "C_HomeStreet", "C_Comment", "C_Birthday", "C_Anniversary"}},
            {{"성명", "휴대폰", "집 전화"}, {"C_FullName", "C_Mobile", "C_HomePhone"}},
            {{"姓", "名", "セイ", "メイ", "〒", "都道府県", "市区町村", "番地", "建物名", "会社名", "部署", "役職"},
             {"C_LastName", "C_FirstName", "", "", "C_HomeZipcode", "C_HomeState", "C_HomeCity", "C_HomeStreet",
              "C_HomeStreet", "C_Company", "C_Department", "C_WorkPosition"}},
            {{"氏名", "ふりがな", "名前カナ", "自宅〒", "自宅住所1", "自宅住所2"},
             {"C_FullName", "", "", "C_HomeZipcode", "C_HomeStreet", "C_HomeStreet"}},
            {{"Name", "Surname", "Email"}, {"C_FirstName", "C_LastName", "C_Email"}},
            {{"Name", "Given Name", "Surname"}, {"C_FullName", "C_FirstName", "C_LastName"}},
            // A pupil's list: the parent's name is a family member's, their number no field.
            {{"学生姓名", "家长姓名", "家长电话", "与学生关系"}, {"C_FullName", "C_Family", "", ""}},
            {{"姓名", "父亲", "母亲", "紧急联系人"}, {"C_FullName", "C_Family", "", ""}}};
        for (const auto &[headers, fields] : books)
            for (int i = 0; i < headers.size(); ++i)
                QTest::newRow(qPrintable(headers.at(i))) << headers << QStringList{} << headers.at(i) << fields.at(i);
    }
    void fieldOfHeader()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, values);
        QFETCH(QString, header);
        QFETCH(QString, field);
        QCOMPARE(Read(headers, values).at(headers.indexOf(header)), field);
    }

    // What the rules of the header names gave a column: kept, except where the header names another
    // person, and a bare "Phone" the rules gave the same field as "Home Phone" in a file with a
    // company, which is the office line.
    void rulesFieldsReread()
    {
        const QStringList headers{"Name", "Account Name", "Phone", "Mobile", "Home Phone", "紧急联系电话"};
        QList<TContactHeaderReader::TColumn> columns;
        const QStringList given{"C_FullName", "", "C_HomePhone", "C_Mobile", "C_HomePhone", "C_HomePhone2"};
        for (int i = 0; i < headers.size(); ++i)
            columns.append({headers.at(i), given.at(i), false, {}});
        const QStringList fields = TContactHeaderReader(IMCaptions, {}).Read(columns);
        QCOMPARE(fields.at(2), QStringLiteral("C_BusinessPhone"));
        QCOMPARE(fields.at(4), QStringLiteral("C_HomePhone"));
        QCOMPARE(fields.at(5), QString());
        // A field the user chose stays.
        columns[5].Fixed = true;
        QCOMPARE(TContactHeaderReader(IMCaptions, {}).Read(columns).at(5), QStringLiteral("C_HomePhone2"));
        // The rules' full name beside their surname is the given name, unless the user chose it.
        QList<TContactHeaderReader::TColumn> names{{"Name", "C_FullName", false, {}},
                                                   {"Surname", "C_LastName", false, {}}};
        QCOMPARE(TContactHeaderReader(IMCaptions, {}).Read(names).at(0), QStringLiteral("C_FirstName"));
        names[0].Fixed = true;
        QCOMPARE(TContactHeaderReader(IMCaptions, {}).Read(names).at(0), QStringLiteral("C_FullName"));
    }

    // A header of 300,000 columns is read in one walk of them (a walk of every column per column
    // takes longer than the test may run): the first "Title", beside the company, the job, the next
    // the salutation, the others no field.
    void manyColumnsReadOnce()
    {
        constexpr int count = 300000;
        QList<TContactHeaderReader::TColumn> columns(count);
        for (TContactHeaderReader::TColumn &column : columns)
            column.Header = QStringLiteral("Title");
        columns[1].Header = QStringLiteral("Company");
        const QStringList fields = TContactHeaderReader(IMCaptions, {}).Read(columns);
        QCOMPARE(fields.size(), count);
        QCOMPARE(fields.at(0), QStringLiteral("C_WorkPosition"));
        QCOMPARE(fields.at(1), QStringLiteral("C_Company"));
        QCOMPARE(fields.at(2), QStringLiteral("C_Salutation"));
        QCOMPARE(fields.count(QString()), count - 3);
    }

    // Traditional text is read in Simplified characters by OpenCC; without its configuration, by
    // the reader's own table, which agrees with OpenCC on the words headers and surnames are made of.
    void traditionalToSimplified_data()
    {
        QTest::addColumn<QString>("traditional");
        QTest::addColumn<QString>("simplified");
        QTest::newRow("phone") << "行動電話號碼"
                               << "行动电话号码";
        QTest::newRow("e-mail") << "電子郵件"
                                << "电子邮件";
        QTest::newRow("job") << "職稱"
                             << "职称";
        QTest::newRow("account") << "帳號"
                                 << "帐号";
        QTest::newRow("notes") << "備註"
                               << "备注";
        QTest::newRow("emergency") << "緊急聯絡人"
                                   << "紧急联络人";
        QTest::newRow("address") << "聯絡地址 郵遞區號 縣市"
                                 << "联络地址 邮递区号 县市";
        QTest::newRow("surnames") << "歐陽 司馬 諸葛 東方 尉遲 長孫 鍾離"
                                  << "欧阳 司马 诸葛 东方 尉迟 长孙 钟离";
        QTest::newRow("Simplified kept") << "手机号码"
                                         << "手机号码";
        QTest::newRow("Latin kept") << "Phone (Mobile)"
                                    << "Phone (Mobile)";
    }
    void traditionalToSimplified()
    {
        QFETCH(QString, traditional);
        QFETCH(QString, simplified);
        QVERIFY(TChineseScript::Simplified().IsLoaded());
        QCOMPARE(TChineseScript::ToSimplified(traditional), simplified);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be loaded")));
        const TChineseScript missing(QStringLiteral("/nonexistent/t2s.json"));
        QVERIFY(!missing.IsLoaded());
        QCOMPARE(missing.Convert(traditional), simplified);
    }
};

KQ_TEST_MAIN(TestContactHeaderReader)
#include "tst_ContactHeaderReader.moc"
