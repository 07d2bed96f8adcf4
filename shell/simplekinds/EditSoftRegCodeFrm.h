#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"

// The edit window of a software registration code: software name, its address (opened by its button), registered user,
// version and the code (hidden while "隐藏注册码内容" is ticked, as it is whenever the window opens), comment and
// links; the all-fields tab and a comment tab with the advanced editor.
class TEditSoftRegCodeForm : public TSimpleKindEditForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TSoftRegCode)
public:
    explicit TEditSoftRegCodeForm(QObject *AOwner = nullptr);

    QLineEdit *edtSoftwareName;
    QLineEdit *edtSoftwareURL;
    QToolButton *btnSoftwareURL;
    QLineEdit *edtRegUserName;
    QLineEdit *edtSoftwareVersion;
    QLineEdit *edtRegCode;
    QCheckBox *cbHideRegCode;
};

// Start-up registration of the unit: the window class for TSoftRegCode.
void RegisterEditSoftRegCodeFrmUnit();
