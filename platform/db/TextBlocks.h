#pragma once

#include <QString>
#include <QStringDecoder>
#include <QVariant>

#include <memory>
#include <vector>

// The texts of a data set's loaded rows, kept together in large blocks: a list of 100,000 rows
// costs a few dozen allocations for its texts rather than one per value, and about half the
// memory. A text made here is a QString over the block's characters (QString::fromRawData): it
// stays valid while the blocks live, which the data set holding the rows ensures. A value that
// leaves the data set is copied first (OwnedValue), so nothing outside it ever points into a block.
class TTextBlocks
{
public:
    TTextBlocks() = default;
    TTextBlocks(const TTextBlocks &) = delete;
    TTextBlocks &operator=(const TTextBlocks &) = delete;

    // A text of the UTF-8 AText (ALength bytes), held in the blocks; an empty one is a plain
    // empty (not null) QString.
    QString AddUtf8(const char *AText, int ALength);

private:
    QChar *Reserve(qsizetype ACount);

    QStringDecoder FDecoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<std::unique_ptr<QChar[]>> FBlocks;
    QChar *FNext = nullptr;
    qsizetype FLeft = 0;
    qsizetype FNextBlock = 256;
};
using TTextBlocksPtr = std::shared_ptr<TTextBlocks>;

// Whether a text points into characters it does not own (a block's, or a literal's).
inline bool IsBorrowedText(const QString &AText)
{
    return !AText.isEmpty() && !AText.data_ptr().isMutable();
}

// AValue with a text of its own: a copy of a borrowed text, else AValue itself.
QVariant OwnedValue(const QVariant &AValue);
// The same for every value of a row.
QVector<QVariant> OwnedValues(const QVector<QVariant> &AValues);
