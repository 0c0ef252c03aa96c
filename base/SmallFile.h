#pragma once

#include <QByteArray>
#include <QString>

// Reading and replacing the small files the program keeps (its settings and
// caption files), safe against names that are not regular files: a FIFO, a
// device, a folder or a link to one is never opened in a way that can block,
// read from, or replaced.

// What reading a small file gave.
struct TSmallFileRead
{
    enum class TOutcome
    {
        Missing, // nothing of that name
        Read,    // Bytes holds the whole file
        Refused, // there is something, but it was not read; Problem says why
    };
    TOutcome Outcome = TOutcome::Missing;
    QByteArray Bytes;
    QString Problem;
};

// Reads path whole when it is a regular file (links followed) of at most
// maxBytes. Never waits for a FIFO or device and never holds more than
// maxBytes in memory.
TSmallFileRead ReadSmallFile(const QString& path, qint64 maxBytes);

// Gives path the contents bytes, following links to the file they name.
// Writes a temporary copy beside the file, flushes it to the disk and puts it
// in the file's place, so the file is either wholly old or wholly new; where
// the folder does not allow a new file but the file itself may be written, it
// is rewritten in place instead, as the Windows profile functions do. Refuses
// a name that exists but is not a regular file. False when the file could
// not be written; it is then as it was, unless the in-place rewrite failed
// half way.
//
// The temporary copy is named "<file name>.swirlmond-<8 digits or lower-case
// letters>.tmp". A save that is killed before it renames or removes its copy
// leaves it behind; a copy nobody has written for StaleTemporarySeconds has
// no live writer (a save writes its copy in one go and renames it at once),
// so each save removes the stale copies of its own file, and nothing else.
bool ReplaceSmallFile(const QString& path, const QByteArray& bytes);

inline constexpr int StaleTemporarySeconds = 60;
