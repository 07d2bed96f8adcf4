#include "foundation/ui/kqInlineCompletionGuard.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace
{
QPointer<TInlineCompletionGuard> GGuard;
} // namespace

void TInlineCompletionGuard::Install()
{
    if (GGuard || !qApp)
        return;
    GGuard = new TInlineCompletionGuard(qApp);
    qApp->installEventFilter(GGuard);
}

void TInlineCompletionGuard::Uninstall()
{
    delete GGuard.data();
}

bool TInlineCompletionGuard::IsInstalled()
{
    return !GGuard.isNull();
}

bool TInlineCompletionGuard::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(AEvent)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_F4)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(AWatched);
    if (!edit || !edit->hasSelectedText())
        return false;
    const QCompleter *completer = edit->completer();
    if (!completer || completer->completionMode() != QCompleter::InlineCompletion)
        return false;
    const QString text = edit->text();
    if (edit->selectionStart() + edit->selectedText().size() != text.size())
        return false;
    // The completion shown is the text itself; any other is left over from earlier typing, or
    // the first item when nothing was typed: the selection goes, and with it Qt's acceptance.
    if (completer->currentCompletion().compare(text, completer->caseSensitivity()) != 0)
        edit->setCursorPosition(text.size());
    return false;
}
