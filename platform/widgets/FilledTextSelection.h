#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

// A line edit that the program may fill in for the user (a postal code found for the city chosen).
// While it holds what the program filled, its whole text is selected whenever it takes the focus,
// by Tab, Shift+Tab, a shortcut or a click, so that what the user types replaces that text instead of
// joining it; once the user has typed a text of their own it is edited as any text is. Owned by the
// line edit it watches.
class TFilledTextSelection : public QObject
{
public:
    // Whether the line edit holds what the program filled in, asked as it takes the focus.
    using TIsFilled = std::function<bool()>;
    static TFilledTextSelection *Attach(QLineEdit *AEdit, TIsFilled AIsFilled);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TFilledTextSelection(QLineEdit *AEdit, TIsFilled AIsFilled);

    QLineEdit *FEdit;
    TIsFilled FIsFilled;
    // The focus came with a click: the click selects instead of placing the cursor.
    bool FSelectOnPress = false;
};
