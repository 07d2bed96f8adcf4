#pragma once

#include <QWidget>

// The popup grid that picks the size of a new table: moving over it selects rows x columns, a
// click accepts; dragging (or the right button) grows the grid up to its maximum.
class TkqGridSizePicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CellSize = 23;
    static constexpr int CellPitch = 25;
    static constexpr int TextHeight = 23;

    explicit TkqGridSizePicker(QWidget *AParent = nullptr);

    int MinRows = 3;
    int MinCols = 3;
    int MaxRows = 36;
    int MaxCols = 36;

    int RowCount() const
    {
        return FRowCount;
    }
    int ColCount() const
    {
        return FColCount;
    }
    // The grid shown, kept within the minimum and maximum; the window follows its size.
    void SetGridSize(int ARows, int ACols);
    int SelRows() const
    {
        return FSelRows;
    }
    int SelCols() const
    {
        return FSelCols;
    }
    // "%d行 ×%d列", or "取消" without a selection.
    QString StatusText() const;
    // Shows the popup with its top-left corner at AGlobalPos.
    void Popup(const QPoint &AGlobalPos);
    // Ends the popup: with AAccept and a selection LayoutChanged fires first, then Hidden.
    void ClosePopup(bool AAccept);

signals:
    void LayoutChanged(int ARows, int ACols);
    void Hidden();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void TrackMouse(const QPoint &APos, bool AGrow);
    void SetSelection(int ARows, int ACols);

    int FRowCount = 3;
    int FColCount = 3;
    int FSelRows = 0;
    int FSelCols = 0;
    bool FAccepted = false;
    bool FClosing = false;
};
