#pragma once

#include <QString>

// Whether a value can be one of its field's: an e-mail address or a telephone number is one value,
// while a line of the file read as one value (its separator not found) holds several, split by
// commas, semicolons, tabs or "|". Such a value is refused with the reason, so that the result page
// names it with its record instead of the field storing it. So is a number a spreadsheet wrote in
// scientific notation ("1.38001E+10") in a number's field: its last digits are lost.
class TImportValueShape
{
public:
    // Why the text cannot be a value of the column (a column of the table: "C_Email2"); "" when it can.
    static QString Refusal(const QString &AColumn, const QString &AText);
};
