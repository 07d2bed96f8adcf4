#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The common dialogs: each finds its owner window (its owner when that is a window, else the
// window that holds it, else the active window), registers with the modal-window monitor while
// it is up and runs through the program's dialog service.
class TkqCommonDialog : public QObject
{
    Q_OBJECT
public:
    explicit TkqCommonDialog(QObject *AOwner = nullptr);
    ~TkqCommonDialog() override;
    // True when the user chose.
    bool Execute();
    QWidget *OwnerWindow() const;

protected:
    virtual bool DoExecute(QWidget *AOwnerWindow) = 0;
};

enum TOpenOption : int
{
    ofReadOnly = 0x1,
    ofOverwritePrompt = 0x2,
    ofHideReadOnly = 0x4,
    ofPathMustExist = 0x800,
    ofFileMustExist = 0x1000,
    ofEnableSizing = 0x800000
};
using TOpenOptions = int;

class TkqFileDialog : public TkqCommonDialog
{
    Q_OBJECT
public:
    using TkqCommonDialog::TkqCommonDialog;

    QString Filter;     // "描述|*.a;*.b|..."
    QString DefaultExt; // without the dot
    QString InitialDir;
    QString FileName;
    QString Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    virtual bool IsSaveDialog() const
    {
        return false;
    }

protected:
    bool DoExecute(QWidget *AOwnerWindow) override;
};

class TkqOpenDialog : public TkqFileDialog
{
    Q_OBJECT
public:
    using TkqFileDialog::TkqFileDialog;
    // The virtual constructor of the dialog classes (TDialogFactory takes one of these).
    static TkqFileDialog *Create(QObject *AOwner);
};

class TkqOpenPictureDialog : public TkqOpenDialog
{
    Q_OBJECT
public:
    using TkqOpenDialog::TkqOpenDialog;
    static TkqFileDialog *Create(QObject *AOwner);
};

class TkqSaveDialog : public TkqFileDialog
{
    Q_OBJECT
public:
    using TkqFileDialog::TkqFileDialog;
    static TkqFileDialog *Create(QObject *AOwner);
    bool IsSaveDialog() const override
    {
        return true;
    }
};

class TkqColorDialog : public TkqCommonDialog
{
    Q_OBJECT
public:
    using TkqCommonDialog::TkqCommonDialog;
    QColor Color = Qt::black;

protected:
    bool DoExecute(QWidget *AOwnerWindow) override;
};

class TkqFontDialog : public TkqCommonDialog
{
    Q_OBJECT
public:
    using TkqCommonDialog::TkqCommonDialog;
    QFont Font;

protected:
    bool DoExecute(QWidget *AOwnerWindow) override;
};
