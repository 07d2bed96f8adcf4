#pragma once

#include <QColor>
#include <QSplitter>

// A splitter whose handles are filled with one colour (the list pages' bars between their panes).
// The handles paint themselves: no style sheet, which would restyle every widget in the panes.
class TKqSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit TKqSplitter(Qt::Orientation AOrientation, QWidget *AParent = nullptr);

    QColor HandleColor() const
    {
        return FHandleColor;
    }
    // An invalid colour: the handles as the style draws them.
    void SetHandleColor(const QColor &AColor);

protected:
    QSplitterHandle *createHandle() override;

private:
    QColor FHandleColor;
};
