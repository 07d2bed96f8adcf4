#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Method pointers and multicast events.
//
// TMethod is a callable that remembers its receiver and its member, so that two of them can be
// compared and one can be removed from a list again. TEvent is a multicast event: each subscriber
// holds a TConnection that unsubscribes it when destroyed, so no subscriber can remove another's
// handler or leave a dangling one behind. Both call their targets over a snapshot, so a handler
// may subscribe or unsubscribe while the event is being raised.

namespace kq_detail
{
// A comparable identity for a member function pointer of any class (held in place: methods are
// copied wherever a handler is snapshotted, and compared when one is removed).
struct TMemberId
{
    using TBytes = std::array<unsigned char, 2 * sizeof(void *)>;
    const void *Receiver = nullptr;
    TBytes Member{};
    bool operator==(const TMemberId &AOther) const = default;

    template <class P> static TBytes Bytes(P AMember)
    {
        static_assert(sizeof(P) <= sizeof(TBytes), "a member function pointer wider than two pointers");
        TBytes bytes{};
        std::memcpy(bytes.data(), &AMember, sizeof(P));
        return bytes;
    }
};
} // namespace kq_detail

template <class... Args> class TMethod
{
public:
    TMethod() = default;

    template <class C>
    TMethod(C *AReceiver, void (C::*AMember)(Args...))
        : FCall(std::make_shared<const std::function<void(Args...)>>(
              [AReceiver, AMember](Args... AArgs) { (AReceiver->*AMember)(AArgs...); })),
          FId{static_cast<const void *>(AReceiver), kq_detail::TMemberId::Bytes(AMember)}
    {
    }

    // A free callable; it equals only copies of itself (matched by the given tag).
    TMethod(std::function<void(Args...)> ACall, const void *ATag)
        : FCall(ACall ? std::make_shared<const std::function<void(Args...)>>(std::move(ACall)) : nullptr), FId{ATag, {}}
    {
    }

    void operator()(Args... AArgs) const
    {
        if (FCall)
            (*FCall)(AArgs...);
    }
    explicit operator bool() const
    {
        return static_cast<bool>(FCall);
    }
    bool operator==(const TMethod &AOther) const
    {
        return FId == AOther.FId;
    }
    const void *Receiver() const
    {
        return FId.Receiver;
    }

private:
    // Shared by the copies: a method never changes once made, and a copy costs no allocation.
    std::shared_ptr<const std::function<void(Args...)>> FCall;
    kq_detail::TMemberId FId;
};

// Unsubscribes its handler from the event when destroyed or reset. Movable, not copyable.
class TConnection
{
public:
    TConnection() = default;
    explicit TConnection(std::function<void()> ADisconnect) : FDisconnect(std::move(ADisconnect))
    {
    }
    TConnection(TConnection &&AOther) noexcept : FDisconnect(std::move(AOther.FDisconnect))
    {
        AOther.FDisconnect = nullptr;
    }
    TConnection &operator=(TConnection &&AOther) noexcept
    {
        if (this != &AOther)
        {
            Disconnect();
            FDisconnect = std::move(AOther.FDisconnect);
            AOther.FDisconnect = nullptr;
        }
        return *this;
    }
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;
    ~TConnection()
    {
        Disconnect();
    }

    void Disconnect()
    {
        if (FDisconnect)
        {
            auto disconnect = std::move(FDisconnect);
            FDisconnect = nullptr;
            disconnect();
        }
    }
    bool Connected() const
    {
        return static_cast<bool>(FDisconnect);
    }

private:
    std::function<void()> FDisconnect;
};

template <class... Args> class TEvent
{
public:
    using THandler = std::function<void(Args...)>;

    // The state is made on the first subscription: most events of most fields never get one.
    TEvent() = default;
    TEvent(const TEvent &) = delete;
    TEvent &operator=(const TEvent &) = delete;
    ~TEvent()
    {
        // Connections that outlive the event find the state emptied and do nothing.
        if (FState)
        {
            FState->Slots.clear();
            FState->Alive = false;
        }
    }

    [[nodiscard]] TConnection Connect(THandler AHandler)
    {
        if (!FState)
            FState = std::make_shared<TState>();
        const unsigned long long id = ++FState->NextId;
        FState->Slots.push_back({id, std::make_shared<THandler>(std::move(AHandler))});
        std::weak_ptr<TState> weak = FState;
        return TConnection([weak, id]() {
            if (auto state = weak.lock())
            {
                auto &list = state->Slots;
                list.erase(std::remove_if(list.begin(), list.end(), [id](const TSlot &s) { return s.Id == id; }),
                           list.end());
            }
        });
    }

    template <class C> [[nodiscard]] TConnection Connect(C *AReceiver, void (C::*AMember)(Args...))
    {
        return Connect([AReceiver, AMember](Args... AArgs) { (AReceiver->*AMember)(AArgs...); });
    }

    // Calls every handler subscribed when the call began, in order of subscription; a handler
    // unsubscribed meanwhile is skipped.
    void operator()(Args... AArgs) const
    {
        if (!FState || FState->Slots.empty())
            return;
        if (FState->Slots.size() == 1)
        {
            // The one handler, held while it runs (it may unsubscribe itself or end the event),
            // without a copy of the list: most events have one subscriber, and some fire for every
            // value set.
            const std::shared_ptr<THandler> handler = FState->Slots.front().Handler;
            (*handler)(AArgs...);
            return;
        }
        const std::vector<TSlot> snapshot = FState->Slots;
        std::weak_ptr<TState> weak = FState;
        for (const TSlot &slot : snapshot)
        {
            auto state = weak.lock();
            if (!state || !state->Alive)
                return;
            const bool stillThere = std::any_of(state->Slots.begin(), state->Slots.end(),
                                                [&slot](const TSlot &s) { return s.Id == slot.Id; });
            if (stillThere)
                (*slot.Handler)(AArgs...);
        }
    }

    bool IsEmpty() const
    {
        return !FState || FState->Slots.empty();
    }
    int Count() const
    {
        return FState ? static_cast<int>(FState->Slots.size()) : 0;
    }

private:
    struct TSlot
    {
        unsigned long long Id;
        std::shared_ptr<THandler> Handler;
    };
    struct TState
    {
        std::vector<TSlot> Slots;
        unsigned long long NextId = 0;
        bool Alive = true;
    };
    std::shared_ptr<TState> FState;
};
