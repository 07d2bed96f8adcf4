/*
 * Provides a small XML tree whose elements keep their attributes in insertion order. It can write
 * that tree as text and build it back from text. XML walks the tree recursively through
 * AppendNode, escaping text and attribute values. LoadFromXML drives QXmlStreamReader and keeps a
 * stack of open elements, where the top receives new children and character data. The finished
 * tree replaces the document's root only after parsing succeeds. IsValidName guards every element
 * and attribute name on construction, on the first set of an attribute, and during parsing.
 */
#include "foundation/domain/kqXML.h"

#include <QXmlStreamReader>

namespace
{
const QChar ReplacementChar(0xFFFD);

// Appends AText escaped for an attribute value (AInAttribute) or for character data. Line breaks and
// tabs in attributes become character references, since a parser turns literal ones into blanks.
// Characters that XML cannot carry at all (most control characters, lone surrogates) become U+FFFD
// rather than making the whole text unreadable.
void AppendEscaped(QString &AOut, const QString &AText, bool AInAttribute)
{
    // The loop uses indexes rather than a range loop because a surrogate pair consumes two
    // positions, and i is advanced inside the loop.
    const qsizetype count = AText.size();
    for (qsizetype i = 0; i < count; ++i)
    {
        const QChar ch = AText.at(i);
        const char16_t code = ch.unicode();
        switch (code)
        {
        case u'&':
            AOut += QLatin1String("&amp;");
            continue;
        case u'<':
            AOut += QLatin1String("&lt;");
            continue;
        case u'>':
            AOut += QLatin1String("&gt;");
            continue;
        // A double quote is escaped only in attributes, because AppendNode delimits attribute
        // values with double quotes.
        case u'"':
            AOut += AInAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            continue;
        case u'\t':
            AOut += AInAttribute ? QLatin1String("&#9;") : QLatin1String("\t");
            continue;
        case u'\n':
            AOut += AInAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            continue;
        // A carriage return is always written as a reference. XML parsers normalize a literal CR
        // or CRLF to LF, so the character would otherwise be lost on reading.
        case u'\r':
            AOut += QLatin1String("&#13;");
            continue;
        default:
            break;
        }
        // Tab, LF and CR were handled above, so only the other code points below 0x20 reach this
        // branch. For example, 0x01 becomes U+FFFD, as do the two noncharacters U+FFFE and U+FFFF.
        if (code < 0x20 || code == 0xFFFE || code == 0xFFFF)
            AOut += ReplacementChar;
        else if (ch.isHighSurrogate() && i + 1 < count && AText.at(i + 1).isLowSurrogate())
        {
            AOut += ch;
            AOut += AText.at(++i);
        }
        else if (ch.isSurrogate())
            AOut += ReplacementChar;
        else
            AOut += ch;
    }
}

void AppendNode(QString &AOut, const TkqXMLNode &ANode)
{
    AOut += QLatin1Char('<');
    AOut += ANode.NodeName();
    for (int i = 0; i < ANode.AttributeCount(); ++i)
    {
        AOut += QLatin1Char(' ');
        AOut += ANode.AttributeName(i);
        AOut += QLatin1String("=\"");
        AppendEscaped(AOut, ANode.AttributeValue(i), true);
        AOut += QLatin1Char('"');
    }
    // An element with neither children nor text is closed as <Name/>.
    if (ANode.ChildCount() == 0 && ANode.Text().isEmpty())
    {
        AOut += QLatin1String("/>");
        return;
    }
    AOut += QLatin1Char('>');
    // All of the element's character data is written before its first child element.
    AppendEscaped(AOut, ANode.Text(), false);
    for (int i = 0; i < ANode.ChildCount(); ++i)
        AppendNode(AOut, *ANode.Child(i));
    AOut += QLatin1String("</");
    AOut += ANode.NodeName();
    AOut += QLatin1Char('>');
}

bool IsNameStartChar(QChar ACh)
{
    // Digits, '-' and '.' may follow a name's first character but may not start a name.
    return ACh.isLetter() || ACh == QLatin1Char('_') || ACh == QLatin1Char(':');
}

bool IsNameChar(QChar ACh)
{
    return IsNameStartChar(ACh) || ACh.isDigit() || ACh.isMark() || ACh == QLatin1Char('-') ||
           ACh == QLatin1Char('.') || ACh.unicode() == 0xB7;
}

[[noreturn]] void RaiseParseError(const QXmlStreamReader &AReader, const QString &AReason)
{
    // The reader's current line and column go into the message along with AReason.
    throw EkqXMLError(QStringLiteral("XML 文本格式错误（第 %1 行，第 %2 列）：%3")
                          .arg(AReader.lineNumber())
                          .arg(AReader.columnNumber())
                          .arg(AReason));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

TkqXMLNode::TkqXMLNode(const QString &ANodeName) : FNodeName(ANodeName)
{
    KQ_ASSERT(TkqXMLDocFactory::IsValidName(ANodeName));
}

int TkqXMLNode::IndexOfAttribute(const QString &AName) const
{
    // This is a linear search, which keeps the order of the list intact. The first attribute with
    // the name wins.
    for (int i = 0; i < FAttributes.size(); ++i)
        if (FAttributes.at(i).first == AName)
            return i;
    return -1;
}

bool TkqXMLNode::HasAttribute(const QString &AName) const
{
    return IndexOfAttribute(AName) >= 0;
}

QString TkqXMLNode::GetAttribute(const QString &AName) const
{
    const int index = IndexOfAttribute(AName);
    return index < 0 ? QString() : FAttributes.at(index).second;
}

void TkqXMLNode::SetAttribute(const QString &AName, const QString &AValue)
{
    const int index = IndexOfAttribute(AName);
    // An existing attribute is overwritten in place, so rewriting a value never reorders the
    // output. Only new names are checked, because stored names were checked when they were added.
    if (index >= 0)
        FAttributes[index].second = AValue;
    else
    {
        KQ_ASSERT(TkqXMLDocFactory::IsValidName(AName));
        FAttributes.append({AName, AValue});
    }
}

TkqXMLNode *TkqXMLNode::AddChild(const QString &AName)
{
    FChildNodes.push_back(std::make_unique<TkqXMLNode>(AName));
    return FChildNodes.back().get();
}

TkqXMLNode *TkqXMLNode::FindNode(const QString &AName) const
{
    for (const auto &child : FChildNodes)
        if (child->NodeName() == AName)
            return child.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

TkqXMLNode *TkqXMLDocument::CreateDocumentElement(const QString &AName)
{
    // The old root and its whole subtree are destroyed here.
    FDocumentElement = std::make_unique<TkqXMLNode>(AName);
    return FDocumentElement.get();
}

QString TkqXMLDocument::XML() const
{
    QString result;
    if (FDocumentElement)
        AppendNode(result, *FDocumentElement);
    return result;
}

void TkqXMLDocument::LoadFromXML(const QString &AText)
{
    QXmlStreamReader reader(AText);
    // Names are taken as written: a prefix is part of the name, as in the stored texts.
    reader.setNamespaceProcessing(false);
    std::unique_ptr<TkqXMLNode> root;
    // Non-owning pointers to the elements still open, innermost last. The nodes are owned by root
    // or by their parents.
    std::vector<TkqXMLNode *> open;
    while (!reader.atEnd())
    {
        switch (reader.readNext())
        {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString();
            if (!TkqXMLDocFactory::IsValidName(name))
                RaiseParseError(reader, QStringLiteral("元素名“%1”无效").arg(name));
            TkqXMLNode *node;
            // The first start element becomes the root. Every later start element becomes a child
            // of the innermost open element.
            if (open.empty())
            {
                root = std::make_unique<TkqXMLNode>(name);
                node = root.get();
            }
            else
                node = open.back()->AddChild(name);
            for (const QXmlStreamAttribute &attribute : reader.attributes())
            {
                const QString attributeName = attribute.qualifiedName().toString();
                if (!TkqXMLDocFactory::IsValidName(attributeName))
                    RaiseParseError(reader, QStringLiteral("属性名“%1”无效").arg(attributeName));
                node->SetAttribute(attributeName, attribute.value().toString());
            }
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement: {
            TkqXMLNode *node = open.back();
            // White space that only lays out child elements is not content.
            if (node->ChildCount() > 0 && node->Text().trimmed().isEmpty())
                node->SetText(QString());
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            // Characters outside any element, such as whitespace after the root, are ignored.
            // Pieces of text within one element, including CDATA sections, are concatenated into
            // FText, which is reached through the friend declaration.
            if (!open.empty())
                open.back()->FText += reader.text();
            break;
        case QXmlStreamReader::DTD:
            // Settings never carry one, and entity declarations are a way to make a parser run away.
            RaiseParseError(reader, QStringLiteral("不支持文档类型声明"));
        case QXmlStreamReader::EntityReference:
            // Any entity the reader could not resolve itself ends the load.
            RaiseParseError(reader, QStringLiteral("未知的实体“%1”").arg(reader.name().toString()));
        default:
            break;
        }
    }
    // The reader stops at its first error, so the loop ends and the error is raised here with its
    // position.
    if (reader.hasError())
        RaiseParseError(reader, reader.errorString());
    // Text that is empty or holds only a prolog or comments produces no root.
    if (!root)
        RaiseParseError(reader, QStringLiteral("没有根元素"));
    // The root is replaced only here, after a complete parse. Any exception above leaves the
    // previous content untouched.
    FDocumentElement = std::move(root);
}

// ---------------------------------------------------------------------------------------------------------------

IkqXMLDocument TkqXMLDocFactory::NewDocument()
{
    return std::make_shared<TkqXMLDocument>();
}

bool TkqXMLDocFactory::IsValidName(const QString &AName)
{
    // The first character is tested as a start character and then again in the loop. That is
    // harmless, because every start character is also a name character.
    if (AName.isEmpty() || !IsNameStartChar(AName.at(0)))
        return false;
    for (QChar ch : AName)
        if (!IsNameChar(ch))
            return false;
    return true;
}
