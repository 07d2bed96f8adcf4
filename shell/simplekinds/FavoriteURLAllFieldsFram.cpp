/*
 * Lists a favourite address's title, address, login user name and masked login password as
 * ungrouped details rows, and registers the frame for TFavoriteURL records.
 */
#include "shell/simplekinds/FavoriteURLAllFieldsFram.h"

#include "model/records/PasswordObject.h"

TFavoriteURLAllFieldsFrame::TFavoriteURLAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("FavoriteURLAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_Title"), QStringLiteral("标题"));
    AddFieldRow(QString(), QStringLiteral("C_URL"), QStringLiteral("网址"));
    AddFieldRow(QString(), QStringLiteral("C_UserName"), QStringLiteral("登录用户名"));
    // MaskedText makes this row show masked text instead of the stored password.
    AddFieldRow(QString(), QStringLiteral("C_Password"), QStringLiteral("登录密码"), MaskedText());
}

void RegisterFavoriteURLAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TFavoriteURL::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TFavoriteURLAllFieldsFrame>());
}
