#pragma once

#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqKeyGeneratorBase.h"

#include <QHash>

// Keys of new rows: per table, the largest key of the open file plus one, then counted on in
// memory, so a key once handed out is not given again while the file stays open (even when its
// row was deleted). The counters belong to one file and are forgotten when it closes.
class TKeyGenerator : public TKeyGeneratorBase, public IQvDBFileListener
{
public:
    TKeyGenerator();
    ~TKeyGenerator() override;

    // Table names compare without regard to letter case.
    int NewKey(const QString &ATableName, const QString &AKeyFieldName) override;

    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

private:
    QHash<QString, int> FLastKeys;
    // The table name last asked for and its key in FLastKeys: a run of new records of one table
    // (an import) neither lowers nor hashes the name for each.
    QString FLastTable;
    QString FLastTableKey;
};
