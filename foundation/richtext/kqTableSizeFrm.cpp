/*
 * Builds the dialog that asks for a new table's column and row counts, from helpers meant to be
 * shared with the split-cells dialog. The constructor puts two count boxes in a form layout,
 * appends the OK and Cancel row, then centres the window. A caller runs it with ShowModal and
 * reads seColCount and seRowCount when the result is mrOk.
 */
#include "foundation/richtext/kqTableSizeFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kqDialogParts
{
QSpinBox *CountEdit(QWidget *AParent, const char *AName)
{
    auto *edit = new QSpinBox(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    edit->setRange(1, 100);
    edit->setValue(3);
    return edit;
}

void AddButtons(TkqBaseForm *AForm, QVBoxLayout *ALayout, QPushButton *&AOK, QPushButton *&ACancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AOK = new QPushButton(QStringLiteral("确定"), AForm);
    AOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is what Enter presses when no control takes the key, through the
    // base window's key handling.
    AOK->setDefault(true);
    ACancel = new QPushButton(QStringLiteral("取消"), AForm);
    ACancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(AOK);
    buttons->addWidget(ACancel);
    ALayout->addLayout(buttons);
    QObject::connect(AOK, &QPushButton::clicked, AForm, [AForm] { AForm->SetModalResult(mrOk); });
    QObject::connect(ACancel, &QPushButton::clicked, AForm, [AForm] { AForm->SetModalResult(mrCancel); });
}

void CenterOnOwner(TkqBaseForm *AForm, QWidget *AOwner)
{
    if (AOwner == nullptr)
        return;
    // Sizing first makes rect() the final size: for a 200 x 100 form on an owner window centred at
    // (500, 400), rect().center() is (99, 49), so the form's top-left goes to (401, 351).
    AForm->adjustSize();
    AForm->move(AOwner->window()->geometry().center() - AForm->rect().center());
}
} // namespace kqDialogParts

TkqTableSizeForm::TkqTableSizeForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("kqTableSizeForm"));
    setWindowTitle(QStringLiteral("新建表格"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    seColCount = kqDialogParts::CountEdit(this, "seColCount");
    seRowCount = kqDialogParts::CountEdit(this, "seRowCount");
    form->addRow(QStringLiteral("表格列数:"), seColCount);
    form->addRow(QStringLiteral("表格行数:"), seRowCount);
    layout->addLayout(form);
    kqDialogParts::AddButtons(this, layout, btnOK, btnCancel);
    // Comes last so that the size taken includes both rows and the buttons.
    kqDialogParts::CenterOnOwner(this, AOwner);
}
