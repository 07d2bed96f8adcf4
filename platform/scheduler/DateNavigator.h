#pragma once

#include <QDate>
#include <QRect>
#include <QWidget>

#include <functional>

// How the user made a selection in the date navigator.
enum class TDateNavigatorPick
{
    Day,   // a click on one day
    Range, // a drag over several days
    Week   // a click in the week margin
};

// Months shown one above the other (two by default), a selection of contiguous days, arrows that
// page by a month. Painted in its own paint handler.
class TDateNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit TDateNavigator(QWidget *AParent = nullptr);

    void SetRowCount(int ACount);
    int RowCount() const
    {
        return FRowCount;
    }
    // ISO weekday 1 Monday .. 7 Sunday.
    void SetFirstDayOfWeek(int AIsoDay);
    int FirstDayOfWeek() const
    {
        return FFirstDayOfWeek;
    }
    // The first month shown (any day of it).
    void SetFirstMonth(const QDate &ADate);
    QDate FirstMonth() const
    {
        return FFirstMonth;
    }
    QDate LastMonth() const
    {
        return FFirstMonth.addMonths(FRowCount - 1);
    }
    // Selects [AFirst, ALast] without raising UserPicked; the months shown follow when the
    // selection would be out of sight.
    void SetSelection(const QDate &AFirst, const QDate &ALast);
    QDate SelFirst() const
    {
        return FSelFirst;
    }
    QDate SelLast() const
    {
        return FSelLast;
    }
    // Days drawn in bold (days with items); may be empty.
    void SetBoldDays(std::function<bool(const QDate &)> AIsBold);

    // The rectangle of a day's cell in the first month block that shows it as one of its own
    // days; empty when not shown.
    QRect DayRect(const QDate &ADate) const;
    // The day under a point, invalid when none; AWeekMargin tells a hit in the week margin.
    QDate DayAt(const QPoint &APos, bool *AWeekMargin = nullptr) const;
    QRect PriorButtonRect() const;
    QRect NextButtonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user picked days with the mouse (the selection is already set).
    void UserPicked(const QDate &AFirst, const QDate &ALast, TDateNavigatorPick APick);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    struct TMetrics
    {
        int CellW;
        int CellH;
        int HeaderH;
        int WeekdayH;
        int MarginW;
        int BlockH;
    };
    TMetrics Metrics() const;
    // The first day drawn in a month block (the first weekday on or before day 1).
    QDate BlockStart(const QDate &AMonth) const;

    int FRowCount = 2;
    int FFirstDayOfWeek = 1;
    QDate FFirstMonth;
    QDate FSelFirst;
    QDate FSelLast;
    QDate FDragAnchor;
    bool FDragging = false;
    bool FDragMoved = false;
    std::function<bool(const QDate &)> FIsBold;
};
