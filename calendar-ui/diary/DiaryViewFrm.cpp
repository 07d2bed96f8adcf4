/*
 * Builds the diary list page with three grid columns: an image column for the icon kind with a
 * drop-down of the twelve kinds, a read-only date column, and a subject column. The date and icon
 * columns are added to the base page's findable, importable and exportable columns, and the
 * comment pane is a TEditDiaryFrame. Registration also installs the icon kind's text conversions,
 * so import and export handle C_IconKind as words.
 */
#include "calendar-ui/diary/DiaryViewFrm.h"

#include "calendar-ui/diary/DiaryUtils.h"
#include "calendar-ui/diary/EditDiaryFram.h"
#include "model/records/ImagesStore.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/GridView.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "shell/simplekinds/PasswordViewFrm.h"

namespace
{
bool IsDiaryOwnColumn(const QString &AColumnName)
{
    // The names are compared ignoring case, so "c_date" counts as well.
    return AColumnName.compare(QLatin1String("C_Date"), Qt::CaseInsensitive) == 0 ||
           AColumnName.compare(QLatin1String("C_IconKind"), Qt::CaseInsensitive) == 0;
}
} // namespace

TDiaryViewForm::TDiaryViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("DiaryViewForm"));
    using U = TSimpleKindViewUtils;
    TGridColumnDef icon;
    icon.Name = QStringLiteral("C_IconKind");
    icon.Caption = QStringLiteral("图标");
    icon.Width = 36;
    icon.Display = TColumnDisplay::cdImage;
    // Changed in the grid through the drop-down of the twelve kinds.
    icon.EditItems = TDiaryUtils::GetIconKindEditItems();
    icon.DropDownRows = TDiaryUtils::IconKindCount;
    // The picture of each row comes from its C_IconKind value. There is no picture (-1) when there
    // is no data set or the data set has no C_IconKind field.
    icon.ImageIndex = [](TDataSet *ADataSet, int ARow) {
        const TField *field = ADataSet ? ADataSet->FindField(QStringLiteral("C_IconKind")) : nullptr;
        return field ? TImagesStore::GetDiaryIconImageIndex(ADataSet->ValueAt(ARow, field->Index()).toInt()) : -1;
    };
    TGridColumnDef date = U::Column(QStringLiteral("C_Date"), QStringLiteral("日期"), 110);
    // The date cell cannot be edited in the grid; only the icon and subject can be changed in
    // place.
    date.ReadOnly = true;
    U::SetupGrid(grdListMainView, {icon, date, U::Column(QStringLiteral("C_Title"), QStringLiteral("主题"), 320)},
                 QStringLiteral("C_Date"), true);
}

bool TDiaryViewForm::IsCopyToFolderVisible()
{
    return false;
}

bool TDiaryViewForm::IsFoldersVisible()
{
    return false;
}

bool TDiaryViewForm::IsFindableColumn(const QString &AColumnName)
{
    return IsDiaryOwnColumn(AColumnName) || TInfoViewBaseForm::IsFindableColumn(AColumnName);
}

bool TDiaryViewForm::IsImportableColumn(const QString &AColumnName)
{
    return IsDiaryOwnColumn(AColumnName) || TInfoViewBaseForm::IsImportableColumn(AColumnName);
}

bool TDiaryViewForm::IsExportableColumn(const QString &AColumnName)
{
    return IsDiaryOwnColumn(AColumnName) || TInfoViewBaseForm::IsExportableColumn(AColumnName);
}

TInfoCommentFrame *TDiaryViewForm::CreateCommentFrame(QWidget *AParent)
{
    return new TEditDiaryFrame(AParent);
}

void RegisterDiaryViewFrmUnit()
{
    // The importable and exportable column checks above only take effect once this class is
    // registered for TDiary pages.
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TDiaryViewForm>());
    // The icon's weather and mood words, for the CSV import and the export.
    TImportExportEnumTexts::Register(
        QStringLiteral("T_Diary"), QStringLiteral("C_IconKind"),
        {&TDiaryUtils::TextToIconKind, &TDiaryUtils::IconKindToText, 0, TDiaryUtils::IconKindCount - 1});
}
