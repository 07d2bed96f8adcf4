#pragma once

#include <QPlainTextEdit>

class QMimeData;

// A plain-text box that pastes only what the clipboard holds: Ctrl+V, Shift+Insert or the middle
// button over a clipboard nobody owns (nothing copied since the session began) leaves the text as
// it is. Qt's own paste reads the first format of such empty data and ends the program.
class TPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TPlainTextEdit(QWidget *AParent = nullptr);

    // True when ASource holds anything at all to paste.
    static bool HoldsData(const QMimeData *ASource);

protected:
    void insertFromMimeData(const QMimeData *ASource) override;
};
