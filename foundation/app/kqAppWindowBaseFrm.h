#pragma once

#include "foundation/ui/kqBaseFrm.h"

// A window with a taskbar button of its own: it has no owner window, so it can lie behind or
// before the main window freely. The owner given still frees it.
class TkqAppWindowBaseForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TkqAppWindowBaseForm(QWidget *AOwner = nullptr);
    ~TkqAppWindowBaseForm() override;
};
