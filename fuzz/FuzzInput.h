#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

// A check of one fuzz input: what it found wrong, nothing when it passed.
using TFuzzCheck = QStringList (*)(QByteArrayView);

// Not QString::fromUcs4(), which drops a leading U+FEFF as a byte-order mark.
inline void AppendCodePoint(QString& text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

// The values one fuzz input stands for. They are taken from the end of the
// input backwards, so that its start can be a file at the same time (a
// settings file, a caption file) that the mutations change together with the
// values; a value asked for after the input ran out is 0.
class TFuzzInput
{
public:
    explicit TFuzzInput(QByteArrayView bytes) : FBytes(bytes), FEnd(bytes.size()) {}

    quint8 Byte() { return FEnd > 0 ? quint8(FBytes[--FEnd]) : quint8(0); }

    quint32 Word()
    {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | Byte();
        return word;
    }

    bool Flag() { return (Byte() & 1) != 0; }

    // A number from lowest to highest, both included.
    int InRange(int lowest, int highest)
    {
        const auto span = quint32(qint64(highest) - qint64(lowest) + 1);
        return int(qint64(lowest) + qint64(Word() % span));
    }

    int Integer() { return int(Word()); }

    // A finite float of any size, from its bit pattern.
    float FiniteFloat()
    {
        quint32 bits = Word();
        constexpr quint32 ExponentBits = 0x7F800000u;
        // All exponent bits set would be infinite or NaN.
        if ((bits & ExponentBits) == ExponentBits)
            bits &= ~0x40000000u;
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Unicode text: valid code points only, with a bias to those that test the
    // edges of a reader: line breaks, blanks and quotes, byte-order marks,
    // marks that join a cluster, characters beyond the 16-bit range. Some
    // texts are a short pattern repeated past a few thousand characters.
    QString Text()
    {
        if (Byte() % 4 == 0) {
            const QString pattern = ShortText(1 + Byte() % 8);
            const int repeats = 1 + int(Word() % 3000);
            QString text;
            for (int i = 0; i < repeats && text.size() < 6000; ++i)
                text += pattern;
            return text;
        }
        return ShortText(Byte());
    }

    // The part of the input that no value has been taken from.
    QByteArrayView Rest() const { return FBytes.first(FEnd); }

private:
    QString ShortText(int codePoints)
    {
        QString text;
        for (int i = 0; i < codePoints; ++i) {
            AppendCodePoint(text, CodePoint());
        }
        return text;
    }

    char32_t CodePoint()
    {
        static constexpr std::array<char32_t, 24> Edges = {
            U'\r',     U'\n',     U' ',          U'\t',         U'"',          U'\'',
            U'=',      U';',      U'[',          U'\u00A0',     U'\u0085',     U'\u2028',
            U'\u3000', U'\uFEFF', U'\uFFFE',     U'\u0301',     U'\u200D',     U'\u201C',
            U'\u201D', U'\u300A', U'\U0001F600', U'\U0001F1E8', U'\U0010FFFF', U'\0',
        };
        const quint8 kind = Byte();
        if (kind < 0x80)
            return kind;
        if (kind < 0xC0)
            return Edges[kind % Edges.size()];
        char32_t c = (char32_t(kind & 0x1F) << 16 | char32_t(Byte()) << 8 | Byte()) % 0x110000;
        // Surrogates are halves of a character, not characters.
        if (c >= 0xD800 && c <= 0xDFFF)
            c += 0x800;
        return c;
    }

    QByteArrayView FBytes;
    qsizetype FEnd;
};

// What a check found wrong with one input; nothing when it passed.
class TFindings
{
public:
    void Expect(bool holds, const QString& what)
    {
        if (!holds)
            FList << what;
    }

    template <typename T> void ExpectEqual(const T& actual, const T& expected, const QString& what)
    {
        if (!(actual == expected))
            FList << QStringLiteral("%1: got %2, expected %3")
                         .arg(what, Show(actual), Show(expected));
    }

    // Texts are shown from where they start to differ.
    void ExpectEqual(const QString& actual, const QString& expected, const QString& what)
    {
        if (actual == expected)
            return;
        qsizetype same = 0;
        while (same < actual.size() && same < expected.size() && actual[same] == expected[same])
            ++same;
        const qsizetype from = std::max<qsizetype>(0, same - 8);
        FList << QStringLiteral("%1: got %2, expected %3 (%4 and %5 units, differing from unit %6)")
                     .arg(what, Show(actual.mid(from)), Show(expected.mid(from)))
                     .arg(actual.size())
                     .arg(expected.size())
                     .arg(same);
    }

    const QStringList& List() const { return FList; }

    // Readable in a report: control characters, quotes and everything beyond
    // ASCII as escapes, long texts shortened.
    static QString Show(const QString& text)
    {
        constexpr qsizetype Shown = 120;
        QString shown = QStringLiteral("\"");
        for (qsizetype i = 0; i < text.size() && i < Shown; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\')
                shown += QChar(c);
            else
                shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        }
        shown += u'"';
        if (text.size() > Shown)
            shown += QStringLiteral("... (%1 units)").arg(text.size());
        return shown;
    }
    static QString Show(int value) { return QString::number(value); }
    static QString Show(qint64 value) { return QString::number(value); }
    static QString Show(quint32 value)
    {
        return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
    }
    static QString Show(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }
    static QString Show(double value) { return QString::number(value, 'g', 17); }
    static QString Show(float value) { return QString::number(double(value), 'g', 9); }

private:
    QStringList FList;
};
