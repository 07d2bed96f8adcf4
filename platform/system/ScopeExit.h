#pragma once

#include <exception>
#include <utility>

// What TScopeExit and TScopeFail share: a clean-up run when the scope ends, always or only when an
// error unwinds it. While an error unwinds the scope, an error of the clean-up itself is dropped,
// so that the first error is the one reported and the program does not end.
template <typename TFunc, bool AOnlyOnError> class TScopeGuard
{
public:
    explicit TScopeGuard(TFunc AFunc) : FFunc(std::move(AFunc)), FUncaught(std::uncaught_exceptions())
    {
    }
    TScopeGuard(const TScopeGuard &) = delete;
    TScopeGuard &operator=(const TScopeGuard &) = delete;

    // An error of the clean-up on a normal exit goes on to the caller (only a TScopeExit runs one then).
    ~TScopeGuard() noexcept(AOnlyOnError)
    {
        if (std::uncaught_exceptions() <= FUncaught)
        {
            if constexpr (!AOnlyOnError)
                FFunc();
            return;
        }
        try
        {
            FFunc();
        }
        catch (...)
        {
        }
    }

private:
    TFunc FFunc;
    int FUncaught;
};

// Runs a clean-up when its scope ends, however it ends:
//     const TScopeExit restore([&] { ATree->setUpdatesEnabled(updates); });
// On a normal exit an error of the clean-up goes on to the caller. While an error unwinds the scope,
// an error of the clean-up itself is dropped, so that the first error is the one reported and the
// program does not end.
template <typename TFunc> class TScopeExit : public TScopeGuard<TFunc, false>
{
public:
    explicit TScopeExit(TFunc AFunc) : TScopeGuard<TFunc, false>(std::move(AFunc))
    {
    }
};

// Runs a clean-up only when its scope is left by an error, while the error unwinds it: the undoing
// of what the scope had begun, in place of `catch (...) { cleanup; throw; }`:
//     BeginTrans();
//     const TScopeFail rollback([&] { RollbackTrans(); });
// The error goes on to the caller; an error of the clean-up itself is dropped, so that the first
// error is the one reported. A normal exit runs nothing.
template <typename TFunc> class TScopeFail : public TScopeGuard<TFunc, true>
{
public:
    explicit TScopeFail(TFunc AFunc) : TScopeGuard<TFunc, true>(std::move(AFunc))
    {
    }
};
