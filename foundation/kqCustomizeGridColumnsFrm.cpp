/*
 * Modal dialog for choosing which grid columns are shown. Execute parents it to the owner's
 * top-level window, or to the application's main window when no owner is given, and returns
 * whether the user accepted. The constructor has the customizer fill the setting and then loads it
 * into the column frame. OK writes the frame back into the setting and has the customizer apply
 * it. The dialog refuses to close while no column is checked.
 */
#include "kqCustomizeGridColumnsFrm.h"

#include "DialogService.h"
#include "kqCustomizeGridColumnsFram.h"
#include "kqGridViewCustomizer.h"
#include "kqGridViewSetting.h"
#include "kqMessages.h"
#include "kqVersionInfo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QWidget *MainWindow()
{
    // The first top-level widget that is a QMainWindow, in the order Qt lists them. It is nullptr
    // when there is none, and the dialog then has no parent.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(widget) != nullptr)
            return widget;
    return nullptr;
}
} // namespace

bool TCustomizeGridColumnsForm::Execute(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer, QWidget *AOwner)
{
    TCustomizeGridColumnsForm form(ASetting, ACustomizer, AOwner != nullptr ? AOwner->window() : MainWindow());
    return form.exec() == QDialog::Accepted;
}

TCustomizeGridColumnsForm::TCustomizeGridColumnsForm(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer,
                                                     QWidget *AOwner)
    : QDialog(AOwner), FSetting(ASetting), FCustomizer(ACustomizer)
{
    setObjectName(QStringLiteral("CustomizeGridColumnsForm"));
    setWindowTitle(QStringLiteral("显示字段"));
    frmColumns = new TCustomizeGridColumnsFrame(this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmColumns, 1);
    layout->addLayout(buttons);
    resize(280, 360);
    connect(btnOK, &QPushButton::clicked, this, &TCustomizeGridColumnsForm::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The setting is filled from the customizer first, so the frame loads the customizer's current
    // values.
    FCustomizer->ReadSetting(FSetting);
    frmColumns->LoadSetting(FSetting, FCustomizer);
    // Centres the dialog on its owner. Without an owner the window system places it.
    if (AOwner != nullptr)
        move(AOwner->geometry().center() - rect().center());
}

void TCustomizeGridColumnsForm::OKClick()
{
    // With no column checked the dialog stays open and only shows the message. The setting is not
    // touched.
    if (frmColumns->CheckedCount() == 0)
    {
        TMessageBoxRequest request;
        request.Owner = this;
        request.Caption = TkqVersionInfo().GetProductName();
        request.Text = SkqSelectAtLeastOneColumn();
        request.Icon = QMessageBox::Information;
        TDialogService::MessageBox(request);
        return;
    }
    frmColumns->SaveSetting(FSetting);
    FCustomizer->ApplySetting(FSetting);
    accept();
}
