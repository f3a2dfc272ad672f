<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>cli</name>
    <message>
        <source>Use a simulated bridge and display instead of the hardware; the picture is shown in the window &quot;Virtuelles Display&quot;.</source>
        <translation>Simulierte Brücke und simuliertes Display statt der Hardware; das Bild erscheint im Fenster &quot;Virtuelles Display&quot;.</translation>
    </message>
    <message>
        <source>Save and load image files (NAME.lcd) in &lt;dir&gt;. Without it: the program&apos;s own directory when it is writable, else $XDG_DATA_HOME/dogs102-usb/images.</source>
        <translation>Bilddateien (NAME.lcd) in &lt;dir&gt; speichern und laden. Ohne diese Option: das Verzeichnis des Programms, wenn es beschreibbar ist, sonst $XDG_DATA_HOME/dogs102-usb/images.</translation>
    </message>
    <message>
        <source>Write every sample handed to the bridge to &lt;file&gt;, one byte per sample (raw 8-channel logic capture). The file is created, or emptied, at start-up. If writing to it fails, a message says so once and capturing stops; the display keeps working.</source>
        <translation>Jeden an die Brücke übergebenen Abtastwert in &lt;file&gt; schreiben, ein Byte je Abtastwert (rohe 8-Kanal-Logikaufzeichnung). Die Datei wird beim Start angelegt oder geleert. Schlägt das Schreiben fehl, sagt eine Meldung das einmal und die Aufzeichnung endet; das Display arbeitet weiter.</translation>
    </message>
    <message>
        <source>The bridge that &quot;Start&quot; opens: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL (numbers decimal, or hex with 0x; see `dogs102-usb list`). Default: the first FTDI bridge.</source>
        <translation>Die Brücke, die &quot;Start&quot; öffnet: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX oder s:VID:PID:SERIAL (Zahlen dezimal oder hexadezimal mit 0x; siehe `dogs102-usb list`). Vorgabe: die erste FTDI-Brücke.</translation>
    </message>
    <message>
        <source>Drives a 102 x 64 graphic LCD module through an FT232R USB bridge in bit-bang mode.
Without a command it opens the window; with one it runs it on the command line.</source>
        <translation>Steuert ein 102 x 64 Grafik-LCD-Modul über eine FT232R-USB-Brücke im Bit-Bang-Modus.
Ohne Befehl öffnet es das Fenster, mit einem Befehl führt es ihn auf der Kommandozeile aus.</translation>
    </message>
    <message>
        <source>the command comes first: %1 %2 [options]</source>
        <translation>der Befehl steht zuerst: %1 %2 [Optionen]</translation>
    </message>
    <message>
        <source>no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); the commands run without one: dogs102-usb --help</source>
        <translation>kein Bildschirm, auf dem sich das Fenster öffnen ließe (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt); die Befehle laufen ohne: dogs102-usb --help</translation>
    </message>
    <message>
        <source>Qt&apos;s own translations (qtbase_%1.qm) not found; dialog buttons stay in English</source>
        <translation>Qts eigene Übersetzungen (qtbase_%1.qm) nicht gefunden; die Knöpfe der Dialoge bleiben englisch</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;; see %2 --help</source>
        <translation>unbekannter Befehl &quot;%1&quot;; siehe %2 --help</translation>
    </message>
    <message>
        <source>--device %1: use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL (numbers decimal, or hexadecimal with 0x; e.g. d:001/004, i:0x0403:0x6001:1, s:0x0403:0x6001:A10KZP5Q)</source>
        <translation>--device %1: möglich sind d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX oder s:VID:PID:SERIAL (Zahlen dezimal oder hexadezimal mit 0x; z. B. d:001/004, i:0x0403:0x6001:1, s:0x0403:0x6001:A10KZP5Q)</translation>
    </message>
</context>
</TS>
