#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QCoreApplication;
class QFileDialog;
class QWidget;

// Message boxes and file dialogs go through one replaceable service, so that tests answer them
// and nothing modal ever pops up in a test run.

struct TMessageBoxRequest
{
    QWidget *Owner = nullptr; // nullptr: no owner window (task-modal)
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton; // the first button when none
    bool TopMost = false;
};

struct TFileDialogRequest
{
    QWidget *Owner = nullptr;
    bool Save = false;
    QString Caption;
    QString Folder;   // initial folder; empty leaves it to the dialog
    QString FileName; // initial file name
    QString Filter;   // the library's form: "描述|*.a;*.b|描述2|*.c"
    QString DefaultSuffix;
    bool ConfirmOverwrite = false;
    bool FileMustExist = false;
    bool PathMustExist = true;
    bool HideReadOnly = true;
};

class IDialogService
{
public:
    virtual ~IDialogService() = default;
    // The button the user chose (Escape gives the Cancel or No button, or the only button).
    virtual QMessageBox::StandardButton MessageBox(const TMessageBoxRequest &ARequest) = 0;
    // The chosen file name, the empty text when the user cancelled.
    virtual QString FileDialog(const TFileDialogRequest &ARequest) = 0;
    // False when the user cancelled; AColor and AFont hold the start value and the choice.
    virtual bool ColorDialog(QWidget *AOwner, QColor &AColor) = 0;
    virtual bool FontDialog(QWidget *AOwner, QFont &AFont) = 0;
};

class TDialogService
{
public:
    // The service in use; the Qt service until another is set.
    static IDialogService *Instance();
    // Replaces the service (not owned; nullptr restores the Qt service).
    static void SetInstance(IDialogService *AService);
    // Called as every message box, file, colour or font dialog starts (AStarting true) and ends,
    // also when it fails; the modal-window monitor counts modal loops with it. AOwner is the
    // request's owner window, nullptr for a task-modal box, so it does not say which window a box
    // blocks: the message-box utilities tell the monitor that themselves.
    using TModalHook = std::function<void(QWidget *AOwner, bool AStarting)>;
    static void SetModalHook(TModalHook AHook);
    static const TModalHook &ModalHook();

    // The program ends without its user (a termination signal): from then on no dialog waits for
    // an answer. A message box answers as Escape would (Cancel, else No, else its one button) and
    // its text goes to the log; file, colour and font dialogs are cancelled. A box that is up when
    // the program's loops end answers so too.
    static void SetProgramEnding(bool AEnding);
    static bool ProgramEnding();

    static QMessageBox::StandardButton MessageBox(const TMessageBoxRequest &ARequest);
    static QString FileDialog(const TFileDialogRequest &ARequest);
    static bool ColorDialog(QWidget *AOwner, QColor &AColor);
    static bool FontDialog(QWidget *AOwner, QFont &AFont);

    // The library's filter text as Qt's name filters: "描述 (*.a *.b)".
    static QStringList FilterToNameFilters(const QString &AFilter);
};

// The real service: QMessageBox and QFileDialog (Qt's own dialog, so it looks the same everywhere
// and reads Chinese once Qt's translations are loaded).
class TQtDialogService : public IDialogService
{
public:
    QMessageBox::StandardButton MessageBox(const TMessageBoxRequest &ARequest) override;
    QString FileDialog(const TFileDialogRequest &ARequest) override;
    bool ColorDialog(QWidget *AOwner, QColor &AColor) override;
    bool FontDialog(QWidget *AOwner, QFont &AFont) override;
    // The box that MessageBox shows, built but not shown (for tests and screenshots).
    static std::unique_ptr<QMessageBox> BuildMessageBox(const TMessageBoxRequest &ARequest);
    // The least width of a box whose title bar shows ACaption whole.
    static int TitleWidth(const QString &ACaption);
    // The dialog that FileDialog shows, built but not shown.
    static std::unique_ptr<QFileDialog> BuildFileDialog(const TFileDialogRequest &ARequest);
};

// A service that answers from a script and records what was asked; for tests. Without a scripted
// answer a message box gets its default button (the first one when none) and the other dialogs are
// cancelled.
class TScriptedDialogService : public IDialogService
{
public:
    TScriptedDialogService();
    ~TScriptedDialogService() override; // restores the previous service when installed

    // Makes this the service in use until destroyed.
    void Install();

    void AnswerMessageBox(QMessageBox::StandardButton AButton)
    {
        FMessageBoxAnswers.push_back(AButton);
    }
    void AnswerFileDialog(const QString &AFileName)
    {
        FFileAnswers.push_back(AFileName);
    }

    QMessageBox::StandardButton MessageBox(const TMessageBoxRequest &ARequest) override;
    QString FileDialog(const TFileDialogRequest &ARequest) override;
    bool ColorDialog(QWidget *AOwner, QColor &AColor) override;
    bool FontDialog(QWidget *AOwner, QFont &AFont) override;
    void AnswerColorDialog(const QColor &AColor)
    {
        FColorAnswers.push_back(AColor);
    }
    void AnswerFontDialog(const QFont &AFont)
    {
        FFontAnswers.push_back(AFont);
    }

    QList<TMessageBoxRequest> MessageBoxes;
    QList<TFileDialogRequest> FileDialogs;
    int ColorDialogs = 0;
    int FontDialogs = 0;

private:
    std::deque<QMessageBox::StandardButton> FMessageBoxAnswers;
    std::deque<QString> FFileAnswers;
    std::deque<QColor> FColorAnswers;
    std::deque<QFont> FFontAnswers;
    IDialogService *FPrevious = nullptr;
    bool FInstalled = false;
};

// Loads Qt's own Chinese texts (qtbase_zh_CN from Qt's translation folder) into the application,
// so that Qt's buttons and dialogs read "确定", "取消"; false when the file is missing.
bool LoadQtChineseTranslations(QCoreApplication *AApplication);
