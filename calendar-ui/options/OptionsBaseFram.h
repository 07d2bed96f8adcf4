#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// One page of the options dialog: it fills its controls from the stored options, checks what the
// user entered and writes it back, answering which groups of options changed
// (TOptionsChangedBits).
class TOptionsBaseFrame : public QWidget
{
    Q_OBJECT
public:
    // Brings the page to the front of the dialog.
    using TShowPageProc = std::function<void(TOptionsBaseFrame *APage)>;

    explicit TOptionsBaseFrame(QWidget *AParent = nullptr);

    virtual QString GetPageCaption() const = 0;
    virtual int GetPageImageIndex() const;
    // Checks the entries; on a bad one the page is shown, the message tells why, the control gets
    // the focus with its text selected, and the check ends with a silent abort.
    virtual void Validate(const TShowPageProc &AShowPage);
    virtual void LoadOptions() = 0;
    // Writes the options; the bits of what differed from the stored values, 0 for nothing.
    virtual quint8 SaveOptions() = 0;

protected:
    [[noreturn]] void ValidationFailed(const TShowPageProc &AShowPage, QWidget *AControl, const QString &AMessage);
};
