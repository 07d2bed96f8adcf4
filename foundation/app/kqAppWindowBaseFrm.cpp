#include "foundation/app/kqAppWindowBaseFrm.h"

// The form is created without a parent; when an owner is given, the form deletes itself later once
// that owner is destroyed.
TkqAppWindowBaseForm::TkqAppWindowBaseForm(QWidget *AOwner) : TkqBaseForm(nullptr)
{
    if (AOwner)
        connect(AOwner, &QObject::destroyed, this, &QObject::deleteLater);
}

TkqAppWindowBaseForm::~TkqAppWindowBaseForm() = default;
