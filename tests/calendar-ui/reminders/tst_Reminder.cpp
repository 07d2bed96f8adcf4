#include "KqTest.h"
#include "TestBusyReader.h"
#include "TestEventTimes.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/reminders/Reminder.h"
#include "calendar-ui/reminders/ReminderFrm.h"
#include "foundation/app/kqTipOfTheDayFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactMapper.h"
#include "model/events/Task.h"
#include "model/records/InfoBatchCommand.h"
#include "model/options/Options.h"
#include "platform/db/SQLiteBackgroundReader.h"
#include "platform/db/SQLiteDatabase.h"
#include "platform/system/Clock.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/SoundPlayer.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>

// The reminder service and its window on a real data file, driven by a mock clock: the service's
// timer is not waited for, each test calls its tick after moving the clock.

namespace
{
TDateTime At(int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0)
{
    return EncodeDate(2024, AMonth, ADay) + EncodeTime(AHour, AMinute, ASecond);
}

QDateTime Moment(TDateTime AValue)
{
    const QDateTime value = DateTimeToQDateTime(AValue);
    return QDateTime(value.date(), value.time());
}

QString Text(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue)
               ? QStringLiteral("-")
               : DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TDomainPtr<Qv::TEvent> NewEvent(const QString &AContent, TDateTime AStart, TDateTime AEnd, qint64 ARemindMinutes)
{
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    event->SetRemindType(rtBeforeStart);
    event->SetRemindBeforeMinutes(ARemindMinutes);
    event->SetRemindSoundFile(QString());
    return event;
}

// Every day from 1 April 2024.
void MakeDaily(Qv::TEvent *AEvent)
{
    TEventTaskRecurrence *recurrence = AEvent->GetRecurrenceInfo();
    recurrence->SetPattern(rpDaily);
    recurrence->SetDailySubPattern(dspEveryNDays);
    recurrence->SetFrequency(1);
    recurrence->SetRangeType(rrtNoEnd);
    recurrence->SetRangeStartDate(EncodeDate(2024, 4, 1));
}

int SaveTask(const QString &AContent, TDateTime AStart, TDateTime AEnd, qint64 ARemindMinutes)
{
    TDomainPtr<TTask> task = TTask::Create(MinInt, true);
    task->SetContent(AContent);
    task->SetWholeDayFlag(false);
    task->SetStartTime(AStart);
    task->SetEndTime(AEnd);
    task->SetRemindType(rtBeforeStart);
    task->SetRemindBeforeMinutes(ARemindMinutes);
    task->SetRemindSoundFile(QString());
    task->Save();
    return task->GetID();
}
} // namespace

class TestReminder : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;
    std::unique_ptr<TReminderForm> FForm;
    QString FFileName;

    TReminder *Reminder()
    {
        return TReminder::GetInstance(false);
    }
    void SetNow(TDateTime AValue)
    {
        FClock->Set(Moment(AValue));
    }
    // The timer's period elapsed at that moment.
    void TickAt(TDateTime AValue)
    {
        SetNow(AValue);
        Reminder()->TimerTick();
    }
    int IndexOf(int AKind, int AID) const
    {
        for (int i = 0; i < FForm->ItemCount(); ++i)
            if (FForm->ItemInfo(i)->Kind == AKind && FForm->ItemInfo(i)->ID == AID)
                return i;
        return -1;
    }
    // The lines shown, for failure messages.
    QString Shown() const
    {
        QStringList lines;
        for (int i = 0; i < FForm->ItemCount(); ++i)
            lines << FForm->ItemText(i, 0) + QLatin1Char('@') + Text(FForm->ItemInfo(i)->DueTime);
        return lines.join(QStringLiteral(", "));
    }
    void Select(int AKind, int AID)
    {
        const int index = IndexOf(AKind, AID);
        QVERIFY(index >= 0);
        FForm->SelectItems({index});
    }

private slots:
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterCalendarUiUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        // A player that is found but never started: recording mode lists what it would play.
        const QString players = KqTest::TempPath() + QStringLiteral("/players");
        QDir().mkpath(players);
        QFile player(players + QStringLiteral("/aplay"));
        QVERIFY(player.open(QIODevice::WriteOnly));
        player.write("#!/bin/sh\n");
        player.close();
        player.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TSoundPlayer::SetSearchPath({players});
        TSoundPlayer::SetRecording(true);
        FClock = std::make_unique<TMockClock>(Moment(At(5, 1, 9)));
        FForm = std::make_unique<TReminderForm>();
        QVERIFY(Reminder()->GetWindows().contains(FForm.get()));
    }
    void cleanupTestCase()
    {
        FForm.reset();
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        FinalizeCalendarUiUnits();
        FinalizeModelUnits();
        FClock.reset();
    }
    // Each test on a fresh file, opened at 9:00 on 1 May 2024 with the service switched on.
    void init()
    {
        SetNow(At(5, 1, 9));
        if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsOpen())
            file->Close();
        QCOMPARE(FForm->ItemCount(), 0);
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
        Reminder()->SetActive(true);
        TSoundPlayer::ClearPlayed();
    }

    void remindersFallDueAtTheirTimeNotBefore()
    {
        TDomainPtr<Qv::TEvent> single = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        single->Save();
        TDomainPtr<Qv::TEvent> series = NewEvent(QStringLiteral("晨会"), At(4, 1, 10), At(4, 1, 11), 30);
        MakeDaily(series.get());
        series->Save();
        const int taskID = SaveTask(QStringLiteral("交报告"), At(5, 1, 10, 5), At(5, 1, 12), 20);

        struct TStep
        {
            TDateTime RemindTime;
            int Kind;
            int ID;
        };
        const TStep steps[] = {{At(5, 1, 9, 15), rkEvent, single->GetID()},
                               {At(5, 1, 9, 30), rkEvent, series->GetID()},
                               {At(5, 1, 9, 45), rkTask, taskID}};
        int shown = 0;
        for (const TStep &step : steps)
        {
            // The tick at the remind time and the one a few seconds later leave it alone: the
            // tolerance waits until the time has really passed.
            TickAt(step.RemindTime);
            TickAt(step.RemindTime + 4.0 / 86400);
            QVERIFY2(FForm->ItemCount() == shown, qPrintable(Shown()));
            TickAt(step.RemindTime + 5.0 / 86400);
            QCOMPARE(FForm->ItemCount(), ++shown);
            QVERIFY(IndexOf(step.Kind, step.ID) >= 0);
        }
        QVERIFY(FForm->isVisible());
        // The series shows today's occurrence.
        const TRemindingItemInfo *occurrence = FForm->ItemInfo(IndexOf(rkEvent, series->GetID()));
        QCOMPARE(Text(occurrence->StartTime), QStringLiteral("2024-05-01 10:00"));
        QCOMPARE(Text(occurrence->DueTime), QStringLiteral("2024-05-01 10:00"));
        // Sorted by due time: the meeting at 9:30 first.
        QCOMPARE(FForm->ItemInfo(0)->ID, single->GetID());
        QCOMPARE(FForm->ItemText(0, 0), QStringLiteral("见客户"));
    }

    void snoozeBringsItemsBackAfterTheAmount()
    {
        TDomainPtr<Qv::TEvent> single = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        single->Save();
        TDomainPtr<Qv::TEvent> series = NewEvent(QStringLiteral("晨会"), At(4, 1, 10), At(4, 1, 11), 30);
        MakeDaily(series.get());
        series->Save();
        TickAt(At(5, 1, 9, 31));
        QCOMPARE(FForm->ItemCount(), 2);

        FForm->SelectItems({0, 1});
        QCOMPARE(FForm->cbPauseUnit->currentData().toInt(), tuMinute);
        QCOMPARE(FForm->cbPauseAmount->currentText(), QStringLiteral("5"));
        FForm->Snooze();
        // The saves took both off the list at once, and the window went away with them.
        QCOMPARE(FForm->ItemCount(), 0);
        QVERIFY(!FForm->isVisible());

        TickAt(At(5, 1, 9, 36));
        QCOMPARE(FForm->ItemCount(), 0);
        TickAt(At(5, 1, 9, 36, 5));
        QCOMPARE(FForm->ItemCount(), 2);
        // The snoozed series still stands for today's occurrence, not tomorrow's.
        QCOMPARE(Text(FForm->ItemInfo(IndexOf(rkEvent, series->GetID()))->StartTime),
                 QStringLiteral("2024-05-01 10:00"));
    }

    void snoozeWithoutAnAmountDoesNothing()
    {
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 20));
        FForm->SelectItems({0});
        for (const QString &amount : {QString(), QStringLiteral("0")})
        {
            FForm->cbPauseAmount->setEditText(amount);
            FForm->Snooze();
            QCOMPARE(FForm->ItemCount(), 1);
        }
    }

    // Where a preset amount begins with the typed one (10 minutes for 1), the typed one stays.
    void typedSnoozeAmountStaysAsTyped()
    {
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 20));
        FForm->SelectItems({0});
        QCOMPARE(FForm->cbPauseUnit->currentData().toInt(), tuMinute);
        QLineEdit *edit = FForm->cbPauseAmount->lineEdit();
        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_1);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(FForm->cbPauseAmount->currentText(), QStringLiteral("1"));
        FForm->Snooze();
        TickAt(At(5, 1, 9, 21, 5));
        QCOMPARE(FForm->ItemCount(), 1);
    }

    void dismissedDailyWholeDayEventStaysDismissedUntilTheNextDay()
    {
        // A lead time as long as the period: the next occurrence's reminder has passed already.
        TDomainPtr<Qv::TEvent> series = NewEvent(QStringLiteral("吃药"), At(4, 1), At(4, 2), 1440);
        series->SetWholeDayFlag(true);
        MakeDaily(series.get());
        series->Save();
        TickAt(At(5, 1, 9, 0, 5));
        QCOMPARE(FForm->ItemCount(), 1);
        QCOMPARE(FForm->ItemText(0, 1), QStringLiteral("今天"));

        FForm->SelectItems({0});
        FForm->ClearSelected();
        QCOMPARE(FForm->ItemCount(), 0);
        for (TDateTime moment : {At(5, 1, 9, 1), At(5, 1, 18), At(5, 1, 23, 59, 59)})
        {
            TickAt(moment);
            QCOMPARE(FForm->ItemCount(), 0);
        }
        TickAt(At(5, 2, 0, 0, 5));
        QCOMPARE(FForm->ItemCount(), 1);
        QCOMPARE(FForm->ItemText(0, 1), QStringLiteral("明天"));
    }

    void dismissingASingleEventClearsItsReminder()
    {
        TDomainPtr<Qv::TEvent> single = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        single->Save();
        TickAt(At(5, 1, 9, 20));
        FForm->ClearAll();
        QCOMPARE(FForm->ItemCount(), 0);
        QCOMPARE(Qv::TEvent::Create(single->GetID(), false)->GetRemindType(), rtNoRemind);
    }

    void completingATaskFromTheWindowRemovesIt()
    {
        const int taskID = SaveTask(QStringLiteral("交报告"), At(5, 1, 10), At(5, 1, 12), 120);
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 20));
        QCOMPARE(FForm->ItemCount(), 2);

        FForm->SelectItems({0, 1});
        QVERIFY(!FForm->actMarkAsCompleted->isVisible());
        Select(rkTask, taskID);
        QVERIFY(FForm->actMarkAsCompleted->isVisible());
        FForm->MarkSelectedCompleted();
        QCOMPARE(FForm->ItemCount(), 1);
        QCOMPARE(IndexOf(rkTask, taskID), -1);
        QCOMPARE(TTask::Create(taskID, false)->GetState(), tsCompleted);
        QVERIFY(Reminder()->GetTaskList()->FindRow(taskID) == nullptr);
    }

    void editElsewhereUpdatesOrRemovesTheItemAtOnce()
    {
        TDomainPtr<Qv::TEvent> single = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        single->Save();
        TickAt(At(5, 1, 9, 20));
        QCOMPARE(FForm->ItemCount(), 1);

        // Another window renames it: the line follows without a tick.
        TDomainPtr<Qv::TEvent> edited = Qv::TEvent::Create(single->GetID(), true);
        edited->Edit();
        edited->SetContent(QStringLiteral("见新客户"));
        auto *tree = FForm->findChild<QTreeWidget *>(QStringLiteral("lvReminders"));
        QSignalSpy repainted(tree->model(), &QAbstractItemModel::dataChanged);
        edited->Save();
        QCOMPARE(FForm->ItemCount(), 1);
        QCOMPARE(FForm->ItemText(0, 0), QStringLiteral("见新客户"));
        // The view is told, so that the line shows its new title at once.
        QVERIFY(!repainted.isEmpty());
        QCOMPARE(repainted.first().at(0).value<QModelIndex>().row(), 0);

        // ... then moves it to tomorrow: the reminder is no longer due and the line goes.
        edited->Edit();
        edited->SetStartTime(At(5, 2, 9, 30));
        edited->SetEndTime(At(5, 2, 10, 30));
        edited->Save();
        QCOMPARE(FForm->ItemCount(), 0);
        QVERIFY(!FForm->isVisible());

        // ... and back into the past: due again at once, shown without waiting for a tick.
        edited->Edit();
        edited->SetStartTime(At(5, 1, 9, 25));
        edited->SetEndTime(At(5, 1, 10, 25));
        edited->Save();
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());

        // Deleted: gone.
        edited->Delete();
        QCOMPARE(FForm->ItemCount(), 0);
    }

    // A contact whose birthday reminds goes into the recycle bin, on its own or with others: its
    // birthday leaves the window at once and reminds no more; restored, it reminds again.
    void aContactsBirthdayRemindsNoMoreFromTheRecycleBin_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("one contact") << false;
        QTest::newRow("several contacts") << true;
    }
    void aContactsBirthdayRemindsNoMoreFromTheRecycleBin()
    {
        QFETCH(bool, batch);
        const auto newContact = [](const QString &AName, int ADay) {
            TDomainPtr<TContact> contact = TContact::Create(MinInt, true);
            contact->SetFullName(AName);
            contact->SetBirthday(EncodeDate(1980, 5, ADay));
            contact->SetRemindBirthday(true);
            contact->Save();
            return contact->GetID();
        };
        const int first = newContact(QStringLiteral("赵一"), 3);
        const int second = newContact(QStringLiteral("赵二"), 4);
        const auto birthdayOf = [](int AContact) {
            return KqTest::QueryCount(
                QStringLiteral("SELECT C_ID FROM T_Event WHERE C_AnniversaryContactID = %1").arg(AContact));
        };
        const int firstBirthday = birthdayOf(first);
        const int secondBirthday = birthdayOf(second);
        // Silent, as the other lines here: a sound comes after the list is painted.
        for (const int id : {firstBirthday, secondBirthday})
        {
            TDomainPtr<Qv::TEvent> birthday = Qv::TEvent::Create(id, false);
            birthday->Edit();
            birthday->SetRemindSoundFile(QString());
            birthday->Save();
        }
        TickAt(At(5, 1, 9, 1));
        QVERIFY2(IndexOf(rkEvent, firstBirthday) >= 0 && IndexOf(rkEvent, secondBirthday) >= 0, qPrintable(Shown()));

        const auto move = [&](bool AIntoBin) {
            if (batch)
            {
                TInfoBatchCommand(TContact::ClassInfo(),
                                  AIntoBin ? TInfoBatchCommand::bcMoveToRecycleBin : TInfoBatchCommand::bcUndelete,
                                  {first, second})
                    .RunAll();
                return;
            }
            TDomainPtr<TContact> contact = TContact::Create(first, false);
            if (AIntoBin)
                contact->Delete();
            else
                TContactMapper().UndeleteInTransaction(contact.get());
        };
        move(true);
        QVERIFY2(IndexOf(rkEvent, firstBirthday) < 0, qPrintable(Shown()));
        QCOMPARE(IndexOf(rkEvent, secondBirthday) >= 0, !batch);
        TickAt(At(5, 1, 10));
        QVERIFY2(IndexOf(rkEvent, firstBirthday) < 0, qPrintable(Shown()));
        // Nor after the lists are read again, as the next day or the next open reads them.
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        Reminder()->SetActive(true);
        TickAt(At(5, 1, 10, 1));
        QVERIFY2(IndexOf(rkEvent, firstBirthday) < 0, qPrintable(Shown()));
        QVERIFY2(IndexOf(rkEvent, secondBirthday) >= 0 || batch, qPrintable(Shown()));

        move(false);
        TickAt(At(5, 1, 10, 2));
        QVERIFY2(IndexOf(rkEvent, firstBirthday) >= 0 && IndexOf(rkEvent, secondBirthday) >= 0, qPrintable(Shown()));
    }

    void threeItemsDueInOneScanSoundOnceAfterTheListShows()
    {
        const QString soundA = KqTest::NewTempFileName(QStringLiteral(".wav"));
        const QString soundB = KqTest::NewTempFileName(QStringLiteral(".wav"));
        for (const QString &sound : {soundA, soundB})
        {
            QFile file(sound);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        const QString missing = KqTest::NewTempFileName(QStringLiteral(".wav"));
        QList<int> ids;
        const QStringList sounds{soundA, soundB, soundA, missing};
        for (int i = 0; i < sounds.size(); ++i)
        {
            TDomainPtr<Qv::TEvent> event =
                NewEvent(QStringLiteral("事件%1").arg(i), At(5, 1, 9, 30 + i), At(5, 1, 10, 30), 15);
            event->SetRemindSoundFile(sounds[i]);
            event->Save();
            ids.append(event->GetID());
        }
        TickAt(At(5, 1, 9, 30));
        QCOMPARE(FForm->ItemCount(), 4);
        QVERIFY(FForm->isVisible());
        // Nothing sounded inside the update: the sounds come after the list has been painted.
        QVERIFY(TSoundPlayer::Played().isEmpty());
        QCOMPARE(FForm->SelectedIndexes().size(), 1);
        QCOMPARE(FForm->ItemInfo(FForm->SelectedIndexes().first())->ID, ids.last());
        QTRY_COMPARE(TSoundPlayer::Played(), (QStringList{soundA, soundB}));
        QVERIFY(FForm->grab().save(KqTest::ShotPath(QStringLiteral("reminder-window.png"))));
        // A later scan sounds nothing again.
        TSoundPlayer::ClearPlayed();
        TickAt(At(5, 1, 9, 31));
        QCoreApplication::processEvents();
        QVERIFY(TSoundPlayer::Played().isEmpty());
    }

    // Different sounds of one scan sound one after the other, never over each other, and the
    // window is not held up meanwhile; a reminder due while they sound waits for its turn.
    void soundsOfOneScanPlayOneAfterTheOther()
    {
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-sounds"));
        QVERIFY(QDir().mkpath(folder));
        const QString log = folder + QStringLiteral("/log");
        {
            // A player that takes a moment, writing down when it starts and ends.
            QFile player(folder + QStringLiteral("/aplay"));
            QVERIFY(player.open(QIODevice::WriteOnly));
            player.write(QStringLiteral("#!/bin/sh\necho \"start $(basename \"$1\")\" >> '%1'\nsleep 0.2\n"
                                        "echo \"end $(basename \"$1\")\" >> '%1'\n")
                             .arg(log)
                             .toUtf8());
            player.close();
            player.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QStringList sounds;
        for (const QString &name : {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")})
        {
            sounds << folder + QLatin1Char('/') + name;
            QFile file(sounds.constLast());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        const QStringList searchPath{KqTest::TempPath() + QStringLiteral("/players")};
        TSoundPlayer::SetSearchPath({folder});
        TSoundPlayer::SetRecording(false);
        const TScopeExit restore([&] {
            TSoundPlayer::SetRecording(true);
            TSoundPlayer::SetSearchPath(searchPath);
        });
        for (int i = 0; i < 2; ++i)
        {
            TDomainPtr<Qv::TEvent> event =
                NewEvent(QStringLiteral("事件%1").arg(i), At(5, 1, 9, 30 + i), At(5, 1, 10, 30), 15);
            event->SetRemindSoundFile(sounds[i]);
            event->Save();
        }
        const auto played = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       : QStringList();
        };
        TickAt(At(5, 1, 9, 30));
        QCOMPARE(FForm->ItemCount(), 2);
        QTRY_VERIFY(played().contains(QStringLiteral("start a.wav")));
        QVERIFY(FForm->isVisible());
        // Saved while the first sounds and due at once: it sounds after the two of the scan.
        TDomainPtr<Qv::TEvent> late = NewEvent(QStringLiteral("迟到的事件"), At(5, 1, 9, 40), At(5, 1, 10, 30), 15);
        late->SetRemindSoundFile(sounds[2]);
        late->Save();
        QCOMPARE(FForm->ItemCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(played().size(), 6, 20000);
        QCOMPARE(played(),
                 (QStringList{"start a.wav", "end a.wav", "start b.wav", "end b.wav", "start c.wav", "end c.wav"}));
        QTRY_VERIFY(!TSoundPlayer::PlayingInTurn());
    }

    void reminderDueWhileClosedShowsAtTheFirstScan()
    {
        NewEvent(QStringLiteral("昨天的约会"), At(4, 30, 20), At(4, 30, 21), 15)->Save();
        TickAt(At(5, 1, 9, 0, 5));
        QCOMPARE(FForm->ItemCount(), 1);
        TQvDBFileBase::GetInstance()->Close();
        QCOMPARE(FForm->ItemCount(), 0);
        QVERIFY(!FForm->isVisible());

        SetNow(At(5, 2, 8));
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        // Opened, the service is off until the main window switches it on; then it scans at once.
        QCOMPARE(FForm->ItemCount(), 0);
        Reminder()->SetActive(true);
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->ItemText(0, 1).startsWith(QStringLiteral("已过期 ")));
    }

    // A file with a key (whose rows can be read in the background): one of usual size is read at
    // once; the rows of a large one come later, without the records saved meanwhile going
    // missing, and the service is idle until they are there.
    void dueRowsReadInTheBackground()
    {
        TQvDBFileBase *file = TQvDBFileBase::GetInstance();
        file->Close();
        const QString keyed = KqTest::NewTempFileName();
        file->NewFile(keyed, QStringLiteral("pw'1"));
        Reminder()->SetActive(true);
        NewEvent(QStringLiteral("早会"), At(5, 1, 8), At(5, 1, 8, 30), 15)->Save();
        TSQLiteBackgroundReader::SetEnabled(true);
        const TScopeExit off([] { TSQLiteBackgroundReader::SetEnabled(false); });

        Reminder()->Rebuild();
        QVERIFY(!Reminder()->IsRebuilding());
        QCOMPARE(FForm->ItemCount(), 1);

        // As large; both reader threads are busy with other reads: the rows come later.
        const qint64 large = TReminder::LargeFileRows;
        TReminder::LargeFileRows = 1;
        const TScopeExit usual([large] { TReminder::LargeFileRows = large; });
        TBusyReader busy(dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->BackgroundReader());
        Reminder()->Rebuild();
        QVERIFY(Reminder()->IsRebuilding());
        // The lines shown stay until the new lists replace them.
        QCOMPARE(FForm->ItemCount(), 1);
        NewEvent(QStringLiteral("午餐"), At(5, 1, 8, 40), At(5, 1, 9, 30), 15)->Save();
        busy.Release();
        QTRY_VERIFY(!Reminder()->IsBusy());
        QCOMPARE(FForm->ItemCount(), 2);
        QCOMPARE(FForm->ItemText(1, 0), QStringLiteral("午餐"));

        // Closed while the rows are read, the file leaves nothing behind.
        busy.Occupy();
        Reminder()->Rebuild();
        QVERIFY(Reminder()->IsRebuilding());
        busy.Release();
        file->Close();
        QVERIFY(!Reminder()->IsRebuilding());
        QTest::qWait(50);
        QCOMPARE(FForm->ItemCount(), 0);
    }

    // A large file's rows are read a part of the table at a time, each part's rows dropped once gone
    // through: the rows kept are those a read of the whole table keeps (past-due events with a
    // pending reminder, series, unfinished tasks), whatever part they came in, and a record the
    // model reported on while a later part was still being read is listed as reported.
    void dueRowsReadInParts()
    {
        TQvDBFileBase *file = TQvDBFileBase::GetInstance();
        file->Close();
        file->NewFile(KqTest::NewTempFileName(), QStringLiteral("pw1"));
        Reminder()->SetActive(true);
        TkqConnectionBase *connection = file->GetConnection();
        connection->BeginTrans();
        QList<int> due;
        for (int i = 0; i < 30; ++i)
        {
            TDomainPtr<Qv::TEvent> event = NewEvent(QStringLiteral("会议%1").arg(i), At(5, 1, 8), At(5, 1, 9), 15);
            event->Save();
            due << event->GetID();
        }
        TDomainPtr<Qv::TEvent> dismissed = NewEvent(QStringLiteral("已清除"), At(4, 1, 8), At(4, 1, 9), 15);
        dismissed->Save();
        TEventTaskBase::ClearReminder(Qv::TEvent::ClassInfo(), dismissed->GetID());
        TDomainPtr<Qv::TEvent> silent = NewEvent(QStringLiteral("不提醒"), At(4, 1, 8), At(4, 1, 9), 15);
        silent->SetRemindType(rtNoRemind);
        silent->Save();
        TDomainPtr<Qv::TEvent> later = NewEvent(QStringLiteral("下个月"), At(6, 1, 8), At(6, 1, 9), 15);
        later->Save();
        TDomainPtr<Qv::TEvent> daily = NewEvent(QStringLiteral("每天"), At(4, 1, 10), At(4, 1, 11), 10);
        MakeDaily(daily.get());
        daily->Save();
        const int openTask = SaveTask(QStringLiteral("写报告"), At(5, 1, 8), At(5, 1, 17), 30);
        const int doneTask = SaveTask(QStringLiteral("已完成"), At(5, 1, 8), At(5, 1, 17), 30);
        TDomainPtr<TTask> done = TTask::Create(doneTask, true);
        done->SetState(tsCompleted);
        done->Save();
        connection->CommitTrans();
        SetNow(At(5, 1, 12));

        const auto ids = [](const TRemindEventTaskDataSetBase &AList) {
            QList<int> result;
            for (const TRemindRow &row : AList.GetRows())
                result << row.ID;
            std::sort(result.begin(), result.end());
            return result;
        };
        QList<int> expected = due;
        expected << daily->GetID();
        std::sort(expected.begin(), expected.end());
        TRemindRow seriesWhole;
        {
            TRemindEventDataSet whole(Reminder());
            whole.Open(At(5, 2, 12));
            QCOMPARE(ids(whole), expected);
            seriesWhole = *whole.FindRow(daily->GetID());
        }

        TSQLiteBackgroundReader::SetEnabled(true);
        const TScopeExit off([] { TSQLiteBackgroundReader::SetEnabled(false); });
        const qint64 partRows = TRemindEventTaskDataSetBase::ReadPartRows;
        TRemindEventTaskDataSetBase::ReadPartRows = 8;
        const TScopeExit usualParts([partRows] { TRemindEventTaskDataSetBase::ReadPartRows = partRows; });
        {
            // The next part waits behind other reads: the list waits for it, and goes on when told.
            TRemindEventDataSet list(Reminder());
            int partsRead = 0;
            IkqPendingRowsPtr first = list.StartReading(At(5, 2, 12), [&partsRead] { ++partsRead; });
            QTRY_VERIFY(first->IsDone());
            TBusyReader busy(dynamic_cast<TkqSQLiteConnection *>(connection)->BackgroundReader());
            list.BeginFill(At(5, 2, 12), *first);
            QVERIFY(!list.FillSome(QDeadlineTimer(5000)));
            QVERIFY(list.IsWaitingForRows());
            QVERIFY(list.GetRows().size() <= 8);
            // Records of later parts change meanwhile.
            auto edited = Qv::TEvent::Create(due.last(), true);
            edited->SetContent(QStringLiteral("改过的会议"));
            edited->Save();
            Qv::TEvent::Create(due.at(20), false)->Delete();
            const int before = partsRead;
            busy.Release();
            QTRY_VERIFY(partsRead > before);
            QVERIFY(!list.IsWaitingForRows());
            QVERIFY(list.FillSome(QDeadlineTimer(QDeadlineTimer::Forever)));
            QList<int> left = expected;
            left.removeOne(due.at(20));
            QCOMPARE(ids(list), left);
            QCOMPARE(list.FindRow(due.last())->Content, QStringLiteral("改过的会议"));
            const TRemindRow *series = list.FindRow(daily->GetID());
            QCOMPARE(Text(series->StartTime), Text(seriesWhole.StartTime));
            QCOMPARE(Text(series->NextRemindTime), Text(seriesWhole.NextRemindTime));
        }

        // The service itself, as on a large file: every part comes to the window.
        const qint64 large = TReminder::LargeFileRows;
        TReminder::LargeFileRows = 1;
        const TScopeExit usual([large] { TReminder::LargeFileRows = large; });
        Reminder()->Rebuild();
        QTRY_VERIFY(!Reminder()->IsBusy());
        // The due events left and the unfinished task; the series is listed for its next
        // occurrence, tomorrow's.
        QVERIFY2(FForm->ItemCount() == 29 + 1, qPrintable(Shown()));
        QVERIFY(IndexOf(rkTask, openTask) >= 0);
        QCOMPARE(IndexOf(rkTask, doneTask), -1);
        QCOMPARE(IndexOf(rkEvent, due.at(20)), -1);
        QCOMPARE(Text(Reminder()->GetEventList()->FindRow(daily->GetID())->StartTime), Text(At(5, 2, 10)));
        QCOMPARE(FForm->ItemText(IndexOf(rkEvent, due.last()), 0), QStringLiteral("改过的会议"));
    }

    // A list filled in slices: a record edited or deleted between slices, before its row was gone
    // through, is listed as the model reported it, not as its row was read.
    void listFilledInSlicesKeepsWhatTheModelReported()
    {
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        connection->BeginTrans();
        QList<int> ids;
        for (int i = 0; i < 200; ++i)
        {
            TDomainPtr<Qv::TEvent> event = NewEvent(QStringLiteral("会议%1").arg(i), At(5, 1, 8), At(5, 1, 9), 15);
            event->SetRemindSoundFile(QStringLiteral("/usr/share/sounds/提醒.wav"));
            event->Save();
            ids << event->GetID();
        }
        connection->CommitTrans();
        TRemindEventDataSet list(Reminder());
        IkqPendingRowsPtr rows = list.StartReading(At(5, 2, 9), {});
        list.BeginFill(At(5, 2, 9), *rows);
        QVERIFY(!list.FillSome(QDeadlineTimer(0)));
        QVERIFY(list.GetRows().size() < 200);
        auto edited = Qv::TEvent::Create(ids.last(), true);
        edited->SetContent(QStringLiteral("改过的会议"));
        edited->Save();
        Qv::TEvent::Create(ids.at(198), false)->Delete();
        QVERIFY(list.FillSome(QDeadlineTimer(QDeadlineTimer::Forever)));
        QCOMPARE(int(list.GetRows().size()), 199);
        QVERIFY(list.FindRow(ids.at(198)) == nullptr);
        QCOMPARE(list.FindRow(ids.last())->Content, QStringLiteral("改过的会议"));
        QCOMPARE(list.FindRow(ids.first())->Content, QStringLiteral("会议0"));
        // The rows that name the same sound share one copy of its name.
        const QString &sound = list.FindRow(ids.at(0))->SoundFile;
        QVERIFY(!sound.isEmpty());
        QCOMPARE(list.FindRow(ids.at(100))->SoundFile, sound);
        QVERIFY(list.FindRow(ids.at(100))->SoundFile.constData() == sound.constData());
    }

    // A reminder that falls due while the user answers a dialog comes up at once, with its sound,
    // above the dialog and open to the user's clicks (a window the dialog's modality blocked would
    // drop them); into a menu the user is in it does not come: it waits until the menu is gone.
    void windowComesOverADialogAndWaitsForAMenu()
    {
        const QString sound = KqTest::NewTempFileName(QStringLiteral(".wav"));
        {
            QFile file(sound);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        TDomainPtr<Qv::TEvent> due = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        due->SetRemindSoundFile(sound);
        due->Save();
        QVERIFY(!FForm->isVisible());
        QDialog dialog;
        dialog.setModal(true);
        dialog.resize(300, 200);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        TickAt(At(5, 1, 9, 16));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());
        QVERIFY(FForm->windowHandle()->transientParent() == dialog.windowHandle());
        QTRY_COMPARE(TSoundPlayer::Played(), QStringList{sound});
        QVERIFY(dialog.isVisible());
        // A click through the window system: 关闭 closes the window while the dialog stays.
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        const QPoint closeAt = FForm->btnClose->mapTo(FForm.get(), FForm->btnClose->rect().center());
        QTest::mouseClick(FForm->windowHandle(), Qt::LeftButton, Qt::NoModifier, closeAt);
        QTRY_VERIFY(!FForm->isVisible());
        QVERIFY(dialog.isVisible());
        dialog.close();

        QMenu menu;
        menu.addAction(QStringLiteral("x"));
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
        NewEvent(QStringLiteral("回电话"), At(5, 1, 9, 40), At(5, 1, 10), 15)->Save();
        TickAt(At(5, 1, 9, 26));
        QCOMPARE(FForm->ItemCount(), 2);
        QTest::qWait(400);
        QVERIFY(!FForm->isVisible());
        QVERIFY(menu.isVisible());
        menu.close();
        QTRY_VERIFY(FForm->isVisible());
        // Without a dialog it stands alone.
        QVERIFY(FForm->windowHandle()->transientParent() == nullptr);
    }

    // A reminder that falls due while the tip of the day is up (as it is after a start) comes up
    // behind the tip, which stays in front with the keyboard.
    void aReminderLeavesTheTipOfTheDayInFront()
    {
        TTipOfTheDayForm *tip = TTipOfTheDayForm::ShowTipOfTheDay(KqTest::NewTempFileName(QStringLiteral(".txt")),
                                                                  TOptions::GetInstance(), nullptr);
        const auto closeTip = qScopeGuard([tip] { tip->close(); });
        QVERIFY(QTest::qWaitForWindowActive(tip));
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 16));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());
        QTest::qWait(200);
        QCOMPARE(QApplication::activeWindow(), tip);
    }

    // Escape closes the window as 关闭 does, from the list and from the snooze amount alike; the
    // reminders stay listed.
    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("list") << "lvReminders";
        QTest::newRow("snooze amount") << "cbPauseAmount";
    }
    void escapeClosesTheWindow()
    {
        QFETCH(QString, control);
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 16));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());
        QWidget *target = FForm->findChild<QWidget *>(control);
        QVERIFY(target);
        if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!FForm->isVisible());
        QCOMPARE(FForm->ItemCount(), 1);
    }

    // The window closed on its lines stays closed when the same file opens again with them (after
    // a new password or a Save As, which close and reopen it): they are listed quietly. A line
    // that falls due anew brings it back, and so does a line snoozed that comes back.
    void linesClosedOnDoNotBringTheWindowBackAfterAReopen()
    {
        TDomainPtr<Qv::TEvent> meeting = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        meeting->Save();
        TickAt(At(5, 1, 9, 16));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());
        FForm->actClose->trigger();
        QVERIFY(!FForm->isVisible());
        TSoundPlayer::ClearPlayed();

        for (int reopen = 0; reopen < 2; ++reopen)
        {
            TQvDBFileBase::GetInstance()->Close();
            QCOMPARE(FForm->ItemCount(), 0);
            TQvDBFileBase::GetInstance()->Open(FFileName, QString());
            // As the main window tells it when the file reopens.
            FForm->KeepClosedLines();
            Reminder()->SetActive(true);
            TickAt(At(5, 1, 9, 17 + reopen));
            QCOMPARE(FForm->ItemCount(), 1);
            QVERIFY(!FForm->isVisible());
        }

        // Another file opened (the same, not told as reopened) shows them again.
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        Reminder()->SetActive(true);
        TickAt(At(5, 1, 9, 19));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->isVisible());

        FForm->actClose->trigger();
        NewEvent(QStringLiteral("午饭"), At(5, 1, 9, 40), At(5, 1, 10, 30), 20)->Save();
        TickAt(At(5, 1, 9, 21));
        QCOMPARE(FForm->ItemCount(), 2);
        QVERIFY(FForm->isVisible());

        // Closed again, and one line snoozed meanwhile: back after its time, it shows the window.
        FForm->actClose->trigger();
        Select(rkEvent, meeting->GetID());
        FForm->cbPauseAmount->setCurrentText(QStringLiteral("5"));
        FForm->Snooze();
        QCOMPARE(FForm->ItemCount(), 1);
        TickAt(At(5, 1, 9, 27));
        QCOMPARE(FForm->ItemCount(), 2);
        QVERIFY(FForm->isVisible());
    }

    // A file opened after many reminders fell due: the lists are made from the rows read at once,
    // not by reading each record again with its contacts, folders, categories and attachments; a
    // series still gets its own copy to step through.
    void manyDueRemindersAreListedFromTheRowsRead()
    {
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        Reminder()->SetActive(false);
        connection->BeginTrans();
        constexpr int count = 300;
        for (int i = 0; i < count; ++i)
            NewEvent(QStringLiteral("会议%1").arg(count - i), At(4, 20, 8) - i / 1440.0, At(4, 20, 9), 15)->Save();
        TDomainPtr<Qv::TEvent> daily = NewEvent(QStringLiteral("每天"), At(4, 1, 10), At(4, 1, 11), 10);
        MakeDaily(daily.get());
        daily->Save();
        connection->CommitTrans();

        QStringList statements;
        bool waitCursorAtBegin = false;
        TSQLiteDatabase *database = dynamic_cast<TkqSQLiteConnection *>(connection)->Database();
        database->SetTraceCallback([&statements, &waitCursorAtBegin](const QString &ASQL) {
            statements << ASQL;
            if (ASQL == QStringLiteral("BEGIN"))
                waitCursorAtBegin =
                    QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        const auto untrace = qScopeGuard([database] { database->SetTraceCallback({}); });
        SetNow(At(5, 1, 9, 55)); // today's occurrence of the series reminds at 9:50
        Reminder()->Rebuild();   // as when the file is opened
        Reminder()->SetActive(true);
        QVERIFY2(statements.size() < 40, qPrintable(QString::number(statements.size())));
        QCOMPARE(FForm->ItemCount(), count + 1);
        QCOMPARE(FForm->ItemText(0, 0), QStringLiteral("会议1")); // the earliest due first
        QCOMPARE(FForm->ItemText(count - 1, 0), QStringLiteral("会议%1").arg(count));
        QVERIFY(IndexOf(1, daily->GetID()) >= 0);

        // A tick later every line's due text follows the clock, told to the view as one repaint,
        // not line by line (with thousands of lines, each one made the view search them all).
        auto *tree = FForm->findChild<QTreeWidget *>(QStringLiteral("lvReminders"));
        QVERIFY(tree != nullptr);
        int lineChanges = 0;
        const QMetaObject::Connection counting =
            connect(tree->model(), &QAbstractItemModel::dataChanged, this, [&lineChanges] { ++lineChanges; });
        TickAt(At(5, 1, 12, 0));
        disconnect(counting);
        QVERIFY2(lineChanges < 10, qPrintable(QString::number(lineChanges)));
        for (int i : {0, count / 2, count})
            QCOMPARE(FForm->ItemText(i, 1),
                     TReminderForm::GetDueText(false, FForm->ItemInfo(i)->DueTime, At(5, 1, 12, 0)));
        QVERIFY(FForm->ItemText(0, 1).startsWith(QStringLiteral("已过期 ")));

        // The window finds each line again: an edit elsewhere moves one, a delete takes one away.
        auto edited = Qv::TEvent::Create(daily->GetID() - 1, true);
        edited->SetContent(QStringLiteral("改过的会议"));
        edited->Save();
        QCOMPARE(FForm->ItemText(IndexOf(1, edited->GetID()), 0), QStringLiteral("改过的会议"));
        Qv::TEvent::Create(daily->GetID() - 2, false)->Delete();
        QCOMPARE(FForm->ItemCount(), count);
        QCOMPARE(IndexOf(1, daily->GetID() - 2), -1);

        // 全部清除 writes every dismissal in one transaction (one each made it wait for the disk
        // per line), under the wait cursor, and leaves nothing due.
        statements.clear();
        FForm->ClearAll();
        QCOMPARE(statements.count(QStringLiteral("BEGIN")), 1);
        QVERIFY(waitCursorAtBegin);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(FForm->ItemCount(), 0);
        QVERIFY(!FForm->isVisible());
        const std::vector<TRemindRow> &rows = Reminder()->GetEventList()->GetRows();
        QVERIFY(std::none_of(rows.begin(), rows.end(), [](const TRemindRow &ARow) {
            return TRemindEventTaskDataSetBase::IsDue(ARow, NowDateTime());
        }));
    }

    void switchedOffServiceRaisesNothingNew()
    {
        NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        Reminder()->SetActive(false);
        TickAt(At(5, 1, 9, 20));
        QCOMPARE(FForm->ItemCount(), 0);
        Reminder()->SetActive(true);
        QCOMPARE(FForm->ItemCount(), 1);
    }

    void aDayLaterTheListsAreRebuilt()
    {
        TickAt(At(5, 1, 9, 1));
        const TDateTime firstRebuild = Reminder()->GetNextRebuildTime();
        QCOMPARE(Text(firstRebuild), QStringLiteral("2024-05-02 09:00"));
        // Beyond the day, so not in today's lists; then moved closer behind the service's back (no
        // notification): only the next day's rebuild finds it.
        NewEvent(QStringLiteral("后天"), At(5, 3, 9), At(5, 3, 10), 30)->Save();
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        connection->ExecSQL(
            QStringLiteral("UPDATE T_Event SET C_NextRemindTime = %1").arg(connection->DateTimeToSQL(At(5, 2, 9, 5))));
        TickAt(At(5, 2, 8, 59));
        QCOMPARE(FForm->ItemCount(), 0);
        TickAt(At(5, 2, 9, 10));
        QVERIFY(Reminder()->GetNextRebuildTime() > firstRebuild);
        QCOMPARE(FForm->ItemCount(), 1);
    }

    void changedOccurrenceLendsItsValuesAndKey()
    {
        // The series itself does not remind; one changed occurrence does.
        TDomainPtr<Qv::TEvent> series = NewEvent(QStringLiteral("晨会"), At(4, 1, 10), At(4, 1, 11), 30);
        series->SetRemindType(rtNoRemind);
        MakeDaily(series.get());
        TEventItem *item = series->GetOrCreateSpecialItem(At(5, 1, 10));
        item->SetContent(QStringLiteral("晨会（改在会议室）"));
        item->SetRemindType(rtBeforeStart);
        item->SetRemindBeforeMinutes(60);
        series->Save();
        TickAt(At(5, 1, 9, 0, 5));
        QCOMPARE(FForm->ItemCount(), 1);
        const TRemindingItemInfo *info = FForm->ItemInfo(0);
        QVERIFY(info->OccurrenceID != MinInt);
        QCOMPARE(FForm->ItemText(0, 0), QStringLiteral("晨会（改在会议室）"));

        // Its reminder cleared from the window: the line goes, and the series has none.
        FForm->SelectItems({0});
        FForm->ClearSelected();
        QCOMPARE(FForm->ItemCount(), 0);
        TickAt(At(5, 1, 9, 50));
        QCOMPARE(FForm->ItemCount(), 0);
    }

    void clearedChangedOccurrenceHandsOverToTheNextOne()
    {
        TDomainPtr<Qv::TEvent> series = NewEvent(QStringLiteral("晨会"), At(4, 1, 10), At(4, 1, 11), 30);
        MakeDaily(series.get());
        series->GetOrCreateSpecialItem(At(5, 1, 10))->SetContent(QStringLiteral("晨会（改在会议室）"));
        series->Save();
        TickAt(At(5, 1, 9, 30, 5));
        QCOMPARE(FForm->ItemCount(), 1);
        QVERIFY(FForm->ItemInfo(0)->OccurrenceID != MinInt);
        QCOMPARE(FForm->ItemText(0, 0), QStringLiteral("晨会（改在会议室）"));

        FForm->SelectItems({0});
        FForm->ClearSelected();
        QCOMPARE(FForm->ItemCount(), 0);
        // The row moved on to tomorrow's plain occurrence at once, without the changed one's key.
        const TRemindRow *row = Reminder()->GetEventList()->FindRow(series->GetID());
        QVERIFY(row != nullptr);
        QCOMPARE(row->OccurrenceID, MinInt);
        QCOMPARE(Text(row->StartTime), QStringLiteral("2024-05-02 10:00"));
        QCOMPARE(Text(row->NextRemindTime), QStringLiteral("2024-05-02 09:30"));
        QCOMPARE(row->Content, QStringLiteral("晨会"));
    }

    void dueTimeOfRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("remindType");
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<TDateTime>("end");
        QTest::addColumn<QString>("due");
        QTest::newRow("event before the start")
            << rkEvent << rtBeforeStart << At(5, 1, 9) << At(5, 1, 10) << "2024-05-01 09:00";
        QTest::newRow("event before the end")
            << rkEvent << rtBeforeEnd << At(5, 1, 9) << At(5, 1, 10) << "2024-05-01 10:00";
        QTest::newRow("event before the end of whole days")
            << rkEvent << rtBeforeEnd << At(5, 1) << At(5, 3) << "2024-05-02 00:00";
        // A task's due date is the day it names, as its list and window show it.
        QTest::newRow("task due on a date") << rkTask << rtBeforeEnd << At(5, 1) << At(5, 3) << "2024-05-03 00:00";
        // Whatever it reminds before, a task shows when it is due.
        QTest::newRow("task before the start")
            << rkTask << rtBeforeStart << At(5, 1, 9) << At(5, 1, 18) << "2024-05-01 18:00";
        QTest::newRow("task without due time")
            << rkTask << rtBeforeEnd << At(5, 1, 9) << NullDateTime << "2024-05-01 09:00";
        QTest::newRow("task without start")
            << rkTask << rtBeforeStart << NullDateTime << At(5, 1, 10) << "2024-05-01 10:00";
        QTest::newRow("task with neither")
            << rkTask << rtSpecialTime << NullDateTime << NullDateTime << "2024-04-30 08:00";
    }
    void dueTimeOfRows()
    {
        QFETCH(int, kind);
        QFETCH(int, remindType);
        QFETCH(TDateTime, start);
        QFETCH(TDateTime, end);
        QFETCH(QString, due);
        TRemindRow row;
        row.RemindType = remindType;
        row.StartTime = start;
        row.EndTime = end;
        row.NextRemindTime = At(4, 30, 8);
        QCOMPARE(Text(TRemindEventTaskDataSetBase::GetDueTime(kind, row)), due);
    }

    void dueTexts_data()
    {
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<TDateTime>("due");
        QTest::addColumn<QString>("text");
        QTest::newRow("overdue by hours and minutes") << false << At(5, 1, 6, 30) << "已过期 2小时30分钟";
        QTest::newRow("26 hours ahead") << false << At(5, 2, 11) << "2天";
        QTest::newRow("minutes ahead") << false << At(5, 1, 9, 45) << "45分钟";
        QTest::newRow("whole hours ahead") << false << At(5, 1, 12) << "3小时";
        QTest::newRow("now") << false << At(5, 1, 9) << "立即";
        QTest::newRow("whole day today, passed") << true << At(5, 1) << "今天";
        QTest::newRow("whole day tomorrow") << true << At(5, 2) << "明天";
        QTest::newRow("whole day in three days") << true << At(5, 4) << "3天";
        QTest::newRow("months and days") << false << At(6, 10, 9) << "1月零9天";
        QTest::newRow("a year and more") << false << EncodeDate(2025, 6, 5) + EncodeTime(9, 0, 0) << "1年1月零4天";
        QTest::newRow("overdue by a month") << false << At(3, 31, 9) << "已过期 1月";
    }
    void dueTexts()
    {
        QFETCH(bool, wholeDay);
        QFETCH(TDateTime, due);
        QFETCH(QString, text);
        QCOMPARE(TReminderForm::GetDueText(wholeDay, due, At(5, 1, 9)), text);
    }

    void detailsFollowTheSelection()
    {
        TDomainPtr<Qv::TEvent> first = NewEvent(QStringLiteral("见客户"), At(5, 1, 9, 30), At(5, 1, 10, 30), 15);
        first->SetPlace(QStringLiteral("会议室"));
        first->Save();
        NewEvent(QStringLiteral("午饭"), At(5, 1, 9, 40), At(5, 1, 10, 30), 30)->Save();
        TickAt(At(5, 1, 9, 20));
        FForm->SelectItems({0});
        QCOMPARE(FForm->lblContent->text(), QStringLiteral("见客户"));
        QCOMPARE(FForm->lblDueTime->text(), QStringLiteral("到期时间: 2024年5月1日 星期三 09:30"));
        QCOMPARE(FForm->lblPlace->text(), QStringLiteral("地点: 会议室"));
        FForm->SelectItems({0, 1});
        QCOMPARE(FForm->lblSelectionInfo->text(), QStringLiteral("共选择了 2 个提醒。"));
        FForm->SelectItems({});
        QCOMPARE(FForm->lblSelectionInfo->text(), QStringLiteral("没有选择任何提醒。"));
        QVERIFY(!FForm->actPause->isEnabled());
        QVERIFY(FForm->actClearAllReminding->isEnabled());
    }

    // A due task says in the window the due date its list and its edit window show, and counts
    // the days to it as they do: a due date is the day itself (also without a start date), and a
    // task reminding before its start still shows when it is due. An event shows its start, or for
    // a reminder before its end its end (the last day of whole days).
    void anItemShowsItsDueTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("remindType");
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<TDateTime>("end");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<TDateTime>("now");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("dueText");
        const qint64 tenDays = 14400;
        QTest::newRow("task due on a date, ten days before")
            << rkTask << rtBeforeEnd << At(5, 1) << At(5, 11) << tenDays << At(5, 1, 9)
            << "到期时间: 2024年5月11日 星期六"
            << "10天";
        // The list says 9 天内到期 on the next day.
        QTest::newRow("task due on a date, a day later") << rkTask << rtBeforeEnd << At(5, 1) << At(5, 11) << tenDays
                                                         << At(5, 2, 9) << "到期时间: 2024年5月11日 星期六"
                                                         << "9天";
        QTest::newRow("task due tomorrow without a start date")
            << rkTask << rtBeforeEnd << NullDateTime << At(5, 2) << qint64(1440) << At(5, 1, 9)
            << "到期时间: 2024年5月2日 星期四"
            << "明天";
        QTest::newRow("task due at a time without a start")
            << rkTask << rtBeforeEnd << NullDateTime << At(5, 1, 18) << qint64(60) << At(5, 1, 17, 1)
            << "到期时间: 2024年5月1日 星期三 18:00"
            << "59分钟";
        QTest::newRow("task reminded before its start")
            << rkTask << rtBeforeStart << At(5, 1, 9, 30) << At(5, 1, 18) << qint64(60) << At(5, 1, 9)
            << "到期时间: 2024年5月1日 星期三 18:00"
            << "9小时";
        QTest::newRow("task of dates reminded before its start")
            << rkTask << rtBeforeStart << At(5, 2) << At(5, 5) << qint64(1440) << At(5, 1, 9)
            << "到期时间: 2024年5月5日 星期日"
            << "4天";
        QTest::newRow("task with a start date only") << rkTask << rtBeforeStart << At(5, 2) << NullDateTime
                                                     << qint64(1440) << At(5, 1, 9) << "到期时间: 2024年5月2日 星期四"
                                                     << "明天";
        QTest::newRow("event before its start") << rkEvent << rtBeforeStart << At(5, 1, 9, 30) << At(5, 1, 18)
                                                << qint64(60) << At(5, 1, 9) << "到期时间: 2024年5月1日 星期三 09:30"
                                                << "30分钟";
        QTest::newRow("event before its end") << rkEvent << rtBeforeEnd << At(5, 1, 9, 30) << At(5, 1, 18) << qint64(60)
                                              << At(5, 1, 17, 1) << "到期时间: 2024年5月1日 星期三 18:00"
                                              << "59分钟";
        // Whole days 1 to 10 May are stored up to the 11th.
        QTest::newRow("whole-day event before its end") << rkEvent << rtBeforeEnd << At(5, 1) << At(5, 11) << tenDays
                                                        << At(5, 1, 9) << "到期时间: 2024年5月10日 星期五"
                                                        << "9天";
        QTest::newRow("whole-day event before its start")
            << rkEvent << rtBeforeStart << At(5, 2) << At(5, 3) << qint64(1440) << At(5, 1, 9)
            << "到期时间: 2024年5月2日 星期四"
            << "明天";
    }
    void anItemShowsItsDueTime()
    {
        QFETCH(int, kind);
        QFETCH(int, remindType);
        QFETCH(TDateTime, start);
        QFETCH(TDateTime, end);
        QFETCH(qint64, minutes);
        QFETCH(TDateTime, now);
        QFETCH(QString, details);
        QFETCH(QString, dueText);
        const bool wholeDay = TEventTaskUtils::IsWholeDaySpan(start, end);
        if (kind == rkTask)
        {
            TDomainPtr<TTask> task = TTask::Create(MinInt, true);
            task->SetContent(QStringLiteral("交报告"));
            task->SetWholeDayFlag(wholeDay);
            task->SetStartTime(start);
            task->SetEndTime(end);
            task->SetRemindType(remindType);
            task->SetRemindBeforeMinutes(minutes);
            task->SetRemindSoundFile(QString());
            task->Save();
        }
        else
        {
            TDomainPtr<Qv::TEvent> event = NewEvent(QStringLiteral("开会"), start, end, minutes);
            event->SetWholeDayFlag(wholeDay);
            event->SetRemindType(remindType);
            event->Save();
        }
        TickAt(now);
        QCOMPARE(FForm->ItemCount(), 1);
        FForm->SelectItems({0});
        QCOMPARE(FForm->lblDueTime->text(), details);
        QCOMPARE(FForm->ItemText(0, 1), dueText);
    }

    // A title of hundreds of characters, with or without spaces, stays within the window's width:
    // the window keeps its size and its buttons, and the title shows in a few lines with the whole
    // of it in the tooltip.
    void longTitleKeepsTheWindowsSize_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("words") << QStringLiteral("meeting ").repeated(75);
        QTest::newRow("one run without spaces") << QStringLiteral("x").repeated(600);
        QTest::newRow("chinese") << QStringLiteral("项目会议").repeated(150);
    }
    void longTitleKeepsTheWindowsSize()
    {
        QFETCH(QString, title);
        const QSize normalSize = FForm->size();
        const int normalMinimumWidth = FForm->minimumSizeHint().width();
        NewEvent(title, At(5, 1, 9, 30), At(5, 1, 10, 30), 15)->Save();
        TickAt(At(5, 1, 9, 20));
        QVERIFY(FForm->isVisible());
        FForm->SelectItems({0});
        QApplication::processEvents();
        QCOMPARE(FForm->minimumSizeHint().width(), normalMinimumWidth);
        QCOMPARE(FForm->width(), normalSize.width());
        QVERIFY(FForm->height() <= FForm->screen()->availableGeometry().height());
        for (QPushButton *button : {FForm->btnClose, FForm->btnPause})
            QVERIFY(FForm->rect().contains(QRect(button->mapTo(FForm.get(), QPoint()), button->size())));
        const QStringList lines = FForm->lblContent->text().split(QLatin1Char('\n'));
        QVERIFY2(lines.size() <= 3, qPrintable(FForm->lblContent->text()));
        const QFontMetrics metrics(FForm->lblContent->font());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= FForm->lblContent->contentsRect().width(), qPrintable(line));
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QCOMPARE(FForm->lblContent->toolTip(), title);
        QVERIFY(FForm->grab().save(
            KqTest::ShotPath(QStringLiteral("reminder-long-title-%1.png").arg(QTest::currentDataTag()))));
    }
};

KQ_TEST_MAIN(TestReminder)
#include "tst_Reminder.moc"
