#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of the fields of a favourite address; the login password masked.
class TFavoriteURLAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TFavoriteURLAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TFavoriteURL.
void RegisterFavoriteURLAllFieldsFramUnit();
