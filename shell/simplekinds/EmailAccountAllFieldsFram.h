#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of an e-mail account in the list page's three bands: general, incoming server and
// outgoing server. Passwords are masked and the authentication type is shown by its text.
class TEmailAccountAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TEmailAccountAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TEmailAccount.
void RegisterEmailAccountAllFieldsFramUnit();
