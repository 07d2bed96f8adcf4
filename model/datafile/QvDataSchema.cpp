/*
 * Builds the field and uniqueness rules that records of the data file are checked against before
 * they are saved. Folders and categories need a kind and a name. Events and event items need start
 * and end times. The secret columns have a length limit, and ports and completion percent have
 * value ranges. The constructor only declares definitions through the base schema's AddTableDef,
 * AddFieldDef, SetValueRange and AddUniqueDef, and Register registers the class with the base
 * before asking the base for its instance.
 */
#include "model/datafile/QvDataSchema.h"

TQvDataSchema::TQvDataSchema()
{
    SetTablePrefix(QStringLiteral("T_"));
    SetColumnPrefix(QStringLiteral("C_"));

    const QString infoTypeID = QStringLiteral("C_InfoTypeID");
    const QString name = QStringLiteral("C_Name");
    const QString nameCaption = QStringLiteral("名称");
    // One message serves the name rules of both folders and categories; it is built from the
    // caption, so changing nameCaption changes the message too.
    const QString nameNotUnique = QStringLiteral("%1不能重复！").arg(nameCaption);

    TkqTableDef *folder = AddTableDef(QStringLiteral("T_Folder"));
    // The kind and the name are passed true and the parent false, matching C_ParentID as the only
    // one of the three that may be NULL in T_Folder.
    folder->AddFieldDef(infoTypeID, infoTypeID, TFieldType::ftInteger, true, 0);
    folder->AddFieldDef(QStringLiteral("C_ParentID"), QStringLiteral("C_ParentID"), TFieldType::ftInteger, false, 0);
    folder->AddFieldDef(name, nameCaption, TFieldType::ftString, true, 0);

    TkqTableDef *category = AddTableDef(QStringLiteral("T_Category"));
    category->AddFieldDef(infoTypeID, infoTypeID, TFieldType::ftInteger, true, 0);
    category->AddFieldDef(name, nameCaption, TFieldType::ftString, true, 0);

    // Both tables get the same two required time fields, as C_StartTime and C_EndTime are NOT NULL
    // in both T_Event and T_EventItem.
    for (const QString &table : {QStringLiteral("T_Event"), QStringLiteral("T_EventItem")})
    {
        TkqTableDef *def = AddTableDef(table);
        def->AddFieldDef(QStringLiteral("C_StartTime"), QStringLiteral("开始时间"), TFieldType::ftDateTime, true, 0);
        def->AddFieldDef(QStringLiteral("C_EndTime"), QStringLiteral("结束时间"), TFieldType::ftDateTime, true, 0);
    }

    // 127 is the largest length whose doubled stored form still fits a 255-character column: 127 ×
    // 2 = 254, while 128 would need 256.
    const int secretSize = 127;
    AddTableDef(QStringLiteral("T_Password"))
        ->AddFieldDef(QStringLiteral("C_Password"), QStringLiteral("密码"), TFieldType::ftString, false, secretSize);
    AddTableDef(QStringLiteral("T_SoftRegCode"))
        ->AddFieldDef(QStringLiteral("C_RegCode"), QStringLiteral("注册码"), TFieldType::ftString, false, secretSize);
    TkqTableDef *email = AddTableDef(QStringLiteral("T_EmailAccount"));
    email->AddFieldDef(QStringLiteral("C_IncomingPassword"), QStringLiteral("接收邮件服务器密码"), TFieldType::ftString,
                       false, secretSize);
    email->AddFieldDef(QStringLiteral("C_OutgoingPassword"), QStringLiteral("发送邮件服务器密码"), TFieldType::ftString,
                       false, secretSize);
    // A port is a number from 1 to 65535; the fields take up to nine digits, so the rule says it.
    const auto addPort = [](TkqTableDef *ATable, const QString &AName, const QString &ACaption) {
        ATable->AddFieldDef(AName, ACaption, TFieldType::ftInteger, false, 0)->SetValueRange(1, 65535);
    };
    addPort(email, QStringLiteral("C_IncomingPort"), QStringLiteral("接收邮件服务器端口号"));
    addPort(email, QStringLiteral("C_OutgoingPort"), QStringLiteral("发送邮件服务器端口号"));
    TkqTableDef *ftp = AddTableDef(QStringLiteral("T_FTPAccount"));
    ftp->AddFieldDef(QStringLiteral("C_Password"), QStringLiteral("密码"), TFieldType::ftString, false, secretSize);
    addPort(ftp, QStringLiteral("C_Port"), QStringLiteral("端口号"));
    // A task is done from 0 to 100 per cent; a grid cell or an import could store any small number.
    AddTableDef(QStringLiteral("T_Task"))
        ->AddFieldDef(QStringLiteral("C_CompletionPercent"), QStringLiteral("完成率"), TFieldType::ftInteger, false, 0)
        ->SetValueRange(0, 100);
    AddTableDef(QStringLiteral("T_FavoriteURL"))
        ->AddFieldDef(QStringLiteral("C_Password"), QStringLiteral("密码"), TFieldType::ftString, false, secretSize);

    // The unique rules come last because they name fields added above; the lists mirror the
    // InfoTypeID_ParentID_Name and InfoTypeID_Name constraints of the SQL tables, and the message
    // is reported against C_Name.
    folder->AddUniqueDef({infoTypeID, QStringLiteral("C_ParentID"), name}, name, nameNotUnique);
    category->AddUniqueDef({infoTypeID, name}, name, nameNotUnique);
}

void TQvDataSchema::Register()
{
    TkqDataSchema::RegisterSchemaClass<TQvDataSchema>();
    TkqDataSchema::GetInstance(true);
}
