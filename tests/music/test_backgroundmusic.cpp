/*
 * Tests TBackgroundMusic::UpdateMusic by driving it against a fake player that records each change
 * it is asked to make. Each data row is a script that flips the on/off switch, sets the chosen
 * path, creates or removes files in a scratch folder, or marks files as broken for the fake
 * player. Each "check" line logs a marker and then calls UpdateMusic once. After the script, the
 * log, with the scratch path folded back to "$", must match the expected list, and musicFailedPath
 * must match the expected path. Two more tests check that a failing Stop reaches the caller and
 * where FfmpegMediaPluginPresent looks for the plugin.
 */
#include "music/BackgroundMusic.h"
#include "music/MediaBackend.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// A player that writes down every operation that changes something and
// plays nothing. Files named by cannotOpen fail when set; files named by
// cannotStart open, but fail when played or moved.
class TRecordingPlayer : public TMediaPlayer
{
public:
    QString FileName() const override { return FFileName; }

    // Logs before anything can throw, so a name that fails to open still shows as "FileName :=
    // ..." in the expected log.
    void SetFileName(const QString& fileName) override
    {
        log(QStringLiteral("FileName := ") + fileName);
        FFileName = fileName;
        // The Stopped state set here is overwritten just below for a cannotOpen name, so a failed
        // open leaves the name kept and the player Unavailable.
        FState = fileName.isEmpty() ? TMediaState::Unavailable : TMediaState::Stopped;
        if (cannotOpen.contains(fileName)) {
            FState = TMediaState::Unavailable;
            throw EMediaError(QStringLiteral("cannot open"));
        }
    }

    TMediaState State() const override { return FState; }

    void SetCurrentTime(qint64 milliseconds) override
    {
        log(QStringLiteral("CurrentTime := ") + QString::number(milliseconds));
        // Seeking only logs, then throws for a broken file; this is why the cannot-start row
        // expects "CurrentTime := 0" but never "Play".
        failIfBroken();
    }

    void Play() override
    {
        log(QStringLiteral("Play"));
        // With no file set, Play leaves only its log entry and the state unchanged.
        if (FFileName.isEmpty())
            return;
        failIfBroken();
        FState = TMediaState::Playing;
    }

    void Stop() override
    {
        log(QStringLiteral("Stop"));
        // Throws after logging, so stopErrorsReachTheCaller can find "Stop" as the last entry.
        if (stopFails)
            throw EMediaError(QStringLiteral("cannot stop"));
        // Only a playing track becomes Stopped; an Unavailable or already stopped player keeps its
        // state.
        if (!FFileName.isEmpty() && FState == TMediaState::Playing)
            FState = TMediaState::Stopped;
    }

    // The track plays to its end.
    void ends()
    {
        // Fails the test if a script ends a track that is not playing.
        QCOMPARE(FState, TMediaState::Playing);
        FState = TMediaState::Stopped;
    }

    // Public so updateMusic can put its "check" markers between the player's own entries.
    void log(const QString& entry) { Log << entry; }

    QStringList Log;
    QSet<QString> cannotOpen;
    QSet<QString> cannotStart;
    bool stopFails = false;

private:
    // Covers both sets, because a cannotOpen name can still reach Play or a seek after SetFileName
    // has thrown.
    void failIfBroken()
    {
        if (cannotOpen.contains(FFileName) || cannotStart.contains(FFileName))
            throw EMediaError(QStringLiteral("cannot play"));
    }

    QString FFileName;
    TMediaState FState = TMediaState::Unavailable;
};

// Runs the current folder inside a fresh temporary folder, so relative
// paths, which the music file may be, resolve there.
class TScratchFolder
{
public:
    // FDir is declared first, so it exists before the body switches into it; FPrevious is read in
    // the initialiser list, before that switch.
    TScratchFolder() : FPrevious(QDir::currentPath()) { QDir::setCurrent(FDir.path()); }
    // Members are destroyed after this body runs, so the old folder is current again before the
    // temporary folder is removed.
    ~TScratchFolder() { QDir::setCurrent(FPrevious); }
    QString path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QString FPrevious;
};

} // namespace

class TestBackgroundMusic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateMusic_data();
    void updateMusic();
    void stopErrorsReachTheCaller();
    void ffmpegPluginLookup();
};

// Each script line is a command and its argument, taken verbatim after the
// first space; "$" stands for the scratch folder. The expected log holds
// "check" for each UpdateMusic and the player operations it made.
void TestBackgroundMusic::updateMusic_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<QString>("expectedFailedPath");

    // The player receives the expanded path; the log comparison folds it back to "$".
    const QString open = QStringLiteral("FileName := $/song.wav");
    const QString rewind = QStringLiteral("CurrentTime := 0");
    const QString play = QStringLiteral("Play");
    const QString stop = QStringLiteral("Stop");
    const QString check = QStringLiteral("check");
    const QStringList startSong = {"create song.wav", "file $/song.wav", "check"};
    const QStringList songStarted = {check, open, rewind, play};
    const QStringList badFails = {"create bad.wav", "cannot-open $/bad.wav", "file $/bad.wav",
                                  "check"};
    const QStringList badFailed = {check, "FileName := $/bad.wav"};

    // With the switch off, UpdateMusic makes no player call even though the file exists.
    QTest::newRow("off") << QStringList{"create song.wav", "off", "file $/song.wav", "check"}
                         << QStringList{check} << QString();
    QTest::newRow("switched off while playing")
        << startSong + QStringList{"off", "check"} << songStarted + QStringList{check, stop}
        << QString();
    QTest::newRow("empty path") << QStringList{"file ", "check"} << QStringList{check} << QString();
    // The argument here is three spaces, so a file with that name exists, yet a blank path is not
    // opened.
    QTest::newRow("spaces, though a file has that name")
        << QStringList{"create    ", "file    ", "check"} << QStringList{check} << QString();
    QTest::newRow("control characters, though a file has that name")
        << QStringList{"create \t\x01 ", "file \t\x01 ", "check"} << QStringList{check}
        << QString();
    // A no-break space is not treated as blank, so this one-character name is opened and played.
    QTest::newRow("no-break space is a name")
        << QStringList{QStringLiteral("create \u00A0"), QStringLiteral("file \u00A0"), "check"}
        << QStringList{check, QStringLiteral("FileName := \u00A0"), rewind, play} << QString();
    // "file  " sets the path to a single space, which counts as blank and stops the playing track.
    QTest::newRow("path blanked while playing")
        << startSong + QStringList{"file  ", "check"} << songStarted + QStringList{check, stop}
        << QString();
    QTest::newRow("missing file") << QStringList{"file $/missing.wav", "check"}
                                  << QStringList{check} << QString();
    QTest::newRow("folder") << QStringList{"mkdir song.wav", "file $/song.wav", "check"}
                            << QStringList{check} << QString();
    QTest::newRow("file replaced by a folder while playing")
        << startSong + QStringList{"remove song.wav", "mkdir song.wav", "check"}
        << songStarted + QStringList{check, stop} << QString();
    // The argument keeps its leading space, so it names no existing file and nothing is opened.
    QTest::newRow("path taken untrimmed")
        << QStringList{"create song.wav", "file  $/song.wav", "check"} << QStringList{check}
        << QString();
    QTest::newRow("existing file") << startSong << songStarted << QString();
    QTest::newRow("relative path")
        << QStringList{"create song.wav", "file song.wav", "check"}
        << QStringList{check, "FileName := song.wav", rewind, play} << QString();
    QTest::newRow("playing track left alone")
        << startSong + QStringList{"check", "check"} << songStarted + QStringList{check, check}
        << QString();
    QTest::newRow("file that appears later")
        << QStringList{"file $/song.wav", "check", "create song.wav", "check"}
        << QStringList{check, check, open, rewind, play} << QString();
    QTest::newRow("file removed while playing")
        << startSong + QStringList{"remove song.wav", "check"}
        << songStarted + QStringList{check, stop} << QString();
    // The name is unchanged, so only a rewind and Play follow, without a new FileName.
    QTest::newRow("removed file back again plays without reopening")
        << startSong + QStringList{"remove song.wav", "check", "create song.wav", "check"}
        << songStarted + QStringList{check, stop, check, rewind, play} << QString();
    // The later checks make no calls, and musicFailedPath keeps the path.
    QTest::newRow("file that cannot be opened is tried once")
        << badFails + QStringList{"check", "check"} << badFailed + QStringList{check, check}
        << QStringLiteral("$/bad.wav");
    // The seek throws, so Play is never reached, and the second check retries nothing.
    QTest::newRow("file that cannot be started is tried once")
        << QStringList{"create bad.wav", "cannot-start $/bad.wav", "file $/bad.wav", "check",
                       "check"}
        << QStringList{check, "FileName := $/bad.wav", rewind, check}
        << QStringLiteral("$/bad.wav");
    QTest::newRow("path changed after a failure")
        << badFails + startSong << badFailed + songStarted << QString();
    // A path that differs only in case counts as a new path and is tried.
    QTest::newRow("failed path compared case-sensitively")
        << badFails + QStringList{"create Bad.wav", "file $/Bad.wav", "check"}
        << badFailed + QStringList{check, "FileName := $/Bad.wav", rewind, play} << QString();
    // After off and on, the player still holds the name, so only Play is logged; it throws again,
    // and the failed path is set once more.
    QTest::newRow("failure forgotten when switched off")
        << badFails + QStringList{"off", "check", "on", "check"}
        << badFailed + QStringList{check, check, play} << QStringLiteral("$/bad.wav");
    // Removing the file clears the failed path.
    QTest::newRow("failure forgotten when the file goes")
        << badFails + QStringList{"remove bad.wav", "check"} << badFailed + QStringList{check}
        << QString();
    QTest::newRow("switched off and on rewinds before playing")
        << startSong + QStringList{"off", "check", "on", "check"}
        << songStarted + QStringList{check, stop, check, rewind, play} << QString();
    // An ended track is rewound and played without being reopened.
    QTest::newRow("track that ended is rewound and played")
        << startSong + QStringList{"ends", "check"}
        << songStarted + QStringList{check, rewind, play} << QString();
    // No Stop is sent, because the player is no longer playing.
    QTest::newRow("ended track is not stopped when switched off")
        << startSong + QStringList{"ends", "off", "check"} << songStarted + QStringList{check}
        << QString();
    QTest::newRow("another file while playing")
        << startSong + QStringList{"create other.wav", "file $/other.wav", "check"}
        << songStarted + QStringList{check, "FileName := $/other.wav", rewind, play} << QString();
}

void TestBackgroundMusic::updateMusic()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expectedLog);
    QFETCH(QString, expectedFailedPath);

    TScratchFolder folder;
    // Confirms that relative names such as "song.wav" resolve inside the scratch folder.
    QVERIFY(QDir::current() == QDir(folder.path()));
    // Replaces every "$", in script arguments and in the expected failed path.
    const auto expand = [&](QString text) { return text.replace(QLatin1Char('$'), folder.path()); };
    TRecordingPlayer player;
    TBackgroundMusic music;
    bool musicOn = true;
    QString musicFile;
    for (const QString& line : script) {
        const int space = line.indexOf(QLatin1Char(' '));
        const QString command = space < 0 ? line : line.left(space);
        // The argument is everything after the first space, taken verbatim: "file " gives an empty
        // path, and a command with no space gets a null one.
        const QString argument = space < 0 ? QString() : expand(line.mid(space + 1));
        if (command == QLatin1String("on") || command == QLatin1String("off")) {
            musicOn = command == QLatin1String("on");
        } else if (command == QLatin1String("file")) {
            musicFile = argument;
        } else if (command == QLatin1String("create")) {
            QFile file(argument);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(argument));
        } else if (command == QLatin1String("mkdir")) {
            QVERIFY2(QDir().mkdir(argument), qPrintable(argument));
        } else if (command == QLatin1String("remove")) {
            QFile::remove(argument);
        } else if (command == QLatin1String("cannot-open")) {
            player.cannotOpen << argument;
        } else if (command == QLatin1String("cannot-start")) {
            player.cannotStart << argument;
        } else if (command == QLatin1String("ends")) {
            player.ends();
        } else if (command == QLatin1String("check")) {
            // The marker goes in before the call, so each check's player operations follow it in
            // the log.
            player.log(QStringLiteral("check"));
            music.UpdateMusic(player, musicOn, musicFile);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown script command: ") + line));
        }
    }

    QStringList log;
    for (const QString& entry : std::as_const(player.Log))
        log << QString(entry).replace(folder.path(), QStringLiteral("$"));
    QCOMPARE(log, expectedLog);
    // An empty expected path expands to empty, so a row with no failure requires no failed path.
    QCOMPARE(music.musicFailedPath(), expand(expectedFailedPath));
}

void TestBackgroundMusic::stopErrorsReachTheCaller()
{
    TScratchFolder folder;
    QFile song(folder.path() + QStringLiteral("/song.wav"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    TRecordingPlayer player;
    TBackgroundMusic music;
    // The song must be playing first, so switching off has to send a Stop.
    music.UpdateMusic(player, true, song.fileName());
    QCOMPARE(player.State(), TMediaState::Playing);

    player.stopFails = true;
    // UpdateMusic lets the player's EMediaError propagate instead of catching it.
    QVERIFY_THROWS_EXCEPTION(EMediaError, music.UpdateMusic(player, false, song.fileName()));
    QCOMPARE(player.Log.last(), QStringLiteral("Stop"));
}

// The FFmpeg backend is asked for only where its plugin can be found: Qt
// ends the process when a named backend does not load.
void TestBackgroundMusic::ffmpegPluginLookup()
{
    QTemporaryDir without;
    QTemporaryDir with;
    QVERIFY(QDir(without.path()).mkpath(QStringLiteral("multimedia")));
    // A different plugin under multimedia must not count as the FFmpeg one.
    QFile(without.path() + QStringLiteral("/multimedia/libgstreamermediaplugin.so"))
        .open(QIODevice::WriteOnly);
    QVERIFY(QDir(with.path()).mkpath(QStringLiteral("multimedia")));
    QFile(with.path() + QStringLiteral("/multimedia/libffmpegmediaplugin.so"))
        .open(QIODevice::WriteOnly);

    // An empty search list finds nothing.
    QVERIFY(!FfmpegMediaPluginPresent({}));
    QVERIFY(!FfmpegMediaPluginPresent({without.path()}));
    // Listing the multimedia folder itself does not count; the plugin is looked for in a
    // multimedia subfolder of each listed path.
    QVERIFY(!FfmpegMediaPluginPresent({with.path() + QStringLiteral("/multimedia")}));
    // Found when any listed path has it, even if an earlier one does not.
    QVERIFY(FfmpegMediaPluginPresent({without.path(), with.path()}));
}

QTEST_GUILESS_MAIN(TestBackgroundMusic)
#include "test_backgroundmusic.moc"
