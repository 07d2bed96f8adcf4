/*
 * Tests the task edit window offscreen, each slot starting from BeginTest in init with the clock
 * at 8:00 on 1 May 2024 and ending with EndTest in cleanup. Tasks are written straight through the
 * domain object by StoreTask, opened in the registered editor by ID, and read back from T_Task
 * with plain SQL, so each check compares what the window shows with what the data file holds.
 * TaskControls lists controls with no data binding, each with an action in this window, a change
 * made elsewhere, a reader of what the window shows and the two stored values, and it feeds a
 * shared check through KqTest. The data-driven slots pair a _data method that adds rows with a
 * slot that fetches them.
 */
#include "KqTest.h"
#include "TestEditWindows.h"
#include "TestUnboundControls.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"
#include "calendar-ui/eventedit/EventTaskAttachmentFram.h"
#include "calendar-ui/reminders/ReminderFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqSepLine.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QGroupBox>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

// The task window offscreen on a new data file: the due panel, the reminder kind that follows the
// dates, the recurrence tab in task mode and the completion of a recurring task.
namespace
{
// Seconds are always zero, and the time defaults to midnight, so At(2024, 5, 1) is a bare date
// that the tests use as a due date with no time of day, while At(2024, 5, 1, 8) is 8:00 that
// morning.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

QString DateText(TDateTime AValue)
{
    // A null value prints as the word null, so a cleared date compares as text; any other value
    // keeps only its day, dropping the time.
    return TDateUtils::IsNullDateTime(AValue) ? QStringLiteral("null")
                                              : DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd"));
}

int Count(const QString &ASql)
{
    // Reads the first field of the first row as an integer, so it serves both COUNT(*) queries and
    // single integer columns such as C_RemindType; the query must return a row.
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(ASql, 0)->Fields(0)->AsInteger();
}

int StoreTask(const std::function<void(TTask *)> &ASetup)
{
    // Create(ID, true) makes a new task here, while Create(ID, false) is used below to load one
    // that is already stored.
    TDomainPtr<TTask> task = TTask::Create(MinInt, true);
    // The subject is set before ASetup runs, so a setup may still replace it.
    task->SetContent(QStringLiteral("交报告"));
    ASetup(task.get());
    task->Save();
    return task->GetID();
}

TEditTaskForm *OpenTask(int AID)
{
    // The cast yields null if the editor opened for the task class is not a TEditTaskForm.
    return qobject_cast<TEditTaskForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TTask::ClassInfo(), MinInt, AID));
}

// The reminder columns of a stored task and its state, as one text.
QString StoredReminder(int AID)
{
    // The four columns come in a fixed order, and joined with '|' a test can split them and
    // replace single fields, as the reminder-window test does with fields 1 and 2.
    const IDataSetSourcePtr row = TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(
        QStringLiteral("SELECT C_RemindType, C_RemindBeforeMinutes, C_NextRemindTime, C_State FROM T_Task "
                       "WHERE C_ID = %1")
            .arg(AID),
        0);
    QStringList values;
    // The bound 4 matches the four columns selected above.
    for (int i = 0; i < 4; ++i)
        values << row->Fields(i)->AsString();
    return values.join(QLatin1Char('|'));
}

// A change of the subject typed in the window: 交报告 becomes 交报告2.
void TypeIntoSubject(TEditTaskForm *AForm)
{
    // Moving to the end without marking leaves nothing selected, so the typed key appends to the
    // subject instead of replacing it.
    AForm->edtContent->end(false);
    QTest::keyClicks(AForm->edtContent, QStringLiteral("2"));
}

QString StoredValue(int AID, const QString &AColumn)
{
    // The column text goes into the SQL as it is, which lets a caller pass a subquery such as the
    // attachment group_concat in TaskControls.
    return TQvDBFileBase::GetInstance()
        ->GetConnection()
        ->OpenQuery(QStringLiteral("SELECT %1 FROM T_Task WHERE C_ID = %2").arg(AColumn).arg(AID), 0)
        ->Fields(0)
        ->AsString();
}

// The controls of the task window that no data binding follows.
using TTaskControl = TUnboundControl<TEditTaskForm, TTask>;

// Each entry gives the tab, the column or SQL expression read back, the action in this window
// (with the scripted dialogs), the change made elsewhere on the task, a reader of what the window
// shows, and the stored value after this window's change, then after the other change. For the
// reminder, the stored rtBeforeEnd becomes rtNoRemind when the box is clicked here and
// rtBeforeStart when it is set elsewhere.
QList<TTaskControl> TaskControls()
{
    const auto comboText = [](QComboBox *ABox) { return ABox->currentText(); };
    return {
        {QStringLiteral("提醒"), QStringLiteral("C_RemindType"),
         [](TEditTaskForm *AForm, TScriptedDialogService *) { AForm->chkRemind->click(); },
         [](TTask *ATask) { ATask->SetRemindType(rtBeforeStart); },
         [comboText](TEditTaskForm *AForm) {
             // The kind box, off with the reminder, keeps whatever it showed.
             const bool on = AForm->chkRemind->isChecked();
             return QStringLiteral("%1 %2 %3")
                 .arg(on)
                 .arg(on ? comboText(AForm->cboRemindKind) : QString())
                 .arg(AForm->cboRemindAmount->isEnabled());
         },
         QString::number(rtNoRemind), QString::number(rtBeforeStart)},
        {QStringLiteral("提醒"), QStringLiteral("C_RemindBeforeMinutes"),
         [](TEditTaskForm *AForm, TScriptedDialogService *) {
             // The stored lead is 16 * 60 minutes, which the window shows in hours, so typing 3
             // stores 180 minutes; Return commits the typed text.
             AForm->cboRemindAmount->lineEdit()->setText(QStringLiteral("3"));
             QTest::keyClick(AForm->cboRemindAmount->lineEdit(), Qt::Key_Return);
         },
         [](TTask *ATask) { ATask->SetRemindBeforeMinutes(120); },
         [comboText](TEditTaskForm *AForm) {
             // Amount and unit are joined so that both must match, e.g. 16 with the hour unit's
             // text.
             return comboText(AForm->cboRemindAmount) + comboText(AForm->cboRemindUnit);
         },
         QStringLiteral("180"), QStringLiteral("120")},
        {QStringLiteral("重复周期"), QStringLiteral("C_RecurrencePattern"),
         [](TEditTaskForm *AForm, TScriptedDialogService *) {
             AForm->pcMain->setCurrentWidget(AForm->tsRecurrence);
             AForm->chkRecurrence->click();
             AForm->pcMain->setCurrentIndex(0);
         },
         [](TTask *ATask) {
             // The other change is a daily series from 1 May with its first due end on 2 May,
             // against the weekly series the window makes from the task's start.
             IWritableRecurrenceInfo *recurrence = ATask->GetRecurrenceInfo();
             TRecurrenceInfo::InitRecurrenceInfo(*recurrence, At(2024, 5, 1), -1);
             recurrence->SetPattern(rpDaily);
             ATask->SetFirstDueEndTime(At(2024, 5, 2));
         },
         [](TEditTaskForm *AForm) {
             return QStringLiteral("%1 %2").arg(AForm->chkRecurrence->isChecked()).arg(AForm->lblRecurrence->text());
         },
         // The window's own series starts on the task's start, every week.
         QString::number(rpWeekly), QString::number(rpDaily)},
        {QStringLiteral("附件"),
         QStringLiteral("(SELECT group_concat(C_AttachmentFilePathName) FROM T_TaskAttachment "
                        "WHERE C_TaskID = T_Task.C_ID)"),
         [](TEditTaskForm *AForm, TScriptedDialogService *ADialogs) {
             // The file dialog opened by actAdd gets this path as its scripted answer instead of
             // waiting for a user.
             ADialogs->AnswerFileDialog(QStringLiteral("/文档/这里.txt"));
             AForm->frmAttachment->actAdd->trigger();
         },
         [](TTask *ATask) { ATask->GetAttachments()->Add(QStringLiteral("/文档/别处.txt")); },
         [](TEditTaskForm *AForm) {
             QStringList items;
             for (int i = 0; i < AForm->frmAttachment->lvAttachment->count(); ++i)
                 items << AForm->frmAttachment->lvAttachment->item(i)->text();
             // The comma matches the default separator of group_concat in the column expression,
             // so one path compares equal in both.
             return items.join(QLatin1Char(','));
         },
         QStringLiteral("/文档/这里.txt"), QStringLiteral("/文档/别处.txt")},
    };
}

TEditTaskForm *OpenNewTask()
{
    // An empty init callback leaves the new task with the window's own defaults.
    return qobject_cast<TEditTaskForm *>(
        TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TTask::ClassInfo(), TInitInfoCallback(), MinInt));
}
} // namespace

class TestEditTaskFrm : public TEditWindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        // This 8:00 on 1 May 2024 is the now that the due texts and reminder times below are
        // worked out from.
        BeginTest(DateTimeToQDateTime(At(2024, 5, 1, 8, 0)));
    }

    void cleanup()
    {
        EndTest();
    }

    void isTheRegisteredTaskWindow()
    {
        TEditTaskForm *form = OpenNewTask();
        QVERIFY(form);
        QStringList tabs;
        for (int i = 0; i < form->pcMain->count(); ++i)
            tabs << form->pcMain->tabText(i);
        // The tabs must appear in this order: general, attachments, recurrence, notes.
        QCOMPARE(tabs, (QStringList{"常规", "附件", "重复周期", "备注"}));
        QCOMPARE(form->cboState->count(), 5);
        QCOMPARE(form->cboRemindKind->itemText(0), QStringLiteral("开始前"));
        QCOMPARE(form->cboRemindKind->itemText(1), QStringLiteral("到期前"));
        QCOMPARE(form->cboCompletionPercent->count(), 5);
    }

    // A task is overdue once its due time has passed; a due date alone passes at the end of its day.
    void dueTextAtTheBoundary_data()
    {
        QTest::addColumn<TDateTime>("due");
        QTest::addColumn<TDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("due at 10:00, a minute before") << At(2024, 5, 1, 10) << At(2024, 5, 1, 9, 59) << "今天到期。";
        QTest::newRow("due at 10:00, a minute after") << At(2024, 5, 1, 10) << At(2024, 5, 1, 10, 1) << "已过期。";
        // A due date with no time counts as due today through 23:59 of that day.
        QTest::newRow("due date, late on the day") << At(2024, 5, 1) << At(2024, 5, 1, 23, 59) << "今天到期。";
        // One minute into the next day, the same date reads as due yesterday, not overdue by a
        // day.
        QTest::newRow("due date, the next morning") << At(2024, 5, 1) << At(2024, 5, 2, 0, 1) << "昨天到期。";
        // Days are counted by date: noon on 1 May to the date of 4 May gives 3.
        QTest::newRow("due in three days") << At(2024, 5, 4) << At(2024, 5, 1, 12) << "3 天内到期。";
        // Noon on 3 May against a due date of 1 May gives 2 days late.
        QTest::newRow("two days late") << At(2024, 5, 1) << At(2024, 5, 3, 12) << "已过期 2 天。";
    }

    void dueTextAtTheBoundary()
    {
        QFETCH(TDateTime, due);
        QFETCH(TDateTime, now);
        QFETCH(QString, text);
        // The static text function is checked first, and then the window's panel must show the
        // same text.
        QCOMPARE(TEditTaskForm::GetTaskDueText(due, now), text);
        // The panel of the window says the same.
        FClock->Set(DateTimeToQDateTime(now));
        const int id = StoreTask([due](TTask *ATask) {
            // A due value at midnight is stored as whole-day, matching the rows that give a due
            // date with no time.
            ATask->SetWholeDayFlag(TDateUtils::SameTime(due, 0));
            ATask->SetEndTime(due);
        });
        TEditTaskForm *form = OpenTask(id);
        QVERIFY(!form->pnlDue->isHidden());
        QCOMPARE(form->lblDue->text(), text);
    }

    // The due line comes and goes with the due date, and the boxes below it stay where they are.
    void theDueLineMovesNoBox()
    {
        // A task stored with no setup has no end time, so the due panel starts hidden.
        TEditTaskForm *form = OpenTask(StoreTask([](TTask *) {}));
        form->show();
        // Waiting for exposure gives the boxes real geometry before their places are taken.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const auto places = [form] {
            return KqTest::PlacesIn(form, {form->edtContent, form->deEndDate, form->cboPriority, form->chkRemind,
                                           form->btnSound, form->edtComment});
        };
        QVERIFY(form->pnlDue->isHidden());
        const QList<QRect> before = places();
        // Setting the end on the task object, not through the date box, must still show the panel:
        // 1 May to 3 May gives 2 days.
        form->GetTask()->SetEndTime(At(2024, 5, 3));
        QVERIFY(!form->pnlDue->isHidden());
        QCOMPARE(form->lblDue->text(), QStringLiteral("2 天内到期。"));
        QCOMPARE(places(), before);
        // Clearing the date box hides the panel again, and the places must still match the first
        // ones.
        form->deEndDate->ClearDate();
        QVERIFY(form->pnlDue->isHidden());
        QCOMPARE(places(), before);
    }

    // Tab from the subject walks the boxes of the general tab in their reading order: row by row
    // from the top, left to right within a row.
    void tabFollowsTheBoxesAsTheyStand()
    {
        // An end time and a before-due reminder keep the reminder boxes enabled, so they join the
        // tab walk.
        TEditTaskForm *form = OpenTask(StoreTask([](TTask *ATask) {
            ATask->SetEndTime(At(2024, 5, 3));
            ATask->SetRemindType(rtBeforeEnd);
            ATask->SetRemindBeforeMinutes(60);
        }));
        form->show();
        form->activateWindow();
        // The window must be active for tab focus to move through its boxes.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QList<QWidget *> boxes;
        // Only enabled boxes are kept, since a disabled widget takes no tab focus in Qt.
        for (QWidget *box : std::initializer_list<QWidget *>{
                 form->edtContent, form->deStartDate, form->deEndDate, form->deCompletionTime, form->cboState,
                 form->cboCompletionPercent, form->cboPriority, form->cboLabel, form->chkRemind, form->cboRemindKind,
                 form->cboRemindAmount, form->cboRemindUnit, form->btnSound})
            if (box->isEnabled())
                boxes << box;
        // At least ten boxes must take part, so the order comparison cannot pass on a short list.
        QVERIFY(boxes.size() >= 10);
        QCOMPARE(KqTest::NamesInTabOrder(form, form->edtContent, boxes), KqTest::NamesInReadingOrder(form, boxes));
    }

    void clearingTheStartSwitchesTheReminderToTheDueDate()
    {
        const int id = StoreTask([](TTask *ATask) {
            ATask->SetStartTime(At(2024, 5, 2));
            ATask->SetEndTime(At(2024, 5, 6));
            ATask->SetRemindType(rtBeforeStart);
            // 1440 minutes is one day, which the window shows as an amount of 1.
            ATask->SetRemindBeforeMinutes(1440);
        });
        TEditTaskForm *form = OpenTask(id);
        QVERIFY(form->chkRemind->isChecked());
        QCOMPARE(form->cboRemindKind->currentText(), QStringLiteral("开始前"));
        QCOMPARE(form->cboRemindAmount->currentText(), QStringLiteral("1"));
        // With no start left, a reminder before the start refers to nothing; the kind switches to
        // before-due both in the box and on the task.
        form->deStartDate->ClearDate();
        QCOMPARE(form->cboRemindKind->currentText(), QStringLiteral("到期前"));
        QCOMPARE(form->GetTask()->GetRemindType(), rtBeforeEnd);
        QVERIFY(form->ValidateAndSave());
        // The switched kind must reach the data file, not only the window.
        QCOMPARE(Count(QStringLiteral("SELECT C_RemindType FROM T_Task WHERE C_ID = %1").arg(id)), rtBeforeEnd);
    }

    void reminderOffDisablesItsControls()
    {
        TEditTaskForm *form = OpenNewTask();
        form->GetTask()->SetEndTime(At(2024, 5, 3));
        // The reminder is turned on only if it is off, so the next click always turns it off.
        if (!form->chkRemind->isChecked())
            form->chkRemind->click();
        QVERIFY(form->cboRemindKind->isEnabled());
        // The task's kind must equal the data of the kind the box shows.
        QCOMPARE(form->GetTask()->GetRemindType(), form->cboRemindKind->currentData().toInt());
        form->chkRemind->click();
        QCOMPARE(form->GetTask()->GetRemindType(), rtNoRemind);
        QVERIFY(!form->cboRemindKind->isEnabled());
        QVERIFY(!form->btnSound->isEnabled());
    }

    void completionPercentTakesZeroToHundred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("55") << "55" << true;
        QTest::newRow("100") << "100" << true;
        QTest::newRow("101") << "101" << false;
        // A blank inside the digits is refused even when the digits alone would be in range.
        QTest::newRow("with a blank") << "5 5" << false;
    }

    void completionPercentTakesZeroToHundred()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TEditTaskForm *form = OpenNewTask();
        int pos = 0;
        // Only Acceptable counts; Intermediate or Invalid both mean the text is refused.
        QCOMPARE(form->cboCompletionPercent->validator()->validate(text, pos) == QValidator::Acceptable, accepted);
    }

    // The lead before the start or the due time reaches a year back at most, in the unit chosen.
    void aLeadLongerThanAYearIsRefused()
    {
        TEditTaskForm *form = OpenNewTask();
        form->cboRemindUnit->setCurrentIndex(form->cboRemindUnit->findData(tuDay));
        int pos = 0;
        // In days a year's lead is accepted, up to 366.
        QString year = QStringLiteral("366");
        QCOMPARE(form->cboRemindAmount->validator()->validate(year, pos), QValidator::Acceptable);
        QString more = QStringLiteral("99999");
        // Invalid, not Intermediate, so typing further cannot make the text acceptable.
        QCOMPARE(form->cboRemindAmount->validator()->validate(more, pos), QValidator::Invalid);
        form->cboRemindUnit->setCurrentIndex(form->cboRemindUnit->findData(tuMinute));
        // In minutes the same 99999 is about 69 days, within a year, and is accepted.
        QCOMPARE(form->cboRemindAmount->validator()->validate(more, pos), QValidator::Acceptable);
    }

    // The reminder window saves a task on its own while the task's window is open: the window shows
    // what it did, and the window's own save (its lead changed where the reminder is still on, and
    // its subject) keeps it: a dismissed reminder stays off, a snoozed one keeps its time.
    void theReminderWindowsCommandsStayWhenTheOpenWindowSaves_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("stillOn");
        QTest::newRow("清除") << "clear" << false;
        QTest::newRow("稍后提醒") << "snooze" << true;
        QTest::newRow("标记为完成") << "complete" << true;
    }

    void theReminderWindowsCommandsStayWhenTheOpenWindowSaves()
    {
        QFETCH(QString, command);
        QFETCH(bool, stillOn);
        // Due tomorrow, reminding sixteen hours before: now.
        const TDateTime due = At(2024, 5, 2);
        const int id = StoreTask([due](TTask *ATask) {
            ATask->SetEndTime(due);
            ATask->SetRemindType(rtBeforeEnd);
            ATask->SetRemindBeforeMinutes(16 * 60);
        });
        TEditTaskForm *form = OpenTask(id);
        QVERIFY(form->chkRemind->isChecked());
        TReminderForm reminders;
        // One reminder item for this task, due at midnight on 2 May and reminding at 8:00 on 1
        // May; SelectItems picks it for the command.
        reminders.AddItem(rkTask, id, MinInt, {}, NullDateTime, due, At(2024, 5, 1, 8, 0), {},
                          QStringLiteral("交报告"));
        reminders.SelectItems({0});
        if (command == QLatin1String("clear"))
            reminders.ClearSelected();
        else if (command == QLatin1String("snooze"))
            reminders.Snooze();
        else
            reminders.MarkSelectedCompleted();
        // The row as the reminder window left it, before the task's own window saves.
        const QString handled = StoredReminder(id);

        // Clearing turns the reminder off in the open window; snoozing or completing leaves it on.
        QCOMPARE(form->chkRemind->isChecked(), stillOn);
        QCOMPARE(form->cboRemindAmount->isEnabled(), stillOn);
        if (stillOn)
        {
            // Two hours: a moment ahead of the clock.
            form->cboRemindAmount->lineEdit()->setText(QStringLiteral("2"));
            QTest::keyClick(form->cboRemindAmount->lineEdit(), Qt::Key_Return);
        }
        TypeIntoSubject(form);
        QVERIFY(form->ValidateAndSave());
        // No message box: the save neither asks about nor reports the change made by the reminder
        // window.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        QCOMPARE(StoredValue(id, QStringLiteral("C_Content")), QStringLiteral("交报告2"));
        // Starting from the row the command left, every field other than those set below, the
        // state among them, must survive the window's save.
        QStringList expected = handled.split(QLatin1Char('|'));
        if (stillOn)
        {
            // A new lead is a new moment.
            expected[1] = QStringLiteral("120");
            // Due at midnight on 2 May less 120 minutes gives 22:00 on 1 May.
            expected[2] = QStringLiteral("2024-05-01 22:00:00");
        }
        QCOMPARE(StoredReminder(id), expected.join(QLatin1Char('|')));
    }

    // Each control that no data binding follows, changed elsewhere only (the window shows it as a
    // window opened afresh does, and its save keeps it), here only (saved), or in both places, here
    // first (the save asks: 是 keeps this window's, 否 the other's).
    void controlsShowAndSaveOnlyWhatChangedHere_data()
    {
        // The rows come from TaskControls, the same list that the test reads by the control
        // column.
        KqTest::AddUnboundControlRows(TaskControls());
    }

    void controlsShowAndSaveOnlyWhatChangedHere()
    {
        QFETCH(int, control);
        QFETCH(bool, here);
        QFETCH(bool, elsewhere);
        QFETCH(int, answer);
        // Start, end and a before-due reminder give each control in TaskControls a stored value to
        // change from.
        const int id = StoreTask([](TTask *ATask) {
            ATask->SetStartTime(At(2024, 5, 1));
            ATask->SetEndTime(At(2024, 5, 2));
            ATask->SetRemindType(rtBeforeEnd);
            ATask->SetRemindBeforeMinutes(16 * 60);
        });
        // The control's column is read back through StoredValue for this task's ID.
        KqTest::CheckUnboundControl(
            TaskControls().at(control), id, FDialogs.get(),
            [id](const QString &AColumn) { return StoredValue(id, AColumn); }, here, elsewhere, answer);
    }

    void aNewRecurringTaskTakesItsDueDateFromTheRecurrence()
    {
        TEditTaskForm *form = OpenNewTask();
        form->edtContent->setText(QStringLiteral("周报"));
        // Both dates are cleared, so the due date can only come from the recurrence.
        form->deStartDate->ClearDate();
        form->deEndDate->ClearDate();
        form->pcMain->setCurrentWidget(form->tsRecurrence);
        form->chkRecurrence->click();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        QVERIFY(frame);
        // The time group is hidden in task mode; the event window shows it.
        QVERIFY(frame->gbTime->isHidden());
        // The range start of 6 May becomes the task's end time on save.
        frame->deRangeStart->SetDate(At(2024, 5, 6));
        QVERIFY(form->ValidateAndSave());
        // Loaded afresh from the data file by the ID that the save gave the task.
        TDomainPtr<TTask> task = TTask::Create(form->GetInfoID(), false);
        QVERIFY(task->IsRecurring());
        QCOMPARE(DateText(task->GetEndTime()), QStringLiteral("2024-05-06"));
        QVERIFY(!form->pnlRecurrence->isHidden());
        // In task mode the recurrence panel's title names the due time.
        QCOMPARE(form->lblRecurrenceTitle->text(), QStringLiteral("到期时间:"));
    }

    void onCompletionIsOfferedAndHasNoEndDate()
    {
        TEditTaskForm *form = OpenNewTask();
        form->pcMain->setCurrentWidget(form->tsRecurrence);
        form->chkRecurrence->click();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        // The on-completion choice is shown in task mode.
        QVERIFY(!frame->rbOnCompletion->isHidden());
        frame->rbEndDate->click();
        QVERIFY(frame->deRangeEnd->isEnabled());
        // Choosing on-completion disables the end-date choice and falls back to no end.
        frame->rbOnCompletion->click();
        QVERIFY(!frame->rbEndDate->isEnabled());
        QVERIFY(frame->rbNoEnd->isChecked());
        frame->edtOnCompletionFrequency->setText(QStringLiteral("2"));
        // Every 2 weeks after completion must store as a weekly pattern with frequency 2.
        frame->cboOnCompletionUnit->setCurrentIndex(frame->cboOnCompletionUnit->findData(tuWeek));
        form->edtContent->setText(QStringLiteral("浇花"));
        QVERIFY(form->ValidateAndSave());
        TDomainPtr<TTask> task = TTask::Create(form->GetInfoID(), false);
        QVERIFY(task->GetRecurrenceOnCompletionTime());
        QCOMPARE(task->GetRecurrenceInfo()->GetPattern(), rpWeekly);
        QCOMPARE(task->GetRecurrenceInfo()->GetFrequency(), 2);
    }

    void completingARecurringTaskMovesItToTheNextOccurrence()
    {
        const int id = StoreTask([](TTask *ATask) {
            ATask->SetStartTime(NullDateTime);
            ATask->SetEndTime(At(2024, 5, 1));
            IWritableRecurrenceInfo *recurrence = ATask->GetRecurrenceInfo();
            // Bit 3 is Wednesday, and 1 May 2024 is a Wednesday, so the first occurrence is the
            // due date itself.
            TRecurrenceInfo::InitRecurrenceInfo(*recurrence, At(2024, 5, 1), -1);
            recurrence->SetPattern(rpWeekly);
            recurrence->SetWeekdays(quint8(1 << 3));
            ATask->SetFirstDueEndTime(At(2024, 5, 1));
        });
        TEditTaskForm *form = OpenTask(id);
        QVERIFY(!form->pnlRecurrence->isHidden());
        // Completion is chosen through the state box, and the task object must follow before the
        // save.
        form->cboState->setCurrentIndex(form->cboState->findData(tsCompleted));
        QCOMPARE(form->GetTask()->GetState(), tsCompleted);
        QVERIFY(form->ValidateAndSave());
        // The series moved on a week and is not started; the completed occurrence is a row of its own.
        QCOMPARE(DateText(form->GetTask()->GetEndTime()), QStringLiteral("2024-05-08"));
        QCOMPARE(form->cboState->currentData().toInt(), tsNotStarted);
        QCOMPARE(DateText(form->deEndDate->GetDate()), QStringLiteral("2024-05-08"));
        // Two rows in all: the series and the completed occurrence, which points back at the
        // series through C_RegularTaskID.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task")), 2);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1").arg(id)), 1);
    }
};

KQ_TEST_MAIN(TestEditTaskFrm)
#include "tst_EditTaskFrm.moc"
