/*
 * Shows the contacts and categories of one record as two read-only texts, each behind a button
 * that opens its picker, and keeps both texts current through listeners on that record. SetInfo
 * unbinds the listeners from the old record before binding them to the new one, the destructor
 * unbinds them again, and InfoDestroyed clears FInfo so nothing reaches a record that is gone.
 * Every refresh goes through CanEdit, which needs a record, one that HasRecord, and no read-only
 * mode; otherwise both buttons are disabled and both texts emptied. The two panels are placed by
 * hand, each taking half the width.
 */
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"

#include "model/records/InfoObject.h"
#include "shell/folders/SelectCategoriesFrm.h"
#include "shell/editwindow/SelectContactsFrm.h"
#include "platform/system/SysUtils.h"
#include "foundation/db/kqDB.h"
#include "foundation/core/kqUtils.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

TEditInfoContactsCategoriesFrame::TEditInfoContactsCategoriesFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("EditInfoContactsCategoriesFrame"));
    QFont frameFont(QStringLiteral("宋体"));
    frameFont.setPixelSize(12);
    setFont(frameFont);

    // Builds one panel with the button on the left and the line edit taking the rest of the width;
    // the edit is read-only, frameless and takes focus only on click, so Tab passes over it. AEdit
    // and AButton are references to pointers, so the call sets the frame's members.
    auto makePanel = [this](const QString &AName, const QString &AEditName, const QString &AButtonName,
                            const QString &ACaption, QLineEdit *&AEdit, QPushButton *&AButton) {
        auto *panel = new QWidget(this);
        panel->setObjectName(AName);
        AButton = new QPushButton(ACaption, panel);
        AButton->setObjectName(AButtonName);
        AButton->setAutoDefault(false);
        AEdit = new QLineEdit(panel);
        AEdit->setObjectName(AEditName);
        AEdit->setReadOnly(true);
        AEdit->setFrame(false);
        AEdit->setFocusPolicy(Qt::ClickFocus);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 4, 0);
        layout->addWidget(AButton);
        layout->addWidget(AEdit, 1);
        return panel;
    };
    pnlContacts = makePanel(QStringLiteral("pnlContacts"), QStringLiteral("edtContacts"), QStringLiteral("btnContacts"),
                            QStringLiteral("联系人..."), edtContacts, btnContacts);
    pnlCategories = makePanel(QStringLiteral("pnlCategories"), QStringLiteral("edtCategories"),
                              QStringLiteral("btnCategories"), QStringLiteral("类别..."), edtCategories, btnCategories);
    // The panels are in no layout of the frame, since LayoutPanels places them, so the frame's
    // minimum height is taken from the taller panel's size hint.
    setMinimumHeight(qMax(pnlContacts->sizeHint().height(), pnlCategories->sizeHint().height()));

    connect(btnContacts, &QPushButton::clicked, this, &TEditInfoContactsCategoriesFrame::btnContactsClick);
    connect(btnCategories, &QPushButton::clicked, this, &TEditInfoContactsCategoriesFrame::btnCategoriesClick);
    // Runs while FInfo is still nullptr, so both buttons start disabled and both texts start
    // empty.
    UpdateControls();
}

TEditInfoContactsCategoriesFrame::~TEditInfoContactsCategoriesFrame()
{
    // Listeners are bound only while FInfo is set, and InfoDestroyed has cleared it if the record
    // went first, so nothing is removed from a destroyed record.
    if (FInfo != nullptr)
        BindListeners(false);
}

void TEditInfoContactsCategoriesFrame::BindListeners(bool ABind)
{
    // The four handlers are built the same way on each call, so the remove calls name the same
    // object-and-method pairs that the add calls registered.
    const TMethod<TDomainObject *> changed(this, &TEditInfoContactsCategoriesFrame::InfoChanged);
    const TMethod<TDomainObject *> destroyed(this, &TEditInfoContactsCategoriesFrame::InfoDestroyed);
    const TInfoObjectHandler contacts(this, &TEditInfoContactsCategoriesFrame::InfoContactsChanged);
    const TInfoObjectHandler categories(this, &TEditInfoContactsCategoriesFrame::InfoCategoriesChanged);
    if (ABind)
    {
        FInfo->AddChangeListener(changed);
        FInfo->AddDestroyListener(destroyed);
        FInfo->AddContactsChangedHandler(contacts);
        FInfo->AddCategoriesChangedHandler(categories);
    }
    else
    {
        FInfo->RemoveChangeListener(changed);
        FInfo->RemoveDestroyListener(destroyed);
        FInfo->RemoveContactsChangedHandler(contacts);
        FInfo->RemoveCategoriesChangedHandler(categories);
    }
}

void TEditInfoContactsCategoriesFrame::SetInfo(TInfoObject *AInfo)
{
    // An equal pointer returns at once, without binding a second time and without refreshing the
    // controls.
    if (AInfo == FInfo)
        return;
    // The old record's listeners are removed first, so it no longer calls into this frame after
    // the switch.
    if (FInfo != nullptr)
        BindListeners(false);
    FInfo = AInfo;
    if (FInfo != nullptr)
        BindListeners(true);
    UpdateControls();
}

bool TEditInfoContactsCategoriesFrame::CanEdit() const
{
    // A record for which HasRecord is false counts as no record: nothing is shown and nothing can
    // be chosen.
    return !FReadOnly && FInfo != nullptr && FInfo->HasRecord();
}

void TEditInfoContactsCategoriesFrame::SetReadOnly(bool AValue)
{
    if (AValue == FReadOnly)
        return;
    FReadOnly = AValue;
    UpdateControls();
}

void TEditInfoContactsCategoriesFrame::UpdateControls()
{
    const bool enabled = CanEdit();
    btnContacts->setEnabled(enabled);
    btnCategories->setEnabled(enabled);
    UpdateContactsText();
    UpdateCategoriesText();
}

void TEditInfoContactsCategoriesFrame::UpdateContactsText()
{
    // GetContacts is reached only when CanEdit holds, so FInfo is non-null here.
    edtContacts->setText(CanEdit() ? FInfo->GetContacts()->GetNamesText() : QString());
    // Back to position 0 so a long list shows its start; the tooltip then carries the whole text.
    edtContacts->setCursorPosition(0);
    edtContacts->setToolTip(edtContacts->text());
}

void TEditInfoContactsCategoriesFrame::UpdateCategoriesText()
{
    edtCategories->setText(CanEdit() ? FInfo->GetCategories()->GetNamesText() : QString());
    edtCategories->setCursorPosition(0);
    edtCategories->setToolTip(edtCategories->text());
}

void TEditInfoContactsCategoriesFrame::InfoChanged(TDomainObject *AObject)
{
    // Any change of the record may change HasRecord, so both the enabled state and the texts are
    // refreshed.
    KQ_ASSERT(AObject == FInfo);
    UpdateControls();
}

void TEditInfoContactsCategoriesFrame::InfoDestroyed(TDomainObject *AObject)
{
    KQ_ASSERT(AObject == FInfo);
    // The record is going away: its lists must not be touched any more.
    FInfo = nullptr;
    // With FInfo cleared, CanEdit is false: the buttons are disabled and the texts emptied.
    UpdateControls();
}

void TEditInfoContactsCategoriesFrame::InfoContactsChanged(TInfoObject *AInfo)
{
    KQ_ASSERT(AInfo == FInfo);
    // This event touches only the contacts text; the button state stays as it is.
    UpdateContactsText();
}

void TEditInfoContactsCategoriesFrame::InfoCategoriesChanged(TInfoObject *AInfo)
{
    KQ_ASSERT(AInfo == FInfo);
    UpdateCategoriesText();
}

void TEditInfoContactsCategoriesFrame::btnContactsClick()
{
    // The record or the read-only mode may have changed since the button was enabled, so the check
    // is made again before Execute gets FInfo.
    if (!CanEdit())
        return;
    TSelectContactsForm::Execute(FInfo, window());
}

void TEditInfoContactsCategoriesFrame::btnCategoriesClick()
{
    if (!CanEdit())
        return;
    TSelectCategoriesForm::Execute(FInfo, window());
}

void TEditInfoContactsCategoriesFrame::LayoutPanels()
{
    // Integer halving gives the odd pixel to the categories panel: a width of 301 gives 150 and
    // 151.
    const int half = width() / 2;
    pnlContacts->setGeometry(0, 0, half, height());
    pnlCategories->setGeometry(half, 0, width() - half, height());
}

void TEditInfoContactsCategoriesFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    // The panels are placed after the base handler on every resize, since no layout places them.
    LayoutPanels();
}
