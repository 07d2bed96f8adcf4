#pragma once

#include "shell/simplekinds/EditPasswordFrm.h"
#include "model/records/StickyNote.h"

#include <QToolButton>

class QComboBox;
class QPlainTextEdit;

// A tool button that picks a colour: a drop-down of colour swatches (by default the shades of a
// note's background) and "其他颜色..." for the colour dialog. Its face shows the colour.
class TStickyNoteColorPalette : public QToolButton
{
    Q_OBJECT
public:
    explicit TStickyNoteColorPalette(const QString &ACaption, QWidget *AParent = nullptr);
    TStickyNoteColorPalette(const QString &ACaption, const QList<QColor> &AColors, QWidget *AParent = nullptr);

    QColor Color() const
    {
        return FColor;
    }
    // Shows the colour without telling ColorChanged.
    void SetColor(const QColor &AColor);
    // What choosing a colour does: shows it and tells ColorChanged when it differs.
    void ChooseColor(const QColor &AColor);
    // The pale shades of a background.
    static QList<QColor> PaletteColors();
    // The dark colours that text is readable in on those shades.
    static QList<QColor> TextColors();

signals:
    void ColorChanged(const QColor &AColor);

private:
    void UpdateFace();
    QColor FColor;
};

// The edit window of a sticky note: its text in the note's font and colour, whether it stands on
// the desktop, whether its desktop window follows the size of its text, gradient background and
// transparency of that window, and the links; "字体...", "字体颜色" and "背景色" on the toolbar.
class TEditStickyNoteForm : public TEditInfoBaseForm
{
    Q_OBJECT
    KQ_EDIT_INFO_FORM(TStickyNote)
public:
    explicit TEditStickyNoteForm(QObject *AOwner = nullptr);

    void InitializeForm() override;
    void InfoLoaded() override;
    QWidget *GetInitialFocusControl() override;
    // The user changed "自动设置窗体大小" since the record was loaded or saved.
    bool HasOwnChanges() override;
    // Sizes the note to its text when "自动设置窗体大小" was ticked, and takes the gradient and
    // transparency into the note's settings.
    void CommitActiveControlEdit() override;
    // Makes a size change reach the file (see the .cpp).
    void AfterValidateInfo() override;
    void RefreshAfterSave() override;

    void cpBackColorChange(const QColor &AColor);
    void cpFontColorChange(const QColor &AColor);
    void actActionFontExecute();

    // Whether windows can be made translucent here; the transparency choice is hidden otherwise.
    // Tests force an answer (-1 restores the platform's).
    static bool LayeredWindowsAvailable();
    static void SetLayeredWindowsAvailable(int AValue);

    TStickyNote *GetStickyNote() const
    {
        return static_cast<TStickyNote *>(GetInfo());
    }

    QPlainTextEdit *mmContent;
    QCheckBox *cbShowOnDesktop;
    QCheckBox *cbAutoSize;
    QCheckBox *cbUseGradientBackground;
    QLabel *lblTransparency;
    QComboBox *cboTransparency;
    TEditInfoContactsCategoriesFrame *frmLinks;
    QAction *actActionFont;
    TStickyNoteColorPalette *cpFontColor;
    TStickyNoteColorPalette *cpBackColor;

private:
    void ApplyNoteLook();

    bool FAutoSizeChanged = false;
};

// Start-up registration of the unit: the window class for TStickyNote.
void RegisterEditStickyNoteFrmUnit();
