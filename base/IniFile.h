#pragma once

#include <QString>

// A small INI profile reader and writer with the behaviour programs written
// against the Windows profile functions rely on: section and key names match
// without regard to case, blanks around values are trimmed, a value reads back
// at most 2047 characters, a missing file or key yields the default, and
// writing one key keeps every other key, section and comment of the file.
// Every write replaces the file atomically.
class TIniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    explicit TIniFile(QString fileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, or hexadecimal with a "$" or "0x" prefix; anything else gives def.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // Read as an integer, any value other than 0 meaning true.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Accepts both "." and "," as the decimal separator.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    // Each raises EIniFileException("Unable to write to <path>") when the
    // file cannot be written; the file is then left as it was.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Written with the user's decimal separator.
    void WriteFloat(const QString& section, const QString& ident, double value);

private:
    QString FFileName;
};
