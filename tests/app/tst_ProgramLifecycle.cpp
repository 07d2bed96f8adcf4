#include "platform/system/LockedTemporaryFile.h"
#include "KqTest.h"
#include "KqFileProbes.h"
#include "TestEditWindows.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/contacts/Contact.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/DialogService.h"
#include "platform/system/SingleInstance.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "shell/contacts/EditContactFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/mainwindow/CalendarCommands.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/mainwindow/ProgramLifecycle.h"
#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/app/kqUniqueAppInstance.h"
#include "shell/mainwindow/ReminderHooks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>

// The whole program's start and end at their edges: a start whose single-instance guard cannot be
// made, a termination signal, and an end or a file switch with a file that cannot be written.
// Each test starts the program as main does and ends it with its shutdown.
namespace
{
TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance(true);
}

// A closed data file without password in a folder of its own.
QString NewFileInFolder(const QString &AFolderSuffix)
{
    const QString folder = KqTest::NewTempFileName(AFolderSuffix);
    if (!QDir().mkpath(folder))
        return QString();
    const QString name = folder + QStringLiteral("/数据.qvf");
    DBFile()->NewFile(name, QString());
    DBFile()->Close();
    return name;
}

// A closed data file of the program, as a session that ended while it was open leaves it.
void MarkNotClosedNormally(const QString &AFileName)
{
    TSQLiteDatabase db;
    db.Open(AFileName, TkqSQLiteConnection::PassphraseOf(TQvDBFileBase::MakeDatabasePassword(QString())),
            TSQLiteDatabase::ofNoLock);
    db.ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = 0"));
}

QVariant RawValue(const QString &AFileName, const QString &ASQL)
{
    TSQLiteDatabase db;
    db.Open(AFileName, TkqSQLiteConnection::PassphraseOf(TQvDBFileBase::MakeDatabasePassword(QString())),
            TSQLiteDatabase::ofNoLock);
    return db.SelectValue(ASQL);
}

int CloseFlag(const QString &AFileName)
{
    return RawValue(AFileName, QStringLiteral("SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common")).toInt();
}

QByteArray FileBytes(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Texts(const TScriptedDialogService &ADialogs)
{
    QStringList texts;
    for (const TMessageBoxRequest &request : ADialogs.MessageBoxes)
        texts << request.Text;
    return texts;
}

// Runs the event loop as main does until the program ends it; 99 when it did not within the time
// a loaded machine may take.
int RunEventLoop()
{
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stop.start(60000);
    return QCoreApplication::exec();
}

// Counts the boxes that were not shown because the program ends; AOnMany runs when there are
// too many of them to come from one question (a start that asks again for ever), so that such a
// test ends and fails instead of hanging.
class TNotShownCounter
{
public:
    explicit TNotShownCounter(std::function<void()> AOnMany)
    {
        GOnMany = std::move(AOnMany);
        GCount = 0;
        GPrevious = qInstallMessageHandler(Handle);
    }
    ~TNotShownCounter()
    {
        qInstallMessageHandler(GPrevious);
        GOnMany = nullptr;
    }
    TNotShownCounter(const TNotShownCounter &) = delete;
    TNotShownCounter &operator=(const TNotShownCounter &) = delete;
    int Count() const
    {
        return GCount;
    }

private:
    static void Handle(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
    {
        if (AMessage.startsWith(QLatin1String("Not shown, the program ends:")) && ++GCount == 20 && GOnMany)
            GOnMany();
        if (GCount <= 20)
            GPrevious(AType, AContext, AMessage);
    }
    static inline QtMessageHandler GPrevious = nullptr;
    static inline std::function<void()> GOnMany;
    static inline int GCount = 0;
};
} // namespace

class TestProgramLifecycle : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;

public:
    // The child process of anExitUnderTheProgramEndsItAsASignalDoes: the program on AFile with a new
    // contact typed into its window, then exit() as AHow says. Returns only when the end did not
    // come from exit().
    int RunExitChild(const QString &AHow, const QString &AFile)
    {
        initTestCase();
        init();
        // What Qt does once the connection to the display broke.
        const auto displayLost = [AHow] {
            if (AHow.startsWith(QLatin1String("display lost")))
                qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            std::exit(1);
        };
        if (!Start(AFile))
            return 90;
        TMainForm *form = TMainForm::Instance();
        form->actActionNewInfo->trigger();
        TEditInfoBaseForm *editor = TEditInfoFormRegistry::GetInstance()->Item(0);
        for (QLineEdit *edit : editor->findChildren<QLineEdit *>())
            if (edit->isVisibleTo(editor) && edit->isEnabled() && !edit->isReadOnly())
            {
                QTest::keyClicks(edit, QStringLiteral("unsaved"));
                break;
            }
        if (!editor->IsModified())
            return 91;
        if (AHow.endsWith(QLatin1String("after SIGTERM")))
        {
            // The main window goes in the end's middle.
            QObject::connect(form, &QObject::destroyed, displayLost);
            ::raise(SIGTERM);
        }
        else if (AHow.endsWith(QLatin1String("dialog open")))
        {
            // The options dialog, an object on the stack of its command and a child of the main
            // window, is waiting for the user.
            auto *poll = new QTimer(qApp);
            QObject::connect(poll, &QTimer::timeout, [displayLost] {
                if (QApplication::activeModalWidget())
                    displayLost();
            });
            poll->start(20);
            form->actToolsOptions->trigger();
            return 93;
        }
        else
            QTimer::singleShot(0, displayLost);
        RunEventLoop();
        End();
        return 92;
    }

private:
    // The program started as main starts it, on AFile (the most recent file), once it is open.
    bool Start(const QString &AFile)
    {
        TOptions::GetInstance()->SaveRecentFiles(AFile.isEmpty() ? QStringList() : QStringList{AFile});
        if (StartProgram(qApp) != TProgramStart::Started)
            return false;
        TMainForm *form = TMainForm::Instance();
        return form && QTest::qWaitFor([form] { return !form->IsFirstShow(); }, 30000) && DBFile()->IsOpen();
    }
    void End()
    {
        ShutdownProgram();
        FinalizeCalendarUiUnits();
    }

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
    }
    void init()
    {
        KqTest::RegisterProgramUnits();
        // The tip window would take the focus from the window under test.
        TOptions::GetInstance()->SetShowTipsAtStartup(false);
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
    }
    void cleanup()
    {
        FDialogs.reset();
    }

    // The guard cannot be made: the folder where it keeps its lock is taken by a file (and so is
    // every folder it falls back on), or the lock file's own name is taken by a folder. The start
    // says so in an error box and ends before any window.
    void aGuardThatCannotBeMadeIsShownAndEndsTheStart_data()
    {
        QTest::addColumn<bool>("lockNameIsAFolder");
        QTest::addColumn<QString>("cause");
        QTest::newRow("runtime folder is a file") << false << QString();
        QTest::newRow("lock file is a folder") << true << QStringLiteral("不能建立锁文件");
    }
    void aGuardThatCannotBeMadeIsShownAndEndsTheStart()
    {
        QFETCH(bool, lockNameIsAFolder);
        QFETCH(QString, cause);
        const QString root = KqTest::NewTempFileName(QStringLiteral("-guard"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/tmp")));
        if (lockNameIsAFolder)
            QVERIFY(QDir().mkpath(root + QStringLiteral("/runtime")));
        else
            for (const QString &file : {root + QStringLiteral("/runtime"), root + QStringLiteral("/tmp/runtime-root"),
                                        root + QStringLiteral("/tmp/runtime-%1").arg(::getuid())})
                KqTest::WriteTextFile(file, QStringLiteral("一个文件"));
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            if (tmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmp);
        });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));
        if (lockNameIsAFolder)
            QVERIFY(QDir().mkpath(TSingleInstance(TUniqueAppInstance::ProgramInstanceName()).LockFileName()));

        QCOMPARE(StartProgram(qApp), TProgramStart::Failed);
        QVERIFY(!TMainForm::Instance());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Critical);
        const QString text = FDialogs->MessageBoxes.at(0).Text;
        QVERIFY2(text.startsWith(QStringLiteral("创建互斥对象出错！\n")), qPrintable(text));
        QVERIFY2(text.contains(cause), qPrintable(text));
        End();
        QVERIFY(!TQvDBFileBase::GetInstance(false));
    }

    // A kill while the options were written left a whole copy of them beside them: the next start,
    // once it holds the single-instance guard, clears it. Nothing else of the folder goes.
    void aStartClearsTheCopyOfTheOptionsAKillLeft()
    {
        const QString options = TAppInfo::GetOptionsFileName();
        QString leftover;
        {
            // As a save of the options leaves its copy when it is killed before the rename.
            const TLockedTemporaryFile copy(options, QStringLiteral("infokeeper"));
            leftover = copy.Name();
        }
        // The user's own files named like the options stay.
        const QStringList notCopies{options + QStringLiteral(".bak"), options + QStringLiteral(".backup")};
        const QStringList written = QStringList(notCopies) << leftover;
        for (const QString &file : written)
            KqTest::WriteTextFile(file, QStringLiteral("[General]\nShowTipsAtStartup=0\n"));
        const auto removeKept = qScopeGuard([&] {
            for (const QString &file : notCopies)
                QFile::remove(file);
        });

        QVERIFY(Start(NewFileInFolder(QStringLiteral("-options"))));
        QVERIFY(!QFileInfo::exists(leftover));
        for (const QString &file : notCopies)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QVERIFY(QFileInfo::exists(options));
        End();
    }

    // SIGTERM (a session that ends, kill) ends the program as Exit does, asking nothing: the edit
    // window with unsaved changes goes without them and the file is closed normally.
    void aTerminationSignalEndsTheProgramAndClosesTheFile()
    {
        const QString name = NewFileInFolder(QStringLiteral("-term"));
        QVERIFY(Start(name));
        TMainForm *form = TMainForm::Instance();
        QCOMPARE(CloseFlag(name), 0);
        const int contacts = RawValue(name, QStringLiteral("SELECT count(*) FROM T_Contact")).toInt();

        form->actActionNewInfo->trigger();
        TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
        QCOMPARE(editors->Count(), 1);
        TEditInfoBaseForm *editor = editors->Item(0);
        QLineEdit *edit = nullptr;
        for (QLineEdit *candidate : editor->findChildren<QLineEdit *>())
            if (candidate->isVisibleTo(editor) && candidate->isEnabled() && !candidate->isReadOnly())
            {
                edit = candidate;
                break;
            }
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("unsaved"));
        QVERIFY(editor->IsModified());

        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(RunEventLoop(), 0);
        End();
        QVERIFY(Texts(*FDialogs).isEmpty());
        QVERIFY(!TQvDBFileBase::GetInstance(false));
        QVERIFY(CloseFlag(name) != 0);
        QCOMPARE(RawValue(name, QStringLiteral("SELECT count(*) FROM T_Contact")).toInt(), contacts);
        QVERIFY(!TDialogService::ProgramEnding());
    }

    // The display goes away under the program: Qt says so and calls exit(1) from inside its event
    // processing (in the loop, in a dialog's loop, or while the program ends after a SIGTERM), or a
    // library calls exit() without a word. The program ends as a SIGTERM ends it: the edit window's unsaved contact
    // left out, the file closed normally, the process ended with exit()'s status and no crash.
    void anExitUnderTheProgramEndsItAsASignalDoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("display lost in the loop") << "display lost";
        QTest::newRow("exit() in the loop") << "exit";
        QTest::newRow("display lost while ending after SIGTERM") << "display lost after SIGTERM";
        QTest::newRow("display lost with a dialog open") << "display lost with a dialog open";
    }
    void anExitUnderTheProgramEndsItAsASignalDoes()
    {
        QFETCH(QString, how);
        const auto end = qScopeGuard([this] { End(); });
        const QString name = NewFileInFolder(QStringLiteral("-exit"));
        const int contacts = RawValue(name, QStringLiteral("SELECT count(*) FROM T_Contact")).toInt();
        // The program runs in a process of its own: this test program, told to run it.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KQ_EXIT_CHILD"), how);
        environment.insert(QStringLiteral("KQ_EXIT_CHILD_FILE"), name);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit); // no crash
        QCOMPARE(child.exitCode(), 1);
        QVERIFY(CloseFlag(name) != 0);
        QCOMPARE(RawValue(name, QStringLiteral("SELECT count(*) FROM T_Contact")).toInt(), contacts);
    }

    // A start with tips on, on the demo file, whose weekly task fell due while it was closed: the
    // reminder window comes, and the tip of the day in front of it, with the keyboard.
    void theTipOfTheDayOfAStartComesInFrontOfTheReminders()
    {
        const QString name = KqTest::NewTempFileName(QStringLiteral(".qvf"));
        QVERIFY(QFile::copy(KqTest::ProgramFolder() + QStringLiteral("/Demo.qvf"), name));
        QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
        TOptions::GetInstance()->SetShowTipsAtStartup(true);
        QVERIFY(Start(name));
        const auto end = qScopeGuard([this] {
            // As when the program quits: the tip goes before the options it stores its place in.
            delete TTipOfTheDayForm::Instance();
            End();
        });
        QWidget *reminders = TReminderHooks::Instance().Window();
        QVERIFY(reminders);
        QTRY_VERIFY(reminders->isVisible());
        QTRY_VERIFY(TTipOfTheDayForm::Instance() && TTipOfTheDayForm::Instance()->isVisible());
        QTest::qWait(200);
        QCOMPARE(QApplication::activeWindow(), TTipOfTheDayForm::Instance());
    }

    // A box that is up when the signal comes goes, answering as Escape would.
    void aTerminationSignalTakesAwayABoxThatIsUp()
    {
        const QString name = NewFileInFolder(QStringLiteral("-box"));
        QVERIFY(Start(name));
        // The real boxes, as the user sees them.
        FDialogs.reset();
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QTimer::singleShot(0, [&answer] {
            answer = TDialogService::MessageBox({nullptr, QStringLiteral("个人信息管家"), QStringLiteral("继续吗？"),
                                                 QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::Yes});
        });
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            ::raise(SIGTERM);
        });
        QCOMPARE(RunEventLoop(), 0);
        QCOMPARE(answer, QMessageBox::No);
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        End();
        QVERIFY(CloseFlag(name) != 0);
    }

    // The session ends while the start asks about its file (the repair of a file not closed
    // normally, the password): the question goes as if cancelled, no other is asked, and the
    // program ends at once without touching the file.
    void aSignalDuringAQuestionOfTheStartEndsTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("withPassword");
        for (const auto &[name, signal] :
             {std::pair("SIGTERM", SIGTERM), std::pair("SIGHUP", SIGHUP), std::pair("SIGINT", SIGINT)})
        {
            QTest::addRow("%s during the repair question", name) << signal << false;
            QTest::addRow("%s during the password dialog", name) << signal << true;
        }
    }

    void aSignalDuringAQuestionOfTheStartEndsTheProgram()
    {
        QFETCH(int, signal);
        QFETCH(bool, withPassword);
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-startsignal"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        DBFile()->NewFile(name, withPassword ? QStringLiteral("secret") : QString());
        DBFile()->Close();
        if (!withPassword)
            MarkNotClosedNormally(name);
        const QByteArray before = FileBytes(name);
        const QDateTime modified = QFileInfo(name).lastModified();
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        TOptions::GetInstance()->SaveRecentFiles({name});

        // An end by a signal (an earlier test's) queues a second exit for a main loop yet to start;
        // the process would have ended, the tests go on: it must not end this start's loops.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        // The real dialogs, as the user sees them; should the start ask again and again, it is
        // told to quit, so that the test ends.
        FDialogs.reset();
        const TNotShownCounter notShown([this] {
            TDialogService::SetProgramEnding(false);
            FDialogs = std::make_unique<TScriptedDialogService>();
            FDialogs->AnswerMessageBox(QMessageBox::Yes);
            FDialogs->Install();
        });
        QCOMPARE(StartProgram(qApp), TProgramStart::Started);
        // Looks for the question from inside its modal loop, and sends the signal once it is up.
        QString asked;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&watch, &asked, signal] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            watch.stop();
            auto *box = qobject_cast<QMessageBox *>(dialog);
            asked = box ? box->text() : QString::fromLatin1(dialog->metaObject()->className());
            ::raise(signal);
        });
        watch.start();
        QCOMPARE(RunEventLoop(), 0);
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        End();
        QCOMPARE(asked, withPassword ? QStringLiteral("TLoginForm")
                                     : QStringLiteral("文件 %1 在上次打开后未正常关闭。修复此文件吗？").arg(name));
        QCOMPARE(notShown.Count(), 0);
        QVERIFY(!TQvDBFileBase::GetInstance(false));
        QCOMPARE(FileBytes(name), before);
        QCOMPARE(QFileInfo(name).lastModified(), modified);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(!TDialogService::ProgramEnding());
    }

    // The folder of the open file was removed: Exit offers Save As first; without it, it closes what
    // it can, says why the file could not be written, and the program ends.
    void anEndWithAFileThatCannotBeWrittenSaysSoAndEnds()
    {
        const QString name = NewFileInFolder(QStringLiteral("-removed"));
        QVERIFY(Start(name));
        TMainForm *form = TMainForm::Instance();
        QVERIFY(QDir(QFileInfo(name).absolutePath()).removeRecursively());
        FDialogs->AnswerMessageBox(QMessageBox::No);
        form->actFileExit->trigger();
        QVERIFY(!form->isVisible());
        End();
        QVERIFY(!TQvDBFileBase::GetInstance(false));
        const QStringList texts = Texts(*FDialogs);
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(0).endsWith(QStringLiteral("要先把数据另存为其他文件吗？")), qPrintable(texts.at(0)));
        QCOMPARE(FDialogs->MessageBoxes.at(1).Icon, QMessageBox::Critical);
        QVERIFY2(texts.at(1).startsWith(QStringLiteral("关闭文件 %1 时出错。\n可能原因是：\n").arg(name)),
                 qPrintable(texts.at(1)));
        QVERIFY2(texts.at(1).contains(QStringLiteral("所在的文件夹已被删除或移走")), qPrintable(texts.at(1)));
    }

    // The same Exit answered "是": what only the open file held goes into the copy before anything
    // closes, and the program ends with the copy closed normally. "取消" keeps the program.
    void anEndWithAFileWhoseFolderWentOffersSaveAs()
    {
        const QString name = NewFileInFolder(QStringLiteral("-removed"));
        QVERIFY(Start(name));
        TMainForm *form = TMainForm::Instance();
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        QVERIFY(QDir(QFileInfo(name).absolutePath()).removeRecursively());
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        form->actFileExit->trigger();
        QVERIFY(form->isVisible());
        QCOMPARE(DBFile()->GetFileName(), name);

        const QString target = KqTest::NewTempFileName();
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        FDialogs->AnswerFileDialog(target);
        form->actFileExit->trigger();
        QVERIFY(!form->isVisible());
        End();
        const QStringList texts = Texts(*FDialogs);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(1), texts.at(0));
        QCOMPARE(texts.at(0), QStringLiteral("文件 %1 所在的文件夹已被删除或移走，打开的数据现在只保存在程序中，关闭后"
                                             "就会丢失。\n\n要先把数据另存为其他文件吗？")
                                  .arg(name));
        QCOMPARE(RawValue(target, QStringLiteral("SELECT C_Name FROM T_Category")).toString(), QStringLiteral("工作"));
        QVERIFY(CloseFlag(target) != 0);
    }

    // A new contact typed while the folder of the open file was removed cannot be saved there; Save
    // As answered "是" for the window writes the copy first and then the contact into it.
    void saveAsAfterTheFolderWentSavesTheOpenWindowIntoTheCopy()
    {
        const QString name = NewFileInFolder(QStringLiteral("-removed"));
        QVERIFY(Start(name));
        TMainForm *form = TMainForm::Instance();
        auto *editor = qobject_cast<TEditContactForm *>(
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TContact::ClassInfo(), {}, MinInt));
        QVERIFY(editor);
        QLineEdit *nameEdit = editor->edtLastName->isVisible() ? editor->edtLastName : editor->edtFullName;
        nameEdit->setFocus();
        QTest::sendKeyEvent(QTest::Click, nameEdit, Qt::Key_unknown, QStringLiteral("欧阳"), Qt::NoModifier);
        QVERIFY(editor->IsModified());
        QVERIFY(QDir(QFileInfo(name).absolutePath()).removeRecursively());
        editor->actFileSave->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY2(Texts(*FDialogs).at(0).contains(QStringLiteral("另存为")), qPrintable(Texts(*FDialogs).at(0)));
        QVERIFY(editor->IsModified());

        const QString target = KqTest::NewTempFileName();
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        FDialogs->AnswerFileDialog(target);
        form->actFileSaveAs->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QVERIFY2(Texts(*FDialogs).at(1).startsWith(QStringLiteral("是否保存对")), qPrintable(Texts(*FDialogs).at(1)));
        QCOMPARE(DBFile()->GetFileName(), target);
        QVERIFY(KqTest::EditWindows().isEmpty());
        QCOMPARE(DBFile()
                     ->GetConnection()
                     ->OpenReadOnly(QStringLiteral(
                         "SELECT COALESCE(C_LastName, '') || COALESCE(C_FullName, '') AS N FROM T_Contact"))
                     ->FieldByName(QStringLiteral("N"))
                     ->AsString()
                     .contains(QStringLiteral("欧阳")),
                 true);
        form->actFileExit->trigger();
        End();
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
    }

    // A file opened read-only: the calendar's task-pane toggles, a switch to another file and the
    // program's end say nothing, and the file is not touched.
    void aReadOnlyFileIsUsedAndClosedWithoutAWord()
    {
        const QString writable = NewFileInFolder(QStringLiteral("-writable"));
        const QString readOnly = NewFileInFolder(QStringLiteral("-readonly"));
        const QByteArray before = FileBytes(readOnly);
        QVERIFY(Start(writable));
        TMainForm *form = TMainForm::Instance();
        IQvDBFileMgrClient *client = form;
        const auto openReadOnly = [&] {
            DBFile()->OpenReadOnly(readOnly, QString(),
                                   TQvDBFileBase::TBeforeCloseCallback(client, &IQvDBFileMgrClient::BeforeCloseFile));
            client->FileOpened();
        };
        openReadOnly();
        QVERIFY(DBFile()->IsReadOnly());
        form->ShowWorkPage(wpkCalendar, MinInt);
        TCalendarCommands *commands = form->CalendarCommands();
        commands->actViewCalendarTaskPane->trigger();
        commands->actViewCalendarTaskPane->trigger();
        commands->actViewCalendarTaskPaneViewOverdue->trigger();
        QCOMPARE(Texts(*FDialogs), QStringList());
        // A list page keeps its layout in the file: in a file that cannot take it, another folder is
        // shown all the same and the layout of the folder left lives for the session.
        const int contactType = TInfoTypeMgr::GetInstance()->FindByClassName(QStringLiteral("TContact"))->GetID();
        const int contactRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(contactType);
        form->ShowWorkPage(wpkInfo, contactType);
        TInfoViewBaseForm *page = form->GetCurrentInfoView();
        QVERIFY(page);
        page->ShowDeletedInfos();
        page->ShowAllInfos();
        page->ShowFolder(contactRoot);
        QCOMPARE(page->GetFolderID(), contactRoot);
        QCOMPARE(Texts(*FDialogs), QStringList());

        form->OpenRequestedFile(writable);
        QCOMPARE(DBFile()->GetFileName(), writable);
        QCOMPARE(Texts(*FDialogs), QStringList());

        openReadOnly();
        form->ShowWorkPage(wpkCalendar, MinInt);
        commands->actViewCalendarTaskPane->trigger();
        form->actFileExit->trigger();
        End();
        QCOMPARE(Texts(*FDialogs), QStringList());
        QCOMPARE(FileBytes(readOnly), before);
    }
};

int main(int argc, char *argv[])
{
    KqTest::PrepareEnvironment();
    TKqTestApplication app(argc, argv);
    KqTest::PrepareApplication(app);
    TestProgramLifecycle tc;
    if (qEnvironmentVariableIsSet("KQ_EXIT_CHILD"))
        return tc.RunExitChild(qEnvironmentVariable("KQ_EXIT_CHILD"), qEnvironmentVariable("KQ_EXIT_CHILD_FILE"));
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_ProgramLifecycle.moc"
