#pragma once

#include "platform/db/DataSet.h"
#include "platform/system/SysUtils.h"

#include <QStringList>

// A stored secret that does not unscramble with the file's key (damaged or written by something
// else). The stored value is left as it is.
class EkqPasswordDecryptError : public Exception
{
public:
    EkqPasswordDecryptError(const QString &AMessage, const QStringList &AFieldNames)
        : Exception(AMessage), FFieldNames(AFieldNames)
    {
    }
    // The columns that kept their stored (scrambled) text; they must not be scrambled again.
    QStringList FieldNames() const
    {
        return FFieldNames;
    }

private:
    QStringList FFieldNames;
};

// Scrambles and unscrambles named columns of a data set: the password kinds scramble just before a
// row is written and unscramble right after it is read, so plain text exists only in memory.
class TPasswordDataSetConverter
{
public:
    static void EncryptFields(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey);
    // A value that fails to unscramble raises EkqPasswordDecryptError naming the column, after the
    // other columns of the row were converted; the failing column keeps its stored text, so a
    // later save writes back what was stored rather than an empty secret.
    static void DecryptFields(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey);

private:
    static void Convert(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey, bool AEncrypt);
    static void ConvertRow(TDataSet *ADataSet, const QList<TField *> &AFields, int AKey, bool AEncrypt,
                           QStringList &AFailed);
};
