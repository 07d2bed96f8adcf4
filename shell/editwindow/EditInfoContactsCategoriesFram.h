#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class QResizeEvent;
class TDomainObject;
class TInfoObject;

// The links of the record an edit window shows: its contacts and its categories as two read-only
// texts, each with a button that opens the matching picker. The texts follow the record's link
// lists through their change events, so the pickers' results need no inspection here.
class TEditInfoContactsCategoriesFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TEditInfoContactsCategoriesFrame(QWidget *AParent = nullptr);
    ~TEditInfoContactsCategoriesFrame() override;

    // Binds the frame to a record (nullptr allowed); edit windows call it whenever they load one.
    void SetInfo(TInfoObject *AInfo);
    TInfoObject *GetInfo() const
    {
        return FInfo;
    }
    void UpdateControls();
    // The record is only shown (one in the recycle bin): its links cannot be chosen.
    void SetReadOnly(bool AValue);

    QWidget *pnlContacts = nullptr;
    QLineEdit *edtContacts = nullptr;
    QPushButton *btnContacts = nullptr;
    QWidget *pnlCategories = nullptr;
    QLineEdit *edtCategories = nullptr;
    QPushButton *btnCategories = nullptr;

public slots:
    void btnContactsClick();
    void btnCategoriesClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void BindListeners(bool ABind);
    bool CanEdit() const;
    void UpdateContactsText();
    void UpdateCategoriesText();
    void InfoChanged(TDomainObject *AObject);
    void InfoDestroyed(TDomainObject *AObject);
    void InfoContactsChanged(TInfoObject *AInfo);
    void InfoCategoriesChanged(TInfoObject *AInfo);
    void LayoutPanels();

    TInfoObject *FInfo = nullptr;
    bool FReadOnly = false;
};
