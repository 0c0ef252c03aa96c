#include "music/MediaBackend.h"
#include "music/QtMediaPlayer.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include "SineWave.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The music through Qt's real player, on whatever audio server the test
// environment provides (ctest starts one whose only sink is a null sink).

namespace {

constexpr int TrackMs = 600;
constexpr int LongTrackMs = 20000;
constexpr int CheckMs = 500;
// Waits far longer than anything should take, so a slow machine or a
// sanitizer build never fails a test, while a fault still ends it.
constexpr int FirstEndTimeoutMs = 15000;
constexpr int RestartTimeoutMs = 3 * CheckMs;

// Counts the player's starts and track ends as they happen, with the
// position at each start, and keeps a timed trace for failure messages.
struct TPlaybackLog
{
    explicit TPlaybackLog(QMediaPlayer* qtPlayer) : player(qtPlayer)
    {
        clock.start();
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, &context,
                         [this](QMediaPlayer::PlaybackState state) {
                             note(QStringLiteral("state %1").arg(state));
                             if (state == QMediaPlayer::PlayingState) {
                                 ++starts;
                                 startPositions << player->position();
                             }
                         });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &context,
                         [this](QMediaPlayer::MediaStatus status) {
                             note(QStringLiteral("status %1").arg(status));
                             if (status == QMediaPlayer::EndOfMedia)
                                 ++ends;
                         });
    }

    void note(const QString& event)
    {
        trace << QStringLiteral("%1 ms: %2 at %3 ms")
                     .arg(clock.elapsed())
                     .arg(event)
                     .arg(player->position());
    }

    QByteArray report() const
    {
        return QStringLiteral("starts %1, ends %2, now state %3, status %4, position %5; %6")
            .arg(starts)
            .arg(ends)
            .arg(player->playbackState())
            .arg(player->mediaStatus())
            .arg(player->position())
            .arg(trace.join(QStringLiteral("; ")))
            .toLocal8Bit();
    }

    QMediaPlayer* player;
    QObject context;
    QElapsedTimer clock;
    QStringList trace;
    int starts = 0;
    int ends = 0;
    QList<qint64> startPositions;
};

// A small scene window on a private settings folder, with a tone to play.
struct TMusicFixture
{
    explicit TMusicFixture(int songMs = TrackMs)
    {
        song = dir.filePath(QStringLiteral("tone.wav"));
        WriteSineWav(song, songMs);
        form = std::make_unique<TForm_Main>(nullptr, QSize(320, 240));
    }

    void play(const QString& path)
    {
        AppSettings.MusicOn = true;
        AppSettings.MusicFile = path;
        form->ApplySettingsNow();
    }

    TQtMediaPlayer& player() const { return *form->mediaPlayer1(); }
    QMediaPlayer* qtPlayer() const { return form->mediaPlayer1()->mediaPlayer(); }

    TTestEnvironment env;
    QTemporaryDir dir;
    QString song;
    std::unique_ptr<TForm_Main> form;
};

} // namespace

class TestMusicPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mediaBackendIsFfmpeg();
    void backendListsTheOfferedFormats_data();
    void backendListsTheOfferedFormats();
    void playsAndLoopsFromTheStart();
    void longTrackIsNotTakenForStalled();
    void musicGoesOnWhilePaused();
    void switchingOffStopsAtOnce();
    void unplayableFileIsOpenedOnce_data();
    void unplayableFileIsOpenedOnce();
    void emptyFileStaysSilent();
    void laterFailureIsRemembered_data();
    void laterFailureIsRemembered();
    void destroyingTheWindowStopsTheMusic();
};

void TestMusicPlayback::initTestCase()
{
    // As the program starts: the FFmpeg backend, found on this machine.
    qunsetenv("QT_MEDIA_BACKEND");
    PreferFfmpegMediaBackend();
    QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("ffmpeg"));
    QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(),
             "no audio output: run through ctest, which starts an audio server with a null sink");
}

void TestMusicPlayback::mediaBackendIsFfmpeg()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the loaded libraries from /proc");
#endif
    TMusicFixture fixture;
    fixture.play(fixture.song);
    QVERIFY(fixture.qtPlayer());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libffmpegmediaplugin"));
    QVERIFY(!loaded.contains("libgstreamermediaplugin"));
}

// The file types the settings dialog offers. Qt 6.4's FFmpeg backend lists
// no MP3 container although it opens MP3 files, so for MP3 only the codec is
// asked for.
void TestMusicPlayback::backendListsTheOfferedFormats_data()
{
    QTest::addColumn<QMediaFormat::FileFormat>("container");
    QTest::addColumn<QMediaFormat::AudioCodec>("codec");

    QTest::newRow("mp3") << QMediaFormat::UnspecifiedFormat << QMediaFormat::AudioCodec::MP3;
    QTest::newRow("wav") << QMediaFormat::Wave << QMediaFormat::AudioCodec::Wave;
    QTest::newRow("wma") << QMediaFormat::WMA << QMediaFormat::AudioCodec::WMA;
    QTest::newRow("flac") << QMediaFormat::FLAC << QMediaFormat::AudioCodec::FLAC;
    QTest::newRow("m4a") << QMediaFormat::Mpeg4Audio << QMediaFormat::AudioCodec::AAC;
    QTest::newRow("aac") << QMediaFormat::AAC << QMediaFormat::AudioCodec::AAC;
}

void TestMusicPlayback::backendListsTheOfferedFormats()
{
    QFETCH(QMediaFormat::FileFormat, container);
    QFETCH(QMediaFormat::AudioCodec, codec);

    QMediaFormat any; // the queries are not const in Qt 6.4
    if (container != QMediaFormat::UnspecifiedFormat)
        QVERIFY(any.supportedFileFormats(QMediaFormat::Decode).contains(container));
    QVERIFY(any.supportedAudioCodecs(QMediaFormat::Decode).contains(codec));
}

void TestMusicPlayback::playsAndLoopsFromTheStart()
{
    TMusicFixture fixture;
    fixture.play(fixture.song);
    QCOMPARE(fixture.player().State(), TMediaState::Playing);
    QCOMPARE(fixture.form->backgroundMusic().musicFailedPath(), QString());
    TPlaybackLog log(fixture.qtPlayer());

    // The track ends, and the next check starts it again from its start.
    for (int round = 1; round <= 2; ++round) {
        QVERIFY2(QTest::qWaitFor([&] { return log.ends >= round; }, FirstEndTimeoutMs),
                 log.report().constData());
        QVERIFY2(QTest::qWaitFor([&] { return log.starts >= round; }, RestartTimeoutMs),
                 log.report().constData());
        QVERIFY2(log.startPositions.at(round - 1) < TrackMs / 2, log.report().constData());
    }
    QCOMPARE(fixture.env.Errors, QStringList());
}

void TestMusicPlayback::longTrackIsNotTakenForStalled()
{
    TMusicFixture fixture(LongTrackMs);
    fixture.play(fixture.song);
    TPlaybackLog log(fixture.qtPlayer());

    // Reopening a track that plays would send it back to its start every few
    // seconds; a genuine stall is reopened once and then plays through.
    const qint64 wellPastTheLimit = TQtMediaPlayer::StallLimitMs + 2000;
    QVERIFY2(QTest::qWaitFor([&] { return fixture.qtPlayer()->position() > wellPastTheLimit; },
                             FirstEndTimeoutMs + LongTrackMs / 2),
             log.report().constData());
    QCOMPARE(fixture.player().State(), TMediaState::Playing);
}

void TestMusicPlayback::musicGoesOnWhilePaused()
{
    TMusicFixture fixture;
    quint32 now = 100000;
    fixture.form->setTickSource([&now] { return now; });
    fixture.play(fixture.song);
    TPlaybackLog log(fixture.qtPlayer());

    QKeyEvent pause(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(fixture.form.get(), &pause);
    QVERIFY(!fixture.form->isAnimating());
    QCOMPARE(fixture.player().State(), TMediaState::Playing);

    QVERIFY2(QTest::qWaitFor([&] { return log.ends >= 1; }, FirstEndTimeoutMs),
             log.report().constData());
    QVERIFY2(QTest::qWaitFor([&] { return log.starts >= 1; }, RestartTimeoutMs),
             log.report().constData());
}

void TestMusicPlayback::switchingOffStopsAtOnce()
{
    TMusicFixture fixture;
    fixture.play(fixture.song);
    QCOMPARE(fixture.qtPlayer()->playbackState(), QMediaPlayer::PlayingState);
    TPlaybackLog log(fixture.qtPlayer());

    AppSettings.MusicOn = false;
    fixture.form->ApplySettingsNow();
    QCOMPARE(fixture.qtPlayer()->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(fixture.player().State(), TMediaState::Stopped);
    // Checks that come in the meantime leave it silent.
    QTest::qWait(3 * CheckMs);
    QVERIFY2(log.starts == 0, log.report().constData());

    AppSettings.MusicOn = true;
    fixture.form->ApplySettingsNow();
    QCOMPARE(fixture.qtPlayer()->playbackState(), QMediaPlayer::PlayingState);
    QVERIFY2(log.starts == 1, log.report().constData());
    QVERIFY2(log.startPositions.last() < TrackMs / 2, log.report().constData());
}

// Files that are there but hold no music the player can play.
void TestMusicPlayback::unplayableFileIsOpenedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");

    QTest::newRow("text named .mp3") << "broken.mp3"
                                     << "text";
    QTest::newRow("WAV with a garbled header") << "garbled.wav"
                                               << "garbled";
}

void TestMusicPlayback::unplayableFileIsOpenedOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TMusicFixture fixture;
    fixture.play(fixture.song);
    QSignalSpy opened(fixture.qtPlayer(), &QMediaPlayer::sourceChanged);
    QSignalSpy errors(fixture.qtPlayer(), &QMediaPlayer::errorOccurred);

    const QString broken = fixture.dir.filePath(name);
    QByteArray bytes;
    if (kind == QLatin1String("text")) {
        bytes = QByteArray("this is no music ").repeated(500);
    } else if (kind == QLatin1String("garbled")) {
        QFile tone(fixture.song);
        QVERIFY(tone.open(QIODevice::ReadOnly));
        bytes = tone.readAll();
        // The "fmt " chunk, which says how the samples are laid out.
        bytes.replace(12, 24, QByteArray(24, '\xA5'));
    }
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    fixture.play(broken);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.form->backgroundMusic().musicFailedPath(), broken,
                              RestartTimeoutMs);
    QCOMPARE(fixture.player().State(), TMediaState::Unavailable);

    // Several checks later it has been neither reopened nor retried.
    QTest::qWait(4 * CheckMs);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(fixture.form->backgroundMusic().musicFailedPath(), broken);
    QVERIFY(fixture.qtPlayer()->playbackState() != QMediaPlayer::PlayingState);
    QCOMPARE(fixture.env.Errors, QStringList());

    // Choosing another file plays that one.
    fixture.play(fixture.song);
    QCOMPARE(fixture.player().State(), TMediaState::Playing);
    QCOMPARE(fixture.form->backgroundMusic().musicFailedPath(), QString());
}

// An empty file opens without an error and ends as soon as it starts: each
// check starts it again, from its start, without opening it again, and
// nothing is heard or shown.
void TestMusicPlayback::emptyFileStaysSilent()
{
    TMusicFixture fixture;
    const QString empty = fixture.dir.filePath(QStringLiteral("empty.flac"));
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
    fixture.play(empty);
    QSignalSpy opened(fixture.qtPlayer(), &QMediaPlayer::sourceChanged);
    QSignalSpy starts(fixture.qtPlayer(), &QMediaPlayer::playbackStateChanged);

    QTest::qWait(4 * CheckMs);
    QCOMPARE(opened.count(), 0);
    QVERIFY(starts.count() > 0);
    QCOMPARE(fixture.qtPlayer()->position(), qint64(0));
    QCOMPARE(fixture.qtPlayer()->duration(), qint64(0));
    QCOMPARE(fixture.form->backgroundMusic().musicFailedPath(), QString());
    QCOMPARE(fixture.env.Errors, QStringList());

    fixture.play(fixture.song);
    QCOMPARE(fixture.player().State(), TMediaState::Playing);
}

// Qt's signals are public, so the test can report a failure the way a
// decoder does some time after the file was opened.
void TestMusicPlayback::laterFailureIsRemembered_data()
{
    QTest::addColumn<bool>("asStatus");

    QTest::newRow("error signal") << false;
    QTest::newRow("invalid media status") << true;
}

void TestMusicPlayback::laterFailureIsRemembered()
{
    QFETCH(bool, asStatus);

    // Long enough that only the failure can have stopped it.
    TMusicFixture fixture(LongTrackMs);
    fixture.play(fixture.song);
    QMediaPlayer* qtPlayer = fixture.qtPlayer();
    QCOMPARE(qtPlayer->playbackState(), QMediaPlayer::PlayingState);
    QSignalSpy opened(qtPlayer, &QMediaPlayer::sourceChanged);

    if (asStatus)
        emit qtPlayer->mediaStatusChanged(QMediaPlayer::InvalidMedia);
    else
        emit qtPlayer->errorOccurred(QMediaPlayer::FormatError, QStringLiteral("decoding failed"));
    QCOMPARE(fixture.player().State(), TMediaState::Unavailable);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.form->backgroundMusic().musicFailedPath(), fixture.song,
                              RestartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(qtPlayer->playbackState() != QMediaPlayer::PlayingState,
                             RestartTimeoutMs);

    QTest::qWait(4 * CheckMs);
    QCOMPARE(opened.count(), 0);
    QVERIFY(qtPlayer->playbackState() != QMediaPlayer::PlayingState);
    QCOMPARE(fixture.form->backgroundMusic().musicFailedPath(), fixture.song);
    QCOMPARE(fixture.env.Errors, QStringList());

    const QString other = fixture.dir.filePath(QStringLiteral("other.wav"));
    QVERIFY(WriteSineWav(other, TrackMs));
    fixture.play(other);
    QCOMPARE(fixture.player().State(), TMediaState::Playing);
}

void TestMusicPlayback::destroyingTheWindowStopsTheMusic()
{
    TMusicFixture fixture;
    fixture.play(fixture.song);
    QList<QMediaPlayer::PlaybackState> states;
    QObject::connect(fixture.qtPlayer(), &QMediaPlayer::playbackStateChanged,
                     [&states](QMediaPlayer::PlaybackState state) { states << state; });
    fixture.form.reset();
    QCOMPARE(states, QList<QMediaPlayer::PlaybackState>{QMediaPlayer::StoppedState});
}

QTEST_MAIN(TestMusicPlayback)
#include "test_musicplayback.moc"
