#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QCheckBox;
class QSpinBox;
class QPushButton;

// "分割单元格": how many columns and rows the selected cells are split into, and whether they are
// merged first.
class TkqSplitCellsForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TkqSplitCellsForm(QWidget *AOwner = nullptr);
    QSpinBox *seColCount;
    QSpinBox *seRowCount;
    QCheckBox *cbMergeBefore;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
