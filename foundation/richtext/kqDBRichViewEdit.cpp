/*
 * Fills the panel with one TkqDBRichViewEditFrame through a margin-free layout and hands it every
 * setting: data source, data field, read-only, advanced editing and toolbar visibility. The data
 * source and field are also kept here, so their getters return what was last set. Focus goes to
 * the frame's editor, both by proxy and from focusInEvent with the same reason.
 */
#include "foundation/richtext/kqDBRichViewEdit.h"

#include "foundation/richtext/kqDBRichViewEditFram.h"

#include <QFocusEvent>
#include <QVBoxLayout>

TkqDBRichViewEdit::TkqDBRichViewEdit(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("kqDBRichViewEdit"));
    setFocusPolicy(Qt::StrongFocus);
    FFrame = new TkqDBRichViewEditFrame(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
    setFocusProxy(FFrame->rveMain);
}

TkqDBRichViewEdit::~TkqDBRichViewEdit() = default;

void TkqDBRichViewEdit::SetDataSource(TDataSet *ADataSet)
{
    FDataSource = ADataSet;
    FFrame->SetDataSource(ADataSet);
}

void TkqDBRichViewEdit::SetDataField(const QString &AFieldName)
{
    FDataField = AFieldName;
    FFrame->SetDataField(AFieldName);
}

// Read from the editor itself, so it also reflects read-only changes made through the frame.
bool TkqDBRichViewEdit::ReadOnly() const
{
    return FFrame->rveMain->isReadOnly();
}

void TkqDBRichViewEdit::SetReadOnly(bool AValue)
{
    FFrame->SetReadOnly(AValue);
}

bool TkqDBRichViewEdit::AdvancedEdit() const
{
    return FFrame->AdvancedEdit();
}

void TkqDBRichViewEdit::SetAdvancedEdit(bool AValue)
{
    FFrame->SetAdvancedEdit(AValue);
}

bool TkqDBRichViewEdit::ToolbarVisible() const
{
    return FFrame->ToolbarVisible();
}

void TkqDBRichViewEdit::SetToolbarVisible(bool AValue)
{
    FFrame->SetToolbarVisible(AValue);
}

void TkqDBRichViewEdit::focusInEvent(QFocusEvent *AEvent)
{
    QWidget::focusInEvent(AEvent);
    FFrame->rveMain->setFocus(AEvent->reason());
}
