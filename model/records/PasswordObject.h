#pragma once

#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// The kinds that hold the user's secrets. Their secret columns are scrambled in the data file and
// plain text in every loaded object: unscrambled right after a row is read, scrambled again just
// before it is written.
//
// A stored secret that does not unscramble (damaged, or written by something else) keeps its stored
// text in the object. The object remembers that text, leaves it unscrambled on the next write (so
// the file keeps exactly what it had instead of a scrambled copy of the scrambled text), and the edit
// window learns of it through GetUndecryptableFields. Once the user types a new value, the column is
// an ordinary secret again.

class TPasswordObject;

class TPasswordObjectClass : public TDomainClassOf<TPasswordObject, TInfoObject::TMetaClass>
{
public:
    // The columns stored scrambled; none for the base.
    virtual QStringList GetScrambledFieldNames() const;
};

class TPasswordObject : public TInfoObject
{
    KQ_DOMAIN_CLASS_META(TPasswordObject, TInfoObject, TPasswordObjectClass)

public:
    QStringList GetScrambledFieldNames() const;
    // The secret columns of the current row that hold stored text which failed to unscramble, in the
    // order of GetScrambledFieldNames; empty when every secret is readable.
    QStringList GetUndecryptableFields() const;
    bool HasUndecryptableFields() const;
    // The message for the user about those columns; empty when there are none.
    QString GetDecryptErrorMessage() const;

    void BeforeWrite() override;
    void AfterRead() override;
    // An undecryptable secret keeps its stored text, which the length rule must not refuse.
    bool KeepsStoredValue(const QString &AName) const override
    {
        return IsKeptAsStored(AName);
    }

protected:
    void AssignFrom(TDomainObject *ASource) override;

private:
    void DecryptCurrentRow(const QStringList &AFieldNames, int AKey);
    bool IsKeptAsStored(const QString &AFieldName) const;

    // Per column (lower-case name): the stored texts that did not unscramble. Texts rather than a
    // flag, so that a value the user types in place of one is scrambled as usual.
    QHash<QString, QSet<QString>> FKeptTexts;
};

// The password kinds' metaclasses name their scrambled columns.
class TPassword;
class TPasswordClass : public TDomainClassOf<TPassword, TPasswordObject::TMetaClass>
{
public:
    QStringList GetScrambledFieldNames() const override;
};

class TSoftRegCode;
class TSoftRegCodeClass : public TDomainClassOf<TSoftRegCode, TPasswordObject::TMetaClass>
{
public:
    QStringList GetScrambledFieldNames() const override;
};

class TEmailAccount;
class TEmailAccountClass : public TDomainClassOf<TEmailAccount, TPasswordObject::TMetaClass>
{
public:
    QStringList GetScrambledFieldNames() const override;
};

class TFTPAccount;
class TFTPAccountClass : public TDomainClassOf<TFTPAccount, TPasswordObject::TMetaClass>
{
public:
    QStringList GetScrambledFieldNames() const override;
};

class TFavoriteURL;
class TFavoriteURLClass : public TDomainClassOf<TFavoriteURL, TPasswordObject::TMetaClass>
{
public:
    QStringList GetScrambledFieldNames() const override;
};

class TPassword : public TPasswordObject
{
    KQ_DOMAIN_CLASS_META(TPassword, TPasswordObject, TPasswordClass)

public:
    QString GetTitle() const;
    void SetTitle(const QString &AValue);
    QString GetLocation() const;
    void SetLocation(const QString &AValue);
    QString GetUserName() const;
    void SetUserName(const QString &AValue);
    QString GetAccountID() const;
    void SetAccountID(const QString &AValue);
    QString GetPassword() const;
    void SetPassword(const QString &AValue);
};

class TSoftRegCode : public TPasswordObject
{
    KQ_DOMAIN_CLASS_META(TSoftRegCode, TPasswordObject, TSoftRegCodeClass)

public:
    QString GetSoftwareName() const;
    void SetSoftwareName(const QString &AValue);
    QString GetSoftwareVersion() const;
    void SetSoftwareVersion(const QString &AValue);
    QString GetSoftwareURL() const;
    void SetSoftwareURL(const QString &AValue);
    QString GetRegUserName() const;
    void SetRegUserName(const QString &AValue);
    QString GetRegCode() const;
    void SetRegCode(const QString &AValue);
};

// Outgoing authentication: 0 none, 1 required. While the outgoing server uses the incoming
// settings, the incoming user name, password and secure-password flag are copied to the outgoing
// ones as they change.
class TEmailAccount : public TPasswordObject
{
    KQ_DOMAIN_CLASS_META(TEmailAccount, TPasswordObject, TEmailAccountClass)

public:
    QString GetEmailAddress() const;
    void SetEmailAddress(const QString &AValue);
    QString GetWebmailURL() const;
    void SetWebmailURL(const QString &AValue);
    QString GetIncomingHost() const;
    void SetIncomingHost(const QString &AValue);
    int GetIncomingPort() const;
    void SetIncomingPort(int AValue);
    QString GetIncomingUserName() const;
    void SetIncomingUserName(const QString &AValue);
    QString GetIncomingPassword() const;
    void SetIncomingPassword(const QString &AValue);
    bool GetIncomingUseSecurePasswordAuth() const;
    void SetIncomingUseSecurePasswordAuth(bool AValue);
    bool GetIncomingRequireSSL() const;
    void SetIncomingRequireSSL(bool AValue);
    QString GetOutgoingHost() const;
    void SetOutgoingHost(const QString &AValue);
    int GetOutgoingPort() const;
    void SetOutgoingPort(int AValue);
    int GetOutgoingAuthenticationType() const;
    void SetOutgoingAuthenticationType(int AValue);
    bool GetOutgoingSameAsIncoming() const;
    void SetOutgoingSameAsIncoming(bool AValue);
    QString GetOutgoingUserName() const;
    void SetOutgoingUserName(const QString &AValue);
    QString GetOutgoingPassword() const;
    void SetOutgoingPassword(const QString &AValue);
    bool GetOutgoingUseSecurePasswordAuth() const;
    void SetOutgoingUseSecurePasswordAuth(bool AValue);
    bool GetOutgoingRequireSSL() const;
    void SetOutgoingRequireSSL(bool AValue);

protected:
    void InitNew() override;
    void AfterCreate() override;

private:
    void IncomingUserNameChanged();
    void IncomingPasswordChanged();
    void IncomingSecurePasswordAuthChanged();
    void SameAsIncomingChanged();
};

class TFTPAccount : public TPasswordObject
{
    KQ_DOMAIN_CLASS_META(TFTPAccount, TPasswordObject, TFTPAccountClass)

public:
    // The name is the account's name column (GetName, SetName).
    QString GetHost() const;
    void SetHost(const QString &AValue);
    int GetPort() const;
    void SetPort(int AValue);
    QString GetUserName() const;
    void SetUserName(const QString &AValue);
    QString GetPassword() const;
    void SetPassword(const QString &AValue);

protected:
    void InitNew() override;
};

// While the title is empty it follows the URL.
class TFavoriteURL : public TPasswordObject
{
    KQ_DOMAIN_CLASS_META(TFavoriteURL, TPasswordObject, TFavoriteURLClass)

public:
    QString GetTitle() const;
    void SetTitle(const QString &AValue);
    QString GetURL() const;
    void SetURL(const QString &AValue);
    QString GetUserName() const;
    void SetUserName(const QString &AValue);
    QString GetPassword() const;
    void SetPassword(const QString &AValue);

protected:
    void AfterCreate() override;

private:
    void URLChanged();
};

// The mappers of the five kinds: the common information mapper, each registered under its kind's own name.
class TPasswordMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TPasswordMapper)
};

class TSoftRegCodeMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TSoftRegCodeMapper)
};

class TEmailAccountMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TEmailAccountMapper)
};

class TFTPAccountMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TFTPAccountMapper)
};

class TFavoriteURLMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TFavoriteURLMapper)
};

// Registers the five password kinds with the information-type registry and their mappers (start-up).
void RegisterPasswordClasses();
