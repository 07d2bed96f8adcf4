#include "shell/importexport/LabelledValueRouter.h"

#include "foundation/domain/kqDomainBase.h"
#include "model/contacts/ContactFieldGroups.h"
#include "model/contacts/ContactHeaderReader.h"

#include <QMap>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace
{
using TGroups = TContactFieldGroups;

const QStringList &MobileFields()
{
    return TGroups::Mobiles();
}
const QStringList &HomePhoneFields()
{
    return TGroups::HomePhones();
}
const QStringList &WorkPhoneFields()
{
    return TGroups::BusinessPhones();
}
const QStringList &EmailFields()
{
    return TGroups::Emails();
}

bool ContainsField(const QStringList &AFields, const QString &AField)
{
    return TGroups::Contains(AFields, AField);
}

// The kind of a field for the groups, false when it is of none.
bool KindOfField(const QString &AField, TGroupKind &AKind)
{
    if (ContainsField(TGroups::Phones(), AField))
        AKind = TGroupKind::Phone;
    else if (ContainsField(EmailFields(), AField))
        AKind = TGroupKind::Email;
    else if (ContainsField(TGroups::WebPages(), AField))
        AKind = TGroupKind::Web;
    else if (TGroups::IsAddressField(AField))
        AKind = TGroupKind::Address;
    else if (ContainsField(TGroups::IMs(), AField))
        AKind = TGroupKind::IM;
    else
        return false;
    return true;
}

// The values of a cell: one, or several separated by ":::".
QStringList SplitPacked(const QString &AText)
{
    QStringList values;
    for (const QString &part : AText.split(QLatin1String(":::")))
        values << part.trimmed();
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values;
}

// Whether a text can be one value of the kind in a list: an e-mail address holds an "@", a number
// at least five digits.
bool LooksLikeOne(TGroupKind AKind, const QString &AText)
{
    if (AKind == TGroupKind::Email)
        return AText.contains(QLatin1Char('@'));
    if (AKind == TGroupKind::Phone)
        return std::count_if(AText.cbegin(), AText.cend(), [](QChar AChar) { return AChar.isDigit(); }) >= 5;
    // A web address may hold any of the separators itself.
    return false;
}

// An e-mail address written with the name it is shown by ("张三 <zs@example.cn>") is the address.
QString BareAddress(const QString &AText)
{
    static const QRegularExpression named(QStringLiteral("^[^<>@]*<\\s*([^<>\\s@]+@[^<>\\s@]+)\\s*>$"));
    const QRegularExpressionMatch match = named.match(AText);
    return match.hasMatch() ? match.captured(1) : AText;
}

// The values of a cell of e-mail addresses or numbers: also a list separated by ";",
// "；", ",", "，", "、" or line breaks, as long as each item is a value of the kind (a number with
// its extension after a comma stays one number). Empty items are dropped.
QStringList SplitItems(TGroupKind AKind, const QString &AText)
{
    // Most cells hold one value or none: no separator, no split.
    const auto isSeparator = [](QChar AChar) {
        switch (AChar.unicode())
        {
        case ':':
        case ';':
        case ',':
        case '\r':
        case '\n':
        case 0xFF1B: // ；
        case 0xFF0C: // ，
        case 0x3001: // 、
            return true;
        default:
            return false;
        }
    };
    if (std::none_of(AText.cbegin(), AText.cend(), isSeparator))
    {
        const QString value = AText.trimmed();
        return value.isEmpty() ? QStringList() : QStringList{value};
    }
    static const QRegularExpression separators(QStringLiteral("\\s*(?::::|[;；,，、\\r\\n])\\s*"));
    QStringList values;
    for (const QString &packed : SplitPacked(AText))
    {
        QStringList items = packed.split(separators, Qt::SkipEmptyParts);
        if (items.size() > 1 &&
            std::all_of(items.cbegin(), items.cend(), [&](const QString &AItem) { return LooksLikeOne(AKind, AItem); }))
            values << items;
        else if (!packed.isEmpty())
            values << packed;
    }
    return values;
}

// The values of a cell as SplitItems reads them; an e-mail address with the name it is shown by
// ("张三 <zs@example.cn>", "\"Smith, Ann\" <ann@example.com>", whose quoted name may hold a
// separator) is the address alone.
QStringList SplitList(TGroupKind AKind, const QString &AText)
{
    if (AKind != TGroupKind::Email || !AText.contains(QLatin1Char('<')))
        return SplitItems(AKind, AText);
    static const QRegularExpression quotedName(QStringLiteral("\"[^\"]*\"\\s*(?=<)"));
    QString text = AText;
    text.remove(quotedName);
    QStringList values;
    for (const QString &value : SplitItems(AKind, text))
        values << BareAddress(value);
    return values;
}

// A label as the file writes it ("* Home", "Work", "Mobile"), in lower case, without the mark of
// the primary value.
QString PlainLabel(const QString &ALabel)
{
    QString label = ALabel.trimmed();
    while (label.startsWith(QLatin1Char('*')))
        label = label.mid(1).trimmed();
    return label.toLower();
}

// The fields of the group a field belongs to, in their order.
QStringList FamilyOf(const QString &AField)
{
    for (const QStringList *family : {&TGroups::Mobiles(), &TGroups::HomePhones(), &TGroups::BusinessPhones(),
                                      &TGroups::Faxes(), &TGroups::Emails(), &TGroups::WebPages(), &TGroups::IMs()})
        if (ContainsField(*family, AField))
            return *family;
    return {AField};
}

// A file writes a few labels over and over: each is read once per run of a thread (the cache is
// dropped when a file writes unusually many).
template <class TValue, class TRead> TValue Cached(QHash<QString, TValue> &ACache, const QString &AKey, TRead ARead)
{
    const auto it = ACache.constFind(AKey);
    if (it != ACache.cend())
        return it.value();
    if (ACache.size() > 1000)
        ACache.clear();
    return ACache.insert(AKey, ARead()).value();
}

TContactHeaderReader::TLabel LabelOf(const QString &ALabel)
{
    thread_local QHash<QString, TContactHeaderReader::TLabel> cache;
    return Cached(cache, ALabel, [&] { return TContactHeaderReader::LabelOf(ALabel); });
}

bool IsWorkLabel(const QString &ALabel)
{
    const TContactHeaderReader::TLabel label = LabelOf(ALabel);
    return label == TContactHeaderReader::TLabel::Work || label == TContactHeaderReader::TLabel::Main;
}

bool IsHomeLabel(const QString &ALabel)
{
    return LabelOf(ALabel) == TContactHeaderReader::TLabel::Home;
}

// The label of a group's value: the one of the same place in the label cell, else its last.
QString LabelAt(const QStringList &ALabels, int AIndex)
{
    return ALabels.isEmpty() ? QString() : PlainLabel(ALabels.at(std::min<int>(AIndex, ALabels.size() - 1)));
}

// The phone fields a labelled number goes to, in order of preference, by the reading of its label
// that serves the headers of columns too; AMapped is the field the mapping gave its column (it stands for
// numbers whose label names no kind).
QStringList PhoneFieldsOfLabel(const QString &ALabel, const QString &AMapped)
{
    thread_local QHash<QString, QStringList> cache;
    QStringList fields =
        Cached(cache, ALabel, [&] { return TContactHeaderReader::PhoneFieldsOf(ALabel, false, true); });
    if (fields.isEmpty())
        fields = FamilyOf(AMapped);
    // Then any free phone of the three kinds.
    for (const QStringList *family : {&MobileFields(), &HomePhoneFields(), &WorkPhoneFields()})
        for (const QString &field : *family)
            if (!fields.contains(field))
                fields << field;
    return fields;
}

bool IsFieldFree(TDomainObject *AInfo, const QString &AField)
{
    TField *field = AInfo->FieldByName(AField);
    return field->IsNull() || field->AsString().isEmpty();
}
} // namespace

QList<int> TLabelledValueRouter::Prepare(const QStringList &AHeaders, const QStringList &ATargets)
{
    static const QRegularExpression header(
        QStringLiteral("^(e-?mail|phone|address|website|web page)\\s*(\\d+)\\s*-\\s*(type|label|value|formatted|"
                       "street|city|po box|region|postal code|country|extended address)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Phone managers write the type column before its value: "电话1类型", "电话1"; an address is one
    // text ("地址1").
    static const QRegularExpression chineseHeader(
        QStringLiteral("^(电话|邮箱|电子邮件|电子邮箱|地址|网址|网站|主页)\\s*(\\d+)\\s*(类型|标签)?$"));
    // In the order of kind and number, so that the first e-mail of a file is its first.
    QMap<QPair<int, int>, TLabelledGroup> groups;
    for (int i = 0; i < AHeaders.size(); ++i)
    {
        const QString trimmed = AHeaders.at(i).trimmed();
        QRegularExpressionMatch match = header.match(trimmed);
        TGroupKind kind = TGroupKind::Phone;
        QString part;
        if (match.hasMatch())
        {
            const QString name = match.captured(1).toLower();
            kind = name.startsWith(QLatin1Char('e'))  ? TGroupKind::Email
                   : name == QLatin1String("phone")   ? TGroupKind::Phone
                   : name == QLatin1String("address") ? TGroupKind::Address
                                                      : TGroupKind::Web;
            part = match.captured(3).toLower();
        }
        else if ((match = chineseHeader.match(trimmed)).hasMatch())
        {
            const QString name = match.captured(1);
            kind = name == QStringLiteral("电话")        ? TGroupKind::Phone
                   : name == QStringLiteral("地址")      ? TGroupKind::Address
                   : name.contains(QStringLiteral("邮")) ? TGroupKind::Email
                                                         : TGroupKind::Web;
            part = !match.captured(3).isEmpty()  ? QStringLiteral("label")
                   : kind == TGroupKind::Address ? QStringLiteral("street")
                                                 : QStringLiteral("value");
        }
        else
            continue;
        TLabelledGroup &group = groups[{int(kind), match.captured(2).toInt()}];
        group.Kind = kind;
        if (part == QLatin1String("type") || part == QLatin1String("label"))
        {
            if (group.LabelColumn < 0)
                group.LabelColumn = i;
            continue;
        }
        const QString target = ATargets.value(i);
        TGroupKind targetKind;
        if (kind == TGroupKind::Address)
        {
            // A part the user took out of the mapping stays out; the formatted address is the
            // parts again and stands in only for a record without them.
            if (part == QLatin1String("formatted") ? !target.isEmpty()
                                                   : !KindOfField(target, targetKind) || targetKind != kind)
                continue;
            if (part != QLatin1String("formatted") && group.MappedField.isEmpty())
            {
                group.MappedField = target;
                group.MappedHome = target.startsWith(QLatin1String("C_Home"), Qt::CaseInsensitive);
            }
            group.Parts.insert(part, i);
        }
        else if (part == QLatin1String("value") && KindOfField(target, targetKind) && targetKind == kind)
        {
            group.ValueColumn = i;
            group.MappedField = target;
        }
    }
    QList<int> columns;
    for (const TLabelledGroup &group : std::as_const(groups))
    {
        const bool hasValues =
            group.Kind == TGroupKind::Address ? !group.MappedField.isEmpty() : group.ValueColumn >= 0;
        if (group.LabelColumn < 0 || !hasValues)
            continue;
        FGroups.append(group);
        columns << group.LabelColumn;
        if (group.ValueColumn >= 0)
            columns << group.ValueColumn;
        for (int column : group.Parts)
            columns << column;
    }
    // The other columns of e-mail addresses, numbers and web pages: a cell may hold several.
    for (int i = 0; i < ATargets.size(); ++i)
    {
        TGroupKind kind;
        if (columns.contains(i) || !KindOfField(ATargets.at(i), kind) || kind == TGroupKind::Address)
            continue;
        FLists.append({i, QStringList{ATargets.at(i)} + FamilyOf(ATargets.at(i)), kind});
        columns << i;
    }
    return columns;
}

void TLabelledValueRouter::Route(IImportDataProvider *AProvider, TDomainObject *AInfo,
                                 const TImportRouteSink &ASink) const
{
    // Each column's first value goes to the field of its mapping (a labelled one: the first field
    // its label names) while that is free. Only then do the values over (the others of a cell, one
    // whose field is taken) go to the free fields of their kind, in the order of the file: a value
    // over never takes the field the mapping gives a column further on.
    QVarLengthArray<QStringList, 8> listValues;
    for (const TListColumn &list : FLists)
    {
        QStringList values = SplitList(list.Kind, AProvider->GetFieldValue(list.Column));
        if (!values.isEmpty() && IsFieldFree(AInfo, list.Fields.first()))
            ASink.Place(list.Fields.first(), values.takeFirst(), list.Column);
        listValues.append(values);
    }
    struct TGroupValues
    {
        QStringList Labels;
        QStringList Values;
        // The value placed by the first pass, else -1.
        int Placed = -1;
    };
    QVarLengthArray<TGroupValues, 8> groupValues;
    for (const TLabelledGroup &group : FGroups)
    {
        TGroupValues &record = groupValues.emplace_back();
        record.Labels = SplitPacked(AProvider->GetFieldValue(group.LabelColumn));
        const auto labelAt = [&](int AIndex) { return LabelAt(record.Labels, AIndex); };
        if (group.Kind == TGroupKind::Address)
        {
            RouteAddress(group, AProvider, AInfo, ASink, labelAt, true, record.Placed);
            continue;
        }
        record.Values = SplitList(group.Kind, AProvider->GetFieldValue(group.ValueColumn));
        const auto first = std::find_if(record.Values.cbegin(), record.Values.cend(),
                                        [](const QString &AValue) { return !AValue.isEmpty(); });
        if (first == record.Values.cend())
            continue;
        const int index = int(first - record.Values.cbegin());
        const QStringList fields = FieldsOf(group, labelAt(index));
        if (!fields.isEmpty() && IsFieldFree(AInfo, fields.first()))
        {
            ASink.Place(fields.first(), *first, group.ValueColumn);
            record.Placed = index;
        }
    }

    // The values over.
    for (int l = 0; l < FLists.size(); ++l)
    {
        const TListColumn &list = FLists.at(l);
        for (const QString &value : std::as_const(listValues[l]))
        {
            const QStringList &fields = list.Fields;
            const auto free = std::find_if(fields.begin(), fields.end(),
                                           [&](const QString &AField) { return IsFieldFree(AInfo, AField); });
            if (free == fields.end())
                ASink.Left(list.Column);
            else
                ASink.Place(*free, value, list.Column);
        }
    }
    for (int g = 0; g < FGroups.size(); ++g)
    {
        const TLabelledGroup &group = FGroups.at(g);
        TGroupValues &record = groupValues[g];
        const auto labelAt = [&](int AIndex) { return LabelAt(record.Labels, AIndex); };
        bool used = false;
        if (group.Kind == TGroupKind::Address)
            used = RouteAddress(group, AProvider, AInfo, ASink, labelAt, false, record.Placed);
        else
        {
            const QStringList &values = record.Values;
            for (int i = 0; i < values.size(); ++i)
            {
                if (values.at(i).isEmpty())
                    continue;
                used = true;
                if (i == record.Placed)
                    continue;
                const QStringList fields = FieldsOf(group, labelAt(i));
                const auto free = std::find_if(fields.begin(), fields.end(),
                                               [&](const QString &AField) { return IsFieldFree(AInfo, AField); });
                if (free == fields.end())
                    ASink.Left(group.ValueColumn);
                else
                    ASink.Place(*free, values.at(i), group.ValueColumn);
            }
        }
        if (used && !AProvider->GetFieldValue(group.LabelColumn).trimmed().isEmpty())
            ASink.Taken(group.LabelColumn);
    }
}

QStringList TLabelledValueRouter::FieldsOf(const TLabelledGroup &AGroup, const QString &ALabel)
{
    // A number or an address of another person ("Assistant", "紧急联系人") has no field: it is named.
    thread_local QHash<QString, bool> otherPerson;
    if (!ALabel.isEmpty() &&
        Cached(otherPerson, ALabel, [&] { return TContactHeaderReader::NamesOtherPerson(ALabel); }))
        return {};
    switch (AGroup.Kind)
    {
    case TGroupKind::Phone:
        return PhoneFieldsOfLabel(ALabel, AGroup.MappedField);
    case TGroupKind::Email:
        return EmailFields();
    case TGroupKind::Web:
        if (IsWorkLabel(ALabel))
            return {"C_BusinessWebPage", "C_PersonalWebPage"};
        if (IsHomeLabel(ALabel) || !ALabel.isEmpty())
            return {"C_PersonalWebPage", "C_BusinessWebPage"};
        return {AGroup.MappedField, ContainsField({"C_PersonalWebPage"}, AGroup.MappedField)
                                        ? QStringLiteral("C_BusinessWebPage")
                                        : QStringLiteral("C_PersonalWebPage")};
    case TGroupKind::IM:
        return TGroups::IMs();
    case TGroupKind::Address:
        break;
    }
    return {};
}

template <class TLabelAt>
bool TLabelledValueRouter::RouteAddress(const TLabelledGroup &AGroup, IImportDataProvider *AProvider,
                                        TDomainObject *AInfo, const TImportRouteSink &ASink, const TLabelAt &ALabelAt,
                                        bool AFirstPass, int &APlaced)
{
    QHash<QString, QStringList> values;
    int count = 0;
    for (auto it = AGroup.Parts.cbegin(); it != AGroup.Parts.cend(); ++it)
    {
        values.insert(it.key(), SplitPacked(AProvider->GetFieldValue(it.value())));
        count = std::max<int>(count, values.value(it.key()).size());
    }
    static const QList<QPair<QString, QString>> parts{
        {"street", "Street"}, {"extended address", "Street"}, {"po box", "Street"},  {"city", "City"},
        {"region", "State"},  {"postal code", "Zipcode"},     {"country", "Country"}};
    bool used = false;
    for (int i = 0; i < count; ++i)
    {
        bool hasParts = false;
        for (const auto &[part, field] : parts)
            hasParts = hasParts || !values.value(part).value(i).isEmpty();
        const QString formatted = values.value(QStringLiteral("formatted")).value(i);
        if (!hasParts && formatted.isEmpty())
            continue;
        used = true;
        if (i == APlaced)
            continue;
        const QString label = ALabelAt(i);
        const bool home = IsWorkLabel(label) ? false : IsHomeLabel(label) ? true : AGroup.MappedHome;
        const auto sideFree = [&](bool AHome) {
            const QString side = AHome ? QStringLiteral("C_Home") : QStringLiteral("C_Business");
            for (const char *field : {"Street", "City", "State", "Zipcode"})
                if (!IsFieldFree(AInfo, side + QLatin1String(field)))
                    return false;
            return true;
        };
        std::optional<bool> side;
        if (sideFree(home))
            side = home;
        else if (!AFirstPass && sideFree(!home))
            side = !home;
        // The first address waits for the side the other groups' first addresses leave free.
        if (AFirstPass && !side)
            return used;
        const QString prefix = side.value_or(true) ? QStringLiteral("C_Home") : QStringLiteral("C_Business");
        const auto place = [&](const QString &APart, const QString &AField, const QString &AText) {
            const int column = AGroup.Parts.value(APart, -1);
            if (AText.isEmpty() || column < 0)
                return;
            if (side)
                ASink.Place(prefix + AField, AText, column);
            else
                ASink.Left(column);
        };
        if (hasParts)
        {
            for (const auto &[part, field] : parts)
                place(part, field, values.value(part).value(i));
            if (!formatted.isEmpty())
                ASink.Taken(AGroup.Parts.value(QStringLiteral("formatted")));
        }
        else
            place(QStringLiteral("formatted"), QStringLiteral("Street"), formatted);
        if (AFirstPass)
        {
            APlaced = i;
            return used;
        }
    }
    return used;
}
