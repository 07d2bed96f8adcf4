#include "shell/importexport/CSVFileReader.h"

#include "foundation/core/kqCommaTextParser.h"

#include <QFile>
#include <QStringDecoder>

namespace
{
bool IsBlankRecord(const QStringList &ARecord)
{
    for (const QString &value : ARecord)
        if (!value.trimmed().isEmpty())
            return false;
    return true;
}

// A spreadsheet's text export separates its cells by tabs: a first line that is not blank with tabs
// and no comma says so.
QChar SeparatorOf(const QString &AText)
{
    qsizetype start = 0;
    while (start < AText.size() && AText.at(start).isSpace() && AText.at(start) != QLatin1Char('\t'))
        ++start;
    qsizetype end = start;
    while (end < AText.size() && AText.at(end) != QLatin1Char('\r') && AText.at(end) != QLatin1Char('\n'))
        ++end;
    const QStringView line = QStringView(AText).mid(start, end - start);
    return line.contains(QLatin1Char('\t')) && !line.contains(QLatin1Char(',')) ? QLatin1Char('\t') : QLatin1Char(',');
}
} // namespace

TCSVFileReader::TCSVFileReader(const QString &AFileName) : FFileName(AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
    {
        FErrorText = QStringLiteral("无法读取该文件：%1").arg(file.errorString());
        return;
    }
    Read(file.readAll());
}

TCSVFileReader::TCSVFileReader(const QByteArray &ABytes, const QString &AFileName) : FFileName(AFileName)
{
    Read(ABytes);
}

bool TCSVFileReader::DecodeText(const QByteArray &ABytes, QString &AText, QString &AError)
{
    AText.clear();
    AError.clear();
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        AText = QString::fromUtf8(ABytes.constData() + 3, ABytes.size() - 3);
    else if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    {
        QStringDecoder decoder(ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        AText = decoder.decode(ABytes.mid(2));
    }
    else
    {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        AText = utf8.decode(ABytes);
        if (utf8.hasError())
        {
            QStringDecoder gb(QStringLiteral("GB18030").toLatin1().constData(), QStringConverter::Flag::Stateless);
            AText = gb.isValid() ? QString(gb.decode(ABytes)) : QString::fromLatin1(ABytes);
        }
    }
    // Text files hold no NUL and hardly any other control character.
    qsizetype controls = 0;
    for (const QChar ch : std::as_const(AText))
    {
        if (ch.unicode() == 0)
        {
            controls = AText.size();
            break;
        }
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\r') && ch != QLatin1Char('\n') && ch != QLatin1Char('\t'))
            ++controls;
    }
    if (controls > 0 && controls * 100 >= AText.size())
    {
        AText.clear();
        AError = QStringLiteral("该文件不是文本文件。");
        return false;
    }
    return true;
}

void TCSVFileReader::Read(const QByteArray &ABytes)
{
    QString text;
    if (!DecodeText(ABytes, text, FErrorText))
        return;
    TCommaTextParser parser(text, SeparatorOf(text));
    QStringList record;
    bool hasHeader = false;
    while (parser.ReadRecord(record))
        if (!IsBlankRecord(record))
        {
            hasHeader = true;
            break;
        }
    if (!hasHeader)
    {
        FErrorText = QStringLiteral("该文件是空的。");
        return;
    }
    if (parser.RecordHadUnclosedQuote())
    {
        FErrorText = QStringLiteral("第 %1 行（标题行）的引号没有结束。").arg(parser.RecordLineNumber());
        return;
    }
    for (const QString &name : std::as_const(record))
        FFieldNames << name.trimmed();
    FHeaderLine = parser.RecordLineNumber();
    const qsizetype count = FFieldNames.size();
    // The values are no longer than the text that holds them.
    FValues.reserve(text.size());
    while (parser.ReadRecord(record))
    {
        if (IsBlankRecord(record))
            continue;
        const int line = parser.RecordLineNumber();
        if (parser.RecordHadUnclosedQuote())
        {
            FProblems.append(
                {line, QStringLiteral("第 %1 行：引号没有结束，该行以后的内容被当作一条记录，已跳过。").arg(line)});
            continue;
        }
        // Trailing commas add empty values that carry nothing.
        while (record.size() > count && record.last().isEmpty())
            record.removeLast();
        if (record.size() > count)
        {
            ++FWiderRecords;
            FProblems.append({line, QStringLiteral("第 %1 行：有 %2 个值，而标题行有 %3 个字段，已跳过。")
                                        .arg(line)
                                        .arg(record.size())
                                        .arg(count)});
            continue;
        }
        // Spreadsheets leave out the empty cells at the end of a row: those values are empty.
        while (record.size() < count)
            record.append(QString());
        for (const QString &value : std::as_const(record))
        {
            FValues += value;
            FValueEnds << FValues.size();
        }
        FRecordLines << line;
    }
    if (FRecordLines.isEmpty())
        FErrorText = FProblems.isEmpty()
                         ? QStringLiteral("该文件只有标题行，没有记录。")
                         : QStringLiteral("该文件中没有一条完整的记录（%1）").arg(FProblems.first().Text);
    if (FRecordLines.isEmpty() && FWiderRecords > 0)
        FErrorText += QStringLiteral("\n") + HeaderNote();
}

QString TCSVFileReader::GetFieldValue(int AIndex)
{
    if (Eof() || AIndex < 0 || AIndex >= FFieldNames.size())
        return QString();
    const qsizetype index = qsizetype(FRecord) * FFieldNames.size() + AIndex;
    const qsizetype start = index == 0 ? 0 : FValueEnds.at(index - 1);
    const qsizetype end = FValueEnds.at(index);
    return start == end ? QString() : FValues.mid(start, end - start);
}

QString TCSVFileReader::HeaderNote() const
{
    // A row with a value too many here and there is the row's fault, not the header's.
    if (FWiderRecords == 0 || FWiderRecords < FRecordLines.size() || FFieldNames.isEmpty())
        return QString();
    QString header = FFieldNames.join(QLatin1Char(','));
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (header.size() > 40)
        header = header.left(40) + QStringLiteral("…");
    return QStringLiteral("文件的第 %1 行是“%2”，导入把这一行当作标题行（各列的名称），而后面有 %3 行的值比它多。"
                          "标题行必须放在文件的最前面：请删去它前面的内容，再导入该文件。")
        .arg(FHeaderLine)
        .arg(header)
        .arg(FWiderRecords);
}
