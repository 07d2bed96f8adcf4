#include "platform/system/IniFiles.h"
#include "platform/system/LockedTemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool SameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Blanks and control characters at either end are not part of a name or value (stray NULs and
// tabs in damaged files included).
QString Trimmed(const QString &AText)
{
    auto blank = [](QChar AChar) { return AChar.unicode() <= 0x20 || AChar.isSpace(); };
    qsizetype start = 0;
    qsizetype end = AText.size();
    while (start < end && blank(AText.at(start)))
        ++start;
    while (end > start && blank(AText.at(end - 1)))
        --end;
    return AText.mid(start, end - start);
}

QString Quoted(const QString &AFileName)
{
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(AFileName));
}
} // namespace

// One line of the file. Lines that are neither a section header nor a key (comments, blank lines,
// damaged text) are kept verbatim so that rewriting the file never loses them.
struct TIniLine
{
    enum TKind
    {
        lkOther,
        lkSection,
        lkKey
    };
    TKind Kind = lkOther;
    QString Text;   // the line as it stands in the file
    QString Name;   // section or key name, trimmed
    QString Value;  // key value, trimmed
    QString Prefix; // key lines: the text before the value, kept when only the value changes
};

class TIniDocument
{
public:
    QList<TIniLine> Lines;
    bool Utf8Bom = false;
    bool CrLf = false;

    static TIniLine ParseLine(const QString &AText);
    void Parse(const QByteArray &ABytes);
    QByteArray Serialize() const;

    // The header line of the first section of that name, or -1.
    int FindSection(const QString &ASection) const;
    // The line after the last line of the section that starts at AHeader.
    int SectionEnd(int AHeader) const;
    // The first line of the key in the first section of that name, or -1.
    int FindKey(const QString &ASection, const QString &AIdent) const;

    bool SetValue(const QString &ASection, const QString &AIdent, const QString &AValue);
    bool EraseSection(const QString &ASection);
    bool DeleteKey(const QString &ASection, const QString &AIdent);
};

TIniLine TIniDocument::ParseLine(const QString &AText)
{
    TIniLine line;
    line.Text = AText;
    const QString trimmed = Trimmed(AText);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('[')))
    {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0)
        {
            line.Kind = TIniLine::lkSection;
            line.Name = Trimmed(trimmed.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype eq = AText.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line;
    const QString name = Trimmed(AText.left(eq));
    if (name.isEmpty())
        return line;
    line.Kind = TIniLine::lkKey;
    line.Name = name;
    qsizetype valueStart = eq + 1;
    while (valueStart < AText.size() && AText.at(valueStart).isSpace())
        ++valueStart;
    line.Prefix = AText.left(valueStart);
    line.Value = Trimmed(AText.mid(valueStart));
    return line;
}

namespace
{
bool IsValidUtf8(QByteArrayView ABytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(ABytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

bool IsAscii(QByteArrayView ABytes)
{
    for (const char c : ABytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString DecodeGb18030(QByteArrayView ABytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.isValid() ? QString(decoder(ABytes)) : QString::fromLatin1(ABytes);
}

// Text without a byte-order mark: UTF-8 when valid. Otherwise the file is either in the Chinese
// code page (files of older versions, hand-made locale files) or a UTF-8 file with a few damaged
// lines; most of its non-ASCII lines tell which, and in a damaged UTF-8 file only the damaged
// lines lose characters.
QString DecodeWithoutBom(const QByteArray &ABytes)
{
    if (IsValidUtf8(ABytes))
        return QString::fromUtf8(ABytes);
    const QList<QByteArray> lines = ABytes.split('\n');
    int utf8Lines = 0;
    int otherLines = 0;
    for (const QByteArray &line : lines)
        if (!IsAscii(line))
            ++(IsValidUtf8(line) ? utf8Lines : otherLines);
    if (utf8Lines <= otherLines)
        return DecodeGb18030(ABytes);
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QString::fromUtf8(lines.at(i));
    }
    return text;
}
} // namespace

void TIniDocument::Parse(const QByteArray &ABytes)
{
    Lines.clear();
    Utf8Bom = false;
    QString text;
    if (ABytes.startsWith("\xEF\xBB\xBF"))
    {
        Utf8Bom = true;
        text = QString::fromUtf8(ABytes.mid(3));
    }
    else if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    {
        QStringDecoder decoder(ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(ABytes.mid(2));
    }
    else
        text = DecodeWithoutBom(ABytes);
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    CrLf = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r');
    QStringList rawLines = text.split(QLatin1Char('\n'));
    if (!rawLines.isEmpty() && rawLines.constLast().isEmpty())
        rawLines.removeLast(); // the break that ends the last line
    for (QString &raw : rawLines)
    {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Lines.append(ParseLine(raw));
    }
}

QByteArray TIniDocument::Serialize() const
{
    const QString lineEnd = CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const TIniLine &line : Lines)
        text += line.Text + lineEnd;
    QByteArray bytes = text.toUtf8();
    if (Utf8Bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

int TIniDocument::FindSection(const QString &ASection) const
{
    const QString name = Trimmed(ASection);
    for (int i = 0; i < Lines.size(); ++i)
        if (Lines.at(i).Kind == TIniLine::lkSection && SameName(Lines.at(i).Name, name))
            return i;
    return -1;
}

int TIniDocument::SectionEnd(int AHeader) const
{
    int i = AHeader + 1;
    while (i < Lines.size() && Lines.at(i).Kind != TIniLine::lkSection)
        ++i;
    return i;
}

int TIniDocument::FindKey(const QString &ASection, const QString &AIdent) const
{
    const int header = FindSection(ASection);
    if (header < 0)
        return -1;
    const QString name = Trimmed(AIdent);
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (Lines.at(i).Kind == TIniLine::lkKey && SameName(Lines.at(i).Name, name))
            return i;
    return -1;
}

bool TIniDocument::SetValue(const QString &ASection, const QString &AIdent, const QString &AValue)
{
    const int existing = FindKey(ASection, AIdent);
    if (existing >= 0)
    {
        TIniLine &line = Lines[existing];
        if (line.Value == AValue)
            return false;
        line.Value = AValue;
        line.Text = line.Prefix + AValue;
        return true;
    }
    const QString keyText = Trimmed(AIdent) + QLatin1Char('=') + AValue;
    int header = FindSection(ASection);
    if (header < 0)
    {
        // A new section goes to the end, set off by a blank line from what precedes it.
        if (!Lines.isEmpty() && !Trimmed(Lines.constLast().Text).isEmpty())
            Lines.append(ParseLine(QString()));
        Lines.append(ParseLine(QLatin1Char('[') + Trimmed(ASection) + QLatin1Char(']')));
        Lines.append(ParseLine(keyText));
        return true;
    }
    // After the section's last key, so that comments and blank lines leading into the next
    // section stay where they are.
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (Lines.at(i).Kind == TIniLine::lkKey)
            insertAt = i + 1;
    Lines.insert(insertAt, ParseLine(keyText));
    return true;
}

bool TIniDocument::EraseSection(const QString &ASection)
{
    bool changed = false;
    int header;
    while ((header = FindSection(ASection)) >= 0)
    {
        Lines.remove(header, SectionEnd(header) - header);
        changed = true;
    }
    return changed;
}

bool TIniDocument::DeleteKey(const QString &ASection, const QString &AIdent)
{
    const int header = FindSection(ASection);
    if (header < 0)
        return false;
    const QString name = Trimmed(AIdent);
    bool changed = false;
    for (int i = SectionEnd(header) - 1; i > header; --i)
        if (Lines.at(i).Kind == TIniLine::lkKey && SameName(Lines.at(i).Name, name))
        {
            Lines.removeAt(i);
            changed = true;
        }
    return changed;
}

namespace
{
// A name that would read back as something else (or break the file's structure) is refused
// rather than written.
void CheckNames(const QString &AFileName, const QString &ASection, const QString &AIdent)
{
    static const QRegularExpression badSection(QStringLiteral("[\\]\\r\\n]"));
    static const QRegularExpression badKey(QStringLiteral("[=\\r\\n]"));
    const QString section = Trimmed(ASection);
    const QString key = Trimmed(AIdent);
    auto refuse = [&](const QString &AName) {
        throw EIniFileException(QStringLiteral("设置文件%1中不能使用名称“%2”。").arg(Quoted(AFileName), AName));
    };
    if (section.isEmpty() || section.contains(badSection))
        refuse(ASection);
    if (key.isEmpty() || key.contains(badKey) || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) ||
        key.startsWith(QLatin1Char('#')))
        refuse(AIdent);
}

// A value is one line; line breaks inside it would start new lines of the file.
QString OneLineValue(const QString &AValue)
{
    QString value = AValue;
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Trimmed(value);
}

bool ParseInteger(const QString &AText, int &AValue)
{
    QString text = Trimmed(AText);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
    {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$')))
    {
        base = 16;
        text.remove(0, 1);
    }
    else if (text.size() > 2 && text.startsWith(QLatin1Char('0')) &&
             (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')))
    {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty() || text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-') || text.at(0).isSpace())
        return false;
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16)
    {
        // Hexadecimal texts cover the full 32 bits, as colour values are written.
        if (magnitude > 0xFFFFFFFFull)
            return false;
        const qint32 bits = static_cast<qint32>(static_cast<quint32>(magnitude));
        AValue = negative ? -bits : bits;
        return true;
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return false;
    AValue = negative ? static_cast<int>(-static_cast<qint64>(magnitude)) : static_cast<int>(magnitude);
    return true;
}
} // namespace

TCustomIniFile::TCustomIniFile(const QString &AFileName)
    : FFileName(AFileName), FDocument(std::make_unique<TIniDocument>())
{
}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::Load() const
{
    FDocument = std::make_unique<TIniDocument>();
    FReadFailed = false;
    const QFileInfo info(FFileName);
    if (!info.exists())
        return;
    QFile file(FFileName);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
    {
        FReadFailed = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        FReadFailed = true;
        return;
    }
    FDocument->Parse(bytes);
}

namespace
{
// This program's mark in the names of the copies its saves write (TLockedTemporaryFile): the
// clean-up takes only those, never a file of the user's that looks alike ("options.ini.backup").
QString CopyMarker()
{
    return QStringLiteral("infokeeper");
}
} // namespace

void TCustomIniFile::Save(const TIniDocument &ADocument) const
{
    if (FReadFailed)
        throw EIniFileException(
            QStringLiteral("无法读取设置文件%1，为免丢失其中的设置，没有写入该文件。").arg(Quoted(FFileName)));
    const QFileInfo info(FFileName);
    QDir().mkpath(info.absolutePath());
    // A settings file that is a link is written where it leads, and stays a link.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : FFileName;
    const QByteArray bytes = ADocument.Serialize();
    QString reason;
    try
    {
        // The whole new text goes into a copy beside the file, which then takes its name in one step.
        const TLockedTemporaryFile copy(target, CopyMarker());
        copy.TakePermissionsOf(target, false);
        QFile file(copy.Name());
        // Unbuffered, so that a short write (a full disk) shows in the count written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            reason = file.errorString();
        else if (file.write(bytes) != bytes.size())
            reason = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("数据未能完整写入");
        else if (::fsync(file.handle()) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        file.close();
        if (reason.isEmpty() &&
            std::rename(QFile::encodeName(copy.Name()).constData(), QFile::encodeName(target).constData()) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty())
            QFile::remove(copy.Name());
    }
    catch (const ETemporaryFileError &E)
    {
        reason = E.Message();
    }
    if (!reason.isEmpty())
        throw EIniFileException(QStringLiteral("无法保存设置文件%1：%2").arg(Quoted(FFileName), reason));
}

int TCustomIniFile::RemoveLeftoverCopies(const QString &AFileName)
{
    return TLockedTemporaryFile::RemoveLeftovers(AFileName, CopyMarker());
}

QString TCustomIniFile::ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) const
{
    Refresh();
    const int line = FDocument->FindKey(ASection, AIdent);
    return line < 0 ? ADefault : FDocument->Lines.at(line).Value;
}

void TCustomIniFile::WriteString(const QString &ASection, const QString &AIdent, const QString &AValue)
{
    CheckNames(FFileName, ASection, AIdent);
    const QString value = OneLineValue(AValue);
    Change([&](TIniDocument &ADocument) { return ADocument.SetValue(ASection, AIdent, value); });
}

int TCustomIniFile::ReadInteger(const QString &ASection, const QString &AIdent, int ADefault) const
{
    int value = 0;
    return ParseInteger(ReadString(ASection, AIdent, QString()), value) ? value : ADefault;
}

void TCustomIniFile::WriteInteger(const QString &ASection, const QString &AIdent, int AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue));
}

bool TCustomIniFile::ReadBool(const QString &ASection, const QString &AIdent, bool ADefault) const
{
    const QString text = ReadString(ASection, AIdent, QString());
    int number = 0;
    if (ParseInteger(text, number))
        return number != 0;
    // Hand-edited files say what they mean in words.
    for (const char *word : {"true", "yes", "on"})
        if (SameName(text, QLatin1String(word)))
            return true;
    for (const char *word : {"false", "no", "off"})
        if (SameName(text, QLatin1String(word)))
            return false;
    return ADefault;
}

void TCustomIniFile::WriteBool(const QString &ASection, const QString &AIdent, bool AValue)
{
    WriteString(ASection, AIdent, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

TDateTime TCustomIniFile::ReadTime(const QString &ASection, const QString &AIdent, TDateTime ADefault) const
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(ReadString(ASection, AIdent, QString()));
    if (!match.hasMatch())
        return ADefault;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const int msec = match.captured(4).isEmpty() ? 0 : match.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return ADefault;
    return EncodeTime(hour, minute, second, msec);
}

void TCustomIniFile::WriteTime(const QString &ASection, const QString &AIdent, TDateTime AValue)
{
    const QTime time = DateTimeToQDateTime(AValue).time();
    WriteString(ASection, AIdent,
                time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")));
}

QStringList TCustomIniFile::ReadSection(const QString &ASection) const
{
    QStringList names;
    for (const QString &pair : ReadSectionValues(ASection))
        names.append(pair.left(pair.indexOf(QLatin1Char('='))));
    return names;
}

QStringList TCustomIniFile::ReadSectionValues(const QString &ASection) const
{
    Refresh();
    QStringList pairs;
    QStringList seen;
    const int header = FDocument->FindSection(ASection);
    if (header < 0)
        return pairs;
    const int end = FDocument->SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
    {
        const TIniLine &line = FDocument->Lines.at(i);
        if (line.Kind != TIniLine::lkKey || seen.contains(line.Name, Qt::CaseInsensitive))
            continue;
        seen.append(line.Name);
        pairs.append(line.Name + QLatin1Char('=') + line.Value);
    }
    return pairs;
}

bool TCustomIniFile::ValueExists(const QString &ASection, const QString &AIdent) const
{
    Refresh();
    return FDocument->FindKey(ASection, AIdent) >= 0;
}

void TCustomIniFile::EraseSection(const QString &ASection)
{
    Change([&](TIniDocument &ADocument) { return ADocument.EraseSection(ASection); });
}

void TCustomIniFile::DeleteKey(const QString &ASection, const QString &AIdent)
{
    Change([&](TIniDocument &ADocument) { return ADocument.DeleteKey(ASection, AIdent); });
}

// ---------------------------------------------------------------------------------------------

TIniFile::TIniFile(const QString &AFileName) : TCustomIniFile(AFileName)
{
    Refresh();
}

TIniFile::~TIniFile() = default;

TIniFile::TFileStamp TIniFile::StampOf(const QString &AFileName)
{
    TFileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(AFileName).constData(), &info) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<quint64>(info.st_dev);
    stamp.Inode = static_cast<quint64>(info.st_ino);
    stamp.Size = static_cast<qint64>(info.st_size);
    stamp.ModifiedNSecs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

void TIniFile::Refresh() const
{
    // Other programs (and other objects of this one) may change the file at any time; the cost of
    // a stat per read keeps every getter current without re-reading unchanged files.
    const TFileStamp stamp = StampOf(FFileName);
    if (stamp == FStamp && !FReadFailed)
        return;
    Load();
    FStamp = stamp;
}

void TIniFile::Change(const std::function<bool(TIniDocument &)> &AChange)
{
    Refresh();
    TIniDocument changed = *FDocument;
    if (!AChange(changed))
        return;
    Save(changed);
    *FDocument = std::move(changed);
    FStamp = StampOf(FFileName);
}

void TIniFile::UpdateFile()
{
}

// ---------------------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const QString &AFileName) : TCustomIniFile(AFileName)
{
    Load();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Refresh() const
{
}

void TMemIniFile::Change(const std::function<bool(TIniDocument &)> &AChange)
{
    AChange(*FDocument);
}

void TMemIniFile::UpdateFile()
{
    Save(*FDocument);
}

void TMemIniFile::Rename(const QString &AFileName, bool AReload)
{
    FFileName = AFileName;
    if (AReload)
        Load();
    else
        FReadFailed = false;
}
