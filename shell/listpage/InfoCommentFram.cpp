#include "shell/listpage/InfoCommentFram.h"

#include "platform/widgets/DataBinding.h"
#include "platform/db/DataSet.h"
#include "foundation/ui/kqBaseFrm.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "platform/widgets/PlainTextEdit.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{

// Whether the data set has a record for the pane to show and change.
bool HasCurrentRecord(TDataSet *ADataSet)
{
    return ADataSet && ADataSet->Active() && !ADataSet->IsEmpty();
}

QVBoxLayout *ClientLayout(QWidget *AFrame)
{
    auto *layout = new QVBoxLayout(AFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// TInfoCommentFrame

TInfoCommentFrame::TInfoCommentFrame(QWidget *AOwner) : QFrame(AOwner)
{
    QFont font = TkqBaseForm::DefaultFont();
    font.setPixelSize(12);
    setFont(font);
}

TInfoCommentFrame::~TInfoCommentFrame() = default;

void TInfoCommentFrame::SetDataSource(TDataSet *ADataSource)
{
    Q_UNUSED(ADataSource);
}

void TInfoCommentFrame::SetDataField(const QString &AFieldName)
{
    Q_UNUSED(AFieldName);
}

void TInfoCommentFrame::SetInfo(TDomainObject *AInfo)
{
    Q_UNUSED(AInfo);
}

void TInfoCommentFrame::SetReadOnly(bool AValue)
{
    if (AValue == FReadOnly)
        return;
    FReadOnly = AValue;
    ReadOnlyChanged();
}

void TInfoCommentFrame::ReadOnlyChanged()
{
}

// TInfoRichViewEditCommentFrame

TInfoRichViewEditCommentFrame::TInfoRichViewEditCommentFrame(QWidget *AOwner) : TInfoCommentFrame(AOwner)
{
    edtComment = new TkqDBRichViewEditFrame(this);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->SetAdvancedEdit(false);
    edtComment->SetReadOnly(true);
    ClientLayout(this)->addWidget(edtComment);
}

TInfoRichViewEditCommentFrame::~TInfoRichViewEditCommentFrame()
{
    // The editor must let go of the page's data set before either is gone.
    FDataLink = TConnection();
    edtComment->SetDataSource(nullptr);
}

void TInfoRichViewEditCommentFrame::SetDataSource(TDataSet *ADataSource)
{
    FDataSource = ADataSource;
    FDataLink = ADataSource
                    ? ADataSource->OnDataEvent.Connect([this](TDataSet *, TDataEvent, int) { UpdateReadOnly(); })
                    : TConnection();
    edtComment->SetDataSource(ADataSource);
    UpdateReadOnly();
}

void TInfoRichViewEditCommentFrame::UpdateReadOnly()
{
    // Asked on every move of the list: the editor's commands are updated only on a change.
    const bool readOnly = IsReadOnly() || !HasCurrentRecord(FDataSource);
    if (edtComment->rveMain->isReadOnly() != readOnly)
        edtComment->SetReadOnly(readOnly);
}

void TInfoRichViewEditCommentFrame::ReadOnlyChanged()
{
    UpdateReadOnly();
}

void TInfoRichViewEditCommentFrame::SetDataField(const QString &AFieldName)
{
    edtComment->SetDataField(AFieldName);
}

// TInfoAdvancedRichViewEditCommentFrame

TInfoAdvancedRichViewEditCommentFrame::TInfoAdvancedRichViewEditCommentFrame(QWidget *AOwner)
    : TInfoRichViewEditCommentFrame(AOwner)
{
    edtComment->SetAdvancedEdit(true);
}

// TInfoMemoCommentFrame

TInfoMemoCommentFrame::TInfoMemoCommentFrame(QWidget *AOwner) : TInfoCommentFrame(AOwner)
{
    mmComment = new TPlainTextEdit(this);
    mmComment->setObjectName(QStringLiteral("mmComment"));
    mmComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmComment->setFrameShape(QFrame::StyledPanel);
    mmComment->setFrameShadow(QFrame::Plain);
    mmComment->setReadOnly(true);
    ClientLayout(this)->addWidget(mmComment);
}

TInfoMemoCommentFrame::~TInfoMemoCommentFrame()
{
    FDataLink = TConnection();
    delete FBinding;
}

void TInfoMemoCommentFrame::SetDataSource(TDataSet *ADataSource)
{
    if (ADataSource == FDataSource)
        return;
    FDataSource = ADataSource;
    FDataLink = ADataSource
                    ? ADataSource->OnDataEvent.Connect([this](TDataSet *, TDataEvent, int) { UpdateReadOnly(); })
                    : TConnection();
    Rebind();
}

void TInfoMemoCommentFrame::SetDataField(const QString &AFieldName)
{
    if (AFieldName == FDataField && FBinding)
        return;
    FDataField = AFieldName;
    Rebind();
}

void TInfoMemoCommentFrame::Rebind()
{
    delete FBinding;
    // The memo is bound only while the data set has the column (a page sets the source before it
    // opens its data set); until then it stays empty and cannot take input that would go nowhere.
    if (FDataSource && !FDataField.isEmpty() && FDataSource->FindField(FDataField))
    {
        FBinding = new TDataBinding(FDataSource, this);
        FBinding->Bind(mmComment, FDataField);
        FBinding->ReadControls();
    }
    else
        mmComment->clear();
    UpdateReadOnly();
}

void TInfoMemoCommentFrame::UpdateReadOnly()
{
    // Bound and with a record to show: input goes somewhere the list holds.
    mmComment->setReadOnly(IsReadOnly() || !FBinding || !HasCurrentRecord(FDataSource));
}

void TInfoMemoCommentFrame::ReadOnlyChanged()
{
    UpdateReadOnly();
}
