/*
 * Drives the event editing window offscreen against a fresh data file. Each test either stores
 * data through the model or types it through the window's controls, then checks the widgets and
 * the SQL read back from T_Event, T_EventItem, T_DeletedEventItem and T_EventAttachment. The
 * helpers in the anonymous namespace build moments, store single events and a daily series, open
 * the window on a record, on one occurrence or on a new event, and read single values from the
 * database. FDialogs scripts and records message boxes and file dialogs, and FClock sets the
 * moment the window sees; both come from TEditWindowTest. init gives the tests one shared starting
 * moment, and cleanup deletes the sound MRU file so one sound test's choice cannot reach the next.
 */
#include "KqTest.h"
#include "TestEditWindows.h"
#include "TestEventTimes.h"
#include "TestUnboundControls.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/reminders/ReminderFrm.h"
#include "calendar-ui/eventedit/EventTaskAttachmentFram.h"
#include "calendar-ui/eventedit/EventTaskSoundSettingFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqSepLine.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "platform/system/SoundPlayer.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "shell/editwindow/MRUItemsManager.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <memory>

// The event window offscreen on a new data file: start and end, whole day, reminders, priority,
// one occurrence of a series, attachments and the reminder sound.

namespace
{
// Builds a TDateTime from date and wall-clock parts, with seconds always zero. At(2024, 5, 1, 9)
// is 1 May 2024 at 09:00, and the hour and minute default to midnight.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

// Renders a moment to the minute for comparisons, or the word null for a null TDateTime. An unset
// start then compares as readable text instead of as some far-off date.
QString Text(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue)
               ? QStringLiteral("null")
               : DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Same idea for a date box: null when the box holds no date, else the date alone without any time.
QString DateText(TkqDateEditBase *AEdit)
{
    return AEdit->IsDateNull() ? QStringLiteral("null")
                               : DateTimeToQDateTime(AEdit->GetDate()).toString(QStringLiteral("yyyy-MM-dd"));
}

// Runs a query and returns the first column of its first row as an integer. It is used for
// COUNT(*) queries, which without GROUP BY always yield exactly one row.
int Count(const QString &ASql)
{
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(ASql, 0)->Fields(0)->AsInteger();
}

// Same as Count but as text, so stored times come back in their stored form and callers cut them
// with left(16) or mid(11, 5).
QString Stored(const QString &ASql)
{
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(ASql, 0)->Fields(0)->AsString();
}

// Typing a time and pressing Enter, as the user finishes a time box.
void TypeTime(QComboBox *ABox, const QString &AText)
{
    // Focus comes first so the box handles the text as a user's edit. The Return key is what
    // commits it, and callers read the event right after this call returns.
    ABox->lineEdit()->setFocus();
    ABox->lineEdit()->setText(AText);
    QTest::keyClick(ABox->lineEdit(), Qt::Key_Return);
}

// A stored event, made through the model.
int StoreEvent(const QString &AContent, TDateTime AStart, TDateTime AEnd,
               const std::function<void(Qv::TEvent *)> &ASetup = {})
{
    // MinInt stands for a record with no ID yet; unsaveTypingOfAnEventDeletedElsewhere checks a
    // saved copy's ID against it. The real ID is read only after Save.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    // The optional setup runs before Save, so reminders, whole-day flags or a recurrence go into
    // the same first save as the times.
    if (ASetup)
        ASetup(event.get());
    event->Save();
    return event->GetID();
}

// A daily series at 9:00 for an hour from 1 May 2024.
int StoreDailySeries()
{
    // Its first occurrence is 1 May 09:00 to 10:00. With a daily step of 1, the occurrences the
    // tests open on 3 and 4 May exist at 09:00.
    return StoreEvent(QStringLiteral("晨会"), At(2024, 5, 1, 9), At(2024, 5, 1, 10), [](Qv::TEvent *AEvent) {
        IWritableRecurrenceInfo *recurrence = AEvent->GetRecurrenceInfo();
        TRecurrenceInfo::InitRecurrenceInfo(*recurrence, At(2024, 5, 1, 9), 60);
        // Daily, every N days, with N = 1 set below: one occurrence a day.
        recurrence->SetPattern(rpDaily);
        recurrence->SetDailySubPattern(dspEveryNDays);
        recurrence->SetFrequency(1);
    });
}

// Opens the editor for a stored event. An AKey holding an occurrence's start time opens that one
// occurrence of a series; an empty key opens the record itself, series included, as
// seriesShowsItsRecurrenceInsteadOfTimes checks.
TEditEventForm *OpenEvent(int AID, const QVariant &AKey = QVariant())
{
    auto *form = qobject_cast<TEditEventForm *>(
        TEditInfoBaseForm::OpenEditorWithKey(nullptr, Qv::TEvent::ClassInfo(), MinInt, AKey, AID));
    return form;
}

// Opens the editor on a new, unsaved event. This is the path the tests use to check defaults such
// as the 08:30 start.
TEditEventForm *OpenNewEvent()
{
    return qobject_cast<TEditEventForm *>(
        TEditInfoBaseForm::OpenNewInfoEditor(nullptr, Qv::TEvent::ClassInfo(), TInitInfoCallback(), MinInt));
}

// The controls of the event window that no data binding follows.
using TEventControl = TUnboundControl<TEditEventForm, Qv::TEvent>;

// Rows for the shared unbound-control check. Each row holds a label, an SQL expression read from
// the event's T_Event row, an edit through this window, an edit through the model, the text of
// what the window shows, and two stored values: the first after the edit here, the second after
// the edit elsewhere. The stored event runs 08:30 to 09:30 with a 15-minute lead, so both edits
// move away from it: 5 or 30 minutes, 09:00 or 10:00, high or low priority, one file or another.
QList<TEventControl> EventControls()
{
    return {
        {QStringLiteral("提醒"), QStringLiteral("C_RemindBeforeMinutes"),
         [](TEditEventForm *AForm, TScriptedDialogService *) { TypeTime(AForm->cboRemindAmount, QStringLiteral("5")); },
         [](Qv::TEvent *AEvent) { AEvent->SetRemindBeforeMinutes(30); },
         [](TEditEventForm *AForm) {
             // Checked state, amount and unit in one text, so a wrong unit or an unchecked box
             // still shows as a difference even when the number is right.
             return QStringLiteral("%1 %2%3")
                 .arg(AForm->chkRemind->isChecked())
                 .arg(AForm->cboRemindAmount->currentText(), AForm->cboRemindUnit->currentText());
         },
         QStringLiteral("5"), QStringLiteral("30")},
        {QStringLiteral("开始时间"), QStringLiteral("strftime('%H:%M', C_StartTime)"),
         [](TEditEventForm *AForm, TScriptedDialogService *) { TypeTime(AForm->cboStartTime, QStringLiteral("9:00")); },
         [](Qv::TEvent *AEvent) {
             // Start and end move together, an hour later, so the length stays one hour and the
             // rule pulling the start back to the end never comes into play.
             AEvent->SetStartTime(At(2024, 5, 1, 10));
             AEvent->SetEndTime(At(2024, 5, 1, 11));
         },
         [](TEditEventForm *AForm) {
             // Both dates and both times in one text, since a new start time also moves the end.
             return DateText(AForm->deStartDate) + AForm->cboStartTime->currentText() + DateText(AForm->deEndDate) +
                    AForm->cboEndTime->currentText();
         },
         QStringLiteral("09:00"), QStringLiteral("10:00")},
        {QStringLiteral("优先级"), QStringLiteral("C_Priority"),
         [](TEditEventForm *AForm, TScriptedDialogService *) { AForm->actPriorityHigh->trigger(); },
         [](Qv::TEvent *AEvent) { AEvent->SetPriority(epLow); },
         [](TEditEventForm *AForm) {
             // Both actions' checked states and the label together, because high and low exclude
             // each other. The expected stored values below are the enum numbers, as C_Priority
             // holds a number.
             return QStringLiteral("%1 %2 %3")
                 .arg(AForm->actPriorityHigh->isChecked())
                 .arg(AForm->actPriorityLow->isChecked())
                 .arg(AForm->lblPriority->text());
         },
         QString::number(epHigh), QString::number(epLow)},
        {QStringLiteral("附件"),
         QStringLiteral("(SELECT group_concat(C_AttachmentFilePathName) FROM T_EventAttachment "
                        "WHERE C_EventID = T_Event.C_ID)"),
         [](TEditEventForm *AForm, TScriptedDialogService *ADialogs) {
             // The scripted dialog service answers the next file dialog with this path, so actAdd
             // adds it without a real dialog.
             ADialogs->AnswerFileDialog(QStringLiteral("/文档/这里.txt"));
             AForm->frmAttachment->actAdd->trigger();
         },
         [](Qv::TEvent *AEvent) { AEvent->GetAttachments()->Add(QStringLiteral("/文档/别处.txt")); },
         [](TEditEventForm *AForm) {
             // Entries are joined with commas, the same separator SQLite's group_concat uses by
             // default in this row's stored expression, so the two texts compare directly.
             QStringList items;
             for (int i = 0; i < AForm->frmAttachment->lvAttachment->count(); ++i)
                 items << AForm->frmAttachment->lvAttachment->item(i)->text();
             return items.join(QLatin1Char(','));
         },
         QStringLiteral("/文档/这里.txt"), QStringLiteral("/文档/别处.txt")},
    };
}

// Writes a small file under the test's temporary folder and returns its full path. The default
// content is four bytes; the sound tests pass RIFF so the file begins like a WAV file.
QString WriteFile(const QString &AName, const QByteArray &AData = "data")
{
    const QString path = KqTest::TempPath() + QLatin1Char('/') + AName;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(AData);
    return path;
}
} // namespace

// QtTest runs the private slots in declaration order and wraps each one in init and cleanup. A
// slot ending in _data feeds rows to the test slot of the same name.
class TestEditEventFrm : public TEditWindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts at 08:10 on 1 May 2024. From this moment a new event opens at 08:30
        // (see startAndEndStayCoupled), and an event from 10:00 to 11:00 that day is not yet past.
        BeginTest(DateTimeToQDateTime(At(2024, 5, 1, 8, 10)));
    }

    void cleanup()
    {
        // Ends the test set up by BeginTest before the MRU file is removed.
        EndTest();
        // The sound dialog keeps chosen files in an MRU list stored in this file. Removing it lets
        // LoadSoundFiles start from an empty list in the next test.
        QFile::remove(TMRUItemsManager::GetFileName(QStringLiteral("SoundFiles")));
    }

    void isTheRegisteredEventWindow()
    {
        // qobject_cast yields null unless the editor opened for the event class is a
        // TEditEventForm.
        TEditEventForm *form = OpenNewEvent();
        QVERIFY(form);
        // The title is the event's display name followed by the window's kind.
        QCOMPARE(form->windowTitle(), QStringLiteral("%1 - 事件").arg(form->GetEvent()->GetDisplayName()));
        QStringList tabs;
        for (int i = 0; i < form->pcMain->count(); ++i)
            tabs << form->pcMain->tabText(i);
        QCOMPARE(tabs, (QStringList{"常规", "附件", "重复周期", "备注"}));
        // 48 entries are the half hours of one day: 48 × 30 = 1440 minutes. Item 0 is 00:00 and
        // item 1 is 00:30.
        QCOMPARE(form->cboStartTime->count(), 48);
        QCOMPARE(form->cboStartTime->itemText(1), QStringLiteral("00:30"));
    }

    // The reminder window saves an event on its own while the event's window is open: the window
    // shows what it did, and the window's own save (its subject typed) leaves the reminder as the
    // reminder window left it: a dismissed one stays off, a snoozed one and the next occurrence's
    // keep their moments.
    void theReminderWindowsCommandsStayWhenTheOpenWindowSaves_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("stillOn");
        // A dismissed single event ends with its reminder off, while a snoozed one stays on at a
        // later moment.
        QTest::newRow("清除") << "clear" << false << false;
        QTest::newRow("稍后提醒") << "snooze" << false << true;
        // Dismissing an occurrence of a series moves the reminder on to the next occurrence, so it
        // stays on.
        QTest::newRow("清除, an occurrence of a series") << "clear" << true << true;
    }

    void theReminderWindowsCommandsStayWhenTheOpenWindowSaves()
    {
        QFETCH(QString, command);
        QFETCH(bool, series);
        QFETCH(bool, stillOn);
        // Reminding a quarter of an hour before its start: due now.
        const TDateTime start = series ? At(2024, 5, 1, 9) : At(2024, 5, 1, 8, 20);
        const int lead = series ? 65 : 15;
        const int id = series ? StoreDailySeries() : StoreEvent(QStringLiteral("评审"), start, start + 1.0 / 24);
        {
            // The reminder is set through the model before the window opens, so the window loads
            // it as stored.
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, false);
            event->Edit();
            event->SetRemindType(rtBeforeStart);
            event->SetRemindBeforeMinutes(lead);
            event->Save();
        }
        TEditEventForm *form = OpenEvent(id);
        QVERIFY(form->chkRemind->isChecked());
        TReminderForm reminders;
        // start - lead / 1440.0 is the reminder moment, because TDateTime counts days and a day
        // has 1440 minutes. The item is keyed by the event's ID under the kind rkEvent.
        reminders.AddItem(rkEvent, id, MinInt, {}, start, start + 1.0 / 24, start - lead / 1440.0, {},
                          form->edtContent->text());
        reminders.SelectItems({0});
        if (command == QLatin1String("clear"))
            reminders.ClearSelected();
        else
            reminders.Snooze();
        // One text joins type, lead and next remind time, with an empty string for a null time, so
        // a single comparison covers all three columns.
        const QString reminder = QStringLiteral("SELECT C_RemindType || '|' || C_RemindBeforeMinutes || '|' || "
                                                "ifnull(C_NextRemindTime, '') FROM T_Event "
                                                "WHERE C_ID = %1")
                                     .arg(id);
        // Captured right after the reminder window acted and before this window saves anything.
        const QString handled = Stored(reminder);

        // The open window already shows the stored change, before any save of its own.
        QCOMPARE(form->chkRemind->isChecked(), stillOn);
        QCOMPARE(form->cboRemindAmount->isEnabled(), stillOn);
        // Appending a character gives the window a change of its own to save, so its save really
        // writes the record.
        form->edtContent->end(false);
        QTest::keyClicks(form->edtContent, QStringLiteral("2"));
        QVERIFY(form->ValidateAndSave());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        QVERIFY(
            Stored(QStringLiteral("SELECT C_Content FROM T_Event WHERE C_ID = %1").arg(id)).endsWith(QLatin1Char('2')));
        // The window's save leaves the three reminder columns exactly as the reminder window left
        // them.
        QCOMPARE(Stored(reminder), handled);
    }

    // Each control that no data binding follows, changed elsewhere only (the window shows it as a
    // window opened afresh does, and its save keeps it), here only (saved), or in both places, here
    // first (the save asks: 是 keeps this window's, 否 the other's).
    void controlsShowAndSaveOnlyWhatChangedHere_data()
    {
        // The rows come from EventControls; KqTest combines them with the here, elsewhere and
        // answer columns fetched below.
        KqTest::AddUnboundControlRows(EventControls());
    }

    void controlsShowAndSaveOnlyWhatChangedHere()
    {
        QFETCH(int, control);
        QFETCH(bool, here);
        QFETCH(bool, elsewhere);
        QFETCH(int, answer);
        // A stored 08:30 to 09:30 event with a 15-minute lead before its start, the baseline each
        // row's edits move away from.
        const int id =
            StoreEvent(QStringLiteral("评审"), At(2024, 5, 1, 8, 30), At(2024, 5, 1, 9, 30), [](Qv::TEvent *AEvent) {
                AEvent->SetRemindType(rtBeforeStart);
                AEvent->SetRemindBeforeMinutes(15);
            });
        KqTest::CheckUnboundControl(
            EventControls().at(control), id, FDialogs.get(),
            [id](const QString &AColumn) {
                return Stored(QStringLiteral("SELECT %1 FROM T_Event WHERE C_ID = %2").arg(AColumn).arg(id));
            },
            here, elsewhere, answer);
    }

    // Tab from the subject walks the boxes of the general tab in their reading order: 全天事件 on the
    // start's row comes before the end's row.
    void tabFollowsTheBoxesAsTheyStand()
    {
        TEditEventForm *form = OpenNewEvent();
        // The window has to be shown and active, so focus and Tab move for real and are not just
        // declared.
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QList<QWidget *> boxes{form->edtContent,   form->edtPlace,        form->cboLabel,      form->deStartDate,
                                     form->cboStartTime, form->chkWholeDay,     form->deEndDate,     form->cboEndTime,
                                     form->chkRemind,    form->cboRemindAmount, form->cboRemindUnit, form->btnSound};
        // Both lists are built from the same boxes. A box missing from the tab chain, or one out
        // of reading order, makes them differ.
        QCOMPARE(KqTest::NamesInTabOrder(form, form->edtContent, boxes), KqTest::NamesInReadingOrder(form, boxes));
    }

    // Moving the start keeps the length; an end before the start takes the start with it.
    void startAndEndStayCoupled()
    {
        TEditEventForm *form = OpenNewEvent();
        Qv::TEvent *event = form->GetEvent();
        QCOMPARE(Text(event->GetStartTime()), QStringLiteral("2024-05-01 08:30"));
        // The end is set to 09:30, one hour after the 08:30 start. Moving the start to 09:00 then
        // keeps that hour and pushes the end to 10:00.
        TypeTime(form->cboEndTime, QStringLiteral("9:30"));
        TypeTime(form->cboStartTime, QStringLiteral("9:00"));
        QCOMPARE(Text(event->GetEndTime()), QStringLiteral("2024-05-01 10:00"));
        // Now 09:00 to 10:00. A start of 11:00 keeps the hour, so the end becomes 12:00 and its
        // box follows.
        TypeTime(form->cboEndTime, QStringLiteral("10:00"));
        TypeTime(form->cboStartTime, QStringLiteral("11:00"));
        QCOMPARE(Text(event->GetStartTime()), QStringLiteral("2024-05-01 11:00"));
        QCOMPARE(Text(event->GetEndTime()), QStringLiteral("2024-05-01 12:00"));
        QCOMPARE(form->cboEndTime->currentText(), QStringLiteral("12:00"));

        // A start date two days later moves the end by the same two days, to 3 May 12:00.
        form->deStartDate->SetDate(EncodeDate(2024, 5, 3));
        QCOMPARE(Text(event->GetEndTime()), QStringLiteral("2024-05-03 12:00"));
        QCOMPARE(DateText(form->deEndDate), QStringLiteral("2024-05-03"));

        // An end date before the start (2 May against 3 May 12:00) pulls the start back to the
        // end's moment. Both then read 2 May 12:00, and the start box shows the new date.
        form->deEndDate->SetDate(EncodeDate(2024, 5, 2));
        QCOMPARE(Text(event->GetEndTime()), QStringLiteral("2024-05-02 12:00"));
        QCOMPARE(Text(event->GetStartTime()), QStringLiteral("2024-05-02 12:00"));
        QCOMPARE(DateText(form->deStartDate), QStringLiteral("2024-05-02"));
        // A time that does not read as one counts as midnight.
        TypeTime(form->cboStartTime, QStringLiteral("soon"));
        QCOMPARE(Text(event->GetStartTime()), QStringLiteral("2024-05-02 00:00"));
    }

    // An end date typed key by key over the end date box is taken once the typing is done (Tab, or
    // the save taking the pending edit): on the way to "2024-05-19" the text "2024-05-1" reads as a
    // date before the start, and taking it moved the start with it. The rule that keeps the start
    // before the end runs on the date typed alone.
    void typedEndDateMovesOnlyWhatItMust_data()
    {
        QTest::addColumn<QString>("kind"); // "new", "stored", "whole day"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tab"); // Tab after the text; else the save takes it while it is typed
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");      // in the event
        QTest::addColumn<QString>("endShown"); // in the box
        // New event, with the start date set to 15 May and the default 08:30 to 09:30 kept. The
        // end becomes 19 May 09:30 and the start stays where it was.
        QTest::newRow("new event") << "new"
                                   << "2024-05-19" << true << "2024-05-15 08:30"
                                   << "2024-05-19 09:30"
                                   << "2024-05-19";
        // Stored 13:00 to 13:30 on 15 May: only the end's date moves, keeping its 13:30.
        QTest::newRow("stored event") << "stored"
                                      << "2024-05-19" << true << "2024-05-15 13:00"
                                      << "2024-05-19 13:30"
                                      << "2024-05-19";
        // Whole-day event on 15 May, stored with an end of 16 May 00:00. The box shows the last
        // day, 19 May, while the stored end is the day after, 20 May 00:00.
        QTest::newRow("whole-day event") << "whole day"
                                         << "2024-05-19" << true << "2024-05-15 00:00"
                                         << "2024-05-20 00:00"
                                         << "2024-05-19";
        // Slashes and no leading zeros read as the same date as 2024-05-19.
        QTest::newRow("short form") << "stored"
                                    << "2024/5/19" << true << "2024-05-15 13:00"
                                    << "2024-05-19 13:30"
                                    << "2024-05-19";
        // No Tab here: ValidateAndSave takes the text still standing in the box.
        QTest::newRow("saved while typed") << "new"
                                           << "2024-05-19" << false << "2024-05-15 08:30"
                                           << "2024-05-19 09:30"
                                           << "2024-05-19";
        // A date still open to another digit, saved as it stands: an end before the start takes the
        // start with it.
        QTest::newRow("saved while open to a digit") << "stored"
                                                     << "2024-05-2" << false << "2024-05-02 13:30"
                                                     << "2024-05-02 13:30"
                                                     << "2024-05-02";
    }
    void typedEndDateMovesOnlyWhatItMust()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, tab);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, endShown);
        TEditEventForm *form = nullptr;
        if (kind == QLatin1String("new"))
        {
            form = OpenNewEvent();
            form->edtContent->setText(QStringLiteral("评审"));
            form->deStartDate->SetDate(EncodeDate(2024, 5, 15));
        }
        else
        {
            const bool wholeDay = kind == QLatin1String("whole day");
            // Whole day runs 15 May 00:00 to 16 May 00:00; otherwise the event runs 13:00 to 13:30
            // on the same day.
            form = OpenEvent(StoreEvent(QStringLiteral("评审"), At(2024, 5, 15, wholeDay ? 0 : 13),
                                        wholeDay ? At(2024, 5, 16) : At(2024, 5, 15, 13, 30),
                                        [wholeDay](Qv::TEvent *AEvent) { AEvent->SetWholeDayFlag(wholeDay); }));
        }
        QVERIFY(form);
        Qv::TEvent *event = form->GetEvent();
        // Kept as text so the start can be checked against it after every keystroke.
        const QString startBefore = Text(event->GetStartTime());
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QDateEdit *editor = form->deEndDate->DateEditor();
        auto *text = editor->findChild<QLineEdit *>();
        // A click near the left edge of the date editor's line edit puts focus in it as a user's
        // click would. QTRY then waits for the focus to arrive.
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
        QTRY_VERIFY(editor->hasFocus());
        // Ctrl+A selects the whole date, so the typed keys replace it instead of inserting into
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Keys go in one at a time and the start is checked after each, so a partial text such as
        // 2024-05-1 must never move the start.
        for (const QChar key : typed)
        {
            QTest::keyClicks(editor, QString(key));
            QCOMPARE(Text(event->GetStartTime()), startBefore);
        }
        if (tab)
        {
            // Tab leaves the box, which is when the typed date is taken; only from then on may the
            // start move.
            QTest::keyClick(editor, Qt::Key_Tab);
            QTRY_VERIFY(!editor->hasFocus());
            QCOMPARE(Text(event->GetStartTime()), start);
            QCOMPARE(Text(event->GetEndTime()), end);
        }
        QVERIFY(form->ValidateAndSave());
        // On failure, the first message's text is printed.
        QVERIFY2(FDialogs->MessageBoxes.isEmpty(), qPrintable(FDialogs->MessageBoxes.value(0).Text));
        const int id = form->GetInfoID();
        // left(16) cuts a stored time to yyyy-MM-dd hh:mm, the same form Text produces.
        QCOMPARE(Stored(QStringLiteral("SELECT C_StartTime FROM T_Event WHERE C_ID = %1").arg(id)).left(16), start);
        QCOMPARE(Stored(QStringLiteral("SELECT C_EndTime FROM T_Event WHERE C_ID = %1").arg(id)).left(16), end);
        QCOMPARE(DateText(form->deEndDate), endShown);
        // The editor's own text is compared too, so the box must show the final date and not a
        // stale partial one.
        QCOMPARE(editor->text(), endShown);
    }

    void anEventWithoutStartIsRefusedWithItsMessage()
    {
        TEditEventForm *form = OpenNewEvent();
        form->edtContent->setText(QStringLiteral("无开始"));
        // ClearDate leaves the event's start null, which is checked before the save is tried.
        form->deStartDate->ClearDate();
        QVERIFY(TDateUtils::IsNullDateTime(form->GetEvent()->GetStartTime()));
        QVERIFY(!form->ValidateAndSave());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY2(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("开始时间")),
                 qPrintable(FDialogs->MessageBoxes.first().Text));
        // The refused save wrote no event row at all.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event")), 0);
    }

    void wholeDayEventEndsOnTheDayAfterItsLastDay()
    {
        TEditEventForm *form = OpenNewEvent();
        form->edtContent->setText(QStringLiteral("劳动节"));
        // click rather than setChecked, so the toggle goes through the clicked signal a user's
        // click sends; the time boxes then hide.
        form->chkWholeDay->click();
        QVERIFY(form->cboStartTime->isHidden());
        QVERIFY(form->cboEndTime->isHidden());
        form->deStartDate->SetDate(EncodeDate(2024, 5, 1));
        // Same start and end date: a one-day event on 1 May.
        form->deEndDate->SetDate(EncodeDate(2024, 5, 1));
        QVERIFY(form->ValidateAndSave());
        const int id = form->GetInfoID();
        // The stored end is the day after the last day: 1 May ends at 2 May 00:00.
        QCOMPARE(Stored(QStringLiteral("SELECT C_EndTime FROM T_Event WHERE C_ID = %1").arg(id)).left(16),
                 QStringLiteral("2024-05-02 00:00"));
        // The first window is deleted before the stored record is reopened in a second one.
        delete form;

        form = OpenEvent(id);
        QCOMPARE(DateText(form->deStartDate), QStringLiteral("2024-05-01"));
        // Reopened, the end box shows the last day, 1 May, not the stored 2 May.
        QCOMPARE(DateText(form->deEndDate), QStringLiteral("2024-05-01"));
        QVERIFY(form->chkWholeDay->isChecked());
        // Off again: the times come back and the event keeps its span, midnight to midnight.
        form->chkWholeDay->click();
        QVERIFY(!form->cboStartTime->isHidden());
        QVERIFY(!form->GetEvent()->GetWholeDayFlag());
        QCOMPARE(Text(form->GetEvent()->GetStartTime()), QStringLiteral("2024-05-01 00:00"));
        QCOMPARE(Text(form->GetEvent()->GetEndTime()), QStringLiteral("2024-05-02 00:00"));
        // With the times showing again, the end box shows the stored end date itself, 2 May.
        QCOMPARE(DateText(form->deEndDate), QStringLiteral("2024-05-02"));
    }

    void remindMinutesShowInTheLargestExactUnit_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        // 45 is not a whole number of hours, so it stays in minutes.
        QTest::newRow("45 minutes") << qint64(45) << "45" << TEventTaskUtils::GetTimeUnitName(tuMinute, true);
        // 120 minutes is 2 whole hours but not a whole day.
        QTest::newRow("120 minutes") << qint64(120) << "2" << TEventTaskUtils::GetTimeUnitName(tuHour, true);
        // 1440 minutes is one day; a week would need 10080.
        QTest::newRow("1440 minutes") << qint64(1440) << "1" << TEventTaskUtils::GetTimeUnitName(tuDay, true);
        // 20160 = 14 × 1440 minutes, two whole weeks.
        QTest::newRow("two weeks") << qint64(20160) << "2" << TEventTaskUtils::GetTimeUnitName(tuWeek, true);
        // 90 minutes is 1.5 hours, not whole, so it stays in minutes.
        QTest::newRow("90 minutes") << qint64(90) << "90" << TEventTaskUtils::GetTimeUnitName(tuMinute, true);
    }

    void remindMinutesShowInTheLargestExactUnit()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        const int id = StoreEvent(QStringLiteral("会"), At(2024, 5, 2, 9), At(2024, 5, 2, 10),
                                  [minutes](Qv::TEvent *AEvent) { AEvent->SetRemindBeforeMinutes(minutes); });
        TEditEventForm *form = OpenEvent(id);
        QVERIFY(form->chkRemind->isChecked());
        QCOMPARE(form->cboRemindAmount->currentText(), amount);
        QCOMPARE(form->cboRemindUnit->currentText(), unit);
        // The amount list also offers 0 among its entries.
        QVERIFY(form->cboRemindAmount->findText(QStringLiteral("0")) >= 0);
    }

    // A reminder's lead reaches a year back at most: a longer amount of the unit cannot be typed,
    // the keys that would make it are refused.
    void aLeadLongerThanAYearCannotBeTyped_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // 99999 days: a third 9 would make 999 days, over a year, so typing stops at 99.
        QTest::newRow("99999 days") << tuDay << "99999"
                                    << "99";
        QTest::newRow("a year in days") << tuDay << "366"
                                        << "366";
        // 366 days is accepted, while 367 is refused at its last key, leaving 36.
        QTest::newRow("a day more") << tuDay << "367"
                                    << "36";
        // 53 weeks is 371 days, so the 3 is refused; 52 weeks is 364 days and is kept.
        QTest::newRow("53 weeks") << tuWeek << "53"
                                  << "5";
        QTest::newRow("a year in weeks") << tuWeek << "52"
                                         << "52";
        // 9000 hours is past 366 × 24 = 8784, so the last 0 is refused; 8783 hours stays within
        // the limit.
        QTest::newRow("9000 hours") << tuHour << "9000"
                                    << "900";
        QTest::newRow("under a year in hours") << tuHour << "8783"
                                               << "8783";
        // 99999 minutes is under 70 days, so all five digits stay, and the validator's five-digit
        // cap is the only limit here.
        QTest::newRow("five digits of minutes") << tuMinute << "99999"
                                                << "99999";
    }
    void aLeadLongerThanAYearCannotBeTyped()
    {
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TEditEventForm *form = OpenNewEvent();
        form->cboRemindUnit->setCurrentIndex(form->cboRemindUnit->findData(unit));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it itself to run the window's unit handling.
        emit form->cboRemindUnit->activated(form->cboRemindUnit->currentIndex());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QLineEdit *amount = form->cboRemindAmount->lineEdit();
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, typed);
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(form->cboRemindAmount->currentText(), shown);
        // The event's lead follows the shown amount converted at the chosen unit; for example, 36
        // days is 51840 minutes.
        QCOMPARE(form->GetEvent()->GetRemindBeforeMinutes(),
                 TEventTaskUtils::AmountToMinutes(unit, shown.toLongLong()));
    }

    // A lead stored longer than a reminder takes (a file written elsewhere) shows as the longest,
    // a year, as the reminder counts it: no amount of six digits the box could not hold.
    void aStoredLeadPastAYearShowsAsAYear()
    {
        const int id =
            StoreEvent(QStringLiteral("年会"), At(2030, 1, 1, 10), At(2030, 1, 1, 12), [](Qv::TEvent *AEvent) {
                AEvent->SetRemindType(rtBeforeStart);
                // 99999 days in minutes, far past a year.
                AEvent->SetRemindBeforeMinutes(qint64(99999) * 1440);
            });
        TEditEventForm *form = OpenEvent(id);
        QVERIFY(form);
        // It is shown as 366 days, the longest lead the box accepts.
        QCOMPARE(form->cboRemindAmount->currentText(), QStringLiteral("366"));
        QCOMPARE(form->cboRemindUnit->currentData().toInt(), tuDay);
        // The next reminder comes from the capped lead. 2030-01-01 10:00 minus 365 days is
        // 2029-01-01 10:00, since 2029 has 365 days, and the 366th day reaches back to 2028-12-31
        // 10:00.
        QCOMPARE(KqTest::TimeText(form->GetEvent()->GetNextRemindTime()), QStringLiteral("2028-12-31 10:00"));
    }

    void remindControlsWriteMinutesAndType()
    {
        TEditEventForm *form = OpenNewEvent();
        Qv::TEvent *event = form->GetEvent();
        // A new unit takes its default amount: 1 hour.
        form->cboRemindUnit->setCurrentIndex(form->cboRemindUnit->findData(tuHour));
        emit form->cboRemindUnit->activated(form->cboRemindUnit->currentIndex());
        QCOMPARE(event->GetRemindBeforeMinutes(), qint64(60));
        QCOMPARE(form->cboRemindAmount->currentText(), QStringLiteral("1"));
        // 3 hours is 180 minutes.
        TypeTime(form->cboRemindAmount, QStringLiteral("3"));
        QCOMPARE(event->GetRemindBeforeMinutes(), qint64(180));
        // A typed amount stays as typed where a preset begins with it: 1 minute, not the preset 10.
        form->cboRemindUnit->setCurrentIndex(form->cboRemindUnit->findData(tuMinute));
        emit form->cboRemindUnit->activated(form->cboRemindUnit->currentIndex());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Focus and select-all make the single key replace the amount, and Tab then leaves the box
        // to commit it.
        form->cboRemindAmount->lineEdit()->setFocus();
        form->cboRemindAmount->lineEdit()->selectAll();
        QTest::keyClick(form->cboRemindAmount->lineEdit(), Qt::Key_1);
        QTest::keyClick(form->cboRemindAmount->lineEdit(), Qt::Key_Tab);
        QCOMPARE(form->cboRemindAmount->currentText(), QStringLiteral("1"));
        QCOMPARE(event->GetRemindBeforeMinutes(), qint64(1));
        // Unchecking turns the reminder off and disables both the amount box and the sound button.
        form->chkRemind->click();
        QCOMPARE(event->GetRemindType(), rtNoRemind);
        QVERIFY(!form->cboRemindAmount->isEnabled());
        QVERIFY(!form->btnSound->isEnabled());
        // One to five digits, no blanks.
        int pos = 0;
        QString spaced = QStringLiteral("1 2");
        // validate takes the text and cursor position by reference; only the returned state is
        // checked.
        QCOMPARE(form->cboRemindAmount->validator()->validate(spaced, pos), QValidator::Invalid);
        QString five = QStringLiteral("12345");
        QCOMPARE(form->cboRemindAmount->validator()->validate(five, pos), QValidator::Acceptable);
        QString six = QStringLiteral("123456");
        QCOMPARE(form->cboRemindAmount->validator()->validate(six, pos), QValidator::Invalid);
    }

    void priorityActionsExcludeEachOther()
    {
        TEditEventForm *form = OpenNewEvent();
        Qv::TEvent *event = form->GetEvent();
        // Normal priority keeps the panel hidden.
        QVERIFY(form->pnlPriority->isHidden());
        form->actPriorityHigh->trigger();
        QCOMPARE(event->GetPriority(), epHigh);
        QVERIFY(!form->pnlPriority->isHidden());
        QCOMPARE(form->lblPriority->text(), QStringLiteral("高"));
        // Low clears High, because the two exclude each other.
        form->actPriorityLow->trigger();
        QCOMPARE(event->GetPriority(), epLow);
        QVERIFY(!form->actPriorityHigh->isChecked());
        // Triggering the checked Low again unchecks it and returns to normal, which hides the
        // panel once more.
        form->actPriorityLow->trigger();
        QCOMPARE(event->GetPriority(), epNormal);
        QVERIFY(form->pnlPriority->isHidden());
    }

    void overduePanelShowsOncePastTheEnd_data()
    {
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<TDateTime>("now");
        QTest::addColumn<bool>("shown");
        // Timed, 10:00 to 11:00 on 1 May.
        QTest::newRow("timed, before the end") << false << At(2024, 5, 1, 10, 59) << false;
        // One minute either side of the 11:00 end decides the case.
        QTest::newRow("timed, after the end") << false << At(2024, 5, 1, 11, 1) << true;
        // Whole day on 1 May (stored end 2 May 00:00).
        QTest::newRow("whole day, on the day") << true << At(2024, 5, 1, 23, 59) << false;
        // The stored end of 2 May 00:00 is the boundary for a whole-day event, not 23:59 on 1 May.
        QTest::newRow("whole day, the day after") << true << At(2024, 5, 2, 0, 1) << true;
    }

    void overduePanelShowsOncePastTheEnd()
    {
        QFETCH(bool, wholeDay);
        QFETCH(TDateTime, now);
        QFETCH(bool, shown);
        // The clock is set before the event is stored and the window opened, so the window judges
        // past or not against this moment.
        FClock->Set(DateTimeToQDateTime(now));
        const int id = wholeDay ? StoreEvent(QStringLiteral("全天"), At(2024, 5, 1), At(2024, 5, 2),
                                             [](Qv::TEvent *AEvent) { AEvent->SetWholeDayFlag(true); })
                                : StoreEvent(QStringLiteral("会"), At(2024, 5, 1, 10), At(2024, 5, 1, 11));
        TEditEventForm *form = OpenEvent(id);
        // For this event the info panel area shows exactly when the overdue panel does, and the
        // label holds the same text whether it is shown or not.
        QCOMPARE(!form->pnlOverdue->isHidden(), shown);
        QCOMPARE(form->lblOverdue->text(), QStringLiteral("该事件发生在过去。"));
        QCOMPARE(!form->slInfoPanels->isHidden(), shown);
    }

    // The past line comes and goes as the dates change, and the boxes below it stay where they are:
    // they moved by the line's height under the user's pointer.
    void thePastLineMovesNoBox()
    {
        // 10:00 to 11:00 on 1 May is not yet past at 08:10.
        TEditEventForm *form = OpenEvent(StoreEvent(QStringLiteral("会"), At(2024, 5, 1, 10), At(2024, 5, 1, 11)));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Boxes above, beside and below the line, measured the same way each time so the lists can
        // be compared.
        const auto places = [form] {
            return KqTest::PlacesIn(form, {form->edtContent, form->deStartDate, form->cboStartTime, form->chkRemind,
                                           form->cboRemindAmount, form->btnSound, form->edtComment});
        };
        QVERIFY(form->pnlOverdue->isHidden());
        const QList<QRect> before = places();
        // A start on 30 April moves the whole event to 30 April 10:00 to 11:00, which is past at
        // 08:10 on 1 May.
        form->deStartDate->SetDate(EncodeDate(2024, 4, 30));
        QVERIFY(!form->pnlOverdue->isHidden());
        QVERIFY(!form->slInfoPanels->isHidden());
        QCOMPARE(places(), before);
        // A screenshot of the window with the line showing is saved.
        QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("event-past-line.png"))));
        // 2 May lies in the future again, so the line goes away.
        form->deStartDate->SetDate(EncodeDate(2024, 5, 2));
        QVERIFY(form->pnlOverdue->isHidden());
        QCOMPARE(places(), before);
    }

    // With an information line above them, the general tab's fields still show whole at the
    // window's opening size: the tab does not scroll.
    void infoLineLeavesTheFieldsWhole_data()
    {
        QTest::addColumn<bool>("occurrence");
        QTest::newRow("occurrence of a series") << true;
        QTest::newRow("past event") << false;
    }
    void infoLineLeavesTheFieldsWhole()
    {
        QFETCH(bool, occurrence);
        // The 3 May 09:00 occurrence of the series or an event on 30 April: either way an
        // information line shows.
        TEditEventForm *form =
            occurrence ? OpenEvent(StoreDailySeries(), DateTimeToVariant(At(2024, 5, 3, 9)))
                       : OpenEvent(StoreEvent(QStringLiteral("会"), At(2024, 4, 30, 10), At(2024, 4, 30, 11)));
        QVERIFY(!form->slInfoPanels->isHidden());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->grab().save(
            KqTest::ShotPath(QStringLiteral("event-info-line-%1.png").arg(occurrence ? "occurrence" : "past"))));
        // No vertical scroll bar, and the contacts and categories buttons must lie whole inside
        // the viewport.
        QVERIFY(!form->sbGeneral->verticalScrollBar()->isVisible());
        const QWidget *viewport = form->sbGeneral->viewport();
        for (const QWidget *button : {form->frmLinks->btnContacts, form->frmLinks->btnCategories})
            QVERIFY2(viewport->rect().contains(QRect(button->mapTo(viewport, QPoint()), button->size())),
                     qPrintable(button->objectName()));
    }

    // The event is moved to the recycle bin elsewhere while its window holds unsaved typing: the
    // window keeps what was typed as a new event, and 保存 stores it as one. For an occurrence of a
    // series, the new event is that occurrence alone, at its time, with what was typed into it.
    void unsavedTypingOfAnEventDeletedElsewhereIsSavedAsANewEvent_data()
    {
        QTest::addColumn<bool>("occurrence");
        QTest::newRow("single event") << false;
        QTest::newRow("occurrence of a series") << true;
    }

    void unsavedTypingOfAnEventDeletedElsewhereIsSavedAsANewEvent()
    {
        QFETCH(bool, occurrence);
        const TDateTime start = At(2024, 5, 3, 9);
        const int id = occurrence ? StoreDailySeries() : StoreEvent(QStringLiteral("晨会"), start, start + 1.0 / 24);
        // QPointer lets the test see whether the form survived the deletion. The single event
        // opens without a key, and the occurrence by its 3 May 09:00 start.
        QPointer<TEditEventForm> form = occurrence ? OpenEvent(id, DateTimeToVariant(start)) : OpenEvent(id);
        form->edtContent->end(false);
        // Unsaved typing: the subject now reads 晨会x in the window only.
        QTest::keyClicks(form->edtContent, QStringLiteral("x"));
        // The deletion goes through the model while the window is open, and QTRY waits for the
        // window's message.
        Qv::TEvent::Create(id, true)->Delete();
        QTRY_COMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(form);
        // The message names the subject as typed, with the unsaved x.
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.startsWith(QStringLiteral("“晨会x”已在别处被删除。")));
        QCOMPARE(form->edtContent->text(), QStringLiteral("晨会x"));
        QVERIFY(form->IsModified());

        // More typing, then Save, which brings no second message.
        QTest::keyClicks(form->edtContent, QStringLiteral("y"));
        form->actFileSave->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        const int copy = form->GetInfoID();
        // A new ID, neither the deleted event's nor the unsaved MinInt.
        QVERIFY(copy != id && copy != MinInt);
        // The copy holds both typed letters, the occurrence's 3 May 09:00 start and a deleted flag
        // of 0.
        QCOMPARE(Stored(QStringLiteral("SELECT C_Content || '|' || C_RecurrencePattern || '|' || C_StartTime || '|' || "
                                       "C_DeletedFlag FROM T_Event WHERE C_ID = %1")
                            .arg(copy)),
                 QStringLiteral("晨会xy|0|2024-05-03 09:00:00|0"));
        // The deleted event stays as it was, in the recycle bin.
        QCOMPARE(
            Stored(
                QStringLiteral("SELECT C_Content || '|' || (C_DeletedFlag <> 0) FROM T_Event WHERE C_ID = %1").arg(id)),
            QStringLiteral("晨会|1"));
        // No occurrence row was written: the copy is stored on its own, outside any series.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem")), 0);
    }

    // One occurrence of a series: only it changes, the series' tabs and links are out of reach.
    void occurrenceModeEditsOnlyThatOccurrence()
    {
        const int id = StoreDailySeries();
        const TDateTime occurrence = At(2024, 5, 3, 9);
        TEditEventForm *form = OpenEvent(id, DateTimeToVariant(occurrence));
        // A time key puts the window in occurrence mode, holding an occurrence object.
        QVERIFY(form->IsOccurrenceMode());
        QVERIFY(form->GetOccurrence());
        // The recurrence tab is hidden, the attachments are read-only, and the copy, folder,
        // contact and category actions are disabled, since these act on the series.
        QVERIFY(!form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsRecurrence)));
        QVERIFY(form->frmAttachment->IsReadOnly());
        QVERIFY(!form->frmAttachment->actAdd->isEnabled());
        for (QAction *action :
             {form->actActionCopyTo, form->actActionFolder, form->actActionContact, form->actActionCategory})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        // Unlike the series view, the time panel shows, with the occurrence's own date.
        QVERIFY(!form->pnlTime->isHidden());
        QCOMPARE(DateText(form->deStartDate), QStringLiteral("2024-05-03"));
        QCOMPARE(form->edtContent->text(), QStringLiteral("晨会"));
        // Opening an occurrence does not by itself count as a change.
        QVERIFY(!form->IsModified());

        QTest::keyClicks(form->edtContent, "X");
        TypeTime(form->cboStartTime, QStringLiteral("9:30"));
        QVERIFY(form->IsModified());
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("晨会X")));
        QVERIFY(form->ValidateAndSave());
        // The save leaves the series' own content as it was and writes the change into a
        // T_EventItem row for that occurrence.
        QCOMPARE(Stored(QStringLiteral("SELECT C_Content FROM T_Event WHERE C_ID = %1").arg(id)),
                 QStringLiteral("晨会"));
        QCOMPARE(Stored(QStringLiteral("SELECT C_Content FROM T_EventItem WHERE C_EventID = %1").arg(id)),
                 QStringLiteral("晨会X"));
        QCOMPARE(Stored(QStringLiteral("SELECT C_StartTime FROM T_EventItem WHERE C_EventID = %1").arg(id)).left(16),
                 QStringLiteral("2024-05-03 09:30"));
        // After the save the window edits the stored occurrence of the same time.
        QVERIFY(form->GetOccurrence());
        // After the save the occurrence is no longer new, and the window still shows the typed
        // subject, unmodified.
        QVERIFY(!form->GetOccurrence()->IsNew());
        QCOMPARE(form->edtContent->text(), QStringLiteral("晨会X"));
        QVERIFY(!form->IsModified());
    }

    void deletingAnOccurrenceDeletesThatOccurrenceOnly_data()
    {
        QTest::addColumn<bool>("changedFirst");
        QTest::newRow("unchanged occurrence") << false;
        QTest::newRow("changed occurrence") << true;
    }

    void deletingAnOccurrenceDeletesThatOccurrenceOnly()
    {
        QFETCH(bool, changedFirst);
        const int id = StoreDailySeries();
        const TDateTime occurrence = At(2024, 5, 4, 9);
        TEditEventForm *form = OpenEvent(id, DateTimeToVariant(occurrence));
        // Changed first: the place is saved, giving one T_EventItem row that the delete then has
        // to remove as well.
        if (changedFirst)
        {
            QTest::keyClicks(form->edtPlace, "Room 1");
            QVERIFY(form->ValidateAndSave());
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 1);
        }
        // The delete confirmation is answered Yes in advance.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        // The delete may close or destroy the window, and QPointer turns null if it is destroyed.
        QPointer<TEditEventForm> guard(form);
        form->actFileDelete->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.first().Text, QStringLiteral("确实要删除“晨会”吗？"));
        // Deleting records a T_DeletedEventItem row, removes any changed row, and leaves the
        // series itself undeleted.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_DeletedEventItem WHERE C_EventID = %1").arg(id)), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id)), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_DeletedFlag = 0").arg(id)),
                 1);
        TDomainPtr<Qv::TEvent> series = Qv::TEvent::Create(id, false);
        // Only 4 May is deleted; 5 May still occurs.
        QVERIFY(series->IsOccurrenceDeleted(occurrence));
        QVERIFY(!series->IsOccurrenceDeleted(At(2024, 5, 5, 9)));
        // Afterwards the window is gone or hidden, and QTRY allows for a deferred close.
        QTRY_VERIFY(!guard || guard->isHidden());
    }

    // A new recurrence drops the series' changed and deleted occurrences: Save and Close asks
    // first, naming how many. Yes saves and drops them; No leaves the window open with the change
    // and the stored series as it was. A change besides the recurrence keeps them without a word.
    void recurrenceChangeAsksBeforeDroppingOccurrences_data()
    {
        QTest::addColumn<bool>("timeChanged");
        QTest::addColumn<bool>("yes");
        QTest::newRow("time, yes") << true << true;
        QTest::newRow("time, no") << true << false;
        QTest::newRow("place only") << false << false;
    }

    void recurrenceChangeAsksBeforeDroppingOccurrences()
    {
        QFETCH(bool, timeChanged);
        QFETCH(bool, yes);
        const int id = StoreDailySeries();
        {
            // One deleted occurrence (3 May) and one changed one (4 May, with its place set):
            // together the 2 the question names.
            TDomainPtr<Qv::TEvent> series = Qv::TEvent::Create(id, true);
            series->DeleteOccurrence(At(2024, 5, 3, 9));
            series->GetOrCreateSpecialItem(At(2024, 5, 4, 9))->SetPlace(QStringLiteral("别处"));
            series->Save();
        }
        const QString deletedSql =
            QStringLiteral("SELECT COUNT(*) FROM T_DeletedEventItem WHERE C_EventID = %1").arg(id);
        const QString changedSql = QStringLiteral("SELECT COUNT(*) FROM T_EventItem WHERE C_EventID = %1").arg(id);
        const QString startSql = QStringLiteral("SELECT C_StartTime FROM T_Event WHERE C_ID = %1").arg(id);
        QCOMPARE(Count(deletedSql), 1);
        QCOMPARE(Count(changedSql), 1);

        // QPointer, because a Yes closes the window.
        QPointer<TEditEventForm> form = OpenEvent(id);
        if (timeChanged)
        {
            // Changing the recurrence frame's start time is the recurrence change, and the answer
            // is scripted before the save asks.
            form->pcMain->setCurrentWidget(form->tsRecurrence);
            TypeTime(form->GetRecurrenceFrame()->cboStartTime, QStringLiteral("10:00"));
            FDialogs->AnswerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No);
        }
        else
            QTest::keyClicks(form->edtPlace, "Room 2");
        form->actFileSaveAndClose->trigger();

        if (!timeChanged)
        {
            QVERIFY(FDialogs->MessageBoxes.isEmpty());
            QCOMPARE(Stored(QStringLiteral("SELECT C_Place FROM T_Event WHERE C_ID = %1").arg(id)),
                     QStringLiteral("Room 2"));
            QCOMPARE(Count(deletedSql), 1);
            QCOMPARE(Count(changedSql), 1);
            return;
        }
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        const TMessageBoxRequest box = FDialogs->MessageBoxes.first();
        QCOMPARE(box.Text,
                 QStringLiteral("此重复事件有 2 个单独修改或删除的日程，更改重复设置后它们将被丢弃。是否继续？"));
        QCOMPARE(box.Icon, QMessageBox::Question);
        QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No);
        if (yes)
        {
            // mid(11, 5) takes hh:mm out of the stored yyyy-MM-dd hh:mm:ss text.
            QCOMPARE(Stored(startSql).mid(11, 5), QStringLiteral("10:00"));
            QCOMPARE(Count(deletedSql), 0);
            QCOMPARE(Count(changedSql), 0);
            QTRY_VERIFY(!form || form->isHidden());
            return;
        }
        // After No, the stored series keeps 09:00 and both occurrence rows, and the window stays
        // open, modified, still showing 10:00.
        QCOMPARE(Stored(startSql).mid(11, 5), QStringLiteral("09:00"));
        QCOMPARE(Count(deletedSql), 1);
        QCOMPARE(Count(changedSql), 1);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->IsModified());
        QCOMPARE(form->GetRecurrenceFrame()->cboStartTime->currentText(), QStringLiteral("10:00"));
    }

    void seriesShowsItsRecurrenceInsteadOfTimes()
    {
        const int id = StoreDailySeries();
        TEditEventForm *form = OpenEvent(id);
        QVERIFY(!form->IsOccurrenceMode());
        // A series shows its recurrence text in the place where a single event shows its times.
        QVERIFY(form->pnlTime->isHidden());
        QVERIFY(!form->pnlRecurrence->isHidden());
        QVERIFY(!form->lblRecurrence->text().isEmpty());
        QVERIFY(form->chkRecurrence->isChecked());
        QVERIFY(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsRecurrence)));
    }

    void birthdayRecurrenceCannotBeChanged()
    {
        // A contact to tie the birthday to; the event stores its ID.
        TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->Save();
        const int contactID = contact->GetID();
        const int id =
            StoreEvent(QStringLiteral("生日"), At(2024, 5, 1), At(2024, 5, 2), [contactID](Qv::TEvent *AEvent) {
                AEvent->SetAnniversaryContactID(contactID);
                AEvent->SetAnniversaryType(atBirthday);
                IWritableRecurrenceInfo *recurrence = AEvent->GetRecurrenceInfo();
                TRecurrenceInfo::InitRecurrenceInfo(*recurrence, At(2024, 5, 1), 1440);
                // Yearly, on a day number, from 1 May 2024.
                recurrence->SetPattern(rpAnnually);
                recurrence->SetAnnualSubPattern(mspDayNumber);
            });
        TEditEventForm *form = OpenEvent(id);
        form->pcMain->setCurrentWidget(form->tsRecurrence);
        // Both the recurrence checkbox and the recurrence frame are disabled for a birthday.
        QVERIFY(!form->chkRecurrence->isEnabled());
        QVERIFY(form->FindRecurrenceFrame());
        QVERIFY(!form->FindRecurrenceFrame()->isEnabled());
    }

    // Added, found again instead of twice, moved and removed; stored in the list's order.
    void attachmentsAreAddedMovedAndRemoved()
    {
        const QString a = WriteFile(QStringLiteral("a.txt"));
        const QString b = WriteFile(QStringLiteral("b.txt"));
        const QString c = WriteFile(QStringLiteral("c.txt"));
        TEditEventForm *form = OpenNewEvent();
        form->edtContent->setText(QStringLiteral("带附件"));
        TEventTaskAttachmentFrame *frame = form->frmAttachment;
        QVERIFY(frame->actAdd->isEnabled());
        // An empty list has nothing selected, so nothing can be deleted.
        QVERIFY(!frame->actDelete->isEnabled());
        // a is offered twice. The second time selects its existing entry instead of adding it
        // again, which leaves three entries with index 0 selected.
        for (const QString &file : {a, b, c, a})
        {
            FDialogs->AnswerFileDialog(file);
            frame->actAdd->trigger();
        }
        QCOMPARE(frame->lvAttachment->count(), 3);
        QCOMPARE(frame->SelectedIndex(), 0);
        // The file dialog is opened with the all-files filter.
        QCOMPARE(FDialogs->FileDialogs.last().Filter, QStringLiteral("所有文件 (*.*)|*.*"));
        // The first entry cannot move up.
        QVERIFY(!frame->actMoveUp->isEnabled());
        frame->actMoveDown->trigger();
        QCOMPARE(frame->SelectedIndex(), 1);
        QVERIFY(frame->actMoveDown->isEnabled());
        frame->SelectIndex(2);
        // The last entry cannot move down.
        QVERIFY(!frame->actMoveDown->isEnabled());
        frame->actMoveUp->trigger();
        QCOMPARE(frame->SelectedIndex(), 1);
        frame->SelectIndex(0);
        frame->actDelete->trigger();
        QVERIFY(form->ValidateAndSave());
        const int id = form->GetInfoID();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_EventAttachment WHERE C_EventID = %1").arg(id)), 2);
        QStringList stored;
        auto query = TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(
            QStringLiteral(
                "SELECT C_AttachmentFilePathName FROM T_EventAttachment WHERE C_EventID = %1 ORDER BY C_Order")
                .arg(id),
            0);
        // Read back in C_Order and reduced to file names, so the temporary folder's path does not
        // affect the comparison.
        for (query->First(); !query->Eof(); query->Next())
            stored << QFileInfo(query->Fields(0)->AsString()).fileName();
        // a b c -> b a c -> b c a -> c a
        QCOMPARE(stored, (QStringList{"c.txt", "a.txt"}));
    }

    void soundDialogKeepsTheStoredForm_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        const QString soundFolder = TAppInfo::GetSoundFolder();
        const QString elsewhere = WriteFile(QStringLiteral("mine.wav"), "RIFF");
        // A file inside the sound folder is stored by its name alone, while one elsewhere keeps
        // its full path.
        QTest::newRow("in the Sound folder") << soundFolder + QStringLiteral("Chime.wav") << "Chime.wav";
        QTest::newRow("elsewhere") << elsewhere << elsewhere;
    }

    void soundDialogKeepsTheStoredForm()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        // Chime.wav has to be present in the sound folder, which reminderSoundsAreShipped also
        // checks.
        QVERIFY(QFileInfo::exists(chosen));
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        TEventTaskSoundSettingForm form(event.get());
        QCOMPARE(form.windowTitle(), QStringLiteral("提醒声音设置"));
        FDialogs->AnswerFileDialog(chosen);
        form.btnBrowse->click();
        // Only WAV files are offered.
        QCOMPARE(FDialogs->FileDialogs.last().Filter, QStringLiteral("Wave files (*.wav)|*.wav"));
        QCOMPARE(form.cboSoundFile->currentText(), stored);
        QVERIFY(form.btnPlay->isEnabled());
        // OK writes the stored form into the event and puts it first in the sound MRU list.
        QVERIFY(form.btnOKClick());
        QCOMPARE(event->GetRemindSoundFile(), stored);
        QCOMPARE(TMRUItemsManager::LoadSoundFiles().value(0), stored);
    }

    void soundDialogRefusesAMissingFile()
    {
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetRemindSoundFile(QStringLiteral("Alarm.wav"));
        TEventTaskSoundSettingForm form(event.get());
        // A bare name shows in the box just as stored.
        QCOMPARE(form.cboSoundFile->currentText(), QStringLiteral("Alarm.wav"));
        form.cboSoundFile->setCurrentText(QStringLiteral("nothing.wav"));
        // Play stays disabled while the named file does not exist.
        QVERIFY(!form.btnPlay->isEnabled());
        QVERIFY(!form.btnOKClick());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // A bare name is resolved against the sound folder, and the message shows the path with
        // native separators.
        const QString missing = QDir::toNativeSeparators(TAppInfo::GetSoundFolder() + QStringLiteral("nothing.wav"));
        QCOMPARE(FDialogs->MessageBoxes.first().Text, QStringLiteral("文件 %1 不存在。").arg(missing));
        // The refused OK left the event's sound unchanged.
        QCOMPARE(event->GetRemindSoundFile(), QStringLiteral("Alarm.wav"));
        // An empty text clears the sound.
        form.cboSoundFile->setCurrentText(QString());
        QVERIFY(form.btnOKClick());
        QCOMPARE(event->GetRemindSoundFile(), QString());
    }

    void playingASoundDoesNotWait()
    {
        // A player that would take a minute: the dialog must not wait for it.
        const QString folder = KqTest::TempPath() + QStringLiteral("/players");
        QDir().mkpath(folder);
        // A shell script named aplay that sleeps for a minute, made executable for its owner.
        const QString player = folder + QStringLiteral("/aplay");
        QFile script(player);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 60\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // TSoundPlayer is given this folder to search, so the player it runs is the script.
        TSoundPlayer::SetSearchPath({folder});
        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
        event->SetRemindSoundFile(QStringLiteral("Ding.wav"));
        TEventTaskSoundSettingForm form(event.get());
        QElapsedTimer timer;
        timer.start();
        form.btnPlay->click();
        // Five seconds is far below the script's 60, so the click must have returned without
        // waiting for the player to finish.
        QVERIFY2(timer.elapsed() < 5000, "the play button waited for the sound to end");
        // The search path is reset so later tests do not find the script.
        TSoundPlayer::SetSearchPath({});
        // A file gone since the dialog opened gives the notice, not a hang.
        TSoundPlayer::SetRecording(true);
        // The file is written and then removed, so the name in the box no longer exists when Play
        // runs.
        form.cboSoundFile->setCurrentText(WriteFile(QStringLiteral("gone.wav"), "RIFF"));
        QFile::remove(form.cboSoundFile->currentText());
        // The play handler is called directly instead of through the button.
        form.btnPlayClick();
        QVERIFY(FDialogs->MessageBoxes.last().Text.contains(QStringLiteral("不存在")));
        TSoundPlayer::SetRecording(false);
    }

    void reminderSoundsAreShipped()
    {
        // The four bundled sounds must open from the sound folder and begin with the RIFF header
        // of a WAV file.
        for (const char *name : {"Alarm.wav", "Chime.wav", "Ding.wav", "Beep.wav"})
        {
            QFile file(TAppInfo::GetSoundFolder() + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QCOMPARE(file.read(4), QByteArray("RIFF"));
        }
    }
};

// The class carrying Q_OBJECT is declared in this source file, so its moc output is included after
// it.
KQ_TEST_MAIN(TestEditEventFrm)
#include "tst_EditEventFrm.moc"
