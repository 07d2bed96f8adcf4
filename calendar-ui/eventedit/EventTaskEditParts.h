#pragma once

#include "calendar-ui/eventedit/RecurrenceSettingFram.h"
#include "foundation/app/kqCommandGuard.h"
#include "model/events/EventTaskBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>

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
    // The columns an event's or a task's reminder controls set together, and those its
    // recurrence dialog sets (the window names each group once).
    static QStringList RemindFieldNames();
    static QStringList RecurrenceFieldNames();
    // The name a save question gives the attachment list (the window names it 附件).
    static QString AttachmentsFieldName();
    // Before ARecord's save: an attachment list changed here that another place changed and saved
    // too asks, as a field changed in both places does, which list to keep: 否 takes the stored one,
    // 取消 ends the save (EAbort).
    static void SettleAttachments(TEventTaskBase *ARecord);
    // An editable box for amounts of one to five digits.
    static QComboBox *CreateAmountCombo(QWidget *AParent, const QString &AName);
    // AHandler runs, inside the command guard, when an item is chosen or the typed text is done.
    static void ConnectCommit(QComboBox *ACombo, QObject *AContext, const std::function<void()> &AHandler);
    // AAmount takes no lead longer than AUnit's unit allows (TEventTaskUtils::MaxRemindAmount):
    // a longer amount cannot be typed.
    static void LimitRemindAmount(QComboBox *AAmount, QComboBox *AUnit);
    // The unit's preset amounts (with 0); the shown text stays.
    static void FillAmounts(QComboBox *AAmount, int AUnit);
    // Amount times the unit; 0 when the amount is no number or negative.
    static qint64 ReadMinutes(QComboBox *AAmount, QComboBox *AUnit);
    // The minutes in the largest unit that divides them exactly; a lead longer than a reminder
    // takes as the longest (TEventTaskUtils::MaxRemindMinutes).
    static void ShowMinutes(qint64 AMinutes, QComboBox *AAmount, QComboBox *AUnit);
    // A new unit: its presets and its default amount.
    static void UnitChanged(QComboBox *AAmount, QComboBox *AUnit);
    static void SetTimeText(QComboBox *ACombo, const QString &AText);
    // AWidget keeps its place in the layout while hidden, so that the controls below it stay where
    // they are when it comes and goes (a line that follows the dates: a click aimed at a box landed
    // on the one below it).
    static void KeepPlaceWhenHidden(QWidget *AWidget);
    // Whether AFocus is ACombo or its line edit (the box is being typed in).
    static bool IsEditing(const QWidget *AFocus, QComboBox *ACombo);
    // Wires AWindow's reminder controls: the check box and the amount write the reminder
    // (WriteReminder), another unit runs RemindUnitChanged, the sound button SoundSettingExecute.
    template <class TWindow> static void ConnectReminder(TWindow *AWindow);
    // Another unit chosen in AWindow's cboRemindUnit: its presets and default amount are shown,
    // then the reminder is written.
    template <class TWindow> static void RemindUnitChanged(TWindow *AWindow);
    // Adds the pages 附件, 重复周期 (its check box captioned ARecurrenceCaption) and 备注 to ATabs.
    static TEventTaskOtherTabs CreateOtherTabs(QTabWidget *ATabs, const QString &ARecurrenceCaption);
    // The same pages added to AWindow's pcMain and kept in its members (tsAttachment, tsRecurrence,
    // chkRecurrence, pnlRecurrenceFrame, tsComment, edtCommentAll), with the recurrence tab wired:
    // clicking the check box runs RecurrenceCheckClicked, leaving the tab asks LeaveRecurrenceTab,
    // coming to it shows the recurrence editor (while a record is loaded).
    template <class TWindow>
    static TEventTaskOtherTabs CreateWindowTabs(TWindow *AWindow, const QString &ARecurrenceCaption);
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

// The recurrence editor of the event and task windows: made by the window for its record the first
// time it is needed, shown on the recurrence page while the page's check box is on.
class TEventTaskRecurrencePart
{
public:
    void SetPages(QTabWidget *ATabs, const TEventTaskOtherTabs &APages);
    // The editor once made, else nullptr.
    TRecurrenceSettingFrame *Find() const
    {
        return FFrame;
    }
    // Puts AFrame, loaded by the window, on the page (shown while the check box is on).
    TRecurrenceSettingFrame *Adopt(TRecurrenceSettingFrame *AFrame);
    // Drops the editor: the next record gets one of its own.
    void Drop();
    // The record took in another save of it: the check box shows whether it recurs now, and an
    // editor the user has not changed goes, so that the next one shows the series as stored. True
    // when that editor was on show (the window makes it again).
    bool TakeIn(bool ARecurring);
    bool IsModified();
    // Changes the user made in the editor while the recurrence is on.
    bool HasChanges();
    // False (the editor has told the user why) while the recurrence is on and its settings are
    // invalid.
    bool Validate();
    // Before a save: invalid settings show the recurrence page and end the save (EAbort).
    void ValidateForSave();
    void ResetModified();
    // Writes the editor's settings into ARecord (ATaskTarget: the task's own settings, else
    // nullptr) when its series is new or the editor was changed, and ends ARecord's series when the
    // check box is off. An untouched series stays as stored, so that looking at it changes nothing.
    // True when the settings were written.
    bool Write(TEventTaskBase *ARecord, IWritableTaskRecurrenceInfo *ATaskTarget);

private:
    bool IsOn() const;

    QTabWidget *FTabs = nullptr;
    TEventTaskOtherTabs FPages{};
    QPointer<TRecurrenceSettingFrame> FFrame;
};

template <class TWindow>
TEventTaskOtherTabs TEventTaskEditParts::CreateWindowTabs(TWindow *AWindow, const QString &ARecurrenceCaption)
{
    const TEventTaskOtherTabs tabs = CreateOtherTabs(AWindow->pcMain, ARecurrenceCaption);
    AWindow->tsAttachment = tabs.Attachment;
    AWindow->tsRecurrence = tabs.Recurrence;
    AWindow->chkRecurrence = tabs.RecurrenceCheck;
    AWindow->pnlRecurrenceFrame = tabs.RecurrenceFrameHolder;
    AWindow->tsComment = tabs.Comment;
    AWindow->edtCommentAll = tabs.CommentEditor;
    ConnectCommand(AWindow->chkRecurrence, &QCheckBox::clicked, AWindow,
                   [AWindow] { AWindow->RecurrenceCheckClicked(); });
    new TRecurrenceTabSwitch(
        AWindow->pcMain, AWindow->tsRecurrence, [AWindow] { return AWindow->LeaveRecurrenceTab(); },
        [AWindow] {
            if (AWindow->GetInfo())
                AWindow->GetRecurrenceFrame()->setVisible(AWindow->chkRecurrence->isChecked());
        });
    return tabs;
}

template <class TWindow> void TEventTaskEditParts::ConnectReminder(TWindow *AWindow)
{
    LimitRemindAmount(AWindow->cboRemindAmount, AWindow->cboRemindUnit);
    ConnectCommand(AWindow->chkRemind, &QCheckBox::clicked, AWindow, [AWindow] { AWindow->WriteReminder(); });
    ConnectCommit(AWindow->cboRemindAmount, AWindow, [AWindow] { AWindow->WriteReminder(); });
    ConnectCommand(AWindow->cboRemindUnit, &QComboBox::activated, AWindow, [AWindow] { AWindow->RemindUnitChanged(); });
    ConnectCommand(AWindow->btnSound, &QPushButton::clicked, AWindow, [AWindow] { AWindow->SoundSettingExecute(); });
}

template <class TWindow> void TEventTaskEditParts::RemindUnitChanged(TWindow *AWindow)
{
    AWindow->DisableChangeEvents();
    UnitChanged(AWindow->cboRemindAmount, AWindow->cboRemindUnit);
    AWindow->EnableChangeEvents();
    AWindow->WriteReminder();
}
