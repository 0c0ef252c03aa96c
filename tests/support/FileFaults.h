#pragma once

#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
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
#endif
