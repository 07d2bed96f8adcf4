/*
 * Asks how to open a read-only data file and carries out the choice when OK is pressed. The
 * constructor builds the prompt, which depends on whether the file itself or only its folder is
 * read-only. It tests whether the attribute can be cleared and picks the first choice that can
 * work. Apply either clears the attribute or copies the file to a name got from BrowseCopyName.
 * Execute runs the dialog modally and hands back FileToOpen in place of the caller's name.
 */
#include "shell/datafile/QueryOpenReadOnlyFileFrm.h"

#include "shell/datafile/QvDBFileMgrIntf.h"
#include "shell/datafile/QvDialogFactory.h"
#include "foundation/ui/kqUIUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TQueryOpenReadOnlyFileForm::TQueryOpenReadOnlyFileForm(const QString &AFileName, QWidget *AOwner)
    : TkqBaseForm(AOwner), FFileName(AFileName)
{
    setObjectName(QStringLiteral("QueryOpenReadOnlyFileForm"));
    setWindowTitle(QStringLiteral("打开只读文件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // A writable file in a folder that may not be written takes no change either (every change
    // needs a journal beside the file): only a copy elsewhere helps.
    FFolderReadOnly = !IsFileReadOnly(AFileName) && IsFolderReadOnly(AFileName);
    // The two texts differ: a writable file in a read-only folder is described by its folder, and
    // any other file as read-only itself.
    lblPrompt =
        new QLabel(FFolderReadOnly ? QStringLiteral("%1\n所在的文件夹是只读的，不能保存对该文件的修改。")
                                         .arg(QDir::toNativeSeparators(AFileName))
                                   : QStringLiteral("%1\n是只读文件。").arg(QDir::toNativeSeparators(AFileName)),
                   this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    auto *lblChoose = new QLabel(QStringLiteral("请选择:"), this);
    rbRemoveReadOnly = new QRadioButton(QStringLiteral("去除该文件的只读属性再打开"), this);
    rbRemoveReadOnly->setObjectName(QStringLiteral("rbRemoveReadOnly"));
    rbOpenCopy = new QRadioButton(QStringLiteral("拷备一份该文件的可写副本再打开该副本"), this);
    rbOpenCopy->setObjectName(QStringLiteral("rbOpenCopy"));
    edtCopyName = new QLineEdit(this);
    edtCopyName->setObjectName(QStringLiteral("edtCopyName"));
    edtCopyName->setReadOnly(true);
    // The copy's name can only be set through BrowseCopyName, so it always comes from the save
    // dialog.
    TUIUtils::SetEditReadOnly(edtCopyName, true);
    btnBrowseCopy = new QPushButton(QStringLiteral("..."), this);
    btnBrowseCopy->setObjectName(QStringLiteral("btnBrowseCopy"));
    btnBrowseCopy->setFixedWidth(32);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *copyRow = new QHBoxLayout;
    copyRow->addSpacing(20);
    copyRow->addWidget(edtCopyName);
    copyRow->addWidget(btnBrowseCopy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addSpacing(4);
    layout->addWidget(lblChoose);
    layout->addWidget(rbRemoveReadOnly);
    layout->addWidget(rbOpenCopy);
    layout->addLayout(copyRow);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedWidth(420);

    // Whether the attribute can be cleared at all (it cannot on read-only media); put back at once,
    // since nothing may change before OK.
    bool canClear = false;
    if (!FFolderReadOnly)
    {
        // Clearing and then setting the attribute again is the probe. A failed clear leaves the
        // file untouched, and so does a successful one, once it is restored.
        canClear = TFileUtils::SetFileReadOnly(FFileName, false);
        if (canClear)
            TFileUtils::SetFileReadOnly(FFileName, true);
    }
    // When the attribute cannot be cleared, only the copy is offered. The copy choice is checked
    // before the toggled handler below is connected, so construction does not open the browse
    // dialog.
    rbRemoveReadOnly->setEnabled(canClear);
    (canClear ? rbRemoveReadOnly : rbOpenCopy)->setChecked(true);
    UpdateControls();

    // Switching to the copy with no name yet asks for one at once; cancelling leaves the field
    // empty.
    connect(rbOpenCopy, &QRadioButton::toggled, this, [this](bool AChecked) {
        UpdateControls();
        if (AChecked && edtCopyName->text().isEmpty())
            BrowseCopyName();
    });
    connect(btnBrowseCopy, &QPushButton::clicked, this, &TQueryOpenReadOnlyFileForm::BrowseCopyName);
    // The dialog stays open when Apply fails, so the user can pick the other choice or another
    // name.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Apply())
            SetModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

bool TQueryOpenReadOnlyFileForm::Execute(QString &AFileName, QWidget *AOwner)
{
    TQueryOpenReadOnlyFileForm form(AFileName, AOwner);
    if (form.ShowModal() != mrOk)
        return false;
    // AFileName changes only on OK: it becomes the same file, or the copy's name.
    AFileName = form.FileToOpen();
    return true;
}

void TQueryOpenReadOnlyFileForm::UpdateControls()
{
    btnBrowseCopy->setEnabled(rbOpenCopy->isChecked());
}

void TQueryOpenReadOnlyFileForm::BrowseCopyName()
{
    const QFileInfo source(FFileName);
    // A copy cannot go where the file is when that folder may not be written.
    const QString folder = IsFolderReadOnly(FFileName) ? TFileUtils::GetMyDocumentsFolder() : source.absolutePath();
    const QString proposed = edtCopyName->text().isEmpty()
                                 ? QDir(folder).filePath(QStringLiteral("复件 %1").arg(source.fileName()))
                                 : edtCopyName->text();
    auto dialog = TQvDialogFactory::CreateNewDataFileDialog(this, QFileInfo(proposed).absolutePath());
    dialog->FileName = proposed;
    // A cancelled dialog or an empty name keeps the previous text.
    if (dialog->Execute() && !dialog->FileName.isEmpty())
        edtCopyName->setText(dialog->FileName);
}

bool TQueryOpenReadOnlyFileForm::Apply()
{
    if (rbRemoveReadOnly->isChecked())
    {
        // The probe in the constructor does not guarantee this; a failure is reported and the
        // dialog stays open.
        if (!TFileUtils::SetFileReadOnly(FFileName, false))
        {
            ShowDataFileError(QStringLiteral("不能去除文件 %1 的只读属性。").arg(FFileName));
            return false;
        }
        FFileToOpen = FFileName;
        return true;
    }
    // A copy without a name gets one more chance to choose it; cancelling makes Apply fail.
    if (edtCopyName->text().isEmpty())
        BrowseCopyName();
    const QString copyName = edtCopyName->text();
    if (copyName.isEmpty())
        return false;
    QString error;
    if (!CopyDataFile(FFileName, copyName, error))
    {
        ShowDataFileError(CopyFailureMessage(FFileName, copyName, error));
        return false;
    }
    // The copy may keep the source's read-only attribute. Clearing it lets the copy be opened for
    // writing, and the result is not checked.
    TFileUtils::SetFileReadOnly(copyName, false);
    FFileToOpen = copyName;
    return true;
}
