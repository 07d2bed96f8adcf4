#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

// The program's hint window: a tool tip without an owner window, sized to its text, kept inside
// the screen and never activated; short hints fade or slide in as the desktop's tool tips do.
class TkqHintWindow : public QLabel
{
    Q_OBJECT
public:
    TkqHintWindow();

    // Makes this the hint window of the whole program (replaces Qt's tool tips).
    static void Install();
    static void Uninstall();
    static TkqHintWindow *Instance();

    // The rectangle a hint needs at APos (global), inside the screen: text size plus 6 x 4 pixels,
    // grown by 4 pixels at the bottom.
    QRect CalcHintRect(const QString &AText, const QPoint &APos) const;
    void ActivateHint(const QRect &ARect, const QString &AText);
    // Whether the last ActivateHint animated (for tests).
    bool LastHintAnimated() const
    {
        return FAnimated;
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QElapsedTimer FSinceLastHint;
    bool FAnimated = false;
};
