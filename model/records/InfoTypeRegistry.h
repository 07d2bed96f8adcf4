#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class TDomainClass;

// The eleven information kinds. Their order is part of the file format: a new data file numbers
// its type rows, root folders and template view settings in this order, so the ids below hold in
// every file this program creates.
struct TInfoTypeDef
{
    int ID;             // the type id in a new data file
    QString ClassName;  // "TTask"
    QString TableName;  // "T_Task"
    QUuid GUID;         // the type GUID stored in T_InfoType
    QString Caption;    // caption of a record and of the kind
    QString NameColumn; // the column that names a record
    int ImageIndex;     // into the small image list
    int ShownOrder;     // place among the kinds wherever the program lists them (see InShownOrder)

    QString GUIDText() const; // braced, upper case
    QString AllItemsCaption() const;
    QString DeletedItemsCaption() const;
    QString MyItemsCaption() const;
};

class TInfoTypeDefs
{
public:
    static const QList<TInfoTypeDef> &All();
    // nullptr when unknown; class names compare without regard to letter case.
    static const TInfoTypeDef *FindByGUID(const QUuid &AGUID);
    static const TInfoTypeDef *FindByClassName(const QString &AClassName);
    static const TInfoTypeDef *FindByID(int AID);
    // The kinds in the one order every list of kinds shows them in: the New menus, the Go-to menu
    // and the start page choice, the recycle-bin and find panes; the recycle bin is emptied in it.
    static QList<const TInfoTypeDef *> InShownOrder();
};

// Which domain class implements each information kind, keyed by the type GUID. The information
// units register their classes at start-up; the registry does not own them.
class TInfoTypeRegistry
{
public:
    // Asserts that AGUID is one of the eleven kinds.
    static void RegisterInfoClass(const QUuid &AGUID, const TDomainClass *AClass);
    // nullptr when no class is registered for the GUID.
    static const TDomainClass *FindInfoClass(const QUuid &AGUID);
    // The registered classes in registration order; asserts that all eleven kinds are registered.
    static QList<const TDomainClass *> EnumInfoClasses();
    // The registered classes in the order of TInfoTypeDefs::InShownOrder; kinds not registered are left out.
    static QList<const TDomainClass *> ShownInfoClasses();
    static int Count();
    // Forgets every registration (program end and tests).
    static void Clear();
};
