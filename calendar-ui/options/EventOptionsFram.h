#pragma once

#include "calendar-ui/options/OptionsBaseFram.h"

#include <QList>

class QFrame;
class QLineEdit;
class TEventTaskLabelOptionsController;

// The rows of colour swatches and name boxes that the event and task pages share.
class TLabelOptionsFrameBase : public TOptionsBaseFrame
{
    Q_OBJECT
public:
    void Validate(const TShowPageProc &AShowPage) override;
    quint8 SaveOptions() override;

    TEventTaskLabelOptionsController *GetController() const
    {
        return FController;
    }
    QList<QFrame *> Swatches;
    QList<QLineEdit *> Boxes;

protected:
    // ABoxNames: the object names of the ten name boxes, in the order of the label types.
    TLabelOptionsFrameBase(const QString &AGroupCaption, const QStringList &ABoxNames, quint8 AChangeBit,
                           QWidget *AParent);
    void SetController(TEventTaskLabelOptionsController *AController);

private:
    TEventTaskLabelOptionsController *FController = nullptr;
    quint8 FChangeBit;
};

// The event page: renames the user's own event labels; the predefined ones are shown.
class TEventOptionsFrame : public TLabelOptionsFrameBase
{
    Q_OBJECT
public:
    explicit TEventOptionsFrame(QWidget *AParent = nullptr);
    QString GetPageCaption() const override;
    void LoadOptions() override;
};
