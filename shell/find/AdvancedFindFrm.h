#pragma once

#include "foundation/db/kqFind.h"
#include "foundation/domain/kqDomainBase.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TInfoObject;
class TkqDateEdit;

// The condition form of the advanced find, shown at the top of a list page while the page shows
// find results: a text condition on a field or group of fields, a date condition, categories and
// the logic that joins them. The page runs the search (IFindExecutor) and names the searchable
// fields (IFindFieldInfoProvider).
class TAdvancedFindForm : public QWidget
{
    Q_OBJECT
public:
    enum TState
    {
        fsNone = 0,
        fsEntering = 1,
        fsSearching = 2,
        fsResults = 3
    };

    explicit TAdvancedFindForm(QWidget *AParent = nullptr);
    ~TAdvancedFindForm() override;

    // Takes the class whose records are searched, the page's field list and its executor; the
    // conditions start cleared and the results stay as they are.
    void SetUp(const TDomainClass *AInfoClass, IFindFieldInfoProvider *AProvider, IFindExecutor *AExecutor);

    // "清除条件".
    void ClearConditions();
    // "开始搜索" and "刷新结果": runs the search; the state is "results shown" also after an error.
    // A date condition whose box holds a text that is no date runs nothing: the box says so and
    // keeps the focus, and the conditions stay as they were.
    void Find();
    // "新搜索": empties the results, keeps the conditions.
    void NewFind();
    // "类别...": the category dialog for the conditions' categories.
    void EditCategories();
    // The SQL condition of the current entries; empty when they give none.
    QString BuildFindSQL() const;

    int GetState() const
    {
        return FState;
    }
    int GetFoundCount() const
    {
        return FFoundCount;
    }
    QString GetPrompt() const;
    const TFindFieldInfoDynArray &GetTextFieldInfos() const
    {
        return FTextFieldInfos;
    }
    const TFindFieldInfoDynArray &GetDateFieldInfos() const
    {
        return FDateFieldInfos;
    }
    // The categories chosen (held by a record of the class that is never stored).
    TInfoObject *GetConditionInfo() const;

    // Components (object names as given).
    QTabWidget *pcConditions;
    QGroupBox *gbText;
    QComboBox *cbTextField;
    QComboBox *cbTextCondition;
    QComboBox *edtText; // editable, with the recently used texts
    QGroupBox *gbDate;
    QComboBox *cbDateField;
    QComboBox *cbDateCondition;
    TkqDateEdit *deDate;
    QLineEdit *edtCategories;
    QPushButton *btnCategories;
    QRadioButton *rbAnd;
    QRadioButton *rbOr;
    QPushButton *btnFind;
    QPushButton *btnNewFind;
    QPushButton *btnClear;
    QPushButton *btnRefresh;
    QLabel *lblPrompt;

private:
    // False, after the box's message, when the date condition's box holds a text that is no date.
    bool DateConditionHoldsADate();
    void SetState(int AState);
    void UpdateControls();
    void UpdateValueVisibility();
    void FillTextFields(int ASelectIndex);
    void OptionsChanged(quint8 AChangedBits);
    void Subscribe(bool AOn);
    bool IsAbbreviationField(const QString &AFieldName) const;
    int SelectedTextKind() const;
    int SelectedDateKind() const;

    const TDomainClass *FInfoClass = nullptr;
    TDomainObjectPtr FConditionInfo;
    QStringList FAbbreviationFieldNames;
    TFindFieldInfoDynArray FTextFieldInfos;
    TFindFieldInfoDynArray FDateFieldInfos;
    TFindItems FTextKinds;
    TFindItems FDateKinds;
    IFindExecutor *FExecutor = nullptr;
    IFindFieldInfoProvider *FProvider = nullptr;
    int FState = fsNone;
    int FFoundCount = 0;
    bool FSubscribed = false;
    QStringList FFindTexts;
};
