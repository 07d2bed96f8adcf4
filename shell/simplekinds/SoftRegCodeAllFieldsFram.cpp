/*
 * Builds the details frame for software registration codes and registers it at start-up. It lists
 * five field rows in a fixed order: name, version, registered user, code and address. Only the
 * code row is shown through MaskedText.
 */
#include "shell/simplekinds/SoftRegCodeAllFieldsFram.h"

#include "model/records/PasswordObject.h"

TSoftRegCodeAllFieldsFrame::TSoftRegCodeAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("SoftRegCodeAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_SoftwareName"), QStringLiteral("软件名称"));
    AddFieldRow(QString(), QStringLiteral("C_SoftwareVersion"), QStringLiteral("软件版本号"));
    AddFieldRow(QString(), QStringLiteral("C_RegUserName"), QStringLiteral("注册用户名"));
    AddFieldRow(QString(), QStringLiteral("C_RegCode"), QStringLiteral("注册码"), MaskedText());
    AddFieldRow(QString(), QStringLiteral("C_SoftwareURL"), QStringLiteral("软件网址"));
}

void RegisterSoftRegCodeAllFieldsFramUnit()
{
    // The frame class is registered under the class info of TSoftRegCode, which ties it to that
    // kind.
    TInfoDetailsFrame::RegisterDetailsFrameClass(TSoftRegCode::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TSoftRegCodeAllFieldsFrame>());
}
