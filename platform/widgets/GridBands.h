#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class TGridView;

// A row of band captions above a grid's column header: each band spans a group of columns and the
// columns of a band stay together. A column dragged out of its band goes back where it was; a band
// dragged by its caption moves all its columns with it. Band order is not stored separately: it is
// the order in which the bands' columns stand, so a saved column layout also keeps the bands.
//
// A column moved by code (a stored layout being applied) may split a band for a moment: the bands
// are put together again as soon as control returns to the event loop.
//
// The widget sits directly above the grid (same left edge and width) and follows the grid's
// horizontal scrolling, column widths and hidden columns.
class TGridBands : public QWidget
{
    Q_OBJECT
public:
    explicit TGridBands(TGridView *AGrid, QWidget *AParent = nullptr);
    ~TGridBands() override;

    TGridView *Grid() const
    {
        return FGrid;
    }

    // A new band at the end; the result is its index, which stays the band's identity.
    // A band that is not movable cannot be dragged by its caption (others can still be dropped
    // before it).
    int AddBand(const QString &ACaption, bool AMovable = true);
    int BandCount() const
    {
        return FBands.size();
    }
    QString BandCaption(int ABand) const;
    bool BandMovable(int ABand) const;
    // Puts a column (by field name) into a band; a column in no band belongs to none and may stand
    // anywhere.
    void SetColumnBand(const QString &AFieldName, int ABand);
    // -1 when the column is in no band.
    int BandOfColumn(const QString &AFieldName) const;
    QStringList BandColumns(int ABand) const;
    // "band caption|column caption", or the column caption alone for a column in no band.
    QString FullCaption(const QString &AFieldName) const;

    // Band indexes in the order they stand (by their first column in the grid).
    QList<int> BandOrder() const;
    // Moves a band (with its columns) to a position among the bands, as a drag of its caption
    // does; emits BandMoved. Nothing when the band is already there.
    void MoveBand(int ABand, int APosition);
    // Puts every band's columns together again, bands in their current order (after a layout was
    // applied from elsewhere).
    void Normalize();

    // The rectangle of a band's caption in this widget; empty when none of its columns is shown.
    QRect BandRect(int ABand) const;
    // The band under a point of this widget, -1 when none.
    int BandAt(const QPoint &APos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void BandMoved(int ABand);

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    struct TBand
    {
        QString Caption;
        bool Movable = true;
        QStringList Columns; // field names, letter case as given
    };
    QHeaderView *Header() const;
    int LogicalOf(const QString &AFieldName) const;
    // The band position a drop at x lands on.
    int DropPosition(int AX) const;
    void SectionMoved(int ALogical, int AOldVisual, int ANewVisual);
    void ArrangeColumns(const QList<int> &ABandOrder);
    void ScheduleNormalize();

    QPointer<TGridView> FGrid;
    QPointer<QWidget> FHeaderViewport;
    QList<TBand> FBands;
    bool FArranging = false;
    bool FUserDragging = false;
    bool FNormalizePending = false;
    int FDragBand = -1;
    int FDropX = -1;
};
