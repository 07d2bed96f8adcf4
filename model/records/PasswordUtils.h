#pragma once

#include <QString>

// Helpers of the password editors and the importer.
class TPasswordUtils
{
public:
    // As many "*" as the text has characters.
    static QString MaskPassword(const QString &AText);
    // 0 "不要求身份验证", 1 "要求身份验证"; other values fail an assertion.
    static QString AuthenticationToText(int AValue);
    // True for "要求身份验证" (letter case ignored) and for any text containing "Login".
    static bool TextToAuthentication(const QString &AText);
    static bool IsValidOutgoingAuthenticationType(int AValue);
};
