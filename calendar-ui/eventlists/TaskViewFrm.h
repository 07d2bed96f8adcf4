#pragma once

#include "model/events/Task.h"
#include "platform/widgets/DataSetModel.h"
#include "shell/listpage/InfoViewBaseFrm.h"

#include <memory>

class TTaskViewEventHandler;

// The list of tasks: priority, subject, due and start date, state and percent complete, sorted by
// the due date; the priority and the state are picked from their lists in the grid. Completed
// tasks are struck out in grey, unfinished ones past their due time in red.
class TTaskViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TTask)
public:
    explicit TTaskViewForm(QWidget *AOwner = nullptr);
    ~TTaskViewForm() override;

    // The texts of the priority and state columns (blank for a value the program does not know).
    static QString PriorityText(const QVariant &AValue);
    static QString StateText(const QVariant &AValue);
    // The choices the priority and state cells are changed with in the grid.
    static TColumnEditItems PriorityEditItems();
    static TColumnEditItems StateEditItems();

    // The priority, the state and the three dates are found, imported and exported with the
    // subject and the percent complete, though the grid leaves the dates to the task's window.
    bool IsFindableColumn(const QString &AColumnName) override;
    bool IsImportableColumn(const QString &AColumnName) override;
    bool IsExportableColumn(const QString &AColumnName) override;

private:
    std::unique_ptr<TTaskViewEventHandler> FPainter;
};

// Start-up registration of the unit: the list page of TTask.
void RegisterTaskViewFrmUnit();
