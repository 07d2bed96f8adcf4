/*
 * Hands out new integer keys per table. Each table's counter starts from the open file's maximum
 * key and then counts on in memory. The object is a file listener for its whole lifetime, so
 * closing the current file clears every counter.
 */
#include "model/datafile/KeyGenerator.h"

TKeyGenerator::TKeyGenerator()
{
    TQvDBFileBase::RegisterListener(this);
}

TKeyGenerator::~TKeyGenerator()
{
    TQvDBFileBase::UnregisterListener(this);
}

int TKeyGenerator::NewKey(const QString &ATableName, const QString &AKeyFieldName)
{
    // The lowered name is cached, so repeated calls for the same table skip toLower.
    if (ATableName != FLastTable)
    {
        FLastTable = ATableName;
        FLastTableKey = ATableName.toLower();
    }
    const QString table = FLastTableKey;
    auto it = FLastKeys.find(table);
    if (it != FLastKeys.end())
        return ++it.value();

    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    const IDataSetSourcePtr source =
        connection->OpenReadOnly(QStringLiteral("SELECT Max(%1) AS MaxID FROM %2").arg(AKeyFieldName, ATableName));
    // Max over an empty table yields NULL, which keeps the first key at 1. If the largest stored
    // key is 41, the first key handed out is 42.
    int key = 1;
    if (!source->GetDataSet()->IsEmpty())
    {
        TField *maxID = source->FieldByName(QStringLiteral("MaxID"));
        if (!maxID->IsNull())
            key = maxID->AsInteger() + 1;
    }
    FLastKeys.insert(table, key);
    return key;
}

void TKeyGenerator::FileOpened(TQvDBFileBase *)
{
}

void TKeyGenerator::FileClosing(TQvDBFileBase *AFile)
{
    // Only the closing of the current data file clears the counters. Other files leave them
    // unchanged.
    if (AFile == TQvDBFileBase::GetInstance(false))
        FLastKeys.clear();
}
