#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QFrame;
class QLineEdit;
class QWidget;
class TDomainClass;

// Renames the labels of events or tasks on a page of the options dialog: one name box beside a
// colour swatch per label, in the order of the label types, the "no label" row left out. Colours
// are shown, not edited. A file whose label table holds fewer rows than the page has boxes leaves
// the boxes without a label hidden; rows beyond the boxes are not shown and stay as they are.
class TEventTaskLabelOptionsController : public QObject
{
    Q_OBJECT
public:
    // The page calls LoadLabels once the controller exists.
    TEventTaskLabelOptionsController(const QList<QFrame *> &ASwatches, const QList<QLineEdit *> &ABoxes,
                                     QObject *AParent = nullptr);

    virtual const TDomainClass *GetLabelClass() const = 0;
    virtual int GetNoLabelID() const
    {
        return 1;
    }
    virtual bool IsNameEditable(int ALabelType) const = 0;

    void LoadLabels();
    // Checks the boxes the user changed: a name may be neither empty nor the name of another
    // label (letter case ignored). On failure AShowPage brings the page to the front, the message
    // shows, the box is focused with its text selected and the check ends with a silent abort.
    void Validate(const std::function<void()> &AShowPage);
    // Writes the changed names in one transaction; false when nothing was changed. On an error
    // every label keeps its old name and the error passes on.
    bool SaveLabels();

    // The key of the label shown in the box; 0 for a box without a label.
    int GetLabelID(int AIndex) const;
    const QList<QLineEdit *> &Boxes() const
    {
        return FBoxes;
    }

private:
    bool IsChanged(const QLineEdit *ABox) const;

    QList<QFrame *> FSwatches;
    QList<QLineEdit *> FBoxes;
    // The names of the labels that no box shows (the "no label" row, rows beyond the boxes): a
    // new name may not take one of them either.
    QStringList FOtherNames;
};

// The event labels: the six predefined labels keep their names, the four after them are the user's.
class TEventLabelOptionsController : public TEventTaskLabelOptionsController
{
    Q_OBJECT
public:
    using TEventTaskLabelOptionsController::TEventTaskLabelOptionsController;
    const TDomainClass *GetLabelClass() const override;
    bool IsNameEditable(int ALabelType) const override;
};

// The task labels: every name may be changed.
class TTaskLabelOptionsController : public TEventTaskLabelOptionsController
{
    Q_OBJECT
public:
    using TEventTaskLabelOptionsController::TEventTaskLabelOptionsController;
    const TDomainClass *GetLabelClass() const override;
    bool IsNameEditable(int ALabelType) const override;
};
