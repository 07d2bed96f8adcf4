#pragma once

#include "platform/system/Method.h"
#include "shell/listpage/InfoCommentFram.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class TDataBinding;
class TDiary;
class TEditInfoContactsCategoriesFrame;
class TkqDBRichViewEditFrame;

// One diary entry: a strip with its day (weekday, long date, the second calendar's date, week and
// day of the year), the weather or mood icon, the subject, the rich-text content and the links.
// The list page shows it as its comment pane over the page's data set; the edit window binds its
// controls to the edited record.
class TEditDiaryFrame : public TInfoCommentFrame
{
    Q_OBJECT
public:
    explicit TEditDiaryFrame(QWidget *AOwner = nullptr);
    ~TEditDiaryFrame() override;

    // The list page's data set: the icon, subject and content edit its current row.
    void SetDataSource(TDataSet *ADataSource) override;
    void SetDataField(const QString &AFieldName) override;
    // Only a diary entry or none; the day strip and the links follow it.
    void SetInfo(TDomainObject *AInfo) override;
    TDiary *GetDiary() const
    {
        return FDiary;
    }
    // Shows the bound entry's day again.
    void RefreshDayStrip();

    QWidget *pnlDay;
    QLabel *lblDate;
    QLabel *lblWeekAndDay;
    QComboBox *cbIconKind;
    QLineEdit *edtTitle;
    TkqDBRichViewEditFrame *edtContent;
    TEditInfoContactsCategoriesFrame *frmLinks;

protected:
    void ReadOnlyChanged() override;

private:
    void BindDiary(TDiary *ADiary);
    void DiaryChanged(TDomainObject *AObject);
    void DiaryDestroyed(TDomainObject *AObject);
    void DateChanged();
    void UpdateReadOnly();

    TDiary *FDiary = nullptr;
    TDataSet *FDataSource = nullptr;
    TConnection FDataLink;
    QPointer<TDataBinding> FBinding;
};
