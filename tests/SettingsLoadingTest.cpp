#include "EngineFixture.h"
#include "QSettingsUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

struct Loaded {
    int32_t samplerate;
    float gain;
    float dtmfStep;
    float zveiStep;
    float zveiPause;
};

constexpr Loaded kDefaults{44100, 0.4f, 0.07f, 0.04f, 0.6f};

class SettingsLoadingTest : public EngineFixture {
protected:
    Loaded activateWith(UserDefaults& store)
    {
        engine->setDefaults(&store);
        engine->applicationDidBecomeActive();
        return {engine->samplerate(), engine->gainVal(), engine->dtmfTonePauseInterval(),
                engine->zveiTonePauseInterval(), engine->zveiRepeatPauseInterval()};
    }

    QTemporaryDir dir;
};

void expectLoaded(const Loaded& actual, const Loaded& expected, const std::string& name)
{
    EXPECT_EQ(actual.samplerate, expected.samplerate) << name;
    EXPECT_EQ(actual.gain, expected.gain) << name;
    EXPECT_EQ(actual.dtmfStep, expected.dtmfStep) << name;
    EXPECT_EQ(actual.zveiStep, expected.zveiStep) << name;
    EXPECT_EQ(actual.zveiPause, expected.zveiPause) << name;
}

} // namespace

TEST_F(SettingsLoadingTest, FirstStartLogsTheDefaults)
{
    expectLoaded(activateWith(store), kDefaults, "empty store");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "DEBUG: samplerate: 44100",
                               "DEBUG: gainVal: 0.400000",
                               "DEBUG: dtmfTonePauseInterval: 0.070000",
                               "DEBUG: zveiTonePauseInterval: 0.040000",
                               "DEBUG: zveiRepeatPauseInterval: 0.600000",
                           }));
}

// The store as the user's file holds it: a stored 0 is "not set", other numbers are used
// as they are, and anything that is not a finite number brings the default back.
TEST_F(SettingsLoadingTest, StoredValuesFromTheUsersFile)
{
    const struct {
        const char* name;
        const char* file;
        Loaded expected;
    } cases[] = {
        {"empty file", "", kDefaults},
        {"stored zeros",
         "defaultsSamplerate=0\ndefaultsGain=0\ndefaultsDtmfTonePause=0\ndefaultsZveiTonePause=0\n"
         "defaultsZveiRepeatPause=0\n",
         kDefaults},
        {"half rate and own steps",
         "defaultsSamplerate=22050\ndefaultsGain=0.3\ndefaultsDtmfTonePause=0.1\ndefaultsZveiTonePause=0.07\n"
         "defaultsZveiRepeatPause=1.5\n",
         {22050, 0.3f, 0.1f, 0.07f, 1.5f}},
        {"negative values are used unchanged",
         "defaultsSamplerate=-8000\ndefaultsGain=-0.2\ndefaultsDtmfTonePause=-1\n",
         {-8000, -0.2f, -1.0f, 0.04f, 0.6f}},
        {"garbage", "defaultsSamplerate=fast\ndefaultsGain=loud\ndefaultsZveiRepeatPause=0,6\n", kDefaults},
        {"not finite", "defaultsSamplerate=inf\ndefaultsGain=nan\ndefaultsDtmfTonePause=-inf\n", kDefaults},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString("case%1.conf").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\n") + c.file);
        file.close();
        QSettingsUserDefaults fileStore(path);
        expectLoaded(activateWith(fileStore), c.expected, c.name);
    }
}

// A store that does hand out a NaN or an infinity still cannot make the engine use it.
TEST_F(SettingsLoadingTest, EngineRefusesNumbersThatAreNotFinite)
{
    store.set("defaultsGain", std::numeric_limits<double>::quiet_NaN());
    store.set("defaultsDtmfTonePause", std::numeric_limits<double>::infinity());
    store.set("defaultsZveiTonePause", -std::numeric_limits<double>::infinity());
    store.set("defaultsZveiRepeatPause", 1e300); // beyond a float
    expectLoaded(activateWith(store), kDefaults, "not finite");
}

TEST_F(SettingsLoadingTest, UnsavedChangeIsUndoneByTheNextActivation)
{
    store.set("defaultsGain", 0.3);
    activateWith(store);
    engine->setGainVal(0.9f);
    engine->setSamplerate(8000);
    const Loaded loaded = activateWith(store);
    EXPECT_EQ(loaded.gain, 0.3f);
    EXPECT_EQ(loaded.samplerate, 44100);
}

TEST_F(SettingsLoadingTest, LaunchFetchesTheUsersStore)
{
    engine->setDefaults(nullptr);
    EXPECT_TRUE(engine->applicationDidFinishLaunchingWithOptions());
    EXPECT_EQ(engine->defaults(), &store);
}
