#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// Helpers of the password editors and the importer.
class TPasswordUtils
{
public:
    // Echo "*" when hidden, the text itself otherwise.
    static void SetPasswordHidden(QLineEdit *AEdit, bool AHide);
    // As many "*" as the text has characters.
    static QString MaskPassword(const QString &AText);
    // The two outgoing authentication texts, each carrying its value as item data.
    static void FillAuthenticationItems(QComboBox *AItems);
    // 0 "不要求身份验证", 1 "要求身份验证"; other values fail an assertion.
    static QString AuthenticationToText(int AValue);
    // True for "要求身份验证" (letter case ignored) and for any text containing "Login".
    static bool TextToAuthentication(const QString &AText);
    static bool IsValidOutgoingAuthenticationType(int AValue);
};
