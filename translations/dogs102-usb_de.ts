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
    <message>
        <source>see: dogs102-usb %1 --help</source>
        <translation>siehe: dogs102-usb %1 --help</translation>
    </message>
    <message>
        <source>--screenshot needs --simulate</source>
        <translation>--screenshot braucht --simulate</translation>
    </message>
    <message>
        <source>cannot write the screenshot %1: %2</source>
        <translation>Bildschirmfoto %1 nicht schreibbar: %2</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot; (commands: %2; see dogs102-usb --help)</source>
        <translation>unbekannter Befehl &quot;%1&quot; (Befehle: %2; siehe dogs102-usb --help)</translation>
    </message>
    <message>
        <source>Luminance 0..255 below which a pixel is lit (dark); default 128.</source>
        <translation>Helligkeit 0..255, unter der ein Bildpunkt leuchtet (dunkel); Vorgabe 128.</translation>
    </message>
    <message>
        <source>Dithering instead of the plain threshold: none, floyd-steinberg, atkinson, bayer4 or bayer8; default none.</source>
        <translation>Rasterung statt der einfachen Schwelle: none, floyd-steinberg, atkinson, bayer4 oder bayer8; Vorgabe none.</translation>
    </message>
    <message>
        <source>Light the light parts of the picture instead of the dark ones.</source>
        <translation>Die hellen Teile des Bildes leuchten lassen statt der dunklen.</translation>
    </message>
    <message>
        <source>Keep only the 102 visible columns: columns 102..127 stay unlit, PNG, PBM and XBM output is 102 x 64.</source>
        <translation>Nur die 102 sichtbaren Spalten behalten: die Spalten 102..127 bleiben dunkel, PNG-, PBM- und XBM-Ausgabe ist 102 x 64 groß.</translation>
    </message>
    <message>
        <source>C identifier for .h, .c and .xbm output; default: from the output file&apos;s name.</source>
        <translation>C-Bezeichner für die Ausgabe als .h, .c und .xbm; Vorgabe: aus dem Namen der Ausgabedatei.</translation>
    </message>
    <message>
        <source>--dither %1: unknown method (use none, floyd-steinberg, atkinson, bayer4 or bayer8)</source>
        <translation>--dither %1: unbekanntes Verfahren (möglich: none, floyd-steinberg, atkinson, bayer4 oder bayer8)</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>missing value after %1</source>
        <translation>Wert fehlt nach %1</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>Option %1 nimmt keinen Wert</translation>
    </message>
    <message>
        <source>Converts a picture (any format Qt reads, chosen by content; animated GIFs frame by frame), a .lcd file or C source into display bits. Pictures up to 128 x 64 are placed 1:1 at the top left, larger ones scaled down to fit the visible 102 x 64 and centred.</source>
        <translation>Wandelt ein Bild (jedes Format, das Qt liest, am Inhalt erkannt; animierte GIFs Bild für Bild), eine .lcd-Datei oder C-Quelltext in Displaybits. Bilder bis 128 x 64 stehen 1:1 oben links, größere werden auf die sichtbaren 102 x 64 verkleinert und mittig gesetzt.</translation>
    </message>
    <message>
        <source>The file to convert.</source>
        <translation>Die umzuwandelnde Datei.</translation>
    </message>
    <message>
        <source>The file to write: .png, .pbm, .xbm, .lcd, .h or .c; several frames give NAME-001.png ... for .png, .pbm and .xbm. &quot;-&quot; writes .lcd bytes to standard output.</source>
        <translation>Die zu schreibende Datei: .png, .pbm, .xbm, .lcd, .h oder .c; mehrere Bilder ergeben NAME-001.png ... für .png, .pbm und .xbm. &quot;-&quot; schreibt .lcd-Bytes auf die Standardausgabe.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe zeigen.</translation>
    </message>
    <message>
        <source>expected: convert INPUT OUTPUT [options] (see convert --help)</source>
        <translation>erwartet: convert EINGABE AUSGABE [Optionen] (siehe convert --help)</translation>
    </message>
    <message>
        <source>unknown output format (use .png, .pbm, .xbm, .lcd, .h, .c, or - for standard output)</source>
        <translation>unbekanntes Ausgabeformat (möglich: .png, .pbm, .xbm, .lcd, .h, .c oder - für die Standardausgabe)</translation>
    </message>
    <message>
        <source>standard output not writable</source>
        <translation>Standardausgabe nicht beschreibbar</translation>
    </message>
    <message>
        <source>this program was built without USB bridge support</source>
        <translation>dieses Programm wurde ohne Unterstützung für USB-Brücken gebaut</translation>
    </message>
    <message>
        <source>no FTDI bridge found</source>
        <translation>keine FTDI-Brücke gefunden</translation>
    </message>
    <message>
        <source>give a whole number, %1 or more</source>
        <translation>erwartet eine ganze Zahl ab %1</translation>
    </message>
    <message>
        <source>give a whole number from %1 to %2</source>
        <translation>erwartet eine ganze Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>give a number above 0, at most %1</source>
        <translation>erwartet eine Zahl über 0, höchstens %1</translation>
    </message>
    <message>
        <source>not a whole number</source>
        <translation>keine ganze Zahl</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>too small</source>
        <translation>zu klein</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>keine Zahl</translation>
    </message>
    <message>
        <source>no INPUT given</source>
        <translation>keine EINGABE angegeben</translation>
    </message>
    <message>
        <source>one INPUT only</source>
        <translation>nur eine EINGABE</translation>
    </message>
    <message>
        <source>standard input ended inside frame %1 (%2 of %3 bytes)</source>
        <translation>Standardeingabe endete mitten in Bild %1 (%2 von %3 Bytes)</translation>
    </message>
    <message>
        <source>no TEXT given</source>
        <translation>kein TEXT angegeben</translation>
    </message>
    <message>
        <source>one TEXT only (quote text with spaces)</source>
        <translation>nur ein TEXT (Text mit Leerzeichen in Anführungszeichen setzen)</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
</context>
<context>
    <name>serve</name>
    <message>
        <source>display not reachable: %1</source>
        <translation>Display nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>; trying again every 2 s</source>
        <translation>; neuer Versuch alle 2 s</translation>
    </message>
    <message>
        <source>display back</source>
        <translation>Display wieder erreichbar</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>--listen %1: use ADDRESS:PORT, such as 127.0.0.1:13666</source>
        <translation>--listen %1: möglich ist ADRESSE:PORT, etwa 127.0.0.1:13666</translation>
    </message>
    <message>
        <source>serve: cannot listen on %1:%2: %3</source>
        <translation>serve: kann nicht auf %1:%2 lauschen: %3</translation>
    </message>
    <message>
        <source>listening on %1:%2</source>
        <translation>lausche auf %1:%2</translation>
    </message>
</context>
</TS>
