#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <cmath>

// Writes a short tone as a 16-bit mono PCM WAV file, so the playback tests
// need no sample files. Returns false when the file cannot be written.
inline bool WriteSineWav(const QString& path, int milliseconds)
{
    constexpr quint32 sampleRate = 44100;
    constexpr quint16 channels = 1;
    constexpr quint16 bitsPerSample = 16;
    constexpr quint16 blockAlign = channels * bitsPerSample / 8;
    constexpr double frequency = 440.0;
    constexpr double amplitude = 8000.0;
    constexpr double twoPi = 6.283185307179586;
    const quint32 frames = sampleRate * quint32(milliseconds) / 1000;
    const quint32 dataBytes = frames * blockAlign;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << channels << sampleRate << sampleRate * blockAlign
        << blockAlign << bitsPerSample;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i)
        out << qint16(std::lround(amplitude * std::sin(twoPi * frequency * i / sampleRate)));

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
