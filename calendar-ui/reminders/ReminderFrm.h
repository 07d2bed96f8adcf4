#pragma once

#include "calendar-ui/reminders/Reminder.h"
#include "foundation/app/kqAppWindowBaseFrm.h"

#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <set>
#include <tuple>

class QAction;
class QCloseEvent;
class QComboBox;
class QFont;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTimer;
class QTreeWidgetItem;

// What a line of the reminder list stands for.
struct TRemindingItemInfo
{
    int Kind = rkEvent;
    int ID = MinInt;
    int OccurrenceID = MinInt;
    TDateTime DueTime = NullDateTime;
    TDateTime StartTime = NullDateTime;
    TDateTime EndTime = NullDateTime;
    QString Place;
};

// The window of due reminders: it lists them, opens their events and tasks, dismisses or snoozes
// their reminders and completes tasks. The reminder service drives it; what the user decides is
// written into the model, whose notifications then update the list through the service.
class TReminderForm : public TkqAppWindowBaseForm, public IReminderWindow
{
    Q_OBJECT
public:
    explicit TReminderForm(QWidget *AOwner = nullptr);
    ~TReminderForm() override;

    // IReminderWindow
    void BeginUpdate() override;
    void EndUpdate() override;
    void AddItem(int AKind, int AID, int AOccurrenceID, const QString &ASoundFile, TDateTime AStartTime,
                 TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent) override;
    void RemoveItem(int AKind, int AID, int AOccurrenceID) override;
    void UpdateItem(int AKind, int AID, int AOccurrenceID, const QString &ASoundFile, TDateTime AStartTime,
                    TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent) override;
    void Clear() override;

    // The due text of a list line, relative to ANow.
    static QString GetDueText(bool AWholeDay, TDateTime ADueTime, TDateTime ANow);
    // The text in at most AMaxLines lines of AWidth pixels: it wraps at spaces where it can and
    // anywhere within a longer run, and what is left over ends the last line as an ellipsis.
    static QString FitLines(const QString &AText, const QFont &AFont, int AWidth, int AMaxLines);

    // The file was opened again with the same records (a Save As, a new password): the lines the
    // user closed the window on, listed again as they were, do not bring it back. Otherwise the
    // window forgets them when its list is cleared.
    void KeepClosedLines();

    int ItemCount() const;
    const TRemindingItemInfo *ItemInfo(int AIndex) const;
    QString ItemText(int AIndex, int AColumn) const;
    QList<int> SelectedIndexes() const;
    void SelectItems(const QList<int> &AIndexes);

    // The commands, also for tests.
    void OpenSelected();
    void ClearSelected();
    void ClearAll();
    void Snooze();
    void MarkSelectedCompleted();
    void Dismiss(const TRemindingItemInfo &AInfo);
    // Dismisses them all at once (the last first).
    void Dismiss(const QList<TRemindingItemInfo> &AInfos);
    void UpdateActions();
    void UpdateDetails();

    QTreeWidget *lvReminders;
    QLabel *imgKind;
    QLabel *lblContent;
    QLabel *lblDueTime;
    QLabel *lblPlace;
    QLabel *lblSelectionInfo;
    QComboBox *cbPauseAmount;
    QComboBox *cbPauseUnit;
    QPushButton *btnOpen;
    QPushButton *btnClearReminding;
    QPushButton *btnClearAllReminding;
    QPushButton *btnPause;
    QPushButton *btnClose;
    QMenu *pmReminders;
    QAction *actOpen;
    QAction *actClearReminding;
    QAction *actClearAllReminding;
    QAction *actPause;
    QAction *actMarkAsCompleted;
    QAction *actClose;

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    // Shows the selected line's title in the room the label has.
    void FitContent();
    QTreeWidgetItem *FindItem(int AKind, int AID, int AOccurrenceID, bool AAnyOccurrence) const;
    // Fills the line; true when its due time is new or changed (the list needs sorting).
    bool SetItem(QTreeWidgetItem *AItem, int AKind, int AID, int AOccurrenceID, TDateTime AStartTime,
                 TDateTime AEndTime, TDateTime ADueTime, const QString &APlace, const QString &AContent);
    void SortItems();
    void SelectOnly(QTreeWidgetItem *AItem);
    // Brings the window up for what fell due. While the user is in a menu (which it would close) it
    // waits, and comes up as soon as the menu is gone; over a modal dialog it comes up at once, above
    // the dialog and open to the user.
    void ShowWindow();
    static bool UserIsBusy();
    void HideIfEmpty();
    void QueueSound(const QString &AStoredName);
    // Plays the queued sounds one after the other, without blocking the window.
    void PlayQueuedSounds();
    void PlaySounds(const QStringList &APaths);
    void PauseUnitChanged();
    QList<TRemindingItemInfo> SelectedInfos() const;

    int FUpdateCount = 0;
    QTreeWidgetItem *FItemToSelect = nullptr;
    // The lines of the list by kind and record id, so that a long list finds a line at once.
    QMultiHash<QPair<int, int>, QTreeWidgetItem *> FItemsByRecord;
    // Lines added during an update, put in the list in one go when it ends.
    QList<QTreeWidgetItem *> FNewItems;
    // Lines removed during an update, still in the list until it ends.
    QSet<QTreeWidgetItem *> FGoneItems;
    // The moment an update began: its lines' due texts are all relative to it.
    TDateTime FUpdateNow = 0;
    QTimer *FShowWhenFree;
    QStringList FSoundQueue;
    // The selected line's whole title; the label shows as much of it as fits.
    QString FContent;
    bool FPendingShow = false;
    bool FPendingHide = false;
    bool FPendingSort = false;
    // The lines the user closed the window on (kind, id, occurrence key, due time): listed again
    // as they were (the file reopened after a new password or a Save As), they do not bring the
    // window back; a line that leaves the list, or a new one shown, ends that.
    using TClosedLine = std::tuple<int, int, int, TDateTime>;
    std::set<TClosedLine> FClosedLines;
    // Those of the list last cleared, until the file is known to be opened again.
    std::set<TClosedLine> FClearedClosedLines;
    static TClosedLine LineKey(const TRemindingItemInfo &AInfo);
    bool WasClosedOn(QTreeWidgetItem *AItem) const;
};
