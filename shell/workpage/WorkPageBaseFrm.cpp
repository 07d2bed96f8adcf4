/*
 * Gives every work page its frame and routes the main window's Cut, Copy, Paste, Delete and Select
 * All. Each page is a borderless form with a caption strip on top and a zero-margin vertical
 * layout below it. For the edit commands, GetPageEditCommandStates first asks the focused text
 * control and falls back to the page's own virtual operations when there is none. RunEditCommand
 * applies the same states as a gate, then sends the command to the focused control or to the page.
 * A shared null page stands in for the page whenever the caller passes nullptr.
 */
#include "shell/workpage/WorkPageBaseFrm.h"

#include "foundation/ui/KqPanel.h"
#include "foundation/ui/kqUIUtils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
// A QPointer goes null by itself if the null page is deleted elsewhere, so GetNullPage then makes
// a new one instead of returning a dangling pointer.
QPointer<TWorkPageBaseForm> GNullPage;

enum class TEditCommand
{
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll
};

// What a Windows edit control does on WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and EM_SETSEL(0, -1).
bool SendToFocusedEdit(TEditCommand ACommand)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return false;
    // A spin box edits through an inner QLineEdit, so the command goes to that child. If the child
    // is missing, focused becomes null and every cast below fails, giving false.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
        focused = spin->findChild<QLineEdit *>();
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
    {
        switch (ACommand)
        {
        case TEditCommand::Cut:
            edit->cut();
            break;
        case TEditCommand::Copy:
            edit->copy();
            break;
        case TEditCommand::Paste:
            edit->paste();
            break;
        case TEditCommand::Delete:
            edit->del();
            break;
        case TEditCommand::SelectAll:
            edit->selectAll();
            break;
        }
        return true;
    }
    // One lambda serves QPlainTextEdit and QTextEdit, since both offer cut, copy, paste, selectAll
    // and textCursor under the same names.
    auto apply = [ACommand](auto *AEdit) {
        switch (ACommand)
        {
        case TEditCommand::Cut:
            AEdit->cut();
            break;
        case TEditCommand::Copy:
            AEdit->copy();
            break;
        case TEditCommand::Paste:
            AEdit->paste();
            break;
        // These text edits have no del(), so the selection is removed through a cursor. The cursor
        // is then set back on the widget so its visible cursor matches the edited document.
        case TEditCommand::Delete: {
            QTextCursor cursor = AEdit->textCursor();
            cursor.removeSelectedText();
            AEdit->setTextCursor(cursor);
            break;
        }
        case TEditCommand::SelectAll:
            AEdit->selectAll();
            break;
        }
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
    {
        apply(plain);
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(focused))
    {
        apply(rich);
        return true;
    }
    // False tells RunEditCommand that no handled control has focus, so the command falls through
    // to the page.
    return false;
}

bool ClipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hold no MIME data at all. Text that is present but empty also counts as
    // nothing to paste.
    return data && data->hasText() && !data->text().isEmpty();
}

bool IsCommandAllowed(const TEditCommandStates &AStates, TEditCommand ACommand)
{
    switch (ACommand)
    {
    case TEditCommand::Cut:
        return AStates.CanCut;
    case TEditCommand::Copy:
        return AStates.CanCopy;
    case TEditCommand::Paste:
        return AStates.CanPaste;
    case TEditCommand::Delete:
        return AStates.CanDelete;
    case TEditCommand::SelectAll:
        return AStates.CanSelectAll;
    }
    // Reached only for a value outside the enum; it refuses the command.
    return false;
}

void RunEditCommand(TWorkPageBaseForm *APage, TEditCommand ACommand)
{
    // The gate and the action use the same page, so a nullptr caller gets the null page's answers,
    // which are all false.
    TWorkPageBaseForm *page = APage ? APage : TWorkPageBaseForm::GetNullPage();
    if (!IsCommandAllowed(GetPageEditCommandStates(page), ACommand))
        return;
    // A focused text control takes the command. If it is of a type SendToFocusedEdit does not
    // handle, the command falls back to the page.
    if (TUIUtils::GetFocusedEditSelectionState() != 0 && SendToFocusedEdit(ACommand))
        return;
    switch (ACommand)
    {
    case TEditCommand::Cut:
        page->CutToClipboard();
        break;
    case TEditCommand::Copy:
        page->CopyToClipboard();
        break;
    case TEditCommand::Paste:
        page->PasteFromClipboard();
        break;
    case TEditCommand::Delete:
        page->DeleteSelection();
        break;
    case TEditCommand::SelectAll:
        page->SelectAll();
        break;
    }
}
} // namespace

// TWorkPageBaseForm ----------------------------------------------------------------------------------

TWorkPageBaseForm::TWorkPageBaseForm(QWidget *AOwner) : TkqBaseForm(nullptr)
{
    // The base is built without a parent and then reparented with Qt::Widget, so with an owner the
    // page is a plain child widget rather than a window. Without one it becomes a frameless
    // top-level window.
    if (AOwner)
        setParent(AOwner, Qt::Widget);
    else
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    // Zero margins and spacing put the caption strip flush with the page edges and the
    // descendants' controls directly below it.
    FPageLayout = new QVBoxLayout(this);
    FPageLayout->setContentsMargins(0, 0, 0, 0);
    FPageLayout->setSpacing(0);

    pnlCaption = new TKqPanel(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    QFont captionFont = DefaultFont();
    captionFont.setPixelSize(14);
    captionFont.setBold(true);
    pnlCaption->setFont(captionFont);
    pnlCaption->setFixedHeight(22);
    pnlCaption->SetOffice2003CaptionStyle(true);
    FPageLayout->addWidget(pnlCaption);
}

TWorkPageBaseForm::~TWorkPageBaseForm() = default;

void TWorkPageBaseForm::GetEditCommandStates(bool &ACanCut, bool &ACanCopy, bool &ACanPaste, bool &ACanDelete,
                                             bool &ACanSelectAll)
{
    ACanCut = false;
    ACanCopy = false;
    ACanPaste = false;
    ACanDelete = false;
    ACanSelectAll = false;
}

void TWorkPageBaseForm::CutToClipboard()
{
}

void TWorkPageBaseForm::CopyToClipboard()
{
}

void TWorkPageBaseForm::PasteFromClipboard()
{
}

void TWorkPageBaseForm::DeleteSelection()
{
}

void TWorkPageBaseForm::SelectAll()
{
}

bool TWorkPageBaseForm::CanLeavePage(QString &AMessage)
{
    AMessage.clear();
    return true;
}

void TWorkPageBaseForm::LeavingPage()
{
}

bool TWorkPageBaseForm::SupportsInfoActions()
{
    return false;
}

bool TWorkPageBaseForm::SupportsContactActions()
{
    return false;
}

bool TWorkPageBaseForm::SupportsCalendarActions()
{
    return false;
}

void TWorkPageBaseForm::Find()
{
}

void TWorkPageBaseForm::RefreshPage()
{
}

// The raw caption is stored; only the strip gets the leading space, so "Notes" is kept as "Notes"
// and shown as " Notes".
void TWorkPageBaseForm::SetPageCaption(const QString &ACaption)
{
    FPageCaption = ACaption;
    pnlCaption->SetCaption(QStringLiteral(" %1").arg(ACaption));
}

int TWorkPageBaseForm::GetCaptionTextWidth() const
{
    // The width includes the leading space that SetPageCaption adds, because it measures the
    // strip's own text.
    return TUIUtils::GetTextWidth(pnlCaption->font(), pnlCaption->GetCaption());
}

TWorkPageBaseForm *TWorkPageBaseForm::GetNullPage()
{
    if (!GNullPage)
    {
        // The connection is made only when a new null page is created, and it frees the page at
        // quit.
        GNullPage = new TNullWorkPageForm(nullptr);
        // Widgets must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { TWorkPageBaseForm::FreeNullPage(); });
    }
    return GNullPage;
}

void TWorkPageBaseForm::FreeNullPage()
{
    // Deleting through data() is a no-op when the page is already gone. Resetting the pointer
    // makes the next GetNullPage build a fresh page.
    delete GNullPage.data();
    GNullPage = nullptr;
}

// TNullWorkPageForm ----------------------------------------------------------------------------------

TNullWorkPageForm::TNullWorkPageForm(QWidget *AOwner) : TWorkPageBaseForm(AOwner)
{
}

// Edit commands --------------------------------------------------------------------------------------

TEditCommandStates GetPageEditCommandStates(TWorkPageBaseForm *APage)
{
    TEditCommandStates states;
    QWidget *mainForm = TUIUtils::MainForm();
    // With a dialog or other window active, every command stays disabled.
    if (!mainForm || QApplication::activeWindow() != mainForm)
        return states;
    // A result of 0 is read as no focused text control, so the page decides. A result of 2 is read
    // as selected text; any other non-zero value is a text control without a selection.
    const int selection = TUIUtils::GetFocusedEditSelectionState();
    if (selection == 0)
    {
        TWorkPageBaseForm *page = APage ? APage : TWorkPageBaseForm::GetNullPage();
        page->GetEditCommandStates(states.CanCut, states.CanCopy, states.CanPaste, states.CanDelete,
                                   states.CanSelectAll);
        return states;
    }
    // Example: a read-only edit with selected text and text on the clipboard gives Copy and Select
    // All only. Cut, Delete and Paste stay false.
    const bool readOnly = TUIUtils::IsFocusedEditReadOnly();
    states.CanPaste = ClipboardHasText() && !readOnly;
    states.CanSelectAll = true;
    if (selection == 2)
    {
        states.CanCut = !readOnly;
        states.CanDelete = !readOnly;
        states.CanCopy = true;
    }
    return states;
}

void PageCut(TWorkPageBaseForm *APage)
{
    RunEditCommand(APage, TEditCommand::Cut);
}

void PageCopy(TWorkPageBaseForm *APage)
{
    RunEditCommand(APage, TEditCommand::Copy);
}

void PagePaste(TWorkPageBaseForm *APage)
{
    RunEditCommand(APage, TEditCommand::Paste);
}

void PageDeleteSelection(TWorkPageBaseForm *APage)
{
    RunEditCommand(APage, TEditCommand::Delete);
}

void PageSelectAll(TWorkPageBaseForm *APage)
{
    RunEditCommand(APage, TEditCommand::SelectAll);
}
