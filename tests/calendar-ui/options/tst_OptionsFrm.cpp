/*
 * Drives the options dialog and its six pages against a fresh temporary data file to check what
 * each page loads, refuses and saves, and what the program does with the result. Each test starts
 * from `init`, which fixes the clock, installs a scripted dialog service that records message
 * boxes, deletes the options and autostart files and creates a new data file. Pages are reached
 * through `TOptionsForm::GetPage`, and their widgets are edited directly. Saves go through
 * `SaveOptions`, `ApplyOptions` or `OK`. `TBitsRecorder` captures the change bits sent to option
 * listeners, and `LabelNames` and `IniValue` read back what reached the data file and the options
 * file.
 */
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/calendar/CalendarFrm.h"
#include "calendar-ui/calendar/CalendarsNavigatorFram.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/options/CalendarOptionsFram.h"
#include "calendar-ui/options/ContactOptionsFram.h"
#include "calendar-ui/options/EventOptionsFram.h"
#include "calendar-ui/options/EventTaskLabelOptionsController.h"
#include "calendar-ui/options/GeneralOptionsFram.h"
#include "calendar-ui/options/OptionsFrm.h"
#include "calendar-ui/options/StickyNoteOptionsFram.h"
#include "calendar-ui/options/TaskOptionsFram.h"
#include "calendar-ui/today/TodayFrm.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqTreeView.h"
#include "model/calendars/LunarCalendar.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/workpage/WorkPageShower.h"
#include "shell/simplekinds/EditStickyNoteFrm.h"
#include "KqTest.h"
#include "foundation/ui/kqInlineCompletionGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// The options dialog and its six pages on a data file: what each page loads, refuses and saves,
// the one notification of the changed groups, and what the program does with it.
namespace
{
// Gives the open data file's connection, for raw SQL in setup and checks.
TkqConnectionBase *Connection()
{
    return OpenDataFileConnection();
}

// Looks up the registered info class by its class name and returns its info type ID. Used where
// the page mapping needs a real type ID.
int TypeID(const char *AClassName)
{
    return static_cast<const TInfoObjectClass *>(FindInfoClassByName(QString::fromLatin1(AClassName)))->GetInfoTypeID();
}

QStringList LabelNames(const QString &ATable)
{
    // Names come back sorted by label type, then ID, so each index follows the label type rather
    // than insertion order.
    QStringList names;
    const IDataSetSourcePtr rows =
        Connection()->OpenReadOnly(QStringLiteral("SELECT C_Name FROM %1 ORDER BY C_LabelType, C_ID").arg(ATable));
    for (rows->First(); !rows->Eof(); rows->Next())
        names.append(rows->FieldByName(QStringLiteral("C_Name"))->AsString());
    return names;
}

// Replaces the text as typing does, so the box counts as changed (key clicks cannot type Chinese).
void TypeInto(QLineEdit *ABox, const QString &AText)
{
    // `QLineEdit::setText` resets the modified flag to false, so it must be set again afterwards.
    ABox->setText(AText);
    ABox->setModified(true);
}

QString IniValue(const QString &ASection, const QString &AKey)
{
    return TOptions::GetInstance()->Ini()->ReadString(ASection, AKey, QStringLiteral("<none>"));
}

// Collects what the option listeners are told.
class TBitsRecorder
{
public:
    // Registers on construction and unregisters on destruction. A recorder therefore hears only
    // the notifications sent while it is in scope.
    TBitsRecorder()
    {
        TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
            TOptionsNotificationMgr::THandler(this, &TBitsRecorder::Changed));
    }
    ~TBitsRecorder()
    {
        TOptionsNotificationMgr::GetInstance()->RemoveOptionsChangedHandler(
            TOptionsNotificationMgr::THandler(this, &TBitsRecorder::Changed));
    }
    // Each call appends one entry. The list shows both how many notifications came and which bits
    // each one carried.
    void Changed(quint8 ABits)
    {
        Bits.append(ABits);
    }
    // One entry per notification, widened from `quint8` so it compares with `QList<int>` of the
    // `ocb` bits.
    QList<int> Bits;
};
} // namespace

class TestOptionsFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Fixed at Wednesday 11 March 2026, 09:10, so week numbers and visible days are the same on
    // every run.
    std::unique_ptr<TMockClock> FClock;
    // Texts handed to the command guard's error hook. Tests that expect no error compare it with
    // an empty list.
    QStringList FErrors;

    // Shows the dialog and waits for it to become the active window, because the focus checks need
    // it. A timeout only warns, and the focus assertions then report the failure.
    std::unique_ptr<TOptionsForm> NewForm(int AStartPage = TOptionsForm::opGeneral)
    {
        auto form = std::make_unique<TOptionsForm>(AStartPage);
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the options dialog did not become active");
        return form;
    }

    // Texts of every message box asked of the scripted service since `init`, in order.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageBoxRequest &request : FDialogs->MessageBoxes)
            texts.append(request.Text);
        return texts;
    }

private slots:
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterCalendarUiUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        // Each error `TCommandGuard` reports lands in `FErrors`, so a test can count them even
        // when `Run` swallows the failure.
        TCommandGuard::SetErrorHook([this](const QString &AText) { FErrors.append(AText); });
    }

    void cleanupTestCase()
    {
        TCommandGuard::SetErrorHook({});
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2026, 3, 11), QTime(9, 10)));
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FErrors.clear();
        // Deletes the options file before the singleton is freed, so the next
        // `TOptions::GetInstance` starts from defaults. The autostart file and the data file are
        // also renewed for each test.
        QFile::remove(TAppInfo::GetOptionsFileName());
        TOptions::FreeInstance();
        QFile::remove(TOptions::GetAutoStartFileName());
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanup()
    {
        // The data file is closed before the dialog service and clock are dropped, undoing `init`
        // in reverse.
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
        FClock.reset();
    }

    void startPageFollowsTheShownPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typeClass");
        QTest::addColumn<int>("page");
        // Calendar and Today pages need no type, so they pass an empty class and get `MinInt` as
        // their type ID.
        QTest::newRow("calendar") << int(wpkCalendar) << QString() << int(TOptionsForm::opCalendar);
        QTest::newRow("today") << int(wpkToday) << QString() << int(TOptionsForm::opCalendar);
        QTest::newRow("contact list") << int(wpkInfo) << "TContact" << int(TOptionsForm::opContact);
        QTest::newRow("event list") << int(wpkInfo) << "TEvent" << int(TOptionsForm::opEvent);
        QTest::newRow("task list") << int(wpkInfo) << "TTask" << int(TOptionsForm::opTask);
        QTest::newRow("sticky notes") << int(wpkInfo) << "TStickyNote" << int(TOptionsForm::opStickyNote);
        // A type with no page of its own, such as the diary list, falls back to the General page,
        // as does the recycle bin without a type.
        QTest::newRow("diary") << int(wpkInfo) << "TDiary" << int(TOptionsForm::opGeneral);
        QTest::newRow("find among tasks") << int(wpkAdvancedFind) << "TTask" << int(TOptionsForm::opTask);
        QTest::newRow("recycle bin, no type") << int(wpkRecycleBin) << QString() << int(TOptionsForm::opGeneral);
    }
    void startPageFollowsTheShownPage()
    {
        QFETCH(int, kind);
        QFETCH(QString, typeClass);
        QFETCH(int, page);
        // `MinInt` stands for "no info type" when the row names no class.
        const int typeID = typeClass.isEmpty() ? MinInt : TypeID(typeClass.toLatin1().constData());
        QCOMPARE(TOptionsForm::GetOptionsPageForWorkPage(TWorkPageKind(kind), typeID), page);
        auto form = NewForm(page);
        // Besides the mapping, the dialog must open on that page, select its tree node and show
        // its caption in the title label after a leading space.
        QCOMPARE(form->GetVisiblePage(), form->GetPage(page));
        QCOMPARE(form->tvPages->currentItem()->text(0), form->GetPage(page)->GetPageCaption());
        QCOMPARE(form->lblTitle->text(), QStringLiteral(" ") + form->GetPage(page)->GetPageCaption());
    }

    // The tree lists the six pages in order; a picture of each for a look by eye.
    void pagesInOrderWithTheirCaptions()
    {
        auto form = NewForm(42); // out of range: the first page
        QCOMPARE(form->GetVisiblePage(), form->GetPage(0));
        QStringList captions;
        for (int i = 0; i < form->tvPages->topLevelItemCount(); ++i)
            captions.append(form->tvPages->topLevelItem(i)->text(0));
        // Tree order matches the page indices, so `topLevelItem(i)` and `GetPage(i)` are the same
        // page throughout the tests.
        QCOMPARE(captions, (QStringList{"通用", "联系人", "日历", "事件", "任务", "桌面便笺"}));
        QCOMPARE(form->windowTitle(), QStringLiteral("选项"));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (int i = 0; i < form->GetPageCount(); ++i)
        {
            QVERIFY(form->SelectPage(i));
            QCoreApplication::processEvents();
            // Each page is selected and painted before the grab, so every screenshot shows its own
            // page.
            QVERIFY(form->grab().save(KqTest::ShotPath(QStringLiteral("options-page-%1.png").arg(i))));
        }
    }

    // Numbers outside their range in the options file (a hand edit, another version's file) read
    // as the defaults: the calendar, the Today page and the options dialog come up as they would
    // with the defaults, and the file keeps what it holds until the options are saved.
    void optionsOutsideTheirRangeShowTheDefaults_data()
    {
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<QString>("value");
        // The first row writes each key's own entry from the table below, and the other two rows
        // write the same text into every key.
        QTest::newRow("too large") << true << QString();
        QTest::newRow("negative") << false << QStringLiteral("-1");
        QTest::newRow("a word") << false << QStringLiteral("abc");
    }
    void optionsOutsideTheirRangeShowTheDefaults()
    {
        QFETCH(bool, tooLarge);
        QFETCH(QString, value);
        struct TKey
        {
            const char *Section;
            const char *Key;
            const char *TooLarge;
        };
        // Keys of one section sit together, because the loop below writes a section header only
        // when the section name changes from the previous key.
        const TKey keys[] = {{"Contact", "DefaultContactTitleOrder", "6"},
                             {"Contact", "DefaultEngFullNameOrder", "11"},
                             {"Contact", "DefaultFullNameOrder", "11"},
                             {"Contact", "DefaultRemindAnniversaryBeforeDays", "101"},
                             {"Contact", "DefaultRemindBirthdayBeforeDays", "101"},
                             {"Contact", "EnterContactNameKind", "2"},
                             {"Contact", "EnterPartialNameOrder", "2"},
                             {"StickyNote", "DefaultStickyNoteBackColor", "16777216"},
                             {"Calendar", "FirstDayOfWeek", "99"},
                             {"Calendar", "FirstWeekOfYear", "5"},
                             {"Calendar", "Workdays", "256"},
                             {"Calendar", "WorkStart", "24:00"},
                             {"Calendar", "WorkFinish", "17:60"},
                             {"View", "NavBarWidth", "301"},
                             {"TipOfTheDay", "CurrTipIndex", "-5"}};
        QString text;
        QString section;
        for (const TKey &key : keys)
        {
            if (section != QLatin1String(key.Section))
            {
                section = QLatin1String(key.Section);
                text += QStringLiteral("[%1]\n").arg(section);
            }
            text +=
                QStringLiteral("%1=%2\n").arg(QLatin1String(key.Key), tooLarge ? QLatin1String(key.TooLarge) : value);
        }
        KqTest::WriteTextFile(TAppInfo::GetOptionsFileName(), text);
        // Freeing the singleton makes the next access read the file just written instead of the
        // defaults loaded in `init`.
        TOptions::FreeInstance();

        // Wednesday 11 March 2026 in weeks from Sunday, week 1 holding 1 January.
        const QString weekAndDay = QStringLiteral("第11周 第70天");
        // Each window is built inside `TCommandGuard::Run`, so a throw from bad values becomes a
        // false result and an entry in `FErrors`, not an aborted test.
        QVERIFY(TCommandGuard::Run([&] {
            TCalendarForm calendar;
            calendar.show();
            QCOMPARE(calendar.lblWeekAndDay->text(), weekAndDay);
        }));
        QVERIFY(TCommandGuard::Run([&] {
            TTodayForm today;
            today.show();
            QCOMPARE(today.lblWeekAndDay->text(), weekAndDay);
        }));
        QVERIFY(TCommandGuard::Run([&] {
            auto form = NewForm(TOptionsForm::opCalendar);
            auto *calendarPage = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
            // These are the defaults the pages show when the file's values are refused: 7 as first
            // day of week, 1 as first week of year, 5 days of birthday notice and title order 1.
            QCOMPARE(calendarPage->cbFirstDayOfWeek->currentData().toInt(), 7);
            QCOMPARE(calendarPage->cbFirstWeekOfYear->currentData().toInt(), 1);
            auto *contactPage = qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact));
            QCOMPARE(contactPage->seRemindBirthdayBeforeDays->value(), 5);
            QCOMPARE(contactPage->cbDefaultContactTitleOrder->currentData().toInt(), 1);
            // Cancel saves nothing, so the final comparison expects the options file to be
            // byte-for-byte the text written above.
            form->Cancel();
        }));
        QCOMPARE(FErrors, QStringList());
        QFile file(TAppInfo::GetOptionsFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
    }

    // The title strip shades from grey into the button colour of the desktop's theme, and follows
    // a new theme while the dialog is open.
    void titleStripFollowsTheDesktopTheme()
    {
        auto form = NewForm();
        QVERIFY(form->lblTitle->styleSheet().contains(form->palette().color(QPalette::Button).name()));
        const QPalette before = QApplication::palette();
        // The guard puts the old palette back even when a check below returns early, so later
        // tests see the normal theme.
        const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
        QPalette theme = before;
        theme.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
        QApplication::setPalette(theme);
        QCoreApplication::processEvents();
        // The style sheet is printed on failure to show which colours it held.
        QVERIFY2(form->lblTitle->styleSheet().contains(QStringLiteral("#123456")),
                 qPrintable(form->lblTitle->styleSheet()));
        // The grey end of the gradient stays while the theme's button colour changes.
        QVERIFY(form->lblTitle->styleSheet().contains(QStringLiteral("#808080")));
    }

    // "自定义当前视图..." of the calendars pane opens the options on the calendar page, once one of
    // its two pages is chosen.
    void calendarsPaneLinkOpensTheCalendarOptions()
    {
        TCalendarsNavigatorFrame pane;
        pane.show();
        QVERIFY(pane.lblCustomize->isVisible());
        int shownPage = -1;
        // The dialog is modal, so emitting the link blocks in its event loop. A timer firing every
        // 10 ms finds it as the active modal widget, records the visible page's index and cancels
        // it to end the loop.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&shownPage] {
            if (auto *dialog = qobject_cast<TOptionsForm *>(QApplication::activeModalWidget()))
            {
                for (int i = 0; i < dialog->GetPageCount(); ++i)
                    if (dialog->GetPage(i) == dialog->GetVisiblePage())
                        shownPage = i;
                dialog->Cancel();
            }
        });
        poll.start(10);
        emit pane.lblCustomize->linkActivated(QStringLiteral("#"));
        // With no node current, the link opens no dialog and returns at once, so the poll never
        // runs.
        QCOMPARE(shownPage, -1); // no page chosen yet
        pane.tvCalendars->setCurrentItem(pane.NodeOfKind(wpkCalendar));
        emit pane.lblCustomize->linkActivated(QStringLiteral("#"));
        QCOMPARE(shownPage, int(TOptionsForm::opCalendar));
    }

    // General page: the start page goes into the file (and is there after reopening it), the tray
    // option into the options file, the autostart entry appears and goes.
    void generalPageSavesStartPageTrayAndAutostart()
    {
        auto form = NewForm();
        auto *page = qobject_cast<TGeneralOptionsFrame *>(form->GetPage(TOptionsForm::opGeneral));
        QCOMPARE(page->cbStartupShowView->currentText(), QStringLiteral("联系人"));
        QVERIFY(page->chkMinimizeToSystemTray->isChecked());
        QVERIFY(!page->chkAutoRun->isChecked());
        // An untouched page reports no change bits.
        QCOMPARE(page->SaveOptions(), quint8(0));

        page->cbStartupShowView->setCurrentIndex(page->cbStartupShowView->findText(QStringLiteral("日历")));
        page->chkAutoRun->setChecked(true);
        page->chkMinimizeToSystemTray->setChecked(false);
        TBitsRecorder recorder;
        QVERIFY(form->ApplyOptions());
        // Three controls changed, yet only the General bit is sent, once.
        QCOMPARE(recorder.Bits, QList<int>{ocbGeneral});
        QVERIFY(QFile::exists(TOptions::GetAutoStartFileName()));
        QCOMPARE(IniValue(QStringLiteral("General"), QStringLiteral("MinimizeToSystemTray")), QStringLiteral("0"));
        // A second Apply without edits reports nothing.
        QVERIFY(form->ApplyOptions());
        QCOMPARE(recorder.Bits.size(), 1);

        page->chkAutoRun->setChecked(false);
        QVERIFY(form->ApplyOptions());
        QVERIFY(!QFile::exists(TOptions::GetAutoStartFileName()));
        // The dialog is destroyed before the data file is closed and reopened, so the values read
        // next come from the file itself.
        form.reset();

        const QString fileName = TQvDBFileBase::GetInstance()->GetFileName();
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(fileName, QString());
        TGeneralFileOptions *general = TFileOptions::GetInstance()->GetGeneralFileOptions();
        QCOMPARE(general->StartupShowWorkPageKind(), wpkCalendar);
        // Choosing the calendar stores only the work page kind and leaves the info type GUID
        // empty.
        QCOMPARE(general->StartupShowInfoTypeGUIDString(), QString());
        auto again = NewForm();
        QCOMPARE(qobject_cast<TGeneralOptionsFrame *>(again->GetPage(0))->cbStartupShowView->currentText(),
                 QStringLiteral("日历"));
    }

    void contactPageRefusesBadTitles_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 1 << QString() << QStringLiteral("名称不能为空！");
        QTest::newRow("blanks only") << 2 << QStringLiteral("   ") << QStringLiteral("名称不能为空！");
        // Box 0 holds `QQ`, so `qq` in box 3 collides with it regardless of case.
        QTest::newRow("same as another but for letter case")
            << 3 << QStringLiteral("qq") << QStringLiteral("名称不能重复！");
    }
    void contactPageRefusesBadTitles()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The dialog opens on General, so the checks below show that a refusal switches to the
        // contact page by itself.
        auto form = NewForm(TOptionsForm::opGeneral);
        auto *page = qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact));
        QCOMPARE(page->edtIMTitles[0]->text(), QStringLiteral("QQ"));
        page->edtIMTitles[box]->setText(text);
        TBitsRecorder recorder;
        form->OK();
        // `mrNone` means OK did not close the dialog.
        QCOMPARE(form->ModalResult(), int(mrNone));
        QCOMPARE(MessageTexts(), QStringList{message});
        QCOMPARE(FDialogs->MessageBoxes.constFirst().Icon, QMessageBox::Information);
        // The dialog went to the failing page and its box, and nothing was saved or told.
        QCOMPARE(form->GetVisiblePage(), page);
        QCOMPARE(QApplication::focusWidget(), page->edtIMTitles[box]);
        QVERIFY(recorder.Bits.isEmpty());
        // The first IM title key is absent from the options file, so the contact page wrote
        // nothing.
        QCOMPARE(IniValue(QStringLiteral("Contact"), QStringLiteral("IM1Title")), QStringLiteral("<none>"));
        // Leaving the page is refused as well.
        QVERIFY(!form->SelectPage(TOptionsForm::opCalendar));
        QCOMPARE(form->GetVisiblePage(), page);
        QCOMPARE(form->tvPages->currentItem(), form->tvPages->topLevelItem(TOptionsForm::opContact));
    }

    // Another page chosen with the mouse or the keys while the shown one refuses an emptied name:
    // the tree keeps the shown page's node selected, and the emptied box has the focus.
    void aRefusedPageChangeKeepsTheTreeOnTheShownPage_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("box");
        QTest::newRow("click, first name") << true << 0;
        QTest::newRow("click, second name") << true << 1;
        QTest::newRow("arrow key, last name") << false << 3;
    }
    void aRefusedPageChangeKeepsTheTreeOnTheShownPage()
    {
        QFETCH(bool, mouse);
        QFETCH(int, box);
        auto form = NewForm(TOptionsForm::opContact);
        auto *page = qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact));
        QTreeWidget *tree = form->tvPages;
        page->edtIMTitles[box]->clear();
        // The focus has gone on to the next name, as Tab leaves it.
        page->edtIMTitles[(box + 1) % 4]->setFocus();
        if (mouse)
        {
            QTreeWidgetItem *calendar = tree->topLevelItem(TOptionsForm::opCalendar);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(calendar).center());
        }
        else
        {
            tree->setFocus();
            // Down from the current contact node moves toward the calendar node, the same change
            // the click makes.
            QTest::keyClick(tree, Qt::Key_Down);
        }
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("名称不能为空！")});
        QTreeWidgetItem *contacts = tree->topLevelItem(TOptionsForm::opContact);
        // Focus and selection are polled, because they may only settle after the event loop has
        // run.
        QTRY_COMPARE(QApplication::focusWidget(), page->edtIMTitles[box]);
        QCOMPARE(form->GetVisiblePage(), page);
        QCOMPARE(tree->currentItem(), contacts);
        QTRY_COMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{contacts});
    }

    void contactPageSavesTrimmedValues()
    {
        auto form = NewForm(TOptionsForm::opContact);
        auto *page = qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact));
        QCOMPARE(page->seRemindBirthdayBeforeDays->value(), 5);
        page->edtIMTitles[3]->setText(QStringLiteral("  飞信 "));
        page->seRemindBirthdayBeforeDays->setValue(12);
        page->cbDefaultContactTitleOrder->setCurrentIndex(2);
        const int titleOrder = page->cbDefaultContactTitleOrder->currentData().toInt();
        // The return value is the page's change bit. The stored IM title is the trimmed text, and
        // box index 3 is read back as title 4.
        QCOMPARE(page->SaveOptions(), quint8(ocbContact));
        TOptions *options = TOptions::GetInstance();
        QCOMPARE(options->GetIMTitle(4), QStringLiteral("飞信"));
        QCOMPARE(options->GetDefaultRemindBirthdayBeforeDays(), 12);
        QCOMPARE(options->GetDefaultContactTitleOrder(), titleOrder);
        // Once stored, the same values no longer count as a change, so a second save returns 0.
        QCOMPARE(page->SaveOptions(), quint8(0));
    }

    void calendarPageChecksTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("start no time") << "8点"
                                       << "17:00"
                                       << "非法时间格式。"
                                       << "cbWorkStart";
        QTest::newRow("finish no time") << "8:00"
                                        << "25:00"
                                        << "非法时间格式。"
                                        << "cbWorkFinish";
        // Equal times are refused as well as reversed ones, since 9:00 and 09:00 give the same
        // time. Both ordering errors put the focus on the start box.
        QTest::newRow("equal") << "9:00"
                               << "09:00"
                               << "结束时间必须晚于开始时间。"
                               << "cbWorkStart";
        QTest::newRow("finish before start") << "18:00"
                                             << "9:00"
                                             << "结束时间必须晚于开始时间。"
                                             << "cbWorkStart";
        // The afternoon-prefixed 5:15 must read as 17:15, and 8:30 as itself, as the stored values
        // below show.
        QTest::newRow("typed half hours are fine") << "8:30"
                                                   << "下午5:15" << QString() << QString();
    }
    void calendarPageChecksTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        auto form = NewForm(TOptionsForm::opCalendar);
        auto *page = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
        QCOMPARE(page->cbWorkStart->currentText(), QStringLiteral("08:00"));
        // The list holds 48 entries, and typed text need not be one of them.
        QCOMPARE(page->cbWorkStart->count(), 48);
        page->cbWorkStart->setEditText(start);
        page->cbWorkFinish->setEditText(finish);
        const bool applied = form->ApplyOptions();
        QCOMPARE(applied, message.isEmpty());
        if (applied)
        {
            QCOMPARE(TOptions::GetInstance()->GetWorkStart(), EncodeTime(8, 30, 0));
            // Times are stored as floating-point fractions of a day, so the parsed finish is
            // compared within a tolerance.
            QVERIFY(qAbs(TOptions::GetInstance()->GetWorkFinish() - EncodeTime(17, 15, 0)) < 1e-8);
            QVERIFY(MessageTexts().isEmpty());
            return;
        }
        QCOMPARE(MessageTexts(), QStringList{message});
        auto *box = page->findChild<QComboBox *>(focused);
        // The focus may sit on the combo or on its line edit, depending on which one takes it.
        QVERIFY(QApplication::focusWidget() == box || QApplication::focusWidget() == box->lineEdit());
        // The refused box's whole text is selected, ready to be typed over.
        QCOMPARE(box->lineEdit()->selectedText(), box->currentText());
        // Start time is still absent from the options file, so a refused apply writes nothing.
        QCOMPARE(IniValue(QStringLiteral("Calendar"), QStringLiteral("WorkStart")), QStringLiteral("<none>"));
    }

    // Enter in a time box keeps the time it shows, not the list's first (00:00), and the times
    // stored stay.
    void enterInATimeBoxKeepsItsTime_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("开始时间") << "cbWorkStart";
        QTest::newRow("结束时间") << "cbWorkFinish";
    }
    void enterInATimeBoxKeepsItsTime()
    {
        QFETCH(QString, box);
        // As the program's start installs it.
        TInlineCompletionGuard::Install();
        // The scope guard uninstalls the completion guard even when a check fails, so other tests
        // run without it.
        const auto uninstall = qScopeGuard([] { TInlineCompletionGuard::Uninstall(); });
        auto form = NewForm(TOptionsForm::opCalendar);
        auto *page = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
        auto *combo = page->findChild<QComboBox *>(box);
        QVERIFY(combo);
        const QString shown = combo->currentText();
        QVERIFY(shown == QStringLiteral("08:00") || shown == QStringLiteral("17:00"));
        combo->lineEdit()->setFocus();
        // Selecting all and pressing Return is the case where the box could otherwise jump to the
        // list's first entry.
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(combo->currentText(), shown);
        QVERIFY(form->ApplyOptions());
        QVERIFY(MessageTexts().isEmpty());
        // Both times keep their defaults, 8:00 and 17:00, whichever box got the Return.
        QCOMPARE(TOptions::GetInstance()->GetWorkStart(), EncodeTime(8, 0, 0));
        QCOMPARE(TOptions::GetInstance()->GetWorkFinish(), EncodeTime(17, 0, 0));
    }

    // Days and first day of week in the options file, the Today settings at once in the data file.
    void calendarPageSavesOptionsAndTheFilesTodaySettings()
    {
        auto form = NewForm(TOptionsForm::opCalendar);
        auto *page = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
        QCOMPARE(page->clbWorkdays->item(0)->text(), QStringLiteral("星期日"));
        // Workday bit i follows list item i, so 62 (binary 0111110) sets items 1 to 5 and leaves
        // items 0 and 6 clear.
        QCOMPARE(page->GetCheckedWorkdays(), quint8(62));
        QCOMPARE(page->cbFirstDayOfWeek->currentData().toInt(), 7);
        QVERIFY(page->gbAdvanced->isVisibleTo(page));

        // Only the Today days: bit 8, and the file holds them before it closes.
        page->seShowDaysInToday->setValue(14);
        QCOMPARE(page->SaveOptions(), quint8(ocbToday));
        const IDataSetSourcePtr row =
            Connection()->OpenReadOnly(QStringLiteral("SELECT C_GeneralFileOptions FROM T_FileOptions"));
        // The value is read straight from `T_FileOptions` while the file is still open, to show
        // the Today setting was written at save time.
        QVERIFY(row->FieldByName(QStringLiteral("C_GeneralFileOptions"))->AsString().contains(QStringLiteral("14")));

        // Saturday becomes a working day and weeks start on Monday: bit 4.
        page->clbWorkdays->item(6)->setCheckState(Qt::Checked);
        page->cbFirstDayOfWeek->setCurrentIndex(page->cbFirstDayOfWeek->findData(1));
        QCOMPARE(page->SaveOptions(), quint8(ocbCalendar));
        // Checking item 6 adds bit 6: 62 | 64 = 126.
        QCOMPARE(TOptions::GetInstance()->GetWorkdays(), quint8(62 | (1 << 6)));
        QCOMPARE(TOptions::GetInstance()->GetFirstDayOfWeek(), 1);
        // A third save with nothing new returns 0.
        QCOMPARE(page->SaveOptions(), quint8(0));
    }

    // The locale's second calendar is on by default; unchecking it stores none and sends bit 4.
    void calendarPageTurnsTheSecondCalendarOff()
    {
        // Options were reset in `init`, so this is the default state.
        QVERIFY(TOptions::GetInstance()->HasSpareCalendar());
        auto form = NewForm(TOptionsForm::opCalendar);
        auto *page = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
        QVERIFY(page->chkSpareCalendar->isChecked());
        QVERIFY(page->cbSpareCalendar->isEnabled());
        QVERIFY(page->cbSpareCalendar->count() > 0);
        page->chkSpareCalendar->setChecked(false);
        // The calendar choice follows the check box and is disabled as soon as it is cleared.
        QVERIFY(!page->cbSpareCalendar->isEnabled());
        QCOMPARE(page->SaveOptions(), quint8(ocbCalendar));
        QVERIFY(!TOptions::GetInstance()->HasSpareCalendar());
        QCOMPARE(IniValue(QStringLiteral("Calendar"), QStringLiteral("SpareCalendar")), QString());
    }

    // The calendar page of the program follows a new first day of week at once.
    void firstDayOfWeekMovesTheCalendarsWeek()
    {
        TCalendarForm calendar;
        calendar.resize(1000, 600);
        calendar.show();
        // The week view makes `FirstVisibleDay` the first day of the shown week.
        calendar.SetViewKind(TCalendarViewKind::cvkWeek);
        // Wednesday 11 March 2026: a week from Sunday starts on the 8th.
        QCOMPARE(calendar.Scheduler()->FirstVisibleDay(), QDate(2026, 3, 8));
        auto form = NewForm(TOptionsForm::opCalendar);
        auto *page = qobject_cast<TCalendarOptionsFrame *>(form->GetPage(TOptionsForm::opCalendar));
        page->cbFirstDayOfWeek->setCurrentIndex(page->cbFirstDayOfWeek->findData(1));
        form->OK();
        QCOMPARE(form->ModalResult(), int(mrOk));
        // The calendar was open before the dialog. After OK it moves the same week to start on
        // Monday 9 March without being rebuilt.
        QCOMPARE(calendar.Scheduler()->FirstVisibleDay(), QDate(2026, 3, 9));
    }

    void stickyNotePageSavesFontAndColour()
    {
        auto form = NewForm(TOptionsForm::opStickyNote);
        auto *page = qobject_cast<TStickyNoteOptionsFrame *>(form->GetPage(TOptionsForm::opStickyNote));
        QCOMPARE(page->cpBackColor->Color(), QColor(0xFF, 0xFF, 0x99));
        QCOMPARE(page->SaveOptions(), quint8(0));
        QFont font(QStringLiteral("Noto Sans CJK SC"), 14);
        font.setBold(true);
        // The scripted service hands this font to the next font dialog, so `ChooseFont` takes it
        // without user input.
        FDialogs->AnswerFontDialog(font);
        page->ChooseFont();
        QCOMPARE(page->lblFont->text(), TFontUtils::FontToShortText(page->GetFont()));
        QCOMPARE(page->lblPreview->font().pointSize(), 14);
        page->cpBackColor->ChooseColor(QColor(204, 255, 204));
        QCOMPARE(page->lblPreview->palette().color(QPalette::Window), QColor(204, 255, 204));
        TBitsRecorder recorder;
        form->OK();
        QCOMPARE(recorder.Bits, QList<int>{ocbStickyNote});
        QCOMPARE(TOptions::GetInstance()->GetDefaultStickyNoteFont().pointSize(), 14);
        QVERIFY(TOptions::GetInstance()->GetDefaultStickyNoteFont().bold());
        // The colour is stored as an integer with red in the low byte: 204 + 255·256 + 204·65536 =
        // 13434828.
        QCOMPARE(TOptions::GetInstance()->GetDefaultStickyNoteBackColor(), 204 | (255 << 8) | (204 << 16));
    }

    // The text colour is chosen beside the font, shows in the preview, is stored with the font and
    // is what a new note's text takes.
    void stickyNotePageChoosesTheTextColour()
    {
        auto form = NewForm(TOptionsForm::opStickyNote);
        auto *page = qobject_cast<TStickyNoteOptionsFrame *>(form->GetPage(TOptionsForm::opStickyNote));
        QCOMPARE(page->cpFontColor->Color(), QColor(Qt::black));
        QCOMPARE(page->lblPreview->palette().color(QPalette::WindowText), QColor(Qt::black));
        const QColor navy(0, 0, 128);
        QVERIFY(TStickyNoteColorPalette::TextColors().contains(navy));
        // The swatch of the palette's menu, as a user picks it.
        QAction *swatch = nullptr;
        // Swatch actions are named by their colour's upper-case hex name, so navy is the action
        // named `#000080`.
        for (QAction *action : page->cpFontColor->menu()->actions())
            if (action->text() == navy.name(QColor::HexRgb).toUpper())
                swatch = action;
        QVERIFY(swatch);
        swatch->trigger();
        QCOMPARE(page->lblPreview->palette().color(QPalette::WindowText), navy);
        // The font label takes the text colour too, not only the preview.
        QCOMPARE(page->lblFont->palette().color(QPalette::WindowText), navy);
        TBitsRecorder recorder;
        form->OK();
        QCOMPARE(recorder.Bits, QList<int>{ocbStickyNote});
        QCOMPARE(TOptions::GetInstance()->GetDefaultStickyNoteFontColor(), navy);
        // A new sticky note takes the stored text colour as its font colour.
        QCOMPARE(TStickyNote::Create(MinInt, true)->GetFontQColor(), navy);

        // Opened again, the page shows the stored colour, and saving without a change writes nothing.
        auto again = NewForm(TOptionsForm::opStickyNote);
        auto *second = qobject_cast<TStickyNoteOptionsFrame *>(again->GetPage(TOptionsForm::opStickyNote));
        QCOMPARE(second->cpFontColor->Color(), navy);
        QCOMPARE(second->SaveOptions(), quint8(0));
    }

    // Several pages changed: one notification with every bit.
    void okTellsTheListenersOnceWithAllBits()
    {
        auto form = NewForm();
        // The default country needs only `setText`, whereas the label box goes through `TypeInto`
        // so that it counts as edited.
        qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact))
            ->edtDefaultCountry->setText(QStringLiteral("新加坡"));
        TypeInto(qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask))->Boxes.at(0),
                 QStringLiteral("家务"));
        TBitsRecorder recorder;
        form->OK();
        QCOMPARE(form->ModalResult(), int(mrOk));
        // The contact and task label bits arrive OR-ed together in a single notification.
        QCOMPARE(recorder.Bits, QList<int>{ocbContact | ocbTaskLabel});
    }

    // A page that fails to save: what the pages before it saved is told, then the error shows,
    // and the failing page's labels keep their names.
    void aFailingSaveTellsWhatWasSavedBefore()
    {
        // This SQLite trigger aborts every update of `T_TaskLabel`, so the task page's label save
        // fails after the contact page has saved.
        Connection()->ExecSQL(QStringLiteral("CREATE TRIGGER NoTaskLabelChange BEFORE UPDATE ON T_TaskLabel "
                                             "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        const QStringList before = LabelNames(QStringLiteral("T_TaskLabel"));
        auto form = NewForm();
        qobject_cast<TContactOptionsFrame *>(form->GetPage(TOptionsForm::opContact))
            ->edtDefaultCountry->setText(QStringLiteral("新加坡"));
        TypeInto(qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask))->Boxes.at(0),
                 QStringLiteral("家务"));
        TBitsRecorder recorder;
        // `Run` returns false because the failed save reached the command guard as an error.
        QVERIFY(!TCommandGuard::Run([&] { form->OK(); }));
        // Only the contact page's bit is told, since it was saved before the task page failed.
        QCOMPARE(recorder.Bits, QList<int>{ocbContact});
        QCOMPARE(FErrors.size(), 1);
        // The dialog stays open after the failure.
        QCOMPARE(form->ModalResult(), int(mrNone));
        QCOMPARE(TOptions::GetInstance()->GetDefaultCountry(), QStringLiteral("新加坡"));
        // The aborted update leaves every task label as it was.
        QCOMPARE(LabelNames(QStringLiteral("T_TaskLabel")), before);
    }

    // -- Labels ---------------------------------------------------------------------------------

    void eventPageShowsPredefinedLabelsReadOnly()
    {
        auto form = NewForm(TOptionsForm::opEvent);
        auto *page = qobject_cast<TEventOptionsFrame *>(form->GetPage(TOptionsForm::opEvent));
        // Boxes 0 to 5 hold the predefined labels and are read-only. Box 6 is the first editable
        // one.
        QCOMPARE(page->Boxes.size(), 10);
        QCOMPARE(page->Boxes.at(0)->objectName(), QStringLiteral("edtImportant"));
        QCOMPARE(page->Boxes.at(0)->text(), QStringLiteral("重要"));
        QVERIFY(page->Boxes.at(0)->isReadOnly());
        QVERIFY(page->Boxes.at(5)->isReadOnly());
        QCOMPARE(page->Boxes.at(6)->objectName(), QStringLiteral("edtReserved1"));
        QVERIFY(!page->Boxes.at(6)->isReadOnly());
        // The swatch shows the label's colour: "重要" is 0x008496FC.
        QVERIFY(page->Swatches.at(0)->styleSheet().contains(QStringLiteral("#fc9684")));
        auto *tasks = qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask));
        for (QLineEdit *box : std::as_const(tasks->Boxes))
            QVERIFY(!box->isReadOnly());
    }

    void labelNamesAreChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringLiteral("名称不能为空！");
        QTest::newRow("another box's name") << QStringLiteral("自定义2") << QStringLiteral("名称不能重复！");
        // The duplicate check also covers the no-label row, which has no box on the page.
        QTest::newRow("the no-label row's name") << QStringLiteral("无") << QStringLiteral("名称不能重复！");
    }
    void labelNamesAreChecked()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The dialog opens on General, so the refusal itself must bring the task page up with box
        // 0 focused.
        auto form = NewForm(TOptionsForm::opGeneral);
        auto *page = qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask));
        TypeInto(page->Boxes.at(0), text);
        QVERIFY(!form->ApplyOptions());
        QCOMPARE(MessageTexts(), QStringList{message});
        QCOMPARE(form->GetVisiblePage(), page);
        QCOMPARE(QApplication::focusWidget(), page->Boxes.at(0));
        // Row 0 is the no-label row, so row 1 is box 0's label, still under its old name.
        QCOMPARE(LabelNames(QStringLiteral("T_TaskLabel")).at(1), QStringLiteral("自定义1"));
    }

    void labelNamesChangePlacesInOneSave()
    {
        auto form = NewForm(TOptionsForm::opTask);
        auto *page = qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask));
        TEventTaskLabelOptionsController *controller = page->GetController();
        // `SaveLabels` reports whether it wrote anything, so it is false while nothing is edited.
        QVERIFY(!controller->SaveLabels()); // nothing edited: nothing written
        TypeInto(page->Boxes.at(0), QStringLiteral("自定义2"));
        TypeInto(page->Boxes.at(1), QStringLiteral(" 自定义1 "));
        // Both boxes are checked before writing. Swapping two names would collide if each were
        // compared against the stored names one at a time.
        controller->Validate({});
        QVERIFY(controller->SaveLabels());
        const QStringList names = LabelNames(QStringLiteral("T_TaskLabel"));
        // After one save the two names have changed places in the table, and the untrimmed text
        // was stored trimmed.
        QCOMPARE(names.mid(0, 4), (QStringList{"无", "自定义2", "自定义1", "自定义3"}));
        // The box shows the trimmed name after the save.
        QCOMPARE(page->Boxes.at(1)->text(), QStringLiteral("自定义1"));
        QVERIFY(!controller->SaveLabels());
    }

    // A file whose table lacks a label row or has one more than the page has boxes.
    void missingAndExtraLabelRows()
    {
        // This deletes the event label row of type 10, so one event box has no row behind it.
        Connection()->ExecSQL(QStringLiteral("DELETE FROM T_EventLabel WHERE C_LabelType = 10"));
        // This adds one task label of type 10 with ID 12, a row beyond the last task box.
        Connection()->ExecSQL(QStringLiteral("INSERT INTO T_TaskLabel (C_ID, C_Name, C_LabelType, C_Color) "
                                             "VALUES (12, '额外', 10, 255)"));
        auto form = NewForm(TOptionsForm::opEvent);
        auto *events = qobject_cast<TEventOptionsFrame *>(form->GetPage(TOptionsForm::opEvent));
        // By default box i holds label ID i + 2, so box 8 is ID 10 and box 9 is ID 11. ID 0 marks
        // a box with no row, which is hidden and disabled.
        QCOMPARE(events->GetController()->GetLabelID(8), 10);
        QCOMPARE(events->GetController()->GetLabelID(9), 0);
        QVERIFY(!events->Boxes.at(9)->isVisibleTo(events));
        QVERIFY(!events->Boxes.at(9)->isEnabled());
        TypeInto(events->Boxes.at(8), QStringLiteral("旅行"));

        auto *tasks = qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask));
        QCOMPARE(tasks->GetController()->GetLabelID(9), 11);
        // The row beyond the boxes is not shown, and its name is taken.
        TypeInto(tasks->Boxes.at(0), QStringLiteral("额外"));
        // Names of rows beyond the boxes take part in the duplicate check even though no box shows
        // them.
        QVERIFY(!form->ApplyOptions());
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("名称不能重复！")});
        TypeInto(tasks->Boxes.at(0), QStringLiteral("学习"));
        TBitsRecorder recorder;
        QVERIFY(form->ApplyOptions());
        QCOMPARE(recorder.Bits, QList<int>{ocbEventLabel | ocbTaskLabel});
        QCOMPARE(LabelNames(QStringLiteral("T_EventLabel")).size(), 10);
        // Row 0 is the no-label row, so box 8's label is row 9 of the ten rows left.
        QCOMPARE(LabelNames(QStringLiteral("T_EventLabel")).at(9), QStringLiteral("旅行"));
        QCOMPARE(LabelNames(QStringLiteral("T_TaskLabel")).at(1), QStringLiteral("学习"));
        // Sorting by type, then ID, puts the extra row (type 10, ID 12) last, and the save leaves
        // its name untouched.
        QCOMPARE(LabelNames(QStringLiteral("T_TaskLabel")).constLast(), QStringLiteral("额外"));
    }

    // Open event and task windows show a renamed label at once.
    void renamedLabelsReachOpenWindows()
    {
        QPointer<TEditEventForm> event = qobject_cast<TEditEventForm *>(
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, Qv::TEvent::ClassInfo(), TInitInfoCallback(), MinInt));
        QPointer<TEditTaskForm> task = qobject_cast<TEditTaskForm *>(
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TTask::ClassInfo(), TInitInfoCallback(), MinInt));
        QVERIFY(event && task);
        // The label combos are keyed by label ID. ID 8 is event box 6, and ID 2 is task box 0.
        const int eventRow = event->cboLabel->findData(8);
        const int taskRow = task->cboLabel->findData(2);
        QCOMPARE(event->cboLabel->itemText(eventRow), QStringLiteral("自定义1"));
        auto form = NewForm(TOptionsForm::opEvent);
        TypeInto(qobject_cast<TEventOptionsFrame *>(form->GetPage(TOptionsForm::opEvent))->Boxes.at(6),
                 QStringLiteral("旅行"));
        TypeInto(qobject_cast<TTaskOptionsFrame *>(form->GetPage(TOptionsForm::opTask))->Boxes.at(0),
                 QStringLiteral("学习"));
        form->OK();
        // The windows were open before OK, and the same combo rows now show the new names.
        QCOMPARE(event->cboLabel->itemText(eventRow), QStringLiteral("旅行"));
        QCOMPARE(task->cboLabel->itemText(taskRow), QStringLiteral("学习"));
        event->close();
        task->close();
        // If `close` already destroyed a window, the `QPointer` yields null and deleting it does
        // nothing.
        delete event.data();
        delete task.data();
    }
};

// A `Q_OBJECT` class defined in a `.cpp` file needs the generated moc file, which is included on
// the next line.
KQ_TEST_MAIN(TestOptionsFrm)
#include "tst_OptionsFrm.moc"
