/*
 * A modal dialog around TCustomizeGridColumnsFrame. Execute builds it on the stack, and the
 * constructor has the customizer read the grid into the setting before the frame lists that
 * setting. OK writes the frame back into the setting and has the customizer apply it to the grid.
 * Cancel ends the run without writing back, though the setting has already been refilled from the
 * grid by then.
 */
#include "foundation/grid/kqCustomizeGridColumnsFrm.h"

#include "foundation/grid/kqCustomizeGridColumnsFram.h"
#include "foundation/grid/kqGridViewCustomizer.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/core/kqMessages.h"
#include "foundation/ui/kqUIUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Returns the first top-level QMainWindow, or nullptr when there is none; Execute uses it as the
// parent when no owner is given.
QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(widget) != nullptr)
            return widget;
    return nullptr;
}
} // namespace

bool TCustomizeGridColumnsForm::Execute(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer, QWidget *AOwner)
{
    TCustomizeGridColumnsForm form(ASetting, ACustomizer, AOwner != nullptr ? AOwner->window() : MainWindow());
    // Only mrOk counts as accepted; any other modal result gives false.
    return form.ShowModal() == mrOk;
}

TCustomizeGridColumnsForm::TCustomizeGridColumnsForm(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer,
                                                     QWidget *AOwner)
    : TkqBaseForm(AOwner), FSetting(ASetting), FCustomizer(ACustomizer)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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
    connect(btnCancel, &QPushButton::clicked, this, [this]() { SetModalResult(mrCancel); });

    // The setting must hold the grid's current layout before the frame lists it; otherwise the
    // list would show whatever the setting held before.
    FCustomizer->ReadSetting(FSetting);
    frmColumns->LoadSetting(FSetting, FCustomizer);
    // Centres on the parent's window; with no parent at all, the window keeps its default place.
    if (AOwner != nullptr)
        move(AOwner->window()->geometry().center() - rect().center());
}

void TCustomizeGridColumnsForm::OKClick()
{
    // A choice with every chooser column unticked is refused here, before the setting is touched.
    if (frmColumns->CheckedCount() == 0)
    {
        TMsgBoxUtils::ShowInfo(SkqSelectAtLeastOneColumn(), this);
        return;
    }
    // Save comes before Apply, because ApplySetting reads the moved order and the ticks from the
    // setting.
    frmColumns->SaveSetting(FSetting);
    FCustomizer->ApplySetting(FSetting);
    SetModalResult(mrOk);
}
