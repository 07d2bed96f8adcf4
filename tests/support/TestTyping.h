#pragma once

#include <QString>

class QWidget;

namespace KqTest
{
// What the user types: key by key, each character as the control hears it.
void TypeInto(QWidget *AControl, const QString &AText);
// The same over what the control holds: all of it is selected and deleted first.
void TypeOver(QWidget *AControl, const QString &AText);
// Types into the control that has the keyboard when it is a box of text of some kind (a line, plain
// or rich text edit, or the viewport of one); false, and nothing typed, when it is none.
bool TypeIntoFocus(const QString &AText);
} // namespace KqTest
