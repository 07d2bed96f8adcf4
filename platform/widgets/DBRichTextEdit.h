#pragma once

#include "platform/db/DataSet.h"

#include <QTextEdit>

#include <functional>

class QTextTable;

// A rich-text editor bound to one column of a data set's current row. The column (binary or text)
// holds the document in the form RichTextCodec writes. Showing a row never modifies it; an edit
// the user makes is written to the column at once (the data set goes into edit state first), so
// that the owner's Modified test and Post see it. Links open on Ctrl+click through the shell's
// checked opener.
class TDBRichTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TDBRichTextEdit(QWidget *AParent = nullptr);
    ~TDBRichTextEdit() override;

    // A data set must outlive its binding, or be unbound (set to nullptr) before it is destroyed.
    void SetDataSource(TDataSet *ADataSet);
    TDataSet *DataSource() const
    {
        return FDataSet;
    }
    void SetDataField(const QString &AFieldName);
    QString DataField() const
    {
        return FFieldName;
    }
    TField *Field() const;

    // Shows the current row's column; writes the shown document to it (nothing when equal).
    void ReadField();
    void WriteField();

    // The size a picture of ASize is shown in: fitted to AAvailableWidth with its proportions kept
    // when it is wider; the picture itself keeps all its pixels.
    static QSizeF FittedImageSize(const QSize &ASize, qreal AAvailableWidth);
    // The width a picture may take: the editor's text width, 0 while the editor has none yet.
    qreal AvailableImageWidth() const;

    // Inserts a picture at the caret, embedded in the document; false when the bytes are no picture.
    bool InsertImageBytes(const QByteArray &ABytes);
    bool InsertImage(const QImage &AImage);
    void InsertImageUri(const QString &AUri, const QImage &AImage);

    // Tab in a table: the next cell (AForward) or the one before is selected, its text as a whole;
    // past the last cell a row is added and the caret goes into it. False outside a table or in
    // a read-only editor, where nothing moves.
    bool MoveToNeighbourCell(bool AForward);
    // The cells of row ARow of ATable take the look of those of row AFromRow: the cell's format
    // (borders, background), its text's font and its paragraph's alignment. For a row just added.
    static void FormatRowLike(QTextTable *ATable, int ARow, int AFromRow);

signals:
    // The user changed the document (not raised while a row is being shown).
    void DocumentEdited();
    // The field's value was shown anew (another row, or the row's value changed).
    void FieldShown();

protected:
    bool canInsertFromMimeData(const QMimeData *ASource) const override;
    void insertFromMimeData(const QMimeData *ASource) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    // Tab writes a tab into the text, and moves from cell to cell in a table (Shift+Tab back), so
    // Ctrl+Tab (Ctrl+Shift+Tab) is the key that leaves the box.
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void DataSetEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void ContentsChanged();
    bool ShowsField() const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    TConnection FLink;
    bool FReading = false;
    bool FWriting = false;
};
