/*
 * Replaces the program's tool tips with a single application-wide label window. Install creates it
 * once and sets it as an application event filter. On each ToolTip event the filter reads the
 * watched widget's toolTip, places a screen-bounded rectangle below the cursor and shows the hint.
 * On leave, click, key press or window deactivation the hint hides. GHintWindow is a QPointer, so
 * Instance returns null once the window is deleted.
 */
#include "foundation/ui/kqHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolTip>

namespace
{
QPointer<TkqHintWindow> GHintWindow;
}

TkqHintWindow::TkqHintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TkqHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setFrameShape(QFrame::Box);
    setMargin(1);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TkqHintWindow *TkqHintWindow::Instance()
{
    return GHintWindow;
}

void TkqHintWindow::Install()
{
    if (GHintWindow == nullptr)
    {
        GHintWindow = new TkqHintWindow;
        qApp->installEventFilter(GHintWindow);
    }
}

void TkqHintWindow::Uninstall()
{
    // Deleting the object also removes it as an event filter and nulls GHintWindow, so a later
    // Install creates a new window.
    delete GHintWindow;
}

QRect TkqHintWindow::CalcHintRect(const QString &AText, const QPoint &APos) const
{
    // Flags 0 measure the text as laid out, with its line breaks. A 100 x 14 text gives a 106 x 18
    // rectangle, which becomes 106 x 22 after the bottom grows.
    const QSize textSize = fontMetrics().size(0, AText);
    QRect rect(APos, QSize(textSize.width() + 6, textSize.height() + 4));
    rect.setBottom(rect.bottom() + 4);
    const QScreen *screen = QGuiApplication::screenAt(APos);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr)
    {
        const QRect desktop = screen->availableGeometry();
        if (rect.right() > desktop.right())
            rect.moveRight(desktop.right());
        // A hint that would run off the bottom is moved so that its bottom ends 4 pixels above
        // APos.
        if (rect.bottom() > desktop.bottom())
            rect.moveBottom(APos.y() - 4);
        if (rect.left() < desktop.left())
            rect.moveLeft(desktop.left());
        if (rect.top() < desktop.top())
            rect.moveTop(desktop.top());
    }
    return rect;
}

void TkqHintWindow::ActivateHint(const QRect &ARect, const QString &AText)
{
    // Only a hint shown more than 250 ms after the previous one animates, so moving quickly
    // between controls switches hints without effects.
    const bool longPause = !FSinceLastHint.isValid() || FSinceLastHint.elapsed() > 250;
    FSinceLastHint.restart();
    setText(AText);
    setGeometry(ARect);
    FAnimated = longPause && AText.size() < 100 && QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    if (FAnimated && QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
    {
        setWindowOpacity(0.0);
        // Fading is chosen over sliding when both effects are enabled. The animation is a child of
        // the window and deletes itself when it stops.
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(100);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    else if (FAnimated)
    {
        // Slides up when the hint lies above the cursor, down otherwise.
        const bool above = ARect.bottom() < QCursor::pos().y();
        auto *slide = new QPropertyAnimation(this, "pos", this);
        slide->setDuration(100);
        slide->setStartValue(ARect.topLeft() + QPoint(0, above ? 8 : -8));
        slide->setEndValue(ARect.topLeft());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        setWindowOpacity(1.0);
    }
    else
        setWindowOpacity(1.0);
    show();
    raise();
}

bool TkqHintWindow::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type())
    {
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(AWatched);
        if (widget == nullptr)
            break;
        const QString text = widget->toolTip();
        auto *help = static_cast<QHelpEvent *>(AEvent);
        if (text.isEmpty())
        {
            hide();
            return false;
        }
        // The hint is placed 2 pixels right of and 20 pixels below the cursor. Returning true
        // keeps Qt's own tool tip from showing; a widget with empty text hides any hint and lets
        // the event pass.
        ActivateHint(CalcHintRect(text, help->globalPos() + QPoint(2, 20)), text);
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
        // Events delivered to the hint window itself never hide it.
        if (isVisible() && AWatched != this)
            hide();
        break;
    default:
        break;
    }
    return false;
}
