#pragma once

#include <QWidget>

class TDataSet;
class TkqDBRichViewEditFrame;

// The data-aware rich-text panel that edit windows place on their pages: the editor frame filling
// it, bound to one text or picture column. Entering the panel focuses the editor.
class TkqDBRichViewEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AdvancedEdit READ AdvancedEdit WRITE SetAdvancedEdit)
    Q_PROPERTY(bool ToolbarVisible READ ToolbarVisible WRITE SetToolbarVisible)
public:
    explicit TkqDBRichViewEdit(QWidget *AParent = nullptr);
    ~TkqDBRichViewEdit() override;

    TDataSet *DataSource() const
    {
        return FDataSource;
    }
    void SetDataSource(TDataSet *ADataSet);
    QString DataField() const
    {
        return FDataField;
    }
    void SetDataField(const QString &AFieldName);
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    bool AdvancedEdit() const;
    void SetAdvancedEdit(bool AValue);
    bool ToolbarVisible() const;
    void SetToolbarVisible(bool AValue);
    // Accepted for the forms that set it; the editor keeps its frame's own style sheet.
    void SetStyle(QObject *AStyle)
    {
        Q_UNUSED(AStyle);
    }

    TkqDBRichViewEditFrame *Frame() const
    {
        return FFrame;
    }

protected:
    void focusInEvent(QFocusEvent *AEvent) override;

private:
    TkqDBRichViewEditFrame *FFrame;
    TDataSet *FDataSource = nullptr;
    QString FDataField;
};
