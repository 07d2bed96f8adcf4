#pragma once

#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QSize>

#include <memory>

// How a desktop sticky note's window looks beyond its font and colour; stored as the XML of its
// published properties in C_Settings. Transparency is kept in steps of 10 from 0 to 90 percent, so
// a window never becomes invisible.
class TStickyNoteSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool FormUseGradientBackground READ GetFormUseGradientBackground WRITE SetFormUseGradientBackground)
    Q_PROPERTY(int FormTransparency READ GetFormTransparency WRITE SetFormTransparency)

public:
    explicit TStickyNoteSettings(QObject *AParent = nullptr);

    bool GetFormUseGradientBackground() const
    {
        return FFormUseGradientBackground;
    }
    void SetFormUseGradientBackground(bool AValue)
    {
        FFormUseGradientBackground = AValue;
    }
    int GetFormTransparency() const
    {
        return NormalizeTransparency(FFormTransparency);
    }
    void SetFormTransparency(int AValue)
    {
        FFormTransparency = NormalizeTransparency(AValue);
    }
    bool IsTransparent() const
    {
        return GetFormTransparency() > 0;
    }
    // 255 opaque; 30 percent gives 179.
    int GetFormAlpha() const
    {
        return 255 - GetFormTransparency() * 255 / 100;
    }

    // Below 0 gives 0, above 90 gives 90, otherwise rounded down to a multiple of 10.
    static int NormalizeTransparency(int AValue);

    QString ToText();
    // An empty text gives no gradient and no transparency.
    void FromText(const QString &AText);

private:
    bool FFormUseGradientBackground = false;
    int FFormTransparency = 0;
};

// A short plain text that can stand on the desktop as a small window of its own. The window's
// font, colours, bounds and settings are columns of the note; the window itself lives in the shell.
class TStickyNote : public TInfoObject
{
    KQ_DOMAIN_CLASS(TStickyNote, TInfoObject)

public:
    ~TStickyNote() override;

    bool GetShowOnDesktop() const;
    void SetShowOnDesktop(bool AValue);
    QString GetContent() const;
    void SetContent(const QString &AValue);
    // Colour values 0x00BBGGRR.
    int GetBackColor() const;
    void SetBackColor(int AValue);
    int GetFontColor() const;
    void SetFontColor(int AValue);
    int GetFormLeft() const;
    void SetFormLeft(int AValue);
    int GetFormTop() const;
    void SetFormTop(int AValue);
    int GetFormWidth() const;
    void SetFormWidth(int AValue);
    int GetFormHeight() const;
    void SetFormHeight(int AValue);
    QRect GetFormBounds() const;

    // The font columns (name, size, height, pitch, style, character set) as a font and back; the
    // colour is the font colour column, which a font of this platform does not carry. Writing keeps
    // a stored character set, since such a font has none either. SetFont with a colour writes all
    // of the font's columns; without one it leaves the colour as it is.
    QFont GetFont() const;
    void SetFont(const QFont &AFont);
    void SetFont(const QFont &AFont, const QColor &AColor);
    QColor GetFontQColor() const;
    void SetFontQColor(const QColor &AColor);

    // Created from C_Settings on first use and owned by the note.
    TStickyNoteSettings *GetSettings();

    // The stored width and height equal the size computed from the content: the window follows
    // its text.
    bool IsSizedToContent() const
    {
        return FSizedToContent;
    }
    QSize ComputeSizeFromContent() const;
    void SizeToContent();
    void SizeToContentIf(bool AFlag);

    // The first line of the content.
    QString GetName() const override;
    QString GetCommentFieldName() const override;
    QString GetCommentCaption() const override;
    // The content becomes "复件 " + content.
    void Duplicate() override;

    // The row changed, or the settings differ from C_Settings.
    bool GetModified() const override;
    void SetModified(bool AValue) override;
    void PrepareForSave() override;
    void Changed() override;

    // 20 x 20 for an empty text; otherwise the widest line plus 8 and the wrapped text's height plus
    // 8, each at least 20.
    static QSize ComputeSize(const QString &AContent, const QFont &AFont);
    static int ColorToValue(const QColor &AColor);
    static QColor ValueToColor(int AValue);

protected:
    void InitNew() override;
    void AfterCreate() override;
    void AssignFrom(TDomainObject *ASource) override;

private:
    void UpdateSizedToContent();
    bool SettingsDiffer() const;

    std::unique_ptr<TStickyNoteSettings> FSettings;
    bool FSizedToContent = false;
};

class TStickyNoteUtils
{
public:
    // 0 gives "不透明", any other value "n% 透明".
    static QString TransparencyToText(int AValue);
    // The texts of 0, 10, ..., 90 with their values.
    static QList<QPair<QString, int>> GetTransparencyItems();
};

class TStickyNoteGateway : public TInfoObjectGateway
{
public:
    // The live notes that stand on the desktop, all columns.
    static IDataSetSourcePtr SelectDesktopStickyNotes(quint8 AMode);
    // The stored position and size; all four 0 when there is no such row.
    static QRect GetFormBounds(int AID);
    // False, with ABounds untouched, when there is no such row.
    static bool FindFormBounds(int AID, QRect &ABounds);
};
