/*
 * Keeps one registry, keyed by lower-cased table and column, of the functions that turn a column's
 * text into its value and back. RegisterImportExportEnumTextsUnit fills it at start-up; Find and
 * ToText read it. A task's state first goes through the program's own parser and falls back to
 * other task lists' words.
 */
#include "shell/importexport/ImportExportEnumTexts.h"

#include "model/contacts/ContactTypes.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/PasswordUtils.h"

#include <QHash>
#include <QRegularExpression>

namespace
{
// A function-local static is built on first use, so Register works whatever the order in which
// other units start.
QHash<QString, TImportExportEnumTexts::TEntry> &Entries()
{
    static QHash<QString, TImportExportEnumTexts::TEntry> entries;
    return entries;
}

// A task's state as task lists write it: the program's own texts, then the words of other lists
// ("等待中", "Waiting on someone else", "Deferred", "推迟", "in progress", "done"); "未完成" and "Not
// started" are no completion. -1 for a word none of them is: the state is not guessed.
int ImportedTaskState(const QString &AText)
{
    // Any result other than tsNotStarted is taken as is. tsNotStarted is checked again against the
    // word lists below, which return -1 when no word matches.
    const int state = TEventTaskUtils::ParseTaskState(AText);
    if (state != tsNotStarted)
        return state;
    struct TWords
    {
        int State;
        QRegularExpression Words;
    };
    // The first matching entry wins, so the negative forms come first. "Not started" must hit
    // tsNotStarted before "started" can make it in progress, and "incomplete" must be caught
    // before "complet" makes it completed.
    static const TWords words[] = {
        {tsNotStarted,
         QRegularExpression(QStringLiteral("未开始|未完成|没开始|待办|not\\s*started|incomplete|to\\s*do"),
                            QRegularExpression::CaseInsensitiveOption)},
        {tsWaiting, QRegularExpression(QStringLiteral("等待|等候|waiting"), QRegularExpression::CaseInsensitiveOption)},
        {tsDeferred, QRegularExpression(QStringLiteral("推迟|延期|延后|暂缓|搁置|defer|postpon"),
                                        QRegularExpression::CaseInsensitiveOption)},
        {tsInProgress, QRegularExpression(QStringLiteral("进行|处理中|progress|started|doing"),
                                          QRegularExpression::CaseInsensitiveOption)},
        {tsCompleted,
         QRegularExpression(QStringLiteral("完成|complet|done|finished"), QRegularExpression::CaseInsensitiveOption)},
    };
    for (const TWords &entry : words)
        if (AText.contains(entry.Words))
            return entry.State;
    return -1;
}

// "T_Event" and "C_Priority" give "t_event.c_priority", so lookups ignore letter case.
QString KeyOf(const QString &ATable, const QString &AColumn)
{
    return ATable.toLower() + QLatin1Char('.') + AColumn.toLower();
}
} // namespace

void TImportExportEnumTexts::Register(const QString &ATable, const QString &AColumn, const TEntry &AEntry)
{
    Entries().insert(KeyOf(ATable, AColumn), AEntry);
}

void TImportExportEnumTexts::Unregister(const QString &ATable, const QString &AColumn)
{
    Entries().remove(KeyOf(ATable, AColumn));
}

const TImportExportEnumTexts::TEntry *TImportExportEnumTexts::Find(const QString &ATable, const QString &AColumn)
{
    const auto it = Entries().constFind(KeyOf(ATable, AColumn));
    // The pointer refers into the shared table, and a later Register or Unregister may invalidate
    // it.
    return it == Entries().cend() ? nullptr : &it.value();
}

QString TImportExportEnumTexts::ToText(const TEntry &AEntry, int AValue)
{
    // With the gender's range of 0 to 1 and EmptyOutside set, 2 is written as an empty text. With
    // the priority's range of 0 to 2, 5 is written as "5".
    if (AValue < AEntry.MinValue || AValue > AEntry.MaxValue)
        return AEntry.EmptyOutside ? QString() : QString::number(AValue);
    return AEntry.ValueToText(AValue);
}

void RegisterImportExportEnumTextsUnit()
{
    using T = TImportExportEnumTexts;
    T::Register(QStringLiteral("T_Contact"), QStringLiteral("C_Gender"),
                {&TContactTypesUtils::TextToGender, &TContactTypesUtils::GenderToText, 0, 1, true});
    // Events and tasks share one entry, with the same texts and range.
    const T::TEntry priority{&TEventTaskUtils::ParsePriority, &TEventTaskUtils::GetPriorityItemText, 0, 2};
    T::Register(QStringLiteral("T_Event"), QStringLiteral("C_Priority"), priority);
    T::Register(QStringLiteral("T_Task"), QStringLiteral("C_Priority"), priority);
    T::Register(QStringLiteral("T_Task"), QStringLiteral("C_State"),
                {&ImportedTaskState, &TEventTaskUtils::GetTaskStateText, 0, 4});
    T::Register(QStringLiteral("T_EmailAccount"), QStringLiteral("C_OutgoingAuthenticationType"),
                {[](const QString &AText) { return TPasswordUtils::TextToAuthentication(AText) ? 1 : 0; },
                 &TPasswordUtils::AuthenticationToText, 0, 1});
}
