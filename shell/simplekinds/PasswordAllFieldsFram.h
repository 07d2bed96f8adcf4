#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of the fields of a password; the password itself masked.
class TPasswordAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TPasswordAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TPassword.
void RegisterPasswordAllFieldsFramUnit();
