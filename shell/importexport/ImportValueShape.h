#pragma once

#include <QString>

// Whether a value can be one of its field's: an e-mail address or a telephone number is one value,
// while a line of the file read as one value (its separator not found) holds several, split by
// commas, semicolons, tabs or "|". Such a value is refused with the reason, so that the result page
// names it with its record instead of the field storing it.
class TImportValueShape
{
public:
    // Why the text cannot be a value of the column (a column of the table: "C_Email2"); "" when it can.
    static QString Refusal(const QString &AColumn, const QString &AText);
};
