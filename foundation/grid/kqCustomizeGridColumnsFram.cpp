/*
 * A check-list widget for the column chooser. LoadSetting fills one line per non-fixed column of a
 * TGridViewSetting, showing its caption with a tick for visibility. The toolbar's up and down
 * actions reorder lines within a band, and SaveSetting writes the line order and ticks back into
 * the same setting. Each line carries its column name under ColumnNameRole, since its text is the
 * caption a customizer gives. UpdateActions runs whenever the current line changes, so the two
 * actions are enabled only for moves CanMove allows.
 */
#include "foundation/grid/kqCustomizeGridColumnsFram.h"

#include "foundation/grid/kqCxGridViewCustomizer.h"
#include "foundation/domain/kqGridViewSetting.h"

#include <QAction>
#include <QIcon>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
// Item data role that holds the column name; the display text is the caption, which SaveSetting
// cannot look columns up by.
constexpr int ColumnNameRole = Qt::UserRole + 1;
}

TCustomizeGridColumnsFrame::TCustomizeGridColumnsFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("CustomizeGridColumnsFrame"));
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The icon theme is chosen by the program's image store; until then the style's arrows stand in.
    actMoveUp = tbMain->addAction(QIcon::fromTheme(QStringLiteral("go-up"), style()->standardIcon(QStyle::SP_ArrowUp)),
                                  QStringLiteral("上移"));
    actMoveUp->setObjectName(QStringLiteral("actMoveUp"));
    actMoveDown =
        tbMain->addAction(QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown)),
                          QStringLiteral("下移"));
    actMoveDown->setObjectName(QStringLiteral("actMoveDown"));
    lbColumns = new QListWidget(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbMain);
    layout->addWidget(lbColumns, 1);
    connect(actMoveUp, &QAction::triggered, this, &TCustomizeGridColumnsFrame::MoveUp);
    connect(actMoveDown, &QAction::triggered, this, &TCustomizeGridColumnsFrame::MoveDown);
    connect(lbColumns, &QListWidget::currentRowChanged, this, &TCustomizeGridColumnsFrame::UpdateActions);
    // The list is still empty here, so the current row is -1 and both move actions start disabled.
    UpdateActions();
}

void TCustomizeGridColumnsFrame::LoadSetting(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer)
{
    lbColumns->clear();
    for (int i = 0; i < ASetting->GetColumnInfoCount(); ++i)
    {
        const TGridColumnInfo *info = ASetting->GetColumnInfo(i);
        // Fixed columns never get a line, so the lines cover exactly the non-fixed columns that
        // SaveSetting maps onto places.
        if (info->Fixed())
            continue;
        auto *item = new QListWidgetItem(ACustomizer->GetColumnCaption(info->ColumnName()), lbColumns);
        item->setData(ColumnNameRole, info->ColumnName());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(info->Visible() ? Qt::Checked : Qt::Unchecked);
    }
    // Making the first line current lets Move Down be enabled when the next line is in the same
    // band.
    if (lbColumns->count() > 0)
        lbColumns->setCurrentRow(0);
    UpdateActions();
}

void TCustomizeGridColumnsFrame::SaveSetting(TGridViewSetting *ASetting)
{
    // The listed columns take the places that non-fixed columns had, in the listed order.
    QList<int> places;
    for (int i = 0; i < ASetting->GetColumnInfoCount(); ++i)
        if (!ASetting->GetColumnInfo(i)->Fixed())
            places.append(i);
    // Example: for columns [Icon (fixed), A, B, C], places is [1, 2, 3]; lines listed as C, A, B
    // move C to 1, A to 2 and B to 3, so the fixed column keeps index 0. The bound on
    // places.size() keeps extra lines from indexing past it.
    for (int line = 0; line < lbColumns->count() && line < places.size(); ++line)
    {
        const QListWidgetItem *item = lbColumns->item(line);
        const QString name = item->data(ColumnNameRole).toString();
        ASetting->MoveColumnInfo(name, places.at(line));
        // A name that the setting cannot find gets no visibility change.
        if (TGridColumnInfo *info = ASetting->FindColumnInfo(name))
            info->SetVisible(item->checkState() == Qt::Checked);
    }
}

int TCustomizeGridColumnsFrame::CheckedCount() const
{
    int count = 0;
    for (int i = 0; i < lbColumns->count(); ++i)
        count += lbColumns->item(i)->checkState() == Qt::Checked;
    return count;
}

bool TCustomizeGridColumnsFrame::CanMove(int AFrom, int ATo) const
{
    // A current row of -1 or a target outside the list refuses the move. The band-path test on
    // captions keeps a column inside its band: "Sales|Qty" may pass "Sales|Amount" but not
    // "Cost|Qty".
    return AFrom >= 0 && ATo >= 0 && ATo < lbColumns->count() &&
           TkqCxGridUtils::IsSameBandPath(lbColumns->item(AFrom)->text(), lbColumns->item(ATo)->text());
}

void TCustomizeGridColumnsFrame::Exchange(int AFrom, int ATo)
{
    if (!CanMove(AFrom, ATo))
        return;
    // As MoveUp and MoveDown call it, ATo is one step from AFrom, so taking the item out and
    // inserting it at ATo swaps it with its neighbour.
    QListWidgetItem *item = lbColumns->takeItem(AFrom);
    lbColumns->insertItem(ATo, item);
    // Keeping the moved line current lets repeated clicks keep moving the same column.
    lbColumns->setCurrentRow(ATo);
    UpdateActions();
}

void TCustomizeGridColumnsFrame::MoveUp()
{
    // On the first line the target is -1, which CanMove rejects, so nothing moves.
    Exchange(lbColumns->currentRow(), lbColumns->currentRow() - 1);
}

void TCustomizeGridColumnsFrame::MoveDown()
{
    Exchange(lbColumns->currentRow(), lbColumns->currentRow() + 1);
}

void TCustomizeGridColumnsFrame::UpdateActions()
{
    const int row = lbColumns->currentRow();
    actMoveUp->setEnabled(CanMove(row, row - 1));
    actMoveDown->setEnabled(CanMove(row, row + 1));
}
