/*
 * Rich-text editor frame for a data field: an edit control with two toolbars, a context menu, and
 * shared actions for clipboard, inserts, character and paragraph formatting, lists and tables.
 * Toggle state lives in pending fields rather than in the text. SelectionChanged reads alignment
 * and font style into them, toggles flip them, and ApplyTextConversion or ApplyParaConversion
 * merges the result into the document. UpdateActions then mirrors the fields in the actions.
 * FConverting keeps SelectionChanged from overwriting the fields during a conversion.
 * FUpdatingToolbar keeps the font boxes from re-applying what CurrentFormatChanged shows.
 */
#include "kqDBRichViewEditFram.h"

#include "DialogService.h"
#include "RVStyleFrm.h"
#include "RichTextCodec.h"
#include "kqDialogFactory.h"
#include "kqDialogs.h"
#include "kqGridSizePicker.h"
#include "kqSplitCellsFrm.h"
#include "kqTableSizeFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace
{
const QString ProductCaption = QStringLiteral("个人信息管家");

// Property ids of one cell side's width, style and brush, so that a single code path can read or
// write any of the four sides.
struct TBorderProps
{
    int Width;
    int Style;
    int Brush;
};

// cbBottom, and any value that is not one of the three other named sides, falls through to the
// bottom-border ids.
TBorderProps BorderProps(TkqCellBorder ABorder)
{
    switch (ABorder)
    {
    case TkqCellBorder::cbLeft:
        return {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                QTextFormat::TableCellLeftBorderBrush};
    case TkqCellBorder::cbRight:
        return {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                QTextFormat::TableCellRightBorderBrush};
    case TkqCellBorder::cbTop:
        return {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                QTextFormat::TableCellTopBorderBrush};
    case TkqCellBorder::cbBottom:
        break;
    }
    return {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
            QTextFormat::TableCellBottomBorderBrush};
}

// The four sides in the order the all-sides commands test and write them.
const TkqCellBorder AllBorders[] = {TkqCellBorder::cbLeft, TkqCellBorder::cbRight, TkqCellBorder::cbTop,
                                    TkqCellBorder::cbBottom};

// On is width 1 and solid; off is width 0 and style none. The brush is written in both cases.
// Either way the cell gets explicit border properties, so it stops showing the table's border (see
// CellBorderOn).
void SetBorder(QTextTableCellFormat &AFormat, TkqCellBorder ABorder, bool AOn, const QColor &AColor)
{
    const TBorderProps props = BorderProps(ABorder);
    AFormat.setProperty(props.Width, AOn ? 1.0 : 0.0);
    AFormat.setProperty(props.Style,
                        int(AOn ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None));
    AFormat.setProperty(props.Brush, QBrush(AColor));
}

// Text of a file whose encoding the user did not name: a byte-order mark decides, else UTF-8 when
// the bytes are valid UTF-8, else the Chinese ANSI code page.
QString DecodeTextFile(const QByteArray &ABytes)
{
    // Either UTF-16 byte-order mark selects UTF-16. Qt's UTF-16 decoder uses a leading mark to
    // pick the byte order.
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(ABytes);
    }
    // Stateless: the whole array is decoded in one call with no state carried over, so hasError
    // describes the entire input.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(ABytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    // Not every Qt build provides GB18030. When it is missing, the bytes go through the local
    // 8-bit codec instead.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(ABytes);
    return QString::fromLocal8Bit(ABytes);
}

// Columns of equal share, as new tables have; kept so after columns are added or removed.
void EqualizeColumns(QTextTable *ATable)
{
    // Only tables that already have column constraints are reset; a table without any is left as
    // it is. Otherwise every column gets an equal share: for example, 3 columns become 33.33% each
    // and 4 become 25%.
    QTextTableFormat format = ATable->format();
    if (format.columnWidthConstraints().isEmpty())
        return;
    format.setColumnWidthConstraints(
        QList<QTextLength>(ATable->columns(), QTextLength(QTextLength::PercentageLength, 100.0 / ATable->columns())));
    ATable->setFormat(format);
}

// A 16×16 swatch of the color with a gray one-pixel frame, used as a menu icon.
QIcon ColorIcon(const QColor &AColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(AColor);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}
} // namespace

TkqDBRichViewEditFrame::TkqDBRichViewEditFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("kqDBRichViewEditFrame"));
    setFocusPolicy(Qt::StrongFocus);
    // The pending colors start as the palette's text and base colors. The color buttons apply
    // these until the user picks others.
    FPendingFontColor = palette().color(QPalette::WindowText);
    FPendingBackColor = palette().color(QPalette::Base);

    // Two style sheets are kept. rvsTemplate holds the template styles and is the fallback source
    // for named text styles. FEditorStyle copies the shared style form's main styles when that
    // form exists, and otherwise loads its own main set.
    rvsTemplate = new TRVStyle(this);
    rvsTemplate->setObjectName(QStringLiteral("rvsTemplate"));
    rvsTemplate->LoadTemplate();
    FEditorStyle = new TRVStyle(this);
    FEditorStyle->setObjectName(QStringLiteral("rvsEditor"));
    if (RVStyleForm() != nullptr)
        FEditorStyle->Assign(*RVStyleForm()->rvsMain);
    else
        FEditorStyle->LoadMain();

    rveMain = new TDBRichTextEdit(this);
    rveMain->setObjectName(QStringLiteral("rveMain"));
    // The indent width of 24 is also the divisor ApplyList uses to turn a list style's Indent into
    // list levels.
    rveMain->document()->setIndentWidth(24);
    rveMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus given to the frame is passed on to the editor.
    setFocusProxy(rveMain);

    dlgOpen = new TkqOpenDialog(this);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgOpen->Title = QStringLiteral("插入文件中的内容");
    // Documents are stored as HTML: that, and plain text, are what can be inserted.
    dlgOpen->Filter = QStringLiteral("HTML Files(*.htm;*.html)|*.htm;*.html|Text Files - autodetect (*.txt)|*.txt");
    dlgOpen->Options = TDialogFactory::OpenOptions();
    dlgOpenPicture = new TkqOpenPictureDialog(this);
    dlgOpenPicture->setObjectName(QStringLiteral("dlgOpenPicture"));
    dlgOpenPicture->Title = QStringLiteral("Inserting Image");
    dlgOpenPicture->Filter = QStringLiteral("Graphics(*.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.jpeg;*."
                                            "png;*.gif|All(*.*)|*.*");
    dlgOpenPicture->Options = TDialogFactory::OpenOptions();
    dlgColor = new TkqColorDialog(this);
    dlgColor->setObjectName(QStringLiteral("dlgColor"));
    dlgFont = new TkqFontDialog(this);
    dlgFont->setObjectName(QStringLiteral("dlgFont"));

    GridSizePicker = new TkqGridSizePicker(this);
    // Choosing a size in the grid picker inserts a table of that size at the cursor, then returns
    // focus from the popup to the editor.
    connect(GridSizePicker, &TkqGridSizePicker::LayoutChanged, this, [this](int ARows, int ACols) {
        InsertTable(ARows, ACols);
        FocusEditor();
    });

    // The actions must exist before the toolbars and the menu, which only add them. The layout
    // below then needs tbDock, which CreateToolbars creates.
    CreateActions();
    CreateToolbars();
    CreateContextMenu();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbDock);
    layout->addWidget(rveMain, 1);

    // Both cursor moves and selection changes refresh the pending alignment and font style. Format
    // changes at the cursor refresh the font name and size boxes.
    connect(rveMain, &QTextEdit::cursorPositionChanged, this, &TkqDBRichViewEditFrame::SelectionChanged);
    connect(rveMain, &QTextEdit::selectionChanged, this, &TkqDBRichViewEditFrame::SelectionChanged);
    connect(rveMain, &QTextEdit::currentCharFormatChanged, this, &TkqDBRichViewEditFrame::CurrentFormatChanged);
    connect(rveMain, &QTextEdit::textChanged, this, &TkqDBRichViewEditFrame::UpdateActions);
    connect(rveMain, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        UpdateActions();
        pmEditor->popup(rveMain->viewport()->mapToGlobal(APos));
    });
    // A change to the clipboard re-evaluates whether Paste is enabled.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TkqDBRichViewEditFrame::UpdateActions);
    // Sets the pending fields and the action states from the document as it is at construction.
    SelectionChanged();
}

TkqDBRichViewEditFrame::~TkqDBRichViewEditFrame() = default;

QAction *TkqDBRichViewEditFrame::NewAction(const char *AName, const QString &ACaption, const QString &AIcon,
                                           const QString &AShortcut)
{
    // Each action belongs to the frame and, when it has a shortcut, uses widget-with-children
    // context. Its shortcut then works only while focus is inside this frame, so several frames in
    // one window don't compete. A theme icon stays null when the icon theme lacks the name.
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QString::fromLatin1(AName));
    if (!AIcon.isEmpty())
        action->setIcon(QIcon::fromTheme(AIcon));
    if (!AShortcut.isEmpty())
    {
        action->setShortcut(QKeySequence(AShortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(action);
    return action;
}

void TkqDBRichViewEditFrame::CreateActions()
{
    actEditCut = NewAction("actEditCut", QStringLiteral("剪切"), QStringLiteral("edit-cut"), QStringLiteral("Ctrl+X"));
    connect(actEditCut, &QAction::triggered, rveMain, &QTextEdit::cut);
    actEditCopy =
        NewAction("actEditCopy", QStringLiteral("复制"), QStringLiteral("edit-copy"), QStringLiteral("Ctrl+C"));
    connect(actEditCopy, &QAction::triggered, rveMain, &QTextEdit::copy);
    actEditPaste =
        NewAction("actEditPaste", QStringLiteral("粘贴"), QStringLiteral("edit-paste"), QStringLiteral("Ctrl+V"));
    connect(actEditPaste, &QAction::triggered, rveMain, &QTextEdit::paste);
    actEditSelectAll = NewAction("actEditSelectAll", QStringLiteral("全选"), QStringLiteral("edit-select-all"),
                                 QStringLiteral("Ctrl+A"));
    // Select all also focuses the editor and repaints its viewport.
    connect(actEditSelectAll, &QAction::triggered, this, [this] {
        rveMain->selectAll();
        FocusEditor();
        rveMain->viewport()->update();
    });
    actEditDelete =
        NewAction("actEditDelete", QStringLiteral("删除"), QStringLiteral("edit-delete"), QStringLiteral("Del"));
    // Delete removes only selected text; with no selection it changes nothing.
    connect(actEditDelete, &QAction::triggered, this, [this] {
        if (!rveMain->isReadOnly())
            rveMain->textCursor().removeSelectedText();
    });

    actInsTextFromFile =
        NewAction("actInsTextFromFile", QStringLiteral("文件中的内容"), QStringLiteral("document-open"));
    connect(actInsTextFromFile, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertTextFromFile);
    actInsPicture = NewAction("actInsPicture", QStringLiteral("图片"), QStringLiteral("insert-image"),
                              QStringLiteral("Ctrl+Shift+I"));
    connect(actInsPicture, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertPicture);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The long date and time as the Chinese desktop writes them ("2024年5月1日", "9:05:00").
    auto longDate = [](const QDateTime &ANow) { return ANow.date().toString(QStringLiteral("yyyy年M月d日")); };
    auto longTime = [](const QDateTime &ANow) { return ANow.time().toString(QStringLiteral("H:mm:ss")); };
    actInsDateTime =
        NewAction("actInsDateTime", QStringLiteral("日期和时间"), QString(), QStringLiteral("Ctrl+Shift+J"));
    // Date and time share one Now() value, so the two parts always come from the same moment.
    connect(actInsDateTime, &QAction::triggered, this, [this, longDate, longTime] {
        const QDateTime now = Now();
        InsertText(longDate(now) + QLatin1Char(' ') + longTime(now));
    });
    actInsDate = NewAction("actInsDate", QStringLiteral("日期"), QString(), QStringLiteral("Ctrl+Shift+D"));
    connect(actInsDate, &QAction::triggered, this, [this, longDate] { InsertText(longDate(Now())); });
    actInsTime = NewAction("actInsTime", QStringLiteral("时间"), QString(), QStringLiteral("Ctrl+Shift+T"));
    connect(actInsTime, &QAction::triggered, this, [this, longTime] { InsertText(longTime(Now())); });
    actInsSeparator = NewAction("actInsSeparator", QStringLiteral("分割线"), QString(), QStringLiteral("Ctrl+Shift+S"));
    // The separator is inserted as an HTML horizontal rule at the cursor.
    connect(actInsSeparator, &QAction::triggered, this, [this] {
        if (!rveMain->isReadOnly())
            rveMain->textCursor().insertHtml(QStringLiteral("<hr />"));
    });

    actFmtParaIncIndent =
        NewAction("actFmtParaIncIndent", QStringLiteral("增加缩进"), QStringLiteral("format-indent-more"));
    connect(actFmtParaIncIndent, &QAction::triggered, this, [this] { ApplyParaConversion(pcIncIndent); });
    actFmtParaDecIndent =
        NewAction("actFmtParaDecIndent", QStringLiteral("减少缩进"), QStringLiteral("format-indent-less"));
    connect(actFmtParaDecIndent, &QAction::triggered, this, [this] { ApplyParaConversion(pcDecIndent); });
    // Alignment actions are checkable. Triggering one stores its pa value in FPendingAlignment,
    // which ApplyParaConversion then maps to a Qt alignment for each selected block.
    auto alignAction = [this](const char *AName, const QString &ACaption, const QString &AIcon, int AAlignment) {
        QAction *action = NewAction(AName, ACaption, AIcon);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, AAlignment] {
            FPendingAlignment = AAlignment;
            ApplyParaConversion(pcAlignment);
        });
        return action;
    };
    actFmtParaAlignLeft =
        alignAction("actFmtParaAlignLeft", QStringLiteral("左对齐"), QStringLiteral("format-justify-left"), paLeft);
    actFmtParaAlignCenter =
        alignAction("actFmtParaAlignCenter", QStringLiteral("居中"), QStringLiteral("format-justify-center"), paCenter);
    actFmtParaAlignRight =
        alignAction("actFmtParaAlignRight", QStringLiteral("右对齐"), QStringLiteral("format-justify-right"), paRight);
    actFmtParaAlignJustify = alignAction("actFmtParaAlignJustify", QStringLiteral("两端对齐"),
                                         QStringLiteral("format-justify-fill"), paJustify);
    actFmtParaBullets =
        NewAction("actFmtParaBullets", QStringLiteral("项目符号"), QStringLiteral("format-list-unordered"));
    // ApplyList takes an index into FEditorStyle's list styles, so that list must hold at least
    // two entries.
    connect(actFmtParaBullets, &QAction::triggered, this, [this] { ApplyList(0); });
    actFmtParaNumbering =
        NewAction("actFmtParaNumbering", QStringLiteral("项目编号"), QStringLiteral("format-list-ordered"));
    connect(actFmtParaNumbering, &QAction::triggered, this, [this] { ApplyList(1); });
    actFmtRemoveList = NewAction("actFmtRemoveList", QStringLiteral("取消编号"), QStringLiteral("format-remove-node"));
    connect(actFmtRemoveList, &QAction::triggered, this, &TkqDBRichViewEditFrame::RemoveList);

    actFmtFont = NewAction("actFmtFont", QStringLiteral("字体..."), QStringLiteral("preferences-desktop-font"));
    // The font dialog starts from the character format at the cursor. Only when it is accepted is
    // the chosen font merged into the text.
    connect(actFmtFont, &QAction::triggered, this, [this] {
        dlgFont->Font = rveMain->currentCharFormat().font();
        if (dlgFont->Execute())
            ApplyTextConversion(tcFont);
    });
    // A style toggle flips one bit of FPendingFontStyle and applies the matching conversion. The
    // new state is therefore the opposite of what SelectionChanged last read at the cursor, not of
    // each selected character.
    auto styleAction = [this](const char *AName, const QString &ACaption, const QString &AIcon,
                              const QString &AShortcut, int ABit, int ACode) {
        QAction *action = NewAction(AName, ACaption, AIcon, AShortcut);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, ABit, ACode] { ToggleFontStyle(ABit, ACode); });
        return action;
    };
    actFmtBold = styleAction("actFmtBold", QStringLiteral("加粗"), QStringLiteral("format-text-bold"),
                             QStringLiteral("Ctrl+B"), fsBold, tcBold);
    actFmtItalic = styleAction("actFmtItalic", QStringLiteral("斜体"), QStringLiteral("format-text-italic"),
                               QStringLiteral("Ctrl+I"), fsItalic, tcItalic);
    actFmtUnderline = styleAction("actFmtUnderline", QStringLiteral("下划线"), QStringLiteral("format-text-underline"),
                                  QStringLiteral("Ctrl+U"), fsUnderline, tcUnderline);
    actFmtStrikeout = styleAction("actFmtStrikeout", QStringLiteral("删除线"),
                                  QStringLiteral("format-text-strikethrough"), QString(), fsStrikeOut, tcStrikeOut);
    actFmtSuperscript =
        NewAction("actFmtSuperscript", QStringLiteral("上标"), QStringLiteral("format-text-superscript"));
    actFmtSuperscript->setCheckable(true);
    connect(actFmtSuperscript, &QAction::triggered, this, [this] { ApplyTextStyle(QStringLiteral("Superscript")); });
    actFmtSubscript = NewAction("actFmtSubscript", QStringLiteral("下标"), QStringLiteral("format-text-subscript"));
    actFmtSubscript->setCheckable(true);
    connect(actFmtSubscript, &QAction::triggered, this, [this] { ApplyTextStyle(QStringLiteral("Subscript")); });
    auto growAction = [this](const char *AName, const QString &ACaption, const QString &AIcon, int ADelta) {
        QAction *action = NewAction(AName, ACaption, AIcon);
        connect(action, &QAction::triggered, this, [this, ADelta] {
            // Steps from the cursor's point size, or from the document's default font when the
            // format sets none. For example, 10.5 pt rounds to 11, so growing gives 12 and
            // shrinking gives 10. The size never goes below 1.
            const QTextCharFormat current = rveMain->currentCharFormat();
            const double size =
                current.fontPointSize() > 0 ? current.fontPointSize() : rveMain->document()->defaultFont().pointSizeF();
            FPendingFontSize = qMax(1, qRound(size) + ADelta);
            ApplyTextConversion(tcFontSize);
        });
        return action;
    };
    actFmtGrowFontByOnePt =
        growAction("actFmtGrowFontByOnePt", QStringLiteral("增大字体"), QStringLiteral("zoom-in"), 1);
    actFmtShrinkFontByOnePt =
        growAction("actFmtShrinkFontByOnePt", QStringLiteral("缩小字体"), QStringLiteral("zoom-out"), -1);
    actFmtFontColor = NewAction("actFmtFontColor", QStringLiteral("字体色"), QStringLiteral("format-text-color"));
    connect(actFmtFontColor, &QAction::triggered, this, [this] { ApplyTextConversion(tcFontColor); });
    actFmtBackColor = NewAction("actFmtBackColor", QStringLiteral("背景色"), QStringLiteral("format-fill-color"));
    connect(actFmtBackColor, &QAction::triggered, this, [this] { ApplyTextConversion(tcBackColor); });
    actFmtMoreFontColor = NewAction("actFmtMoreFontColor", QStringLiteral("更多颜色..."));
    // The dialog starts at the pending color. On accept, the choice becomes the pending color and
    // the plain font-color action is triggered to apply it.
    connect(actFmtMoreFontColor, &QAction::triggered, this, [this] {
        dlgColor->Color = FPendingFontColor;
        if (dlgColor->Execute())
        {
            FPendingFontColor = dlgColor->Color;
            actFmtFontColor->trigger();
        }
    });
    actFmtMoreBackColor = NewAction("actFmtMoreBackColor", QStringLiteral("更多颜色..."));
    // The same as the font color, for the background color.
    connect(actFmtMoreBackColor, &QAction::triggered, this, [this] {
        dlgColor->Color = FPendingBackColor;
        if (dlgColor->Execute())
        {
            FPendingBackColor = dlgColor->Color;
            actFmtBackColor->trigger();
        }
    });
    actFmtUpperCase = NewAction("actFmtUpperCase", QStringLiteral("大写"));
    connect(actFmtUpperCase, &QAction::triggered, this, [this] { ChangeCase(true); });
    actFmtLowerCase = NewAction("actFmtLowerCase", QStringLiteral("小写"));
    connect(actFmtLowerCase, &QAction::triggered, this, [this] { ChangeCase(false); });

    actTabInsertTable = NewAction("actTabInsertTable", QStringLiteral("表格"), QStringLiteral("insert-table"));
    connect(actTabInsertTable, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunInsertTable);
    actTabAddRow = NewAction("actTabAddRow", QStringLiteral("添加行"), QStringLiteral("edit-table-insert-row-below"));
    connect(actTabAddRow, &QAction::triggered, this, &TkqDBRichViewEditFrame::AddRow);
    actTabAddColumn =
        NewAction("actTabAddColumn", QStringLiteral("添加列"), QStringLiteral("edit-table-insert-column-right"));
    connect(actTabAddColumn, &QAction::triggered, this, &TkqDBRichViewEditFrame::AddColumn);
    actTabDeleteRows = NewAction("actTabDeleteRows", QStringLiteral("删除行"), QStringLiteral("edit-table-delete-row"));
    connect(actTabDeleteRows, &QAction::triggered, this, &TkqDBRichViewEditFrame::DeleteRows);
    actTabDeleteColumns =
        NewAction("actTabDeleteColumns", QStringLiteral("删除列"), QStringLiteral("edit-table-delete-column"));
    connect(actTabDeleteColumns, &QAction::triggered, this, &TkqDBRichViewEditFrame::DeleteColumns);
    actTabMergeCells =
        NewAction("actTabMergeCells", QStringLiteral("合并单元格"), QStringLiteral("edit-table-cell-merge"));
    connect(actTabMergeCells, &QAction::triggered, this, &TkqDBRichViewEditFrame::MergeCells);
    actTabUnmerge = NewAction("actTabUnmerge", QStringLiteral("取消合并"), QStringLiteral("edit-table-cell-split"));
    connect(actTabUnmerge, &QAction::triggered, this, &TkqDBRichViewEditFrame::UnmergeCells);
    actTabSplitCells = NewAction("actTabSplitCells", QStringLiteral("分割单元格"));
    connect(actTabSplitCells, &QAction::triggered, this, &TkqDBRichViewEditFrame::RunSplitCells);
    auto borderAction = [this](const char *AName, const QString &ACaption, TkqCellBorder ABorder) {
        QAction *action = NewAction(AName, ACaption);
        connect(action, &QAction::triggered, this, [this, ABorder] { ToggleCellBorder(ABorder); });
        return action;
    };
    actTabCBLeft = borderAction("actTabCBLeft", QStringLiteral("左边线"), TkqCellBorder::cbLeft);
    actTabCBRight = borderAction("actTabCBRight", QStringLiteral("右边线"), TkqCellBorder::cbRight);
    actTabCBTop = borderAction("actTabCBTop", QStringLiteral("上边线"), TkqCellBorder::cbTop);
    actTabCBBottom = borderAction("actTabCBBottom", QStringLiteral("下边线"), TkqCellBorder::cbBottom);
    actTabCBAll = NewAction("actTabCBAll", QStringLiteral("全部边线"));
    connect(actTabCBAll, &QAction::triggered, this, &TkqDBRichViewEditFrame::SetAllCellBorders);
    actTabCBNo = NewAction("actTabCBNo", QStringLiteral("无边线"));
    connect(actTabCBNo, &QAction::triggered, this, &TkqDBRichViewEditFrame::ClearCellBorders);
    auto vAlignAction = [this](const char *AName, const QString &ACaption,
                               QTextCharFormat::VerticalAlignment AAlignment) {
        QAction *action = NewAction(AName, ACaption);
        connect(action, &QAction::triggered, this, [this, AAlignment] { SetCellVerticalAlignment(AAlignment); });
        return action;
    };
    actTabAlignCellTop = vAlignAction("actTabAlignCellTop", QStringLiteral("上对齐"), QTextCharFormat::AlignTop);
    actTabAlignCellMiddle = vAlignAction("actTabAlignCellMiddle", QStringLiteral("居中"), QTextCharFormat::AlignMiddle);
    actTabAlignCellBottom =
        vAlignAction("actTabAlignCellBottom", QStringLiteral("下对齐"), QTextCharFormat::AlignBottom);
}

QMenu *TkqDBRichViewEditFrame::CreateColorMenu(bool AFontColor)
{
    // Each call builds a new menu owned by the frame. The menu has sixteen fixed colors, each
    // labelled with its hex name, followed by the matching more-colors action.
    auto *menu = new QMenu(this);
    menu->setObjectName(AFontColor ? QStringLiteral("pmFontColor") : QStringLiteral("pmBackColor"));
    static const QList<QColor> colors = {
        Qt::black,     Qt::darkGray, Qt::gray,     Qt::white, Qt::darkRed,  Qt::red,  Qt::darkYellow,  Qt::yellow,
        Qt::darkGreen, Qt::green,    Qt::darkCyan, Qt::cyan,  Qt::darkBlue, Qt::blue, Qt::darkMagenta, Qt::magenta};
    for (const QColor &color : colors)
    {
        QAction *action = menu->addAction(ColorIcon(color), color.name());
        // Choosing a swatch stores it as the pending color and triggers the plain color action, so
        // the swatch is applied and then stays as that button's color.
        connect(action, &QAction::triggered, this, [this, color, AFontColor] {
            if (AFontColor)
            {
                FPendingFontColor = color;
                actFmtFontColor->trigger();
            }
            else
            {
                FPendingBackColor = color;
                actFmtBackColor->trigger();
            }
        });
    }
    menu->addSeparator();
    menu->addAction(AFontColor ? actFmtMoreFontColor : actFmtMoreBackColor);
    return menu;
}

void TkqDBRichViewEditFrame::CreateToolbars()
{
    // tbDock stacks both toolbars, so SetToolbarVisible hides or shows them together.
    tbDock = new QWidget(this);
    tbDock->setObjectName(QStringLiteral("tbDock"));
    auto *dockLayout = new QVBoxLayout(tbDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->setSpacing(0);

    tbMain = new QToolBar(tbDock);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(16, 16));
    tbMain->addAction(actEditCut);
    tbMain->addAction(actEditCopy);
    tbMain->addAction(actEditPaste);
    tbMain->addAction(actEditDelete);
    tbMain->addSeparator();
    cbFontName = new QFontComboBox(tbMain);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setMaximumWidth(150);
    tbMain->addWidget(cbFontName);
    cbFontSize = new QComboBox(tbMain);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    // Editable, so sizes not in the list can be typed. ApplyFontSizeText parses them.
    cbFontSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cbFontSize->addItem(QString::number(size));
    cbFontSize->setMinimumContentsLength(3);
    tbMain->addWidget(cbFontSize);
    // FUpdatingToolbar is set while CurrentFormatChanged moves these boxes. Showing the cursor's
    // font therefore doesn't write it back into the text.
    connect(cbFontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &AFont) {
        if (!FUpdatingToolbar)
            ApplyFontName(AFont.family());
    });
    // Reacts when the user chooses a size rather than to each programmatic change of the edit
    // text.
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString &AText) {
        if (!FUpdatingToolbar)
            ApplyFontSizeText(AText);
    });
    tbMain->addSeparator();
    tbMain->addAction(actFmtBold);
    tbMain->addAction(actFmtItalic);
    tbMain->addAction(actFmtUnderline);
    // The button's main part triggers the action with the current pending color. Its arrow opens
    // the color menu.
    auto colorButton = [this](QAction *AAction, bool AFont) {
        auto *button = new QToolButton(tbMain);
        button->setDefaultAction(AAction);
        button->setMenu(CreateColorMenu(AFont));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        tbMain->addWidget(button);
        return button;
    };
    btnFontColor = colorButton(actFmtFontColor, true);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    btnBackColor = colorButton(actFmtBackColor, false);
    btnBackColor->setObjectName(QStringLiteral("btnBackColor"));
    tbMain->addSeparator();
    tbMain->addAction(actFmtParaAlignLeft);
    tbMain->addAction(actFmtParaAlignCenter);
    tbMain->addAction(actFmtParaAlignRight);
    tbMain->addAction(actFmtParaAlignJustify);
    tbMain->addSeparator();
    tbMain->addAction(actInsPicture);
    dockLayout->addWidget(tbMain);

    tbAdvanced = new QToolBar(tbDock);
    tbAdvanced->setObjectName(QStringLiteral("tbAdvanced"));
    tbAdvanced->setIconSize(QSize(16, 16));
    btnInsertTable = new QToolButton(tbAdvanced);
    btnInsertTable->setObjectName(QStringLiteral("btnInsertTable"));
    btnInsertTable->setIcon(QIcon::fromTheme(QStringLiteral("insert-table")));
    btnInsertTable->setText(QStringLiteral("表格"));
    btnInsertTable->setToolTip(QStringLiteral("表格"));
    connect(btnInsertTable, &QToolButton::clicked, this, &TkqDBRichViewEditFrame::ShowGridSizePicker);
    tbAdvanced->addWidget(btnInsertTable);
    tbAdvanced->addAction(actTabMergeCells);
    tbAdvanced->addAction(actTabUnmerge);
    tbAdvanced->addAction(actTabAddColumn);
    tbAdvanced->addAction(actTabAddRow);
    tbAdvanced->addAction(actTabDeleteColumns);
    tbAdvanced->addAction(actTabDeleteRows);
    auto *borders = new QMenu(this);
    borders->setObjectName(QStringLiteral("pmCellBorders"));
    borders->addActions({actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom});
    borders->addSeparator();
    borders->addActions({actTabCBAll, actTabCBNo});
    btnCellBorders = new QToolButton(tbAdvanced);
    btnCellBorders->setObjectName(QStringLiteral("btnCellBorders"));
    btnCellBorders->setText(QStringLiteral("边线"));
    btnCellBorders->setIcon(QIcon::fromTheme(QStringLiteral("border-all")));
    btnCellBorders->setMenu(borders);
    btnCellBorders->setPopupMode(QToolButton::InstantPopup);
    tbAdvanced->addWidget(btnCellBorders);
    tbAdvanced->addSeparator();
    tbAdvanced->addActions(
        {actFmtParaBullets, actFmtParaNumbering, actFmtRemoveList, actFmtParaDecIndent, actFmtParaIncIndent});
    tbAdvanced->addSeparator();
    tbAdvanced->addActions({actFmtSuperscript, actFmtSubscript, actFmtGrowFontByOnePt, actFmtShrinkFontByOnePt});
    // The advanced toolbar starts hidden; SetAdvancedEdit shows it.
    tbAdvanced->setVisible(false);
    dockLayout->addWidget(tbAdvanced);
}

void TkqDBRichViewEditFrame::CreateContextMenu()
{
    // The context menu reuses the same action objects, so its enabled and checked states always
    // match the toolbars.
    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    pmEditor->addActions({actEditCut, actEditCopy, actEditPaste});
    pmEditor->addSeparator();
    pmEditor->addAction(actEditSelectAll);
    pmEditor->addSeparator();
    QMenu *insert = pmEditor->addMenu(QStringLiteral("插入"));
    insert->setObjectName(QStringLiteral("pmInsert"));
    insert->addActions({actInsTextFromFile, actInsPicture});
    insert->addSeparator();
    insert->addActions({actInsDateTime, actInsDate, actInsTime});
    insert->addSeparator();
    insert->addAction(actInsSeparator);
    QMenu *format = pmEditor->addMenu(QStringLiteral("格式"));
    format->setObjectName(QStringLiteral("pmFormat"));
    format->addAction(actFmtFont);
    QMenu *paragraph = format->addMenu(QStringLiteral("段落"));
    paragraph->setObjectName(QStringLiteral("pmParagraph"));
    paragraph->addActions({actFmtParaAlignLeft, actFmtParaAlignCenter, actFmtParaAlignRight, actFmtParaAlignJustify});
    paragraph->addSeparator();
    paragraph->addActions({actFmtParaIncIndent, actFmtParaDecIndent});
    paragraph->addSeparator();
    paragraph->addActions({actFmtParaBullets, actFmtParaNumbering, actFmtRemoveList});
    QMenu *caseMenu = format->addMenu(QStringLiteral("大小写转化"));
    caseMenu->setObjectName(QStringLiteral("pmCase"));
    caseMenu->addActions({actFmtUpperCase, actFmtLowerCase});
    format->addSeparator();
    format->addActions({actFmtBold, actFmtItalic, actFmtUnderline, actFmtStrikeout, actFmtSuperscript, actFmtSubscript,
                        actFmtGrowFontByOnePt, actFmtShrinkFontByOnePt});
    QMenu *table = pmEditor->addMenu(QStringLiteral("表格"));
    table->setObjectName(QStringLiteral("pmTable"));
    table->addAction(actTabInsertTable);
    table->addSeparator();
    table->addActions({actTabAddRow, actTabAddColumn, actTabDeleteRows, actTabDeleteColumns});
    table->addSeparator();
    table->addActions({actTabMergeCells, actTabUnmerge, actTabSplitCells});
    QMenu *borders = table->addMenu(QStringLiteral("边线"));
    borders->setObjectName(QStringLiteral("pmTableBorders"));
    borders->addActions({actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom});
    borders->addSeparator();
    borders->addActions({actTabCBAll, actTabCBNo});
    QMenu *cellAlign = table->addMenu(QStringLiteral("对齐单元格内容"));
    cellAlign->setObjectName(QStringLiteral("pmCellAlign"));
    cellAlign->addActions({actTabAlignCellTop, actTabAlignCellMiddle, actTabAlignCellBottom});
}

void TkqDBRichViewEditFrame::SetDataSource(TDataSet *ADataSet)
{
    // Every text style is Unicode here; the super- and subscript commands need their styles.
    for (TRVTextStyle &style : FEditorStyle->TextStyles)
        style.Unicode = true;
    // A style is copied from the template only when the editor style lacks one of that name, so
    // repeated calls add no duplicates. The template must contain both styles.
    for (const QString &name : {QStringLiteral("Superscript"), QStringLiteral("Subscript")})
    {
        const int index = rvsTemplate->FindTextStyle(name);
        KQ_ASSERT(index >= 0);
        if (FEditorStyle->FindTextStyle(name) < 0)
            FEditorStyle->TextStyles << rvsTemplate->TextStyles.at(index);
    }
    // Binding to the data set comes after the style changes above.
    rveMain->SetDataSource(ADataSet);
}

void TkqDBRichViewEditFrame::SetDataField(const QString &AFieldName)
{
    rveMain->SetDataField(AFieldName);
}

void TkqDBRichViewEditFrame::SetReadOnly(bool AValue)
{
    rveMain->setReadOnly(AValue);
    UpdateActions();
}

void TkqDBRichViewEditFrame::SetAdvancedEdit(bool AValue)
{
    tbAdvanced->setVisible(AValue);
}

bool TkqDBRichViewEditFrame::AdvancedEdit() const
{
    // Uses isHidden rather than isVisible, so the answer reflects the setting even while the frame
    // itself is not shown. The same holds for ToolbarVisible.
    return !tbAdvanced->isHidden();
}

void TkqDBRichViewEditFrame::SetToolbarVisible(bool AValue)
{
    tbDock->setVisible(AValue);
}

bool TkqDBRichViewEditFrame::ToolbarVisible() const
{
    return !tbDock->isHidden();
}

void TkqDBRichViewEditFrame::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    // Passes the original focus reason on to the editor.
    rveMain->setFocus(AEvent->reason());
}

void TkqDBRichViewEditFrame::FocusEditor()
{
    // Does nothing while the frame is hidden.
    if (isVisible())
        rveMain->setFocus();
}

void TkqDBRichViewEditFrame::Warning(const QString &AText)
{
    TMessageBoxRequest request;
    request.Owner = window();
    request.Caption = ProductCaption;
    request.Text = AText;
    request.Icon = QMessageBox::Warning;
    TDialogService::MessageBox(request);
}

// ---------------------------------------------------------------------------------------------
// Formatting

void TkqDBRichViewEditFrame::ToggleFontStyle(int ABit, int ACode)
{
    // XOR flips only this bit. For example, with fsBold|fsItalic pending, toggling fsBold leaves
    // fsItalic, and the tcBold conversion then sets normal weight.
    FPendingFontStyle ^= ABit;
    ApplyTextConversion(ACode);
}

void TkqDBRichViewEditFrame::ApplyTextConversion(int ACode)
{
    if (rveMain->isReadOnly())
        return;
    // Starts empty, so the merge changes only the one property set below and keeps the rest of
    // each character's format.
    QTextCharFormat format;
    switch (ACode)
    {
    case tcStrikeOut:
        format.setFontStrikeOut(FPendingFontStyle & fsStrikeOut);
        break;
    case tcBold:
        format.setFontWeight((FPendingFontStyle & fsBold) ? QFont::Bold : QFont::Normal);
        break;
    case tcItalic:
        format.setFontItalic(FPendingFontStyle & fsItalic);
        break;
    case tcUnderline:
        format.setFontUnderline(FPendingFontStyle & fsUnderline);
        break;
    case tcFontName:
        format.setFontFamilies({FPendingFontName});
        break;
    case tcFont:
        format.setFont(dlgFont->Font);
        break;
    case tcFontSize:
        format.setFontPointSize(FPendingFontSize);
        break;
    case tcFontColor:
        format.setForeground(FPendingFontColor);
        break;
    case tcBackColor:
        format.setBackground(FPendingBackColor);
        break;
    // Unknown codes return before the document or the action states are touched.
    default:
        return;
    }
    // FConverting is held around the merge so that SelectionChanged, if the change signals it,
    // keeps the pending fields instead of re-reading them.
    FConverting = true;
    rveMain->mergeCurrentCharFormat(format);
    FConverting = false;
    UpdateActions();
}

void TkqDBRichViewEditFrame::ApplyParaConversion(int ACode)
{
    if (rveMain->isReadOnly())
        return;
    QTextCursor cursor = rveMain->textCursor();
    QTextDocument *doc = rveMain->document();
    // The changed blocks run from the one holding the selection start to the one holding its end.
    // With no selection, that is just the cursor's block.
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    FConverting = true;
    cursor.beginEditBlock();
    while (block.isValid())
    {
        QTextBlockFormat format = block.blockFormat();
        switch (ACode)
        {
        case pcAlignment: {
            // The index is FPendingAlignment clamped to 0..3. Left and right are absolute, so they
            // keep their side in right-to-left text.
            static const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute,
                                                       Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignHCenter,
                                                       Qt::AlignJustify};
            format.setAlignment(alignments[qBound(0, FPendingAlignment, 3)]);
            break;
        }
        case pcIncIndent:
            // The left margin moves by IndentStep, capped at MaxIndent on the way up and floored
            // at 0 on the way down.
            format.setLeftMargin(qMin<qreal>(MaxIndent, format.leftMargin() + IndentStep));
            break;
        case pcDecIndent:
            format.setLeftMargin(qMax<qreal>(0, format.leftMargin() - IndentStep));
            break;
        }
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(format);
        // The block is compared before advancing, so the last block is included. An invalid next
        // block ends the loop too.
        if (block == last)
            break;
        block = block.next();
    }
    // One edit block makes the whole change a single undo step.
    cursor.endEditBlock();
    FConverting = false;
    UpdateActions();
}

void TkqDBRichViewEditFrame::ApplyTextStyle(const QString &AStyleName)
{
    if (rveMain->isReadOnly())
        return;
    // The same command again on text already in that style returns it to normal text.
    const bool inStyle = TRVStyle::StyleNameOf(rveMain->currentCharFormat()) == AStyleName;
    // Going back to normal uses FEditorStyle's text style 0 with vertical alignment reset.
    // Otherwise the named style comes from FEditorStyle, or from the template when FEditorStyle
    // has no style of that name.
    int index = inStyle ? 0 : FEditorStyle->FindTextStyle(AStyleName);
    if (index < 0)
        index = rvsTemplate->FindTextStyle(AStyleName);
    KQ_ASSERT(index >= 0);
    const TRVStyle *sheet = !inStyle && FEditorStyle->FindTextStyle(AStyleName) < 0 ? rvsTemplate : FEditorStyle;
    QTextCharFormat format = sheet->TextStyleFormat(index);
    if (inStyle)
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    FConverting = true;
    rveMain->mergeCurrentCharFormat(format);
    FConverting = false;
    UpdateActions();
}

void TkqDBRichViewEditFrame::ApplyFontName(const QString &AFamily)
{
    FPendingFontName = AFamily;
    ApplyTextConversion(tcFontName);
    FocusEditor();
}

void TkqDBRichViewEditFrame::ApplyFontSizeText(const QString &AText)
{
    bool ok = false;
    // The text is trimmed and must be a positive integer. Anything else, for example "12.5", "0"
    // or "abc", falls back to 10 pt.
    const int size = AText.trimmed().toInt(&ok);
    FPendingFontSize = ok && size > 0 ? size : 10;
    ApplyTextConversion(tcFontSize);
    FocusEditor();
}

void TkqDBRichViewEditFrame::ApplyList(int AListStyle)
{
    if (rveMain->isReadOnly())
        return;
    // at() requires AListStyle to be a valid index into ListStyles.
    const TRVListStyle &style = FEditorStyle->ListStyles.at(AListStyle);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    // A plain cursor inside a list restyles that whole list in place. With a selection, or outside
    // a list, a new list is created over the selected blocks.
    if (QTextList *list = cursor.currentList(); list != nullptr && !cursor.hasSelection())
    {
        QTextListFormat format = list->format();
        format.setStyle(style.Style);
        list->setFormat(format);
    }
    else
    {
        QTextListFormat format;
        format.setStyle(style.Style);
        // List indent is counted in levels of the document's indent width. For example, a style
        // Indent of 48 with width 24 gives level 2, and anything that rounds below 1 becomes 1.
        format.setIndent(std::max(1, qRound(style.Indent / rveMain->document()->indentWidth())));
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::RemoveList()
{
    if (rveMain->isReadOnly())
        return;
    QTextCursor cursor = rveMain->textCursor();
    QTextDocument *doc = rveMain->document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    while (block.isValid())
    {
        if (QTextList *list = block.textList())
        {
            // After the block leaves its list, its own block indent is reset to 0. Blocks that are
            // not in a list are passed over unchanged.
            list->remove(block);
            QTextCursor blockCursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            blockCursor.setBlockFormat(format);
        }
        if (block == last)
            break;
        block = block.next();
    }
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::ChangeCase(bool AUpper)
{
    QTextCursor cursor = rveMain->textCursor();
    // Needs an editable editor and a selection; otherwise nothing changes.
    if (rveMain->isReadOnly() || !cursor.hasSelection())
        return;
    // Run by run, so that each keeps its format.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    // Works one character at a time. A character is replaced only if it is a letter whose case
    // mapping keeps the same length, so later positions stay valid and the loop can simply
    // advance. For example, "ß" would uppercase to "SS" and is left as it is.
    for (int pos = start; pos < end;)
    {
        QTextCursor run(rveMain->document());
        run.setPosition(pos);
        run.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QString text = run.selectedText();
        if (!text.isEmpty() && text.at(0).isLetter())
        {
            const QString changed = AUpper ? text.toUpper() : text.toLower();
            if (changed != text && changed.size() == text.size())
            {
                const QTextCharFormat format = run.charFormat();
                // The character is re-inserted with its own format, so bold, color and other
                // formatting survive the case change.
                run.insertText(changed, format);
            }
        }
        ++pos;
    }
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::InsertText(const QString &AText)
{
    if (!rveMain->isReadOnly())
        rveMain->textCursor().insertText(AText);
}

void TkqDBRichViewEditFrame::SelectionChanged()
{
    if (!FConverting)
    {
        // Centre is tested first, then justify, then right. Trailing counts as right only when it
        // is not absolute; anything else, including no alignment flag, is taken as left.
        const Qt::Alignment alignment = rveMain->textCursor().blockFormat().alignment();
        if (alignment & Qt::AlignHCenter)
            FPendingAlignment = paCenter;
        else if (alignment & Qt::AlignJustify)
            FPendingAlignment = paJustify;
        else if ((alignment & Qt::AlignRight) || ((alignment & Qt::AlignTrailing) && !(alignment & Qt::AlignAbsolute)))
            FPendingAlignment = paRight;
        else
            FPendingAlignment = paLeft;
        const QTextCharFormat format = rveMain->currentCharFormat();
        // Any weight above Normal counts as bold, so DemiBold text also shows the bold toggle as
        // checked.
        FPendingFontStyle = (format.fontWeight() > QFont::Normal ? fsBold : 0) | (format.fontItalic() ? fsItalic : 0) |
                            (format.fontUnderline() ? fsUnderline : 0) | (format.fontStrikeOut() ? fsStrikeOut : 0);
    }
    UpdateActions();
}

void TkqDBRichViewEditFrame::CurrentFormatChanged(const QTextCharFormat &AFormat)
{
    FUpdatingToolbar = true;
    const QFont font = AFormat.font();
    cbFontName->setCurrentFont(font);
    const double size = AFormat.fontPointSize() > 0 ? AFormat.fontPointSize() : font.pointSizeF();
    // The size is shown rounded: 10.5 pt shows "11". When neither the format nor the font carries
    // a point size, the text is cleared.
    cbFontSize->setEditText(size > 0 ? QString::number(qRound(size)) : QString());
    FUpdatingToolbar = false;
    const QString styleName = TRVStyle::StyleNameOf(AFormat);
    // The superscript and subscript checks follow the style name of the format at the cursor, not
    // FPendingFontStyle.
    actFmtSuperscript->setChecked(styleName == QLatin1String("Superscript"));
    actFmtSubscript->setChecked(styleName == QLatin1String("Subscript"));
}

void TkqDBRichViewEditFrame::UpdateActions()
{
    const QTextCursor cursor = rveMain->textCursor();
    const bool editable = !rveMain->isReadOnly();
    const bool selection = cursor.hasSelection();
    actEditCut->setEnabled(editable && selection);
    actEditCopy->setEnabled(selection);
    actEditDelete->setEnabled(editable && selection);
    actEditPaste->setEnabled(editable && rveMain->canPaste());
    actFmtBold->setChecked(FPendingFontStyle & fsBold);
    actFmtItalic->setChecked(FPendingFontStyle & fsItalic);
    actFmtUnderline->setChecked(FPendingFontStyle & fsUnderline);
    actFmtStrikeout->setChecked(FPendingFontStyle & fsStrikeOut);
    actFmtParaAlignLeft->setChecked(FPendingAlignment == paLeft);
    actFmtParaAlignCenter->setChecked(FPendingAlignment == paCenter);
    actFmtParaAlignRight->setChecked(FPendingAlignment == paRight);
    actFmtParaAlignJustify->setChecked(FPendingAlignment == paJustify);
    const bool inTable = CanChangeTable();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    // Table editing actions need only a cursor in a table of an editable editor.
    for (QAction *action : {actTabAddRow, actTabAddColumn, actTabDeleteRows, actTabDeleteColumns, actTabUnmerge,
                            actTabSplitCells, actTabCBLeft, actTabCBRight, actTabCBTop, actTabCBBottom, actTabCBAll,
                            actTabCBNo, actTabAlignCellTop, actTabAlignCellMiddle, actTabAlignCellBottom})
        action->setEnabled(inTable);
    // Merge also needs a cell selection covering more than one cell, for example 1 row by 2
    // columns. A cursor inside a single cell leaves merge disabled.
    actTabMergeCells->setEnabled(inTable && numRows > 0 && (numRows > 1 || numCols > 1));
    for (QAction *action : {actInsTextFromFile, actInsPicture, actInsDateTime, actInsDate, actInsTime, actInsSeparator,
                            actTabInsertTable})
        action->setEnabled(editable);
    btnInsertTable->setEnabled(editable);
}

// ---------------------------------------------------------------------------------------------
// Inserting files and pictures

void TkqDBRichViewEditFrame::RunInsertTextFromFile()
{
    if (rveMain->isReadOnly() || !dlgOpen->Execute())
        return;
    InsertTextFile(dlgOpen->FileName);
}

bool TkqDBRichViewEditFrame::InsertTextFile(const QString &AFileName)
{
    QFile file(AFileName);
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    // Only .htm, .html and .txt files are read, in any letter case. Any other suffix, or a file
    // that fails to open, gives the unsupported-format warning.
    const bool html = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    bool ok = false;
    {
        // The wait cursor is restored in the same block on both the success and the failure path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if ((html || suffix == QLatin1String("txt")) && file.open(QIODevice::ReadOnly))
        {
            const QString text = DecodeTextFile(file.readAll());
            QTextCursor cursor = rveMain->textCursor();
            if (html)
                cursor.insertFragment(
                    QTextDocumentFragment::fromHtml(TRichTextCodec::Sanitize(text), rveMain->document()));
            else
                cursor.insertText(text);
            ok = true;
        }
        QApplication::restoreOverrideCursor();
    }
    if (!ok)
        Warning(QStringLiteral("文件格式不支持！"));
    return ok;
}

void TkqDBRichViewEditFrame::RunInsertPicture()
{
    if (rveMain->isReadOnly() || !dlgOpenPicture->Execute())
        return;
    InsertPictureFile(dlgOpenPicture->FileName);
}

bool TkqDBRichViewEditFrame::InsertPictureFile(const QString &AFileName)
{
    QFile file(AFileName);
    // Both a file that can't be opened and bytes that InsertImageBytes rejects lead to the same
    // warning.
    const bool ok = file.open(QIODevice::ReadOnly) && rveMain->InsertImageBytes(file.readAll());
    if (!ok)
        Warning(QStringLiteral("不支持的图片格式！"));
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Tables

QTextTable *TkqDBRichViewEditFrame::CurrentTable() const
{
    return rveMain->textCursor().currentTable();
}

bool TkqDBRichViewEditFrame::CanChangeTable() const
{
    return CurrentTable() != nullptr && !rveMain->isReadOnly();
}

TkqDBRichViewEditFrame::TCellRange TkqDBRichViewEditFrame::SelectedCells(bool AWholeTableWhenNone) const
{
    // Outside a table the range is returned default-constructed.
    TCellRange range;
    QTextTable *table = CurrentTable();
    if (table == nullptr)
        return range;
    const QTextCursor cursor = rveMain->textCursor();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    // A cell selection yields its rectangle. Without one, the range is either the whole table or
    // the cursor's own cell with its spans. For example, a cursor in a cell merged over rows 2 and
    // 3 gives Row 2 and Rows 2.
    if (numRows > 0 && numCols > 0)
        return {firstRow, numRows, firstCol, numCols};
    if (AWholeTableWhenNone)
        return {0, table->rows(), 0, table->columns()};
    const QTextTableCell cell = table->cellAt(cursor);
    return {cell.row(), cell.rowSpan(), cell.column(), cell.columnSpan()};
}

template <class F> void TkqDBRichViewEditFrame::ForEachCell(QTextTable *ATable, const TCellRange &ARange, F AFunc)
{
    // cellAt returns a merged cell for every grid position it covers, so keying on its first
    // position visits each cell once. For example, a 3×3 range holding one 2×2 merge calls AFunc 6
    // times, not 9.
    std::set<int> seen;
    for (int r = ARange.Row; r < ARange.Row + ARange.Rows; ++r)
        for (int c = ARange.Col; c < ARange.Col + ARange.Cols; ++c)
        {
            QTextTableCell cell = ATable->cellAt(r, c);
            if (cell.isValid() && seen.insert(cell.firstPosition()).second)
                AFunc(cell);
        }
}

void TkqDBRichViewEditFrame::InsertTable(int ARows, int ACols)
{
    // Read-only editors and non-positive sizes insert nothing.
    if (rveMain->isReadOnly() || ARows <= 0 || ACols <= 0)
        return;
    QTextTableFormat format;
    // A 1-pixel collapsed border, no spacing or margin, and 2 pixels of padding inside each cell.
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Outset);
    format.setBorderBrush(palette().color(QPalette::WindowText));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setMargin(0);
    // Empty columns would otherwise shrink to nothing: the table spans the page in equal columns.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        QList<QTextLength>(ACols, QTextLength(QTextLength::PercentageLength, 100.0 / ACols)));
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(ARows, ACols, format);
    cursor.endEditBlock();
    // The cursor moves to the first cell, so typing goes into the new table.
    rveMain->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TkqDBRichViewEditFrame::RunInsertTable()
{
    if (rveMain->isReadOnly())
        return;
    TkqTableSizeForm form(this);
    if (form.ShowModal() == mrOk)
        InsertTable(form.seRowCount->value(), form.seColCount->value());
}

void TkqDBRichViewEditFrame::ShowGridSizePicker()
{
    if (rveMain->isReadOnly())
        return;
    // The picker opens 3 pixels below the bottom-left corner of the table button.
    GridSizePicker->Popup(btnInsertTable->mapToGlobal(QPoint(0, btnInsertTable->height() + 3)));
}

void TkqDBRichViewEditFrame::AddRow()
{
    if (!CanChangeTable())
        return;
    const TCellRange range = SelectedCells(false);
    // The new row goes below the last row of the selection, or of the cursor cell's row span.
    CurrentTable()->insertRows(range.Row + range.Rows, 1);
}

void TkqDBRichViewEditFrame::AddColumn()
{
    if (!CanChangeTable())
        return;
    const TCellRange range = SelectedCells(false);
    // The new column goes right of the selection or cell span. Widths are then re-shared, so 3
    // equal columns become 4 at 25% each.
    CurrentTable()->insertColumns(range.Col + range.Cols, 1);
    EqualizeColumns(CurrentTable());
}

void TkqDBRichViewEditFrame::DeleteRows()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(false);
    // A table keeps at least one row: deleting them all is refused.
    if (range.Rows >= table->rows())
        return;
    table->removeRows(range.Row, range.Rows);
}

void TkqDBRichViewEditFrame::DeleteColumns()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(false);
    // As with rows: deleting every column is refused. The remaining columns are re-shared equally.
    if (range.Cols >= table->columns())
        return;
    table->removeColumns(range.Col, range.Cols);
    EqualizeColumns(table);
}

void TkqDBRichViewEditFrame::MergeCells()
{
    if (!CanChangeTable())
        return;
    // Merges the cells selected by the editor's cursor into one.
    CurrentTable()->mergeCells(rveMain->textCursor());
}

void TkqDBRichViewEditFrame::UnmergeCells()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(false);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    QList<QPoint> merged;
    // Spanning cells are collected first and split afterwards, so splitting doesn't change the
    // cells ForEachCell is still walking.
    ForEachCell(table, range, [&merged](QTextTableCell &ACell) {
        if (ACell.rowSpan() > 1 || ACell.columnSpan() > 1)
            merged << QPoint(ACell.column(), ACell.row());
    });
    for (const QPoint &cell : std::as_const(merged))
        table->splitCell(cell.y(), cell.x(), 1, 1);
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::SplitCells(int ARows, int ACols, bool AMergeFirst)
{
    if (!CanChangeTable() || ARows <= 0 || ACols <= 0)
        return;
    QTextTable *table = CurrentTable();
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    int firstRow = -1, numRows = -1, firstCol = -1, numCols = -1;
    cursor.selectedTableCells(&firstRow, &numRows, &firstCol, &numCols);
    // With AMergeFirst and a cell selection, the selection is merged into one cell first. The
    // target is then the top-left cell of the selection or the cursor's cell.
    if (AMergeFirst && numRows > 0)
        table->mergeCells(cursor);
    const TCellRange range = SelectedCells(false);
    const int row0 = range.Row;
    const int col0 = range.Col;
    const QTextTableCell target = table->cellAt(row0, col0);
    const int rowSpan = target.rowSpan();
    const int colSpan = target.columnSpan();
    // More pieces than the cell spans: new columns (rows) are added after it, and the other
    // cells alongside are widened (heightened) over them so that only this cell is divided.
    if (ACols > colSpan)
    {
        const int extra = ACols - colSpan;
        const int edge = col0 + colSpan;
        table->insertColumns(edge, extra);
        // Walks every row outside the target's span, jumping past the span in one step. A cell
        // that ended at the old edge is widened over the new columns. For example, splitting a 1×1
        // cell at column 1 into 3 inserts 2 columns at 2, and each other row's cell at column 1
        // gets a span of 3.
        for (int r = 0; r < table->rows();)
        {
            if (r >= row0 && r < row0 + rowSpan)
            {
                r = row0 + rowSpan;
                continue;
            }
            const QTextTableCell cell = table->cellAt(r, edge - 1);
            if (cell.column() + cell.columnSpan() == edge)
                table->mergeCells(cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan() + extra);
            // The step goes by the cell's row span, so a cell covering several rows is widened
            // only once.
            r = cell.row() + cell.rowSpan();
        }
    }
    // Column widths are re-shared even when no column was added.
    EqualizeColumns(table);
    // The number of columns the target area covers, whether or not new columns were added.
    const int width = std::max(ACols, colSpan);
    if (ARows > rowSpan)
    {
        const int extra = ARows - rowSpan;
        const int edge = row0 + rowSpan;
        table->insertRows(edge, extra);
        for (int c = 0; c < table->columns();)
        {
            // Skips the target area's columns, so only the cells beside it are extended down over
            // the new rows.
            if (c >= col0 && c < col0 + width)
            {
                c = col0 + width;
                continue;
            }
            const QTextTableCell cell = table->cellAt(edge - 1, c);
            if (cell.row() + cell.rowSpan() == edge)
                table->mergeCells(cell.row(), cell.column(), cell.rowSpan() + extra, cell.columnSpan());
            c = cell.column() + cell.columnSpan();
        }
    }
    const int height = std::max(ARows, rowSpan);
    // Now the area is height x width single cells once the original is undone; group them evenly.
    table->splitCell(row0, col0, 1, 1);
    int r = row0;
    for (int i = 0; i < ARows; ++i)
    {
        // Rows and columns are shared as evenly as possible, with earlier pieces taking the
        // remainder. For example, height 5 in 2 rows gives 3 then 2, and width 4 in 3 columns
        // gives 2, 1, 1. A 1×1 piece needs no merge.
        const int rows = height / ARows + (i < height % ARows ? 1 : 0);
        int c = col0;
        for (int j = 0; j < ACols; ++j)
        {
            const int cols = width / ACols + (j < width % ACols ? 1 : 0);
            if (rows > 1 || cols > 1)
                table->mergeCells(r, c, rows, cols);
            c += cols;
        }
        r += rows;
    }
    cursor.endEditBlock();
    // The cursor moves to the first piece after the single undo step closes.
    rveMain->setTextCursor(table->cellAt(row0, col0).firstCursorPosition());
}

void TkqDBRichViewEditFrame::RunSplitCells()
{
    if (!CanChangeTable())
        return;
    TkqSplitCellsForm form(this);
    if (form.ShowModal() == mrOk)
        SplitCells(form.seRowCount->value(), form.seColCount->value(), form.cbMergeBefore->isChecked());
}

bool TkqDBRichViewEditFrame::CellBorderOn(QTextTable *ATable, int ARow, int AColumn, TkqCellBorder ABorder)
{
    const QTextTableCellFormat format = ATable->cellAt(ARow, AColumn).format().toTableCellFormat();
    const TBorderProps props = BorderProps(ABorder);
    // A cell without a border of its own shows the table's.
    if (!format.hasProperty(props.Width))
        return ATable->format().border() > 0 && ATable->format().borderStyle() != QTextFrameFormat::BorderStyle_None;
    // A cell's own border counts only when it is wider than 0 and its style is not none.
    return format.doubleProperty(props.Width) > 0 &&
           format.intProperty(props.Style) != int(QTextFrameFormat::BorderStyle_None);
}

void TkqDBRichViewEditFrame::ToggleCellBorder(TkqCellBorder ABorder)
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    // The new state is the opposite of the first cell's side, applied to every cell in the range,
    // so mixed cells all end up the same. With no cell selection the range is the whole table.
    const bool on = !CellBorderOn(table, range.Row, range.Col, ABorder);
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        SetBorder(format, ABorder, on, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::SetAllCellBorders()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    // All four sides of the first cell are tested. If all are on, every side is turned off;
    // otherwise every side is turned on.
    bool allOn = true;
    for (TkqCellBorder border : AllBorders)
        allOn = allOn && CellBorderOn(table, range.Row, range.Col, border);
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        for (TkqCellBorder border : AllBorders)
            SetBorder(format, border, !allOn, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::ClearCellBorders()
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    const TCellRange range = SelectedCells(true);
    // Writes explicit zero-width borders, so the cells also stop showing the table's own border.
    const QColor color = palette().color(QPalette::WindowText);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        for (TkqCellBorder border : AllBorders)
            SetBorder(format, border, false, color);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}

void TkqDBRichViewEditFrame::SetCellVerticalAlignment(QTextCharFormat::VerticalAlignment AAlignment)
{
    if (!CanChangeTable())
        return;
    QTextTable *table = CurrentTable();
    // With no cell selection, every cell of the table is aligned.
    const TCellRange range = SelectedCells(true);
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachCell(table, range, [&](QTextTableCell &ACell) {
        QTextTableCellFormat format = ACell.format().toTableCellFormat();
        format.setVerticalAlignment(AAlignment);
        ACell.setFormat(format);
    });
    cursor.endEditBlock();
}
