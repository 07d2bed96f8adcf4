#pragma once

#include "model/events/Task.h"
#include "shell/listpage/InfoViewBaseFrm.h"

#include <memory>

class TTaskViewEventHandler;

// The list of tasks: priority, subject, due and start date, state and percent complete, sorted by
// the due date; completed tasks struck out in grey, unfinished ones past their due time in red.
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

private:
    std::unique_ptr<TTaskViewEventHandler> FPainter;
};

// Start-up registration of the unit: the list page of TTask.
void RegisterTaskViewFrmUnit();
