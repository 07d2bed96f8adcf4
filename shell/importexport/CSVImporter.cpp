#include "shell/importexport/CSVImporter.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/ContactNames.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/importexport/ImportBatchWriter.h"
#include "shell/importexport/ImportColumnPlan.h"
#include "shell/importexport/ImportContactHelper.h"
#include "shell/importexport/ImportDiaryHelper.h"
#include "shell/importexport/ImportEmailAccountHelper.h"
#include "shell/importexport/ImportEventHelper.h"
#include "shell/importexport/ImportOriginalDataParser.h"
#include "shell/importexport/ImportRecordBuilder.h"
#include "shell/importexport/ImportTaskHelper.h"

namespace
{
// Whether the dates of the file (of its first thousand records) are written day first.
bool ReadsDayFirst(IImportDataProvider *AProvider)
{
    QStringList texts;
    int read = 0;
    for (AProvider->First(); !AProvider->Eof() && read < 1000; AProvider->Next(), ++read)
        for (int i = 0; i < AProvider->GetValueCount(); ++i)
            if (const QString text = AProvider->GetFieldValue(i); text.contains(QLatin1Char('/')))
                texts << text;
    AProvider->First();
    return TImportOriginalDataParser::ReadsDayFirst(texts);
}
} // namespace

TImportResult TImporter::Import(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                const TProgressCallback &AProgress, int AFolderID, int AInfoTypeID,
                                IImportOriginalDataParser *AParser)
{
    KQ_ASSERT(AMapping != nullptr && AProvider != nullptr && AParser != nullptr);
    // The name options are read once for the file: each name, title and abbreviation set on a
    // contact would otherwise read them again from the options file, several times per record.
    const TContactNameSettings::TKept names;
    TImportResult result;
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(OpenDataFileConnection());
    KQ_ASSERT(connection != nullptr);
    const std::unique_ptr<TImportInfoHelper> helper = TImportInfoHelper::CreateHelper(infoClass);
    const QString table = infoClass->GetTableName();

    // How the file orders the day and the month of its dates "a/b/year": the whole file decides.
    const bool dayFirst = ReadsDayFirst(AProvider);
    AParser->SetDayFirst(dayFirst);
    helper->SetDayFirst(dayFirst);
    // The row each record is built in: an in-memory row with the table's columns.
    const IDataSetSourcePtr row = connection->OpenEmptyTable(table, false);
    const TImportColumnPlan plan(AMapping, AProvider, helper.get(), row->GetDataSet(), infoClass);
    TImportRecordBuilder builder(plan, helper.get(), AParser, AProvider, row, infoClass, table);

    const int total = AProvider->GetRecordCount();
    bool abort = false;
    const auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, abort, total);
        return !abort;
    };
    TImportBatchWriter writer(connection, row->GetDataSet(), table, AInfoTypeID, AFolderID, result);
    if (!progress(0))
    {
        result.Cancelled = true;
        return result;
    }
    int done = 0;
    // A file that lacks a column every record needs: its records are counted, not built, and
    // refused in one line.
    const bool refuseAll = !helper->RefusedFile(0).isEmpty();
    int firstLine = -1;
    for (AProvider->First(); !AProvider->Eof(); AProvider->Next())
    {
        if (refuseAll)
        {
            if (firstLine < 0)
                firstLine = AProvider->GetRecordLineNumber();
            ++result.Failed;
        }
        else
        {
            if (writer.BeginRecord())
                helper->SetTimeStamp(NowDateTime());
            try
            {
                std::optional<TImportedRow> record = builder.Build();
                if (record)
                {
                    // Each value refused is named with its record.
                    const QList<TImportFileProblem> refused = builder.RefusedValues(*record);
                    writer.Write(std::move(*record));
                    result.SkippedValues.append(refused);
                    builder.Count();
                }
                else
                {
                    // What its fields refused is said with it (a whole line read as one value).
                    const int line = AProvider->GetRecordLineNumber();
                    result.SkippedRecords.append(
                        {line, QStringLiteral("第 %1 行：没有一个值能导入到字段中，已跳过。").arg(line) +
                                   builder.RefusalTexts().join(QString())});
                }
            }
            catch (const EAbort &)
            {
                throw;
            }
            catch (const std::exception &AError)
            {
                writer.Fail(AProvider->GetRecordLineNumber(), AError);
            }
            writer.CommitIfFull();
        }
        ++done;
        if (!progress(done))
        {
            result.Cancelled = true;
            return result;
        }
    }
    if (result.Failed > 0 && refuseAll)
        result.Failures.append({firstLine, helper->RefusedFile(result.Failed)});
    writer.CommitBatch();
    if (!progress(total))
    {
        result.Cancelled = true;
        return result;
    }
    writer.Commit();
    builder.Tally(result);
    return result;
}

TImportSummary TImportSummary::Of(const TImportResult &AResult, const QList<TImportFileProblem> &AFileProblems)
{
    TImportSummary summary;
    const int skipped = int(AFileProblems.size() + AResult.SkippedRecords.size());
    for (const TImportFileProblem &problem : AFileProblems)
        summary.Lines << problem.Text;
    for (const TImportFileProblem &record : AResult.SkippedRecords)
        summary.Lines << record.Text;
    for (const TImportFileProblem &failure : AResult.Failures)
        summary.Lines << failure.Text;
    for (const TImportFileProblem &value : AResult.SkippedValues)
        summary.Lines << value.Text;
    // The columns whose values reached no field, each with the count of its values.
    int leftValues = 0;
    if (!AResult.LeftColumns.isEmpty())
        summary.Lines << QStringLiteral("以下各列的内容没有导入到任何字段：");
    for (const TImportResult::TLeftColumn &column : AResult.LeftColumns)
    {
        summary.Lines << QStringLiteral("“%1”：%2 个值").arg(column.Header).arg(column.Values);
        leftValues += column.Values;
    }
    // The values left out of imported records are named too: nothing the file held is lost unseen.
    const int refused = int(AResult.SkippedValues.size());
    QString values =
        refused == 0 ? QString() : QStringLiteral("有 %1 个值未能存入字段，这些记录导入时不含这些值。").arg(refused);
    if (leftValues > 0)
        values += QStringLiteral("有 %1 列共 %2 个值没有对应的字段，未导入。")
                      .arg(AResult.LeftColumns.size())
                      .arg(leftValues);
    if (skipped + AResult.Failed > 0)
        summary.Headline = QStringLiteral("导入完成。共导入了 %1 条记录；%2 条记录未能导入（跳过 %3 条，失败 %4 条）。")
                               .arg(AResult.Imported)
                               .arg(skipped + AResult.Failed)
                               .arg(skipped)
                               .arg(AResult.Failed) +
                           values + QStringLiteral("原因见下面的列表。");
    else if (refused + leftValues > 0)
        summary.Headline = QStringLiteral("导入完成，但有 %1 个值没有导入。共导入了 %2 条记录。")
                               .arg(refused + leftValues)
                               .arg(AResult.Imported) +
                           values + QStringLiteral("详情见下面的列表。");
    else
        summary.Headline = QStringLiteral("导入成功！共导入了 %1 条记录。").arg(AResult.Imported);
    return summary;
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
