#pragma once

#include "platform/system/SysUtils.h"
#include "shell/listpage/InfoViewDataSet.h"

#include <QFrame>

#include <memory>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTableView;
class TDataSetModel;
class TDomainClass;

// The base of the two lists of the Today page: a read-only list without header or grid lines whose
// rows read as links. The row under the mouse is the one selected row and is underlined; a left
// click on it opens its record. The popup menu offers "编辑" for the focused row.
class TTodayEventTaskViewBaseFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TTodayEventTaskViewBaseFrame(QWidget *AOwner = nullptr);
    ~TTodayEventTaskViewBaseFrame() override;

    // The information class the list shows.
    virtual const TDomainClass *GetInfoClass() const = 0;

    // Replaces the list's rows (nullptr: none).
    void SetDataSet(std::unique_ptr<TInfoViewDataSet> ADataSet);
    TInfoViewDataSet *GetDataSet() const
    {
        return FDataSet.get();
    }
    TDataSetModel *DataModel() const
    {
        return FModel;
    }

    // The texts of the view's rows, cells joined with " | " (group rows as they read).
    QStringList RowTexts() const;
    // The data-set row a row of the view shows; -1 for a group row or none.
    virtual int DataRowOfViewRow(int AViewRow) const;
    // The view row under the mouse (underlined and selected); -1 for none.
    int GetHotRow() const
    {
        return FHotRow;
    }
    void SetHotRow(int AViewRow);
    // Opens the editor of the record in that view row (nothing for a group row).
    void OpenViewRow(int AViewRow);
    // Moves the data set to the record of that view row; false for a group row.
    bool FocusViewRow(int AViewRow);

    QTableView *grdView;
    QMenu *pmView;
    QAction *actEdit;

protected:
    // The model the view shows (the data model, or a model over it).
    void SetViewModel(QAbstractItemModel *AModel);
    // Opens the editor of the data set's current record.
    virtual void OpenCurrentRecord();
    // Menu states before the popup shows.
    virtual void UpdateMenu();
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    QVariant FrameCellStyle(int ARow, int ARole) const;

    std::unique_ptr<TInfoViewDataSet> FDataSet;
    TDataSetModel *FModel;
    int FHotRow = -1;
};
