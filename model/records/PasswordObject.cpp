/*
 * Implements the five kinds that hold secrets. Each metaclass names its scrambled columns, and the
 * shared base TPasswordObject scrambles those columns with the file's scrambler key in BeforeWrite
 * and unscrambles them in AfterRead. Text that fails to unscramble stays as stored and is
 * remembered in FKeptTexts under the lower-cased column name; IsKeptAsStored then makes
 * BeforeWrite leave it untouched, and GetUndecryptableFields reports it. Both conversions hold the
 * object in update state through TUpdateGuard. The kind classes add column accessors, defaults for
 * new rows and change handlers, and RegisterPasswordClasses binds each class to its GUID and
 * mapper.
 */
#include "model/records/PasswordObject.h"

#include "model/records/InfoObjectMapperBase.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/db/kqDB.h"
#include "foundation/domain/kqPasswordDataSetConverter.h"
#include "platform/db/TextBlocks.h"

#include <mutex>

KQ_DEFINE_DOMAIN_CLASS(TPasswordObject)
KQ_DEFINE_DOMAIN_CLASS(TPassword)
KQ_DEFINE_DOMAIN_CLASS(TSoftRegCode)
KQ_DEFINE_DOMAIN_CLASS(TEmailAccount)
KQ_DEFINE_DOMAIN_CLASS(TFTPAccount)
KQ_DEFINE_DOMAIN_CLASS(TFavoriteURL)

namespace
{
bool IsEditing(TDataSet *ADataSet)
{
    // True in edit or insert state, the two states in which the data set's current row is the
    // single row being changed rather than one row of a browsed list.
    return ADataSet->State() == TDataSetState::dsEdit || ADataSet->State() == TDataSetState::dsInsert;
}

// Field-change handlers must not see the scrambled form: the e-mail account would copy it into
// the outgoing password, which would then be scrambled twice.
class TUpdateGuard
{
public:
    // BeginUpdate here and EndUpdate in the destructor stay paired even when a conversion throws,
    // since the destructor runs during stack unwinding.
    explicit TUpdateGuard(TDomainObject *AObject) : FObject(AObject)
    {
        FObject->BeginUpdate();
    }
    ~TUpdateGuard()
    {
        FObject->EndUpdate();
    }
    // Copying is deleted so that one BeginUpdate is never ended twice.
    TUpdateGuard(const TUpdateGuard &) = delete;
    TUpdateGuard &operator=(const TUpdateGuard &) = delete;

private:
    TDomainObject *FObject;
};
} // namespace

// Metaclasses

QStringList TPasswordObjectClass::GetScrambledFieldNames() const
{
    // The base metaclass names no secret columns, so AfterRead returns early and BeforeWrite
    // changes nothing for an object of it.
    return QStringList();
}

QStringList TPasswordClass::GetScrambledFieldNames() const
{
    return {QStringLiteral("C_Password")};
}

QStringList TSoftRegCodeClass::GetScrambledFieldNames() const
{
    return {QStringLiteral("C_RegCode")};
}

QStringList TEmailAccountClass::GetScrambledFieldNames() const
{
    // Both account passwords are scrambled, each column on its own.
    return {QStringLiteral("C_IncomingPassword"), QStringLiteral("C_OutgoingPassword")};
}

QStringList TFTPAccountClass::GetScrambledFieldNames() const
{
    return {QStringLiteral("C_Password")};
}

QStringList TFavoriteURLClass::GetScrambledFieldNames() const
{
    return {QStringLiteral("C_Password")};
}

// TPasswordObject

QStringList TPasswordObject::GetScrambledFieldNames() const
{
    // Asks the object's runtime metaclass, so the list follows the actual kind; the cast relies on
    // every class of this family having a TPasswordObjectClass metaclass.
    return static_cast<const TPasswordObjectClass *>(GetDomainClass())->GetScrambledFieldNames();
}

bool TPasswordObject::IsKeptAsStored(const QString &AFieldName) const
{
    // Keys are lower-cased both when stored and when looked up, so the column name's letter case
    // does not matter.
    const auto texts = FKeptTexts.constFind(AFieldName.toLower());
    if (texts == FKeptTexts.constEnd())
        return false;
    TField *field = FieldByName(AFieldName);
    // A column counts as kept only while its current text is one of the texts that failed. For
    // example, C_Password failed with stored text X: while the field still holds X this returns
    // true, and once it is set to Y it returns false, so Y is scrambled on the next write.
    return !field->IsNull() && texts->contains(field->AsString());
}

QStringList TPasswordObject::GetUndecryptableFields() const
{
    QStringList fields;
    // With no failed text remembered, or no row source, nothing is reported without looking at any
    // field.
    if (FKeptTexts.isEmpty() || !GetRowSource())
        return fields;
    for (const QString &name : GetScrambledFieldNames())
        if (IsKeptAsStored(name))
            fields << name;
    return fields;
}

bool TPasswordObject::HasUndecryptableFields() const
{
    return !GetUndecryptableFields().isEmpty();
}

QString TPasswordObject::GetDecryptErrorMessage() const
{
    const QStringList fields = GetUndecryptableFields();
    if (fields.isEmpty())
        return QString();
    // Empty when nothing failed; otherwise the failed column names are joined into one message.
    return QStringLiteral("无法解密保存的“%1”，数据可能已损坏。原值已保留。").arg(fields.join(QStringLiteral("、")));
}

void TPasswordObject::BeforeWrite()
{
    // The base class's own preparation runs first, then the secret columns of the row being
    // written are scrambled.
    TInfoObject::BeforeWrite();
    TDataSet *dataSet = GetDataSet();
    // Only the row being written, never the rows of a list in browse state.
    KQ_ASSERT(IsEditing(dataSet));
    // The key is read once per write, from the current file.
    const int key = TQvDBFileBase::GetScramblerKey();
    TUpdateGuard guard(this);
    for (const QString &name : GetScrambledFieldNames())
    {
        TField *field = dataSet->FieldByName(name);
        // A kept text is already in stored form and a null stays null, so neither is scrambled;
        // scrambling a kept text would store it scrambled twice.
        if (IsKeptAsStored(name) || field->IsNull())
            continue;
        // The field holds plain text here because AfterRead unscrambled it. In insert state, or
        // when this edit changed the value, the field itself is overwritten with the scrambled
        // text.
        const QString scrambled = TkqEncryption::Scramble(field->AsString(), key);
        // A secret this edit did not change is no part of the write: it takes the stored form as
        // what the file holds, so that a row written field by field leaves it out.
        if (dataSet->State() == TDataSetState::dsEdit &&
            TDataSetUtils::SameFieldValue(dataSet->EditStartValue(field->Index()), field->Value()))
            dataSet->TakeStoredValue(field->Index(), scrambled);
        else
            field->SetAsString(scrambled);
    }
}

void TPasswordObject::DecryptCurrentRow(const QStringList &AFieldNames, int AKey)
{
    TDataSet *dataSet = GetDataSet();
    // Only a decrypt error is handled here; any other exception from the converter propagates to
    // the caller.
    try
    {
        TPasswordDataSetConverter::DecryptFields(dataSet, AFieldNames, AKey);
    }
    catch (const EkqPasswordDecryptError &E)
    {
        // The row stays readable; the failed columns hold their stored text, remembered so that the
        // next write leaves it as it is.
        for (const QString &name : E.FieldNames())
            FKeptTexts[name.toLower()].insert(dataSet->FieldByName(name)->AsString());
    }
}

void TPasswordObject::AfterRead()
{
    TInfoObject::AfterRead();
    const QStringList names = GetScrambledFieldNames();
    // Kinds with no secret columns skip the key lookup and the update state entirely.
    if (names.isEmpty())
        return;
    const int key = TQvDBFileBase::GetScramblerKey();
    TDataSet *dataSet = GetDataSet();
    TUpdateGuard guard(this);
    // In edit or insert state only the current row is converted, through DecryptCurrentRow, which
    // handles its own failures.
    if (IsEditing(dataSet))
    {
        DecryptCurrentRow(names, key);
        return;
    }
    // A list viewed by this object: each secret column unscrambled in place, in one pass over the
    // rows, without editing a row (an edit reads the rest of a row the list read with only some of
    // its values); each text that fails keeps its stored text and is remembered. Converting rows of
    // an attached list would write plain text into the file.
    KQ_ASSERT(!dataSet->IsAttached());
    // Each secret column is converted in its own pass, with its own set of failures and its own
    // lock.
    for (const QString &name : names)
    {
        // Many rows are unscrambled in several threads at once.
        QSet<QString> failed;
        // The callback captures failed and failing by reference, so it must not run after
        // ConvertColumn returns.
        std::mutex failing;
        dataSet->ConvertColumn(dataSet->FieldByName(name)->Index(), [key, &failed, &failing](const QVariant &AValue) {
            // Null values pass through unchanged and are never recorded as failures.
            if (AValue.isNull())
                return AValue;
            const QString text = AValue.toString();
            QString plain;
            // On success the row's value becomes the plain text.
            if (TkqEncryption::TryUnscramble(text, key, plain))
                return QVariant(plain);
            const std::lock_guard<std::mutex> lock(failing);
            // A text of its own: the row's may lie in the list's blocks, which go with the list.
            failed.insert(OwnedValue(AValue).toString());
            // On failure the stored text is returned unchanged, so the list shows the stored form
            // for that row.
            return AValue;
        });
        // New failures merge into any texts already kept for this column, so failures from earlier
        // reads stay remembered.
        if (!failed.isEmpty())
            FKeptTexts[name.toLower()].unite(failed);
    }
}

void TPasswordObject::AssignFrom(TDomainObject *ASource)
{
    // The base copy runs first; the source must be a TPasswordObject, which the assert checks.
    TInfoObject::AssignFrom(ASource);
    auto *source = dynamic_cast<TPasswordObject *>(ASource);
    KQ_ASSERT(source != nullptr);
    // Self-assignment stops after the base copy, so the hash is never iterated while it is being
    // inserted into.
    if (source == this)
        return;
    // The source's kept texts merge into this object's, so the copy still leaves undecryptable
    // columns untouched when it is written.
    for (auto it = source->FKeptTexts.constBegin(); it != source->FKeptTexts.constEnd(); ++it)
        FKeptTexts[it.key()].unite(it.value());
}

// TPassword

QString TPassword::GetTitle() const
{
    return FieldByName(QStringLiteral("C_Title"))->AsString();
}

void TPassword::SetTitle(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Title"))->SetAsString(AValue);
}

QString TPassword::GetLocation() const
{
    return FieldByName(QStringLiteral("C_Location"))->AsString();
}

void TPassword::SetLocation(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Location"))->SetAsString(AValue);
}

QString TPassword::GetUserName() const
{
    return FieldByName(QStringLiteral("C_UserName"))->AsString();
}

void TPassword::SetUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_UserName"))->SetAsString(AValue);
}

QString TPassword::GetAccountID() const
{
    return FieldByName(QStringLiteral("C_AccountID"))->AsString();
}

void TPassword::SetAccountID(const QString &AValue)
{
    FieldByName(QStringLiteral("C_AccountID"))->SetAsString(AValue);
}

QString TPassword::GetPassword() const
{
    return FieldByName(QStringLiteral("C_Password"))->AsString();
}

void TPassword::SetPassword(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Password"))->SetAsString(AValue);
}

// TSoftRegCode

QString TSoftRegCode::GetSoftwareName() const
{
    return FieldByName(QStringLiteral("C_SoftwareName"))->AsString();
}

void TSoftRegCode::SetSoftwareName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_SoftwareName"))->SetAsString(AValue);
}

QString TSoftRegCode::GetSoftwareVersion() const
{
    return FieldByName(QStringLiteral("C_SoftwareVersion"))->AsString();
}

void TSoftRegCode::SetSoftwareVersion(const QString &AValue)
{
    FieldByName(QStringLiteral("C_SoftwareVersion"))->SetAsString(AValue);
}

QString TSoftRegCode::GetSoftwareURL() const
{
    return FieldByName(QStringLiteral("C_SoftwareURL"))->AsString();
}

void TSoftRegCode::SetSoftwareURL(const QString &AValue)
{
    FieldByName(QStringLiteral("C_SoftwareURL"))->SetAsString(AValue);
}

QString TSoftRegCode::GetRegUserName() const
{
    return FieldByName(QStringLiteral("C_RegUserName"))->AsString();
}

void TSoftRegCode::SetRegUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_RegUserName"))->SetAsString(AValue);
}

QString TSoftRegCode::GetRegCode() const
{
    return FieldByName(QStringLiteral("C_RegCode"))->AsString();
}

void TSoftRegCode::SetRegCode(const QString &AValue)
{
    FieldByName(QStringLiteral("C_RegCode"))->SetAsString(AValue);
}

// TEmailAccount

QString TEmailAccount::GetEmailAddress() const
{
    return FieldByName(QStringLiteral("C_EmailAddress"))->AsString();
}

void TEmailAccount::SetEmailAddress(const QString &AValue)
{
    FieldByName(QStringLiteral("C_EmailAddress"))->SetAsString(AValue);
}

QString TEmailAccount::GetWebmailURL() const
{
    return FieldByName(QStringLiteral("C_WebmailURL"))->AsString();
}

void TEmailAccount::SetWebmailURL(const QString &AValue)
{
    FieldByName(QStringLiteral("C_WebmailURL"))->SetAsString(AValue);
}

QString TEmailAccount::GetIncomingHost() const
{
    return FieldByName(QStringLiteral("C_IncomingHost"))->AsString();
}

void TEmailAccount::SetIncomingHost(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IncomingHost"))->SetAsString(AValue);
}

int TEmailAccount::GetIncomingPort() const
{
    return GetIntegerField(QStringLiteral("C_IncomingPort"));
}

void TEmailAccount::SetIncomingPort(int AValue)
{
    SetIntegerField(QStringLiteral("C_IncomingPort"), AValue);
}

QString TEmailAccount::GetIncomingUserName() const
{
    return FieldByName(QStringLiteral("C_IncomingUserName"))->AsString();
}

void TEmailAccount::SetIncomingUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IncomingUserName"))->SetAsString(AValue);
}

QString TEmailAccount::GetIncomingPassword() const
{
    return FieldByName(QStringLiteral("C_IncomingPassword"))->AsString();
}

void TEmailAccount::SetIncomingPassword(const QString &AValue)
{
    FieldByName(QStringLiteral("C_IncomingPassword"))->SetAsString(AValue);
}

bool TEmailAccount::GetIncomingUseSecurePasswordAuth() const
{
    return FieldByName(QStringLiteral("C_IncomingUseSecurePasswordAuth"))->AsBoolean();
}

void TEmailAccount::SetIncomingUseSecurePasswordAuth(bool AValue)
{
    FieldByName(QStringLiteral("C_IncomingUseSecurePasswordAuth"))->SetAsBoolean(AValue);
}

bool TEmailAccount::GetIncomingRequireSSL() const
{
    return FieldByName(QStringLiteral("C_IncomingRequireSSL"))->AsBoolean();
}

void TEmailAccount::SetIncomingRequireSSL(bool AValue)
{
    FieldByName(QStringLiteral("C_IncomingRequireSSL"))->SetAsBoolean(AValue);
}

QString TEmailAccount::GetOutgoingHost() const
{
    return FieldByName(QStringLiteral("C_OutgoingHost"))->AsString();
}

void TEmailAccount::SetOutgoingHost(const QString &AValue)
{
    FieldByName(QStringLiteral("C_OutgoingHost"))->SetAsString(AValue);
}

int TEmailAccount::GetOutgoingPort() const
{
    return GetIntegerField(QStringLiteral("C_OutgoingPort"));
}

void TEmailAccount::SetOutgoingPort(int AValue)
{
    SetIntegerField(QStringLiteral("C_OutgoingPort"), AValue);
}

int TEmailAccount::GetOutgoingAuthenticationType() const
{
    return GetIntegerField(QStringLiteral("C_OutgoingAuthenticationType"));
}

void TEmailAccount::SetOutgoingAuthenticationType(int AValue)
{
    SetIntegerField(QStringLiteral("C_OutgoingAuthenticationType"), AValue);
}

bool TEmailAccount::GetOutgoingSameAsIncoming() const
{
    return FieldByName(QStringLiteral("C_OutgoingSameAsIncoming"))->AsBoolean();
}

void TEmailAccount::SetOutgoingSameAsIncoming(bool AValue)
{
    FieldByName(QStringLiteral("C_OutgoingSameAsIncoming"))->SetAsBoolean(AValue);
}

QString TEmailAccount::GetOutgoingUserName() const
{
    return FieldByName(QStringLiteral("C_OutgoingUserName"))->AsString();
}

void TEmailAccount::SetOutgoingUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_OutgoingUserName"))->SetAsString(AValue);
}

QString TEmailAccount::GetOutgoingPassword() const
{
    return FieldByName(QStringLiteral("C_OutgoingPassword"))->AsString();
}

void TEmailAccount::SetOutgoingPassword(const QString &AValue)
{
    FieldByName(QStringLiteral("C_OutgoingPassword"))->SetAsString(AValue);
}

bool TEmailAccount::GetOutgoingUseSecurePasswordAuth() const
{
    return FieldByName(QStringLiteral("C_OutgoingUseSecurePasswordAuth"))->AsBoolean();
}

void TEmailAccount::SetOutgoingUseSecurePasswordAuth(bool AValue)
{
    FieldByName(QStringLiteral("C_OutgoingUseSecurePasswordAuth"))->SetAsBoolean(AValue);
}

bool TEmailAccount::GetOutgoingRequireSSL() const
{
    return FieldByName(QStringLiteral("C_OutgoingRequireSSL"))->AsBoolean();
}

void TEmailAccount::SetOutgoingRequireSSL(bool AValue)
{
    FieldByName(QStringLiteral("C_OutgoingRequireSSL"))->SetAsBoolean(AValue);
}

void TEmailAccount::InitNew()
{
    // Base defaults are set first. Then incoming port 110, outgoing port 25, authentication type
    // 0, outgoing settings tied to incoming, and every secure-auth and SSL flag off.
    TPasswordObject::InitNew();
    SetIncomingPort(110);
    SetOutgoingPort(25);
    SetOutgoingAuthenticationType(0);
    SetOutgoingSameAsIncoming(true);
    SetIncomingUseSecurePasswordAuth(false);
    SetIncomingRequireSSL(false);
    SetOutgoingUseSecurePasswordAuth(false);
    SetOutgoingRequireSSL(false);
}

void TEmailAccount::AfterCreate()
{
    TPasswordObject::AfterCreate();
    // Change handlers are attached only when the object has a row source; an object without one
    // gets no automatic copying.
    if (!GetRowSource())
        return;
    AddFieldChangeHandler(QStringLiteral("C_IncomingUserName"),
                          TMethod<>(this, &TEmailAccount::IncomingUserNameChanged));
    AddFieldChangeHandler(QStringLiteral("C_IncomingPassword"),
                          TMethod<>(this, &TEmailAccount::IncomingPasswordChanged));
    AddFieldChangeHandler(QStringLiteral("C_IncomingUseSecurePasswordAuth"),
                          TMethod<>(this, &TEmailAccount::IncomingSecurePasswordAuthChanged));
    AddFieldChangeHandler(QStringLiteral("C_OutgoingSameAsIncoming"),
                          TMethod<>(this, &TEmailAccount::SameAsIncomingChanged));
}

void TEmailAccount::IncomingUserNameChanged()
{
    // Copies the raw field value, so a null incoming user name becomes a null outgoing one, not an
    // empty string.
    if (GetOutgoingSameAsIncoming())
        FieldByName(QStringLiteral("C_OutgoingUserName"))
            ->SetValue(FieldByName(QStringLiteral("C_IncomingUserName"))->Value());
}

void TEmailAccount::IncomingPasswordChanged()
{
    // While the two are tied, the incoming password value is copied as it stands into the outgoing
    // column.
    if (GetOutgoingSameAsIncoming())
        FieldByName(QStringLiteral("C_OutgoingPassword"))
            ->SetValue(FieldByName(QStringLiteral("C_IncomingPassword"))->Value());
}

void TEmailAccount::IncomingSecurePasswordAuthChanged()
{
    if (GetOutgoingSameAsIncoming())
        SetOutgoingUseSecurePasswordAuth(GetIncomingUseSecurePasswordAuth());
}

void TEmailAccount::SameAsIncomingChanged()
{
    // Turning the link on copies all three incoming values at once; turning it off leaves the
    // outgoing values as they are.
    if (!GetOutgoingSameAsIncoming())
        return;
    IncomingUserNameChanged();
    IncomingPasswordChanged();
    IncomingSecurePasswordAuthChanged();
}

// TFTPAccount

QString TFTPAccount::GetHost() const
{
    return FieldByName(QStringLiteral("C_Host"))->AsString();
}

void TFTPAccount::SetHost(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Host"))->SetAsString(AValue);
}

int TFTPAccount::GetPort() const
{
    return GetIntegerField(QStringLiteral("C_Port"));
}

void TFTPAccount::SetPort(int AValue)
{
    SetIntegerField(QStringLiteral("C_Port"), AValue);
}

QString TFTPAccount::GetUserName() const
{
    return FieldByName(QStringLiteral("C_UserName"))->AsString();
}

void TFTPAccount::SetUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_UserName"))->SetAsString(AValue);
}

QString TFTPAccount::GetPassword() const
{
    return FieldByName(QStringLiteral("C_Password"))->AsString();
}

void TFTPAccount::SetPassword(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Password"))->SetAsString(AValue);
}

void TFTPAccount::InitNew()
{
    TPasswordObject::InitNew();
    // Base defaults first, then port 21 for a new account.
    SetPort(21);
}

// TFavoriteURL

QString TFavoriteURL::GetTitle() const
{
    return FieldByName(QStringLiteral("C_Title"))->AsString();
}

void TFavoriteURL::SetTitle(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Title"))->SetAsString(AValue);
}

QString TFavoriteURL::GetURL() const
{
    return FieldByName(QStringLiteral("C_URL"))->AsString();
}

void TFavoriteURL::SetURL(const QString &AValue)
{
    FieldByName(QStringLiteral("C_URL"))->SetAsString(AValue);
}

QString TFavoriteURL::GetUserName() const
{
    return FieldByName(QStringLiteral("C_UserName"))->AsString();
}

void TFavoriteURL::SetUserName(const QString &AValue)
{
    FieldByName(QStringLiteral("C_UserName"))->SetAsString(AValue);
}

QString TFavoriteURL::GetPassword() const
{
    return FieldByName(QStringLiteral("C_Password"))->AsString();
}

void TFavoriteURL::SetPassword(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Password"))->SetAsString(AValue);
}

void TFavoriteURL::AfterCreate()
{
    TPasswordObject::AfterCreate();
    // The URL handler is attached only for an object with a row source, as for the e-mail account.
    if (GetRowSource())
        AddFieldChangeHandler(QStringLiteral("C_URL"), TMethod<>(this, &TFavoriteURL::URLChanged));
}

void TFavoriteURL::URLChanged()
{
    // An empty title is filled from the URL, and a title already present is never replaced. For
    // example, with a blank title, setting the URL copies it into the title; later URL changes
    // then leave that title alone.
    if (GetTitle().isEmpty())
        SetTitle(GetURL());
}

void RegisterPasswordClasses()
{
    // The five secret-holding kinds paired with their mappers; TPasswordObject itself is not in
    // the list.
    const std::pair<const TInfoObjectClass *, const TDataMapperClass *> classes[] = {
        {TPassword::ClassInfo(), TPasswordMapper::ClassInfo()},
        {TSoftRegCode::ClassInfo(), TSoftRegCodeMapper::ClassInfo()},
        {TEmailAccount::ClassInfo(), TEmailAccountMapper::ClassInfo()},
        {TFTPAccount::ClassInfo(), TFTPAccountMapper::ClassInfo()},
        {TFavoriteURL::ClassInfo(), TFavoriteURLMapper::ClassInfo()}};
    for (const auto &[infoClass, mapperClass] : classes)
    {
        // Each class is registered under the GUID its class info reports, and RegisterInfoClass
        // asserts that the GUID is a known kind; the mapper binding follows.
        TInfoTypeRegistry::RegisterInfoClass(infoClass->GetInfoTypeGUID(), infoClass);
        TMapperRegistry::RegisterMapper(infoClass, mapperClass);
    }
}
