#pragma once

#include "foundation/domain/kqXML.h"

#include <QObject>
#include <QString>

// An attribute's text that cannot be taken as its property's value.
class EkqXMLConvertError : public EkqXMLError
{
public:
    using EkqXMLError::EkqXMLError;
};

// Writes the published properties of an object to XML text and reads them back.
//
// The root element is named after the object's class (TTypInfoUtils::GetClassName). Ordinal, Int64,
// float and string properties are attributes named after the property, in declaration order: ordinals
// as decimal integers (an enumeration by its ordinal number, a Boolean as 0 or 1, a set as its bit
// mask), floats in their shortest exact form with "." as the decimal separator, strings as they are.
// An object property is a child element named after the property, holding that object's XML; an
// object property that holds no object is left out. When the object implements ISerializableList, its
// items follow, in list order, each an element named after the item's class with IsListItem="True"
// before the item's own attributes.
//
// Reading sets each property that has an attribute and keeps the others; reads each object property
// from the first child element of its name that is not a list item (the reader never creates property
// objects); and replaces the items of a list by one new item per list-item element, the list deciding
// their class. Element names are not compared with class names.
class TXmlSerializer
{
public:
    TXmlSerializer() = delete;

    static QString Serialize(QObject *AObject);
    // Text that is blank changes nothing. Malformed XML raises EkqXMLError before anything is read; an
    // attribute text that its property cannot take raises EkqXMLConvertError, naming the property.
    static void Deserialize(QObject *AObject, const QString &AText);

    static void WriteObject(QObject *AObject, TkqXMLNode *ANode);
    static void ReadObject(QObject *AObject, const TkqXMLNode *ANode);
    // Appends a child element to AParent and, for a list item, sets IsListItem="True" on it.
    static TkqXMLNode *AddChildElement(TkqXMLNode *AParent, const QString &AName, bool AIsListItem);

    // The text forms of values, shared with other writers of the same texts.
    static QString FloatToText(double AValue);
    // Also takes "," as the decimal separator, as texts written under other locale settings have it.
    static bool TextToFloat(const QString &AText, double &AValue);
    // True for "True" (letter case ignored) and for integers other than 0.
    static bool TextIsTrue(const QString &AText);
};
