#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

// Published properties are the Q_PROPERTY declarations of a QObject class; their kinds map onto the
// platform's type kinds as follows:
//   int, short, unsigned and byte types   tkInteger      char                  tkChar
//   bool and Q_ENUM types                 tkEnumeration  Q_FLAG types (sets)    tkSet
//   QChar, char16_t, char32_t             tkWChar        qint64, quint64, long  tkInt64
//   double, float (TDateTime too)         tkFloat        QString                tkLString
//   pointers to QObject classes           tkClass        QVariant               tkVariant
//   Q_GADGET values                       tkRecord       lists                  tkDynArray
//   anything else                         tkUnknown
// The properties that QObject itself declares (objectName) belong to no class of this program and
// are never walked.
enum TTypeKind
{
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};

// A set of type kinds.
class TTypeKinds
{
public:
    constexpr TTypeKinds() = default;
    constexpr TTypeKinds(std::initializer_list<TTypeKind> AKinds)
    {
        for (TTypeKind kind : AKinds)
            FBits |= Bit(kind);
    }
    constexpr bool Contains(TTypeKind AKind) const
    {
        return (FBits & Bit(AKind)) != 0;
    }
    constexpr TTypeKinds operator+(const TTypeKinds &AOther) const
    {
        return FromBits(FBits | AOther.FBits);
    }
    constexpr TTypeKinds operator-(const TTypeKinds &AOther) const
    {
        return FromBits(FBits & ~AOther.FBits);
    }
    constexpr bool operator==(const TTypeKinds &AOther) const = default;

private:
    static constexpr quint32 Bit(TTypeKind AKind)
    {
        return quint32(1) << int(AKind);
    }
    static constexpr TTypeKinds FromBits(quint32 ABits)
    {
        TTypeKinds result;
        result.FBits = ABits;
        return result;
    }
    quint32 FBits = 0;
};

inline constexpr TTypeKinds tkAny{tkUnknown, tkInteger, tkChar,   tkEnumeration, tkFloat,   tkString,
                                  tkSet,     tkClass,   tkMethod, tkWChar,       tkLString, tkWString,
                                  tkVariant, tkArray,   tkRecord, tkInterface,   tkInt64,   tkDynArray};
inline constexpr TTypeKinds tkOrdinals{tkInteger, tkChar, tkEnumeration, tkSet, tkWChar};
inline constexpr TTypeKinds tkStrings{tkString, tkLString, tkWString};

// One published property of one object (the object is not owned).
class TPublishedPropItem
{
public:
    TPublishedPropItem(QObject *AObject, const QMetaProperty &APropInfo);
    // The property named AName (letter case ignored); an assertion error when the object has none.
    static std::unique_ptr<TPublishedPropItem> CreateByName(QObject *AObject, const QString &AName);
    std::unique_ptr<TPublishedPropItem> Clone() const;

    QObject *GetObject() const
    {
        return FObject;
    }
    const QMetaProperty &GetPropInfo() const
    {
        return FPropInfo;
    }
    QString GetName() const;
    TTypeKind GetKind() const;
    bool IsWritable() const;

    // Typed access; each asserts the property's kind, each setter that the property is writable.
    // Ordinals: enumerations by their ordinal number, Booleans 0 or 1, sets as their bit mask.
    int GetOrdValue() const;
    void SetOrdValue(int AValue);
    qint64 GetInt64Value() const;
    void SetInt64Value(qint64 AValue);
    double GetFloatValue() const;
    void SetFloatValue(double AValue);
    QString GetStringValue() const;
    void SetStringValue(const QString &AValue);
    QObject *GetObjectValue() const;
    // The property's object when it is of AClass (or a descendant), else nullptr.
    QObject *GetObjectValueOfClass(const QMetaObject *AClass) const;

private:
    void AssertKind(TTypeKinds AKinds) const;
    void Write(const QVariant &AValue);

    QObject *FObject;
    QMetaProperty FPropInfo;
};

// The published properties of an object whose kind is in a given set, in declaration order with the
// properties of ancestor classes first, and a cursor over them.
class TPublishedPropIterator
{
public:
    TPublishedPropIterator(QObject *AObject, TTypeKinds AKinds = tkAny);
    void First();
    void Next();
    bool IsDone() const;
    // Asserts that the cursor is not done.
    TPublishedPropItem *Current() const;
    int Count() const
    {
        return int(FItems.size());
    }

private:
    std::vector<std::unique_ptr<TPublishedPropItem>> FItems;
    int FIndex = 0;
};

class TTypInfoUtils
{
public:
    TTypInfoUtils() = delete;

    static TTypeKind GetTypeKind(const QMetaProperty &AProperty);
    // The values an ordinal property can hold, as GetOrdValue gives them or SetOrdValue takes them
    // (a 32-bit unsigned property in either its signed or its unsigned reading).
    static void GetOrdinalRange(const QMetaProperty &AProperty, qint64 &AMin, qint64 &AMax);
    // The class name of an object as the program's stored texts know it: without namespace qualifiers.
    static QString GetClassName(const QObject *AObject);
    // The first property named AName (letter case ignored) of one of AKinds; when the object has none,
    // the objects of its class properties are searched the same way, depth first. Owned by the caller;
    // nullptr when none is found.
    static std::unique_ptr<TPublishedPropItem> FindProperty(QObject *AObject, const QString &AName, TTypeKinds AKinds);
    // True when such a class property is found and holds an object of AClass (given in AValue).
    static bool GetObjectPropByName(QObject *AObject, const QString &AName, const QMetaObject *AClass,
                                    QObject *&AValue);
    // True when such a string property is found (its value in AValue).
    static bool GetStringPropByName(QObject *AObject, const QString &AName, QString &AValue);
};
