/*
 * Imports holidays from the predefined .qvh files in the holiday folder or from a file the user
 * picks. Every holiday of the chosen source is listed as a checkable line. Import copies each tick
 * into its holiday's Selected flag and passes the shown files, with the reminder and duplicate
 * options, to THolidayFileImporter. Buttons trigger actions, and an action's enabled state is
 * mirrored to its button. UpdateEnabledStates derives all enabling from FImporting, the source
 * radio buttons, the list and the remind box. During an import the progress callback pumps events
 * and reports FCancelRequested, which Cancel and closeEvent set after asking the user.
 */
#include "calendar-ui/holidays/ImportHolidaysFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDialogs.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/Options.h"
#include "shell/datafile/QvDialogFactory.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/widgets/EventTaskWidgets.h"
#include "platform/system/ScopeExit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
// The limit on names listed in a warning. With 13 entries, the first 10 are shown followed by
// "……".
constexpr int MaxListedEntries = 10;

QString FileTitle(const IHolidayFileInfoPtr &AInfo, const QString &AFileName)
{
    // A file without a title is shown by its file name, without the folder.
    return AInfo->GetTitle().isEmpty() ? QFileInfo(AFileName).fileName() : AInfo->GetTitle();
}
} // namespace

TImportHolidaysForm::TImportHolidaysForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ImportHolidaysForm"));
    setWindowTitle(QStringLiteral("导入节日"));

    auto makeAction = [this](const QString &AName, const QString &ACaption) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(AName);
        return action;
    };
    // A button triggers its action and takes the action's text unless ACaption is given.
    auto makeButton = [this](QAction *AAction, const QString &AName, const QString &ACaption = {}) {
        auto *button = new QPushButton(ACaption.isEmpty() ? AAction->text() : ACaption, this);
        button->setObjectName(AName);
        connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
        // The button follows the action's enabled state, so code only needs to enable or disable
        // the actions.
        connect(AAction, &QAction::changed, button, [button, AAction] { button->setEnabled(AAction->isEnabled()); });
        return button;
    };

    rbImportPredefinedHolidays = new QRadioButton(QStringLiteral("导入预定义节日:"), this);
    rbImportPredefinedHolidays->setObjectName(QStringLiteral("rbImportPredefinedHolidays"));
    rbImportPredefinedHolidays->setChecked(true);
    cbPredefinedHolidayGroups = new QComboBox(this);
    cbPredefinedHolidayGroups->setObjectName(QStringLiteral("cbPredefinedHolidayGroups"));
    cbPredefinedHolidayGroups->setMinimumWidth(220);
    rbImportFromHolidaysFile = new QRadioButton(QStringLiteral("从其他节日文件导入:"), this);
    rbImportFromHolidaysFile->setObjectName(QStringLiteral("rbImportFromHolidaysFile"));
    edtHolidaysFile = new QLineEdit(this);
    edtHolidaysFile->setObjectName(QStringLiteral("edtHolidaysFile"));
    TUIUtils::SetEditReadOnly(edtHolidaysFile, true);

    actBrowseHolidaysFile = makeAction(QStringLiteral("actBrowseHolidaysFile"), QStringLiteral("浏览..."));
    actSelectAll = makeAction(QStringLiteral("actSelectAll"), QStringLiteral("全部选中"));
    actUnselectAll = makeAction(QStringLiteral("actUnselectAll"), QStringLiteral("全部不选中"));
    actReverseSelect = makeAction(QStringLiteral("actReverseSelect"), QStringLiteral("反向选择"));
    actImport = makeAction(QStringLiteral("actImport"), QStringLiteral("导入选中节日"));
    actCancel = makeAction(QStringLiteral("actCancel"), QStringLiteral("取消"));
    btnBrowse = makeButton(actBrowseHolidaysFile, QStringLiteral("btnBrowse"));

    lblHolidayGroupTitle = new QLabel(this);
    lblHolidayGroupTitle->setObjectName(QStringLiteral("lblHolidayGroupTitle"));
    clbHolidays = new QListWidget(this);
    clbHolidays->setObjectName(QStringLiteral("clbHolidays"));
    clbHolidays->setMinimumSize(260, 220);
    btnSelectAll = makeButton(actSelectAll, QStringLiteral("btnSelectAll"));
    btnUnselectAll = makeButton(actUnselectAll, QStringLiteral("btnUnselectAll"));
    btnReverseSelect = makeButton(actReverseSelect, QStringLiteral("btnReverseSelect"));

    cbRemind = new QCheckBox(QStringLiteral("节日提醒:"), this);
    cbRemind->setObjectName(QStringLiteral("cbRemind"));
    cbRemind->setChecked(true);
    cbRemindBeforeDays = new QComboBox(this);
    cbRemindBeforeDays->setObjectName(QStringLiteral("cbRemindBeforeDays"));
    cbRemindBeforeDays->setEditable(true);
    cbRemindBeforeDays->setInsertPolicy(QComboBox::NoInsert);
    // The pattern accepts 1 to 99 without a leading zero: "5" and "42" pass, while "0" and "05"
    // don't. An empty field is still allowed while typing, so Import checks the number again.
    cbRemindBeforeDays->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]?")), cbRemindBeforeDays));
    TEventTaskWidgets::KeepTypedNumbers(cbRemindBeforeDays);
    QStringList days;
    TEventTaskUtils::FillAmountItems(days, tuDay, false);
    cbRemindBeforeDays->addItems(days);
    // The reminder lead time starts at 5 days.
    cbRemindBeforeDays->setEditText(QStringLiteral("5"));
    cbCheckDupHoliday = new QCheckBox(QStringLiteral("不重复导入已经存在的节日"), this);
    cbCheckDupHoliday->setObjectName(QStringLiteral("cbCheckDupHoliday"));
    cbCheckDupHoliday->setChecked(true);

    lblImportingPrompt = new QLabel(QStringLiteral("正执行导入，请稍候..."), this);
    lblImportingPrompt->setObjectName(QStringLiteral("lblImportingPrompt"));
    lblImportingPrompt->setVisible(false);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);
    btnImport = makeButton(actImport, QStringLiteral("btnImport"), QStringLiteral("导入"));
    btnImport->setDefault(true);
    btnCancel = makeButton(actCancel, QStringLiteral("btnCancel"));

    auto *sourceGrid = new QGridLayout;
    sourceGrid->addWidget(rbImportPredefinedHolidays, 0, 0);
    sourceGrid->addWidget(cbPredefinedHolidayGroups, 0, 1, 1, 2);
    sourceGrid->addWidget(rbImportFromHolidaysFile, 1, 0);
    sourceGrid->addWidget(edtHolidaysFile, 1, 1);
    sourceGrid->addWidget(btnBrowse, 1, 2);
    sourceGrid->setColumnStretch(1, 1);

    auto *selectButtons = new QVBoxLayout;
    selectButtons->addWidget(btnSelectAll);
    selectButtons->addWidget(btnUnselectAll);
    selectButtons->addWidget(btnReverseSelect);
    selectButtons->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(clbHolidays, 1);
    listRow->addLayout(selectButtons);

    auto *remindRow = new QHBoxLayout;
    remindRow->addWidget(cbRemind);
    remindRow->addWidget(new QLabel(QStringLiteral("提前"), this));
    remindRow->addWidget(cbRemindBeforeDays);
    remindRow->addWidget(new QLabel(QStringLiteral("天"), this));
    remindRow->addStretch();

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(lblImportingPrompt);
    progressRow->addWidget(pbProgress, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(btnImport);
    buttonRow->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sourceGrid);
    layout->addWidget(lblHolidayGroupTitle);
    layout->addLayout(listRow, 1);
    layout->addLayout(remindRow);
    layout->addWidget(cbCheckDupHoliday);
    layout->addLayout(progressRow);
    layout->addLayout(buttonRow);

    // Clicking the predefined source reloads the list from the combo's current group.
    ConnectCommand(rbImportPredefinedHolidays, &QRadioButton::clicked, this, [this] { LoadHolidayList(); });
    ConnectCommand(rbImportFromHolidaysFile, &QRadioButton::clicked, this, [this] { ImportFromFileClicked(); });
    ConnectCommand(actBrowseHolidaysFile, &QAction::triggered, this, [this] { BrowseHolidaysFile(); });
    // SelectAll modes: 0 ticks every line, 1 unticks every line and 2 inverts each line.
    ConnectCommand(actSelectAll, &QAction::triggered, this, [this] { SelectAll(0); });
    ConnectCommand(actUnselectAll, &QAction::triggered, this, [this] { SelectAll(1); });
    ConnectCommand(actReverseSelect, &QAction::triggered, this, [this] { SelectAll(2); });
    ConnectCommand(actImport, &QAction::triggered, this, [this] { Import(); });
    ConnectCommand(actCancel, &QAction::triggered, this, [this] { Cancel(); });
    // itemChanged also fires when a tick changes, so the enabled state of "导入选中节日" follows the
    // ticks.
    ConnectCommand(clbHolidays, &QListWidget::itemChanged, this, [this] { UpdateEnabledStates(); });
    ConnectCommand(cbRemind, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });

    // The file list is built first, because combo entries map by index onto FPredefinedFiles.
    FindPredefinedFiles();
    {
        // The combo is filled with its signals blocked and its index signal is connected only
        // afterwards. The list is then loaded once, explicitly, instead of once per added item.
        const QSignalBlocker blocker(cbPredefinedHolidayGroups);
        // When allowed, the "[所有预定义节日]" entry takes index 0 and shifts every file's index by one,
        // as LoadHolidayList accounts for.
        FAllGroupItem = TLocal::GetAllowImportAllHolidays();
        if (FAllGroupItem)
            cbPredefinedHolidayGroups->addItem(QStringLiteral("[所有预定义节日]"));
        for (const QString &file : std::as_const(FPredefinedFiles))
            cbPredefinedHolidayGroups->addItem(FileTitle(THolidayFileParser::Parse(file), file));
        if (cbPredefinedHolidayGroups->count() > 0)
            cbPredefinedHolidayGroups->setCurrentIndex(0);
    }
    ConnectCommand(cbPredefinedHolidayGroups, &QComboBox::currentIndexChanged, this, [this] { LoadHolidayList(); });
    LoadHolidayList();
    resize(520, 520);
}

TImportHolidaysForm::~TImportHolidaysForm() = default;

bool TImportHolidaysForm::Execute(bool &ARemindersAdded, QWidget *AOwner)
{
    // Cleared first, so a cancelled dialog reports no reminders.
    ARemindersAdded = false;
    TImportHolidaysForm form(AOwner ? AOwner : TUIUtils::MainForm());
    // A window of its own (not a dialog) is put where the system likes, often at the screen's edge:
    // it opens over the middle of its owner, as the program's other dialogs do.
    TSelectFolderForm::CenterOnOwner(&form);
    if (form.ShowModal() != mrOk)
        return false;
    ARemindersAdded = form.cbRemind->isChecked();
    return true;
}

void TImportHolidaysForm::FindPredefinedFiles()
{
    FPredefinedFiles.clear();
    const QDir folder(TLocal::GetHolidayFolder());
    // Only files, sorted by name, so the combo lists the groups in file name order.
    const QStringList names = folder.entryList({QStringLiteral("*.qvh")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
    {
        const QString path = folder.filePath(name);
        // Files whose parse yields no holidays are left out, so unreadable or empty predefined
        // files never appear in the combo.
        if (!THolidayFileParser::Parse(path)->GetHolidays().isEmpty())
            FPredefinedFiles.append(path);
    }
}

void TImportHolidaysForm::LoadHolidayList()
{
    // FShownFiles is rebuilt on every load. Its file order and each file's holiday order match the
    // list lines, and Import depends on that match.
    FShownFiles.clear();
    QStringList fileNames;
    QString title;
    if (rbImportPredefinedHolidays->isChecked())
    {
        const int index = cbPredefinedHolidayGroups->currentIndex();
        if (FAllGroupItem && index == 0)
            fileNames = FPredefinedFiles;
        else if (index >= 0)
        {
            // With the "all" entry present, combo index 3 means FPredefinedFiles[2]. Without it,
            // index 3 means FPredefinedFiles[3].
            const int fileIndex = index - (FAllGroupItem ? 1 : 0);
            if (fileIndex >= 0 && fileIndex < FPredefinedFiles.size())
                fileNames.append(FPredefinedFiles[fileIndex]);
        }
        // Predefined groups take their caption from the combo. A chosen file leaves the title
        // empty until the first parsed file supplies it.
        if (index >= 0)
            title = cbPredefinedHolidayGroups->itemText(index);
    }
    else if (!edtHolidaysFile->text().isEmpty())
        fileNames.append(edtHolidaysFile->text());
    for (const QString &fileName : std::as_const(fileNames))
    {
        IHolidayFileInfoPtr info = THolidayFileParser::Parse(fileName);
        if (title.isEmpty())
            title = FileTitle(info, fileName);
        FShownFiles.append(info);
    }
    // The caption is blank when nothing is shown, for example when no file has been chosen yet.
    lblHolidayGroupTitle->setText(FShownFiles.isEmpty() ? QString() : QStringLiteral("%1:").arg(title));
    {
        // Items are added with signals blocked, so itemChanged doesn't fire once per line. The
        // enabled state is updated once at the end.
        const QSignalBlocker blocker(clbHolidays);
        clbHolidays->clear();
        for (const IHolidayFileInfoPtr &file : std::as_const(FShownFiles))
            for (const THolidayInfo &holiday : file->GetHolidays())
            {
                auto *item = new QListWidgetItem(holiday.Name, clbHolidays);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                // Every holiday starts ticked.
                item->setCheckState(Qt::Checked);
            }
    }
    UpdateEnabledStates();
}

void TImportHolidaysForm::UpdateEnabledStates()
{
    const bool predefined = rbImportPredefinedHolidays->isChecked();
    const bool idle = !FImporting;
    cbPredefinedHolidayGroups->setEnabled(idle && predefined);
    edtHolidaysFile->setEnabled(idle && !predefined);
    actBrowseHolidaysFile->setEnabled(idle && !predefined);
    rbImportPredefinedHolidays->setEnabled(idle);
    rbImportFromHolidaysFile->setEnabled(idle);
    const bool hasLines = clbHolidays->count() > 0;
    actSelectAll->setEnabled(idle && hasLines);
    actUnselectAll->setEnabled(idle && hasLines);
    actReverseSelect->setEnabled(idle && hasLines);
    bool anyTicked = false;
    // The scan stops at the first ticked line. The import action is enabled only when the dialog
    // is idle and at least one line is ticked.
    for (int i = 0; i < clbHolidays->count() && !anyTicked; ++i)
        anyTicked = clbHolidays->item(i)->checkState() == Qt::Checked;
    actImport->setEnabled(idle && anyTicked);
    clbHolidays->setEnabled(idle);
    cbRemind->setEnabled(idle);
    // The lead time can be edited only while reminders are on.
    cbRemindBeforeDays->setEnabled(idle && cbRemind->isChecked());
    cbCheckDupHoliday->setEnabled(idle);
}

void TImportHolidaysForm::SelectAll(int AMode)
{
    {
        const QSignalBlocker blocker(clbHolidays);
        for (int i = 0; i < clbHolidays->count(); ++i)
        {
            QListWidgetItem *item = clbHolidays->item(i);
            // In mode 2 a ticked line becomes unticked and an unticked one becomes ticked. Modes 0
            // and 1 ignore the current state.
            const bool ticked = AMode == 0 || (AMode == 2 && item->checkState() != Qt::Checked);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    UpdateEnabledStates();
}

void TImportHolidaysForm::BrowseHolidaysFile()
{
    std::unique_ptr<TkqFileDialog> dialog =
        TQvDialogFactory::CreateHolidayFileOpenDialog(this, TLocal::GetHolidayFolder());
    if (!dialog->Execute())
        return;
    const QString fileName = dialog->FileName;
    // Picking the same file again, ignoring case, changes nothing and keeps the user's ticks.
    if (fileName.compare(edtHolidaysFile->text(), Qt::CaseInsensitive) == 0)
        return;
    edtHolidaysFile->setText(fileName);
    LoadHolidayList();
    if (!FShownFiles.isEmpty())
        CheckChosenFile(fileName, FShownFiles.first());
}

void TImportHolidaysForm::ImportFromFileClicked()
{
    // Choosing the file source with no file yet opens the browse dialog first. If a file was
    // picked, BrowseHolidaysFile has already loaded it. If the dialog was cancelled, the list is
    // reloaded anyway and ends up empty.
    if (edtHolidaysFile->text().isEmpty())
    {
        BrowseHolidaysFile();
        if (!edtHolidaysFile->text().isEmpty())
            return;
    }
    LoadHolidayList();
}

void TImportHolidaysForm::CheckChosenFile(const QString &AFileName, const IHolidayFileInfoPtr &AInfo)
{
    const QString name = QDir::toNativeSeparators(AFileName);
    // The checks run in order: unreadable, then no holidays, then skipped entries. Only the first
    // problem found is reported.
    if (!AInfo->IsReadable())
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("不能读取节日文件“%1”。").arg(name), this);
        return;
    }
    const QStringList skipped = AInfo->GetSkippedEntries();
    if (AInfo->GetHolidays().isEmpty())
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("“%1”不是有效的节日文件，或者其中没有可以导入的节日。").arg(name),
                                  this);
        return;
    }
    if (skipped.isEmpty())
        return;
    QStringList listed = skipped.mid(0, MaxListedEntries);
    // With more than MaxListedEntries skipped entries, "……" marks the ones left out. The count in
    // the message is always the full number.
    if (skipped.size() > MaxListedEntries)
        listed.append(QStringLiteral("……"));
    TMsgBoxUtils::ShowWarning(QStringLiteral("节日文件“%1”中有 %2 项节日定义无法识别，已跳过：\n%3")
                                  .arg(name)
                                  .arg(skipped.size())
                                  .arg(listed.join(QLatin1Char('\n'))),
                              this);
}

void TImportHolidaysForm::SetImportingState(bool AImporting)
{
    FImporting = AImporting;
    lblImportingPrompt->setVisible(AImporting);
    pbProgress->setVisible(AImporting);
    // Each true call pushes a wait cursor and each false call pops it, so the two calls must be
    // paired. Import pairs them through the scope guard.
    if (AImporting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    UpdateEnabledStates();
}

void TImportHolidaysForm::Import()
{
    // Progress pumps events, so the import action could fire again during a run. This check
    // ignores it.
    if (FImporting)
        return;
    bool ok = false;
    const int remindDays = cbRemindBeforeDays->currentText().trimmed().toInt(&ok);
    // The number is checked before anything changes, so a wrong entry leaves the dialog as it was.
    if (cbRemind->isChecked() && (!ok || remindDays < 1 || remindDays > 99))
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("请输入提前提醒的天数（1 到 99）。"), this);
        cbRemindBeforeDays->setFocus();
        return;
    }
    // line walks the list in the order LoadHolidayList added the items. If the counts differ, the
    // bound check leaves any further holidays unselected instead of reading past the list.
    int line = 0;
    for (const IHolidayFileInfoPtr &file : std::as_const(FShownFiles))
        for (THolidayInfo &holiday : file->GetHolidays())
            holiday.Selected = line < clbHolidays->count() && clbHolidays->item(line++)->checkState() == Qt::Checked;
    // Cleared before each run, so an earlier "yes" doesn't cancel this one.
    FCancelRequested = false;
    SetImportingState(true);
    THolidayImportResult result;
    {
        // The importing state is reset when the block is left, however ImportHolidays ends.
        const TScopeExit importing([this] { SetImportingState(false); });
        result = THolidayFileImporter::ImportHolidays(
            FShownFiles, [this](int APosition, bool &ACancel, int ATotal) { Progress(APosition, ACancel, ATotal); },
            cbCheckDupHoliday->isChecked(), ok ? remindDays : 0, cbRemind->isChecked());
    }
    FLastResult = result;
    // A cancel reported by the importer or asked for by the user closes the dialog with mrCancel
    // and no summary, so Execute returns false.
    if (result.Cancelled || FCancelRequested)
    {
        SetModalResult(mrCancel);
        close();
        return;
    }
    ShowResult(result);
    // mrOk is set only after the summary has been shown, and it is the result Execute tests.
    SetModalResult(mrOk);
}

void TImportHolidaysForm::ShowResult(const THolidayImportResult &AResult)
{
    QString text = QStringLiteral("导入成功！共导入了 %1 条记录。").arg(AResult.Written);
    // The duplicate line appears only when some holidays were left out as already existing.
    if (AResult.Skipped > 0)
        text += QStringLiteral("\n另有 %1 个节日已经存在，没有重复导入。").arg(AResult.Skipped);
    // Without failures the summary is an information box. Otherwise it is a warning that lists at
    // most MaxListedEntries failed names.
    if (AResult.Failed == 0)
    {
        TMsgBoxUtils::ShowInfo(text, this);
        return;
    }
    QStringList listed = AResult.Failures.mid(0, MaxListedEntries);
    if (AResult.Failures.size() > MaxListedEntries)
        listed.append(QStringLiteral("……"));
    TMsgBoxUtils::ShowWarning(QStringLiteral("共导入了 %1 条记录，有 %2 个节日未能导入：\n%3")
                                  .arg(AResult.Written)
                                  .arg(AResult.Failed)
                                  .arg(listed.join(QLatin1Char('\n'))),
                              this);
}

void TImportHolidaysForm::Progress(int APosition, bool &ACancel, int ATotal)
{
    // A total of 0 shows as a full bar (1 of 1) instead of a 0-to-0 range, which QProgressBar
    // draws as a busy indicator.
    pbProgress->setMaximum(ATotal > 0 ? ATotal : 1);
    pbProgress->setValue(ATotal > 0 ? APosition : 1);
    // The run is short; letting the queue through keeps "取消" and the window answering.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    // The importer learns of a cancel only here, at its next progress call.
    ACancel = FCancelRequested;
}

bool TImportHolidaysForm::AskCancel()
{
    // The question is asked only once. After a "yes", later calls return true without asking.
    if (!FCancelRequested && TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要取消导入吗？"), 1, this))
        FCancelRequested = true;
    return FCancelRequested;
}

void TImportHolidaysForm::Cancel()
{
    // During an import, Cancel only asks. Import closes the dialog once the run stops.
    if (FImporting)
    {
        AskCancel();
        return;
    }
    SetModalResult(mrCancel);
    close();
}

void TImportHolidaysForm::closeEvent(QCloseEvent *AEvent)
{
    if (FImporting)
    {
        // Closing the window during an import is refused, and the user is asked whether to cancel
        // instead.
        AEvent->ignore();
        TCommandGuard::Run([this] { AskCancel(); }, this);
        return;
    }
    TkqBaseForm::closeEvent(AEvent);
}
