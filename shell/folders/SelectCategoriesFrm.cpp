/*
 * A dialog for choosing the categories of one record. It lists every category of the record's kind
 * as a check item, sorted by a shared collator, and ticks the ones the record already has. A
 * read-only memo above the list shows the ticked names and follows each tick. Category inserts,
 * changes and deletes are observed for the whole life of the form, so the list stays current while
 * the category manager is open over it. The record's category list changes only on OK, and only by
 * the differences from what it held.
 */
#include "shell/folders/SelectCategoriesFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "shell/folders/CategoryManagerFrm.h"
#include "model/records/Folder.h"
#include "model/records/InfoObject.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqDomainNotificationMgr.h"

#include <QCollator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The item data role holding a category's id. ItemOfCategory and btnOKClick read the id back from
// this role.
constexpr int CategoryIDRole = Qt::UserRole;

// One collator serves both the list's sorting and the memo's text, so the two orders agree. The
// function-local static is built once, on the first call. It uses the Chinese locale and ignores
// letter case.
QCollator &NameCollator()
{
    static QCollator collator = [] {
        QCollator result(QLocale(QLocale::Chinese, QLocale::China));
        result.setCaseSensitivity(Qt::CaseInsensitive);
        return result;
    }();
    return collator;
}
} // namespace

// A sorting QListWidget places items with this operator. Comparing through the collator puts names
// in locale order rather than by raw character codes.
bool TLocaleSortedListItem::operator<(const QListWidgetItem &AOther) const
{
    return NameCollator().compare(text(), AOther.text()) < 0;
}

TSelectCategoriesForm::TSelectCategoriesForm(TInfoObject *AInfo, QWidget *AOwner) : TkqBaseForm(AOwner), FInfo(AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    setObjectName(QStringLiteral("SelectCategoriesForm"));
    setWindowTitle(QStringLiteral("类别"));
    setWindowFlag(Qt::Dialog);
    resize(340, 420);

    lblSelected = new QLabel(QStringLiteral("项目属于这些类别:"), this);
    mmSelectedCategories = new QPlainTextEdit(this);
    mmSelectedCategories->setObjectName(QStringLiteral("mmSelectedCategories"));
    mmSelectedCategories->setReadOnly(true);
    mmSelectedCategories->setFixedHeight(60);
    lblSelected->setBuddy(mmSelectedCategories);
    lblCategories = new QLabel(QStringLiteral("可用类别:"), this);
    lbCategories = new QListWidget(this);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    // With sorting on, items added here and in ObjectInserted land at their collated place,
    // whatever order they arrive in.
    lbCategories->setSortingEnabled(true);
    lblCategories->setBuddy(lbCategories);
    btnCategoryList = new QPushButton(QStringLiteral("类别列表..."), this);
    btnCategoryList->setObjectName(QStringLiteral("btnCategoryList"));
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel, btnCategoryList);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSelected);
    layout->addWidget(mmSelectedCategories);
    layout->addWidget(lblCategories);
    layout->addWidget(lbCategories, 1);
    layout->addLayout(buttons);

    connect(btnCategoryList, &QPushButton::clicked, this, &TSelectCategoriesForm::btnCategoryListClick);
    connect(btnOK, &QPushButton::clicked, this, &TSelectCategoriesForm::btnOKClick);
    // itemChanged fires on tick changes as well as text changes, so the memo follows every tick.
    connect(lbCategories, &QListWidget::itemChanged, this, &TSelectCategoriesForm::UpdateSelectedMemo);

    TInfoCategories *own = FInfo->GetCategories();
    const IDataSetSourcePtr categories = TCategoryGateway::SelectCategoriesOfInfoType(FInfo->GetInfoTypeID(), 0);
    TDataSet *dataSet = categories->GetDataSet();
    // The blocker keeps each added item from firing itemChanged and rebuilding the memo once per
    // row. The memo is built once, after the loop.
    const QSignalBlocker blocker(lbCategories);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        const int id = dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        AddCategoryItem(id, dataSet->FieldByName(QStringLiteral("C_Name"))->AsString(), own->ContainsID(id));
    }
    UpdateSelectedMemo();
    // Observers are registered last, so no notification meets a half-filled list. The destructor
    // unregisters them, so the manager never calls into a destroyed form.
    RegisterObservers(true);
}

TSelectCategoriesForm::~TSelectCategoriesForm()
{
    RegisterObservers(false);
}

void TSelectCategoriesForm::RegisterObservers(bool ARegister)
{
    TDomainNotificationMgr *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, TCategory::ClassInfo(), ARegister);
    mgr->RegisterChangedObserver(this, TCategory::ClassInfo(), ARegister);
    mgr->RegisterDeletedObserver(this, TCategory::ClassInfo(), ARegister);
}

// The item has no editable flag, so a name cannot be changed in place; it changes only through
// ObjectChanged.
QListWidgetItem *TSelectCategoriesForm::AddCategoryItem(int AID, const QString &AName, bool AChecked)
{
    auto *item = new TLocaleSortedListItem(AName);
    item->setData(CategoryIDRole, AID);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    lbCategories->addItem(item);
    return item;
}

// A linear search by the stored id. It returns nullptr when the category is not listed.
QListWidgetItem *TSelectCategoriesForm::ItemOfCategory(int ACategoryID) const
{
    for (int i = 0; i < lbCategories->count(); ++i)
        if (lbCategories->item(i)->data(CategoryIDRole).toInt() == ACategoryID)
            return lbCategories->item(i);
    return nullptr;
}

QString TSelectCategoriesForm::CheckedNamesText() const
{
    QStringList names;
    for (int i = 0; i < lbCategories->count(); ++i)
        if (lbCategories->item(i)->checkState() == Qt::Checked)
            names << lbCategories->item(i)->text();
    // The names are sorted with the same collator, whatever their place in the list. Example:
    // ticked "b" and "A" give "A, b", since case is ignored.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &A, const QString &B) { return NameCollator().compare(A, B) < 0; });
    return names.join(QStringLiteral(", "));
}

void TSelectCategoriesForm::UpdateSelectedMemo()
{
    mmSelectedCategories->setPlainText(CheckedNamesText());
}

void TSelectCategoriesForm::ObjectInserted(TDomainObject *AObject)
{
    auto *category = dynamic_cast<TCategory *>(AObject);
    KQ_ASSERT(category != nullptr);
    // Only categories of the record's kind are added, and an id that is already listed is not
    // added twice.
    if (category->GetInfoTypeID() != FInfo->GetInfoTypeID() || ItemOfCategory(category->GetID()) != nullptr)
        return;
    // The new item starts unticked, so the memo stays as it is and signals can stay blocked.
    const QSignalBlocker blocker(lbCategories);
    AddCategoryItem(category->GetID(), category->GetName(), false);
}

void TSelectCategoriesForm::ObjectChanged(TDomainObject *AObject)
{
    auto *category = dynamic_cast<TCategory *>(AObject);
    KQ_ASSERT(category != nullptr);
    if (QListWidgetItem *item = ItemOfCategory(category->GetID()))
    {
        {
            const QSignalBlocker blocker(lbCategories);
            item->setText(category->GetName());
        }
        UpdateSelectedMemo();
    }
}

void TSelectCategoriesForm::ObjectDeleted(TDomainObject *AObject)
{
    auto *category = dynamic_cast<TCategory *>(AObject);
    KQ_ASSERT(category != nullptr);
    if (QListWidgetItem *item = ItemOfCategory(category->GetID()))
    {
        // Deleting the item takes it out of the list. The memo is rebuilt in case the item was
        // ticked.
        delete item;
        UpdateSelectedMemo();
    }
}

void TSelectCategoriesForm::btnCategoryListClick()
{
    // The manager opens over this dialog. Changes made there reach this list through the observer
    // methods above.
    TCategoryManagerForm::Execute(FInfo->GetInfoTypeID(), this);
}

// Only listed items are compared. A ticked category missing from the record is added under its
// shown name, and an unticked one the record holds is removed. Example: the record holds {1}, and
// 2 is ticked while 1 is unticked, giving {2}.
void TSelectCategoriesForm::btnOKClick()
{
    TInfoCategories *own = FInfo->GetCategories();
    for (int i = 0; i < lbCategories->count(); ++i)
    {
        QListWidgetItem *item = lbCategories->item(i);
        const int id = item->data(CategoryIDRole).toInt();
        const bool checked = item->checkState() == Qt::Checked;
        if (checked && !own->ContainsID(id))
            own->Add(id, item->text());
        else if (!checked && own->ContainsID(id))
            own->Remove(id);
    }
    SetModalResult(mrOk);
}

bool TSelectCategoriesForm::Execute(TInfoObject *AInfo, QWidget *AOwner)
{
    // The form lives on the stack, so its destructor unregisters the observers when Execute
    // returns.
    TSelectCategoriesForm form(AInfo, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
