// Reading vCard files of the shapes that once took the reader quadratic time or unbounded memory,
// at 50 MB each, and the 16,000-number card of grouped labels, as the picker reads a file. Each
// read runs in a child process of its own, so that its peak memory is its own: the file's bytes
// and all the reading takes.

#include "HostileVCards.h"
#include "Log.h"
#include "VCardDirectory.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kMegabytes = 50;
constexpr int kBytes = kMegabytes * 1024 * 1024;

QByteArray shape(int which)
{
    switch (which) {
    case 0:
        return HostileVCards::groupedLabels(16000);
    case 1:
        return HostileVCards::groupedLabels(kBytes / 40);
    case 2:
        return HostileVCards::separatorsInAName(kBytes);
    case 3:
        return HostileVCards::separatorsInATypeList(kBytes / 5);
    case 4:
        return HostileVCards::continuationFlood(kBytes / 4);
    case 5:
        return HostileVCards::hugeValue(kBytes);
    default:
        return HostileVCards::manyCards(kBytes / 110);
    }
}

const char* const kNames[] = {"grouped labels, 16000 numbers", "grouped labels, 50 MB", "separators in a name, 50 MB",
                              "separators in a type list, 50 MB", "continuation flood, 50 MB", "one huge value, 50 MB",
                              "many cards, 50 MB"};

struct Measured {
    double seconds;
    double peakMegabytes;
    double textMegabytes;
    double cards;
};

Measured readInAChild(const QString& path)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        Log::setSink([](const std::string&) {});
        const auto start = std::chrono::steady_clock::now();
        const std::vector<ContactCard> cards = VCardDirectory::readFile(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const Measured measured{seconds, static_cast<double>(usage.ru_maxrss) / 1024.0,
                                static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0), static_cast<double>(cards.size())};
        const bool written = write(pipe[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(pipe[1]);
    Measured measured{};
    const bool read = ::read(pipe[0], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
    close(pipe[0]);
    waitpid(child, nullptr, 0);
    return read ? measured : Measured{};
}

void BM_ReadHostileVCards(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.vcf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(shape(static_cast<int>(state.range(0)))) < 0) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    Measured measured{};
    for (auto _ : state) {
        measured = readInAChild(path);
        state.SetIterationTime(measured.seconds);
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["text_MB"] = measured.textMegabytes;
    state.counters["peak_MB"] = measured.peakMegabytes;
    state.counters["cards"] = measured.cards;
}

} // namespace

BENCHMARK(BM_ReadHostileVCards)->DenseRange(0, 6)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
