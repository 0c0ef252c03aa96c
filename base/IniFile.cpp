#include "base/IniFile.h"

#include "base/AppError.h"
#include "base/TextHelpers.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BeBom = QByteArrayLiteral("\xFE\xFF");

// The file as lines, plus what a rewrite needs to keep the file's own form.
struct IniText
{
    QStringList lines;
    QString lineEnd;
    bool hadBom = false;
};

QString defaultLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString decodeIniBytes(const QByteArray& bytes, bool& hadBom)
{
    hadBom = true;
    if (bytes.startsWith(Utf16LeBom)) {
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return decoder(QByteArrayView(bytes).sliced(Utf16LeBom.size()));
    }
    if (bytes.startsWith(Utf16BeBom)) {
        QStringDecoder decoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return decoder(QByteArrayView(bytes).sliced(Utf16BeBom.size()));
    }
    hadBom = bytes.startsWith(Utf8Bom);
    const QByteArrayView body = hadBom ? QByteArrayView(bytes).sliced(Utf8Bom.size()) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    // Without a byte-order mark the Windows profile functions write the ANSI
    // code page; the system codec is that code page on Windows. Latin-1 keeps
    // every byte where that codec is UTF-8 too.
    QStringDecoder legacy(QStringConverter::System, QStringConverter::Flag::Stateless);
    text = legacy(body);
    if (!legacy.hasError())
        return text;
    return QString::fromLatin1(body);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// A missing file reads as empty; false means the file is there but unreadable,
// so a rewrite would lose its contents.
bool readIniText(const QString& fileName, IniText& ini)
{
    ini = IniText();
    ini.lineEnd = defaultLineEnd();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString text = decodeIniBytes(bytes, ini.hadBom);
    // A rewrite keeps the file's own line ends, such as the CRLF of Windows programs.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n' || text.at(i) == u'\r') {
            const bool crlf = text.mid(i, 2) == QLatin1String("\r\n");
            ini.lineEnd = crlf ? QStringLiteral("\r\n") : text.mid(i, 1);
            break;
        }
    }
    ini.lines = splitLines(text);
    return true;
}

bool isComment(const QString& trimmedLine)
{
    return trimmedLine.startsWith(u';') || trimmedLine.startsWith(u'#');
}

std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyLine
{
    QString key;
    QString value; // as stored, blanks around it removed
};

std::optional<KeyLine> keyLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    KeyLine parsed{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
    if (parsed.key.isEmpty())
        return std::nullopt;
    return parsed;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [begin, end) of the first section of that name, the header excluded.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange findSection(const QStringList& lines, const QString& section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionName(lines.at(i));
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.header = i;
    }
    if (range.header >= 0)
        range.end = lines.size();
    return range;
}

// The first occurrence wins, as with the Windows profile functions.
qsizetype findKey(const QStringList& lines, const SectionRange& range, const QString& ident)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<KeyLine> parsed = keyLine(lines.at(i));
        if (parsed && sameName(parsed->key, ident))
            return i;
    }
    return -1;
}

std::optional<QString> findValue(const QString& fileName, const QString& section,
                                 const QString& ident)
{
    IniText ini;
    if (!readIniText(fileName, ini))
        return std::nullopt;
    const SectionRange range = findSection(ini.lines, section);
    if (range.header < 0)
        return std::nullopt;
    const qsizetype index = findKey(ini.lines, range, ident);
    if (index < 0)
        return std::nullopt;
    return keyLine(ini.lines.at(index))->value;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isQuotedPair(const QString& value)
{
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

// One matching pair of quotes is removed on reading, as the Windows profile
// functions do; the writer quotes exactly the values that would otherwise not
// read back as written.
QString unquote(const QString& stored)
{
    return isQuotedPair(stored) ? stored.mid(1, stored.size() - 2) : stored;
}

QString quoteIfNeeded(const QString& value)
{
    if (value != value.trimmed() || isQuotedPair(value))
        return u'"' + value + u'"';
    return value;
}

QString limitLength(QString value)
{
    if (value.size() <= TIniFile::MaxValueLength)
        return value;
    value.truncate(TIniFile::MaxValueLength);
    // Half a surrogate pair is no character; drop it rather than hand it on.
    if (value.back().isHighSurrogate())
        value.chop(1);
    return value;
}

bool isHexDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

std::optional<int> parseInteger(const QString& text)
{
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    qint64 magnitude = 0;
    qint64 limit = 0;
    bool ok = false;
    if (digits.startsWith(u'$') || digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits = digits.sliced(digits.front() == u'$' ? 1 : 2);
        if (!isHexDigits(digits))
            return std::nullopt;
        magnitude = digits.toLongLong(&ok, 16);
        // Hexadecimal covers the full 32 bits, so $FFFFFFFF is -1.
        limit = 0xFFFFFFFFLL;
    } else {
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        if (digits.isEmpty())
            return std::nullopt;
        magnitude = digits.toLongLong(&ok, 10);
        limit = negative ? -qint64(std::numeric_limits<int>::min())
                         : qint64(std::numeric_limits<int>::max());
    }
    if (!ok || magnitude > limit)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    return static_cast<int>(static_cast<quint32>(value));
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const std::optional<QString> stored = findValue(FFileName, section, ident);
    return stored ? limitLength(unquote(*stored)) : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    return parseInteger(ReadString(section, ident, QString())).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    QString text = ReadString(section, ident, QString()).trimmed();
    const QString localPoint = QLocale::system().decimalPoint();
    if (!localPoint.isEmpty() && localPoint != QLatin1String("."))
        text.replace(localPoint, QStringLiteral("."));
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const auto unableToWrite = [this] {
        return EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
    };

    IniText ini;
    if (!readIniText(FFileName, ini))
        throw unableToWrite();

    const QString line = ident + u'=' + quoteIfNeeded(StripLineBreaks(value));
    const SectionRange range = findSection(ini.lines, section);
    if (range.header < 0) {
        if (!ini.lines.isEmpty() && !ini.lines.back().trimmed().isEmpty())
            ini.lines.append(QString());
        ini.lines.append(u'[' + section + u']');
        ini.lines.append(line);
    } else if (const qsizetype index = findKey(ini.lines, range, ident); index >= 0) {
        // Keep the key as the file spells it, so a rewrite changes only the value.
        const QString& old = ini.lines.at(index);
        const qsizetype equals = old.indexOf(u'=');
        ini.lines[index] =
            old.left(equals).trimmed() + u'=' + quoteIfNeeded(StripLineBreaks(value));
    } else {
        // After the last entry, not after blank lines or comments that lead
        // into the next section.
        qsizetype insertAt = range.header + 1;
        for (qsizetype i = range.header + 1; i < range.end; ++i) {
            const QString trimmed = ini.lines.at(i).trimmed();
            if (!trimmed.isEmpty() && !isComment(trimmed))
                insertAt = i + 1;
        }
        ini.lines.insert(insertAt, line);
    }

    QByteArray bytes = ini.hadBom ? Utf8Bom : QByteArray();
    bytes += ini.lines.join(ini.lineEnd).toUtf8();
    bytes += ini.lineEnd.toUtf8();

    // Unbuffered, because QSaveFile::commit() overlooks an error that only
    // shows when its buffer is flushed and then replaces the file with the
    // truncated copy; written directly, a short write is seen here.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw unableToWrite();
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(u'.', QLocale::system().decimalPoint());
    WriteString(section, ident, text);
}
