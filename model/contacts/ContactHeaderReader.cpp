#include "model/contacts/ContactHeaderReader.h"

#include "model/contacts/ContactFieldGroups.h"
#include "model/contacts/HeaderWords.h"
#include "model/contacts/ValueShapes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace
{
using TGroups = TContactFieldGroups;

enum class TKind
{
    None,       // nothing the rules know
    Skip,       // the type column of a numbered group, placed with its values
    Identifier, // an employee's, a card's or an account's number: no field of the contact's
    Extension,  // a number's extension, joined to the work number
    Email,
    Web,
    IM,
    Fax,
    Pager,
    Mobile,
    Phone,
    Address,
    FirstName,
    MiddleName,
    LastName,
    FullName,
    Job,
    Title, // the job or the salutation, by what stands beside it
    Department,
    Manager,
    Assistant,
    Spouse,
    Family,
    DisplayName, // the name the user gave the person: the full name, else the nickname
    Nickname,
    Office,
    Birthday,
    Anniversary,
    Gender,
    Comment,
    Company,
    LabelOnly // a label with no kind ("Home", "Work", "其他"): a phone, or what its values are
};

using TLabel = TContactHeaderReader::TLabel;

using THeader = THeaderWords;

struct TReading
{
    TKind Kind = TKind::None;
    TLabel Label = TLabel::None;
    QString Part; // of an address: "Street", "City", "State", "Zipcode", "Country"
    QString App;  // of a messenger: the program it names ("qq", "微信")
    // The header names another person: what the rules gave the column is not taken.
    bool OtherPerson = false;
    // A word for a name that is the full name alone and the given name beside a column of the
    // surname ("이름" beside "성", "Name" beside "Surname").
    bool GivenBesideSurname = false;
};

// The other people a header may name: the contact's assistant, manager, spouse or family (a parent,
// a guardian, a relative), each with a field for the name, or another person (an emergency contact,
// a referrer) with none.
enum class TRelation
{
    None,
    Assistant,
    Manager,
    Spouse,
    Family,
    Other
};

// The other person a header names, and what it says of them ("电话" of "紧急联系电话", "" of
// "配偶").
TRelation RelationOf(const THeader &AHeader, QString *ARest)
{
    const auto names = [&](THeaderWords::TWords AWords) {
        if (!AHeader.Has(AWords))
            return false;
        *ARest = AHeader.Text();
        for (const char *word : AWords)
            ARest->replace(QString::fromUtf8(word), QStringLiteral(" "));
        return true;
    };
    if (names({"紧急", "推荐人", "介绍人", "担保人", "emergency", "referrer", "referred by"}))
        return TRelation::Other;
    if (names({"家属", "亲属", "家长", "父亲", "母亲", "监护人", "子女", "孩子", "relative", "kin", "guardian",
               "parent", "father", "mother"}))
        return TRelation::Family;
    if (names({"助理", "秘书", "assistant", "asst", "secretary"}))
        return TRelation::Assistant;
    if (names({"配偶", "爱人", "妻子", "丈夫", "老公", "老婆", "太太", "spouse", "wife", "husband"}))
        return TRelation::Spouse;
    if (names({"经理", "主管", "上级", "领导", "manager", "supervisor", "boss", "reports to"}))
        return TRelation::Manager;
    return TRelation::None;
}

// Whether what a header says of another person is their name and nothing else ("", "姓名",
// "'s Name", "联系人", "Contact").
bool NamesAPerson(const QString &ARest)
{
    const THeader rest(ARest);
    // (Words that only say which of them: "'s", "的", "直属", "Direct".)
    static const QRegularExpression possessive(
        QStringLiteral("(?:^| )(?:s|direct|immediate|primary)(?= |$)|的|直属|直接|所属"));
    QString bare = rest.Bare();
    bare.remove(possessive);
    QString words = rest.Words();
    words.remove(possessive);
    words = words.simplified();
    return bare.isEmpty() || words == QLatin1String("name") || words == QLatin1String("full name") ||
           words == QLatin1String("contact") || words == QLatin1String("contact name") ||
           words == QLatin1String("contact person") ||
           QStringList{"姓名", "名字", "名称", "联系人", "联系人姓名", "人", "联络人"}.contains(bare);
}

// Whether the header holds "家" (家, 家庭, 住家) other than in a word of another sense (国家).
bool HasHomeWord(const THeader &AHeader)
{
    return AHeader.HasApart("家", {"国家", "专家", "厂家", "商家"});
}

TLabel LabelOf(const THeader &AHeader)
{
    if (AHeader.Has({"手机", "移动", "行动", "携帯", "휴대", "핸드폰", "mobile", "cell", "cellular"}))
        return TLabel::Mobile;
    if (HasHomeWord(AHeader))
        return TLabel::Home;
    return AHeader.Read<TLabel>(
        {
            {TLabel::Home, {"住宅", "个人", "私人", "自宅", "자택", "집", "home", "personal", "private"}},
            {TLabel::Main, {"总机", "main"}},
            {TLabel::Work,
             {"单位", "公司", "办公", "企业", "工作", "商务", "会社", "勤务先", "勤務先", "회사", "직장", "work",
              "business", "office", "company"}},
            {TLabel::Other, {"其他", "其它", "备用", "other", "alternate", "alt"}},
        },
        TLabel::None);
}

QString AddressPartOf(const THeader &AHeader)
{
    if (AHeader.Has({"邮编", "邮政编码", "邮递区号", "邮便", "〒", "우편번호", "zip", "postal code", "postcode",
                     "post code", "zipcode"}))
        return QStringLiteral("Zipcode");
    if (AHeader.Has({"国家", "country"}))
        return QStringLiteral("Country");
    // (A Japanese address: 都道府県, 市区町村, 番地 and the building, each a part.)
    if (AHeader.Has({"省份", "省/", "都道府県", "都道府县", "state", "province", "region"}) || AHeader.Is({"省"}) ||
        TContactHeaderReader::IsRegion(AHeader.Text()))
        return QStringLiteral("State");
    if (TContactHeaderReader::IsDistrict(AHeader.Text()))
        return QStringLiteral("Street");
    if (AHeader.Has({"城市", "市/县", "市区町村", "市町村", "city", "town"}) || AHeader.Is({"市"}))
        return QStringLiteral("City");
    if (AHeader.Has({"地址", "街道", "住址", "住所", "番地", "丁目", "町域", "建物", "주소", "address", "street"}))
        return QStringLiteral("Street");
    return QString();
}

// Whether a header names an identifier ("工号", "客户编号", "银行卡号", "身份证号码", "账号", "ID",
// "Employee No"), not a number, an address or an account of a kind the contact has ("手机号",
// "QQ号", "微信账号", "邮箱账号", "Messenger ID", "Phone Number").
bool IsIdentifier(const THeader &AHeader)
{
    if (AHeader.Has({"邮递区号", "邮便", "우편"}))
        return false;
    if (AHeader.Has({"电话",     "手机",     "座机", "固话",  "传真",  "分机",   "寻呼",   "邮箱",      "邮件",
                     "电邮",     "即时通讯", "qq",   "微信",  "钉钉",  "旺旺",   "phone",  "tel",       "telephone",
                     "mobile",   "cell",     "fax",  "pager", "email", "e mail", "mail",   "messenger", "im",
                     "wechat",   "weixin",   "msn",  "skype", "icq",   "aim",    "yahoo",  "gtalk",     "whatsapp",
                     "telegram", "jabber",   "xmpp", "携帯",  "전화",  "휴대",   "핸드폰", "팩스",      "메일"}))
        return false;
    return AHeader.Has({"编号", "卡号", "工号", "证号", "账号", "帐号", "学号", "序号", "单号", "번호", "id", "no",
                        "number", "num"}) ||
           AHeader.Bare().endsWith(QStringLiteral("号"));
}

// Which number a header names: a fax, a pager, a mobile or a phone.
TKind NumberKindOf(const THeader &AHeader)
{
    return AHeader.Read<TKind>(
        {{TKind::Fax, {"传真", "ファックス", "ファクス", "팩스", "fax"}},
         {TKind::Pager, {"寻呼", "pager", "beeper"}},
         {TKind::Mobile,
          {"手机", "移动电话", "行动电话", "携帯", "휴대폰", "휴대전화", "핸드폰", "mobile", "cell", "cellular"}},
         {TKind::Phone, {"电话", "座机", "固话", "전화", "phone", "tel", "telephone", "landline"}}},
        TKind::None);
}

// The fields of one value each that a header names by their usual words.
TKind PersonalKindOf(const THeader &AHeader)
{
    if (AHeader.Is({"title"}))
        return TKind::Title;
    if (AHeader.Is({"办公"}))
        return TKind::Office;
    // (A customer's name, "客户姓名", is a person's; "客户" alone or "客户名称" a company's, while
    // "客户来源" and "客户编号" are neither.)
    return AHeader.Read<TKind>(
        {
            {TKind::Job,
             {"职务", "职位", "职称", "头衔", "岗位", "役职", "役職", "肩书", "肩書", "직위", "직책", "직급", "직함",
              "job", "position", "job title"}},
            {TKind::Department, {"部门", "科室", "部署", "부서", "department", "dept"}},
            // The name the user gave the person before a nickname; an English name is a nickname.
            {TKind::DisplayName, {"备注名", "备注姓名", "显示名", "display name"}},
            {TKind::Nickname,
             {"昵称", "暱称", "别名", "外号", "绰号", "英文名", "英文姓名", "ニックネーム", "별명", "닉네임",
              "nickname", "nick", "alias", "english name"}},
            {TKind::Office, {"办公地点", "办公室", "工位", "office"}},
            {TKind::Birthday,
             {"生日", "出生", "生年月日", "생일", "생년월일", "birthday", "birth", "birthdate", "dob", "born"}},
            {TKind::Anniversary, {"纪念", "周年", "기념일", "anniversary"}},
            {TKind::Gender, {"性别", "性別", "성별", "gender", "sex"}},
            {TKind::Comment,
             {"备注", "附注", "说明", "描述", "简介", "备考", "備考", "メモ", "메모", "비고", "note", "notes",
              "comment", "comments", "remark", "remarks", "description"}},
            {TKind::FullName, {"姓名", "氏名", "名前", "이름", "성명"}},
            {TKind::FullName, {"名字", "联系人", "name", "full name", "contact name"}, true},
            {TKind::Company,
             {"公司", "单位", "客户名称", "企业名称", "企业", "机构", "组织", "会社", "勤务先", "勤務先", "회사",
              "직장", "company", "organization", "organisation", "employer", "firm", "account name"}},
            {TKind::Company, {"客户", "客户名", "account"}, true},
        },
        TKind::None);
}

// Whether the header is no field of the contact's own: a type column of a numbered group, a text
// made of other columns, a reading aid of a name.
// The numbered groups of a web address book ("Address 1 - Formatted", "Organization 1 - Symbol")
// are the shipped rules' and the label router's. (The display name of an e-mail address is a text
// of its own; a contact's display name is its name.)
bool IsSkipped(const THeader &AHeader)
{
    static const QRegularExpression numberedGroup(QStringLiteral("^[a-z -]+ \\d+ - [a-z ]+$"));
    return AHeader.Has({"类型", "标签", "拼音", "フリガナ", "ふりがな", "よみがな", "カナ", "かな", "ヨミ", "よみ",
                        "読み", "读み", "type", "label", "yomi", "phonetic"}) ||
           AHeader.Is({"セイ", "メイ", "せい", "めい"}) ||
           (AHeader.Has({"显示名称", "display name"}) &&
            AHeader.Has({"邮箱", "邮件", "电邮", "email", "e mail", "mail"})) ||
           numberedGroup.match(AHeader.Text()).hasMatch();
}

// A messenger's column, by the program it names or the word for one; a messenger's phone ("Yahoo
// Phone") is a number, after the numbers of the contact's own.
bool ReadMessenger(const THeader &AHeader, TReading &AReading)
{
    // A messenger's nickname ("微信昵称") is the person's nickname, not the account.
    if (AHeader.Has({"昵称", "暱称", "备注名", "nickname", "nick"}))
        return false;
    if (const char *app = AHeader.Find({"qq", "微信", "wechat", "weixin", "msn", "skype", "icq", "aim", "yahoo",
                                        "gtalk", "whatsapp", "telegram", "钉钉", "旺旺"}))
    {
        AReading.Kind = TKind::IM;
        AReading.App = QString::fromUtf8(app);
        if (AHeader.Has({"电话", "phone", "telephone"}))
        {
            AReading.Kind = TKind::Phone;
            AReading.App.clear();
            if (AReading.Label == TLabel::None)
                AReading.Label = TLabel::Other;
        }
        return true;
    }
    if (!AHeader.Has({"即时通讯", "账号", "帐号", "messenger", "im", "jabber", "xmpp"}))
        return false;
    AReading.Kind = TKind::IM;
    return true;
}

TReading Understand(const QString &AText)
{
    const THeader header(AText);
    TReading reading;
    reading.Label = LabelOf(header);
    TKind &kind = reading.Kind;
    // A header about another person ("紧急联系电话", "Assistant's Phone", "配偶") qualifies all it
    // says: that person's name goes to the contact's field for them, if any; nothing else of
    // theirs is the contact's own.
    QString rest;
    const TRelation relation = RelationOf(header, &rest);
    if (relation != TRelation::None)
    {
        reading.Label = TLabel::None;
        reading.OtherPerson = true;
        kind = !NamesAPerson(rest)                ? TKind::Skip
               : relation == TRelation::Assistant ? TKind::Assistant
               : relation == TRelation::Manager   ? TKind::Manager
               : relation == TRelation::Spouse    ? TKind::Spouse
               : relation == TRelation::Family    ? TKind::Family
                                                  : TKind::Skip;
    }
    else if (IsSkipped(header))
        kind = TKind::Skip;
    else if (TContactHeaderReader::IsExtension(AText))
        kind = TKind::Extension;
    else if (header.Is({"名", "first", "first name", "firstname", "given", "given name", "forename"}))
        kind = TKind::FirstName;
    else if (header.Is({"中间名", "middle", "middle name", "middlename"}))
        kind = TKind::MiddleName;
    else if (header.Is({"姓", "姓氏", "성", "last", "last name", "lastname", "family", "family name", "surname"}))
        kind = TKind::LastName;
    else if (IsIdentifier(header))
        kind = TKind::Identifier;
    else if (header.Has({"邮箱", "邮件", "电邮", "メール", "이메일", "메일", "전자우편", "email", "e mail", "mail"}))
        kind = TKind::Email;
    else if (header.Has({"网站", "主页", "网址", "网页", "博客", "ホームページ", "홈페이지", "웹사이트", "website",
                         "web", "homepage", "home page", "url", "blog"}))
        kind = TKind::Web;
    else if (ReadMessenger(header, reading))
        ;
    else if ((kind = NumberKindOf(header)) != TKind::None)
        ;
    else if (!(reading.Part = AddressPartOf(header)).isEmpty())
        kind = TKind::Address;
    else if ((kind = PersonalKindOf(header)) == TKind::None && reading.Label != TLabel::None)
        kind = TKind::LabelOnly;
    reading.GivenBesideSurname = kind == TKind::FullName && header.Is({"이름", "名前", "名字", "name"});
    return reading;
}

// The phone fields a number of the label goes to, in order of preference: the group its label
// names; a number without a label is a work number in a file of colleagues or customers, else a
// home number.
QStringList PhoneFields(TKind AKind, TLabel ALabel, bool AWorkContext)
{
    QStringList fields;
    if (AKind == TKind::Fax)
        return ALabel == TLabel::Home ? QStringList{"C_HomeFax", "C_BusinessFax"}
                                      : QStringList{"C_BusinessFax", "C_HomeFax"};
    if (AKind == TKind::Pager)
        return {"C_Pager"};
    if (AKind == TKind::Mobile || ALabel == TLabel::Mobile)
        fields = TGroups::Mobiles();
    else if (ALabel == TLabel::Home)
        fields = TGroups::HomePhones();
    else if (ALabel == TLabel::Work)
        fields = TGroups::BusinessPhones();
    else if (ALabel == TLabel::Main)
        fields = QStringList{"C_BusinessPhone3", "C_BusinessPhone4"} + TGroups::BusinessPhones();
    else if (ALabel == TLabel::Other)
        fields = QStringList{"C_HomePhone3", "C_HomePhone4"} + TGroups::HomePhones();
    else
        fields = AWorkContext ? TGroups::BusinessPhones() : TGroups::HomePhones();
    return fields;
}

// The placing of a header's columns, pass by pass: the messengers a column names, the words of
// each header, the shape of the values where the header says nothing known, and "Title".
class TPlacing
{
public:
    TPlacing(const QList<TContactHeaderReader::TColumn> &AColumns, const QStringList &AIMCaptions,
             const QStringList &AFields);

    void PlaceNamedMessengers();
    void PlaceByWords();
    void PlaceByShape();
    void PlaceTitles();

    QStringList Fields;

private:
    bool Allowed(const QString &AField) const
    {
        return FAllowed.isEmpty() || TGroups::Contains(FAllowed, AField);
    }
    // The first free field of the list; when all are held, the first (the import then places each
    // value in a free field of its kind) if AShare, else none.
    QString Take(const QStringList &APrefs, bool AShare);
    QString One(const char *AField)
    {
        return Take({QString::fromLatin1(AField)}, false);
    }
    bool FieldIs(int AIndex, const char *AName) const
    {
        return Fields.at(AIndex).compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
    }
    // The messenger fields in the order a column that names AApp takes them.
    QStringList IMFields(const QString &AApp) const;
    QString PlaceByWords(const TReading &AReading);
    void ReplaceUnlabelledNumbers();
    void PlaceGivenNames();

    const QList<TContactHeaderReader::TColumn> &FColumns;
    const QStringList &FIMCaptions;
    const QStringList &FAllowed;
    QList<TReading> FReadings;
    QSet<QString> FTaken;
    // The fields a column that names a messenger holds by its caption: last for the others.
    QStringList FNamedIMs;
    // A file with a company, a department or a job: its landline numbers are work numbers.
    bool FWorkContext = false;
    // The side of the address whose parts carry no label: the side the rules gave such a part,
    // else the home address.
    bool FPlainAddressHome = true;
    // A column gives the contact's name (or a part of it).
    bool FNamed = false;
};

TPlacing::TPlacing(const QList<TContactHeaderReader::TColumn> &AColumns, const QStringList &AIMCaptions,
                   const QStringList &AFields)
    : FColumns(AColumns), FIMCaptions(AIMCaptions), FAllowed(AFields)
{
    // A header is read once however many columns carry it.
    QHash<QString, TReading> read;
    for (const TContactHeaderReader::TColumn &column : AColumns)
    {
        auto found = read.constFind(column.Header);
        if (found == read.cend())
            found = read.insert(column.Header, Understand(column.Header));
        FReadings << *found;
        // A column about another person holds none of the contact's own fields, whatever the rules
        // gave it.
        Fields << (found->OtherPerson && !column.Fixed ? QString() : column.Field);
    }
    ReplaceUnlabelledNumbers();
    PlaceGivenNames();
    for (const QString &field : std::as_const(Fields))
        if (!field.isEmpty())
            FTaken.insert(field.toLower());
    bool addressSideFound = false;
    for (int i = 0; i < FReadings.size(); ++i)
    {
        const TKind kind = FReadings.at(i).Kind;
        FWorkContext = FWorkContext || FieldIs(i, "C_Company") || FieldIs(i, "C_Department") ||
                       FieldIs(i, "C_WorkPosition") || kind == TKind::Company || kind == TKind::Department ||
                       kind == TKind::Job;
        FNamed = FNamed || kind == TKind::FullName || kind == TKind::FirstName || kind == TKind::LastName ||
                 (kind != TKind::DisplayName &&
                  (FieldIs(i, "C_FullName") || FieldIs(i, "C_FirstName") || FieldIs(i, "C_LastName")));
        bool home = true;
        if (!addressSideFound && FReadings.at(i).Label == TLabel::None && TGroups::IsAddressField(Fields.at(i), &home))
        {
            FPlainAddressHome = home;
            addressSideFound = true;
        }
    }
}

void TPlacing::ReplaceUnlabelledNumbers()
{
    // Two columns the rules gave one phone field ("Phone" and "Home Phone" both the home phone):
    // the one whose header names no label is placed by its words, beside the one that names it.
    QHash<QString, QList<int>> byField;
    for (int i = 0; i < Fields.size(); ++i)
        if (!FColumns.at(i).Fixed && TGroups::Contains(TGroups::Phones(), Fields.at(i)))
            byField[Fields.at(i).toLower()] << i;
    for (const QList<int> &columns : std::as_const(byField))
    {
        if (columns.size() < 2)
            continue;
        const bool labelled = std::any_of(columns.cbegin(), columns.cend(),
                                          [&](int AColumn) { return FReadings.at(AColumn).Label != TLabel::None; });
        for (const int column : columns)
            if (labelled && FReadings.at(column).Label == TLabel::None && FReadings.at(column).Kind == TKind::Phone)
                Fields[column].clear();
    }
}

void TPlacing::PlaceGivenNames()
{
    // A header with a column of the surname and none of the given name ("성", "이름"; "Surname",
    // "Name"): its bare word for a name is the given name, not the full name the rules gave it.
    bool surname = false;
    for (int i = 0; i < FReadings.size(); ++i)
    {
        if (FReadings.at(i).Kind == TKind::FirstName || FieldIs(i, "C_FirstName"))
            return;
        surname = surname || FReadings.at(i).Kind == TKind::LastName || FieldIs(i, "C_LastName");
    }
    if (!surname || !Allowed(QStringLiteral("C_FirstName")))
        return;
    for (int i = 0; i < FReadings.size(); ++i)
        if (FReadings.at(i).GivenBesideSurname && !FColumns.at(i).Fixed &&
            (Fields.at(i).isEmpty() || FieldIs(i, "C_FullName")))
        {
            Fields[i] = QStringLiteral("C_FirstName");
            return;
        }
}

QString TPlacing::Take(const QStringList &APrefs, bool AShare)
{
    for (const QString &field : APrefs)
        if (Allowed(field) && !FTaken.contains(field.toLower()))
        {
            FTaken.insert(field.toLower());
            return field;
        }
    if (AShare)
        for (const QString &field : APrefs)
            if (Allowed(field))
                return field;
    return QString();
}

QStringList TPlacing::IMFields(const QString &AApp) const
{
    QStringList named;
    for (int i = 0; i < FIMCaptions.size() && i < TGroups::IMs().size(); ++i)
        if (!AApp.isEmpty() && FIMCaptions.at(i).toLower().contains(AApp))
            named << TGroups::IMs().at(i);
    for (const bool held : {false, true})
        for (const QString &field : TGroups::IMs())
            if (!named.contains(field) && FNamedIMs.contains(field) == held)
                named << field;
    return named;
}

void TPlacing::PlaceNamedMessengers()
{
    // A column that names a messenger takes the field of its caption before the columns that name
    // none ("Messenger ID") take the free ones, wherever it stands.
    for (int i = 0; i < FReadings.size(); ++i)
    {
        const QString &app = FReadings.at(i).App;
        if (!Fields.at(i).isEmpty() || FReadings.at(i).Kind != TKind::IM || app.isEmpty())
            continue;
        for (int im = 0; im < FIMCaptions.size() && im < TGroups::IMs().size() && Fields.at(i).isEmpty(); ++im)
            if (FIMCaptions.at(im).toLower().contains(app))
                Fields[i] = Take({TGroups::IMs().at(im)}, false);
        if (!Fields.at(i).isEmpty())
            FNamedIMs << Fields.at(i);
    }
}

void TPlacing::PlaceByWords()
{
    for (int i = 0; i < FReadings.size(); ++i)
        if (Fields.at(i).isEmpty())
            Fields[i] = PlaceByWords(FReadings.at(i));
}

QString TPlacing::PlaceByWords(const TReading &AReading)
{
    switch (AReading.Kind)
    {
    case TKind::Extension:
        // Joined to the work number: it holds no field of its own.
        return Allowed(QStringLiteral("C_BusinessPhone")) ? QStringLiteral("C_BusinessPhone") : QString();
    case TKind::Email:
        return Take(TGroups::Emails(), true);
    case TKind::Web:
        return Take(AReading.Label == TLabel::Work ? QStringList{"C_BusinessWebPage", "C_PersonalWebPage"}
                                                   : QStringList{"C_PersonalWebPage", "C_BusinessWebPage"},
                    true);
    case TKind::IM:
        return Take(IMFields(AReading.App), true);
    case TKind::Fax:
    case TKind::Pager:
    case TKind::Mobile:
    case TKind::Phone:
        // When the group is full, a number whose header names the group shares its first field
        // (each value then goes to a free field of the group); a fax, a pager or a number of no
        // label ("Radio Phone") has no place.
        return Take(PhoneFields(AReading.Kind, AReading.Label, FWorkContext),
                    AReading.Kind == TKind::Mobile ||
                        (AReading.Kind == TKind::Phone && AReading.Label != TLabel::None));
    case TKind::Address: {
        // The contact has a home and a work address: another one ("Other Street") has no place.
        if (AReading.Label == TLabel::Other || AReading.Label == TLabel::Mobile || AReading.Label == TLabel::Main)
            return QString();
        const bool home = AReading.Label == TLabel::Home   ? true
                          : AReading.Label == TLabel::Work ? false
                                                           : FPlainAddressHome;
        // Street lines go on together; another part has one column.
        return Take({TGroups::AddressField(home, AReading.Part)}, AReading.Part == QLatin1String("Street"));
    }
    case TKind::FirstName:
        return One("C_FirstName");
    case TKind::MiddleName:
        return One("C_MiddleName");
    case TKind::LastName:
        return One("C_LastName");
    case TKind::FullName:
        return One("C_FullName");
    case TKind::Job:
        return One("C_WorkPosition");
    case TKind::Department:
        return One("C_Department");
    case TKind::Manager:
        return One("C_Chief");
    case TKind::Assistant:
        return One("C_Assistant");
    case TKind::Spouse:
        return One("C_Spouse");
    case TKind::Family:
        return One("C_Family");
    case TKind::DisplayName:
        // The full name when no other column gives the name, else the nickname.
        return FNamed ? One("C_Nickname") : One("C_FullName");
    case TKind::Nickname:
        return One("C_Nickname");
    case TKind::Office:
        return One("C_Office");
    case TKind::Birthday:
        return One("C_Birthday");
    case TKind::Anniversary:
        return One("C_Anniversary");
    case TKind::Gender:
        return One("C_Gender");
    case TKind::Comment:
        return One("C_Comment");
    case TKind::Company:
        return One("C_Company");
    case TKind::None:
    case TKind::Skip:
    case TKind::Identifier:
    case TKind::Title:
    case TKind::LabelOnly:
        break;
    }
    return QString();
}

void TPlacing::PlaceByShape()
{
    // A label alone ("Home": a number or an e-mail address), and a header that says nothing known.
    using TShapes = TValueShapes;
    for (int i = 0; i < FReadings.size(); ++i)
    {
        const TReading &reading = FReadings.at(i);
        if (!Fields.at(i).isEmpty() || (reading.Kind != TKind::None && reading.Kind != TKind::LabelOnly))
            continue;
        const QStringList &values = FColumns.at(i).Values;
        if (TShapes::AllOf(values, TShapes::IsEmail))
            Fields[i] = Take(TGroups::Emails(), reading.Kind == TKind::LabelOnly);
        else if (reading.Kind == TKind::LabelOnly && TShapes::AllOf(values, TShapes::IsPhone))
            Fields[i] = Take(PhoneFields(TKind::Phone, reading.Label, FWorkContext), true);
        else if (reading.Kind == TKind::LabelOnly)
            continue;
        // A column of dates whose header says nothing known fills the contact's date field that is
        // still free, its anniversary. (A date is tested before a number: "2020-05-01" has the
        // digits of one.)
        else if (TShapes::AllOf(values, TShapes::IsDate))
            Fields[i] = Take({"C_Anniversary"}, false);
        else if (TShapes::AllOf(values, TShapes::IsPhoneForm))
            Fields[i] = Take(PhoneFields(TShapes::AllOf(values, TShapes::IsMobileNumber) ? TKind::Mobile : TKind::Phone,
                                         TLabel::None, FWorkContext),
                             false);
    }
}

// Whether a value is a salutation ("Mr.", "Dr", "女士").
bool IsSalutation(const QString &AText)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:mr|mrs|ms|miss|mx|dr|prof|sir|madam|先生|女士|小姐|夫人|太太|博士|教授|老师)\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(AText.trimmed()).hasMatch();
}

void TPlacing::PlaceTitles()
{
    // "Title" is the job in a file with a company column and no other job column, when it stands
    // beside the company or anywhere but before the name, unless its values are salutations; else
    // the salutation. (Counted once: a header of many "Title" columns is read in one walk.)
    int jobs = 0;
    bool company = false;
    for (int i = 0; i < Fields.size(); ++i)
    {
        jobs += FieldIs(i, "C_WorkPosition") ? 1 : 0;
        company = company || FieldIs(i, "C_Company");
    }
    const auto isName = [&](int AIndex) {
        return AIndex < Fields.size() &&
               (FieldIs(AIndex, "C_FirstName") || FieldIs(AIndex, "C_FullName") || FieldIs(AIndex, "C_LastName"));
    };
    for (int i = 0; i < FReadings.size(); ++i)
    {
        if (FReadings.at(i).Kind != TKind::Title || FColumns.at(i).Fixed)
            continue;
        const bool isJob = FieldIs(i, "C_WorkPosition");
        const bool otherJob = jobs - (isJob ? 1 : 0) > 0;
        const bool beside =
            (i > 0 && FieldIs(i - 1, "C_Company")) || (i + 1 < Fields.size() && FieldIs(i + 1, "C_Company"));
        const bool job = !otherJob && Allowed(QStringLiteral("C_WorkPosition")) &&
                         !TValueShapes::AllOf(FColumns.at(i).Values, IsSalutation) &&
                         (beside || (company && !isName(i + 1)));
        if (job && !isJob)
        {
            Fields[i] = QStringLiteral("C_WorkPosition");
            ++jobs;
        }
        else if (!job && Fields.at(i).isEmpty())
            Fields[i] = One("C_Salutation");
    }
}
} // namespace

TContactHeaderReader::TContactHeaderReader(const QStringList &AIMCaptions, const QStringList &AFields)
    : FIMCaptions(AIMCaptions), FFields(AFields)
{
}

TContactHeaderReader::TLabel TContactHeaderReader::LabelOf(const QString &AText)
{
    return ::LabelOf(THeader(AText));
}

QStringList TContactHeaderReader::PhoneFieldsOf(const QString &AText, bool AWorkContext, bool AValue)
{
    const THeader header(AText);
    const TLabel label = ::LabelOf(header);
    TKind kind = NumberKindOf(header);
    if (kind == TKind::None)
        kind = TKind::Phone;
    if (AValue && kind == TKind::Phone && (label == TLabel::None || label == TLabel::Other))
        return {};
    if (AValue && kind == TKind::Phone && label == TLabel::Main)
        return TGroups::BusinessPhones();
    return PhoneFields(kind, label, AWorkContext);
}

bool TContactHeaderReader::NamesOtherPerson(const QString &AText)
{
    QString rest;
    return RelationOf(THeader(AText), &rest) != TRelation::None;
}

bool TContactHeaderReader::IsExtension(const QString &AHeader)
{
    const THeader header(AHeader);
    return header.Has({"分机", "ext", "extension"});
}

bool TContactHeaderReader::IsRegion(const QString &AHeader)
{
    const THeader header(AHeader);
    return header.Has({"地区", "所在地", "省市区", "省市县", "省市"}) && !header.Has({"国家"});
}

TContactHeaderReader::TRegion TContactHeaderReader::RegionOf(const QString &AValue)
{
    const QString value = AValue.trimmed();
    const bool chinese = std::any_of(value.cbegin(), value.cend(), [](QChar ACh) { return ACh.unicode() >= 0x2E80; });
    if (!chinese)
        return {value, QString(), QString()};
    static const QRegularExpression separators(QStringLiteral("[\\s/,，、·|-]+"));
    QStringList parts = value.split(separators, Qt::SkipEmptyParts);
    if (!parts.isEmpty() && (parts.first() == QStringLiteral("中国") || parts.first() == QStringLiteral("中國")))
        parts.removeFirst();
    const auto endsWith = [](const QString &AText, std::initializer_list<const char *> AEnds) {
        return std::any_of(AEnds.begin(), AEnds.end(),
                           [&](const char *AEnd) { return AText.endsWith(QString::fromUtf8(AEnd)); });
    };
    if (parts.size() == 1)
    {
        // Written without blanks: cut after the words that end a province, a city and a district.
        static const QRegularExpression pieces(QStringLiteral(
            "^(?:中国|中國)?(.+?(?:省|自治区|特别行政区))?(.+?(?:市|自治州|地区|盟))?(.+?(?:区|县|市|旗))?$"));
        const QRegularExpressionMatch match = pieces.match(parts.first());
        if (match.hasMatch() &&
            (match.capturedLength(1) > 0) + (match.capturedLength(2) > 0) + (match.capturedLength(3) > 0) >= 2)
            return {match.captured(1), match.captured(2), match.captured(3)};
        if (endsWith(parts.first(), {"市"}))
            return {QString(), parts.first(), QString()};
        return {parts.first(), QString(), QString()};
    }
    if (parts.size() == 2)
    {
        // A city of its own ("北京市 朝阳区") and its district, or a province and its city.
        if (endsWith(parts.first(), {"市"}) && endsWith(parts.last(), {"区", "县", "旗"}))
            return {QString(), parts.first(), parts.last()};
        return {parts.first(), parts.last(), QString()};
    }
    if (parts.isEmpty())
        return {};
    return {parts.at(0), parts.at(1), parts.mid(2).join(QString())};
}

bool TContactHeaderReader::IsDistrict(const QString &AHeader)
{
    const THeader header(AHeader);
    return header.Has({"区县", "区/县", "县/区", "县区", "district", "county"}) || header.Is({"区", "县"});
}

bool TContactHeaderReader::IsEmailShape(const QString &AText)
{
    return TValueShapes::IsEmail(AText);
}

bool TContactHeaderReader::IsPhoneShape(const QString &AText)
{
    return TValueShapes::IsPhone(AText);
}

bool TContactHeaderReader::IsPhoneForm(const QString &AText)
{
    return TValueShapes::IsPhoneForm(AText);
}

bool TContactHeaderReader::IsDateShape(const QString &AText)
{
    return TValueShapes::IsDate(AText);
}

QStringList TContactHeaderReader::Read(const QList<TColumn> &AColumns) const
{
    TPlacing placing(AColumns, FIMCaptions, FFields);
    placing.PlaceNamedMessengers();
    placing.PlaceByWords();
    placing.PlaceByShape();
    placing.PlaceTitles();
    return placing.Fields;
}
