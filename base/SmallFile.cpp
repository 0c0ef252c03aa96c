#include "base/SmallFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

const QString TemporaryInfix = QStringLiteral(".swirlmond-");
const QString TemporarySuffix = QStringLiteral(".tmp");
constexpr int TemporaryRandomLength = 8;
// Enough for a folder crowded with other writers' copies.
constexpr int TemporaryNameAttempts = 16;
// As many links in a row as the system itself follows.
constexpr int MaxLinkDepth = 40;

TSmallFileRead refused(const QString& problem)
{
    TSmallFileRead result;
    result.Outcome = TSmallFileRead::TOutcome::Refused;
    result.Problem = problem;
    return result;
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
}

QString temporaryNameFor(const QString& fileName)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString name = fileName + TemporaryInfix;
    for (int i = 0; i < TemporaryRandomLength; ++i)
        name +=
            QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return name + TemporarySuffix;
}

// Removes the copies of fileName that a killed save left in folder: only
// regular files of exactly our pattern that nobody has written for a while.
void removeStaleTemporaries(const QString& folder, const QString& fileName)
{
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(fileName + TemporaryInfix) +
        QStringLiteral("[0-9a-z]{%1}").arg(TemporaryRandomLength) +
        QRegularExpression::escape(TemporarySuffix)));
    const QDateTime staleBefore =
        QDateTime::currentDateTimeUtc().addSecs(-qint64(StaleTemporarySeconds));
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!ours.match(entry.fileName()).hasMatch() || !entry.isFile() || entry.isSymLink())
            continue;
        if (entry.lastModified().toUTC() < staleBefore)
            QFile::remove(entry.filePath());
    }
}

// The name that path finally stands for after following its links, which
// need not exist yet; nothing for a loop of links.
std::optional<QString> resolveLinks(const QString& path)
{
    QString current = path;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
        if (current.isEmpty())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindProblem(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a regular file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// Closes the descriptor on every way out.
class TDescriptor
{
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return FFd; }
    // Closes now, reporting a failure: for a written file it can be the
    // first sign that the data did not reach the disk.
    bool Close()
    {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

// Reads into data from filled on until the end of the file or capacity; the
// error number of a failed read, else 0.
int readInto(int fd, char* data, qsizetype capacity, qsizetype& filled)
{
    while (filled < capacity) {
        const ssize_t got = ::read(fd, data + filled, size_t(capacity - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        filled += got;
    }
    return 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

bool syncToDisk(int fd)
{
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool missingName(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// The file's new contents written over the old ones, through the file
// itself: not atomic, so only for a folder that allows no temporary copy.
bool rewriteInPlace(const QByteArray& name, const QByteArray& bytes)
{
    // Non-blocking and not following links, should the name have become
    // something else since it was looked at.
    TDescriptor file(
        ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (::ftruncate(file.Get(), 0) != 0 || !writeAll(file.Get(), bytes) || !syncToDisk(file.Get()))
        return false;
    return file.Close();
}

} // namespace

TSmallFileRead ReadSmallFile(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening, so that a device is not even opened; checked
    // again on the open file, since the name may change in between.
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        return missingName(error) ? TSmallFileRead() : refused(errorText(error));
    }
    if (!S_ISREG(status.st_mode))
        return refused(kindProblem(status.st_mode));
    if (status.st_size > maxBytes)
        return refused(tooLarge(maxBytes));

    // Non-blocking, so that a FIFO put in its place does not wait for a writer.
    TDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        const int error = errno;
        return missingName(error) ? TSmallFileRead() : refused(errorText(error));
    }
    if (::fstat(file.Get(), &status) != 0)
        return refused(errorText(errno));
    if (!S_ISREG(status.st_mode))
        return refused(kindProblem(status.st_mode));
    if (status.st_size > maxBytes)
        return refused(tooLarge(maxBytes));

    // The size as it was a moment ago: a file that grows meanwhile is read on
    // up to the limit, one that shrinks up to its end.
    TSmallFileRead result;
    result.Bytes = QByteArray(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        const qsizetype capacity = result.Bytes.size();
        if (const int error = readInto(file.Get(), result.Bytes.data(), capacity, filled))
            return refused(errorText(error));
        if (filled < capacity)
            break;
        // Full: one byte more tells the end of the file from a file that grew.
        char probe = 0;
        qsizetype probed = 0;
        if (const int error = readInto(file.Get(), &probe, 1, probed))
            return refused(errorText(error));
        if (probed == 0)
            break;
        if (filled >= maxBytes)
            return refused(tooLarge(maxBytes));
        result.Bytes.resize(qsizetype(qMin(maxBytes, qint64(filled) * 2 + 4096)));
        result.Bytes[filled++] = probe;
    }
    result.Bytes.truncate(filled);
    result.Outcome = TSmallFileRead::TOutcome::Read;
    return result;
}

bool ReplaceSmallFile(const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> target = resolveLinks(path);
    if (!target)
        return false;
    const QByteArray targetName = QFile::encodeName(*target);
    struct stat status = {};
    const bool exists = ::lstat(targetName.constData(), &status) == 0;
    if (!exists && !missingName(errno))
        return false;
    if (exists && !S_ISREG(status.st_mode))
        return false;

    const QFileInfo targetInfo(*target);
    const QString folder = targetInfo.absolutePath();
    removeStaleTemporaries(folder, targetInfo.fileName());

    // Private until it has the file's own permissions.
    const mode_t mode = exists ? S_IRUSR | S_IWUSR : 0666;
    QByteArray temporaryName;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < TemporaryNameAttempts && fd < 0; ++attempt) {
        temporaryName = QFile::encodeName(folder + u'/' + temporaryNameFor(targetInfo.fileName()));
        fd = ::open(temporaryName.constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        openError = fd < 0 ? errno : 0;
        if (fd < 0 && openError != EEXIST)
            break;
    }
    if (fd < 0) {
        const bool folderRefusesNewFiles =
            openError == EACCES || openError == EPERM || openError == EROFS;
        return exists && folderRefusesNewFiles && rewriteInPlace(targetName, bytes);
    }

    TDescriptor temporary(fd);
    // As with any editor's save, keeping the mode is a courtesy, not a condition.
    if (exists)
        (void)::fchmod(temporary.Get(), status.st_mode & 07777);
    bool ok = writeAll(temporary.Get(), bytes) && syncToDisk(temporary.Get());
    ok = temporary.Close() && ok;
    ok = ok && ::rename(temporaryName.constData(), targetName.constData()) == 0;
    if (!ok)
        ::unlink(temporaryName.constData());
    return ok;
}

#else // not Q_OS_UNIX: Windows, where no FIFO or device has a file's name

TSmallFileRead ReadSmallFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return TSmallFileRead();
    if (!info.isFile())
        return refused(QStringLiteral("it is not a regular file"));
    if (info.size() > maxBytes)
        return refused(tooLarge(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refused(file.errorString());
    TSmallFileRead result;
    result.Bytes = QByteArray(qsizetype(info.size()), Qt::Uninitialized);
    const qint64 got = file.read(result.Bytes.data(), result.Bytes.size());
    if (got < 0)
        return refused(file.errorString());
    char probe = 0;
    if (file.read(&probe, 1) != 0)
        return refused(QStringLiteral("it changed while it was read"));
    result.Bytes.truncate(qsizetype(got));
    result.Outcome = TSmallFileRead::TOutcome::Read;
    return result;
}

bool ReplaceSmallFile(const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> target = resolveLinks(path);
    if (!target)
        return false;
    const QFileInfo targetInfo(*target);
    const bool exists = targetInfo.exists();
    if (exists && !targetInfo.isFile())
        return false;
    const QString folder = targetInfo.absolutePath();
    removeStaleTemporaries(folder, targetInfo.fileName());

    QFile temporary;
    bool created = false;
    for (int attempt = 0; attempt < TemporaryNameAttempts && !created; ++attempt) {
        temporary.setFileName(folder + u'/' + temporaryNameFor(targetInfo.fileName()));
        created = temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        // Another name only when this one was taken.
        if (!created && !QFileInfo::exists(temporary.fileName()))
            break;
    }
    if (!created) {
        // Creating an empty file fails for want of permission, not of space.
        if (!exists)
            return false;
        QFile file(*target);
        const bool ok =
            file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
            file.write(bytes) == bytes.size();
        file.close();
        return ok && file.error() == QFileDevice::NoError;
    }
    if (exists)
        temporary.setPermissions(targetInfo.permissions());
    bool ok = temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    ok = ok && temporary.error() == QFileDevice::NoError;
    std::error_code error;
    if (ok)
        std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdWString()),
                                std::filesystem::path(targetInfo.filePath().toStdWString()), error);
    ok = ok && !error;
    if (!ok)
        temporary.remove();
    return ok;
}

#endif
