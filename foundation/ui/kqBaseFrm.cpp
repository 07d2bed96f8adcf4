#include "foundation/ui/kqBaseFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace
{
IModalRegistry *GModalRegistry = nullptr;
}

TkqBaseForm::TkqBaseForm(QWidget *AOwner) : QWidget(AOwner ? AOwner->window() : nullptr, Qt::Window)
{
    setFont(DefaultFont());
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

TkqBaseForm::~TkqBaseForm()
{
    if (FModalLoop)
        FModalLoop->exit(0);
    // A window still shown closes only as QWidget goes, when the parts of the forms built on this one
    // are gone: the focus that moves then (a control's editing finished, the application's focus
    // changed) must reach none of their handlers.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->blockSignals(true);
}

QFont TkqBaseForm::DefaultFont()
{
    QFont font;
    // Linux has no "宋体": the CJK font of the system stands in for it.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

void TkqBaseForm::SetModalRegistry(IModalRegistry *ARegistry)
{
    GModalRegistry = ARegistry;
}

IModalRegistry *TkqBaseForm::ModalRegistry()
{
    return GModalRegistry;
}

int TkqBaseForm::ShowModal()
{
    if (FModalLoop)
        return mrNone;
    FModalResult = mrNone;
    IModalRegistry *registry = GModalRegistry;
    if (registry)
    {
        registry->SetModalForm(this);
        registry->BeginModalLoop();
    }
    // The loop is counted out also when the window is freed inside it, or the registry changed
    // meanwhile (program end): the monitor's depth must come back to where it was.
    auto endLoop = [registry]() {
        if (registry && registry == GModalRegistry)
            registry->EndModalLoop();
    };
    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    QPointer<TkqBaseForm> guard(this);
    QEventLoop loop;
    FModalLoop = &loop;
    // The window system makes the window active a while after it shows; keys typed meanwhile go to
    // the window's focus control, so the first control takes them, as it would on activation.
    if (focusWidget() == nullptr)
        focusNextPrevChild(true);
    show();
    raise();
    activateWindow();
    if (FModalResult == mrNone && isVisible())
        loop.exec(QEventLoop::DialogExec);
    endLoop();
    if (!guard)
        return mrCancel;
    FModalLoop = nullptr;
    hide();
    setWindowModality(modality);
    // A nested modal window that registered later has cleared its own registration already.
    if (registry && registry == GModalRegistry && registry->GetModalForm() == this)
        registry->SetModalForm(nullptr);
    return FModalResult;
}

void TkqBaseForm::SetModalResult(int AValue)
{
    FModalResult = AValue;
    if (AValue != mrNone && FModalLoop)
        FModalLoop->quit();
}

void TkqBaseForm::closeEvent(QCloseEvent *AEvent)
{
    QWidget::closeEvent(AEvent);
    if (AEvent->isAccepted() && FModalLoop)
    {
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        FModalLoop->quit();
    }
}

QPushButton *TkqBaseForm::FindDefaultButton() const
{
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled() && button->window() == this)
            return button;
    return nullptr;
}

void TkqBaseForm::keyPressEvent(QKeyEvent *AEvent)
{
    // Escape closes a modal window, as it closes a dialog.
    if (FModalLoop && AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    {
        SetModalResult(mrCancel);
        return;
    }
    const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (enter && (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        if (QPushButton *button = FindDefaultButton())
        {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(AEvent);
}
