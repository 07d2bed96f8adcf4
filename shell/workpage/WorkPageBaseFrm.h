#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <QMetaObject>
#include <QString>

class QVBoxLayout;
class TKqPanel;
class TWorkPageBaseForm;

// The class reference of a work page: navigators name the page class they want, and the host
// creates it. One instance per class, from TWorkPageClass::Of<T>().
class TWorkPageClass
{
public:
    using TFactory = TWorkPageBaseForm *(*)(QWidget *AOwner);
    TWorkPageClass(const QMetaObject *AMeta, TFactory AFactory) : FMeta(AMeta), FFactory(AFactory)
    {
    }

    QString ClassName() const
    {
        return QString::fromLatin1(FMeta->className());
    }
    const QMetaObject *MetaObject() const
    {
        return FMeta;
    }
    bool InheritsFrom(const TWorkPageClass *AClass) const
    {
        return AClass && FMeta->inherits(AClass->FMeta);
    }
    // A new page placed in AOwner (not yet shown).
    TWorkPageBaseForm *Create(QWidget *AOwner) const
    {
        return FFactory(AOwner);
    }

    template <class T> static const TWorkPageClass *Of()
    {
        static const TWorkPageClass Class(&T::staticMetaObject,
                                          [](QWidget *AOwner) -> TWorkPageBaseForm * { return new T(AOwner); });
        return &Class;
    }

private:
    const QMetaObject *FMeta;
    TFactory FFactory;
};

// What the edit commands may do now.
struct TEditCommandStates
{
    bool CanCut = false;
    bool CanCopy = false;
    bool CanPaste = false;
    bool CanDelete = false;
    bool CanSelectAll = false;
    bool operator==(const TEditCommandStates &AOther) const = default;
};

// The base of everything the main window shows in its client area: a borderless page with a
// caption strip on top. Descendants add their controls to PageLayout(), below the strip, and
// override the operations that concern them.
class TWorkPageBaseForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // The page is a child of AOwner (the main window's client panel); without one it is a
    // borderless window of its own.
    explicit TWorkPageBaseForm(QWidget *AOwner = nullptr);
    ~TWorkPageBaseForm() override;

    // The page's own selection (grid rows, scheduler events); the base has none.
    virtual void GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                                      bool &ACanSelectAll);
    virtual void CutToClipboard();
    virtual void CopyToClipboard();
    virtual void PasteFromClipboard();
    virtual void DeleteSelection();
    virtual void SelectAll();
    // False keeps the user on the page; AMessage then tells why (may stay empty).
    virtual bool CanLeavePage(QString &AMessage);
    virtual void LeavingPage();
    virtual bool SupportsInfoActions();
    virtual bool SupportsContactActions();
    virtual bool SupportsCalendarActions();
    virtual void Find();
    virtual void RefreshPage();

    // Shows " " + ACaption on the caption strip.
    void SetPageCaption(const QString &ACaption);
    QString GetPageCaption() const
    {
        return FPageCaption;
    }
    // The width in pixels of the strip's text in the strip's font; pages that put controls of
    // their own on the strip place them after it.
    int GetCaptionTextWidth() const;

    QVBoxLayout *PageLayout() const
    {
        return FPageLayout;
    }

    // The one null page, made on first use; it stands for the current page while none is shown.
    static TWorkPageBaseForm *GetNullPage();
    // Frees the null page (program end; also done when the application is about to quit).
    static void FreeNullPage();

    TKqPanel *pnlCaption;

private:
    QString FPageCaption;
    QVBoxLayout *FPageLayout;
};

// The page that stands in while no page is shown.
class TNullWorkPageForm : public TWorkPageBaseForm
{
    Q_OBJECT
public:
    explicit TNullWorkPageForm(QWidget *AOwner = nullptr);
};

// The edit commands of the main window. The states are all false unless the main form is the
// active window; then a focused text control decides (cut and delete need selected text and a
// writable control, copy selected text, paste text on the clipboard and a writable control, select
// all any text control), and without one the page decides through its own operations. APage may be
// nullptr: the null page then answers.
TEditCommandStates GetPageEditCommandStates(TWorkPageBaseForm *APage);
// Each command does nothing unless its state allows it; it acts on the focused text control when
// there is one, else on the page.
void PageCut(TWorkPageBaseForm *APage);
void PageCopy(TWorkPageBaseForm *APage);
void PagePaste(TWorkPageBaseForm *APage);
void PageDeleteSelection(TWorkPageBaseForm *APage);
void PageSelectAll(TWorkPageBaseForm *APage);
