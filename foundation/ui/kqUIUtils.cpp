/*
 * Widget helpers for the program. They look up tree and list items by an integer in Qt::UserRole,
 * fill day-name lists and switch pages to focus controls. They also keep nested wait cursors and
 * signal suspensions on global stacks, route message boxes through the dialog service with an
 * owner hook, and open files, links and help. Every show or suspend must be undone by a matching
 * hide or resume, in reverse order. A static initializer registers CommitActiveControlEdit with
 * the pending-edit utilities when the module loads.
 */
#include "foundation/ui/kqUIUtils.h"

#include "foundation/core/kqVersionInfo.h"
#include "foundation/ui/kqDateEdit.h"

#include "platform/widgets/DataBinding.h"
#include "platform/system/DialogService.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/ScopeExit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// ---------------------------------------------------------------------------------------------
// TTreeViewUtils, TListViewUtils

QTreeWidgetItem *TTreeViewUtils::FindNodeByData(QTreeWidget *ANodes, int AData)
{
    if (ANodes == nullptr)
        return nullptr;
    // Visits every item at every depth in pre-order, so the first match in display order wins.
    // Items without user data never match, even when AData is 0.
    for (QTreeWidgetItemIterator it(ANodes); *it; ++it)
    {
        const QVariant data = (*it)->data(0, Qt::UserRole);
        if (data.isValid() && data.toInt() == AData)
            return *it;
    }
    return nullptr;
}

int TTreeViewUtils::GetNodeData(const QTreeWidgetItem *ANode)
{
    // A null node, or one without data, yields 0.
    return ANode != nullptr ? ANode->data(0, Qt::UserRole).toInt() : 0;
}

void TTreeViewUtils::SetNodeData(QTreeWidgetItem *ANode, int AData)
{
    // ANode must not be null.
    ANode->setData(0, Qt::UserRole, AData);
}

int TTreeViewUtils::GetSelectedNodeData(QTreeWidget *ANodes)
{
    if (ANodes == nullptr)
        return MinInt;
    QTreeWidgetItemIterator it(ANodes, QTreeWidgetItemIterator::Selected);
    // Returns MinInt for "no selection", unlike GetNodeData's 0, so a selected node whose data is
    // 0 can still be told apart. With several nodes selected, the first in iteration order is
    // taken.
    return *it ? GetNodeData(*it) : MinInt;
}

void TTreeViewUtils::SelectNodeByData(QTreeWidget *ANodes, int AData)
{
    QTreeWidgetItem *node = FindNodeByData(ANodes, AData);
    if (node == nullptr)
        return;
    ANodes->setCurrentItem(node);
    node->setSelected(true);
}

QListWidgetItem *TListViewUtils::FindItemByData(QListWidget *AItems, int AData)
{
    if (AItems == nullptr)
        return nullptr;
    for (int i = 0; i < AItems->count(); ++i)
    {
        const QVariant data = AItems->item(i)->data(Qt::UserRole);
        if (data.isValid() && data.toInt() == AData)
            return AItems->item(i);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Day names

void TUIUtils::FillDayNames(QListWidget *AItems, int AFirstDay)
{
    AItems->clear();
    int day = AFirstDay;
    // Seven entries, starting at AFirstDay and stepping with NextWeekday. Each item keeps its day
    // number in Qt::UserRole, where FindItemByData can find it.
    for (int i = 0; i < 7; ++i, day = TCalendarUtils::NextWeekday(day))
    {
        auto *item = new QListWidgetItem(TCalendarUtils::GetDayName(day), AItems);
        item->setData(Qt::UserRole, day);
    }
}

void TUIUtils::FillDayNames(QComboBox *AItems, int AFirstDay)
{
    AItems->clear();
    int day = AFirstDay;
    // The day number becomes the item's user data.
    for (int i = 0; i < 7; ++i, day = TCalendarUtils::NextWeekday(day))
        AItems->addItem(TCalendarUtils::GetDayName(day), day);
}

// ---------------------------------------------------------------------------------------------
// TUIUtils

namespace
{
// Null until SetMainForm is called, and null again once the form is destroyed.
QPointer<QWidget> GMainForm;

// The saved cursors of the wait-cursor pairs: whether the screen cursor was overridden, and the
// main form's cursor (or none when there was no main form).
struct TSavedCursor
{
    QPointer<QWidget> Form;
    QCursor Cursor;
    // False when the form had no cursor of its own; the hide then unsets the form's cursor instead
    // of setting the saved one.
    bool HadCursor = false;
};
std::vector<TSavedCursor> GFormCursorStack;
// Counts the override cursors pushed, so a hide without a matching show never pops Qt's override
// stack.
int GScreenCursorDepth = 0;

struct TSuspendedSignal
{
    QPointer<QObject> Instance;
    QString SignalName;
    bool WasBlocked = false;
};
// Suspensions by SuspendEventHandler, resumed strictly last in, first out.
std::vector<TSuspendedSignal> GSuspendedSignals;

// Called with the window a box blocks, and after each box closes with the next outer owner, or
// null.
TMsgBoxUtils::TOwnerHook GMessageBoxOwnerHook;
// The owners of the message boxes that are up, innermost last.
QList<QPointer<QWidget>> GMessageBoxOwners;

bool IsTextEdit(QWidget *AWidget)
{
    // Combo boxes are not included, not even editable ones.
    return qobject_cast<QLineEdit *>(AWidget) || qobject_cast<QPlainTextEdit *>(AWidget) ||
           qobject_cast<QTextEdit *>(AWidget) || qobject_cast<QAbstractSpinBox *>(AWidget);
}
} // namespace

namespace
{
// A save through the domain hands the focused control's pending edit on first.
[[maybe_unused]] const bool GActiveEditCommitterInstalled = [] {
    // Runs during static initialization of this translation unit.
    TPendingEditUtils::SetActiveEditCommitter(&TUIUtils::CommitActiveControlEdit);
    return true;
}();
} // namespace

void TUIUtils::SetMainForm(QWidget *AForm)
{
    GMainForm = AForm;
}

QWidget *TUIUtils::MainForm()
{
    return GMainForm;
}

void TUIUtils::BringToFront(QWidget *AControl)
{
    // Raises the owner chain outermost first. A child control first brings its window forward; a
    // window first brings forward its parent widget's window, recursively; only then is AControl
    // itself raised.
    if (!AControl)
        return;
    QWidget *form = AControl->window();
    if (form != AControl)
        BringToFront(form);
    else if (QWidget *owner = form->parentWidget())
        BringToFront(owner->window());
    if (AControl->isWindow())
    {
        AControl->raise();
        // Only windows are activated; a child control is just raised above its siblings.
        AControl->activateWindow();
    }
    else
        AControl->raise();
}

void TUIUtils::DisableControl(QWidget *AControl, bool ADisable, bool AIncludeChildren)
{
    if (!AControl)
        return;
    AControl->setEnabled(!ADisable);
    if (!AIncludeChildren)
        return;
    // With AIncludeChildren the state is set explicitly on every descendant. Re-enabling only the
    // parent therefore leaves the children disabled.
    for (QWidget *child : AControl->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        DisableControl(child, ADisable, true);
}

void TUIUtils::SuspendEventHandler(QObject *AInstance, const QString &ASignalName, bool ASuspend)
{
    KQ_ASSERT(AInstance != nullptr);
    if (ASuspend)
    {
        // The name is compared with the bare method name, so a signature with arguments never
        // matches. The whole object is blocked, not just that signal.
        const QMetaObject *meta = AInstance->metaObject();
        bool isSignal = false;
        for (int i = 0; i < meta->methodCount() && !isSignal; ++i)
        {
            const QMetaMethod method = meta->method(i);
            isSignal = method.methodType() == QMetaMethod::Signal && QString::fromLatin1(method.name()) == ASignalName;
        }
        KQ_ASSERT(isSignal);
        // The earlier block state is saved, so nested suspensions of the same object unwind
        // correctly.
        GSuspendedSignals.push_back({AInstance, ASignalName, AInstance->signalsBlocked()});
        AInstance->blockSignals(true);
        return;
    }
    KQ_ASSERT(!GSuspendedSignals.empty());
    const TSuspendedSignal top = GSuspendedSignals.back();
    GSuspendedSignals.pop_back();
    // A resume must name the same object and signal as the latest suspension.
    KQ_ASSERT(top.Instance == AInstance && top.SignalName == ASignalName);
    AInstance->blockSignals(top.WasBlocked);
}

void TUIUtils::ShowWaitCursor(bool AShow, bool AProcessMessages)
{
    // Pending events are processed before any cursor changes.
    if (AProcessMessages)
        QCoreApplication::processEvents();
    if (AShow)
    {
        // Sets both the application override cursor and the main form's own cursor. One entry is
        // pushed even without a main form, so shows and hides stay paired.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++GScreenCursorDepth;
        TSavedCursor saved;
        saved.Form = GMainForm;
        if (GMainForm)
        {
            saved.HadCursor = GMainForm->testAttribute(Qt::WA_SetCursor);
            saved.Cursor = GMainForm->cursor();
            GMainForm->setCursor(Qt::WaitCursor);
        }
        GFormCursorStack.push_back(saved);
        return;
    }
    if (GScreenCursorDepth > 0)
    {
        QApplication::restoreOverrideCursor();
        --GScreenCursorDepth;
    }
    if (GFormCursorStack.empty())
        return;
    const TSavedCursor saved = GFormCursorStack.back();
    GFormCursorStack.pop_back();
    // A form destroyed since the show is skipped.
    if (saved.Form)
    {
        if (saved.HadCursor)
            saved.Form->setCursor(saved.Cursor);
        else
            saved.Form->unsetCursor();
    }
}

void TUIUtils::RunWithWaitCursor(bool AProcessMessages, const std::function<void()> &AMethod)
{
    ShowWaitCursor(true, AProcessMessages);
    // The guard hides the cursor again even when AMethod throws.
    const TScopeExit cleanup([&] { ShowWaitCursor(false); });
    AMethod();
}

void TUIUtils::RunNotifyWithWaitCursor(QObject *ASender, bool AProcessMessages,
                                       const std::function<void(QObject *)> &AMethod)
{
    RunWithWaitCursor(AProcessMessages, [&]() { AMethod(ASender); });
}

bool TUIUtils::EnableSystemMenuItem(QWidget *AWnd, int AItemID, bool AEnable)
{
    if (!AWnd || !AWnd->isWindow())
        return false;
    // Only the three IDs below are known, each mapped to a title-bar button hint. Any other ID
    // returns false and leaves the window untouched.
    Qt::WindowType hint;
    switch (AItemID)
    {
    case 0xF060:
        hint = Qt::WindowCloseButtonHint;
        break;
    case 0xF020:
        hint = Qt::WindowMinimizeButtonHint;
        break;
    case 0xF030:
        hint = Qt::WindowMaximizeButtonHint;
        break;
    default:
        return false;
    }
    const bool visible = AWnd->isVisible();
    // The button hints take effect only together with CustomizeWindowHint. Changing the flags
    // hides a visible window, so it is shown again.
    AWnd->setWindowFlag(Qt::CustomizeWindowHint, true);
    AWnd->setWindowFlag(hint, AEnable);
    if (visible && !AWnd->isVisible())
        AWnd->show();
    return true;
}

void TUIUtils::FocusControl(QWidget *AControl)
{
    if (!AControl)
        return;
    // An exception from switching pages or focusing is swallowed, and the call simply ends.
    try
    {
        // Outermost pages first, so that each inner page is shown within a visible one.
        QList<QPair<QStackedWidget *, QWidget *>> pages;
        // Pairs each QStackedWidget ancestor with its child on the path to AControl; prepending
        // puts the outermost pair first.
        for (QWidget *child = AControl, *parent = AControl->parentWidget(); parent;
             child = parent, parent = parent->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(parent))
                pages.prepend({stack, child});
        for (const auto &[stack, page] : pages)
        {
            // A stack whose parent is a QTabWidget belongs to that tab widget; switching the tab
            // keeps the tab bar in step.
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
        // Pages are switched even for a control that cannot take focus.
        if (AControl->isEnabled() && AControl->focusPolicy() != Qt::NoFocus)
        {
            if (AControl->window()->isVisible())
                AControl->window()->activateWindow();
            AControl->setFocus(Qt::OtherFocusReason);
        }
    }
    catch (...)
    {
    }
}

void TUIUtils::FocusAndSelectAll(QWidget *AEdit)
{
    FocusControl(AEdit);
    // For an editable combo box the text of its line edit is selected; any other widget is only
    // focused.
    if (auto *edit = qobject_cast<QLineEdit *>(AEdit))
        edit->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(AEdit))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(AEdit))
        rich->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(AEdit))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(AEdit); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

bool TUIUtils::IsFocusedEditReadOnly()
{
    QWidget *focused = QApplication::focusWidget();
    // Only text and spin editors are examined; any other focused widget, or no focus at all,
    // counts as writable.
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        return edit->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        return plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(focused))
        return rich->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
        return spin->isReadOnly();
    return false;
}

int TUIUtils::GetFocusedEditSelectionState()
{
    QWidget *focused = QApplication::focusWidget();
    // Returns 0 when no text editor has focus, 1 for a text editor without a selection and 2 for
    // one with a selection.
    if (!focused || !IsTextEdit(focused))
        return 0;
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        return edit->hasSelectedText() ? 2 : 1;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        return plain->textCursor().hasSelection() ? 2 : 1;
    if (auto *rich = qobject_cast<QTextEdit *>(focused))
        return rich->textCursor().hasSelection() ? 2 : 1;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
    {
        // A spin box's text lives in a child line edit; when none is found it counts as having no
        // selection.
        const QLineEdit *inner = spin->findChild<QLineEdit *>();
        return inner && inner->hasSelectedText() ? 2 : 1;
    }
    return 0;
}

int TUIUtils::AdjustDropDownRows(int ACount)
{
    // For example, 3 gives 8 and 100 gives 64.
    return std::clamp(ACount, 8, 64);
}

QWidget *TUIUtils::FindForm(QObject *AComponent)
{
    auto *widget = qobject_cast<QWidget *>(AComponent);
    // Returns the widget's top-level window (the widget itself when it is a window), or null for
    // an object that is not a widget.
    return widget ? widget->window() : nullptr;
}

QWidget *TUIUtils::GetParentForm(QWidget *AControl)
{
    // Starts at the parent, so a window passed in yields the window above it, not itself.
    for (QWidget *parent = AControl ? AControl->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (parent->isWindow())
            return parent;
    return nullptr;
}

QWidget *TUIUtils::ControlOrMainForm(QWidget *AControl)
{
    return AControl ? AControl : MainForm();
}

int TUIUtils::GetTextWidth(const QFont &AFont, const QString &AText)
{
    return QFontMetrics(AFont).horizontalAdvance(AText);
}

void TUIUtils::CommitControlEdit(QWidget *AControl)
{
    if (!AControl)
        return;
    // The editor of a grid cell sits in the view's viewport: the view takes its value.
    for (QWidget *parent = AControl->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(parent))
        {
            QWidget *editor = AControl;
            // Climbs to the widget directly under the viewport, because the view knows only that
            // outermost editor widget. If the viewport is never reached, nothing is committed.
            while (editor->parentWidget() && editor->parentWidget() != view->viewport())
                editor = editor->parentWidget();
            if (editor->parentWidget() == view->viewport())
                QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
            return;
        }
    // Climbs from the control itself. At each level a date box is checked before a binding, and
    // the nearest one found commits.
    for (QWidget *widget = AControl; widget; widget = widget->parentWidget())
        if (auto *dateEdit = qobject_cast<TkqDateEditBase *>(widget))
        {
            // The date being typed is the date box's own until the typing is done.
            dateEdit->CommitTyping();
            return;
        }
        else if (TDataBinding *binding = TDataBinding::BindingOf(widget))
        {
            binding->WriteControl(widget);
            return;
        }
}

void TUIUtils::CommitActiveControlEdit()
{
    if (QWidget *focused = QApplication::focusWidget())
        CommitControlEdit(focused);
}

void TUIUtils::SetEditReadOnly(QWidget *AEdit, bool AReadOnly)
{
    if (auto *edit = qobject_cast<QLineEdit *>(AEdit))
        edit->setReadOnly(AReadOnly);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(AEdit))
        plain->setReadOnly(AReadOnly);
    else if (auto *rich = qobject_cast<QTextEdit *>(AEdit))
        rich->setReadOnly(AReadOnly);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(AEdit))
        spin->setReadOnly(AReadOnly);
    else
        return;
    QPalette palette = AEdit->palette();
    // A read-only editor gets the application palette's button colour as its background; a
    // writable one gets the base colour back. Widgets not handled above keep their palette.
    palette.setColor(QPalette::Base, AReadOnly ? QApplication::palette().color(QPalette::Button)
                                               : QApplication::palette().color(QPalette::Base));
    AEdit->setPalette(palette);
}

void TUIUtils::ShowForm(QWidget *AForm)
{
    if (!AForm)
        return;
    // A minimized form is restored to normal size and shown.
    if (AForm->isMinimized())
        AForm->showNormal();
    else
        AForm->show();
}

// ---------------------------------------------------------------------------------------------
// TMsgBoxUtils

namespace
{
QMessageBox::StandardButton DefaultButtonOf(QMessageBox::StandardButtons AButtons, int ADefaultButton)
{
    // ADefaultButton counts from 1 among the buttons present, in the order Ok, Yes, No, Cancel; 0
    // and 1 both mean the first. An index past the end falls back to the first. For Yes | No |
    // Cancel, 2 gives No and 3 gives Cancel.
    KQ_ASSERT(ADefaultButton >= 0 && ADefaultButton <= 3);
    QList<QMessageBox::StandardButton> order;
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (AButtons & button)
            order << button;
    const int index = ADefaultButton <= 1 ? 0 : ADefaultButton - 1;
    return order.value(index, order.constFirst());
}

QMessageBox::StandardButton ShowBox(const QString &AText, QMessageBox::Icon AIcon,
                                    QMessageBox::StandardButtons AButtons, int ADefaultButton, QWidget *AOwnerWnd,
                                    int AOptions)
{
    KQ_ASSERT(QCoreApplication::instance() != nullptr);
    TMessageBoxRequest request;
    // Every box is captioned with the product name from the version info.
    request.Caption = TkqVersionInfo::GetProductName(QString());
    request.Text = AText;
    request.Icon = AIcon;
    request.Buttons = AButtons;
    request.DefaultButton = DefaultButtonOf(AButtons, ADefaultButton);
    request.TopMost = AOptions & mboTopMost;
    request.Owner = TMsgBoxUtils::OwnerWindow(AOwnerWnd, AOptions);
    // A task-modal box has no owner, but the monitor still learns which window it blocks. A box
    // opened while another is up hands the outer box's owner back when it closes.
    QWidget *monitored = request.Owner ? request.Owner : QApplication::activeWindow();
    GMessageBoxOwners.append(monitored);
    if (GMessageBoxOwnerHook)
        GMessageBoxOwnerHook(monitored);
    // Its destructor pops this box's owner and reports the next outer one, or null when no box is
    // left. It runs even when the dialog throws.
    struct TRestore
    {
        ~TRestore()
        {
            GMessageBoxOwners.removeLast();
            if (GMessageBoxOwnerHook)
                GMessageBoxOwnerHook(GMessageBoxOwners.isEmpty() ? nullptr : GMessageBoxOwners.constLast().data());
        }
    } restore;
    return TDialogService::MessageBox(request);
}
} // namespace

QWidget *TMsgBoxUtils::OwnerWindow(QWidget *AOwnerWnd, int AOptions)
{
    // A task-modal box gets no owner. Otherwise the owner is the given control's window, then the
    // active window, then the main form, in that order.
    if (AOptions & mboTaskModal)
        return nullptr;
    if (AOwnerWnd)
        return AOwnerWnd->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return TUIUtils::MainForm();
}

QString TMsgBoxUtils::QuotedName(const QString &AName)
{
    // Twenty Chinese characters: with the words around it, the question stays within the box's
    // usual width, whose buttons a long name pushed off the screen.
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    const int width = 20 * metrics.horizontalAdvance(QChar(0x4E2D));
    // Runs of whitespace collapse to single spaces before the name is cut, with an ellipsis at
    // that width.
    return metrics.elidedText(AName.simplified(), Qt::ElideRight, width);
}

void TMsgBoxUtils::SetMessageBoxOwnerHook(TOwnerHook AHook)
{
    GMessageBoxOwnerHook = std::move(AHook);
}

void TMsgBoxUtils::ShowInfo(const QString &AText, QWidget *AOwnerWnd, int AOptions)
{
    ShowBox(AText, QMessageBox::Information, QMessageBox::Ok, 0, AOwnerWnd, AOptions);
}

void TMsgBoxUtils::ShowWarning(const QString &AText, QWidget *AOwnerWnd, int AOptions)
{
    ShowBox(AText, QMessageBox::Warning, QMessageBox::Ok, 0, AOwnerWnd, AOptions);
}

void TMsgBoxUtils::ShowError(const QString &AText, QWidget *AOwnerWnd, int AOptions)
{
    ShowBox(AText, QMessageBox::Critical, QMessageBox::Ok, 0, AOwnerWnd, AOptions);
}

bool TMsgBoxUtils::ConfirmYesNo(const QString &AText, int ADefaultButton, QWidget *AOwnerWnd, int AOptions)
{
    // A question shows the question icon, so that it is never taken for a notice.
    return ShowBox(AText, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, ADefaultButton, AOwnerWnd,
                   AOptions) == QMessageBox::Yes;
}

int TMsgBoxUtils::ConfirmYesNoCancel(const QString &AText, int ADefaultButton, QWidget *AOwnerWnd, int AOptions)
{
    const QMessageBox::StandardButton result =
        ShowBox(AText, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, ADefaultButton,
                AOwnerWnd, AOptions);
    switch (result)
    {
    case QMessageBox::Yes:
        // Returns 1 for Yes, 2 for No and 3 for Cancel; any other result asserts and counts as
        // Cancel.
        return 1;
    case QMessageBox::No:
        return 2;
    case QMessageBox::Cancel:
        return 3;
    default:
        KQ_ASSERT(false);
        return 3;
    }
}

// ---------------------------------------------------------------------------------------------
// TShellUtils

QWidget *TShellUtils::GetParentWindow()
{
    if (QWidget *main = TUIUtils::MainForm())
        return main;
    // The main form is preferred over whichever window is active.
    return QApplication::activeWindow();
}

namespace
{
int ShellResult(TShellOpenResult AResult)
{
    switch (AResult)
    {
    case TShellOpenResult::Opened:
        return 0;
    case TShellOpenResult::Refused:
        return 1;
    case TShellOpenResult::Cancelled:
        return 2;
    // Opened gives 0, Refused 1, Cancelled 2, and any other result 3.
    default:
        return 3;
    }
}
} // namespace

int TShellUtils::OpenFile(const QString &AFileName)
{
    return ShellResult(TShellOpen::OpenFile(AFileName, GetParentWindow()));
}

int TShellUtils::OpenURL(const QString &AURL)
{
    QString url = AURL.trimmed();
    // Addresses typed without a scheme ("www.example.com") are web addresses, as the shell took them.
    static const QRegularExpression hasScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (!url.isEmpty() && !url.startsWith(QLatin1Char('/')) && !hasScheme.match(url).hasMatch())
        url.prepend(QStringLiteral("http://"));
    return ShellResult(TShellOpen::OpenUrl(url, GetParentWindow()));
}

void TShellUtils::SendMail(const QString &AAddress, const QString &ADisplayName)
{
    TShellOpen::SendMail(AAddress, ADisplayName, GetParentWindow());
}

// ---------------------------------------------------------------------------------------------
// THelpUtils

QUrl THelpUtils::HelpUrl(const QString &AHelpFile, const QString &ATopic)
{
    const QFileInfo help(AHelpFile);
    // An empty or non-file help path gives an empty URL, which ShowHelp treats as nothing to open.
    if (AHelpFile.isEmpty() || !help.isFile())
        return QUrl();
    QUrl index = QUrl::fromLocalFile(help.absoluteFilePath());
    const QString topic = ATopic.trimmed();
    if (topic.isEmpty())
        return index;
    // The topic splits at its first '#': "page.html#intro" names the page "page.html" and the
    // anchor "intro". "#intro" alone keeps the index page and adds that anchor.
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    const QString page = hash >= 0 ? topic.left(hash) : topic;
    const QString anchor = hash >= 0 ? topic.mid(hash + 1) : QString();
    QUrl result = index;
    if (!page.isEmpty())
    {
        // Topics name pages inside the help folder only.
        const QString folder = help.absoluteDir().canonicalPath();
        const QFileInfo target(help.absoluteDir().filePath(page));
        const QString canonical = target.canonicalFilePath();
        // canonicalFilePath resolves ".." and links, and is empty for a missing file. A page that
        // is absent or outside the help folder therefore falls back to the index, without the
        // anchor.
        if (canonical.isEmpty() || !target.isFile() || !canonical.startsWith(folder + QLatin1Char('/')))
            return index;
        result = QUrl::fromLocalFile(canonical);
    }
    if (!anchor.isEmpty())
        result.setFragment(anchor);
    return result;
}

void THelpUtils::ShowHelp(const QString &AHelpFile, const QString &ATopic)
{
    const QUrl url = HelpUrl(AHelpFile, ATopic);
    if (!url.isEmpty())
        TShellOpen::OpenDocument(url);
}
