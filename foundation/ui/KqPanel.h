#pragma once

#include <QColor>
#include <QFrame>

// A panel with an optional caption strip; with Office2003CaptionStyle the strip is a gradient in
// the desktop scheme's caption colours, kept in step with theme changes.
class TKqPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool Office2003CaptionStyle READ GetOffice2003CaptionStyle WRITE SetOffice2003CaptionStyle)
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TKqPanel(QWidget *AParent = nullptr);

    bool GetOffice2003CaptionStyle() const
    {
        return FOffice2003CaptionStyle;
    }
    void SetOffice2003CaptionStyle(bool AValue);
    QString GetCaption() const
    {
        return FCaption;
    }
    void SetCaption(const QString &AValue);
    bool GetGradient() const
    {
        return FGradient;
    }
    // Overridden by the caption style while it is on.
    void SetGradient(bool AValue);
    void SetGradientColors(const QColor &AStart, const QColor &AStop);
    QColor GetGradientStartColor() const
    {
        return FStart;
    }
    QColor GetGradientStopColor() const
    {
        return FStop;
    }
    // The strip is one line of the font high unless a height is set (0 goes back to that).
    int CaptionHeight() const;
    void SetCaptionHeight(int AValue);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void ApplyCaptionStyle();

    bool FOffice2003CaptionStyle = false;
    bool FGradient = false;
    QString FCaption;
    int FCaptionHeight = 0;
    QColor FStart;
    QColor FStop;
};
