#include "KqTest.h"
#include "TestTyping.h"
#include "TestPageHost.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/find/AdvancedFindFrm.h"
#include "shell/find/AdvancedFindNavigatorFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

// The date boxes of every kind, where a text typed that is no date meets a command: the find page
// of each kind searches nothing by it, whichever of its date fields the condition names, and the
// "清除" beside each box of the edit windows empties the box whatever it holds, so the save goes on.
namespace
{
// The main window in small: the find pane, whose list pages search in its folders.
class TFindHost : public TTestPaneWindow<TAdvancedFindNavigatorFrame>
{
public:
    TFindHost()
    {
        FindFoldersInfo = Navigator;
        resize(1100, 700);
    }
};

// The tab page of AWidget made current in every tab widget above it.
void ShowTabsOf(QWidget *AWidget)
{
    for (QWidget *child = AWidget; child && child->parentWidget(); child = child->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(child->parentWidget()->parentWidget()))
            if (const int index = tabs->indexOf(child); index >= 0)
                tabs->setCurrentIndex(index);
}

QLineEdit *TextOf(QDateEdit *AEditor)
{
    return AEditor->findChild<QLineEdit *>();
}

void TypeNoDate(QDateEdit *AEditor, const QString &AText)
{
    AEditor->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(AEditor->hasFocus());
    AEditor->selectAll();
    QTest::keyClicks(AEditor, AText);
}
} // namespace

class TestDateBoxesOfEveryKind : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;

    static QStringList KindNames()
    {
        QStringList names;
        for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
            names << infoClass->ClassName();
        return names;
    }

    static QPointer<TEditInfoBaseForm> OpenNew(const QString &AInfoClass)
    {
        const TEditInfoFormClass *editorClass = TEditInfoBaseForm::FindEditorClass(AInfoClass);
        if (editorClass == nullptr)
            return nullptr;
        QPointer<TEditInfoBaseForm> form =
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, editorClass->InfoClass(), {}, MinInt);
        if (form)
        {
            QApplication::setActiveWindow(form);
            if (!QTest::qWaitForWindowActive(form))
                return nullptr;
        }
        return form;
    }

    // The boxes of a window that offer "清除" and can be typed into, by object name.
    static QList<TkqDBDateEdit *> ClearableBoxes(TEditInfoBaseForm *AForm)
    {
        QList<TkqDBDateEdit *> boxes;
        for (TkqDBDateEdit *box : AForm->findChildren<TkqDBDateEdit *>())
            if ((box->GetDateButtons() & int(TkqDateButton::dbClear)) != 0 && !box->GetReadOnly() &&
                box->DateEditor() != nullptr)
                boxes << box;
        return boxes;
    }

private slots:
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        TQvDBFileBase::GetInstance(true)->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        FDialogs->MessageBoxes.clear();
    }

    // A date typed that is no date stops the search before it runs, on the find page of every kind
    // and whichever date field the condition names: the click on "开始搜索" searches nothing, the box
    // says so once and keeps the focus and the text, and the conditions stay open. "清除" empties
    // the box, and the search then runs.
    void findWithANoDateSearchesNothing_data()
    {
        QTest::addColumn<QString>("infoClass");
        for (const QString &name : KindNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void findWithANoDateSearchesNothing()
    {
        QFETCH(QString, infoClass);
        TFindHost host;
        TUIUtils::SetMainForm(&host);
        const auto noMainForm = qScopeGuard([] { TUIUtils::SetMainForm(nullptr); });
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.Navigator->ShowWorkPage(wpkAdvancedFind, TInfoTypeMgr::GetInstance()->FindByClassName(infoClass)->GetID());
        QVERIFY(host.Page() != nullptr);
        TAdvancedFindForm *form = host.Page()->GetFindForm();
        QVERIFY(form != nullptr);
        QVERIFY(!form->GetDateFieldInfos().isEmpty());

        for (int entry = 0; entry < form->GetDateFieldInfos().size(); ++entry)
        {
            const QString field = form->GetDateFieldInfos().at(entry).Caption;
            const QByteArray where = (infoClass + QStringLiteral(", ") + field).toUtf8();
            FDialogs->MessageBoxes.clear();
            form->cbDateField->setCurrentIndex(entry);
            form->cbDateCondition->setCurrentIndex(int(dckBefore));
            QDateEdit *editor = form->deDate->DateEditor();
            QVERIFY2(editor && editor->isVisible(), where.constData());
            TypeNoDate(editor, QStringLiteral("1970-13-45"));
            QTest::mouseClick(form->btnFind, Qt::LeftButton);
            QTRY_VERIFY2(editor->hasFocus(), where.constData());
            QCoreApplication::processEvents();
            QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsEntering));
            QVERIFY2(form->gbDate->isEnabled() && form->btnFind->isEnabled(), where.constData());
            QCOMPARE(TextOf(editor)->text(), QStringLiteral("1970-13-45"));
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes[0].Icon, QMessageBox::Critical);

            QTest::mouseClick(form->deDate->ClearButton(), Qt::LeftButton);
            QCOMPARE(TextOf(editor)->text().trimmed(), QString());
            QTest::mouseClick(form->btnFind, Qt::LeftButton);
            QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsResults));
            QCoreApplication::processEvents();
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QTest::mouseClick(form->btnNewFind, Qt::LeftButton);
            QCOMPARE(form->GetState(), int(TAdvancedFindForm::fsEntering));
        }
    }

    // Every date box of the edit windows that offers "清除": a date typed that is no date stops
    // the save, and "清除" empties the box whatever it holds, so the save then stores no date.
    void clearEmptiesEveryDateBoxOfTheEditWindows_data()
    {
        QTest::addColumn<QString>("infoClass");
        QTest::addColumn<int>("boxes"); // how many of its boxes offer "清除" (the other kinds' none)
        QTest::newRow("TContact") << "TContact" << 2;
        QTest::newRow("TTask") << "TTask" << 3;
    }
    void clearEmptiesEveryDateBoxOfTheEditWindows()
    {
        QFETCH(QString, infoClass);
        QFETCH(int, boxes);
        QStringList names;
        {
            QPointer<TEditInfoBaseForm> form = OpenNew(infoClass);
            QVERIFY(form);
            const auto close = qScopeGuard([&form] { delete form.data(); });
            for (TkqDBDateEdit *box : ClearableBoxes(form))
                names << box->objectName();
        }
        QCOMPARE(names.size(), boxes);

        for (const QString &name : names)
        {
            const QByteArray where = (infoClass + QStringLiteral(", ") + name).toUtf8();
            FDialogs->MessageBoxes.clear();
            QPointer<TEditInfoBaseForm> form = OpenNew(infoClass);
            QVERIFY(form);
            const auto close = qScopeGuard([&form] { delete form.data(); });
            QVERIFY2(KqTest::TypeIntoFocus(QStringLiteral("abc")), where.constData());
            auto *box = form->findChild<TkqDBDateEdit *>(name);
            QVERIFY2(box, where.constData());
            ShowTabsOf(box);
            // A box that waits for another field (the completion date of a task not completed) is
            // opened to typing as the user would open it.
            box->setEnabled(true);
            QDateEdit *editor = box->DateEditor();
            QTRY_VERIFY2(editor->isVisible(), where.constData());
            TypeNoDate(editor, QStringLiteral("2023-02-30"));

            form->actFileSave->trigger();
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes[0].Icon, QMessageBox::Critical);
            QVERIFY2(form->IsNewInfo(), where.constData());
            QCOMPARE(TextOf(editor)->text(), QStringLiteral("2023-02-30"));

            QTest::mouseClick(box->ClearButton(), Qt::LeftButton);
            QCOMPARE(TextOf(editor)->text().trimmed(), QString());
            QVERIFY2(!box->HoldsTextThatIsNoDate(), where.constData());
            form->actFileSave->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QVERIFY2(!form->IsNewInfo(), where.constData());
            TInfoObject *info = form->GetInfo();
            const IDataSetSourcePtr stored = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                    .arg(box->DataFieldOfDate(), info->GetDomainClass()->GetTableName(),
                         info->GetDomainClass()->GetKeyFieldName())
                    .arg(info->GetID()));
            QVERIFY2(!stored->Eof(), where.constData());
            QVERIFY2(stored->Fields(0)->IsNull(), where.constData());
        }
    }
};

KQ_TEST_MAIN(TestDateBoxesOfEveryKind)
#include "tst_DateBoxesOfEveryKind.moc"
