/*
 * Qt Test cases for the rich-text editor frame and its helpers: character and paragraph commands,
 * tables (merge, split, borders, Tab navigation), pictures and text or RTF files inserted from
 * disk, the face palette and face image list, the grid-size picker, the read-only state, and
 * storing a document in a data column and reading it back. Helpers in the anonymous namespace
 * select text or cells, read the format at a position, count embedded images and build one sample
 * document that the storage round trip and the screenshot both use. initTestCase creates the style
 * form before the first test and cleanupTestCase frees it after the last. Dialogs are answered
 * through a scripted dialog service, so no test waits for a user.
 */
#include "KqTest.h"
#include "platform/system/Clock.h"

#include "platform/system/DialogService.h"
#include "foundation/richtext/RVStyleFrm.h"
#include "platform/widgets/RichTextCodec.h"
#include "TestDomain.h"
#include "foundation/richtext/kqDBRichViewEdit.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/richtext/kqGridSizePicker.h"
#include "foundation/richtext/kqSplitCellsFrm.h"
#include "foundation/richtext/kqTableSizeFrm.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>
#include <QComboBox>
#include <QFontComboBox>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace TestDomain;

namespace
{
// A 48 x 32 picture in one colour with a yellow square, so it is not uniform; the picture tests
// check that decoding an embedded copy gives back 48 x 32.
QImage SampleImage()
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(8, 8, 16, 16, Qt::yellow);
    return image;
}

QString SamplePng()
{
    // Saves the sample picture as PNG under a new temporary name and returns that path for the
    // insert commands.
    const QString name = KqTest::NewTempFileName(QStringLiteral(".png"));
    SampleImage().save(name, "PNG");
    return name;
}

// Selects from the start of one cell to the start of another (a cell selection).
void SelectCells(QTextEdit *AEdit, QTextTable *ATable, int ARow1, int ACol1, int ARow2, int ACol2)
{
    // The end is the other cell's first position, so the rectangle from (ARow1, ACol1) to (ARow2,
    // ACol2) is selected, both corners included: 0,1 to 1,2 merges into a cell spanning two rows
    // and two columns.
    QTextCursor cursor = ATable->cellAt(ARow1, ACol1).firstCursorPosition();
    cursor.setPosition(ATable->cellAt(ARow2, ACol2).firstPosition(), QTextCursor::KeepAnchor);
    AEdit->setTextCursor(cursor);
}

void SelectText(QTextEdit *AEdit, int AStart, int AEnd)
{
    // The anchor stays at AStart and the position moves to AEnd, so AEnd may be less than AStart.
    QTextCursor cursor(AEdit->document());
    cursor.setPosition(AStart);
    cursor.setPosition(AEnd, QTextCursor::KeepAnchor);
    AEdit->setTextCursor(cursor);
}

QTextCharFormat FormatAt(QTextDocument *ADoc, int APos)
{
    QTextCursor cursor(ADoc);
    // A cursor's charFormat is the format of the character before it, so the cursor goes to APos +
    // 1 to read the character at APos; FormatAt(doc, 0) reads the first character.
    cursor.setPosition(APos + 1);
    return cursor.charFormat();
}

// A document with Chinese text, a 3 x 4 table with a merged cell, and a picture.
void FillSampleDocument(TkqDBRichViewEditFrame &AFrame)
{
    // The sample ends with a bold opening, a 3 x 4 table with a merged 2 x 2 block, a picture and
    // face 28; the storage round trip checks all of these.
    QTextEdit *edit = AFrame.rveMain;
    edit->insertPlainText(QStringLiteral("今天天气很好，我们去公园散步。"));
    // Only the first two characters are made bold.
    SelectText(edit, 0, 2);
    AFrame.actFmtBold->trigger();
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    // A new block keeps the table out of the opening paragraph.
    edit->textCursor().insertBlock();
    AFrame.InsertTable(3, 4);
    QTextTable *table = AFrame.CurrentTable();
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("姓名"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("电话"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("张三"));
    table->cellAt(2, 3).firstCursorPosition().insertText(QStringLiteral("备注"));
    // Cells 1,1 to 2,2 merge into one cell spanning two rows and two columns.
    SelectCells(edit, table, 1, 1, 2, 2);
    AFrame.actTabMergeCells->trigger();
    edit->setTextCursor(table->lastCursorPosition());
    // end was placed before the table and its text were added, so it is moved to End again before
    // the picture goes in.
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    edit->textCursor().insertText(QStringLiteral("照片："));
    // The check returns from this helper if the insert fails, and the calling test still records
    // the failure.
    QVERIFY(AFrame.InsertPictureFile(SamplePng()));
    // The face button inserts the face set here; the round trip reads face 28 at the end of the
    // document.
    AFrame.SetFaceIndex(28);
    AFrame.actInsFace->trigger();
}

int ImageCount(QTextDocument *ADoc)
{
    // Counts characters, not fragments: a run of equal image characters forms one fragment, so its
    // length is added.
    int count = 0;
    for (QTextBlock block = ADoc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                count += it.fragment().length(); // equal neighbours share one fragment
    // Blocks inside tables are walked by begin()/next() too.
    return count;
}

// An editor frame alone in a shown window.
struct TShownFrame
{
    // Window is declared before Frame, so it is built first and can be the frame's parent; the
    // frame is deleted with the window.
    QWidget Window;
    TkqDBRichViewEditFrame *Frame = new TkqDBRichViewEditFrame(&Window);
    TShownFrame()
    {
        (new QVBoxLayout(&Window))->addWidget(Frame);
        Window.show();
    }
};
} // namespace

class TestKqDBRichViewEdit : public QObject
{
    Q_OBJECT

private slots:
    // The style form exists for the whole run: created before the first test and freed after the
    // last.
    void initTestCase()
    {
        CreateRVStyleForm();
    }
    void cleanupTestCase()
    {
        FreeRVStyleForm();
    }

    // The selection runs from 1 to 4, so characters 1, 2 and 3 become bold and 0, 4 and 5 stay
    // normal.
    void BoldAppliesToTheSelectedRangeOnly()
    {
        TkqDBRichViewEditFrame frame;
        frame.rveMain->setPlainText(QStringLiteral("一二三四五六"));
        SelectText(frame.rveMain, 1, 4);
        frame.actFmtBold->trigger();
        QVERIFY(frame.actFmtBold->isChecked());
        // FormatAt reads character i, so each position is checked against its place in the
        // selection.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(FormatAt(frame.rveMain->document(), i).fontWeight() == QFont::Bold, i >= 1 && i < 4);
        // The same command again clears it.
        SelectText(frame.rveMain, 1, 4);
        frame.actFmtBold->trigger();
        QVERIFY(!frame.actFmtBold->isChecked());
        QVERIFY(FormatAt(frame.rveMain->document(), 2).fontWeight() != QFont::Bold);
    }

    // Three runs of two characters each: red at 0–1, blue italic at 2–3 and red at 4–5.
    void BoldOnMixedRunsKeepsEachRunsOwnFormat()
    {
        TkqDBRichViewEditFrame frame;
        QTextCursor cursor(frame.rveMain->document());
        QTextCharFormat red;
        red.setForeground(Qt::red);
        QTextCharFormat blue;
        blue.setForeground(Qt::blue);
        blue.setFontItalic(true);
        cursor.insertText(QStringLiteral("红色"), red);
        cursor.insertText(QStringLiteral("蓝色"), blue);
        cursor.insertText(QStringLiteral("红色"), red);
        // The selection covers all six characters, so bolding must merge into each run's own
        // format, not replace it.
        SelectText(frame.rveMain, 0, 6);
        frame.actFmtBold->trigger();
        QTextDocument *doc = frame.rveMain->document();
        QCOMPARE(FormatAt(doc, 0).foreground().color(), QColor(Qt::red));
        QCOMPARE(FormatAt(doc, 2).foreground().color(), QColor(Qt::blue));
        QVERIFY(FormatAt(doc, 2).fontItalic());
        QVERIFY(!FormatAt(doc, 0).fontItalic());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(FormatAt(doc, i).fontWeight(), int(QFont::Bold));
        // The two red runs share one bold twin instead of each adding its own format.
        QCOMPARE(FormatAt(doc, 0).objectIndex(), FormatAt(doc, 5).objectIndex());
        // The block still has three fragments, and the two red ones share one format index.
        const QTextBlock block = doc->begin();
        QList<int> formats;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats << it.fragment().charFormatIndex();
        QCOMPARE(formats.size(), 3);
        QCOMPARE(formats.first(), formats.last());
    }

    // Sizes set from text: 2 points, two shrinks to 1 (the second has no effect), one grow back to
    // 2, and text that is not a number sets 10.
    void FontCommands()
    {
        TkqDBRichViewEditFrame frame;
        frame.rveMain->setPlainText(QStringLiteral("字体大小"));
        SelectText(frame.rveMain, 0, 4);
        frame.ApplyFontSizeText(QStringLiteral("2"));
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).fontPointSize(), 2.0);
        frame.actFmtShrinkFontByOnePt->trigger();
        frame.actFmtShrinkFontByOnePt->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).fontPointSize(), 1.0);
        frame.actFmtGrowFontByOnePt->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).fontPointSize(), 2.0);
        frame.ApplyFontSizeText(QStringLiteral("abc"));
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).fontPointSize(), 10.0);

        frame.ApplyFontName(QStringLiteral("DejaVu Serif"));
        QCOMPARE(FormatAt(frame.rveMain->document(), 0).fontFamilies().toStringList().value(0),
                 QStringLiteral("DejaVu Serif"));

        // The scripted service answers the colour and font dialogs opened by the commands below.
        TScriptedDialogService dialogs;
        dialogs.Install();
        dialogs.AnswerColorDialog(QColor(10, 20, 30));
        frame.actFmtMoreFontColor->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 2).foreground().color(), QColor(10, 20, 30));
        // The colour chosen in the dialog is also kept as the pending font colour.
        QCOMPARE(frame.PendingFontColor(), QColor(10, 20, 30));
        // The plain background command applies the pending colour without opening a dialog.
        frame.SetPendingBackColor(Qt::yellow);
        frame.actFmtBackColor->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 2).background().color(), QColor(Qt::yellow));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(15);
        font.setItalic(true);
        // The font dialog's answer sets size and italic at once.
        dialogs.AnswerFontDialog(font);
        frame.actFmtFont->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 3).fontPointSize(), 15.0);
        QVERIFY(FormatAt(frame.rveMain->document(), 3).fontItalic());
        // A cancelled dialog changes nothing.
        frame.actFmtMoreBackColor->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 2).background().color(), QColor(Qt::yellow));
        // Both colour dialogs count, the answered font colour and the unanswered background
        // colour.
        QCOMPARE(dialogs.ColorDialogs, 2);
    }

    // The font boxes show the font of the text at the caret of each row shown, bold and italic too,
    // before the caret has moved.
    void TheToolbarShowsTheFontOfEachRowShown()
    {
        // A data set with one blob column holding two HTML rows: 20 point bold and 12 point
        // italic.
        TDataSet dataSet;
        TFieldDef body;
        body.Name = QStringLiteral("C_Body");
        body.DataType = TFieldType::ftBlob;
        dataSet.SetFieldDefs({body});
        for (const char *html :
             {"<html><body><p><span style=\"font-size:20pt; font-weight:700;\">大字</span></p></body></html>",
              "<html><body><p><span style=\"font-size:12pt; font-style:italic;\">小字</span></p></body></html>"})
        {
            dataSet.Append();
            dataSet.FieldByName(QStringLiteral("C_Body"))->SetAsBytes(html);
            dataSet.Post();
        }
        // A shown, active window lets the focus moves below take effect.
        TShownFrame shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.Window));
        TkqDBRichViewEditFrame &frame = *shown.Frame;
        // The editor's own font is read before any row is bound; empty pages show it again later.
        const QFont empty = frame.rveMain->currentCharFormat().font();
        QCOMPARE(frame.cbFontSize->currentText(), QString::number(qRound(empty.pointSizeF())));
        QCOMPARE(frame.cbFontName->currentFont().family(), QFontInfo(empty).family());
        // Binding source and field shows the current row at once; First and Next then switch rows.
        frame.SetDataSource(&dataSet);
        frame.SetDataField(QStringLiteral("C_Body"));
        dataSet.First();
        QCOMPARE(frame.rveMain->toPlainText(), QStringLiteral("大字"));
        QCOMPARE(frame.cbFontSize->currentText(), QStringLiteral("20"));
        QVERIFY(frame.actFmtBold->isChecked());
        QVERIFY(!frame.actFmtItalic->isChecked());
        dataSet.Next();
        QCOMPARE(frame.rveMain->toPlainText(), QStringLiteral("小字"));
        QCOMPARE(frame.cbFontSize->currentText(), QStringLiteral("12"));
        QVERIFY(!frame.actFmtBold->isChecked());
        QVERIFY(frame.actFmtItalic->isChecked());
        // Passing through the boxes chooses nothing: the row is not edited.
        SelectText(frame.rveMain, 0, 1);
        // Giving each font box the focus and then taking it away must not put the data set into
        // edit state.
        for (QWidget *box : {static_cast<QWidget *>(frame.cbFontName), static_cast<QWidget *>(frame.cbFontSize)})
        {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
        }
        frame.rveMain->setFocus();
        QTRY_VERIFY(frame.rveMain->hasFocus());
        QCOMPARE(dataSet.State(), TDataSetState::dsBrowse);
        // Append starts a new row, so the editor is empty and the boxes go back to the editor's
        // own font.
        dataSet.Append(); // a new row: an empty page in the editor's own font
        QVERIFY(frame.rveMain->toPlainText().isEmpty());
        QCOMPARE(frame.cbFontSize->currentText(), QString::number(qRound(empty.pointSizeF())));
        QVERIFY(!frame.actFmtItalic->isChecked());
    }

    void SuperscriptTogglesBackToNormalText()
    {
        TkqDBRichViewEditFrame frame;
        TDataSet dataSet;
        frame.SetDataSource(&dataSet); // completes the editor's style sheet with the template's styles
        QVERIFY(frame.EditorStyle()->FindTextStyle(QStringLiteral("Superscript")) >= 0);
        QVERIFY(frame.EditorStyle()->FindTextStyle(QStringLiteral("Subscript")) >= 0);
        // Character 1 of "x2" is the one made superscript and then subscript.
        frame.rveMain->setPlainText(QStringLiteral("x2"));
        SelectText(frame.rveMain, 1, 2);
        frame.actFmtSuperscript->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QVERIFY(frame.actFmtSuperscript->isChecked());
        // A second trigger toggles superscript off, so the character is back to the "Normal text"
        // style, not just unaligned.
        frame.actFmtSuperscript->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(TRVStyle::StyleNameOf(FormatAt(frame.rveMain->document(), 1)), QStringLiteral("Normal text"));
        // Subscript replaces superscript, so the superscript action is no longer checked.
        frame.actFmtSubscript->trigger();
        QCOMPARE(FormatAt(frame.rveMain->document(), 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
        QVERIFY(!frame.actFmtSuperscript->isChecked());
    }

    void IndentStopsAtItsLimits()
    {
        TkqDBRichViewEditFrame frame;
        frame.rveMain->setPlainText(QStringLiteral("第一段\n第二段\n第三段"));
        SelectText(frame.rveMain, 0, 5); // the first two paragraphs
        // Each increase adds 20 (one decrease goes from 200 to 180), and margins stop at 200, so
        // 12 presses end at 200.
        for (int i = 0; i < 12; ++i)
            frame.actFmtParaIncIndent->trigger();
        QTextDocument *doc = frame.rveMain->document();
        QCOMPARE(doc->findBlockByNumber(0).blockFormat().leftMargin(), 200.0);
        QCOMPARE(doc->findBlockByNumber(1).blockFormat().leftMargin(), 200.0);
        QCOMPARE(doc->findBlockByNumber(2).blockFormat().leftMargin(), 0.0);
        // The third paragraph is outside the selection and keeps a zero margin throughout.
        frame.actFmtParaDecIndent->trigger();
        QCOMPARE(doc->findBlockByNumber(0).blockFormat().leftMargin(), 180.0);
        // Thirteen decreases from 200 stop at 0, not below.
        for (int i = 0; i < 12; ++i)
            frame.actFmtParaDecIndent->trigger();
        QCOMPARE(doc->findBlockByNumber(1).blockFormat().leftMargin(), 0.0);
    }

    void AlignmentAndLists()
    {
        TkqDBRichViewEditFrame frame;
        frame.rveMain->setPlainText(QStringLiteral("甲\n乙\n丙"));
        // In "甲\n乙\n丙" the blocks start at 0, 2 and 4, so 0–3 covers the first two paragraphs.
        SelectText(frame.rveMain, 0, 3);
        frame.actFmtParaAlignCenter->trigger();
        QTextDocument *doc = frame.rveMain->document();
        QVERIFY(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(!(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHCenter));
        QVERIFY(frame.actFmtParaAlignCenter->isChecked());
        SelectText(frame.rveMain, 4, 4); // caret in the third paragraph
        QCOMPARE(frame.PendingAlignment(), int(TkqDBRichViewEditFrame::paLeft));
        QVERIFY(frame.actFmtParaAlignLeft->isChecked());
        frame.actFmtParaAlignRight->trigger();
        QVERIFY(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignRight);

        // 0–5 covers all three paragraphs, which form one bulleted list of three items.
        SelectText(frame.rveMain, 0, 5);
        frame.actFmtParaBullets->trigger();
        QTextList *list = doc->findBlockByNumber(0).textList();
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
        // The caret at 2 lies in the second paragraph, so numbering changes the list holding it.
        SelectText(frame.rveMain, 2, 2);
        frame.actFmtParaNumbering->trigger();
        QCOMPARE(doc->findBlockByNumber(1).textList()->format().style(), QTextListFormat::ListDecimal);
        // Removing the list over all three blocks leaves none of them in a list.
        SelectText(frame.rveMain, 0, 5);
        frame.actFmtRemoveList->trigger();
        for (int i = 0; i < 3; ++i)
            QVERIFY(doc->findBlockByNumber(i).textList() == nullptr);
    }

    void InsertDateTimeAndSeparator()
    {
        TkqDBRichViewEditFrame frame;
        // The mock clock fixes the time the insert commands read, so the expected text is exact.
        TMockClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7)));
        frame.actInsDateTime->trigger();
        QCOMPARE(frame.rveMain->toPlainText(), QStringLiteral("2024年5月1日 9:05:07"));
        frame.rveMain->clear();
        // The date and time commands each insert their part; back to back they leave no space
        // between, unlike the combined command.
        frame.actInsDate->trigger();
        frame.actInsTime->trigger();
        QCOMPARE(frame.rveMain->toPlainText(), QStringLiteral("2024年5月1日9:05:07"));
        // The separator shows as a block with a horizontal ruler, found by walking every block.
        frame.actInsSeparator->trigger();
        bool ruler = false;
        for (QTextBlock b = frame.rveMain->document()->begin(); b.isValid(); b = b.next())
            ruler = ruler || b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        QVERIFY(ruler);
    }

    void InsertPictureAndBadFiles()
    {
        TkqDBRichViewEditFrame frame;
        TScriptedDialogService dialogs;
        dialogs.Install();
        // The queued file answer is taken by the picture command's file dialog.
        dialogs.AnswerFileDialog(SamplePng());
        frame.actInsPicture->trigger();
        QCOMPARE(dialogs.FileDialogs.size(), 1);
        QCOMPARE(dialogs.FileDialogs.first().Caption, QStringLiteral("插入图片"));
        // The first section of the filter, before the first '|', is the description with its
        // patterns.
        QCOMPARE(dialogs.FileDialogs.first().Filter.section(QLatin1Char('|'), 0, 0),
                 QStringLiteral("图片文件(*.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif)"));
        QCOMPARE(ImageCount(frame.rveMain->document()), 1);
        const QTextCharFormat format = FormatAt(frame.rveMain->document(), 0);
        // The picture is embedded in the image name, and decoding gives back the full 48 x 32.
        QVERIFY(TRichTextCodec::IsEmbeddedImage(format.toImageFormat().name()));
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(format.toImageFormat().name()).size(), QSize(48, 32));

        // A .jpg file that holds text, to check refusals.
        const QString bad = KqTest::NewTempFileName(QStringLiteral(".jpg"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const QString before = frame.rveMain->toHtml();
        // The picture insert is refused with one warning and leaves the HTML unchanged.
        QVERIFY(!frame.InsertPictureFile(bad));
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.first().Text, QStringLiteral("不支持的图片格式！"));
        QCOMPARE(dialogs.MessageBoxes.first().Icon, QMessageBox::Warning);
        QCOMPARE(frame.rveMain->toHtml(), before);

        // The text-file insert refuses the same file with a message of its own.
        QVERIFY(!frame.InsertTextFile(bad));
        QCOMPARE(dialogs.MessageBoxes.last().Text, QStringLiteral("文件格式不支持！"));
    }

    // A word processor's file (RTF) goes in at the caret with its formats, and is stored with them;
    // a file that is no readable RTF leaves the text as it was and says so.
    void InsertRtfFile()
    {
        TkqDBRichViewEditFrame frame;
        TScriptedDialogService dialogs;
        dialogs.Install();
        frame.rveMain->setPlainText(QStringLiteral("前后"));
        QTextCursor caret = frame.rveMain->textCursor();
        // The caret is placed between the two characters, so the RTF goes in at 1; the text must
        // start with the first and end with the second.
        caret.setPosition(1);
        frame.rveMain->setTextCursor(caret);
        dialogs.AnswerFileDialog(KqTest::FixturePath(QStringLiteral("rtf/wordpad-gbk.rtf")));
        // The text-file command opens one file dialog whose filter has an RTF entry; no message
        // box appears and no override cursor is left.
        frame.actInsTextFromFile->trigger();
        QCOMPARE(dialogs.FileDialogs.size(), 1);
        QVERIFY(dialogs.FileDialogs.first().Filter.contains(QStringLiteral("|RTF文件(*.rtf)|*.rtf|")));
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        const QString text = frame.rveMain->toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("前中文备忘 Bold, italic")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("back\\slash {braces}后")), qPrintable(text));

        // The document goes through the HTML codec, as when it is stored, before formats are
        // checked.
        TRichTextDocument stored;
        TRichTextCodec::FromHtml(&stored, TRichTextCodec::ToHtml(frame.rveMain->document()));
        // selectionEnd is just past the match, so the match's last character is at selectionEnd -
        // 1.
        const int bold = stored.find(QStringLiteral("Bold"), 0, QTextDocument::FindCaseSensitively).selectionEnd();
        QCOMPARE(FormatAt(&stored, bold - 1).fontWeight(), int(QFont::Bold));
        const int heading = stored.find(QStringLiteral("红色标题")).selectionEnd();
        QCOMPARE(FormatAt(&stored, heading - 1).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatAt(&stored, heading - 1).fontPointSize(), 16.0);

        // Each bad file gets its own warning; the list is cleared at the end of every pass, so
        // size 1 counts only that pass.
        for (const char *name : {"truncated.rtf", "plain-text.rtf"})
        {
            const QString before = frame.rveMain->toHtml();
            QVERIFY(!frame.InsertTextFile(KqTest::FixturePath(QStringLiteral("rtf/") + QLatin1String(name))));
            QCOMPARE(dialogs.MessageBoxes.size(), 1);
            QCOMPARE(dialogs.MessageBoxes.last().Text, QStringLiteral("文件格式不支持！"));
            QCOMPARE(dialogs.MessageBoxes.last().Icon, QMessageBox::Warning);
            QCOMPARE(frame.rveMain->toHtml(), before);
            QVERIFY(QApplication::overrideCursor() == nullptr);
            dialogs.MessageBoxes.clear();
        }
    }

    // A screenshot pasted into a narrow editor is shown as wide as the editor, in proportion; the
    // embedded picture keeps every pixel. A small picture keeps its own size.
    void PastedPictureIsFittedToTheEditorWidth_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("wider than the editor") << QSize(1600, 800) << true;
        QTest::newRow("small") << QSize(48, 32) << false;
    }
    void PastedPictureIsFittedToTheEditorWidth()
    {
        // Rows: 1600 x 800, wider than the editor, and 48 x 32, smaller.
        QFETCH(QSize, pictureSize);
        QFETCH(bool, fitted);
        TkqDBRichViewEditFrame frame;
        frame.resize(400, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // A one-colour picture is enough; only its sizes are checked.
        QImage picture(pictureSize, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto *data = new QMimeData;
        data->setImageData(picture);
        QApplication::clipboard()->setMimeData(data);
        frame.rveMain->paste();
        QCOMPARE(ImageCount(frame.rveMain->document()), 1);
        const QTextImageFormat format = FormatAt(frame.rveMain->document(), 0).toImageFormat();
        // The viewport width is the room the pasted picture is fitted to.
        const qreal available = frame.rveMain->viewport()->width();
        if (fitted)
        {
            QVERIFY2(format.width() <= available && format.width() > available / 2,
                     qPrintable(QStringLiteral("%1 in %2").arg(format.width()).arg(available)));
            // 1600 x 800 is 2 : 1, so a fitted width is twice the fitted height.
            QCOMPARE(qRound(format.height() * 2), qRound(format.width()));
        }
        else
        {
            // A small picture is shown at its own 48 x 32.
            QCOMPARE(format.width(), qreal(pictureSize.width()));
            QCOMPARE(format.height(), qreal(pictureSize.height()));
        }
        // Whatever size is shown, the embedded data keeps the full picture.
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(format.name()).size(), pictureSize);
    }

    // Tab writes a tab into the text; Ctrl+Tab and Ctrl+Shift+Tab leave the box, its toolbar too.
    void CtrlTabLeavesTheEditor()
    {
        // Line edits before and after the frame give Ctrl+Tab and Ctrl+Shift+Tab somewhere to go.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *frame = new TkqDBRichViewEditFrame(&window);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(frame);
        layout->addWidget(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        frame->rveMain->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), frame->rveMain);
        // A plain Tab types a tab and keeps the focus.
        QTest::keyClick(frame->rveMain, Qt::Key_Tab);
        QCOMPARE(frame->rveMain->toPlainText(), QStringLiteral("\t"));
        QCOMPARE(QApplication::focusWidget(), frame->rveMain);
        // Ctrl+Tab leaves for the next widget and Ctrl+Shift+Tab for the previous; neither types
        // anything, so the text is still one tab.
        QTest::keyClick(frame->rveMain, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), after);
        frame->rveMain->setFocus();
        QTest::keyClick(frame->rveMain, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(frame->rveMain->toPlainText(), QStringLiteral("\t"));
    }

    // In a table Tab goes to the next cell and Shift+Tab back, a merged cell counted once; Tab in the
    // last cell adds a row and goes into it; Shift+Tab in the first cell stays. No tab is typed.
    void TabMovesFromCellToCell()
    {
        TShownFrame shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.Window));
        TkqDBRichViewEditFrame *frame = shown.Frame;
        QTextEdit *edit = frame->rveMain;
        edit->setFocus();
        // A 2 x 3 table whose cells 0,1 and 0,2 are merged, so the first row has two cells.
        frame->InsertTable(2, 3);
        QTextTable *table = frame->CurrentTable();
        SelectCells(edit, table, 0, 1, 0, 2);
        frame->actTabMergeCells->trigger();
        edit->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        // Reports the caret's cell as row,column; inside the merged cell that is 0,1.
        const auto at = [edit, table] {
            const QTextTableCell cell = table->cellAt(edit->textCursor());
            return QStringLiteral("%1,%2").arg(cell.row()).arg(cell.column());
        };
        const auto press = [edit](bool AForward) {
            if (AForward)
                QTest::keyClick(edit, Qt::Key_Tab);
            else
                QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        };
        // Four Tabs go 0,0 to 0,1 to 1,0 to 1,1 to 1,2; five Shift+Tabs go back to 0,0 and the
        // last one stays there. No row is added because no Tab was pressed in 1,2.
        QStringList visited{at()};
        for (const bool forward : {true, true, true, true, false, false, false, false, false})
        {
            press(forward);
            visited << at();
        }
        QCOMPARE(visited.join(QLatin1Char(' ')), QStringLiteral("0,0 0,1 1,0 1,1 1,2 1,1 1,0 0,1 0,0 0,0"));
        QCOMPARE(table->rows(), 2);

        edit->setTextCursor(table->cellAt(1, 2).firstCursorPosition());
        // Key_unknown with text types the text as one key event, here into the last cell.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("末"), Qt::NoModifier);
        // Back into a cell that holds text, the text is selected: typing replaces it.
        press(false);
        // Going back and forth returns to 1,2 with its text selected, so the next character
        // replaces it.
        press(true);
        QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("末"));
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("尾"), Qt::NoModifier);
        // Tab in the last cell adds a third row and puts the caret in 2,0.
        press(true);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(at(), QStringLiteral("2,0"));
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("新行"), Qt::NoModifier);
        QCOMPARE(table->cellAt(2, 0).firstCursorPosition().block().text(), QStringLiteral("新行"));
        QCOMPARE(table->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("尾"));
        QVERIFY(!edit->toPlainText().contains(QLatin1Char('\t')));

        // Read-only, the table stays as it is.
        edit->setTextCursor(table->cellAt(2, 2).firstCursorPosition());
        // Read-only, Tab in the last cell adds no row.
        frame->SetReadOnly(true);
        edit->setFocus();
        press(true);
        QCOMPARE(table->rows(), 3);
    }

    // A table takes the font of the text around it, in the cells it is made with and in the row Tab
    // adds; the document's own font differs.
    void ATableKeepsTheFontOfTheTextAroundIt()
    {
        TShownFrame shown;
        QVERIFY(QTest::qWaitForWindowActive(&shown.Window));
        TkqDBRichViewEditFrame *frame = shown.Frame;
        QTextEdit *edit = frame->rveMain;
        edit->setFocus();
        // The family must differ from the document's default, or the checks could not tell the
        // table's font from it.
        const QString family = QStringLiteral("测试字体");
        QVERIFY(edit->document()->defaultFont().family() != family);
        // The font is chosen before any text is typed, so the text before the table already
        // carries it.
        frame->ApplyFontName(family);
        frame->ApplyFontSizeText(QStringLiteral("19"));
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("表格前"), Qt::NoModifier);
        // A 1 x 2 table: 甲 goes in 0,0, Tab moves to 0,1 for 乙, and Tab in the last cell adds the
        // row that gets 丙.
        frame->InsertTable(1, 2);
        QTextTable *table = frame->CurrentTable();
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("甲"), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("乙"), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("丙"), Qt::NoModifier);
        QCOMPARE(table->rows(), 2);
        // A row added by the command, between the two.
        edit->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
        frame->actTabAddRow->trigger();
        edit->setTextCursor(table->cellAt(1, 0).firstCursorPosition());
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("丁"), Qt::NoModifier);
        QStringList typed;
        // Empty cells are skipped, where the first and last positions are the same; the rest are
        // read in row order, giving 甲乙丁丙.
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column)
            {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.firstPosition() == cell.lastPosition())
                    continue;
                const QTextCharFormat format = FormatAt(edit->document(), cell.firstPosition());
                typed << cell.firstCursorPosition().block().text();
                QCOMPARE(format.fontFamilies().toStringList().value(0), family);
                QCOMPARE(format.fontPointSize(), 19.0);
            }
        QCOMPARE(typed.join(QString()), QStringLiteral("甲乙丁丙"));
    }

    void InsertTextFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf8") << QStringLiteral("中文内容").toUtf8() << "txt" << QStringLiteral("中文内容");
        // The row labelled gb18030 holds bytes with no byte-order mark; the expected text is the
        // reading checked for it.
        QTest::newRow("gb18030") << QByteArray("\xD6\xD0\xCE\xC4") << "txt" << QStringLiteral("中文");
        // FF FE is a little-endian UTF-16 byte-order mark; the four bytes after it are the two
        // UTF-16 units of the string.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char *>(QStringLiteral("中文").utf16()), 4);
        QTest::newRow("utf16 with mark") << utf16 << "txt" << QStringLiteral("中文");
        // The HTML includes an image pointing at a local file path, which must not end up in the
        // document.
        QTest::newRow("html") << QByteArray("<html><body><p><b>粗体</b>文字<img src=\"/etc/hosts\"></p></body></html>")
                              << "html" << QStringLiteral("粗体文字");
    }
    void InsertTextFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        // The suffix is part of the temporary name, as the insert may go by it.
        const QString name = KqTest::NewTempFileName(QLatin1Char('.') + suffix);
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TkqDBRichViewEditFrame frame;
        QVERIFY(frame.InsertTextFile(name));
        // An image element may leave an object-replacement character, so those are removed before
        // comparing; the next check makes sure the path itself was not kept.
        QCOMPARE(frame.rveMain->toPlainText().remove(QChar::ObjectReplacementCharacter), expected);
        QVERIFY(!frame.rveMain->toHtml().contains(QLatin1String("/etc/hosts")));
    }

    void TableOfThreeByFourWithMergedCell()
    {
        TkqDBRichViewEditFrame frame;
        // The add-row action is disabled until the caret is in a table.
        QVERIFY(!frame.actTabAddRow->isEnabled());
        frame.InsertTable(3, 4);
        QTextTable *table = frame.CurrentTable();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 4);
        // New tables have no cell spacing and a border of 1.
        QCOMPARE(table->format().cellSpacing(), 0.0);
        QCOMPARE(table->format().border(), 1.0);
        QVERIFY(frame.actTabAddRow->isEnabled());
        // Cells 0,1 to 1,2 merge into one cell spanning two rows and two columns.
        SelectCells(frame.rveMain, table, 0, 1, 1, 2);
        QVERIFY(frame.actTabMergeCells->isEnabled());
        frame.actTabMergeCells->trigger();
        QCOMPARE(table->cellAt(0, 1).rowSpan(), 2);
        QCOMPARE(table->cellAt(0, 1).columnSpan(), 2);
        QCOMPARE(table->cellAt(1, 2).row(), 0); // covered by the merged cell

        // Unmerge works from the caret in the merged cell, without a cell selection.
        frame.rveMain->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
        frame.actTabUnmerge->trigger();
        QCOMPARE(table->cellAt(0, 1).rowSpan(), 1);
        QCOMPARE(table->cellAt(0, 1).columnSpan(), 1);

        // Adding a row and a column at the last cell turns 3 x 4 into 4 x 5; deleting at 3,0 takes
        // off that row and that column again.
        frame.rveMain->setTextCursor(table->cellAt(2, 3).firstCursorPosition());
        frame.actTabAddRow->trigger();
        frame.actTabAddColumn->trigger();
        QCOMPARE(table->rows(), 4);
        QCOMPARE(table->columns(), 5);
        frame.rveMain->setTextCursor(table->cellAt(3, 0).firstCursorPosition());
        frame.actTabDeleteRows->trigger();
        frame.actTabDeleteColumns->trigger();
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 4);
    }

    void DeletingEveryRowOrColumnIsRefused()
    {
        TkqDBRichViewEditFrame frame;
        frame.InsertTable(2, 3);
        QTextTable *table = frame.CurrentTable();
        // The 2 x 2 selection covers both rows but only two of the three columns.
        SelectCells(frame.rveMain, table, 0, 0, 1, 1);
        // Deleting rows would remove every row, so the table keeps both.
        frame.actTabDeleteRows->trigger();
        QCOMPARE(table->rows(), 2);
        frame.actTabDeleteColumns->trigger(); // two of three columns go
        QCOMPARE(table->columns(), 1);
        // With the caret in the last column, deleting it is refused.
        frame.rveMain->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        frame.actTabDeleteColumns->trigger();
        QCOMPARE(table->columns(), 1);
    }

    void BordersWithoutCellSelectionFollowTheFirstCell()
    {
        TkqDBRichViewEditFrame frame;
        frame.InsertTable(2, 2);
        QTextTable *table = frame.CurrentTable();
        // The caret is in a cell but no cells are selected.
        frame.rveMain->setTextCursor(table->cellAt(1, 1).firstCursorPosition());
        // Every border of a new table starts on, so the first cell's left border is on.
        QVERIFY(TkqDBRichViewEditFrame::CellBorderOn(table, 0, 0, TkqCellBorder::cbLeft));
        frame.actTabCBLeft->trigger(); // no cell selection: every cell
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
            {
                QVERIFY(!TkqDBRichViewEditFrame::CellBorderOn(table, r, c, TkqCellBorder::cbLeft));
                QVERIFY(TkqDBRichViewEditFrame::CellBorderOn(table, r, c, TkqCellBorder::cbTop));
            }
        // The selection is column 0, so only those two cells get their left border back.
        SelectCells(frame.rveMain, table, 0, 0, 1, 0);
        frame.actTabCBLeft->trigger();
        QVERIFY(TkqDBRichViewEditFrame::CellBorderOn(table, 1, 0, TkqCellBorder::cbLeft));
        QVERIFY(!TkqDBRichViewEditFrame::CellBorderOn(table, 1, 1, TkqCellBorder::cbLeft));

        // With the same selection, the no-border command clears column 0 and leaves column 1 as it
        // was.
        frame.actTabCBNo->trigger();
        QVERIFY(!TkqDBRichViewEditFrame::CellBorderOn(table, 0, 0, TkqCellBorder::cbBottom));
        QVERIFY(TkqDBRichViewEditFrame::CellBorderOn(table, 0, 1, TkqCellBorder::cbBottom));
        // The all-borders command turns all four sides on.
        frame.actTabCBAll->trigger();
        for (TkqCellBorder b :
             {TkqCellBorder::cbLeft, TkqCellBorder::cbRight, TkqCellBorder::cbTop, TkqCellBorder::cbBottom})
            QVERIFY(TkqDBRichViewEditFrame::CellBorderOn(table, 1, 0, b));
        frame.actTabCBAll->trigger(); // all on already: all off
        QVERIFY(!TkqDBRichViewEditFrame::CellBorderOn(table, 1, 0, TkqCellBorder::cbRight));

        // With a caret only, vertical alignment reaches every cell, which column 1 shows.
        frame.rveMain->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        frame.actTabAlignCellMiddle->trigger();
        for (int r = 0; r < 2; ++r)
            QCOMPARE(table->cellAt(r, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    }

    void SplitCells_data()
    {
        // A 3 x 3 table has its 2 x 2 corner selected and split into rows x cols; the table grows
        // when the split needs more than two rows or columns.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("tableRows");
        QTest::addColumn<int>("tableCols");
        // A 2 x 1 split fits inside the block, so the table stays 3 x 3.
        QTest::newRow("within the merged cell") << 2 << 1 << 3 << 3;
        // A 1 x 4 split needs two more columns: 3 + 2 = 5.
        QTest::newRow("more columns than it spans") << 1 << 4 << 3 << 5;
        // A 3 x 3 split needs one more row and one more column: 4 x 4.
        QTest::newRow("more rows and columns") << 3 << 3 << 4 << 4;
    }
    void SplitCells()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, tableRows);
        QFETCH(int, tableCols);
        TkqDBRichViewEditFrame frame;
        frame.InsertTable(3, 3);
        QTextTable *table = frame.CurrentTable();
        SelectCells(frame.rveMain, table, 0, 0, 1, 1);
        frame.SplitCells(rows, cols, true);
        QCOMPARE(table->rows(), tableRows);
        QCOMPARE(table->columns(), tableCols);
        // The split area holds rows x cols cells, and every cell outside it stays one cell: the
        // five cells beside the merged 2 x 2 area of the 3 x 3 table.
        QSet<int> pieces;
        QSet<int> all;
        // The split area is at least the original 2 x 2 block, and larger where the split needed
        // more rows or columns.
        const int height = qMax(rows, 2);
        const int width = qMax(cols, 2);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c)
            {
                // Cells are told apart by their first position, so a cell that spans several grid
                // places counts once.
                all.insert(table->cellAt(r, c).firstPosition());
                if (r < height && c < width)
                    pieces.insert(table->cellAt(r, c).firstPosition());
            }
        QCOMPARE(pieces.size(), rows * cols);
        QCOMPARE(all.size() - pieces.size(), 5);
    }

    void TableDialogsAnswerThroughTheirControls()
    {
        TkqDBRichViewEditFrame frame;
        frame.resize(500, 300);
        frame.show();
        // The timer fires inside the modal dialog; the form is taken from the active window, or
        // else from the visible top-level widgets.
        QTimer::singleShot(0, [] {
            auto *form = qobject_cast<TkqTableSizeForm *>(QApplication::activeWindow());
            if (form == nullptr)
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *f = qobject_cast<TkqTableSizeForm *>(w); f && f->isVisible())
                        form = f;
            QVERIFY(form != nullptr);
            QCOMPARE(form->windowTitle(), QStringLiteral("新建表格"));
            form->seRowCount->setValue(2);
            form->seColCount->setValue(5);
            form->btnOK->click();
        });
        // The command runs the size dialog and inserts the 2 x 5 table it answers.
        frame.actTabInsertTable->trigger();
        QVERIFY(frame.CurrentTable() != nullptr);
        QCOMPARE(frame.CurrentTable()->rows(), 2);
        QCOMPARE(frame.CurrentTable()->columns(), 5);

        // A new split form: at most 100 columns and 3 rows to start.
        TkqSplitCellsForm split;
        QCOMPARE(split.windowTitle(), QStringLiteral("分割单元格"));
        QCOMPARE(split.seColCount->maximum(), 100);
        QCOMPARE(split.seRowCount->value(), 3);
    }

    void GridSizePicker()
    {
        TkqGridSizePicker picker;
        // Three cells of 25 pixels each way, plus 6 pixels across and 29 down.
        QCOMPARE(picker.size(), QSize(3 * 25 + 6, 3 * 25 + 29));
        QSignalSpy layout(&picker, &TkqGridSizePicker::LayoutChanged);
        QSignalSpy hidden(&picker, &TkqGridSizePicker::Hidden);
        // Just after opening, nothing is chosen and the status reads as a cancel.
        picker.Popup(QPoint(10, 10));
        QCOMPARE(picker.StatusText(), QStringLiteral("取消"));
        // Cells start 3 pixels in and are 25 wide, so x = 33 is column 2 and y = 58 is row 3.
        QTest::mouseMove(&picker, QPoint(3 + 25 + 5, 3 + 2 * 25 + 5));
        QCOMPARE(picker.SelRows(), 3);
        QCOMPARE(picker.SelCols(), 2);
        QCOMPARE(picker.StatusText(), QStringLiteral("3行 ×2列"));
        // A point outside the cells chooses nothing again.
        QTest::mouseMove(&picker, QPoint(1, 1));
        QCOMPARE(picker.StatusText(), QStringLiteral("取消"));
        // Fifty Right presses stop at 36 columns, and the picker widens to show them.
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(&picker, Qt::Key_Right);
        QTest::keyClick(&picker, Qt::Key_Down);
        QCOMPARE(picker.SelCols(), 36);
        QCOMPARE(picker.ColCount(), 36);
        QCOMPARE(picker.SelRows(), 2);
        // Return emits the size once, hides the picker and shrinks it back to three columns.
        QTest::keyClick(&picker, Qt::Key_Return);
        QCOMPARE(layout.size(), 1);
        QCOMPARE(layout.first(), QVariantList({2, 36}));
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(picker.ColCount(), 3); // back to its minimum

        picker.Popup(QPoint(10, 10));
        QTest::keyClick(&picker, Qt::Key_Down);
        // Escape hides the picker without emitting a size.
        QTest::keyClick(&picker, Qt::Key_Escape);
        QCOMPARE(layout.size(), 1);
        QCOMPARE(hidden.size(), 2);

        // A click on a cell accepts the size up to it.
        picker.Popup(QPoint(10, 10));
        // The click at (58, 8) is in row 1, column 3, so the size is 1 x 3.
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 2 * 25 + 5, 3 + 5));
        QCOMPARE(layout.size(), 2);
        QCOMPARE(layout.last(), QVariantList({1, 3}));

        TkqDBRichViewEditFrame frame;
        frame.SetAdvancedEdit(true);
        frame.show();
        // The frame's table button pops up the picker; Down then Right choose 1 x 2, and Return
        // inserts that table.
        QTest::mouseClick(frame.btnInsertTable, Qt::LeftButton);
        QVERIFY(frame.GridSizePicker->isVisible());
        QTest::keyClick(frame.GridSizePicker, Qt::Key_Down);
        QTest::keyClick(frame.GridSizePicker, Qt::Key_Right);
        QTest::keyClick(frame.GridSizePicker, Qt::Key_Return);
        QVERIFY(frame.CurrentTable() != nullptr);
        QCOMPARE(frame.CurrentTable()->rows(), 1);
        QCOMPARE(frame.CurrentTable()->columns(), 2);
    }

    void FaceImagesAreDistinctDrawnFaces()
    {
        QSet<QString> names;
        QList<QImage> images;
        // Every face is 20 x 20, differs from all earlier faces and has a name that no other face
        // has.
        for (int i = 0; i < TkqFaceImageList::Count; ++i)
        {
            const QImage image = TkqFaceImageList::Image(i);
            QCOMPARE(image.size(), QSize(20, 20));
            // A corner pixel is transparent and the middle pixel is opaque.
            QCOMPARE(qAlpha(image.pixel(0, 19)), 0); // a round face on a transparent ground
            QCOMPARE(qAlpha(image.pixel(10, 11)), 255);
            for (const QImage &other : std::as_const(images))
                QVERIFY2(image != other, qPrintable(TkqFaceImageList::Name(i)));
            images << image;
            QVERIFY(!TkqFaceImageList::Name(i).isEmpty());
            names.insert(TkqFaceImageList::Name(i));
        }
        QCOMPARE(names.size(), TkqFaceImageList::Count);
        // Indexes outside 0 to Count - 1 give a null image or an empty name.
        QVERIFY(TkqFaceImageList::Image(-1).isNull());
        QVERIFY(TkqFaceImageList::Image(TkqFaceImageList::Count).isNull());
        QVERIFY(TkqFaceImageList::Name(TkqFaceImageList::Count).isEmpty());
    }

    void FacePaletteHasNineColumnsOfTenRows()
    {
        TkqFacePalette palette;
        // The palette's grid holds exactly one cell per face.
        QCOMPARE(TkqFacePalette::ColCount * TkqFacePalette::RowCount, TkqFaceImageList::Count);
        // Cells are 24 pixels with a 1-pixel edge on each side: 9 x 24 + 2 across and 10 x 24 + 2
        // down.
        QCOMPARE(palette.size(), QSize(9 * 24 + 2, 10 * 24 + 2));
        // Each cell's centre maps back to its own index.
        for (int i = 0; i < TkqFaceImageList::Count; ++i)
            QCOMPARE(palette.IndexAt(palette.CellRect(i).center()), i);
        // Index = row x 9 + column.
        QCOMPARE(palette.CellRect(2 * 9 + 3).topLeft(), QPoint(1 + 3 * 24, 1 + 2 * 24));
        // Points on the edge are in no cell and give -1.
        QCOMPARE(palette.IndexAt(QPoint(0, 0)), -1);
        QCOMPARE(palette.IndexAt(QPoint(palette.width() - 1, 5)), -1);
        QCOMPARE(palette.IndexAt(QPoint(5, palette.height() - 1)), -1);

        // Only the left button and Return emit FaceClicked; the right click below emits nothing.
        QSignalSpy clicked(&palette, &TkqFacePalette::FaceClicked);
        palette.show();
        QTest::keyClick(&palette, Qt::Key_Return); // nothing chosen yet
        QCOMPARE(clicked.size(), 0);
        QTest::keyClick(&palette, Qt::Key_Down); // the first key lands on the first face
        // From face 0, two Rights reach 2, Down reaches 11, and twenty Lefts stop at 9, the first
        // cell of that row, which Return emits.
        QTest::keyClick(&palette, Qt::Key_Right);
        QTest::keyClick(&palette, Qt::Key_Right);
        QTest::keyClick(&palette, Qt::Key_Down);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&palette, Qt::Key_Left);
        QTest::keyClick(&palette, Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), 9);
        QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, palette.CellRect(89).center());
        QCOMPARE(clicked.last().first().toInt(), 89);
        QTest::mouseClick(&palette, Qt::RightButton, Qt::NoModifier, palette.CellRect(5).center());
        QCOMPARE(clicked.size(), 2);
    }

    void InsertFaceEmbedsTheChosenEmoticon()
    {
        TkqDBRichViewEditFrame frame;
        frame.SetAdvancedEdit(true);
        frame.resize(700, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The face action and its toolbar button are present once advanced editing is on.
        QCOMPARE(frame.actInsFace->text(), QStringLiteral("表情"));
        QVERIFY(frame.tbAdvanced->isAncestorOf(frame.btnInsFace));
        // Two characters, then the caret at the end, so the first face lands at position 2.
        frame.rveMain->setPlainText(QStringLiteral("你好"));
        frame.rveMain->moveCursor(QTextCursor::End);
        QTextDocument *doc = frame.rveMain->document();

        // Before any choice the button inserts the first face.
        QCOMPARE(frame.FaceIndex(), 0);
        // The click is near the button's left edge; with no face picked yet, it inserts face 0.
        QTest::mouseClick(frame.btnInsFace, Qt::LeftButton, Qt::NoModifier, QPoint(4, frame.btnInsFace->height() / 2));
        QCOMPARE(ImageCount(doc), 1);
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(FormatAt(doc, 2).toImageFormat().name())
                     .convertToFormat(QImage::Format_ARGB32),
                 TkqFaceImageList::Image(0));

        // The toolbar's palette: row 2, column 3.
        QMenu *menu = frame.btnInsFace->menu();
        // The toolbar's palette lives in the button's menu.
        QCOMPARE(frame.palFace->parentWidget(), menu);
        menu->popup(frame.btnInsFace->mapToGlobal(QPoint(0, frame.btnInsFace->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Row 2, column 3 is index 21; the click closes the menu, makes 21 the current face and
        // inserts it at 3 with the caret after it.
        QTest::mouseClick(frame.palFace, Qt::LeftButton, Qt::NoModifier, frame.palFace->CellRect(2 * 9 + 3).center());
        QVERIFY(!menu->isVisible());
        QCOMPARE(frame.FaceIndex(), 21);
        QCOMPARE(ImageCount(doc), 2);
        const QTextCharFormat format = FormatAt(doc, 3);
        QVERIFY(format.isImageFormat());
        const QString name = format.toImageFormat().name();
        QVERIFY(TRichTextCodec::IsEmbeddedImage(name));
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(name).convertToFormat(QImage::Format_ARGB32),
                 TkqFaceImageList::Image(21));
        QCOMPARE(frame.rveMain->textCursor().position(), 4); // the caret follows the face

        // The button itself inserts the face picked last, and shows it.
        QCOMPARE(frame.btnInsFace->icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32),
                 TkqFaceImageList::Image(21));
        // The button now inserts face 21 again, at 4, with the same embedded name.
        QTest::mouseClick(frame.btnInsFace, Qt::LeftButton, Qt::NoModifier, QPoint(4, frame.btnInsFace->height() / 2));
        QCOMPARE(ImageCount(doc), 3);
        QCOMPARE(FormatAt(doc, 4).toImageFormat().name(), name);

        // The context menu's palette, in the "插入" submenu.
        auto *faces = qobject_cast<QMenu *>(frame.palInsFace->parentWidget());
        // The context menu's palette sits in a submenu of the insert menu.
        QVERIFY(faces != nullptr);
        QCOMPARE(faces->title(), QStringLiteral("表情"));
        QCOMPARE(faces->parentWidget()->objectName(), QStringLiteral("pmInsert"));
        frame.pmEditor->popup(QPoint(10, 10));
        faces->popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(faces));
        // Picking face 89 there closes the submenu and the editor menu, and inserts it at 5.
        QTest::mouseClick(frame.palInsFace, Qt::LeftButton, Qt::NoModifier, frame.palInsFace->CellRect(89).center());
        QVERIFY(!faces->isVisible());
        QVERIFY(!frame.pmEditor->isVisible()); // the whole menu chain closes
        QCOMPARE(frame.FaceIndex(), 89);
        QCOMPARE(ImageCount(doc), 4);
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(FormatAt(doc, 5).toImageFormat().name())
                     .convertToFormat(QImage::Format_ARGB32),
                 TkqFaceImageList::Image(89));
        // Out-of-range indexes are refused and insert nothing.
        QVERIFY(!frame.InsertFace(TkqFaceImageList::Count));
        QVERIFY(!frame.InsertFace(-1));
        QCOMPARE(ImageCount(doc), 4);

        // Stored and read back: the faces travel inside the text.
        TRichTextDocument reread;
        // The faces are encoded into the stored text, so the document decoded from it has all
        // four.
        TRichTextCodec::Decode(&reread, TRichTextCodec::Encode(doc));
        QCOMPARE(reread.toPlainText().left(2), QStringLiteral("你好"));
        QCOMPARE(ImageCount(&reread), 4);
        // The faces in order: the first click, two of 21 and 89.
        const QList<int> expected = {0, 21, 21, 89};
        for (int i = 0; i < expected.size(); ++i)
        {
            // Each face is shown at 20 x 20, and its image resource matches the face image.
            const QTextImageFormat face = FormatAt(&reread, 2 + i).toImageFormat();
            QCOMPARE(face.width(), 20.0);
            QCOMPARE(face.height(), 20.0);
            const QImage shown =
                qvariant_cast<QImage>(reread.resource(QTextDocument::ImageResource, QUrl(face.name())));
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), TkqFaceImageList::Image(expected.at(i)));
        }
        // Decoding and encoding again gives the same HTML.
        QCOMPARE(TRichTextCodec::ToHtml(&reread), TRichTextCodec::ToHtml(doc));
    }

    void ReadOnlyEditorRefusesFaces()
    {
        TkqDBRichViewEditFrame frame;
        frame.SetAdvancedEdit(true);
        frame.show();
        frame.rveMain->setPlainText(QStringLiteral("只读"));
        // Read-only turns off the face action and both palettes.
        frame.SetReadOnly(true);
        const QString before = frame.rveMain->toHtml();
        QVERIFY(!frame.actInsFace->isEnabled());
        QVERIFY(!frame.palFace->isEnabled());
        QVERIFY(!frame.palInsFace->isEnabled());
        QVERIFY(!frame.InsertFace(0));
        // Neither the action nor a palette click changes the document while read-only.
        frame.actInsFace->trigger();
        QMenu *menu = frame.btnInsFace->menu();
        menu->popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(frame.palFace, Qt::LeftButton, Qt::NoModifier, frame.palFace->CellRect(4).center());
        menu->close();
        QCOMPARE(frame.rveMain->toHtml(), before);
        // Writable again, faces can be inserted.
        frame.SetReadOnly(false);
        QVERIFY(frame.actInsFace->isEnabled());
        QVERIFY(frame.InsertFace(0));
        QCOMPARE(ImageCount(frame.rveMain->document()), 1);
    }

    void FacePaletteScreenshot()
    {
        TkqFacePalette palette;
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        // Hovering a cell makes it the hot cell.
        QTest::mouseMove(&palette, palette.CellRect(10).center());
        QCOMPARE(palette.HotIndex(), 10);
        const QImage shot = palette.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The grab is in device pixels, so sizes and sample points are scaled by this ratio.
        const qreal ratio = palette.devicePixelRatio();
        QCOMPARE(shot.size(), palette.size() * ratio);
        // Every cell holds its face: the cell's middle is the face's colour, not the ground.
        const QRgb ground = palette.palette().color(QPalette::Base).rgb();
        // Each cell's middle must differ from the base colour, showing a face was drawn there.
        for (int i = 0; i < TkqFaceImageList::Count; ++i)
        {
            const QPoint middle = palette.CellRect(i).center() + QPoint(1, 1);
            QVERIFY(shot.pixel(middle * ratio) != ground);
        }
        // Pictures are saved only when KQ_SCREENSHOTS names a folder; the 3x copy uses fast
        // scaling so pixels stay sharp.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        if (!folder.isEmpty())
        {
            QVERIFY(shot.save(folder + QStringLiteral("/face-palette.png")));
            QVERIFY(shot.scaled(shot.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                        .save(folder + QStringLiteral("/face-palette-x3.png")));
        }
    }

    void ReadOnlyEditorRefusesCommands()
    {
        TkqDBRichViewEditFrame frame;
        frame.rveMain->setPlainText(QStringLiteral("只读"));
        // Read-only, the bold, indent and table commands below leave the HTML as it was.
        frame.SetReadOnly(true);
        SelectText(frame.rveMain, 0, 2);
        const QString before = frame.rveMain->toHtml();
        frame.actFmtBold->trigger();
        frame.actFmtParaIncIndent->trigger();
        frame.InsertTable(2, 2);
        QCOMPARE(frame.rveMain->toHtml(), before);
        // Cut is disabled but copy still works.
        QVERIFY(!frame.actEditCut->isEnabled());
        QVERIFY(frame.actEditCopy->isEnabled());
    }

    void DocumentRoundTripsThroughTheDataFile_data()
    {
        // One row stores the document in a blob column and one in a string column; the reading
        // below handles both.
        QTest::addColumn<QString>("field");
        QTest::newRow("picture column") << QStringLiteral("C_Photo");
        QTest::newRow("memo column") << QStringLiteral("C_Notes");
    }
    void DocumentRoundTripsThroughTheDataFile()
    {
        QFETCH(QString, field);
        // The fixture's database file is closed and opened again, so the record is read back from
        // the file.
        TFixture fixture;
        int id = 0;
        QString written;
        {
            auto person = TPerson::Create(MinInt, true);
            person->SetPersonName(QStringLiteral("李四"));
            person->SetAge(30);
            // The editor is bound to the new record while it is unsaved; filling it marks the
            // record modified.
            TkqDBRichViewEdit edit;
            edit.SetAdvancedEdit(true);
            edit.SetDataSource(person->GetDataSet());
            edit.SetDataField(field);
            FillSampleDocument(*edit.Frame());
            written = TRichTextCodec::ToHtml(edit.Frame()->rveMain->document());
            QVERIFY(person->GetModified());
            person->Save();
            id = person->GetID();
        }
        // Closing and reopening makes the read go to the stored file.
        fixture.Connection()->Close();
        fixture.Connection()->Open(fixture.FileName(), QStringLiteral("secret"));

        auto loaded = TPerson::Create(id, true);
        QCOMPARE(loaded->Name(), QStringLiteral("李四"));
        TField *column = loaded->FieldByName(field);
        // Blob columns hold UTF-8 bytes and are turned back into text; other columns are read as
        // strings.
        const QString stored =
            column->DataType() == TFieldType::ftBlob ? QString::fromUtf8(column->AsBytes()) : column->AsString();
        QCOMPARE(stored, written);
        // Binding the editor must not change the data set's state or mark the record.
        const TDataSetState state = loaded->GetDataSet()->State();
        TkqDBRichViewEdit edit;
        edit.SetDataSource(loaded->GetDataSet());
        edit.SetDataField(field);
        QTextDocument *doc = edit.Frame()->rveMain->document();
        QVERIFY(!loaded->GetModified());
        QCOMPARE(loaded->GetDataSet()->State(), state);
        QVERIFY(doc->toPlainText().contains(QStringLiteral("今天天气很好")));
        // The tail of the document holds face 28, inserted last by the sample.
        QCOMPARE(ImageCount(doc), 2); // the picture and the emoticon
        QTextCursor tail(doc);
        tail.movePosition(QTextCursor::End);
        QCOMPARE(TRichTextCodec::DecodeEmbeddedImage(tail.charFormat().toImageFormat().name())
                     .convertToFormat(QImage::Format_ARGB32),
                 TkqFaceImageList::Image(28));
        QTextCursor cursor(doc);
        QTextTable *table = nullptr;
        // The table is found by moving from block to block until one lies in a table.
        while (table == nullptr && !cursor.atEnd())
        {
            cursor.movePosition(QTextCursor::NextBlock);
            table = cursor.currentTable();
        }
        QVERIFY(table != nullptr);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 4);
        // The merged block of the sample starts at 1,1 and spans two rows and two columns.
        QCOMPARE(table->cellAt(1, 1).rowSpan(), 2);
        QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
        QCOMPARE(FormatAt(doc, 0).fontWeight(), int(QFont::Bold));
        // Unchanged: what was read writes back to the same text.
        QCOMPARE(TRichTextCodec::ToHtml(doc), written);

        // An edit marks the record and reaches the column at once.
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        edit.Frame()->rveMain->setTextCursor(end);
        // One typed character marks the record and reaches the column at once, with no save in
        // between.
        QTest::keyClicks(edit.Frame()->rveMain, QStringLiteral("x"));
        QVERIFY(loaded->GetModified());
        QVERIFY(TRichTextCodec::ToHtml(doc) != written);
        TRichTextDocument reread;
        TRichTextCodec::FromHtml(&reread, column->DataType() == TFieldType::ftBlob
                                              ? QString::fromUtf8(column->AsBytes())
                                              : column->AsString());
        QVERIFY(reread.toPlainText().endsWith(QLatin1Char('x')));
    }

    void FrameScreenshot()
    {
        // The program's image store sets the icon theme at start-up; the test stands in for it.
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("breeze"));
        // The full editor with advanced editing is drawn with the sample document.
        TkqDBRichViewEdit edit;
        edit.SetAdvancedEdit(true);
        edit.resize(760, 480);
        FillSampleDocument(*edit.Frame());
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const QImage shot = edit.grab().toImage();
        QCOMPARE(shot.size(), edit.size() * edit.devicePixelRatio());
        // Every fourth pixel each way is sampled, and more than eight colours show that the parts
        // were drawn.
        QSet<QRgb> colors;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                colors.insert(shot.pixel(x, y));
        QVERIFY(colors.size() > 8); // toolbars, text, table lines and the picture all drew
        // Saved only when KQ_SCREENSHOTS names a folder.
        const QString folder = qEnvironmentVariable("KQ_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(shot.save(folder + QStringLiteral("/rich-text-frame.png")));
    }
};

KQ_TEST_MAIN(TestKqDBRichViewEdit)
#include "tst_kqDBRichViewEdit.moc"
