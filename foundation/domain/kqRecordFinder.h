#pragma once

#include "foundation/db/kqDB.h"

#include <QString>
#include <QVariant>

class TDomainObject;

// Answers the uniqueness question of the data schema: does another record hold these values?
class IDuplicateFinder
{
public:
    virtual ~IDuplicateFinder() = default;
    // AFieldNames separated by ";"; AValues the single value, or a QVariantList with one value per
    // name. The record AExcludeObject (and the key AExcludeID) does not count as a duplicate.
    virtual bool FindDuplicate(const QString &AFieldNames, const QVariant &AValues, TDomainObject *AExcludeObject,
                               int AExcludeID) = 0;
};
using IDuplicateFinderPtr = std::shared_ptr<IDuplicateFinder>;

// The database's answer: one existence query on the table.
class TRecordFinder : public IDuplicateFinder
{
public:
    TRecordFinder(TkqConnectionBase *AConnection, const QString &AKeyField, const QString &ATableName);
    bool FindDuplicate(const QString &AFieldNames, const QVariant &AValues, TDomainObject *AExcludeObject,
                       int AExcludeID) override;
    // The condition FindDuplicate asks for (exposed for tests and for callers that log it).
    QString BuildCondition(const QString &AFieldNames, const QVariant &AValues, TDomainObject *AExcludeObject,
                           int AExcludeID) const;

private:
    TkqConnectionBase *FConnection;
    QString FTableName;
    QString FKeyFieldName;
};
