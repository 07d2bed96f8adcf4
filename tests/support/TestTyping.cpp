/*
 * Key-level typing helpers that send characters, a select-all-and-delete, or key clicks to a
 * control.
 */
#include "TestTyping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace KqTest
{
void TypeInto(QWidget *AControl, const QString &AText)
{
    for (const QChar ch : AText)
    {
        // With Key_unknown the control sees only the text, so any character, Chinese included, can
        // be typed this way.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AControl, &press);
        QApplication::sendEvent(AControl, &release);
    }
}

void TypeOver(QWidget *AControl, const QString &AText)
{
    // Ctrl+A selects everything, then Delete removes it before typing.
    QTest::keyClick(AControl, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AControl, Qt::Key_Delete);
    TypeInto(AControl, AText);
}

bool TypeIntoFocus(const QString &AText)
{
    QWidget *focus = QApplication::focusWidget();
    // A focus widget whose parent is a QTextEdit counts too: that is the edit's viewport.
    if (!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QPlainTextEdit *>(focus) &&
        !qobject_cast<QTextEdit *>(focus) && !(focus && qobject_cast<QTextEdit *>(focus->parentWidget())))
        return false;
    QTest::keyClicks(focus, AText);
    return true;
}
} // namespace KqTest
