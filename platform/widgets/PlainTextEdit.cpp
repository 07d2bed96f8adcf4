/*
 * Paste goes through insertFromMimeData, which hands the data to QPlainTextEdit only when
 * HoldsData finds a non-null source with at least one format.
 */
#include "platform/widgets/PlainTextEdit.h"

#include <QMimeData>

TPlainTextEdit::TPlainTextEdit(QWidget *AParent) : QPlainTextEdit(AParent)
{
}

bool TPlainTextEdit::HoldsData(const QMimeData *ASource)
{
    return ASource != nullptr && !ASource->formats().isEmpty();
}

void TPlainTextEdit::insertFromMimeData(const QMimeData *ASource)
{
    if (HoldsData(ASource))
        QPlainTextEdit::insertFromMimeData(ASource);
}
