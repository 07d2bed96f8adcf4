/*
 * Tests the base window classes, the file, colour and font dialog factory, and the data checker's
 * focusing of a failing control, on real widgets with scripted dialogs. TRecordingRegistry stands
 * in for the modal-window monitor and logs what TkqBaseForm reports while modal loops and dialogs
 * run. It is installed with SetModalRegistry and removed before its test ends. TTestEditor gives a
 * data editor three controls found in three different ways, and TFailure throws the field error
 * the checker must turn into a message and a focused control. Modal runs are driven by timers that
 * fire inside the loop ShowModal starts.
 */
#include "platform/widgets/DataBinding.h"
#include "platform/system/DialogService.h"
#include "KqTest.h"
#include "foundation/app/kqAppWindowBaseFrm.h"
#include "foundation/ui/kqBaseFrm.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/ui/kqDialogFactory.h"
#include "foundation/core/kqMessages.h"
#include "foundation/core/kqUtils.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Records what the base windows tell the modal-window monitor.
class TRecordingRegistry : public IModalRegistry
{
public:
    // Log gets the object name of each form registered, or "-" when the registration is cleared.
    void SetModalForm(QWidget *AForm) override
    {
        Form = AForm;
        Log << (AForm ? AForm->objectName() : QStringLiteral("-"));
    }
    QWidget *GetModalForm() const override
    {
        return Form;
    }
    // DialogLog records the dialog's class name, or "-" on clearing, so a test can check that each
    // Execute registers and then clears.
    void SetModalDialog(QObject *ADialog) override
    {
        Dialog = ADialog;
        DialogLog << (ADialog ? ADialog->metaObject()->className() : "-");
    }
    QObject *GetModalDialog() const override
    {
        return Dialog;
    }
    // Depth counts open modal loops and MaxDepth keeps the highest, so a test can check that
    // nested loops were all counted and all ended.
    void BeginModalLoop() override
    {
        ++Depth;
        MaxDepth = qMax(MaxDepth, Depth);
    }
    void EndModalLoop() override
    {
        --Depth;
    }
    int Depth = 0;
    int MaxDepth = 0;
    // The QPointer members read null once the registered widget or dialog is deleted, which the
    // freed-window case relies on.
    QPointer<QWidget> Form;
    QPointer<QObject> Dialog;
    QStringList Log;
    QStringList DialogLog;
};

// A contact editor of the kind the edit windows build: its name edit is bound to "C_Name" (found
// through the binding), its e-mail edit named after its column (found by name), its birthday edit
// listed in the explicit map.
class TTestEditor : public TDataEditorBaseForm
{
public:
    // Binding is built on the dataset before the body runs; the name edit sits on the first tab
    // and the e-mail and birthday edits on the second, so reaching some of them takes a tab
    // switch.
    TTestEditor(TDataSet *ADataSet) : TDataEditorBaseForm(nullptr), Binding(ADataSet)
    {
        setObjectName(QStringLiteral("TTestEditor"));
        setWindowTitle(QStringLiteral("联系人"));
        auto *tabs = new QTabWidget(this);
        auto *general = new QWidget;
        auto *more = new QWidget;
        auto *generalLayout = new QFormLayout(general);
        auto *moreLayout = new QFormLayout(more);
        edtFullName = new QLineEdit;
        edtFullName->setObjectName(QStringLiteral("edtFullName"));
        edtEmail = new QLineEdit;
        edtEmail->setObjectName(QStringLiteral("edtC_Email"));
        edtBirth = new QLineEdit;
        // edtX matches no column name; only the map filled below ties it to C_Birthday.
        edtBirth->setObjectName(QStringLiteral("edtX"));
        generalLayout->addRow(QStringLiteral("姓名:"), edtFullName);
        moreLayout->addRow(QStringLiteral("电子邮件:"), edtEmail);
        moreLayout->addRow(QStringLiteral("生日:"), edtBirth);
        tabs->addTab(general, QStringLiteral("常规"));
        tabs->addTab(more, QStringLiteral("其他"));
        Tabs = tabs;
        (new QVBoxLayout(this))->addWidget(tabs);
        Binding.Bind(edtFullName, QStringLiteral("C_Name"));
    }
    void FillControlFieldMap(TCtrlFieldMap *AMap) override
    {
        AMap->Add(edtBirth, QStringLiteral("C_Birthday"));
    }
    TDataBinding Binding;
    QTabWidget *Tabs;
    QLineEdit *edtFullName;
    QLineEdit *edtEmail;
    QLineEdit *edtBirth;
};

// A form whose handlers use its own parts, and which notes any handler that runs once they are gone.
class TFormWithHandlers : public TkqBaseForm
{
public:
    // FLateCalls points at the test's counter, which outlives the form.
    explicit TFormWithHandlers(int *ALateCalls) : FLateCalls(ALateCalls)
    {
        Edit = new QLineEdit(this);
        auto *other = new QLineEdit(this);
        auto *layout = new QFormLayout(this);
        layout->addRow(Edit);
        layout->addRow(other);
        connect(Edit, &QLineEdit::editingFinished, this, [this] { Handle(); });
        // focusChanged comes from the application, so it can fire while this form is being torn
        // down and its window loses focus.
        connect(qApp, &QApplication::focusChanged, this, [this] { Handle(); });
    }
    ~TFormWithHandlers() override
    {
        // Set in the derived destructor, which runs before QWidget's, so a handler run later by
        // QWidget's teardown sees FGone and counts.
        FGone = true;
    }
    QLineEdit *Edit;

private:
    void Handle()
    {
        if (FGone)
            ++*FLateCalls;
    }
    int *FLateCalls;
    bool FGone = false;
};

struct TFailure
{
    QString Column;
    void Run()
    {
        // The message is the column name followed by the text the message-box check compares, with
        // T_Contact as the table.
        throw EkqFieldCannotBeNullException(QStringLiteral("%1不能为空！").arg(Column), QStringLiteral("T_Contact"),
                                            Column);
    }
};
} // namespace

class TestKqBaseForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LoadQtChineseTranslations(QCoreApplication::instance());
    }

    void baseLook()
    {
        QWidget owner;
        TkqBaseForm form(&owner);
        QCOMPARE(form.parentWidget(), &owner); // stays above its owner
        QVERIFY(form.isWindow());
        // Every base form gets a 9 pt 宋体 font.
        QCOMPARE(form.font().families().constFirst(), QStringLiteral("宋体"));
        QCOMPARE(form.font().pointSize(), 9);
        QLineEdit child(&owner);
        TkqBaseForm ownedByControl(&child);
        QCOMPARE(ownedByControl.parentWidget(), &owner); // the control's window owns it

        // An application window has no owner window but dies with its owner.
        auto *ownerOfApp = new QWidget;
        // QTRY_VERIFY runs events until the pointer clears, so a deletion that waits for the event
        // loop also passes.
        QPointer<TkqAppWindowBaseForm> app = new TkqAppWindowBaseForm(ownerOfApp);
        QVERIFY(!app->parentWidget());
        QVERIFY(app->isWindow());
        delete ownerOfApp;
        QTRY_VERIFY(!app);
    }

    // Deleted while shown, with the focus in a control: the window closes inside QWidget's
    // destructor, when this form's own parts are already gone.
    void aFormDeletedWhileShownCallsNoHandlerOfItsGoneParts()
    {
        int lateCalls = 0;
        auto *form = new TFormWithHandlers(&lateCalls);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        form->Edit->setFocus();
        // With focus in Edit, deleting the shown form moves focus, which can emit focusChanged and
        // editingFinished during the delete.
        QTRY_VERIFY(form->Edit->hasFocus());
        delete form;
        QCOMPARE(lateCalls, 0);
    }

    void modalRunsNest()
    {
        TRecordingRegistry registry;
        TkqBaseForm::SetModalRegistry(&registry);
        TkqBaseForm outer;
        outer.setObjectName(QStringLiteral("outer"));
        TkqBaseForm inner(&outer);
        inner.setObjectName(QStringLiteral("inner"));
        int innerResult = -1;
        QWidget *registeredAfterInner = &outer;
        // Single-shot timers fire inside the loop ShowModal runs: the outer timer opens the inner
        // window, whose own timer ends it with mrOk, and then the outer window is closed.
        QTimer::singleShot(0, &outer, [&]() {
            QVERIFY(outer.IsModal());
            QCOMPARE(registry.GetModalForm(), &outer);
            QTimer::singleShot(0, &inner, [&]() {
                QCOMPARE(registry.GetModalForm(), &inner);
                inner.SetModalResult(mrOk);
            });
            // ShowModal returns only after the inner loop ends; ending the inner run must leave no
            // form registered.
            innerResult = inner.ShowModal();
            registeredAfterInner = registry.GetModalForm();
            // Closing the window ends its run with Cancel.
            outer.close();
        });
        QCOMPARE(outer.ShowModal(), int(mrCancel));
        QCOMPARE(innerResult, int(mrOk));
        QCOMPARE(registeredAfterInner, nullptr); // nothing registered between the inner and the outer end
        QCOMPARE(registry.Log, (QStringList{"outer", "inner", "-"})); // the outer end left the monitor alone
        QVERIFY(!outer.isVisible());
        QCOMPARE(registry.MaxDepth, 2); // both loops counted, and counted out
        QCOMPARE(registry.Depth, 0);

        // Escape cancels a modal window.
        QTimer::singleShot(0, &outer, [&]() { QTest::keyClick(&outer, Qt::Key_Escape); });
        QCOMPARE(outer.ShowModal(), int(mrCancel));

        // Enter that no control takes presses the default button, unless it is disabled.
        auto *edit = new QLineEdit(&outer);
        auto *ok = new QPushButton(QStringLiteral("确定"), &outer);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &outer, [&outer]() { outer.SetModalResult(mrOk); });
        // Return in the line edit, which does not take it, must press the default button and end
        // the run with mrOk.
        QTimer::singleShot(0, edit, [edit]() {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(outer.ShowModal(), int(mrOk));
        ok->setEnabled(false);
        // With the default button disabled, keypad Enter must leave the window modal; closing it
        // then gives Cancel.
        QTimer::singleShot(0, &outer, [&outer]() {
            QTest::keyClick(&outer, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(outer.IsModal());
            outer.close();
        });
        QCOMPARE(outer.ShowModal(), int(mrCancel));

        // A window freed inside its own modal loop is counted out as well.
        auto *doomed = new TkqBaseForm;
        // The timer uses the test object as context, since doomed is deleted; ShowModal must still
        // return, leaving Depth at 0 and no form registered.
        QTimer::singleShot(0, this, [doomed]() { delete doomed; });
        QCOMPARE(doomed->ShowModal(), int(mrCancel));
        QCOMPARE(registry.Depth, 0);
        QCOMPARE(registry.GetModalForm(), nullptr);
        // Removing the registry stops later tests from reporting to a local that no longer exists.
        TkqBaseForm::SetModalRegistry(nullptr);
    }

    // Keys typed the moment a modal window shows, before the window system made it the active
    // window, reach its first control, not the window itself.
    void keysTypedAsAModalWindowShowsReachItsFirstControl()
    {
        TkqBaseForm form;
        auto *label = new QLabel(QStringLiteral("名称:"), &form);
        auto *edit = new QLineEdit(&form);
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(label);
        layout->addWidget(edit);
        bool activeWhenTyped = true;
        // The timer fires as the loop starts, before activation; activeWhenTyped records that the
        // key really came early.
        QTimer::singleShot(0, &form, [&]() {
            activeWhenTyped = form.isActiveWindow();
            // The key goes to the window handle, as the window system would deliver it; QLabel
            // takes no focus by default, so the edit is the first control.
            QTest::keyClick(form.windowHandle(), Qt::Key_A);
            form.SetModalResult(mrOk);
        });
        QCOMPARE(form.ShowModal(), int(mrOk));
        QVERIFY(!activeWhenTyped);
        QCOMPARE(edit->text(), QStringLiteral("a"));
    }

    void dialogFactory_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("className");
        // which picks the factory function in the switch below; the other columns are what that
        // dialog must be set up with.
        QTest::newRow("any") << 0 << SkqFilterAllFiles() << QString() << false << "TkqOpenDialog";
        QTest::newRow("csv") << 1 << SkqFilterCsvFiles() << "csv" << false << "TkqOpenDialog";
        QTest::newRow("picture") << 2 << SkqFilterPictureFiles() << QString() << false << "TkqOpenPictureDialog";
        QTest::newRow("wave") << 3 << SkqFilterWaveFiles() << "wav" << false << "TkqOpenDialog";
        QTest::newRow("save csv") << 4 << SkqFilterCsvFiles() << "csv" << true << "TkqSaveDialog";
        QTest::newRow("save html") << 5 << SkqFilterHtmlFiles() << "htm" << true << "TkqSaveDialog";
    }

    void dialogFactory()
    {
        QFETCH(int, which);
        QFETCH(QString, filter);
        QFETCH(QString, defaultExt);
        QFETCH(bool, save);
        QFETCH(QString, className);
        QWidget form;
        // A control inside form, so the dialog's owner must resolve to the control's window.
        auto *button = new QLineEdit(&form);
        // The folder is given a trailing slash, which the factory must strip.
        const QString folder = KqTest::TempPath() + QLatin1Char('/');
        std::unique_ptr<TkqFileDialog> dialog;
        switch (which)
        {
        case 0:
            dialog = TDialogFactory::CreateOpenAnyFileDialog(button, folder);
            break;
        case 1:
            dialog = TDialogFactory::CreateOpenCsvFileDialog(button, folder);
            break;
        case 2:
            dialog = TDialogFactory::CreateOpenPictureDialog(button, folder);
            break;
        case 3:
            dialog = TDialogFactory::CreateOpenWaveFileDialog(button, folder);
            break;
        case 4:
            dialog = TDialogFactory::CreateSaveCsvFileDialog(button, folder);
            break;
        default:
            dialog = TDialogFactory::CreateSaveHtmlFileDialog(button, folder);
        }
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), className);
        QCOMPARE(dialog->Filter, filter);
        QCOMPARE(dialog->DefaultExt, defaultExt);
        QCOMPARE(dialog->IsSaveDialog(), save);
        QCOMPARE(dialog->InitialDir, KqTest::TempPath()); // the trailing delimiter removed
        QCOMPARE(dialog->Options, save ? TDialogFactory::SaveOptions() : TDialogFactory::OpenOptions());
        QCOMPARE(dialog->OwnerWindow(), &form); // a control's window owns the dialog

        TRecordingRegistry registry;
        TkqBaseForm::SetModalRegistry(&registry);
        TScriptedDialogService dialogs;
        dialogs.Install();
        // With no file answer scripted, Execute fails; after AnswerFileDialog it succeeds and
        // takes the scripted name.
        QVERIFY(!dialog->Execute());
        dialogs.AnswerFileDialog(QStringLiteral("/tmp/x.") +
                                 (defaultExt.isEmpty() ? QStringLiteral("txt") : defaultExt));
        QVERIFY(dialog->Execute());
        QVERIFY(dialog->FileName.startsWith(QStringLiteral("/tmp/x.")));
        TkqBaseForm::SetModalRegistry(nullptr);
        // Each Execute registers the dialog with the monitor and clears it afterwards, so the
        // class name and "-" appear twice.
        QCOMPARE(registry.DialogLog, (QStringList{className, "-", className, "-"}));
        // Save requests ask to confirm overwriting, open requests ask for the file to exist, and
        // both ask for the path to exist.
        const TFileDialogRequest request = dialogs.FileDialogs.constFirst();
        QCOMPARE(request.Owner, &form);
        QCOMPARE(request.Save, save);
        QCOMPARE(request.Folder, KqTest::TempPath());
        QCOMPARE(request.Filter, filter);
        QCOMPARE(request.ConfirmOverwrite, save);
        QCOMPARE(request.FileMustExist, !save);
        QVERIFY(request.PathMustExist);
    }

    void dialogFolderLeftUnset()
    {
        // No owner and no folder: the folder stays empty and the owner falls back to the active
        // window.
        auto dialog = TDialogFactory::CreateOpenAnyFileDialog(nullptr, QString());
        QVERIFY(dialog->InitialDir.isEmpty());
        QCOMPARE(dialog->OwnerWindow(), QApplication::activeWindow());
        auto custom = TDialogFactory::CreateSaveDialog(nullptr, QStringLiteral("/data/"), QStringLiteral("A|*.a"));
        QCOMPARE(custom->InitialDir, QStringLiteral("/data"));
        QVERIFY(custom->IsSaveDialog());

        TScriptedDialogService dialogs;
        dialogs.Install();
        TkqColorDialog color;
        dialogs.AnswerColorDialog(Qt::green);
        QVERIFY(color.Execute());
        QCOMPARE(color.Color, QColor(Qt::green));
        TkqFontDialog font;
        // With no font answer scripted the font dialog fails, but the service still counts one
        // request.
        QVERIFY(!font.Execute());
        QCOMPARE(dialogs.FontDialogs, 1);
    }

    void dataEditorFocusesTheFailingControl_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("control");
        QTest::newRow("through the binding") << "C_Name"
                                             << "edtFullName";
        QTest::newRow("by the control's name") << "C_Email"
                                               << "edtC_Email";
        QTest::newRow("through the map") << "C_Birthday"
                                         << "edtX";
    }

    void dataEditorFocusesTheFailingControl()
    {
        QFETCH(QString, column);
        QFETCH(QString, control);
        TDataSet ds;
        TFieldDef def;
        def.Name = QStringLiteral("C_Name");
        def.DataType = TFieldType::ftWideString;
        ds.SetFieldDefs({def});
        // One C_Name field and one appended record give the binding something to work on.
        ds.Append();
        TTestEditor editor(&ds);
        QCOMPARE(int(editor.GetFieldControlOptions()), 30);
        QCOMPARE(editor.GetEditorControl(), &editor);
        QVERIFY(editor.GetMainTableName().isEmpty());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Shows the tab that does not hold the target: the name edit is on tab 0 and the others on
        // tab 1, so the checker must switch tabs before focusing.
        editor.Tabs->setCurrentIndex(column == QLatin1String("C_Name") ? 1 : 0);
        auto *target = editor.findChild<QLineEdit *>(control);
        target->setText(QStringLiteral("文字"));

        InstallDataCheckerMessageBox();
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFailure failure{column};
        // Check runs the throwing method and must return false, then move focus to the column's
        // control, found through the binding, by name or through the map.
        QVERIFY(!TkqDataChecker::Check(&editor, TMethod<>(&failure, &TFailure::Run)));
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // The control's text is selected as well as focused.
        QCOMPARE(target->selectedText(), QStringLiteral("文字"));
        QCOMPARE(dialogs.MessageBoxes.size(), 1); // shown once
        const TMessageBoxRequest box = dialogs.MessageBoxes.constFirst();
        QCOMPARE(box.Text, column + QStringLiteral("不能为空！"));
        QCOMPARE(box.Caption, QStringLiteral("个人信息管家"));
        QCOMPARE(box.Icon, QMessageBox::Information);
        QCOMPARE(box.Owner, nullptr); // task-modal
        QVERIFY(box.TopMost);
        // Empties the show-message hook so later tests do not go through it.
        TkqDataChecker::SetShowMessageHook({});
    }

    void screenshots()
    {
        TDataSet ds;
        TFieldDef def;
        def.Name = QStringLiteral("C_Name");
        def.DataType = TFieldType::ftWideString;
        ds.SetFieldDefs({def});
        ds.Append();
        // A value in the name field, so the editor's image shows a filled control.
        ds.FieldByName(QStringLiteral("C_Name"))->SetAsString(QStringLiteral("张三"));
        TTestEditor editor(&ds);
        editor.resize(320, 140);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.grab().save(QDir::tempPath() + QStringLiteral("/kq-gui1-editor.png")));

        // The file dialog as the factory sets it up.
        QFileDialog *shown = nullptr;
        // No scripted service is installed here, so a real file dialog opens. After 200 ms the
        // timer finds it as the active modal widget, saves its image and rejects it, so Execute
        // returns false.
        QTimer::singleShot(200, this, [&shown]() {
            shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            shown->resize(640, 400);
            shown->grab().save(KqTest::ShotPath(QStringLiteral("filedialog.png")));
            shown->reject();
        });
        auto dialog = TDialogFactory::CreateSaveCsvFileDialog(&editor, KqTest::TempPath());
        QVERIFY(!dialog->Execute());
        // shown stays null if no file dialog was modal when the timer fired.
        QVERIFY(shown);
    }
};

KQ_TEST_MAIN(TestKqBaseForms)
#include "tst_kqBaseForms.moc"
