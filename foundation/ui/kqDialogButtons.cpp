#include "foundation/ui/kqDialogButtons.h"

#include "foundation/ui/kqBaseFrm.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *TkqDialogButtons::CreateOKCancel(TkqBaseForm *AForm, QPushButton *&AOK, QPushButton *&ACancel,
                                              QPushButton *ALeading)
{
    AOK = new QPushButton(QStringLiteral("确定"), AForm);
    AOK->setObjectName(QStringLiteral("btnOK"));
    AOK->setDefault(true);
    ACancel = new QPushButton(QStringLiteral("取消"), AForm);
    ACancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ACancel, &QPushButton::clicked, AForm, [AForm] { AForm->SetModalResult(mrCancel); });

    auto *row = new QHBoxLayout;
    if (ALeading != nullptr)
        row->addWidget(ALeading);
    row->addStretch();
    row->addWidget(AOK);
    row->addWidget(ACancel);
    return row;
}
