#include "shell/importexport/CSVImporter.h"

#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "shell/importexport/ImportBatchWriter.h"
#include "shell/importexport/ImportColumnPlan.h"
#include "shell/importexport/ImportContactHelper.h"
#include "shell/importexport/ImportDiaryHelper.h"
#include "shell/importexport/ImportEmailAccountHelper.h"
#include "shell/importexport/ImportEventHelper.h"
#include "shell/importexport/ImportRecordBuilder.h"
#include "shell/importexport/ImportTaskHelper.h"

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
    for (AProvider->First(); !AProvider->Eof(); AProvider->Next())
    {
        if (writer.BeginRecord())
            helper->SetTimeStamp(NowDateTime());
        try
        {
            TImportedRow record = builder.Build();
            // Each value refused is named with its record.
            const QList<TImportFileProblem> refused = builder.RefusedValues(record);
            writer.Write(std::move(record));
            result.SkippedValues.append(refused);
            builder.Count();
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
        ++done;
        if (!progress(done))
        {
            result.Cancelled = true;
            return result;
        }
    }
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
