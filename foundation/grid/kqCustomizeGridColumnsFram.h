#pragma once

#include <QWidget>

class QListWidget;
class QToolBar;
class QAction;
class TGridViewSetting;
class TGridViewCustomizer;

// The check list of the column chooser: one line per column the user may choose.
class TCustomizeGridColumnsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomizeGridColumnsFrame(QWidget *AParent = nullptr);

    // Lists the setting's non-fixed columns in setting order: the caption, ticked when visible.
    void LoadSetting(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer);
    // Moves each listed column to its line's position and sets its visibility from the tick.
    void SaveSetting(TGridViewSetting *ASetting);
    int CheckedCount() const;
    void MoveUp();
    void MoveDown();
    void UpdateActions();

    QToolBar *tbMain;
    QAction *actMoveUp;
    QAction *actMoveDown;
    QListWidget *lbColumns;

private:
    bool CanMove(int AFrom, int ATo) const;
    void Exchange(int AFrom, int ATo);
};
