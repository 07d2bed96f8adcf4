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
};

// Whether the header holds "家" (家, 家庭, 住家) other than in a word of another sense (国家).
bool HasHomeWord(const THeader &AHeader)
{
    return AHeader.HasApart("家", {"国家", "专家", "厂家", "商家"});
}

TLabel LabelOf(const THeader &AHeader)
{
    if (AHeader.Has({"手机", "移动", "mobile", "cell", "cellular"}))
        return TLabel::Mobile;
    if (HasHomeWord(AHeader))
        return TLabel::Home;
    return AHeader.Read<TLabel>(
        {
            {TLabel::Home, {"住宅", "个人", "私人", "home", "personal", "private"}},
            {TLabel::Main, {"总机", "main"}},
            {TLabel::Work, {"单位", "公司", "办公", "企业", "工作", "商务", "work", "business", "office", "company"}},
            {TLabel::Other, {"其他", "其它", "备用", "other", "alternate", "alt"}},
        },
        TLabel::None);
}

QString AddressPartOf(const THeader &AHeader)
{
    if (AHeader.Has({"邮编", "邮政编码", "zip", "postal code", "postcode", "post code", "zipcode"}))
        return QStringLiteral("Zipcode");
    if (AHeader.Has({"国家", "country"}))
        return QStringLiteral("Country");
    if (AHeader.Has({"省份", "省/", "state", "province", "region"}) || AHeader.Is({"省"}))
        return QStringLiteral("State");
    if (TContactHeaderReader::IsDistrict(AHeader.Text()))
        return QStringLiteral("Street");
    if (AHeader.Has({"城市", "市/县", "city", "town"}) || AHeader.Is({"市"}))
        return QStringLiteral("City");
    if (AHeader.Has({"地址", "街道", "住址", "address", "street"}))
        return QStringLiteral("Street");
    return QString();
}

// Whether a header names an identifier ("工号", "客户编号", "银行卡号", "身份证号码", "账号", "ID",
// "Employee No"), not a number, an address or an account of a kind the contact has ("手机号",
// "QQ号", "微信账号", "邮箱账号", "Messenger ID", "Phone Number").
bool IsIdentifier(const THeader &AHeader)
{
    if (AHeader.Has({"电话", "手机",      "座机",     "固话",     "传真",     "分机",   "寻呼",  "邮箱",
                     "邮件", "电邮",      "即时通讯", "qq",       "微信",     "钉钉",   "旺旺",  "phone",
                     "tel",  "telephone", "mobile",   "cell",     "fax",      "pager",  "email", "e mail",
                     "mail", "messenger", "im",       "wechat",   "weixin",   "msn",    "skype", "icq",
                     "aim",  "yahoo",     "gtalk",    "whatsapp", "telegram", "jabber", "xmpp"}))
        return false;
    return AHeader.Has(
               {"编号", "卡号", "工号", "证号", "账号", "帐号", "学号", "序号", "单号", "id", "no", "number", "num"}) ||
           AHeader.Bare().endsWith(QStringLiteral("号"));
}

// Which number a header names: a fax, a pager, a mobile or a phone.
TKind NumberKindOf(const THeader &AHeader)
{
    return AHeader.Read<TKind>({{TKind::Fax, {"传真", "fax"}},
                                {TKind::Pager, {"寻呼", "pager", "beeper"}},
                                {TKind::Mobile, {"手机", "移动电话", "mobile", "cell", "cellular"}},
                                {TKind::Phone, {"电话", "座机", "固话", "phone", "tel", "telephone", "landline"}}},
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
            {TKind::Job, {"职务", "职位", "职称", "头衔", "岗位", "job", "position", "job title"}},
            {TKind::Department, {"部门", "科室", "department", "dept"}},
            {TKind::Manager, {"主管", "上级", "经理", "领导", "manager", "supervisor", "boss"}},
            {TKind::Assistant, {"助理", "秘书", "assistant", "secretary"}},
            {TKind::Nickname, {"昵称", "别名", "外号", "绰号", "nickname", "nick", "alias"}},
            {TKind::Office, {"办公地点", "办公室", "工位", "office"}},
            {TKind::Birthday, {"生日", "出生", "birthday", "birth", "birthdate", "dob", "born"}},
            {TKind::Anniversary, {"纪念", "周年", "anniversary"}},
            {TKind::Gender, {"性别", "gender", "sex"}},
            {TKind::Comment, {"备注", "附注", "说明", "note", "notes", "comment", "comments", "remark", "remarks"}},
            {TKind::FullName, {"姓名"}},
            {TKind::FullName,
             {"名字", "联系人", "name", "full name", "display name", "显示名称", "contact name"},
             true},
            {TKind::Company,
             {"公司", "单位", "客户名称", "企业名称", "企业", "机构", "组织", "company", "organization", "organisation",
              "employer", "firm"}},
            {TKind::Company, {"客户", "客户名"}, true},
        },
        TKind::None);
}

// Whether the header is no field of the contact's own: a type column of a numbered group, a text
// made of other columns, a reading aid of a name, a number of someone else (an assistant's phone).
// The numbered groups of a web address book ("Address 1 - Formatted", "Organization 1 - Symbol")
// are the shipped rules' and the label router's. (The display name of an e-mail address is a text
// of its own; a contact's display name is its name.)
bool IsSkipped(const THeader &AHeader)
{
    static const QRegularExpression numberedGroup(QStringLiteral("^[a-z -]+ \\d+ - [a-z ]+$"));
    return AHeader.Has({"类型", "标签", "拼音", "type", "label", "yomi", "phonetic"}) ||
           (AHeader.Has({"显示名称", "display name"}) &&
            AHeader.Has({"邮箱", "邮件", "电邮", "email", "e mail", "mail"})) ||
           numberedGroup.match(AHeader.Text()).hasMatch() ||
           (AHeader.Has({"助理", "秘书", "assistant", "secretary", "manager"}) &&
            AHeader.Has({"电话", "手机", "phone", "mobile", "fax", "传真", "邮箱", "email", "e mail"}));
}

// A messenger's column, by the program it names or the word for one; a messenger's phone ("Yahoo
// Phone") is a number, after the numbers of the contact's own.
bool ReadMessenger(const THeader &AHeader, TReading &AReading)
{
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
    if (IsSkipped(header))
        kind = TKind::Skip;
    else if (TContactHeaderReader::IsExtension(AText))
        kind = TKind::Extension;
    else if (header.Is({"名", "first", "first name", "firstname", "given", "given name", "forename"}))
        kind = TKind::FirstName;
    else if (header.Is({"中间名", "middle", "middle name", "middlename"}))
        kind = TKind::MiddleName;
    else if (header.Is({"姓", "姓氏", "last", "last name", "lastname", "family", "family name", "surname"}))
        kind = TKind::LastName;
    else if (IsIdentifier(header))
        kind = TKind::Identifier;
    else if (header.Has({"邮箱", "邮件", "电邮", "email", "e mail", "mail"}))
        kind = TKind::Email;
    else if (header.Has(
                 {"网站", "主页", "网址", "网页", "博客", "website", "web", "homepage", "home page", "url", "blog"}))
        kind = TKind::Web;
    else if (ReadMessenger(header, reading))
        ;
    else if ((kind = NumberKindOf(header)) != TKind::None)
        ;
    else if (!(reading.Part = AddressPartOf(header)).isEmpty())
        kind = TKind::Address;
    else if ((kind = PersonalKindOf(header)) == TKind::None && reading.Label != TLabel::None)
        kind = TKind::LabelOnly;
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
};

TPlacing::TPlacing(const QList<TContactHeaderReader::TColumn> &AColumns, const QStringList &AIMCaptions,
                   const QStringList &AFields)
    : FColumns(AColumns), FIMCaptions(AIMCaptions), FAllowed(AFields)
{
    for (const TContactHeaderReader::TColumn &column : AColumns)
    {
        FReadings << Understand(column.Header);
        Fields << column.Field;
        if (!column.Field.isEmpty())
            FTaken.insert(column.Field.toLower());
    }
    bool addressSideFound = false;
    for (int i = 0; i < FReadings.size(); ++i)
    {
        const TKind kind = FReadings.at(i).Kind;
        FWorkContext = FWorkContext || FieldIs(i, "C_Company") || FieldIs(i, "C_Department") ||
                       FieldIs(i, "C_WorkPosition") || kind == TKind::Company || kind == TKind::Department ||
                       kind == TKind::Job;
        bool home = true;
        if (!addressSideFound && FReadings.at(i).Label == TLabel::None && TGroups::IsAddressField(Fields.at(i), &home))
        {
            FPlainAddressHome = home;
            addressSideFound = true;
        }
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

void TPlacing::PlaceTitles()
{
    // "Title" beside a company column, with no other job column, is the job; else the salutation.
    for (int i = 0; i < FReadings.size(); ++i)
    {
        if (FReadings.at(i).Kind != TKind::Title || FColumns.at(i).Fixed)
            continue;
        bool otherJob = false;
        for (int j = 0; j < Fields.size(); ++j)
            otherJob = otherJob || (j != i && FieldIs(j, "C_WorkPosition"));
        const bool company =
            (i > 0 && FieldIs(i - 1, "C_Company")) || (i + 1 < Fields.size() && FieldIs(i + 1, "C_Company"));
        if (!otherJob && company && Allowed(QStringLiteral("C_WorkPosition")))
            Fields[i] = QStringLiteral("C_WorkPosition");
        else if (Fields.at(i).isEmpty())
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

bool TContactHeaderReader::IsExtension(const QString &AHeader)
{
    const THeader header(AHeader);
    return header.Has({"分机", "ext", "extension"});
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
