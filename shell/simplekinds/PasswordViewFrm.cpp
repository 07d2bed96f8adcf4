/*
 * Holds the column helpers shared by the list pages, together with the password list page.
 * IconColumn, Column and DateTimeColumn build column definitions, and SetupGrid applies them with
 * a single sort field. SetupGrid hides the icon column from customization by rebuilding its name
 * (the view's object name plus Icon), so IconColumn and SetupGrid must build that name the same
 * way.
 */
#include "shell/simplekinds/PasswordViewFrm.h"

#include "model/records/ImagesStore.h"
#include "foundation/grid/kqCxGridViewCustomizer.h"

TGridColumnDef TSimpleKindViewUtils::IconColumn(TGridView *AView, int AImageIndex)
{
    TGridColumnDef def;
    // SetupGrid and the e-mail account view's band setup find this column by the same name, so
    // changing the suffix here means changing it there too.
    def.Name = AView->objectName() + QStringLiteral("Icon");
    def.Width = 24;
    def.FixedWidth = true;
    def.ReadOnly = true;
    def.Sortable = false;
    def.Display = TColumnDisplay::cdImage;
    // The column is unbound, so it reads no field. ImageIndex returns the same image for every
    // row, whatever dataset and row are passed.
    def.Unbound = true;
    def.ImageIndex = [AImageIndex](TDataSet *, int) { return AImageIndex; };
    return def;
}

TGridColumnDef TSimpleKindViewUtils::Column(const QString &AFieldName, const QString &ACaption, int AWidth,
                                            TColumnDisplay ADisplay, bool AVisible)
{
    TGridColumnDef def;
    def.Name = AFieldName;
    def.Caption = ACaption;
    def.Width = AWidth;
    def.Visible = AVisible;
    def.Display = ADisplay;
    // Only masked columns become read-only, so a masked password cannot be edited in the grid;
    // every other display leaves ReadOnly false.
    def.ReadOnly = ADisplay == TColumnDisplay::cdMasked;
    return def;
}

TGridColumnDef TSimpleKindViewUtils::DateTimeColumn(const QString &AFieldName, const QString &ACaption, int AWidth)
{
    return Column(AFieldName, ACaption, AWidth, TColumnDisplay::cdDateTime);
}

void TSimpleKindViewUtils::SetupGrid(TGridView *AView, const QList<TGridColumnDef> &AColumns, const QString &ASortField,
                                     bool ADescending)
{
    AView->SetColumnDefs(AColumns);
    TGridSortField sort;
    sort.FieldName = ASortField;
    sort.Descending = ADescending;
    // Only one sort field is set, so the list sorts by ASortField alone, ascending unless
    // ADescending is true.
    AView->SetSortFields({sort});
    TcxGridViewCustomizer::SetHiddenFromCustomization(AView, {AView->objectName() + QStringLiteral("Icon")});
}

TPasswordViewForm::TPasswordViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PasswordViewForm"));
    using U = TSimpleKindViewUtils;
    // The list sorts ascending by C_Title. The password column is masked and therefore read-only.
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetPasswordImageIndex()),
                  U::Column(QStringLiteral("C_Title"), QStringLiteral("标题"), 160),
                  U::Column(QStringLiteral("C_UserName"), QStringLiteral("用户名"), 100),
                  U::Column(QStringLiteral("C_AccountID"), QStringLiteral("帐号"), 100),
                  U::Column(QStringLiteral("C_Password"), QStringLiteral("密码"), 100, TColumnDisplay::cdMasked),
                  U::Column(QStringLiteral("C_Location"), QStringLiteral("相关网址"), 180)},
                 QStringLiteral("C_Title"), false);
}

void RegisterPasswordViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TPasswordViewForm>());
}
