/*
 * Gives the data file its SQLite form, through the SQLCipher build of SQLite. It holds the fixed
 * CREATE TABLE and CREATE INDEX texts and makes and fills a new encrypted file. It can add missing
 * indexes to an existing file, keep an upkeep number in the file header and make connections of
 * several kinds. It also exports the database and decides whether a file may be written and how it
 * is marked closed. Methods that need SQLite calls reach the TkqSQLiteConnection behind the base
 * connection through one checked cast, and the rest use the base ExecSQL. CreateDatabase runs no
 * statements itself: the tables come from CreateTables on the connection it returns.
 */
#include "model/datafile/QvSQLiteDBFile.h"

#include "foundation/db/kqSQLiteDB.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Downcasts a base connection for the methods that need the SQLite database or its handle. Every
// factory in this file makes a TkqSQLiteConnection, so the connections they make pass; for any
// other kind dynamic_cast yields nullptr, and the assert is what reports it.
TkqSQLiteConnection *SQLiteConnection(TkqConnectionBase *AConnection)
{
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(AConnection);
    KQ_ASSERT(connection != nullptr);
    return connection;
}
} // namespace

// Jet type names are kept (LONGTEXT is Jet's other name for MEMO: SQLite would give a column
// declared MEMO numeric affinity). Text columns compare without regard to letter case, as the
// uniqueness rules of names expect.
const QStringList &TQvSQLiteDBFile::TableStatements()
{
    // Built on the first call and kept for the life of the program. Each C_ID is INT PRIMARY KEY,
    // not INTEGER PRIMARY KEY, so SQLite makes it no rowid alias: it is an ordinary NOT NULL
    // column with its own unique index, and each insert must give its value. The constraint name
    // PrimaryIndex may repeat across tables because the indexes behind constraints get automatic
    // names. NOCASE folds only the 26 ASCII letters: Folder and FOLDER collide under the name
    // rules, while names in other scripts compare exactly.
    static const QStringList statements{
        QStringLiteral("CREATE TABLE T_Common ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_FileFlag VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "C_MajorVer INT NOT NULL, "
                       "C_MinorVer INT NOT NULL, "
                       "C_RevisionVer INT NOT NULL, "
                       "C_CreateOK YESNO NOT NULL, "
                       "C_CloseOK YESNO NOT NULL)"),
        QStringLiteral("CREATE TABLE T_FileOptions ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_GeneralFileOptions LONGTEXT COLLATE NOCASE, "
                       "C_CalendarTaskPaneGridViewSetting LONGTEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE T_InfoType ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_InfoTypeGUID VARCHAR(255) COLLATE NOCASE NOT NULL CONSTRAINT InfoTypeGUIDIndex UNIQUE)"),
        QStringLiteral("CREATE TABLE T_Calendar ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CalendarGUID VARCHAR(255) COLLATE NOCASE NOT NULL CONSTRAINT CalendarGUIDIndex UNIQUE, "
                       "C_Name VARCHAR(255) COLLATE NOCASE NOT NULL CONSTRAINT CalendarNameIndex UNIQUE, "
                       "C_IsGregorianCalendar YESNO NOT NULL)"),
        QStringLiteral("CREATE TABLE T_Folder ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_ParentID INT CONSTRAINT Folder_ParentIDIndex REFERENCES T_Folder (C_ID), "
                       "C_InfoTypeID INT NOT NULL CONSTRAINT Folder_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
                       "C_Order INT NOT NULL, "
                       "C_Name VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "CONSTRAINT InfoTypeID_ParentID_Name UNIQUE (C_InfoTypeID, C_ParentID, C_Name))"),
        QStringLiteral("CREATE TABLE T_ViewSetting ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_InfoTypeID INT NOT NULL CONSTRAINT ViewSetting_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
                       "C_FolderID INT CONSTRAINT ViewSetting_FolderIDIndex REFERENCES T_Folder (C_ID), "
                       "C_ViewSettingType TINYINT NOT NULL, "
                       "C_GeneralViewSetting LONGTEXT COLLATE NOCASE, "
                       "C_GridViewSetting LONGTEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE T_Category ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_InfoTypeID INT NOT NULL CONSTRAINT Category_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
                       "C_Name VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "CONSTRAINT InfoTypeID_Name UNIQUE (C_InfoTypeID, C_Name))"),
        QStringLiteral("CREATE TABLE T_InfoFolder ("
                       "C_InfoTypeID INT NOT NULL CONSTRAINT InfoFolder_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
                       "C_InfoID INT NOT NULL, "
                       "C_FolderID INT NOT NULL CONSTRAINT InfoFolder_FolderIDIndex REFERENCES T_Folder (C_ID), "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_InfoTypeID, C_InfoID, C_FolderID))"),
        QStringLiteral(
            "CREATE TABLE T_InfoCategory ("
            "C_InfoTypeID INT NOT NULL CONSTRAINT InfoCategory_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
            "C_InfoID INT NOT NULL, "
            "C_CategoryID INT NOT NULL CONSTRAINT InfoCategory_CategoryIDIndex REFERENCES T_Category (C_ID), "
            "CONSTRAINT PrimaryIndex PRIMARY KEY (C_InfoTypeID, C_InfoID, C_CategoryID))"),
        QStringLiteral("CREATE TABLE T_Contact ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_Salutation VARCHAR(255) COLLATE NOCASE, "
                       "C_FirstName VARCHAR(255) COLLATE NOCASE, "
                       "C_MiddleName VARCHAR(255) COLLATE NOCASE, "
                       "C_LastName VARCHAR(255) COLLATE NOCASE, "
                       "C_FullName VARCHAR(255) COLLATE NOCASE, "
                       "C_FullNameOrder TINYINT NOT NULL, "
                       "C_FullNameAbbr VARCHAR(255) COLLATE NOCASE, "
                       "C_Title VARCHAR(255) COLLATE NOCASE, "
                       "C_TitleOrder TINYINT NOT NULL, "
                       "C_TitleAbbr VARCHAR(255) COLLATE NOCASE, "
                       "C_Nickname VARCHAR(255) COLLATE NOCASE, "
                       "C_Gender TINYINT NOT NULL, "
                       "C_Birthday DATETIME, "
                       "C_BirthdayCalendarID INT NOT NULL CONSTRAINT Contact_BirthdayCalendarIDIndex REFERENCES "
                       "T_Calendar (C_ID), "
                       "C_RemindBirthday YESNO NOT NULL, "
                       "C_Anniversary DATETIME, "
                       "C_AnniversaryCalendarID INT NOT NULL CONSTRAINT Contact_AnniversaryCalendarIDIndex REFERENCES "
                       "T_Calendar (C_ID), "
                       "C_RemindAnniversary YESNO NOT NULL, "
                       "C_Spouse VARCHAR(255) COLLATE NOCASE, "
                       "C_Family VARCHAR(255) COLLATE NOCASE, "
                       "C_Hobby VARCHAR(255) COLLATE NOCASE, "
                       "C_Specialty VARCHAR(255) COLLATE NOCASE, "
                       "C_Strength VARCHAR(255) COLLATE NOCASE, "
                       "C_MailingAddressType TINYINT NOT NULL, "
                       "C_HomeStreet VARCHAR(255) COLLATE NOCASE, "
                       "C_HomeCity VARCHAR(255) COLLATE NOCASE, "
                       "C_HomeState VARCHAR(255) COLLATE NOCASE, "
                       "C_HomeZipcode VARCHAR(255) COLLATE NOCASE, "
                       "C_HomeCountry VARCHAR(255) COLLATE NOCASE, "
                       "C_HomePhone VARCHAR(255) COLLATE NOCASE, "
                       "C_HomePhone2 VARCHAR(255) COLLATE NOCASE, "
                       "C_HomePhone3 VARCHAR(255) COLLATE NOCASE, "
                       "C_HomePhone4 VARCHAR(255) COLLATE NOCASE, "
                       "C_HomeFax VARCHAR(255) COLLATE NOCASE, "
                       "C_PersonalWebPage VARCHAR(255) COLLATE NOCASE, "
                       "C_Company VARCHAR(255) COLLATE NOCASE, "
                       "C_WorkPosition VARCHAR(255) COLLATE NOCASE, "
                       "C_Department VARCHAR(255) COLLATE NOCASE, "
                       "C_Office VARCHAR(255) COLLATE NOCASE, "
                       "C_Chief VARCHAR(255) COLLATE NOCASE, "
                       "C_Assistant VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessStreet VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessCity VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessState VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessZipcode VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessCountry VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessPhone VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessPhone2 VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessPhone3 VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessPhone4 VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessFax VARCHAR(255) COLLATE NOCASE, "
                       "C_BusinessWebPage VARCHAR(255) COLLATE NOCASE, "
                       "C_Email VARCHAR(255) COLLATE NOCASE, "
                       "C_Email2 VARCHAR(255) COLLATE NOCASE, "
                       "C_Email3 VARCHAR(255) COLLATE NOCASE, "
                       "C_Email4 VARCHAR(255) COLLATE NOCASE, "
                       "C_Mobile VARCHAR(255) COLLATE NOCASE, "
                       "C_Mobile2 VARCHAR(255) COLLATE NOCASE, "
                       "C_Mobile3 VARCHAR(255) COLLATE NOCASE, "
                       "C_Mobile4 VARCHAR(255) COLLATE NOCASE, "
                       "C_PAS VARCHAR(255) COLLATE NOCASE, "
                       "C_Pager VARCHAR(255) COLLATE NOCASE, "
                       "C_IM VARCHAR(255) COLLATE NOCASE, "
                       "C_IM2 VARCHAR(255) COLLATE NOCASE, "
                       "C_IM3 VARCHAR(255) COLLATE NOCASE, "
                       "C_IM4 VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_ContactPhoto ("
                       "C_ContactID INT NOT NULL CONSTRAINT ContactPhoto_ContactIDIndex REFERENCES T_Contact (C_ID), "
                       "C_Order INT NOT NULL, "
                       "C_PhotoFilePathName VARCHAR(255) COLLATE NOCASE, "
                       "C_IsRelativePath YESNO NOT NULL, "
                       "C_Photo IMAGE, "
                       "C_PhotoType VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "C_Comment LONGTEXT COLLATE NOCASE, "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_ContactID, C_Order))"),
        QStringLiteral("CREATE TABLE T_InfoContact ("
                       "C_InfoTypeID INT NOT NULL CONSTRAINT InfoContact_InfoTypeIDIndex REFERENCES T_InfoType (C_ID), "
                       "C_InfoID INT NOT NULL, "
                       "C_ContactID INT NOT NULL CONSTRAINT InfoContact_ContactIDIndex REFERENCES T_Contact (C_ID), "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_InfoTypeID, C_InfoID, C_ContactID))"),
        QStringLiteral("CREATE TABLE T_EventLabel ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_Name VARCHAR(255) COLLATE NOCASE NOT NULL CONSTRAINT EventLabelNameIndex UNIQUE, "
                       "C_LabelType INT NOT NULL, "
                       "C_Color INT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE T_Event ("
            "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
            "C_CreationTime DATETIME NOT NULL, "
            "C_LastModificationTime DATETIME NOT NULL, "
            "C_DeletedFlag YESNO NOT NULL, "
            "C_HasSpecialItem YESNO NOT NULL, "
            "C_AnniversaryContactID INT CONSTRAINT Event_AnniversaryContactIDIndex REFERENCES T_Contact (C_ID), "
            "C_AnniversaryType TINYINT NOT NULL, "
            "C_LabelID INT CONSTRAINT Event_LabelIDIndex REFERENCES T_EventLabel (C_ID), "
            "C_Color INT NOT NULL, "
            "C_Content VARCHAR(255) COLLATE NOCASE, "
            "C_Place VARCHAR(255) COLLATE NOCASE, "
            "C_StartTime DATETIME NOT NULL, "
            "C_EndTime DATETIME NOT NULL, "
            "C_WholeDayFlag YESNO NOT NULL, "
            "C_Priority TINYINT NOT NULL, "
            "C_RemindType TINYINT NOT NULL, "
            "C_RemindBeforeMinutes INT, "
            "C_RemindSpecialTime DATETIME, "
            "C_NextRemindTime DATETIME, "
            "C_RemindSoundFile VARCHAR(255) COLLATE NOCASE, "
            "C_RecurrencePattern TINYINT NOT NULL, "
            "C_RecurrenceFrequency INT, "
            "C_RecurrenceSubPattern SMALLINT, "
            "C_RecurrenceFestivalIdentifier INT, "
            "C_CalendarID INT NOT NULL CONSTRAINT Event_CalendarIDIndex REFERENCES T_Calendar (C_ID), "
            "C_Workdays TINYINT NOT NULL, "
            "C_FirstDayOfWeek TINYINT NOT NULL, "
            "C_ConsiderDST YESNO NOT NULL, "
            "C_RecurrenceRangeType TINYINT, "
            "C_RecurrenceStartDate DATETIME, "
            "C_RecurrenceEndDate DATETIME, "
            "C_RecurrenceTimes INT, "
            "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_EventItem ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_EventID INT NOT NULL CONSTRAINT EventItem_EventIDIndex REFERENCES T_Event (C_ID), "
                       "C_ScheduledTime DATETIME NOT NULL, "
                       "C_LabelID INT CONSTRAINT EventItem_LabelIDIndex REFERENCES T_EventLabel (C_ID), "
                       "C_Color INT NOT NULL, "
                       "C_Content VARCHAR(255) COLLATE NOCASE, "
                       "C_Place VARCHAR(255) COLLATE NOCASE, "
                       "C_StartTime DATETIME NOT NULL, "
                       "C_EndTime DATETIME NOT NULL, "
                       "C_WholeDayFlag YESNO NOT NULL, "
                       "C_Priority TINYINT NOT NULL, "
                       "C_RemindType TINYINT NOT NULL, "
                       "C_RemindBeforeMinutes INT, "
                       "C_RemindSpecialTime DATETIME, "
                       "C_RemindSoundFile VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE, "
                       "C_UseOwnLabelAndColor YESNO NOT NULL, "
                       "C_UseOwnContent YESNO NOT NULL, "
                       "C_UseOwnPlace YESNO NOT NULL, "
                       "C_UseOwnTimeSetting YESNO NOT NULL, "
                       "C_UseOwnPriority YESNO NOT NULL, "
                       "C_UseOwnRemindSetting YESNO NOT NULL, "
                       "C_UseOwnRemindSoundFile YESNO NOT NULL, "
                       "C_UseOwnComment YESNO NOT NULL, "
                       "CONSTRAINT EventID_ScheduledTime UNIQUE (C_EventID, C_ScheduledTime))"),
        QStringLiteral("CREATE TABLE T_DeletedEventItem ("
                       "C_EventID INT NOT NULL CONSTRAINT DeletedEventItem_EventIDIndex REFERENCES T_Event (C_ID), "
                       "C_ScheduledTime DATETIME NOT NULL, "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_EventID, C_ScheduledTime))"),
        QStringLiteral("CREATE TABLE T_EventAttachment ("
                       "C_EventID INT NOT NULL CONSTRAINT EventAttachment_EventIDIndex REFERENCES T_Event (C_ID), "
                       "C_Order INT NOT NULL, "
                       "C_AttachmentFilePathName VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "C_Comment LONGTEXT COLLATE NOCASE, "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_EventID, C_Order))"),
        QStringLiteral("CREATE TABLE T_TaskLabel ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_Name VARCHAR(255) COLLATE NOCASE NOT NULL CONSTRAINT TaskLabelNameIndex UNIQUE, "
                       "C_LabelType INT NOT NULL, "
                       "C_Color INT NOT NULL)"),
        QStringLiteral("CREATE TABLE T_Task ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_ScheduledTime DATETIME, "
                       "C_RegularTaskID INT CONSTRAINT Task_RegularTaskIDIndex REFERENCES T_Task (C_ID), "
                       "C_LabelID INT CONSTRAINT Task_LabelIDIndex REFERENCES T_TaskLabel (C_ID), "
                       "C_Color INT NOT NULL, "
                       "C_Content VARCHAR(255) COLLATE NOCASE, "
                       "C_Place VARCHAR(255) COLLATE NOCASE, "
                       "C_StartTime DATETIME, "
                       "C_EndTime DATETIME, "
                       "C_EndTimeIsNull YESNO NOT NULL, "
                       "C_CompletionTime DATETIME, "
                       "C_WholeDayFlag YESNO NOT NULL, "
                       "C_Priority TINYINT NOT NULL, "
                       "C_State TINYINT NOT NULL, "
                       "C_CompletedFlag YESNO NOT NULL, "
                       "C_CompletionPercent TINYINT NOT NULL, "
                       "C_RemindType TINYINT NOT NULL, "
                       "C_RemindBeforeMinutes INT, "
                       "C_RemindSpecialTime DATETIME, "
                       "C_NextRemindTime DATETIME, "
                       "C_RemindSoundFile VARCHAR(255) COLLATE NOCASE, "
                       "C_FirstDueStartTime DATETIME, "
                       "C_FirstDueEndTime DATETIME, "
                       "C_RecurrencePattern TINYINT NOT NULL, "
                       "C_RecurrenceFrequency INT, "
                       "C_RecurrenceSubPattern SMALLINT, "
                       "C_RecurrenceOnCompletionTime YESNO NOT NULL, "
                       "C_RecurrenceFestivalIdentifier INT, "
                       "C_CalendarID INT NOT NULL CONSTRAINT Task_CalendarIDIndex REFERENCES T_Calendar (C_ID), "
                       "C_Workdays TINYINT NOT NULL, "
                       "C_FirstDayOfWeek TINYINT NOT NULL, "
                       "C_ConsiderDST YESNO NOT NULL, "
                       "C_RecurrenceRangeType TINYINT, "
                       "C_RecurrenceStartDate DATETIME, "
                       "C_RecurrenceEndDate DATETIME, "
                       "C_RecurrenceTimes INT, "
                       "C_RecurrenceLeftTimes INT, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_TaskAttachment ("
                       "C_TaskID INT NOT NULL CONSTRAINT TaskAttachment_TaskIDIndex REFERENCES T_Task (C_ID), "
                       "C_Order INT NOT NULL, "
                       "C_AttachmentFilePathName VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "C_Comment LONGTEXT COLLATE NOCASE, "
                       "CONSTRAINT PrimaryIndex PRIMARY KEY (C_TaskID, C_Order))"),
        QStringLiteral("CREATE TABLE T_Diary ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_IconKind INT, "
                       "C_Date DATETIME NOT NULL, "
                       "C_Year SMALLINT NOT NULL, "
                       "C_Month TINYINT NOT NULL, "
                       "C_Title VARCHAR(255) COLLATE NOCASE, "
                       "C_Content IMAGE)"),
        QStringLiteral("CREATE TABLE T_StickyNote ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_ShowOnDesktop YESNO NOT NULL, "
                       "C_Content LONGTEXT COLLATE NOCASE, "
                       "C_FontCharset TINYINT NOT NULL, "
                       "C_FontColor INT NOT NULL, "
                       "C_FontHeight INT NOT NULL, "
                       "C_FontName VARCHAR(255) COLLATE NOCASE NOT NULL, "
                       "C_FontPitch TINYINT NOT NULL, "
                       "C_FontSize INT NOT NULL, "
                       "C_FontStyle TINYINT NOT NULL, "
                       "C_BackColor INT NOT NULL, "
                       "C_FormLeft INT NOT NULL, "
                       "C_FormTop INT NOT NULL, "
                       "C_FormWidth INT NOT NULL, "
                       "C_FormHeight INT NOT NULL, "
                       "C_Settings LONGTEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE T_Note ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_Title VARCHAR(255) COLLATE NOCASE, "
                       "C_Content IMAGE)"),
        QStringLiteral("CREATE TABLE T_Password ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_Title VARCHAR(255) COLLATE NOCASE, "
                       "C_Location VARCHAR(255) COLLATE NOCASE, "
                       "C_UserName VARCHAR(255) COLLATE NOCASE, "
                       "C_AccountID VARCHAR(255) COLLATE NOCASE, "
                       "C_Password VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_SoftRegCode ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_SoftwareName VARCHAR(255) COLLATE NOCASE, "
                       "C_SoftwareVersion VARCHAR(255) COLLATE NOCASE, "
                       "C_SoftwareURL VARCHAR(255) COLLATE NOCASE, "
                       "C_RegUserName VARCHAR(255) COLLATE NOCASE, "
                       "C_RegCode VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_EmailAccount ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_EmailAddress VARCHAR(255) COLLATE NOCASE, "
                       "C_WebmailURL VARCHAR(255) COLLATE NOCASE, "
                       "C_IncomingHost VARCHAR(255) COLLATE NOCASE, "
                       "C_IncomingPort INT, "
                       "C_IncomingUserName VARCHAR(255) COLLATE NOCASE, "
                       "C_IncomingPassword VARCHAR(255) COLLATE NOCASE, "
                       "C_IncomingUseSecurePasswordAuth YESNO NOT NULL, "
                       "C_IncomingRequireSSL YESNO NOT NULL, "
                       "C_OutgoingHost VARCHAR(255) COLLATE NOCASE, "
                       "C_OutgoingPort INT, "
                       "C_OutgoingAuthenticationType TINYINT NOT NULL, "
                       "C_OutgoingSameAsIncoming YESNO NOT NULL, "
                       "C_OutgoingUserName VARCHAR(255) COLLATE NOCASE, "
                       "C_OutgoingPassword VARCHAR(255) COLLATE NOCASE, "
                       "C_OutgoingUseSecurePasswordAuth YESNO NOT NULL, "
                       "C_OutgoingRequireSSL YESNO NOT NULL, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_FTPAccount ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_Name VARCHAR(255) COLLATE NOCASE, "
                       "C_Host VARCHAR(255) COLLATE NOCASE, "
                       "C_Port INT, "
                       "C_UserName VARCHAR(255) COLLATE NOCASE, "
                       "C_Password VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE)"),
        QStringLiteral("CREATE TABLE T_FavoriteURL ("
                       "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                       "C_CreationTime DATETIME NOT NULL, "
                       "C_LastModificationTime DATETIME NOT NULL, "
                       "C_DeletedFlag YESNO NOT NULL, "
                       "C_Title VARCHAR(255) COLLATE NOCASE, "
                       "C_URL VARCHAR(255) COLLATE NOCASE, "
                       "C_UserName VARCHAR(255) COLLATE NOCASE, "
                       "C_Password VARCHAR(255) COLLATE NOCASE, "
                       "C_Comment IMAGE)"),
    };
    // Returned by reference to the static list, so callers walk it without copying it.
    return statements;
}

// A row that refers to another is looked up by that reference whenever the other row goes: a
// record deleted for good takes the links to it and the events of a contact with it, a folder its
// links, view settings and subfolders, a category its links, a task series its completed copies.
// The database looks up the same rows itself for every row deleted whose references it enforces.
// Without an index each lookup reads the whole table, once for every row deleted. The key of a
// table that begins with the reference serves already (T_ContactPhoto, T_EventItem, the
// attachments); the references to rows that are never or seldom deleted (kinds, calendars,
// labels) have none.
const QStringList &TQvSQLiteDBFile::IndexStatements()
{
    // IF NOT EXISTS lets the same list run from CreateTables on a new file and again from
    // CompleteSchema on a file that already has some or all of these indexes; each index already
    // present is skipped. Each text keeps the index name as its sixth space-separated word, which
    // the warning in CompleteSchema cuts out.
    static const QStringList statements{
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Folder_ParentID ON T_Folder (C_ParentID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_ViewSetting_FolderID ON T_ViewSetting (C_FolderID)"),
        // The records of a kind in some folders are read from the index alone.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_InfoFolder_FolderID ON T_InfoFolder (C_FolderID, C_InfoTypeID, C_InfoID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_InfoCategory_CategoryID ON T_InfoCategory (C_CategoryID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_InfoContact_ContactID ON T_InfoContact (C_ContactID)"),
        // A contact's birthday or anniversary event is looked up by the contact and the kind of day.
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Event_AnniversaryContactID ON T_Event (C_AnniversaryContactID, "
                       "C_AnniversaryType)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Task_RegularTaskID ON T_Task (C_RegularTaskID)"),
    };
    // Shared by CreateTables and CompleteSchema, so an index added to this list is made both for
    // new files and, through CompleteSchema, for files that lack it.
    return statements;
}

// Makes a new encrypted file and returns its open connection, which the caller then owns. The
// SQLCipher passphrase comes from the user's password, first through MakeDatabasePassword and then
// through PassphraseOf.
std::unique_ptr<TkqConnectionBase> TQvSQLiteDBFile::CreateDatabase(const QString &AFileName,
                                                                   const QString &AUserPassword)
{
    // Held in a unique_ptr from the start, so if Open throws, the connection is freed as the
    // exception leaves.
    auto connection = std::make_unique<TkqSQLiteConnection>();
    connection->Database()->Open(AFileName, TkqSQLiteConnection::PassphraseOf(MakeDatabasePassword(AUserPassword)),
                                 TSQLiteDatabase::ofCreate | TSQLiteDatabase::ofNoLock);
    // The unique_ptr to TkqSQLiteConnection converts to the declared base type on return, moving
    // ownership to the caller.
    return connection;
}

// Runs every table statement and then every index statement on one connection. The indexes must
// follow the tables, because CREATE INDEX fails on a table that is not there yet. Unlike
// CompleteSchema, nothing is caught here: if ExecSQL throws, the remaining statements do not run
// and the exception reaches the caller.
void TQvSQLiteDBFile::CreateTables(TkqConnectionBase *AConnection)
{
    // The list places referenced tables (kinds, calendars, contacts, labels, events, tasks) before
    // the tables that refer to them. SQLite does not check that a REFERENCES target exists when a
    // table is created, which is also why the self references of T_Folder and T_Task are accepted.
    for (const QString &statement : TableStatements())
        AConnection->ExecSQL(statement);
    // After the tables come the seven indexes of IndexStatements, the same list that
    // CompleteSchema runs.
    for (const QString &statement : IndexStatements())
        AConnection->ExecSQL(statement);
}

// Makes any index of IndexStatements the file lacks and returns true only when no statement threw.
// Indexes already present are skipped by IF NOT EXISTS, so repeated calls only make what is
// missing.
bool TQvSQLiteDBFile::CompleteSchema(TkqConnectionBase *AConnection)
{
    // Starts true and can only turn false, so a single failure anywhere in the loop decides the
    // result.
    bool complete = true;
    for (const QString &statement : IndexStatements())
    {
        // The file works without an index, only slower: one that cannot be made (a full disk)
        // keeps the file from opening no more than it keeps the others from being made.
        try
        {
            AConnection->ExecSQL(statement);
        }
        catch (const Exception &E)
        {
            complete = false;
            // section(' ', 5, 5) takes the sixth space-separated word, the index name. For CREATE
            // INDEX IF NOT EXISTS IX_Task_RegularTaskID ON T_Task (C_RegularTaskID), words 0 to 5
            // are CREATE, INDEX, IF, NOT, EXISTS and IX_Task_RegularTaskID. A statement worded
            // otherwise would put another word into the message. noquote keeps QDebug from
            // wrapping the text in quotes.
            qWarning().noquote() << QStringLiteral("An index of the data file could not be made (%1): %2")
                                        .arg(statement.section(QLatin1Char(' '), 5, 5), E.Message());
        }
    }
    // false means at least one statement threw; which ones is recorded only in the warnings
    // written above.
    return complete;
}

// Reads SQLite's user_version, a 32-bit signed integer kept in the file header and 0 in a newly
// made file, so the mark needs no table of its own.
int TQvSQLiteDBFile::ReadUpkeepMark(TkqConnectionBase *AConnection)
{
    // SelectValue belongs to the SQLite database, hence the cast here; it returns a variant, and
    // toInt gives 0 if the value cannot be read as a number.
    return SQLiteConnection(AConnection)->Database()->SelectValue(QStringLiteral("PRAGMA user_version")).toInt();
}

void TQvSQLiteDBFile::WriteUpkeepMark(TkqConnectionBase *AConnection, int AMark)
{
    AConnection->ExecSQL(QStringLiteral("PRAGMA user_version = %1").arg(AMark));
}

// A connection with default settings; NewUnlockedConnection and NewReadOnlyConnection differ only
// in setting no-lock or read-only before returning theirs.
std::unique_ptr<TkqConnectionBase> TQvSQLiteDBFile::NewConnection()
{
    return std::make_unique<TkqSQLiteConnection>();
}

// Passed straight to the static check of TkqSQLiteConnection; no connection is made here.
void TQvSQLiteDBFile::CheckFile(const QString &AFileName)
{
    TkqSQLiteConnection::CheckFile(AFileName);
}

// No-lock is set before the connection leaves this method, so it is already in place for whatever
// opens a file with it.
std::unique_ptr<TkqConnectionBase> TQvSQLiteDBFile::NewUnlockedConnection()
{
    auto connection = std::make_unique<TkqSQLiteConnection>();
    connection->SetNoLock(true);
    return connection;
}

// Returns the key of the open database, or an empty array when the connection is null, is not a
// TkqSQLiteConnection, or has no Database(). Unlike the methods that go through SQLiteConnection,
// it asserts nothing, so it may be asked of any connection.
QByteArray TQvSQLiteDBFile::DerivedKey(TkqConnectionBase *AConnection) const
{
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(AConnection);
    return connection && connection->Database() ? connection->Database()->Key() : QByteArray();
}

// Read-only is set before returning, and CanWrite tests ReadOnly() of the connection, so a
// connection made here is never reported as writable.
std::unique_ptr<TkqConnectionBase> TQvSQLiteDBFile::NewReadOnlyConnection()
{
    auto connection = std::make_unique<TkqSQLiteConnection>();
    connection->SetReadOnly(true);
    return connection;
}

// Exports the open database through its ExportTo under the given password. That password goes to
// PassphraseOf as it is, without MakeDatabasePassword, which CreateDatabase applies to a user
// password; the caller passes the database password itself.
void TQvSQLiteDBFile::ExportDatabase(TkqConnectionBase *AConnection, const QString &AFileName,
                                     const QString &ADatabasePassword)
{
    SQLiteConnection(AConnection)
        ->Database()
        ->ExportTo(AFileName, TkqSQLiteConnection::PassphraseOf(ADatabasePassword));
}

// Writable only when all three tests hold, evaluated in order and stopping at the first false. The
// base must allow it, the connection must not have been made read-only, and SQLite must report the
// main database open for writing. sqlite3_db_readonly gives 1 for read-only, 0 for read-write and
// -1 when no database has that name, so only 0 passes.
bool TQvSQLiteDBFile::CanWrite(TkqConnectionBase *AConnection) const
{
    // A file the user may only read is opened read-only by SQLite itself: it keeps its close flag.
    TkqSQLiteConnection *connection = SQLiteConnection(AConnection);
    return TQvDBFileBase::CanWrite(AConnection) && !connection->ReadOnly() &&
           sqlite3_db_readonly(connection->Database()->Handle(), "main") == 0;
}

void TQvSQLiteDBFile::MarkClosedNormally(TkqConnectionBase *AConnection)
{
    TkqSQLiteConnection *connection = SQLiteConnection(AConnection);
    // Checked with the rights the program works with, as the journal would be made.
    const char *fileName = sqlite3_db_filename(connection->Database()->Handle(), "main");
    // SQLite returns the name in the local 8-bit file-name encoding, which decodeName turns back
    // into a QString; absolutePath keeps only the folder, so /data/notes.db gives /data.
    const QString folder =
        fileName != nullptr && *fileName != '\0' ? QFileInfo(QFile::decodeName(fileName)).absolutePath() : QString();
    // The folder became read-only while the file was open (not gone, which no write reaches): no
    // journal can be made beside the file, but the file itself is still open for writing. The flag
    // the open wrote is taken back with the journal in memory, so the file is left closed normally
    // as it was found, and opens again (read-only, there) without a repair, which could not be
    // written there either.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
        ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0)
        connection->ExecSQL(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    // The journal switch above must come before this call, because this is the write it is meant
    // for; after the call it would come too late for the flag.
    TQvDBFileBase::MarkClosedNormally(AConnection);
}
