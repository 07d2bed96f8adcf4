#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "foundation/domain/kqDomainBase.h"

#include <QListWidgetItem>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TInfoObject;

// A list item that sorts by the Chinese locale's order, letter case ignored, as category names
// are compared everywhere else.
class TLocaleSortedListItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem &AOther) const override;
};

// Which categories one record has: a sorted check list of its kind's categories. Categories made,
// renamed or deleted while the dialog is up (for instance through the category list) show at once.
class TSelectCategoriesForm : public TkqBaseForm, public IDomainChangeObserver
{
    Q_OBJECT
public:
    TSelectCategoriesForm(TInfoObject *AInfo, QWidget *AOwner);
    ~TSelectCategoriesForm() override;

    // True on OK; AInfo's category list has then been changed in memory (the caller saves).
    static bool Execute(TInfoObject *AInfo, QWidget *AOwner);

    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    // The item of a category; nullptr when not listed.
    QListWidgetItem *ItemOfCategory(int ACategoryID) const;
    // The ticked names, sorted, joined with ", ".
    QString CheckedNamesText() const;

    QLabel *lblCategories = nullptr;
    QListWidget *lbCategories = nullptr;
    QLabel *lblSelected = nullptr;
    QPlainTextEdit *mmSelectedCategories = nullptr;
    QPushButton *btnCategoryList = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnCategoryListClick();
    void btnOKClick();
    void UpdateSelectedMemo();

private:
    void RegisterObservers(bool ARegister);
    QListWidgetItem *AddCategoryItem(int AID, const QString &AName, bool AChecked);

    TInfoObject *FInfo;
};
