#pragma once

#include "foundation/ui/kqDataEditorBaseFrm.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TCategory;
class TDomainObjectList;

// The categories of one kind: add, rename and delete in memory; OK writes every change, Cancel
// writes nothing.
class TCategoryManagerForm : public TDataEditorBaseForm
{
    Q_OBJECT
public:
    TCategoryManagerForm(int AInfoTypeID, QWidget *AOwner);
    ~TCategoryManagerForm() override;

    // True on OK (the changes are saved).
    static bool Execute(int AInfoTypeID, QWidget *AOwner);

    TDomainObjectList *GetCategories() const
    {
        return FCategories.get();
    }
    // The category of a list item.
    TCategory *CategoryOfItem(QListWidgetItem *AItem) const;
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;

    QLabel *lblNewCategory = nullptr;
    QLineEdit *edtNewCategory = nullptr;
    QListWidget *lbCategories = nullptr;
    QAction *actAdd = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();
    void btnOKClick();
    void UpdateActions();

private:
    QListWidgetItem *AddItem(TCategory *ACategory);

    int FInfoTypeID;
    std::unique_ptr<TDomainObjectList> FCategories;
};
