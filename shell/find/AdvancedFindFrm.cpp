/*
 * Provides an embedded advanced-find panel: tabs for one text condition, one date condition and
 * categories, joined by AND or OR, with buttons to search, start over, clear and re-run. SetUp
 * binds it to one record class, a provider of searchable fields and an executor, and must run
 * before Find. Find turns the conditions into SQL with BuildFindSQL and hands it to the executor.
 * A state of entering, searching or results drives the prompt and which controls are enabled.
 * Typed search texts form a most-recent list, loaded at construction and saved in the destructor;
 * for contacts the text field list is refreshed when the contact options change.
 */
#include "shell/find/AdvancedFindFrm.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/ui/kqDateEdit.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/InfoObject.h"
#include "platform/system/ScopeExit.h"
#include "shell/editwindow/MRUItemsManager.h"
#include "shell/folders/SelectCategoriesFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace
{
// Subscribe builds the handler through this one helper for both adding and removing it.
TOptionsNotificationMgr::THandler FormOptionsHandler(TAdvancedFindForm *AForm,
                                                     void (TAdvancedFindForm::*AMethod)(quint8))
{
    return TOptionsNotificationMgr::THandler(AForm, AMethod);
}

// Signals are blocked so currentIndexChanged handlers do not run while the combo is emptied and
// refilled.
void FillCombo(QComboBox *ACombo, const TFindItems &AItems)
{
    const QSignalBlocker blocker(ACombo);
    ACombo->clear();
    for (const auto &item : AItems)
        ACombo->addItem(item.first, item.second);
}

TkqConnectionBase *Connection()
{
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    return connection;
}
} // namespace

TAdvancedFindForm::TAdvancedFindForm(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("AdvancedFindForm"));

    pcConditions = new QTabWidget(this);
    pcConditions->setObjectName(QStringLiteral("pcConditions"));

    // Text and time.
    auto *tabTextDate = new QWidget(pcConditions);
    tabTextDate->setObjectName(QStringLiteral("tsTextDate"));
    gbText = new QGroupBox(QStringLiteral("文字"), tabTextDate);
    gbText->setObjectName(QStringLiteral("gbText"));
    cbTextField = new QComboBox(gbText);
    cbTextField->setObjectName(QStringLiteral("cbTextField"));
    cbTextField->setMinimumContentsLength(14);
    cbTextCondition = new QComboBox(gbText);
    cbTextCondition->setObjectName(QStringLiteral("cbTextCondition"));
    edtText = new QComboBox(gbText);
    edtText->setObjectName(QStringLiteral("edtText"));
    // NoInsert keeps the combo from adding typed text to its list; Find records the text in
    // FFindTexts instead.
    edtText->setEditable(true);
    edtText->setInsertPolicy(QComboBox::NoInsert);
    edtText->setMinimumContentsLength(16);
    auto *textLayout = new QGridLayout(gbText);
    auto *lblTextField = new QLabel(QStringLiteral("字段:"), gbText);
    lblTextField->setBuddy(cbTextField);
    auto *lblTextCondition = new QLabel(QStringLiteral("条件:"), gbText);
    lblTextCondition->setBuddy(cbTextCondition);
    textLayout->addWidget(lblTextField, 0, 0);
    textLayout->addWidget(cbTextField, 0, 1, 1, 2);
    textLayout->addWidget(lblTextCondition, 1, 0);
    textLayout->addWidget(cbTextCondition, 1, 1);
    textLayout->addWidget(edtText, 1, 2);
    textLayout->setColumnStretch(2, 1);
    textLayout->setRowStretch(2, 1);

    gbDate = new QGroupBox(QStringLiteral("时间"), tabTextDate);
    gbDate->setObjectName(QStringLiteral("gbDate"));
    cbDateField = new QComboBox(gbDate);
    cbDateField->setObjectName(QStringLiteral("cbDateField"));
    cbDateField->setMinimumContentsLength(10);
    cbDateCondition = new QComboBox(gbDate);
    cbDateCondition->setObjectName(QStringLiteral("cbDateCondition"));
    deDate = new TkqDateEdit(gbDate);
    deDate->setObjectName(QStringLiteral("deDate"));
    deDate->SetAllowSelectCalendar(true);
    auto *dateLayout = new QGridLayout(gbDate);
    auto *lblDateField = new QLabel(QStringLiteral("字段:"), gbDate);
    lblDateField->setBuddy(cbDateField);
    auto *lblDateCondition = new QLabel(QStringLiteral("条件:"), gbDate);
    lblDateCondition->setBuddy(cbDateCondition);
    dateLayout->addWidget(lblDateField, 0, 0);
    dateLayout->addWidget(cbDateField, 0, 1, 1, 2);
    dateLayout->addWidget(lblDateCondition, 1, 0);
    dateLayout->addWidget(cbDateCondition, 1, 1);
    // The date with its today, clear and calendar buttons needs a row of its own to be readable.
    dateLayout->addWidget(deDate, 2, 1, 1, 2);
    dateLayout->setColumnStretch(2, 1);
    dateLayout->setRowStretch(3, 1);

    auto *textDateLayout = new QHBoxLayout(tabTextDate);
    textDateLayout->addWidget(gbText, 1);
    textDateLayout->addWidget(gbDate, 1);
    pcConditions->addTab(tabTextDate, QStringLiteral("按文字或时间  "));

    // Categories.
    auto *tabCategories = new QWidget(pcConditions);
    tabCategories->setObjectName(QStringLiteral("tsCategories"));
    auto *lblCategories = new QLabel(QStringLiteral("属于这些类别之一:"), tabCategories);
    edtCategories = new QLineEdit(tabCategories);
    edtCategories->setObjectName(QStringLiteral("edtCategories"));
    TUIUtils::SetEditReadOnly(edtCategories, true);
    lblCategories->setBuddy(edtCategories);
    btnCategories = new QPushButton(QStringLiteral("类别..."), tabCategories);
    btnCategories->setObjectName(QStringLiteral("btnCategories"));
    auto *categoriesLayout = new QGridLayout(tabCategories);
    categoriesLayout->addWidget(lblCategories, 0, 0, 1, 2);
    categoriesLayout->addWidget(edtCategories, 1, 0);
    categoriesLayout->addWidget(btnCategories, 1, 1);
    categoriesLayout->setRowStretch(2, 1);
    pcConditions->addTab(tabCategories, QStringLiteral("按类别  "));

    // Logic.
    auto *tabOptions = new QWidget(pcConditions);
    tabOptions->setObjectName(QStringLiteral("tsOptions"));
    rbAnd = new QRadioButton(QStringLiteral("同时满足文字、时间及类别条件"), tabOptions);
    rbAnd->setObjectName(QStringLiteral("rbAnd"));
    rbOr = new QRadioButton(QStringLiteral("满足文字、时间及类别条件之一"), tabOptions);
    rbOr->setObjectName(QStringLiteral("rbOr"));
    // OR is the default way of combining the conditions.
    rbOr->setChecked(true);
    auto *optionsLayout = new QVBoxLayout(tabOptions);
    optionsLayout->addWidget(rbAnd);
    optionsLayout->addWidget(rbOr);
    optionsLayout->addStretch(1);
    pcConditions->addTab(tabOptions, QStringLiteral("其他选项  "));

    btnFind = new QPushButton(QStringLiteral("开始搜索"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    btnNewFind = new QPushButton(QStringLiteral("新搜索"), this);
    btnNewFind->setObjectName(QStringLiteral("btnNewFind"));
    btnClear = new QPushButton(QStringLiteral("清除条件"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnRefresh = new QPushButton(QStringLiteral("刷新结果"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnFind, btnNewFind, btnClear, btnRefresh})
        buttons->addWidget(button);
    buttons->addStretch(1);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));

    auto *top = new QHBoxLayout;
    top->addWidget(pcConditions, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 2);
    layout->addLayout(top);
    layout->addWidget(lblPrompt);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The kind lists are kept because combo indexes are mapped back to kinds through FTextKinds
    // and FDateKinds.
    TFindUtils::FillTextConditionKindItems(FTextKinds);
    TFindUtils::FillDateConditionKindItems(FDateKinds);
    FillCombo(cbTextCondition, FTextKinds);
    FillCombo(cbDateCondition, FDateKinds);
    FFindTexts = TMRUItemsManager::LoadFindTexts();
    edtText->addItems(FFindTexts);
    // No entry is selected and the edit is empty, so a fresh panel starts without a text value.
    edtText->setCurrentIndex(-1);
    edtText->clearEditText();

    ConnectCommand(btnFind, &QPushButton::clicked, this, [this] { Find(); });
    ConnectCommand(btnRefresh, &QPushButton::clicked, this, [this] { Find(); });
    ConnectCommand(btnNewFind, &QPushButton::clicked, this, [this] { NewFind(); });
    ConnectCommand(btnClear, &QPushButton::clicked, this, [this] { ClearConditions(); });
    ConnectCommand(btnCategories, &QPushButton::clicked, this, [this] { EditCategories(); });
    // Enter in the text edit searches only while the Find button is enabled, which it is not while
    // results are shown.
    ConnectCommand(edtText->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (btnFind->isEnabled())
            Find();
    });
    // The value editors are shown or hidden as the condition kinds change.
    ConnectCommand(cbTextCondition, &QComboBox::currentIndexChanged, this, [this] { UpdateValueVisibility(); });
    ConnectCommand(cbDateCondition, &QComboBox::currentIndexChanged, this, [this] { UpdateValueVisibility(); });
    UpdateControls();
}

// Unsubscribes first, so no options notification reaches a form being destroyed, then saves the
// recent texts.
TAdvancedFindForm::~TAdvancedFindForm()
{
    Subscribe(false);
    TMRUItemsManager::SaveFindTexts(FFindTexts, this);
}

// FSubscribed makes repeated calls harmless: a handler is neither added twice nor removed when it
// was never added. On removal the manager is fetched with GetInstance(false), and the step is
// skipped when that returns null.
void TAdvancedFindForm::Subscribe(bool AOn)
{
    if (AOn == FSubscribed)
        return;
    if (AOn)
        TOptionsNotificationMgr::GetInstance()->AddOptionsChangedHandler(
            FormOptionsHandler(this, &TAdvancedFindForm::OptionsChanged));
    else if (TOptionsNotificationMgr *mgr = TOptionsNotificationMgr::GetInstance(false))
        mgr->RemoveOptionsChangedHandler(FormOptionsHandler(this, &TAdvancedFindForm::OptionsChanged));
    FSubscribed = AOn;
}

// Can be called again to rebind. It unsubscribes first, replaces the condition object, reloads
// both field lists, clears the conditions and subscribes again only for the contact class.
void TAdvancedFindForm::SetUp(const TDomainClass *AInfoClass, IFindFieldInfoProvider *AProvider,
                              IFindExecutor *AExecutor)
{
    KQ_ASSERT(AInfoClass != nullptr && AProvider != nullptr && AExecutor != nullptr);
    Subscribe(false);
    FInfoClass = AInfoClass;
    FAbbreviationFieldNames = AsInfoClass(AInfoClass)->GetAbbreviationFieldNames();
    // A new record of the class with MinInt as id; GetConditionInfo uses it only to hold the
    // chosen categories.
    FConditionInfo = AInfoClass->Create(MinInt, false);
    FExecutor = AExecutor;
    FProvider = AProvider;

    FillTextFields(0);
    FProvider->GetFindFieldInfos(ffkDate, FDateFieldInfos);
    TFindItems items;
    TFindUtils::FillFieldItems(FDateFieldInfos, items);
    FillCombo(cbDateField, items);

    ClearConditions();
    SetState(fsEntering);
    // Only contacts listen for option changes; see OptionsChanged.
    if (AInfoClass->ClassName() == QLatin1String("TContact"))
        Subscribe(true);
}

// Re-reads the text fields from the provider. ASelectIndex restores the earlier choice when it is
// still in range; otherwise the combo keeps whatever the refill left.
void TAdvancedFindForm::FillTextFields(int ASelectIndex)
{
    FProvider->GetFindFieldInfos(ffkText, FTextFieldInfos);
    TFindItems items;
    TFindUtils::FillFieldItems(FTextFieldInfos, items);
    FillCombo(cbTextField, items);
    if (ASelectIndex >= 0 && ASelectIndex < cbTextField->count())
        cbTextField->setCurrentIndex(ASelectIndex);
}

// Nothing happens before SetUp has set a provider, or when the contact bit is not set.
void TAdvancedFindForm::OptionsChanged(quint8 AChangedBits)
{
    // The contact options name the instant-messenger fields; the list follows them.
    if ((AChangedBits & ocbContact) == 0 || !FProvider)
        return;
    // The refill passes the current index, so the chosen field survives the refresh.
    TCommandGuard::Run([this] { FillTextFields(cbTextField->currentIndex()); }, this);
}

// Null before SetUp, or when the created object is no TInfoObject; every caller checks for it.
TInfoObject *TAdvancedFindForm::GetConditionInfo() const
{
    return dynamic_cast<TInfoObject *>(FConditionInfo.get());
}

// Resets the conditions to the first text field, contains, no text, the first date field, any
// date, no date and no categories, then shows or hides the value editors to match.
void TAdvancedFindForm::ClearConditions()
{
    if (cbTextField->count() > 0)
        cbTextField->setCurrentIndex(0);
    cbTextCondition->setCurrentIndex(TFindUtils::IndexOfTextConditionKind(FTextKinds, tckContains));
    edtText->setCurrentIndex(-1);
    edtText->clearEditText();
    if (cbDateField->count() > 0)
        cbDateField->setCurrentIndex(0);
    cbDateCondition->setCurrentIndex(TFindUtils::IndexOfDateConditionKind(FDateKinds, dckAny));
    deDate->ClearDate();
    if (TInfoObject *info = GetConditionInfo())
        info->GetCategories()->Clear();
    edtCategories->clear();
    UpdateValueVisibility();
    edtText->setFocus(Qt::OtherFocusReason);
}

void TAdvancedFindForm::EditCategories()
{
    TInfoObject *info = GetConditionInfo();
    if (!info)
        return;
    if (TSelectCategoriesForm::Execute(info, window()))
        edtCategories->setText(info->GetCategories()->GetNamesText());
}

// With nothing selected it acts as any-text, which BuildFindSQL and UpdateValueVisibility treat as
// no text condition.
int TAdvancedFindForm::SelectedTextKind() const
{
    const int index = cbTextCondition->currentIndex();
    return index < 0 ? int(tckAny) : TFindUtils::GetTextConditionKind(FTextKinds, index);
}

int TAdvancedFindForm::SelectedDateKind() const
{
    const int index = cbDateCondition->currentIndex();
    return index < 0 ? int(dckAny) : TFindUtils::GetDateConditionKind(FDateKinds, index);
}

// Field names are compared without regard to case.
bool TAdvancedFindForm::IsAbbreviationField(const QString &AFieldName) const
{
    return FAbbreviationFieldNames.contains(AFieldName, Qt::CaseInsensitive);
}

// Each of the three parts is added only when fully given; the parts are joined with OR or AND as
// the options tab says.
QString TAdvancedFindForm::BuildFindSQL() const
{
    KQ_ASSERT(FInfoClass != nullptr);
    TkqConnectionBase *connection = Connection();
    TFindConditionComposite condition(connection, rbOr->isChecked() ? flOr : flAnd);

    const int textKind = SelectedTextKind();
    const QString value = edtText->currentText().trimmed();
    const int textField = cbTextField->currentIndex();
    if (textKind != tckAny && !value.isEmpty() && textField >= 0 && textField < FTextFieldInfos.size())
    {
        const QStringList fields = FTextFieldInfos.at(textField).FieldNames;
        // The text part is its own OR group, so the abbreviation patterns widen the text match
        // instead of being joined to the date and category parts by the outer logic.
        auto text = std::make_unique<TFindConditionComposite>(connection, flOr);
        text->AddTextCondition(fields, textKind, value);
        // A stored abbreviation holds every short form between ";": the start of any of them
        // counts for "starts with", any whole one for "equals".
        if (textKind == tckStartsWith || textKind == tckEquals)
        {
            const QString any = connection->GetAnyCharsWildcard();
            // Example with % as the wildcard and value "zs": equals gives "%;zs;%" and starts-with
            // gives "%;zs%".
            const QString pattern = any + QLatin1Char(';') + connection->EscapeLikePattern(value, 1) +
                                    (textKind == tckEquals ? QStringLiteral(";") : QString()) + any;
            for (const QString &field : fields)
                if (IsAbbreviationField(field))
                    text->AddSimpleCondition(field + QStringLiteral(" LIKE ") + connection->StrToSQL(pattern));
        }
        condition.AddCondition(std::move(text));
    }

    const int dateKind = SelectedDateKind();
    const int dateField = cbDateField->currentIndex();
    if (dateKind != dckAny && !deDate->IsDateNull() && dateField >= 0 && dateField < FDateFieldInfos.size())
        condition.AddDateCondition(FDateFieldInfos.at(dateField).FieldNames, dateKind, std::floor(deDate->GetDate()));

    if (TInfoObject *info = GetConditionInfo(); info && info->GetCategories()->GetCount() > 0)
    {
        QStringList ids;
        for (const int id : info->GetCategories()->GetIDs())
            ids << QString::number(id);
        // The category ids are numbers joined without quotes, so ids 2 and 5 give C_CategoryID IN
        // (2,5), tied to this table's key through C_InfoID.
        condition.AddSimpleCondition(
            QStringLiteral("EXISTS (SELECT C_CategoryID FROM T_InfoCategory WHERE C_InfoTypeID = %1 AND "
                           "C_InfoID = %2.%3 AND C_CategoryID IN (%4))")
                .arg(AsInfoClass(FInfoClass)->GetInfoTypeID())
                .arg(FInfoClass->GetTableName(), FInfoClass->GetKeyFieldName(), ids.join(QLatin1Char(','))));
    }
    return condition.GetSQL();
}

bool TAdvancedFindForm::DateConditionHoldsADate()
{
    // A date typed that is no date is what the user meant to search by: the search waits until it
    // is mended (the box keeps the focus and the text, and the conditions stay open), as a save of
    // an edit window does, instead of searching by the date the box had.
    if (SelectedDateKind() == dckAny || !deDate->HoldsTextThatIsNoDate())
        return true;
    // After the date is refused the result is false, so Find stops before the state changes.
    deDate->RefuseTextThatIsNoDate();
    return false;
}

// Returns early while the date text is no date. Otherwise it shows the searching state, records
// the text in the recent list, runs the executor and ends in the results state through the scope
// exit, even when the executor throws.
void TAdvancedFindForm::Find()
{
    KQ_ASSERT(FExecutor != nullptr);
    if (!DateConditionHoldsADate())
        return;
    TUIUtils::ShowWaitCursor(true);
    SetState(fsSearching);
    // Whatever happens, the search is over: an error has its box, and the form shows the results.
    TScopeExit done([this] {
        TUIUtils::ShowWaitCursor(false);
        SetState(fsResults);
    });
    // Reset first, so a throwing executor leaves a count of zero and the prompt reports that
    // nothing was found.
    FFoundCount = 0;
    const QString value = edtText->currentText().trimmed();
    if (!value.isEmpty() && SelectedTextKind() != tckAny)
    {
        // The combo is rebuilt from the updated list with its signals blocked, and entry 0 is
        // selected.
        TMRUItemsManager::UseItem(FFindTexts, value);
        const QSignalBlocker blocker(edtText);
        edtText->clear();
        edtText->addItems(FFindTexts);
        edtText->setCurrentIndex(0);
    }
    FFoundCount = FExecutor->ExecuteFind(BuildFindSQL());
}

// Clears the executor's results but keeps the conditions, so the user can adjust them for the next
// search.
void TAdvancedFindForm::NewFind()
{
    KQ_ASSERT(FExecutor != nullptr);
    FExecutor->ClearFindResult();
    FFoundCount = 0;
    SetState(fsEntering);
    edtText->setFocus(Qt::OtherFocusReason);
}

QString TAdvancedFindForm::GetPrompt() const
{
    switch (FState)
    {
    case fsEntering:
        return QStringLiteral("搜索条件指定完毕后，请单击“开始搜索”按钮执行搜索。");
    case fsSearching:
        return QStringLiteral("正执行搜索，请稍候...");
    case fsResults:
        // Example: 12 found records put 12 into the prompt; 0 gives the not-found prompt.
        return FFoundCount > 0 ? QStringLiteral("搜索完毕，共查找到 %1 条记录。").arg(FFoundCount)
                               : QStringLiteral("搜索完毕，没有找到符合查找条件的记录。");
    default:
        return QString();
    }
}

// UpdateControls is skipped while searching. repaint draws the prompt at once, because ExecuteFind
// runs before control returns to the event loop.
void TAdvancedFindForm::SetState(int AState)
{
    FState = AState;
    if (AState != fsSearching)
        UpdateControls();
    const QString prompt = GetPrompt();
    // The leading space keeps the prompt off the label's edge; an empty prompt leaves the label
    // empty.
    lblPrompt->setText(prompt.isEmpty() ? QString() : QStringLiteral(" ") + prompt);
    lblPrompt->repaint();
}

void TAdvancedFindForm::UpdateControls()
{
    // The tabs stay open to look at; what they hold is locked while results are shown.
    const bool results = FState == fsResults;
    for (QWidget *control :
         std::initializer_list<QWidget *>{gbText, gbDate, edtCategories, btnCategories, rbAnd, rbOr, btnFind, btnClear})
        control->setEnabled(!results);
    // New Find and Refresh work only on shown results.
    btnNewFind->setEnabled(results);
    btnRefresh->setEnabled(results);
}

void TAdvancedFindForm::UpdateValueVisibility()
{
    // A value editor is hidden while its kind is "any", since that kind needs no value.
    edtText->setVisible(SelectedTextKind() != tckAny);
    deDate->setVisible(SelectedDateKind() != dckAny);
}
