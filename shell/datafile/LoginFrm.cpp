/*
 * Asks for the password of one data file, naming the file without its folder, and tests each entry
 * against the file itself. OK calls CheckPassword, which hands the file name and the typed text to
 * the data-file base. Only an invalid-password exception keeps the dialog open; success and every
 * other failure end it with mrOk. Execute sizes the form and centers it on the primary screen
 * before running it modally.
 */
#include "shell/datafile/LoginFrm.h"

#include "model/datafile/QvDBFileBase.h"
#include "foundation/db/kqDB.h"
#include "foundation/ui/kqUIUtils.h"
#include "shell/widgets/PasswordWidgets.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TLoginForm::TLoginForm(const QString &AFileName, QWidget *AOwner) : TkqBaseForm(AOwner), FFileName(AFileName)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("密码"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // QFileInfo::fileName drops the directory: "/data/work.qv" is shown as "work.qv".
    lblPrompt = new QLabel(QStringLiteral("请输入文件 %1 的密码。").arg(QFileInfo(AFileName).fileName()), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    edtPassword = TPasswordWidgets::NewDataFilePasswordEdit(this, "edtPassword");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtPassword);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedWidth(320);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckPassword())
            SetModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtPassword->setFocus();
}

bool TLoginForm::Execute(const QString &AFileName, QString &APassword, QWidget *AOwner)
{
    TLoginForm form(AFileName, AOwner);
    // Sizing first makes rect() hold the final size, so the centering below uses the real
    // dimensions.
    form.adjustSize();
    // primaryScreen can be null when no screen is available; the form then keeps its default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    if (form.ShowModal() != mrOk)
        return false;
    // Copied while the stack form still exists.
    APassword = form.Password();
    return true;
}

QString TLoginForm::Password() const
{
    return edtPassword->text();
}

bool TLoginForm::CheckPassword()
{
    try
    {
        // Returning without an exception means the password opened the file.
        TQvDBFileBase::GetInstance()->TestPassword(FFileName, Password());
        return true;
    }
    catch (const EQvDBFileNotCloseOK &)
    {
        // The password opened the file; the open that follows asks whether to repair it.
        return true;
    }
    catch (const EkqDBInvalidPassword &)
    {
        // Focused and selected before the warning, so the next keystrokes replace the wrong
        // password.
        TUIUtils::FocusAndSelectAll(edtPassword);
        TMsgBoxUtils::ShowWarning(QStringLiteral("密码不对，请重新输入。"), nullptr, mboTaskModal | mboTopMost);
        return false;
    }
    catch (const std::exception &)
    {
        // Not the password: the file could not be read at all (removed meanwhile, unreadable). The
        // open that follows says why; asking for the password again would never end.
        return true;
    }
}
