/*
 * Lets the user add, rename and delete the categories of one kind in a dialog, keeping every
 * change in an in-memory domain list until OK saves it. The constructor loads the categories into
 * FCategories and adds one list item per category; each item carries its category's address under
 * CategoryRole, so CategoryOfItem can map a selected item back to its object. UpdateActions runs
 * on every change to the text or the selection and sets which actions are enabled, and each button
 * follows its action's enabled state. Renaming goes through TEditCategoryForm with the same list,
 * so new names are checked against unsaved additions too, and btnOKClick writes all the changes
 * with SaveChanges.
 */
#include "shell/folders/CategoryManagerFrm.h"

#include "shell/folders/EditCategoryFrm.h"
#include "model/records/Folder.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqDomainDataSet.h"
#include "foundation/domain/kqDomainObjectList.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The item data role that holds a category's address as a quintptr; AddItem writes it and
// CategoryOfItem reads it back.
constexpr int CategoryRole = Qt::UserRole;
} // namespace

TCategoryManagerForm::TCategoryManagerForm(int AInfoTypeID, QWidget *AOwner)
    : TDataEditorBaseForm(AOwner), FInfoTypeID(AInfoTypeID)
{
    setObjectName(QStringLiteral("CategoryManagerForm"));
    setWindowTitle(QStringLiteral("类别列表"));
    setWindowFlag(Qt::Dialog);
    resize(340, 380);

    lblNewCategory = new QLabel(QStringLiteral("新类别:"), this);
    edtNewCategory = new QLineEdit(this);
    edtNewCategory->setObjectName(QStringLiteral("edtNewCategory"));
    lblNewCategory->setBuddy(edtNewCategory);
    lbCategories = new QListWidget(this);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    lbCategories->setSortingEnabled(true);
    lbCategories->setSelectionMode(QAbstractItemView::SingleSelection);

    actAdd = new QAction(QStringLiteral("添加"), this);
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actEdit = new QAction(QStringLiteral("编辑"), this);
    actEdit->setObjectName(QStringLiteral("actEdit"));
    actDelete = new QAction(QStringLiteral("删除"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    // Each button mirrors one action: a click triggers the action, and the action's changed signal
    // copies its enabled state onto the button, so UpdateActions only needs to touch the actions.
    auto makeButton = [this](QAction *AAction, const QString &AName) {
        auto *button = new QPushButton(AAction->text(), this);
        button->setObjectName(AName);
        connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
        connect(AAction, &QAction::changed, button, [button, AAction] { button->setEnabled(AAction->isEnabled()); });
        return button;
    };
    btnAdd = makeButton(actAdd, QStringLiteral("btnAdd"));
    btnEdit = makeButton(actEdit, QStringLiteral("btnEdit"));
    btnDelete = makeButton(actDelete, QStringLiteral("btnDelete"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblNewCategory, 0, 0, 1, 2);
    grid->addWidget(edtNewCategory, 1, 0);
    grid->addWidget(btnAdd, 1, 1);
    grid->addWidget(lbCategories, 2, 0, 3, 1);
    grid->addWidget(btnEdit, 2, 1);
    grid->addWidget(btnDelete, 3, 1);
    grid->setRowStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(actAdd, &QAction::triggered, this, &TCategoryManagerForm::actAddExecute);
    connect(actEdit, &QAction::triggered, this, &TCategoryManagerForm::actEditExecute);
    connect(actDelete, &QAction::triggered, this, &TCategoryManagerForm::actDeleteExecute);
    connect(btnOK, &QPushButton::clicked, this, &TCategoryManagerForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(edtNewCategory, &QLineEdit::textChanged, this, &TCategoryManagerForm::UpdateActions);
    // Return in the name field adds a category only while actAdd is enabled, that is while the
    // trimmed name is not empty.
    connect(edtNewCategory, &QLineEdit::returnPressed, this, [this] {
        if (actAdd->isEnabled())
            actAdd->trigger();
    });
    connect(lbCategories, &QListWidget::itemSelectionChanged, this, &TCategoryManagerForm::UpdateActions);
    connect(lbCategories, &QListWidget::itemDoubleClicked, this, [this] {
        if (actEdit->isEnabled())
            actEdit->trigger();
    });

    // The data set is local and is needed only while the list is built from it; from then on
    // FCategories holds the category objects that the list items point to.
    TDomainDataSet categories(TCategoryGateway::SelectCategoriesOfInfoType(AInfoTypeID, 1), TCategory::ClassInfo());
    FCategories = TDomainObjectList::CreateFromDataSet(&categories);
    for (int i = 0; i < FCategories->GetCount(); ++i)
        AddItem(static_cast<TCategory *>(FCategories->GetItem(i)));
    // Sets the actions for the initial empty name field and list selection before the dialog is
    // shown.
    UpdateActions();
}

TCategoryManagerForm::~TCategoryManagerForm() = default;

void TCategoryManagerForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    // Ties the name field to C_Name, so the data checker can point the user at it when a name
    // fails validation.
    AMap->Add(edtNewCategory, QStringLiteral("C_Name"));
}

QListWidgetItem *TCategoryManagerForm::AddItem(TCategory *ACategory)
{
    // The item shows the name and stores only the category's address; the category object itself
    // stays in FCategories.
    auto *item = new TLocaleSortedListItem(ACategory->GetName());
    item->setData(CategoryRole, QVariant::fromValue(reinterpret_cast<quintptr>(ACategory)));
    lbCategories->addItem(item);
    return item;
}

TCategory *TCategoryManagerForm::CategoryOfItem(QListWidgetItem *AItem) const
{
    if (AItem == nullptr)
        return nullptr;
    return reinterpret_cast<TCategory *>(AItem->data(CategoryRole).value<quintptr>());
}

void TCategoryManagerForm::UpdateActions()
{
    // Adding needs a name that is more than whitespace; for example, "  " trims to empty and keeps
    // actAdd off. Editing and deleting need a selected item.
    actAdd->setEnabled(!edtNewCategory->text().trimmed().isEmpty());
    const bool selected = !lbCategories->selectedItems().isEmpty();
    actEdit->setEnabled(selected);
    actDelete->setEnabled(selected);
}

void TCategoryManagerForm::actAddExecute()
{
    const QString name = edtNewCategory->text().trimmed();
    if (name.isEmpty())
        return;
    // The new category exists only in memory until btnOKClick calls SaveChanges on the list it is
    // appended to.
    TDomainPtr<TCategory> category = TCategory::Create(MinInt, false);
    category->SetInfoTypeID(FInfoTypeID);
    category->SetName(name);
    TDomainObjectList *list = FCategories.get();
    // The list's Validate checks the category against the list's other members, saved or not, so a
    // name added a moment ago also counts as taken; on failure the category is never appended.
    const bool valid = TkqDataChecker::CheckDomainMethod(
        category.get(), this,
        TMethod<TDomainObject *>([list](TDomainObject *AObject) { list->Validate(AObject); }, this));
    if (!valid)
    {
        edtNewCategory->setFocus();
        return;
    }
    // The raw pointer is taken before the move, because category is empty afterwards; from here
    // the list owns the object that the new item points to.
    TCategory *added = category.get();
    FCategories->Append(std::move(category));
    // Selecting the new item lets Edit and Delete become enabled once UpdateActions runs.
    lbCategories->setCurrentItem(AddItem(added));
    edtNewCategory->clear();
    UpdateActions();
}

void TCategoryManagerForm::actEditExecute()
{
    QListWidgetItem *item = lbCategories->currentItem();
    TCategory *category = CategoryOfItem(item);
    if (category == nullptr)
        return;
    // The edit dialog renames the category object in place and checks the name against the same
    // list; the item text is refreshed and re-sorted only on OK, because on any other close the
    // dialog restores the old name.
    if (TEditCategoryForm::Execute(category, FCategories.get(), this))
    {
        item->setText(category->GetName());
        lbCategories->sortItems();
    }
}

void TCategoryManagerForm::actDeleteExecute()
{
    QListWidgetItem *item = lbCategories->currentItem();
    TCategory *category = CategoryOfItem(item);
    if (category == nullptr)
        return;
    if (!TMsgBoxUtils::ConfirmYesNo(
            QStringLiteral("确实要删除“%1”吗？").arg(TMsgBoxUtils::QuotedName(category->GetName())), 1, this))
        return;
    // MarkDeleted keeps the category in the list so that SaveChanges can delete it on OK; deleting
    // the item only removes it from the widget, so Cancel leaves the stored category untouched.
    FCategories->MarkDeleted(category);
    delete item;
    UpdateActions();
}

void TCategoryManagerForm::btnOKClick()
{
    // Writes every addition, rename and deletion made since the dialog opened; closing any other
    // way writes none of them.
    FCategories->SaveChanges();
    SetModalResult(mrOk);
}

bool TCategoryManagerForm::Execute(int AInfoTypeID, QWidget *AOwner)
{
    // The form lives on the stack for the modal run, under the form that
    // TSelectFolderForm::OwnerForm picks for AOwner, and is centred on that form.
    TCategoryManagerForm form(AInfoTypeID, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
