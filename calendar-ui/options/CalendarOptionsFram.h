#pragma once

#include "calendar-ui/options/OptionsBaseFram.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QSpinBox;

// "日历": working days and hours, the first day of the week and the first week of the year, the
// days the Today page covers (kept in the file) and the second calendar.
class TCalendarOptionsFrame : public TOptionsBaseFrame
{
    Q_OBJECT
public:
    explicit TCalendarOptionsFrame(QWidget *AParent = nullptr);

    QString GetPageCaption() const override;
    void Validate(const TShowPageProc &AShowPage) override;
    void LoadOptions() override;
    quint8 SaveOptions() override;

    // The working days ticked in the list, bit n for ISO day n.
    quint8 GetCheckedWorkdays() const;

    QListWidget *clbWorkdays;
    QComboBox *cbFirstDayOfWeek;
    QComboBox *cbFirstWeekOfYear;
    QComboBox *cbWorkStart;
    QComboBox *cbWorkFinish;
    QSpinBox *seShowDaysInToday;
    QCheckBox *chkShowNoEndTimeTasks;
    QGroupBox *gbAdvanced;
    QCheckBox *chkSpareCalendar;
    QComboBox *cbSpareCalendar;

private:
    void UpdateSpareCalendarState();
    // The chosen second calendar's GUID; null without one.
    QUuid SelectedSpareCalendar() const;
};
