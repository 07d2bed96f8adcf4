#pragma once

#include "foundation/app/kqAppWindowBaseFrm.h"

#include <QStringList>

class ITipsOptions;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "每日一帖": one tip at a time from the locale's tips file. Not modal; one window at a time, with a
// taskbar button of its own.
class TTipOfTheDayForm : public TkqAppWindowBaseForm
{
    Q_OBJECT
public:
    // Brings an open window to the front, or opens a new one owned by AOwner (or the main window).
    // AOptions must outlive the window.
    static TTipOfTheDayForm *ShowTipOfTheDay(const QString &ATipsFileName, ITipsOptions *AOptions,
                                             QWidget *AOwner = nullptr);
    // The open window, nullptr when none is open.
    static TTipOfTheDayForm *Instance();

    ~TTipOfTheDayForm() override;

    int GetTipIndex() const
    {
        return FTipIndex;
    }
    const QStringList &GetTips() const
    {
        return FTips;
    }
    void NextTip();
    void PrevTip();

    QLabel *lblTitle;
    QPlainTextEdit *mmoTip;
    QPushButton *btnNext;
    QPushButton *btnPrev;
    QPushButton *btnClose;
    QCheckBox *chkShowTipsAtStartup;

private:
    TTipOfTheDayForm(const QString &ATipsFileName, ITipsOptions *AOptions, QWidget *AOwner);
    void LoadTips(const QString &AFileName);
    void ShowTip();
    void StoreIndex();

    QStringList FTips;
    ITipsOptions *FOptions;
    int FTipIndex = -1;
};
