#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QSpinBox;
class QPushButton;
class QVBoxLayout;

// The parts the table dialogs ("新建表格", "分割单元格") share.
namespace kqDialogParts
{
// A count from 1 to 100, 3 at first.
QSpinBox *CountEdit(QWidget *AParent, const char *AName);
// "确定" and "取消" at the foot of ALayout; they end AForm's modal run with mrOk and mrCancel.
void AddButtons(TkqBaseForm *AForm, QVBoxLayout *ALayout, QPushButton *&AOK, QPushButton *&ACancel);
// Sizes AForm to its contents and centres it on AOwner's window, when there is an owner.
void CenterOnOwner(TkqBaseForm *AForm, QWidget *AOwner);
} // namespace kqDialogParts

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
