/*
 * Fills a TCallProcInfo with one bound call and its form, and later runs it.
 */
#include "foundation/core/kqProcTypes.h"

void TProcCaller::Reset(TCallProcInfo &AInfo)
{
    AInfo = TCallProcInfo();
}

void TProcCaller::SetMethod(TCallProcInfo &AInfo, const TMethod<> &AMethod)
{
    Set(AInfo, TCallProcForm::cpfMethod, [AMethod] { AMethod(); });
}

void TProcCaller::Set(TCallProcInfo &AInfo, TCallProcForm AForm, std::function<void()> AInvoke)
{
    // Clearing first drops a former record's ArgumentIsDomainObject check, which only
    // SetDomainObjectMethod sets again, after this.
    Reset(AInfo);
    AInfo.Form = AForm;
    AInfo.Invoke = std::move(AInvoke);
}

void TProcCaller::Call(const TCallProcInfo &AInfo)
{
    KQ_ASSERT(AInfo.Form != TCallProcForm::cpfNone && AInfo.Invoke);
    // Only this form carries the extra check that its argument is really a domain object.
    if (AInfo.Form == TCallProcForm::cpfDomainObjectMethod)
        KQ_ASSERT(AInfo.ArgumentIsDomainObject && AInfo.ArgumentIsDomainObject());
    AInfo.Invoke();
}
