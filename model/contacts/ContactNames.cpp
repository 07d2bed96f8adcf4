/*
 * Keeps a contact record's name columns consistent with one another. The full name is composed
 * from, or split into, first, middle and last parts by a numbered order; the title is composed
 * from the full name, company or nickname by a title order; both have search abbreviations.
 * TContactNameSettings snapshots the option values and the shared surname and abbreviation
 * services, and a TKept scope can pin one snapshot for the current thread. TContactFullNameMgr and
 * TContactTitleMgr hold static composing, detecting and splitting rules, plus per-record
 * operations that write only changed values. TContactFieldRelations wires those operations as
 * field-change handlers, using exclusive pairs and re-entry flags so that composing and splitting
 * do not feed each other; SetGivenName replays the same chain in memory and writes its outcome in
 * one update.
 */
#include "model/contacts/ContactNames.h"

#include "model/contacts/AbbrArithmetic.h"
#include "model/contacts/ContactTypes.h"
#include "model/options/Options.h"
#include "model/contacts/SurnameManager.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/core/kqEastAsianText.h"
#include "foundation/core/kqUtils.h"

#include <QHash>
#include <algorithm>
#include <QList>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace
{
// The column names shared by the reads, the writes and the handler registrations below.
const QString FirstNameField = QStringLiteral("C_FirstName");
const QString MiddleNameField = QStringLiteral("C_MiddleName");
const QString LastNameField = QStringLiteral("C_LastName");
const QString FullNameField = QStringLiteral("C_FullName");
const QString FullNameOrderField = QStringLiteral("C_FullNameOrder");
const QString FullNameAbbrField = QStringLiteral("C_FullNameAbbr");
const QString TitleField = QStringLiteral("C_Title");
const QString TitleOrderField = QStringLiteral("C_TitleOrder");
const QString TitleAbbrField = QStringLiteral("C_TitleAbbr");
const QString CompanyField = QStringLiteral("C_Company");
const QString NicknameField = QStringLiteral("C_Nickname");

// The handlers run at every keystroke: the services are made once per GUID and shared.
template <class T, class TMake> std::shared_ptr<const T> SharedService(const QString &AGUIDText, TMake AMake)
{
    // A cache per service type, keyed by the trimmed, upper-cased GUID text, so " {abc}" and
    // "{ABC}" share one service; the maker receives the text as given. The unique_ptr the factory
    // returns is released into a shared_ptr that every settings snapshot holds.
    static QHash<QString, std::shared_ptr<const T>> cache;
    const QString key = AGUIDText.trimmed().toUpper();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::shared_ptr<const T>(AMake(AGUIDText).release()));
    return it.value();
}

// Only the ASCII range counts here: "é" or a full-width "Ａ" is not a letter for the spacing rules.
bool IsAsciiLetterOrDigit(QChar AChar)
{
    return AChar.unicode() < 128 && (TCharUtils::IsLetter(AChar) || TCharUtils::IsDigit(AChar));
}

bool IsDoubleByte(QChar AChar)
{
    return AChar.unicode() >= 128;
}

QString ReadText(TDomainObject *AObject, const QString &AField)
{
    return AObject->FieldByName(AField)->AsString();
}

// A NULL order reads as MinInt and is mapped to 0, the "no order" value that every caller tests
// for.
int ReadOrder(TDomainObject *AObject, const QString &AField)
{
    const int value = AObject->GetIntegerField(AField);
    return value == MinInt ? 0 : value;
}

// Writes only a different value, so that no handler runs for nothing; the empty text is NULL.
void WriteText(TDomainObject *AObject, const QString &AField, const QString &AValue)
{
    TField *field = AObject->FieldByName(AField);
    if (AValue.isEmpty())
    {
        if (!field->IsNull() && !field->AsString().isEmpty())
        {
            AObject->Edit();
            field->Clear();
        }
    }
    else if (field->IsNull() || field->AsString() != AValue)
    {
        AObject->Edit();
        field->SetAsString(AValue);
    }
}

// The raw value is compared, so a NULL order (MinInt) is unequal to 0, and writing 0 into a NULL
// order does edit the record.
void WriteOrder(TDomainObject *AObject, const QString &AField, int AValue)
{
    if (AObject->GetIntegerField(AField) != AValue)
    {
        AObject->Edit();
        AObject->SetIntegerField(AField, AValue);
    }
}

// Full-name orders run from 1 to MaxFullNameOrder; 0 means none, and a setting outside that range
// is skipped by the callers.
bool IsValidFullNameOrder(int AOrder)
{
    return AOrder >= 1 && AOrder <= TContactTypesUtils::MaxFullNameOrder;
}

bool IsValidTitleOrder(int AOrder)
{
    return AOrder >= 1 && AOrder <= TContactTypesUtils::MaxTitleOrder;
}

// The pieces of a western name cut at blanks and commas, empty pieces dropped; with more pieces
// than AMaxCount the last one keeps the rest of the text.
QStringList SplitWestern(const QString &AName, int AMaxCount)
{
    const auto isSeparator = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(','); };
    QStringList pieces;
    int i = 0;
    const int n = AName.size();
    while (i < n)
    {
        while (i < n && isSeparator(AName.at(i)))
            ++i;
        if (i >= n)
            break;
        if (pieces.size() == AMaxCount - 1)
        {
            int end = n;
            while (end > i && isSeparator(AName.at(end - 1)))
                --end;
            pieces.append(AName.mid(i, end - i));
            break;
        }
        const int start = i;
        while (i < n && !isSeparator(AName.at(i)))
            ++i;
        pieces.append(AName.mid(start, i - start));
    }
    return pieces;
}

// Keeps the list free of empty and repeated texts, so orders that compose the same name add it
// only once.
void AddSuggestion(QStringList &AList, const QString &AText)
{
    if (!AText.isEmpty() && !AList.contains(AText))
        AList.append(AText);
}
} // namespace

// Settings

namespace
{
// The top of a per-thread stack of TKept scopes, linked through FOuter; nullptr means FromOptions
// reads the live options.
thread_local TContactNameSettings::TKept *InnermostKept = nullptr;
} // namespace

// The snapshot is taken before this scope becomes the innermost, so a nested TKept copies the
// outer scope's snapshot instead of reading the options again.
TContactNameSettings::TKept::TKept() : FOuter(InnermostKept)
{
    FSettings = std::make_unique<TContactNameSettings>(FromOptions());
    InnermostKept = this;
}

// Pops back to the enclosing scope, so TKept objects must end in the reverse order of their
// creation, as stack objects do.
TContactNameSettings::TKept::~TKept()
{
    InnermostKept = FOuter;
}

TContactNameSettings TContactNameSettings::FromOptions()
{
    if (InnermostKept != nullptr)
        return *InnermostKept->FSettings;
    TOptions *options = TOptions::GetInstance();
    TContactNameSettings settings;
    settings.DefaultFullNameOrder = options->GetDefaultFullNameOrder();
    settings.DefaultEngFullNameOrder = options->GetDefaultEngFullNameOrder();
    settings.DefaultTitleOrder = options->GetDefaultContactTitleOrder();
    settings.EnterContactNameKind = options->GetEnterContactNameKind();
    settings.SurnameManager =
        SharedService<TSurnameManager>(options->GetSurnameManager(), &TSurnameManagerFactory::CreateSurnameManager);
    settings.AbbrArithmetic =
        SharedService<TAbbrArithmetic>(options->GetAbbrArithmetic(), &TAbbrArithmeticFactory::CreateAbbrArithmetic);
    return settings;
}

// Full name

TContactFullNameMgr::TContactFullNameMgr(TDomainObject *AContact, const TContactNameSettings &ASettings)
    : FContact(AContact), FSettings(ASettings)
{
    KQ_ASSERT(AContact != nullptr);
}

TContactNameParts TContactFullNameMgr::GetParts() const
{
    return {ReadText(FContact, FirstNameField), ReadText(FContact, MiddleNameField), ReadText(FContact, LastNameField)};
}

// Orders 2-4 and 7-9 put the surname first; 1, 5, 6 and 10 put the given name first.
bool TContactFullNameMgr::IsSurnameFirst(int AOrder)
{
    switch (AOrder)
    {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

// Orders 1-5 always put a blank between parts. Orders 6-10 are compact and add one only between
// ASCII letters or digits whose preceding character is not double-byte: "John"+"Smith" gives "John
// Smith", "王"+"小明" gives "王小明", and "李A"+"B" gives "李AB". An empty part leaves the text unchanged.
QString TContactFullNameMgr::AppendPart(const QString &AText, const QString &APart, int AOrder)
{
    if (APart.isEmpty())
        return AText;
    bool blank = false;
    if (!AText.isEmpty())
    {
        if (AOrder >= 1 && AOrder <= 5)
            blank = true;
        else
        {
            const int last = AText.size() - 1;
            const bool lastIsAlnum =
                IsAsciiLetterOrDigit(AText.at(last)) && (last == 0 || !IsDoubleByte(AText.at(last - 1)));
            blank = lastIsAlnum && IsAsciiLetterOrDigit(APart.at(0));
        }
    }
    return blank ? AText + QLatin1Char(' ') + APart : AText + APart;
}

// Orders 1/6 give first, middle, last; 5/10 give first, last and drop the middle name; 2/7 give
// last, first, middle; 4/9 give last, first; 3/8 give the surname, a comma, then first and middle.
// The second order of each pair is the compact spacing of AppendPart.
QString TContactFullNameMgr::Compose(const TContactNameParts &AParts, int AOrder)
{
    KQ_ASSERT(IsValidFullNameOrder(AOrder));
    QString text;
    switch (AOrder)
    {
    case 1:
    case 6:
        text = AppendPart(text, AParts.FirstName, AOrder);
        text = AppendPart(text, AParts.MiddleName, AOrder);
        text = AppendPart(text, AParts.LastName, AOrder);
        break;
    case 5:
    case 10:
        text = AppendPart(text, AParts.FirstName, AOrder);
        text = AppendPart(text, AParts.LastName, AOrder);
        break;
    case 2:
    case 7:
        text = AppendPart(text, AParts.LastName, AOrder);
        text = AppendPart(text, AParts.FirstName, AOrder);
        text = AppendPart(text, AParts.MiddleName, AOrder);
        break;
    case 4:
    case 9:
        text = AppendPart(text, AParts.LastName, AOrder);
        text = AppendPart(text, AParts.FirstName, AOrder);
        break;
    case 3:
    case 8:
        // The comma belongs to the surname, so the spaced order reads "Smith, John M" as its
        // caption "[姓氏], [名字] [中间名]" promises, and the compact one "Smith,John".
        text = AParts.LastName;
        if (!AParts.LastName.isEmpty() && !AParts.FirstName.isEmpty())
            text += QLatin1Char(',');
        text = AppendPart(text, AParts.FirstName, AOrder);
        text = AppendPart(text, AParts.MiddleName, AOrder);
        break;
    }
    return text;
}

namespace
{
// A name written in Chinese, Japanese or Korean characters takes the default order; any other
// (English, "María García", "Zoë") the western one.
bool IsEastAsianName(const QString &AText)
{
    const QList<uint> codes = AText.toUcs4();
    return std::any_of(codes.begin(), codes.end(), [](uint ACode) { return IsEastAsianLetter(ACode); });
}

// The words of a name written in Chinese, Japanese or Korean characters between blanks ("山田 太郎",
// "김 민수", "王 小明", the ideographic blank too), empty for a name of one word or one with a word
// in other letters ("Li Wei", "李 Wei"): those are cut as western names.
QStringList EastAsianWords(const QString &AName)
{
    // Words are split at ASCII blanks and the ideographic blank U+3000; inside a word the middle
    // dot U+00B7 and the katakana middle dot U+30FB are allowed beside the letters.
    static const QRegularExpression blanks(QStringLiteral("[ \\x{3000}]+"));
    const QStringList words = AName.split(blanks, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return {};
    for (const QString &word : words)
    {
        const QList<uint> codes = word.toUcs4();
        if (!std::all_of(codes.begin(), codes.end(),
                         [](uint ACode) { return IsEastAsianLetter(ACode) || ACode == 0x00B7 || ACode == 0x30FB; }))
            return {};
    }
    return words;
}

// Where the given name of a Japanese name written without a blank begins when it is in kana after a
// surname in kanji ("小林さくら", "田中ミドリ"); 0 for any other name. (Chinese names hold no kana.)
qsizetype KanaGivenNameAt(const QString &AName)
{
    // Walks the leading Han characters, joining surrogate pairs so that an ideograph outside the
    // Basic Multilingual Plane counts as one character.
    qsizetype start = 0;
    while (start < AName.size())
    {
        const QChar ch = AName.at(start);
        const bool pair = ch.isHighSurrogate() && start + 1 < AName.size();
        const char32_t code = pair ? QChar::surrogateToUcs4(ch, AName.at(start + 1)) : ch.unicode();
        if (QChar::script(code) != QChar::Script_Han)
            break;
        start += pair ? 2 : 1;
    }
    // A name with no leading Han character, or one made only of Han characters, has no kana given
    // name.
    if (start == 0 || start == AName.size())
        return 0;
    for (qsizetype i = start; i < AName.size(); ++i)
    {
        const QChar::Script script = AName.at(i).script();
        // (The prolonged sound mark "ー" is of no script of its own.)
        if (script != QChar::Script_Hiragana && script != QChar::Script_Katakana && AName.at(i) != QChar(0x30FC))
            return 0;
    }
    return start;
}

// The length of the surname a Korean name in Hangul written without a blank begins with: the
// two-syllable surnames (남궁민), else one syllable; 0 for a name not all in Hangul.
int KoreanSurnameLength(const QString &AName)
{
    // Example: "남궁민" gives 2 and "김민수" gives 1. A two-syllable surname needs at least one syllable
    // after it, so "남궁" alone gives 1.
    if (!std::all_of(AName.cbegin(), AName.cend(), [](QChar ACh) { return ACh.script() == QChar::Script_Hangul; }))
        return 0;
    static const QStringList twoSyllables{"남궁", "황보", "제갈", "선우", "독고", "사공", "서문", "동방"};
    return AName.size() >= 3 && twoSyllables.contains(AName.left(2)) ? 2 : 1;
}
} // namespace

// The parts are joined with blanks only to test them together: an East Asian letter in any part
// picks the default order, and otherwise the western default is used.
int TContactFullNameMgr::ChooseOrder(const TContactNameParts &AParts, const TContactNameSettings &ASettings)
{
    const QString joined = AParts.FirstName + QLatin1Char(' ') + AParts.MiddleName + QLatin1Char(' ') + AParts.LastName;
    return IsEastAsianName(joined) ? ASettings.DefaultFullNameOrder : ASettings.DefaultEngFullNameOrder;
}

// The candidates are tried in turn, and the first valid order whose composition equals the full
// name wins. For a non-East Asian name the western default comes first, then the default, then
// 1..MaxFullNameOrder. With parts John and Smith and no middle name, "Smith John" matches order 2
// before order 4, unless a default matches first. The result is 0 for an empty name or when no
// order fits.
int TContactFullNameMgr::DetectOrder(const QString &AFullName, const TContactNameParts &AParts,
                                     const TContactNameSettings &ASettings)
{
    if (AFullName.isEmpty())
        return 0;
    QList<int> candidates;
    if (!IsEastAsianName(AFullName))
        candidates.append(ASettings.DefaultEngFullNameOrder);
    candidates.append(ASettings.DefaultFullNameOrder);
    for (int order = 1; order <= TContactTypesUtils::MaxFullNameOrder; ++order)
        candidates.append(order);
    for (int order : candidates)
        if (IsValidFullNameOrder(order) && Compose(AParts, order) == AFullName)
            return order;
    return 0;
}

bool TContactFullNameMgr::Split(const QString &AFullName, int AOrder, const TContactNameSettings &ASettings,
                                TContactNameParts &AParts)
{
    const QString name = AFullName.trimmed();
    // Split works only under name-entry kind 1; it returns false otherwise, and the caller then
    // keeps the parts as they are.
    if (ASettings.EnterContactNameKind != 1 || name.isEmpty())
        return false;

    // An East Asian name between blanks is cut at them, its surname on the side the order puts it
    // (first in the default order): "山田 太郎" is 山田 and 太郎.
    const QStringList eastAsianWords = EastAsianWords(name);
    // Western means no East Asian words and either no East Asian letter at all or a blank or
    // comma: "Li Wei" and "李 Wei" are both cut as western names.
    const bool western = eastAsianWords.isEmpty() &&
                         (!IsEastAsianName(name) || name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char(',')));
    if (western)
    {
        int order = AOrder;
        // A name read as western is never cut by the East Asian default order; no order, or that
        // order, is replaced by the western default.
        if (order == 0 || order == ASettings.DefaultFullNameOrder)
            order = ASettings.DefaultEngFullNameOrder;
        // A comma after the first word is the surname's ("Smith, John M"), whatever the order.
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        // Example: "Smith, John M" under order 1 is switched to order 3, giving first John, middle
        // M and surname Smith. "Mary Ann, Smith" keeps its order, because its first word has a
        // blank before the comma.
        if (comma > 0 && !name.left(comma).trimmed().contains(QLatin1Char(' ')) && !IsSurnameFirst(order))
            order = 3;
        const bool threeParts = order == 1 || order == 2 || order == 3 || order == 6 || order == 7 || order == 8;
        const QStringList pieces = SplitWestern(name, threeParts ? 3 : 2);
        // A part that the typed name lacks is cleared: the parts must compose back to that name.
        if (pieces.size() == 3)
        {
            if (order == 1 || order == 6)
                AParts = {pieces.at(0), pieces.at(1), pieces.at(2)};
            else
                AParts = {pieces.at(1), pieces.at(2), pieces.at(0)};
        }
        else
        {
            const QString one = pieces.value(0);
            const QString two = pieces.value(1);
            if (IsSurnameFirst(order))
                AParts = {two, QString(), one};
            else
                AParts = {one, QString(), two};
        }
        return true;
    }

    int order = AOrder;
    // The mirror of the western case: no order, or the western default, is replaced by the East
    // Asian default.
    if (order == 0 || order == ASettings.DefaultEngFullNameOrder)
        order = ASettings.DefaultFullNameOrder;
    const bool surnameFirst = IsSurnameFirst(order);
    // Example: "山田 太郎" under a surname-first order gives surname 山田 and given name 太郎; under a
    // given-name-first order the last word is the surname and the words before it, rejoined with
    // blanks, are the given name.
    if (!eastAsianWords.isEmpty())
    {
        const qsizetype last = eastAsianWords.size() - 1;
        AParts = surnameFirst ? TContactNameParts{eastAsianWords.mid(1).join(QLatin1Char(' ')), QString(),
                                                  eastAsianWords.first()}
                              : TContactNameParts{eastAsianWords.first(last).join(QLatin1Char(' ')), QString(),
                                                  eastAsianWords.last()};
        return true;
    }
    // The surname length is 1 unless a rule says otherwise. Kana and Hangul are cut only when the
    // surname comes first; otherwise the surname manager is asked for the longest known surname,
    // up to its maximum length, taken from the side the order puts the surname on. For example, if
    // the manager knows 欧阳, "欧阳修" under a surname-first order is cut as 欧阳 and 修.
    int surnameLength = 1;
    if (const qsizetype kana = KanaGivenNameAt(name); kana > 0 && surnameFirst)
        surnameLength = int(kana);
    else if (const int korean = KoreanSurnameLength(name); korean > 0 && surnameFirst)
        surnameLength = korean;
    else if (ASettings.SurnameManager)
    {
        const int maxLength = qMin(ASettings.SurnameManager->GetMaxSurnameLength(), name.size());
        for (int length = maxLength; length >= 1; --length)
        {
            const QString candidate = surnameFirst ? name.left(length) : name.right(length);
            if (ASettings.SurnameManager->IsSurname(candidate))
            {
                surnameLength = length;
                break;
            }
        }
    }
    const QString surname = surnameFirst ? name.left(surnameLength) : name.right(surnameLength);
    const QString givenName = surnameFirst ? name.mid(surnameLength) : name.left(name.size() - surnameLength);
    AParts = {givenName, QString(), surname};
    return true;
}

// A full name made only of ASCII characters gets no abbreviation. Each entry is wrapped in
// semicolons. With a surname manager and an order, each abbreviation of the surname is joined with
// those of the given and middle names on the order's side: surname abbreviations "x" and "y" with
// a given-name abbreviation "ab" under a surname-first order give ";xab;yab;". Without a manager
// or an order, the whole full name is abbreviated.
QString TContactFullNameMgr::GetAbbr(const QString &AFullName, const TContactNameParts &AParts, int AOrder,
                                     const TContactNameSettings &ASettings)
{
    // Western names are found by their letters; without an algorithm there are no initials.
    if (!TStrUtils::ContainsNonAsciiChar(AFullName) || !ASettings.AbbrArithmetic)
        return QString();
    const TAbbrArithmetic &arithmetic = *ASettings.AbbrArithmetic;
    QString result;
    if (ASettings.SurnameManager && AOrder != 0)
    {
        KQ_ASSERT(IsValidFullNameOrder(AOrder));
        const QString a = arithmetic.GetAbbr(AParts.FirstName);
        const QString b = arithmetic.GetAbbr(AParts.MiddleName);
        QStringList surnames = ASettings.SurnameManager->GetSurnameAbbrs(AParts.LastName);
        if (surnames.isEmpty())
            surnames.append(arithmetic.GetAbbr(AParts.LastName));
        const bool surnameFirst = IsSurnameFirst(AOrder);
        for (const QString &s : surnames)
            result += QLatin1Char(';') + (surnameFirst ? s + a + b : a + b + s);
    }
    else
        result = QLatin1Char(';') + arithmetic.GetAbbr(AFullName);
    if (!result.isEmpty())
        result += QLatin1Char(';');
    return result;
}

void TContactFullNameMgr::ComposeFullName()
{
    // When all parts are empty the full name is cleared, and the order is left as it was.
    const TContactNameParts parts = GetParts();
    if (parts.FirstName.isEmpty() && parts.MiddleName.isEmpty() && parts.LastName.isEmpty())
    {
        WriteText(FContact, FullNameField, QString());
        return;
    }
    int order = ReadOrder(FContact, FullNameOrderField);
    if (order == 0)
    {
        order = ChooseOrder(parts, FSettings);
        // The order goes first: the abbreviations computed when the full name changes use it.
        WriteOrder(FContact, FullNameOrderField, order);
    }
    WriteText(FContact, FullNameField, Compose(parts, order));
}

void TContactFullNameMgr::DetectFullNameOrder()
{
    // An empty full name leaves the order as it was; a full name that no order composes from the
    // parts gets order 0.
    const QString fullName = ReadText(FContact, FullNameField);
    if (fullName.isEmpty())
        return;
    WriteOrder(FContact, FullNameOrderField, DetectOrder(fullName, GetParts(), FSettings));
}

void TContactFullNameMgr::SplitFullName()
{
    // Split starts from the current parts, so when it returns false nothing is written and the
    // parts stay as they were.
    TContactNameParts parts = GetParts();
    if (!Split(ReadText(FContact, FullNameField), ReadOrder(FContact, FullNameOrderField), FSettings, parts))
        return;
    WriteText(FContact, FirstNameField, parts.FirstName);
    WriteText(FContact, MiddleNameField, parts.MiddleName);
    WriteText(FContact, LastNameField, parts.LastName);
}

void TContactFullNameMgr::UpdateFullNameAbbr()
{
    WriteText(
        FContact, FullNameAbbrField,
        GetAbbr(ReadText(FContact, FullNameField), GetParts(), ReadOrder(FContact, FullNameOrderField), FSettings));
}

// The default order's composition is listed first, then every order's; with an empty middle name,
// orders 1 and 5 compose the same text, which is listed once.
void TContactFullNameMgr::GetFullNameSuggestions(QStringList &AList) const
{
    AList.clear();
    const TContactNameParts parts = GetParts();
    if (IsValidFullNameOrder(FSettings.DefaultFullNameOrder))
        AddSuggestion(AList, Compose(parts, FSettings.DefaultFullNameOrder));
    for (int order = 1; order <= TContactTypesUtils::MaxFullNameOrder; ++order)
        AddSuggestion(AList, Compose(parts, order));
}

// Title

TContactTitleMgr::TContactTitleMgr(TDomainObject *AContact, const TContactNameSettings &ASettings)
    : FContact(AContact), FSettings(ASettings)
{
    KQ_ASSERT(AContact != nullptr);
}

// Order 1 is the full name, 2 the company, 3 "full name, company", 4 "company, full name", and any
// higher order the nickname. The join drops the ", " when one side is empty, so order 3 with no
// company is just the full name.
QString TContactTitleMgr::Compose(int AOrder, const QString &AFullName, const QString &ACompany,
                                  const QString &ANickname)
{
    KQ_ASSERT(IsValidTitleOrder(AOrder));
    const auto join = [](const QString &A, const QString &B) {
        if (A.isEmpty())
            return B;
        if (B.isEmpty())
            return A;
        return A + QStringLiteral(", ") + B;
    };
    switch (AOrder)
    {
    case 1:
        return AFullName;
    case 2:
        return ACompany;
    case 3:
        return join(AFullName, ACompany);
    case 4:
        return join(ACompany, AFullName);
    default:
        return ANickname;
    }
}

// Tries the default order first, then 1..MaxTitleOrder, and returns the first one whose
// composition equals the title: "Acme, John Smith" with company Acme and full name John Smith
// gives 4. A title that matches none gets 0.
int TContactTitleMgr::DetectOrder(const QString &ATitle, const QString &AFullName, const QString &ACompany,
                                  const QString &ANickname, const TContactNameSettings &ASettings)
{
    QList<int> candidates{ASettings.DefaultTitleOrder};
    for (int order = 1; order <= TContactTypesUtils::MaxTitleOrder; ++order)
        candidates.append(order);
    for (int order : candidates)
        if (IsValidTitleOrder(order) && Compose(order, AFullName, ACompany, ANickname) == ATitle)
            return order;
    return 0;
}

// Same rule as the full name's abbreviation: empty for a title made only of ASCII characters,
// otherwise one abbreviation wrapped as ";abbr;".
QString TContactTitleMgr::GetAbbr(const QString &ATitle, const TContactNameSettings &ASettings)
{
    if (!TStrUtils::ContainsNonAsciiChar(ATitle) || !ASettings.AbbrArithmetic)
        return QString();
    const QString abbr = ASettings.AbbrArithmetic->GetAbbr(ATitle);
    return abbr.isEmpty() ? QString() : QLatin1Char(';') + abbr + QLatin1Char(';');
}

void TContactTitleMgr::ComposeTitle()
{
    // Order 0 marks a title that matches no composition; it is left as the user typed it when the
    // name, company or nickname changes.
    const int order = ReadOrder(FContact, TitleOrderField);
    if (order == 0)
        return;
    WriteText(FContact, TitleField,
              Compose(order, ReadText(FContact, FullNameField), ReadText(FContact, CompanyField),
                      ReadText(FContact, NicknameField)));
}

void TContactTitleMgr::DetectTitleOrder()
{
    // Writing 0 for a title that matches no order is what keeps ComposeTitle from overwriting it
    // later.
    WriteOrder(FContact, TitleOrderField,
               DetectOrder(ReadText(FContact, TitleField), ReadText(FContact, FullNameField),
                           ReadText(FContact, CompanyField), ReadText(FContact, NicknameField), FSettings));
}

void TContactTitleMgr::UpdateTitleAbbr()
{
    WriteText(FContact, TitleAbbrField, GetAbbr(ReadText(FContact, TitleField), FSettings));
}

void TContactTitleMgr::GetTitleSuggestions(QStringList &AList) const
{
    AList.clear();
    const QString fullName = ReadText(FContact, FullNameField);
    const QString company = ReadText(FContact, CompanyField);
    const QString nickname = ReadText(FContact, NicknameField);
    if (IsValidTitleOrder(FSettings.DefaultTitleOrder))
        AddSuggestion(AList, Compose(FSettings.DefaultTitleOrder, fullName, company, nickname));
    for (int order = 1; order <= TContactTypesUtils::MaxTitleOrder; ++order)
        AddSuggestion(AList, Compose(order, fullName, company, nickname));
}

// Field relations

TContactFieldRelations::TContactFieldRelations(TDomainObject *AContact) : FContact(AContact)
{
    KQ_ASSERT(AContact != nullptr);
    const TMethod<> composeFullName(this, &TContactFieldRelations::ComposeFullName);
    const TMethod<> detectFullNameOrder(this, &TContactFieldRelations::DetectFullNameOrder);
    const TMethod<> splitFullName(this, &TContactFieldRelations::SplitFullName);
    const TMethod<> updateFullNameAbbr(this, &TContactFieldRelations::UpdateFullNameAbbr);
    const TMethod<> composeTitle(this, &TContactFieldRelations::ComposeTitle);
    const TMethod<> detectTitleOrder(this, &TContactFieldRelations::DetectTitleOrder);
    const TMethod<> updateTitleAbbr(this, &TContactFieldRelations::UpdateTitleAbbr);

    // Changing any part, or the order itself, composes the full name again.
    for (const QString &field : {FirstNameField, MiddleNameField, LastNameField, FullNameOrderField})
        AContact->AddFieldChangeHandler(field, composeFullName);
    AContact->AddFieldChangeHandler(FullNameField, composeTitle);
    AContact->AddFieldChangeHandler(FullNameField, detectFullNameOrder);
    AContact->AddFieldChangeHandler(FullNameField, splitFullName);
    AContact->AddFieldChangeHandler(FullNameField, updateFullNameAbbr);
    for (const QString &field : {CompanyField, NicknameField, TitleOrderField})
        AContact->AddFieldChangeHandler(field, composeTitle);
    // A typed title finds its order again and refreshes its abbreviation.
    AContact->AddFieldChangeHandler(TitleField, detectTitleOrder);
    AContact->AddFieldChangeHandler(TitleField, updateTitleAbbr);

    // Parts typed one by one compose the full name without splitting it again, and a full name
    // typed as a whole is split without being composed again.
    AContact->AddExclusiveHandlerPair(splitFullName, composeFullName);
    AContact->AddExclusiveHandlerPair(detectFullNameOrder, composeFullName);
    AContact->AddExclusiveHandlerPair(detectTitleOrder, composeTitle);
}

void TContactFieldRelations::ComposeFullName()
{
    // Composing writes the order before the full name, and the order's change handler is this same
    // method; the flag makes that nested call return at once. The rollback clears the flag again
    // however the call ends.
    if (FInComposeFullName)
        return;
    const QScopedValueRollback<bool> guard(FInComposeFullName, true);
    TContactFullNameMgr(FContact, TContactNameSettings::FromOptions()).ComposeFullName();
}

void TContactFieldRelations::DetectFullNameOrder()
{
    TContactFullNameMgr(FContact, TContactNameSettings::FromOptions()).DetectFullNameOrder();
}

void TContactFieldRelations::SplitFullName()
{
    // While FKeepNameParts is set, a changed full name leaves the parts untouched.
    if (FKeepNameParts)
        return;
    TContactFullNameMgr(FContact, TContactNameSettings::FromOptions()).SplitFullName();
}

void TContactFieldRelations::UpdateFullNameAbbr()
{
    TContactFullNameMgr(FContact, TContactNameSettings::FromOptions()).UpdateFullNameAbbr();
}

void TContactFieldRelations::ComposeTitle()
{
    // The flag makes a nested call that arrives while a title is being composed return at once, so
    // one composition runs at a time.
    if (FInComposeTitle)
        return;
    const QScopedValueRollback<bool> guard(FInComposeTitle, true);
    TContactTitleMgr(FContact, TContactNameSettings::FromOptions()).ComposeTitle();
}

void TContactFieldRelations::DetectTitleOrder()
{
    TContactTitleMgr(FContact, TContactNameSettings::FromOptions()).DetectTitleOrder();
}

void TContactFieldRelations::UpdateTitleAbbr()
{
    TContactTitleMgr(FContact, TContactNameSettings::FromOptions()).UpdateTitleAbbr();
}

namespace
{
// A text column as the handlers leave it: its text, and whether they wrote it (an empty text they
// write is NULL).
struct TWrittenText
{
    QString Text;
    bool Written = false;
    // WriteText on the value: only a different text is written.
    void Write(const QString &AValue)
    {
        // The value is compared with the text as last written here, not as first read, so writing
        // back the original text after a change still counts as written.
        if (AValue != Text)
        {
            Text = AValue;
            Written = true;
        }
    }
};

bool HasNoParts(const TContactNameParts &AParts)
{
    return AParts.FirstName.isEmpty() && AParts.MiddleName.isEmpty() && AParts.LastName.isEmpty();
}
} // namespace

void TContactFieldRelations::SetGivenName(const TContactNameParts &AParts, const QString &AFullName)
{
    // At least one part must be given. All columns are read once and the handler chain is replayed
    // on local copies; the record is then written in a single update.
    KQ_ASSERT(!HasNoParts(AParts));
    const TContactNameSettings settings = TContactNameSettings::FromOptions();
    const auto text = [this](const QString &AField) { return ReadText(FContact, AField); };
    TContactNameParts parts{text(FirstNameField), text(MiddleNameField), text(LastNameField)};
    TWrittenText fullName{text(FullNameField)};
    TWrittenText title{text(TitleField)};
    // The raw value is kept so that NULL (MinInt) and 0 stay distinct: writing 0 over NULL counts
    // as a change, as in WriteOrder.
    int order = FContact->GetIntegerField(FullNameOrderField); // MinInt: NULL
    bool orderWritten = false;
    const int titleOrder = ReadOrder(FContact, TitleOrderField);
    const QString company = text(CompanyField);
    const QString nickname = text(NicknameField);
    const auto writeOrder = [&](int AValue) {
        if (order != AValue)
        {
            order = AValue;
            orderWritten = true;
        }
    };
    // The abbreviation is computed from the full name, the parts and the order of the last change
    // of the full name.
    bool abbrDue = false;
    TContactNameParts abbrParts;
    int abbrOrder = 0;
    // What a change of the full name sets off: the title is composed again (its order is not
    // detected meanwhile), the order detected when the full name is given, the abbreviation.
    const auto fullNameChanged = [&](bool ADetectOrder) {
        if (titleOrder != 0)
            title.Write(TContactTitleMgr::Compose(titleOrder, fullName.Text, company, nickname));
        if (ADetectOrder)
            writeOrder(TContactFullNameMgr::DetectOrder(fullName.Text, parts, settings));
        abbrDue = true;
        abbrParts = parts;
        abbrOrder = order == MinInt ? 0 : order;
    };
    // What a part typed sets off: the full name composed of the parts (split and order detection
    // wait meanwhile), its order chosen first when it has none.
    const auto setPart = [&](QString &APart, const QString &AValue) {
        if (APart == AValue)
            return;
        APart = AValue;
        QString composed;
        if (!HasNoParts(parts))
        {
            if (order == MinInt || order == 0)
                writeOrder(TContactFullNameMgr::ChooseOrder(parts, settings));
            composed = TContactFullNameMgr::Compose(parts, order);
        }
        if (composed != fullName.Text)
        {
            fullName.Write(composed);
            fullNameChanged(false);
        }
    };
    // The parts are applied one at a time, first, middle and last, each composing the full name as
    // a keystroke would, so the order is chosen from the parts present at the first change.
    setPart(parts.FirstName, AParts.FirstName);
    setPart(parts.MiddleName, AParts.MiddleName);
    setPart(parts.LastName, AParts.LastName);
    // A full name given with its parts is kept as given, not split into them.
    if (!AFullName.isEmpty() && AFullName != fullName.Text)
    {
        fullName.Write(AFullName);
        fullNameChanged(true);
    }

    // The update is ended by the scope guard even if a write throws, so the record never stays
    // inside an update.
    FContact->BeginUpdate();
    const TScopeExit endUpdate([this] { FContact->EndUpdate(); });
    FContact->Edit();
    // The parts as the record's setters write them; the derived columns as WriteText does.
    const auto writePart = [this](const QString &AField, const QString &AValue) {
        if (ReadText(FContact, AField) != AValue)
            FContact->FieldByName(AField)->SetAsString(AValue);
    };
    writePart(FirstNameField, AParts.FirstName);
    writePart(MiddleNameField, AParts.MiddleName);
    writePart(LastNameField, AParts.LastName);
    // The order is written only when the replay changed it, and before the derived columns.
    if (orderWritten)
        FContact->SetIntegerField(FullNameOrderField, order);
    const auto writeDerived = [this](const QString &AField, const TWrittenText &AText) {
        if (AText.Written)
            WriteText(FContact, AField, AText.Text);
    };
    writeDerived(FullNameField, fullName);
    writeDerived(TitleField, title);
    // The abbreviation uses the final full name with the parts and order recorded at its last
    // change.
    if (abbrDue)
        WriteText(FContact, FullNameAbbrField,
                  TContactFullNameMgr::GetAbbr(fullName.Text, abbrParts, abbrOrder, settings));
    // The title's abbreviation is refreshed only when the replay rewrote the title.
    if (title.Written)
        WriteText(FContact, TitleAbbrField, TContactTitleMgr::GetAbbr(title.Text, settings));
}
