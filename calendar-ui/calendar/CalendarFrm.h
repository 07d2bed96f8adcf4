#pragma once

#include "calendar-ui/calendar/QvCxSchedulerStorage.h"
#include "shell/mainwindow/CalendarViewIntf.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "model/options/OptionsNotificationMgr.h"

#include <QDate>
#include <QList>
#include <QPair>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class TInfoObject;
class TScheduler;
class TCalendarTaskPaneFrame;

// The calendar page: day, week and month views of the open file's events in the scheduler, a
// two-month date navigator, the selected date in Gregorian and second-calendar form on the caption
// strip, and the task pane beside the views. It makes new events, tasks and diary entries for the
// selected time through their edit windows, opens events and single occurrences, and deletes them.
class TCalendarForm : public TWorkPageBaseForm,
                      public ICalendarViewAction,
                      public ICalendarPage,
                      public IOptionsListener
{
    Q_OBJECT
public:
    // The kind of event the running new-event command makes.
    enum TNewEventKind
    {
        nekPlain = 0,
        nekWholeDay = 1,
        nekRecurring = 2
    };

    explicit TCalendarForm(QWidget *AOwner = nullptr);
    ~TCalendarForm() override;

    // ICalendarPage
    TCalendarViewKind GetViewKind() const override;
    void SetViewKind(TCalendarViewKind AKind) override;
    void GoToToday() override;
    void GoToDate() override;
    void AddViewListener(ICalendarViewKindListener *AListener) override;
    void RemoveViewListener(ICalendarViewKindListener *AListener) override;
    void UpdateTaskPaneVisibility() override;
    void RefreshTaskPane() override;

    // ICalendarViewAction
    void NewEvent() override;
    void NewWholeDayEvent() override;
    void NewRecurrenceEvent() override;
    void NewTask() override;
    void NewDiary() override;

    // TWorkPageBaseForm
    bool SupportsCalendarActions() override
    {
        return true;
    }
    void RefreshPage() override;
    void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                              bool &ACanSelectAll) override;
    void DeleteSelection() override;

    // IOptionsListener
    void OptionsChanged(quint8 AChangedBits) override;

    // Shows the date in the view kind, with the next half hour (day view) or the day selected.
    void ShowDate(TCalendarViewKind AKind, TDateTime ADate);
    // The first and last day the date navigator has selected (the days shown).
    void GetSelectedDaysRange(TDateTime &AFirst, TDateTime &ALast) const;
    // The initialisers of new records from the scheduler's selection.
    void InitNewEvent(TInfoObject *AEvent);
    void InitNewTask(TInfoObject *ATask);
    void InitNewDiary(TInfoObject *ADiary);
    void SetNewEventKind(TNewEventKind AKind)
    {
        FNewEventKind = AKind;
    }
    // Opens the event of a scheduler item (asking this occurrence or the series for a series).
    void OpenSchedulerEvent(int AItemID);
    // Deletes the events (or occurrences) of the selected scheduler items.
    void DeleteSelectedEvents();
    // Saves an in-place edited caption; a caption the event refuses is restored.
    void SaveInplaceCaption(int AItemID, const QString &AOldCaption, const QString &ANewCaption);
    void UpdateDateCaption();
    void UpdateDateRangeLabels(TDateTime AFirst, TDateTime ALast);
    void ApplyCalendarOptions();

    TScheduler *Scheduler() const
    {
        return schMain;
    }
    TCalendarTaskPaneFrame *TaskPane() const
    {
        return FTaskPane;
    }
    TQvCxSchedulerStorage *Storage() const
    {
        return FStorage.get();
    }
    // For tests: the adapter is made with this range query (before the page is made).
    static void SetRangeQueryForNewPages(TQvCxSchedulerStorage::TRangeQuery AQuery);

    TScheduler *schMain;
    QLabel *lblDateCaption;
    QLabel *lblWeekAndDay;
    QLabel *lblDateRange;
    QLabel *lblSpareDateRange;
    QMenu *pmContent;
    QMenu *pmEvent;
    QAction *actNewEvent;
    QAction *actNewWholeDayEvent;
    QAction *actNewRecurrenceEvent;
    QAction *actNewTask;
    QAction *actNewDiary;
    QAction *actToday;
    QAction *actGotoDate;
    QAction *actGotoThisDay;
    QAction *actEventOpen;
    QAction *actEventOpenSeries;
    QAction *actEventDelete;

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void CreateActions();
    void OpenNewEventEditor(TNewEventKind AKind);
    void OpenNewInfoEditor(const QString &AClassName, const std::function<void(TInfoObject *)> &AInit);
    void DateNavigatorSelectionChanged(const QDate &AFirst, const QDate &ALast);
    void NotifyViewKindListeners();
    void UpdateActionStates();
    void PlaceRightLabels();
    void StoreViewKind();
    // Returns false when the user cancelled for this item.
    void DeleteSchedulerEvent(int AItemID, TReloadEventParas &AParas);
    QList<int> SelectedEventItems() const;

    std::unique_ptr<TQvCxSchedulerStorage> FStorage;
    QList<ICalendarViewKindListener *> FViewListeners;
    TNewEventKind FNewEventKind = nekPlain;
    bool FSavingCaption = false;
    bool FFirstShown = false;
    // The days the task pane was last filtered for by a change of the days shown, and whether a
    // change to the same days leaves it as it is (the first showing, which shows them again).
    QPair<QDate, QDate> FTaskPaneDays;
    bool FKeepTaskPaneOfSameDays = false;
    TCalendarTaskPaneFrame *FTaskPane = nullptr;
};

// Start-up: the calendar page, the calendars pane and the scheduler's date-text hook.
void RegisterCalendarFrmUnit();
