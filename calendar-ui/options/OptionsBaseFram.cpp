/*
 * Shared behaviour of options pages: the common page image, a check that accepts everything, and
 * the failure routine that shows the problem and aborts.
 */
#include "calendar-ui/options/OptionsBaseFram.h"

#include "foundation/ui/kqUIUtils.h"
#include "model/records/ImagesStore.h"
#include "platform/system/SysUtils.h"

TOptionsBaseFrame::TOptionsBaseFrame(QWidget *AParent) : QWidget(AParent)
{
}

int TOptionsBaseFrame::GetPageImageIndex() const
{
    return TImagesStore::GetOptionsPageImageIndex();
}

void TOptionsBaseFrame::Validate(const TShowPageProc &)
{
}

void TOptionsBaseFrame::ValidationFailed(const TShowPageProc &AShowPage, QWidget *AControl, const QString &AMessage)
{
    if (AShowPage)
        AShowPage(this);
    TMsgBoxUtils::ShowInfo(AMessage, window());
    if (AControl)
        TUIUtils::FocusAndSelectAll(AControl);
    // Abort does not return, which keeps the [[noreturn]] promise.
    Abort();
}
