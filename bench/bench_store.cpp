#include "base/AppError.h"
#include "base/AppSettings.h"
#include "store/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr qsizetype Megabyte = qsizetype(1024) * 1024;

// The keys of a saved file, in a section that sits among the other lines.
const QByteArray SettingsSection = "[Settings]\n"
                                   "MoveSpeed=1\nTaijiStyle=2\nAnimationSpeed=1\nDuilian=1\n"
                                   "Jingwen=1\nPingbao=0\nAutoChangeFillColor=0\nFixedStyle=0\n"
                                   "Animation=1\nLED=1\nUpDown=1\nLEDStyle=2\nLang=5\n"
                                   "MusicFile=/home/user/Music/Erhu.mp3\nMusicOn=1\n"
                                   "TitleFontName=Noto Serif CJK SC\nTitleFontSize=24\n"
                                   "TitleFontBold=1\nTitleFontItalic=0\nTitleFontUnderline=0\n"
                                   "TitleFontStrikeout=0\nTitleFontColor=FFFFD700\n"
                                   "FillColor=FF000080\n\n";

// Lines another program might have left in the file: sections of entries,
// comments, blank lines and some text beyond ASCII.
QByteArray JunkOfSize(qsizetype bytes)
{
    QByteArray junk;
    junk.reserve(bytes + 256);
    for (int section = 0; junk.size() < bytes; ++section) {
        junk += "; section " + QByteArray::number(section) + "\n[Other" +
                QByteArray::number(section) + "]\n";
        for (int entry = 0; entry < 100 && junk.size() < bytes; ++entry) {
            junk += "Entry" + QByteArray::number(entry) + "=value " +
                    QByteArray::number(section * 100 + entry) +
                    " of a program that shares the file \xE5\xA4\xAA\xE6\x9E\x81\n";
        }
        junk += '\n';
    }
    return junk;
}

// A settings folder whose Swirlmond.ini holds the real keys in the middle of
// about junkMegabytes of other lines (none for 0). Each size is built once
// and kept for the whole run. The sizes: a file as the program writes it, the
// largest that is still read (15), and one far beyond that (50).
class TSettingsFolder
{
public:
    explicit TSettingsFolder(qsizetype junkMegabytes)
    {
        const QByteArray half = JunkOfSize(junkMegabytes * Megabyte / 2);
        const QString folder = FDir.filePath(QStringLiteral("Swirlmond"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Swirlmond.ini"));
        FValid = FDir.isValid() && file.open(QIODevice::WriteOnly) &&
                 file.write(half + SettingsSection + half) > 0;
    }

    bool Use(benchmark::State& state) const
    {
        if (!FValid) {
            state.SkipWithError("cannot write the settings file");
            return false;
        }
        qputenv("LOCALAPPDATA", FDir.path().toLocal8Bit());
        return true;
    }

private:
    QTemporaryDir FDir;
    bool FValid = false;
};

const TSettingsFolder& FolderWithJunk(qsizetype megabytes)
{
    static std::map<qsizetype, std::unique_ptr<TSettingsFolder>> folders;
    std::unique_ptr<TSettingsFolder>& folder = folders[megabytes];
    if (!folder)
        folder = std::make_unique<TSettingsFolder>(megabytes);
    return *folder;
}

// Bytes this process has handed to write() so far, or -1 where unknown.
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

void ReportBytesWritten(benchmark::State& state, qint64 before)
{
    const qint64 after = BytesWritten();
    if (before < 0 || after < 0)
        return;
    state.counters["written"] = benchmark::Counter(
        double(after - before), benchmark::Counter::kAvgIterations, benchmark::Counter::kIs1024);
}

// Keeps the benchmark's output readable while a file that is not read
// warns on every iteration.
class TQuietMessages
{
public:
    TQuietMessages() : FPrevious(qInstallMessageHandler(Ignore)) {}
    ~TQuietMessages() { qInstallMessageHandler(FPrevious); }
    TQuietMessages(const TQuietMessages&) = delete;
    TQuietMessages& operator=(const TQuietMessages&) = delete;

private:
    static void Ignore(QtMsgType, const QMessageLogContext&, const QString&) {}
    QtMessageHandler FPrevious;
};

// The scene window's start: the whole file into AppSettings.
void BM_LoadSettings(benchmark::State& state)
{
    if (!FolderWithJunk(state.range(0)).Use(state))
        return;
    const TQuietMessages quiet;
    for (auto _ : state) {
        TAppSettings settings;
        LoadSettings(settings);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_LoadSettings)->Arg(0)->Arg(15)->Arg(50)->Unit(benchmark::kMillisecond);

// The settings dialog's OK: every key and Title.txt. The values are the same
// each time, so the file keeps its size from one iteration to the next. A
// save that is refused counts in "failed".
void BM_WriteSettingsFile(benchmark::State& state)
{
    if (!FolderWithJunk(state.range(0)).Use(state))
        return;
    TDialogValues values;
    values.TitleText = QStringLiteral("Swirlmond \u592A\u6781");
    const TAppSettings fonts;
    const TQuietMessages quiet;
    const qint64 before = BytesWritten();
    qint64 failed = 0;
    for (auto _ : state) {
        try {
            WriteSettingsFile(values, fonts);
        } catch (const AppError&) {
            ++failed;
        }
    }
    ReportBytesWritten(state, before);
    state.counters["failed"] =
        benchmark::Counter(double(failed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriteSettingsFile)->Arg(0)->Arg(15)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
