#include "base/IniFile.h"

#include "base/AppError.h"
#include "base/SmallFile.h"
#include "base/TextHelpers.h"

#include <QByteArray>
#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BeBom = QByteArrayLiteral("\xFE\xFF");

QString defaultLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// How the file's text is stored.
enum class TTextForm
{
    Bytes, // UTF-8 lines, others in the legacy code page
    Utf16Le,
    Utf16Be,
};

// UTF-16LE text that is mostly of the Latin alphabet, as an INI file is, has
// a zero in most odd bytes and hardly any in the even ones; UTF-8 and the
// legacy code pages have no zero bytes at all.
bool looksLikeUtf16Le(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    qsizetype zeroHigh = 0;
    qsizetype zeroLow = 0;
    for (qsizetype i = 0; i < units; ++i) {
        zeroLow += bytes[2 * i] == 0 ? 1 : 0;
        zeroHigh += bytes[2 * i + 1] == 0 ? 1 : 0;
    }
    return units > 0 && zeroHigh * 2 > units && zeroLow * 4 < zeroHigh;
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

// Where lines that writes add go: after the original line that ends at
// Offset (the end of the file for new sections). Slot 0 takes new keys of the
// section whose last entry ends there, slots from 1 on new sections, in the
// order they were added.
struct TAnchor
{
    qsizetype Offset = 0;
    int Slot = 0;

    bool operator<(const TAnchor& other) const
    {
        return Offset != other.Offset ? Offset < other.Offset : Slot < other.Slot;
    }
};

// A key's line: an original line of the file (Start >= 0), or one a write
// added (line Index of the lines added at Anchor).
struct TKeyLine
{
    qsizetype Start = -1;
    qsizetype Length = 0;
    TAnchor Anchor;
    qsizetype Index = -1;
};

// The first section of a name, with the first line of each of its keys by
// case-folded name; later sections and keys of the same name are never read.
struct TSection
{
    TAnchor InsertAt; // after the last entry, or the header when there is none
    QHash<QString, TKeyLine> Keys;
};

// A changed original line: the new text in place of Length bytes of the old
// text; its line end stays.
struct TReplacedLine
{
    qsizetype Length = 0;
    QString Text;
};

} // namespace

// The file as read, indexed once, plus the writes made since; the file is
// never held as decoded text: a line is decoded when it is looked at.
class TIniFile::TDocument
{
public:
    // bytes: the whole file, empty when it is missing. A document that was
    // not readable answers every read with the default and takes no write.
    TDocument(QByteArray bytes, bool readable);

    bool Readable() const { return FReadable; }
    // The value as stored, blanks around it removed.
    std::optional<QString> StoredValue(const QString& section, const QString& ident) const;
    // value: without line breaks.
    void SetValue(const QString& section, const QString& ident, const QString& value);
    QByteArray Serialised() const;

private:
    void Index();
    template <typename Visit> void ForEachLine(Visit visit) const;
    QString Decoded(qsizetype start, qsizetype length) const;
    QString Text(const TKeyLine& line) const;
    QByteArray Encoded(const QString& text) const;
    bool EndsInBlankLine() const;

    QByteArray FBytes;
    bool FReadable;
    TTextForm FForm = TTextForm::Bytes;
    qsizetype FBomSize = 0;
    QString FLineEnd = defaultLineEnd();
    bool FHasLines = false;
    bool FLastLineBlank = false;
    bool FLastLineUnterminated = false;

    std::vector<TSection> FSections;
    QHash<QString, qsizetype> FSectionIndex;      // by case-folded name
    std::map<qsizetype, TReplacedLine> FReplaced; // by the original line's start
    std::map<TAnchor, QStringList> FAdded;
    int FNewSections = 0;

    mutable QStringDecoder FUtf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    mutable QStringDecoder FLegacy{QStringConverter::System, QStringConverter::Flag::Stateless};
    mutable QStringDecoder FUtf16;
};

TIniFile::TDocument::TDocument(QByteArray bytes, bool readable)
    : FBytes(std::move(bytes)), FReadable(readable)
{
    if (FBytes.startsWith(Utf16LeBom)) {
        FForm = TTextForm::Utf16Le;
        FBomSize = Utf16LeBom.size();
    } else if (FBytes.startsWith(Utf16BeBom)) {
        FForm = TTextForm::Utf16Be;
        FBomSize = Utf16BeBom.size();
    } else if (FBytes.startsWith(Utf8Bom)) {
        FBomSize = Utf8Bom.size();
    } else if (looksLikeUtf16Le(FBytes)) {
        FForm = TTextForm::Utf16Le;
    }
    if (FForm != TTextForm::Bytes) {
        FUtf16 = QStringDecoder(FForm == TTextForm::Utf16Le ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE,
                                QStringConverter::Flag::Stateless);
    }
    Index();
}

// Calls visit(start, length, endLength) for each line: the byte offset and
// length of its text and the length of its line end (CRLF, CR or LF; none for
// a last line without one).
template <typename Visit> void TIniFile::TDocument::ForEachLine(Visit visit) const
{
    const qsizetype unit = FForm == TTextForm::Bytes ? 1 : 2;
    const qsizetype size = FBytes.size();
    const char* data = FBytes.constData();
    // The character of the code unit at offset, or -1 for a broken last unit.
    const auto codeUnit = [&](qsizetype offset) -> int {
        if (offset + unit > size)
            return -1;
        if (FForm == TTextForm::Bytes)
            return static_cast<unsigned char>(data[offset]);
        const auto first = static_cast<unsigned char>(data[offset]);
        const auto second = static_cast<unsigned char>(data[offset + 1]);
        return FForm == TTextForm::Utf16Le ? first | (second << 8) : (first << 8) | second;
    };
    qsizetype start = FBomSize;
    qsizetype at = start;
    while (at < size) {
        const int c = codeUnit(at);
        if (c != '\r' && c != '\n') {
            at += c < 0 ? size - at : unit;
            continue;
        }
        const qsizetype endLength = c == '\r' && codeUnit(at + unit) == '\n' ? 2 * unit : unit;
        visit(start, at - start, endLength);
        at += endLength;
        start = at;
    }
    if (start < size)
        visit(start, size - start, qsizetype(0));
}

void TIniFile::TDocument::Index()
{
    qsizetype current = -1;
    bool firstLineEnd = true;
    ForEachLine([&](qsizetype start, qsizetype length, qsizetype endLength) {
        const QString text = Decoded(start, length);
        const qsizetype next = start + length + endLength;
        FHasLines = true;
        FLastLineBlank = text.trimmed().isEmpty();
        FLastLineUnterminated = endLength == 0;
        // New lines end as the file's first line does, such as with the CRLF
        // of Windows programs.
        if (firstLineEnd && endLength > 0) {
            FLineEnd = Decoded(start + length, endLength);
            firstLineEnd = false;
        }
        if (const std::optional<QString> name = sectionName(text)) {
            const QString folded = name->toCaseFolded();
            current = -1;
            if (!FSectionIndex.contains(folded)) {
                current = qsizetype(FSections.size());
                FSectionIndex.insert(folded, current);
                FSections.push_back(TSection{TAnchor{next, 0}, {}});
            }
            return;
        }
        if (current < 0 || FLastLineBlank || isComment(text.trimmed()))
            return;
        TSection& section = FSections[std::size_t(current)];
        // New keys go after the last entry, not after blank lines or comments
        // that lead into the next section.
        section.InsertAt.Offset = next;
        if (const std::optional<KeyLine> parsed = keyLine(text)) {
            const QString folded = parsed->key.toCaseFolded();
            // The first occurrence wins, as with the Windows profile functions.
            if (!section.Keys.contains(folded))
                section.Keys.insert(folded, TKeyLine{start, length, TAnchor{}, -1});
        }
    });
}

QString TIniFile::TDocument::Decoded(qsizetype start, qsizetype length) const
{
    const QByteArrayView bytes = QByteArrayView(FBytes).sliced(start, length);
    if (FForm != TTextForm::Bytes) {
        FUtf16.resetState();
        return FUtf16(bytes);
    }
    FUtf8.resetState();
    QString text = FUtf8(bytes);
    if (!FUtf8.hasError())
        return text;
    // The Windows profile functions write the ANSI code page, which is the
    // system codec on Windows. Latin-1 keeps every byte where that codec is
    // UTF-8 too.
    FLegacy.resetState();
    text = FLegacy(bytes);
    if (!FLegacy.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString TIniFile::TDocument::Text(const TKeyLine& line) const
{
    if (line.Start < 0)
        return FAdded.at(line.Anchor).at(line.Index);
    if (const auto replaced = FReplaced.find(line.Start); replaced != FReplaced.end())
        return replaced->second.Text;
    return Decoded(line.Start, line.Length);
}

QByteArray TIniFile::TDocument::Encoded(const QString& text) const
{
    switch (FForm) {
    case TTextForm::Utf16Le:
        return QStringEncoder(QStringConverter::Utf16LE)(text);
    case TTextForm::Utf16Be:
        return QStringEncoder(QStringConverter::Utf16BE)(text);
    case TTextForm::Bytes:
        break;
    }
    return text.toUtf8();
}

std::optional<QString> TIniFile::TDocument::StoredValue(const QString& section,
                                                        const QString& ident) const
{
    const qsizetype index = FSectionIndex.value(section.toCaseFolded(), -1);
    if (index < 0)
        return std::nullopt;
    const QHash<QString, TKeyLine>& keys = FSections[std::size_t(index)].Keys;
    const auto line = keys.constFind(ident.toCaseFolded());
    if (line == keys.constEnd())
        return std::nullopt;
    return keyLine(Text(*line))->value;
}

bool TIniFile::TDocument::EndsInBlankLine() const
{
    // Lines added at the end are entries; so are the original lines a write changed.
    const auto last = FAdded.empty() ? FAdded.end() : std::prev(FAdded.end());
    if (last != FAdded.end() && last->first.Offset == FBytes.size())
        return false;
    return !FHasLines || FLastLineBlank;
}

void TIniFile::TDocument::SetValue(const QString& section, const QString& ident,
                                   const QString& value)
{
    const QString stored = quoteIfNeeded(value);
    const QString foldedSection = section.toCaseFolded();
    const qsizetype index = FSectionIndex.value(foldedSection, -1);
    if (index < 0) {
        const TAnchor anchor{FBytes.size(), ++FNewSections};
        QStringList lines;
        if (!EndsInBlankLine())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(ident + u'=' + stored);
        TSection added{anchor, {}};
        added.Keys.insert(ident.toCaseFolded(), TKeyLine{-1, 0, anchor, lines.size() - 1});
        FAdded.emplace(anchor, std::move(lines));
        FSectionIndex.insert(foldedSection, qsizetype(FSections.size()));
        FSections.push_back(std::move(added));
        return;
    }

    TSection& found = FSections[std::size_t(index)];
    const QString foldedIdent = ident.toCaseFolded();
    const auto line = found.Keys.constFind(foldedIdent);
    if (line == found.Keys.constEnd()) {
        QStringList& lines = FAdded[found.InsertAt];
        lines.append(ident + u'=' + stored);
        found.Keys.insert(foldedIdent, TKeyLine{-1, 0, found.InsertAt, lines.size() - 1});
        return;
    }

    const QString old = Text(*line);
    // A line that already holds the value stays as it is, down to its bytes.
    if (unquote(keyLine(old)->value) == value)
        return;
    // Keep the key as the file spells it, so a rewrite changes only the value.
    const QString changed = old.left(old.indexOf(u'=')).trimmed() + u'=' + stored;
    if (line->Start < 0)
        FAdded[line->Anchor][line->Index] = changed;
    else
        FReplaced[line->Start] = TReplacedLine{line->Length, changed};
}

QByteArray TIniFile::TDocument::Serialised() const
{
    const QByteArray lineEnd = Encoded(FLineEnd);
    QByteArray bytes;
    bytes.reserve(FBytes.size() + 4096);
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype offset) {
        bytes.append(QByteArrayView(FBytes).sliced(copied, offset - copied));
        copied = offset;
    };
    const auto addLines = [&](const QStringList& lines) {
        for (const QString& line : lines) {
            bytes += Encoded(line);
            bytes += lineEnd;
        }
    };

    // In the order of the file; lines added after a line come before the
    // line that follows it, even when a write changed that one.
    auto added = FAdded.begin();
    auto replaced = FReplaced.begin();
    const qsizetype end = FBytes.size();
    while (replaced != FReplaced.end() || (added != FAdded.end() && added->first.Offset < end)) {
        if (added != FAdded.end() &&
            (replaced == FReplaced.end() || added->first.Offset <= replaced->first)) {
            copyUpTo(added->first.Offset);
            addLines(added->second);
            ++added;
            continue;
        }
        copyUpTo(replaced->first);
        bytes += Encoded(replaced->second.Text);
        copied += replaced->second.Length;
        ++replaced;
    }
    copyUpTo(end);
    // A UTF-16 file cut off after half a unit, which reads as U+FFFD: the
    // half is written as that whole character, or every line added after it
    // would be read a byte out of step.
    if (FForm != TTextForm::Bytes && (bytes.size() - FBomSize) % 2 != 0) {
        bytes.chop(1);
        bytes += Encoded(QString(QChar::ReplacementCharacter));
    }
    // Every line of the rewritten file ends in a line end.
    if (FLastLineUnterminated)
        bytes += lineEnd;
    for (; added != FAdded.end(); ++added)
        addLines(added->second);
    // Without a byte-order mark the file's encoding is told by its zero
    // bytes, and what was written can change that (a long line of Chinese in
    // UTF-16, a line that moves the zero bytes of a binary part, a value with
    // U+0000): the mark then keeps the file in the encoding it was written in.
    if (FBomSize == 0 && looksLikeUtf16Le(bytes) != (FForm == TTextForm::Utf16Le))
        bytes.prepend(FForm == TTextForm::Utf16Le ? Utf16LeBom : Utf8Bom);
    return bytes;
}

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

TIniFile::TDocument& TIniFile::Document() const
{
    if (!FDocument) {
        TSmallFileRead file = ReadSmallFile(FFileName, MaxFileSize);
        const bool readable = file.Outcome != TSmallFileRead::TOutcome::Refused;
        if (!readable) {
            qWarning().noquote() << QStringLiteral("INI file %1 is not read: %2. Its keys read "
                                                   "their defaults and it is not written.")
                                        .arg(FFileName, file.Problem);
        }
        FDocument = std::make_unique<TDocument>(std::move(file.Bytes), readable);
    }
    return *FDocument;
}

void TIniFile::FailWrite()
{
    // The next use reads the file again, as it now is.
    FDocument.reset();
    FPending = false;
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}

void TIniFile::Store()
{
    FPending = false;
    if (!ReplaceSmallFile(FFileName, FDocument->Serialised()))
        FailWrite();
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const std::optional<QString> stored = Document().StoredValue(section, ident);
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
    TDocument& document = Document();
    // A rewrite would lose what could not be read.
    if (!document.Readable())
        FailWrite();
    document.SetValue(section, ident, StripLineBreaks(value));
    FPending = true;
    if (!FUpdating)
        Store();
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

void TIniFile::BeginUpdate()
{
    FUpdating = true;
}

void TIniFile::CommitUpdate()
{
    FUpdating = false;
    if (FPending)
        Store();
}
