#pragma once

#include "shell/importexport/ImportInfoHelper.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Address books write a phone, an e-mail address, a web page or an address as a numbered group of
// columns: "Phone 1 - Type" (or "- Label") names what "Phone 1 - Value" holds, "Address 1 - Type"
// what "Address 1 - Street", "- City", ... hold. Several values of one kind may share one cell,
// separated by ":::". A group whose label column is there and whose values the mapping sends to a
// field of their kind is placed by its label: a work number to a free work phone, a second address
// of a cell to the next free e-mail field, and so on. A value with no free field of its kind left
// is named on the result page. Phone managers write the pairs in Chinese, the type column first:
// "电话1类型" names what "电话1" holds ("手机", "住宅", "单位", "总机", "单位传真"), "地址1类型" what the
// address "地址1" is.
//
// A cell of another column mapped to an e-mail address or a number may hold several, separated by
// ";", "；", ",", "、" or ":::": the first goes to the field of the mapping, the others to the free
// fields of its kind. A value of a column mapped to a field that another column's value of the
// record holds already (more messenger columns than messenger fields) goes to a free field of its
// kind. The values over wait until every column's first value has its field: a second number of
// "手机" never takes the field of a "手机2" further on.
enum class TGroupKind
{
    Phone,
    Email,
    Web,
    Address,
    IM
};

struct TLabelledGroup
{
    TGroupKind Kind = TGroupKind::Phone;
    int LabelColumn = -1;
    int ValueColumn = -1;
    QString MappedField;
    // Addresses: the column of each part ("street", "city", ...), and the side its mapping chose.
    QHash<QString, int> Parts;
    bool MappedHome = true;
};

class TLabelledValueRouter
{
public:
    // The columns of the groups that are placed by their label.
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets);

    void Route(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink) const;

private:
    static QStringList FieldsOf(const TLabelledGroup &AGroup, const QString &ALabel);

    // Each address of the group (several when its cells are packed) goes to the side its label
    // names, else to the side the mapping chose, else to the other side while that is empty. The
    // first pass places only the group's first address, and only on its own side (APlaced: its
    // index); the second places the others, and the first when its side was taken. Returns whether
    // the group holds an address.
    template <class TLabelAt>
    static bool RouteAddress(const TLabelledGroup &AGroup, IImportDataProvider *AProvider, TDomainObject *AInfo,
                             const TImportRouteSink &ASink, const TLabelAt &ALabelAt, bool AFirstPass, int &APlaced);

    // A column of e-mail addresses, numbers or web pages whose values no label places.
    struct TListColumn
    {
        int Column = -1;
        // The field of the mapping first, then those of its family in their order.
        QStringList Fields;
        TGroupKind Kind = TGroupKind::Phone;
    };

    QList<TLabelledGroup> FGroups;
    QList<TListColumn> FLists;
};
