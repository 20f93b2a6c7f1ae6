/*
 * Checks how the engine loads its five defaults (sample rate, gain, DTMF step, ZVEI-1 step and
 * repeat pause) from a settings store. Each case creates a fresh engine on the fixture's output
 * and a given store, calls loadSettings, and reads the getters back into a Loaded record that is
 * compared field by field. Most cases write a small INI file with a "[General]" header into a
 * temporary directory and open it through QSettingsStore, so values arrive as a user's file holds
 * them; others set them in the fixture's store directly. The log is checked as well: five value
 * lines after loading, plus one line for any value limited to its range.
 */
#include "EngineFixture.h"
#include "QSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The five values as the engine reports them after loading, in the order their log lines appear.
struct Loaded {
    int32_t samplerate;
    float gain;
    float dtmfStep;
    float zvei1Step;
    float zveiPause;
};

// What an empty store yields; the first-start log lines repeat these numbers.
constexpr Loaded kDefaults{44100, 0.4f, 0.07f, 0.04f, 0.6f};

class SettingsLoadingTest : public EngineFixture {
protected:
    // Builds its own engine rather than using the fixture's, so each activation starts from a new
    // engine and sees only what the store holds.
    Loaded activateWith(SettingsStore& store)
    {
        const std::shared_ptr<ToneEngine> loading = ToneEngine::create(output, store);
        loading->loadSettings();
        return {loading->samplerate(), loading->gain(), loading->dtmfStep(),
                loading->zvei1Step(), loading->selcallRepeatPause()};
    }

    // Holds every case file for the test's length; QTemporaryDir removes the directory on
    // destruction.
    QTemporaryDir dir;
};

// Floats are compared exactly, so the expected values are float literals: a stored 0.3 is read
// into the float 0.3f and matches only that.
void expectLoaded(const Loaded& actual, const Loaded& expected, const std::string& name)
{
    EXPECT_EQ(actual.samplerate, expected.samplerate) << name;
    EXPECT_EQ(actual.gain, expected.gain) << name;
    EXPECT_EQ(actual.dtmfStep, expected.dtmfStep) << name;
    EXPECT_EQ(actual.zvei1Step, expected.zvei1Step) << name;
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
    // Each file body is appended after the "[General]" header, the group QSettings uses for keys
    // without a group.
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
    // A running index gives each case its own file, so no case reads keys written by another.
    int index = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString("case%1.conf").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\n") + c.file);
        file.close();
        QSettingsStore fileStore(path);
        expectLoaded(activateWith(fileStore), c.expected, c.name);
    }
}

// What the settings screen cannot set is limited to its range, with one line saying so: a day-long
// tone or gigabytes per tone help nobody. A negative rate, step or pause only makes silence and is
// used as stored; a negative gain sounds like the positive one and is limited like it.
TEST_F(SettingsLoadingTest, StoredValuesAreLimitedToTheSettingsRange)
{
    // The expected line is the message logged for a limited value, checked at the same index as
    // its key.
    const struct {
        const char* key;
        const char* stored;
        double expected;
        const char* line; // besides the five value lines; "" for none
    } cases[] = {
        {"defaultsSamplerate", "100000000", 96000, "The stored defaultsSamplerate, 1e+08, is beyond the settings' range: 96000 is used"},
        // Beyond any integer is still too large, not "not set".
        {"defaultsSamplerate", "1e12", 96000, "The stored defaultsSamplerate, 1e+12, is beyond the settings' range: 96000 is used"},
        {"defaultsSamplerate", "-1e12", std::numeric_limits<int32_t>::min(), ""},
        {"defaultsSamplerate", "1", 8000, "The stored defaultsSamplerate, 1, is beyond the settings' range: 8000 is used"},
        {"defaultsSamplerate", "-5", -5, ""},
        {"defaultsSamplerate", "0", 44100, ""},
        {"defaultsSamplerate", "22050", 22050, ""},
        {"defaultsGain", "1e30", 1, "The stored defaultsGain, 1e+30, is beyond the settings' range: 1 is used"},
        {"defaultsGain", "1e-6", 1e-6f, ""},
        {"defaultsGain", "-3", -1, "The stored defaultsGain, -3, is beyond the settings' range: -1 is used"},
        {"defaultsGain", "-0.2", -0.2f, ""},
        {"defaultsGain", "0", 0.4f, ""},
        {"defaultsDtmfTonePause", "1e30", 0.5, "The stored defaultsDtmfTonePause, 1e+30, is beyond the settings' range: 0.5 is used"},
        {"defaultsDtmfTonePause", "0.0001", 0.01f, "The stored defaultsDtmfTonePause, 0.0001, is beyond the settings' range: 0.01 is used"},
        {"defaultsDtmfTonePause", "-1", -1, ""},
        {"defaultsDtmfTonePause", "0.1", 0.1f, ""},
        {"defaultsZveiTonePause", "3600", 0.5, "The stored defaultsZveiTonePause, 3600, is beyond the settings' range: 0.5 is used"},
        {"defaultsZveiTonePause", "0.001", 0.01f, "The stored defaultsZveiTonePause, 0.001, is beyond the settings' range: 0.01 is used"},
        {"defaultsZveiTonePause", "0", 0.04f, ""},
        {"defaultsZveiRepeatPause", "86400", 2, "The stored defaultsZveiRepeatPause, 86400, is beyond the settings' range: 2 is used"},
        {"defaultsZveiRepeatPause", "-1", -1, ""},
        {"defaultsZveiRepeatPause", "1.5", 1.5f, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string name = std::string(c.key) + "=" + c.stored;
        const QString path = dir.filePath(QString("limit%1.conf").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\n") + c.key + "=" + c.stored + "\n");
        file.close();
        QSettingsStore fileStore(path);
        // The log still holds the lines of earlier cases; clearing it first makes the counts below
        // refer to this activation alone.
        log.clear();
        const Loaded loaded = activateWith(fileStore);
        // Widening to double lets one expected column cover the integer rate and the float
        // settings alike.
        const double values[] = {double(loaded.samplerate), loaded.gain, loaded.dtmfStep, loaded.zvei1Step, loaded.zveiPause};
        const std::string keys[] = {"defaultsSamplerate", "defaultsGain", "defaultsDtmfTonePause",
                                    "defaultsZveiTonePause", "defaultsZveiRepeatPause"};
        // The key's index in keys is also its index in values and in the log's order of value
        // lines.
        const size_t k = static_cast<size_t>(std::find(std::begin(keys), std::end(keys), c.key) - std::begin(keys));
        ASSERT_LT(k, 5u) << name;
        // The expected value goes through float first, so 0.1 compares as 0.1f; int32's minimum,
        // -2147483648, is 2^31 and survives the round trip exactly.
        EXPECT_EQ(values[k], static_cast<double>(static_cast<float>(c.expected))) << name;
        // Each setting logs its value after loading; the one limited says so first.
        const std::vector<std::string> lines = log.lines();
        // Without a limit line, only the five value lines may appear.
        if (std::string(c.line).empty()) {
            EXPECT_EQ(lines.size(), 5u) << name;
        } else {
            ASSERT_EQ(lines.size(), 6u) << name;
            // For defaultsDtmfTonePause k is 2: the limit line follows the rate and gain lines and
            // comes just before the DTMF value line.
            EXPECT_EQ(lines[k], c.line) << name;
        }
    }
}

// A store that does hand out a NaN or an infinity still cannot make the engine use it.
TEST_F(SettingsLoadingTest, EngineRefusesNumbersThatAreNotFinite)
{
    // Setting doubles in the store skips text parsing, so the engine itself must turn these values
    // down; 1e300 is finite as a double but too large for a float.
    store.set("defaultsGain", std::numeric_limits<double>::quiet_NaN());
    store.set("defaultsDtmfTonePause", std::numeric_limits<double>::infinity());
    store.set("defaultsZveiTonePause", -std::numeric_limits<double>::infinity());
    store.set("defaultsZveiRepeatPause", 1e300); // beyond a float
    expectLoaded(activateWith(store), kDefaults, "not finite");
}

// The second activation reads the store again and is expected to give the stored gain 0.3 and the
// default rate 44100, not the values passed to the fixture engine's setters.
TEST_F(SettingsLoadingTest, UnsavedChangeIsUndoneByTheNextActivation)
{
    store.set("defaultsGain", 0.3);
    activateWith(store);
    engine->setGain(0.9f);
    engine->setSamplerate(8000);
    const Loaded loaded = activateWith(store);
    EXPECT_EQ(loaded.gain, 0.3f);
    EXPECT_EQ(loaded.samplerate, 44100);
}
