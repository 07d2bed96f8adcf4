#include "foundation/richtext/RVStyleFrm.h"

namespace
{
TRVStyleForm *GRVStyleForm = nullptr;
}

TRVStyle::TRVStyle(QObject *AParent) : QObject(AParent)
{
}

int TRVStyle::FindTextStyle(const QString &AStyleName) const
{
    for (int i = 0; i < TextStyles.size(); ++i)
        if (TextStyles.at(i).StyleName == AStyleName)
            return i;
    return -1;
}

QTextCharFormat TRVStyle::TextStyleFormat(int AIndex) const
{
    QTextCharFormat format = TextStyles.at(AIndex).Format;
    format.setProperty(StyleNameProperty, TextStyles.at(AIndex).StyleName);
    return format;
}

QString TRVStyle::StyleNameOf(const QTextCharFormat &AFormat)
{
    return AFormat.stringProperty(StyleNameProperty);
}

void TRVStyle::Assign(const TRVStyle &ASource)
{
    TextStyles = ASource.TextStyles;
    ParaStyles = ASource.ParaStyles;
    ListStyles = ASource.ListStyles;
}

void TRVStyle::AddTextStyle(const QString &AName, const QString &AFamily, int ASize, QFont::Weight AWeight,
                            bool AItalic, bool AUnderline, const QColor &AColor,
                            QTextCharFormat::VerticalAlignment AVAlign)
{
    TRVTextStyle style;
    style.StyleName = AName;
    // Linux has no "宋体": the system's CJK fonts stand in for it, as in the windows' default font.
    if (AFamily == QStringLiteral("宋体"))
        style.Format.setFontFamilies({AFamily, QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("Noto Sans CJK SC")});
    else
        style.Format.setFontFamilies({AFamily});
    style.Format.setFontPointSize(ASize);
    style.Format.setFontWeight(AWeight);
    style.Format.setFontItalic(AItalic);
    style.Format.setFontUnderline(AUnderline);
    style.Format.setForeground(AColor);
    style.Format.setVerticalAlignment(AVAlign);
    TextStyles << style;
}

void TRVStyle::LoadParaAndListStyles()
{
    ParaStyles = {TRVParaStyle{QStringLiteral("Paragraph Style"), Qt::AlignLeft},
                  TRVParaStyle{QStringLiteral("Centered"), Qt::AlignHCenter}};
    ListStyles = {TRVListStyle{QStringLiteral("bullets"), QTextListFormat::ListDisc, 24},
                  TRVListStyle{QStringLiteral("numbers"), QTextListFormat::ListDecimal, 24},
                  TRVListStyle{QStringLiteral("bullets and numbers"), QTextListFormat::ListDisc, 24}};
}

void TRVStyle::LoadTemplate()
{
    TextStyles.clear();
    const QString arial = QStringLiteral("Arial");
    AddTextStyle(QStringLiteral("Normal text"), QStringLiteral("宋体"), 10, QFont::Normal, false, false, Qt::black);
    AddTextStyle(QStringLiteral("Heading"), arial, 10, QFont::Bold, false, false, Qt::blue);
    AddTextStyle(QStringLiteral("Subheading"), arial, 10, QFont::Bold, false, false, QColor(0, 0, 128));
    AddTextStyle(QStringLiteral("Keywords"), arial, 10, QFont::Normal, true, false, QColor(128, 0, 0));
    AddTextStyle(QStringLiteral("Jump 1"), arial, 10, QFont::Normal, false, true, QColor(0, 128, 0));
    AddTextStyle(QStringLiteral("Jump 2"), arial, 10, QFont::Normal, false, true, QColor(0, 128, 0));
    TextStyles[4].Format.setAnchor(true);
    TextStyles[5].Format.setAnchor(true);
    AddTextStyle(QStringLiteral("Superscript"), arial, 8, QFont::Normal, false, false, Qt::black,
                 QTextCharFormat::AlignSuperScript);
    AddTextStyle(QStringLiteral("Subscript"), arial, 8, QFont::Normal, false, false, Qt::black,
                 QTextCharFormat::AlignSubScript);
    LoadParaAndListStyles();
}

void TRVStyle::LoadMain()
{
    TextStyles.clear();
    const QString arial = QStringLiteral("Arial");
    AddTextStyle(QStringLiteral("Normal text"), arial, 10, QFont::Normal, false, false, Qt::black);
    AddTextStyle(QStringLiteral("Heading"), arial, 10, QFont::Bold, false, false, Qt::blue);
    AddTextStyle(QStringLiteral("Subheading"), arial, 10, QFont::Bold, false, false, QColor(0, 0, 128));
    AddTextStyle(QStringLiteral("Keywords"), arial, 10, QFont::Normal, true, false, QColor(128, 0, 0));
    LoadParaAndListStyles();
}

TRVStyleForm::TRVStyleForm(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("RVStyleForm"));
    rvsMain = new TRVStyle(this);
    rvsMain->setObjectName(QStringLiteral("rvsMain"));
    rvsMain->LoadMain();
}

TRVStyleForm *CreateRVStyleForm()
{
    if (GRVStyleForm == nullptr)
        GRVStyleForm = new TRVStyleForm;
    return GRVStyleForm;
}

TRVStyleForm *RVStyleForm()
{
    return GRVStyleForm;
}

void FreeRVStyleForm()
{
    delete GRVStyleForm;
    GRVStyleForm = nullptr;
}
