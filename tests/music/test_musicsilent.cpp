#include "music/MediaBackend.h"
#include "music/QtMediaPlayer.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include "SineWave.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The music with no audio server at all: ctest points the client library at
// a server that does not exist and forbids it to start one.

namespace {

constexpr int CheckMs = 500;

} // namespace

class TestMusicSilent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runsSilentlyWithoutAudioServer();
};

void TestMusicSilent::initTestCase()
{
    // As the program starts: the FFmpeg backend, found on this machine.
    qunsetenv("QT_MEDIA_BACKEND");
    PreferFfmpegMediaBackend();
    QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("ffmpeg"));
    QVERIFY2(QMediaDevices::audioOutputs().isEmpty(),
             "an audio output exists: run through ctest, which hides every audio server");
}

void TestMusicSilent::runsSilentlyWithoutAudioServer()
{
    TTestEnvironment env;
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(WriteSineWav(song, 600));
    TForm_Main form(nullptr, QSize(320, 240));

    AppSettings.MusicOn = true;
    AppSettings.MusicFile = song;
    form.ApplySettingsNow();
    QVERIFY(form.mediaPlayer1()->mediaPlayer());
    QSignalSpy opened(form.mediaPlayer1()->mediaPlayer(), &QMediaPlayer::sourceChanged);

    // The timer's checks neither start the track nor open it again.
    QTest::qWait(3 * CheckMs);
    QVERIFY(form.mediaPlayer1()->State() != TMediaState::Playing);
    QCOMPARE(form.mediaPlayer1()->mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(form.backgroundMusic().musicFailedPath(), song);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(env.Errors, QStringList());
    QVERIFY(form.isAnimating());
}

QTEST_MAIN(TestMusicSilent)
#include "test_musicsilent.moc"
