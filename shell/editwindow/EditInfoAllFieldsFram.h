#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class TInfoAllFieldsFrame;
class TInfoObject;

// The all-fields tab of edit windows: the all-fields frame registered for the record's class, with
// a choice on top of which fields it lists (all, filled, empty).
class TEditInfoAllFieldsFrame : public QFrame
{
    Q_OBJECT
public:
    // The inner frame is the one registered for AInfo's class (an all-fields frame; asserted),
    // bound to AInfo's row; the choice starts at "所有字段".
    TEditInfoAllFieldsFrame(QWidget *AOwner, TInfoObject *AInfo);
    ~TEditInfoAllFieldsFrame() override;

    // A frame owned by and placed in AParent, filling it, shown.
    static TEditInfoAllFieldsFrame *CreateIn(QWidget *AParent, TInfoObject *AInfo);

    // Binds the inner frame to another record of the same class; nullptr shows none.
    void SetInfo(TInfoObject *AInfo);
    TInfoAllFieldsFrame *GetAllFieldsFrame() const
    {
        return FAllFieldsFrame;
    }

    QFrame *pnlFieldRangeTypes;
    QLabel *lblFieldRangeTypes;
    QComboBox *cboFieldRangeTypes;

private:
    void FieldRangeChanged(int AIndex);

    TInfoAllFieldsFrame *FAllFieldsFrame = nullptr; // a child: lives as long as this frame
};
