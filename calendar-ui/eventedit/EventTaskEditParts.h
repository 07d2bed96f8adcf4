#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QObject;
class QWidget;

// The controls the event and task windows share: half-hour time boxes, reminder amount and unit
// boxes, and the way their typed values are taken (when the user leaves the box or presses Enter,
// not at every keystroke).
class TEventTaskEditParts
{
public:
    TEventTaskEditParts() = delete;

    static QComboBox *CreateTimeCombo(QWidget *AParent, const QString &AName);
    // An editable box for amounts of one to five digits.
    static QComboBox *CreateAmountCombo(QWidget *AParent, const QString &AName);
    // AHandler runs, inside the command guard, when an item is chosen or the typed text is done.
    static void ConnectCommit(QComboBox *ACombo, QObject *AContext, const std::function<void()> &AHandler);
    // The unit's preset amounts (with 0); the shown text stays.
    static void FillAmounts(QComboBox *AAmount, int AUnit);
    // Amount times the unit; 0 when the amount is no number or negative.
    static qint64 ReadMinutes(QComboBox *AAmount, QComboBox *AUnit);
    // The minutes in the largest unit that divides them exactly.
    static void ShowMinutes(qint64 AMinutes, QComboBox *AAmount, QComboBox *AUnit);
    // A new unit: its presets and its default amount.
    static void UnitChanged(QComboBox *AAmount, QComboBox *AUnit);
    static void SetTimeText(QComboBox *ACombo, const QString &AText);
};
