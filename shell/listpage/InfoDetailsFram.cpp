/*
 * Keeps a registry that maps information class names to details-frame class references, and the
 * all-fields frame, which shows one record's columns as rows of a vertical grid under category
 * rows. A descendant declares its rows with AddCategoryRow and AddFieldRow, then gets its record
 * through SetInfoDataSet or SetDataSet. The frame subscribes to that data set's events, and
 * ApplyFieldRange hides or shows rows for the current record and chosen field range. Static
 * helpers supply display and text functions for rows that should not show the raw value.
 */
#include "shell/listpage/InfoDetailsFram.h"

#include "foundation/app/kqCommandGuard.h"

#include "platform/db/DataSet.h"
#include "model/records/PasswordUtils.h"
#include "foundation/ui/kqBaseFrm.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqDomainBase.h"
#include "platform/system/ScopeExit.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{

// Row names live beside the vertical grid's own roles.
constexpr int RowNameRole = Qt::UserRole + 32;

// Frames are told apart from their class references, which live as long as the program: the map
// does not own them.
TkqHashStrObjMap<const TInfoDetailsFrameClass> &DetailsFrameClasses()
{
    // A function-local static, built on first use; FreeDetailsFrameClasses empties it and
    // UnregisterDetailsFrameClass removes single names.
    static TkqHashStrObjMap<const TInfoDetailsFrameClass> Map(false, true);
    return Map;
}

QFont FrameFont()
{
    QFont font = TkqBaseForm::DefaultFont();
    // The same 12-pixel default font the comment frames use, so the panes of a list page match.
    font.setPixelSize(12);
    return font;
}

} // namespace

TFieldRangeItems TInfoDetailsFrameClass::GetFieldRangeItems() const
{
    // Field ranges are a virtual of the frame (a kind adds its own), so a frame of the class answers.
    std::unique_ptr<TInfoDetailsFrame> frame(Create(nullptr));
    // The throwaway frame has no parent and is deleted when the unique_ptr leaves scope, after its
    // items are copied out.
    TFieldRangeItems items;
    frame->FillFieldRangeItems(items);
    return items;
}

// TInfoDetailsFrame

TInfoDetailsFrame::TInfoDetailsFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setFont(FrameFont());
}

TInfoDetailsFrame::~TInfoDetailsFrame() = default;

void TInfoDetailsFrame::FillFieldRangeItems(TFieldRangeItems &AItems) const
{
    // Clearing here means a caller's list is emptied even when the frame offers no ranges.
    AItems.clear();
}

void TInfoDetailsFrame::RegisterDetailsFrameClass(const TDomainClass *AInfoClass,
                                                  const TInfoDetailsFrameClass *AFrameClass)
{
    KQ_ASSERT(AInfoClass);
    RegisterDetailsFrameClass(AInfoClass->ClassName(), AFrameClass);
}

void TInfoDetailsFrame::RegisterDetailsFrameClass(const QString &AInfoClassName,
                                                  const TInfoDetailsFrameClass *AFrameClass)
{
    KQ_ASSERT(!AInfoClassName.isEmpty() && AFrameClass);
    // Put replaces an earlier entry under the same name; the map does not take ownership.
    DetailsFrameClasses().Put(AInfoClassName, AFrameClass);
}

void TInfoDetailsFrame::UnregisterDetailsFrameClass(const QString &AInfoClassName)
{
    DetailsFrameClasses().Remove(AInfoClassName);
}

const TInfoDetailsFrameClass *TInfoDetailsFrame::FindDetailsFrameClass(const TDomainClass *AInfoClass)
{
    return AInfoClass ? FindDetailsFrameClass(AInfoClass->ClassName()) : nullptr;
}

const TInfoDetailsFrameClass *TInfoDetailsFrame::FindDetailsFrameClass(const QString &AInfoClassName)
{
    return DetailsFrameClasses().GetItem(AInfoClassName);
}

void TInfoDetailsFrame::FreeDetailsFrameClasses()
{
    DetailsFrameClasses().Clear();
}

// TInfoAllFieldsFrame

TInfoAllFieldsFrame::TInfoAllFieldsFrame(QWidget *AOwner) : TInfoDetailsFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    grdAllFields = new TVerticalGrid(this);
    grdAllFields->setObjectName(QStringLiteral("grdAllFields"));
    grdAllFields->setFrameShape(QFrame::NoFrame);
    grdAllFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdAllFields->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes on to the next pane of the main window; the arrow keys move between the fields.
    grdAllFields->setTabKeyNavigation(false);
    // Width of the caption column.
    grdAllFields->setColumnWidth(0, 110);
    grdAllFields->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the grid's own coordinates; ShowPopupMenu maps it from the viewport
    // to the screen.
    ConnectCommand(grdAllFields, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &APos) { ShowPopupMenu(APos); });
    layout->addWidget(grdAllFields);
}

TInfoAllFieldsFrame::~TInfoAllFieldsFrame()
{
    // The connection is dropped first, so no data event reaches the frame while the grid lets go
    // of the data set.
    FDataEventConnection = TConnection();
    grdAllFields->SetDataSet(nullptr);
}

const TInfoDetailsFrameClass *TInfoAllFieldsFrame::FindAllFieldsFrameClass(const TDomainClass *AInfoClass)
{
    return AInfoClass ? FindAllFieldsFrameClass(AInfoClass->ClassName()) : nullptr;
}

const TInfoDetailsFrameClass *TInfoAllFieldsFrame::FindAllFieldsFrameClass(const QString &AInfoClassName)
{
    const TInfoDetailsFrameClass *frameClass = FindDetailsFrameClass(AInfoClassName);
    // QMetaObject::inherits also accepts descendants, so any all-fields subclass qualifies; other
    // details frames give nullptr.
    return frameClass && frameClass->InheritsFrom(&TInfoAllFieldsFrame::staticMetaObject) ? frameClass : nullptr;
}

void TInfoAllFieldsFrame::SetInfoDataSet(TDomainObject *AInfo)
{
    // A record with a row of its own is being edited in a window, which saves it as a whole (checked,
    // in one transaction, announced); a list's row is posted at once, as the list grid does.
    grdAllFields->SetPostOnEdit(!AInfo || !AInfo->OwnsRow());
    // A null record gives a null data set, which unbinds the grid.
    SetDataSet(AInfo ? AInfo->GetDataSet() : nullptr);
}

void TInfoAllFieldsFrame::SetDataSet(TDataSet *ADataSet)
{
    if (ADataSet == FDataSet)
    {
        // The same data set still re-applies the range, because its current record may have
        // changed since the last call.
        ApplyFieldRange();
        return;
    }
    // The old subscription goes before FDataSet changes, so events of the previous data set stop
    // arriving.
    FDataEventConnection = TConnection();
    FDataSet = ADataSet;
    grdAllFields->SetDataSet(ADataSet);
    if (FDataSet)
        FDataEventConnection = FDataSet->OnDataEvent.Connect(this, &TInfoAllFieldsFrame::DataEvent);
    ApplyFieldRange();
}

void TInfoAllFieldsFrame::DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    Q_UNUSED(AInfo);
    // Only a move to another record re-evaluates the rows: a value the user just filled in stays
    // in sight until then, even under "未填充字段".
    if (AEvent == TDataEvent::deDataSetScroll || AEvent == TDataEvent::deDataSetChange)
        ApplyFieldRange();
}

void TInfoAllFieldsFrame::SetFieldRange(int ARange)
{
    if (ARange == FFieldRange)
        return;
    FFieldRange = ARange;
    ApplyFieldRange();
}

bool TInfoAllFieldsFrame::IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const
{
    Q_UNUSED(ARow);
    switch (FFieldRange)
    {
    case frAllFields:
        return true;
    case frFilledFields:
        // Filled means non-null with non-empty text: a string field holding "" counts as empty,
        // and so does a column the data set lacks (nullptr), which is hidden here and shown under
        // frEmptyFields.
        return AField && !AField->IsNull() && !AField->AsString().isEmpty();
    case frEmptyFields:
        return !AField || AField->IsNull() || AField->AsString().isEmpty();
    default:
        KQ_ASSERT(false);
        return true;
    }
}

void TInfoAllFieldsFrame::ApplyFieldRange()
{
    if (!FDataSet)
        return;
    // Without an active, non-empty data set every field lookup yields nullptr, so the filled range
    // hides every field row and the empty range shows them all.
    const bool hasRecord = FDataSet->Active() && !FDataSet->IsEmpty();
    const bool updates = grdAllFields->updatesEnabled();
    grdAllFields->setUpdatesEnabled(false);
    // Painting stays off while rows change and goes back to its earlier state on every way out of
    // the method.
    const TScopeExit cleanup([&] { grdAllFields->setUpdatesEnabled(updates); });
    // Every field row first, then each category after the rows it holds.
    QList<QTreeWidgetItem *> categories;
    // The iterator walks all rows depth first; category rows are set aside so they are judged only
    // after their rows are settled.
    for (QTreeWidgetItemIterator it(grdAllFields); *it; ++it)
    {
        QTreeWidgetItem *row = *it;
        if (TVerticalGrid::IsCategoryRow(row))
        {
            KQ_ASSERT(row->parent() == nullptr);
            categories << row;
            continue;
        }
        TField *field = hasRecord ? FDataSet->FindField(TVerticalGrid::RowFieldName(row)) : nullptr;
        row->setHidden(!IsFieldRowVisible(row, field));
    }
    for (auto it = categories.crbegin(); it != categories.crend(); ++it)
    {
        QTreeWidgetItem *category = *it;
        bool anyVisible = false;
        // The loop stops at the first visible child. For example, a category whose three rows are
        // all hidden under "已填充字段" is hidden too.
        for (int i = 0; i < category->childCount() && !anyVisible; ++i)
        {
            KQ_ASSERT(!TVerticalGrid::IsCategoryRow(category->child(i)));
            anyVisible = !category->child(i)->isHidden();
        }
        category->setHidden(!anyVisible);
    }
}

void TInfoAllFieldsFrame::FillFieldRangeItems(TFieldRangeItems &AItems) const
{
    AItems.clear();
    AItems << TFieldRangeItem{QStringLiteral("所有字段"), frAllFields}
           << TFieldRangeItem{QStringLiteral("已填充字段"), frFilledFields}
           << TFieldRangeItem{QStringLiteral("未填充字段"), frEmptyFields};
}

void TInfoAllFieldsFrame::SetPopupMenu(QMenu *AMenu)
{
    FPopupMenu = AMenu;
}

void TInfoAllFieldsFrame::ShowPopupMenu(const QPoint &APos)
{
    if (FPopupMenu)
        FPopupMenu->popup(grdAllFields->viewport()->mapToGlobal(APos));
}

QTreeWidgetItem *TInfoAllFieldsFrame::AddCategoryRow(const QString &ACaption, const QString &AName)
{
    QTreeWidgetItem *item = grdAllFields->AddCategory(ACaption);
    // AddCategory hands back the existing row for a caption already added, so its name is set only
    // when it has none yet or an explicit name is given; a later call without a name keeps the
    // earlier one.
    if (!item->data(0, RowNameRole).isValid() || !AName.isEmpty())
        item->setData(0, RowNameRole, AName.isEmpty() ? RowNamePrefix() + ACaption : AName);
    return item;
}

QTreeWidgetItem *TInfoAllFieldsFrame::AddFieldRow(const QString &ACategory, const QString &AFieldName,
                                                  const QString &ACaption, TVerticalGrid::TDisplayFunc ADisplay,
                                                  bool AReadOnly)
{
    if (!ACategory.isEmpty())
        AddCategoryRow(ACategory);
    QTreeWidgetItem *item = grdAllFields->AddRow(ACategory, AFieldName, ACaption, AReadOnly);
    // For field C_Title the row is named "grdAllFieldsC_Title".
    item->setData(0, RowNameRole, RowNamePrefix() + AFieldName);
    if (ADisplay)
        grdAllFields->SetRowDisplayFunc(item, std::move(ADisplay));
    return item;
}

QString TInfoAllFieldsFrame::RowName(const QTreeWidgetItem *ARow)
{
    return ARow ? ARow->data(0, RowNameRole).toString() : QString();
}

QTreeWidgetItem *TInfoAllFieldsFrame::FindRow(const QString &ARowName) const
{
    // A linear walk over every row, categories included, so category names can be found too.
    for (QTreeWidgetItemIterator it(grdAllFields); *it; ++it)
        if (RowName(*it) == ARowName)
            return *it;
    return nullptr;
}

void TInfoAllFieldsFrame::SetRowCaption(const QString &AFieldName, const QString &ACaption)
{
    if (QTreeWidgetItem *row = FieldRow(AFieldName))
        row->setText(0, ACaption);
}

bool TInfoAllFieldsFrame::IsRowShown(const QString &AFieldName) const
{
    const QTreeWidgetItem *row = FieldRow(AFieldName);
    // A top-level row has no parent; a row under a category counts as shown only while that
    // category is not hidden.
    return row && !row->isHidden() && (!row->parent() || !row->parent()->isHidden());
}

bool TInfoAllFieldsFrame::IsCategoryShown(const QString &ACaption) const
{
    const QTreeWidgetItem *category = grdAllFields->CategoryItem(ACaption);
    return category && !category->isHidden();
}

TVerticalGrid::TDisplayFunc TInfoAllFieldsFrame::MaskedText()
{
    // A missing field yields an empty text rather than a masked one.
    return [](const TField *AField) { return AField ? TPasswordUtils::MaskPassword(AField->AsString()) : QString(); };
}

TVerticalGrid::TTextFunc TInfoAllFieldsFrame::DateInItsCalendar(const QString &ACalendarField)
{
    return [ACalendarField](const TField *AField) -> std::optional<QString> {
        if (!AField || AField->IsNull())
            return std::nullopt;
        const TField *calendar = AField->DataSet()->FindField(ACalendarField);
        // A missing or null calendar column passes MinInt as the id; when IsDefaultCalendar
        // accepts it, nullopt lets the grid show and edit the date as usual.
        const int id = calendar && !calendar->IsNull() ? calendar->AsInteger() : MinInt;
        IkqCalendarStore *store = GetCalendarStore();
        if (IsDefaultCalendar(store, id))
            return std::nullopt;
        return FormatCalendarDate(store, id, AField->AsDateTime(), true);
    };
}

TVerticalGrid::TDisplayFunc TInfoAllFieldsFrame::IndexedText(const QStringList &ATexts)
{
    return [ATexts](const TField *AField) {
        if (!AField || AField->IsNull())
            return QString();
        const int index = AField->AsInteger();
        // With texts {"低","中","高"}, the value 1 shows "中", while -1 or 3 shows blank.
        return index >= 0 && index < ATexts.size() ? ATexts.at(index) : QString();
    };
}
