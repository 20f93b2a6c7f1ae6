/*
 * Looks up codes in the default saved-codes file for the command line. list prints each code as a
 * tab-separated line. take checks that a named code would play, then copies its keys, repeat flag,
 * command and standard into CliOptions. A name that is not found is answered with up to three
 * nearest saved names, ranked by closestNames.
 */
#include "SavedCodeCommands.h"

#include "Log.h"
#include "SavedCodesFile.h"
#include "SelcallStandards.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kExitFailed = 1;

// Edits from one to the other: a letter added, dropped or changed.
size_t editDistance(const QString& a, const QString& b)
{
    // Edit distance kept in one row: row[j] holds the cost for b's first j letters, and diagonal
    // keeps the previous row's value at j-1. For example 'ab' to 'abc' is 1, and 'cat' to 'cut' is
    // 1.
    std::vector<size_t> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = static_cast<size_t>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const size_t above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] = std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

std::string quoted(const std::vector<QString>& names)
{
    std::string list;
    for (const QString& name : names)
        list += (list.empty() ? "'" : ", '") + Log::escaped(name.toStdString()) + "'";
    return list;
}

std::string kindText(const SavedCode& code)
{
    if (code.kind == SavedCode::Kind::Dtmf)
        return "dtmf";
    return "selcall " + code.standard.toStdString() + (code.twice ? " twice" : "");
}

// What the command for the code's kind would say of it; empty when it plays.
std::string problemOf(const SavedCode& code)
{
    // Applies the same checks the dtmf or selcall command would, so a saved code that would fail
    // there is refused here with the same words.
    if (code.kind == SavedCode::Kind::Dtmf)
        return CliOptions::dialStringProblem(code.code.toStdU16String());
    if (!SelcallStandards::find(code.standard.toStdString()))
        return "it is in a standard Sonaro does not know: '" + Log::escaped(code.standard.toStdString()) + "'";
    return CliOptions::codeProblem("selcall", code.code.toStdU16String());
}

} // namespace

std::vector<QString> SavedCodeCommands::closestNames(const std::vector<SavedCode>& codes, const QString& wanted, size_t count)
{
    // Matching ignores case through case folding, but the names returned keep their saved
    // spelling.
    const QString folded = wanted.toCaseFolded();
    std::vector<std::pair<size_t, QString>> ranked;
    ranked.reserve(codes.size());
    for (const SavedCode& code : codes) {
        const QString name = code.name.toCaseFolded();
        // A name that holds what was typed is as near as a name can be.
        ranked.emplace_back(name.contains(folded) ? 0 : editDistance(name, folded), code.name);
    }
    count = std::min(count, ranked.size());
    // Only the first count entries get sorted, by distance and then by name as QString orders it.
    // Typing 'home' against 'Home Base', 'Hose' and 'Dome' scores 0, 1 and 1, so the order is Home
    // Base, Dome, Hose.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count), ranked.end());
    std::vector<QString> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(ranked[i].second);
    return names;
}

int SavedCodeCommands::list()
{
    SavedCodesFile file(SavedCodesFile::defaultPath());
    const std::vector<SavedCode> codes = file.load();
    for (const SavedCode& code : codes)
        std::printf("%s\t%s\t%s\n", Log::escaped(code.name.toStdString()).c_str(), kindText(code).c_str(),
                    Log::escaped(code.code.toStdString()).c_str());
    // Exit status 1 when stdout cannot be flushed or when the file was not readable.
    return std::fflush(stdout) == 0 && file.readable() ? 0 : kExitFailed;
}

bool SavedCodeCommands::take(CliOptions& options)
{
    SavedCodesFile file(SavedCodesFile::defaultPath());
    const std::vector<SavedCode> codes = file.load();
    if (!file.readable())
        return false; // the file has said why, and what is in it is unknown
    const QString wanted = QString::fromStdString(options.codeName);
    // A name must match exactly, case included; only the suggestions ignore case.
    const auto found = std::find_if(codes.begin(), codes.end(), [&](const SavedCode& code) { return code.name == wanted; });
    if (found == codes.end()) {
        const std::vector<QString> closest = closestNames(codes, wanted, 3);
        Log::line("no saved code is named '%s'%s", Log::escaped(options.codeName).c_str(),
                  closest.empty() ? "; no codes are saved" : ("; the closest are " + quoted(closest)).c_str());
        return false;
    }
    if (const std::string problem = problemOf(*found); !problem.empty()) {
        Log::line("the saved code '%s' cannot be played: %s", Log::escaped(options.codeName).c_str(), problem.c_str());
        return false;
    }
    options.keys = found->code.toStdU16String();
    options.twice = found->twice;
    options.command = found->kind == SavedCode::Kind::Dtmf ? CliOptions::Command::Dtmf : CliOptions::Command::Selcall;
    if (found->kind == SavedCode::Kind::Selcall)
        options.standards = {std::string(SelcallStandards::find(found->standard.toStdString())->id)};
    return true;
}
