#pragma once

#include "calendar-ui/options/OptionsBaseFram.h"
#include "shell/workpage/WorkPageShower.h"

#include <QList>

class QCheckBox;
class QComboBox;

// "通用": the page the main window shows after a file opens (kept in the file), minimising to the
// tray and starting with the session.
class TGeneralOptionsFrame : public TOptionsBaseFrame
{
    Q_OBJECT
public:
    explicit TGeneralOptionsFrame(QWidget *AParent = nullptr);

    QString GetPageCaption() const override;
    void LoadOptions() override;
    quint8 SaveOptions() override;

    QComboBox *cbStartupShowView;
    QCheckBox *chkMinimizeToSystemTray;
    QCheckBox *chkAutoRun;

private:
    QList<TWorkPageKindInfo> FInfos;
    int FLoadedIndex = -1;
};
