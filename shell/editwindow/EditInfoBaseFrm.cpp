/*
 * Implements the base of the record edit windows and the registry that tracks them. Editor classes
 * are registered by domain class name. OpenEditorCore first asks the registry for a window already
 * showing the same record and key, or for an idle window of the same type to reload; if there is
 * none, it builds a new window through the class's factory, and Construct then subscribes it to
 * domain notifications, loads the record and registers it. Loading rebinds the window's controls
 * to a fresh record, saving validates and then writes, and closing asks to save before the window
 * either waits hidden and idle or is deleted. Changes and deletions made elsewhere are merged into
 * the open record, or turned into a new unsaved record.
 */
#include "shell/editwindow/EditInfoBaseFrm.h"

#include "platform/widgets/DataBinding.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoAllFieldsFram.h"
#include "model/records/Folder.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoLinksMerge.h"
#include "model/options/Options.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/editwindow/SelectContactsFrm.h"
#include "shell/folders/SelectFolderFrm.h"
#include "shell/folders/SelectFoldersFrm.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqDataChecker.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/app/kqCommandGuard.h"
#include "platform/system/ScopeExit.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace
{
// A function-local static, so the map exists whenever an editor class registers, whatever the
// order of static initialisation.
QHash<QString, const TEditInfoFormClass *> &EditorClasses()
{
    static QHash<QString, const TEditInfoFormClass *> classes;
    return classes;
}

// Created lazily by GetInstance and reset to nullptr by FreeInstance and by the registry's
// destructor, so windows destroyed after that skip unregistering.
TEditInfoFormRegistry *GRegistry = nullptr;

QString ErrorText(const std::exception &AError)
{
    // Messages of the program's own Exception class come from Message(). The text of any other
    // std::exception is read from what() as UTF-8.
    if (auto *error = dynamic_cast<const Exception *>(&AError))
        return error->Message();
    return QString::fromUtf8(AError.what());
}

// The box every error of a command ends in, as the program's default error handler shows it.
void ShowErrorBox(QWidget *AOwner, const std::exception &AError)
{
    // A critical icon with a single OK button, titled with the product name.
    TMessageBoxRequest request;
    request.Owner = AOwner;
    request.Caption = TAppInfo::GetProductName();
    request.Text = ErrorText(AError);
    request.Icon = QMessageBox::Critical;
    request.Buttons = QMessageBox::Ok;
    TDialogService::MessageBox(request);
}

// Commands run from the window's actions: an error ends in the error box, never in the event loop.
void RunCommand(QWidget *AOwner, const std::function<void()> &ACommand)
{
    // EAbort ends a command quietly, without a box. Any other std::exception shows its text in the
    // error box.
    try
    {
        ACommand();
    }
    catch (const EAbort &)
    {
    }
    catch (const std::exception &error)
    {
        ShowErrorBox(AOwner, error);
    }
}

// Ownership passes from the generic pointer to the typed one only after the cast has been checked,
// so exactly one pointer holds the object at any time.
TDomainPtr<TInfoObject> AsInfoPtr(TDomainObjectPtr AObject)
{
    auto *info = dynamic_cast<TInfoObject *>(AObject.get());
    KQ_ASSERT(info != nullptr);
    AObject.release();
    return TDomainPtr<TInfoObject>(info);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TEditInfoFormClass

TEditInfoBaseForm *TEditInfoFormClass::Create(QObject *AOwner, const TInitInfoCallback &AInitCallback,
                                              const QVariant &AKey, int AInfoID, int AFolderID) const
{
    // The window is the caller's once it is made whole.
    std::unique_ptr<TEditInfoBaseForm> form(FFactory(AOwner));
    // If Construct throws, the unique_ptr frees the half-built window, so the caller never
    // receives it.
    form->Construct(AInitCallback, AKey, AInfoID, AFolderID);
    return form.release();
}

// ---------------------------------------------------------------------------------------------
// TEditInfoBaseForm

TEditInfoBaseForm::TEditInfoBaseForm(QObject *AOwner) : TDataEditorBaseForm(nullptr), FOwner(AOwner)
{
    // No parent window: the window gets a taskbar button of its own and is not kept above the
    // main window; the owner still frees it.
    // Windows owned by the application are freed by the registry at program end instead: widgets
    // must be gone before the application object's destruction runs.
    if (AOwner && AOwner != QCoreApplication::instance())
        connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
    // Loading and merging turn this manager's events off and on around their work, so values
    // written by code are not taken for user edits.
    FChangeEventManager = std::make_unique<TOnChangedEventManager>();

    // The actions must exist before CreateBars, which places them in the menus and on the toolbar.
    CreateActions();
    CreateBars();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dckMain);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    FClientLayout = new QVBoxLayout(client);
    FClientLayout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(client, 1);
    // A starting size only; Construct later shrinks it to fit the screen.
    resize(560, 440);
}

TEditInfoBaseForm::~TEditInfoBaseForm()
{
    // A window deleted directly, by its owner or by the registry, leaves the registry here as
    // well.
    if (GRegistry)
        GRegistry->Unregister(this);
    // The listener is removed only while that navigator is still the current one, since a
    // navigator that went away may no longer be called.
    if (FSubscribedNavigator && FSubscribedNavigator == GetInfoRecordNavigator())
        FSubscribedNavigator->RemoveChangeListener(
            IInfoRecordNavigator::TChangeListener(this, &TEditInfoBaseForm::NavigatorChanged));
    FSubscribedNavigator = nullptr;
    // InfoClass() is out of reach here (the kind's part is gone): the class registered with is kept.
    if (FObservedClass)
    {
        TDomainNotificationMgr *notifier = TDomainNotificationMgr::GetInstance();
        // Passing false undoes the three registrations that Construct made with true.
        notifier->RegisterInsertedObserver(this, FObservedClass, false);
        notifier->RegisterChangedObserver(this, FObservedClass, false);
        notifier->RegisterDeletedObserver(this, FObservedClass, false);
    }
    // Clearing the flag first makes FreeInfo skip its action updates while the window is being
    // destroyed.
    FConstructed = false;
    FreeInfo();
}

void TEditInfoBaseForm::CreateActions()
{
    // Each action gets a shortcut that works anywhere in the window, an icon from the small main
    // images when the index is 0 or more and the images form exists, and is added to the window
    // and to alMain. Adding it to the window is what lets the shortcut fire with no menu open.
    const auto make = [this](const char *AName, const QString &ACaption, const QKeySequence &AShortcut,
                             int AImageIndex) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        if (!AShortcut.isEmpty())
        {
            action->setShortcut(AShortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (AImageIndex >= 0)
            if (TImagesForm *images = TImagesForm::Instance())
                action->setIcon(images->SmallMain(AImageIndex));
        addAction(action);
        alMain << action;
        return action;
    };
    actFileSaveAndClose =
        make("actFileSaveAndClose", QStringLiteral("保存并关闭"), QKeySequence(Qt::CTRL | Qt::Key_S), 52);
    actFileSaveAndNew = make("actFileSaveAndNew", QStringLiteral("保存并增加"), QKeySequence(Qt::CTRL | Qt::Key_N), 51);
    actFileSave = make("actFileSave", QStringLiteral("保存"), {}, 2);
    actFileDelete = make("actFileDelete", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D), 10);
    actFileClose = make("actFileClose", QStringLiteral("关闭"), {}, -1);
    actActionCopyTo = make("actActionCopyTo", QStringLiteral("复制到文件夹..."), {}, -1);
    actActionFolder = make("actActionFolder", QStringLiteral("所属文件夹..."), {}, -1);
    actActionCategory = make("actActionCategory", QStringLiteral("所属类别..."), {}, -1);
    actActionContact = make("actActionContact", QStringLiteral("相关联系人..."), {}, -1);
    actViewFirstRecord = make("actViewFirstRecord", QStringLiteral("第一条记录"), {}, 31);
    actViewPriorRecord =
        make("actViewPriorRecord", QStringLiteral("上一条记录"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), 32);
    actViewNextRecord =
        make("actViewNextRecord", QStringLiteral("下一条记录"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), 33);
    actViewLastRecord = make("actViewLastRecord", QStringLiteral("最后一条记录"), {}, 34);

    // Wraps a member in RunCommand so that any error ends in the error box. 保存 is connected
    // separately because SaveInfo returns bool and so does not fit the void() member type; 关闭
    // simply closes the window.
    const auto on = [this](QAction *AAction, void (TEditInfoBaseForm::*AMember)()) {
        connect(AAction, &QAction::triggered, this,
                [this, AMember] { RunCommand(this, [this, AMember] { (this->*AMember)(); }); });
    };
    on(actFileSaveAndClose, &TEditInfoBaseForm::SaveAndClose);
    on(actFileSaveAndNew, &TEditInfoBaseForm::SaveAndNew);
    connect(actFileSave, &QAction::triggered, this, [this] { RunCommand(this, [this] { SaveInfo(); }); });
    on(actFileDelete, &TEditInfoBaseForm::DeleteWithQuestion);
    connect(actFileClose, &QAction::triggered, this, [this] { close(); });
    on(actActionCopyTo, &TEditInfoBaseForm::CopyToFolder);
    on(actActionFolder, &TEditInfoBaseForm::SelectFolders);
    on(actActionCategory, &TEditInfoBaseForm::SelectCategories);
    on(actActionContact, &TEditInfoBaseForm::SelectContacts);
    on(actViewFirstRecord, &TEditInfoBaseForm::GoFirstRecord);
    on(actViewPriorRecord, &TEditInfoBaseForm::GoPriorRecord);
    on(actViewNextRecord, &TEditInfoBaseForm::GoNextRecord);
    on(actViewLastRecord, &TEditInfoBaseForm::GoLastRecord);
}

void TEditInfoBaseForm::CreateBars()
{
    dckMain = new QWidget(this);
    dckMain->setObjectName(QStringLiteral("dckMain"));
    auto *dockLayout = new QVBoxLayout(dckMain);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->setSpacing(0);

    tbMainMenu = new QMenuBar(dckMain);
    tbMainMenu->setObjectName(QStringLiteral("tbMainMenu"));
    // Keeps the menu bar inside the window, even on platforms that have a global menu bar.
    tbMainMenu->setNativeMenuBar(false);
    mnuFile = tbMainMenu->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(actFileSaveAndClose);
    mnuFile->addAction(actFileSaveAndNew);
    mnuFile->addSeparator();
    mnuFile->addAction(actFileSave);
    mnuFile->addAction(actFileDelete);
    mnuFile->addSeparator();
    mnuFile->addAction(actFileClose);
    mnuView = tbMainMenu->addMenu(QStringLiteral("视图(&V)"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    for (QAction *action : {actViewFirstRecord, actViewPriorRecord, actViewNextRecord, actViewLastRecord})
        mnuView->addAction(action);
    mnuAction = tbMainMenu->addMenu(QStringLiteral("动作(&A)"));
    mnuAction->setObjectName(QStringLiteral("mnuAction"));
    mnuAction->addAction(actActionCopyTo);
    mnuAction->addSeparator();
    mnuAction->addAction(actActionFolder);
    mnuAction->addAction(actActionCategory);
    mnuAction->addAction(actActionContact);
    dockLayout->addWidget(tbMainMenu);

    tbMain = new QToolBar(dckMain);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(16, 16));
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Buttons of their own, so that a toolbar item can be hidden while its menu item stays.
    const auto button = [this](QAction *AAction, Qt::ToolButtonStyle AStyle) {
        auto *toolButton = new QToolButton(tbMain);
        // The button is named after its action without the "act" prefix: actFileSave becomes
        // tbFileSave.
        toolButton->setObjectName(QStringLiteral("tb") + AAction->objectName().mid(3));
        toolButton->setDefaultAction(AAction);
        toolButton->setToolButtonStyle(AStyle);
        toolButton->setAutoRaise(true);
        return tbMain->addWidget(toolButton);
    };
    button(actFileSaveAndClose, Qt::ToolButtonTextBesideIcon);
    button(actFileSaveAndNew, Qt::ToolButtonTextBesideIcon);
    // The save separator and the save and delete buttons start hidden. The tbi members keep hold
    // of them so they can be shown later, and the actions stay reachable from the File menu.
    tbiSaveSeparator = tbMain->addSeparator();
    tbiSaveSeparator->setVisible(false);
    tbiFileSave = button(actFileSave, Qt::ToolButtonTextBesideIcon);
    tbiFileSave->setVisible(false);
    tbiFileDelete = button(actFileDelete, Qt::ToolButtonIconOnly);
    tbiFileDelete->setVisible(false);
    tbMain->addSeparator();
    for (QAction *action : {actViewFirstRecord, actViewPriorRecord, actViewNextRecord, actViewLastRecord})
        button(action, Qt::ToolButtonIconOnly);
    tbMain->addSeparator();
    button(actFileClose, Qt::ToolButtonTextOnly);
    dockLayout->addWidget(tbMain);
}

void TEditInfoBaseForm::Construct(const TInitInfoCallback &AInitCallback, const QVariant &AKey, int AInfoID,
                                  int AFolderID)
{
    // Order matters here. Observers are registered and FObservedClass is kept before the load, so
    // the destructor undoes them even when the load throws. FConstructed is set before loading, so
    // FreeInfo and the navigator subscription do their work.
    RegisterChangeEventControls(FChangeEventManager.get());
    TDomainNotificationMgr *notifier = TDomainNotificationMgr::GetInstance();
    const TInfoObjectClass *infoClass = InfoClass();
    notifier->RegisterInsertedObserver(this, infoClass, true);
    notifier->RegisterChangedObserver(this, infoClass, true);
    notifier->RegisterDeletedObserver(this, infoClass, true);
    // Kept because the destructor cannot call InfoClass().
    FObservedClass = infoClass;
    FConstructed = true;
    InitializeForm();
    LoadInfo(AFolderID, AInfoID, AInitCallback, AKey);
    // Registered only after a successful load. If LoadInfo throws, Create frees the window, and no
    // registry entry points at it.
    TEditInfoFormRegistry::GetInstance()->Register(this);
    SubscribeToNavigator();
    // Centred on the desktop, and no larger than it: the pages scroll what does not fit.
    if (QScreen *screen = QGuiApplication::primaryScreen())
    {
        const QRect available = screen->availableGeometry();
        // Room for the frame and title bar that the window manager adds. The frame is not known
        // before the window is shown, and move() places the frame's corner: centre the window
        // with that room around it, so that a window as high as the screen allows ends above the
        // screen's bottom edge.
        const QSize frameRoom(16, 48);
        // Example: on an available area of 0,0 to 1920×1040 a 560×440 window keeps its size. The
        // 576×488 frame rectangle is centred on (959, 519), and the window is moved to (672, 276).
        resize(size().boundedTo(available.size() - frameRoom).expandedTo(minimumSizeHint()));
        QRect frame(QPoint(), size() + frameRoom);
        frame.moveCenter(available.center());
        // qMax keeps the frame's corner from going left of, or above, the available area when the
        // window is as large as the screen.
        move(qMax(frame.left(), available.left()), qMax(frame.top(), available.top()));
    }
}

// --- class functions ------------------------------------------------------------------------

TEditInfoBaseForm *TEditInfoBaseForm::OpenEditor(QObject *AOwner, const TDomainClass *AInfoClass, int AFolderID,
                                                 int AInfoID)
{
    return OpenEditorCore(AOwner, AInfoClass, {}, QVariant(), AInfoID, AFolderID);
}

TEditInfoBaseForm *TEditInfoBaseForm::OpenEditorWithKey(QObject *AOwner, const TDomainClass *AInfoClass, int AFolderID,
                                                        const QVariant &AKey, int AInfoID)
{
    return OpenEditorCore(AOwner, AInfoClass, {}, AKey, AInfoID, AFolderID);
}

TEditInfoBaseForm *TEditInfoBaseForm::OpenNewInfoEditor(QObject *AOwner, const TDomainClass *AInfoClass,
                                                        const TInitInfoCallback &AInitCallback, int AFolderID)
{
    // MinInt as the record ID asks for a new record.
    return OpenEditorCore(AOwner, AInfoClass, AInitCallback, QVariant(), MinInt, AFolderID);
}

TEditInfoBaseForm *TEditInfoBaseForm::OpenEditorCore(QObject *AOwner, const TDomainClass *AInfoClass,
                                                     const TInitInfoCallback &AInitCallback, const QVariant &AKey,
                                                     int AInfoID, int AFolderID)
{
    const TInfoObjectClass *infoClass = AsInfoClass(AInfoClass);
    // FindReusableEditor has already reloaded any idle window it returns. A reused window also
    // takes the caller's folder, or the root folder of its type when AFolderID is MinInt.
    TEditInfoBaseForm *form = TEditInfoFormRegistry::GetInstance()->FindReusableEditor(
        infoClass->GetInfoTypeID(), AFolderID, AInitCallback, AKey, AInfoID);
    if (form)
    {
        form->SetFolderID(AFolderID);
        TUIUtils::ShowForm(form);
        form->raise();
        form->activateWindow();
        return form;
    }
    // Otherwise a new window is made by the editor class registered under the record class's name,
    // and Create runs Construct on it.
    const TEditInfoFormClass *editorClass = FindEditorClass(infoClass->ClassName());
    KQ_ASSERT(editorClass != nullptr);
    form = editorClass->Create(AOwner, AInitCallback, AKey, AInfoID, AFolderID);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void TEditInfoBaseForm::RegisterEditorClass(const TEditInfoFormClass *AEditorClass)
{
    KQ_ASSERT(AEditorClass != nullptr);
    // A later registration under the same class name replaces the earlier one.
    EditorClasses().insert(AEditorClass->InfoClass()->ClassName(), AEditorClass);
}

void TEditInfoBaseForm::UnregisterEditorClass(const TEditInfoFormClass *AEditorClass)
{
    if (!AEditorClass)
        return;
    const QString name = AEditorClass->InfoClass()->ClassName();
    // The entry is removed only if it still points to this class, so unregistering a class that
    // was already replaced leaves the replacement registered.
    if (EditorClasses().value(name) == AEditorClass)
        EditorClasses().remove(name);
}

const TEditInfoFormClass *TEditInfoBaseForm::FindEditorClass(const QString &AInfoClassName)
{
    return EditorClasses().value(AInfoClassName, nullptr);
}

// --- state ----------------------------------------------------------------------------------

int TEditInfoBaseForm::MaxHiddenInstances() const
{
    // With 0, FormClose never keeps a closed window hidden for reuse. A larger value lets up to
    // that many idle windows of the exact class wait.
    return 0;
}

void TEditInfoBaseForm::DisableChangeEvents()
{
    FChangeEventManager->DisableEvents();
}

void TEditInfoBaseForm::EnableChangeEvents()
{
    FChangeEventManager->EnableEvents();
}

void TEditInfoBaseForm::LoadByID(int AInfoID)
{
    LoadByIDWithKey(AInfoID, QVariant());
}

void TEditInfoBaseForm::LoadByIDWithKey(int AInfoID, const QVariant &AKey)
{
    LoadInfo(MinInt, AInfoID, {}, AKey);
}

void TEditInfoBaseForm::LoadNewInfo(int AFolderID, const TInitInfoCallback &AInitCallback)
{
    LoadInfo(AFolderID, MinInt, AInitCallback, QVariant());
}

void TEditInfoBaseForm::LoadInfo(int AFolderID, int AInfoID, const TInitInfoCallback &AInitCallback,
                                 const QVariant &AKey)
{
    SetFolderID(AFolderID);
    FKey = AKey;
    LoadInfoByID(AInfoID, AInitCallback);
}

int TEditInfoBaseForm::GetInfoID() const
{
    // MinInt while no record is loaded.
    return FInfo ? FInfo->GetID() : MinInt;
}

bool TEditInfoBaseForm::IsIdle() const
{
    // A window with no record is idle, and FindReusableEditor may reload it for any record of its
    // type.
    return !FInfo;
}

void TEditInfoBaseForm::SetFolderID(int AFolderID)
{
    // Example: MinInt, as sent by LoadByID and by navigation, becomes the root folder of the
    // window's info type.
    if (AFolderID == MinInt)
        AFolderID = TInfoTypeMgr::GetInstance()->GetRootFolderID(InfoClass()->GetInfoTypeID());
    FFolderID = AFolderID;
}

void TEditInfoBaseForm::BindControl(QWidget *AControl, const QString &AFieldName)
{
    KQ_ASSERT(AControl != nullptr);
    // Kept so that each later binding made in InfoBound binds the control again. The QPointer
    // makes a control destroyed in the meantime get skipped. The control is bound at once only
    // when a binding already exists.
    FBoundControls.append({QPointer<QWidget>(AControl), AFieldName});
    if (dsInfo)
        dsInfo->Bind(AControl, AFieldName);
}

void TEditInfoBaseForm::NameFields(const QStringList &AFieldNames, const QString &ACaption)
{
    // Keys are stored in lower case, so FieldCaption finds them whatever the case. These captions
    // serve fields that have no labelled control.
    for (const QString &name : AFieldNames)
        FFieldNames.insert(name.toLower(), ACaption);
}

QString TEditInfoBaseForm::FieldCaption(const QString &AFieldName) const
{
    const QList<QLabel *> labels = findChildren<QLabel *>();
    // A label counts for a bound field when its buddy is the control itself, lies inside it, or
    // contains it.
    for (const auto &[control, field] : FBoundControls)
    {
        if (!control || field.compare(AFieldName, Qt::CaseInsensitive) != 0)
            continue;
        for (QLabel *label : labels)
        {
            QWidget *buddy = label->buddy();
            if (buddy == nullptr ||
                (buddy != control && !control->isAncestorOf(buddy) && !buddy->isAncestorOf(control)))
                continue;
            QString caption = label->text();
            // Example: "名称(&N)：" loses "(&N)", then its full-width colon, leaving "名称". "&Name:"
            // becomes "Name". A label that is left empty sends the search on to the next label.
            caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
            caption.remove(QLatin1Char('&'));
            caption = caption.trimmed();
            while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
                caption.chop(1);
            if (!caption.isEmpty())
                return caption.trimmed();
        }
    }
    // The fallback is a caption given to NameFields, or an empty string.
    return FFieldNames.value(AFieldName.toLower());
}

// --- loading --------------------------------------------------------------------------------

void TEditInfoBaseForm::LoadInfoByID(int AInfoID, const TInitInfoCallback &AInitCallback)
{
    const TInfoObjectClass *infoClass = InfoClass();
    TDomainPtr<TInfoObject> info = AsInfoPtr(infoClass->Create(AInfoID, true));
    TDataSet *dataSet = info->GetDataSet();
    // Controls are frozen and updates begun so that the folder link and the caller's callback
    // refresh nothing while the record is being set up.
    dataSet->DisableControls();
    info->BeginUpdate();
    // The new record's handlers come back whatever happens; when the load fails the window keeps
    // the record it had, so nothing the user sees goes away.
    struct TResume
    {
        TInfoObject *Info;
        ~TResume()
        {
            if (Info)
            {
                Info->EndUpdate();
                Info->GetDataSet()->EnableControls();
            }
        }
    } resume{info.get()};

    // A new record gets the window's folder as its first link. The root folder's name comes from
    // the type manager; any other folder's name is read by its ID. The caller's callback then
    // fills in values.
    if (info->IsNew())
    {
        const int typeID = infoClass->GetInfoTypeID();
        const TRootFolderInfo root = TInfoTypeMgr::GetInstance()->GetRootFolderInfo(typeID);
        if (FFolderID != MinInt)
        {
            if (FFolderID == root.ID)
                info->GetFolders()->Add(root.ID, root.Name);
            else
                info->GetFolders()->Add(FFolderID, TDomainObject::GetNameOfID(TFolder::ClassInfo(), FFolderID));
        }
        if (AInitCallback)
            AInitCallback(info.get());
    }
    // Any change of the name field retitles the window.
    info->AddFieldChangeHandler(infoClass->GetNameFieldName(), TMethod<>(this, &TEditInfoBaseForm::NameChanged));

    // The old record is frozen too, so swapping the binding does not refresh controls from it.
    // Because freeOld is declared after resume, the old record is thawed and freed before the new
    // one is thawed.
    if (FInfo)
    {
        FInfo->GetDataSet()->DisableControls();
        FInfo->BeginUpdate();
    }
    // From here on FInfo is the new record. The old one lives until the end of this function, even
    // if InfoBound throws.
    TDomainPtr<TInfoObject> old = std::move(FInfo);
    FInfo = std::move(info);
    struct TFreeOld
    {
        TDomainPtr<TInfoObject> &Old;
        ~TFreeOld()
        {
            if (Old)
            {
                Old->EndUpdate();
                Old->GetDataSet()->EnableControls();
                Old.reset();
            }
        }
    } freeOld{old};
    InfoBound();
    // What the folder link and the caller's values set is the starting state, not a change.
    FInfo->SetModified(false);
}

void TEditInfoBaseForm::InfoBound()
{
    // A question the record's save asks names this window as the place of the edit.
    FInfo->SetEditPlace(this);
    DisableChangeEvents();
    {
        const TScopeExit cleanup([&] { EnableChangeEvents(); });
        // The old binding goes before a new one is made on the new dataset. Every control that
        // still exists is bound again, with change events off so that loaded values do not count
        // as edits.
        delete dsInfo;
        dsInfo = new TDataBinding(FInfo->GetDataSet(), this);
        dsInfo->setObjectName(QStringLiteral("dsInfo"));
        for (const auto &[control, field] : FBoundControls)
            if (control)
                dsInfo->Bind(control, field);
        // Runs inside the binding step, so the all-fields frame is bound to the same record.
        InfoLoaded();
    }
    UpdateCaption();
    UpdateNavigationActions();
    UpdateCopyToAction();
    // Queued, so it runs once control is back in the event loop, after the window is shown.
    // FocusInitialControl checks again that a record is still loaded.
    QMetaObject::invokeMethod(this, &TEditInfoBaseForm::FocusInitialControl, Qt::QueuedConnection);
}

void TEditInfoBaseForm::FreeInfo()
{
    // The binding and the all-fields frame let go of the dataset before the record is freed, so
    // neither is left pointing at it.
    delete dsInfo;
    dsInfo = nullptr;
    if (FAllFieldsFrame)
        FAllFieldsFrame->SetInfo(nullptr);
    FInfo.reset();
    // Skipped during destruction, when the window is being taken apart.
    if (FConstructed)
    {
        UpdateNavigationActions();
        UpdateCopyToAction();
    }
}

void TEditInfoBaseForm::NameChanged()
{
    UpdateCaption();
}

void TEditInfoBaseForm::FocusInitialControl()
{
    if (!FInfo)
        return;
    if (QWidget *control = GetInitialFocusControl())
        TUIUtils::FocusControl(control);
}

// --- hooks ----------------------------------------------------------------------------------

void TEditInfoBaseForm::InitializeForm()
{
}

void TEditInfoBaseForm::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    Q_UNUSED(AManager);
}

QWidget *TEditInfoBaseForm::GetAllFieldsFrameParent()
{
    return nullptr;
}

bool TEditInfoBaseForm::SaveInfo()
{
    return ValidateAndSave();
}

void TEditInfoBaseForm::InfoLoaded()
{
    QWidget *parent = GetAllFieldsFrameParent();
    if (!parent)
        return;
    if (!FAllFieldsFrame)
        FAllFieldsFrame = TEditInfoAllFieldsFrame::CreateIn(parent, FInfo.get());
    else
        FAllFieldsFrame->SetInfo(FInfo.get());
}

void TEditInfoBaseForm::AfterValidateInfo()
{
}

void TEditInfoBaseForm::AfterSaveInfo()
{
}

void TEditInfoBaseForm::RefreshAfterSave()
{
}

void TEditInfoBaseForm::DeleteInfo()
{
    FInfo->Delete();
}

void TEditInfoBaseForm::CommitActiveControlEdit()
{
    QWidget *control = focusWidget();
    if (!control)
        return;
    // A bound text box writes each keystroke at once, so one that shows what its field holds has
    // nothing pending; committing it anyway would turn an empty column (Null) into an empty text
    // and count an untouched new record as changed.
    if (dsInfo && TDataBinding::BindingOf(control) == dsInfo)
        if (TField *field = dsInfo->DataSet()->FindField(dsInfo->FieldOfControl(control)))
        {
            QString text;
            bool isText = true;
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                text = edit->text();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
                text = plain->toPlainText();
            else if (auto *rich = qobject_cast<QTextEdit *>(control))
                text = rich->toPlainText();
            else
                isText = false;
            if (isText && text == field->AsString())
                return;
        }
    // Any other control, and a text box whose text differs from its field, hands its pending edit
    // to the field.
    TUIUtils::CommitControlEdit(control);
}

QWidget *TEditInfoBaseForm::GetInitialFocusControl()
{
    // By default, whichever control had the focus last.
    return focusWidget();
}

void TEditInfoBaseForm::GetInfoCaption(QString &AText)
{
    AText = FInfo ? FInfo->GetDisplayName() : QString();
}

bool TEditInfoBaseForm::IsNewInfo()
{
    return FInfo && FInfo->IsNew();
}

bool TEditInfoBaseForm::IsModified()
{
    if (!FInfo)
        return false;
    CommitActiveControlEdit();
    // Committing first makes a pending edit count. A date box holding text that is no date counts
    // as a change too, so closing asks instead of dropping that text.
    return FInfo->GetModified() || HasOwnChanges() || DateBoxHoldingNoDate() != nullptr;
}

TkqDateEditBase *TEditInfoBaseForm::DateBoxHoldingNoDate() const
{
    for (TkqDateEditBase *box : findChildren<TkqDateEditBase *>())
        if (box->HoldsTextThatIsNoDate())
            return box;
    return nullptr;
}

bool TEditInfoBaseForm::HasOwnChanges()
{
    return false;
}

quint8 TEditInfoBaseForm::GetFieldControlOptions()
{
    return fcoDataBinding;
}

// --- saving ---------------------------------------------------------------------------------

bool TEditInfoBaseForm::ValidateAndSave()
{
    if (!ValidateInfo())
        return false;
    WriteInfo();
    return true;
}

bool TEditInfoBaseForm::ValidateInfo()
{
    KQ_ASSERT(FInfo != nullptr);
    CommitActiveControlEdit();
    // A date typed that is no date is what the user meant to store: the save stops and says so,
    // instead of storing the date the box had and dropping the text.
    if (TkqDateEditBase *box = DateBoxHoldingNoDate())
    {
        box->RefuseTextThatIsNoDate();
        return false;
    }
    // Only a new record that was touched gets this. An untouched new record with no own changes
    // skips validation altogether.
    if (FInfo->IsNew() && FInfo->GetModified())
        // The insert writes only the lists it is told changed; a new record's links all are.
        for (TAssociatedInfoType type :
             {TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory, TAssociatedInfoType::aitContact})
            if (TAssociatedInfos *list = FInfo->GetAssociatedInfos(type); list && list->GetCount() > 0)
                list->SetModified(true);
    if (FInfo->GetModified() || HasOwnChanges())
    {
        TInfoObject *info = FInfo.get();
        // An unchanged record is not validated. Validation runs through TkqDataChecker::Check, and
        // its false stops the save.
        if (!TkqDataChecker::Check(this, TMethod<>([info] { info->Validate(); }, this)))
            return false;
    }
    AfterValidateInfo();
    return true;
}

void TEditInfoBaseForm::WriteInfo()
{
    KQ_ASSERT(FInfo != nullptr);
    // Nothing is written when nothing changed, but AfterSaveInfo and RefreshAfterSave run either
    // way.
    if (FInfo->GetModified() || HasOwnChanges())
    {
        TDataSet *dataSet = FInfo->GetDataSet();
        dataSet->DisableControls();
        {
            const TScopeExit cleanup([&] { dataSet->EnableControls(); });
            // Raised only while Save runs, and lowered on every exit, including a throw.
            ++FWritingInfo;
            const TScopeExit written([this] { --FWritingInfo; });
            FInfo->Save();
        }
        // A new record is stored now, so copying becomes possible and the caption may change.
        UpdateCopyToAction();
        UpdateCaption();
    }
    AfterSaveInfo();
    RefreshAfterSave();
}

void TEditInfoBaseForm::SaveAndClose()
{
    if (ValidateAndSave())
        close();
}

void TEditInfoBaseForm::SaveAndNew()
{
    if (!ValidateAndSave())
        return;
    // The next record starts without a key and with no init callback, in the folder kept in
    // FFolderID.
    FKey = QVariant();
    LoadInfoByID(MinInt, {});
}

// --- deleting and closing -------------------------------------------------------------------

void TEditInfoBaseForm::DeleteWithQuestion()
{
    if (!FInfo)
        return;
    // Three cases. A stored record is deleted after a yes. A new record the user changed is
    // dropped after a yes. A new, untouched record closes without a question.
    const bool stored = !IsNewInfo();
    if (stored || IsModified())
    {
        QString caption;
        GetInfoCaption(caption);
        if (!TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要删除“%1”吗？").arg(TMsgBoxUtils::QuotedName(caption)), 1,
                                        this))
            return;
        // A new record has nothing stored to delete.
        if (stored)
        {
            // Makes InfoDeleted ignore the notification of this window's own delete.
            FDeleting = true;
            const TScopeExit cleanup([&] { FDeleting = false; });
            DeleteInfo();
        }
    }
    // The record is freed before close(), so the close finds nothing to ask about.
    FreeInfo();
    close();
}

bool TEditInfoBaseForm::QuerySave()
{
    return AskToSave([this] { return ValidateAndSave(); });
}

bool TEditInfoBaseForm::QuerySaveIntoCopy()
{
    // Part of the save-into-copy flow: CloseQueryAllIntoCopy asks each window, the windows that
    // pass validation are flagged here, and SaveChosenIntoCopy writes them later.
    FSaveIntoCopy = false;
    // Checked now, while the user is there to mend it; written once the copy is.
    return AskToSave([this] { return FSaveIntoCopy = ValidateInfo(); });
}

bool TEditInfoBaseForm::AskToSave(const std::function<bool()> &ASave)
{
    // With no record, or nothing changed, there is no question and the answer is yes. The window
    // is brought forward so the user sees which record is meant.
    if (!FInfo || !IsModified())
        return true;
    TUIUtils::ShowForm(this);
    raise();
    activateWindow();
    QString caption;
    GetInfoCaption(caption);
    switch (TMsgBoxUtils::ConfirmYesNoCancel(
        QStringLiteral("是否保存对“%1”的更改？").arg(TMsgBoxUtils::QuotedName(caption)), 1, this))
    {
    // Answer 1 runs the save and returns its outcome. Answer 2 goes on without saving. Any other
    // answer keeps the window open.
    case 1:
        try
        {
            return ASave();
        }
        catch (const EAbort &)
        {
            return false;
        }
        catch (const std::exception &error)
        {
            // The user asked for the save and it did not happen: say why, and keep the window and
            // its changes so that nothing is lost.
            ShowErrorBox(this, error);
            return false;
        }
    case 2:
        return true;
    default:
        return false;
    }
}

void TEditInfoBaseForm::closeEvent(QCloseEvent *AEvent)
{
    // FNoCloseQuery skips the question, as the registry sets it when closing windows itself. A
    // declined or failed save ignores the event, so the window stays open.
    if (!FNoCloseQuery && !QuerySave())
    {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    FormClose();
}

// Escape closes the window as 关闭 does, from whichever of its controls has the keyboard (they
// leave the key to the window); an open drop-down or a cell's editor takes it and closes only
// itself.
void TEditInfoBaseForm::keyPressEvent(QKeyEvent *AEvent)
{
    // A modal window leaves Escape to the base class.
    if (!IsModal() && AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    {
        actFileClose->trigger();
        return;
    }
    TDataEditorBaseForm::keyPressEvent(AEvent);
}

void TEditInfoBaseForm::FormClose()
{
    // Computed before FreeInfo, while this window is not yet idle. Example: with a limit of 1 and
    // no idle window of the same class, the count is 0, so this window stays hidden; the next
    // window of that class to close sees a count of 1 and is deleted.
    const bool keepHidden =
        !FNoCloseQuery && TEditInfoFormRegistry::GetInstance()->CountIdle(metaObject()) < MaxHiddenInstances();
    FreeInfo();
    if (keepHidden)
        return; // the accepted close event hides the window: it waits, idle, for reuse
    // Gone from the registry at once, so that no one reuses a window about to be freed.
    if (GRegistry)
        GRegistry->Unregister(this);
    deleteLater();
}

// --- record navigation ----------------------------------------------------------------------

IInfoRecordNavigator *TEditInfoBaseForm::UsableNavigator() const
{
    // A navigator counts only while a record is loaded and the navigator lists records of the same
    // info type.
    IInfoRecordNavigator *navigator = GetInfoRecordNavigator();
    if (!FInfo || !navigator || navigator->GetInfoTypeID() != InfoClass()->GetInfoTypeID())
        return nullptr;
    return navigator;
}

void TEditInfoBaseForm::SubscribeToNavigator()
{
    // Only once: a navigator that went away may not be called any more, so the window never
    // switches from one navigator to another.
    if (FSubscribedNavigator || !FConstructed)
        return;
    if (IInfoRecordNavigator *navigator = GetInfoRecordNavigator())
    {
        navigator->AddChangeListener(IInfoRecordNavigator::TChangeListener(this, &TEditInfoBaseForm::NavigatorChanged));
        FSubscribedNavigator = navigator;
    }
}

void TEditInfoBaseForm::UpdateNavigationActions()
{
    // A main window made after this window still gets to tell it of list changes.
    SubscribeToNavigator();
    IInfoRecordNavigator *navigator = UsableNavigator();
    const int id = GetInfoID();
    // A new record has the ID MinInt, and the navigator decides what it allows for that ID.
    actViewFirstRecord->setEnabled(navigator && navigator->CanGoFirst(id));
    actViewPriorRecord->setEnabled(navigator && navigator->CanGoPrior(id));
    actViewNextRecord->setEnabled(navigator && navigator->CanGoNext(id));
    actViewLastRecord->setEnabled(navigator && navigator->CanGoLast(id));
}

void TEditInfoBaseForm::NavigatorChanged(IInfoRecordNavigator *)
{
    UpdateNavigationActions();
}

void TEditInfoBaseForm::GoFirstRecord()
{
    if (IInfoRecordNavigator *navigator = UsableNavigator())
        GoToRecord(navigator->GetFirstID());
}

void TEditInfoBaseForm::GoPriorRecord()
{
    if (IInfoRecordNavigator *navigator = UsableNavigator())
        GoToRecord(navigator->GetPriorID(GetInfoID()));
}

void TEditInfoBaseForm::GoNextRecord()
{
    if (IInfoRecordNavigator *navigator = UsableNavigator())
        GoToRecord(navigator->GetNextID(GetInfoID()));
}

void TEditInfoBaseForm::GoLastRecord()
{
    if (IInfoRecordNavigator *navigator = UsableNavigator())
        GoToRecord(navigator->GetLastID());
}

void TEditInfoBaseForm::GoToRecord(int AID)
{
    // The ID MinInt closes the window, and closing still asks to save.
    if (AID == MinInt)
    {
        close();
        return;
    }
    if (FInfo && AID == FInfo->GetID())
        return;
    // A declined or failed save keeps the current record.
    if (!QuerySave())
        return;
    TEditInfoBaseForm *other =
        TEditInfoFormRegistry::GetInstance()->FindEditor(InfoClass()->GetInfoTypeID(), QVariant(), AID);
    // When another window already shows the target record, that window is brought forward and this
    // one closes.
    if (other && other != this)
    {
        TUIUtils::ShowForm(other);
        other->raise();
        other->activateWindow();
        // The question has been answered: closing must not ask it again.
        FreeInfo();
        close();
        return;
    }
    // LoadByID passes MinInt as the folder and no key, so the window moves to the root folder of
    // its type.
    LoadByID(AID);
}

// --- links ----------------------------------------------------------------------------------

void TEditInfoBaseForm::SelectFolders()
{
    if (FInfo)
        TSelectFoldersForm::Execute(FInfo.get(), this);
}

void TEditInfoBaseForm::SelectCategories()
{
    if (FInfo)
        TSelectCategoriesForm::Execute(FInfo.get(), this);
}

void TEditInfoBaseForm::SelectContacts()
{
    if (FInfo)
        TSelectContactsForm::Execute(FInfo.get(), this);
}

void TEditInfoBaseForm::CopyToFolder()
{
    // Only a stored record can be copied, which matches what UpdateCopyToAction enables.
    if (FInfo && !FInfo->IsNew())
        TSelectFolderForm::Execute(FInfo.get(), FFolderID, this);
}

// --- captions and actions -------------------------------------------------------------------

void TEditInfoBaseForm::UpdateCaption()
{
    if (!FInfo)
        return;
    QString caption;
    GetInfoCaption(caption);
    // The title reads as the record's caption, a dash, then the item caption of its class.
    setWindowTitle(QStringLiteral("%1 - %2").arg(caption, InfoClass()->GetItemCaption()));
}

void TEditInfoBaseForm::UpdateCopyToAction()
{
    actActionCopyTo->setEnabled(FInfo && !FInfo->IsNew());
}

// --- notifications --------------------------------------------------------------------------

void TEditInfoBaseForm::ObjectInserted(TDomainObject *AObject)
{
    if (auto *info = dynamic_cast<TInfoObject *>(AObject))
        InfoInserted(info);
}

void TEditInfoBaseForm::ObjectChanged(TDomainObject *AObject)
{
    if (auto *info = dynamic_cast<TInfoObject *>(AObject))
    {
        // Merged first, so InfoUpdated sees the window's record as it stands after the merge.
        TakeInSavedElsewhere(info);
        InfoUpdated(info);
    }
}

void TEditInfoBaseForm::TakeInSavedElsewhere(TInfoObject *AInfo)
{
    // Ignored cases: no record, the very object of this window (its own save), a new record,
    // another ID, or a record of another class that shares the ID.
    if (!FInfo || AInfo == FInfo.get() || FInfo->IsNew() || AInfo->GetID() != FInfo->GetID() ||
        AInfo->GetDomainClass() != FInfo->GetDomainClass())
        return;
    // What the user typed and has not handed to its field yet counts as a change of this window.
    CommitActiveControlEdit();
    if (FKey.isValid())
    {
        // A window on a part of the record (an occurrence of a series) takes in that part.
        TakeInPartSavedElsewhere(AInfo);
        return;
    }
    // The links changed there join those this window added and removed.
    TInfoLinksMerge::TakeIn(FInfo.get(), AInfo);
    // A false result means nothing to show. Otherwise the controls are refreshed with change
    // events off, so the taken-in values are not counted as the user's edits.
    if (!FInfo->TakeInSavedElsewhere(AInfo->GetDataSet()))
        return;
    DisableChangeEvents();
    {
        const TScopeExit enable([this] { EnableChangeEvents(); });
        ShowSavedElsewhere(AInfo);
    }
    UpdateCaption();
}

void TEditInfoBaseForm::TakeInPartSavedElsewhere(TInfoObject *)
{
}

void TEditInfoBaseForm::ShowSavedElsewhere(TInfoObject *)
{
}

void TEditInfoBaseForm::KeepOwnChangesIn(TInfoObject *)
{
}

void TEditInfoBaseForm::ObjectDeleted(TDomainObject *AObject)
{
    if (auto *info = dynamic_cast<TInfoObject *>(AObject))
        InfoDeleted(info);
}

bool TEditInfoBaseForm::FollowsBatch(const TDomainBatch &ABatch) const
{
    // Holds only for a batch of changed rows alone, in a window that follows no other records, and
    // only when the window's record is not in the batch or the window has a new record or none.
    if (ABatch.Kind != TDomainBatch::bkChanged || !ABatch.RowsAlone() || FollowsOtherRecords())
        return false;
    return !FInfo || FInfo->IsNew() || !ABatch.IDs.contains(FInfo->GetID());
}

void TEditInfoBaseForm::BatchWritten(const TDomainBatch &)
{
}

bool TEditInfoBaseForm::FollowsOtherRecords() const
{
    return false;
}

void TEditInfoBaseForm::InfoInserted(TInfoObject *)
{
}

void TEditInfoBaseForm::InfoUpdated(TInfoObject *)
{
}

void TEditInfoBaseForm::InfoDeleted(TInfoObject *AInfo)
{
    // Ignored during this window's own delete, for a new record or none, and for any other ID.
    if (FDeleting || !FInfo || FInfo->IsNew() || AInfo->GetID() != FInfo->GetID())
        return;
    // Handled after the deleting code has finished: a question must not run inside its
    // transaction's notification.
    const int id = AInfo->GetID();
    // Only the ID is captured. The queued call checks again, since the window may have loaded
    // another record by then.
    QMetaObject::invokeMethod(
        this, [this, id] { RunCommand(this, [this, id] { HandleInfoDeletedElsewhere(id); }); }, Qt::QueuedConnection);
}

void TEditInfoBaseForm::HandleInfoDeletedElsewhere(int AInfoID)
{
    if (!FInfo || FInfo->IsNew() || FInfo->GetID() != AInfoID)
        return;
    // Checked again, because the window may have moved to another record or freed its own in the
    // meantime.
    if (!IsModified())
    {
        // Nothing of the user's is lost: the window simply goes with its record.
        FreeInfo();
        close();
        return;
    }
    // The user's unsaved text must not vanish with the record: the window keeps it as a new,
    // unsaved record, and the user decides (copy it, save it as a new record, or drop it when
    // closing).
    QString caption;
    // The caption is read from the deleted record before KeepChangesAsNewInfo replaces it.
    GetInfoCaption(caption);
    KeepChangesAsNewInfo();
    TUIUtils::ShowForm(this);
    raise();
    activateWindow();
    TMsgBoxUtils::ShowWarning(QStringLiteral("“%1”已在别处被删除。\n\n"
                                             "此窗口仍保留您尚未保存的内容：您可以复制这些内容，"
                                             "或单击“保存”将其另存为一条新记录；"
                                             "关闭窗口时选择“否”则放弃这些内容。")
                                  .arg(TMsgBoxUtils::QuotedName(caption)),
                              this);
}

void TEditInfoBaseForm::KeepChangesAsNewInfo()
{
    const TInfoObjectClass *infoClass = InfoClass();
    TDomainPtr<TInfoObject> info = AsInfoPtr(infoClass->Create(MinInt, true));
    TDataSet *source = FInfo->GetDataSet();
    TDataSet *target = info->GetDataSet();
    const QString keyField = FInfo->GetKeyFieldName();
    for (int i = 0; i < source->FieldCount(); ++i)
    {
        TField *field = source->Fields(i);
        const QString name = field->FieldName();
        // The key, the deletion flag and the two timestamps are left out, so the copy gets its own
        // on saving. A field the new record lacks is skipped.
        if (name.compare(keyField, Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("C_DeletedFlag"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("C_CreationTime"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("C_LastModificationTime"), Qt::CaseInsensitive) == 0)
            continue;
        if (TField *copy = target->FindField(name))
            copy->SetValue(field->Value());
    }
    // The links go with the text: those edited in the window, else those still stored (a record
    // in the recycle bin keeps its links; one deleted for good has none left). Without any folder
    // the copy goes to the window's folder, as any new record does.
    const std::pair<TAssociatedInfos *, TAssociatedInfos *> lists[] = {{FInfo->GetFolders(), info->GetFolders()},
                                                                       {FInfo->GetCategories(), info->GetCategories()},
                                                                       {FInfo->GetContacts(), info->GetContacts()}};
    for (const auto &[list, copy] : lists)
        for (int i = 0; i < list->GetCount(); ++i)
            copy->Add(list->GetItem(i)->ID, list->GetItem(i)->Name);
    // A folder is added only when none was copied and the window has one.
    if (info->GetFolders()->GetCount() == 0 && FFolderID != MinInt)
    {
        const TRootFolderInfo root = TInfoTypeMgr::GetInstance()->GetRootFolderInfo(infoClass->GetInfoTypeID());
        info->GetFolders()->Add(
            FFolderID, FFolderID == root.ID ? root.Name : TDomainObject::GetNameOfID(TFolder::ClassInfo(), FFolderID));
    }
    KeepOwnChangesIn(info.get());
    info->AddFieldChangeHandler(infoClass->GetNameFieldName(), TMethod<>(this, &TEditInfoBaseForm::NameChanged));
    // Marked modified so that closing asks, and saving inserts the copy. The key is cleared
    // because the copy is a whole record.
    info->SetModified(true);
    FKey = QVariant();
    // The binding and the all-fields frame let go of the old dataset before the assignment below
    // frees the old record.
    delete dsInfo;
    dsInfo = nullptr;
    if (FAllFieldsFrame)
        FAllFieldsFrame->SetInfo(nullptr);
    FInfo = std::move(info);
    InfoBound();
}

// ---------------------------------------------------------------------------------------------
// TEditInfoFormRegistry

TEditInfoFormRegistry *TEditInfoFormRegistry::GetInstance()
{
    // Made on first use.
    if (!GRegistry)
        GRegistry = new TEditInfoFormRegistry();
    return GRegistry;
}

void TEditInfoFormRegistry::FreeInstance()
{
    TEditInfoFormRegistry *registry = GRegistry;
    delete registry;
    GRegistry = nullptr;
}

TEditInfoFormRegistry::~TEditInfoFormRegistry()
{
    // Works on a copy, from the last window to the first. Deleting a window runs its destructor,
    // which removes it from FForms, so contains() skips any window already gone. Only windows with
    // no owner, or owned by the application, are deleted here; the others go with their owners,
    // and none of them asks to save.
    const QList<TEditInfoBaseForm *> forms = FForms;
    for (int i = forms.size() - 1; i >= 0; --i)
        if (FForms.contains(forms.at(i)) &&
            (!forms.at(i)->FOwner || forms.at(i)->FOwner == QCoreApplication::instance()))
        {
            forms.at(i)->FNoCloseQuery = true;
            delete forms.at(i);
        }
    if (GRegistry == this)
        GRegistry = nullptr;
}

void TEditInfoFormRegistry::Register(TEditInfoBaseForm *AForm)
{
    // Duplicates are ignored, so a reused window stays in the list once.
    if (!FForms.contains(AForm))
        FForms.append(AForm);
}

void TEditInfoFormRegistry::Unregister(TEditInfoBaseForm *AForm)
{
    FForms.removeAll(AForm);
}

TEditInfoBaseForm *TEditInfoFormRegistry::FindReusableEditor(int AInfoTypeID, int AFolderID,
                                                             const TInitInfoCallback &AInitCallback,
                                                             const QVariant &AKey, int AInfoID)
{
    TEditInfoBaseForm *idle = nullptr;
    for (TEditInfoBaseForm *form : std::as_const(FForms))
    {
        if (form->InfoClass()->GetInfoTypeID() != AInfoTypeID)
            continue;
        // A request for a new record (MinInt) never matches a shown record. Otherwise a window
        // with the same ID and an equal key is returned as it is.
        if (AInfoID != MinInt && form->GetInfoID() == AInfoID && TkqUtils::SameVariantValue(form->GetKey(), AKey))
            return form;
        // The last idle window of the type in list order is the one reused.
        if (form->IsIdle())
            idle = form;
    }
    if (!idle)
        return nullptr;
    // A new record loads into AFolderID with the callback. A stored one loads with the root folder
    // of its type.
    if (AInfoID == MinInt)
        idle->LoadInfo(AFolderID, MinInt, AInitCallback, AKey);
    else
        idle->LoadByIDWithKey(AInfoID, AKey);
    return idle;
}

TEditInfoBaseForm *TEditInfoFormRegistry::FindEditor(int AInfoTypeID, const QVariant &AKey, int AInfoID) const
{
    // MinInt marks a new record, which no other window can be showing.
    if (AInfoID == MinInt)
        return nullptr;
    for (TEditInfoBaseForm *form : FForms)
        if (form->InfoClass()->GetInfoTypeID() == AInfoTypeID && form->GetInfoID() == AInfoID &&
            TkqUtils::SameVariantValue(form->GetKey(), AKey))
            return form;
    return nullptr;
}

int TEditInfoFormRegistry::CountIdle(const QMetaObject *AFormClass) const
{
    int count = 0;
    for (TEditInfoBaseForm *form : FForms)
        if (form->metaObject() == AFormClass && form->IsIdle())
            ++count;
    return count;
}

bool TEditInfoFormRegistry::CloseQueryAll()
{
    // The guarded copy skips windows freed while a question is open, and the loop does not walk
    // FForms while it changes.
    const QList<QPointer<TEditInfoBaseForm>> forms(FForms.begin(), FForms.end());
    for (const QPointer<TEditInfoBaseForm> &form : forms)
        if (form && !form->QuerySave())
            return false;
    return true;
}

bool TEditInfoFormRegistry::CloseQueryAllIntoCopy()
{
    const QList<QPointer<TEditInfoBaseForm>> forms(FForms.begin(), FForms.end());
    for (const QPointer<TEditInfoBaseForm> &form : forms)
        if (form && !form->QuerySaveIntoCopy())
        {
            // Clears every flag, so no window validated before the cancel gets written later.
            ForgetSavesIntoCopy();
            return false;
        }
    return true;
}

void TEditInfoFormRegistry::SaveChosenIntoCopy()
{
    const QList<QPointer<TEditInfoBaseForm>> forms(FForms.begin(), FForms.end());
    for (const QPointer<TEditInfoBaseForm> &form : forms)
        if (form && std::exchange(form->FSaveIntoCopy, false) && form->FInfo)
            form->WriteInfo();
}

void TEditInfoFormRegistry::ForgetSavesIntoCopy()
{
    for (TEditInfoBaseForm *form : std::as_const(FForms))
        form->FSaveIntoCopy = false;
}

void TEditInfoFormRegistry::AgreeToCloseAll()
{
    // Every later close of these windows skips the question.
    for (TEditInfoBaseForm *form : std::as_const(FForms))
        form->FNoCloseQuery = true;
}

void TEditInfoFormRegistry::FreeAll()
{
    while (!FForms.isEmpty())
    {
        // Taken out of the list before the delete, so the destructor's Unregister finds nothing to
        // remove. This frees every window, whatever its owner.
        TEditInfoBaseForm *form = FForms.takeLast();
        form->FNoCloseQuery = true;
        delete form;
    }
}

void RegisterEditInfoBaseFrmUnit()
{
    // The registry exists from the time this unit is registered.
    TEditInfoFormRegistry::GetInstance();
    // A text box bound to a field that an edit left full says that what went beyond it was not
    // taken, once the key or paste that filled it is done.
    TDataBinding::SetTextFullHandler([](QLineEdit *AEdit) {
        // Runs once the key or paste event is done, and is dropped if the text box is destroyed
        // first.
        QTimer::singleShot(0, AEdit, [AEdit] {
            TCommandGuard::Run([AEdit] {
                TMsgBoxUtils::ShowWarning(
                    QStringLiteral("此框最多可容纳 %1 个字符，文字已填满此框，超出的部分没有输入。")
                        .arg(AEdit->maxLength()),
                    AEdit->window());
            });
        });
    });
}

void FinalizeEditInfoBaseFrmUnit()
{
    // The handler is removed before the registry frees the windows.
    TDataBinding::SetTextFullHandler(nullptr);
    TEditInfoFormRegistry::FreeInstance();
}
