/*
 * Shows tasks in a grid beside the calendar, filtered by the file's task-pane options, with a menu
 * to add, edit, delete and mark tasks completed. The constructor builds the data set from the
 * pane's columns, a controller for editing and deleting, a painter, and the saved grid layout,
 * then calls Refresh. Refresh sets the SQL filter from GetFilterText; for the selected-days kinds,
 * this asks the owner's callback for the range. Action states are recomputed by UpdateActions just
 * before the menu opens or a double-click acts, and the destructor writes the grid layout back to
 * the file options.
 */
#include "calendar-ui/calendar/CalendarTaskPaneFram.h"

#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/CalendarViewIntf.h"
#include "model/events/Task.h"
#include "model/options/FileOptions.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/grid/kqCxGridViewCustomizer.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "model/datafile/QvDataMapperBase.h"
#include "platform/system/Clock.h"
#include "platform/widgets/GridView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace
{
// The state value the filters and MarkCompleted treat as completed.
constexpr int TaskCompleted = 2;

// Returns null when there is no options instance or it is not loaded. Callers then skip options
// work: the filter is empty, and no layout is applied or saved.
TGeneralFileOptions *GeneralOptions()
{
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options && options->IsLoaded() ? options->GetGeneralFileOptions() : nullptr;
}

// The pane's columns as it is designed: the completed box and the task text, with the fields its
// painters read kept hidden.
QList<TGridColumnDef> TaskPaneColumns()
{
    TGridColumnDef completed;
    completed.Name = QStringLiteral("C_CompletedFlag");
    completed.Caption = QStringLiteral("完成");
    completed.Width = 36;
    completed.FixedWidth = true;
    TGridColumnDef content;
    content.Name = QStringLiteral("C_Content");
    content.Caption = QStringLiteral("任务板");
    content.Width = 160;
    content.ReadOnly = true;
    QList<TGridColumnDef> columns{completed, content};
    // These columns are read but not shown; the painter and the filter text use them.
    for (const char *hidden : {"C_EndTime", "C_State", "C_Color", "C_WholeDayFlag"})
    {
        TGridColumnDef column;
        column.Name = QString::fromLatin1(hidden);
        column.Visible = false;
        columns.append(column);
    }
    return columns;
}
} // namespace

// Builds a throwaway grid with the pane's columns and returns its layout XML as the default
// setting.
QString TCalendarTaskPaneFrame::GetDefaultGridViewSettingText()
{
    // Only the grid matters: no data set and no file.
    TGridView grid;
    grid.SetColumnDefs(TaskPaneColumns());
    return TcxGridViewCustomizer::GetViewSettingXml(&grid);
}

TCalendarTaskPaneFrame::TCalendarTaskPaneFrame(QWidget *AOwner, ICalendarViewAction *AViewAction,
                                               TSelectedDaysCallback ASelectedDays)
    : QFrame(AOwner), FViewAction(AViewAction), FSelectedDays(std::move(ASelectedDays))
{
    setObjectName(QStringLiteral("CalendarTaskPaneFrame"));
    grdTasks = new TGridView(this);
    grdTasks->setObjectName(QStringLiteral("grdTasks"));
    grdTasks->SetMultiSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdTasks);

    const TDomainClass *taskClass = TTask::ClassInfo();
    const QString sortText = QStringLiteral("ORDER BY C_Content");
    // The rows are read with what the pane shows, paints and filters by; an edit reads the rest.
    QStringList shownFields;
    for (const TGridColumnDef &column : TaskPaneColumns())
        shownFields << column.Name;
    shownFields << QStringLiteral("C_EndTimeIsNull");
    // The data set comes from the data-set class registered for the task class, sorted by task
    // text.
    FDataSet = TInfoViewDataSet::FindDataSetClass(taskClass)->Create(
        TMapperRegistry::GetMapperClass(taskClass), {}, false, sortText, false, true, MinInt, taskClass, shownFields);
    FController = std::make_unique<TInfoViewController>(grdTasks, FDataSet.get());
    grdTasks->SetDataSet(FDataSet->GetDataSet());
    grdTasks->SetColumnDefs(TaskPaneColumns());
    // Completed tasks struck out, overdue ones in red, as in the task list.
    FPainter = std::make_unique<TTaskViewEventHandler>(grdTasks);
    TcxGridViewCustomizer customizer(grdTasks);
    // The saved layout is applied only when the options are loaded; otherwise the designed columns
    // stay.
    if (GeneralOptions())
        customizer.ApplySetting(TFileOptions::GetInstance()->GetCalendarTaskPaneGridViewSetting());
    // The task text takes the width the pane has, as the pane grows and shrinks.
    grdTasks->horizontalHeader()->setSectionResizeMode(
        grdTasks->DataModel()->ColumnOfField(QStringLiteral("C_Content")), QHeaderView::Stretch);

    const auto make = [this](const char *AName, const char *ACaption) {
        auto *action = new QAction(QString::fromUtf8(ACaption), this);
        action->setObjectName(QString::fromLatin1(AName));
        return action;
    };
    actInsert = make("actInsert", "新任务...");
    actEdit = make("actEdit", "编辑");
    actDelete = make("actDelete", "删除");
    actMarkAsCompleted = make("actMarkAsCompleted", "标记为已完成");
    // A new task goes through the view action's NewTask, the same path as the page's new-task
    // command.
    ConnectCommand(actInsert, &QAction::triggered, this, [this] {
        KQ_ASSERT(FViewAction);
        FViewAction->NewTask();
    });
    ConnectCommand(actEdit, &QAction::triggered, this, [this] { FController->EditSelected(MinInt); });
    ConnectCommand(actDelete, &QAction::triggered, this, [this] { FController->DeleteSelected(); });
    ConnectCommand(actMarkAsCompleted, &QAction::triggered, this, [this] { MarkSelectedCompleted(); });
    pmTasks = new QMenu(this);
    for (QAction *action : {actInsert, actEdit, actDelete, actMarkAsCompleted})
        pmTasks->addAction(action);
    grdTasks->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectCommand(grdTasks, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        // States are recomputed here so the menu reflects the selection at the moment it opens.
        UpdateActions();
        pmTasks->popup(grdTasks->viewport()->mapToGlobal(APos));
    });
    ConnectCommand(grdTasks, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &AIndex) {
        UpdateActions();
        // A double-click on a row edits it only when the controller allows editing the selection.
        if (AIndex.isValid() && actEdit->isEnabled())
            actEdit->trigger();
    });
    // A row whose edit could not be saved is not left; say why.
    ConnectCommand(grdTasks, &TGridView::RowChangeFailed, this,
                   [](const std::exception_ptr &AError) { std::rethrow_exception(AError); });
    // The viewport is filtered to catch double-clicks on empty space below the rows.
    grdTasks->viewport()->installEventFilter(this);
    Refresh();
}

bool TCalendarTaskPaneFrame::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == grdTasks->viewport() && AEvent->type() == QEvent::MouseButtonDblClick)
    {
        const auto *event = static_cast<QMouseEvent *>(AEvent);
        // Only a left double-click with no other button held, on no row, counts; it starts a new
        // task and is consumed, so the grid does not handle it.
        if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
            !grdTasks->indexAt(event->position().toPoint()).isValid())
        {
            TCommandGuard::Run(
                [this] {
                    UpdateActions();
                    if (actInsert->isEnabled())
                        actInsert->trigger();
                },
                this);
            return true;
        }
    }
    return QFrame::eventFilter(AObject, AEvent);
}

TCalendarTaskPaneFrame::~TCalendarTaskPaneFrame()
{
    try
    {
        // The layout is saved before the painter and controller are released and the grid is
        // detached from its data set.
        SaveGridSetting();
    }
    catch (const Exception &)
    {
        // The file may be closing; the layout is a convenience, not data.
    }
    FPainter.reset();
    FController.reset();
    grdTasks->SetDataSet(nullptr);
}

// Copies the grid's current layout into the options' setting and saves the options; does nothing
// when the options are not loaded.
void TCalendarTaskPaneFrame::SaveGridSetting()
{
    if (!GeneralOptions())
        return;
    TcxGridViewCustomizer(grdTasks).ReadSetting(TFileOptions::GetInstance()->GetCalendarTaskPaneGridViewSetting());
    TFileOptions::GetInstance()->Save();
}

void TCalendarTaskPaneFrame::UpdateActions()
{
    // Insert is shown only when an editor class for tasks is registered. Delete and mark-completed
    // need a selection, and edit needs the controller's consent.
    actInsert->setVisible(TEditInfoBaseForm::FindEditorClass(QStringLiteral("TTask")) != nullptr);
    actEdit->setEnabled(FController->CanEditSelection());
    actDelete->setEnabled(FController->HasSelection());
    actMarkAsCompleted->setEnabled(FController->HasSelection());
}

bool TCalendarTaskPaneFrame::DependsOnSelectedDays() const
{
    TGeneralFileOptions *options = GeneralOptions();
    // Returns false when there are no options, so GetFilterText never calls the selected-days
    // callback then.
    if (!options)
        return false;
    const TCalendarTaskPaneViewKind kind = options->CalendarTaskPaneViewKind();
    return kind == TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays ||
           kind == TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays;
}

QString TCalendarTaskPaneFrame::GetFilterText() const
{
    TGeneralFileOptions *options = GeneralOptions();
    if (!options)
        return {};
    // The range stays 0 to 0 unless the kind depends on the selected days; only those kinds read
    // it.
    TDateTime first = 0;
    TDateTime last = 0;
    if (DependsOnSelectedDays())
    {
        KQ_ASSERT(FSelectedDays);
        FSelectedDays(first, last);
    }
    return GetFilterText(options->CalendarTaskPaneViewKind(), options->ShowNoEndTimeTaskInCalendarTaskPane(),
                         QDateToDateTime(TClock::Today()), first, last);
}

// Builds a WHERE condition from its arguments alone, which makes it callable from tests. Day
// bounds are exclusive above: the last day plus 1. For next-7-days with today D, the condition is
// unfinished tasks ending before D+7, or any task ending in [D, D+7).
QString TCalendarTaskPaneFrame::GetFilterText(TCalendarTaskPaneViewKind AKind, bool AIncludeNoEndTime, TDateTime AToday,
                                              TDateTime AFirst, TDateTime ALast)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    const QString no = connection->BoolToSQL(false);
    const auto date = [connection](TDateTime AValue) { return connection->DateTimeToSQL(AValue); };
    // Tasks due in [D1, D2], and unfinished ones due before the range's end.
    const auto dueIn = [&](TDateTime D1, TDateTime D2) {
        return QStringLiteral("(C_State <> %1 AND C_EndTime < %3) OR (C_EndTime >= %2 AND C_EndTime < %3)")
            .arg(TaskCompleted)
            .arg(date(D1), date(D2 + 1));
    };
    QString condition;
    // By default, the extra part matches tasks with an end time marked null; it is ORed in only
    // when AIncludeNoEndTime.
    QString extra = QStringLiteral("C_EndTimeIsNull <> %1").arg(no);
    switch (AKind)
    {
    case TCalendarTaskPaneViewKind::ctpvkAllTasks:
        // All tasks: an empty filter when tasks without an end time are wanted, otherwise only
        // tasks whose no-end flag is false.
        return AIncludeNoEndTime ? QString() : QStringLiteral("C_EndTimeIsNull = %1").arg(no);
    case TCalendarTaskPaneViewKind::ctpvkTasksOfToday:
        condition = dueIn(AToday, AToday);
        break;
    case TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays:
        condition = dueIn(AFirst, ALast);
        break;
    case TCalendarTaskPaneViewKind::ctpvkTaskOfNext7Days:
        condition = dueIn(AToday, AToday + 6);
        break;
    case TCalendarTaskPaneViewKind::ctpvkOverdueTasks:
        // Overdue means unfinished and ending strictly before today. The no-end-time tasks added
        // are also limited to unfinished ones.
        condition = QStringLiteral("C_State <> %1 AND C_EndTime < %2").arg(TaskCompleted).arg(date(AToday));
        extra = QStringLiteral("C_State <> %1 AND C_EndTimeIsNull <> %2").arg(TaskCompleted).arg(no);
        break;
    case TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays:
        condition = QStringLiteral("C_State = %1 AND C_EndTime >= %2 AND C_EndTime < %3")
                        .arg(TaskCompleted)
                        .arg(date(AFirst), date(ALast + 1));
        // Only completed tasks, both among those ending in the selected days and among those
        // without an end time.
        extra = QStringLiteral("C_State = %1 AND C_EndTimeIsNull <> %2").arg(TaskCompleted).arg(no);
        break;
    default:
        // An unknown kind gives an empty filter, which shows all tasks.
        return {};
    }
    // For example, today with no-end-time included gives "(C_EndTimeIsNull <> false) OR (today's
    // condition)", with false written as the connection renders it.
    return AIncludeNoEndTime ? QStringLiteral("(%1) OR (%2)").arg(extra, condition) : condition;
}

void TCalendarTaskPaneFrame::Refresh()
{
    FDataSet->SetFilter(GetFilterText());
}

void TCalendarTaskPaneFrame::MarkSelectedCompleted()
{
    QList<int> ids;
    TDataSet *rows = FDataSet->GetDataSet();
    // All IDs are read before any save. SelectedRows are zero-based and SetRecNo is one-based, so
    // row 0 is record 1.
    for (int row : grdTasks->SelectedRows())
    {
        rows->SetRecNo(row + 1);
        ids.append(rows->FieldByName(QStringLiteral("C_ID"))->AsInteger());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored by the scope guard even if a save throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    for (int id : ids)
        MarkCompleted(id);
}

void TCalendarTaskPaneFrame::MarkCompleted(int ATaskID)
{
    TDomainPtr<TTask> task = TTask::Create(ATaskID, true);
    // A task that reports itself new, or is already completed, is not saved, so marking it twice
    // saves nothing.
    if (task->IsNew() || task->GetState() == TaskCompleted)
        return;
    task->SetState(TaskCompleted);
    task->Save();
}
