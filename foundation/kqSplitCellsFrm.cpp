#include "kqSplitCellsFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kqDialogParts
{
QSpinBox *CountEdit(QWidget *AParent, const char *AName);
void AddButtons(QWidget *AForm, QVBoxLayout *ALayout, QPushButton *&AOK, QPushButton *&ACancel);
} // namespace kqDialogParts

TkqSplitCellsForm::TkqSplitCellsForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("kqSplitCellsForm"));
    setWindowTitle(QStringLiteral("分割单元格"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    seColCount = kqDialogParts::CountEdit(this, "seColCount");
    seRowCount = kqDialogParts::CountEdit(this, "seRowCount");
    form->addRow(QStringLiteral("分割列数:"), seColCount);
    form->addRow(QStringLiteral("分割行数:"), seRowCount);
    layout->addLayout(form);
    cbMergeBefore = new QCheckBox(QStringLiteral("分割前是否合并"), this);
    cbMergeBefore->setObjectName(QStringLiteral("cbMergeBefore"));
    layout->addWidget(cbMergeBefore);
    kqDialogParts::AddButtons(this, layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    if (AOwner != nullptr)
    {
        adjustSize();
        move(AOwner->window()->geometry().center() - rect().center());
    }
}
