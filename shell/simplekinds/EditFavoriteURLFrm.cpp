/*
 * Builds the favourite-address edit window on the shared simple-kind base: four rows in the
 * general grid, then the comment editors, links and extra tabs. A start-up function registers the
 * window class for its record kind.
 */
#include "shell/simplekinds/EditFavoriteURLFrm.h"

TEditFavoriteURLForm::TEditFavoriteURLForm(QObject *AOwner)
    : TSimpleKindEditForm(AOwner, QStringLiteral("EditFavoriteURLForm"), QStringLiteral("网址"), QSize(520, 500))
{
    AddEditRows(GeneralGrid(), {Text(QStringLiteral("标题:"), QStringLiteral("Title"), edtTitle),
                                Address(QStringLiteral("网址:"), QStringLiteral("URL"), edtURL, btnURL),
                                Text(QStringLiteral("用户名:"), QStringLiteral("UserName"), edtUserName),
                                Secret(QStringLiteral("密码:"), QStringLiteral("Password"), edtPassword,
                                       QStringLiteral("隐藏密码内容"), cbHidePassword)});
    // This must come after AddEditRows, so the comment editor and links sit below the rows.
    FinishTabs();
}

void RegisterEditFavoriteURLFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditFavoriteURLForm>());
}
