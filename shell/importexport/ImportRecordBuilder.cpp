/*
 * Turns the provider's current record into one record of the table in a single row that is used
 * again for every record: Build appends the row, gives it the defaults the record object gave its
 * first row, converts each mapped column's text through the parser for its field's type, lets the
 * helper place routed values through FSink, then finishes, validates and checks the row and hands
 * back its values. The appended row is cancelled whenever Build returns or throws. What became of
 * each value is noted per source column in FCounts and FSkipped for the current record alone; the
 * caller calls Count once the record is stored, and Tally copies the totals into the result.
 * RefusedValues and RefusalTexts read the same notes of the record just built.
 */
#include "shell/importexport/ImportRecordBuilder.h"

#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqDataSchema.h"
#include "platform/db/DataSet.h"
#include "platform/system/ScopeExit.h"
#include "shell/importexport/ImportColumnPlan.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "shell/importexport/ImportOriginalDataParser.h"
#include "shell/importexport/ImportResult.h"
#include "shell/importexport/ImportValueShape.h"

#include <algorithm>

namespace
{
// A value of the file that its column could not take, in the user's words.
QString SkippedValueProblem(const QString &AHeader, const QString &AText, TField *AField, const QString &ATargetField,
                            const QString &ATable)
{
    QString reason;
    if (AField->DataType() == TFieldType::ftDateTime)
    {
        // A date field whose target name does not end in "_Time" gets the reason "no year" for a
        // text such as "11-16"; any other unread date or time gets the general reason.
        if (!ATargetField.endsWith(QLatin1String("_Time"), Qt::CaseInsensitive) &&
            TImportOriginalDataParser::IsDateWithoutYear(AText))
            reason = QStringLiteral("没有年份，而该字段只能存放完整的日期");
        else
            reason = QStringLiteral("不是能识别的日期或时间");
    }
    else if (AField->IsNumber() && TImportExportEnumTexts::Find(ATable, AField->FieldName()))
        reason = QStringLiteral("不是该列能识别的值");
    else if (AField->IsNumber())
        reason = QStringLiteral("不是数字");
    else
        reason = QStringLiteral("不能存入该字段");
    // The header of the file's column, the trimmed text and the reason make one sentence for the
    // user.
    return QStringLiteral("“%1”的值“%2”%3，未导入。").arg(AHeader, AText.trimmed(), reason);
}

// The value of a text for a column: the parser's operation for the column's type (a comment, a
// binary column of formatted text, takes the text as plain text). False when the parser cannot
// read the text for that type, and for a column of a type that imports nothing. (What a column
// that reaches no field holds without it being data is told by TImportColumnPlan::TNoValueColumn.)
bool ConvertValue(IImportOriginalDataParser *AParser, TField *AField, const QString &AText, QVariant &AValue)
{
    // The field's name goes to the parser so that ToInteger can find the column's enumerated
    // texts.
    const QString column = AField->FieldName();
    switch (AField->DataType())
    {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob: // the comment, as plain text
        return AParser->ToString(column, AText, AValue);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        return AParser->ToInteger(column, AText, AValue);
    case TFieldType::ftBoolean:
        return AParser->ToBoolean(column, AText, AValue);
    case TFieldType::ftDateTime:
        return AParser->ToDateTime(column, AText, AValue);
    case TFieldType::ftLargeint:
        return AParser->ToInt64(column, AText, AValue);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return AParser->ToFloat(column, AText, AValue);
    // A field of any other type takes no value, so a text that is not blank is reported as
    // skipped.
    default:
        return false;
    }
}
} // namespace

// The table's own rules on the record's columns: a required column holds a value, a text is not
// longer than its column allows. Made once per import; checked on the values of the row being
// built (one per column, in column order) while that row is current.
class TImportRecordBuilder::TColumnRules
{
public:
    // Only required fields and text fields with a size get a rule; the index is the field's
    // position, which matches its place in CurrentValues. A field with no source column is named
    // by its own name.
    TColumnRules(TDataSet *ARow, const QHash<QString, QString> &ASourceOfColumn)
    {
        for (int i = 0; i < ARow->FieldCount(); ++i)
        {
            TField *field = ARow->Fields(i);
            const int size = field->IsText() ? field->Size() : 0;
            if (field->Required() || size > 0)
                FRules.append(
                    {field, i, field->Required(), size, ASourceOfColumn.value(field->FieldName(), field->FieldName())});
        }
    }
    void Check(const QVariantList &AValues) const
    {
        for (const TRule &rule : FRules)
        {
            const QVariant &value = AValues.at(rule.Index);
            // An invalid QVariant counts as no value.
            const bool isNull = !value.isValid();
            if (rule.Required && isNull)
                throw EkqFieldCannotBeNullException(QStringLiteral("“%1”不能为空。").arg(rule.Name), QString(),
                                                    rule.Field->FieldName());
            if (rule.Size > 0 && !isNull)
            {
                // A string's length is read from the variant itself; for any other type the
                // field's AsString reads the current row, so Check must run before the row is
                // cancelled.
                const qsizetype length = value.typeId() == QMetaType::QString
                                             ? static_cast<const QString *>(value.constData())->size()
                                             : rule.Field->AsString().size();
                // A field of size 20 holding 25 characters throws with both numbers in the
                // message.
                if (length > rule.Size)
                    throw EkqFieldSizeTooLongException(QStringLiteral("“%1”的内容太长：最多 %2 个字符，这里有 %3 个。")
                                                           .arg(rule.Name)
                                                           .arg(rule.Size)
                                                           .arg(length),
                                                       QString(), rule.Field->FieldName());
            }
        }
    }

private:
    struct TRule
    {
        TField *Field;
        int Index;
        bool Required;
        int Size;
        QString Name;
    };
    QList<TRule> FRules;
};

TImportRecordBuilder::TImportRecordBuilder(const TImportColumnPlan &APlan, TImportInfoHelper *AHelper,
                                           IImportOriginalDataParser *AParser, IImportDataProvider *AProvider,
                                           IDataSetSourcePtr ARow, const TDomainClass *AInfoClass,
                                           const QString &ATable)
    : FPlan(APlan), FHelper(AHelper), FParser(AParser), FProvider(AProvider), FRow(std::move(ARow)),
      FRowSet(FRow->GetDataSet()), FInfoClass(AInfoClass),
      FColumnRules(std::make_unique<TColumnRules>(FRowSet, APlan.SourceOfColumn)),
      FTableDef(TkqDataSchema::GetInstance(true)->FindTableDef(ATable)), FTable(ATable), FTaken(APlan.SourceCount, 0),
      FRefused(APlan.SourceCount, 0), FLeft(APlan.SourceCount, 0)
{
    // Called by the helper for each value it routes. The field is looked up once per name and
    // cached, a missing field as null too; with no field the value counts as Left and is not
    // reported.
    FSink.Place = [this](const QString &AField, const QString &AText, int ASource) {
        auto it = FRoutedColumns.constFind(AField);
        if (it == FRoutedColumns.cend())
            it = FRoutedColumns.insert(AField, FRowSet->FindField(FHelper->GetDataFieldName(AField)));
        TField *column = it.value();
        // A refusal by shape is already noted by Refuse.
        if (column && Refuse(ASource, column, AText))
            return false;
        QVariant value;
        if (column && ConvertValue(FParser, column, AText, value))
        {
            FHelper->SetFieldValue(column, AField, value);
            FCounts.append({ASource, Taken});
            return true;
        }
        if (column)
            FSkipped.append(
                {ASource, SkippedValueProblem(FProvider->GetFieldName(ASource), AText, column, AField, FTable)});
        // A field that could not read the text counts as Refused, with its reason in FSkipped.
        FCounts.append({ASource, column ? Refused : Left});
        return false;
    };
    // Lets the helper note a value it used or left without going through Place.
    FSink.Taken = [this](int ASource) { FCounts.append({ASource, Taken}); };
    FSink.Left = [this](int ASource) { FCounts.append({ASource, Left}); };
    // Refuse gives a reason phrase that is framed like the builder's own messages; RefuseAll gives
    // a whole message.
    FSink.Refuse = [this](int ASource, const QString &AText, const QString &AReason) {
        FSkipped.append({ASource, QStringLiteral("“%1”的值“%2”%3，未导入。")
                                      .arg(FProvider->GetFieldName(ASource), AText.trimmed(), AReason)});
        FCounts.append({ASource, Refused});
    };
    FSink.RefuseAll = [this](int ASource, const QString &AProblem) {
        FSkipped.append({ASource, AProblem});
        FCounts.append({ASource, Refused});
    };
}

TImportRecordBuilder::~TImportRecordBuilder() = default;

std::optional<TImportedRow> TImportRecordBuilder::Build()
{
    TImportedRow record;
    // The row is cancelled on every way out of Build, a throw included; the values handed back are
    // taken first.
    FRowSet->Append();
    const TScopeExit discard([&] { FRowSet->Cancel(); });
    if (!FInfo)
    {
        // One record object serves the whole run: it follows the row being built. The defaults it
        // gives its first row are given to every row.
        FInfo = FInfoClass->CreateOnSource(FRow, false, false, false);
        for (int i = 0; i < FRowSet->FieldCount(); ++i)
            if (!FRowSet->Fields(i)->IsNull())
                FDefaults.append({i, FRowSet->Fields(i)->Value()});
    }
    else
    {
        // The defaults are one consistent record: the record's field relations need not run.
        FInfo->BeginUpdate();
        const TScopeExit update([&] { FInfo->EndUpdate(); });
        for (const auto &[index, value] : std::as_const(FDefaults))
            FRowSet->Fields(index)->SetValue(value);
    }
    FHelper->BeforeSetFields(FInfo.get());
    // Notes of the previous record are dropped here, so RefusedValues and RefusalTexts describe
    // only the last Build.
    FSkipped.clear();
    FCounts.clear();
    for (const TImportColumnPlan::TTarget &target : std::as_const(FPlan.Targets))
    {
        QVariant value;
        const QString text = FProvider->GetFieldValue(target.Source);
        // The shape check comes before conversion; a refused value is noted and its field is left
        // unset.
        if (Refuse(target.Source, target.Column, text))
            continue;
        if (ConvertValue(FParser, target.Column, text, value))
        {
            FHelper->SetFieldValue(target.Column, target.Field, value);
            // An empty text may still be converted (as empty text), but it is not counted Taken,
            // so a record of empty texts alone is not stored.
            if (!text.isEmpty())
                FCounts.append({target.Source, Taken});
        }
        else if (!text.trimmed().isEmpty() && !TImportOriginalDataParser::IsNoDate(text))
        {
            // Blank texts and the zero date of "0/0/00" are neither reported nor counted.
            FSkipped.append({target.Source, SkippedValueProblem(FProvider->GetFieldName(target.Source), text,
                                                                target.Column, target.Field, FTable)});
            FCounts.append({target.Source, Refused});
        }
    }
    // (The columns past the record's values are empty: a short row under a wide header is not
    // walked to the header's end.)
    const int values = FProvider->GetValueCount();
    // The loop ends at the first unplaced column at or past the record's value count.
    for (int i = 0; i < FPlan.Unplaced.size() && FPlan.Unplaced.at(i) < values; ++i)
    {
        const QString text = FProvider->GetFieldValue(FPlan.Unplaced.at(i)).trimmed();
        const TImportColumnPlan::TNoValueColumn &noValue = FPlan.UnplacedNoValue.at(i);
        // A value that its column's no-value rule accepts (as TNoValueColumn decides) is not
        // counted as left.
        if (!noValue.IsNoValue(text))
            FCounts.append({FPlan.Unplaced.at(i), Left});
    }
    if (!FPlan.Routed.isEmpty())
        FHelper->RouteRecord(FProvider, FInfo.get(), FSink);
    // No value reached a field: the record is not stored, and the row is cancelled.
    if (std::none_of(FCounts.cbegin(), FCounts.cend(), [](const auto &ACount) { return ACount.second == Taken; }))
        return std::nullopt;
    // FinishRecord, Validate and Check may each refuse the record by throwing, before any key or
    // line is read.
    FHelper->FinishRecord(FInfo.get());
    if (FTableDef)
        FTableDef->Validate(FInfo.get(), nullptr);
    // Shared with the row, which is dropped next: the values are not copied.
    record.Values = FRowSet->CurrentValues();
    FColumnRules->Check(record.Values);
    record.ID = FInfo->GetID();
    record.Line = FProvider->GetRecordLineNumber();
    return record;
}

bool TImportRecordBuilder::Refuse(int ASource, TField *AColumn, const QString &AText)
{
    // An empty reason means the text has a shape its column can hold.
    const QString reason = TImportValueShape::Refusal(AColumn->FieldName(), AText);
    if (reason.isEmpty())
        return false;
    FSink.Refuse(ASource, AText, reason);
    return true;
}

QList<TImportFileProblem> TImportRecordBuilder::RefusedValues(const TImportedRow &ARecord) const
{
    QList<TImportFileProblem> problems;
    if (FSkipped.isEmpty())
        return problems;
    QString name;
    // The first name column with a non-empty value names the record.
    for (int column : std::as_const(FPlan.NameColumns))
        if (name.isEmpty())
            name = ARecord.Values.value(column).toString().trimmed();
    const int line = ARecord.Line;
    const QString where =
        name.isEmpty() ? QStringLiteral("第 %1 行").arg(line) : QStringLiteral("第 %1 行（%2）").arg(line).arg(name);
    for (const auto &[source, text] : std::as_const(FSkipped))
        problems.append({line, where + QStringLiteral("：") + text});
    return problems;
}

QStringList TImportRecordBuilder::RefusalTexts() const
{
    QStringList texts;
    for (const auto &[source, text] : std::as_const(FSkipped))
        texts << text;
    return texts;
}

void TImportRecordBuilder::Count()
{
    for (const auto &[source, count] : std::as_const(FCounts))
        (count == Taken ? FTaken : count == Refused ? FRefused : FLeft)[source]++;
}

void TImportRecordBuilder::Tally(TImportResult &AResult) const
{
    // The per-column lists are copied whole; only columns with left values become LeftColumns,
    // under their file headers.
    AResult.TakenByColumn = FTaken;
    AResult.RefusedByColumn = FRefused;
    for (int i = 0; i < FPlan.SourceCount; ++i)
        if (FLeft.at(i) > 0)
            AResult.LeftColumns.append({FProvider->GetFieldName(i), FLeft.at(i)});
}
