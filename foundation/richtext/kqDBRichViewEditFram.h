#pragma once

#include "platform/widgets/DBRichTextEdit.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QImage>
#include <QTextCharFormat>

#include <functional>

class QAction;
class QComboBox;
class QFontComboBox;
class QMenu;
class QTextTable;
class QToolBar;
class QToolButton;
class TDataSet;
class TkqColorDialog;
class TkqFontDialog;
class TkqGridSizePicker;
class TkqOpenDialog;
class TkqOpenPictureDialog;
class TRVStyle;

// Borders of a table cell, as the border commands name them.
enum class TkqCellBorder
{
    cbLeft,
    cbRight,
    cbTop,
    cbBottom
};

// The editor's emoticons: small faces the program draws itself. A document carries each one it
// holds as an embedded picture, so it shows the same wherever it is read, whatever this list
// becomes in later versions.
class TkqFaceImageList
{
public:
    static constexpr int Count = 90;
    static constexpr int Size = 20;
    // Size x Size, transparent around the face; a null image outside 0..Count-1.
    static QImage Image(int AIndex);
    // The face's name, shown as its hint in the palette.
    static QString Name(int AIndex);
};

// The emoticon palette: the faces in 9 columns and 10 rows; a click (or Enter) picks the face
// under the mouse (or the keyboard's cell).
class TkqFacePalette : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ColCount = 9;
    static constexpr int RowCount = 10;
    static constexpr int CellSize = TkqFaceImageList::Size + 4;

    explicit TkqFacePalette(QWidget *AParent = nullptr);
    QSize sizeHint() const override;
    QRect CellRect(int AIndex) const;
    // The face under a point, -1 outside the cells.
    int IndexAt(const QPoint &APos) const;
    int HotIndex() const
    {
        return FHotIndex;
    }

signals:
    void FaceClicked(int AIndex);

protected:
    bool event(QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void SetHotIndex(int AIndex);

    int FHotIndex = -1;
};

// The rich-text editor with its two toolbars, context menu and commands. Formatting commands work
// on the selection (or the caret's typing format) through numbered conversions, so that a
// selection mixing formats keeps each run's other properties.
class TkqDBRichViewEditFrame : public QFrame
{
    Q_OBJECT
public:
    // Text conversions.
    enum
    {
        tcStrikeOut = 0,
        tcBold = 1,
        tcItalic = 2,
        tcUnderline = 3,
        tcFontName = 4,
        tcFont = 5,
        tcFontSize = 6,
        tcFontColor = 7,
        tcBackColor = 8
    };
    // Paragraph conversions.
    enum
    {
        pcAlignment = 1,
        pcIncIndent = 2,
        pcDecIndent = 3
    };
    // Pending font style bits and alignments.
    enum
    {
        fsBold = 1,
        fsItalic = 2,
        fsUnderline = 4,
        fsStrikeOut = 8
    };
    enum
    {
        paLeft = 0,
        paRight = 1,
        paCenter = 2,
        paJustify = 3
    };
    static constexpr int IndentStep = 20;
    static constexpr int MaxIndent = 200;

    explicit TkqDBRichViewEditFrame(QWidget *AParent = nullptr);
    ~TkqDBRichViewEditFrame() override;

    // Binding: setting the data source also completes the editor's style sheet.
    void SetDataSource(TDataSet *ADataSet);
    void SetDataField(const QString &AFieldName);
    void SetReadOnly(bool AValue);
    void SetAdvancedEdit(bool AValue);
    void SetToolbarVisible(bool AValue);
    bool AdvancedEdit() const;
    bool ToolbarVisible() const;

    // The editor's style sheet (a copy of the program's, completed when bound) and the template.
    TRVStyle *EditorStyle() const
    {
        return FEditorStyle;
    }

    int PendingAlignment() const
    {
        return FPendingAlignment;
    }
    int PendingFontStyle() const
    {
        return FPendingFontStyle;
    }
    QColor PendingFontColor() const
    {
        return FPendingFontColor;
    }
    QColor PendingBackColor() const
    {
        return FPendingBackColor;
    }
    void SetPendingFontColor(const QColor &AColor)
    {
        FPendingFontColor = AColor;
    }
    void SetPendingBackColor(const QColor &AColor)
    {
        FPendingBackColor = AColor;
    }

    void ApplyTextConversion(int ACode);
    void ApplyParaConversion(int ACode);
    void ApplyTextStyle(const QString &AStyleName);
    void ApplyFontName(const QString &AFamily);
    // The size box's text; 10 when it is not a number.
    void ApplyFontSizeText(const QString &AText);

    // Insert commands with their file already chosen; false (and a warning box) when the file
    // cannot be read.
    bool InsertTextFile(const QString &AFileName);
    bool InsertPictureFile(const QString &AFileName);

    // The emoticon that actInsFace inserts (the one picked last in a palette). InsertFace embeds a
    // face at the caret; false in a read-only editor or for an index outside the list.
    int FaceIndex() const
    {
        return FFaceIndex;
    }
    void SetFaceIndex(int AIndex);
    bool InsertFace(int AIndex);

    // Table commands; each does nothing outside a table or in a read-only editor.
    QTextTable *CurrentTable() const;
    bool CanChangeTable() const;
    void InsertTable(int ARows, int ACols);
    void AddRow();
    void AddColumn();
    void DeleteRows();
    void DeleteColumns();
    void MergeCells();
    void UnmergeCells();
    void SplitCells(int ARows, int ACols, bool AMergeFirst);
    void ToggleCellBorder(TkqCellBorder ABorder);
    void SetAllCellBorders();
    void ClearCellBorders();
    void SetCellVerticalAlignment(QTextCharFormat::VerticalAlignment AAlignment);
    static bool CellBorderOn(QTextTable *ATable, int ARow, int AColumn, TkqCellBorder ABorder);

    // Refreshes checked and enabled states from the caret.
    void UpdateActions();

    // The clock of the date and time commands (tests fix it).

    TDBRichTextEdit *rveMain;
    QWidget *tbDock;
    QToolBar *tbMain;
    QToolBar *tbAdvanced;
    QMenu *pmEditor;
    QFontComboBox *cbFontName;
    QComboBox *cbFontSize;
    QToolButton *btnFontColor;
    QToolButton *btnBackColor;
    QToolButton *btnInsertTable;
    QToolButton *btnCellBorders;
    QToolButton *btnInsFace;
    TkqFacePalette *palFace;
    TkqFacePalette *palInsFace;
    TkqOpenDialog *dlgOpen;
    TkqOpenPictureDialog *dlgOpenPicture;
    TkqColorDialog *dlgColor;
    TkqFontDialog *dlgFont;
    TRVStyle *rvsTemplate;
    TkqGridSizePicker *GridSizePicker;

    QAction *actEditCut;
    QAction *actEditCopy;
    QAction *actEditPaste;
    QAction *actEditSelectAll;
    QAction *actEditDelete;
    QAction *actInsTextFromFile;
    QAction *actInsPicture;
    QAction *actInsDateTime;
    QAction *actInsDate;
    QAction *actInsTime;
    QAction *actInsSeparator;
    QAction *actFmtParaIncIndent;
    QAction *actFmtParaDecIndent;
    QAction *actFmtParaAlignLeft;
    QAction *actFmtParaAlignCenter;
    QAction *actFmtParaAlignRight;
    QAction *actFmtParaAlignJustify;
    QAction *actFmtParaBullets;
    QAction *actFmtParaNumbering;
    QAction *actFmtRemoveList;
    QAction *actFmtFont;
    QAction *actFmtBold;
    QAction *actFmtItalic;
    QAction *actFmtUnderline;
    QAction *actFmtStrikeout;
    QAction *actFmtSuperscript;
    QAction *actFmtSubscript;
    QAction *actFmtGrowFontByOnePt;
    QAction *actFmtShrinkFontByOnePt;
    QAction *actFmtFontColor;
    QAction *actFmtBackColor;
    QAction *actFmtMoreFontColor;
    QAction *actFmtMoreBackColor;
    QAction *actFmtUpperCase;
    QAction *actFmtLowerCase;
    QAction *actTabInsertTable;
    QAction *actTabAddRow;
    QAction *actTabAddColumn;
    QAction *actTabDeleteRows;
    QAction *actTabDeleteColumns;
    QAction *actTabMergeCells;
    QAction *actTabUnmerge;
    QAction *actTabSplitCells;
    QAction *actTabCBLeft;
    QAction *actTabCBRight;
    QAction *actTabCBTop;
    QAction *actTabCBBottom;
    QAction *actTabCBAll;
    QAction *actTabCBNo;
    QAction *actTabAlignCellTop;
    QAction *actTabAlignCellMiddle;
    QAction *actTabAlignCellBottom;
    QAction *actInsFace;

protected:
    void focusInEvent(QFocusEvent *AEvent) override;

private:
    struct TCellRange
    {
        int Row = 0;
        int Rows = 0;
        int Col = 0;
        int Cols = 0;
    };
    QAction *NewAction(const char *AName, const QString &ACaption, const QString &AIcon = QString(),
                       const QString &AShortcut = QString());
    void CreateActions();
    void CreateToolbars();
    void CreateContextMenu();
    QMenu *CreateColorMenu(bool AFontColor);
    void SelectionChanged();
    void CurrentFormatChanged(const QTextCharFormat &AFormat);
    void ToggleFontStyle(int ABit, int ACode);
    void InsertText(const QString &AText);
    void RunInsertTextFromFile();
    void RunInsertPicture();
    void RunInsertTable();
    void RunSplitCells();
    void ShowGridSizePicker();
    QMenu *CreateFaceMenu(QWidget *AParent, const char *AMenuName, const char *APaletteName, TkqFacePalette **APalette);
    void FacePicked(TkqFacePalette *APalette, int AIndex);
    void ApplyList(int AListStyle);
    void RemoveList();
    void ChangeCase(bool AUpper);
    void FocusEditor();
    void Warning(const QString &AText);
    TCellRange SelectedCells(bool AWholeTableWhenNone) const;
    template <class F> void ForEachCell(QTextTable *ATable, const TCellRange &ARange, F AFunc);

    TRVStyle *FEditorStyle;
    int FPendingAlignment = paLeft;
    int FPendingFontStyle = 0;
    QString FPendingFontName;
    int FPendingFontSize = 10;
    QColor FPendingFontColor;
    QColor FPendingBackColor;
    bool FUpdatingToolbar = false;
    bool FConverting = false;
    int FFaceIndex = 0;
};
