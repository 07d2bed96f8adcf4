#pragma once

// Objects that expose interfaces but are freed by their owner.
//
// An interface here is an abstract class of pure virtual functions. Objects derived from
// TNoRefInterfacedObject are never freed through an interface pointer: exactly one owner frees
// them (a std::unique_ptr, an owning list, a Qt parent), and every holder of an interface pointer
// must drop it first (observers unregister before their subject or themselves go away).

class TNoRefInterfacedObject
{
public:
    TNoRefInterfacedObject() = default;
    TNoRefInterfacedObject(const TNoRefInterfacedObject &) = delete;
    TNoRefInterfacedObject &operator=(const TNoRefInterfacedObject &) = delete;
    virtual ~TNoRefInterfacedObject();

    // The requested interface when this object's class (or an ancestor) implements it, else nullptr.
    template <class I> I *QueryInterface()
    {
        return dynamic_cast<I *>(this);
    }
    template <class I> const I *QueryInterface() const
    {
        return dynamic_cast<const I *>(this);
    }
};

// Whether AObject implements interface I: the interface pointer, or nullptr. Works from any
// polymorphic pointer (an object or another interface of it); nullptr gives nullptr.
template <class I, class T> I *Supports(T *AObject)
{
    return dynamic_cast<I *>(AObject);
}
