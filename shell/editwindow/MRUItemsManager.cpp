/*
 * Reads, cleans, merges and writes the recently used lists, one value per line. Reading goes
 * through ReadFile, DecodeText and IsUsableLine, with a size cap and a cut at the last whole line.
 * Writing goes through CleanItems or MergeItems, then QSaveFile. WriteItems raises EMRUItemsError,
 * and SaveItems turns a caught exception into a warning box and false.
 */
#include "shell/editwindow/MRUItemsManager.h"

#include "model/options/Options.h"
#include "foundation/ui/kqUIUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace
{

// One value per line; a value never spans lines, so breaks inside one become spaces.
QString CleanValue(const QString &AValue)
{
    QString value = AValue;
    // Only the four line-break characters are replaced, one for one, so the value keeps its
    // length.
    for (QChar &c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return value;
}

bool IsBlank(const QString &AValue)
{
    return AValue.trimmed().isEmpty();
}

// A line of a damaged or foreign file: control characters (binary content) or bytes that were no
// text in either encoding.
bool IsUsableLine(const QString &ALine)
{
    // Length is checked before the character loop; a tab is the only character below 0x20 that a
    // line may hold.
    if (ALine.size() > TMRUItemsManager::MaxItemLength || IsBlank(ALine))
        return false;
    for (const QChar c : ALine)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

QString DecodeText(const QByteArray &ABytes)
{
    // Any invalid byte sequence sets hasError, and the same bytes are then tried as GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(ABytes);
    if (!utf8.hasError())
        return text;
    // Lists written by older versions are in the Chinese code page.
    QStringDecoder gbk("GB18030");
    // The codec may be missing from the Qt build; then, as after a GB18030 error, the UTF-8 text
    // with replacement characters is returned, and IsUsableLine drops the damaged lines.
    if (gbk.isValid())
    {
        text = gbk.decode(ABytes);
        if (!gbk.hasError())
            return text;
    }
    return QString::fromUtf8(ABytes);
}

// The stored values; Ok is false when the file exists but cannot be read.
QStringList ReadFile(const QString &AFileName, bool &AOk)
{
    // A missing file is a success with no values; only a failed open or read sets AOk to false.
    AOk = true;
    QFile file(AFileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
    {
        AOk = false;
        return {};
    }
    // Reads at most MaxFileSize bytes; atEnd below tells whether more bytes followed.
    QByteArray bytes = file.read(TMRUItemsManager::MaxFileSize);
    if (file.error() != QFileDevice::NoError)
    {
        AOk = false;
        return {};
    }
    if (!file.atEnd())
    {
        // Cut at the last whole line rather than keep half a value.
        const qsizetype lastBreak = bytes.lastIndexOf('\n');
        // The '\n' is cut too, so the last kept line may end in '\r', which the loop below chops;
        // a file over the cap with no line break at all yields nothing.
        bytes.truncate(lastBreak < 0 ? 0 : lastBreak);
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList items;
    const QString text = DecodeText(bytes);
    // Splitting on '\n' alone and then chopping '\r' reads both LF and CRLF files; the empty piece
    // after a final break is blank and dropped.
    for (QString line : text.split(QLatin1Char('\n')))
    {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (IsUsableLine(line))
            items << line;
    }
    return items;
}

} // namespace

QString TMRUItemsManager::GetFileName(const QString &AName)
{
    // The name becomes part of a path, so it must be a bare file name.
    KQ_ASSERT(!AName.isEmpty() && !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\')));
    return TAppInfo::GetMRUItemsFolder() + QStringLiteral("%1.txt").arg(AName);
}

QStringList TMRUItemsManager::LoadItems(const QString &AName)
{
    // A failed read is not reported; the caller just gets an empty list.
    bool ok = false;
    return ReadFile(GetFileName(AName), ok);
}

QStringList TMRUItemsManager::CleanItems(const QStringList &AItems)
{
    QStringList result;
    for (const QString &item : AItems)
    {
        const QString value = CleanValue(item);
        if (!IsBlank(value) && value.size() <= MaxItemLength)
            result << value;
    }
    return result;
}

QStringList TMRUItemsManager::MergeItems(const QStringList &AStored, const QStringList &AItems)
{
    // Only stored values are keys: a stored "Sales" keeps out a new "SALES", but two new "Beta"
    // values both go in.
    QSet<QString> stored;
    for (const QString &value : AStored)
        stored.insert(value.toCaseFolded());
    QStringList result = AStored;
    for (const QString &value : CleanItems(AItems))
        if (!stored.contains(value.toCaseFolded()))
            result << value;
    return result;
}

void TMRUItemsManager::UseItem(QStringList &AItems, const QString &AValue)
{
    const QString value = CleanValue(AValue);
    if (IsBlank(value))
        return;
    const QString key = value.toCaseFolded();
    // Every case-insensitive match is removed and the new spelling wins: ["b", "A", "a"] used with
    // "a" becomes ["a", "b"].
    AItems.removeIf([&key](const QString &AItem) { return AItem.toCaseFolded() == key; });
    AItems.prepend(value);
}

void TMRUItemsManager::WriteItems(const QString &AName, const QStringList &AItems, bool AReplace)
{
    const QString fileName = GetFileName(AName);
    QStringList items;
    if (AReplace || !QFile::exists(fileName))
        items = CleanItems(AItems);
    else
    {
        // A file that cannot be read is rewritten from the items alone.
        bool ok = false;
        const QStringList stored = ReadFile(fileName, ok);
        items = MergeItems(stored, AItems);
        // The write is skipped only when the read succeeded and merging added nothing; after a
        // failed read, stored is empty, so the file is rewritten from AItems.
        if (ok && items == stored)
            return;
    }
    QByteArray bytes;
    for (const QString &item : items)
        bytes += item.toUtf8() + "\r\n";
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old list
    // in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EMRUItemsError(
            QStringLiteral("无法保存最近使用的输入列表“%1”（%2）：%3").arg(AName, fileName, file.errorString()));
}

bool TMRUItemsManager::SaveItems(const QString &AName, const QStringList &AItems, bool AReplace,
                                 QWidget *AOwner) noexcept
{
    try
    {
        WriteItems(AName, AItems, AReplace);
        return true;
    }
    catch (const Exception &E)
    {
        // The warning itself may throw; swallowing that keeps the noexcept promise, whose breach
        // would end the program.
        try
        {
            TMsgBoxUtils::ShowWarning(E.Message(), AOwner);
        }
        catch (...)
        {
        }
    }
    catch (const std::exception &E)
    {
        try
        {
            // what() gives a narrow string, read here in the local 8-bit encoding.
            TMsgBoxUtils::ShowWarning(
                QStringLiteral("无法保存最近使用的输入列表“%1”：%2").arg(AName, QString::fromLocal8Bit(E.what())),
                AOwner);
        }
        catch (...)
        {
        }
    }
    return false;
}
