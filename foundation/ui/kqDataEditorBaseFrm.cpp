/*
 * Gives editor windows their default answers to the data checker: the whole window is searched for
 * controls, and no extra map entries or main table name are supplied. The checker's messages are
 * routed to an information box.
 */
#include "foundation/ui/kqDataEditorBaseFrm.h"

#include "foundation/ui/kqUIUtils.h"

TDataEditorBaseForm::TDataEditorBaseForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
}

TDataEditorBaseForm::~TDataEditorBaseForm() = default;

quint8 TDataEditorBaseForm::GetFieldControlOptions()
{
    return 30;
}

QWidget *TDataEditorBaseForm::GetEditorControl()
{
    return this;
}

void TDataEditorBaseForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    Q_UNUSED(AMap);
}

QString TDataEditorBaseForm::GetMainTableName()
{
    return QString();
}

void InstallDataCheckerMessageBox()
{
    TkqDataChecker::SetShowMessageHook(
        [](const QString &AMessage) { TMsgBoxUtils::ShowInfo(AMessage, nullptr, mboTaskModal | mboTopMost); });
}
