#include "shell/importexport/CSVImporter.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/db/SQLiteDatabase.h"
#include "foundation/domain/kqDataSchema.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/ScopeExit.h"
#include "shell/importexport/ImportContactHelper.h"
#include "shell/importexport/ImportDiaryHelper.h"
#include "shell/importexport/ImportEmailAccountHelper.h"
#include "shell/importexport/ImportEventHelper.h"
#include "shell/importexport/ImportTaskHelper.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The table's own rules on the record's columns: a required column holds a value, a text is not
// longer than its column allows. Made once per import; checked on the values of the row being
// built (one per column, in column order) while that row is current.
class TColumnRules
{
public:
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
            const bool isNull = !value.isValid();
            if (rule.Required && isNull)
                throw EkqFieldCannotBeNullException(QStringLiteral("“%1”不能为空。").arg(rule.Name), QString(),
                                                    rule.Field->FieldName());
            if (rule.Size > 0 && !isNull)
            {
                const qsizetype length = value.typeId() == QMetaType::QString
                                             ? static_cast<const QString *>(value.constData())->size()
                                             : rule.Field->AsString().size();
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

// A value of the file that its column could not take, in the user's words.
QString SkippedValueProblem(const QString &AHeader, const QString &AText, TField *AField, const QString &ATargetField)
{
    QString reason;
    if (AField->DataType() == TFieldType::ftDateTime)
    {
        if (!ATargetField.endsWith(QLatin1String("_Time"), Qt::CaseInsensitive) &&
            TImportOriginalDataParser::IsDateWithoutYear(AText))
            reason = QStringLiteral("没有年份，而该字段只能存放完整的日期");
        else
            reason = QStringLiteral("不是能识别的日期或时间");
    }
    else if (AField->IsNumber())
        reason = QStringLiteral("不是数字");
    else
        reason = QStringLiteral("不能存入该字段");
    return QStringLiteral("“%1”的值“%2”%3，未导入。").arg(AHeader, AText.trimmed(), reason);
}

// What a column that reaches no field holds without it being data: the word address books write
// for a setting left at its default (an ordinary priority or sensitivity, not private, shown as
// busy, an internet address), or a text they make of other columns (an e-mail's display name, the
// initials). Such cells are not counted as values left out; any other text of the column is.
struct TNoValueColumn
{
    bool Derived = false; // every text of the column restates others
    QString DefaultText;  // "" when the column has no default word
};

TNoValueColumn NoValueColumnOf(const QString &AHeader)
{
    static const QRegularExpression derived(QStringLiteral("^(e-?mail( \\d)? display name|initials)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("^e-?mail( \\d)? type$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString header = AHeader.trimmed();
    if (derived.match(header).hasMatch())
        return {true, QString()};
    if (address.match(header).hasMatch())
        return {false, QStringLiteral("SMTP")};
    if (SameText(header, QLatin1String("Priority")) || SameText(header, QLatin1String("Sensitivity")))
        return {false, QStringLiteral("Normal")};
    if (SameText(header, QLatin1String("Private")))
        return {false, QStringLiteral("False")};
    if (SameText(header, QLatin1String("Show time as")))
        return {false, QStringLiteral("2")};
    return {};
}

// The parser operation of a column's type; false for a type that imports nothing.
bool ConvertValue(IImportOriginalDataParser *AParser, TField *AField, const QString &AText, QVariant &AValue)
{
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
    default:
        return false;
    }
}
} // namespace

// --- the importer -----------------------------------------------------------------------------

TImportResult TImporter::Import(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                const TProgressCallback &AProgress, int AFolderID, int AInfoTypeID,
                                IImportOriginalDataParser *AParser)
{
    KQ_ASSERT(AMapping != nullptr && AProvider != nullptr && AParser != nullptr);
    TImportResult result;
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(OpenDataFileConnection());
    KQ_ASSERT(connection != nullptr);
    const std::unique_ptr<TImportInfoHelper> helper = TImportInfoHelper::CreateHelper(infoClass);
    const QString table = infoClass->GetTableName();

    // The row each record is built in: an in-memory row with the table's columns.
    const IDataSetSourcePtr row = connection->OpenEmptyTable(table, false);
    TDataSet *rowSet = row->GetDataSet();
    QStringList columns;
    QStringList params;
    for (int i = 0; i < rowSet->FieldCount(); ++i)
    {
        columns << rowSet->Fields(i)->FieldName();
        params << QStringLiteral("?%1").arg(i + 1);
    }
    const QString insertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    const QString linkSQL =
        QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?1, ?2, ?3)");

    // The column and target of each mapped source column.
    struct TTarget
    {
        int Source;
        QString Field;
        TField *Column;
    };
    const int sourceCount = std::min(AMapping->GetSourceCount(), AProvider->GetFieldCount());
    QStringList headers;
    QStringList targetFields;
    for (int i = 0; i < sourceCount; ++i)
    {
        headers << AProvider->GetFieldName(i);
        targetFields << AMapping->GetTargetFieldAt(i);
    }
    // The columns the kind places itself, those mapped to a column, and the rest, whose values are
    // left out and counted.
    const QList<int> routed = helper->Prepare(headers, targetFields);
    QList<TTarget> targets;
    QList<int> unplaced;
    for (int i = 0; i < sourceCount; ++i)
    {
        if (routed.contains(i))
            continue;
        const QString &field = targetFields.at(i);
        TField *column = field.isEmpty() ? nullptr : rowSet->FindField(helper->GetDataFieldName(field));
        if (column)
            targets.append({i, field, column});
        else
            unplaced << i;
    }
    QList<TNoValueColumn> unplacedNoValue;
    for (int source : std::as_const(unplaced))
        unplacedNoValue << NoValueColumnOf(headers.at(source));
    QList<int> taken(sourceCount, 0);
    QList<int> refused(sourceCount, 0);
    QList<int> left(sourceCount, 0);
    // The record's name in the messages about its values.
    // (The main field, else the full name of a contact whose title is made when it is saved.)
    const auto *infoObjectClass = dynamic_cast<const TInfoObjectClass *>(infoClass);
    QList<int> nameColumns;
    for (const QString &name :
         {infoObjectClass ? infoObjectClass->GetMainFieldName() : QString(), QStringLiteral("C_FullName")})
        if (TField *field = name.isEmpty() ? nullptr : rowSet->FindField(name))
            nameColumns << field->Index();

    // The header that fills each column, for the messages.
    QHash<QString, QString> sourceOfColumn;
    for (const TTarget &target : std::as_const(targets))
        if (!sourceOfColumn.contains(target.Column->FieldName()))
            sourceOfColumn.insert(target.Column->FieldName(), AProvider->GetFieldName(target.Source));
    // Columns the kind fills from another (a contact's name parts from the full name) are named
    // after that one's column.
    for (int i = 0; i < rowSet->FieldCount(); ++i)
    {
        const QString column = rowSet->Fields(i)->FieldName();
        const QString from = helper->DerivedFrom(column);
        if (!sourceOfColumn.contains(column) && !from.isEmpty() && sourceOfColumn.contains(from))
            sourceOfColumn.insert(column, sourceOfColumn.value(from));
    }

    const TColumnRules columnRules(rowSet, sourceOfColumn);

    const int total = AProvider->GetRecordCount();
    bool abort = false;
    const auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, abort, total);
        return !abort;
    };
    // The schema's own checks of the table (looked up once, not per record).
    const TkqTableDef *tableDef = TkqDataSchema::GetInstance(true)->FindTableDef(table);
    TSQLiteDatabase *database = connection->Database();

    // Records are written in savepoints of up to BatchSize records. A savepoint per record made
    // SQLite copy every page a record touched (encrypted, as the whole data file is) and took most
    // of the import's time. A record that fails after it wrote something has its batch rolled back
    // and the batch's earlier records written again, so that it still fails alone.
    constexpr int BatchSize = 256;
    struct TWritten
    {
        QVariantList Values;
        int ID;
        int Line;
    };
    std::vector<TWritten> batch;
    batch.reserve(BatchSize);
    const int baseLevel = connection->GetTransactionLevel();
    const auto write = [&](const TWritten &ARecord) {
        connection->ExecPrepared(insertSQL, ARecord.Values);
        connection->ExecPrepared(linkSQL, {AInfoTypeID, ARecord.ID, AFolderID});
    };
    const auto fail = [&](int ALine, const std::exception &AError) {
        ++result.Failed;
        const auto *error = dynamic_cast<const Exception *>(&AError);
        result.Failures.append({ALine, QStringLiteral("第 %1 行：%2")
                                           .arg(ALine)
                                           .arg(error ? error->Message() : QStringLiteral("无法保存该记录。"))});
    };
    const auto commitBatch = [&] {
        if (connection->GetTransactionLevel() > baseLevel + 1)
            connection->CommitTrans();
        batch.clear();
    };
    // The batch without the record that failed: rolled back, then its earlier records again, each
    // in a savepoint of its own (a record refused now fails alone; nothing is known to cause it).
    const auto redoBatch = [&] {
        connection->RollbackTrans();
        std::vector<TWritten> earlier;
        earlier.swap(batch);
        connection->BeginTrans();
        for (TWritten &record : earlier)
        {
            connection->BeginTrans();
            try
            {
                write(record);
                connection->CommitTrans();
                batch.push_back(std::move(record));
            }
            catch (const EAbort &)
            {
                throw;
            }
            catch (const std::exception &AError)
            {
                connection->RollbackTrans();
                --result.Imported;
                fail(record.Line, AError);
            }
        }
    };

    TDomainObjectPtr info;
    QList<QPair<int, QVariant>> defaults;
    // What became of the current record's values, counted per column once the record is stored.
    enum TCount
    {
        Taken,
        Refused,
        Left
    };
    QList<QPair<int, TCount>> counts;
    QList<QPair<int, QString>> skipped;
    QHash<QString, TField *> routedColumns;
    TImportRouteSink sink;
    sink.Place = [&](const QString &AField, const QString &AText, int ASource) {
        auto it = routedColumns.constFind(AField);
        if (it == routedColumns.cend())
            it = routedColumns.insert(AField, rowSet->FindField(helper->GetDataFieldName(AField)));
        TField *column = it.value();
        QVariant value;
        if (column && ConvertValue(AParser, column, AText, value))
        {
            helper->SetFieldValue(column, AField, value);
            counts.append({ASource, Taken});
            return true;
        }
        if (column)
            skipped.append({ASource, SkippedValueProblem(AProvider->GetFieldName(ASource), AText, column, AField)});
        counts.append({ASource, column ? Refused : Left});
        return false;
    };
    sink.Taken = [&](int ASource) { counts.append({ASource, Taken}); };
    sink.Left = [&](int ASource) { counts.append({ASource, Left}); };
    sink.Refuse = [&](int ASource, const QString &AText, const QString &AReason) {
        skipped.append({ASource, QStringLiteral("“%1”的值“%2”%3，未导入。")
                                     .arg(AProvider->GetFieldName(ASource), AText.trimmed(), AReason)});
        counts.append({ASource, Refused});
    };
    connection->BeginTrans();
    bool finished = false;
    const TScopeExit rollback([&] {
        if (!finished)
            while (connection->GetTransactionLevel() > baseLevel)
                connection->RollbackTrans();
    });
    if (!progress(0))
    {
        result.Cancelled = true;
        return result;
    }
    int done = 0;
    for (AProvider->First(); !AProvider->Eof(); AProvider->Next())
    {
        if (connection->GetTransactionLevel() == baseLevel + 1)
        {
            connection->BeginTrans();
            helper->SetTimeStamp(NowDateTime());
        }
        const qint64 changesBefore = database->TotalChanges();
        bool wrote = false;
        try
        {
            TWritten record;
            {
                rowSet->Append();
                const TScopeExit discard([&] { rowSet->Cancel(); });
                if (!info)
                {
                    // One record object serves the whole run: it follows the row being built.
                    // The defaults it gives its first row are given to every row.
                    info = infoClass->CreateOnSource(row, false, false, false);
                    for (int i = 0; i < rowSet->FieldCount(); ++i)
                        if (!rowSet->Fields(i)->IsNull())
                            defaults.append({i, rowSet->Fields(i)->Value()});
                }
                else
                {
                    // The defaults are one consistent record: the record's field relations need
                    // not run.
                    info->BeginUpdate();
                    const TScopeExit update([&] { info->EndUpdate(); });
                    for (const auto &[index, value] : std::as_const(defaults))
                        rowSet->Fields(index)->SetValue(value);
                }
                helper->BeforeSetFields(info.get());
                skipped.clear();
                counts.clear();
                for (const TTarget &target : std::as_const(targets))
                {
                    QVariant value;
                    const QString text = AProvider->GetFieldValue(target.Source);
                    if (ConvertValue(AParser, target.Column, text, value))
                    {
                        helper->SetFieldValue(target.Column, target.Field, value);
                        if (!text.isEmpty())
                            counts.append({target.Source, Taken});
                    }
                    else if (!text.trimmed().isEmpty() && !TImportOriginalDataParser::IsNoDate(text))
                    {
                        skipped.append({target.Source, SkippedValueProblem(AProvider->GetFieldName(target.Source), text,
                                                                           target.Column, target.Field)});
                        counts.append({target.Source, Refused});
                    }
                }
                for (int i = 0; i < unplaced.size(); ++i)
                {
                    const QString text = AProvider->GetFieldValue(unplaced.at(i)).trimmed();
                    const TNoValueColumn &noValue = unplacedNoValue.at(i);
                    if (!text.isEmpty() && !noValue.Derived &&
                        (noValue.DefaultText.isEmpty() || !SameText(text, noValue.DefaultText)))
                        counts.append({unplaced.at(i), Left});
                }
                if (!routed.isEmpty())
                    helper->RouteRecord(AProvider, info.get(), sink);
                helper->FinishRecord(info.get());
                if (tableDef)
                    tableDef->Validate(info.get(), nullptr);
                // Shared with the row, which is dropped next: the values are not copied.
                record.Values = rowSet->CurrentValues();
                columnRules.Check(record.Values);
                record.ID = info->GetID();
                record.Line = AProvider->GetRecordLineNumber();
            }
            wrote = true;
            write(record);
            // Each value refused is named with its record.
            QString name;
            if (!skipped.isEmpty())
                for (int column : std::as_const(nameColumns))
                    if (name.isEmpty())
                        name = record.Values.value(column).toString().trimmed();
            batch.push_back(std::move(record));
            ++result.Imported;
            if (!skipped.isEmpty())
            {
                const int line = AProvider->GetRecordLineNumber();
                const QString where = name.isEmpty() ? QStringLiteral("第 %1 行").arg(line)
                                                     : QStringLiteral("第 %1 行（%2）").arg(line).arg(name);
                for (const auto &[source, text] : std::as_const(skipped))
                    result.SkippedValues.append({line, where + QStringLiteral("：") + text});
            }
            for (const auto &[source, count] : std::as_const(counts))
                (count == Taken ? taken : count == Refused ? refused : left)[source]++;
        }
        catch (const EAbort &)
        {
            throw;
        }
        catch (const std::exception &AError)
        {
            if (wrote || database->TotalChanges() != changesBefore)
                redoBatch();
            fail(AProvider->GetRecordLineNumber(), AError);
        }
        if (int(batch.size()) >= BatchSize)
            commitBatch();
        ++done;
        if (!progress(done))
        {
            result.Cancelled = true;
            return result;
        }
    }
    commitBatch();
    if (!progress(total))
    {
        result.Cancelled = true;
        return result;
    }
    connection->CommitTrans();
    finished = true;
    result.TakenByColumn = taken;
    result.RefusedByColumn = refused;
    for (int i = 0; i < sourceCount; ++i)
        if (left.at(i) > 0)
            result.LeftColumns.append({AProvider->GetFieldName(i), left.at(i)});
    return result;
}

void RegisterCSVImporterUnit()
{
    TImportInfoHelper::RegisterHelper(QStringLiteral("TContact"),
                                      [] { return std::make_unique<TImportContactHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEvent"), [] { return std::make_unique<TImportEventHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TTask"), [] { return std::make_unique<TImportTaskHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TDiary"), [] { return std::make_unique<TImportDiaryHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEmailAccount"),
                                      [] { return std::make_unique<TImportEmailAccountHelper>(); });
}
