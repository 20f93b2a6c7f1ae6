// Loading and saving the saved codes at a size far past what anyone keeps (1000 codes): the
// Codes screen reads the file afresh whenever it is shown, and every save re-reads it under its
// lock before it replaces it.

#include "SavedCodesFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCodes = 1000;

QString filled(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("codes.json"));
    SavedCodesFile file(path);
    for (int i = 0; i < kCodes; ++i)
        file.save({QStringLiteral("Station %1").arg(i), SavedCode::Kind::Selcall, QStringLiteral("12345"), QStringLiteral("zvei1"), true});
    return path;
}

void loadThousandCodes(benchmark::State& state)
{
    QTemporaryDir folder;
    SavedCodesFile file(filled(folder));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.load());
}
BENCHMARK(loadThousandCodes)->Unit(benchmark::kMillisecond);

void saveIntoThousandCodes(benchmark::State& state)
{
    QTemporaryDir folder;
    SavedCodesFile file(filled(folder));
    int i = 0;
    for (auto _ : state)
        file.save({QStringLiteral("Station %1").arg(i++ % kCodes), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false});
}
BENCHMARK(saveIntoThousandCodes)->Unit(benchmark::kMillisecond);

} // namespace
