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

// Whether the header holds "家" (家, 家庭, 住家) other than in a word of another sense (国家).
bool HasHomeWord(const THeader &AHeader)
{
    QString text = AHeader.Text;
    for (const char *word : {"国家", "专家", "厂家", "商家"})
        text.remove(QString::fromUtf8(word));
    return text.contains(QStringLiteral("家"));
}

TLabel LabelOf(const THeader &AHeader)
{
    if (AHeader.Has({"手机", "移动", "mobile", "cell", "cellular"}))
        return TLabel::Mobile;
    if (AHeader.Has({"住宅", "个人", "私人", "home", "personal", "private"}) || HasHomeWord(AHeader))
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
           AHeader.Bare.endsWith(QStringLiteral("号"));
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
    // (The display name of an e-mail address is a text of its own; a contact's display name is its
    // name.)
    if (header.Has({"类型", "标签", "拼音", "type", "label", "yomi", "phonetic"}) ||
        (header.Has({"显示名称", "display name"}) && header.Has({"邮箱", "邮件", "电邮", "email", "e mail", "mail"})) ||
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
    else if (IsIdentifier(header))
        kind = TKind::Identifier;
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
        // A messenger's phone ("Yahoo Phone") is a number, after the numbers of the contact's own.
        if (header.Has({"电话", "phone", "telephone"}))
        {
            kind = TKind::Phone;
            reading.App.clear();
            if (reading.Label == TLabel::None)
                reading.Label = TLabel::Other;
        }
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
    else if (header.Has({"纪念", "周年", "anniversary"}))
        kind = TKind::Anniversary;
    else if (header.Has({"性别", "gender", "sex"}))
        kind = TKind::Gender;
    else if (header.Has({"备注", "附注", "说明", "note", "notes", "comment", "comments", "remark", "remarks"}))
        kind = TKind::Comment;
    // (A customer's name, "客户姓名", is a person's; "客户" alone or "客户名称" a company's, while
    // "客户来源" and "客户编号" are neither.)
    else if (header.Has({"姓名"}) ||
             header.Is({"名字", "联系人", "name", "full name", "display name", "显示名称", "contact name"}))
        kind = TKind::FullName;
    else if (header.Has({"公司", "单位", "客户名称", "企业名称", "企业", "机构", "组织", "company", "organization",
                         "organisation", "employer", "firm"}) ||
             header.Is({"客户", "客户名"}))
        kind = TKind::Company;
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

TContactHeaderReader::TLabel TContactHeaderReader::LabelOf(const QString &AText)
{
    return ::LabelOf(THeader(AText));
}

QStringList TContactHeaderReader::PhoneFieldsOf(const QString &AText, bool AWorkContext, bool AValue)
{
    const THeader header(AText);
    const TLabel label = ::LabelOf(header);
    const TKind kind = header.Has({"传真", "fax"})                                      ? TKind::Fax
                       : header.Has({"寻呼", "pager", "beeper"})                        ? TKind::Pager
                       : header.Has({"手机", "移动电话", "mobile", "cell", "cellular"}) ? TKind::Mobile
                                                                                        : TKind::Phone;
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

bool TContactHeaderReader::IsPhoneForm(const QString &AText)
{
    if (!IsPhoneShape(AText))
        return false;
    static const QRegularExpression extension(QStringLiteral("\\s*(?:转|分机|ext\\.?|x|#)\\s*\\d{1,6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = AText.trimmed();
    text.remove(extension);
    QString digits;
    for (const QChar ch : std::as_const(text))
        if (ch.isDigit())
            digits += ch;
    if (text.startsWith(QLatin1Char('+')))
        return digits.size() >= 7 && digits.size() <= 15;
    // An area code and a number of 7 or 8 digits, an extension after "-" or a blank.
    static const QRegularExpression landline(
        QStringLiteral("^[(（]?0\\d{2,3}[)）]?[\\s\\-]?\\d{3,4}[\\s\\-]?\\d{4}(?:[\\s\\-]\\d{1,6})?$"));
    if (digits.startsWith(QLatin1Char('0')))
        return landline.match(text).hasMatch();
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    return mobile.match(digits).hasMatch() && !text.contains(QLatin1Char('.'));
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
    // The fields a column that names a messenger holds by its caption come last for the others.
    QStringList namedIMs;
    const auto imFields = [&](const QString &AApp) {
        QStringList named;
        for (int i = 0; i < FIMCaptions.size() && i < TGroups::IMs().size(); ++i)
            if (!AApp.isEmpty() && FIMCaptions.at(i).toLower().contains(AApp))
                named << TGroups::IMs().at(i);
        for (const bool held : {false, true})
            for (const QString &field : TGroups::IMs())
                if (!named.contains(field) && namedIMs.contains(field) == held)
                    named << field;
        return named;
    };
    const auto one = [&](const char *AField) { return take({QString::fromLatin1(AField)}, false); };

    // A column that names a messenger takes the field of its caption before the columns that name
    // none ("Messenger ID") take the free ones, wherever it stands.
    for (int i = 0; i < readings.size(); ++i)
    {
        const QString &app = readings.at(i).App;
        if (!fields.at(i).isEmpty() || readings.at(i).Kind != TKind::IM || app.isEmpty())
            continue;
        for (int im = 0; im < FIMCaptions.size() && im < TGroups::IMs().size() && fields.at(i).isEmpty(); ++im)
            if (FIMCaptions.at(im).toLower().contains(app))
                fields[i] = take({TGroups::IMs().at(im)}, false);
        if (!fields.at(i).isEmpty())
            namedIMs << fields.at(i);
    }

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
        case TKind::Anniversary:
            field = one("C_Anniversary");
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
        case TKind::Identifier:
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
        // A column of dates whose header says nothing known fills the contact's date field that is
        // still free, its anniversary. (A date is tested before a number: "2020-05-01" has the
        // digits of one.)
        else if (AllOfShape(values, IsDateShape))
            fields[i] = take({"C_Anniversary"}, false);
        else if (AllOfShape(values, IsPhoneForm))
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
