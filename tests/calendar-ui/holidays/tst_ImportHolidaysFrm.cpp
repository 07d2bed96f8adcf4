/*
 * Drives the holiday import form through its Qt widgets and actions, then checks the widgets'
 * states and the rows written to T_Event. initTestCase registers the units once, points the app
 * folder at the program folder and fixes the clock. init then gives each test a newly created temp
 * data file and a fresh scripted dialog service, so each test starts on a new file and the
 * recorded message boxes start empty. The two helpers count events with an SQL query on the open
 * data file and count the ticked list items. Tests that trigger actImport read the outcome from
 * the recorded message boxes as well as from the data.
 */
#include "KqTest.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/holidays/ImportHolidaysFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/options/Options.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

// The holiday import dialog over the program folder's holiday files and a fresh data file; its
// message boxes and file dialogs answered by a script.

namespace
{
int EventCount()
{
    // Opens a query on whatever data file is current at each call, so it also sees rows written by
    // a form that has already been destroyed.
    return OpenDataFileConnection()
        ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM T_Event"), 0)
        ->GetDataSet()
        ->Fields(0)
        ->AsInteger();
}

int Ticked(QListWidget *AList)
{
    int count = 0;
    // Adds one only for an item whose state is exactly Qt::Checked; a partially checked item adds
    // zero.
    for (int i = 0; i < AList->count(); ++i)
        count += AList->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return count;
}
} // namespace

class TestImportHolidaysForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;
    // Recreated in init and destroyed in cleanup, so MessageBoxes and FileDialogs hold only what
    // the current test caused.
    std::unique_ptr<TScriptedDialogService> FDialogs;

private slots:
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterCalendarUiUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    }
    void cleanupTestCase()
    {
        // Closes the file left open by the last init before the units are finalized, after
        // checking that an instance exists and is open.
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        // Finalizes calendar UI, shell and model in the reverse of their registration order.
        FinalizeCalendarUiUnits();
        FinalizeShellUnits();
        FinalizeModelUnits();
        FClock.reset();
    }
    void init()
    {
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        // A new temp file per test keeps the event counts of one test out of the next.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FDialogs = std::make_unique<TScriptedDialogService>();
        // Installed before any form is built, so every message box or file dialog a test raises is
        // recorded here or answered from its script.
        FDialogs->Install();
    }
    void cleanup()
    {
        FDialogs.reset();
    }

    void opensOnThePredefinedFiles()
    {
        TImportHolidaysForm form;
        const QStringList files = form.GetPredefinedFiles();
        QVERIFY(files.size() >= 5);
        // Holiday.ini does not offer all files at once; the groups are the files' titles.
        QCOMPARE(form.cbPredefinedHolidayGroups->count(), files.size());
        QCOMPARE(form.cbPredefinedHolidayGroups->itemText(0), QStringLiteral("中国节日"));
        QCOMPARE(form.cbPredefinedHolidayGroups->itemText(1), QStringLiteral("美国节日"));
        QCOMPARE(form.lblHolidayGroupTitle->text(), QStringLiteral("中国节日:"));
        QVERIFY(form.clbHolidays->count() > 10);
        // On opening, every holiday in the first group is ticked.
        QCOMPARE(Ticked(form.clbHolidays), form.clbHolidays->count());
        QCOMPARE(form.clbHolidays->item(0)->text(), QStringLiteral("元旦"));
        QVERIFY(form.rbImportPredefinedHolidays->isChecked());
        QVERIFY(form.cbRemind->isChecked());
        // The reminder defaults to 5 days, chosen from five entries.
        QCOMPARE(form.cbRemindBeforeDays->currentText(), QStringLiteral("5"));
        QCOMPARE(form.cbRemindBeforeDays->count(), 5);
        QVERIFY(form.cbCheckDupHoliday->isChecked());
        QVERIFY(form.actImport->isEnabled());
        // Browsing is only enabled while importing from a file is chosen.
        QVERIFY(!form.actBrowseHolidaysFile->isEnabled());
        QVERIFY(!form.lblImportingPrompt->isVisible());

        // Changing the group reloads both the title and the list.
        form.cbPredefinedHolidayGroups->setCurrentIndex(1);
        QCOMPARE(form.lblHolidayGroupTitle->text(), QStringLiteral("美国节日:"));
        QCOMPARE(form.clbHolidays->item(1)->text(), QStringLiteral("马丁·路德·金纪念日"));

        form.cbPredefinedHolidayGroups->setCurrentIndex(0);
        // The screenshot is taken on the first group.
        form.show();
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("import-holidays.png"))));
    }

    // The dialog opens over the middle of the window it was opened for.
    void opensCentredOnItsOwner()
    {
        QWidget owner;
        owner.setGeometry(300, 150, 900, 700);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QRect shown;
        // Zero delay makes this run inside the modal loop that Execute starts; it finds the
        // visible form among the top-level widgets, records its frame and cancels it so that
        // Execute returns.
        QTimer::singleShot(0, this, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TImportHolidaysForm *>(widget); form && form->isVisible())
                {
                    shown = form->frameGeometry();
                    form->actCancel->trigger();
                }
        });
        bool remindersAdded = false;
        QVERIFY(!TImportHolidaysForm::Execute(remindersAdded, &owner));
        QVERIFY(shown.isValid());
        const QPoint offset = shown.center() - owner.frameGeometry().center();
        // Allows up to 2 pixels of rounding in total, so an offset of (1,1) passes but (2,1)
        // fails.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void selectionCommandsAndEnabledStates()
    {
        TImportHolidaysForm form;
        const int lines = form.clbHolidays->count();
        // With nothing ticked, import is disabled; ticking a single item enables it again.
        form.actUnselectAll->trigger();
        QCOMPARE(Ticked(form.clbHolidays), 0);
        QVERIFY(!form.actImport->isEnabled());
        form.clbHolidays->item(0)->setCheckState(Qt::Checked);
        QVERIFY(form.actImport->isEnabled());
        form.actReverseSelect->trigger();
        // Reversing flips each item: with 1 of n ticked, n-1 become ticked and item 0 becomes
        // unticked.
        QCOMPARE(Ticked(form.clbHolidays), lines - 1);
        QCOMPARE(form.clbHolidays->item(0)->checkState(), Qt::Unchecked);
        form.actSelectAll->trigger();
        QCOMPARE(Ticked(form.clbHolidays), lines);
        form.cbRemind->setChecked(false);
        QVERIFY(!form.cbRemindBeforeDays->isEnabled());
        form.cbRemind->setChecked(true);
        QVERIFY(form.cbRemindBeforeDays->isEnabled());
    }

    void importsTheTickedHolidaysOnce()
    {
        int lines = 0;
        {
            TImportHolidaysForm form;
            lines = form.clbHolidays->count();
            // Leaves out the first holiday so the second import has exactly one new row.
            form.clbHolidays->item(0)->setCheckState(Qt::Unchecked);
            // 3 days are stored as 3 × 24 × 60 = 4320 minutes, which the query below checks on
            // every written row.
            form.cbRemindBeforeDays->setEditText(QStringLiteral("3"));
            form.actImport->trigger();
            QCOMPARE(form.ModalResult(), int(mrOk));
            QCOMPARE(form.GetLastResult().Written, lines - 1);
        }
        QCOMPARE(EventCount(), lines - 1);
        // A single information box reports the count and nothing else is shown.
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("导入成功！共导入了 %1 条记录。").arg(lines - 1));
        QCOMPARE(FDialogs->MessageBoxes.last().Icon, QMessageBox::Information);
        QCOMPARE(OpenDataFileConnection()
                     ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_RemindBeforeMinutes = 4320"), 0)
                     ->GetDataSet()
                     ->Fields(0)
                     ->AsInteger(),
                 lines - 1);

        // Again, with everything ticked: only the one left out is new.
        TImportHolidaysForm again;
        // Duplicate checking is on by default, so the n-1 rows already present are skipped and
        // reported on a second line of the message.
        again.actImport->trigger();
        QCOMPARE(EventCount(), lines);
        QCOMPARE(
            FDialogs->MessageBoxes.last().Text,
            QStringLiteral("导入成功！共导入了 1 条记录。\n另有 %1 个节日已经存在，没有重复导入。").arg(lines - 1));
    }

    void wrongReminderDaysChangeNothing()
    {
        TImportHolidaysForm form;
        // An empty day count is rejected before anything is written.
        form.cbRemindBeforeDays->setEditText(QString());
        form.actImport->trigger();
        QCOMPARE(EventCount(), 0);
        QVERIFY(!form.IsImporting());
        // The form stays open with mrNone, and its one message asks for a day count from 1 to 99.
        QCOMPARE(form.ModalResult(), int(mrNone));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("请输入提前提醒的天数（1 到 99）。"));
        QVERIFY(form.actImport->isEnabled());
        // Without a reminder the days do not matter.
        form.cbRemind->setChecked(false);
        // With reminders off, the same empty text imports normally.
        form.actImport->trigger();
        QVERIFY(EventCount() > 0);
    }

    void otherFilesAreCheckedAndReported()
    {
        const QString bad = KqTest::NewTempFileName(QStringLiteral(".qvh"));
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Yields no importable holiday, so the list stays empty and the file is reported as
            // invalid.
            file.write("not a holiday file\n[Gregorian]\n1=2.30,X\n");
        }
        const QString partly = KqTest::NewTempFileName(QStringLiteral(".qvh"));
        {
            QFile file(partly);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One valid holiday and one bad pair on the same line.
            file.write("[Info]\nTitle=我的节日\n[Gregorian]\n1=3.12,植树节,2.30,X\n");
        }
        TImportHolidaysForm form;
        // The answer has to be queued before the click, because choosing the file option opens the
        // file dialog at once.
        FDialogs->AnswerFileDialog(bad);
        form.rbImportFromHolidaysFile->click();
        QCOMPARE(FDialogs->FileDialogs.size(), 1);
        QCOMPARE(form.edtHolidaysFile->text(), bad);
        QCOMPARE(form.clbHolidays->count(), 0);
        QVERIFY(!form.actImport->isEnabled());
        // The group combo is disabled while a file is the source.
        QVERIFY(!form.cbPredefinedHolidayGroups->isEnabled());
        QVERIFY(form.actBrowseHolidaysFile->isEnabled());
        QCOMPARE(
            FDialogs->MessageBoxes.last().Text,
            QStringLiteral("“%1”不是有效的节日文件，或者其中没有可以导入的节日。").arg(QDir::toNativeSeparators(bad)));

        FDialogs->AnswerFileDialog(partly);
        form.actBrowseHolidaysFile->trigger();
        QCOMPARE(form.lblHolidayGroupTitle->text(), QStringLiteral("我的节日:"));
        QCOMPARE(form.clbHolidays->count(), 1);
        // The bad pair is named in a message, while the valid one still loads under the file's own
        // title.
        QVERIFY(FDialogs->MessageBoxes.last().Text.contains(QStringLiteral("2.30,X")));
        form.actImport->trigger();
        QCOMPARE(EventCount(), 1);

        // Back to the predefined files.
        form.rbImportPredefinedHolidays->click();
        // Clicking the predefined option reloads the predefined list.
        QVERIFY(form.clbHolidays->count() > 10);
    }
};

// The test class is declared in this .cpp, so its moc output is included after it.
KQ_TEST_MAIN(TestImportHolidaysForm)
#include "tst_ImportHolidaysFrm.moc"
