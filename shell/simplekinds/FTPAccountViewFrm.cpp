/*
 * Sets up the FTP account list page with an icon column and five field columns, sorted ascending
 * by name, and registers the form as a list-page view class.
 */
#include "shell/simplekinds/FTPAccountViewFrm.h"

#include "model/records/ImagesStore.h"

TFTPAccountViewForm::TFTPAccountViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("FTPAccountViewForm"));
    using U = TSimpleKindViewUtils;
    // No column is passed a visibility flag, so each takes Column's default. Only the masked
    // password column is made read-only.
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetFtpAccountImageIndex()),
                  U::Column(QStringLiteral("C_Name"), QStringLiteral("名称"), 140),
                  U::Column(QStringLiteral("C_Host"), QStringLiteral("服务器"), 160),
                  U::Column(QStringLiteral("C_Port"), QStringLiteral("端口号"), 60),
                  U::Column(QStringLiteral("C_UserName"), QStringLiteral("用户名"), 100),
                  U::Column(QStringLiteral("C_Password"), QStringLiteral("密码"), 100, TColumnDisplay::cdMasked)},
                 QStringLiteral("C_Name"), false);
}

void RegisterFTPAccountViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TFTPAccountViewForm>());
}
