// --verify judges a five-tone call at the step it goes out with: ZVEI-1 at the stored step (also
// when named as selcall's standard), another standard at its own length, an option over both.

#include "CliOptions.h"
#include "ExpectedCall.h"
#include "MemorySettingsStore.h"
#include "SelcallStandards.h"
#include "StoredSettings.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct StepCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* standard;
    double sentSeconds; // each tone's length as the engine sends it
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExpectedCallTest : public ::testing::TestWithParam<StepCase> {
protected:
    void SetUp() override { store.setFloatValue(StoredSettings::at(StoredSettings::kZvei1Step).key, 0.15f); }

    MemorySettingsStore store;
};

TEST_P(ExpectedCallTest, HearsTheCodeAtTheStepItGoesOutWith)
{
    const StepCase& c = GetParam();
    std::string error;
    const std::optional<CliOptions> options = CliOptions::parse(c.arguments, error);
    ASSERT_TRUE(options) << error;
    SelcallStandard sent = *SelcallStandards::find(c.standard);
    sent.toneSeconds = c.sentSeconds;
    TestSignals::ToneSignal signal(TestSignals::ToneSending{});
    signal.code(sent, "21534");
    const std::vector<float> samples = signal.samples();

    CallCheck check = ExpectedCall::of(*options, store);
    check.start(44100);
    check.feed(samples.data(), samples.size());
    const CallCheck::Verdict verdict = check.finish();
    EXPECT_TRUE(verdict.heardAsSent) << verdict.line;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ExpectedCallTest,
    ::testing::Values(StepCase{"ZveiAtTheStoredStep", {"zvei", "21534"}, "zvei1", 0.15},
                      StepCase{"Zvei1AsSelcallsStandard", {"selcall", "--standard", "zvei1", "21534"}, "zvei1", 0.15},
                      StepCase{"AnotherStandardAtItsOwn", {"selcall", "--standard", "ccir1", "21534"}, "ccir1", 0.1},
                      StepCase{"TheOptionOverTheStored", {"--zvei-step=0.07", "zvei", "21534"}, "zvei1", 0.07}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

} // namespace
