#include "shell/importexport/CSVFileReader.h"

#include "foundation/core/kqCommaTextParser.h"
#include "model/contacts/ContactHeaderReader.h"
#include "model/contacts/ValueShapes.h"
#include "model/events/EventHeaderReader.h"
#include "shell/importexport/CodePageDetector.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

namespace
{
qint64 FileSizeLimit = qint64(256) * 1024 * 1024;

// The comma of Chinese text: a list typed in a text editor with a Chinese input method.
constexpr QChar FullWidthComma(0xFF0C);

bool IsBlankRecord(const QStringList &ARecord)
{
    for (const QString &value : ARecord)
        if (!value.trimmed().isEmpty())
            return false;
    return true;
}

// The count of a record's values up to its last one that is not empty (a blank one is a value).
qsizetype FilledCount(const QStringList &ARecord)
{
    qsizetype count = ARecord.size();
    while (count > 1 && ARecord.at(count - 1).isEmpty())
        --count;
    return count;
}

// A spreadsheet's title row ("客户通讯录（2026年12月）" in a merged cell): its first value alone, in
// a row as wide as the table (the cells after it saved empty).
bool IsTitleRow(const QStringList &ARecord)
{
    if (ARecord.size() < 2 || ARecord.first().trimmed().isEmpty())
        return false;
    for (qsizetype i = 1; i < ARecord.size(); ++i)
        if (!ARecord.at(i).trimmed().isEmpty())
            return false;
    return true;
}

// Whether a row below title rows reads as the table's header: two names or more, within the title's
// width, none of them a value (an e-mail address, a phone number, a date).
bool IsHeaderBelowTitle(const QStringList &ARecord, qsizetype ATitleWidth)
{
    if (FilledCount(ARecord) > ATitleWidth)
        return false;
    int names = 0;
    for (const QString &value : ARecord)
    {
        const QString text = value.trimmed();
        if (text.isEmpty())
            continue;
        if (TValueShapes::IsEmail(text) || TValueShapes::IsPhoneForm(text) || TValueShapes::IsDate(text))
            return false;
        ++names;
    }
    return names >= 2;
}

// Whether a row reads as a table's header: two names or more, none of them a value (an e-mail
// address, a phone number, a date), at least half of them words a header of contacts, events or
// tasks is known to use.
bool IsHeaderOfWords(const QStringList &ARecord)
{
    QList<TContactHeaderReader::TColumn> columns;
    int names = 0;
    for (const QString &value : ARecord)
    {
        const QString text = value.trimmed();
        if (TValueShapes::IsEmail(text) || TValueShapes::IsPhoneForm(text) || TValueShapes::IsDate(text) ||
            TValueShapes::IsDateTime(text))
            return false;
        names += text.isEmpty() ? 0 : 1;
        columns.append({text, QString(), false, {}});
    }
    if (names < 2)
        return false;
    const QStringList contactFields = TContactHeaderReader({}, {}).Read(columns);
    int known = 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (!columns.at(i).Header.isEmpty() &&
            (!contactFields.value(i).isEmpty() || TEventHeaderReader::Knows(columns.at(i).Header)))
            ++known;
    return known * 2 >= names;
}

// A line of notes as the mapping page names it: its text, cut short.
QString NoteLine(const QStringList &ARecord)
{
    QStringList values;
    for (const QString &value : ARecord)
        if (!value.trimmed().isEmpty())
            values << value.simplified();
    const QString text = values.join(QLatin1Char(' '));
    constexpr qsizetype shown = 30;
    return text.size() > shown ? text.left(shown) + QStringLiteral("…") : text;
}

// A spreadsheet's text kept from being read as a number (="013800138000", a formula of the text
// alone) is that text.
QString SpreadsheetText(const QString &AValue)
{
    if (AValue.size() < 3 || !AValue.startsWith(QLatin1String("=\"")) || !AValue.endsWith(QLatin1Char('"')))
        return AValue;
    QString text = AValue.mid(2, AValue.size() - 3);
    // Quotes inside it are doubled; a lone one means the cell is a longer formula.
    if (text.count(QLatin1Char('"')) != 2 * text.count(QLatin1String("\"\"")))
        return AValue;
    return text.replace(QLatin1String("\"\""), QLatin1String("\""));
}

QString MegaBytes(qint64 ABytes)
{
    return QString::number(double(ABytes) / (1024 * 1024), 'f', ABytes < 10 * 1024 * 1024 ? 1 : 0);
}

// The separator of the file, judged by its first records as each of Tab, "|", semicolon and comma
// splits them (with the CSV rules: a separator in quotes does not count). The one that reads a header
// of two or more columns and, in the rows after it, the most values of rows no wider than the header
// wins; when no header reads as several columns (a line of notes stands before it), the one by which
// most rows read alike, as several values. A comma when none does. Of two that read the lines alike,
// the one that text holds less often (in that order) separates them: a comma inside a value is
// common, a Tab is not, and Chinese text holds its full-width comma most of all.
QChar SeparatorOf(const QString &AText)
{
    constexpr qsizetype SampleSize = 64 * 1024;
    constexpr int SampleRecords = 50;
    const QString sample = AText.left(SampleSize);
    const bool cut = AText.size() > sample.size();
    QChar best;
    qsizetype bestScore = 0;
    QChar alike = QLatin1Char(',');
    qsizetype alikeScore = 0;
    for (const QChar separator : {QChar(u'\t'), QChar(u'|'), QChar(u';'), QChar(u','), FullWidthComma})
    {
        TCommaTextParser parser(sample, separator);
        QList<qsizetype> counts;
        QStringList record;
        while (counts.size() < SampleRecords && parser.ReadRecord(record))
        {
            // The last record of a sample cut short may be cut too.
            if (cut && parser.AtEnd())
                break;
            if (!IsBlankRecord(record))
                counts << FilledCount(record);
        }
        if (counts.isEmpty())
            continue;
        // (Lines of notes above the header may read as one value each: the header is the first
        // row of several.)
        qsizetype first = 0;
        while (first + 1 < counts.size() && counts.at(first) < 2)
            ++first;
        const qsizetype header = counts.at(first);
        if (header >= 2)
        {
            qsizetype score = header;
            for (qsizetype i = first + 1; i < counts.size(); ++i)
                if (counts.at(i) <= header)
                    score += counts.at(i);
            if (score > bestScore)
            {
                best = separator;
                bestScore = score;
            }
            continue;
        }
        // No header of several columns: the rows' commonest width, and how many rows have it.
        QHash<qsizetype, qsizetype> widths;
        for (qsizetype i = 1; i < counts.size(); ++i)
            ++widths[counts.at(i)];
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            if (it.key() >= 2 && it.value() * 2 > counts.size() - 1 && it.key() * it.value() > alikeScore)
            {
                alike = separator;
                alikeScore = it.key() * it.value();
            }
    }
    return bestScore > 0 ? best : alike;
}
} // namespace

qint64 TCSVFileReader::SizeLimit()
{
    return FileSizeLimit;
}

void TCSVFileReader::SetSizeLimit(qint64 ABytes)
{
    FileSizeLimit = ABytes;
}

TCSVFileReader::TCSVFileReader(const QString &AFileName) : FFileName(AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
    {
        FErrorText = QStringLiteral("无法读取该文件：%1").arg(file.errorString());
        return;
    }
    ReadWithinLimit(file.size(), [&] { return file.readAll(); });
}

TCSVFileReader::TCSVFileReader(const QByteArray &ABytes, const QString &AFileName) : FFileName(AFileName)
{
    ReadWithinLimit(ABytes.size(), [&] { return ABytes; });
}

void TCSVFileReader::ReadWithinLimit(qint64 ASize, const std::function<QByteArray()> &ABytes)
{
    const QString split = QStringLiteral("请把它分成几个较小的文件，再分别导入。");
    if (ASize > FileSizeLimit)
    {
        FErrorText = QStringLiteral("该文件有 %1 MB，超过了能导入的最大文件（%2 MB）。")
                         .arg(MegaBytes(ASize), MegaBytes(FileSizeLimit)) +
                     split;
        return;
    }
    try
    {
        Read(ABytes());
    }
    catch (const std::bad_alloc &)
    {
        // What was read so far is let go: the reader holds no records.
        FFieldNames.clear();
        FValues = QString();
        FValueEnds = {};
        FRecordTexts = {};
        FRecordValues = {};
        FRecordLines = {};
        FErrorText = QStringLiteral("内存不足，无法读取该文件（%1 MB）。").arg(MegaBytes(ASize)) + split;
    }
}

bool TCSVFileReader::DecodeText(const QByteArray &ABytes, QString &AText, QString &AError)
{
    QByteArray codePage;
    return DecodeText(ABytes, AText, codePage, AError);
}

bool TCSVFileReader::DecodeText(const QByteArray &ABytes, QString &AText, QByteArray &ACodePage, QString &AError)
{
    AText.clear();
    AError.clear();
    if (!TCodePageDetector::Decode(ABytes, AText, ACodePage))
    {
        AError = QStringLiteral("无法识别该文件的编码。");
        return false;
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
    if (!DecodeText(ABytes, text, FCodePage, FErrorText))
        return;
    ReadText(text);
}

void TCSVFileReader::ReadText(const QString &AText)
{
    FSeparator = SeparatorOf(AText);
    TCommaTextParser parser(AText, FSeparator);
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
    // Title rows above the header are passed over (and named in ReadingNote).
    if (IsTitleRow(record))
    {
        TCommaTextParser ahead = parser;
        QStringList titles{record.first().trimmed()};
        const qsizetype width = record.size();
        QStringList next;
        while (ahead.ReadRecord(next))
        {
            if (IsBlankRecord(next) || ahead.RecordHadUnclosedQuote())
            {
                if (ahead.RecordHadUnclosedQuote())
                    break;
                continue;
            }
            if (next.size() == width && IsTitleRow(next))
            {
                titles << next.first().trimmed();
                continue;
            }
            if (IsHeaderBelowTitle(next, width))
            {
                parser = ahead;
                record = next;
                FTitles = titles;
            }
            break;
        }
    }
    // A paragraph of notes above the header, narrower than the table (most rows below it are wider):
    // the header is the first row below that reads as one, no row after it wider. The lines
    // passed over are named in ReadingNote.
    if (FTitles.isEmpty())
    {
        constexpr int SampleRecords = 50;
        std::vector<std::pair<QStringList, TCommaTextParser>> rows;
        TCommaTextParser ahead = parser;
        QStringList next;
        while (qsizetype(rows.size()) < SampleRecords && ahead.ReadRecord(next) && !ahead.RecordHadUnclosedQuote())
            if (!IsBlankRecord(next))
                rows.emplace_back(next, ahead);
        const auto wider = std::count_if(rows.cbegin(), rows.cend(),
                                         [&](const auto &ARow) { return FilledCount(ARow.first) > record.size(); });
        for (size_t k = 0; wider * 2 >= qsizetype(rows.size()) && wider > 0 && k < rows.size(); ++k)
        {
            const QStringList &header = rows.at(k).first;
            if (!std::all_of(rows.cbegin() + qsizetype(k) + 1, rows.cend(),
                             [&](const auto &ARow) { return FilledCount(ARow.first) <= header.size(); }) ||
                !IsHeaderOfWords(header))
                continue;
            FNotes << NoteLine(record);
            for (size_t i = 0; i < k; ++i)
                FNotes << NoteLine(rows.at(i).first);
            parser = rows.at(k).second;
            record = header;
            break;
        }
    }
    for (const QString &name : std::as_const(record))
        FFieldNames << name.trimmed();
    FHeaderLine = parser.RecordLineNumber();
    const qsizetype count = FFieldNames.size();
    // The values are no longer than the text that holds them.
    FValues.reserve(AText.size());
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
        // Trailing separators add empty values that carry nothing; nor are the empty values at the
        // end of a row kept (a short row's missing values read as empty).
        const qsizetype filled = FilledCount(record);
        if (filled > count)
        {
            ++FWiderRecords;
            FProblems.append({line, QStringLiteral("第 %1 行：有 %2 个值，而标题行有 %3 个字段，已跳过。")
                                        .arg(line)
                                        .arg(filled)
                                        .arg(count)});
            continue;
        }
        const qsizetype start = FValues.size();
        FRecordTexts << start;
        FRecordValues << FValueEnds.size();
        for (qsizetype i = 0; i < filled; ++i)
        {
            FValues += SpreadsheetText(record.at(i));
            FValueEnds << quint32(FValues.size() - start);
        }
        FRecordLines << line;
    }
    FValues.squeeze();
    if (FRecordLines.isEmpty())
        FErrorText = FProblems.isEmpty()
                         ? QStringLiteral("该文件只有标题行，没有记录。")
                         : QStringLiteral("该文件中没有一条完整的记录（%1）").arg(FProblems.first().Text);
    if (FRecordLines.isEmpty() && FWiderRecords > 0)
        FErrorText += QStringLiteral("\n") + HeaderNote();
}

QString TCSVFileReader::GetFieldValue(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetValueCount())
        return QString();
    const qsizetype first = FRecordValues.at(FRecord);
    const qsizetype start = AIndex == 0 ? 0 : FValueEnds.at(first + AIndex - 1);
    const qsizetype end = FValueEnds.at(first + AIndex);
    return start == end ? QString() : FValues.mid(FRecordTexts.at(FRecord) + start, end - start);
}

int TCSVFileReader::GetValueCount()
{
    if (Eof())
        return 0;
    const qsizetype last = FRecord + 1 < FRecordValues.size() ? FRecordValues.at(FRecord + 1) : FValueEnds.size();
    return int(last - FRecordValues.at(FRecord));
}

qsizetype TCSVFileReader::MemoryUsed() const
{
    return FValues.capacity() * qsizetype(sizeof(QChar)) + FValueEnds.capacity() * qsizetype(sizeof(quint32)) +
           (FRecordTexts.capacity() + FRecordValues.capacity()) * qsizetype(sizeof(qsizetype)) +
           FRecordLines.capacity() * qsizetype(sizeof(int));
}

QString TCSVFileReader::ReadingNote() const
{
    QStringList parts;
    if (FCodePage != "UTF-8")
        parts << QStringLiteral("按 %1 编码读取").arg(TCodePageDetector::ShownName(FCodePage));
    if (FSeparator == QLatin1Char(';'))
        parts << QStringLiteral("各列以分号分隔");
    else if (FSeparator == QLatin1Char('\t'))
        parts << QStringLiteral("各列以制表符分隔");
    else if (FSeparator == QLatin1Char('|'))
        parts << QStringLiteral("各列以竖线“|”分隔");
    else if (FSeparator == FullWidthComma)
        parts << QStringLiteral("各列以中文逗号“，”分隔");
    if (!FTitles.isEmpty())
        parts << QStringLiteral("标题行前的表格标题“%1”不是记录，没有导入").arg(FTitles.join(QStringLiteral("”“")));
    if (!FNotes.isEmpty())
        parts << QStringLiteral("标题行前的说明文字“%1”不是记录，没有导入").arg(FNotes.join(QStringLiteral("”“")));
    return parts.isEmpty() ? QString()
                           : QStringLiteral("该文件") + parts.join(QStringLiteral("，")) + QStringLiteral("。");
}

QString TCSVFileReader::HeaderNote() const
{
    // A row with a value too many here and there is the row's fault, not the header's.
    if (FWiderRecords == 0 || FWiderRecords < FRecordLines.size() || FFieldNames.isEmpty())
        return QString();
    QString header = FFieldNames.join(FSeparator);
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (header.size() > 40)
        header = header.left(40) + QStringLiteral("…");
    return QStringLiteral("文件的第 %1 行是“%2”，导入把这一行当作标题行（各列的名称），而后面有 %3 行的值比它多。"
                          "标题行必须放在文件的最前面：请删去它前面的内容，再导入该文件。")
        .arg(FHeaderLine)
        .arg(header)
        .arg(FWiderRecords);
}
