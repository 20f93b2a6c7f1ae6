// End to end through the widgets: keys held and the call key pressed on the real window, then a
// contact's number picked and called; the sound rendered on its own clock, as sonaro-cli --output
// renders it, and multimon-ng judging what it hears. The test holds keys for a time on that clock,
// so the machine's speed changes nothing.

#include "AudioOutput.h"
#include "KeypadScreen.h"
#include "MemorySettingsStore.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "ContactPicker.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "SonaroWindow.h"
#include "SettingsStore.h"
#include "WavRenderer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class GuiDecodeTest : public QObject {
    Q_OBJECT

public:
    // The sound path outlives the engine, whose last player stays on it.
    GuiDecodeTest(ToneEngine& engine, WavRenderer& renderer)
        : engine(engine)
        , renderer(renderer)
    {
    }

private slots:
    void typedKeysThenAPickedContactDecodeAsDialled();

private:
    // A finger's time passing, on the sound's clock.
    void hold(double seconds) { renderer.waitForFrame(renderer.frame() + SoundClock::framesFor(seconds), nullptr); }

    ToneEngine& engine;
    WavRenderer& renderer;
};

void GuiDecodeTest::typedKeysThenAPickedContactDecodeAsDialled()
{
    SonaroWindow window(engine);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    engine.loadSettings();
    auto* keypad = qobject_cast<KeypadScreen*>(window.tabs()->widget(0));
    QVERIFY(keypad);

    // Held long enough, and apart long enough, for a receiver to take each press as a digit.
    const QString dialled = QStringLiteral("*3100#");
    for (const QChar character : dialled) {
        QAbstractButton* key = nullptr;
        for (QAbstractButton* candidate : keypad->keys()) {
            if (candidate->text() == QString(character))
                key = candidate;
        }
        QVERIFY(key);
        QTest::mousePress(key, Qt::LeftButton);
        hold(0.09);
        QTest::mouseRelease(key, Qt::LeftButton);
        hold(0.09);
    }
    QCOMPARE(keypad->display()->text(), dialled);
    QTest::mouseClick(keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), Qt::LeftButton);
    engine.waitForCalls();

    // Then a contact's number, picked, normalised and called.
    keypad->setContactPickerFactory([](QWidget* parent) {
        return new ContactPicker(
            [](ContactLoading&) { return std::vector<ContactCard>{{QStringLiteral("Leitstelle"), {{QStringLiteral("+49 (30) 123-45"), QStringLiteral("Work")}}}}; },
            QStringLiteral("the test's card"), parent);
    });
    QTest::mouseClick(keypad->findChild<QAbstractButton*>(QStringLiteral("contactsKey")), Qt::LeftButton);
    ContactPicker* picker = keypad->contactPicker();
    QVERIFY(picker);
    QTRY_VERIFY(picker->isLoaded());
    picker->selectPerson(0);
    picker->selectNumber(0);
    QCOMPARE(keypad->display()->text(), QStringLiteral("00493012345"));
    hold(0.1);
    QTest::mouseClick(keypad->findChild<QAbstractButton*>(QStringLiteral("callKey")), Qt::LeftButton);
    engine.waitForCalls();
    renderer.renderUntilSilent();
    hold(0.05);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gui.wav"));
    std::string error;
    QVERIFY2(renderer.writeTo(file.toStdString(), error), error.c_str());
    QProcess decoder;
    decoder.start(QStringLiteral("multimon-ng"), {"-q", "-m", "-c", "-a", "DTMF", "-t", "wav", file});
    QVERIFY(decoder.waitForFinished(60000));
    QString heard;
    for (const QString& line : QString::fromLatin1(decoder.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("DTMF: ")))
            heard += line.mid(6).trimmed();
    }
    QCOMPARE(heard, dialled + dialled + QStringLiteral("00493012345"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MemorySettingsStore store; // the defaults, whatever the user has stored
    Mixer mixer;
    WavRenderer renderer(mixer);
    MixerAudioOutput output(mixer, renderer);
    int failures = 0;
    {
        const std::shared_ptr<ToneEngine> engine = ToneEngine::create(output, store);
        SonaroApplication application(argc, argv, engine);
        GuiDecodeTest test(*engine, renderer);
        failures = QTest::qExec(&test, argc, argv);
        engine->waitForCalls();
    }
    return failures == 0 ? 0 : 1;
}

#include "GuiDecodeTest.moc"
