/*
 * Builds the file dialogs for data files and holiday files on top of the generic save and open
 * dialogs, with filters named after the product.
 */
#include "shell/datafile/QvDialogFactory.h"

#include "model/options/Options.h"

QString TQvDialogFactory::DataFileFilter()
{
    // Pairs of shown text and pattern separated by "|": data files first, then all files.
    return QStringLiteral("%1文件(*.qvf)|*.qvf|所有文件(*.*)|*.*").arg(TAppInfo::GetProductName());
}

std::unique_ptr<TkqFileDialog> TQvDialogFactory::CreateNewDataFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    auto dialog = CreateSaveDialog(AOwner, AInitialDir, DataFileFilter());
    dialog->Title = QStringLiteral("新建");
    dialog->DefaultExt = DataFileExt();
    return dialog;
}

std::unique_ptr<TkqFileDialog> TQvDialogFactory::CreateHolidayFileOpenDialog(QObject *AOwner,
                                                                             const QString &AInitialDir)
{
    // Only holiday files are offered; there is no all-files entry.
    const QString filter = QStringLiteral("%1节日文件 (*.%2)|*.%2").arg(TAppInfo::GetProductName(), HolidayFileExt());
    auto dialog = CreateOpenDialog(AOwner, AInitialDir, filter);
    dialog->DefaultExt = HolidayFileExt();
    return dialog;
}
