#pragma once

#include <QString>

#include <exception>

// The text the user reads for an error: the program's own message for its exceptions, a Chinese
// sentence for anything else (whose original text belongs in the log only).
class TErrorText
{
public:
    static QString Of(const std::exception &AError);
    static QString Unknown();
};
