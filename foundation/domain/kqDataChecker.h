#pragma once

#include "platform/system/Method.h"

#include <QString>

#include <functional>

class TDomainObject;

// Runs a check or a save on behalf of an editor: when a rule fails, the control that edits the
// failing column is focused and, for the showing variant, the message is shown. The check itself
// never lets an Exception through: the answer is false and the message is handed back.

// An editor window as the checker sees it: when a check fails on a column, the checker asks it to
// focus the control that edits the column (foundation/ui/kqFieldControls.h finds that control).
// GUID {5E311744-B2E7-46F9-992D-1D39B43AFE74}
class IDataEditor
{
public:
    virtual ~IDataEditor() = default;
    // Focuses the control of the column (of ATableName, which may be empty) and selects its text;
    // nothing when no control edits it.
    virtual void FocusFieldControl(const QString &AFieldName, const QString &ATableName) = 0;
};

class TkqDataChecker
{
public:
    TkqDataChecker() = delete;

    // How a failed check's message reaches the user: an information box (task-modal, top-most),
    // set by the user interface at start-up. Until then messages are not shown anywhere.
    using TShowMessageHook = std::function<void(const QString &AMessage)>;
    static void SetShowMessageHook(TShowMessageHook AHook);
    static const TShowMessageHook &GetShowMessageHook();

    // AEditor may be nullptr (nothing is focused). A silent abort (EAbort) fails the check without
    // a message; exceptions that are not an Exception propagate.
    static bool Check(IDataEditor *AEditor, const TMethod<> &AMethod);
    static bool CheckDomainMethod(TDomainObject *AObject, IDataEditor *AEditor,
                                  const TMethod<TDomainObject *> &AMethod);
    static bool CheckSilently(IDataEditor *AEditor, QString &AMessage, const TMethod<> &AMethod);

private:
    static bool Run(IDataEditor *AEditor, QString &AMessage, const std::function<void()> &ACall, bool AShow);
};
