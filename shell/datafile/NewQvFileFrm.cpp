/*
 * Runs the new-data-file dialog. The location can be set only through the browse dialog (the edit
 * is read-only), the password is typed twice, and an optional holiday import follows. The holiday
 * import is a single function object shared by every form and set through SetHolidayImportDialog;
 * when it is empty the holiday group is hidden and no import or hint happens. OK calls
 * CreateNewFile, which validates, asks TQvDBFileBase to create the file with the caller's
 * before-close callback, and then offers the import. An empty starting name posts a custom event
 * so the browse dialog opens on its own once the form is running.
 */
#include "shell/datafile/NewQvFileFrm.h"

#include "shell/datafile/QvDBFileMgrIntf.h"
#include "shell/datafile/QvDialogFactory.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/PasswordWidgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A function-local static, created on first use and shared by all instances, so a dialog set once
// applies to every later form.
TNewQvFileForm::THolidayImportDialog &HolidayImportDialog()
{
    static TNewQvFileForm::THolidayImportDialog dialog;
    return dialog;
}

// Offset from QEvent::User so customEvent can tell this event from those the base form handles.
const QEvent::Type BrowseLocationEvent = QEvent::Type(QEvent::User + TNewQvFileForm::WM_BROWSE_LOCATION);
} // namespace

void TNewQvFileForm::SetHolidayImportDialog(THolidayImportDialog ADialog)
{
    // Replaces the shared dialog for every later form; assigning an empty one turns the import
    // off.
    HolidayImportDialog() = std::move(ADialog);
}

TNewQvFileForm::TNewQvFileForm(const QString &AFileName, QWidget *AOwner,
                               const TQvDBFileBase::TBeforeCloseCallback &ABeforeClose)
    : TkqBaseForm(AOwner), FBeforeClose(ABeforeClose)
{
    setObjectName(QStringLiteral("NewQvFileForm"));
    setWindowTitle(QStringLiteral("新建文件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grpLocation = new QGroupBox(QStringLiteral("指定新建文件位置"), this);
    grpLocation->setObjectName(QStringLiteral("grpLocation"));
    edtLocation = new QLineEdit(AFileName, grpLocation);
    edtLocation->setObjectName(QStringLiteral("edtLocation"));
    edtLocation->setReadOnly(true);
    TUIUtils::SetEditReadOnly(edtLocation, true);
    btnBrowse = new QPushButton(QStringLiteral("浏览..."), grpLocation);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    auto *locationRow = new QHBoxLayout(grpLocation);
    locationRow->addWidget(edtLocation);
    locationRow->addWidget(btnBrowse);

    auto *grpPassword = new QGroupBox(QStringLiteral("设置新建文件密码"), this);
    grpPassword->setObjectName(QStringLiteral("grpPassword"));
    lblPasswordNote = new QLabel(QStringLiteral("密码用于保护您的信息不被非法访问。请设置该新文件的密码。"
                                                "请注意：密码区分大小写。"),
                                 grpPassword);
    lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    lblPasswordNote->setWordWrap(true);
    edtPassword = TPasswordWidgets::NewDataFilePasswordEdit(grpPassword, "edtPassword");
    edtConfirmPassword = TPasswordWidgets::NewDataFilePasswordEdit(grpPassword, "edtConfirmPassword");
    auto *passwordLayout = new QVBoxLayout(grpPassword);
    passwordLayout->addWidget(lblPasswordNote);
    auto *passwordForm = new QFormLayout;
    passwordForm->addRow(QStringLiteral("密码:"), edtPassword);
    passwordForm->addRow(QStringLiteral("确认密码:"), edtConfirmPassword);
    passwordLayout->addLayout(passwordForm);

    auto *grpHolidays = new QGroupBox(QStringLiteral("导入节假日"), this);
    grpHolidays->setObjectName(QStringLiteral("grpHolidays"));
    chkImportHolidays = new QCheckBox(QStringLiteral("导入预定义节假日"), grpHolidays);
    chkImportHolidays->setObjectName(QStringLiteral("chkImportHolidays"));
    chkImportHolidays->setChecked(true);
    auto *holidayLayout = new QVBoxLayout(grpHolidays);
    holidayLayout->addWidget(chkImportHolidays);
    // Offered only where the program can import holidays.
    grpHolidays->setVisible(bool(HolidayImportDialog()));

    lblProgress = new QLabel(QStringLiteral("正在建立文件，请稍候..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblProgress);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpLocation);
    layout->addWidget(grpPassword);
    layout->addWidget(grpHolidays);
    layout->addLayout(buttons);
    setFixedWidth(440);

    connect(btnBrowse, &QPushButton::clicked, this, &TNewQvFileForm::Browse);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CreateNewFile())
            SetModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtPassword->setFocus();

    // Posting rather than calling Browse directly delays the file dialog until the event loop
    // runs, that is, after construction, once ShowModal is processing events.
    if (AFileName.isEmpty())
        QCoreApplication::postEvent(this, new QEvent(BrowseLocationEvent));
}

bool TNewQvFileForm::Execute(const QString &AFileName, QWidget *AOwner,
                             const TQvDBFileBase::TBeforeCloseCallback &ABeforeClose)
{
    TNewQvFileForm form(AFileName, AOwner, ABeforeClose);
    // True only when OK succeeded, which means the file was created; the holiday import result
    // does not affect it.
    return form.ShowModal() == mrOk;
}

void TNewQvFileForm::customEvent(QEvent *AEvent)
{
    // Any other custom event goes to the base form unchanged.
    if (AEvent->type() == BrowseLocationEvent)
        Browse();
    else
        TkqBaseForm::customEvent(AEvent);
}

bool TNewQvFileForm::CheckTargetFree(const QString &AFileName)
{
    QString reason;
    // A path with no file is free. An existing file counts as free only when it can be opened
    // exclusively, and otherwise the reason filled in here is shown.
    if (!QFileInfo::exists(AFileName) || TFileUtils::CanOpenExclusively(AFileName, reason))
        return true;
    ShowDataFileError(reason);
    TUIUtils::FocusControl(btnBrowse);
    return false;
}

void TNewQvFileForm::Browse()
{
    // The dialog starts in the My Documents folder and is prefilled with the current location.
    auto dialog = TQvDialogFactory::CreateNewDataFileDialog(this, TFileUtils::GetMyDocumentsFolder());
    dialog->FileName = edtLocation->text();
    // Cancelling or choosing an empty name keeps the previous location.
    if (!dialog->Execute() || dialog->FileName.isEmpty())
        return;
    // A file that cannot be opened exclusively leaves the old location and puts focus on the
    // browse button.
    if (CheckTargetFree(dialog->FileName))
        edtLocation->setText(dialog->FileName);
}

bool TNewQvFileForm::CheckInput()
{
    // Only happens when the form started with no name and the user cancelled the automatic browse.
    if (edtLocation->text().isEmpty())
    {
        ShowDataFileMessage(QStringLiteral("请先指定要新建的文件位置。"));
        TUIUtils::FocusControl(btnBrowse);
        return false;
    }
    // Two empty edits match, so the file is then created with an empty password.
    if (edtPassword->text() != edtConfirmPassword->text())
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("密码与确认密码不一致。请重新输入。"), nullptr,
                                  mboTaskModal | mboTopMost);
        TUIUtils::FocusAndSelectAll(edtConfirmPassword);
        return false;
    }
    // Checked again at OK because the chosen file may have been taken by another program since it
    // was browsed.
    return CheckTargetFree(edtLocation->text());
}

void TNewQvFileForm::SetButtonsEnabled(bool AEnabled)
{
    btnBrowse->setEnabled(AEnabled);
    btnOK->setEnabled(AEnabled);
    btnCancel->setEnabled(AEnabled);
}

bool TNewQvFileForm::CreateNewFile()
{
    if (!CheckInput())
        return false;
    const QString fileName = edtLocation->text();
    // All three buttons are disabled while NewFile runs, so neither OK nor Cancel can be pressed
    // again until it returns.
    SetButtonsEnabled(false);
    lblProgress->setVisible(true);
    TUIUtils::ShowWaitCursor(true, true);
    QString error;
    // Errors are kept as text so the wait cursor is restored before any message box appears.
    try
    {
        TQvDBFileBase::GetInstance()->NewFile(fileName, edtPassword->text(), FBeforeClose);
    }
    catch (const std::exception &e)
    {
        error = ErrorText(e);
    }
    TUIUtils::ShowWaitCursor(false);
    if (!error.isEmpty())
    {
        lblProgress->setVisible(false);
        ShowDataFileError(QStringLiteral("不能建立文件 %1。\n可能原因是：\n%2").arg(fileName, error));
        // Re-enabled so the user can change the location or password and try again.
        SetButtonsEnabled(true);
        return false;
    }
    lblProgress->setVisible(false);
    SetButtonsEnabled(true);

    // Import is offered only after the file exists.
    bool imported = false;
    if (chkImportHolidays->isChecked() && HolidayImportDialog())
        imported = HolidayImportDialog()(this);
    // The hint about importing later is shown when the box was unchecked or the import dialog
    // returned false.
    if (!imported && HolidayImportDialog())
        ShowDataFileMessage(
            QStringLiteral("您已选择暂时不导入节假日。您可以随时在主界面单击菜单“工具->导入节日”来导入各种节假日。"));
    // Still true after a skipped import, because the file has already been created.
    return true;
}
