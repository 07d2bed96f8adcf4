#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// Traditional Chinese text in its Simplified form ("電話號碼" as "电话号码", "歐陽" as "欧阳"), for
// reading words, never for storing them: a header, a surname. The conversion is OpenCC's; where its
// configuration cannot be loaded, the characters of the words a header or a compound surname is
// read by are converted by a table of their own, and the rest is kept as written.
class TChineseScript
{
public:
    // AConfig: OpenCC's configuration, a file name in its data folder or a path.
    explicit TChineseScript(const QString &AConfig = QStringLiteral("t2s.json"));
    ~TChineseScript();
    TChineseScript(const TChineseScript &) = delete;
    TChineseScript &operator=(const TChineseScript &) = delete;

    // The converter of the program (Traditional to Simplified), loaded once.
    static const TChineseScript &Simplified();
    // The text in Simplified characters by Simplified().
    static QString ToSimplified(const QString &AText);

    QString Convert(const QString &AText) const;
    // Whether OpenCC's configuration was loaded (else the table of the reader's characters).
    bool IsLoaded() const
    {
        return FHandle != nullptr;
    }

private:
    void *FHandle = nullptr;
    mutable QMutex FMutex;
    // Conversions of short texts (a name's candidate surname, a header word), asked again and again.
    mutable QHash<QString, QString> FShortTexts;
};
