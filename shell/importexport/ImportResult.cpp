/*
 * Judges a column's mapping by the values it stored against those refused.
 */
#include "shell/importexport/ImportResult.h"

bool TImportResult::ColumnWorked(int AColumn) const
{
    const int refused = RefusedByColumn.value(AColumn);
    return refused == 0 || TakenByColumn.value(AColumn) > refused;
}
