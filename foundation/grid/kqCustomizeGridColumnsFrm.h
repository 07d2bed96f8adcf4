#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QPushButton;
class TCustomizeGridColumnsFrame;
class TGridViewSetting;
class TGridViewCustomizer;

// "显示字段": which columns a grid shows, and in which order.
class TCustomizeGridColumnsForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // Reads the grid into the setting, lets the user choose, and applies the choice to the grid;
    // true when closed with OK. The window is centred on AOwner's window (or the main window).
    static bool Execute(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer, QWidget *AOwner = nullptr);

    TCustomizeGridColumnsForm(TGridViewSetting *ASetting, TGridViewCustomizer *ACustomizer, QWidget *AOwner);
    // "确定": refuses (with the message) when no column is ticked; otherwise applies the choice and
    // ends the modal run with mrOk.
    void OKClick();

    TCustomizeGridColumnsFrame *frmColumns;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    TGridViewSetting *FSetting;
    TGridViewCustomizer *FCustomizer;
};
