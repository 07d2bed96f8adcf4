#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Remembers which modal window, common dialog or message box is open, so that the window the
// user left comes back to the front when the program is activated again.
class TModalFormMonitor : public QObject
{
    Q_OBJECT
public:
    static TModalFormMonitor *GetInstance();
    // Routes the message-box and file-dialog hooks of the dialog service to the monitor.
    static void Install();

    void SetModalForm(QWidget *AForm);
    void SetModalDialog(QWidget *ADialog);
    void SetMessageBoxOwner(QWidget *AOwner);
    void BeginModalLoop();
    void EndModalLoop();
    int GetModalDepth() const
    {
        return FModalDepth;
    }
    QWidget *GetModalForm() const
    {
        return FModalForm;
    }

    // The window brought to the front (the message box's owner, the dialog, the modal window), or
    // nullptr when nothing modal is open.
    QWidget *BringModalWindowToFront();

    // Raises the window and the windows that own it, outermost first.
    static void BringToFront(QWidget *AWindow);

private:
    TModalFormMonitor() = default;

    int FModalDepth = 0;
    QPointer<QWidget> FModalForm;
    QPointer<QWidget> FModalDialog;
    QPointer<QWidget> FMessageBoxOwner;
};
