#pragma once

#include "model/records/PasswordObject.h"
#include "shell/simplekinds/PasswordViewFrm.h"

// The list of software registration codes: software name (sorted), version, registered user, the code masked and the
// software's address.
class TSoftRegCodeViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TSoftRegCode)
public:
    explicit TSoftRegCodeViewForm(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the list page of TSoftRegCode.
void RegisterSoftRegCodeViewFrmUnit();
