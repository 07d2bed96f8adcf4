/*
 * A single function-local registration holds the factory and the instance it made, which is built
 * only when it is first asked for. Registering a class again drops the old instance, so the next
 * GetInstance(true) builds one from the new class.
 */
#include "foundation/domain/kqKeyGeneratorBase.h"

#include "platform/system/SysUtils.h"

namespace
{
struct TGeneratorRegistration
{
    TKeyGeneratorBase::TGeneratorClass Class;
    std::unique_ptr<TKeyGeneratorBase> Instance;
};

TGeneratorRegistration &Registration()
{
    static TGeneratorRegistration registration;
    return registration;
}
} // namespace

TKeyGeneratorBase::TKeyGeneratorBase() = default;
TKeyGeneratorBase::~TKeyGeneratorBase() = default;

void TKeyGeneratorBase::RegisterGeneratorClass(TGeneratorClass AClass)
{
    // The old instance is freed before the class is replaced, so it never stays on after the class
    // that made it is gone.
    Registration().Instance.reset();
    Registration().Class = std::move(AClass);
}

TKeyGeneratorBase *TKeyGeneratorBase::GetInstance(bool ACreate)
{
    TGeneratorRegistration &registration = Registration();
    KQ_ASSERT(static_cast<bool>(registration.Class));
    if (!registration.Instance && ACreate)
        registration.Instance = registration.Class();
    return registration.Instance.get();
}

void TKeyGeneratorBase::Unregister()
{
    Registration().Instance.reset();
    Registration().Class = nullptr;
}
