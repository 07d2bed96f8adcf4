#pragma once

#include "model/events/Event.h"
#include "shell/listpage/InfoViewBaseFrm.h"

#include <functional>
#include <memory>

class QTimer;
class TEventViewDataSet;
class TEventViewEventHandler;

// The texts of the event list's date and time columns, shared with its all-fields frame.
class TEventViewTexts
{
public:
    // "全天" for a span from midnight to midnight, else the short time of AValue.
    static QString TimeText(TDateTime AStart, TDateTime AEnd, TDateTime AValue);
    // The short date of the end; for a whole-day span the day before the end (the last day).
    static QString EndDateText(TDateTime AStart, TDateTime AEnd);
    static QString DateText(TDateTime AValue);
    // The number of days from 2 on, "明天", "今天" or "已过期" from AReference to AStart.
    static QString DaysLeftText(TDateTime AStart, TDateTime AReference);
    // The row's start and end (NullDateTime for Null) in the data set's visible row ARow.
    static void RowTimes(TDataSet *ADataSet, int ARow, TDateTime &AStart, TDateTime &AEnd);
};

// The list of events: each recurring event is listed at its current or next occurrence (see
// TEventViewDataSet), with its date, time, the days left to it, subject and place. Opening or
// deleting a recurring event asks whether this occurrence or the series is meant; a series with no
// occurrence left is opened or deleted as a whole. Past midnight the page loads its rows again, so
// "今天" and "已过期" follow the calendar.
class TEventViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(Qv::TEvent)
public:
    explicit TEventViewForm(QWidget *AOwner = nullptr);
    ~TEventViewForm() override;

    // The data set's reference time; now while no rows are loaded.
    TDateTime GetReferenceTime() const;
    TEventViewDataSet *GetEventDataSet() const;
    // Loads the rows again when the day has changed since they were loaded (the page's timer).
    void CheckDateChanged();

    void EditSelected() override;
    void DeleteSelected() override;
    TDomainObject *GetSelectedInfo() override;

    // Import and export take the start and end as separate date and time fields ("StartTime_Date",
    // "StartTime_Time", "EndTime_Date", "EndTime_Time") and the priority; the days left are shown only.
    bool IsImportableColumn(const QString &AColumnName) override;
    bool IsExportableColumn(const QString &AColumnName) override;
    void GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields) override;
    void GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields) override;
    // The find's date fields add the start and the end ("开始时间", "结束时间").
    void GetFindFieldInfos(int AKind, TFindFieldInfoDynArray &AInfos) override;

protected:
    void DetailsFrameCreated() override;

private:
    // The focused recurring event's occurrence that the row shows; NullDateTime when the focused
    // row is no recurring event or its series has no occurrence left.
    TDateTime FocusedOccurrence(bool &ARecurring);

    std::unique_ptr<TEventViewEventHandler> FPainter;
    QTimer *FDateTimer = nullptr;
};

// Start-up registration of the unit: the list page of TEvent.
void RegisterEventViewFrmUnit();
