/*
 * Builds the software registration code window on the shared simple-kind base. It has five grid
 * rows, the last a secret with its own hide box, then the comment editors, links and extra tabs. A
 * start-up function registers the window class.
 */
#include "shell/simplekinds/EditSoftRegCodeFrm.h"

TEditSoftRegCodeForm::TEditSoftRegCodeForm(QObject *AOwner)
    : TSimpleKindEditForm(AOwner, QStringLiteral("EditSoftRegCodeForm"), QStringLiteral("软件注册码"), QSize(520, 500))
{
    // Column "RegCode" gives the edit "edtRegCode" and the hide box "cbHideRegCode", bound to
    // "C_RegCode".
    AddEditRows(GeneralGrid(),
                {Text(QStringLiteral("软件名称:"), QStringLiteral("SoftwareName"), edtSoftwareName),
                 Address(QStringLiteral("软件网址:"), QStringLiteral("SoftwareURL"), edtSoftwareURL, btnSoftwareURL),
                 Text(QStringLiteral("注册用户名:"), QStringLiteral("RegUserName"), edtRegUserName),
                 Text(QStringLiteral("软件版本号:"), QStringLiteral("SoftwareVersion"), edtSoftwareVersion),
                 Secret(QStringLiteral("注册码:"), QStringLiteral("RegCode"), edtRegCode,
                        QStringLiteral("隐藏注册码内容"), cbHideRegCode)});
    FinishTabs();
}

void RegisterEditSoftRegCodeFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditSoftRegCodeForm>());
}
