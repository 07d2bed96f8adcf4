#pragma once

#include "kqBaseFrm.h"

class QSpinBox;
class QPushButton;

// "新建表格": the column and row counts of a new table.
class TkqTableSizeForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TkqTableSizeForm(QWidget *AOwner = nullptr);
    QSpinBox *seColCount;
    QSpinBox *seRowCount;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
