/*
 * TLabelOptionsFrameBase lays out one row per name box, a 24×16 swatch frame beside a line edit,
 * and hands loading, validation and saving to a TEventTaskLabelOptionsController that the
 * subclass's LoadOptions supplies. TEventOptionsFrame gives the ten event-label box names and the
 * ocbEventLabel bit. SaveOptions returns that bit only when the controller actually wrote a
 * change.
 */
#include "calendar-ui/options/EventOptionsFram.h"

#include "calendar-ui/options/EventTaskLabelOptionsController.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/options/OptionsNotificationMgr.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TLabelOptionsFrameBase::TLabelOptionsFrameBase(const QString &AGroupCaption, const QStringList &ABoxNames,
                                               quint8 AChangeBit, QWidget *AParent)
    : TOptionsBaseFrame(AParent), FChangeBit(AChangeBit)
{
    auto *group = new QGroupBox(AGroupCaption, this);
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < ABoxNames.size(); ++i)
    {
        auto *swatch = new QFrame(group);
        // The swatch name replaces the first three characters of the box name: "edtImportant"
        // gives "shpImportant".
        swatch->setObjectName(QStringLiteral("shp") + ABoxNames.at(i).mid(3));
        swatch->setFixedSize(24, 16);
        auto *box = new QLineEdit(group);
        box->setObjectName(ABoxNames.at(i));
        box->setMaxLength(255);
        grid->addWidget(swatch, i, 0);
        grid->addWidget(box, i, 1);
        Swatches.append(swatch);
        Boxes.append(box);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();
}

// Takes ownership of AController: the previous controller is deleted, and the new one is deleted
// at once when no data file is open, leaving every box disabled and FController null, so Validate
// and SaveOptions then do nothing.
void TLabelOptionsFrameBase::SetController(TEventTaskLabelOptionsController *AController)
{
    delete FController;
    FController = nullptr;
    // The labels live in the data file: without an open one there is nothing to rename.
    TQvDBFileBase *file = TQvDBFileBase::GetInstance(false);
    if (!file || !file->IsOpen())
    {
        delete AController;
        for (QLineEdit *box : std::as_const(Boxes))
            box->setEnabled(false);
        return;
    }
    FController = AController;
    FController->LoadLabels();
}

void TLabelOptionsFrameBase::Validate(const TShowPageProc &AShowPage)
{
    if (FController)
        FController->Validate([this, AShowPage] {
            if (AShowPage)
                AShowPage(this);
        });
}

quint8 TLabelOptionsFrameBase::SaveOptions()
{
    return FController && FController->SaveLabels() ? FChangeBit : 0;
}

TEventOptionsFrame::TEventOptionsFrame(QWidget *AParent)
    : TLabelOptionsFrameBase(QStringLiteral("事件标签"),
                             {QStringLiteral("edtImportant"), QStringLiteral("edtBusiness"),
                              QStringLiteral("edtPersonal"), QStringLiteral("edtFestival"),
                              QStringLiteral("edtBirthday"), QStringLiteral("edtAnniversary"),
                              QStringLiteral("edtReserved1"), QStringLiteral("edtReserved2"),
                              QStringLiteral("edtReserved3"), QStringLiteral("edtReserved4")},
                             ocbEventLabel, AParent)
{
    setObjectName(QStringLiteral("EventOptionsFrame"));
}

QString TEventOptionsFrame::GetPageCaption() const
{
    return static_cast<const TInfoObjectClass *>(Qv::TEvent::ClassInfo())->GetItemCaption();
}

void TEventOptionsFrame::LoadOptions()
{
    // A fresh controller on every load; SetController deletes the one before it.
    SetController(new TEventLabelOptionsController(Swatches, Boxes, this));
}
