#pragma once

#include "platform/system/SysUtils.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// XML documents for the program's stored settings. Stored texts name their attributes in a fixed order
// (the order of the published properties), so the document keeps attributes in the order they were set
// or read; Qt's DOM keeps them in a hash and would write them in any order.

// Malformed XML text, and values in it that cannot be taken.
class EkqXMLError : public Exception
{
public:
    using Exception::Exception;
};

// An element: its name, its attributes in order, its child elements and its character data.
class TkqXMLNode
{
public:
    // Asserts that AName is a valid XML name.
    explicit TkqXMLNode(const QString &ANodeName);
    TkqXMLNode(const TkqXMLNode &) = delete;
    TkqXMLNode &operator=(const TkqXMLNode &) = delete;

    const QString &NodeName() const
    {
        return FNodeName;
    }

    int AttributeCount() const
    {
        return int(FAttributes.size());
    }
    const QString &AttributeName(int AIndex) const
    {
        return FAttributes.at(AIndex).first;
    }
    const QString &AttributeValue(int AIndex) const
    {
        return FAttributes.at(AIndex).second;
    }
    bool HasAttribute(const QString &AName) const;
    // The attribute's text; empty when there is no such attribute.
    QString GetAttribute(const QString &AName) const;
    // Sets the attribute; a new one goes after the others, an existing one keeps its place.
    void SetAttribute(const QString &AName, const QString &AValue);

    int ChildCount() const
    {
        return int(FChildNodes.size());
    }
    TkqXMLNode *Child(int AIndex) const
    {
        return FChildNodes.at(size_t(AIndex)).get();
    }
    // Appends a new child element.
    TkqXMLNode *AddChild(const QString &AName);
    // The first child element named AName, or nullptr.
    TkqXMLNode *FindNode(const QString &AName) const;

    const QString &Text() const
    {
        return FText;
    }
    void SetText(const QString &AText)
    {
        FText = AText;
    }

private:
    friend class TkqXMLDocument;
    int IndexOfAttribute(const QString &AName) const;

    QString FNodeName;
    QList<QPair<QString, QString>> FAttributes;
    std::vector<std::unique_ptr<TkqXMLNode>> FChildNodes;
    QString FText;
};

class TkqXMLDocument
{
public:
    // The root element, or nullptr while the document is empty.
    TkqXMLNode *DocumentElement() const
    {
        return FDocumentElement.get();
    }
    // Makes a new root element, replacing the whole content.
    TkqXMLNode *CreateDocumentElement(const QString &AName);
    // The document as text: no declaration, no added white space, elements without content closed
    // as <Name/>. Empty for an empty document.
    QString XML() const;
    // Replaces the content by the parsed text. Raises EkqXMLError for malformed text, text without a
    // root element and text with a document type declaration; the document is then left unchanged.
    void LoadFromXML(const QString &AText);

private:
    std::unique_ptr<TkqXMLNode> FDocumentElement;
};

// Documents are shared and die with their last holder.
using IkqXMLDocument = std::shared_ptr<TkqXMLDocument>;

class TkqXMLDocFactory
{
public:
    TkqXMLDocFactory() = delete;
    static IkqXMLDocument NewDocument();
    // Whether AName may name an element or an attribute.
    static bool IsValidName(const QString &AName);
};
