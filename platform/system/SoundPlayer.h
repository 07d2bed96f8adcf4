#pragma once

#include <QString>
#include <QStringList>

// Plays wave files through the first of pw-play, paplay and aplay found on the path, so that no
// audio library is linked; without a player, or when the file is missing, the desktop's beep
// sounds instead. In recording mode (tests) nothing sounds and every request is listed.
class TSoundPlayer
{
public:
    // Asynchronous play returns at once; synchronous play waits until the player ends (at most
    // a minute). False when the file could not be played and the beep sounded instead.
    static bool Play(const QString &AFileName, bool ASynchronous = false);
    // Plays the files one after the other, after whatever such files are still sounding or waiting,
    // without waiting for any of them: each starts when the one before has ended (or after a minute,
    // when the player has not ended by then). A file that cannot be played beeps instead, in turn.
    static void PlayInTurn(const QStringList &AFileNames);
    // Files of PlayInTurn still sounding or waiting.
    static bool PlayingInTurn();
    static void Beep();

    // The player program's full path, empty when none is installed.
    static QString FindPlayer();
    // The folders searched instead of PATH (tests); empty restores PATH.
    static void SetSearchPath(const QStringList &AFolders);

    static void SetRecording(bool AValue);
    static bool Recording();
    // What was asked while recording: the file names played and "beep" for each beep.
    static QStringList Played();
    static void ClearPlayed();
};
