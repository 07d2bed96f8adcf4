#pragma once

#include <QList>
#include <QObject>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextListFormat>
#include <QWidget>

// Named styles of the rich-text editor. Text in the editor carries the name of the text style it
// was given in a property of its character format, so that commands can ask which style the
// caret is in ("Superscript"); the formatting itself lives in the character formats, which the
// document shares between equal runs.
struct TRVTextStyle
{
    QString StyleName;
    QTextCharFormat Format; // the properties the style sets; applying merges them
    bool Unicode = true;
    bool Standard = true;
};

struct TRVParaStyle
{
    QString StyleName;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

struct TRVListStyle
{
    QString StyleName;
    QTextListFormat::Style Style = QTextListFormat::ListDisc;
    int Indent = 24; // pixels
};

class TRVStyle : public QObject
{
    Q_OBJECT
public:
    // The character-format property that names the text style of a run.
    static constexpr int StyleNameProperty = QTextFormat::UserProperty + 0x120;

    explicit TRVStyle(QObject *AParent = nullptr);

    QList<TRVTextStyle> TextStyles;
    QList<TRVParaStyle> ParaStyles;
    QList<TRVListStyle> ListStyles;

    // -1 when no text style has that name.
    int FindTextStyle(const QString &AStyleName) const;
    // The style's format with its name attached, ready to merge into text.
    QTextCharFormat TextStyleFormat(int AIndex) const;
    static QString StyleNameOf(const QTextCharFormat &AFormat);
    void Assign(const TRVStyle &ASource);

    // The editor's template: "Normal text", "Heading", "Subheading", "Keywords", "Jump 1",
    // "Jump 2", "Superscript", "Subscript"; paragraph styles "Paragraph Style" and "Centered";
    // list styles "bullets", "numbers", "bullets and numbers".
    void LoadTemplate();
    // The program-wide sheet: the template's first styles in Arial and the same paragraph and
    // list styles.
    void LoadMain();

private:
    void AddTextStyle(const QString &AName, const QString &AFamily, int ASize, QFont::Weight AWeight, bool AItalic,
                      bool AUnderline, const QColor &AColor,
                      QTextCharFormat::VerticalAlignment AVAlign = QTextCharFormat::AlignNormal);
    void LoadParaAndListStyles();
};

// The invisible window created at start-up that holds the program's one shared style sheet.
class TRVStyleForm : public QWidget
{
    Q_OBJECT
public:
    explicit TRVStyleForm(QWidget *AParent = nullptr);
    TRVStyle *rvsMain;
};

// Creates the program's style window once (the start-up sequence calls this); later calls give
// the same window. FreeRVStyleForm frees it at shutdown.
TRVStyleForm *CreateRVStyleForm();
TRVStyleForm *RVStyleForm();
void FreeRVStyleForm();
