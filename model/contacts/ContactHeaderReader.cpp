#include "model/contacts/ContactHeaderReader.h"

#include "model/contacts/ContactFieldGroups.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace
{
using TGroups = TContactFieldGroups;

enum class TKind
{
    None,      // nothing the rules know
    Skip,      // the type column of a numbered group, placed with its values
    Extension, // a number's extension, joined to the work number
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
    Gender,
    Comment,
    Company,
    LabelOnly // a label with no kind ("Home", "Work", "其他"): a phone, or what its values are
};

enum class TLabel
{
    None,
    Home,
    Work,
    Mobile,
    Other,
    Main
};

// A header in lower case, and its Latin words between blanks (" phone mobile "), so that a word is
// found whole: "mail" is not in "mailing", "tel" not in "hotel".
struct THeader
{
    explicit THeader(const QString &AHeader)
    {
        Text = AHeader.trimmed().toLower();
        Text.remove(QChar(0xFEFF));
        Words = QStringLiteral(" ");
        for (const QChar ch : std::as_const(Text))
        {
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                Words += ch;
            else if (!Words.endsWith(QLatin1Char(' ')))
                Words += QLatin1Char(' ');
        }
        if (!Words.endsWith(QLatin1Char(' ')))
            Words += QLatin1Char(' ');
        // The Chinese text without wrappings, blanks and the word "所在" ("所在城市" is "城市").
        static const QRegularExpression wrapping(QStringLiteral("[\\s()（）\\[\\]【】<>《》\\-_:：/、,，.·]+"));
        Bare = Text;
        Bare.remove(wrapping);
        Bare.remove(QStringLiteral("所在"));
    }

    // Whether the header holds one of the words: a Latin word or phrase whole, a Chinese word
    // anywhere.
    bool Has(std::initializer_list<const char *> AWords) const
    {
        return Find(AWords) != nullptr;
    }
    const char *Find(std::initializer_list<const char *> AWords) const
    {
        for (const char *word : AWords)
        {
            const QString text = QString::fromUtf8(word);
            if (text.at(0).unicode() < 0x80 ? Words.contains(QLatin1Char(' ') + text + QLatin1Char(' '))
                                            : Text.contains(text))
                return word;
        }
        return nullptr;
    }
    // Whether the header is one of the words and nothing else (wrappings and numbers aside).
    bool Is(std::initializer_list<const char *> AWords) const
    {
        QString bare = Bare;
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        bare.remove(digits);
        for (const char *word : AWords)
        {
            const QString text = QString::fromUtf8(word);
            if (text.at(0).unicode() < 0x80 ? Words == QLatin1Char(' ') + text + QLatin1Char(' ') : bare == text)
                return true;
        }
        return false;
    }

    QString Text;
    QString Words;
    QString Bare;
};

struct TReading
{
    TKind Kind = TKind::None;
    TLabel Label = TLabel::None;
    QString Part; // of an address: "Street", "City", "State", "Zipcode", "Country"
    QString App;  // of a messenger: the program it names ("qq", "微信")
};

TLabel LabelOf(const THeader &AHeader)
{
    if (AHeader.Has({"手机", "移动", "mobile", "cell", "cellular"}))
        return TLabel::Mobile;
    if (AHeader.Has({"住宅", "家庭", "家里", "个人", "私人", "home", "personal", "private"}))
        return TLabel::Home;
    if (AHeader.Has({"总机", "main"}))
        return TLabel::Main;
    if (AHeader.Has({"单位", "公司", "办公", "企业", "工作", "商务", "work", "business", "office", "company"}))
        return TLabel::Work;
    if (AHeader.Has({"其他", "其它", "备用", "other", "alternate", "alt"}))
        return TLabel::Other;
    return TLabel::None;
}

QString AddressPartOf(const THeader &AHeader)
{
    if (AHeader.Has({"邮编", "邮政编码", "zip", "postal code", "postcode", "post code", "zipcode"}))
        return QStringLiteral("Zipcode");
    if (AHeader.Has({"国家", "country"}))
        return QStringLiteral("Country");
    if (AHeader.Has({"省份", "省/", "state", "province", "region"}) || AHeader.Is({"省"}))
        return QStringLiteral("State");
    if (TContactHeaderReader::IsDistrict(AHeader.Text))
        return QStringLiteral("Street");
    if (AHeader.Has({"城市", "市/县", "city", "town"}) || AHeader.Is({"市"}))
        return QStringLiteral("City");
    if (AHeader.Has({"地址", "街道", "住址", "address", "street"}))
        return QStringLiteral("Street");
    return QString();
}

TReading Understand(const QString &AText)
{
    const THeader header(AText);
    TReading reading;
    reading.Label = LabelOf(header);
    TKind &kind = reading.Kind;
    // A type column of a numbered group, a text made of other columns, a reading aid of a name, a
    // number of someone else (an assistant's phone): none is a field of the contact's own.
    // The numbered groups of a web address book ("Address 1 - Formatted", "Organization 1 - Symbol")
    // are the shipped rules' and the label router's.
    static const QRegularExpression numberedGroup(QStringLiteral("^[a-z -]+ \\d+ - [a-z ]+$"));
    if (header.Has({"类型", "标签", "显示名称", "拼音", "type", "label", "display name", "yomi", "phonetic"}) ||
        numberedGroup.match(header.Text).hasMatch() ||
        (header.Has({"助理", "秘书", "assistant", "secretary", "manager"}) &&
         header.Has({"电话", "手机", "phone", "mobile", "fax", "传真", "邮箱", "email", "e mail"})))
        kind = TKind::Skip;
    else if (TContactHeaderReader::IsExtension(AText))
        kind = TKind::Extension;
    else if (header.Is({"名", "first", "first name", "firstname", "given", "given name", "forename"}))
        kind = TKind::FirstName;
    else if (header.Is({"中间名", "middle", "middle name", "middlename"}))
        kind = TKind::MiddleName;
    else if (header.Is({"姓", "姓氏", "last", "last name", "lastname", "family", "family name", "surname"}))
        kind = TKind::LastName;
    else if (header.Has({"邮箱", "邮件", "电邮", "email", "e mail", "mail"}))
        kind = TKind::Email;
    else if (header.Has(
                 {"网站", "主页", "网址", "网页", "博客", "website", "web", "homepage", "home page", "url", "blog"}))
        kind = TKind::Web;
    else if (const char *app = header.Find({"qq", "微信", "wechat", "weixin", "msn", "skype", "icq", "aim", "yahoo",
                                            "gtalk", "whatsapp", "telegram", "钉钉", "旺旺"}))
    {
        kind = TKind::IM;
        reading.App = QString::fromUtf8(app);
    }
    else if (header.Has({"即时通讯", "账号", "帐号", "messenger", "im", "jabber", "xmpp"}))
        kind = TKind::IM;
    else if (header.Has({"传真", "fax"}))
        kind = TKind::Fax;
    else if (header.Has({"寻呼", "pager", "beeper"}))
        kind = TKind::Pager;
    else if (header.Has({"手机", "移动电话", "mobile", "cell", "cellular"}))
        kind = TKind::Mobile;
    else if (header.Has({"电话", "座机", "固话", "phone", "tel", "telephone", "landline"}))
        kind = TKind::Phone;
    else if (!(reading.Part = AddressPartOf(header)).isEmpty())
        kind = TKind::Address;
    else if (header.Is({"title"}))
        kind = TKind::Title;
    else if (header.Has({"职务", "职位", "职称", "头衔", "岗位", "job", "position", "job title"}))
        kind = TKind::Job;
    else if (header.Has({"部门", "科室", "department", "dept"}))
        kind = TKind::Department;
    else if (header.Has({"主管", "上级", "经理", "领导", "manager", "supervisor", "boss"}))
        kind = TKind::Manager;
    else if (header.Has({"助理", "秘书", "assistant", "secretary"}))
        kind = TKind::Assistant;
    else if (header.Has({"昵称", "别名", "外号", "绰号", "nickname", "nick", "alias"}))
        kind = TKind::Nickname;
    else if (header.Has({"办公地点", "办公室", "工位", "office"}) || header.Is({"办公"}))
        kind = TKind::Office;
    else if (header.Has({"生日", "出生", "birthday", "birth", "birthdate", "dob", "born"}))
        kind = TKind::Birthday;
    else if (header.Has({"性别", "gender", "sex"}))
        kind = TKind::Gender;
    else if (header.Has({"备注", "附注", "说明", "note", "notes", "comment", "comments", "remark", "remarks"}))
        kind = TKind::Comment;
    else if (header.Has({"公司", "单位", "客户名称", "企业名称", "企业", "机构", "组织", "客户", "company",
                         "organization", "organisation", "employer", "firm"}))
        kind = TKind::Company;
    else if (header.Is({"姓名", "名字", "联系人", "name", "full name", "display name"}))
        kind = TKind::FullName;
    else if (reading.Label != TLabel::None)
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

bool IsMobileNumber(const QString &AText)
{
    QString digits;
    for (const QChar ch : AText)
        if (ch.isDigit())
            digits += ch;
    if (digits.startsWith(QLatin1String("86")) && digits.size() == 13)
        digits = digits.mid(2);
    return digits.size() == 11 && digits.startsWith(QLatin1Char('1'));
}

// The items of a cell that may hold a list ("a、b", "a;b").
QStringList Items(const QString &AText)
{
    static const QRegularExpression separators(QStringLiteral("\\s*[;；,，、\\r\\n]\\s*"));
    return AText.trimmed().split(separators, Qt::SkipEmptyParts);
}

// Whether every value given (at least one) has the shape.
template <class TTest> bool AllOfShape(const QStringList &AValues, const TTest &ATest)
{
    bool any = false;
    for (const QString &value : AValues)
    {
        if (value.trimmed().isEmpty())
            continue;
        any = true;
        const QStringList items = Items(value);
        if (!std::all_of(items.cbegin(), items.cend(), ATest))
            return false;
    }
    return any;
}
} // namespace

TContactHeaderReader::TContactHeaderReader(const QStringList &AIMCaptions, const QStringList &AFields)
    : FIMCaptions(AIMCaptions), FFields(AFields)
{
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
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(AText.trimmed()).hasMatch();
}

bool TContactHeaderReader::IsPhoneShape(const QString &AText)
{
    // A number with its country and area codes, blanks, dashes and brackets, and an extension
    // after "-", "转", "分机", "ext" or "x".
    static const QRegularExpression shape(
        QStringLiteral("^\\+?[\\d\\s\\-().（）]+(?:(?:转|分机|ext\\.?|x|#)\\s*\\d{1,6})?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = AText.trimmed();
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar AChar) { return AChar.isDigit(); });
    return digits >= 7 && digits <= 20 && shape.match(text).hasMatch();
}

bool TContactHeaderReader::IsDateShape(const QString &AText)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:\\d{4}\\s*[-/.年]\\s*\\d{1,2}\\s*[-/.月]\\s*\\d{1,2}\\s*日?|\\d{1,2}/\\d{1,2}/\\d{2,4})$"));
    return shape.match(AText.trimmed()).hasMatch();
}

QStringList TContactHeaderReader::Read(const QList<TColumn> &AColumns) const
{
    QList<TReading> readings;
    QStringList fields;
    QSet<QString> taken;
    for (const TColumn &column : AColumns)
    {
        readings << Understand(column.Header);
        fields << column.Field;
        if (!column.Field.isEmpty())
            taken.insert(column.Field.toLower());
    }
    const auto allowed = [&](const QString &AField) { return FFields.isEmpty() || TGroups::Contains(FFields, AField); };
    // The first free field of the list; when all are held, the first (the import then places each
    // value in a free field of its kind) if AShare, else none.
    const auto take = [&](const QStringList &APrefs, bool AShare) -> QString {
        for (const QString &field : APrefs)
            if (allowed(field) && !taken.contains(field.toLower()))
            {
                taken.insert(field.toLower());
                return field;
            }
        if (AShare)
            for (const QString &field : APrefs)
                if (allowed(field))
                    return field;
        return QString();
    };
    const auto fieldIs = [&](int AIndex, std::initializer_list<const char *> ANames) {
        for (const char *name : ANames)
            if (fields.at(AIndex).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A file with a company, a department or a job: its landline numbers are work numbers.
    bool workContext = false;
    for (int i = 0; i < readings.size(); ++i)
        workContext = workContext || fieldIs(i, {"C_Company", "C_Department", "C_WorkPosition"}) ||
                      readings.at(i).Kind == TKind::Company || readings.at(i).Kind == TKind::Department ||
                      readings.at(i).Kind == TKind::Job;
    // The side of the address whose parts carry no label: the side the rules gave such a part, else
    // the home address.
    bool plainAddressHome = true;
    for (int i = 0; i < readings.size(); ++i)
    {
        bool home = true;
        if (readings.at(i).Label == TLabel::None && TGroups::IsAddressField(fields.at(i), &home))
        {
            plainAddressHome = home;
            break;
        }
    }
    const auto imFields = [&](const QString &AApp) {
        QStringList named;
        for (int i = 0; i < FIMCaptions.size() && i < TGroups::IMs().size(); ++i)
            if (!AApp.isEmpty() && FIMCaptions.at(i).toLower().contains(AApp))
                named << TGroups::IMs().at(i);
        for (const QString &field : TGroups::IMs())
            if (!named.contains(field))
                named << field;
        return named;
    };
    const auto one = [&](const char *AField) { return take({QString::fromLatin1(AField)}, false); };

    // By the words of the header.
    for (int i = 0; i < readings.size(); ++i)
    {
        if (!fields.at(i).isEmpty())
            continue;
        const TReading &reading = readings.at(i);
        QString &field = fields[i];
        switch (reading.Kind)
        {
        case TKind::Extension:
            // Joined to the work number: it holds no field of its own.
            if (allowed(QStringLiteral("C_BusinessPhone")))
                field = QStringLiteral("C_BusinessPhone");
            break;
        case TKind::Email:
            field = take(TGroups::Emails(), true);
            break;
        case TKind::Web:
            field = take(reading.Label == TLabel::Work ? QStringList{"C_BusinessWebPage", "C_PersonalWebPage"}
                                                       : QStringList{"C_PersonalWebPage", "C_BusinessWebPage"},
                         true);
            break;
        case TKind::IM:
            field = take(imFields(reading.App), true);
            break;
        case TKind::Fax:
        case TKind::Pager:
        case TKind::Mobile:
        case TKind::Phone:
            // When the group is full, a number whose header names the group shares its first field (each
            // value then goes to a free field of the group); a fax, a pager or a number of no label
            // ("Radio Phone") has no place.
            field =
                take(PhoneFields(reading.Kind, reading.Label, workContext),
                     reading.Kind == TKind::Mobile || (reading.Kind == TKind::Phone && reading.Label != TLabel::None));
            break;
        case TKind::Address: {
            const bool home = reading.Label == TLabel::Home   ? true
                              : reading.Label == TLabel::Work ? false
                                                              : plainAddressHome;
            // The contact has a home and a work address: another one ("Other Street") has no place.
            if (reading.Label == TLabel::Other || reading.Label == TLabel::Mobile || reading.Label == TLabel::Main)
                break;
            const QString target = TGroups::AddressField(home, reading.Part);
            // Street lines go on together; another part has one column.
            field = take({target}, reading.Part == QLatin1String("Street"));
            break;
        }
        case TKind::FirstName:
            field = one("C_FirstName");
            break;
        case TKind::MiddleName:
            field = one("C_MiddleName");
            break;
        case TKind::LastName:
            field = one("C_LastName");
            break;
        case TKind::FullName:
            field = one("C_FullName");
            break;
        case TKind::Job:
            field = one("C_WorkPosition");
            break;
        case TKind::Department:
            field = one("C_Department");
            break;
        case TKind::Manager:
            field = one("C_Chief");
            break;
        case TKind::Assistant:
            field = one("C_Assistant");
            break;
        case TKind::Nickname:
            field = one("C_Nickname");
            break;
        case TKind::Office:
            field = one("C_Office");
            break;
        case TKind::Birthday:
            field = one("C_Birthday");
            break;
        case TKind::Gender:
            field = one("C_Gender");
            break;
        case TKind::Comment:
            field = one("C_Comment");
            break;
        case TKind::Company:
            field = one("C_Company");
            break;
        case TKind::None:
        case TKind::Skip:
        case TKind::Title:
        case TKind::LabelOnly:
            break;
        }
    }

    // A label alone ("Home": a number or an e-mail address), and a header that says nothing known:
    // by the shape of the values.
    for (int i = 0; i < readings.size(); ++i)
    {
        const TReading &reading = readings.at(i);
        if (!fields.at(i).isEmpty() || (reading.Kind != TKind::None && reading.Kind != TKind::LabelOnly))
            continue;
        const QStringList &values = AColumns.at(i).Values;
        if (AllOfShape(values, IsEmailShape))
            fields[i] = take(TGroups::Emails(), reading.Kind == TKind::LabelOnly);
        else if (reading.Kind == TKind::LabelOnly && AllOfShape(values, IsPhoneShape))
            fields[i] = take(PhoneFields(TKind::Phone, reading.Label, workContext), true);
        else if (reading.Kind == TKind::LabelOnly)
            continue;
        // (A date is tested before a number: "2020-05-01" has the digits of one.)
        else if (AllOfShape(values, IsDateShape))
            fields[i] = take({"C_Anniversary"}, false);
        else if (AllOfShape(values, IsPhoneShape))
            fields[i] = take(PhoneFields(AllOfShape(values, IsMobileNumber) ? TKind::Mobile : TKind::Phone,
                                         TLabel::None, workContext),
                             false);
    }

    // "Title" beside a company column, with no other job column, is the job; else the salutation.
    for (int i = 0; i < readings.size(); ++i)
    {
        if (readings.at(i).Kind != TKind::Title || AColumns.at(i).Fixed)
            continue;
        bool otherJob = false;
        for (int j = 0; j < fields.size(); ++j)
            otherJob = otherJob || (j != i && fieldIs(j, {"C_WorkPosition"}));
        const bool company =
            (i > 0 && fieldIs(i - 1, {"C_Company"})) || (i + 1 < fields.size() && fieldIs(i + 1, {"C_Company"}));
        if (!otherJob && company && allowed(QStringLiteral("C_WorkPosition")))
            fields[i] = QStringLiteral("C_WorkPosition");
        else if (fields.at(i).isEmpty())
            fields[i] = one("C_Salutation");
    }
    return fields;
}
