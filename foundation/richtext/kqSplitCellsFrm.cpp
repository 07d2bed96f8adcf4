/*
 * Builds the split-cells dialog: two count fields for the number of columns and rows to split
 * into, a check box for merging the cells before splitting, and OK and Cancel buttons from the
 * shared dialog helpers.
 */
#include "foundation/richtext/kqSplitCellsFrm.h"

#include "foundation/richtext/kqTableSizeFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

TkqSplitCellsForm::TkqSplitCellsForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("kqSplitCellsForm"));
    setWindowTitle(QStringLiteral("分割单元格"));
    // Replaces the default window flags, so the form is a dialog with a fixed-size border on
    // Windows.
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
    // Runs after every widget is in the layout, so the dialog's full contents are in place when it
    // is positioned.
    kqDialogParts::CenterOnOwner(this, AOwner);
}
