/*
 * Reads and writes the Qt meta-object properties of a QObject, past QObject's own, classified into
 * type kinds. A TPublishedPropItem binds one object, held by raw pointer, to one property and
 * checks the kind on every typed read or write. TPublishedPropIterator builds, at construction, an
 * item for each property whose kind is in a given set. TTypInfoUtils classifies properties and
 * finds one by name, case-insensitively, in the object first and then, depth first, in the objects
 * its class-kind properties hold.
 */
#include "foundation/core/kqTypInfo.h"

#include "platform/system/SysUtils.h"

#include <QSequentialIterable>
#include <QSet>

#include <cstring>
#include <limits>

namespace
{
// The first property index of a class that is not QObject's own.
int FirstOwnPropertyIndex()
{
    // Base-class properties take the lowest indexes, so starting at QObject's count skips
    // objectName and keeps every property a descendant declares.
    return QObject::staticMetaObject.propertyCount();
}

bool IsSignedInteger(const QMetaType &AType)
{
    // Whether raw bytes of this type sign-extend; plain Char, UInt and the other unsigned types do
    // not, so RawInteger zero-extends them.
    switch (AType.id())
    {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return true;
    default:
        // Enumerations of Q_ENUM are signed unless their underlying type is not; sets are bit masks.
        return (AType.flags() & QMetaType::IsEnumeration) && !(AType.flags() & QMetaType::IsUnsignedEnumeration);
    }
}

// The integer stored in a variant of an integral, enumeration, set, Boolean or character type.
qint64 RawInteger(const QVariant &AValue, const QMetaType &AType)
{
    // Bytes are copied by AType's size from the variant's storage, so AValue must hold a value of
    // AType itself.
    const void *data = AValue.constData();
    const bool isSigned = IsSignedInteger(AType);
    switch (AType.sizeOf())
    {
    case 1: {
        quint8 v;
        std::memcpy(&v, data, 1);
        // A byte 0xFF reads as -1 for a signed type and as 255 for an unsigned one.
        return isSigned ? qint64(qint8(v)) : qint64(v);
    }
    case 2: {
        quint16 v;
        std::memcpy(&v, data, 2);
        return isSigned ? qint64(qint16(v)) : qint64(v);
    }
    case 4: {
        quint32 v;
        std::memcpy(&v, data, 4);
        return isSigned ? qint64(qint32(v)) : qint64(v);
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, data, 8);
        return v;
    }
    default:
        // Other sizes, such as 0 for an invalid type, raise an assertion.
        RaiseAssertion(__FILE__, __LINE__, "integral property of unexpected size");
    }
}

// A variant of the given integral type holding AValue, truncated to the type's size.
QVariant MakeRawInteger(const QMetaType &AType, qint64 AValue)
{
    switch (AType.sizeOf())
    {
    case 1: {
        // Only the low bytes are kept: 300 into a 1-byte type stores 44, and -1 into a 2-byte type
        // stores 0xFFFF, which a signed type reads back as -1.
        const quint8 v = quint8(AValue);
        return QVariant(AType, &v);
    }
    case 2: {
        const quint16 v = quint16(AValue);
        return QVariant(AType, &v);
    }
    case 4: {
        const quint32 v = quint32(AValue);
        return QVariant(AType, &v);
    }
    case 8:
        // Signed and unsigned 8-byte types share the bit pattern, so AValue's own bytes serve
        // both.
        return QVariant(AType, &AValue);
    default:
        RaiseAssertion(__FILE__, __LINE__, "integral property of unexpected size");
    }
}

std::unique_ptr<TPublishedPropItem> FindIn(QObject *AObject, const QString &AName, TTypeKinds AKinds,
                                           QSet<const QObject *> &AVisited)
{
    // A class property holding no object ends that branch, and an object already searched is
    // skipped, so cycles between objects end.
    if (!AObject || AVisited.contains(AObject))
        return nullptr;
    AVisited.insert(AObject);
    for (TPublishedPropIterator it(AObject, AKinds); !it.IsDone(); it.Next())
        if (it.Current()->GetName().compare(AName, Qt::CaseInsensitive) == 0)
            return it.Current()->Clone();
    // Only after all of this object's own properties fail are its child objects searched, in
    // property order.
    for (TPublishedPropIterator it(AObject, {tkClass}); !it.IsDone(); it.Next())
        if (auto found = FindIn(it.Current()->GetObjectValue(), AName, AKinds, AVisited))
            return found;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

TPublishedPropItem::TPublishedPropItem(QObject *AObject, const QMetaProperty &APropInfo)
    : FObject(AObject), FPropInfo(APropInfo)
{
    KQ_ASSERT(AObject != nullptr);
    KQ_ASSERT(APropInfo.isValid());
}

std::unique_ptr<TPublishedPropItem> TPublishedPropItem::CreateByName(QObject *AObject, const QString &AName)
{
    KQ_ASSERT(AObject != nullptr);
    const QMetaObject *meta = AObject->metaObject();
    for (int i = FirstOwnPropertyIndex(); i < meta->propertyCount(); ++i)
    {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).compare(AName, Qt::CaseInsensitive) == 0)
            return std::make_unique<TPublishedPropItem>(AObject, property);
    }
    // No match raises an assertion rather than giving null; the property's kind is not checked
    // here.
    RaiseAssertion(__FILE__, __LINE__, "no published property of that name");
}

std::unique_ptr<TPublishedPropItem> TPublishedPropItem::Clone() const
{
    return std::make_unique<TPublishedPropItem>(FObject, FPropInfo);
}

QString TPublishedPropItem::GetName() const
{
    return QString::fromLatin1(FPropInfo.name());
}

TTypeKind TPublishedPropItem::GetKind() const
{
    return TTypInfoUtils::GetTypeKind(FPropInfo);
}

bool TPublishedPropItem::IsWritable() const
{
    return FPropInfo.isWritable();
}

void TPublishedPropItem::AssertKind(TTypeKinds AKinds) const
{
    // Every typed getter and setter asserts this first, so a wrong accessor for a property fails
    // at once.
    KQ_ASSERT(AKinds.Contains(GetKind()));
}

void TPublishedPropItem::Write(const QVariant &AValue)
{
    KQ_ASSERT(FPropInfo.isWritable());
    // QMetaProperty::write gives false when the value cannot be stored, for example when it does
    // not convert to the property's type.
    const bool written = FPropInfo.write(FObject, AValue);
    KQ_ASSERT(written);
}

int TPublishedPropItem::GetOrdValue() const
{
    AssertKind(tkOrdinals);
    const QVariant value = FPropInfo.read(FObject);
    // Bool counts as an ordinal (GetTypeKind gives tkEnumeration) and maps to 1 or 0.
    if (FPropInfo.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Values wider than int are cut by this cast: a 4-byte unsigned 4294967295 comes back as -1.
    return int(RawInteger(value, FPropInfo.metaType()));
}

void TPublishedPropItem::SetOrdValue(int AValue)
{
    AssertKind(tkOrdinals);
    // For Bool any nonzero value writes true; other types are truncated to their size by
    // MakeRawInteger.
    if (FPropInfo.metaType().id() == QMetaType::Bool)
        Write(QVariant(AValue != 0));
    else
        Write(MakeRawInteger(FPropInfo.metaType(), AValue));
}

qint64 TPublishedPropItem::GetInt64Value() const
{
    // Long and ULong are tkInt64 even where they are 4 bytes; RawInteger reads by the actual size,
    // so both work.
    AssertKind({tkInt64});
    // An unsigned 8-byte value above the qint64 maximum comes back negative: 2^64-1 reads as -1.
    return RawInteger(FPropInfo.read(FObject), FPropInfo.metaType());
}

void TPublishedPropItem::SetInt64Value(qint64 AValue)
{
    AssertKind({tkInt64});
    Write(MakeRawInteger(FPropInfo.metaType(), AValue));
}

double TPublishedPropItem::GetFloatValue() const
{
    AssertKind({tkFloat});
    return FPropInfo.read(FObject).toDouble();
}

void TPublishedPropItem::SetFloatValue(double AValue)
{
    AssertKind({tkFloat});
    // A Float property gets a float variant, narrowing AValue; a Double property gets the double
    // as it is.
    if (FPropInfo.metaType().id() == QMetaType::Float)
        Write(QVariant(float(AValue)));
    else
        Write(QVariant(AValue));
}

QString TPublishedPropItem::GetStringValue() const
{
    AssertKind(tkStrings);
    return FPropInfo.read(FObject).toString();
}

void TPublishedPropItem::SetStringValue(const QString &AValue)
{
    AssertKind(tkStrings);
    Write(QVariant(AValue));
}

QObject *TPublishedPropItem::GetObjectValue() const
{
    AssertKind({tkClass});
    // Null when the property holds no object.
    return FPropInfo.read(FObject).value<QObject *>();
}

QObject *TPublishedPropItem::GetObjectValueOfClass(const QMetaObject *AClass) const
{
    QObject *value = GetObjectValue();
    // Null both for no object and for an object not of AClass (or a null AClass), so callers
    // cannot tell the two apart.
    return value && AClass && value->metaObject()->inherits(AClass) ? value : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

TPublishedPropIterator::TPublishedPropIterator(QObject *AObject, TTypeKinds AKinds)
{
    KQ_ASSERT(AObject != nullptr);
    const QMetaObject *meta = AObject->metaObject();
    // Items are taken in meta-object order, base classes' properties first, and fixed here; the
    // iterator owns them.
    for (int i = FirstOwnPropertyIndex(); i < meta->propertyCount(); ++i)
    {
        const QMetaProperty property = meta->property(i);
        if (AKinds.Contains(TTypInfoUtils::GetTypeKind(property)))
            FItems.push_back(std::make_unique<TPublishedPropItem>(AObject, property));
    }
}

void TPublishedPropIterator::First()
{
    FIndex = 0;
}

void TPublishedPropIterator::Next()
{
    ++FIndex;
}

bool TPublishedPropIterator::IsDone() const
{
    // Also done at once when no property matched the kinds.
    return FIndex < 0 || FIndex >= Count();
}

TPublishedPropItem *TPublishedPropIterator::Current() const
{
    KQ_ASSERT(!IsDone());
    // The item is owned by the iterator and is valid only while it lives.
    return FItems[size_t(FIndex)].get();
}

// ---------------------------------------------------------------------------------------------------------------

TTypeKind TTypInfoUtils::GetTypeKind(const QMetaProperty &AProperty)
{
    // Sets are tested first, so a property that is both a flag and an enumeration type counts as
    // tkSet.
    if (AProperty.isFlagType())
        return tkSet;
    if (AProperty.isEnumType())
        return tkEnumeration;
    const QMetaType type = AProperty.metaType();
    // QObject pointers are tested by flag before the id switch, since each such class has an id of
    // its own.
    if (type.flags() & QMetaType::PointerToQObject)
        return tkClass;
    switch (type.id())
    {
    // Bool is an enumeration kind, matching GetOrdValue's 0/1 mapping.
    case QMetaType::Bool:
        return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tkInteger;
    // Plain char is a character, while SChar and UChar count as integers.
    case QMetaType::Char:
        return tkChar;
    case QMetaType::QChar:
    case QMetaType::Char16:
    case QMetaType::Char32:
        return tkWChar;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return tkInt64;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::QString:
        return tkLString;
    case QMetaType::QVariant:
        return tkVariant;
    default:
        break;
    }
    // Enumeration types that the property itself did not report as one.
    if (type.flags() & QMetaType::IsEnumeration)
        return tkEnumeration;
    // Q_GADGET value types count as records.
    if (type.flags() & QMetaType::IsGadget)
        return tkRecord;
    // Anything Qt can iterate as a sequence, such as a list type, is a dynamic array; all else is
    // unknown.
    if (type.isValid() && QMetaType::canConvert(type, QMetaType::fromType<QSequentialIterable>()))
        return tkDynArray;
    return tkUnknown;
}

void TTypInfoUtils::GetOrdinalRange(const QMetaProperty &AProperty, qint64 &AMin, qint64 &AMax)
{
    const QMetaType type = AProperty.metaType();
    const int bits = int(type.sizeOf()) * 8;
    // Bool and types of 4 bytes or more get one span covering signed and unsigned 32-bit,
    // -2147483648..4294967295, even 8-byte ones.
    if (type.id() == QMetaType::Bool || bits >= 32)
    {
        AMin = std::numeric_limits<qint32>::min();
        AMax = std::numeric_limits<quint32>::max();
    }
    else if (IsSignedInteger(type))
    {
        // A signed 2-byte type gives -32768..32767.
        AMin = -(qint64(1) << (bits - 1));
        AMax = (qint64(1) << (bits - 1)) - 1;
    }
    else
    {
        AMin = 0;
        // An unsigned 1-byte type gives 0..255; an invalid type of size 0 gives 0..0.
        AMax = (qint64(1) << bits) - 1;
    }
}

QString TTypInfoUtils::GetClassName(const QObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    const QString name = QString::fromLatin1(AObject->metaObject()->className());
    // Drops any namespace: "app::TContact" gives "TContact".
    const qsizetype separator = name.lastIndexOf(QStringLiteral("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

std::unique_ptr<TPublishedPropItem> TTypInfoUtils::FindProperty(QObject *AObject, const QString &AName,
                                                                TTypeKinds AKinds)
{
    // A class property may lead back to an object already searched; each object is searched once.
    QSet<const QObject *> visited;
    // The visited set lives for this one search only.
    return FindIn(AObject, AName, AKinds, visited);
}

bool TTypInfoUtils::GetObjectPropByName(QObject *AObject, const QString &AName, const QMetaObject *AClass,
                                        QObject *&AValue)
{
    // Cleared first, so a false result always leaves AValue null.
    AValue = nullptr;
    const auto item = FindProperty(AObject, AName, {tkClass});
    if (!item)
        return false;
    // Only the first class property of that name is tried; if it holds no object or one of another
    // class the result is false.
    AValue = item->GetObjectValueOfClass(AClass);
    return AValue != nullptr;
}

bool TTypInfoUtils::GetStringPropByName(QObject *AObject, const QString &AName, QString &AValue)
{
    // False leaves AValue empty, but true may also give an empty string when the property holds
    // one.
    AValue.clear();
    const auto item = FindProperty(AObject, AName, tkStrings);
    if (!item)
        return false;
    AValue = item->GetStringValue();
    return true;
}
