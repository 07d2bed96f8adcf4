#pragma once

#include "foundation/core/kqClasses.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/domain/kqRecordFinder.h"

#include <vector>

class TDomainDataSet;

// Stand-alone domain objects edited together and saved in one go (dialogs that edit several
// records before saving them), with deletion marks and an in-memory duplicate check.
class TDomainObjectList : public TNoRefInterfacedObject, public IDuplicateFinder
{
public:
    TDomainObjectList();
    // A disconnected own copy of every row from the first to the last; the cursor ends after the
    // last row.
    static std::unique_ptr<TDomainObjectList> CreateFromDataSet(TDomainDataSet *ADomainDataSet);
    ~TDomainObjectList() override;

    // Takes ownership; asserts that the object is not a member yet.
    int AddObject(TDomainObjectPtr AObject);
    int Append(TDomainObjectPtr AObject)
    {
        return AddObject(std::move(AObject));
    }
    TDomainObject *GetItem(int AIndex) const;
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }
    int IndexOf(const TDomainObject *AObject) const;

    // Returns the object's index among the marks; marking twice keeps one mark.
    int MarkDeleted(TDomainObject *AObject);
    void MarkAllDeleted();
    bool IsMarkedDeleted(TDomainObject *AObject) const;

    // An unmarked member holds changes, or a marked member is stored.
    bool IsModified() const;
    // In one transaction: first every marked member that is stored is deleted (in marking order),
    // then every unmarked modified member is saved (in list order), so a member may take over the
    // name of one deleted in the same batch. When anything fails, nothing is written and every
    // member is left as it was before, ready for another try. Members stay in the list.
    void SaveChanges();
    // The schema's check of one object, duplicates looked for among the members.
    void Validate(TDomainObject *AObject);

    // IDuplicateFinder: letter case ignored, as the data file compares text.
    bool FindDuplicate(const QString &AFieldNames, const QVariant &AValues, TDomainObject *AExcludeObject,
                       int AExcludeID) override;

private:
    std::vector<TDomainObjectPtr> FItems;
    std::vector<TDomainObject *> FDeleted;
};
