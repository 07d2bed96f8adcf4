#include "calendar-ui/eventedit/EventTaskEditParts.h"

#include "foundation/app/kqCommandGuard.h"
#include "model/events/EventTaskUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

QComboBox *TEventTaskEditParts::CreateTimeCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QStringList times;
    TEventTaskUtils::FillHalfHourTimes(times);
    combo->addItems(times);
    combo->setMinimumContentsLength(5);
    return combo;
}

QComboBox *TEventTaskEditParts::CreateAmountCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // One to five digits: the amount of the chosen unit.
    combo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,5}")), combo));
    combo->setMinimumContentsLength(5);
    return combo;
}

void TEventTaskEditParts::ConnectCommit(QComboBox *ACombo, QObject *AContext, const std::function<void()> &AHandler)
{
    ConnectCommand(ACombo, &QComboBox::activated, AContext, AHandler);
    ConnectCommand(ACombo->lineEdit(), &QLineEdit::editingFinished, AContext, AHandler);
}

void TEventTaskEditParts::FillAmounts(QComboBox *AAmount, int AUnit)
{
    QStringList presets;
    TEventTaskUtils::FillAmountItems(presets, AUnit, true);
    // 0 is always offered: a reminder at the moment itself.
    if (!presets.contains(QStringLiteral("0")))
        presets.prepend(QStringLiteral("0"));
    const QString text = AAmount->currentText();
    AAmount->clear();
    AAmount->addItems(presets);
    AAmount->setCurrentText(text);
}

qint64 TEventTaskEditParts::ReadMinutes(QComboBox *AAmount, QComboBox *AUnit)
{
    bool ok = false;
    const qint64 amount = AAmount->currentText().trimmed().toLongLong(&ok);
    const int unit = AUnit->currentIndex() >= 0 ? AUnit->currentData().toInt() : tuMinute;
    return ok && amount >= 0 ? TEventTaskUtils::AmountToMinutes(unit, amount) : 0;
}

void TEventTaskEditParts::ShowMinutes(qint64 AMinutes, QComboBox *AAmount, QComboBox *AUnit)
{
    qint64 amount = 0;
    int unit = tuMinute;
    TEventTaskUtils::MinutesToAmountAndUnit(qMax<qint64>(0, AMinutes), amount, unit);
    const int index = AUnit->findData(unit);
    AUnit->setCurrentIndex(index >= 0 ? index : 0);
    FillAmounts(AAmount, unit);
    const int amountIndex = AAmount->findText(QString::number(amount));
    if (amountIndex >= 0)
        AAmount->setCurrentIndex(amountIndex);
    AAmount->setCurrentText(QString::number(amount));
}

void TEventTaskEditParts::UnitChanged(QComboBox *AAmount, QComboBox *AUnit)
{
    const int unit = AUnit->currentData().toInt();
    FillAmounts(AAmount, unit);
    AAmount->setCurrentText(QString::number(TEventTaskUtils::GetDefaultAmountOfUnit(unit)));
}

void TEventTaskEditParts::SetTimeText(QComboBox *ACombo, const QString &AText)
{
    const int index = ACombo->findText(AText);
    if (index >= 0)
        ACombo->setCurrentIndex(index);
    ACombo->setCurrentText(AText);
}
