#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of the fields of a software registration code; the code itself masked.
class TSoftRegCodeAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TSoftRegCodeAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TSoftRegCode.
void RegisterSoftRegCodeAllFieldsFramUnit();
