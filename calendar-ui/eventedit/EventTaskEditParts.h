#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QTabWidget;
class QWidget;
class TkqDBRichViewEditFrame;

// The pages after the general one, the same in the event and the task window.
struct TEventTaskOtherTabs
{
    QWidget *Attachment;
    QWidget *Recurrence;
    QCheckBox *RecurrenceCheck;
    // Holds the recurrence editor once it is made.
    QWidget *RecurrenceFrameHolder;
    QWidget *Comment;
    TkqDBRichViewEditFrame *CommentEditor;
};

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
    // Adds the pages 附件, 重复周期 (its check box captioned ARecurrenceCaption) and 备注 to ATabs.
    static TEventTaskOtherTabs CreateOtherTabs(QTabWidget *ATabs, const QString &ARecurrenceCaption);
};

// The recurrence tab of the event and task windows: the user leaves it only when ALeave accepts its
// settings (else the tab stays shown), and coming to it runs AEnter. Both run inside the command
// guard.
class TRecurrenceTabSwitch : public QObject
{
public:
    TRecurrenceTabSwitch(QTabWidget *ATabs, QWidget *ARecurrencePage, std::function<bool()> ALeave,
                         std::function<void()> AEnter);

private:
    void TabChanged(int AIndex);

    QTabWidget *FTabs;
    QWidget *FRecurrencePage;
    std::function<bool()> FLeave;
    std::function<void()> FEnter;
    int FLastTab;
    bool FChangingTab = false;
};
