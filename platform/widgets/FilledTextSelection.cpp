/*
 * Filters the events of one line edit and selects all of its text as it takes the focus, but only
 * when the text is not empty and the callback says it still holds what the program filled in.
 * Focus by keyboard or by code selects at once. Focus by mouse sets FSelectOnPress instead, and
 * the left press that follows does the selecting. Any other press, a focus-out or a new focus-in
 * clears that flag, so a stale flag never reaches a later click.
 */
#include "platform/widgets/FilledTextSelection.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

TFilledTextSelection::TFilledTextSelection(QLineEdit *AEdit, TIsFilled AIsFilled)
    : QObject(AEdit), FEdit(AEdit), FIsFilled(std::move(AIsFilled))
{
    AEdit->installEventFilter(this);
}

TFilledTextSelection *TFilledTextSelection::Attach(QLineEdit *AEdit, TIsFilled AIsFilled)
{
    return new TFilledTextSelection(AEdit, std::move(AIsFilled));
}

bool TFilledTextSelection::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched != FEdit)
        return false;
    switch (AEvent->type())
    {
    case QEvent::FocusIn: {
        FSelectOnPress = false;
        if (FEdit->text().isEmpty() || !FIsFilled())
            break;
        switch (static_cast<QFocusEvent *>(AEvent)->reason())
        {
        case Qt::MouseFocusReason:
            // The press that gave the focus comes next and would place the cursor.
            FSelectOnPress = true;
            break;
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            FEdit->selectAll();
            break;
        default:
            // Back from another window or a popup: the box is as it was left.
            break;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (FSelectOnPress && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
        {
            FSelectOnPress = false;
            FEdit->selectAll();
            // Consuming the press keeps it from the line edit, which would otherwise place the
            // cursor and drop the selection just made.
            return true;
        }
        FSelectOnPress = false;
        break;
    case QEvent::FocusOut:
        FSelectOnPress = false;
        break;
    default:
        break;
    }
    return false;
}
