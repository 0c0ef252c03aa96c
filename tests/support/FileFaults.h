#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#endif

#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

// The message of the error of type Exception that action raises, or a text
// saying that it raised none.
template <typename Exception, typename Action> QString thrownMessage(Action action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("(nothing thrown)");
}

#ifdef Q_OS_UNIX
// Writes past the limit fail with EFBIG, for root as for anyone, so a disk
// that fills up in the middle of a save can be reproduced.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOldLimit);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &FOldAction);
        rlimit limit = FOldLimit;
        limit.rlim_cur = bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOldLimit);
        sigaction(SIGXFSZ, &FOldAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return FActive; }

private:
    rlimit FOldLimit{};
    struct sigaction FOldAction = {};
    bool FActive = false;
};

// Writes payload to every reader that opens the FIFO at path, until the
// feeder goes away. A reader that waits for a writer then gets the payload
// instead of hanging the test; one that never waits never sees it.
class TFifoFeeder
{
public:
    TFifoFeeder(const QString& path, QByteArray payload)
        : FName(QFile::encodeName(path)), FPayload(std::move(payload)), FThread([this] { Run(); })
    {
    }
    ~TFifoFeeder()
    {
        FStop = true;
        FThread.join();
    }
    TFifoFeeder(const TFifoFeeder&) = delete;
    TFifoFeeder& operator=(const TFifoFeeder&) = delete;

private:
    void Run()
    {
        // A reader that closes early must not end the test with SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!FStop) {
            // Succeeds only while a reader has the FIFO open.
            const int fd = ::open(FName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat status = {};
            if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode))
                (void)!::write(fd, FPayload.constData(), size_t(FPayload.size()));
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray FName;
    QByteArray FPayload;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
#endif

#ifdef Q_OS_LINUX
// Marks a folder immutable while it lives: nothing can be created, renamed or
// removed in it, by root as by anyone, while the files in it can still be
// written. Needs a file system with the flag and the right to set it.
class TImmutableFolder
{
public:
    explicit TImmutableFolder(const QString& path)
        : FFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int flags = 0;
        if (FFd < 0 || ::ioctl(FFd, FS_IOC_GETFLAGS, &flags) != 0) {
            FProblem = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        flags |= FS_IMMUTABLE_FL;
        FActive = ::ioctl(FFd, FS_IOC_SETFLAGS, &flags) == 0;
        if (!FActive)
            FProblem = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TImmutableFolder()
    {
        int flags = 0;
        if (FActive && ::ioctl(FFd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(FFd, FS_IOC_SETFLAGS, &flags);
        }
        if (FFd >= 0)
            ::close(FFd);
    }
    TImmutableFolder(const TImmutableFolder&) = delete;
    TImmutableFolder& operator=(const TImmutableFolder&) = delete;

    bool active() const { return FActive; }
    // Why the folder could not be marked.
    const QString& problem() const { return FProblem; }

private:
    int FFd;
    bool FActive = false;
    QString FProblem;
};
#endif
