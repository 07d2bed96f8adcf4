#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of a task: priority, subject, due and start date, state, percent complete and when it
// was completed.
class TTaskAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TTaskAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TTask.
void RegisterTaskAllFieldsFramUnit();
