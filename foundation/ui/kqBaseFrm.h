#pragma once

#include <QWidget>

class QEventLoop;
class QPushButton;

// Modal results, with the values the windows' callers compare against.
enum TModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8
};

// What the base windows and dialogs tell the modal-window monitor: the modal window or system
// dialog that is up, and when a modal loop of a base window begins and ends. The monitor
// registers itself here at start-up.
class IModalRegistry
{
public:
    virtual ~IModalRegistry() = default;
    virtual void SetModalForm(QWidget *AForm) = 0;
    virtual QWidget *GetModalForm() const = 0;
    // A common dialog is no widget of its own (the dialog service shows the system dialog), so
    // the registry takes the object that runs it.
    virtual void SetModalDialog(QObject *ADialog) = 0;
    virtual QObject *GetModalDialog() const = 0;
    virtual void BeginModalLoop() = 0;
    virtual void EndModalLoop() = 0;
};

// The base of every window: a window owned by another window stays above it, a modal run is
// registered with the modal-window monitor, and the default font is "宋体" 9 points. Enter that
// no control takes presses the window's default button, as in a dialog.
class TkqBaseForm : public QWidget
{
    Q_OBJECT
public:
    // AOwner's window, when AOwner is given, owns the new window (and frees it).
    explicit TkqBaseForm(QWidget *AOwner = nullptr);
    ~TkqBaseForm() override;

    // Runs the window modally until a modal result is set or the window closes (mrCancel then).
    virtual int ShowModal();
    int ModalResult() const
    {
        return FModalResult;
    }
    // A result other than mrNone ends a modal run.
    void SetModalResult(int AValue);
    bool IsModal() const
    {
        return FModalLoop != nullptr;
    }

    static void SetModalRegistry(IModalRegistry *ARegistry);
    static IModalRegistry *ModalRegistry();
    // The font every window starts with.
    static QFont DefaultFont();

    // The visible, enabled button marked default, nullptr when there is none.
    QPushButton *FindDefaultButton() const;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    int FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
};
