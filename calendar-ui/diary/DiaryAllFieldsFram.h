#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of a diary entry: its subject and when it was created and last changed.
class TDiaryAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TDiaryAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TDiary.
void RegisterDiaryAllFieldsFramUnit();
