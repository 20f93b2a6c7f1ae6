// Reading vCard files of the shapes that once took the reader quadratic time or unbounded memory,
// at 50 MB each, and the 16,000-number card of grouped labels, as the picker reads a file. Each
// read runs in a child process of its own, so that its peak memory is its own: the file's bytes
// and all the reading takes.

#include "HostileVCards.h"
#include "Log.h"
#include "VCardDirectory.h"
#include "VCardReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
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

// A thousand damaged variants of real cards: bytes changed, separators and folds poured in, lines
// repeated, the text cut off. The slowest one is what counts.
void BM_ReadMutatedVCards(benchmark::State& state)
{
    Log::setSink([](const std::string&) {});
    const QByteArray seeds[] = {
        HostileVCards::card("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg;;;\r\nFN:J=C3=B6rg M=\r\n ller\r\n"
                            "TEL;X-CUSTOM(CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE,=42=C3=BCro):+49 (30) 123-45\r\n"),
        HostileVCards::groupedLabels(20),
        HostileVCards::card("FN:Anna\r\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+49-30-1234;ext=7\r\nADR:;;Street 1;Town;;12345;DE\r\n"),
        HostileVCards::manyCards(50),
    };
    const QByteArray pours[] = {QByteArray(5000, ';'), QByteArray(5000, ','), QByteArray("\r\n x").repeated(20000),
                                QByteArray(3, '\0'), QByteArray("=\r\n").repeated(5000), QByteArray("item1.").repeated(2000)};
    std::mt19937 random(20261212);
    double slowest = 0;
    double total = 0;
    int texts = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            QByteArray text = seeds[random() % 4];
            for (int m = 0; m < 1 + static_cast<int>(random() % 8); ++m) {
                const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(text.size()));
                switch (random() % 5) {
                case 0:
                    text[at] = static_cast<char>(random());
                    break;
                case 1:
                    text.insert(at, pours[random() % 6]);
                    break;
                case 2: {
                    const qsizetype end = text.indexOf('\n', at);
                    const QByteArray line = text.mid(at, end < 0 ? 40 : end - at + 1);
                    text.insert(at, line.repeated(1 + static_cast<int>(random() % 5000)));
                    break;
                }
                case 3:
                    text.truncate(at);
                    break;
                default:
                    text = text.repeated(1 + static_cast<int>(random() % 20));
                }
                if (text.isEmpty())
                    text = seeds[0];
            }
            const auto start = std::chrono::steady_clock::now();
            VCardReadReport report;
            benchmark::DoNotOptimize(VCardReader::readAll(text, report));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, seconds);
            total += seconds;
            ++texts;
        }
    }
    Log::setSink({});
    state.counters["texts"] = texts;
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["mean_ms"] = total * 1000 / texts;
}

} // namespace

BENCHMARK(BM_ReadMutatedVCards)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostileVCards)->DenseRange(0, 6)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
