/*
 * Builds the list page of software registration codes through TSimpleKindViewUtils::SetupGrid and
 * registers its class at start-up. The grid has the kind's icon column, then five text columns,
 * and is sorted ascending by software name.
 */
#include "shell/simplekinds/SoftRegCodeViewFrm.h"

#include "model/records/ImagesStore.h"

TSoftRegCodeViewForm::TSoftRegCodeViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("SoftRegCodeViewForm"));
    using U = TSimpleKindViewUtils;
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetSoftwareCodeImageIndex()),
                  U::Column(QStringLiteral("C_SoftwareName"), QStringLiteral("软件名称"), 160),
                  U::Column(QStringLiteral("C_SoftwareVersion"), QStringLiteral("软件版本号"), 90),
                  U::Column(QStringLiteral("C_RegUserName"), QStringLiteral("注册用户名"), 100),
                  U::Column(QStringLiteral("C_RegCode"), QStringLiteral("注册码"), 140, TColumnDisplay::cdMasked),
                  U::Column(QStringLiteral("C_SoftwareURL"), QStringLiteral("软件网址"), 180)},
                 QStringLiteral("C_SoftwareName"), false);
}

void RegisterSoftRegCodeViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TSoftRegCodeViewForm>());
}
