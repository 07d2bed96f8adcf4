#pragma once

#include <exception>
#include <utility>

// Runs a clean-up when its scope ends, however it ends:
//     const TScopeExit restore([&] { ATree->setUpdatesEnabled(updates); });
// On a normal exit an error of the clean-up goes on to the caller. While an error unwinds the scope,
// an error of the clean-up itself is dropped, so that the first error is the one reported and the
// program does not end.
template <typename TFunc> class TScopeExit
{
public:
    explicit TScopeExit(TFunc AFunc) : FFunc(std::move(AFunc)), FUncaught(std::uncaught_exceptions())
    {
    }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

    ~TScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() <= FUncaught)
        {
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

// Runs a clean-up only when its scope is left by an error, while the error unwinds it: the undoing
// of what the scope had begun, in place of `catch (...) { cleanup; throw; }`:
//     BeginTrans();
//     const TScopeFail rollback([&] { RollbackTrans(); });
// The error goes on to the caller; an error of the clean-up itself is dropped, so that the first
// error is the one reported. A normal exit runs nothing.
template <typename TFunc> class TScopeFail
{
public:
    explicit TScopeFail(TFunc AFunc) : FFunc(std::move(AFunc)), FUncaught(std::uncaught_exceptions())
    {
    }
    TScopeFail(const TScopeFail &) = delete;
    TScopeFail &operator=(const TScopeFail &) = delete;

    ~TScopeFail()
    {
        if (std::uncaught_exceptions() <= FUncaught)
            return;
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
