#pragma once

#include <QFrame>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "platform/system/Method.h"

class QPlainTextEdit;
class TDataBinding;
class TDataSet;
class TDomainObject;
class TInfoCommentFrame;
class TkqDBRichViewEditFrame;

// The class reference of a comment frame: a list page names the class of its comment pane.
class TInfoCommentFrameClass
{
public:
    using TFactory = TInfoCommentFrame *(*)(QWidget *AOwner);
    TInfoCommentFrameClass(const QMetaObject *AMeta, TFactory AFactory) : FMeta(AMeta), FFactory(AFactory)
    {
    }

    QString ClassName() const
    {
        return QString::fromLatin1(FMeta->className());
    }
    const QMetaObject *MetaObject() const
    {
        return FMeta;
    }
    TInfoCommentFrame *Create(QWidget *AOwner) const
    {
        return FFactory(AOwner);
    }

    template <class T> static const TInfoCommentFrameClass *Of()
    {
        static const TInfoCommentFrameClass Class(&T::staticMetaObject,
                                                  [](QWidget *AOwner) -> TInfoCommentFrame * { return new T(AOwner); });
        return &Class;
    }

private:
    const QMetaObject *FMeta;
    TFactory FFactory;
};

// The base of the frames in a list page's comment pane: they show the comment column of the
// current record. The base shows nothing.
class TInfoCommentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TInfoCommentFrame(QWidget *AOwner = nullptr);
    ~TInfoCommentFrame() override;

    // The data set whose current row the frame shows (the list page's data set).
    virtual void SetDataSource(TDataSet *ADataSource);
    // The comment column of that data set.
    virtual void SetDataField(const QString &AFieldName);
    // The record of the current row (frames that need more than the one column use it).
    virtual void SetInfo(TDomainObject *AInfo);
    // The list's records cannot be changed (those in the recycle bin): the comment is only shown.
    void SetReadOnly(bool AValue);
    bool IsReadOnly() const
    {
        return FReadOnly;
    }

protected:
    // Runs when SetReadOnly changed the setting: the frame's controls follow it.
    virtual void ReadOnlyChanged();

private:
    bool FReadOnly = false;
};

// The comment in the rich-text editor with its toolbar.
class TInfoRichViewEditCommentFrame : public TInfoCommentFrame
{
    Q_OBJECT
public:
    explicit TInfoRichViewEditCommentFrame(QWidget *AOwner = nullptr);
    ~TInfoRichViewEditCommentFrame() override;

    void SetDataSource(TDataSet *ADataSource) override;
    void SetDataField(const QString &AFieldName) override;

    TkqDBRichViewEditFrame *edtComment;

protected:
    void ReadOnlyChanged() override;

private:
    // The editor takes input only while the list has a current record: typing into the pane of an
    // empty list would otherwise make a row the list does not hold.
    void UpdateReadOnly();

    TDataSet *FDataSource = nullptr;
    TConnection FDataLink;
};

// The same editor with its advanced toolbar (tables, faces) switched on.
class TInfoAdvancedRichViewEditCommentFrame : public TInfoRichViewEditCommentFrame
{
    Q_OBJECT
public:
    explicit TInfoAdvancedRichViewEditCommentFrame(QWidget *AOwner = nullptr);
};

// The comment as plain text in a memo. A column the data set lacks leaves the memo empty and
// read-only until a data set that has it is given.
class TInfoMemoCommentFrame : public TInfoCommentFrame
{
    Q_OBJECT
public:
    explicit TInfoMemoCommentFrame(QWidget *AOwner = nullptr);
    ~TInfoMemoCommentFrame() override;

    void SetDataSource(TDataSet *ADataSource) override;
    void SetDataField(const QString &AFieldName) override;

    TDataSet *GetDataSource() const
    {
        return FDataSource;
    }
    QString GetDataField() const
    {
        return FDataField;
    }

    QPlainTextEdit *mmComment;

protected:
    void ReadOnlyChanged() override;

private:
    void Rebind();
    void UpdateReadOnly();

    TDataSet *FDataSource = nullptr;
    TConnection FDataLink;
    QString FDataField;
    QPointer<TDataBinding> FBinding;
};
