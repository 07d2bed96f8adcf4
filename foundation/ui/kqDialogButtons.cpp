/*
 * Builds the button rows of the program's dialogs. Each function creates its buttons as children
 * of the form and returns them through the reference parameters. It also returns a new parentless
 * horizontal layout, which the caller must put into the form's own layout. Only the cancel button
 * of CreateOKCancel is connected here.
 */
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
    // The lambda runs in the form's context, so the connection ends when the form is destroyed.
    QObject::connect(ACancel, &QPushButton::clicked, AForm, [AForm] { AForm->SetModalResult(mrCancel); });

    auto *row = new QHBoxLayout;
    if (ALeading != nullptr)
        row->addWidget(ALeading);
    // The stretch pushes OK and Cancel to the right edge, keeping ALeading, if given, at the left.
    row->addStretch();
    row->addWidget(AOK);
    row->addWidget(ACancel);
    return row;
}

QHBoxLayout *TkqDialogButtons::CreateStepButtons(QWidget *AForm, const QString &AStartCaption, QPushButton *&APrev,
                                                 QPushButton *&ANext, QPushButton *&AStart, QPushButton *&ACancel)
{
    auto *buttons = new QHBoxLayout();
    // The leading stretch right-aligns all four step buttons in the order they are made.
    buttons->addStretch(1);
    const auto make = [AForm, buttons](const QString &ACaption, const char *AName) {
        auto *button = new QPushButton(ACaption, AForm);
        button->setObjectName(QString::fromLatin1(AName));
        buttons->addWidget(button);
        return button;
    };
    APrev = make(QStringLiteral("上一步"), "btnPrev");
    ANext = make(QStringLiteral("下一步"), "btnNext");
    AStart = make(AStartCaption, "btnStart");
    ACancel = make(QStringLiteral("取消"), "btnCancel");
    return buttons;
}
