/*
 * Builds the SQL condition text for a find from text and date conditions and joins several of them
 * with AND or OR. A text condition becomes a LIKE or a NOCASE equality on each of its columns, and
 * a date condition becomes half-open day bounds on each column. Within one condition the
 * per-column parts are joined with OR, so a caption that stands for several columns matches when
 * any of them does. The composite owns its children, gives each typed child its own connection
 * pointer, and wraps each child's text in parentheses. TFindUtils fills the caption-and-number
 * lists the find page shows and maps a list position back to a kind or a field index.
 */
#include "foundation/db/kqFind.h"

#include "foundation/db/kqDB.h"
#include "foundation/core/kqMessages.h"

#include <cmath>

namespace
{
// Turns the rounding difference of a date, which is a fraction of a day, into milliseconds for the
// whole-day assertion.
constexpr double MSecsPerDay = 86400000.0;

QString JoinWithOr(const QStringList &AParts)
{
    // Adds no parentheses; callers that embed the result wrap it themselves, as the composite
    // does.
    return AParts.join(QStringLiteral(" OR "));
}

QString LogicWord(int ALogic)
{
    // Only the two TFindLogic values are accepted; the word comes with surrounding spaces so it
    // can sit between two operands.
    KQ_ASSERT(ALogic == flAnd || ALogic == flOr);
    return ALogic == flAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
}

int IndexOfValue(const TFindItems &AItems, int AValue)
{
    // Linear search that returns the first entry carrying the number, or -1 when no entry does.
    for (int i = 0; i < AItems.size(); ++i)
        if (AItems.at(i).second == AValue)
            return i;
    return -1;
}

int ValueAt(const TFindItems &AItems, int AIndex)
{
    // The position must lie inside the list.
    KQ_ASSERT(AIndex >= 0 && AIndex < AItems.size());
    return AItems.at(AIndex).second;
}
} // namespace

// Text conditions

TFindTextCondition::TFindTextCondition(const TkqConnectionBase *AConnection, const QStringList &AFieldNames, int AKind,
                                       const QString &AValue)
    : FConnection(AConnection), FFieldNames(AFieldNames), FKind(AKind), FValue(AValue)
{
    KQ_ASSERT(AConnection != nullptr);
    KQ_ASSERT(!AFieldNames.isEmpty());
}

QString TFindTextCondition::GetSQL() const
{
    QString literal;
    // Contains and starts-with use LIKE; only the equals case below replaces it.
    QString op = QStringLiteral(" LIKE ");
    switch (FKind)
    {
    case tckContains:
        // The escaped value gets the connection's any-characters wildcard on both sides before
        // quoting, so a value of ab matches text holding ab anywhere.
        literal = FConnection->StrToSQL(FConnection->GetAnyCharsWildcard() + FConnection->EscapeLikePattern(FValue, 1) +
                                        FConnection->GetAnyCharsWildcard());
        break;
    case tckStartsWith:
        // A wildcard only at the end anchors the match to the start of the column text.
        literal = FConnection->StrToSQL(FConnection->EscapeLikePattern(FValue, 1) + FConnection->GetAnyCharsWildcard());
        break;
    case tckEquals:
        // Letter case counts no more here than in the LIKE of the other kinds: the comparison
        // takes the data file's NOCASE rule whatever the column declares.
        op = QStringLiteral(" = ");
        literal = FConnection->StrToSQL(FValue) + QStringLiteral(" COLLATE NOCASE");
        break;
    default:
        KQ_ASSERT(false && "text condition kind out of range");
    }
    // One comparison per column, ORed: with columns Name and Note and a contains search this gives
    // "Name LIKE x OR Note LIKE x".
    QStringList parts;
    for (const QString &field : FFieldNames)
        parts << field + op + literal;
    return JoinWithOr(parts);
}

// Date conditions

TFindDateCondition::TFindDateCondition(const TkqConnectionBase *AConnection, const QStringList &AFieldNames, int AKind,
                                       TDateTime ADate)
    : FConnection(AConnection), FFieldNames(AFieldNames), FKind(AKind), FDate(ADate)
{
    KQ_ASSERT(AConnection != nullptr);
    KQ_ASSERT(!AFieldNames.isEmpty());
    // Accepts only a value within one millisecond of a whole day number.
    KQ_ASSERT(std::fabs(ADate - std::round(ADate)) * MSecsPerDay < 1.0);
    // Snapping to the whole number makes the day and next-day bounds exact midnights.
    FDate = std::round(ADate);
}

QString TFindDateCondition::GetSQL() const
{
    // Every kind is a comparison with the start of the day or the start of the next day; no kind
    // needs an end-of-day time.
    const QString day = FConnection->DateTimeToSQL(FDate);
    const QString nextDay = FConnection->DateTimeToSQL(FDate + 1);
    QStringList parts;
    for (const QString &field : FFieldNames)
    {
        switch (FKind)
        {
        case dckBefore:
            parts << field + QStringLiteral(" < ") + day;
            break;
        case dckOnOrBefore:
            // Less than the next day's start includes every time on the given day.
            parts << field + QStringLiteral(" < ") + nextDay;
            break;
        case dckAfter:
            // Greater than or equal to the next day's start leaves out the given day itself.
            parts << field + QStringLiteral(" >= ") + nextDay;
            break;
        case dckOnOrAfter:
            parts << field + QStringLiteral(" >= ") + day;
            break;
        case dckOn:
            // Both bounds are parenthesized and ANDed; because SQL binds AND tighter than OR, each
            // column's range stays together when several columns are joined below.
            parts << TFindUtils::CombineConditions(flAnd, field + QStringLiteral(" >= ") + day,
                                                   field + QStringLiteral(" < ") + nextDay);
            break;
        default:
            KQ_ASSERT(false && "date condition kind out of range");
        }
    }
    return JoinWithOr(parts);
}

// Composite

TFindConditionComposite::TFindConditionComposite(const TkqConnectionBase *AConnection, int ALogic)
    : FConnection(AConnection), FLogic(ALogic)
{
}

QString TFindConditionComposite::GetSQL() const
{
    // An empty composite gives empty text.
    if (FItems.empty())
        return QString();
    // A single child is returned without parentheses.
    if (FItems.size() == 1)
        return FItems.front()->GetSQL();
    const QString logic = LogicWord(FLogic);
    // Each child is parenthesized, so with flAnd the children "A OR B" and "C" give "(A OR B) AND
    // (C)" instead of letting the OR escape.
    QString result = QLatin1Char('(') + FItems.front()->GetSQL() + QLatin1Char(')');
    for (size_t i = 1; i < FItems.size(); ++i)
        result += logic + QLatin1Char('(') + FItems[i]->GetSQL() + QLatin1Char(')');
    return result;
}

void TFindConditionComposite::AddCondition(std::unique_ptr<TFindConditionBase> ACondition)
{
    // The composite owns every child; a null child is rejected by assertion.
    KQ_ASSERT(ACondition != nullptr);
    FItems.push_back(std::move(ACondition));
}

void TFindConditionComposite::AddSimpleCondition(const QString &AText)
{
    AddCondition(std::make_unique<TSimpleFindCondition>(AText));
}

void TFindConditionComposite::AddTextCondition(const QStringList &AFieldNames, int AKind, const QString &AValue)
{
    // The child keeps the composite's connection pointer, so that connection must outlive the
    // child's GetSQL calls.
    AddCondition(std::make_unique<TFindTextCondition>(FConnection, AFieldNames, AKind, AValue));
}

void TFindConditionComposite::AddDateCondition(const QStringList &AFieldNames, int AKind, TDateTime ADate)
{
    AddCondition(std::make_unique<TFindDateCondition>(FConnection, AFieldNames, AKind, ADate));
}

// TFindUtils

QString TFindUtils::CombineConditions(int ALogic, const QString &A, const QString &B)
{
    KQ_ASSERT(ALogic == flAnd || ALogic == flOr);
    return ALogic == flAnd ? QStringLiteral("(%1) AND (%2)").arg(A, B) : QStringLiteral("(%1) OR (%2)").arg(A, B);
}

void TFindUtils::FillFieldItems(const TFindFieldInfoDynArray &AInfos, TFindItems &AItems)
{
    // The list is rebuilt from scratch; each caption carries its index into AInfos, which
    // GetFieldInfoIndex returns.
    AItems.clear();
    for (int i = 0; i < AInfos.size(); ++i)
        AItems.append({AInfos.at(i).Caption, i});
}

void TFindUtils::FillTextConditionKindItems(TFindItems &AItems)
{
    AItems.clear();
    // Relies on the kind values running without gaps from tckAny to tckEquals; tckAny gets the
    // any-field caption.
    for (int kind = tckAny; kind <= tckEquals; ++kind)
        AItems.append({GetTextConditionKindText(kind), kind});
}

void TFindUtils::FillDateConditionKindItems(TFindItems &AItems)
{
    AItems.clear();
    // Same scheme for dates, from dckAny through dckOn.
    for (int kind = dckAny; kind <= dckOn; ++kind)
        AItems.append({GetDateConditionKindText(kind), kind});
}

QString TFindUtils::GetTextConditionKindText(int AKind)
{
    switch (AKind)
    {
    case tckAny:
        return SkqFindAnyField();
    case tckContains:
        return SkqFindContains();
    case tckStartsWith:
        return SkqFindStartsWith();
    case tckEquals:
        return SkqFindEquals();
    default:
        KQ_ASSERT(false && "text condition kind out of range");
    }
    return QString();
}

QString TFindUtils::GetDateConditionKindText(int AKind)
{
    switch (AKind)
    {
    case dckAny:
        return SkqFindAnyField();
    case dckBefore:
        return SkqFindBefore();
    case dckOnOrBefore:
        return SkqFindOnOrBefore();
    case dckAfter:
        return SkqFindAfter();
    case dckOnOrAfter:
        return SkqFindOnOrAfter();
    case dckOn:
        // On a day shares the equals caption with the text kinds.
        return SkqFindEquals();
    default:
        KQ_ASSERT(false && "date condition kind out of range");
    }
    return QString();
}

// Gives the list position of a kind, or -1 when the list lacks it.
int TFindUtils::IndexOfTextConditionKind(const TFindItems &AItems, int AKind)
{
    return IndexOfValue(AItems, AKind);
}

int TFindUtils::IndexOfDateConditionKind(const TFindItems &AItems, int AKind)
{
    return IndexOfValue(AItems, AKind);
}

// Reads the kind stored at a list position; the position must be in range.
int TFindUtils::GetTextConditionKind(const TFindItems &AItems, int AIndex)
{
    return ValueAt(AItems, AIndex);
}

int TFindUtils::GetDateConditionKind(const TFindItems &AItems, int AIndex)
{
    return ValueAt(AItems, AIndex);
}

int TFindUtils::GetFieldInfoIndex(const TFindItems &AItems, int AIndex)
{
    return ValueAt(AItems, AIndex);
}

void TFindUtils::AddFindFieldInfo(TFindFieldInfoDynArray &AInfos, const QString &ACaption, const QString &AFieldName)
{
    // Adds a caption that stands for exactly one column.
    AInfos.append({ACaption, QStringList{AFieldName}});
}
