/*
 * Tests the desktop services: the Qt dialog service's message and file dialogs, a scripted dialog
 * service that answers in the user's place, filter-string conversion, shell opening of URLs, files
 * and mail addresses, and the sound player. initTestCase() loads the Chinese Qt translations and
 * replaces the shell's opener with a lambda that only records each URL in FOpened, which init()
 * empties. Every test therefore checks what would have been opened without launching anything.
 * Tests that must answer a question install a TScriptedDialogService for their own scope.
 */
#include "platform/system/DialogService.h"
#include "KqTest.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/SoundPlayer.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeView>

class TestDesktopServices : public QObject
{
    Q_OBJECT

    QList<QUrl> FOpened;

private slots:
    void initTestCase()
    {
        // Must succeed first, because the button texts compared below depend on these
        // translations.
        QVERIFY(LoadQtChineseTranslations(QCoreApplication::instance()));
        // Returning true lets the shell report Opened without launching anything.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });
    }

    void init()
    {
        FOpened.clear();
    }

    void qtButtonsReadChinese()
    {
        TMessageBoxRequest request;
        request.Caption = QStringLiteral("标题");
        request.Text = QStringLiteral("内容");
        request.Buttons = QMessageBox::Ok | QMessageBox::Cancel;
        // BuildMessageBox returns the box without running it, so its buttons can be read directly.
        const auto box = TQtDialogService::BuildMessageBox(request);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        // A plain QDialogButtonBox, built without the service, shows that the translations reach
        // standard Qt buttons too. startsWith leaves room for anything the translation adds after
        // the word.
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
        QVERIFY(buttons.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(buttons.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));
        // A null application is refused with false.
        QVERIFY(!LoadQtChineseTranslations(nullptr));
    }

    // A short message makes a narrow box: it still leaves its title (the program's name) room to
    // read whole beside the title bar's icon and buttons.
    void aShortMessageLeavesTheTitleWhole()
    {
        TMessageBoxRequest request;
        request.Caption = QStringLiteral("个人信息管家");
        request.Text = QStringLiteral("名称不能为空！");
        request.Icon = QMessageBox::Information;
        request.Buttons = QMessageBox::Ok;
        const auto box = TQtDialogService::BuildMessageBox(request);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // The title is measured in the bold title-bar font. 120 pixels beyond it are left for the
        // icon and buttons, and a failure prints both widths.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int title = QFontMetrics(font).horizontalAdvance(request.Caption);
        QVERIFY2(box->width() >= title + 120, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(title)));
    }

    // The file dialog's list names each file's type in Chinese, whatever the system's language,
    // and shows the name, size, type and date of a file whole.
    void fileDialogListsTypesInChineseAndWhole()
    {
        // A fresh path is made into a folder holding a subfolder and several files. The .qvf file
        // holds 120000 characters so the size column has a long value; the others are a .txt file,
        // a file without a suffix and one with a long name.
        const QString folder = QFileInfo(KqTest::NewTempFileName(QString())).absoluteFilePath();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/子文件夹")));
        KqTest::WriteTextFile(folder + QStringLiteral("/我的信息.qvf"), QString(120000, QLatin1Char('x')));
        KqTest::WriteTextFile(folder + QStringLiteral("/说明.txt"), QStringLiteral("说明"));
        KqTest::WriteTextFile(folder + QStringLiteral("/README"), QStringLiteral("x"));
        const QString longName = QStringLiteral("二〇二六年全年的联系人与日程备份副本.qvf");
        KqTest::WriteTextFile(folder + QLatin1Char('/') + longName, QStringLiteral("x"));
        TFileDialogRequest request;
        request.Save = true;
        request.Caption = QStringLiteral("另存为");
        request.Folder = folder;
        // Filters are pairs of label and pattern separated by "|", which the service converts for
        // Qt.
        request.Filter = QStringLiteral("个人信息管家文件(*.qvf)|*.qvf|所有文件(*.*)|*.*");
        request.DefaultSuffix = QStringLiteral("qvf");
        const auto dialog = TQtDialogService::BuildFileDialog(request);
        // The filter is chosen by its converted form, where the all-files pattern becomes "*", so
        // every file is listed.
        dialog->selectNameFilter(QStringLiteral("所有文件 (*)"));
        dialog->show();
        auto *list = dialog->findChild<QTreeView *>();
        QVERIFY(list);
        QAbstractItemModel *model = list->model();
        // Returns the first-column index of a name directly under the list's root, or an invalid
        // index while it is not listed.
        const auto row = [&](const QString &AName) -> QModelIndex {
            const QModelIndex root = list->rootIndex();
            for (int i = 0; i < model->rowCount(root); ++i)
                if (model->index(i, 0, root).data().toString() == AName)
                    return model->index(i, 0, root);
            return QModelIndex();
        };
        // The QTRY_ macros retry because the file system model fills the list asynchronously.
        QTRY_VERIFY(row(QStringLiteral("README")).isValid() && row(QStringLiteral("子文件夹")).isValid());
        // Column 2 holds each entry's type text.
        const auto type = [&](const QString &AName) { return row(AName).siblingAtColumn(2).data().toString(); };
        QTRY_COMPARE(type(QStringLiteral("我的信息.qvf")), QStringLiteral("QVF 文件"));
        QCOMPARE(type(QStringLiteral("说明.txt")), QStringLiteral("TXT 文件"));
        // A file without a suffix and a folder each get their own type text, not one built from a
        // suffix.
        QCOMPARE(type(QStringLiteral("README")), QStringLiteral("文件"));
        QCOMPARE(type(QStringLiteral("子文件夹")), QStringLiteral("文件夹"));
        // Each cell's text fits its column, as the list's delegate measures it.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.fontMetrics = list->fontMetrics();
        option.features = QStyleOptionViewItem::HasDisplay;
        // Collects every cell whose delegate size hint is wider than its column, as "text (width <
        // needed)", so a failure shows which cell is cut. An empty string means every cell of the
        // three rows fits.
        const auto cut = [&]() {
            QStringList found;
            for (const QString &name : {QStringLiteral("我的信息.qvf"), QStringLiteral("子文件夹"), longName})
                for (int column = 0; column < model->columnCount(list->rootIndex()); ++column)
                {
                    const QModelIndex cell = row(name).siblingAtColumn(column);
                    const int needed = list->itemDelegate()->sizeHint(option, cell).width();
                    if (list->columnWidth(column) < needed)
                        found << QStringLiteral("%1 (%2 < %3)")
                                     .arg(cell.data().toString())
                                     .arg(list->columnWidth(column))
                                     .arg(needed);
                }
            return found.join(QStringLiteral(", "));
        };
        // Retried until the columns have been sized to their contents.
        QTRY_COMPARE(cut(), QString());
        dialog->reject();
    }

    void messageBoxDefaultsAndEscape_data()
    {
        // buttons and defaultButton are StandardButton values stored as int. expectedDefault is
        // the answer Return gives, and expectedEscape the answer Escape gives.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expectedDefault");
        QTest::addColumn<int>("expectedEscape");
        // A lone Ok is both the default and the Escape answer.
        QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok)
                            << int(QMessageBox::Ok);
        // With no default named, the first button is the default, and Escape answers No.
        QTest::newRow("yes-no first") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton)
                                      << int(QMessageBox::Yes) << int(QMessageBox::No);
        QTest::newRow("yes-no second") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                       << int(QMessageBox::No) << int(QMessageBox::No);
        QTest::newRow("three, third") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                      << int(QMessageBox::Cancel) << int(QMessageBox::Cancel)
                                      << int(QMessageBox::Cancel);
        // A default that is not among the buttons is ignored, and the first button, Yes, becomes
        // the default.
        QTest::newRow("default not among the buttons")
            << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Cancel) << int(QMessageBox::Yes)
            << int(QMessageBox::No);
    }

    void messageBoxDefaultsAndEscape()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expectedDefault);
        QFETCH(int, expectedEscape);
        TMessageBoxRequest request;
        request.Buttons = QMessageBox::StandardButtons(buttons);
        request.DefaultButton = QMessageBox::StandardButton(defaultButton);
        const auto box = TQtDialogService::BuildMessageBox(request);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::StandardButton(expectedDefault)));
        // For the lone Ok box, only the real answer to Escape below is checked.
        if (expectedEscape != int(QMessageBox::Ok))
            QCOMPARE(box->escapeButton(), box->button(QMessageBox::StandardButton(expectedEscape)));

        // The real box, answered with Enter and with Escape.
        QTimer::singleShot(0, this, []() {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                QTest::keyClick(shown, Qt::Key_Return);
        });
        TQtDialogService service;
        // The returned button must be the one Return chose.
        QCOMPARE(int(service.MessageBox(request)), expectedDefault);
        QTimer::singleShot(0, this, []() {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                QTest::keyClick(shown, Qt::Key_Escape);
        });
        QCOMPARE(int(service.MessageBox(request)), expectedEscape);
    }

    void scriptedServiceAnswersAndRecords()
    {
        int hookCalls = 0;
        // Counts the modal hook's calls across every dialog the scripted service answers.
        TDialogService::SetModalHook([&hookCalls](QWidget *, bool) { ++hookCalls; });
        {
            TScriptedDialogService service;
            // Install makes this service the one that TDialogService's static calls use, as the
            // next line checks.
            service.Install();
            QCOMPARE(TDialogService::Instance(), &service);
            TMessageBoxRequest request;
            request.Text = QStringLiteral("继续吗？");
            request.Buttons = QMessageBox::Yes | QMessageBox::No;
            request.DefaultButton = QMessageBox::No;
            // An unanswered MessageBox returns the request's default button.
            QCOMPARE(TDialogService::MessageBox(request), QMessageBox::No); // unanswered: the default
            // An answer set here is used by the next call.
            service.AnswerMessageBox(QMessageBox::Yes);
            QCOMPARE(TDialogService::MessageBox(request), QMessageBox::Yes);
            // Each request is recorded, answered or not.
            QCOMPARE(service.MessageBoxes.size(), 2);
            QCOMPARE(service.MessageBoxes.at(0).Text, QStringLiteral("继续吗？"));

            TFileDialogRequest file;
            file.Filter = QStringLiteral("逗号分隔文件(*.csv;*.txt)|*.csv;*.txt");
            // An unanswered file dialog returns an empty path.
            QVERIFY(TDialogService::FileDialog(file).isEmpty());
            service.AnswerFileDialog(QStringLiteral("/tmp/a.csv"));
            QCOMPARE(TDialogService::FileDialog(file), QStringLiteral("/tmp/a.csv"));
            QCOMPARE(service.FileDialogs.size(), 2);
            QColor color(Qt::red);
            // An unanswered colour dialog returns false. The answered one returns true and writes
            // the colour into its argument.
            QVERIFY(!TDialogService::ColorDialog(nullptr, color));
            service.AnswerColorDialog(Qt::blue);
            QVERIFY(TDialogService::ColorDialog(nullptr, color));
            QCOMPARE(color, QColor(Qt::blue));
            // Six dialog calls, each running the hook twice.
            QCOMPARE(hookCalls, 2 * 6);
        }
        // Once the hook is cleared and the service has been destroyed at the end of its scope, the
        // Qt service is the instance again.
        TDialogService::SetModalHook({});
        QVERIFY(dynamic_cast<TQtDialogService *>(TDialogService::Instance()));
    }

    void filterTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // "*.*" becomes "*", Qt's pattern for all files.
        QTest::newRow("all files") << QStringLiteral("所有文件 (*.*)|*.*") << QStringList{"所有文件 (*)"};
        // The pattern part replaces the label's own parenthesised text, with ";" turned into
        // spaces.
        QTest::newRow("csv") << QStringLiteral("逗号分隔文件(*.csv;*.txt)|*.csv;*.txt")
                             << QStringList{"逗号分隔文件 (*.csv *.txt)"};
        QTest::newRow("two") << QStringLiteral("Wave files (*.wav)|*.wav|Html文件(*.htm;*.html)|*.htm;*.html")
                             << QStringList{"Wave files (*.wav)", "Html文件 (*.htm *.html)"};
        // A trailing label without a pattern is dropped.
        QTest::newRow("odd part dropped") << QStringLiteral("a|*.a|b") << QStringList{"a (*.a)"};
        // An empty filter gives no name filters.
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void filterTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(TDialogService::FilterToNameFilters(filter), expected);
    }

    void shellOpenAllowsOnlyKnownSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("result");
        // Only http, https, ftp and mailto URLs reach the opener.
        QTest::newRow("http") << "http://example.com/a?b=1" << int(TShellOpenResult::Opened);
        QTest::newRow("https") << "https://example.com" << int(TShellOpenResult::Opened);
        QTest::newRow("ftp") << "ftp://example.com/file" << int(TShellOpenResult::Opened);
        QTest::newRow("mailto") << "mailto:someone@example.com" << int(TShellOpenResult::Opened);
        QTest::newRow("javascript") << "javascript:alert(1)" << int(TShellOpenResult::Refused);
        QTest::newRow("smb") << "smb://host/share" << int(TShellOpenResult::Refused);
        // Other schemes, including system handlers, are refused.
        QTest::newRow("custom handler") << "ms-settings:privacy" << int(TShellOpenResult::Refused);
        // An http URL without a host is refused, and so is a blank string.
        QTest::newRow("no host") << "http://" << int(TShellOpenResult::Refused);
        QTest::newRow("empty") << "  " << int(TShellOpenResult::Refused);
        // A file URL to a missing file fails rather than being refused.
        QTest::newRow("missing file") << "file:///no/such/file.txt" << int(TShellOpenResult::Failed);
    }

    void shellOpenAllowsOnlyKnownSchemes()
    {
        QFETCH(QString, url);
        QFETCH(int, result);
        QCOMPARE(int(TShellOpen::OpenUrl(url)), result);
        // Only an Opened result calls the recording opener; refusals and failures never do.
        QCOMPARE(FOpened.size(), result == int(TShellOpenResult::Opened) ? 1 : 0);
    }

    void shellOpenAsksBeforeRunningAProgram()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        // Two temporary files with the same content; only the one given the owner's exec bit
        // counts as a program.
        const QString document = KqTest::NewTempFileName(QStringLiteral(".txt"));
        const QString program = KqTest::NewTempFileName(QStringLiteral(".sh"));
        for (const QString &name : {document, program})
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("echo\n");
        }
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

        // A document opens with no question, and the opener gets its file URL.
        QCOMPARE(TShellOpen::OpenFile(document), TShellOpenResult::Opened);
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        QCOMPARE(FOpened.takeFirst(), QUrl::fromLocalFile(document));

        // Unanswered, the question's default is No.
        QCOMPARE(TShellOpen::OpenFile(program), TShellOpenResult::Cancelled);
        // The single question names the program's path and has No as its default.
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.at(0).DefaultButton, QMessageBox::No);
        QVERIFY(dialogs.MessageBoxes.at(0).Text.contains(program));
        QVERIFY(FOpened.isEmpty());
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        // After a Yes answer the program opens, this time reached through a file URL instead of
        // OpenFile.
        QCOMPARE(TShellOpen::OpenUrl(QUrl::fromLocalFile(program).toString()), TShellOpenResult::Opened);
        QCOMPARE(FOpened.size(), 1);
        // This path is never created, so the .desktop suffix alone makes it a program.
        QVERIFY(TShellOpen::IsExecutableFile(KqTest::TempPath() + QStringLiteral("/x.desktop")));

        // A document opened at an anchor keeps it; a program is never opened that way.
        QUrl anchored = QUrl::fromLocalFile(document);
        anchored.setFragment(QStringLiteral("part2"));
        // OpenDocument passes the fragment on to the opener.
        QCOMPARE(TShellOpen::OpenDocument(anchored), TShellOpenResult::Opened);
        QCOMPARE(FOpened.last().fragment(), QStringLiteral("part2"));
        // OpenDocument refuses a program outright instead of asking.
        QCOMPARE(TShellOpen::OpenDocument(QUrl::fromLocalFile(program)), TShellOpenResult::Refused);
    }

    // Whether opening a file asks first, by the name (as the desktop reads it) and the content.
    void programsAreKnownByTypeAndName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("program");
        const QByteArray script("echo hello\n");
        const QByteArray text("ordinary notes\n");
        // Trailing blanks and dots are ignored when reading the suffix.
        QTest::newRow("trailing blank") << "run.sh " << script << true;
        QTest::newRow("trailing dot") << "run.sh." << script << true;
        QTest::newRow("trailing blanks and dots") << "run.sh. . " << script << true;
        // Script suffixes count as programs, and the upper-case row shows the check ignores case.
        QTest::newRow("ruby") << "tool.rb" << script << true;
        QTest::newRow("php") << "page.php" << script << true;
        QTest::newRow("csh") << "setup.csh" << script << true;
        QTest::newRow("zsh") << "setup.zsh" << script << true;
        QTest::newRow("ksh") << "setup.ksh" << script << true;
        QTest::newRow("fish") << "setup.fish" << script << true;
        QTest::newRow("java web start") << "app.jnlp" << QByteArray("<?xml version=\"1.0\"?><jnlp/>") << true;
        QTest::newRow("flatpak reference") << "app.flatpakref" << QByteArray("[Flatpak Ref]\nName=x\n") << true;
        QTest::newRow("python, upper case") << "TOOL.PY" << script << true;
        QTest::newRow("debian package") << "app.deb" << QByteArray("!<arch>\ndebian-binary   ") << true;
        QTest::newRow("desktop entry, trailing dot") << "app.desktop." << QByteArray("[Desktop Entry]\n") << true;
        // Files without a suffix are judged by their content.
        QTest::newRow("desktop entry without suffix") << "launcher" << QByteArray("[Desktop Entry]\nExec=x\n") << true;
        QTest::newRow("script without suffix") << "install" << QByteArray("#!/bin/sh\nrm -rf ~\n") << true;
        // The name suggests a picture, but the content is judged to be a program's, and the
        // content wins.
        QTest::newRow("program named as a picture") << "photo.jpg"
                                                    << QByteArray("\x7f"
                                                                  "ELF\x02\x01\x01",
                                                                  7)
                                                    << true;
        // Documents stay documents, also with a trailing dot or a Chinese name.
        QTest::newRow("text") << "notes.txt" << text << false;
        QTest::newRow("text, trailing dot") << "notes.txt." << text << false;
        QTest::newRow("chinese name") << QStringLiteral("会议纪要.txt") << text << false;
        QTest::newRow("csv") << "list.csv" << QByteArray("a,b\n1,2\n") << false;
        QTest::newRow("pdf") << "report.pdf" << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") << false;
        QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n", 8) << false;
    }

    void programsAreKnownByTypeAndName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, program);
        // Each row gets a new folder of its own, so the file keeps exactly the given name.
        const QString folder = KqTest::NewTempFileName();
        QVERIFY(QDir().mkpath(folder));
        const QString fileName = folder + QLatin1Char('/') + name;
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(TShellOpen::IsExecutableFile(fileName), program);

        TScriptedDialogService dialogs;
        dialogs.Install();
        // A program is asked about and, left unanswered, cancelled; a document opens without a
        // question.
        QCOMPARE(TShellOpen::OpenFile(fileName), program ? TShellOpenResult::Cancelled : TShellOpenResult::Opened);
        QCOMPARE(dialogs.MessageBoxes.size(), program ? 1 : 0);
        // The question's full text, with the file's path in it, must match exactly.
        if (program)
            QCOMPARE(
                dialogs.MessageBoxes.at(0).Text,
                QStringLiteral("文件“%1”是可以运行的程序，运行它可能会损害您的计算机。确定要打开它吗？").arg(fileName));
        QCOMPARE(FOpened.size(), program ? 0 : 1);

        // The exec bit alone makes any file a program.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        QVERIFY(TShellOpen::IsExecutableFile(fileName));
    }

    void mailAddressesAreEncoded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QByteArray>("expected");
        // Without a display name, the address follows "mailto:" as it is.
        QTest::newRow("plain") << "a@example.com" << QString() << QByteArray("mailto:a@example.com");
        // A display name is percent-encoded together with the address in angle brackets.
        QTest::newRow("display name") << "a@example.com" << QStringLiteral("张三")
                                      << QByteArray("mailto:%E5%BC%A0%E4%B8%89%20%3Ca@example.com%3E");
        // Whatever follows in the text stays part of the address: no subject, no attachment.
        QTest::newRow("injected headers")
            << "a@example.com?attach=/etc/passwd&cc=b@example.com" << QString()
            << QByteArray("mailto:a@example.com%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Db@example.com");
    }

    void mailAddressesAreEncoded()
    {
        QFETCH(QString, address);
        QFETCH(QString, displayName);
        QFETCH(QByteArray, expected);
        // The whole address becomes the URL's path, so "?" and "&" are encoded and the URL has no
        // query.
        const QUrl url = TShellOpen::MailtoUrl(address, displayName);
        QCOMPARE(url.toEncoded(), expected);
        QVERIFY(!url.hasQuery());
        // SendMail passes the same URL to the opener.
        QCOMPARE(TShellOpen::SendMail(address, displayName), TShellOpenResult::Opened);
        QCOMPARE(FOpened.constLast(), url);
        // A blank address is refused.
        QCOMPARE(TShellOpen::SendMail(QStringLiteral(" ")), TShellOpenResult::Refused);
    }

    void soundPlayer()
    {
        // A short file under a .wav name; the fake players below never read it.
        const QString wave = KqTest::NewTempFileName(QStringLiteral(".wav"));
        {
            QFile file(wave);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
        }
        // A fake player on a private path: the first of pw-play, paplay, aplay is taken.
        const QString bin = KqTest::TempPath() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        for (const QString &name : {QStringLiteral("aplay"), QStringLiteral("paplay")})
        {
            QFile script(bin + QLatin1Char('/') + name);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1/played-%2\"\n").arg(bin, name).toUtf8());
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        TSoundPlayer::SetSearchPath({bin});
        // With both present, the script named paplay is chosen ahead of aplay.
        QCOMPARE(TSoundPlayer::FindPlayer(), bin + QStringLiteral("/paplay"));

        // Synchronous play runs the player with the file as its one argument.
        QVERIFY(TSoundPlayer::Play(wave, true));
        QFile played(bin + QStringLiteral("/played-paplay"));
        QVERIFY(played.open(QIODevice::ReadOnly));
        // The player is given the file's absolute path.
        QCOMPARE(QString::fromUtf8(played.readAll()).trimmed(), QFileInfo(wave).absoluteFilePath());
        played.close();
        QFile::remove(played.fileName());
        // Asynchronous play returns at once and the player still runs.
        QVERIFY(TSoundPlayer::Play(wave));
        // Without waiting, Play may return before the player is done, so the output file is
        // awaited with retries.
        QTRY_VERIFY(QFileInfo::exists(played.fileName()));

        // In recording mode, each play is logged in Played() as the file's absolute path, or as
        // "beep" when the file is missing or no player is found.
        TSoundPlayer::SetRecording(true);
        TSoundPlayer::ClearPlayed();
        QVERIFY(TSoundPlayer::Play(wave));
        // A new temporary name that is never written, so the file is missing.
        QVERIFY(!TSoundPlayer::Play(KqTest::NewTempFileName(QStringLiteral(".wav")))); // missing: a beep
        // A search path without players, so FindPlayer returns an empty string.
        TSoundPlayer::SetSearchPath({KqTest::TempPath() + QStringLiteral("/empty")});
        QVERIFY(TSoundPlayer::FindPlayer().isEmpty());
        QVERIFY(!TSoundPlayer::Play(wave)); // no player: a beep
        QCOMPARE(TSoundPlayer::Played(), (QStringList{QFileInfo(wave).absoluteFilePath(), "beep", "beep"}));
        // In turn: each file in its order, a missing one as a beep in its place.
        TSoundPlayer::SetSearchPath({bin});
        TSoundPlayer::ClearPlayed();
        // The middle name is never written, so it appears as a beep in its place.
        TSoundPlayer::PlayInTurn({wave, KqTest::NewTempFileName(QStringLiteral(".wav")), wave});
        QCOMPARE(TSoundPlayer::Played(),
                 (QStringList{QFileInfo(wave).absoluteFilePath(), "beep", QFileInfo(wave).absoluteFilePath()}));
        // The turn is already over when PlayInTurn returns here.
        QVERIFY(!TSoundPlayer::PlayingInTurn());
        // Recording and the search path are reset so later tests use the defaults.
        TSoundPlayer::SetRecording(false);
        TSoundPlayer::SetSearchPath({});
    }

    void screenshots()
    {
        TMessageBoxRequest request;
        request.Caption = QStringLiteral("个人信息管家");
        request.Text = QStringLiteral("确定要删除选定的记录吗？");
        request.Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        request.DefaultButton = QMessageBox::No;
        // A three-button question with No as its default, saved as a screenshot once it is
        // exposed.
        const auto box = TQtDialogService::BuildMessageBox(request);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(box->grab().save(KqTest::ShotPath(QStringLiteral("messagebox.png"))));
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is declared in this source
// file.
KQ_TEST_MAIN(TestDesktopServices)
#include "tst_DesktopServices.moc"
