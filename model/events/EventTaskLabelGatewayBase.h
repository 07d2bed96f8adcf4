#pragma once

#include "model/datafile/QvDataMapperBase.h"

#include <QString>

class TDomainClass;

// Statements on the label tables that bypass the label objects.
class TEventTaskLabelGatewayBase : public TQvDataGateway
{
public:
    // Sets the name of the label with that key in the class's table, as a literal of the data
    // file's connection; no domain notification follows. Answers the rows changed.
    static int UpdateLabelName(const TDomainClass *ALabelClass, int AID, const QString &AName);
};
