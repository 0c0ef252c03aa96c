#pragma once

// What every fuzz target shares: a private settings folder for the process,
// and a check whose findings end the run as a crash, so that libFuzzer keeps
// the input.

#include "fuzz/FuzzInput.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void QuietMessages(QtMsgType type, const QMessageLogContext& /*context*/,
                          const QString& message)
{
    // Warnings about files that are not read are expected here, by the
    // million; only a fatal message still means something.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

inline void PrepareFuzzing()
{
    qInstallMessageHandler(QuietMessages);
    // Lives as long as the process: every input is checked in it.
    static QTemporaryDir settings;
    if (!settings.isValid()) {
        std::fprintf(stderr, "no temporary folder for the settings\n");
        std::abort();
    }
    qputenv("LOCALAPPDATA", QFile::encodeName(settings.path()));
}

inline int RunFuzzCheck(TFuzzCheck check, const std::uint8_t* data, std::size_t size)
{
    const QStringList findings =
        check(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (findings.isEmpty())
        return 0;
    for (const QString& finding : findings)
        std::fprintf(stderr, "broken: %s\n", qPrintable(finding));
    std::abort();
}

// Defines the entry points of a fuzz target that runs check on every input.
#define SWIRLMOND_FUZZ_TARGET(check)                                                               \
    extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)                           \
    {                                                                                              \
        PrepareFuzzing();                                                                          \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)              \
    {                                                                                              \
        return RunFuzzCheck(check, data, size);                                                    \
    }
