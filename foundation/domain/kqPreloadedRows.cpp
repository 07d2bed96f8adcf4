/*
 * Fetches the rows of many records of one domain class in one query and answers each as a one-row
 * data set, as a load by key would. Live instances form a per-thread stack: the constructor pushes
 * itself and the destructor restores the outer scope, so scopes must be destroyed in reverse order
 * of creation.
 */
#include "foundation/domain/kqPreloadedRows.h"

#include "foundation/domain/kqDataGatewayBase.h"
#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"

#include <vector>

namespace
{
thread_local TPreloadedRows *InnermostPreload = nullptr;
} // namespace

TPreloadedRows::TPreloadedRows(const TDomainClass *ADomainClass, const QList<int> &AIDs)
    : FTable(ADomainClass->GetTableName()), FKeyField(ADomainClass->GetKeyFieldName()), FOuter(InnermostPreload)
{
    std::unique_ptr<TDataMapper> mapper = TMapperRegistry::GetMapperClass(ADomainClass)->Create();
    FRows = TDataGateway::SelectByIDs(mapper->GetConnection(), FTable, QStringLiteral("*"), 0, AIDs, FKeyField);
    const TDataSet *rows = FRows->GetDataSet();
    const int keyIndex = rows->FieldByName(FKeyField)->Index();
    FRowOfKey.reserve(rows->RecordCount());
    // Maps each key to its row index; a key seen twice keeps its last row.
    for (int row = 0; row < rows->RecordCount(); ++row)
        FRowOfKey.insert(rows->ValueAt(row, keyIndex).toInt(), row);
    InnermostPreload = this;
}

TPreloadedRows::~TPreloadedRows()
{
    InnermostPreload = FOuter;
}

IDataSetSourcePtr TPreloadedRows::SourceOf(const QString &ATable, int AID)
{
    // Searches innermost first, so a nested scope holding the same table and key wins; table names
    // match ignoring letter case.
    for (const TPreloadedRows *scope = InnermostPreload; scope != nullptr; scope = scope->FOuter)
    {
        if (QString::compare(scope->FTable, ATable, Qt::CaseInsensitive) != 0)
            continue;
        const auto found = scope->FRowOfKey.constFind(AID);
        if (found == scope->FRowOfKey.constEnd())
            continue;
        const TDataSet *rows = scope->FRows->GetDataSet();
        QVector<QVariant> values(rows->FieldCount());
        for (int i = 0; i < values.size(); ++i)
            values[i] = rows->ValueAt(found.value(), i);
        // What a load by key opens: the row alone, editable and detached.
        auto dataSet = std::make_unique<TDataSet>();
        dataSet->SetFieldDefsFrom(*rows);
        dataSet->SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3")
                                    .arg(scope->FTable, scope->FKeyField, QString::number(AID)));
        std::vector<QVector<QVariant>> loaded;
        loaded.push_back(std::move(values));
        dataSet->LoadRows(std::move(loaded), true);
        return TDataSetSource::Wrap(std::move(dataSet));
    }
    // Nothing preloaded for this record, so the caller gets null.
    return nullptr;
}
