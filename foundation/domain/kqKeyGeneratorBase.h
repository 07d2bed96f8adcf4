#pragma once

#include <QString>

#include <functional>
#include <memory>

// The source of new record keys: the database never assigns them. One process-wide instance of
// the registered class, made on first use.
class TKeyGeneratorBase
{
public:
    using TGeneratorClass = std::function<std::unique_ptr<TKeyGeneratorBase>()>;

    TKeyGeneratorBase();
    virtual ~TKeyGeneratorBase();
    virtual int NewKey(const QString &ATableName, const QString &AKeyFieldName) = 0;

    // Frees the current instance (if any) and remembers the class.
    static void RegisterGeneratorClass(TGeneratorClass AClass);
    template <class T> static void RegisterGeneratorClass()
    {
        RegisterGeneratorClass([] { return std::unique_ptr<TKeyGeneratorBase>(new T()); });
    }
    // Asserts that a class was registered; nullptr when there is no instance and ACreate is false.
    static TKeyGeneratorBase *GetInstance(bool ACreate);
    // Frees the instance and forgets the class (program end and tests).
    static void Unregister();
};
