// Loading and saving the saved codes, from a thousand (far past what most keep) to the most Sonaro
// keeps: the Codes screen reads the file afresh whenever it is shown, and every save re-reads it
// under its lock before it replaces it.

#include "SavedCodesFile.h"
#include "SavedCodesJson.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString filled(const QTemporaryDir& folder, int count)
{
    std::vector<SavedCode> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back({QStringLiteral("Station %1").arg(i), SavedCode::Kind::Selcall, QStringLiteral("12345"), QStringLiteral("zvei1"), true});
    const QString path = folder.filePath(QStringLiteral("codes.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SavedCodesJson::write(codes)) < 0)
        return {};
    return path;
}

void loadCodes(benchmark::State& state)
{
    QTemporaryDir folder;
    SavedCodesFile file(filled(folder, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const std::vector<SavedCode> codes = file.load();
        if (codes.size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("codes were lost");
    }
}
BENCHMARK(loadCodes)->Arg(1000)->Arg(SavedCodesJson::kMostCodes)->Unit(benchmark::kMillisecond);

void saveIntoCodes(benchmark::State& state)
{
    QTemporaryDir folder;
    SavedCodesFile file(filled(folder, static_cast<int>(state.range(0))));
    int i = 0;
    for (auto _ : state)
        file.save({QStringLiteral("Station %1").arg(i++ % state.range(0)), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false});
}
BENCHMARK(saveIntoCodes)->Arg(1000)->Arg(SavedCodesJson::kMostCodes - 1)->Unit(benchmark::kMillisecond);

} // namespace
