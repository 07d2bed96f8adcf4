#pragma once

#include "foundation/core/kqUtils.h"

#include <QString>

#include <functional>

class QComboBox;
class QFont;
class QListWidget;
class QListWidgetItem;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Helpers for windows, controls, message boxes, the desktop and help: classes of static functions
// only, over QtWidgets (the widget-free helpers are in kqUtils.h).

// Tree and list nodes carry record keys as their data, in Qt::UserRole of column 0.
class TTreeViewUtils
{
public:
    // The first node, in node order (depth first), whose data equals AData; nullptr when none.
    static QTreeWidgetItem *FindNodeByData(QTreeWidget *ANodes, int AData);
    static int GetNodeData(const QTreeWidgetItem *ANode);
    static void SetNodeData(QTreeWidgetItem *ANode, int AData);
    // The data of the first selected node in node order, MinInt when none is selected.
    static int GetSelectedNodeData(QTreeWidget *ANodes);
    // Makes the found node the current, selected one; nothing when none is found.
    static void SelectNodeByData(QTreeWidget *ANodes, int AData);
};

class TListViewUtils
{
public:
    static QListWidgetItem *FindItemByData(QListWidget *AItems, int AData);
};

// A "form" is a top-level widget (a window); the main form is the one the program registers.
class TUIUtils
{
public:
    static void SetMainForm(QWidget *AForm);
    static QWidget *MainForm();

    // The owning window first (its own owner first, recursively), then the control.
    static void BringToFront(QWidget *AControl);
    static void DisableControl(QWidget *AControl, bool ADisable, bool AIncludeChildren);
    // Suspends the signal ASignalName of AInstance (asserted to be one of its signals) and
    // resumes it again; suspensions must nest strictly. Qt blocks an object's signals as a whole,
    // so the object's other signals pause too.
    static void SuspendEventHandler(QObject *AInstance, const QString &ASignalName, bool ASuspend);
    // The wait cursor over the whole application and over the main form; nested pairs restore
    // the cursor that was there before the outer pair.
    static void ShowWaitCursor(bool AShow, bool AProcessMessages = false);
    static void RunWithWaitCursor(bool AProcessMessages, const std::function<void()> &AMethod);
    static void RunNotifyWithWaitCursor(QObject *ASender, bool AProcessMessages,
                                        const std::function<void(QObject *)> &AMethod);
    // The window's title-bar commands: SC_CLOSE 0xF060, SC_MINIMIZE 0xF020, SC_MAXIMIZE 0xF030.
    // False when AWnd is no window with a system menu.
    static bool EnableSystemMenuItem(QWidget *AWnd, int AItemID, bool AEnable);
    // Every tab page and stacked page among the parents is shown first; errors are swallowed.
    static void FocusControl(QWidget *AControl);
    static void FocusAndSelectAll(QWidget *AEdit);
    // The focused widget is a text edit that is read-only.
    static bool IsFocusedEditReadOnly();
    // 0 no text edit has the focus, 1 it has no selection, 2 text is selected.
    static int GetFocusedEditSelectionState();
    static int AdjustDropDownRows(int ACount);
    // The object itself when it is a window, the window of a widget, else nullptr.
    static QWidget *FindForm(QObject *AComponent);
    // The first window among the parents (not the control itself), nullptr when none.
    static QWidget *GetParentForm(QWidget *AControl);
    static QWidget *ControlOrMainForm(QWidget *AControl);
    static int GetTextWidth(const QFont &AFont, const QString &AText);
    // Makes an edit control hand its pending value on: a grid cell's editor to its grid, a bound
    // control to its field.
    static void CommitControlEdit(QWidget *AControl);
    static void CommitActiveControlEdit();
    // Read-only edits get the button-face colour, others the window colour.
    static void SetEditReadOnly(QWidget *AEdit, bool AReadOnly);
    // A minimised window is restored, any other shown.
    static void ShowForm(QWidget *AForm);
    // Clears the list and adds the seven long day names from AFirstDay, each carrying its weekday
    // number (Qt::UserRole of a list item, the item data of a combo box).
    static void FillDayNames(QListWidget *AItems, int AFirstDay);
    static void FillDayNames(QComboBox *AItems, int AFirstDay);
};

// Options of the message boxes: bit 1 task-modal without owner window, bit 2 top-most.
enum TMsgBoxOption : int
{
    mboTaskModal = 1,
    mboTopMost = 2
};

// Message boxes captioned with the product name, through the program's dialog service.
class TMsgBoxUtils
{
public:
    static void ShowInfo(const QString &AText, QWidget *AOwnerWnd = nullptr, int AOptions = 0);
    static void ShowWarning(const QString &AText, QWidget *AOwnerWnd = nullptr, int AOptions = 0);
    static void ShowError(const QString &AText, QWidget *AOwnerWnd = nullptr, int AOptions = 0);
    // ADefaultButton 0 or 1 the first button, 2 the second, 3 the third; larger values assert.
    static bool ConfirmYesNo(const QString &AText, int ADefaultButton = 1, QWidget *AOwnerWnd = nullptr,
                             int AOptions = 0);
    // 1 Yes, 2 No, 3 Cancel.
    static int ConfirmYesNoCancel(const QString &AText, int ADefaultButton = 1, QWidget *AOwnerWnd = nullptr,
                                  int AOptions = 0);
    // Told the window that a message box blocks while it is up (for a task-modal box the active
    // window), and afterwards the owner of the box still up beneath it, or nullptr (the
    // modal-window monitor registers here).
    using TOwnerHook = std::function<void(QWidget *AOwner)>;
    static void SetMessageBoxOwnerHook(TOwnerHook AHook);
    // The owner a box would get: AOwnerWnd, else the active window, else the main form; nullptr
    // for a task-modal box.
    static QWidget *OwnerWindow(QWidget *AOwnerWnd, int AOptions);
    // A name as a message quotes it ("是否保存对“%1”的更改？"): one line, its line breaks and runs
    // of blanks made single spaces, cut with "…" where it is wider than a line of the box holds.
    static QString QuotedName(const QString &AName);
};

// Opening addresses and files with the desktop's programs (see ShellOpen.h for what is allowed).
class TShellUtils
{
public:
    static QWidget *GetParentWindow();
    // 0 opened; 1 refused (a scheme that is not allowed), 2 cancelled by the user, 3 failed.
    static int OpenFile(const QString &AFileName);
    static int OpenURL(const QString &AURL);
    static void SendMail(const QString &AAddress, const QString &ADisplayName = QString());
};

// Help pages are HTML files in a folder (the program folder's help/): AHelpFile names the
// folder's index page, ATopic a page of the folder, optionally with "#anchor".
class THelpUtils
{
public:
    // Nothing when the help file does not exist; a topic the folder lacks shows the index page.
    static void ShowHelp(const QString &AHelpFile, const QString &ATopic = QString());
    // The address ShowHelp opens (empty when nothing would open).
    static QUrl HelpUrl(const QString &AHelpFile, const QString &ATopic);
};
