#pragma once

#include "calendar-ui/options/EventOptionsFram.h"

// The task page: renames any of the ten task labels.
class TTaskOptionsFrame : public TLabelOptionsFrameBase
{
    Q_OBJECT
public:
    explicit TTaskOptionsFrame(QWidget *AParent = nullptr);
    QString GetPageCaption() const override;
    void LoadOptions() override;
};
