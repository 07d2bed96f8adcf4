/*
 * Sets up the favourite address list page, with an icon column and four field columns sorted
 * ascending by title, and registers it as a list-page view class.
 */
#include "shell/simplekinds/FavoriteURLViewFrm.h"

#include "model/records/ImagesStore.h"

TFavoriteURLViewForm::TFavoriteURLViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("FavoriteURLViewForm"));
    using U = TSimpleKindViewUtils;
    // The password column is cdMasked, which Column also makes read-only; the other columns stay
    // editable.
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetFavoriteURLImageIndex()),
                  U::Column(QStringLiteral("C_Title"), QStringLiteral("标题"), 160),
                  U::Column(QStringLiteral("C_URL"), QStringLiteral("网址"), 220),
                  U::Column(QStringLiteral("C_UserName"), QStringLiteral("登录用户名"), 100),
                  U::Column(QStringLiteral("C_Password"), QStringLiteral("登录密码"), 100, TColumnDisplay::cdMasked)},
                 QStringLiteral("C_Title"), false);
}

void RegisterFavoriteURLViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TFavoriteURLViewForm>());
}
