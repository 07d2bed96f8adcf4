#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

#include <functional>
#include <type_traits>

class TDomainObject;

// The forms of a deferred call; at most one is set in a TCallProcInfo.
enum class TCallProcForm
{
    cpfNone,
    cpfMethod,             // a method without arguments
    cpfNotifyMethod,       // a method taking its sender object
    cpfObjectMethod,       // a method taking an object
    cpfDomainObjectMethod, // a method taking a domain object
    cpfRecordMethod        // a method taking a record kept in the call record
};

// One call to be run later, of one of the forms above: the target method with its argument.
// Fill it through TProcCaller and run it with TProcCaller::Call.
struct TCallProcInfo
{
    TCallProcForm Form = TCallProcForm::cpfNone;
    // The bound call: target method and argument.
    std::function<void()> Invoke;
    // Form cpfDomainObjectMethod: whether the argument really is a domain object.
    std::function<bool()> ArgumentIsDomainObject;
};

class TProcCaller
{
public:
    static void Reset(TCallProcInfo &AInfo);

    static void SetMethod(TCallProcInfo &AInfo, const TMethod<> &AMethod);

    template <class S> static void SetNotifyMethod(TCallProcInfo &AInfo, const TMethod<S *> &AMethod, S *ASender)
    {
        Set(AInfo, TCallProcForm::cpfNotifyMethod, [AMethod, ASender] { AMethod(ASender); });
    }

    template <class T> static void SetObjectMethod(TCallProcInfo &AInfo, const TMethod<T *> &AMethod, T *AObject)
    {
        Set(AInfo, TCallProcForm::cpfObjectMethod, [AMethod, AObject] { AMethod(AObject); });
    }

    // AObject may be given through any polymorphic base (an interface, TNoRefInterfacedObject);
    // the call asserts that it is a D. D is TDomainObject, except in code that stands in a class
    // of its own for it; it must be complete where this is instantiated.
    template <class D = TDomainObject, class B>
    static void SetDomainObjectMethod(TCallProcInfo &AInfo, const TMethod<D *> &AMethod, B *AObject)
    {
        static_assert(std::is_polymorphic_v<B>, "the argument is checked with dynamic_cast");
        Set(AInfo, TCallProcForm::cpfDomainObjectMethod, [AMethod, AObject] { AMethod(dynamic_cast<D *>(AObject)); });
        AInfo.ArgumentIsDomainObject = [AObject] { return dynamic_cast<D *>(AObject) != nullptr; };
    }

    // The record is copied into the call record; the method gets that copy.
    template <class R>
    static void SetRecordMethod(TCallProcInfo &AInfo, const TMethod<const R &> &AMethod, const R &ARecord)
    {
        Set(AInfo, TCallProcForm::cpfRecordMethod, [AMethod, ARecord] { AMethod(ARecord); });
    }

    // Runs the form that is set; asserts that one is, and for a domain-object method that its
    // argument is a domain object. Exceptions of the target reach the caller.
    static void Call(const TCallProcInfo &AInfo);

private:
    static void Set(TCallProcInfo &AInfo, TCallProcForm AForm, std::function<void()> AInvoke);
};
