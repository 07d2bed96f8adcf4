#pragma once

#include "shell/importexport/ImportEventHelper.h"

#include <QVariant>

#include <optional>

// A task's state, percent complete and completion date go together: setting one moves the others
// (a percent between 0 and 100 makes the task "in progress", a completed state sets the completion
// date to now). The file's values are one task's own, so what it gives stays as given, as far as
// it agrees with the state: a task waiting at 0 % or deferred at 30 % comes back as it was. A task
// due at a time of day comes back due at that time.
class TImportTaskHelper : public TImportEventHelper
{
public:
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets) override;
    void BeforeSetFields(TDomainObject *AInfo) override;
    void FinishRecord(TDomainObject *AInfo) override;
    QString GetDataFieldName(const QString &ATargetField) override;
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override;

private:
    void KeepStateAsGiven(TDomainObject *AInfo);

    std::optional<int> FState;
    std::optional<QVariant> FPercent;
    std::optional<QVariant> FCompletionTime;
};
