/*
 * Builds the CallCheck a --verify run expects from the parsed command line, and prints a HearBack
 * verdict as one line together with the exit status it implies.
 */
#include "ExpectedCall.h"

#include "HearBack.h"
#include "SelcallStandards.h"
#include "SequencePlayer.h"
#include "StoredSettings.h"
#include "TransmitTiming.h"
#include "SettingsStore.h"

CallCheck ExpectedCall::of(const CliOptions& options, const SettingsStore& store)
{
    using Command = CliOptions::Command;
    // A tone run keyed by VOX also carries a lead-in tone, so the check is told that frequency;
    // any other PTT form, or none, passes 0.
    if (options.command == Command::Tone)
        return CallCheck::tone(options.frequency, options.seconds,
                               options.ptt && options.ptt->kind == PttConfig::Kind::Vox ? TransmitTiming::kLeadInHz : 0);
    if (options.command != Command::Zvei && options.command != Command::Selcall)
        return CallCheck::dtmf(options.keys);
    const bool zvei = options.command == Command::Zvei;
    SelcallStandard standard = zvei ? SelcallStandards::zvei1() : *SelcallStandards::find(options.standards.front());
    const StoredSetting& step = StoredSettings::at(StoredSettings::kZvei1Step);
    const std::optional<float> given = options.settings[StoredSettings::kZvei1Step];
    // As the run sets the engine: the option over the stored step, and over another standard's own.
    if (given && !zvei)
        standard.toneSeconds = *given;
    // Without an override, the stored ZVEI-1 step is passed through StoredSettings::usable before
    // asSent turns the standard into the timing the engine sends.
    const float zvei1Step = given ? *given : StoredSettings::usable(store.floatValue(step.key), step);
    return CallCheck::selcall(SequencePlayer::asSent(standard, zvei1Step), options.keys, options.twice);
}

int ExpectedCall::report(HearBack& hearing, std::FILE* to)
{
    const CallCheck::Verdict verdict = hearing.judge();
    std::fprintf(to, "%s\n", verdict.line.c_str());
    std::fflush(to);
    // Exit status 0 only when the call was heard as sent.
    return verdict.heardAsSent ? 0 : 1;
}
