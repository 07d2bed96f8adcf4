#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of the fields of an FTP account; the password masked.
class TFTPAccountAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TFTPAccountAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TFTPAccount.
void RegisterFTPAccountAllFieldsFramUnit();
