#pragma once

#include <QString>

#include <memory>

// A small INI profile reader and writer with the behaviour programs written
// against the Windows profile functions rely on: section and key names match
// without regard to case, blanks around values are trimmed, a value reads back
// at most 2047 characters, a missing file or key yields the default, and
// writing one key keeps every other key, section and comment of the file.
//
// The file is read once, at the first read or write, and then kept in memory
// with the writes made since. Each line is decoded on its own: as UTF-8 where
// it is valid UTF-8, else in the legacy code page (Latin-1 where that is UTF-8
// too); a file with a UTF-16 byte-order mark, or UTF-16LE without one, is read
// as UTF-16. A rewrite keeps every line that no write changed byte for byte and
// writes new and changed lines as UTF-8, or in the file's UTF-16 with its
// byte-order mark as found. Every rewrite replaces the file atomically (see
// ReplaceSmallFile).
//
// Only a regular file of at most MaxFileSize bytes is read. Anything else under
// the name (a FIFO, a device, a folder, a larger file) is reported once on
// stderr; every key then reads its default and every write fails, so that
// nothing is lost by a rewrite.
class TIniFile
{
public:
    static constexpr int MaxValueLength = 2047;
    static constexpr qint64 MaxFileSize = qint64(16) * 1024 * 1024;

    explicit TIniFile(QString fileName);
    ~TIniFile();
    TIniFile(TIniFile&&) noexcept;
    TIniFile& operator=(TIniFile&&) noexcept;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, or hexadecimal with a "$" or "0x" prefix; anything else gives def.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // Read as an integer, any value other than 0 meaning true.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Accepts both "." and "," as the decimal separator.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    // Outside an update each write is stored at once and raises
    // EIniFileException("Unable to write to <path>") when the file cannot be
    // written; the file is then left as it was. Inside an update (below) a
    // write raises only when the file is there but could not be read.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Written with the user's decimal separator.
    void WriteFloat(const QString& section, const QString& ident, double value);

    // Writes between BeginUpdate() and CommitUpdate() change only the copy in
    // memory, which reads see at once; CommitUpdate() stores them all with one
    // rewrite of the file. When that fails it raises
    // EIniFileException("Unable to write to <path>"), the file stays as it was
    // before the update, and the update's writes are forgotten. Writes not
    // committed when the object goes away are never stored.
    void BeginUpdate();
    void CommitUpdate();

private:
    class TDocument;

    TDocument& Document() const;
    // Stores the document, or forgets it and raises.
    void Store();
    [[noreturn]] void FailWrite();

    QString FFileName;
    mutable std::unique_ptr<TDocument> FDocument;
    bool FUpdating = false;
    bool FPending = false;
};
