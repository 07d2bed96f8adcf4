/*
 * Drives the data-file manager TQvDBFileMgr through Qt Test against real files in temporary
 * folders, checking what it opens, creates, copies and closes and which messages and dialogs it
 * shows on the way. Message boxes and file dialogs go through a TScriptedDialogService installed
 * in init, which takes answers queued before each call and records every request for the checks.
 * The manager's own forms are real modal windows that a TDialogDriver finds by polling and
 * operates through their controls. A TTestClient acts as the host window, logging each callback so
 * tests can compare the order of CanClose, SaveIntoCopy, BeforeClose and Opened. Each test gets a
 * fresh service, client, manager and driver, and cleanup fails it if a queued dialog step never
 * ran or an unawaited dialog had to be cancelled, then closes the shared data file and empties the
 * stored recent list.
 */
#include "shell/datafile/ChangePasswordFrm.h"
#include "model/datafile/DataFileRegistration.h"
#include "platform/system/DialogService.h"
#include "KqFileProbes.h"
#include "KqTest.h"
#include "platform/db/KeyDerivation.h"
#include "shell/datafile/LoginFrm.h"
#include "shell/datafile/NewQvFileFrm.h"
#include "model/options/Options.h"
#include "shell/datafile/QueryOpenReadOnlyFileFrm.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/datafile/QvDBFileMgr.h"
#include "platform/db/SQLiteDatabase.h"
#include "foundation/db/kqSQLiteDB.h"
#include "foundation/core/kqUtils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTimer>

#include <deque>
#include <sys/stat.h>
#include <functional>

// The data-file workflow: start-up file, open, new, save as, password change, read-only files and
// the recently used files, with their dialogs driven through their own controls.
namespace
{
// Every helper and test reaches the same instance through this, so a file opened by one call stays
// open for the next until something closes it; cleanup closes it after each test.
TQvDBFileBase *DBFile()
{
    return TQvDBFileBase::GetInstance(true);
}

// The file as a plain database beside whatever the program holds open.
std::unique_ptr<TSQLiteDatabase> Raw(const QString &AFileName, const QString &AUserPassword, int AFlags)
{
    // A connection of its own, apart from DBFile(): the user password becomes the database
    // passphrase the same way, through MakeDatabasePassword and PassphraseOf. Tests pass ofNoLock
    // to read or alter a file the program holds open, and 0 to hold a lock as another program
    // would.
    auto db = std::make_unique<TSQLiteDatabase>();
    db->Open(AFileName, TkqSQLiteConnection::PassphraseOf(TQvDBFileBase::MakeDatabasePassword(AUserPassword)), AFlags);
    return db;
}

// Creates the file through the shared instance and closes it again, so the caller gets a valid
// data file on disk and DBFile() has nothing open. An empty APassword makes a file without a
// password.
QString NewClosedFile(const QString &APassword = QString())
{
    const QString name = KqTest::NewTempFileName();
    DBFile()->NewFile(name, APassword);
    DBFile()->Close();
    return name;
}

// TestPassword reports failure by throwing; any std::exception counts as not opening, so a false
// answer says nothing about why (wrong password, missing file or no data file).
bool OpensWith(const QString &AFileName, const QString &APassword)
{
    try
    {
        DBFile()->TestPassword(AFileName, APassword);
        return true;
    }
    catch (const std::exception &)
    {
        return false;
    }
}

// Host for the manager: it hands over the recent list, answers whether windows may close, and
// appends one Log entry per callback, so a Save As for example reads CanClose, SaveIntoCopy,
// BeforeClose, Opened <copy>.
class TTestClient : public IQvDBFileMgrClient
{
public:
    // The recent list the manager reads and updates; tests seed it with SetItems before
    // OpenStartupFile or OpenFile.
    TRecentFilesList Recent;
    QStringList Log;
    // Set false to make CanCloseFile refuse; the manager then opens and creates nothing and asks
    // for no file name.
    bool AllowClose = true;

    TRecentFilesList *GetRecentFilesList() override
    {
        return &Recent;
    }
    bool CanCloseFile() override
    {
        Log << QStringLiteral("CanClose");
        return AllowClose;
    }
    void BeforeCloseFile() override
    {
        Log << QStringLiteral("BeforeClose");
    }
    // What a window told to save during a save as writes, in the file open then.
    QString SavedIntoCopy;
    void SaveIntoCopy() override
    {
        Log << QStringLiteral("SaveIntoCopy");
        // Empty means the windows have nothing to save; otherwise the row goes in with id 9, so
        // ORDER BY C_ID puts it after ids 1 and 2 written earlier, giving 工作,家庭,窗口 in
        // saveAsAfterTheFolderWentKeepsEveryRecord.
        if (!SavedIntoCopy.isEmpty())
            DBFile()->GetConnection()->ExecSQL(
                QStringLiteral("INSERT INTO T_Category VALUES (9, 1, '%1')").arg(SavedIntoCopy));
    }
    void CopyNotMade() override
    {
        Log << QStringLiteral("CopyNotMade");
    }
    void FileOpened() override
    {
        // Records the name the shared file holds at the moment of the callback: after a Save As
        // that is the copy, after a failed one the original again.
        Log << QStringLiteral("Opened ") + DBFile()->GetFileName();
    }
    QWidget *GetOwnerForm() override
    {
        // Tests run without a main window, so no owner form is given.
        return nullptr;
    }
};

// Acts on modal dialogs as they come up: each step waits for a modal window of its class, acts
// on it and is done. Steps left over mean a dialog that should have come never did.
class TDialogDriver : public QObject
{
public:
    // Polls every 5 ms. QTimer events are delivered by whichever event loop runs, so the polls
    // keep coming while a modal dialog's own loop blocks the manager call under test.
    TDialogDriver()
    {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, &TDialogDriver::Poll);
        FTimer.start();
    }
    // Queues a step for a dialog of class T; steps are consumed strictly in queue order, one modal
    // window each. The static_cast is sound because Poll runs an action only after inherits()
    // matched the class.
    template <class T> void When(std::function<void(T *)> AAction)
    {
        FSteps.push_back({&T::staticMetaObject, [AAction](QWidget *AWidget) { AAction(static_cast<T *>(AWidget)); }});
    }
    int Pending() const
    {
        // Steps not yet consumed; cleanup requires zero, so every awaited dialog must really have
        // come.
        return int(FSteps.size());
    }
    // Class names of dialogs that came up without a step waiting for them (they were cancelled).
    QStringList Unexpected;

private:
    struct TStep
    {
        // Meta-object of the awaited class; its className is matched with QObject::inherits, so a
        // subclass of the awaited form matches too.
        const QMetaObject *Class;
        std::function<void(QWidget *)> Action;
    };
    void Poll()
    {
        // Nothing to do until a modal widget is up and shown; one seen before it is visible is
        // left for a later tick.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // A modal window that is not the front step's class is only cancelled if it is a
        // TkqBaseForm and stays for more than 200 counted ticks, about one second at 5 ms each;
        // then its class goes into Unexpected. Modal widgets of other kinds are never touched
        // here.
        if (FSteps.empty() || !modal->inherits(FSteps.front().Class->className()))
        {
            // A dialog nobody waits for would block the test run for good.
            if (auto *form = qobject_cast<TkqBaseForm *>(modal); form && ++FIdleTicks > 200)
            {
                FIdleTicks = 0;
                Unexpected << QString::fromLatin1(form->metaObject()->className());
                form->SetModalResult(mrCancel);
            }
            return;
        }
        // The step is copied and popped before its action runs: if the action starts a nested
        // event loop, a re-entrant poll already sees the following step at the front and this
        // action never runs twice.
        FIdleTicks = 0;
        const TStep step = FSteps.front();
        FSteps.pop_front();
        step.Action(modal);
    }
    QTimer FTimer;
    std::deque<TStep> FSteps;
    // Ticks counted while an unawaited form is up; reset when a step runs or a form is cancelled.
    int FIdleTicks = 0;
};

// Renders the widget with grab and saves it as a PNG under KqTest::ShotPath. The QVERIFY macros
// return from this helper only, but the failure is still recorded against the running test.
void Shot(QWidget *AWidget, const QString &AName)
{
    const QImage image = AWidget->grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(KqTest::ShotPath(AName + QStringLiteral(".png"))));
}

// Texts of every message box the scripted service recorded, in the order they were asked, so a
// test compares the whole sequence at once.
QStringList Texts(const TScriptedDialogService &ADialogs)
{
    QStringList texts;
    for (const TMessageBoxRequest &request : ADialogs.MessageBoxes)
        texts << request.Text;
    return texts;
}

// The question asked before a file whose folder went is closed.
QString GoneFileQuestion(const QString &AFileName)
{
    return QStringLiteral("文件 %1 所在的文件夹已被删除或移走，打开的数据现在只保存在程序中，关闭后就会丢失。\n\n"
                          "要先把数据另存为其他文件吗？")
        .arg(AFileName);
}

// The question asked before a file whose folder became read-only is closed.
QString ReadOnlyFolderQuestion(const QString &AFileName)
{
    return QStringLiteral(
               "文件 %1 所在的文件夹现在是只读的，修改不能再保存到该文件中。\n\n要先把数据另存为其他文件吗？")
        .arg(AFileName);
}

// A new file, open, in a folder of its own (AFolder), with a category only the file holds.
QString NewOpenFileWithACategory(const QString &APassword, QString &AFolder)
{
    // A folder of its own lets a test remove or lock it without touching other temp files; an
    // empty result tells the caller that mkpath failed.
    AFolder = KqTest::NewTempFileName(QStringLiteral("-gone"));
    if (!QDir().mkpath(AFolder))
        return QString();
    const QString name = AFolder + QStringLiteral("/数据.qvf");
    // The file stays open on the shared instance, and the row with id 1 is its only category,
    // which OpenFileCategory reads back.
    TQvDBFileBase::GetInstance()->NewFile(name, APassword);
    TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(
        QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
    return name;
}

// The category's name as the open file's connection reads it.
QString OpenFileCategory()
{
    // Reads C_Name of the first row; every caller holds exactly one category row, so the value is
    // that row's.
    return TQvDBFileBase::GetInstance()
        ->GetConnection()
        ->OpenReadOnly(QStringLiteral("SELECT C_Name FROM T_Category"))
        ->FieldByName(QStringLiteral("C_Name"))
        ->AsString();
}

// Message texts compared against what the scripted service recorded; they must match the manager's
// wording character for character.
const QString WrongPassword = QStringLiteral("密码不对，请重新输入。");
const QString Mismatch = QStringLiteral("密码与确认密码不一致。请重新输入。");
const QString NoHolidays =
    QStringLiteral("您已选择暂时不导入节假日。您可以随时在主界面单击菜单“工具->导入节日”来导入各种节假日。");
} // namespace

class TestQvDBFileMgr : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    std::unique_ptr<TTestClient> FClient;
    std::unique_ptr<TQvDBFileMgr> FMgr;
    std::unique_ptr<TDialogDriver> FDriver;
    QStringList FHolidayImports;

private slots:
    void initTestCase()
    {
        // Registers the data-file units once for the whole run; cleanupTestCase finalizes them
        // after the last test.
        RegisterDataFileUnits();
        // Qt's own buttons of the message boxes in the screenshots read "是" and "否".
        LoadQtChineseTranslations(QCoreApplication::instance());
        // Points the app folder at a fresh temp folder, so the options file and the demo file the
        // tests use live there and not in any real installation.
        TAppInfo::SetAppFolder(KqTest::NewTempFileName(QStringLiteral("-app")));
        QDir().mkpath(TAppInfo::GetAppFolder());
    }
    void init()
    {
        // Fresh objects for each test. The service is installed first so every box and file dialog
        // the manager raises goes through it; the manager keeps a raw pointer to the client, which
        // is why cleanup destroys the manager first.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FClient = std::make_unique<TTestClient>();
        FMgr = std::make_unique<TQvDBFileMgr>(FClient.get());
        FDriver = std::make_unique<TDialogDriver>();
        FHolidayImports.clear();
        // The holiday import reports success and records its owner's objectName, so a test can
        // tell whether the new-file form asked for the import and with itself as owner.
        TNewQvFileForm::SetHolidayImportDialog([this](QWidget *AOwner) {
            FHolidayImports << AOwner->objectName();
            return true;
        });
    }
    void cleanup()
    {
        // Both checks run before anything is torn down: a step left over means an awaited dialog
        // never came, a name in Unexpected means one came that no step waited for.
        QCOMPARE(FDriver->Pending(), 0);
        QCOMPARE(FDriver->Unexpected, QStringList());
        // Driver first so no poll acts during teardown; manager before client because the manager
        // holds the client and, as recentFilesLiveInTheOptionsFile shows, writes the recent list
        // to the options file when destroyed.
        FDriver.reset();
        FMgr.reset();
        FClient.reset();
        // Any file a test left open is closed, so the next test starts with nothing open on the
        // shared instance.
        DBFile()->Close();
        FDialogs.reset();
        TNewQvFileForm::SetHolidayImportDialog(nullptr);
        // Empties the stored recent list; the next manager reads it when constructed and so starts
        // with none.
        TOptions::GetInstance()->SaveRecentFiles({});
    }
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
    }

    void startupQuestionComesWhenTheInitialFileCannotBeOpened()
    {
        const QString broken = KqTest::NewTempFileName();
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Plain text, not a database, so opening it gives the invalid-file message.
            file.write(QByteArray("not a data file"));
        }
        // Seeding the recent list makes the broken file the one OpenStartupFile tries first.
        FClient->Recent.SetItems({broken});
        const QString created = KqTest::NewTempFileName();
        FDialogs->AnswerMessageBox(QMessageBox::Ok); // not a valid data file
        FDialogs->AnswerMessageBox(QMessageBox::No); // the start-up question
        FDialogs->AnswerFileDialog(QString());       // the open-or-new dialog cancelled
        FDialogs->AnswerMessageBox(QMessageBox::No); // asked again
        FDialogs->AnswerFileDialog(created);         // a name that does not exist yet
        // The new-file form starts with the name from the open-or-new dialog and focus on the
        // password. Unchecking the holiday import makes the manager add the NoHolidays notice as
        // the last message.
        FDriver->When<TNewQvFileForm>([&](TNewQvFileForm *AForm) {
            QCOMPARE(AForm->edtLocation->text(), created);
            QCOMPARE(AForm->focusWidget(), AForm->edtPassword);
            AForm->chkImportHolidays->setChecked(false);
            QTest::mouseClick(AForm->btnOK, Qt::LeftButton);
        });
        QVERIFY(FMgr->OpenStartupFile());

        const QString product = TAppInfo::GetProductName();
        const QString question = QStringLiteral("要退出程序还是打开或新建其他%1文件？\n\n单击“是”直接退出程序；\n"
                                                "单击“否”打开或新建其他%1文件。")
                                     .arg(product);
        // Four texts: the invalid-file message, the start-up question twice (it was answered No
        // both times), then the notice about holidays not imported.
        QCOMPARE(Texts(*FDialogs), QStringList({QStringLiteral("%1 不是一个有效的%2文件。").arg(broken, product),
                                                question, question, NoHolidays}));
        QCOMPARE(FDialogs->MessageBoxes.at(1).DefaultButton, QMessageBox::No);
        QCOMPARE(FDialogs->FileDialogs.size(), 2);
        QCOMPARE(FDialogs->FileDialogs.at(0).Caption, QStringLiteral("打开或新建"));
        // The open-or-new dialog accepts a name that does not exist yet, so it asks nothing about
        // overwriting.
        QVERIFY(!FDialogs->FileDialogs.at(0).ConfirmOverwrite);
        QCOMPARE(DBFile()->GetFileName(), created);
        // The created file goes to the top; the broken file stays second in the recent list.
        QCOMPARE(FClient->Recent.Items(), QStringList({created, broken}));

        // The question's box as the user sees it.
        TMessageBoxRequest request = FDialogs->MessageBoxes.at(1);
        // The recorded request is rebuilt into a real box only for the screenshot; it is shown,
        // never executed.
        auto box = TQtDialogService::BuildMessageBox(request);
        box->show();
        Shot(box.get(), QStringLiteral("startup-question"));
    }

    void quittingAtTheStartupQuestionOpensNothing()
    {
        const QString missing = KqTest::NewTempFileName();
        FClient->Recent.SetItems({missing});
        // The missing recent file is said to be gone, then the new-file dialog offers its name; the
        // user cancels.
        FDriver->When<TNewQvFileForm>([&missing](TNewQvFileForm *AForm) {
            QCOMPARE(AForm->edtLocation->text(), missing);
            AForm->btnCancel->click();
        });
        // OK for the warning that the recent file is missing, then Yes to the start-up question,
        // which quits, so OpenStartupFile returns false.
        FDialogs->AnswerMessageBox(QMessageBox::Ok);
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(!FMgr->OpenStartupFile());
        QVERIFY(!DBFile()->IsOpen());
        // Only two boxes: the cancelled new-file form adds no message of its own.
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Warning);
        // The warning gives the name with native separators, so the expected text is built with
        // QDir::toNativeSeparators.
        QVERIFY2(FDialogs->MessageBoxes.at(0).Text.startsWith(
                     QStringLiteral("上次使用的文件 %1 不存在，").arg(QDir::toNativeSeparators(missing))),
                 qPrintable(FDialogs->MessageBoxes.at(0).Text));
        QVERIFY(FDialogs->MessageBoxes.at(1).Text.startsWith(QStringLiteral("要退出程序还是打开或新建")));
        // Cancelling the new-file dialog leaves no file behind.
        QVERIFY(!QFileInfo::exists(missing));
    }

    void firstStartOpensACopyOfTheDemoFile()
    {
        const QString demo = TAppInfo::GetDemoDataFileName();
        // Starts without a demo file so the one made here is a fresh data file without a password.
        QFile::remove(demo);
        DBFile()->NewFile(demo, QString());
        DBFile()->Close();
        // The demo file is read-only, yet the copy opened from it must be writable.
        QVERIFY(TFileUtils::SetFileReadOnly(demo, true));
        const QString copy = TQvDBFileMgr::GetDemoCopyFileName();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("复件 Demo.qvf"));

        // The recent list is empty after cleanup, so the start falls back to the demo: a copy of
        // it is opened, not the read-only demo itself.
        QVERIFY(FMgr->OpenStartupFile());
        QCOMPARE(DBFile()->GetFileName(), copy);
        QVERIFY(!IsFileReadOnly(copy));
        DBFile()->Close();

        // An existing copy is opened as it is: this one now needs a password, so the password
        // dialog shows that it was not replaced by the demo file again.
        QFile::remove(copy);
        // Replacing the copy by a file with a password makes a second copying visible: the login
        // step only matches if the existing copy is opened as it is.
        DBFile()->NewFile(copy, QStringLiteral("mine"));
        DBFile()->Close();
        FClient->Recent.SetItems({});
        FDriver->When<TLoginForm>([](TLoginForm *AForm) {
            AForm->edtPassword->setText(QStringLiteral("mine"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->OpenStartupFile());
        QCOMPARE(DBFile()->GetFileName(), copy);
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("mine"));
        DBFile()->Close();
        QFile::remove(copy);
        // Read-only is cleared first so the demo file can be removed and the next run starts over.
        TFileUtils::SetFileReadOnly(demo, false);
        QFile::remove(demo);
    }

    // Without a holiday import in the program, the new-file dialog offers none and speaks of none.
    void newFileWithoutHolidayImportOffersNone()
    {
        // With no import dialog registered the checkbox must be hidden and no notice about
        // holidays shown, so Texts stays empty.
        TNewQvFileForm::SetHolidayImportDialog(nullptr);
        const QString name = KqTest::NewTempFileName();
        FDialogs->AnswerFileDialog(name);
        FDriver->When<TNewQvFileForm>([&](TNewQvFileForm *AForm) {
            // isVisibleTo(AForm) asks whether the checkbox would show within the form, apart from
            // whether the form is on screen.
            QVERIFY(!AForm->chkImportHolidays->isVisibleTo(AForm));
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->edtConfirmPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->NewFile());
        QCOMPARE(DBFile()->GetFileName(), name);
        QCOMPARE(Texts(*FDialogs), QStringList());
        QVERIFY(FHolidayImports.isEmpty());
    }

    void newFileWithOrWithoutPassword_data()
    {
        // Both rows combine a password choice with the checkbox: the empty password imports
        // holidays, the other skips them and so also expects the NoHolidays notice.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("importHolidays");
        QTest::newRow("no password, holidays") << QString() << true;
        QTest::newRow("password, no holidays") << QStringLiteral("Secret1") << false;
    }
    void newFileWithOrWithoutPassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, importHolidays);
        const QString name = KqTest::NewTempFileName();
        FDialogs->AnswerFileDialog(name);
        FDriver->When<TNewQvFileForm>([&](TNewQvFileForm *AForm) {
            // Opened without a name, the dialog asked for one at once.
            QCOMPARE(AForm->edtLocation->text(), name);
            QVERIFY(AForm->edtLocation->isReadOnly());
            QCOMPARE(AForm->edtPassword->echoMode(), QLineEdit::Password);
            QCOMPARE(AForm->edtPassword->maxLength(), DBFile()->GetMaxUserPasswordLength());
            AForm->edtPassword->setText(password);
            // A confirmation one letter longer must bring the Mismatch warning while the form
            // stays open and no file appears on disk.
            AForm->edtConfirmPassword->setText(password + QStringLiteral("x"));
            AForm->chkImportHolidays->setChecked(importHolidays);
            // The screenshot is taken only in the password row, so one image is saved per run.
            if (!password.isEmpty())
                Shot(AForm, QStringLiteral("new-file"));
            AForm->btnOK->click();
            // Confirmation differs: the dialog stays, nothing is created.
            QVERIFY(AForm->isVisible());
            QVERIFY(!QFileInfo::exists(name));
            AForm->edtConfirmPassword->setText(password);
            AForm->btnOK->click();
        });
        // NewFile without a name asks the file dialog for one when the form opens; the queued
        // answer is name.
        QVERIFY(FMgr->NewFile());

        QCOMPARE(FDialogs->FileDialogs.size(), 1);
        QCOMPARE(FDialogs->FileDialogs.at(0).Caption, QStringLiteral("新建"));
        // The save dialog handles the overwrite question itself and carries qvf as its default
        // suffix.
        QVERIFY(FDialogs->FileDialogs.at(0).ConfirmOverwrite);
        QCOMPARE(FDialogs->FileDialogs.at(0).DefaultSuffix, QStringLiteral("qvf"));
        QStringList expected{Mismatch};
        if (!importHolidays)
            expected << NoHolidays;
        QCOMPARE(Texts(*FDialogs), expected);
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Warning);
        // The import callback ran only with the box checked, once, with the form as its owner.
        QCOMPARE(FHolidayImports, importHolidays ? QStringList{QStringLiteral("NewQvFileForm")} : QStringList());
        // Nothing was open before, so a new file is just one CanClose check and one Opened
        // callback, with no BeforeClose.
        QCOMPARE(FClient->Log, QStringList({QStringLiteral("CanClose"), QStringLiteral("Opened ") + name}));
        QCOMPARE(FClient->Recent.Items(), QStringList{name});
        DBFile()->Close();
        // Protection follows the password: an empty one gives an unprotected file, and OpensWith
        // with the same, possibly empty, password succeeds.
        QCOMPARE(DBFile()->IsPasswordProtected(name), !password.isEmpty());
        QVERIFY(OpensWith(name, password));
    }

    void newFileNeedsALocationAndNeverReplacesAFileInUse()
    {
        const QString open = NewClosedFile();
        // Keeping this file open on the shared instance is what makes it unusable as a target.
        DBFile()->Open(open, QString());
        // Bytes of the open file before the attempts, for the size check at the end.
        const QByteArray before = [&] {
            QFile file(open);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        // No file-dialog answer is queued, so the name asked for when the form opens comes back
        // empty.
        FDriver->When<TNewQvFileForm>([&](TNewQvFileForm *AForm) {
            // The save dialog was cancelled: the location stays empty.
            QVERIFY(AForm->edtLocation->text().isEmpty());
            AForm->btnOK->click();
            QVERIFY(AForm->isVisible());
            // The open file (locked) chosen as the target.
            FDialogs->AnswerFileDialog(open);
            AForm->btnBrowse->click();
            QVERIFY(AForm->edtLocation->text().isEmpty());
            AForm->btnCancel->click();
        });
        QVERIFY(!FMgr->NewFile());
        // Two warnings in order: OK without a location, then the refused target picked with
        // Browse.
        QCOMPARE(Texts(*FDialogs), QStringList({QStringLiteral("请先指定要新建的文件位置。"),
                                                QStringLiteral("文件 %1 正被其他程序打开，不能被覆盖。").arg(open)}));
        QCOMPARE(DBFile()->GetFileName(), open);
        // The open file was never closed by the failed attempts: no BeforeClose in the log.
        QVERIFY(!FClient->Log.contains(QStringLiteral("BeforeClose")));

        // Given as the dialog's name, the check at OK refuses it too.
        FDialogs->MessageBoxes.clear();
        // This time the name comes as NewFile's argument, so no dialog is asked when the form
        // opens; the check runs only at OK, which leaves focus on Browse for picking another
        // place.
        FDriver->When<TNewQvFileForm>([&](TNewQvFileForm *AForm) {
            AForm->btnOK->click();
            QVERIFY(AForm->isVisible());
            QCOMPARE(AForm->focusWidget(), AForm->btnBrowse);
            AForm->btnCancel->click();
        });
        QVERIFY(!FMgr->NewFile(open));
        QCOMPARE(Texts(*FDialogs), QStringList{QStringLiteral("文件 %1 正被其他程序打开，不能被覆盖。").arg(open)});
        DBFile()->Close();
        QFile file(open);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file still has content of its old size, so nothing replaced or truncated it.
        QCOMPARE(file.size() > 0, true);
        QCOMPARE(file.readAll().size(), before.size());
    }

    void openAsksForThePasswordUntilItIsRight()
    {
        // The file's password is Right with a capital R.
        const QString name = NewClosedFile(QStringLiteral("Right"));
        FDriver->When<TLoginForm>([&](TLoginForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("密码"));
            // The prompt names the file without its folder.
            QCOMPARE(AForm->lblPrompt->text(),
                     QStringLiteral("请输入文件 %1 的密码。").arg(QFileInfo(name).fileName()));
            QCOMPARE(AForm->edtPassword->echoMode(), QLineEdit::Password);
            // right in lower case is refused: passwords compare case by case, and the form stays
            // open with the refused text selected for retyping.
            AForm->edtPassword->setText(QStringLiteral("right"));
            Shot(AForm, QStringLiteral("login"));
            AForm->btnOK->click();
            QVERIFY(AForm->isVisible());
            QCOMPARE(AForm->edtPassword->selectedText(), QStringLiteral("right"));
            AForm->edtPassword->setText(QStringLiteral("Right"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->OpenFile(name));
        QCOMPARE(Texts(*FDialogs), QStringList{WrongPassword});
        // A refused password is a warning.
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Warning);
        auto box = TQtDialogService::BuildMessageBox(FDialogs->MessageBoxes.at(0));
        box->show();
        Shot(box.get(), QStringLiteral("wrong-password"));
        QCOMPARE(DBFile()->GetFileName(), name);
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("Right"));
        // Only an open through the manager adds the file to the recent list.
        QCOMPARE(FClient->Recent.Items(), QStringList{name});

        // Cancelling the password dialog leaves the open file alone.
        const QString other = NewClosedFile(QStringLiteral("x"));
        // Reopened directly so there is an open file whose state the cancelled open of other must
        // keep.
        DBFile()->Open(name, QStringLiteral("Right"));
        FDriver->When<TLoginForm>([](TLoginForm *AForm) { AForm->btnCancel->click(); });
        QVERIFY(!FMgr->OpenFile(other));
        QCOMPARE(DBFile()->GetFileName(), name);
    }

    // The file went while its password was asked for: the dialog closes on OK and the open says
    // why, instead of calling every password wrong for ever.
    void aFileGoneWhileItsPasswordIsAskedIsNotAWrongPassword()
    {
        const QString name = NewClosedFile(QStringLiteral("pw"));
        FDriver->When<TLoginForm>([&](TLoginForm *AForm) {
            // The file is removed while the login form is up, so the password check at OK meets a
            // missing file.
            QVERIFY(QFile::remove(name));
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        // One OK for the single critical message; a wrong-password warning would be a second box
        // and break the count.
        FDialogs->AnswerMessageBox(QMessageBox::Ok);
        QVERIFY(!FMgr->OpenFile(name));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY2(Texts(*FDialogs).at(0).startsWith(QStringLiteral("不能打开文件 %1。").arg(name)),
                 qPrintable(Texts(*FDialogs).at(0)));
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Critical);
        QVERIFY(!DBFile()->IsOpen());
        QVERIFY(!QFileInfo::exists(name));
    }

    void aFileNotClosedNormallyIsRepairedAfterTheRightPassword()
    {
        const QString name = NewClosedFile(QStringLiteral("pw"));
        // Clearing C_CloseOK through a no-lock raw connection marks the file as not closed
        // normally, which the next open must notice.
        Raw(name, QStringLiteral("pw"), TSQLiteDatabase::ofNoLock)
            ->ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = 0"));
        // Wrong then right in one step: the wrong-password warning comes between the two clicks
        // and takes the first queued OK.
        FDriver->When<TLoginForm>([](TLoginForm *AForm) {
            AForm->edtPassword->setText(QStringLiteral("bad"));
            AForm->btnOK->click();
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        FDialogs->AnswerMessageBox(QMessageBox::Ok);
        // Yes answers the repair question, whose default button is Yes as well.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(FMgr->OpenFile(name));
        QCOMPARE(
            Texts(*FDialogs),
            QStringList({WrongPassword, QStringLiteral("文件 %1 在上次打开后未正常关闭。修复此文件吗？").arg(name)}));
        QCOMPARE(FDialogs->MessageBoxes.at(1).DefaultButton, QMessageBox::Yes);
        QCOMPARE(DBFile()->GetFileName(), name);
    }

    // A start derives the key of each password tried once: the probe that finds whether the file
    // has a password hands its key to the open that follows, also after a wrong password.
    void aStartDerivesTheKeyOfEachPasswordOnce_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("derivations");
        // A password that does not open the file is tried at the tests' low cost and at the
        // program's own: two derivations here (the probe with no password is one such).
        QTest::newRow("no password") << QString() << QStringList() << 1;
        // Worked numbers: on a protected file the probe with no password fails, 2, and pw opens
        // it, 1, so 3. With bad first: 2 + 2 + 1 = 5. An unprotected file opens on the probe
        // itself: 1.
        QTest::newRow("password") << QStringLiteral("pw") << QStringList{QStringLiteral("pw")} << 2 + 1;
        QTest::newRow("a wrong one first")
            << QStringLiteral("pw") << QStringList{QStringLiteral("bad"), QStringLiteral("pw")} << 2 + 2 + 1;
    }
    void aStartDerivesTheKeyOfEachPasswordOnce()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, typed);
        QFETCH(int, derivations);
        const QString name = NewClosedFile(password);
        FClient->Recent.SetItems({name});
        // Without a password no login form comes, so no step is queued.
        if (!typed.isEmpty())
        {
            FDriver->When<TLoginForm>([typed](TLoginForm *AForm) {
                for (const QString &text : typed)
                {
                    AForm->edtPassword->setText(text);
                    AForm->btnOK->click();
                }
            });
            // Each password typed before the last is wrong and brings one warning to answer:
            // typed.size() - 1 of them, one for bad then pw.
            for (int i = 1; i < typed.size(); ++i)
                FDialogs->AnswerMessageBox(QMessageBox::Ok);
        }
        // Counts derivations over the whole start, from the recent list to the open file.
        const int before = TKeyDerivation::DerivationCount();
        QVERIFY(FMgr->OpenStartupFile());
        QCOMPARE(TKeyDerivation::DerivationCount() - before, derivations);
        QCOMPARE(DBFile()->GetFileName(), name);
        QCOMPARE(DBFile()->GetPassword(), password);
        // The open file works: it reads and writes.
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = 0"));
    }

    // Each kind of file that is no data file says why, with the error icon; a password is asked
    // only for a file that may be one under another password.
    void eachBadFileSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        // An empty message means no box at all: the file is taken as one with an unknown password
        // and the login form is cancelled.
        QTest::addColumn<QString>("message");
        const QString cannotOpen = QStringLiteral("不能打开文件 %1。\n可能原因是：\n");
        const QString invalid = QStringLiteral("%1 不是一个有效的个人信息管家文件。");
        QTest::newRow("folder") << "folder" << cannotOpen + QStringLiteral("%1 不是一个文件。");
        QTest::newRow("FIFO") << "fifo" << cannotOpen + QStringLiteral("%1 不是一个文件。");
        QTest::newRow("unreadable") << "unreadable" << cannotOpen + QStringLiteral("没有读取文件 %1 的权限。");
        QTest::newRow("4 KiB of text") << "text" << invalid;
        QTest::newRow("pages of zeros") << "zeros" << invalid;
        QTest::newRow("held by another program")
            << "in use" << cannotOpen + QStringLiteral("文件 %1 正被其他程序使用，不能打开。");
        QTest::newRow("random pages ask for a password") << "random" << QString();
    }
    void eachBadFileSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString name = KqTest::NewTempFileName();
        // Kept alive to the end of the test so its lock lasts through the manager's open.
        std::unique_ptr<TSQLiteDatabase> holder;
        // Writes AData as the whole file; a failed open ends only the lambda, through QVERIFY.
        const auto write = [&](const QByteArray &AData) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(AData);
        };
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(name));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        else if (kind == QLatin1String("unreadable"))
        {
            name = NewClosedFile();
            // Write-only for the owner: a valid data file that cannot be read.
            QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
        }
        else if (kind == QLatin1String("text"))
            write(QByteArray("姓名,电话\n张三,13800000000\n").repeated(200).left(4096));
        else if (kind == QLatin1String("zeros"))
            write(QByteArray(8192, '\0'));
        else if (kind == QLatin1String("in use"))
        {
            // Another program's lock, as another user account's copy of the program holds it.
            name = NewClosedFile();
            // Flags 0 opens with locking, holding the file the way another process would.
            holder = Raw(name, QString(), 0);
        }
        else if (kind == QLatin1String("random"))
        {
            // 4096 random bytes; the row's own name says such a file asks for a password, so the
            // queued step cancels the login.
            QByteArray bytes(4096, '\0');
            for (char &c : bytes)
                c = char(QRandomGenerator::global()->generate() & 0xFF);
            write(bytes);
            FDriver->When<TLoginForm>([](TLoginForm *AForm) { AForm->btnCancel->click(); });
        }
        // When the process cannot give up root's override of file permissions, as the skip message
        // says, the permission cases prove nothing, so the test is skipped.
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");
        QVERIFY(!FMgr->OpenFile(name));
        QVERIFY(!DBFile()->IsOpen());
        // The random case ends here: no box at all, only the cancelled login.
        if (message.isEmpty())
        {
            QCOMPARE(Texts(*FDialogs), QStringList());
            return;
        }
        QCOMPARE(Texts(*FDialogs), QStringList{message.arg(name)});
        // Every other kind gives a single message with the critical icon.
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Critical);
    }

    // A writable file in a folder that may not be written takes no change: it is offered as a
    // read-only file, with a writable copy in the documents folder.
    void aFileInAReadOnlyFolderIsOfferedAWritableCopy()
    {
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        // The data file is moved into its own folder, which is then made read and search only for
        // the owner (0500).
        QVERIFY(QFile::rename(NewClosedFile(), name));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Restores owner write on the folder at scope exit, also on failure or skip, so the temp
        // folder can be removed.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");
        // The expected copy name in the documents folder; removed first so an earlier run's copy
        // cannot already be there.
        const QString copy = QDir(TFileUtils::GetMyDocumentsFolder()).filePath(QStringLiteral("复件 数据.qvf"));
        QFile::remove(copy);
        FDialogs->AnswerFileDialog(copy);
        FDriver->When<TQueryOpenReadOnlyFileForm>([&](TQueryOpenReadOnlyFileForm *AForm) {
            QCOMPARE(AForm->lblPrompt->text(),
                     name + QStringLiteral("\n所在的文件夹是只读的，不能保存对该文件的修改。"));
            // Clearing the file's read-only attribute cannot help a read-only folder, so that
            // choice is disabled and the copy is preselected.
            QVERIFY(!AForm->rbRemoveReadOnly->isEnabled());
            QVERIFY(AForm->rbOpenCopy->isChecked());
            Shot(AForm, QStringLiteral("read-only-folder"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->OpenFile(name));
        // The copy goes where it can be written, proposed under the usual name.
        QCOMPARE(FDialogs->FileDialogs.size(), 1);
        // The file dialog was offered the proposed copy name, which the queued answer accepts.
        QCOMPARE(FDialogs->FileDialogs.at(0).FileName, copy);
        QCOMPARE(DBFile()->GetFileName(), copy);
        QVERIFY(!DBFile()->IsReadOnly());
        QCOMPARE(Texts(*FDialogs), QStringList());
        DBFile()->Close();
        QFile::remove(copy);
    }

    // A full disk: the file cannot take its close flag, so it is offered read-only, and a change
    // is refused in Chinese. A leftover copy of a stopped compaction that fills the disk goes at
    // the open, and the file opens as usual.
    void aFullDiskOffersAReadOnlyOpen()
    {
        const QString source = NewClosedFile(QStringLiteral("pw"));
        // The small disk gets room for the file plus 64 KiB; after Fill nothing is left for the
        // file to write its close flag.
        const qint64 size = QFileInfo(source).size();
        KqFileProbes::TSmallDisk disk(KqTest::NewTempFileName(QStringLiteral("-disk")), size + 64 * 1024);
        if (!disk.Mounted())
            QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here (%1)").arg(disk.Error())));
        const QString name = disk.Folder() + QStringLiteral("/满盘.qvf");
        QVERIFY(QFile::copy(source, name));
        // Fill takes all remaining space; the later removal of filler succeeds, so this call
        // writes a file by that name.
        QVERIFY(disk.Fill());

        FDriver->When<TLoginForm>([](TLoginForm *AForm) {
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        // Yes accepts the read-only open offered in the one question box.
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QVERIFY(FMgr->OpenFile(name));
        const QString full = QStringLiteral("磁盘空间已满，不能写入文件 %1。请腾出磁盘空间后再试。").arg(name);
        QCOMPARE(
            Texts(*FDialogs),
            QStringList{full + QStringLiteral(
                                   "\n\n要以只读方式打开文件 %1 吗？\n以只读方式打开时，对该文件的任何修改都不能保存。")
                                   .arg(name)});
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Question);
        QCOMPARE(DBFile()->GetFileName(), name);
        QVERIFY(DBFile()->IsReadOnly());
        // A write to the read-only file must throw the program's Exception with its own message.
        try
        {
            DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
            QFAIL("the read-only file took a row");
        }
        catch (const Exception &e)
        {
            QCOMPARE(e.Message(), QStringLiteral("文件 %1 是只读的，不能保存修改。").arg(name));
        }
        DBFile()->Close();

        // Answering No opens nothing.
        FDriver->When<TLoginForm>([](TLoginForm *AForm) {
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        // No declines the read-only open: OpenFile returns false and nothing is open.
        FDialogs->AnswerMessageBox(QMessageBox::No);
        QVERIFY(!FMgr->OpenFile(name));
        QVERIFY(!DBFile()->IsOpen());

        // The disk filled by what a stopped compaction left.
        QVERIFY(QFile::remove(disk.Folder() + QStringLiteral("/filler")));
        // Now the space is taken by a hidden leftover named after the data file with a .tmp
        // suffix; the open removes it, has room again and opens the file writable, asking nothing.
        QVERIFY(disk.Fill(QStringLiteral(".满盘.qvf.infokeeper-0123456789ab.tmp")));
        FDriver->When<TLoginForm>([](TLoginForm *AForm) {
            AForm->edtPassword->setText(QStringLiteral("pw"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->OpenFile(name));
        QVERIFY(!DBFile()->IsReadOnly());
        QVERIFY(!QFileInfo::exists(disk.Folder() + QStringLiteral("/.满盘.qvf.infokeeper-0123456789ab.tmp")));
        // Two boxes in all, both from the earlier opens (the Yes and the No); this third open
        // added none.
        QCOMPARE(Texts(*FDialogs).size(), 2);
        DBFile()->Close();
    }

    void openingTheOpenFileDoesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("same name") << "same";
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("dot-dot path") << "dotdot";
    }
    void openingTheOpenFileDoesNothing()
    {
        QFETCH(QString, how);
        const QString name = NewClosedFile();
        DBFile()->Open(name, QString());
        QString other = name;
        if (how == QLatin1String("link"))
        {
            other = KqTest::NewTempFileName();
            QVERIFY(QFile::link(name, other));
        }
        else if (how == QLatin1String("dotdot"))
            other = QFileInfo(name).absolutePath() + QStringLiteral("/../") + QFileInfo(name).dir().dirName() +
                    QLatin1Char('/') + QFileInfo(name).fileName();
        // For dotdot the path climbs out of the file's folder and back in, so /tmp/x/f.qvf becomes
        // /tmp/x/../x/f.qvf; all three spellings must count as the open file.
        QVERIFY(!FMgr->OpenFile(other));
        // The windows were asked whether they may close, yet nothing closed: the same-file check
        // follows CanClose and ends with no BeforeClose and no message.
        QCOMPARE(FClient->Log, QStringList{QStringLiteral("CanClose")});
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        FDialogs->AnswerFileDialog(other);
        // Save As onto the open file itself is refused too, without closing anything.
        QVERIFY(!FMgr->SaveAs());
        QVERIFY(!FClient->Log.contains(QStringLiteral("BeforeClose")));
        QCOMPARE(DBFile()->GetFileName(), name);
    }

    void namesDifferingInLetterCaseAreTwoFiles()
    {
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-case"));
        QDir().mkpath(folder);
        const QString lower = folder + QStringLiteral("/data.qvf");
        const QString upper = folder + QStringLiteral("/DATA.qvf");
        DBFile()->NewFile(lower, QString());
        // Letter case is significant in names: data.qvf and DATA.qvf are two files, while a ./ in
        // the path names the same one.
        QVERIFY(!IsSameDataFile(lower, upper));
        QVERIFY(IsSameDataFile(lower, folder + QStringLiteral("/./data.qvf")));
        // Save As to the other name copies the file instead of doing nothing.
        FDialogs->AnswerFileDialog(upper);
        // Save As to the upper-case name makes a real copy and switches to it; the lower-case file
        // remains.
        QVERIFY(FMgr->SaveAs());
        QCOMPARE(DBFile()->GetFileName(), upper);
        QVERIFY(QFileInfo::exists(lower));
    }

    void saveAsCopiesAndOpensTheCopyWithTheSamePassword_data()
    {
        // The target is either a new name or an existing file with another password, which the
        // copy replaces.
        QTest::addColumn<bool>("replace");
        QTest::newRow("new name") << false;
        QTest::newRow("an existing file") << true;
    }
    void saveAsCopiesAndOpensTheCopyWithTheSamePassword()
    {
        QFETCH(bool, replace);
        const QString name = NewClosedFile(QStringLiteral("pw"));
        const QString target = replace ? NewClosedFile(QStringLiteral("other")) : KqTest::NewTempFileName();
        DBFile()->Open(name, QStringLiteral("pw"));
        FDialogs->AnswerFileDialog(target);
        QVERIFY(FMgr->SaveAs());
        QCOMPARE(FDialogs->FileDialogs.at(0).Caption, QStringLiteral("另存为"));
        // The file dialog handles the overwrite question, so no message box is asked even when
        // target already exists.
        QVERIFY(FDialogs->FileDialogs.at(0).ConfirmOverwrite);
        // Windows save into the copy before the original closes; only then is the client told the
        // copy is open.
        QCOMPARE(FClient->Log, QStringList({QStringLiteral("CanClose"), QStringLiteral("SaveIntoCopy"),
                                            QStringLiteral("BeforeClose"), QStringLiteral("Opened ") + target}));
        QCOMPARE(DBFile()->GetFileName(), target);
        // The copy keeps pw, not the replaced file's other.
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("pw"));
        QVERIFY(!IsFileReadOnly(target));
        // Only the copy is in the recent list: name was opened directly, not through the manager.
        QCOMPARE(FClient->Recent.Items(), QStringList{target});
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // The folder of the open file is removed from outside. A save says so; Save As writes every
    // record the open file holds into the new file, with its password, and goes on with it.
    void saveAsAfterTheFolderWentKeepsEveryRecord()
    {
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-gone"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/数据.qvf");
        DBFile()->NewFile(name, QStringLiteral("pw"));
        // The pointer is kept across the folder's removal to show that the same connection refuses
        // writes afterwards.
        TkqConnectionBase *connection = DBFile()->GetConnection();
        connection->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        connection->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (2, 1, '家庭')"));
        // Removed from outside while open; the rows written so far are still held by the program,
        // as the copy's contents prove below.
        QVERIFY(QDir(folder).removeRecursively());
        try
        {
            connection->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (3, 1, '朋友')"));
            QFAIL("a file whose folder is gone took a row");
        }
        catch (const Exception &e)
        {
            QCOMPARE(e.Message(),
                     QStringLiteral("文件 %1 所在的文件夹已被删除或移走，修改不能再保存到该文件中。可以用“文件”"
                                    "菜单中的“另存为”把数据保存到其他位置。")
                         .arg(name));
        }

        // A window told to save writes its record into the copy, once the copy is written.
        FClient->SavedIntoCopy = QStringLiteral("窗口");
        // Expected ids in the copy: 1 and 2 from before the removal plus 9 from SaveIntoCopy; row
        // 3 was refused, so its later insert into the copy cannot collide.
        const QString target = KqTest::NewTempFileName();
        FDialogs->AnswerFileDialog(target);
        QVERIFY(FMgr->SaveAs());
        QCOMPARE(Texts(*FDialogs), QStringList());
        QCOMPARE(FClient->Log, QStringList({QStringLiteral("CanClose"), QStringLiteral("SaveIntoCopy"),
                                            QStringLiteral("BeforeClose"), QStringLiteral("Opened ") + target}));
        QCOMPARE(DBFile()->GetFileName(), target);
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("pw"));
        // group_concat over an ordered subquery gives one string to compare, ids 1, 2, 9 in that
        // order.
        QCOMPARE(DBFile()
                     ->GetConnection()
                     ->OpenReadOnly(QStringLiteral("SELECT group_concat(C_Name, ',') AS Names FROM "
                                                   "(SELECT C_Name FROM T_Category ORDER BY C_ID)"))
                     ->FieldByName(QStringLiteral("Names"))
                     ->AsString(),
                 QStringLiteral("工作,家庭,窗口"));
        // The copy takes changes and is closed normally.
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (3, 1, '朋友')"));
        DBFile()->Close();
        // The password carried over: pw opens the copy, no password does not.
        QVERIFY(OpensWith(target, QStringLiteral("pw")));
        QVERIFY(!OpensWith(target, QString()));
        // No temporary files matching .*.tmp* remain beside the copy, hidden ones included.
        QCOMPARE(
            QDir(QFileInfo(target).absolutePath()).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    // The folder of the open file went: before the program ends, Save As is offered. "是" writes
    // the copy and goes on with it, "否" goes on without, "取消" stays. A file that is still there
    // asks nothing.
    void aGoneFileIsOfferedSaveAsBeforeTheEnd_data()
    {
        // answer is a QMessageBox::StandardButton stored as int for the data table; goesOn is what
        // QuerySaveGoneFile must return.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("是") << int(QMessageBox::Yes) << true;
        QTest::newRow("否") << int(QMessageBox::No) << true;
        QTest::newRow("取消") << int(QMessageBox::Cancel) << false;
    }
    void aGoneFileIsOfferedSaveAsBeforeTheEnd()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QString folder;
        const QString name = NewOpenFileWithACategory(QStringLiteral("pw"), folder);
        QVERIFY(!name.isEmpty());
        // While the folder exists nothing is asked and the answer is to go on.
        QVERIFY(FMgr->QuerySaveGoneFile());
        QCOMPARE(Texts(*FDialogs), QStringList());

        QVERIFY(QDir(folder).removeRecursively());
        const QString target = KqTest::NewTempFileName();
        const bool saved = answer == QMessageBox::Yes;
        // One answer for the gone-file question; only Yes needs a file name, for the Save As it
        // starts.
        FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        if (saved)
            FDialogs->AnswerFileDialog(target);
        QCOMPARE(FMgr->QuerySaveGoneFile(), goesOn);
        QCOMPARE(Texts(*FDialogs), QStringList{GoneFileQuestion(name)});
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Question);
        // Yes leaves the copy open; No and Cancel leave the gone file open.
        QCOMPARE(DBFile()->GetFileName(), saved ? target : name);
        QCOMPARE(FDialogs->FileDialogs.size(), saved ? 1 : 0);
        if (saved)
            QCOMPARE(OpenFileCategory(), QStringLiteral("工作"));
        else
            // What the end then does: the file cannot take its close flag.
            QVERIFY_THROWS_EXCEPTION(Exception, DBFile()->Close());
    }

    // Opening another file closes the open one: one whose folder went is offered Save As first, as
    // on the way out, instead of closing with what only the program held.
    void openingAnotherFileOffersSaveAsForAGoneFile_data()
    {
        // The same three rows: Yes, No, Cancel.
        aGoneFileIsOfferedSaveAsBeforeTheEnd_data();
    }
    void openingAnotherFileOffersSaveAsForAGoneFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        const QString other = NewClosedFile();
        QString folder;
        // No password this time, so the raw read of the copy below can use an empty one.
        const QString name = NewOpenFileWithACategory(QString(), folder);
        QVERIFY(!name.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());

        const QString target = KqTest::NewTempFileName();
        const bool saved = answer == QMessageBox::Yes;
        FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        if (saved)
            FDialogs->AnswerFileDialog(target);
        // Yes and No go on to open other; Cancel keeps the gone file open and returns false.
        QCOMPARE(FMgr->OpenFile(other), goesOn);
        QCOMPARE(Texts(*FDialogs), QStringList{GoneFileQuestion(name)});
        QCOMPARE(DBFile()->GetFileName(), goesOn ? other : name);
        // The copy exists only when Yes wrote it.
        QCOMPARE(QFileInfo::exists(target), saved);
        if (saved)
            QCOMPARE(Raw(target, QString(), TSQLiteDatabase::ofNoLock)
                         ->SelectValue(QStringLiteral("SELECT C_Name FROM T_Category"))
                         .toString(),
                     QStringLiteral("工作"));
        if (goesOn)
            return;
        // Still open: the user can save it as a copy now.
        QCOMPARE(OpenFileCategory(), QStringLiteral("工作"));
        // What the end then does: the file cannot take its close flag.
        QVERIFY_THROWS_EXCEPTION(Exception, DBFile()->Close());
    }

    // The open file and its folder became read-only (a file 444 in a folder 555): no change can be
    // saved into it any more. Every way that closes it offers Save As first, as for a folder that
    // went: "是" writes the copy and goes on with it, "否" goes on without, "取消" stays. Whatever
    // is chosen, the file left behind is closed normally (it opens again without a repair) and no
    // message says its close failed. A file opened read-only asks nothing.
    void aFileWhoseFolderBecameReadOnlyIsOfferedSaveAs_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        // Cases: quitting with each answer, opening another file with Yes and No, a new file with
        // Yes, a password change with Yes and Cancel.
        QTest::newRow("退出, 是") << "退出" << int(QMessageBox::Yes);
        QTest::newRow("退出, 否") << "退出" << int(QMessageBox::No);
        QTest::newRow("退出, 取消") << "退出" << int(QMessageBox::Cancel);
        QTest::newRow("打开, 是") << "打开" << int(QMessageBox::Yes);
        QTest::newRow("打开, 否") << "打开" << int(QMessageBox::No);
        QTest::newRow("新建, 是") << "新建" << int(QMessageBox::Yes);
        QTest::newRow("更改密码, 是") << "更改密码" << int(QMessageBox::Yes);
        QTest::newRow("更改密码, 取消") << "更改密码" << int(QMessageBox::Cancel);
    }
    void aFileWhoseFolderBecameReadOnlyIsOfferedSaveAs()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        const QString other = NewClosedFile();
        QString folder;
        const QString name = NewOpenFileWithACategory(QStringLiteral("pw"), folder);
        QVERIFY(!name.isEmpty());
        // Restores owner rights on the folder (0700) and the file (0600) at scope exit so the temp
        // tree can be removed whatever happens.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        // File 0444 and folder 0555, the read-only state the test's comment describes.
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        KqFileProbes::TPermissionsBind permissions;
        if (!permissions.Binds())
            QSKIP("root's override of file permissions cannot be given up here");

        const QString target = KqTest::NewTempFileName();
        const QString created = KqTest::NewTempFileName();
        const bool saved = answer == QMessageBox::Yes;
        // Every answer but Cancel continues the action that closes the file.
        const bool goesOn = answer != QMessageBox::Cancel;
        FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        if (saved)
            FDialogs->AnswerFileDialog(target);
        bool result = false;
        if (way == QStringLiteral("退出"))
            result = FMgr->QuerySaveGoneFile();
        else if (way == QStringLiteral("打开"))
            result = FMgr->OpenFile(other);
        else if (way == QStringLiteral("新建"))
        {
            // The new file is created with the holiday box checked, so no notice about holidays
            // adds a second message.
            FDriver->When<TNewQvFileForm>([](TNewQvFileForm *AForm) {
                AForm->chkImportHolidays->setChecked(true);
                AForm->btnOK->click();
            });
            result = FMgr->NewFile(created);
        }
        else
        {
            // With Cancel the password form never opens, so no step is queued; one left over would
            // fail cleanup.
            if (goesOn)
                FDriver->When<TChangePasswordForm>([](TChangePasswordForm *AForm) {
                    AForm->edtOldPassword->setText(QStringLiteral("pw"));
                    AForm->edtNewPassword->setText(QStringLiteral("new"));
                    AForm->edtConfirmPassword->setText(QStringLiteral("new"));
                    AForm->btnOK->click();
                });
            result = FMgr->ChangePassword();
        }
        // Cancel makes every way return false; any other answer returns true.
        QCOMPARE(result, goesOn);
        // The question alone: nothing about closing the file left behind.
        QCOMPARE(Texts(*FDialogs), QStringList{ReadOnlyFolderQuestion(name)});
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Question);
        QCOMPARE(FDialogs->FileDialogs.size(), saved ? 1 : 0);
        // The file open now: other after going on to open it, the created one after 新建, the copy
        // after any other Yes, otherwise the read-only file itself.
        QString open = name;
        if (way == QStringLiteral("打开") && goesOn)
            open = other;
        else if (way == QStringLiteral("新建"))
            open = created;
        else if (saved)
            open = target;
        QCOMPARE(DBFile()->GetFileName(), open);
        // What the end then does: the open file closes without an error, the read-only one too.
        DBFile()->Close();
        // Only the data file remains in the read-only folder, no other file, hidden or not.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("数据.qvf")});
        if (saved)
        {
            // The copy is checked by a read-only open; after a password change it needs the new
            // password, otherwise still pw.
            DBFile()->OpenReadOnly(target,
                                   way == QStringLiteral("更改密码") ? QStringLiteral("new") : QStringLiteral("pw"));
            QCOMPARE(OpenFileCategory(), QStringLiteral("工作"));
            DBFile()->Close();
        }

        // Closed normally (a read-only open refuses a file that was not), it opens read-only there,
        // is asked nothing and closes as it is.
        FDialogs->MessageBoxes.clear();
        // A read-only open refuses a file not closed normally, so this open succeeding shows the
        // file left behind was closed normally.
        DBFile()->OpenReadOnly(name, QStringLiteral("pw"));
        QCOMPARE(OpenFileCategory(), QStringLiteral("工作"));
        // A file opened read-only is not offered Save As: no box.
        QVERIFY(FMgr->QuerySaveGoneFile());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        DBFile()->Close();
    }

    // A copy that cannot be written (its folder is missing) leaves the open file open, and the
    // windows come back to it.
    void saveAsThatCannotWriteTheCopyLeavesTheFileOpen()
    {
        const QString name = NewClosedFile();
        DBFile()->Open(name, QString());
        // A path inside a folder that was never made, so the copy cannot be written.
        const QString target = KqTest::NewTempFileName(QStringLiteral("-missing")) + QStringLiteral("/副本.qvf");
        FDialogs->AnswerFileDialog(target);
        QVERIFY(!FMgr->SaveAs());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.startsWith(
            QStringLiteral("不能复制文件 %1 到 %2。\n可能原因是：\n").arg(name, target)));
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Critical);
        // Nothing closed: the windows keep their changes.
        QCOMPARE(FClient->Log, QStringList({QStringLiteral("CanClose"), QStringLiteral("Opened ") + name,
                                            QStringLiteral("CopyNotMade")}));
        QCOMPARE(DBFile()->GetFileName(), name);
        QVERIFY(!QFileInfo::exists(target));
        // Still open as before: it takes changes, and a crash now would leave it to be repaired.
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        // C_CloseOK read through a no-lock connection is 0: the file is still marked as open, not
        // closed normally.
        QCOMPARE(Raw(name, QString(), TSQLiteDatabase::ofNoLock)
                     ->SelectValue(QStringLiteral("SELECT CAST(C_CloseOK AS INTEGER) FROM T_Common"))
                     .toInt(),
                 0);
    }

    // A file opened read-only is saved as a writable copy of itself.
    void saveAsOfAFileOpenedReadOnly()
    {
        const QString name = NewClosedFile(QStringLiteral("pw"));
        DBFile()->Open(name, QStringLiteral("pw"));
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (1, 1, '工作')"));
        DBFile()->Close();
        // Bytes of the closed file, to prove the read-only open and the Save As left it untouched.
        const QByteArray before = [&name] {
            QFile file(name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        DBFile()->OpenReadOnly(name, QStringLiteral("pw"));
        const QString target = KqTest::NewTempFileName();
        FDialogs->AnswerFileDialog(target);
        QVERIFY(FMgr->SaveAs());
        QCOMPARE(Texts(*FDialogs), QStringList());
        QCOMPARE(DBFile()->GetFileName(), target);
        QVERIFY(!DBFile()->IsReadOnly());
        DBFile()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO T_Category VALUES (2, 1, '家庭')"));
        DBFile()->Close();
        QVERIFY(OpensWith(target, QStringLiteral("pw")));
        // The copy holds row 1 from before and row 2 written after Save As, and still needs pw.
        QCOMPARE(Raw(target, QStringLiteral("pw"), TSQLiteDatabase::ofNoLock)
                     ->SelectValue(QStringLiteral("SELECT group_concat(C_Name, ',') FROM "
                                                  "(SELECT C_Name FROM T_Category ORDER BY C_ID)"))
                     .toString(),
                 QStringLiteral("工作,家庭"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void saveAsNeverReplacesAFileInUse()
    {
        const QString name = NewClosedFile();
        const QString busy = NewClosedFile(QStringLiteral("other"));
        const qint64 busySize = QFileInfo(busy).size();
        // Another program has the target open.
        auto holder = Raw(busy, QStringLiteral("other"), 0);
        DBFile()->Open(name, QString());
        FDialogs->AnswerFileDialog(busy);
        QVERIFY(!FMgr->SaveAs());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(FDialogs->MessageBoxes.at(0).Text.startsWith(
            QStringLiteral("不能复制文件 %1 到 %2。\n可能原因是：\n").arg(name, busy)));
        QCOMPARE(DBFile()->GetFileName(), name);
        QVERIFY(!FClient->Log.contains(QStringLiteral("BeforeClose")));
        // The lock is released before checking that the target kept its size and still opens with
        // its own password.
        holder.reset();
        QCOMPARE(QFileInfo(busy).size(), busySize);
        QVERIFY(OpensWith(busy, QStringLiteral("other")));
    }

    void saveAsLeavesAReadOnlyTargetAlone()
    {
        const QString name = NewClosedFile();
        const QString target = NewClosedFile(QStringLiteral("other"));
        // The target is read-only; the copy must neither replace it nor clear the attribute.
        QVERIFY(TFileUtils::SetFileReadOnly(target, true));
        DBFile()->Open(name, QString());
        FDialogs->AnswerFileDialog(target);
        QVERIFY(!FMgr->SaveAs());
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(
            FDialogs->MessageBoxes.at(0).Text.startsWith(QStringLiteral("不能复制文件 %1 到 %2。").arg(name, target)));
        QCOMPARE(DBFile()->GetFileName(), name);
        QVERIFY(IsFileReadOnly(target));
        QVERIFY(OpensWith(target, QStringLiteral("other")));
        TFileUtils::SetFileReadOnly(target, false);
    }

    void changePasswordChecksOldAndConfirmation()
    {
        const QString name = NewClosedFile(QStringLiteral("old"));
        DBFile()->Open(name, QStringLiteral("old"));
        // An unrelated entry: a password change must leave the recent list as it is.
        FClient->Recent.SetItems({QStringLiteral("/elsewhere/a.qvf")});
        FDriver->When<TChangePasswordForm>([](TChangePasswordForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("更改密码"));
            // First OK: the old password differs in case, so WrongPassword and focus back on it.
            // Second: New and new differ in case, so Mismatch and focus on the confirmation. Third
            // succeeds.
            AForm->edtOldPassword->setText(QStringLiteral("OLD"));
            AForm->edtNewPassword->setText(QStringLiteral("New"));
            AForm->edtConfirmPassword->setText(QStringLiteral("new"));
            Shot(AForm, QStringLiteral("change-password"));
            AForm->btnOK->click();
            QCOMPARE(AForm->focusWidget(), AForm->edtOldPassword);
            AForm->edtOldPassword->setText(QStringLiteral("old"));
            AForm->btnOK->click();
            QCOMPARE(AForm->focusWidget(), AForm->edtConfirmPassword);
            AForm->edtConfirmPassword->setText(QStringLiteral("New"));
            AForm->btnOK->click();
        });
        QVERIFY(FMgr->ChangePassword());
        QCOMPARE(Texts(*FDialogs), QStringList({WrongPassword, Mismatch}));
        QCOMPARE(FDialogs->MessageBoxes.at(0).Icon, QMessageBox::Warning);
        QCOMPARE(FDialogs->MessageBoxes.at(1).Icon, QMessageBox::Warning);
        // The change closes and reopens the file: BeforeClose, then Opened with the same name.
        QCOMPARE(FClient->Log, QStringList({QStringLiteral("CanClose"), QStringLiteral("BeforeClose"),
                                            QStringLiteral("Opened ") + name}));
        QCOMPARE(DBFile()->GetPassword(), QStringLiteral("New"));
        QCOMPARE(FClient->Recent.Items(), QStringList{QStringLiteral("/elsewhere/a.qvf")});
        DBFile()->Close();
        QVERIFY(OpensWith(name, QStringLiteral("New")));
        QVERIFY(!OpensWith(name, QStringLiteral("old")));
    }

    void changePasswordToTheSameOrToNone_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<bool>("changed");
        // The same password changes nothing and ChangePassword returns false without closing;
        // another case counts as a new password; an empty one removes protection.
        QTest::newRow("same") << QStringLiteral("old") << false;
        QTest::newRow("other case") << QStringLiteral("OLD") << true;
        QTest::newRow("empty removes it") << QString() << true;
    }
    void changePasswordToTheSameOrToNone()
    {
        QFETCH(QString, newPassword);
        QFETCH(bool, changed);
        const QString name = NewClosedFile(QStringLiteral("old"));
        DBFile()->Open(name, QStringLiteral("old"));
        FDriver->When<TChangePasswordForm>([&](TChangePasswordForm *AForm) {
            AForm->edtOldPassword->setText(QStringLiteral("old"));
            AForm->edtNewPassword->setText(newPassword);
            AForm->edtConfirmPassword->setText(newPassword);
            AForm->btnOK->click();
        });
        QCOMPARE(FMgr->ChangePassword(), changed);
        QCOMPARE(FClient->Log.contains(QStringLiteral("BeforeClose")), changed);
        QCOMPARE(DBFile()->GetPassword(), changed ? newPassword : QStringLiteral("old"));
        DBFile()->Close();
        QCOMPARE(DBFile()->IsPasswordProtected(name), !newPassword.isEmpty());
    }

    void aReadOnlyFileIsMadeWritableOrCopied_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("clear the attribute") << false;
        QTest::newRow("writable copy") << true;
    }
    void aReadOnlyFileIsMadeWritableOrCopied()
    {
        QFETCH(bool, copy);
        const QString name = NewClosedFile();
        QVERIFY(TFileUtils::SetFileReadOnly(name, true));
        QVERIFY(IsFileReadOnly(name));
        // The proposed copy: same folder, file name with the copy prefix.
        const QString copyName = QFileInfo(name).absolutePath() + QStringLiteral("/复件 ") + QFileInfo(name).fileName();
        if (copy)
            FDialogs->AnswerFileDialog(copyName);
        FDriver->When<TQueryOpenReadOnlyFileForm>([&](TQueryOpenReadOnlyFileForm *AForm) {
            QCOMPARE(AForm->windowTitle(), QStringLiteral("打开只读文件"));
            QCOMPARE(AForm->lblPrompt->text(), name + QStringLiteral("\n是只读文件。"));
            QVERIFY(AForm->rbRemoveReadOnly->isChecked());
            QVERIFY(AForm->rbRemoveReadOnly->isEnabled());
            // Browsing for a copy is off until the copy option is chosen.
            QVERIFY(!AForm->btnBrowseCopy->isEnabled());
            // Probing the attribute changed nothing.
            QVERIFY(IsFileReadOnly(name));
            if (copy)
            {
                // Choosing the copy without a name asks for one at once.
                AForm->rbOpenCopy->click();
                QCOMPARE(AForm->edtCopyName->text(), copyName);
                QVERIFY(AForm->btnBrowseCopy->isEnabled());
                Shot(AForm, QStringLiteral("read-only"));
            }
            AForm->btnOK->click();
        });
        // Clearing the attribute opens the file itself writable; the copy option opens the copy
        // and leaves the original read-only.
        QVERIFY(FMgr->OpenFile(name));
        if (copy)
        {
            QCOMPARE(FDialogs->FileDialogs.size(), 1);
            QCOMPARE(FDialogs->FileDialogs.at(0).FileName, copyName);
            QCOMPARE(DBFile()->GetFileName(), copyName);
            QVERIFY(IsFileReadOnly(name));
            QVERIFY(!IsFileReadOnly(copyName));
        }
        else
        {
            QCOMPARE(DBFile()->GetFileName(), name);
            QVERIFY(!IsFileReadOnly(name));
        }
        DBFile()->Close();
        // Read-only is cleared so the temp file can be removed.
        TFileUtils::SetFileReadOnly(name, false);
    }

    void cancellingTheReadOnlyDialogChangesNothing()
    {
        const QString name = NewClosedFile();
        QVERIFY(TFileUtils::SetFileReadOnly(name, true));
        FDriver->When<TQueryOpenReadOnlyFileForm>([](TQueryOpenReadOnlyFileForm *AForm) { AForm->btnCancel->click(); });
        // Cancel opens nothing and leaves the attribute set.
        QVERIFY(!FMgr->OpenFile(name));
        QVERIFY(IsFileReadOnly(name));
        QVERIFY(!DBFile()->IsOpen());
        TFileUtils::SetFileReadOnly(name, false);
    }

    void recentFilesKeepFiveMovingRepeatsToTheTop()
    {
        TRecentFilesList list;
        QStringList names;
        for (int i = 0; i < 7; ++i)
            names << QStringLiteral("/data/%1.qvf").arg(i);
        list.SetItems(names);
        // Only five entries are kept: of seven names, 0 to 4 remain.
        QCOMPARE(list.Items(), names.mid(0, 5));
        // Adding an existing entry moves it to the top without a duplicate: 3, 0, 1, 2, 4.
        list.Add(QStringLiteral("/data/3.qvf"));
        QCOMPARE(list.Items(),
                 QStringList({"/data/3.qvf", "/data/0.qvf", "/data/1.qvf", "/data/2.qvf", "/data/4.qvf"}));
        // A new name at the top pushes the last entry, 4, out, keeping five.
        list.Add(QStringLiteral("/data/9.qvf"));
        QCOMPARE(list.Items().size(), 5);
        QCOMPARE(list.Items().first(), QStringLiteral("/data/9.qvf"));
        QVERIFY(!list.Items().contains(QStringLiteral("/data/4.qvf")));
        // The same file under another name is moved, not repeated.
        list.Add(QStringLiteral("/data/../data/0.qvf"));
        // The same file under a dotted path is moved and kept under the new spelling, so the old
        // spelling is gone and the count stays five.
        QCOMPARE(list.Items().size(), 5);
        QCOMPARE(list.Items().count(QStringLiteral("/data/0.qvf")), 0);

        QMenu menu;
        // One menu action per entry; triggering action 1 emits Click with entry 1's name.
        list.FillMenu(&menu);
        QCOMPARE(menu.actions().size(), 5);
        QSignalSpy clicked(&list, &TRecentFilesList::Click);
        menu.actions().at(1)->trigger();
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), list.Items().at(1));
    }

    void recentFilesLiveInTheOptionsFile()
    {
        const QString a = NewClosedFile();
        const QString b = NewClosedFile();
        // The old manager goes before the list is saved, so the write it makes when destroyed
        // cannot overwrite {a}.
        FMgr.reset();
        TOptions::GetInstance()->SaveRecentFiles({a});
        FClient = std::make_unique<TTestClient>();
        FMgr = std::make_unique<TQvDBFileMgr>(FClient.get());
        // Constructing the manager loads the saved list into the client's Recent.
        QCOMPARE(FClient->Recent.Items(), QStringList{a});
        QVERIFY(FMgr->OpenFile(b));
        QVERIFY(FMgr->OpenFile(a));
        // Opening b then a puts a at the top and b second.
        QCOMPARE(FClient->Recent.Items(), QStringList({a, b}));
        FMgr.reset();
        // After destruction the options file holds the list in section RecentFiles as File1,
        // File2, most recent first.
        TIniFile ini(TAppInfo::GetOptionsFileName());
        QCOMPARE(ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File1"), QString()), a);
        QCOMPARE(ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File2"), QString()), b);
        // A manager again, for cleanup to destroy in its order.
        FMgr = std::make_unique<TQvDBFileMgr>(FClient.get());
    }

    void aMissingRecentFileLeadsToTheOpenDialog()
    {
        const QString missing = KqTest::NewTempFileName();
        const QString existing = NewClosedFile();
        FClient->Recent.SetItems({missing});
        // First the open dialog is cancelled and OpenFile fails; then it returns existing, which
        // is opened in place of the missing file.
        FDialogs->AnswerFileDialog(QString());
        QVERIFY(!FMgr->OpenFile(missing));
        FDialogs->AnswerFileDialog(existing);
        QVERIFY(FMgr->OpenFile(missing));
        QCOMPARE(FDialogs->FileDialogs.size(), 2);
        // An open dialog for an existing file, starting in the missing file's folder.
        QVERIFY(!FDialogs->FileDialogs.at(0).Save);
        QVERIFY(FDialogs->FileDialogs.at(0).FileMustExist);
        QCOMPARE(FDialogs->FileDialogs.at(0).Folder, QFileInfo(missing).absolutePath());
        QCOMPARE(DBFile()->GetFileName(), existing);
        // The missing name stays in the list, below the file actually opened.
        QCOMPARE(FClient->Recent.Items(), QStringList({existing, missing}));
    }

    void nothingHappensWhenTheWindowsRefuseToClose()
    {
        const QString name = NewClosedFile();
        FClient->AllowClose = false;
        // With CanCloseFile refusing, neither call reaches a dialog or opens anything.
        QVERIFY(!FMgr->OpenFile(name));
        QVERIFY(!FMgr->NewFile(name));
        QVERIFY(FDialogs->FileDialogs.isEmpty());
        QVERIFY(!DBFile()->IsOpen());
    }
};

KQ_TEST_MAIN(TestQvDBFileMgr)
#include "tst_QvDBFileMgr.moc"
