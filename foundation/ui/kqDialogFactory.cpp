/*
 * Creates file dialogs preset with a filter, a default extension and option flags, and hands
 * ownership to the caller through a unique_ptr; the caller executes them. Every specialised
 * creator goes through CreateOpenDialog or CreateSaveDialog, which differ only in their default
 * class and options. Both pass to CreateDialog, where the class's Create function builds the
 * instance and the fields are filled in.
 */
#include "foundation/ui/kqDialogFactory.h"

#include "foundation/core/kqMessages.h"

TOpenOptions TDialogFactory::OpenOptions()
{
    // Open dialogs add ofFileMustExist so that only an existing file can be chosen; save dialogs
    // add ofOverwritePrompt instead.
    return ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
}

TOpenOptions TDialogFactory::SaveOptions()
{
    return ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing;
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateDialog(QObject *AOwner, const QString &AInitialDir,
                                                            const QString &AFilter, TDialogClass AClass,
                                                            TOpenOptions AOptions)
{
    // AClass is a creator function such as TkqOpenDialog::Create, so the caller picks the concrete
    // dialog type, for example TkqOpenPictureDialog for pictures.
    std::unique_ptr<TkqFileDialog> dialog(AClass(AOwner));
    dialog->Options = AOptions;
    dialog->Filter = AFilter;
    // An empty folder leaves InitialDir at its default.
    if (!AInitialDir.isEmpty())
    {
        QString folder = AInitialDir;
        // Trailing slashes and backslashes are stripped one at a time, so "C:\Data\\" becomes
        // "C:\Data". The size check stops at one character, so a root of "/" survives.
        while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
            folder.chop(1);
        dialog->InitialDir = folder;
    }
    return dialog;
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateOpenDialog(QObject *AOwner, const QString &AInitialDir,
                                                                const QString &AFilter, TDialogClass AClass,
                                                                TOpenOptions AOptions)
{
    return CreateDialog(AOwner, AInitialDir, AFilter, AClass, AOptions);
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateSaveDialog(QObject *AOwner, const QString &AInitialDir,
                                                                const QString &AFilter, TDialogClass AClass,
                                                                TOpenOptions AOptions)
{
    return CreateDialog(AOwner, AInitialDir, AFilter, AClass, AOptions);
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateOpenAnyFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    return CreateOpenDialog(AOwner, AInitialDir, SkqFilterAllFiles());
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateOpenCsvFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    auto dialog = CreateOpenDialog(AOwner, AInitialDir, SkqFilterCsvFiles());
    // The default extension is given without its dot.
    dialog->DefaultExt = QStringLiteral("csv");
    return dialog;
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateOpenPictureDialog(QObject *AOwner, const QString &AInitialDir)
{
    return CreateOpenDialog(AOwner, AInitialDir, SkqFilterPictureFiles(), &TkqOpenPictureDialog::Create);
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateOpenWaveFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    auto dialog = CreateOpenDialog(AOwner, AInitialDir, SkqFilterWaveFiles());
    dialog->DefaultExt = QStringLiteral("wav");
    return dialog;
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateSaveCsvFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    auto dialog = CreateSaveDialog(AOwner, AInitialDir, SkqFilterCsvFiles());
    dialog->DefaultExt = QStringLiteral("csv");
    return dialog;
}

std::unique_ptr<TkqFileDialog> TDialogFactory::CreateSaveHtmlFileDialog(QObject *AOwner, const QString &AInitialDir)
{
    auto dialog = CreateSaveDialog(AOwner, AInitialDir, SkqFilterHtmlFiles());
    dialog->DefaultExt = QStringLiteral("htm");
    return dialog;
}
