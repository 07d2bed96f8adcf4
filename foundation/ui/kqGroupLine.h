#pragma once

#include <QWidget>

// A titled etched separator: the caption at LabelLeft with a two-tone line on either side.
class TkqGroupLine : public QWidget
{
    Q_OBJECT
public:
    explicit TkqGroupLine(QWidget *AParent = nullptr);
    explicit TkqGroupLine(const QString &ACaption, QWidget *AParent = nullptr);

    QString GetCaption() const
    {
        return FCaption;
    }
    void SetCaption(const QString &AValue);
    int GetLabelLeft() const
    {
        return FLabelLeft;
    }
    void SetLabelLeft(int AValue);
    int GetAddSpacesBeforeLabelCaption() const
    {
        return FSpacesBefore;
    }
    void SetAddSpacesBeforeLabelCaption(int AValue);
    int GetAddSpacesAfterLabelCaption() const
    {
        return FSpacesAfter;
    }
    void SetAddSpacesAfterLabelCaption(int AValue);
    // The caption with its added spaces, as drawn.
    QString GetDisplayText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void UpdateHeight();

    QString FCaption;
    int FLabelLeft = 16;
    int FSpacesBefore = 1;
    int FSpacesAfter = 1;
};
