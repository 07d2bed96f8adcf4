#pragma once

class QObject;

// A settings object that holds a list of items, so that the XML serializer writes the items after the
// object's own properties and reads them back. Items are QObjects with published properties; the list
// owns them and decides the class of new ones.
// GUID {8931EFB8-1CBB-49FE-9AE3-42722FEAD2BD}
class ISerializableList
{
public:
    virtual ~ISerializableList() = default;
    // Appends a new item with the list's defaults and returns it.
    virtual QObject *AddNew() = 0;
    virtual void Clear() = 0;
    virtual int GetCount() const = 0;
    virtual QObject *GetItem(int AIndex) const = 0;
};
