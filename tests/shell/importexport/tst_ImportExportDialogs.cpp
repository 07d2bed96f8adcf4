#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqDB.h"
#include "foundation/richtext/kqDocumentPrinter.h"
#include "foundation/richtext/kqHtmlPrintSystem.h"
#include "foundation/ui/kqTreeView.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/Folder.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/DataSet.h"
#include "platform/system/DialogService.h"
#include "shell/importexport/ExportFrm.h"
#include "shell/importexport/ImportFrm.h"
#include "shell/importexport/ReportBuilderFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/mainwindow/ListTransferCommands.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// The import, export and report dialogs, driven through their controls.
namespace
{
int ContactType()
{
    return TContact::ClassInfo()->GetInfoTypeID();
}

int Count(const QString &ASQL)
{
    return TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(ASQL)->Fields(0)->AsInteger();
}

void Shoot(QWidget *AWidget, const QString &AName)
{
    AWidget->grab().save(KqTest::ShotPath(AName));
}

QStringList MappingTargets(TImportForm &AForm)
{
    QStringList targets;
    for (int i = 0; i < AForm.lvMapping->topLevelItemCount(); ++i)
        targets << AForm.lvMapping->topLevelItem(i)->text(1);
    return targets;
}

// A print preview writes the PDF file AFileName instead of showing a window.
void PreviewInto(const QString &AFileName)
{
    THtmlPrintSystem::SetCommandRunner(
        [AFileName](int ACommand, QPrinter *APrinter, QTextDocument *ADocument, QWidget *) {
            if (ACommand != THtmlPrintSystem::cmdPrintPreview)
                return false;
            APrinter->setOutputFormat(QPrinter::PdfFormat);
            APrinter->setOutputFileName(AFileName);
            return TPagedDocument::Print(ADocument, APrinter);
        });
}
} // namespace

class TestImportExportDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    int FRoot = MinInt;
    int FFolder = MinInt;
    QString FContactsFile;

    QString WriteCSV(const QByteArray &ABytes)
    {
        const QString name = KqTest::NewTempFileName(QStringLiteral(".csv"));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(ABytes);
        return name;
    }

    void NewContact(const QString &AName, int AFolderID)
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(AName);
        contact->FieldByName(QStringLiteral("C_Mobile"))->SetAsString(QStringLiteral("139") + AName.right(4));
        contact->GetFolders()->Clear();
        contact->GetFolders()->Add(AFolderID, QString());
        contact->Save();
    }

    std::unique_ptr<TInfoViewBaseForm> ContactPage()
    {
        std::unique_ptr<TInfoViewBaseForm> page(
            TInfoViewBaseForm::FindViewClass(TContact::ClassInfo())->Create(nullptr));
        page->SetInfoTypeID(ContactType());
        page->ShowAllInfos();
        return page;
    }

private slots:
    void initTestCase()
    {
        KqTest::StartShellUnits();
        // A record without its last cell (as spreadsheets save it), one with a value too many.
        FContactsFile = WriteCSV(QString::fromUtf8("\"Full Name\",\"Mobile Phone\",\"Handy\",Company,Birthday\r\n"
                                                   "张三,13800000001,h1,星光科技,--11-16\r\n"
                                                   "李四,13800000002,h2,\"红星, 机械厂\"\r\n"
                                                   "王五,13800000003,h3,,1990-1-1,多余\r\n")
                                     .toUtf8());
    }

    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        QDir(TAppInfo::GetCustomImportRuleFolder()).removeRecursively();
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType());
        auto folder = TFolder::Create(MinInt, true);
        folder->SetInfoTypeID(ContactType());
        folder->SetParentID(FRoot);
        folder->SetName(QStringLiteral("同事"));
        folder->Save();
        FFolder = folder->GetID();
    }

    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
    }

    // The three steps: file, mapping, import; what the user changed is learned.
    void importThroughTheSteps()
    {
        TImportForm form(ContactType(), FFolder, nullptr);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("导入联系人"));
        QCOMPARE(form.tvFolders->currentItem()->text(0), QStringLiteral("同事"));
        QVERIFY(!form.btnPrev->isEnabled());
        QVERIFY(!form.btnStart->isEnabled());

        // Without a file "下一步" asks for one; cancelled, the step stays.
        form.btnNext->click();
        QCOMPARE(FDialogs->FileDialogs.size(), 1);
        QCOMPARE(form.GetStep(), 0);
        FDialogs->AnswerFileDialog(FContactsFile);
        form.btnBrowse->click();
        QCOMPARE(form.edtFileName->text(), FContactsFile);
        Shoot(&form, QStringLiteral("import-step0.png"));
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 1);
        QCOMPARE(MappingTargets(form), (QStringList{QStringLiteral("姓名"), QStringLiteral("手机"), QString(),
                                                    QStringLiteral("单位"), QStringLiteral("生日")}));

        // The unknown column goes to 手机2 by hand.
        form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(2));
        QCOMPARE(form.lblSourceField->text(), QStringLiteral("Handy"));
        form.cbTargetField->setCurrentText(QStringLiteral("手机2"));
        QCOMPARE(form.lvMapping->topLevelItem(2)->text(1), QStringLiteral("手机2"));
        Shoot(&form, QStringLiteral("import-step1.png"));

        // "恢复为默认" brings back the proposal; nothing mapped refuses the step.
        form.btnRestoreDefault->click();
        QCOMPARE(form.lvMapping->topLevelItem(2)->text(1), QString());
        for (int i = 0; i < form.lvMapping->topLevelItemCount(); ++i)
        {
            form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(i));
            form.cbTargetField->setCurrentIndex(0);
        }
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 1);
        QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("请先指定字段映射方式。"));
        form.btnRestoreDefault->click();
        form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(2));
        form.cbTargetField->setCurrentText(QStringLiteral("手机2"));

        form.btnNext->click();
        QCOMPARE(form.GetStep(), 2);
        QCOMPARE(form.lblRecordCount->text(), QStringLiteral("2（文件中共 3 条记录，其中 1 条无法读取，将被跳过）"));
        QCOMPARE(form.lblImportFolder->text(), QStringLiteral("同事"));
        // The line with a value too many is named before the import starts.
        QVERIFY(form.memProblems->isVisibleTo(&form));
        QVERIFY(form.memProblems->toPlainText().startsWith(QStringLiteral("第 4 行")));
        Shoot(&form, QStringLiteral("import-step2.png"));

        QList<int> told;
        const int listener = TImportForm::AddImportedListener([&](int AType) { told << AType; });
        form.btnStart->click();
        TImportForm::RemoveImportedListener(listener);
        QCOMPARE(told, QList<int>{ContactType()});
        QCOMPARE(form.GetResult().Imported, 2);
        QVERIFY(form.lblImportingPrompt->text().startsWith(
            QStringLiteral("导入完成。共导入了 2 条记录；1 条记录未能导入")));
        // The birthday without a year is named too.
        QVERIFY(form.lblImportingPrompt->text().contains(QStringLiteral("有 1 个值未能存入字段")));
        QVERIFY(form.memProblems->toPlainText().contains(
            QStringLiteral("第 2 行（张三）：“Birthday”的值“--11-16”没有年份")));
        QCOMPARE(form.btnCancel->text(), QStringLiteral("关闭"));
        QCOMPARE(form.pbProgress->value(), form.pbProgress->maximum());
        Shoot(&form, QStringLiteral("import-done.png"));
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE C_Mobile2 LIKE 'h%'")), 2);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(FFolder)), 2);
        form.btnCancel->click();
        QCOMPARE(form.ModalResult(), int(mrOk));

        // The next dialog proposes the learned column.
        TImportForm again(ContactType(), FRoot, nullptr);
        QVERIFY(again.LoadFile(FContactsFile));
        QCOMPARE(MappingTargets(again).at(2), QStringLiteral("手机2"));
    }

    // The result names what the file held and the import left: each value refused, with its
    // record, and each column whose values reached no field, with their count. A mapping whose
    // field refused the column's values is not remembered; one that worked is.
    void resultNamesWhatWasLeft()
    {
        const QString file = WriteCSV(QString::fromUtf8("Display Name,Birth Year,Birth Month,Birth Day,Labels,Handy\r\n"
                                                        "Tom Smith,1975,11,5,* myContacts ::: VIP,h1\r\n"
                                                        "张三,1990,6,1,* myContacts,h2\r\n"
                                                        "李四,,,,,h3\r\n")
                                          .toUtf8());
        TImportForm form(ContactType(), FRoot, nullptr);
        QVERIFY(form.LoadFile(file));
        form.GoToStep(1);
        // The three birthday columns are proposed as the year, month and day of the birthday.
        QCOMPARE(MappingTargets(form),
                 (QStringList{QStringLiteral("姓名"), QStringLiteral("生日（年）"), QStringLiteral("生日（月）"),
                              QStringLiteral("生日（日）"), QString(), QString()}));
        // Mapped by hand, each to the birthday itself: none of them is a date.
        for (int i = 1; i <= 3; ++i)
        {
            form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(i));
            form.cbTargetField->setCurrentText(QStringLiteral("生日"));
        }
        form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(5));
        form.cbTargetField->setCurrentText(QStringLiteral("手机2"));
        form.GoToStep(2);
        form.btnStart->click();
        QCOMPARE(form.GetResult().Imported, 3);
        const QString problems = form.memProblems->toPlainText();
        QVERIFY2(problems.contains(
                     QStringLiteral("第 2 行（Tom Smith）：“Birth Year”的值“1975”不是能识别的日期或时间，未导入。")),
                 qPrintable(problems));
        QVERIFY(
            problems.contains(QStringLiteral("第 3 行（张三）：“Birth Day”的值“1”不是能识别的日期或时间，未导入。")));
        QVERIFY(problems.contains(QStringLiteral("以下各列的内容没有导入到任何字段：\n“Labels”：2 个值")));
        QVERIFY2(form.lblImportingPrompt->text().contains(QStringLiteral("有 6 个值未能存入字段")),
                 qPrintable(form.lblImportingPrompt->text()));
        QVERIFY(form.lblImportingPrompt->text().contains(QStringLiteral("有 1 列共 2 个值没有对应的字段，未导入。")));
        form.btnCancel->click();

        // The next import proposes the year, month and day again, and the column that worked.
        TImportForm again(ContactType(), FRoot, nullptr);
        QVERIFY(again.LoadFile(file));
        QCOMPARE(MappingTargets(again),
                 (QStringList{QStringLiteral("姓名"), QStringLiteral("生日（年）"), QStringLiteral("生日（月）"),
                              QStringLiteral("生日（日）"), QString(), QStringLiteral("手机2")}));
        again.GoToStep(2);
        again.btnStart->click();
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE substr(C_Birthday, 1, 10) IN "
                                      "('1975-11-05', '1990-06-01')")),
                 2);
    }

    void refusedFiles()
    {
        TImportForm form(ContactType(), FRoot, nullptr);
        QVERIFY(!form.LoadFile(WriteCSV("姓名,手机\r\n")));
        QVERIFY(!form.LoadFile(WriteCSV(QByteArray("\0\1\2\3\4\5garbage", 13))));
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QVERIFY(FDialogs->MessageBoxes.first().Text.contains(
            QStringLiteral("不是一个合法的逗号分隔文件；或者该文件中没有能够导入的数据。")));
        QVERIFY(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("只有标题行")));
        QVERIFY(FDialogs->MessageBoxes.last().Text.contains(QStringLiteral("不是文本文件")));
        QVERIFY(form.edtFileName->text().isEmpty());
    }

    // A paragraph of notes above the header is passed over and named on the mapping step, the
    // header below it mapped. A file where no row below the notes reads as a header maps nothing:
    // the mapping step says what the first line holds and that the header row must come first, as
    // well as asking for a mapping.
    void headerNotOnTheFirstLineIsExplained()
    {
        TImportForm form(ContactType(), FRoot, nullptr);
        QVERIFY(
            form.LoadFile(WriteCSV(QString::fromUtf8("Notes:\n\"Some addresses may be missing.\"\n\n"
                                                     "First Name,Last Name,Email Address\nWei,Zhang,wei@example.cn\n")
                                       .toUtf8())));
        form.GoToStep(1);
        QVERIFY(!form.lblReadingNote->isHidden());
        QCOMPARE(
            form.lblReadingNote->text(),
            QStringLiteral("该文件标题行前的说明文字“Notes:”“Some addresses may be missing.”不是记录，没有导入。"));
        QCOMPARE(form.lvMapping->topLevelItem(2)->text(0), QStringLiteral("Email Address"));
        QVERIFY(!form.lvMapping->topLevelItem(2)->text(1).isEmpty());
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 2);
        form.GoToStep(0);
        QVERIFY(form.LoadFile(WriteCSV(
            QString::fromUtf8("Notes:\n\"Some addresses may be missing.\"\n\nWei,Zhang,wei@example.cn\n").toUtf8())));
        form.GoToStep(1);
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 1);
        const QString text = FDialogs->MessageBoxes.last().Text;
        QVERIFY2(text.startsWith(QStringLiteral("请先指定字段映射方式。")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("文件的第 1 行是“Notes:”")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("标题行必须放在文件的最前面")));
    }

    // The mapping step names how a file was read when not as UTF-8 with commas.
    void mappingStepNamesTheCodePageAndSeparator()
    {
        TImportForm form(ContactType(), FRoot, nullptr);
        QStringEncoder big5("Big5");
        QVERIFY(form.LoadFile(
            WriteCSV(big5.encode(QStringLiteral("姓名;職稱;電子郵件\r\n陳大文;經理;chen@example.com\r\n")))));
        form.GoToStep(1);
        QVERIFY(!form.lblReadingNote->isHidden());
        QCOMPARE(form.lblReadingNote->text(), QStringLiteral("该文件按 Big5 编码读取，各列以分号分隔。"));
        QCOMPARE(form.lvMapping->topLevelItem(1)->text(0), QStringLiteral("職稱"));
        QVERIFY(form.LoadFile(WriteCSV(QStringLiteral("姓名,电子邮件\r\n张伟,zw@example.com\r\n").toUtf8())));
        QVERIFY(form.lblReadingNote->isHidden());
    }

    // A long header (a sentence of notes on the first line, read as the header) and a long file
    // name are shown whole, without widening the dialog past the screen and its buttons out of
    // reach.
    void longTextsKeepTheDialogsWidth()
    {
        const QString note = QStringLiteral(
            "When exporting your connection data, you may notice that some of the email addresses are missing. "
            "You will only see email addresses for connections who have allowed their connections to see or "
            "download their email address.");
        const QString written = WriteCSV((QStringLiteral("\"") + note + QStringLiteral("\"\n姓名\n甲\n")).toUtf8());
        const QString file = QFileInfo(written).absolutePath() +
                             QStringLiteral("/contacts export from the phone assistant 2026-12-16 complete backup "
                                            "with all groups and fields, do not edit.csv");
        QVERIFY(QFile::rename(written, file));
        TImportForm form(ContactType(), FRoot, nullptr);
        form.show();
        const int width = form.width();
        const auto keepsItsWidth = [&] {
            QCoreApplication::processEvents();
            form.layout()->activate();
            return form.width() == width && form.minimumSizeHint().width() <= width;
        };
        QVERIFY(form.LoadFile(file));
        form.GoToStep(1);
        form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(0));
        QCOMPARE(form.lblSourceField->text(), note);
        QVERIFY2(keepsItsWidth(), qPrintable(QString::number(form.width())));
        QVERIFY(form.lblSourceField->heightForWidth(form.lblSourceField->width()) <= form.lblSourceField->height());
        form.GoToStep(2);
        QCOMPARE(form.lblImportFile->text(), QFileInfo(file).fileName());
        QVERIFY2(keepsItsWidth(), qPrintable(QString::number(form.width())));
        QVERIFY(form.lblImportFile->minimumSizeHint().width() <= form.lblImportFile->width());
        QVERIFY(form.lblImportFile->heightForWidth(form.lblImportFile->width()) <= form.lblImportFile->height());
    }

    // A cancel confirmed while the import runs closes the dialog and keeps nothing, not even what
    // the rules learned.
    void cancelWhileImporting()
    {
        QByteArray bytes = "Handy,姓名\r\n";
        for (int i = 0; i < 20000; ++i)
            bytes += "1" + QByteArray::number(i) + ",x" + QByteArray::number(i) + "\r\n";
        TImportForm form(ContactType(), FRoot, nullptr);
        form.show();
        QVERIFY(form.LoadFile(WriteCSV(bytes)));
        form.GoToStep(1);
        form.lvMapping->setCurrentItem(form.lvMapping->topLevelItem(0));
        form.cbTargetField->setCurrentText(QStringLiteral("手机"));
        form.GoToStep(2);
        FDialogs->AnswerMessageBox(QMessageBox::Yes);
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(form.IsImporting());
            form.btnCancel->click();
        });
        form.btnStart->click();
        QVERIFY(form.GetResult().Cancelled);
        QCOMPARE(FDialogs->MessageBoxes.last().Text, QStringLiteral("确实要取消导入吗？"));
        QCOMPARE(form.ModalResult(), int(mrCancel));
        QVERIFY(!form.isVisible());
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 0);
        QVERIFY(!QFile::exists(TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini")));
    }

    void rangeController()
    {
        for (int i = 0; i < 3; ++i)
            NewContact(QStringLiteral("同事%1").arg(i), FFolder);
        NewContact(QStringLiteral("根目录联系人"), FRoot);
        QWidget box; // the radios exclude each other as siblings
        TRangeRadios radios;
        radios.Create(&box);
        QRadioButton &view = *radios.CurrentView, &all = *radios.All, &folderAndSub = *radios.FolderAndSubFolders,
                     &folder = *radios.Folder;
        // Without a folder and without page rows: only all records.
        {
            TInfoRecordRangeSelectionController range(&view, nullptr, nullptr, MinInt, ContactType(), &all,
                                                      &folderAndSub, &folder);
            QVERIFY(!view.isEnabled() && !folder.isEnabled() && !folderAndSub.isEnabled());
            QVERIFY(all.isChecked());
            QCOMPARE(all.text(), QStringLiteral("所有联系人"));
            QCOMPARE(range.GetRecordSource()->RecordCount(), 4);
        }
        view.setEnabled(true);
        folder.setEnabled(true);
        folderAndSub.setEnabled(true);
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        TDataSet *rows = page->GetDataSet()->GetDataSet();
        TInfoRecordRangeSelectionController range(&view, page->GetViewSetting()->GetGridSetting(), rows, FFolder,
                                                  ContactType(), &all, &folderAndSub, &folder);
        QVERIFY(view.isChecked());
        QCOMPARE(range.GetRecordSource(), rows);
        QCOMPARE(range.GetBuildCount(), 1);
        folder.setChecked(true);
        QCOMPARE(range.GetRecordSource()->RecordCount(), 3);
        QCOMPARE(range.GetRangeCaption(), QStringLiteral("当前文件夹中所有记录"));
        range.GetGridViewSetting();
        QCOMPARE(range.GetBuildCount(), 2);
        view.setChecked(true);
        QCOMPARE(range.GetRecordSource(), rows);
        QCOMPARE(range.GetBuildCount(), 3);
    }

    // The rows of a folder and of the whole kind go out in the order the list page shows them, also
    // from a file that stores no layout for the page (the demo file): the page shows its designed
    // sort then, and the export took the rows in the order they were added.
    void exportTakesTheOrderThePageShows_data()
    {
        QTest::addColumn<bool>("storedLayouts");
        QTest::newRow("layouts stored") << true;
        QTest::newRow("no layout stored") << false;
    }
    void exportTakesTheOrderThePageShows()
    {
        QFETCH(bool, storedLayouts);
        if (!storedLayouts)
            TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(
                QStringLiteral("UPDATE T_ViewSetting SET C_GridViewSetting = NULL"));
        for (const char *name : {"Carol", "Alice", "Dave", "Bob"})
            NewContact(QString::fromLatin1(name), FFolder);
        const auto names = [](TDataSet *ARows) {
            QStringList result;
            for (ARows->First(); !ARows->Eof(); ARows->Next())
                result << ARows->FieldByName(QStringLiteral("C_FullName"))->AsString();
            return result;
        };
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        const QStringList shown = names(page->GetDataSet()->GetDataSet());
        QCOMPARE(shown, QStringList({"Alice", "Bob", "Carol", "Dave"}));
        QWidget box;
        TRangeRadios radios;
        radios.Create(&box);
        TInfoRecordRangeSelectionController range(radios.CurrentView, nullptr, nullptr, FFolder, ContactType(),
                                                  radios.All, radios.FolderAndSubFolders, radios.Folder);
        for (QRadioButton *radio : {radios.Folder, radios.FolderAndSubFolders, radios.All})
        {
            radio->setChecked(true);
            QCOMPARE(names(range.GetRecordSource()), shown);
        }
    }

    void exportThroughTheSteps()
    {
        for (int i = 0; i < 3; ++i)
            NewContact(QStringLiteral("同事%1").arg(i), FFolder);
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        TExportForm form(ContactType(), FFolder, nullptr, page->GetViewSetting()->GetGridSetting(),
                         page->GetDataSet()->GetDataSet());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("导出联系人"));
        QVERIFY(form.Radios.CurrentView->isChecked());
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 0);
        const QString target = KqTest::NewTempFileName(QStringLiteral(".htm"));
        form.rbHTML->click();
        FDialogs->AnswerFileDialog(target);
        form.btnBrowse->click();
        QCOMPARE(FDialogs->FileDialogs.last().Filter, QStringLiteral("Html文件(*.htm;*.html)|*.htm;*.html"));
        Shoot(&form, QStringLiteral("export-step0.png"));
        form.Radios.Folder->setChecked(true);
        form.btnNext->click();
        QCOMPARE(form.GetStep(), 1);
        QCOMPARE(form.lblRange->text(), QStringLiteral("当前文件夹中所有记录"));
        QCOMPARE(form.lblRecordCount->text(), QStringLiteral("3"));
        Shoot(&form, QStringLiteral("export-step1.png"));
        // A file that cannot be written is refused with the one reason why.
        const QString missing = QFileInfo(target).absolutePath() + QStringLiteral("/无此文件夹/out.htm");
        form.edtFileName->setText(missing);
        form.btnStart->click();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.last().Text,
                 QStringLiteral("文件夹 %1 不存在。").arg(QFileInfo(missing).absolutePath()));
        QCOMPARE(form.GetExportedCount(), -1); // none begun
        form.edtFileName->setText(target);
        form.btnStart->click();
        QCOMPARE(form.GetExportedCount(), 3);
        QCOMPARE(form.lblExportingPrompt->text(), QStringLiteral("导出成功！共导出了 3 条记录。"));
        Shoot(&form, QStringLiteral("export-done.png"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<title>联系人</title>")));
        QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
    }

    // The file-name boxes take their name from the "..." button only: they are read-only and look
    // it, unlike a box one types into, and typing changes nothing.
    void fileNameBoxesAreReadOnlyAndLookIt()
    {
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        TExportForm exportForm(ContactType(), FFolder, nullptr, page->GetViewSetting()->GetGridSetting(),
                               page->GetDataSet()->GetDataSet());
        TImportForm importForm(ContactType(), FFolder, nullptr);
        QLineEdit editable;
        for (QWidget *form : {static_cast<QWidget *>(&exportForm), static_cast<QWidget *>(&importForm)})
        {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("edtFileName"));
            QVERIFY(box);
            QVERIFY(box->isReadOnly());
            QVERIFY2(box->palette().color(QPalette::Base) != editable.palette().color(QPalette::Base),
                     qPrintable(form->objectName()));
            box->setText(QStringLiteral("/tmp/a.csv"));
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("xyz"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), QStringLiteral("/tmp/a.csv"));
        }
    }

    // The report of the contact list, printed to a PDF file, has every row.
    void reportPrintsEveryRow()
    {
        const int count = 60;
        for (int i = 0; i < count; ++i)
            NewContact(QStringLiteral("联系人%1").arg(i, 4, 10, QLatin1Char('0')), FRoot);
        const QString pdf = KqTest::NewTempFileName(QStringLiteral(".pdf"));
        PreviewInto(pdf);
        QWidget host;
        THtmlPrintSystem printSystem(&host);
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        TReportBuilderForm form(&printSystem, ContactType(), nullptr, page->GetViewSetting()->GetGridSetting(),
                                page->GetDataSet()->GetDataSet(), MinInt);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("联系人报表"));
        QVERIFY(!form.Radios->Folder->isEnabled());
        QVERIFY(form.Radios->CurrentView->isChecked());
        Shoot(&form, QStringLiteral("report-builder.png"));
        form.btnOK->click();
        QTRY_COMPARE(form.ModalResult(), int(mrOk));
        printSystem.PrintPreview();
        THtmlPrintSystem::SetCommandRunner(nullptr);
        QVERIFY(QFile::exists(pdf));
        // The report lived in memory only: no file of the user's holds a row, and once previewed
        // the print system lets the rows go.
        QStringList written;
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
        {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QStringLiteral("联系人0042").toUtf8()))
                written << file.fileName();
        }
        QVERIFY2(written.isEmpty(), qPrintable(written.join(QStringLiteral(", "))));
        QTRY_VERIFY(printSystem.IsLoaded());
        QVERIFY(printSystem.Document()->isEmpty());

        const QString printed = KqTest::PdfText(pdf);
        if (printed.isNull())
            QSKIP("pdftotext is not available");
        for (int i = 0; i < count; ++i)
            QVERIFY2(printed.contains(KqTest::Nfkc(QStringLiteral("联系人%1").arg(i, 4, 10, QLatin1Char('0')))),
                     qPrintable(QString::number(i)));
    }

    // The print command prints the columns the list shows, also when the stored layout names only
    // some of the kind's columns (a file written before columns were added, or by another tool):
    // the columns it did not name were printed, hidden or not.
    void printedListHasTheListsColumns()
    {
        NewContact(QStringLiteral("王小明"), FRoot);
        const QString pdf = KqTest::NewTempFileName(QStringLiteral(".pdf"));
        PreviewInto(pdf);
        const TScopeExit noRunner([] { THtmlPrintSystem::SetCommandRunner(nullptr); });
        std::unique_ptr<TInfoViewBaseForm> page = ContactPage();
        TGridViewSetting *stored = page->GetViewSetting()->GetGridSetting();
        stored->ClearColumnInfos();
        stored->AddColumnInfo(QStringLiteral("C_FullName"), 90, false, true);
        stored->AddColumnInfo(QStringLiteral("C_Company"), 150, false, true);
        QWidget host;
        TListTransferCommands commands(&host,
                                       [&] {
                                           return TListTransferContext{ContactType(), MinInt, page.get()};
                                       },
                                       {});
        QTimer clicker;
        connect(&clicker, &QTimer::timeout, this, [] {
            if (auto *form = qobject_cast<TReportBuilderForm *>(QApplication::activeModalWidget()))
                if (form->btnOK->isEnabled())
                    form->btnOK->click();
        });
        clicker.start(50);
        commands.PrintReport(true);
        clicker.stop();
        QVERIFY(QFile::exists(pdf));
        const QString printed = KqTest::PdfText(pdf);
        if (printed.isNull())
            QSKIP("pdftotext is not available");
        QVERIFY2(printed.contains(KqTest::Nfkc(QStringLiteral("王小明"))), qPrintable(printed));
        QVERIFY(printed.contains(KqTest::Nfkc(QStringLiteral("单位"))));
        for (const char *hidden : {"昵称", "配偶", "业余爱好", "办公室"})
            QVERIFY2(!printed.contains(KqTest::Nfkc(QString::fromUtf8(hidden))), hidden);
    }
};

KQ_TEST_MAIN(TestImportExportDialogs)
#include "tst_ImportExportDialogs.moc"
