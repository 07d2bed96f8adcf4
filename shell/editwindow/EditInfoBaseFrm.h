#pragma once

#include "model/records/InfoObject.h"
#include "shell/listpage/InfoRecordNavigator.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/domain/kqDomainBase.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;
class TDataBinding;
class TEditInfoAllFieldsFrame;
class TkqDateEditBase;
class TEditInfoBaseForm;
class TOnChangedEventManager;

// Sets the first values of a new record before the window shows it (the calendar passes the time
// range the user selected). Whatever the caller needs is captured in the callable.
using TInitInfoCallback = std::function<void(TInfoObject *AInfo)>;

// The class reference of an edit window: its information class and its virtual constructor.
// One instance per window class, from TEditInfoFormClass::Of<T>(); T declares its information
// class with KQ_EDIT_INFO_FORM.
class TEditInfoFormClass
{
public:
    using TFactory = TEditInfoBaseForm *(*)(QObject *AOwner);
    using TInfoClassGetter = const TInfoObjectClass *(*)();

    TEditInfoFormClass(const QMetaObject *AMeta, TInfoClassGetter AInfoClass, TFactory AFactory)
        : FMeta(AMeta), FInfoClass(AInfoClass), FFactory(AFactory)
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
    const TInfoObjectClass *InfoClass() const
    {
        return FInfoClass();
    }
    // The virtual constructor: a new window that has run InitializeForm and loaded the record
    // (AInfoID MinInt: a new record in AFolderID), registered and not yet shown. An error while
    // loading frees the window and propagates.
    TEditInfoBaseForm *Create(QObject *AOwner, const TInitInfoCallback &AInitCallback, const QVariant &AKey,
                              int AInfoID, int AFolderID) const;

    template <class T> static const TEditInfoFormClass *Of()
    {
        static const TEditInfoFormClass Class(&T::staticMetaObject, &T::StaticInfoClass,
                                              [](QObject *AOwner) -> TEditInfoBaseForm * { return new T(AOwner); });
        return &Class;
    }

private:
    const QMetaObject *FMeta;
    TInfoClassGetter FInfoClass;
    TFactory FFactory;
};

// Declares the information class an edit window edits, for the class (StaticInfoClass, used by
// TEditInfoFormClass::Of) and for the instance (InfoClass). Put it in the class body after Q_OBJECT.
#define KQ_EDIT_INFO_FORM(TInfo)                                                                                       \
public:                                                                                                                \
    static const TInfoObjectClass *StaticInfoClass()                                                                   \
    {                                                                                                                  \
        return TInfo::ClassInfo();                                                                                     \
    }                                                                                                                  \
    const TInfoObjectClass *InfoClass() const override                                                                 \
    {                                                                                                                  \
        return StaticInfoClass();                                                                                      \
    }                                                                                                                  \
                                                                                                                       \
private:

// The base of every kind's edit window: a modeless window with its own taskbar button that edits
// one record at a time. It loads, validates, saves, deletes and closes the record, offers the
// folder, category and contact links and copy-to-folder, and walks the list the record was opened
// from through the main window's record navigator.
//
// A kind derives from it, declares its information class with KQ_EDIT_INFO_FORM, adds its
// controls to ClientLayout() in its constructor (binding data controls with BindControl) and
// overrides the hooks below. Windows are made only through TEditInfoFormClass::Create (or the
// Open functions), which runs InitializeForm and the first load after the whole window exists.
class TEditInfoBaseForm : public TDataEditorBaseForm, public IDomainChangeObserver, public IDomainBatchObserver
{
    Q_OBJECT
public:
    // Posted to itself after every load: focus the initial control.
    static constexpr int WM_INFO_LOADED = 2997;

    // AOwner, when given, frees the window when it is destroyed (the application as owner: the
    // registry frees it at program end); the window never has a parent window, so it has a taskbar
    // button of its own and may lie behind the main window.
    explicit TEditInfoBaseForm(QObject *AOwner = nullptr);
    ~TEditInfoBaseForm() override;

    // --- class functions -------------------------------------------------------------------
    // Each returns the window, shown. AFolderID MinInt means the type's root folder.
    static TEditInfoBaseForm *OpenEditor(QObject *AOwner, const TDomainClass *AInfoClass, int AFolderID, int AInfoID);
    static TEditInfoBaseForm *OpenEditorWithKey(QObject *AOwner, const TDomainClass *AInfoClass, int AFolderID,
                                                const QVariant &AKey, int AInfoID);
    static TEditInfoBaseForm *OpenNewInfoEditor(QObject *AOwner, const TDomainClass *AInfoClass,
                                                const TInitInfoCallback &AInitCallback, int AFolderID);
    static TEditInfoBaseForm *OpenEditorCore(QObject *AOwner, const TDomainClass *AInfoClass,
                                             const TInitInfoCallback &AInitCallback, const QVariant &AKey, int AInfoID,
                                             int AFolderID);
    // Registers the window class under the class name of its information class (letter case
    // counts; a later registration for the same name replaces the earlier one).
    static void RegisterEditorClass(const TEditInfoFormClass *AEditorClass);
    static void UnregisterEditorClass(const TEditInfoFormClass *AEditorClass);
    // nullptr when no window class is registered for the information class name.
    static const TEditInfoFormClass *FindEditorClass(const QString &AInfoClassName);

    // --- class-level virtual functions, asked on the instance ----------------------------------
    // How many closed windows of this exact class stay hidden for reuse.
    virtual int MaxHiddenInstances() const;
    virtual const TInfoObjectClass *InfoClass() const = 0;

    // --- public operations ------------------------------------------------------------------
    void DisableChangeEvents();
    void EnableChangeEvents();
    // Loads a stored record (empty key); the folder becomes the type's root folder.
    void LoadByID(int AInfoID);
    void LoadByIDWithKey(int AInfoID, const QVariant &AKey);
    void LoadNewInfo(int AFolderID, const TInitInfoCallback &AInitCallback = {});
    // MinInt while idle or for a new record.
    int GetInfoID() const;
    // Hidden, without a record, waiting for reuse.
    bool IsIdle() const;
    TInfoObject *GetInfo() const
    {
        return FInfo.get();
    }
    int GetFolderID() const
    {
        return FFolderID;
    }
    // MinInt: the root folder of the window's information type.
    void SetFolderID(int AFolderID);
    QVariant GetKey() const
    {
        return FKey;
    }

    // Binds a control to a column of the edited record; the binding follows the window from
    // record to record. The data checker finds the control of a failing column through it.
    void BindControl(QWidget *AControl, const QString &AFieldName);
    // The name the window shows for a column: the label of the control bound to it, without its
    // access key and colon; empty when no labelled control edits the column.
    QString FieldCaption(const QString &AFieldName) const;
    // The name the window shows for columns that no labelled control edits (a check box's own
    // text, a choice made in a dialog or by several controls together), for FieldCaption.
    void NameFields(const QStringList &AFieldNames, const QString &ACaption);
    // The area below the toolbar where a kind puts its controls.
    QVBoxLayout *ClientLayout() const
    {
        return FClientLayout;
    }
    TOnChangedEventManager *ChangeEventManager() const
    {
        return FChangeEventManager.get();
    }

    // --- virtual operations (hooks of the kinds) -----------------------------------------
    // One-time setup of the kind's controls, before the first load.
    virtual void InitializeForm();
    virtual void RegisterChangeEventControls(TOnChangedEventManager *AManager);
    // The control that hosts the all-fields frame; nullptr: none.
    virtual QWidget *GetAllFieldsFrameParent();
    // "保存": ValidateAndSave.
    virtual bool SaveInfo();
    // After every load; the base binds the all-fields frame to the new record.
    virtual void InfoLoaded();
    virtual void AfterValidateInfo();
    virtual void AfterSaveInfo();
    virtual void RefreshAfterSave();
    // Deletes the record through its mapper (a live record moves to the recycle bin).
    virtual void DeleteInfo();
    // Makes the focused control hand its pending edit to its field.
    virtual void CommitActiveControlEdit();
    virtual QWidget *GetInitialFocusControl();
    virtual void GetInfoCaption(QString &AText);
    virtual bool IsNewInfo();
    // Commits the focused control's edit first.
    virtual bool IsModified();
    // Changes the kind holds outside the record.
    virtual bool HasOwnChanges();
    virtual void LoadInfo(int AFolderID, int AInfoID, const TInitInfoCallback &AInitCallback, const QVariant &AKey);

    // The checker finds failing columns' controls by their data binding only.
    quint8 GetFieldControlOptions() override;

    // --- commands -------------------------------------------------------------------------
    // Validation then writing; false when the validation failed (its message was shown).
    // Database errors propagate, the record stays in the window, modified.
    bool ValidateAndSave();
    bool ValidateInfo();
    void WriteInfo();
    void SaveAndClose();
    void SaveAndNew();
    void DeleteWithQuestion();
    // The close question: true when the window may close (or leave its record).
    bool QuerySave();
    // The close question of a save as: "是" checks the record now and saves it once the copy is
    // written (TEditInfoFormRegistry::SaveChosenIntoCopy); true when the window may close.
    bool QuerySaveIntoCopy();
    void GoToRecord(int AID);
    void GoFirstRecord();
    void GoPriorRecord();
    void GoNextRecord();
    void GoLastRecord();
    void SelectFolders();
    void SelectCategories();
    void SelectContacts();
    void CopyToFolder();

    void UpdateCaption();
    void UpdateNavigationActions();
    void UpdateCopyToAction();

    // IDomainChangeObserver
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;
    // IDomainBatchObserver: records other than the window's own changed together and told by their
    // rows alone pass the window by (unless it follows other records); a batch holding its own
    // record is told as objects, each record as ObjectChanged has it.
    bool FollowsBatch(const TDomainBatch &ABatch) const override;
    void BatchWritten(const TDomainBatch &ABatch) override;

    // --- components -------------------------------------------------------------------------
    QWidget *dckMain;
    QToolBar *tbMain;
    QMenuBar *tbMainMenu;
    QMenu *mnuFile;
    QMenu *mnuView;
    QMenu *mnuAction;
    QList<QAction *> alMain;
    QAction *actFileSaveAndClose;
    QAction *actFileSaveAndNew;
    QAction *actFileSave;
    QAction *actFileDelete;
    QAction *actFileClose;
    QAction *actActionCopyTo;
    QAction *actActionFolder;
    QAction *actActionCategory;
    QAction *actActionContact;
    QAction *actViewFirstRecord;
    QAction *actViewPriorRecord;
    QAction *actViewNextRecord;
    QAction *actViewLastRecord;
    // The toolbar's own items that a kind may show: the separator before save, save, delete.
    QAction *tbiSaveSeparator;
    QAction *tbiFileSave;
    QAction *tbiFileDelete;
    // The binding of the data controls to the current record's row; nullptr while idle.
    TDataBinding *dsInfo = nullptr;

protected:
    // Inserted, updated and deleted notifications of the window's information class.
    virtual void InfoInserted(TInfoObject *AInfo);
    virtual void InfoUpdated(TInfoObject *AInfo);
    virtual void InfoDeleted(TInfoObject *AInfo);
    // Whether the window follows records of its class other than its own (through the hooks
    // above): it is then told of every changed record as an object.
    virtual bool FollowsOtherRecords() const;
    // Another save of the window's record told its values while the window edits a part of it (it
    // was opened with a key): the part takes in what the user has not changed in it. Nothing by
    // default.
    virtual void TakeInPartSavedElsewhere(TInfoObject *AInfo);
    // The record took in another save of it (ASaved, the saving place's object): the controls that
    // no data binding follows (a reminder, a recurrence, lists held beside the row) show what the
    // record holds now, which keeps the changes made here. Nothing by default.
    virtual void ShowSavedElsewhere(TInfoObject *ASaved);
    // The window's record was deleted elsewhere and ACopy, a new record with the record's fields
    // and links, takes the user's unsaved changes: the window puts into it what it keeps apart
    // from the record's row (an occurrence of a series that it edits), and lets go of what it
    // holds of the record, which goes next. Nothing by default.
    virtual void KeepOwnChangesIn(TInfoObject *ACopy);
    // Whether the window's record is being saved now.
    bool IsWritingInfo() const
    {
        return FWritingInfo > 0;
    }

    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    friend class TEditInfoFormClass;
    friend class TEditInfoFormRegistry;

    // A date box of the window left with a typed text that is no date, or nullptr.
    TkqDateEditBase *DateBoxHoldingNoDate() const;

    // The rest of construction, once the most derived class exists.
    void Construct(const TInitInfoCallback &AInitCallback, const QVariant &AKey, int AInfoID, int AFolderID);
    void CreateActions();
    void CreateBars();
    // Asks whether to save the window's changes; "是" runs ASave. True when the window may close.
    bool AskToSave(const std::function<bool()> &ASave);
    void LoadInfoByID(int AInfoID, const TInitInfoCallback &AInitCallback);
    void InfoBound();
    void FreeInfo();
    void NameChanged();
    void FocusInitialControl();
    void FormClose();
    void NavigatorChanged(IInfoRecordNavigator *ANavigator);
    void SubscribeToNavigator();
    void HandleInfoDeletedElsewhere(int AInfoID);
    // Another save of the window's record (a list page's, another window's) told its values: the
    // fields the user has not changed here take them, so that the window shows the record as
    // stored. Its own save writes only what changed here, so the other's changes stay; for a
    // field changed in both places its save asks which value to keep.
    void TakeInSavedElsewhere(TInfoObject *AInfo);
    void KeepChangesAsNewInfo();
    // The navigator when it lists the window's information type and the window has a record.
    IInfoRecordNavigator *UsableNavigator() const;

    std::unique_ptr<TOnChangedEventManager> FChangeEventManager;
    QPointer<TEditInfoAllFieldsFrame> FAllFieldsFrame;
    TDomainPtr<TInfoObject> FInfo;
    int FFolderID = MinInt;
    QVariant FKey;
    QVBoxLayout *FClientLayout = nullptr;
    QList<QPair<QPointer<QWidget>, QString>> FBoundControls;
    // NameFields: lower-case column name -> caption.
    QHash<QString, QString> FFieldNames;
    IInfoRecordNavigator *FSubscribedNavigator = nullptr;
    QPointer<QObject> FOwner;
    const TInfoObjectClass *FObservedClass = nullptr;
    bool FConstructed = false;
    bool FDeleting = false;
    // Set while the registry frees every window: nothing is asked any more.
    bool FNoCloseQuery = false;
    bool FHiding = false;
    // The user chose to save the record into the copy of a save as.
    bool FSaveIntoCopy = false;
    // While the record's save runs (its question about a field saved elsewhere may wait for the user).
    int FWritingInfo = 0;
};

// Every edit window in order of registration (not owning), so that an open record's window is
// found again and idle windows are reused.
class TEditInfoFormRegistry
{
public:
    static TEditInfoFormRegistry *GetInstance();
    // Frees the registry and the registered windows that have no owner or the application as
    // owner (program end).
    static void FreeInstance();
    ~TEditInfoFormRegistry();

    void Register(TEditInfoBaseForm *AForm);
    void Unregister(TEditInfoBaseForm *AForm);
    int Count() const
    {
        return FForms.size();
    }
    TEditInfoBaseForm *Item(int AIndex) const
    {
        return FForms.at(AIndex);
    }

    // Over the windows of the information type, in order of registration: the window already
    // editing AInfoID with the same key, unchanged; else the last idle window, which loads the
    // record (AInfoID MinInt: a new record in AFolderID); else nullptr.
    TEditInfoBaseForm *FindReusableEditor(int AInfoTypeID, int AFolderID, const TInitInfoCallback &AInitCallback,
                                          const QVariant &AKey, int AInfoID);
    // The window editing AInfoID with the key; nullptr when none.
    TEditInfoBaseForm *FindEditor(int AInfoTypeID, const QVariant &AKey, int AInfoID) const;
    // Idle windows of exactly this window class.
    int CountIdle(const QMetaObject *AFormClass) const;
    // Each window's close question in order; false at the first refusal (later ones not asked).
    bool CloseQueryAll();
    // The same for a save as (QuerySaveIntoCopy): the saves chosen wait for the copy.
    bool CloseQueryAllIntoCopy();
    // Saves the records the user chose to save (CloseQueryAllIntoCopy) into the open file, which
    // is the copy by now.
    void SaveChosenIntoCopy();
    // The copy was not made: the windows keep their changes and ask again at the next close.
    void ForgetSavesIntoCopy();
    // Every window has agreed to close (CloseQueryAll, its changes saved or dropped): each closes
    // from now on without asking again.
    void AgreeToCloseAll();
    // Frees every window, last registered first, without asking anything.
    void FreeAll();

private:
    QList<TEditInfoBaseForm *> FForms;
};

// Start-up registration of the unit (the registry is freed at program end).
void RegisterEditInfoBaseFrmUnit();
void FinalizeEditInfoBaseFrmUnit();
