<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutPanel</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Sonaro</source>
        <translation>Sonaro</translation>
    </message>
    <message>
        <source>DTMF, ZVEI-1 and call tones</source>
        <translation>DTMF, ZVEI-1 und Ruftöne</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>CheckWords</name>
    <message>
        <source>Not checked: %1</source>
        <translation>Nicht geprüft: %1</translation>
    </message>
    <message>
        <source>Heard as sent</source>
        <translation>Wie gesendet gehört</translation>
    </message>
    <message>
        <source>Not heard as sent: heard %1</source>
        <translation>Nicht wie gesendet gehört: gehört %1</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>, and also %1</source>
        <translation>, dazu %1</translation>
    </message>
</context>
<context>
    <name>CodesScreen</name>
    <message>
        <source>Codes</source>
        <translation>Codes</translation>
    </message>
    <message>
        <source>Saved codes</source>
        <translation>Gespeicherte Codes</translation>
    </message>
    <message>
        <source>Saved codes status</source>
        <translation>Status der gespeicherten Codes</translation>
    </message>
    <message>
        <source>Save dial string…</source>
        <translation>Rufnummer speichern …</translation>
    </message>
    <message>
        <source>Save ZVEI code…</source>
        <translation>ZVEI-Code speichern …</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>ZVEI codes twice</source>
        <translation>ZVEI-Codes zweimal</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen …</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Tap a code to rename or delete it.</source>
        <translation>Tippen Sie einen Code an, um ihn umzubenennen oder zu löschen.</translation>
    </message>
    <message>
        <source>DTMF %1</source>
        <translation>DTMF %1</translation>
    </message>
    <message>
        <source>%1 %2, twice</source>
        <translation>%1 %2, zweimal</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>No saved codes yet. Save the dial string or the ZVEI code under a name.</source>
        <translation>Noch keine gespeicherten Codes. Speichern Sie die Rufnummer oder den ZVEI-Code unter einem Namen.</translation>
    </message>
    <message>
        <source>Busy: %1 waits until the sound has ended.</source>
        <translation>Belegt: %1 wartet, bis der Ton verklungen ist.</translation>
    </message>
    <message>
        <source>%1 is in a standard Sonaro does not know: %2</source>
        <translation>%1 ist in einem Standard, den Sonaro nicht kennt: %2</translation>
    </message>
    <message>
        <source>Calling %1</source>
        <translation>Rufe %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>%1 gespeichert.</translation>
    </message>
    <message>
        <source>The keypad&apos;s dial string is empty.</source>
        <translation>Die Rufnummer des Tastenfelds ist leer.</translation>
    </message>
    <message>
        <source>Save the dial string %1</source>
        <translation>Rufnummer %1 speichern</translation>
    </message>
    <message>
        <source>Save the %1 code %2</source>
        <translation>%1-Code %2 speichern</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>%1 umbenennen</translation>
    </message>
    <message>
        <source>%1 is no longer saved.</source>
        <translation>%1 ist nicht mehr gespeichert.</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>Delete the saved code %1?</source>
        <translation>Den gespeicherten Code %1 löschen?</translation>
    </message>
    <message>
        <source>Deleted %1.</source>
        <translation>%1 gelöscht.</translation>
    </message>
    <message>
        <source>Loading the saved codes…</source>
        <translation>Die gespeicherten Codes werden geladen…</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ContactPicker</name>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Reading contacts…</source>
        <translation>Kontakte werden gelesen…</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Back to the people</source>
        <translation>Zurück zur Personenliste</translation>
    </message>
    <message>
        <source>Open file…</source>
        <translation>Datei öffnen…</translation>
    </message>
    <message>
        <source>Open a contacts file</source>
        <translation>Eine Kontaktdatei öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>Reading contacts… %n cards</source>
        <translation>
            <numerusform>Kontakte werden gelesen… %n Karte</numerusform>
            <numerusform>Kontakte werden gelesen… %n Karten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> from %n files</source>
        <translation>
            <numerusform> aus %n Datei</numerusform>
            <numerusform> aus %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>the Evolution address books or %1</source>
        <translation>den Evolution-Adressbüchern oder %1</translation>
    </message>
    <message>
        <source>No contacts with a phone number in
%1</source>
        <translation>Keine Kontakte mit Telefonnummer in
%1</translation>
    </message>
    <message>
        <source>Open contacts</source>
        <translation>Kontakte öffnen</translation>
    </message>
    <message>
        <source>Contacts (*.vcf *.vcard)</source>
        <translation>Kontakte (*.vcf *.vcard)</translation>
    </message>
</context>
<context>
    <name>KeypadScreen</name>
    <message>
        <source>Keypad</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Key 1</source>
        <translation>Taste 1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Key 2</source>
        <translation>Taste 2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Key 3</source>
        <translation>Taste 3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>Key 4</source>
        <translation>Taste 4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>Key 5</source>
        <translation>Taste 5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>Key 6</source>
        <translation>Taste 6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>Key 7</source>
        <translation>Taste 7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>Key 8</source>
        <translation>Taste 8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>Key 9</source>
        <translation>Taste 9</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Key *</source>
        <translation>Taste *</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Key 0</source>
        <translation>Taste 0</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Key #</source>
        <translation>Taste #</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>⌫</source>
        <translation>⌫</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Rücktaste</translation>
    </message>
    <message>
        <source>Dial string</source>
        <translation>Rufnummer</translation>
    </message>
</context>
<context>
    <name>ListenScreen</name>
    <message>
        <source>Listen</source>
        <translation>Hören</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>host:1883/topic</source>
        <translation>host:1883/thema</translation>
    </message>
    <message>
        <source>MQTT broker and topic</source>
        <translation>MQTT-Broker und Thema</translation>
    </message>
    <message>
        <source>DTMF and call tones, and these selective calls:</source>
        <translation>DTMF und Ruftöne, und diese Selektivrufe:</translation>
    </message>
    <message>
        <source>Selective calls listened for</source>
        <translation>Gehörte Selektivrufe</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV-Export…</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Eingangspegel</translation>
    </message>
    <message>
        <source>Calls heard, newest first</source>
        <translation>Gehörte Rufe, neueste zuerst</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Call tone</source>
        <translation>Rufton</translation>
    </message>
    <message>
        <source>%1 Hz, %2 s</source>
        <translation>%1 Hz, %2 s</translation>
    </message>
    <message>
        <source>Columns of the call log</source>
        <translation>Spalten des Rufprotokolls</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>Eingänge</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) of the call log could not be read and were left out.</source>
        <translation>
            <numerusform>%n Zeile des Rufprotokolls war nicht lesbar und wurde ausgelassen.</numerusform>
            <numerusform>%n Zeilen des Rufprotokolls waren nicht lesbar und wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>%1 (not found)</source>
        <translation>%1 (nicht gefunden)</translation>
    </message>
    <message>
        <source>Could not save the listening settings.</source>
        <translation>Die Empfangseinstellungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>the system&apos;s default input</source>
        <translation>den Standardeingang des Systems</translation>
    </message>
    <message>
        <source>Listening to %1.</source>
        <translation>Höre auf %1.</translation>
    </message>
    <message>
        <source>Not listening.</source>
        <translation>Empfang aus.</translation>
    </message>
    <message>
        <source>Listening, but not telling MQTT: %1</source>
        <translation>Empfang läuft, aber ohne MQTT: %1</translation>
    </message>
    <message>
        <source>Could not keep the call in the log: %1</source>
        <translation>Der Ruf konnte nicht ins Protokoll geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Listening stopped: %1</source>
        <translation>Empfang beendet: %1</translation>
    </message>
    <message>
        <source>Export the call log</source>
        <translation>Rufprotokoll exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Exported to %1.</source>
        <translation>Exportiert nach %1.</translation>
    </message>
    <message>
        <source>Could not export to %1: %2</source>
        <translation>Export nach %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>Sent ✓ heard as sent</source>
        <translation>Gesendet ✓ wie gesendet gehört</translation>
    </message>
    <message>
        <source>Sent ⚠ %1</source>
        <translation>Gesendet ⚠ %1</translation>
    </message>
    <message>
        <source>Listening, but not telling MQTT: the MQTT field needs the broker&apos;s host, its port if not 1883, and a topic without + or #, as in 127.0.0.1:1883/sonaro/calls</source>
        <translation>Empfang läuft, aber ohne MQTT: Das Feld „MQTT“ braucht den Rechner des Brokers, seinen Port, wenn nicht 1883, und ein Thema ohne + oder #, etwa 127.0.0.1:1883/sonaro/calls</translation>
    </message>
</context>
<context>
    <name>RadioSettingsDialog</name>
    <message>
        <source>VOX with a lead-in tone</source>
        <translation>VOX mit Vorlaufton</translation>
    </message>
    <message>
        <source>Lead-in (seconds:level)</source>
        <translation>Vorlauf (Sekunden:Pegel)</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Nothing is sent while %1. Choose how the radio is keyed.</source>
        <translation>Es wird nichts gesendet, solange gilt: %1. Wählen Sie, wie das Funkgerät getastet wird.</translation>
    </message>
    <message>
        <source>Sound device and push-to-talk</source>
        <translation>Audiogerät und Sendetaste</translation>
    </message>
    <message>
        <source>Sound device</source>
        <translation>Audiogerät</translation>
    </message>
    <message>
        <source>Push-to-talk</source>
        <translation>Sendetaste (PTT)</translation>
    </message>
    <message>
        <source>Hamlib rig model</source>
        <translation>Hamlib-Gerätemodell</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>TX delay</source>
        <translation>Sendevorlauf</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Tail</source>
        <translation>Nachlauf</translation>
    </message>
    <message>
        <source>Longest transmission</source>
        <translation>Längste Sendung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Rig command (CAT)</source>
        <translation>Gerätebefehl (CAT)</translation>
    </message>
    <message>
        <source>Serial RTS line</source>
        <translation>Serielle RTS-Leitung</translation>
    </message>
    <message>
        <source>Serial DTR line</source>
        <translation>Serielle DTR-Leitung</translation>
    </message>
    <message>
        <source>CM108 sound interface</source>
        <translation>CM108-Audiointerface</translation>
    </message>
    <message>
        <source>GPIO pin</source>
        <translation>GPIO-Pin</translation>
    </message>
    <message>
        <source>rigctld on the network</source>
        <translation>rigctld im Netzwerk</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht angeschlossen)</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Host:port</source>
        <translation>Host:Port</translation>
    </message>
</context>
<context>
    <name>SegmentDisplay</name>
    <message>
        <source>Sending %1 of %2: %3</source>
        <translation>Sende %1 von %2: %3</translation>
    </message>
</context>
<context>
    <name>SelcallScreen</name>
    <message>
        <source>ZVEI</source>
        <translation>ZVEI</translation>
    </message>
    <message>
        <source>00000</source>
        <translation>00000</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Digit 1</source>
        <translation>Ziffer 1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Digit 2</source>
        <translation>Ziffer 2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Digit 3</source>
        <translation>Ziffer 3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>Digit 4</source>
        <translation>Ziffer 4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>Digit 5</source>
        <translation>Ziffer 5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>Digit 6</source>
        <translation>Ziffer 6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>Digit 7</source>
        <translation>Ziffer 7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>Digit 8</source>
        <translation>Ziffer 8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>Digit 9</source>
        <translation>Ziffer 9</translation>
    </message>
    <message>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Digit 0</source>
        <translation>Ziffer 0</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Ruf</translation>
    </message>
    <message>
        <source>Call once</source>
        <translation>Einmal rufen</translation>
    </message>
    <message>
        <source>Call ×2</source>
        <translation>Ruf ×2</translation>
    </message>
    <message>
        <source>Call twice</source>
        <translation>Zweimal rufen</translation>
    </message>
    <message>
        <source>1750 Hz</source>
        <translation>1750 Hz</translation>
    </message>
    <message>
        <source>Tone 1750 Hz</source>
        <translation>Rufton 1750 Hz</translation>
    </message>
    <message>
        <source>2135 Hz</source>
        <translation>2135 Hz</translation>
    </message>
    <message>
        <source>Tone 2135 Hz</source>
        <translation>Rufton 2135 Hz</translation>
    </message>
    <message>
        <source>ZVEI code</source>
        <translation>ZVEI-Code</translation>
    </message>
    <message>
        <source>Selective-call standard</source>
        <translation>Selektivruf-Standard</translation>
    </message>
    <message>
        <source>%1 ms tones, as set</source>
        <translation>Töne %1 ms, wie eingestellt</translation>
    </message>
    <message>
        <source>%1 ms tones</source>
        <translation>Töne %1 ms</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Settings</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Pegel</translation>
    </message>
    <message>
        <source>DTMF tone</source>
        <translation>DTMF-Tonlänge</translation>
    </message>
    <message>
        <source>ZVEI tone</source>
        <translation>ZVEI-Tonlänge</translation>
    </message>
    <message>
        <source>ZVEI repeat pause</source>
        <translation>ZVEI-Wiederholpause</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save status</source>
        <translation>Speicherstatus</translation>
    </message>
    <message>
        <source> · tones %1%2 %</source>
        <translation> · Töne %1%2 %</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <source>Could not save the settings; the ones saved before stay.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden; die zuvor gespeicherten bleiben erhalten.</translation>
    </message>
    <message>
        <source>%.0f Hz</source>
        <translation>%.0f Hz</translation>
    </message>
    <message>
        <source>%.2f sec</source>
        <translation>%.2f s</translation>
    </message>
    <message>
        <source>%.1f sec</source>
        <translation>%.1f s</translation>
    </message>
    <message>
        <source>Sound and radio…</source>
        <translation>Ton und Funkgerät …</translation>
    </message>
    <message>
        <source>Check each call</source>
        <translation>Jeden Ruf prüfen</translation>
    </message>
    <message>
        <source>Hear each call back from the sound device&apos;s monitor and say whether it went out as dialled</source>
        <translation>Jeden Ruf über den Monitor des Tongeräts mithören und sagen, ob er wie gewählt hinausging</translation>
    </message>
    <message>
        <source>Looking for the sound device&apos;s monitor…</source>
        <translation>Suche den Monitor des Tongeräts …</translation>
    </message>
    <message>
        <source>Each call is heard back from the sound device&apos;s monitor, and the display says whether it went out as dialled.</source>
        <translation>Jeder Ruf wird über den Monitor des Tongeräts mitgehört; die Anzeige sagt, ob er wie gewählt hinausging.</translation>
    </message>
    <message>
        <source>Unavailable: %1.</source>
        <translation>Nicht verfügbar: %1.</translation>
    </message>
</context>
<context>
    <name>SonaroWindow</name>
    <message>
        <source>Sonaro</source>
        <translation>Sonaro</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>ZVEI</source>
        <translation>ZVEI</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Radio message</source>
        <translation>Funkmeldung</translation>
    </message>
    <message>
        <source>Codes</source>
        <translation>Codes</translation>
    </message>
    <message>
        <source>Sound message</source>
        <translation>Tonmeldung</translation>
    </message>
    <message>
        <source>Sound stopped: %1. The call was cut off; the next sound plays on the system default, or on the chosen device once it is back.</source>
        <translation>Der Ton ist abgerissen: %1. Der Ruf wurde abgebrochen; der nächste Ton erklingt auf dem Standardgerät des Systems, oder auf dem gewählten Gerät, sobald es wieder da ist.</translation>
    </message>
    <message>
        <source>No sound device can be opened: %1. Nothing sounds until one can.</source>
        <translation>Kein Tonausgabegerät lässt sich öffnen: %1. Bis dahin erklingt nichts.</translation>
    </message>
    <message>
        <source>Connecting to push-to-talk %1…</source>
        <translation>Verbindung zur Sendetaste %1 wird hergestellt…</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Hören</translation>
    </message>
</context>
</TS>
