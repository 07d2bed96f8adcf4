#pragma once

#include "foundation/ui/kqDialogs.h"

#include <memory>

// Builds the program's file dialogs with their filters and options; the caller executes them.
class TDialogFactory
{
public:
    using TDialogClass = TkqFileDialog *(*)(QObject *AOwner);

    // "open": hide the read-only box, path and file must exist, resizable.
    static TOpenOptions OpenOptions();
    // "save": ask before overwriting, hide the read-only box, path must exist, resizable.
    static TOpenOptions SaveOptions();

    static std::unique_ptr<TkqFileDialog> CreateOpenAnyFileDialog(QObject *AOwner, const QString &AInitialDir);
    static std::unique_ptr<TkqFileDialog> CreateOpenCsvFileDialog(QObject *AOwner, const QString &AInitialDir);
    static std::unique_ptr<TkqFileDialog> CreateOpenPictureDialog(QObject *AOwner, const QString &AInitialDir);
    static std::unique_ptr<TkqFileDialog> CreateOpenWaveFileDialog(QObject *AOwner, const QString &AInitialDir);
    static std::unique_ptr<TkqFileDialog> CreateSaveCsvFileDialog(QObject *AOwner, const QString &AInitialDir);
    static std::unique_ptr<TkqFileDialog> CreateSaveHtmlFileDialog(QObject *AOwner, const QString &AInitialDir);

    static std::unique_ptr<TkqFileDialog> CreateOpenDialog(QObject *AOwner, const QString &AInitialDir,
                                                           const QString &AFilter,
                                                           TDialogClass AClass = &TkqOpenDialog::Create,
                                                           TOpenOptions AOptions = OpenOptions());
    static std::unique_ptr<TkqFileDialog> CreateSaveDialog(QObject *AOwner, const QString &AInitialDir,
                                                           const QString &AFilter,
                                                           TDialogClass AClass = &TkqSaveDialog::Create,
                                                           TOpenOptions AOptions = SaveOptions());
    // The initial folder loses a trailing path delimiter; an empty one is left unset.
    static std::unique_ptr<TkqFileDialog> CreateDialog(QObject *AOwner, const QString &AInitialDir,
                                                       const QString &AFilter, TDialogClass AClass,
                                                       TOpenOptions AOptions);
};
