/*
 * Copies a QObject's published properties to and from an XML tree. Scalar properties become
 * attributes, in the iterator's order. An object-valued property becomes a child element named
 * after the property. Each item of an ISerializableList becomes a child element named after its
 * class and marked IsListItem. Writing and reading recurse together with a path of the objects
 * being visited, so a reference back up the chain is skipped. Reading fills only existing objects
 * and writable properties, clears lists and refills them through AddNew, and raises
 * EkqXMLConvertError for text that does not fit a property.
 */
#include "foundation/domain/kqXmlSerializer.h"

#include "foundation/domain/ISerializableList.h"
#include "foundation/core/kqTypInfo.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace
{
const QString AttrIsListItem = QStringLiteral("IsListItem");

bool IsListItemNode(const TkqXMLNode *ANode)
{
    // A list item is a child whose IsListItem attribute is present and reads as true. That means
    // "True" in any case, or a nonzero integer.
    return ANode->HasAttribute(AttrIsListItem) && TXmlSerializer::TextIsTrue(ANode->GetAttribute(AttrIsListItem));
}

const TkqXMLNode *FindPropertyNode(const TkqXMLNode *ANode, const QString &AName)
{
    for (int i = 0; i < ANode->ChildCount(); ++i)
    {
        const TkqXMLNode *child = ANode->Child(i);
        // List items are skipped, so a class-named item element is not mistaken for a property
        // that happens to share its name.
        if (child->NodeName() == AName && !IsListItemNode(child))
            return child;
    }
    return nullptr;
}

[[noreturn]] void RaiseConvertError(const TPublishedPropItem &AItem, const QString &AText)
{
    throw EkqXMLConvertError(QStringLiteral("属性“%1”的值“%2”无效。").arg(AItem.GetName(), AText));
}

// Text is accepted as an integer within [AMin, AMax], or as True/False in any case. For example,
// for a range of 0..255, "7" gives 7 and "true" gives 1, while "300" and "abc" raise the convert
// error.
qint64 TextToInteger(const TPublishedPropItem &AItem, const QString &AText, qint64 AMin, qint64 AMax)
{
    const QString text = AText.trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (ok && value >= AMin && value <= AMax)
        return value;
    // Booleans written by hand or by other programs.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    RaiseConvertError(AItem, AText);
}

void WriteObjectOn(QObject *AObject, TkqXMLNode *ANode, QList<const QObject *> &APath);
void ReadObjectOn(QObject *AObject, const TkqXMLNode *ANode, QList<const QObject *> &APath);

void WriteObjectOn(QObject *AObject, TkqXMLNode *ANode, QList<const QObject *> &APath)
{
    KQ_ASSERT(AObject != nullptr);
    // APath holds only the chain from the top object to this one, and the object is removed again
    // at the end. An object reached through two separate branches is therefore written in each
    // branch.
    APath.append(AObject);
    for (TPublishedPropIterator it(AObject); !it.IsDone(); it.Next())
    {
        const TPublishedPropItem *item = it.Current();
        const TTypeKind kind = item->GetKind();
        // Ordinal kinds are written as their numbers, so enumerations and booleans appear as
        // integers.
        if (tkOrdinals.Contains(kind))
            ANode->SetAttribute(item->GetName(), QString::number(item->GetOrdValue()));
        else if (kind == tkInt64)
            ANode->SetAttribute(item->GetName(), QString::number(item->GetInt64Value()));
        else if (kind == tkFloat)
            ANode->SetAttribute(item->GetName(), TXmlSerializer::FloatToText(item->GetFloatValue()));
        else if (tkStrings.Contains(kind))
            ANode->SetAttribute(item->GetName(), item->GetStringValue());
        else if (kind == tkClass)
        {
            // An unassigned object has nothing to write, and an object that leads back to one being
            // written would never end.
            QObject *value = item->GetObjectValue();
            if (value && !APath.contains(value))
                WriteObjectOn(value, TXmlSerializer::AddChildElement(ANode, item->GetName(), false), APath);
        }
    }
    // List items are written after all the properties, as extra child elements of the same node.
    if (auto *list = dynamic_cast<ISerializableList *>(AObject))
    {
        for (int i = 0; i < list->GetCount(); ++i)
        {
            QObject *listItem = list->GetItem(i);
            KQ_ASSERT(listItem != nullptr);
            WriteObjectOn(listItem, TXmlSerializer::AddChildElement(ANode, TTypInfoUtils::GetClassName(listItem), true),
                          APath);
        }
    }
    APath.removeLast();
}

void ReadObjectOn(QObject *AObject, const TkqXMLNode *ANode, QList<const QObject *> &APath)
{
    KQ_ASSERT(AObject != nullptr);
    KQ_ASSERT(ANode != nullptr);
    APath.append(AObject);
    for (TPublishedPropIterator it(AObject); !it.IsDone(); it.Next())
    {
        TPublishedPropItem *item = it.Current();
        const TTypeKind kind = item->GetKind();
        const QString name = item->GetName();
        if (kind == tkClass)
        {
            QObject *value = item->GetObjectValue();
            // Object properties are read into the object the property already holds. No object is
            // created here, so an unassigned property or one that leads back up the path is
            // skipped.
            if (!value || APath.contains(value))
                continue;
            if (const TkqXMLNode *child = FindPropertyNode(ANode, name))
                ReadObjectOn(value, child, APath);
            continue;
        }
        const bool handled =
            tkOrdinals.Contains(kind) || kind == tkInt64 || kind == tkFloat || tkStrings.Contains(kind);
        // A property without an attribute, of a kind not handled here, or without a setter, keeps
        // its current value.
        if (!handled || !ANode->HasAttribute(name) || !item->IsWritable())
            continue;
        const QString text = ANode->GetAttribute(name);
        if (tkOrdinals.Contains(kind))
        {
            qint64 low = 0;
            qint64 high = 0;
            // The allowed range comes from the property's type information. This keeps the int
            // cast below within the ordinal's bounds.
            TTypInfoUtils::GetOrdinalRange(item->GetPropInfo(), low, high);
            item->SetOrdValue(int(TextToInteger(*item, text, low, high)));
        }
        else if (kind == tkInt64)
            item->SetInt64Value(
                TextToInteger(*item, text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
        else if (kind == tkFloat)
        {
            double value = 0;
            if (!TXmlSerializer::TextToFloat(text, value))
                RaiseConvertError(*item, text);
            item->SetFloatValue(value);
        }
        else
            item->SetStringValue(text);
    }
    if (auto *list = dynamic_cast<ISerializableList *>(AObject))
    {
        // The list is rebuilt from the element's item children alone. An element with no items
        // leaves the list empty.
        list->Clear();
        for (int i = 0; i < ANode->ChildCount(); ++i)
        {
            const TkqXMLNode *child = ANode->Child(i);
            // Property elements sit among the children and are not list items.
            if (!IsListItemNode(child))
                continue;
            QObject *listItem = list->AddNew();
            KQ_ASSERT(listItem != nullptr);
            ReadObjectOn(listItem, child, APath);
        }
    }
    APath.removeLast();
}
} // namespace

QString TXmlSerializer::Serialize(QObject *AObject)
{
    KQ_ASSERT(AObject != nullptr);
    const IkqXMLDocument document = TkqXMLDocFactory::NewDocument();
    WriteObject(AObject, document->CreateDocumentElement(TTypInfoUtils::GetClassName(AObject)));
    return document->XML();
}

void TXmlSerializer::Deserialize(QObject *AObject, const QString &AText)
{
    KQ_ASSERT(AObject != nullptr);
    // Blank text leaves the object exactly as it was.
    if (AText.trimmed().isEmpty())
        return;
    const IkqXMLDocument document = TkqXMLDocFactory::NewDocument();
    // Malformed text raises EkqXMLError here, before any property is touched. The root's name is
    // not compared with the object's class.
    document->LoadFromXML(AText);
    ReadObject(AObject, document->DocumentElement());
}

void TXmlSerializer::WriteObject(QObject *AObject, TkqXMLNode *ANode)
{
    // Each top-level call starts with an empty path.
    QList<const QObject *> path;
    WriteObjectOn(AObject, ANode, path);
}

void TXmlSerializer::ReadObject(QObject *AObject, const TkqXMLNode *ANode)
{
    QList<const QObject *> path;
    ReadObjectOn(AObject, ANode, path);
}

TkqXMLNode *TXmlSerializer::AddChildElement(TkqXMLNode *AParent, const QString &AName, bool AIsListItem)
{
    KQ_ASSERT(AParent != nullptr);
    TkqXMLNode *node = AParent->AddChild(AName);
    if (AIsListItem)
        node->SetAttribute(AttrIsListItem, QStringLiteral("True"));
    return node;
}

QString TXmlSerializer::FloatToText(double AValue)
{
    // NaN and the infinities are written as words, and TextToFloat reads those same words back.
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Shortest round-trip form, so 0.1 gives "0.1", and the text reads back as the same double.
    return QString::number(AValue, 'g', QLocale::FloatingPointShortest);
}

bool TXmlSerializer::TextToFloat(const QString &AText, double &AValue)
{
    QString text = AText.trimmed();
    if (text.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0)
    {
        AValue = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0)
    {
        AValue = text.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                   : std::numeric_limits<double>::infinity();
        return true;
    }
    // A single comma with no dot is taken as a decimal comma. For example, "3,5" becomes "3.5".
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale fixes '.' as the decimal point, whatever the user's locale is.
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok)
        AValue = value;
    return ok;
}

bool TXmlSerializer::TextIsTrue(const QString &AText)
{
    // Only "True" in any case, or an integer other than zero, counts as true. "False", "0", "yes"
    // and empty text are all false.
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value != 0;
}
