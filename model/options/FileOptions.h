#pragma once

#include "model/datafile/QvDBFileBase.h"
#include "foundation/core/kqClasses.h"

#include <QObject>
#include <QString>

#include <memory>

class TGridViewSetting;

// Which page the main window shows.
// The kinds of work page; the values are stored in the per-file options.
enum TWorkPageKind : quint8
{
    wpkInfo = 0, // the list page of one information type
    wpkToday = 1,
    wpkCalendar = 2,
    wpkAdvancedFind = 3,
    wpkRecycleBin = 4
};

enum class TCalendarViewKind
{
    cvkDay,
    cvkWeek,
    cvkMonth
};

// What the calendar's task pane lists.
enum class TCalendarTaskPaneViewKind
{
    ctpvkAllTasks,
    ctpvkTasksOfToday,
    ctpvkTasksOfSelectedDays,
    ctpvkTaskOfNext7Days,
    ctpvkOverdueTasks,
    ctpvkCompletedTasksOfSelectedDays
};

// Settings that belong to a data file rather than to the user. Stored as the XML of these
// properties; enumerations as their ordinal numbers.
class TGeneralFileOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int StartupShowWorkPageKind READ StartupShowWorkPageKindOrdinal WRITE SetStartupShowWorkPageKindOrdinal)
    Q_PROPERTY(
        QString StartupShowInfoTypeGUIDString READ StartupShowInfoTypeGUIDString WRITE SetStartupShowInfoTypeGUIDString)
    Q_PROPERTY(int CalendarViewKind READ CalendarViewKindOrdinal WRITE SetCalendarViewKindOrdinal)
    Q_PROPERTY(bool ShowCalendarTaskPane READ ShowCalendarTaskPane WRITE SetShowCalendarTaskPane)
    Q_PROPERTY(
        int CalendarTaskPaneViewKind READ CalendarTaskPaneViewKindOrdinal WRITE SetCalendarTaskPaneViewKindOrdinal)
    Q_PROPERTY(bool ShowNoEndTimeTaskInCalendarTaskPane READ ShowNoEndTimeTaskInCalendarTaskPane WRITE
                   SetShowNoEndTimeTaskInCalendarTaskPane)
    Q_PROPERTY(int ShowDaysInToday READ ShowDaysInToday WRITE SetShowDaysInToday)
    Q_PROPERTY(bool ShowNoEndTimeTaskInTodayTaskView READ ShowNoEndTimeTaskInTodayTaskView WRITE
                   SetShowNoEndTimeTaskInTodayTaskView)

public:
    // The contact kind's type GUID: a new file opens on the contact list.
    static QString DefaultStartupInfoTypeGUIDString();

    explicit TGeneralFileOptions(QObject *AParent = nullptr);

    TWorkPageKind StartupShowWorkPageKind() const
    {
        return FStartupShowWorkPageKind;
    }
    void SetStartupShowWorkPageKind(TWorkPageKind AValue)
    {
        FStartupShowWorkPageKind = AValue;
    }
    QString StartupShowInfoTypeGUIDString() const
    {
        return FStartupShowInfoTypeGUIDString;
    }
    void SetStartupShowInfoTypeGUIDString(const QString &AValue)
    {
        FStartupShowInfoTypeGUIDString = AValue;
    }
    TCalendarViewKind CalendarViewKind() const
    {
        return FCalendarViewKind;
    }
    void SetCalendarViewKind(TCalendarViewKind AValue)
    {
        FCalendarViewKind = AValue;
    }
    bool ShowCalendarTaskPane() const
    {
        return FShowCalendarTaskPane;
    }
    void SetShowCalendarTaskPane(bool AValue)
    {
        FShowCalendarTaskPane = AValue;
    }
    TCalendarTaskPaneViewKind CalendarTaskPaneViewKind() const
    {
        return FCalendarTaskPaneViewKind;
    }
    void SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind AValue)
    {
        FCalendarTaskPaneViewKind = AValue;
    }
    bool ShowNoEndTimeTaskInCalendarTaskPane() const
    {
        return FShowNoEndTimeTaskInCalendarTaskPane;
    }
    void SetShowNoEndTimeTaskInCalendarTaskPane(bool AValue)
    {
        FShowNoEndTimeTaskInCalendarTaskPane = AValue;
    }
    int ShowDaysInToday() const
    {
        return FShowDaysInToday;
    }
    void SetShowDaysInToday(int AValue)
    {
        FShowDaysInToday = AValue;
    }
    bool ShowNoEndTimeTaskInTodayTaskView() const
    {
        return FShowNoEndTimeTaskInTodayTaskView;
    }
    void SetShowNoEndTimeTaskInTodayTaskView(bool AValue)
    {
        FShowNoEndTimeTaskInTodayTaskView = AValue;
    }

    // The ordinal forms the XML holds; out-of-range numbers from a damaged text keep the value.
    int StartupShowWorkPageKindOrdinal() const
    {
        return static_cast<int>(FStartupShowWorkPageKind);
    }
    void SetStartupShowWorkPageKindOrdinal(int AValue);
    int CalendarViewKindOrdinal() const
    {
        return static_cast<int>(FCalendarViewKind);
    }
    void SetCalendarViewKindOrdinal(int AValue);
    int CalendarTaskPaneViewKindOrdinal() const
    {
        return static_cast<int>(FCalendarTaskPaneViewKind);
    }
    void SetCalendarTaskPaneViewKindOrdinal(int AValue);

private:
    TWorkPageKind FStartupShowWorkPageKind = TWorkPageKind::wpkInfo;
    QString FStartupShowInfoTypeGUIDString;
    TCalendarViewKind FCalendarViewKind = TCalendarViewKind::cvkMonth;
    bool FShowCalendarTaskPane = true;
    TCalendarTaskPaneViewKind FCalendarTaskPaneViewKind = TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays;
    bool FShowNoEndTimeTaskInCalendarTaskPane = true;
    int FShowDaysInToday = 7;
    bool FShowNoEndTimeTaskInTodayTaskView = true;
};

// The per-file options of the open data file (the one row of T_FileOptions): loaded when the file
// opens, handed out as objects that callers change in place, written back when the file closes.
class TFileOptions : public TNoRefInterfacedObject, public IQvDBFileListener
{
public:
    TFileOptions();
    ~TFileOptions() override;

    static TFileOptions *GetInstance(bool ACreate = true);
    // Program end: unregisters the instance from the data file, saves when a file is still open,
    // and frees it.
    static void FreeInstance();

    // Created on first use from the stored text; a text that cannot be read gives the defaults.
    // Assert that a file is open.
    TGeneralFileOptions *GetGeneralFileOptions();
    TGridViewSetting *GetCalendarTaskPaneGridViewSetting();
    // The texts as stored; assert that a file is open.
    QString GetGeneralFileOptionsText() const;
    QString GetCalendarTaskPaneGridViewSettingText() const;
    bool IsLoaded() const
    {
        return FRecord != nullptr;
    }

    void Load();
    // Writes the objects that were created back to the file; the others keep their stored text.
    // Nothing for a file opened read-only: the objects keep their values while it stays open.
    void Save();

    void FileOpened(TQvDBFileBase *AFile) override;
    void FileClosing(TQvDBFileBase *AFile) override;

private:
    void WriteToRecord();
    void FreeObjects();

    IDataSetSourcePtr FRecord;
    std::unique_ptr<TGeneralFileOptions> FGeneralFileOptions;
    std::unique_ptr<TGridViewSetting> FCalendarTaskPaneGridViewSetting;
};

// Makes the per-file options and registers them with the data file, after the calendar manager
// and the information-type manager.
void RegisterFileOptions();
