/*
 * Turns a check or save call into a true or false answer plus a message, so that no Exception
 * reaches the caller. Check, CheckDomainMethod and CheckSilently each wrap their method in a
 * callable and pass it to Run. Run clears the message, calls the method, and on an invalid-field
 * exception asks the editor to focus that column's control. The showing variants then hand the
 * message to the one process-wide hook.
 */
#include "foundation/domain/kqDataChecker.h"

#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/core/kqProcTypes.h"
#include "foundation/core/kqUtils.h"

namespace
{
TkqDataChecker::TShowMessageHook &ShowMessageHook()
{
    // A function-local static, made on first use and shared by SetShowMessageHook,
    // GetShowMessageHook and Run.
    static TkqDataChecker::TShowMessageHook hook;
    return hook;
}

std::function<void()> MethodCall(const TMethod<> &AMethod)
{
    // Captures AMethod by reference, so the callable must run while that method lives; Run calls
    // it before Check or CheckSilently returns.
    return [&AMethod] {
        TCallProcInfo info;
        TProcCaller::SetMethod(info, AMethod);
        TProcCaller::Call(info);
    };
}
} // namespace

void TkqDataChecker::SetShowMessageHook(TShowMessageHook AHook)
{
    ShowMessageHook() = std::move(AHook);
}

const TkqDataChecker::TShowMessageHook &TkqDataChecker::GetShowMessageHook()
{
    return ShowMessageHook();
}

bool TkqDataChecker::Check(IDataEditor *AEditor, const TMethod<> &AMethod)
{
    QString message;
    return Run(AEditor, message, MethodCall(AMethod), true);
}

bool TkqDataChecker::CheckDomainMethod(TDomainObject *AObject, IDataEditor *AEditor,
                                       const TMethod<TDomainObject *> &AMethod)
{
    QString message;
    return Run(
        AEditor, message,
        [&AMethod, AObject] {
            TCallProcInfo info;
            TProcCaller::SetDomainObjectMethod(info, AMethod, AObject);
            TProcCaller::Call(info);
        },
        true);
}

bool TkqDataChecker::CheckSilently(IDataEditor *AEditor, QString &AMessage, const TMethod<> &AMethod)
{
    return Run(AEditor, AMessage, MethodCall(AMethod), false);
}

bool TkqDataChecker::Run(IDataEditor *AEditor, QString &AMessage, const std::function<void()> &ACall, bool AShow)
{
    AMessage.clear();
    try
    {
        ACall();
        return true;
    }
    catch (const EAbort &)
    {
        // A silent abort leaves the message empty and returns before the hook, so nothing is
        // shown.
        return false;
    }
    catch (const EkqInvalidFieldValueException &e)
    {
        AMessage = e.Message();
        if (AEditor != nullptr)
            AEditor->FocusFieldControl(e.FieldName(), e.TableName());
    }
    catch (const Exception &e)
    {
        AMessage = e.Message();
    }
    // A hook that was never set is empty and shows nothing, but the message is still handed back
    // through AMessage.
    if (AShow && ShowMessageHook())
        ShowMessageHook()(AMessage);
    return false;
}
