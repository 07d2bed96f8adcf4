/*
 * Gives text controls across the application one shared context menu in place of their own. The
 * single instance filters every application event. A context-menu request on a line edit, text
 * edit, plain-text edit or spin box, or on a widget inside one, is caught in eventFilter.
 * TryShowMenu then remembers that edit as the target and pops the menu up. UpdateActions enables
 * each action from the target's state, and a chosen action reaches Execute, which calls the
 * matching method on the target.
 */
#include "foundation/ui/HookEditMenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace
{
// The one instance made by Create; the destructor clears it when that instance goes.
THookEditPopupMenu *GInstance = nullptr;

// The text widget behind a viewport or an inner line edit.
QWidget *EditOf(QWidget *AWidget)
{
    // Walks up to the widget's window: a text edit's viewport leads to its text edit, and a spin
    // box yields its inner line edit, or nullptr when it has none. The walk stops at the first
    // window.
    for (QWidget *w = AWidget; w != nullptr; w = w->parentWidget())
    {
        if (qobject_cast<QAbstractSpinBox *>(w) != nullptr)
            return w->findChild<QLineEdit *>();
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The control a user sees: an inner line edit belongs to its spin box or combo box.
QWidget *OwningControl(QWidget *AEdit)
{
    QWidget *parent = AEdit->parentWidget();
    if (parent != nullptr && (qobject_cast<QAbstractSpinBox *>(parent) || parent->inherits("QComboBox")))
        return parent;
    return AEdit;
}
} // namespace

THookEditPopupMenu *THookEditPopupMenu::Create()
{
    // Later calls return the same object, so only one filter is installed.
    if (GInstance == nullptr)
        GInstance = new THookEditPopupMenu;
    return GInstance;
}

THookEditPopupMenu *THookEditPopupMenu::Instance()
{
    return GInstance;
}

THookEditPopupMenu::THookEditPopupMenu()
{
    pmEdit = new QMenu;
    pmEdit->setObjectName(QStringLiteral("pmEdit"));
    // Each action's trigger is sent to Execute, which tells the actions apart by comparing
    // pointers; the shortcuts are set to appear in the menu rows.
    auto add = [this](const char *AName, const QString &ACaption, const QKeySequence &AShortcut) {
        QAction *action = pmEdit->addAction(ACaption);
        action->setObjectName(QString::fromLatin1(AName));
        action->setShortcut(AShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, [this, action] { Execute(action); });
        return action;
    };
    acUnDo = add("acUnDo", QStringLiteral("撤销(&U)"), QKeySequence(QStringLiteral("Ctrl+Z")));
    pmEdit->addSeparator();
    acEditCut = add("acEditCut", QStringLiteral("剪切(&T)"), QKeySequence(QStringLiteral("Ctrl+X")));
    acEditCopy = add("acEditCopy", QStringLiteral("复制(&C)"), QKeySequence(QStringLiteral("Ctrl+C")));
    acEditPaste = add("acEditPaste", QStringLiteral("粘贴(&P)"), QKeySequence(QStringLiteral("Ctrl+V")));
    acEditDel = add("acEditDel", QStringLiteral("删除(&D)"), QKeySequence(QStringLiteral("Del")));
    pmEdit->addSeparator();
    acSelectAll = add("acSelectAll", QStringLiteral("全选(&A)"), QKeySequence(QStringLiteral("Ctrl+A")));
    // Enabled states are also refreshed whenever the menu is about to open, by any route.
    connect(pmEdit, &QMenu::aboutToShow, this, &THookEditPopupMenu::UpdateActions);
    // Filtering the application object lets this object see the context-menu events of every
    // widget before the widget does.
    qApp->installEventFilter(this);
}

THookEditPopupMenu::~THookEditPopupMenu()
{
    // The application object may already be gone when this is freed.
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    // The menu was made without a parent, so it is freed here.
    delete pmEdit;
    if (GInstance == this)
        GInstance = nullptr;
}

bool THookEditPopupMenu::IsEditLike(QWidget *AWidget)
{
    QWidget *edit = AWidget != nullptr ? EditOf(AWidget) : nullptr;
    // The rich-text editor's table cells edit in place with their own handling.
    return edit != nullptr && edit->objectName() != QLatin1String("TRVTableInplaceEdit") &&
           !edit->inherits("TRVTableInplaceEdit");
}

bool THookEditPopupMenu::HasOwnPopupMenu(QWidget *AWidget)
{
    // An inner line edit carries its box's settings; the box itself decides.
    QWidget *control = OwningControl(AWidget);
    const Qt::ContextMenuPolicy policy = control->contextMenuPolicy();
    return policy == Qt::CustomContextMenu || policy == Qt::ActionsContextMenu || policy == Qt::NoContextMenu ||
           control->property("PopupMenu").value<QObject *>() != nullptr;
}

bool THookEditPopupMenu::TryShowMenu(QWidget *AWidget, const QPoint &AGlobalPos)
{
    // Returning false lets the event go on to the widget's own handling.
    if (!FEnabled || !IsEditLike(AWidget))
        return false;
    QWidget *edit = EditOf(AWidget);
    // A control with a custom, actions-based or disabled menu policy, or with a PopupMenu property
    // set, keeps its own behaviour.
    if (edit == nullptr || HasOwnPopupMenu(edit))
        return false;
    // The target stays remembered after the menu closes, until that widget is destroyed and the
    // QPointer reads null, and CurrentTarget prefers it over the focused widget.
    FTarget = edit;
    UpdateActions();
    pmEdit->popup(AGlobalPos);
    return true;
}

QWidget *THookEditPopupMenu::CurrentTarget() const
{
    if (FTarget != nullptr)
        return FTarget;
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? EditOf(focus) : nullptr;
}

void THookEditPopupMenu::UpdateActions()
{
    QWidget *target = CurrentTarget();
    // With no recognised target these defaults leave every action but Select All disabled, and
    // Select All needs a target too.
    bool canUndo = false, hasSelection = false, isPassword = false, readOnly = true;
    if (auto *line = qobject_cast<QLineEdit *>(target))
    {
        canUndo = line->isUndoAvailable();
        hasSelection = line->hasSelectedText();
        // Any echo mode but Normal counts as a password field, so the menu never copies, cuts or
        // deletes its text.
        isPassword = line->echoMode() != QLineEdit::Normal;
        readOnly = line->isReadOnly();
    }
    else if (auto *text = qobject_cast<QTextEdit *>(target))
    {
        canUndo = text->document()->isUndoAvailable();
        hasSelection = text->textCursor().hasSelection();
        readOnly = text->isReadOnly();
    }
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
    {
        canUndo = plain->document()->isUndoAvailable();
        hasSelection = plain->textCursor().hasSelection();
        readOnly = plain->isReadOnly();
    }
    // Copy needs a selection; cut and delete also need a writable edit, so Delete is offered only
    // for a selection.
    const bool canCopy = target != nullptr && !isPassword && hasSelection;
    acEditCopy->setEnabled(canCopy);
    acEditCut->setEnabled(canCopy && !readOnly);
    acEditDel->setEnabled(canCopy && !readOnly);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    // Paste needs text on the clipboard; other formats alone leave it disabled.
    acEditPaste->setEnabled(target != nullptr && !readOnly && clip != nullptr && clip->hasText());
    acUnDo->setEnabled(target != nullptr && !readOnly && canUndo);
    acSelectAll->setEnabled(target != nullptr);
}

void THookEditPopupMenu::Execute(QAction *AAction)
{
    QWidget *target = CurrentTarget();
    if (target == nullptr)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(target))
    {
        if (AAction == acUnDo)
            line->undo();
        else if (AAction == acEditCut)
            line->cut();
        else if (AAction == acEditCopy)
            line->copy();
        else if (AAction == acEditPaste)
            line->paste();
        else if (AAction == acEditDel)
            line->del();
        else if (AAction == acSelectAll)
            line->selectAll();
        return;
    }
    // QTextEdit and QPlainTextEdit share these method names, so one generic lambda serves both;
    // they have no del(), so Delete removes the selection through a text cursor on the edit's
    // document.
    auto run = [&](auto *AEdit) {
        if (AAction == acUnDo)
            AEdit->undo();
        else if (AAction == acEditCut)
            AEdit->cut();
        else if (AAction == acEditCopy)
            AEdit->copy();
        else if (AAction == acEditPaste)
            AEdit->paste();
        else if (AAction == acEditDel && !AEdit->isReadOnly())
            AEdit->textCursor().removeSelectedText();
        else if (AAction == acSelectAll)
            AEdit->selectAll();
    };
    if (auto *text = qobject_cast<QTextEdit *>(target))
        run(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
        run(plain);
}

bool THookEditPopupMenu::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::ContextMenu && FEnabled && AWatched->isWidgetType())
    {
        auto *event = static_cast<QContextMenuEvent *>(AEvent);
        auto *widget = static_cast<QWidget *>(AWatched);
        // The menu appears where the mouse is, also for the context-menu key.
        const QPoint pos = event->reason() == QContextMenuEvent::Keyboard ? QCursor::pos() : event->globalPos();
        // Returning true consumes the event, so the widget's own standard menu does not open.
        if (TryShowMenu(widget, pos))
            return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
