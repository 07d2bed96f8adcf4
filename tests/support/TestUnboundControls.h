#pragma once

#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// A control of an edit window that no data binding follows (a reminder box, a recurrence, an
// attachment list): how it is changed in the window and elsewhere (another object of the stored
// record, as the reminder window and the list pages save), what it shows, the column the file keeps
// it in (an SQL expression over the record's table) with its value after each change, and the name
// the save question gives it.
template <class TForm, class TRecord> struct TUnboundControl
{
    QString Caption;
    QString Column;
    std::function<void(TForm *, TScriptedDialogService *)> ChangeHere;
    std::function<void(TRecord *)> ChangeElsewhere;
    std::function<QString(TForm *)> Shown;
    QString Here;
    QString Elsewhere;
};

namespace KqTest
{
// The rows of a table over AControls: each changed elsewhere only, here only, and in both places
// (here first) answered 是 and 否; the columns control, here, elsewhere and answer.
template <class TControl> void AddUnboundControlRows(const QList<TControl> &AControls)
{
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("here");
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<int>("answer");
    for (int i = 0; i < AControls.size(); ++i)
    {
        const QByteArray name = AControls.at(i).Caption.toUtf8() + ' ' + QByteArray::number(i);
        QTest::addRow("%s, elsewhere", name.constData()) << i << false << true << 0;
        QTest::addRow("%s, here", name.constData()) << i << true << false << 0;
        QTest::addRow("%s, both, 是", name.constData()) << i << true << true << int(QMessageBox::Yes);
        QTest::addRow("%s, both, 否", name.constData()) << i << true << true << int(QMessageBox::No);
    }
}

// One row of such a table over the stored record AID of TForm's kind, whose subject ends in what
// the window types (a "2" added). Changed elsewhere only, the window shows what a window opened
// afresh shows; the window's save, its subject typed, asks once when both places changed the
// control, keeps this window's value unless answered 否, and shows what the file holds afterwards.
// AStored reads a column of the record.
template <class TForm, class TRecord>
void CheckUnboundControl(const TUnboundControl<TForm, TRecord> &AKind, int AID, TScriptedDialogService *ADialogs,
                         const std::function<QString(const QString &AColumn)> &AStored, bool AHere, bool AElsewhere,
                         int AAnswer)
{
    const QString before = AStored(AKind.Column);
    QVERIFY(AKind.Here != before && AKind.Elsewhere != before);
    const QString subject = AStored(QStringLiteral("C_Content"));
    auto *form = qobject_cast<TForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TRecord::ClassInfo(), MinInt, AID));
    QVERIFY(form);
    if (AHere)
        AKind.ChangeHere(form, ADialogs);
    if (AElsewhere)
    {
        auto record = TRecord::Create(AID, false);
        record->Edit();
        AKind.ChangeElsewhere(record.get());
        record->Save();
    }
    const auto freshlyShown = [&] {
        std::unique_ptr<TEditInfoBaseForm> fresh(
            TEditInfoFormClass::Of<TForm>()->Create(nullptr, {}, QVariant(), AID, MinInt));
        return AKind.Shown(qobject_cast<TForm *>(fresh.get()));
    };
    if (!AHere)
        QCOMPARE(AKind.Shown(form), freshlyShown());
    form->edtContent->end(false);
    QTest::keyClicks(form->edtContent, QStringLiteral("2"));
    if (AAnswer != 0)
        ADialogs->AnswerMessageBox(QMessageBox::StandardButton(AAnswer));
    QVERIFY(form->ValidateAndSave());
    QCOMPARE(ADialogs->MessageBoxes.size(), AAnswer != 0 ? 1 : 0);
    if (AAnswer != 0)
        QVERIFY2(ADialogs->MessageBoxes.at(0).Text.contains(QStringLiteral("“%1”").arg(AKind.Caption)),
                 qPrintable(ADialogs->MessageBoxes.at(0).Text));
    QCOMPARE(AStored(AKind.Column), AHere && AAnswer != int(QMessageBox::No) ? AKind.Here : AKind.Elsewhere);
    QCOMPARE(AStored(QStringLiteral("C_Content")), subject + QLatin1Char('2'));
    QCOMPARE(AKind.Shown(form), freshlyShown());
}
} // namespace KqTest
