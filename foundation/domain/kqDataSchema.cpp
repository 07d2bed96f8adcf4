/*
 * Checks a record against its table's column and uniqueness rules before it is written, and holds
 * the one schema instance built from a registered factory. A schema owns its table definitions,
 * and each table owns its column rules and uniqueness rules. A uniqueness rule points at column
 * rules owned by the same table. TkqDataSchema::Validate finds the table by the record's table
 * name, runs every column rule and then, given a duplicate finder, every uniqueness rule; the
 * first broken rule throws an exception naming the table and column. The static prefix and
 * key-column accessors build the instance on first use, and without a registered class they fall
 * back to empty prefixes and "ID".
 */
#include "foundation/domain/kqDataSchema.h"

#include "foundation/domain/kqDomainBase.h"
#include "foundation/core/kqMessages.h"

namespace
{
// The registered factory and the instance it made. GetInstance builds the instance lazily, and
// registering a new factory drops it.
struct TSchemaRegistration
{
    TkqDataSchema::TSchemaClass Class;
    std::unique_ptr<TkqDataSchema> Instance;
};

// A function-local static, so the registration exists on first use whatever order other files'
// statics are initialised in.
TSchemaRegistration &Registration()
{
    static TSchemaRegistration registration;
    return registration;
}

// A rule's own message may be a fixed text without placeholders.
QString FormatMessage(const QString &AFormat, const QString &AName)
{
    // Example: "%1 must be filled" with the name "Title" gives "Title must be filled". A format
    // without %1 is returned unchanged instead of being passed to arg.
    return AFormat.contains(QLatin1String("%1")) ? AFormat.arg(AName) : AFormat;
}

// These are the only column types to which the emptiness and length rules apply; other types only
// get the null and range checks.
bool IsTextType(TFieldType AType)
{
    return AType == TFieldType::ftString || AType == TFieldType::ftWideString;
}
} // namespace

// Column rules

TkqFieldDef::TkqFieldDef(const QString &AName, const QString &ADisplayName, TFieldType AFieldType, bool ARequired,
                         int ASize, const QString &ANullMessageFormat, const QString &ATooLongMessageFormat)
    : FName(AName), FDisplayName(ADisplayName), FFieldType(AFieldType), FRequired(ARequired), FSize(ASize),
      FNullMessageFormat(ANullMessageFormat), FTooLongMessageFormat(ATooLongMessageFormat)
{
}

// Example for ftString: "ab" followed by two characters at or above U+0080 measures 1+1+2+2 = 6.
// As ftWideString the same value measures 4.
int TkqFieldDef::MeasureLength(const QString &AValue) const
{
    if (FFieldType != TFieldType::ftString)
        return AValue.size();
    // The narrow Chinese code page stores ASCII in one byte and everything else in two.
    int bytes = 0;
    for (const QChar c : AValue)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// Only the last call counts. The bounds are inclusive, because Validate rejects only values below
// AMin or above AMax.
void TkqFieldDef::SetValueRange(qint64 AMin, qint64 AMax, const QString &AMessage)
{
    FHasRange = true;
    FMinValue = AMin;
    FMaxValue = AMax;
    FRangeMessageFormat = AMessage;
}

// Three checks run in order (required, then length, then range), and the first failure throws.
void TkqFieldDef::Validate(IDomainRecord *ARecord) const
{
    const QVariant value = ARecord->GetFieldValue(FName);
    // An invalid variant and a database null both count as null.
    const bool isNull = !value.isValid() || value.isNull();
    // The key column is exempt from the required rule, so a record whose key is still null passes.
    if (FRequired && FName.compare(ARecord->GetKeyFieldName(), Qt::CaseInsensitive) != 0)
    {
        // For text columns an empty string also counts as missing, so a required text column
        // cannot be left blank.
        if (isNull || (IsTextType(FFieldType) && value.toString().isEmpty()))
        {
            const QString format = FNullMessageFormat.isEmpty() ? SkqFieldCannotBeNull() : FNullMessageFormat;
            throw EkqFieldCannotBeNullException(FormatMessage(format, FDisplayName), ARecord->GetTableName(), FName);
        }
    }
    // The length rule is skipped when ARecord->KeepsStoredValue reports true for this column.
    if (FSize > 0 && IsTextType(FFieldType) && !isNull && MeasureLength(value.toString()) > FSize &&
        !ARecord->KeepsStoredValue(FName))
    {
        QString format = FTooLongMessageFormat;
        if (format.isEmpty())
            format = FFieldType == TFieldType::ftString ? SkqFieldTooLong() : SkqWideFieldTooLong();
        // Unlike the null and duplicate messages, this format is always filled positionally with
        // the display name and then the size. For example, a limit of 20 on "Title" gives %1 =
        // "Title" and %2 = "20".
        throw EkqFieldSizeTooLongException(format.arg(FDisplayName).arg(FSize), ARecord->GetTableName(), FName);
    }
    if (FHasRange && !isNull)
    {
        bool ok = false;
        // A value that does not convert to a whole number fails the rule just as an out-of-range
        // one does.
        const qint64 number = value.toLongLong(&ok);
        if (!ok || number < FMinValue || number > FMaxValue)
        {
            // This is the default format, with three placeholders filled in turn by the display
            // name, the minimum and the maximum.
            const QString format =
                FRangeMessageFormat.isEmpty() ? QStringLiteral("%1必须是 %2 到 %3 之间的整数。") : FRangeMessageFormat;
            throw EkqInvalidFieldValueException(format.arg(FDisplayName).arg(FMinValue).arg(FMaxValue),
                                                ARecord->GetTableName(), FName);
        }
    }
}

// Uniqueness rules

TkqUniqueDef::TkqUniqueDef(const QString &AReportedFieldName, const QString &AMessageFormat)
    : FReportedFieldName(AReportedFieldName), FMessageFormat(AMessageFormat)
{
}

void TkqUniqueDef::AddField(TkqFieldDef *AFieldDef)
{
    KQ_ASSERT(AFieldDef != nullptr);
    FFields.append(AFieldDef);
}

QString TkqUniqueDef::GetFieldNames() const
{
    QStringList names;
    for (const TkqFieldDef *def : FFields)
        names << def->Name();
    return names.join(QLatin1Char(';'));
}

QString TkqUniqueDef::GetDisplayNames() const
{
    QStringList names;
    for (const TkqFieldDef *def : FFields)
        names << def->DisplayName();
    return names.join(QLatin1Char('+'));
}

// With no reported column given, the exception names the last column of the rule.
QString TkqUniqueDef::GetName() const
{
    if (!FReportedFieldName.isEmpty())
        return FReportedFieldName;
    KQ_ASSERT(!FFields.isEmpty());
    return FFields.last()->Name();
}

// A rule with no columns, or called without a finder, never fails.
void TkqUniqueDef::Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const
{
    if (FFields.isEmpty() || AFinder == nullptr)
        return;
    QVariant values;
    // A single column is looked up by its plain value. Several columns are looked up by a list of
    // values in column order, matching the ";"-joined names passed with them.
    if (FFields.size() == 1)
        values = ARecord->GetFieldValue(FFields.last()->Name());
    else
    {
        QVariantList list;
        for (const TkqFieldDef *def : FFields)
            list << ARecord->GetFieldValue(def->Name());
        values = list;
    }
    if (AFinder->FindDuplicate(GetFieldNames(), values, ARecord->GetDomainObject(), ARecord->GetID()))
    {
        const QString format = FMessageFormat.isEmpty() ? SkqFieldValueDuplicated() : FMessageFormat;
        throw EkqDupFieldValueException(FormatMessage(format, GetDisplayNames()), ARecord->GetTableName(), GetName(),
                                        GetFieldNames());
    }
}

// Tables

TkqTableDef::TkqTableDef(const QString &ATableName) : FTableName(ATableName)
{
}

TkqFieldDef *TkqTableDef::AddFieldDef(const QString &AName, const QString &ADisplayName, TFieldType AFieldType,
                                      bool ARequired, int ASize, const QString &ANullMessageFormat,
                                      const QString &ATooLongMessageFormat)
{
    FFieldDefs.push_back(std::make_unique<TkqFieldDef>(AName, ADisplayName, AFieldType, ARequired, ASize,
                                                       ANullMessageFormat, ATooLongMessageFormat));
    return FFieldDefs.back().get();
}

// Each named column must already exist through AddFieldDef. The rule keeps raw pointers into
// FFieldDefs, which stay valid as the vector grows because the unique_ptrs do not move their
// objects.
TkqUniqueDef *TkqTableDef::AddUniqueDef(const QStringList &AFieldNames, const QString &AReportedFieldName,
                                        const QString &AMessageFormat)
{
    auto unique = std::make_unique<TkqUniqueDef>(AReportedFieldName, AMessageFormat);
    for (const QString &name : AFieldNames)
    {
        TkqFieldDef *def = FindFieldDef(name);
        KQ_ASSERT(def != nullptr);
        unique->AddField(def);
    }
    FUniqueDefs.push_back(std::move(unique));
    return FUniqueDefs.back().get();
}

// Matching is case-insensitive, and the first definition with the name wins.
TkqFieldDef *TkqTableDef::FindFieldDef(const QString &AName) const
{
    for (const auto &def : FFieldDefs)
        if (def->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return def.get();
    return nullptr;
}

// All column rules run before any uniqueness rule, so a missing or too-long value is reported
// ahead of a duplicate.
void TkqTableDef::Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const
{
    for (const auto &def : FFieldDefs)
        def->Validate(ARecord);
    if (AFinder == nullptr)
        return;
    for (const auto &unique : FUniqueDefs)
        unique->Validate(ARecord, AFinder);
}

// The schema

TkqDataSchema::TkqDataSchema() = default;
TkqDataSchema::~TkqDataSchema() = default;

// The old instance is destroyed first, so the next GetInstance(true) builds one from the new
// factory. Pointers returned earlier by GetInstance then no longer refer to a live schema.
void TkqDataSchema::RegisterSchemaClass(TSchemaClass AClass)
{
    Registration().Instance.reset();
    Registration().Class = std::move(AClass);
}

// With ACreate false it only reports an existing instance and never builds one.
TkqDataSchema *TkqDataSchema::GetInstance(bool ACreate)
{
    TSchemaRegistration &registration = Registration();
    if (!registration.Class)
        return nullptr;
    if (!registration.Instance && ACreate)
        registration.Instance = registration.Class();
    return registration.Instance.get();
}

QString TkqDataSchema::GetTablePrefix()
{
    const TkqDataSchema *schema = GetInstance(true);
    return schema ? schema->FTablePrefix : QString();
}

QString TkqDataSchema::GetColumnPrefix()
{
    const TkqDataSchema *schema = GetInstance(true);
    return schema ? schema->FColumnPrefix : QString();
}

QString TkqDataSchema::GetKeyColumnName()
{
    const TkqDataSchema *schema = GetInstance(true);
    // Without a schema the key column is plain "ID". With one it is the name SetColumnPrefix
    // derived, for example prefix "kq" gives "kqID".
    return schema ? schema->FKeyColumnName : QStringLiteral("ID");
}

TkqTableDef *TkqDataSchema::AddTableDef(const QString &ATableName)
{
    FTableDefs.push_back(std::make_unique<TkqTableDef>(ATableName));
    return FTableDefs.back().get();
}

TkqTableDef *TkqDataSchema::FindTableDef(const QString &ATableName) const
{
    for (const auto &def : FTableDefs)
        if (def->TableName().compare(ATableName, Qt::CaseInsensitive) == 0)
            return def.get();
    return nullptr;
}

TkqTableDef *TkqDataSchema::FindTableDef(IDomainRecord *ARecord) const
{
    return FindTableDef(ARecord->GetTableName());
}

// Example: with prefix "F", "FName" gives "Name" and "fTitle" gives "Title". A name without the
// prefix is returned as it is.
QString TkqDataSchema::RemoveColumnPrefix(const QString &AName) const
{
    if (!FColumnPrefix.isEmpty() && AName.startsWith(FColumnPrefix, Qt::CaseInsensitive))
        return AName.mid(FColumnPrefix.size());
    return AName;
}

void TkqDataSchema::Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const
{
    KQ_ASSERT(ARecord != nullptr);
    // The table is found case-insensitively by the record's table name.
    if (const TkqTableDef *def = FindTableDef(ARecord))
        def->Validate(ARecord, AFinder);
}
