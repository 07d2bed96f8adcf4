#pragma once

#include "platform/system/SysUtils.h"
#include "platform/widgets/DataSetModel.h"

#include <QColor>
#include <QPointer>

class TGridView;

// How one row of an event or task list is painted.
struct TEventTaskRowLook
{
    QColor Background; // invalid: the grid's own
    QColor Text;       // invalid: the grid's own
    bool StrikeOut = false;
};

// The base of the list painters: installed as the look of every cell of a grid, it asks the look
// that was there before first (a role that one answers is left to it; a font gets the strike-out
// added) and puts it back when destroyed.
class TEventTaskViewEventHandlerBase
{
public:
    // AModel is the grid's model, AView the widget that shows it (its font is the one struck out).
    TEventTaskViewEventHandlerBase(TDataSetModel *AModel, QWidget *AView);
    virtual ~TEventTaskViewEventHandlerBase();
    TEventTaskViewEventHandlerBase(const TEventTaskViewEventHandlerBase &) = delete;
    TEventTaskViewEventHandlerBase &operator=(const TEventTaskViewEventHandlerBase &) = delete;

    // The look of a row of the grid's data set (ARow as the grid shows it).
    virtual TEventTaskRowLook GetRowLook(TDataSet *ADataSet, int ARow) const = 0;

    // The background of a row of that stored colour: none for "no colour" and "default".
    static QColor RowColor(int AColor);

protected:
    // Installs the look; descendants call it from their constructor, once they can answer.
    void Install();

private:
    QVariant CellStyle(TDataSet *ADataSet, int ARow, const QString &AColumnName, int ARole) const;

    QPointer<TDataSetModel> FModel;
    QPointer<QWidget> FView;
    TCellStyle FPrevious;
};

// The event list's painter (also the Today page's): the row's colour as background.
class TEventViewEventHandler : public TEventTaskViewEventHandlerBase
{
public:
    explicit TEventViewEventHandler(TGridView *AView);
    TEventViewEventHandler(TDataSetModel *AModel, QWidget *AView);
    TEventTaskRowLook GetRowLook(TDataSet *ADataSet, int ARow) const override;
    static TEventTaskRowLook GetLook(int AColor);
};

// The task list's painter (also the Today page's and the task pane's): the row's colour as
// background, a completed task struck out in grey, an unfinished task past its due time in red.
class TTaskViewEventHandler : public TEventTaskViewEventHandlerBase
{
public:
    explicit TTaskViewEventHandler(TGridView *AView);
    TTaskViewEventHandler(TDataSetModel *AModel, QWidget *AView);
    TEventTaskRowLook GetRowLook(TDataSet *ADataSet, int ARow) const override;
    // AEnd NullDateTime: no due time. A timed task is overdue once ANow is past its end; a
    // whole-day task from the day after its end on.
    static TEventTaskRowLook GetLook(int AState, int AColor, bool AWholeDay, TDateTime AEnd, TDateTime ANow);
    static bool IsOverdue(int AState, bool AWholeDay, TDateTime AEnd, TDateTime ANow);
};
