/*
 * Decides which field of a record kind each CSV column goes to. Rules answer per header and field
 * through IImportFieldMatchRule: the caption rule, file rules built from the INI sections of
 * regular-expression and comma-text items, and a composite that asks them in order.
 * TImportFieldMatchRuleManager builds that chain for a kind and keeps the custom file as the store
 * that Learn and Save update. TImportTableDataFieldMapping runs the chain over a file's column
 * names, lets the user's own rules override it, and for contacts, events and tasks hands the
 * columns to a header reader that also samples their values.
 */
#include "shell/importexport/ImportFieldMatchRule.h"

#include "foundation/domain/kqDataSchema.h"
#include "model/contacts/ContactFieldGroups.h"
#include "model/contacts/ContactHeaderReader.h"
#include "model/datafile/QvSQLiteDBFile.h"
#include "model/events/EventHeaderReader.h"
#include "model/options/Options.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/IniFiles.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "platform/system/ScopeExit.h"
#include "shell/importexport/CSVFileReader.h"

#include <QDebug>
#include <QHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{
// Section names inside a rule file; the file rule reads the regular-expression section before the
// general one.
const QString RegExprSection = QStringLiteral("RegExprRule");
const QString GeneralSection = QStringLiteral("GeneralRule");

// Letter case is ignored in every key and header comparison of this file, so "email" and "EMail"
// are the same.
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Whether the header is the caption of the field.
bool IsCaption(const QString &AHeader, const QString &AField, const TFieldNameDisplayNamePairDynArray &AFields)
{
    // Only the first field whose column name equals AField is tested. An empty or unknown AField
    // gives false, so a column with no target never counts as its caption.
    for (const TFieldNameDisplayNamePair &field : AFields)
        if (SameText(field.FieldName, AField))
            return TImportFieldBaseMatchRule().Matches(AHeader, field);
    return false;
}
} // namespace

// --- comma text -------------------------------------------------------------------------------

QStringList TCommaText::Split(const QString &AText)
{
    // Reads items one by one, skipping blanks between them; a blank outside quotes also ends an
    // item. For example, a, "b,c" d gives the three items a, b,c and d. Empty text gives an empty
    // list.
    QStringList items;
    const qsizetype count = AText.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        // Every character up to the space, control characters included, counts as a blank.
        while (i < count && AText.at(i) <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < count)
    {
        QString item;
        if (AText.at(i) == QLatin1Char('"'))
        {
            ++i;
            while (i < count)
            {
                if (AText.at(i) == QLatin1Char('"'))
                {
                    // A doubled quote inside quotes stands for one quote. A quote that is never
                    // closed runs the item to the end of the text.
                    if (i + 1 < count && AText.at(i + 1) == QLatin1Char('"'))
                    {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += AText.at(i++);
            }
        }
        else
            while (i < count && AText.at(i) > QLatin1Char(' ') && AText.at(i) != QLatin1Char(','))
                item += AText.at(i++);
        // An item is added even when it is empty, so ",a" gives an empty item and then "a".
        items << item;
        skipBlanks();
        if (i < count && AText.at(i) == QLatin1Char(','))
        {
            ++i;
            skipBlanks();
            // A trailing comma stands for a last empty item, so "a," gives "a" and "". This is how
            // Join writes a list that ends in an empty item.
            if (i >= count)
                items << QString();
        }
    }
    return items;
}

QString TCommaText::Quote(const QString &AItem)
{
    bool quote = false;
    // These are the characters at which Split would end or change an item, so an item holding any
    // of them must be quoted to survive a round trip.
    for (const QChar ch : AItem)
        if (ch <= QLatin1Char(' ') || ch == QLatin1Char('"') || ch == QLatin1Char(','))
        {
            quote = true;
            break;
        }
    if (!quote)
        return AItem;
    QString text = AItem;
    // Inner quotes are doubled before wrapping: the item 5"x is written as "5""x".
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString TCommaText::Join(const QStringList &AItems)
{
    // Without this case, a lone empty item would be written as empty text, which Split reads back
    // as no items at all.
    if (AItems.size() == 1 && AItems.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList quoted;
    quoted.reserve(AItems.size());
    for (const QString &item : AItems)
        quoted << Quote(item);
    return quoted.join(QLatin1Char(','));
}

// --- keys and items ---------------------------------------------------------------------------

QString ImportRuleKeyOfField(const TFieldNameDisplayNamePair &AField)
{
    // The user names these columns, so their caption is the only stable key, e.g. a caption
    // entered for C_IM2.
    for (const char *im : {"C_IM", "C_IM2", "C_IM3", "C_IM4"})
        if (SameText(AField.FieldName, QLatin1String(im)))
            return AField.DisplayName;
    // When a schema exists, it decides the prefix. Otherwise only a leading "C_" (any case) is
    // removed: "C_FullName" gives "FullName", and "Phone" stays "Phone".
    if (const TkqDataSchema *schema = TkqDataSchema::GetInstance(false))
        return schema->RemoveColumnPrefix(AField.FieldName);
    return AField.FieldName.startsWith(QLatin1String("C_"), Qt::CaseInsensitive) ? AField.FieldName.mid(2)
                                                                                 : AField.FieldName;
}

bool TImportFieldBaseMatchRule::Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField)
{
    // Only the header is trimmed; the caption is compared as it stands.
    return SameText(AHeader.trimmed(), AField.DisplayName);
}

bool TMatchRuleItem::Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) const
{
    // The key is worked out and the header trimmed for each call. The two-argument overload lets
    // loops do this once.
    return Matches(ImportRuleKeyOfField(AField), AHeader.trimmed());
}

bool TMatchRuleItem::Matches(const QString &AFieldKey, const QString &ATrimmedHeader) const
{
    // The key is checked first, so the header test runs only for items of this field.
    return SameText(Key, AFieldKey) && MatchesHeader(ATrimmedHeader);
}

// The anchored pattern makes the whole header match: the value "E-?mail" matches "Email" and
// "E-mail" but not "Email 2". The Unicode option makes classes such as \w match non-ASCII letters.
TRegExprRuleItem::TRegExprRuleItem(const QString &AKey, const QString &AValue)
    : TMatchRuleItem(AKey, AValue),
      FExpression(QRegularExpression::anchoredPattern(AValue), QRegularExpression::UseUnicodePropertiesOption)
{
}

bool TRegExprRuleItem::MatchesHeader(const QString &ATrimmedHeader) const
{
    // An expression that did not compile matches nothing.
    return FExpression.isValid() && FExpression.match(ATrimmedHeader).hasMatch();
}

QString TGeneralRuleItem::EscapeHeader(const QString &AHeader)
{
    QString text;
    text.reserve(AHeader.size());
    for (const QChar ch : AHeader)
    {
        // Turns the header into one line an INI value can hold: "Tel<line break>home" becomes
        // Tel\nhome, and character 0x01 becomes \x01 (two lowercase hex digits).
        if (ch == QLatin1Char('\\'))
            text += QLatin1String("\\\\");
        else if (ch == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (ch == QLatin1Char('\r'))
            text += QLatin1String("\\r");
        else if (ch == QLatin1Char('\t'))
            text += QLatin1String("\\t");
        else if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            text += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += ch;
    }
    return text;
}

QString TGeneralRuleItem::UnescapeHeader(const QString &AText)
{
    // Text without a backslash has no escapes and comes back as it is.
    if (!AText.contains(QLatin1Char('\\')))
        return AText;
    QString text;
    text.reserve(AText.size());
    const qsizetype count = AText.size();
    for (qsizetype i = 0; i < count; ++i)
    {
        const QChar ch = AText.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (ch != QLatin1Char('\\') || i + 1 >= count)
        {
            text += ch;
            continue;
        }
        const QChar next = AText.at(i + 1);
        const auto isHex = [](QChar AChar) {
            return AChar.isDigit() || QStringLiteral("abcdefABCDEF").contains(AChar);
        };
        // \x needs two hex digits after it; "\x4" at the end of the text falls through to a
        // literal backslash.
        const bool hex = next == QLatin1Char('x') && i + 3 < count && isHex(AText.at(i + 2)) && isHex(AText.at(i + 3));
        // Two hex digits give a code from 0 to 255; "\x41" gives "A".
        const int code = hex ? AText.mid(i + 2, 2).toInt(nullptr, 16) : 0;
        if (next == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (hex)
        {
            text += QChar(code);
            // This skips the two digits; the ++i below then skips the "x".
            i += 2;
        }
        else
        {
            // Not one of the escapes: a backslash of the header itself.
            text += ch;
            // There is no ++i here, so the next character is read normally: "C:\d" keeps "\d".
            continue;
        }
        ++i;
    }
    return text;
}

TGeneralRuleItem::TGeneralRuleItem(const QString &AKey, const QString &AValue) : TMatchRuleItem(AKey, AValue)
{
    // The value is split before unescaping, the reverse of AddHeader, which escapes and then
    // joins. An empty value gives no headers.
    for (const QString &item : TCommaText::Split(AValue))
        FHeaders << UnescapeHeader(item);
}

bool TGeneralRuleItem::AddHeader(const QString &AHeader)
{
    // Duplicates are checked without letter case, as MatchesHeader compares, so "Mobile" and
    // "MOBILE" are one header.
    if (FHeaders.contains(AHeader, Qt::CaseInsensitive))
        return false;
    FHeaders << AHeader;
    QStringList items;
    items.reserve(FHeaders.size());
    for (const QString &header : std::as_const(FHeaders))
        items << EscapeHeader(header);
    // The value is rebuilt from all headers so that the INI line stays equal to FHeaders. The
    // headers Mobile and Cell phone give Mobile,"Cell phone".
    Value = TCommaText::Join(items);
    return true;
}

bool TGeneralRuleItem::MatchesHeader(const QString &ATrimmedHeader) const
{
    // Stored headers are trimmed when compared, so blanks kept inside quotes in the file do not
    // stop a match.
    for (const QString &header : FHeaders)
        if (SameText(header.trimmed(), ATrimmedHeader))
            return true;
    return false;
}

// --- rule files -------------------------------------------------------------------------------

TImportFieldFileDefinedMatchRule::TImportFieldFileDefinedMatchRule(const QString &AFileName)
    : FIni(std::make_unique<TMemIniFile>(AFileName))
{
    // Keys are trimmed and blank keys skipped, for both sections.
    for (const QString &key : FIni->ReadSection(RegExprSection))
    {
        if (key.trimmed().isEmpty())
            continue;
        auto item = std::make_unique<TRegExprRuleItem>(key.trimmed(), FIni->ReadString(RegExprSection, key, QString()));
        // The item is dropped but the others are kept.
        if (!item->IsValid())
        {
            qWarning().noquote() << QStringLiteral("Import rule %1 of %2 is not a valid regular expression; ignored")
                                        .arg(key, QFileInfo(AFileName).fileName());
            continue;
        }
        FRegExprItems.push_back(std::move(item));
    }
    // General items need no validation: any value splits into some list of headers, possibly
    // empty.
    for (const QString &key : FIni->ReadSection(GeneralSection))
        if (!key.trimmed().isEmpty())
            FGeneralItems.push_back(
                std::make_unique<TGeneralRuleItem>(key.trimmed(), FIni->ReadString(GeneralSection, key, QString())));
}

TImportFieldFileDefinedMatchRule::~TImportFieldFileDefinedMatchRule() = default;

QString TImportFieldFileDefinedMatchRule::FileName() const
{
    return FIni->FileName();
}

bool TImportFieldFileDefinedMatchRule::Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField)
{
    // The key and the header once for all the items (a file's mapping tests each column against
    // each field).
    const QString key = ImportRuleKeyOfField(AField);
    const QString header = AHeader.trimmed();
    // Both loops stop at the first match, so the order of the sections affects only how many items
    // are tested.
    for (const auto &item : FRegExprItems)
        if (item->Matches(key, header))
            return true;
    for (const auto &item : FGeneralItems)
        if (item->Matches(key, header))
            return true;
    return false;
}

void TImportFieldFileDefinedMatchRule::Learn(const QString &AHeader, const TFieldNameDisplayNamePair &AField)
{
    // An empty field name, e.g. a caption that FieldNameOfDisplayName did not find, has no key to
    // learn under.
    if (AField.FieldName.isEmpty())
        return;
    const QString header = AHeader.trimmed();
    // A header equal to the caption is already matched by the caption rule, so learning it would
    // add nothing.
    if (header.isEmpty() || SameText(header, AField.DisplayName))
        return;
    const QString key = ImportRuleKeyOfField(AField).trimmed();
    // A key the rule file cannot hold (an instant-messenger title such as "a=b") is not learned.
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('[')) ||
        key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')) ||
        std::any_of(key.cbegin(), key.cend(), [](QChar AChar) { return AChar.unicode() < 0x20; }))
        return;
    // Items are looked up by key without letter case, so each key keeps a single line in the
    // section.
    TGeneralRuleItem *found = nullptr;
    for (const auto &item : FGeneralItems)
        if (SameText(item->Key, key))
        {
            found = item.get();
            break;
        }
    if (!found)
    {
        // A new key starts with no headers. It reaches the INI only through the WriteString below.
        FGeneralItems.push_back(std::make_unique<TGeneralRuleItem>(key, QString()));
        found = FGeneralItems.back().get();
    }
    // The INI in memory changes only when the header is new; Save writes it to disk.
    if (found->AddHeader(header))
        FIni->WriteString(GeneralSection, found->Key, found->Value);
}

void TImportFieldFileDefinedMatchRule::Save()
{
    // The custom rule folder may not exist yet on the first save, so it is created first.
    QDir().mkpath(QFileInfo(FIni->FileName()).absolutePath());
    FIni->UpdateFile();
}

void TImportFieldFileDefinedMatchRule::SaveAs(const QString &AFileName)
{
    const QString original = FIni->FileName();
    // The INI is written under the new name, but the scope guard renames it back, so later Learn
    // and Save calls still use the first file.
    FIni->Rename(AFileName, false);
    const TScopeExit restore([&] { FIni->Rename(original, false); });
    Save();
}

bool TImportFieldCompositeMatchRule::Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField)
{
    // The first rule that matches decides; Build sets the order.
    for (const IImportFieldMatchRulePtr &rule : std::as_const(FRules))
        if (rule->Matches(AHeader, AField))
            return true;
    return false;
}

// --- the manager ------------------------------------------------------------------------------

TImportFieldMatchRuleManager::TImportFieldMatchRuleManager(int AInfoTypeID)
{
    // The kind's class must exist. Its name loses its first letter: "TContact" gives "Contact",
    // the rule file name.
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    Build(infoClass->ClassName().mid(1));
}

std::unique_ptr<TImportFieldMatchRuleManager> TImportFieldMatchRuleManager::ForRuleFileName(const QString &AName)
{
    // The default constructor is private, which std::make_unique cannot reach, so the object is
    // made with new.
    std::unique_ptr<TImportFieldMatchRuleManager> manager(new TImportFieldMatchRuleManager());
    manager->Build(AName);
    return manager;
}

void TImportFieldMatchRuleManager::Build(const QString &AName)
{
    FKindName = AName;
    const QString fileName = AName + QStringLiteral(".ini");
    QList<IImportFieldMatchRulePtr> rules;
    rules << std::make_shared<TImportFieldBaseMatchRule>();
    // The custom file is in the chain even when it does not exist, so that learned rules have a
    // store. It comes right after the caption rule and before any shipped file.
    FStorage = std::make_shared<TImportFieldFileDefinedMatchRule>(TAppInfo::GetCustomImportRuleFolder() + fileName);
    rules << FStorage;
    // The program folder's file is asked before the locale folder's; either is added only when
    // present.
    for (const QString &folder : {TAppInfo::GetDefaultImportRuleFolder(), TLocal::GetDefaultImportRuleFolder()})
        if (QFileInfo::exists(folder + fileName))
            rules << std::make_shared<TImportFieldFileDefinedMatchRule>(folder + fileName);
    FMatchRule = std::make_shared<TImportFieldCompositeMatchRule>(rules);
}

bool TImportFieldMatchRuleManager::IsUsersRule(const QString &AHeader, const TFieldNameDisplayNamePair &AField) const
{
    // Only the caption and the custom file count as the user's; the shipped files are not asked.
    return TImportFieldBaseMatchRule().Matches(AHeader, AField) || FStorage->Matches(AHeader, AField);
}

// --- the mapping ------------------------------------------------------------------------------

TImportTableDataFieldMapping::TImportTableDataFieldMapping(const QStringList &ASourceNames,
                                                           IImportFieldMatchRule *ARule,
                                                           const TFieldNameDisplayNamePairDynArray &AFields)
    : FSourceNames(ASourceNames)
{
    // A name is matched once however many columns carry it.
    QHash<QString, QString> matched;
    // Results are cached by exact name (letter case kept), so repeated columns share one target
    // and are tested once.
    for (const QString &source : ASourceNames)
    {
        auto found = matched.constFind(source);
        if (found == matched.cend())
        {
            QString target;
            // With no rule, every column stays unmapped.
            if (ARule)
                for (const TFieldNameDisplayNamePair &field : AFields)
                    if (ARule->Matches(source, field))
                    {
                        target = field.FieldName;
                        break;
                    }
            // Empty targets are cached too, so an unmatched name is not tested against every field
            // again.
            found = matched.insert(source, target);
        }
        // FTargets has one entry per column, in FSourceNames order.
        FTargets << *found;
    }
}

TImportTableDataFieldMapping::TImportTableDataFieldMapping(IImportDataProvider *AProvider,
                                                           const TImportFieldMatchRuleManager &ARules,
                                                           const TFieldNameDisplayNamePairDynArray &AFields)
{
    QStringList names;
    for (int i = 0; i < AProvider->GetFieldCount(); ++i)
        names << AProvider->GetFieldName(i);
    *this = TImportTableDataFieldMapping(names, ARules.MatchRule(), AFields);
    // What the user taught (or a field's own caption) comes first, before a shipped rule that names
    // a field earlier in the list.
    QList<bool> fixed(names.size(), false);
    QHash<QString, QString> taught;
    // For example, with fields Email and then Mobile, a shipped rule sending "Cell" to Email, and
    // a taught rule sending "Cell" to Mobile, the first pass picks Email because Email comes
    // first; this pass replaces it with Mobile.
    for (int i = 0; i < names.size(); ++i)
    {
        auto found = taught.constFind(names.at(i));
        if (found == taught.cend())
        {
            QString target;
            for (const TFieldNameDisplayNamePair &field : AFields)
                if (ARules.IsUsersRule(names.at(i), field))
                {
                    target = field.FieldName;
                    break;
                }
            found = taught.insert(names.at(i), target);
        }
        // An empty result keeps whatever the first pass chose, e.g. a shipped rule's field.
        if (!found->isEmpty())
        {
            FTargets[i] = *found;
            // Marks the column as the user's decision for the header readers below.
            fixed[i] = true;
        }
    }
    // A first line that is not the header (notes above it) is not read for its words: the window
    // explains where the header must stand.
    const auto *csv = dynamic_cast<TCSVFileReader *>(AProvider);
    // Events and tasks share the event header reader; all other kinds except contacts keep the
    // rule result.
    const bool events = ARules.KindName() == QLatin1String("Event") || ARules.KindName() == QLatin1String("Task");
    if ((ARules.KindName() != QLatin1String("Contact") && !events) || (csv && !csv->HeaderNote().isEmpty()))
        return;
    // Enough records to know the shape of a column's values.
    constexpr int sampleSize = 200;
    // Each column carries its header, its current target and whether it is fixed; the readers
    // return new targets from these.
    QList<TContactHeaderReader::TColumn> columns(names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        columns[i].Header = names.at(i);
        columns[i].Field = FTargets.at(i);
        columns[i].Fixed = fixed.at(i);
    }
    // (The empty cells past a record's values are not sampled: a wide header over short rows.)
    int read = 0;
    // At most 200 records are sampled. The inner bound stops at the record's own value count, so a
    // short row adds no values past its end.
    for (AProvider->First(); !AProvider->Eof() && read < sampleSize; AProvider->Next(), ++read)
        for (int i = 0, count = std::min(int(names.size()), AProvider->GetValueCount()); i < count; ++i)
            columns[i].Values << AProvider->GetFieldValue(i);
    // Rewinds the provider so the import starts at the first record again.
    AProvider->First();
    // Field names keep the order of AFields for the reader.
    QStringList fields;
    for (const TFieldNameDisplayNamePair &field : AFields)
        fields << field.FieldName;
    if (events)
    {
        // The field's own caption may name another part of it than the file's column holds (a
        // reminder's time holding its lead); only what the user taught is kept whatever it holds.
        for (int i = 0; i < names.size(); ++i)
            columns[i].Fixed = columns[i].Fixed && !IsCaption(names.at(i), FTargets.at(i), AFields);
        // The reader's result replaces every target.
        FTargets = TEventHeaderReader(fields).Read(columns);
        return;
    }
    QStringList imCaptions;
    // IM captions follow the order of TContactFieldGroups::IMs; an IM column missing from AFields
    // adds none.
    for (const QString &im : TContactFieldGroups::IMs())
        for (const TFieldNameDisplayNamePair &field : AFields)
            if (SameText(field.FieldName, im))
                imCaptions << field.DisplayName;
    FTargets = TContactHeaderReader(imCaptions, fields).Read(columns);
}

int TImportTableDataFieldMapping::IndexOf(const QString &ASourceName) const
{
    // The first column with that name (letter case ignored) wins. A later column of the same name
    // is reached only through the index methods.
    for (int i = 0; i < FSourceNames.size(); ++i)
        if (SameText(FSourceNames.at(i), ASourceName))
            return i;
    return -1;
}

QString TImportTableDataFieldMapping::GetTargetField(const QString &ASourceName)
{
    const int index = IndexOf(ASourceName);
    // An unknown name gives an empty target.
    return index < 0 ? QString() : FTargets.at(index);
}

void TImportTableDataFieldMapping::SetTargetField(const QString &ASourceName, const QString &AFieldName)
{
    const int index = IndexOf(ASourceName);
    // An unknown name changes nothing.
    if (index >= 0)
        FTargets[index] = AFieldName;
}

void TImportableFieldInfoProvider::GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields)
{
    // The list is cleared first, so a kind without a view class ends with no fields.
    AFields.clear();
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(FInfoTypeID);
    const TInfoViewClass *viewClass = infoClass ? TInfoViewBaseForm::FindViewClass(infoClass) : nullptr;
    if (!viewClass)
        return;
    // The page is made without an owner only to list its fields; the unique_ptr frees it on
    // return.
    std::unique_ptr<TInfoViewBaseForm> page(viewClass->CreateBare(nullptr));
    page->GetImportableFields(AFields);
    // The record's comment takes notes and descriptions as plain text.
    const QString comment = QStringLiteral("C_Comment");
    bool hasComment = false;
    // The kind's table is found by the start of its CREATE TABLE statement, letter case ignored.
    const QString create = QStringLiteral("CREATE TABLE %1 (").arg(infoClass->GetTableName());
    for (const QString &statement : TQvSQLiteDBFile::TableStatements())
        if (statement.startsWith(create, Qt::CaseInsensitive))
            hasComment = statement.contains(comment + QLatin1Char(' '), Qt::CaseInsensitive);
    const bool listed = std::any_of(AFields.cbegin(), AFields.cend(), [&](const TFieldNameDisplayNamePair &AField) {
        return AField.FieldName.compare(comment, Qt::CaseInsensitive) == 0;
    });
    // The comment column is added only when the table has it and the page did not already list it.
    if (hasComment && !listed)
        AFields.append({comment, QStringLiteral("备注")});
}
