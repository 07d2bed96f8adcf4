#include "platform/widgets/DBRichTextEdit.h"

#include "platform/widgets/PlainTextEdit.h"
#include "platform/widgets/RichTextCodec.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/ScopeExit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextTable>

TDBRichTextEdit::TDBRichTextEdit(QWidget *AParent) : QTextEdit(AParent)
{
    setDocument(new TRichTextDocument(this));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    connect(this, &QTextEdit::textChanged, this, &TDBRichTextEdit::ContentsChanged);
}

TDBRichTextEdit::~TDBRichTextEdit() = default;

void TDBRichTextEdit::SetDataSource(TDataSet *ADataSet)
{
    FDataSet = ADataSet;
    FLink = FDataSet != nullptr ? FDataSet->OnDataEvent.Connect(this, &TDBRichTextEdit::DataSetEvent) : TConnection();
    ReadField();
}

void TDBRichTextEdit::SetDataField(const QString &AFieldName)
{
    FFieldName = AFieldName;
    // The data checker finds the control of a failing column by this property.
    setProperty("DataField", AFieldName.isEmpty() ? QVariant() : QVariant(AFieldName));
    ReadField();
}

TField *TDBRichTextEdit::Field() const
{
    if (FDataSet == nullptr || FFieldName.isEmpty() || !FDataSet->Active())
        return nullptr;
    return FDataSet->FindField(FFieldName);
}

void TDBRichTextEdit::ReadField()
{
    TField *field = Field();
    FReading = true;
    const TScopeExit cleanup([&] { FReading = false; });
    if (field == nullptr || field->IsNull() || FDataSet->IsEmpty())
        TRichTextCodec::FromHtml(document(), QString());
    else if (field->DataType() == TFieldType::ftBlob)
        TRichTextCodec::Decode(document(), field->AsBytes());
    else
        TRichTextCodec::FromHtml(document(), field->AsString());
    emit FieldShown();
}

bool TDBRichTextEdit::ShowsField() const
{
    TField *field = Field();
    if (field == nullptr || FDataSet->IsEmpty() || field->IsNull())
        return false;
    const QByteArray bytes = TRichTextCodec::Encode(document());
    return field->DataType() == TFieldType::ftBlob ? field->AsBytes() == bytes
                                                   : field->AsString() == QString::fromUtf8(bytes);
}

void TDBRichTextEdit::WriteField()
{
    TField *field = Field();
    if (field == nullptr || isReadOnly())
        return;
    const bool empty = document()->isEmpty();
    const bool blob = field->DataType() == TFieldType::ftBlob;
    const QByteArray bytes = empty ? QByteArray() : TRichTextCodec::Encode(document());
    if (empty
            ? field->IsNull()
            : (!field->IsNull() && (blob ? field->AsBytes() == bytes : field->AsString() == QString::fromUtf8(bytes))))
        return;
    FWriting = true;
    const TScopeExit cleanup([&] { FWriting = false; });
    if (FDataSet->State() == TDataSetState::dsBrowse)
        FDataSet->Edit();
    if (FDataSet->State() == TDataSetState::dsEdit || FDataSet->State() == TDataSetState::dsInsert)
    {
        if (empty)
            field->Clear();
        else if (blob)
            field->SetAsBytes(bytes);
        else
            field->SetAsString(QString::fromUtf8(bytes));
    }
}

void TDBRichTextEdit::ContentsChanged()
{
    if (FReading)
        return;
    WriteField();
    emit DocumentEdited();
}

void TDBRichTextEdit::DataSetEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    if (FWriting)
        return;
    switch (AEvent)
    {
    case TDataEvent::deFieldChange: {
        TField *field = Field();
        if (field != nullptr && AInfo == field->Index())
            ReadField();
        break;
    }
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
        // A save or an Edit() tells of the whole record; when the column still holds what is shown,
        // the caret and the undo history stay.
        if (!ShowsField())
            ReadField();
        break;
    case TDataEvent::deUpdateState:
        break;
    }
}

QSizeF TDBRichTextEdit::FittedImageSize(const QSize &ASize, qreal AAvailableWidth)
{
    if (ASize.width() <= 0 || AAvailableWidth <= 0 || ASize.width() <= AAvailableWidth)
        return QSizeF(ASize);
    return QSizeF(AAvailableWidth, ASize.height() * AAvailableWidth / ASize.width());
}

qreal TDBRichTextEdit::AvailableImageWidth() const
{
    // The text width less the document margins and room for the caret beside the picture.
    const qreal width = viewport()->width() - 2 * document()->documentMargin() - 4;
    return width > 16 ? width : 0;
}

void TDBRichTextEdit::InsertImageUri(const QString &AUri, const QImage &AImage)
{
    document()->addResource(QTextDocument::ImageResource, QUrl(AUri), AImage);
    QTextImageFormat format;
    format.setName(AUri);
    // A screenshot pasted whole would push the text far to the right: it is shown as wide as the
    // editor, while the embedded data keeps the full picture.
    const QSizeF size = FittedImageSize(AImage.size(), AvailableImageWidth());
    format.setWidth(size.width());
    format.setHeight(size.height());
    textCursor().insertImage(format);
}

bool TDBRichTextEdit::InsertImageBytes(const QByteArray &ABytes)
{
    QImage image;
    const QString uri = TRichTextCodec::ImageDataUri(ABytes, &image);
    if (uri.isEmpty())
        return false;
    InsertImageUri(uri, image);
    return true;
}

bool TDBRichTextEdit::InsertImage(const QImage &AImage)
{
    const QString uri = TRichTextCodec::ImageDataUri(AImage);
    if (uri.isEmpty())
        return false;
    InsertImageUri(uri, AImage);
    return true;
}

bool TDBRichTextEdit::canInsertFromMimeData(const QMimeData *ASource) const
{
    return ASource->hasImage() || QTextEdit::canInsertFromMimeData(ASource);
}

void TDBRichTextEdit::insertFromMimeData(const QMimeData *ASource)
{
    // (A clipboard nobody owns gives data without formats, which Qt's paste does not survive.)
    if (isReadOnly() || !TPlainTextEdit::HoldsData(ASource))
        return;
    if (ASource->hasHtml())
    {
        // Pasted HTML keeps its embedded pictures but never fetches anything it names.
        textCursor().insertFragment(
            QTextDocumentFragment::fromHtml(TRichTextCodec::Sanitize(ASource->html()), document()));
        ensureCursorVisible();
        return;
    }
    if (ASource->hasImage() && !ASource->hasText())
    {
        InsertImage(qvariant_cast<QImage>(ASource->imageData()));
        return;
    }
    QTextEdit::insertFromMimeData(ASource);
}

void TDBRichTextEdit::FormatRowLike(QTextTable *ATable, int ARow, int AFromRow)
{
    if (ATable == nullptr || ARow < 0 || ARow >= ATable->rows() || AFromRow < 0 || AFromRow >= ATable->rows())
        return;
    for (int column = 0; column < ATable->columns(); ++column)
    {
        QTextTableCell cell = ATable->cellAt(ARow, column);
        if (cell.row() != ARow || cell.column() != column)
            continue;
        const QTextTableCell source = ATable->cellAt(AFromRow, column);
        cell.setFormat(source.format()); // the cell keeps its own spans
        const QTextCursor from = source.firstCursorPosition();
        QTextCursor to = cell.firstCursorPosition();
        to.setBlockFormat(from.blockFormat());
        to.setBlockCharFormat(from.blockCharFormat());
    }
}

bool TDBRichTextEdit::MoveToNeighbourCell(bool AForward)
{
    QTextCursor cursor = textCursor();
    QTextTable *table = cursor.currentTable();
    if (table == nullptr || isReadOnly())
        return false;
    // Cells in reading order, a merged cell once, at its top left.
    const QTextTableCell current = table->cellAt(cursor);
    int row = current.row();
    int column = current.column();
    QTextTableCell target;
    while (!target.isValid())
    {
        column += AForward ? 1 : -1;
        if (column >= table->columns())
        {
            column = 0;
            ++row;
        }
        else if (column < 0)
        {
            column = table->columns() - 1;
            --row;
        }
        if (row < 0)
            return true; // the first cell: Shift+Tab stays
        if (row >= table->rows())
        {
            // Past the last cell: a new row, as the last one is laid out.
            table->appendRows(1);
            FormatRowLike(table, table->rows() - 1, table->rows() - 2);
            target = table->cellAt(table->rows() - 1, 0);
            break;
        }
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() == row && cell.column() == column && cell.firstPosition() != current.firstPosition())
            target = cell;
    }
    // The cell's text is selected, as word processors do: typing replaces it.
    QTextCursor inCell = target.firstCursorPosition();
    inCell.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    setTextCursor(inCell);
    return true;
}

void TDBRichTextEdit::keyPressEvent(QKeyEvent *AEvent)
{
    const bool tab = AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab;
    if (tab && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        MoveToNeighbourCell(AEvent->key() == Qt::Key_Tab && !(AEvent->modifiers() & Qt::ShiftModifier)))
    {
        AEvent->accept();
        return;
    }
    if (tab && (AEvent->modifiers() & Qt::ControlModifier) &&
        !(AEvent->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
    {
        const bool forward = AEvent->key() == Qt::Key_Tab && !(AEvent->modifiers() & Qt::ShiftModifier);
        // The box is the editor with the frame that hands it the focus (and holds its toolbar).
        QWidget *box = parentWidget() != nullptr && parentWidget()->focusProxy() == this ? parentWidget() : this;
        // QTextEdit keeps Tab for itself while it is editable; the scroll area's turn goes on to
        // the parents and the window, as Tab does in other controls, past the box's own toolbar.
        for (int step = 0; step < 64; ++step)
        {
            if (!QAbstractScrollArea::focusNextPrevChild(forward))
                break;
            QWidget *focus = QApplication::focusWidget();
            if (focus == nullptr || (focus != box && !box->isAncestorOf(focus)))
                break;
            if (focus == this)
                break;
        }
        AEvent->accept();
        return;
    }
    QTextEdit::keyPressEvent(AEvent);
}

void TDBRichTextEdit::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton && (AEvent->modifiers() & Qt::ControlModifier))
    {
        const QString anchor = anchorAt(AEvent->position().toPoint());
        if (!anchor.isEmpty())
        {
            TShellOpen::OpenUrl(anchor, this);
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(AEvent);
}
