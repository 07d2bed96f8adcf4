#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "foundation/ui/kqFieldControls.h"

// The base of editor windows: the window as the data checker sees it, so that a failed check
// focuses the control of the failing column. Controls bound to fields through TDataBinding carry
// their column in the "DataField" property and are found by it.
class TDataEditorBaseForm : public TkqBaseForm, public IControlDataEditor
{
    Q_OBJECT
public:
    explicit TDataEditorBaseForm(QWidget *AOwner = nullptr);
    ~TDataEditorBaseForm() override;

    // Every way but the table test: bindings, names equal to the column, names containing it and
    // the explicit map (2 + 4 + 8 + 16).
    quint8 GetFieldControlOptions() override;
    QWidget *GetEditorControl() override;
    // Editors add their date and name controls; the base adds none.
    void FillControlFieldMap(TCtrlFieldMap *AMap) override;
    QString GetMainTableName() override;
};

// Makes the data checker show its messages as information boxes (task-modal, top-most),
// captioned with the product name; called once at start-up by the user interface.
void InstallDataCheckerMessageBox();
