/*
 * A three-step import dialog for one record kind: step 0 picks a CSV file and a folder, step 1
 * edits the column-to-field mapping, and step 2 runs the import and reports. LoadFile makes the
 * provider, RestoreDefaultMapping builds a mapping from the kind's rules, and FillMappingList
 * shows it in the list, whose texts the combo box and the menu edit. StartImport copies those
 * texts back, imports, teaches the custom rule file the columns that worked, saves it and notifies
 * listeners. FFillingMapping stops handlers from feeding back into each other, and FImporting
 * keeps the dialog open during an import.
 */
#include "shell/importexport/ImportFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqDialogButtons.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDialogFactory.h"
#include "foundation/ui/kqTreeView.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/ScopeExit.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/widgets/FolderTreeWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace
{
// Also put into the invalid-file message, so the combo box and the message name the file kind the
// same way.
const QString FileKindText = QStringLiteral("逗号分隔文件");
// The menu entry that clears a row's target; the menu handler matches on this text.
const QString NoFieldText = QStringLiteral("[无]");

// A function-local static, so the registry exists before the first AddImportedListener whenever
// that runs. Entries are keyed by the ID handed back to the caller.
std::map<int, TImportForm::TImportedListener> &ImportedListeners()
{
    static std::map<int, TImportForm::TImportedListener> listeners;
    return listeners;
}

// Gives null when the kind's class is not an info object class.
const TInfoObjectClass *InfoClassOf(int AInfoTypeID)
{
    return dynamic_cast<const TInfoObjectClass *>(TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID));
}

bool IsDiaryType(int AInfoTypeID)
{
    const TInfoObjectClass *infoClass = InfoClassOf(AInfoTypeID);
    // Diaries are not filed in folders, so the constructor hides the folder controls for them.
    return infoClass && infoClass->ClassName() == QLatin1String("TDiary");
}
} // namespace

TImportForm::TImportForm(int AInfoTypeID, int AFolderID, QWidget *AOwner)
    : TkqBaseForm(TSelectFolderForm::OwnerForm(AOwner)), FInfoTypeID(AInfoTypeID), FFolderID(AFolderID)
{
    setObjectName(QStringLiteral("ImportForm"));
    const TInfoObjectClass *infoClass = InfoClassOf(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    setWindowTitle(QStringLiteral("导入%1").arg(infoClass->GetItemCaption()));
    // The fields must be known before CreateControls, which fills the target combo box and the
    // menu from FFields.
    TImportableFieldInfoProvider(AInfoTypeID).GetImportableFields(FFields);
    FRuleManager = std::make_unique<TImportFieldMatchRuleManager>(AInfoTypeID);
    CreateControls();
    // Runs after CreateControls, which creates tvFolders.
    TSelectFolderForm::LoadFolderTree(tvFolders, AInfoTypeID, AFolderID);
    if (IsDiaryType(AInfoTypeID))
    {
        lblFolder->hide();
        tvFolders->hide();
        lblImportFolderCaption->hide();
        lblImportFolder->hide();
    }
    // Runs last, when every control exists, because GoToStep touches the buttons and pages.
    GoToStep(0);
}

TImportForm::~TImportForm() = default;

void TImportForm::CreateControls()
{
    resize(560, 420);
    auto *layout = new QVBoxLayout(this);
    // Pages are added in step order, so a step number is also the page index.
    pgSteps = new QStackedWidget(this);
    layout->addWidget(pgSteps, 1);

    // Step 0: the file and the folder.
    auto *general = new QWidget(pgSteps);
    auto *generalLayout = new QGridLayout(general);
    generalLayout->addWidget(new QLabel(QStringLiteral("导入文件:"), general), 0, 0);
    edtFileName = new QLineEdit(general);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    TUIUtils::SetEditReadOnly(edtFileName, true);
    btnBrowse = new QPushButton(QStringLiteral("..."), general);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setFixedWidth(32);
    auto *fileRow = new QHBoxLayout();
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowse);
    generalLayout->addLayout(fileRow, 0, 1);
    generalLayout->addWidget(new QLabel(QStringLiteral("文件类型:"), general), 1, 0);
    cbFileType = new QComboBox(general);
    cbFileType->addItem(FileKindText);
    generalLayout->addWidget(cbFileType, 1, 1);
    lblFolder = new QLabel(QStringLiteral("导入到文件夹:"), general);
    generalLayout->addWidget(lblFolder, 2, 0, Qt::AlignTop);
    tvFolders = new TkqTreeView(general);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    TSelectFolderForm::PrepareFolderTree(tvFolders);
    generalLayout->addWidget(tvFolders, 2, 1);
    generalLayout->setRowStretch(2, 1);
    pgSteps->addWidget(general);

    // Step 1: the mapping.
    auto *mapping = new QWidget(pgSteps);
    auto *mappingLayout = new QGridLayout(mapping);
    mappingLayout->addWidget(new QLabel(QStringLiteral("字段映射方式:"), mapping), 0, 0, 1, 3);
    // How the file was read, when not as plain UTF-8 with commas: the list's headers are its reading.
    lblReadingNote = new QLabel(mapping);
    lblReadingNote->setObjectName(QStringLiteral("lblReadingNote"));
    lblReadingNote->setWordWrap(true);
    lblReadingNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblReadingNote->hide();
    mappingLayout->addWidget(lblReadingNote, 1, 0, 1, 3);
    lvMapping = new QTreeWidget(mapping);
    lvMapping->setObjectName(QStringLiteral("lvMapping"));
    lvMapping->setHeaderLabels({QStringLiteral("源字段"), QStringLiteral("目标字段")});
    lvMapping->setRootIsDecorated(false);
    lvMapping->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMapping->setAllColumnsShowFocus(true);
    lvMapping->setAlternatingRowColors(true);
    lvMapping->header()->resizeSection(0, 240);
    lvMapping->setContextMenuPolicy(Qt::CustomContextMenu);
    mappingLayout->addWidget(lvMapping, 2, 0, 1, 3);
    mappingLayout->addWidget(new QLabel(QStringLiteral("源字段:"), mapping), 3, 0);
    lblSourceField = new QLabel(mapping);
    lblSourceField->setObjectName(QStringLiteral("lblSourceField"));
    // A long header (a sentence of notes read as the header) wraps instead of widening the dialog.
    lblSourceField->setWordWrap(true);
    lblSourceField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mappingLayout->addWidget(lblSourceField, 3, 1, 1, 2);
    mappingLayout->addWidget(new QLabel(QStringLiteral("目标字段:"), mapping), 4, 0);
    cbTargetField = new QComboBox(mapping);
    cbTargetField->setObjectName(QStringLiteral("cbTargetField"));
    // One extra row for the empty entry.
    cbTargetField->setMaxVisibleItems(TUIUtils::AdjustDropDownRows(int(FFields.size()) + 1));
    // Index 0 is the empty entry meaning "no field"; the fields follow, so FFields[i] sits at
    // index i + 1.
    cbTargetField->addItem(QString());
    for (const TFieldNameDisplayNamePair &field : std::as_const(FFields))
        cbTargetField->addItem(field.DisplayName);
    mappingLayout->addWidget(cbTargetField, 4, 1);
    btnRestoreDefault = new QPushButton(QStringLiteral("恢复为默认"), mapping);
    btnRestoreDefault->setObjectName(QStringLiteral("btnRestoreDefault"));
    mappingLayout->addWidget(btnRestoreDefault, 4, 2);
    mappingLayout->setColumnStretch(1, 1);
    pmMapping = new QMenu(this);
    // The first menu entry stands for "no field"; the others carry the fields' captions, which the
    // handler passes on as display names.
    QAction *none = pmMapping->addAction(NoFieldText);
    none->setCheckable(true);
    for (const TFieldNameDisplayNamePair &field : std::as_const(FFields))
        pmMapping->addAction(field.DisplayName)->setCheckable(true);
    pgSteps->addWidget(mapping);

    // Step 2: the import.
    auto *importing = new QWidget(pgSteps);
    auto *importLayout = new QGridLayout(importing);
    importLayout->addWidget(new QLabel(QStringLiteral("导入文件:"), importing), 0, 0);
    lblImportFile = new QLabel(importing);
    lblImportFile->setObjectName(QStringLiteral("lblImportFile"));
    // A long file name wraps instead of widening the dialog.
    lblImportFile->setWordWrap(true);
    lblImportFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    importLayout->addWidget(lblImportFile, 0, 1);
    lblImportFolderCaption = new QLabel(QStringLiteral("导入到文件夹:"), importing);
    importLayout->addWidget(lblImportFolderCaption, 1, 0);
    lblImportFolder = new QLabel(importing);
    lblImportFolder->setObjectName(QStringLiteral("lblImportFolder"));
    importLayout->addWidget(lblImportFolder, 1, 1);
    importLayout->addWidget(new QLabel(QStringLiteral("待导入记录总数:"), importing), 2, 0);
    lblRecordCount = new QLabel(importing);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    importLayout->addWidget(lblRecordCount, 2, 1);
    lblImportingPrompt = new QLabel(QStringLiteral("正执行导入，请稍候..."), importing);
    lblImportingPrompt->setObjectName(QStringLiteral("lblImportingPrompt"));
    lblImportingPrompt->setWordWrap(true);
    lblImportingPrompt->hide();
    importLayout->addWidget(lblImportingPrompt, 3, 0, 1, 2);
    pbProgress = new QProgressBar(importing);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    pbProgress->hide();
    importLayout->addWidget(pbProgress, 4, 0, 1, 2);
    memProblems = new QPlainTextEdit(importing);
    memProblems->setObjectName(QStringLiteral("memProblems"));
    memProblems->setReadOnly(true);
    memProblems->hide();
    importLayout->addWidget(memProblems, 5, 0, 1, 2);
    importLayout->setColumnStretch(1, 1);
    importLayout->setRowStretch(6, 1);
    pgSteps->addWidget(importing);

    // Creates btnPrev, btnNext, btnStart and btnCancel, which GoToStep and the handlers below use.
    layout->addLayout(
        TkqDialogButtons::CreateStepButtons(this, QStringLiteral("开始导入"), btnPrev, btnNext, btnStart, btnCancel));

    ConnectCommand(btnBrowse, &QPushButton::clicked, this, [this] { BrowseFile(); });
    ConnectCommand(btnNext, &QPushButton::clicked, this, [this] { NextStep(); });
    ConnectCommand(btnPrev, &QPushButton::clicked, this, [this] { PrevStep(); });
    ConnectCommand(btnStart, &QPushButton::clicked, this, [this] { StartImport(); });
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    ConnectCommand(btnRestoreDefault, &QPushButton::clicked, this, [this] { RestoreDefaultMapping(); });
    ConnectCommand(lvMapping, &QTreeWidget::itemSelectionChanged, this, [this] { MappingRowChanged(); });
    ConnectCommand(cbTargetField, &QComboBox::currentIndexChanged, this, [this] { TargetFieldChanged(); });
    ConnectCommand(lvMapping, &QTreeWidget::customContextMenuRequested, this,
                   [this](const QPoint &APos) { ShowMappingMenu(lvMapping->viewport()->mapToGlobal(APos)); });
    // A double click opens the same menu at the mouse position.
    ConnectCommand(lvMapping, &QTreeWidget::itemDoubleClicked, this, [this] { ShowMappingMenu(QCursor::pos()); });
    ConnectCommand(pmMapping, &QMenu::triggered, this, [this](QAction *AAction) {
        // A field's caption reaches SetRowTarget as it stands; the "no field" entry becomes an
        // empty name.
        SetRowTarget(AAction->text() == NoFieldText ? QString() : AAction->text());
    });
}

int TImportForm::AddImportedListener(TImportedListener AListener)
{
    // IDs start at 1 and are not reused after removal.
    static int lastID = 0;
    ImportedListeners().emplace(++lastID, std::move(AListener));
    return lastID;
}

void TImportForm::RemoveImportedListener(int AID)
{
    ImportedListeners().erase(AID);
}

bool TImportForm::Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner)
{
    // The dialog lives on the stack and is gone when Execute returns.
    TImportForm form(AInfoTypeID, AFolderID, AOwner);
    TSelectFolderForm::CenterOnOwner(&form);
    // True only when the dialog ends with mrOk, which CancelClick and closeEvent set only after
    // records were imported.
    return form.ShowModal() == mrOk;
}

// --- steps ------------------------------------------------------------------------------------

void TImportForm::GoToStep(int AStep)
{
    FStep = AStep;
    pgSteps->setCurrentIndex(AStep);
    btnPrev->setEnabled(AStep > 0);
    // Next is disabled on the last step and Start is enabled only there. Whichever of the two can
    // move on becomes the default button.
    btnNext->setEnabled(AStep != 2);
    btnStart->setEnabled(AStep == 2);
    (AStep == 2 ? btnStart : btnNext)->setDefault(true);
    // Entering step 2 refreshes its labels; the other steps have nothing to refresh.
    EnterStep(AStep);
}

bool TImportForm::LeaveStep(int AStep)
{
    if (AStep == 0)
    {
        // Leaving step 0 without a readable file opens the file dialog instead of failing at once.
        if (edtFileName->text().isEmpty() || !QFileInfo(edtFileName->text()).isFile())
            BrowseFile();
        // Step 0 passes only with an existing file and a loaded provider. A rejected file leaves
        // both as they were, so a cancelled dialog stays on this step.
        return !edtFileName->text().isEmpty() && QFileInfo(edtFileName->text()).isFile() && FProvider;
    }
    if (AStep == 1)
    {
        // Step 1 passes as soon as any row has a target; the other columns are then just not
        // imported.
        for (int i = 0; i < lvMapping->topLevelItemCount(); ++i)
            if (!lvMapping->topLevelItem(i)->text(1).isEmpty())
                return true;
        // A file whose header row is not its first line maps nothing: the message says so.
        const QString note = FProvider ? FProvider->HeaderNote() : QString();
        TMsgBoxUtils::ShowInfo(QStringLiteral("请先指定字段映射方式。") +
                                   (note.isEmpty() ? QString() : QStringLiteral("\n\n") + note),
                               this);
        lvMapping->setFocus();
        return false;
    }
    return true;
}

void TImportForm::EnterStep(int AStep)
{
    if (AStep != 2)
        return;
    // Only the file name is shown, without its folder.
    lblImportFile->setText(QFileInfo(edtFileName->text()).fileName());
    QTreeWidgetItem *folder = tvFolders->currentItem();
    lblImportFolder->setText(folder ? folder->text(0) : QString());
    // Records of the file that cannot be read are named before the import starts, one line each.
    QStringList problems;
    if (FProvider)
        for (const TImportFileProblem &problem : FProvider->GetProblems())
            problems << problem.Text;
    const int count = FProvider ? FProvider->GetRecordCount() : 0;
    // With problems, the text gives the readable count, the file's total and the skipped count: 98
    // readable records and 2 problems give 98, 100 and 2.
    lblRecordCount->setText(problems.isEmpty()
                                ? QString::number(count)
                                : QStringLiteral("%1（文件中共 %2 条记录，其中 %3 条无法读取，将被跳过）")
                                      .arg(count)
                                      .arg(count + problems.size())
                                      .arg(problems.size()));
    memProblems->setPlainText(problems.join(QLatin1Char('\n')));
    memProblems->setVisible(!problems.isEmpty());
}

void TImportForm::NextStep()
{
    // Step 2 has no next step; a failed check keeps the current step.
    if (FStep >= 2 || !LeaveStep(FStep))
        return;
    GoToStep(FStep + 1);
}

void TImportForm::PrevStep()
{
    if (FStep > 0)
        GoToStep(FStep - 1);
}

// --- the file and the mapping -------------------------------------------------------------------

void TImportForm::BrowseFile()
{
    // The dialog opens in the folder of the current file.
    const std::unique_ptr<TkqFileDialog> dialog =
        TDialogFactory::CreateOpenCsvFileDialog(this, QFileInfo(edtFileName->text()).absolutePath());
    // The current file is preselected when there is one.
    if (!edtFileName->text().isEmpty())
        dialog->FileName = edtFileName->text();
    // A cancelled dialog changes nothing.
    if (!dialog->Execute())
        return;
    LoadFile(dialog->FileName);
}

bool TImportForm::LoadFile(const QString &AFileName)
{
    auto provider = std::make_unique<TCSVFileReader>(AFileName);
    // An invalid file is reported together with the reader's error. The earlier provider, file
    // name and mapping stay in use.
    if (!provider->IsValid())
    {
        TMsgBoxUtils::ShowInfo(QStringLiteral("%0 不是一个合法的%1；或者该文件中没有能够导入的数据。")
                                       .replace(QStringLiteral("%0"), QFileInfo(AFileName).fileName())
                                       .replace(QStringLiteral("%1"), FileKindText) +
                                   QStringLiteral("\n\n") + provider->GetErrorText(),
                               this);
        return false;
    }
    // The provider is replaced only after it proved valid.
    FProvider = std::move(provider);
    edtFileName->setText(AFileName);
    lblReadingNote->setText(FProvider->ReadingNote());
    lblReadingNote->setVisible(!lblReadingNote->text().isEmpty());
    // A new file always starts from the default mapping; edits made for the previous file are
    // dropped.
    RestoreDefaultMapping();
    return true;
}

void TImportForm::RestoreDefaultMapping()
{
    if (!FProvider)
        return;
    // The mapping constructor reads sample records and rewinds the provider. Any edits in the list
    // are replaced.
    FMapping = std::make_unique<TImportTableDataFieldMapping>(FProvider.get(), *FRuleManager, FFields);
    FillMappingList();
}

QString TImportForm::FieldNameOfDisplayName(const QString &ADisplayName) const
{
    // An empty caption means "no field".
    if (ADisplayName.isEmpty())
        return QString();
    // Matched without letter case, so a row's text finds its field even when the case differs. A
    // caption that is not found gives no field.
    for (const TFieldNameDisplayNamePair &field : FFields)
        if (field.DisplayName.compare(ADisplayName, Qt::CaseInsensitive) == 0)
            return field.FieldName;
    return QString();
}

QString TImportForm::DisplayNameOfFieldName(const QString &AFieldName) const
{
    if (AFieldName.isEmpty())
        return QString();
    // Field names are compared exactly, unlike captions. A name not in the list shows as an empty
    // row.
    for (const TFieldNameDisplayNamePair &field : FFields)
        if (field.FieldName == AFieldName)
            return field.DisplayName;
    return QString();
}

void TImportForm::FillMappingList()
{
    // Clearing and filling the list fires selection signals. The flag makes MappingRowChanged
    // ignore them until the list is complete.
    FFillingMapping = true;
    const TScopeExit done([this] { FFillingMapping = false; });
    lvMapping->clear();
    for (int i = 0; i < FMapping->GetSourceCount(); ++i)
        new QTreeWidgetItem(lvMapping,
                            {FMapping->GetSourceName(i), DisplayNameOfFieldName(FMapping->GetTargetFieldAt(i))});
    if (lvMapping->topLevelItemCount() > 0)
        lvMapping->setCurrentItem(lvMapping->topLevelItem(0));
    // The flag is reset before the explicit call below, which would return at once while it is
    // set. The scope guard only covers an early exit.
    FFillingMapping = false;
    // One call brings the labels and the combo box in line with the first row.
    MappingRowChanged();
}

void TImportForm::MappingRowChanged()
{
    if (FFillingMapping)
        return;
    QTreeWidgetItem *row = lvMapping->currentItem();
    // Set while the combo box follows the row, so its index signal does not write the row back
    // through TargetFieldChanged.
    FFillingMapping = true;
    const TScopeExit done([this] { FFillingMapping = false; });
    if (!row)
    {
        lblSourceField->clear();
        cbTargetField->setCurrentIndex(-1);
        cbTargetField->setEnabled(false);
        // With no row, the context menu is turned off as well, because it would have nothing to
        // edit.
        lvMapping->setContextMenuPolicy(Qt::NoContextMenu);
        return;
    }
    lblSourceField->setText(row->text(0));
    // An empty target, or a text the combo box does not list, selects the empty entry at index 0.
    const int index = row->text(1).isEmpty() ? 0 : cbTargetField->findText(row->text(1));
    cbTargetField->setCurrentIndex(index < 0 ? 0 : index);
    cbTargetField->setEnabled(true);
    lvMapping->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TImportForm::TargetFieldChanged()
{
    if (FFillingMapping)
        return;
    // Index 0 gives an empty text, which clears the row's target.
    if (QTreeWidgetItem *row = lvMapping->currentItem())
        row->setText(1, cbTargetField->currentText());
}

void TImportForm::SetRowTarget(const QString &ADisplayName)
{
    if (!lvMapping->currentItem())
        return;
    // A caption the combo box does not list falls back to the empty entry.
    const int index = ADisplayName.isEmpty() ? 0 : cbTargetField->findText(ADisplayName);
    cbTargetField->setCurrentIndex(index < 0 ? 0 : index);
    // Called directly because the combo box sends no signal when its index does not change.
    TargetFieldChanged();
}

void TImportForm::ShowMappingMenu(const QPoint &AGlobalPos)
{
    if (!lvMapping->currentItem())
        return;
    // The combo box follows the current row, so its text is the row's target.
    const QString text = cbTargetField->currentText();
    for (QAction *action : pmMapping->actions())
        action->setChecked(action->text() == NoFieldText ? text.isEmpty()
                                                         : action->text().compare(text, Qt::CaseInsensitive) == 0);
    // popup does not wait; the choice arrives through the menu's triggered handler.
    pmMapping->popup(AGlobalPos);
}

// --- importing --------------------------------------------------------------------------------

void TImportForm::StartImport()
{
    // Stops a second start, and a start without a file or mapping.
    if (FImporting || !FProvider || !FMapping)
        return;
    FImporting = true;
    FCancelled = false;
    // The guard clears FImporting on every return. While it is set, Cancel and closing the window
    // only ask for confirmation.
    const TScopeExit done([this] { FImporting = false; });
    lblImportingPrompt->setText(QStringLiteral("正执行导入，请稍候..."));
    lblImportingPrompt->show();
    pbProgress->show();
    btnPrev->setEnabled(false);
    btnNext->setEnabled(false);
    btnStart->setEnabled(false);

    // The mapping as the list shows it.
    for (int i = 0; i < lvMapping->topLevelItemCount() && i < FMapping->GetSourceCount(); ++i)
        FMapping->SetTargetFieldAt(i, FieldNameOfDisplayName(lvMapping->topLevelItem(i)->text(1)));

    // The folder passed in is used unless a folder node is selected in the tree.
    int folderID = FFolderID;
    if (QTreeWidgetItem *node = tvFolders->currentItem())
        if (TFolderTreeWidgets::IsFolderNode(node))
            folderID = TFolderTreeWidgets::NodeData(node);
    const TInfoObjectClass *infoClass = InfoClassOf(FInfoTypeID);
    // The parser works on the kind's table.
    TImportOriginalDataParser parser(infoClass->GetTableName());
    FProgress.Start(pbProgress);
    {
        TUIUtils::ShowWaitCursor(true);
        // The wait cursor is restored even if Import leaves by an exception.
        const TScopeExit cursor([] { TUIUtils::ShowWaitCursor(false); });
        FResult = TImporter::Import(
            FMapping.get(), FProvider.get(),
            [this](int APosition, bool &AAbort, int ATotal) { FProgress.Step(APosition, AAbort, ATotal); }, folderID,
            FInfoTypeID, &parser);
    }
    if (FResult.Cancelled)
    {
        // Cleared before close(), since closeEvent would refuse to close while an import is
        // running.
        FImporting = false;
        SetModalResult(mrCancel);
        close();
        return;
    }
    // What the user chose is learned, except a mapping whose field refused the column's values.
    IImportFieldMatchRuleStorage *storage = FRuleManager->Storage();
    // Only rows with a target whose column the import reports as worked are learned, so a mapping
    // the field rejected is not taught again.
    for (int i = 0; i < lvMapping->topLevelItemCount() && i < FMapping->GetSourceCount(); ++i)
    {
        const QString display = lvMapping->topLevelItem(i)->text(1);
        if (!display.isEmpty() && FResult.ColumnWorked(i))
            storage->Learn(FMapping->GetSourceName(i), {FieldNameOfDisplayName(display), display});
    }
    // The custom file is saved even when nothing new was learned.
    storage->Save();
    if (FResult.Imported > 0)
    {
        // Listeners are called on a copy of the registry, so a listener that adds or removes
        // listeners does not disturb the loop.
        const auto listeners = ImportedListeners();
        for (const auto &[id, listener] : listeners)
            listener(FInfoTypeID);
    }
    // The summary joins the import result with the rows the reader could not read.
    const TImportSummary summary = TImportSummary::Of(FResult, FProvider->GetProblems());
    lblImportingPrompt->setText(summary.Headline);
    // The headline may take several lines: the list below gives up the room they need.
    lblImportingPrompt->setMinimumHeight(lblImportingPrompt->heightForWidth(lblImportingPrompt->width()));
    // Activating the layout at once makes the problem list shrink to give the headline its new
    // minimum height.
    lblImportingPrompt->parentWidget()->layout()->activate();
    const QStringList &problems = summary.Lines;
    memProblems->setPlainText(problems.join(QLatin1Char('\n')));
    memProblems->setVisible(!problems.isEmpty());
    // CancelClick compares against this caption to tell that an import has finished.
    btnCancel->setText(QStringLiteral("关闭"));
    btnCancel->setDefault(true);
}

bool TImportForm::ConfirmCancel()
{
    // Once confirmed, the question is not asked again.
    if (FCancelled)
        return true;
    // Declining leaves FCancelled false and the import running.
    if (TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要取消导入吗？"), 1, this))
        FCancelled = true;
    return FCancelled;
}

void TImportForm::CancelClick()
{
    if (FImporting)
    {
        // During an import the button only asks for confirmation; the dialog stays open.
        ConfirmCancel();
        return;
    }
    // mrOk only after a finished import that added records, so the caller refreshes its page;
    // otherwise mrCancel.
    SetModalResult(FResult.Imported > 0 && btnCancel->text() == QStringLiteral("关闭") ? mrOk : mrCancel);
    close();
}

void TImportForm::closeEvent(QCloseEvent *AEvent)
{
    if (FImporting)
    {
        // The window's close button cannot close the dialog during an import; it only asks for
        // confirmation.
        AEvent->ignore();
        ConfirmCancel();
        return;
    }
    // Closed by the window's button after records were imported: the caller refreshes its page.
    if (FResult.Imported > 0 && !FResult.Cancelled && ModalResult() == mrNone)
        SetModalResult(mrOk);
    // The base class then closes the dialog with the modal result set above.
    TkqBaseForm::closeEvent(AEvent);
}
