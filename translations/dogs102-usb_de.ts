<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>bridge</name>
    <message>
        <source>no permission to open the bridge: install the udev rule, see README</source>
        <translation>keine Berechtigung, die Brücke zu öffnen: die udev-Regel installieren, siehe README</translation>
    </message>
    <message>
        <source>the bridge is in use: another program (or a second copy of this one) holds it; close that first</source>
        <translation>die Brücke ist belegt: ein anderes Programm (oder eine zweite Kopie dieses Programms) hält sie; zuerst jenes beenden</translation>
    </message>
    <message>
        <source>the bridge has gone (unplugged?)</source>
        <translation>die Brücke ist verschwunden (abgezogen?)</translation>
    </message>
    <message>
        <source>the bridge could not be opened: %1</source>
        <translation>die Brücke ließ sich nicht öffnen: %1</translation>
    </message>
    <message>
        <source>the bridge could not be opened</source>
        <translation>die Brücke ließ sich nicht öffnen</translation>
    </message>
    <message>
        <source>no FTDI bridge matches %1 (numbers without 0x are decimal; see: dogs102-usb list)</source>
        <translation>keine FTDI-Brücke passt zu %1 (Zahlen ohne 0x sind dezimal; siehe: dogs102-usb list)</translation>
    </message>
    <message>
        <source>no FTDI bridge found (is it plugged in? see lsusb)</source>
        <translation>keine FTDI-Brücke gefunden (ist sie eingesteckt? siehe lsusb)</translation>
    </message>
    <message>
        <source>no FTDI bridge found</source>
        <translation>keine FTDI-Brücke gefunden</translation>
    </message>
    <message>
        <source>cannot initialise libftdi</source>
        <translation>libftdi lässt sich nicht einrichten</translation>
    </message>
    <message>
        <source>not a bridge description: %1 (use d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL)</source>
        <translation>keine Beschreibung einer Brücke: %1 (d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX oder s:VID:PID:SERIAL angeben)</translation>
    </message>
    <message>
        <source>the bridge has not been opened</source>
        <translation>die Brücke ist nicht geöffnet worden</translation>
    </message>
    <message>
        <source>the bridge has been closed</source>
        <translation>die Brücke ist geschlossen worden</translation>
    </message>
    <message>
        <source>baud rate out of range</source>
        <translation>Baudrate außerhalb des möglichen Bereichs</translation>
    </message>
    <message>
        <source>write too long</source>
        <translation>Schreibauftrag zu lang</translation>
    </message>
    <message>
        <source>the device could not be released</source>
        <translation>das Gerät ließ sich nicht freigeben</translation>
    </message>
    <message>
        <source>this program was built without USB bridge support</source>
        <translation>dieses Programm wurde ohne Unterstützung für USB-Brücken gebaut</translation>
    </message>
    <message>
        <source>cannot search the USB buses</source>
        <translation>die USB-Busse lassen sich nicht durchsuchen</translation>
    </message>
    <message>
        <source>its strings could not be read</source>
        <translation>ihre Kennungen ließen sich nicht lesen</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>set baud rate</source>
        <translation>Baudrate setzen</translation>
    </message>
    <message>
        <source>set bit mode</source>
        <translation>Bitmodus setzen</translation>
    </message>
    <message>
        <source>write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>the bridge refused (status %1)</source>
        <translation>die Brücke lehnte ab (Statuswert %1)</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Use a simulated bridge and display instead of the hardware; the picture is shown in the window &quot;Virtuelles Display&quot;.</source>
        <translation>Simulierte Brücke und simuliertes Display statt der Hardware; das Bild erscheint im Fenster &quot;Virtuelles Display&quot;.</translation>
    </message>
    <message>
        <source>Save and load image files (NAME.lcd) in DIR. Without it: the program&apos;s own directory when it is writable, else $XDG_DATA_HOME/dogs102-usb/images.</source>
        <translation>Bilddateien (NAME.lcd) in DIR speichern und laden. Ohne diese Option: das Verzeichnis des Programms, wenn es beschreibbar ist, sonst $XDG_DATA_HOME/dogs102-usb/images.</translation>
    </message>
    <message>
        <source>Write every sample handed to the bridge to FILE, one byte per sample (raw 8-channel logic capture). The file is created, or emptied, at start-up. If writing to it fails, a message says so once and capturing stops; the display keeps working.</source>
        <translation>Jeden an die Brücke übergebenen Abtastwert in FILE schreiben, ein Byte je Abtastwert (rohe 8-Kanal-Logikaufzeichnung). Die Datei wird beim Start angelegt oder geleert. Schlägt das Schreiben fehl, sagt eine Meldung das einmal und die Aufzeichnung endet; das Display arbeitet weiter.</translation>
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
        <source>expected: convert INPUT OUTPUT [options] (see convert --help)</source>
        <translation>erwartet: convert EINGABE AUSGABE [Optionen] (siehe convert --help)</translation>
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
    <message>
        <source>--rotate %1: give 0 or 180</source>
        <translation>--rotate %1: erwartet 0 oder 180</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>regulation ratio %1</source>
        <translation>Regelverhältnis %1</translation>
    </message>
    <message>
        <source>power control %1</source>
        <translation>Spannungssteuerung %1</translation>
    </message>
    <message>
        <source>start line %1</source>
        <translation>Startzeile %1</translation>
    </message>
    <message>
        <source>contrast %1</source>
        <translation>Kontrast %1</translation>
    </message>
    <message>
        <source>columns reversed (RAM columns 0-101 visible)</source>
        <translation>Spalten gespiegelt (RAM-Spalten 0-101 sichtbar)</translation>
    </message>
    <message>
        <source>columns normal (RAM columns 30-131 visible)</source>
        <translation>Spalten normal (RAM-Spalten 30-131 sichtbar)</translation>
    </message>
    <message>
        <source>bias 1/7</source>
        <translation>Bias 1/7</translation>
    </message>
    <message>
        <source>bias 1/9</source>
        <translation>Bias 1/9</translation>
    </message>
    <message>
        <source>all pixels on</source>
        <translation>alle Bildpunkte an</translation>
    </message>
    <message>
        <source>show RAM</source>
        <translation>RAM zeigen</translation>
    </message>
    <message>
        <source>inverse on</source>
        <translation>invers an</translation>
    </message>
    <message>
        <source>inverse off</source>
        <translation>invers aus</translation>
    </message>
    <message>
        <source>display on</source>
        <translation>Display an</translation>
    </message>
    <message>
        <source>display off</source>
        <translation>Display aus</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>rows mirrored</source>
        <translation>Zeilen gespiegelt</translation>
    </message>
    <message>
        <source>rows normal</source>
        <translation>Zeilen normal</translation>
    </message>
    <message>
        <source>system reset</source>
        <translation>Systemrücksetzung</translation>
    </message>
    <message>
        <source>no operation</source>
        <translation>keine Operation</translation>
    </message>
    <message>
        <source>advanced program control %1</source>
        <translation>erweiterte Programmsteuerung %1</translation>
    </message>
    <message>
        <source>two-byte command without visible effect</source>
        <translation>Zwei-Byte-Befehl ohne sichtbare Wirkung</translation>
    </message>
    <message>
        <source>undefined command: no operation</source>
        <translation>undefinierter Befehl: keine Operation</translation>
    </message>
    <message>
        <source>data or CD changed in the sample in which the clock rose</source>
        <translation>Daten oder CD änderten sich im Abtastwert, in dem der Takt stieg</translation>
    </message>
    <message>
        <source>chip select rose inside a byte: its bits are lost</source>
        <translation>Chip-Select stieg mitten in einem Byte: seine Bits gehen verloren</translation>
    </message>
    <message>
        <source>command %1 got no argument</source>
        <translation>Befehl %1 bekam kein Argument</translation>
    </message>
    <message>
        <source>the capture ends inside a byte</source>
        <translation>die Aufzeichnung endet mitten in einem Byte</translation>
    </message>
    <message>
        <source>contrast: argument missing</source>
        <translation>Kontrast: Argument fehlt</translation>
    </message>
    <message>
        <source>advanced program control: argument missing</source>
        <translation>erweiterte Programmsteuerung: Argument fehlt</translation>
    </message>
    <message>
        <source>two-byte command: argument missing</source>
        <translation>Zwei-Byte-Befehl: Argument fehlt</translation>
    </message>
    <message>
        <source>data x%1 page %2 columns %3-%4</source>
        <translation>Daten x%1 Seite %2 Spalten %3-%4</translation>
    </message>
    <message>
        <source>FAULT: %1</source>
        <translation>FEHLER: %1</translation>
    </message>
    <message>
        <source>note: data past RAM column 131 writes the last column again</source>
        <translation>Hinweis: Daten hinter RAM-Spalte 131 schreiben die letzte Spalte erneut</translation>
    </message>
    <message>
        <source>no CAPTURE given</source>
        <translation>keine AUFZEICHNUNG angegeben</translation>
    </message>
    <message>
        <source>one CAPTURE only</source>
        <translation>nur eine AUFZEICHNUNG</translation>
    </message>
    <message>
        <source>--pins %1: give data=BIT,clock=BIT,cd=BIT,cs=BIT|none, bits 0..7, each bit once</source>
        <translation>--pins %1: erwartet data=BIT,clock=BIT,cd=BIT,cs=BIT|none, Bits 0..7, jedes Bit einmal</translation>
    </message>
    <message>
        <source>cannot read the capture %1: %2</source>
        <translation>Aufzeichnung %1 nicht lesbar: %2</translation>
    </message>
    <message>
        <source>the capture %1 holds no sample</source>
        <translation>die Aufzeichnung %1 enthält keinen Abtastwert</translation>
    </message>
    <message>
        <source>notice: command %1 is not modelled; the picture assumes no effect</source>
        <translation>Hinweis: Befehl %1 ist nicht nachgebildet; das Bild nimmt keine Wirkung an</translation>
    </message>
    <message>
        <source>%1 samples: %2 command bytes, %3 data bytes, %4 samples per bit</source>
        <translation>%1 Abtastwerte: %2 Befehlsbytes, %3 Datenbytes, %4 Abtastwerte je Bit</translation>
    </message>
    <message>
        <source>wire time %1 ms at %2 samples/s</source>
        <translation>Leitungszeit %1 ms bei %2 Abtastwerten/s</translation>
    </message>
    <message>
        <source>no faults</source>
        <translation>keine Fehler</translation>
    </message>
    <message>
        <source>%1 faults</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>give FONT and OUTPUT.h</source>
        <translation>erwartet SCHRIFT und AUSGABE.h</translation>
    </message>
    <message>
        <source>--range %1: give A-B, code points in decimal, 0x.. or U+..</source>
        <translation>--range %1: erwartet A-B, Codepunkte dezimal, als 0x.. oder U+..</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>%1: %2: %3</translation>
    </message>
    <message>
        <source>font: not in the font, drawn as the box: %1</source>
        <translation>font: nicht in der Schrift, als Kästchen gezeichnet: %1</translation>
    </message>
    <message>
        <source>font: cannot write to standard output</source>
        <translation>font: kann nicht auf die Standardausgabe schreiben</translation>
    </message>
    <message>
        <source>font: %1: %2</source>
        <translation>font: %1: %2</translation>
    </message>
    <message>
        <source>%1: %2 has no size %3; using %4 (sizes: %5)</source>
        <translation>%1: %2 hat keine Größe %3; nehme %4 (Größen: %5)</translation>
    </message>
    <message>
        <source>%1: unknown font &quot;%2&quot;</source>
        <translation>%1: unbekannte Schrift &quot;%2&quot;</translation>
    </message>
    <message>
        <source>short names: %1; closest families: %2; see: dogs102-usb fonts</source>
        <translation>Kurznamen: %1; ähnlichste Familien: %2; siehe: dogs102-usb fonts</translation>
    </message>
    <message>
        <source>%1: %2 is a scalable font: give --size PX</source>
        <translation>%1: %2 ist eine skalierbare Schrift: --size PX angeben</translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation>%1 %2 von %3</translation>
    </message>
    <message>
        <source>built in</source>
        <translation>eingebaut</translation>
    </message>
    <message>
        <source>          %1: %2 characters drawn; %3</source>
        <translation>          %1: %2 Zeichen gezeichnet; %3</translation>
    </message>
    <message>
        <source>none of ASCII, Latin-1, €</source>
        <translation>nichts aus ASCII, Latin-1, €</translation>
    </message>
    <message>
        <source>          not installed: %1 (Debian package %2)</source>
        <translation>          nicht installiert: %1 (Debian-Paket %2)</translation>
    </message>
    <message>
        <source>Any other font: a file path (PCF, BDF, TTF, OTF) or an installed family (fc-list).</source>
        <translation>Jede andere Schrift: ein Dateipfad (PCF, BDF, TTF, OTF) oder eine installierte Familie (fc-list).</translation>
    </message>
    <message>
        <source>--at %1: give X,Y, the top-left pixel</source>
        <translation>--at %1: erwartet X,Y, den Bildpunkt oben links</translation>
    </message>
    <message>
        <source>--align %1: use left, center or right</source>
        <translation>--align %1: möglich sind left, center oder right</translation>
    </message>
    <message>
        <source>--%1 needs --font</source>
        <translation>--%1 braucht --font</translation>
    </message>
    <message>
        <source>text: the built-in font leaves these blank: %1; try --font fixed</source>
        <translation>text: die eingebaute Schrift lässt diese leer: %1; versuchen Sie --font fixed</translation>
    </message>
    <message>
        <source>text: not in the font, drawn as a box: %1</source>
        <translation>text: nicht in der Schrift, als Kästchen gezeichnet: %1</translation>
    </message>
    <message>
        <source>text: cut at the right edge (102 visible columns); --wrap breaks lines</source>
        <translation>text: am rechten Rand abgeschnitten (102 sichtbare Spalten); --wrap bricht Zeilen um</translation>
    </message>
    <message>
        <source>text: cut at the bottom (64 rows)</source>
        <translation>text: unten abgeschnitten (64 Zeilen)</translation>
    </message>
    <message>
        <source>%1 %2: too small; give a number from %3 to %4</source>
        <translation>%1 %2: zu klein; erwartet eine Zahl von %3 bis %4</translation>
    </message>
    <message>
        <source>the bridge to use: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL (numbers decimal, or hex with 0x; see `list`); default: the first FTDI bridge</source>
        <translation>die zu nutzende Brücke: d:BUS/ADDR, i:VID:PID, i:VID:PID:INDEX oder s:VID:PID:SERIAL (Zahlen dezimal oder hexadezimal mit 0x; siehe `list`); Vorgabe: die erste FTDI-Brücke</translation>
    </message>
    <message>
        <source>baud rate of the bridge (default 38400); a rate the bridge refuses ends the command with &quot;Baudraten Einstellungsfehler&quot;</source>
        <translation>Baudrate der Brücke (Vorgabe 38400); eine Rate, die die Brücke ablehnt, beendet den Befehl mit &quot;Baudraten Einstellungsfehler&quot;</translation>
    </message>
    <message>
        <source>a simulated bridge and display instead of the hardware</source>
        <translation>simulierte Brücke und simuliertes Display statt der Hardware</translation>
    </message>
    <message>
        <source>also write every sample sent to FILE, one byte per sample</source>
        <translation>jeden gesendeten Abtastwert auch in FILE schreiben, ein Byte je Abtastwert</translation>
    </message>
    <message>
        <source>with --simulate: afterwards, the display&apos;s picture as a 102 x 64 PNG (lit pixels black)</source>
        <translation>mit --simulate: danach das Bild des Displays als PNG mit 102 x 64 Bildpunkten (leuchtende schwarz)</translation>
    </message>
    <message>
        <source>; ids as lsusb prints them are hexadecimal: write 0x0403, not 0403</source>
        <translation>; Kennungen, wie lsusb sie zeigt, sind hexadezimal: 0x0403 schreiben, nicht 0403</translation>
    </message>
    <message>
        <source>contrast 0..63, sent after the start-up sequence (which sets 16)</source>
        <translation>Kontrast 0..63, gesendet nach der Startsequenz (die 16 setzt)</translation>
    </message>
    <message>
        <source>180: the module is mounted upside down; pictures and text are turned so that they stand upright (default 0)</source>
        <translation>180: das Modul ist kopfüber eingebaut; Bilder und Text werden gedreht, damit sie aufrecht stehen (Vorgabe 0)</translation>
    </message>
    <message>
        <source>the attached FTDI bridges, with what --device needs</source>
        <translation>die angeschlossenen FTDI-Brücken, mit dem, was --device braucht</translation>
    </message>
    <message>
        <source>start the display and clear it</source>
        <translation>das Display starten und löschen</translation>
    </message>
    <message>
        <source>show a picture or play an animation: any INPUT that convert reads, converted alike</source>
        <translation>ein Bild zeigen oder eine Animation abspielen: jede EINGABE, die convert liest, ebenso umgewandelt</translation>
    </message>
    <message>
        <source>write TEXT in the built-in font, or with --font in any font</source>
        <translation>TEXT in der eingebauten Schrift schreiben, mit --font in jeder Schrift</translation>
    </message>
    <message>
        <source>the short font names and what each covers; no display needed</source>
        <translation>die Kurznamen der Schriften und was jede abdeckt; ohne Display</translation>
    </message>
    <message>
        <source>a glyph table for firmware with a function that draws a line; no display needed</source>
        <translation>eine Zeichentabelle für Firmware mit einer Funktion, die eine Zeile zeichnet; ohne Display</translation>
    </message>
    <message>
        <source>show 1024-byte frames from standard input</source>
        <translation>Bilder zu 1024 Bytes von der Standardeingabe zeigen</translation>
    </message>
    <message>
        <source>start the display, then change its settings; the picture in its memory stays</source>
        <translation>das Display starten, dann seine Einstellungen ändern; das Bild in seinem Speicher bleibt</translation>
    </message>
    <message>
        <source>the controller traffic in a capture (--capture, or a logic analyser&apos;s raw export), its faults and wire time, and the picture it leaves; no display or bridge needed</source>
        <translation>der Verkehr zum Controller in einer Aufzeichnung (--capture oder der Rohexport eines Logikanalysators), seine Fehler und Leitungszeit und das Bild, das er hinterlässt; ohne Display und Brücke</translation>
    </message>
    <message>
        <source>turn a picture (any format Qt reads), .lcd or .h/.c into .png, .pbm, .xbm, .lcd, .h, .c or - (.lcd bytes on standard output); no display or bridge needed</source>
        <translation>ein Bild (jedes Format, das Qt liest), .lcd oder .h/.c in .png, .pbm, .xbm, .lcd, .h, .c oder - (.lcd-Bytes auf der Standardausgabe) wandeln; ohne Display und Brücke</translation>
    </message>
    <message>
        <source>Commands (each without a window; %1 COMMAND --help tells more):
</source>
        <translation>Befehle (jeder ohne Fenster; %1 BEFEHL --help sagt mehr):
</translation>
    </message>
    <message>
        <source>Options of the commands that drive the display:
</source>
        <translation>Optionen der Befehle, die das Display ansteuern:
</translation>
    </message>
    <message>
        <source>Options of clear, send, text, stream and serve:
</source>
        <translation>Optionen von clear, send, text, stream und serve:
</translation>
    </message>
    <message>
        <source>Exit status: 0 done; 1 a bridge call failed, or the window found no display to
open; 2 usage error; 3 a file could not be read or written; 4 decode found
faults, or serve could not listen on its address.
</source>
        <translation>Rückgabewert: 0 erledigt; 1 ein Aufruf der Brücke schlug fehl oder das Fenster
fand keinen Bildschirm; 2 Bedienfehler; 3 eine Datei war nicht lesbar oder
schreibbar; 4 decode fand Fehler oder serve konnte nicht auf seiner Adresse lauschen.
</translation>
    </message>
    <message>
        <source>conversion: luminance 0..255 below which a pixel is lit, or auto for the level that best splits each picture&apos;s tones (Otsu&apos;s method; default 128)</source>
        <translation>Umwandlung: Helligkeit 0..255, unter der ein Bildpunkt leuchtet, oder auto für die Stufe, die die Töne jedes Bildes am besten trennt (Verfahren nach Otsu; Vorgabe 128)</translation>
    </message>
    <message>
        <source>conversion: scale every picture, small ones too, to fill the visible 102 x 64, keeping its aspect ratio</source>
        <translation>Umwandlung: jedes Bild, auch ein kleines, auf die sichtbaren 102 x 64 skalieren, mit gleichem Seitenverhältnis</translation>
    </message>
    <message>
        <source>conversion: none, floyd-steinberg, atkinson, bayer4 or bayer8 instead of the plain threshold (default none)</source>
        <translation>Umwandlung: none, floyd-steinberg, atkinson, bayer4 oder bayer8 statt der einfachen Schwelle (Vorgabe none)</translation>
    </message>
    <message>
        <source>conversion: light the light parts instead of the dark ones</source>
        <translation>Umwandlung: die hellen Teile leuchten lassen statt der dunklen</translation>
    </message>
    <message>
        <source>conversion: columns 102..127, which the module does not show, stay unlit; PNG, PBM and XBM output is 102 x 64</source>
        <translation>Umwandlung: die Spalten 102..127, die das Modul nicht zeigt, bleiben dunkel; PNG-, PBM- und XBM-Ausgabe ist 102 x 64 groß</translation>
    </message>
    <message>
        <source>conversion: columns 102..127, which the module does not show, stay unlit</source>
        <translation>Umwandlung: die Spalten 102..127, die das Modul nicht zeigt, bleiben dunkel</translation>
    </message>
    <message>
        <source>C identifier for .h, .c and .xbm output (default: from the output file&apos;s name)</source>
        <translation>C-Bezeichner für die Ausgabe als .h, .c und .xbm (Vorgabe: aus dem Namen der Ausgabedatei)</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>show this help</source>
        <translation>diese Hilfe zeigen</translation>
    </message>
    <message>
        <source>play the animation N times (default 1; 0: until interrupted)</source>
        <translation>die Animation N-mal abspielen (Vorgabe 1; 0: bis zur Unterbrechung)</translation>
    </message>
    <message>
        <source>frames per second instead of the input&apos;s delays</source>
        <translation>Bilder je Sekunde statt der Wartezeiten der Eingabe</translation>
    </message>
    <message>
        <source>at most N frames per second (default: each frame as soon as the one before is out)</source>
        <translation>höchstens N Bilder je Sekunde (Vorgabe: jedes Bild, sobald das vorige draußen ist)</translation>
    </message>
    <message>
        <source>clear the display first</source>
        <translation>zuerst das Display löschen</translation>
    </message>
    <message>
        <source>fixed, spleen, builtin (see `fonts`), a font file (PCF, BDF, TTF, OTF) or an installed font family</source>
        <translation>fixed, spleen, builtin (siehe `fonts`), eine Schriftdatei (PCF, BDF, TTF, OTF) oder eine installierte Schriftfamilie</translation>
    </message>
    <message>
        <source>pixel size: needed for a scalable font; a bitmap font takes its nearest size (fixed: 8, 10, 12, 13)</source>
        <translation>Größe in Bildpunkten: nötig für eine skalierbare Schrift; eine Bitmap-Schrift nimmt ihre nächste Größe (fixed: 8, 10, 12, 13)</translation>
    </message>
    <message>
        <source>top-left pixel of the text (default 0,0)</source>
        <translation>Bildpunkt oben links des Textes (Vorgabe 0,0)</translation>
    </message>
    <message>
        <source>left, center or right within the visible 102 columns</source>
        <translation>links, mittig oder rechts in den sichtbaren 102 Spalten</translation>
    </message>
    <message>
        <source>break lines between words within the visible width</source>
        <translation>Zeilen zwischen Wörtern innerhalb der sichtbaren Breite umbrechen</translation>
    </message>
    <message>
        <source>light text on lit pages</source>
        <translation>heller Text auf leuchtenden Seiten</translation>
    </message>
    <message>
        <source>unknown option %1; a TEXT that starts with a dash goes after --: %2 text -- &quot;%1&quot;</source>
        <translation>unbekannte Option %1; ein TEXT, der mit einem Strich beginnt, steht nach --: %2 text -- &quot;%1&quot;</translation>
    </message>
    <message>
        <source>show the version</source>
        <translation>die Version zeigen</translation>
    </message>
    <message>
        <source>cannot open the window (%1); the commands run without a display: %2 --help</source>
        <translation>kann das Fenster nicht öffnen (%1); die Befehle laufen ohne Bildschirm: %2 --help</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>kann nicht auf die Standardausgabe schreiben</translation>
    </message>
    <message>
        <source>notice: lit pixels in columns 102..127, which the module does not show (--fit scales the picture into the visible 102 x 64, --visible leaves those columns unlit)</source>
        <translation>Hinweis: leuchtende Bildpunkte in den Spalten 102..127, die das Modul nicht zeigt (--fit skaliert das Bild auf die sichtbaren 102 x 64, mit --visible bleiben diese Spalten dunkel)</translation>
    </message>
    <message>
        <source>Starts the display (as the window&apos;s &quot;Start&quot;), clears it, and closes the bridge.</source>
        <translation>Startet das Display (wie &quot;Start&quot; im Fenster), löscht es und schließt die Brücke.</translation>
    </message>
    <message>
        <source>Converts INPUT, a picture (any format Qt reads, chosen by content; animated GIFs
frame by frame), a .lcd file or C source, into display bits and writes them to
OUTPUT in the format its extension names: .png, .pbm, .xbm, .lcd, .h or .c;
several frames give NAME-001.png ... for .png, .pbm and .xbm. OUTPUT &quot;-&quot; writes
.lcd bytes to standard output. Pictures up to 128 x 64 are placed 1:1 at the top
left, larger ones scaled down to fit the visible 102 x 64 and centred (--fit
scales every picture so).</source>
        <translation>Wandelt INPUT, ein Bild (jedes Format, das Qt liest, am Inhalt erkannt; animierte GIFs Bild für Bild), eine .lcd-Datei oder C-Quelltext, in Displaybits um und schreibt sie nach OUTPUT im Format, das dessen Endung nennt: .png, .pbm, .xbm, .lcd, .h oder .c; mehrere Bilder ergeben NAME-001.png ... bei .png, .pbm und .xbm. OUTPUT &quot;-&quot; schreibt .lcd-Bytes auf die Standardausgabe. Bilder bis 128 x 64 werden 1:1 oben links platziert, größere auf die sichtbaren 102 x 64 verkleinert und zentriert (--fit skaliert jedes Bild so).</translation>
    </message>
    <message>
        <source>Reads CAPTURE, one byte a sample (the file of --capture, or a logic analyser&apos;s raw
binary export), and prints the controller traffic in it: a line per command and per
run of display data, each after the sample at which it was received. It flags what
would make a real module misbehave: data or CD changing in the sample in which the
clock rises, chip select raised inside a byte, a command argument that never came,
a capture that ends inside a byte; exit status 4 when it found any, 3 when CAPTURE
cannot be read or holds no sample. Data past the last memory column is noted.</source>
        <translation>Liest CAPTURE, ein Byte je Abtastwert (die Datei von --capture oder der rohe Binärexport eines Logikanalysators), und gibt den Controller-Verkehr darin aus: eine Zeile je Befehl und je Folge von Displaydaten, jeweils nach dem Abtastwert, bei dem sie empfangen wurde. Es markiert, was ein echtes Modul aus dem Tritt brächte: Daten oder CD, die sich im Abtastwert der steigenden Taktflanke ändern, Chip-Select, das mitten in einem Byte steigt, ein Befehlsargument, das nie kam, eine Aufzeichnung, die mitten in einem Byte endet; Rückgabewert 4, wenn es solche fand, 3, wenn CAPTURE nicht lesbar ist oder keinen Abtastwert enthält. Daten hinter der letzten Speicherspalte werden vermerkt.</translation>
    </message>
    <message>
        <source>  --rate N             samples a second, for the wire time (default 614400)
  --pins MAP           which bit of a sample carries which signal, 0..7; cs=none when
                       chip select was not recorded (default data=0,clock=1,cd=2,cs=3)
  --screenshot FILE    the picture the module would show, as a 102 x 64 PNG
</source>
        <translation>  --rate N             Abtastwerte je Sekunde, für die Leitungszeit (Vorgabe
                       614400)
  --pins MAP           welches Bit eines Abtastwerts welches Signal trägt,
                       0..7; cs=none, wenn Chip-Select nicht aufgezeichnet
                       wurde (Vorgabe data=0,clock=1,cd=2,cs=3)
  --screenshot FILE    das Bild, das das Modul zeigen würde, als PNG mit 102 x
                       64 Bildpunkten
</translation>
    </message>
    <message>
        <source>Writes a glyph table of FONT for firmware: each glyph&apos;s code point, advance, offsets
and its columns as page bytes (bit 0 the top row), sorted for a binary search, a
hollow box for the characters it lacks, and NAME_draw(frame, x, y, utf8), which
draws a line into a 1024-byte page frame as text --font does. The characters: those
of --chars, of --chars-from and of every --range together; none given: 0x20-0x7E.
OUTPUT - writes to standard output.</source>
        <translation>Schreibt eine Glyphentabelle von FONT für Firmware: zu jeder Glyphe Codepunkt, Vorschub, Versätze und ihre Spalten als Seitenbytes (Bit 0 die oberste Zeile), sortiert für eine binäre Suche, ein leeres Kästchen für die fehlenden Zeichen, und NAME_draw(frame, x, y, utf8), das eine Zeile in ein 1024-Byte-Seitenbild zeichnet, wie es text --font tut. Die Zeichen: die von --chars, von --chars-from und von jedem --range zusammen; ohne Angabe 0x20-0x7E. OUTPUT - schreibt auf die Standardausgabe.</translation>
    </message>
    <message>
        <source>Lists the short font names that text --font and font take, the file behind each
and which characters it draws. Any font file or installed font family works too.</source>
        <translation>Listet die kurzen Schriftnamen, die text --font und font nehmen, die Datei hinter jedem und welche Zeichen sie zeichnet. Jede Schriftdatei und jede installierte Schriftfamilie geht ebenso.</translation>
    </message>
    <message>
        <source>Usage: </source>
        <translation>Aufruf: </translation>
    </message>
    <message>
        <source>  or:  </source>
        <translation>  oder: </translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[Optionen]</translation>
    </message>
    <message>
        <source>Lists the attached FTDI bridges, one line each: the index (0 is the bridge used
without --device), d:BUS/ADDR, VID:PID, then the manufacturer, description and
serial number as the bridge reports them, or why they could not be read.</source>
        <translation>Listet die angeschlossenen FTDI-Brücken auf, eine Zeile je Brücke: der Index (0 ist die Brücke, die ohne --device genutzt wird), d:BUS/ADDR, VID:PID, dann Hersteller, Beschreibung und Seriennummer, wie die Brücke sie meldet, oder warum sie sich nicht lesen ließen.</translation>
    </message>
    <message>
        <source>Starts the display (as the window&apos;s &quot;Start&quot;), then changes its settings in one more
write; the picture in the display&apos;s memory stays. Every later command starts the
display again, which wakes it and undoes what `set` changed.</source>
        <translation>Startet das Display (wie &quot;Start&quot; im Fenster) und ändert dann seine Einstellungen in einem weiteren Schreibvorgang; das Bild im Speicher des Displays bleibt. Jeder spätere Befehl startet das Display erneut, was es weckt und zurücknimmt, was `set` geändert hat.</translation>
    </message>
    <message>
        <source>  --contrast N         contrast 0..63 (the start-up sequence sets 16)
  --inverse on|off     swap lit and unlit pixels
  --all-on on|off      light every pixel, whatever the memory holds
  --sleep              power save: display off, then all pixels on (0xAE 0xA5)
  --wake               out of power save (0xA4 0xAF)
  --scroll LINE        show memory row LINE (0..63) as the top row; rows wrap around
</source>
        <translation>  --contrast N         Kontrast 0..63 (die Startsequenz setzt 16)
  --inverse on|off     leuchtende und dunkle Bildpunkte tauschen
  --all-on on|off      jeden Bildpunkt leuchten lassen, gleich was der Speicher
                       hält
  --sleep              Energiesparen: Display aus, dann alle Bildpunkte an
                       (0xAE 0xA5)
  --wake               Energiesparen beenden (0xA4 0xAF)
  --scroll LINE        Speicherzeile LINE (0..63) als oberste Zeile zeigen; die
                       Zeilen laufen ringsum
</translation>
    </message>
    <message>
        <source>unknown output format (use %1, or - for standard output)</source>
        <translation>unbekanntes Ausgabeformat (möglich: %1 oder - für die Standardausgabe)</translation>
    </message>
    <message>
        <source>%1 more faults, not listed</source>
        <translation>%1 weitere Fehler, nicht aufgeführt</translation>
    </message>
    <message>
        <source>no clock edge: check --pins</source>
        <translation>keine Taktflanke: --pins prüfen</translation>
    </message>
    <message>
        <source>a display server for status programs such as lcdproc (its protocol, 20 x 8 characters) until SIGINT, SIGTERM or SIGHUP</source>
        <translation>ein Display-Server für Statusprogramme wie lcdproc (dessen Protokoll, 20 x 8 Zeichen) bis SIGINT, SIGTERM oder SIGHUP</translation>
    </message>
    <message>
        <source>standard input is closed</source>
        <translation>die Standardeingabe ist geschlossen</translation>
    </message>
    <message>
        <source>misc-fixed 5 x 8 (20 columns x 8 lines), --size 10, 12, 13: 6 x 10, 6 x 12, 6 x 13</source>
        <translation>misc-fixed 5 x 8 (20 Spalten x 8 Zeilen), --size 10, 12, 13: 6 x 10, 6 x 12, 6 x 13</translation>
    </message>
    <message>
        <source>Spleen 5 x 8, --size 12, 16, 24, 32, 64: larger cells</source>
        <translation>Spleen 5 x 8, --size 12, 16, 24, 32, 64: größere Zellen</translation>
    </message>
    <message>
        <source>the built-in 8 x 8 font of the window</source>
        <translation>die eingebaute 8-x-8-Schrift des Fensters</translation>
    </message>
    <message>
        <source>Starts the display and shows INPUT, read as `convert` reads it: a picture in any
format Qt reads, recognised by its content (PNG, JPEG, GIF, BMP, PBM/PGM/PPM, XBM,
XPM, TIFF, WebP, ...), converted with the conversion options; a .lcd file (1024
bytes a picture in the display&apos;s page layout); or C source (.h, .c) as `convert`
writes it. Pictures up to 128 x 64 are placed 1:1 at the top left, larger ones
scaled down to fit the visible 102 x 64 and centred (--fit scales every picture
so). .lcd files and C source are
display bits already: of the conversion options they take --invert and --visible.
Input of several pictures (an animated GIF, a .lcd file of several times 1024
bytes, C source with several frames) is an animation: each frame stays for its
own delay (GIF, C source) or 100 ms, and it ends on its last frame. SIGINT,
SIGTERM or SIGHUP ends a playing animation on its last frame, with the bridge
closed.</source>
        <translation>Startet das Display und zeigt INPUT, gelesen wie bei `convert`: ein Bild in jedem Format, das Qt liest, erkannt an seinem Inhalt (PNG, JPEG, GIF, BMP, PBM/PGM/PPM, XBM, XPM, TIFF, WebP, ...), umgewandelt mit den Umwandlungsoptionen; eine .lcd-Datei (1024 Bytes je Bild in der Seitenaufteilung des Displays); oder C-Quelltext (.h, .c), wie `convert` ihn schreibt. Bilder bis 128 x 64 werden 1:1 oben links platziert, größere auf die sichtbaren 102 x 64 verkleinert und zentriert (--fit skaliert jedes Bild so). .lcd-Dateien und C-Quelltext sind bereits Displaybits: von den Umwandlungsoptionen nehmen sie --invert und --visible. Eine Eingabe aus mehreren Bildern (ein animiertes GIF, eine .lcd-Datei aus einem Vielfachen von 1024 Bytes, C-Quelltext mit mehreren Bildern) ist eine Animation: jedes Bild bleibt für seine eigene Wartezeit (GIF, C-Quelltext) oder 100 ms stehen, und sie endet auf ihrem letzten Bild. SIGINT, SIGTERM oder SIGHUP beenden eine laufende Animation auf ihrem letzten Bild, mit geschlossener Brücke.</translation>
    </message>
    <message>
        <source>Starts the display, then reads frames from standard input until it ends and shows
each: 1024 bytes in the display&apos;s page layout, as in a .lcd file (for example from
`dogs102-usb convert anim.gif -`). Only the pages that changed go out. Input that
ends inside a frame is an error (status 3) after the frames before it, and a closed
standard input one before the display is started. SIGINT, SIGTERM or SIGHUP ends
the stream with the bridge closed.</source>
        <translation>Startet das Display, liest dann Bilder von der Standardeingabe, bis sie endet, und zeigt jedes: 1024 Bytes in der Seitenaufteilung des Displays, wie in einer .lcd-Datei (zum Beispiel von `dogs102-usb convert anim.gif -`). Nur die Seiten, die sich geändert haben, gehen hinaus. Eine Eingabe, die mitten in einem Bild endet, ist ein Fehler (Rückgabewert 3) nach den Bildern davor, eine geschlossene Standardeingabe einer, bevor das Display gestartet wird. SIGINT, SIGTERM oder SIGHUP beenden den Strom mit geschlossener Brücke.</translation>
    </message>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>die Standardeingabe kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>  --listen ADDR:PORT   where clients connect (default 127.0.0.1:13666; an IPv6
                       address in brackets: [::1]:13666; port 0: any free one)
  --font FONT          the widgets&apos; text: fixed (default), spleen, builtin (see
                       `fonts`), a font file or an installed font family
  --size PX            its pixel size: needed for a scalable font; a bitmap font
                       takes its nearest size (fixed: 8, 10, 12, 13)
  --fps N              frames a second at most (1-60, default 8, as LCDd draws);
                       changes in between go out with the next frame
  --keep               on SIGINT or SIGTERM leave the screen as it was
  --no-server-screen   blank while no client shows a screen
</source>
        <translation>  --listen ADDR:PORT   wo sich Clients verbinden (Vorgabe 127.0.0.1:13666; eine
                       IPv6-Adresse in eckigen Klammern: [::1]:13666; Port 0:
                       irgendein freier)
  --font FONT          die Schrift der Widgets: fixed (Vorgabe), spleen,
                       builtin (siehe `fonts`), eine Schriftdatei oder eine
                       installierte Schriftfamilie
  --size PX            ihre Größe in Bildpunkten: nötig für eine skalierbare
                       Schrift; eine Bitmap-Schrift nimmt ihre nächste Größe
                       (fixed: 8, 10, 12, 13)
  --fps N              höchstens so viele Bilder je Sekunde (1-60, Vorgabe 8,
                       wie LCDd zeichnet); Änderungen dazwischen gehen mit dem
                       nächsten Bild hinaus
  --keep               bei SIGINT oder SIGTERM den Bildschirm lassen, wie er ist
  --no-server-screen   leer, solange kein Client einen Bildschirm zeigt
</translation>
    </message>
    <message>
        <source>  --size PX            pixel size (as for text --font)
  --chars TEXT         these characters
  --chars-from FILE    exactly the characters used in a UTF-8 text file (- standard
                       input)
  --range A-B          code points A to B (decimal, 0x.. or U+..); repeatable
  --name NAME          C name of the table (default: from OUTPUT), made a C
                       identifier as convert --name does
</source>
        <translation>  --size PX            Größe in Bildpunkten (wie bei text --font)
  --chars TEXT         diese Zeichen
  --chars-from FILE    genau die Zeichen, die in einer UTF-8-Textdatei
                       vorkommen (- Standardeingabe)
  --range A-B          Codepunkte A bis B (dezimal, 0x.. oder U+..);
                       wiederholbar
  --name NAME          C-Name der Tabelle (Vorgabe: aus OUTPUT), zum
                       C-Bezeichner gemacht wie bei convert --name
</translation>
    </message>
    <message>
        <source>Starts the display and writes TEXT. Without --font: from the top left in the
built-in 8 x 8 font (capital letters and digits; 16 characters a line of which
12 3/4 are visible, 8 lines), as the window&apos;s &quot;Textschreiben&quot; does. With --font:
UTF-8 text in that font, lines split at line feeds and at the two characters \n;
the pages the text touches are sent whole, the others stay as they are. A
character the font lacks, and bytes that are not UTF-8, are drawn as a hollow box
and named; text cut at the edges is reported. A tab stops every eight cells.
--from FILE takes the text from a file (up to 256 MB; - standard input). Quote
TEXT when it holds spaces; put -- before a TEXT that starts with a dash.</source>
        <translation>Startet das Display und schreibt TEXT. Ohne --font: von oben links in der eingebauten 8 x 8-Schrift (Großbuchstaben und Ziffern; 16 Zeichen je Zeile, davon 12 3/4 sichtbar, 8 Zeilen), wie es &quot;Textschreiben&quot; im Fenster tut. Mit --font: UTF-8-Text in dieser Schrift, Zeilen getrennt an Zeilenvorschüben und an den zwei Zeichen \n; die Seiten, die der Text berührt, gehen ganz hinaus, die anderen bleiben, wie sie sind. Ein Zeichen, das der Schrift fehlt, und Bytes, die kein UTF-8 sind, werden als leeres Kästchen gezeichnet und genannt; am Rand abgeschnittener Text wird gemeldet. Ein Tabulator springt alle acht Zellen. --from DATEI nimmt den Text aus einer Datei (bis 256 MB; - Standardeingabe). TEXT mit Leerzeichen in Anführungszeichen setzen; vor einen TEXT, der mit einem Strich beginnt, -- setzen.</translation>
    </message>
    <message>
        <source>the text from a UTF-8 file instead of TEXT (- standard input)</source>
        <translation>den Text aus einer UTF-8-Datei statt TEXT (- Standardeingabe)</translation>
    </message>
    <message>
        <source>0x%1 (byte %2)</source>
        <translation>0x%1 (Byte %2)</translation>
    </message>
    <message>
        <source>TEXT or --from FILE, not both</source>
        <translation>TEXT oder --from DATEI, nicht beides</translation>
    </message>
    <message>
        <source>text: not UTF-8, drawn as the box: %1</source>
        <translation>text: kein UTF-8, als Kästchen gezeichnet: %1</translation>
    </message>
    <message>
        <source>font metrics too large</source>
        <translation>Schriftmaße zu groß</translation>
    </message>
    <message>
        <source>its glyphs have a pixel mode this program does not read</source>
        <translation>ihre Glyphen haben eine Pixelart, die dieses Programm nicht liest</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>has no sizes</source>
        <translation>hat keine Größen</translation>
    </message>
    <message>
        <source>no such size</source>
        <translation>diese Größe gibt es nicht</translation>
    </message>
    <message>
        <source>no size can be selected</source>
        <translation>keine Größe lässt sich wählen</translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>%n weiteres</numerusform>
            <numerusform>%n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>the table would hold more than %1 MB of glyphs: ask for fewer characters or a smaller size</source>
        <translation>die Tabelle hielte mehr als %1 MB Glyphen: weniger Zeichen oder eine kleinere Größe wählen</translation>
    </message>
    <message>
        <source>The rate &quot;Start&quot; sets on the bridge (default 38400); a rate the bridge refuses shows &quot;Baudraten Einstellungsfehler&quot;.</source>
        <translation>Die Baudrate, die &quot;Start&quot; an der Brücke einstellt (Vorgabe 38400); eine Rate, die die Brücke ablehnt, zeigt &quot;Baudraten Einstellungsfehler&quot;.</translation>
    </message>
    <message>
        <source>A display server for status programs: speaks the protocol of lcdproc&apos;s LCDd
(protocol 0.3), so that its clients (`lcdproc`, ...) show their screens on the
display in a cell font: 20 x 8 characters of 5 x 8 pixels with the default
`fixed`, as many of the font&apos;s cells as fit otherwise (fixed --size 10: 17 x 6
of 6 x 10). Runs until SIGINT, SIGTERM or SIGHUP, then shows &quot;serve stopped&quot;
and the time, closes the connections and the bridge and ends with status 0.
While no client shows a screen, the server shows its own (its clients and
screens). A connection that has not said hello within 5 s is closed. When the
bridge fails (unplugged), it says so once and tries again every 2 s. An address
that cannot be listened on ends it with status 4.</source>
        <translation>Ein Display-Server für Statusprogramme: spricht das Protokoll von lcdprocs LCDd (Protokoll 0.3), damit seine Clients (`lcdproc`, ...) ihre Bildschirme auf dem Display in einer Zellenschrift zeigen: 20 x 8 Zeichen zu 5 x 8 Bildpunkten mit der Vorgabe `fixed`, sonst so viele Zellen der Schrift, wie hineinpassen (fixed --size 10: 17 x 6 zu 6 x 10). Läuft bis SIGINT, SIGTERM oder SIGHUP, zeigt dann &quot;serve beendet&quot; und die Uhrzeit, schließt die Verbindungen und die Brücke und endet mit Rückgabewert 0. Solange kein Client einen Bildschirm zeigt, zeigt der Server seinen eigenen (seine Clients und Bildschirme). Eine Verbindung, die nicht binnen 5 s hello gesagt hat, wird geschlossen. Fällt die Brücke aus (abgezogen), sagt es das einmal und versucht es alle 2 s erneut. Eine Adresse, auf der es nicht lauschen kann, beendet es mit Rückgabewert 4.</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>no picture in a known format</source>
        <translation>kein Bild in einem bekannten Format</translation>
    </message>
    <message>
        <source>picture damaged or incomplete</source>
        <translation>Bild beschädigt oder unvollständig</translation>
    </message>
    <message>
        <source>file is empty</source>
        <translation>Datei ist leer</translation>
    </message>
    <message>
        <source>cannot create the image directory: %1</source>
        <translation>Bildverzeichnis kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>directory missing</source>
        <translation>Verzeichnis nicht vorhanden</translation>
    </message>
    <message>
        <source>not a regular file (a pipe, a device or a socket)</source>
        <translation>keine gewöhnliche Datei (Pipe, Gerät oder Socket)</translation>
    </message>
    <message>
        <source>file missing</source>
        <translation>Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>directory or file not writable (no permission)</source>
        <translation>Verzeichnis oder Datei nicht beschreibbar (keine Berechtigung)</translation>
    </message>
    <message>
        <source>file not readable (no permission)</source>
        <translation>Datei nicht lesbar (keine Berechtigung)</translation>
    </message>
    <message>
        <source>the name is a directory</source>
        <translation>der Name bezeichnet ein Verzeichnis</translation>
    </message>
    <message>
        <source>a part of the path is not a directory</source>
        <translation>ein Teil des Pfades ist kein Verzeichnis</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>too many symbolic links (a loop)</source>
        <translation>zu viele symbolische Verknüpfungen (Schleife)</translation>
    </message>
    <message>
        <source>directory not writable (read-only file system)</source>
        <translation>Verzeichnis nicht beschreibbar (schreibgeschütztes Dateisystem)</translation>
    </message>
    <message>
        <source>no space left</source>
        <translation>kein Speicherplatz mehr frei</translation>
    </message>
    <message>
        <source>no space left (quota exhausted)</source>
        <translation>kein Speicherplatz mehr frei (Kontingent erschöpft)</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>zu viele offene Dateien</translation>
    </message>
    <message>
        <source>too many open files in the system</source>
        <translation>zu viele offene Dateien im System</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <source>input/output error of the device</source>
        <translation>Ein-/Ausgabefehler des Geräts</translation>
    </message>
    <message>
        <source>target on another file system</source>
        <translation>Ziel auf einem anderen Dateisystem</translation>
    </message>
    <message>
        <source>unexpected error (error number %1)</source>
        <translation>unerwarteter Fehler (Fehlernummer %1)</translation>
    </message>
    <message>
        <source>%1 failed: %2
%3</source>
        <translation>%1 fehlerhaft: %2
%3</translation>
    </message>
    <message>
        <source>file too large (at most %1 MB)</source>
        <translation>Datei zu groß (höchstens %1 MB)</translation>
    </message>
    <message>
        <source>size %1 bytes is not a multiple of 1024 (1024 bytes a picture)</source>
        <translation>Größe %1 Bytes ist kein Vielfaches von 1024 (1024 Bytes je Bild)</translation>
    </message>
    <message>
        <source>no number list &quot;= { ... }&quot; found</source>
        <translation>keine Zahlenliste &quot;= { ... }&quot; gefunden</translation>
    </message>
    <message>
        <source>number list &quot;{ ... }&quot; not closed</source>
        <translation>Zahlenliste &quot;{ ... }&quot; nicht abgeschlossen</translation>
    </message>
    <message>
        <source>%1 numbers in the first number list, expected 1024 a picture</source>
        <translation>%1 Zahlen in der ersten Zahlenliste, erwartet 1024 je Bild</translation>
    </message>
    <message>
        <source>value %1 in the number list is not in 0..%2</source>
        <translation>Wert %1 in der Zahlenliste liegt nicht in 0..%2</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot; in the number list</source>
        <translation>unerwartetes &quot;%1&quot; in der Zahlenliste</translation>
    </message>
    <message>
        <source>%1 delays for %2 pictures</source>
        <translation>%1 Wartezeiten für %2 Bilder</translation>
    </message>
    <message>
        <source>picture too large: %1 x %2 pixels (at most %3 megapixels)</source>
        <translation>Bild zu groß: %1 x %2 Bildpunkte (höchstens %3 Megapixel)</translation>
    </message>
    <message>
        <source>TGA is not supported (save the picture as PNG, for example)</source>
        <translation>TGA wird nicht unterstützt (das Bild zum Beispiel als PNG speichern)</translation>
    </message>
    <message>
        <source>closed, or not open for writing</source>
        <translation>geschlossen oder nicht zum Schreiben geöffnet</translation>
    </message>
    <message>
        <source>closed, or not open for reading</source>
        <translation>geschlossen oder nicht zum Lesen geöffnet</translation>
    </message>
    <message>
        <source>Loading the picture failed: %1
%2</source>
        <translation>Bild laden fehlerhaft: %1
%2</translation>
    </message>
    <message>
        <source>Exporting the picture failed: %1
%2</source>
        <translation>Bild exportieren fehlerhaft: %1
%2</translation>
    </message>
    <message>
        <source>Capture failed: %1
%2</source>
        <translation>Mitschnitt fehlerhaft: %1
%2</translation>
    </message>
    <message>
        <source>cannot create capture file %1: %2</source>
        <translation>Mitschnittdatei %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>capture file %1 is in use: another capture is writing it</source>
        <translation>Mitschnittdatei %1 ist belegt: ein anderer Mitschnitt schreibt sie</translation>
    </message>
    <message>
        <source>unknown output format (use %1 or %2)</source>
        <translation>unbekanntes Ausgabeformat (möglich: %1 oder %2)</translation>
    </message>
    <message>
        <source>PNG picture</source>
        <translation>PNG-Bild</translation>
    </message>
    <message>
        <source>PBM picture</source>
        <translation>PBM-Bild</translation>
    </message>
    <message>
        <source>XBM picture</source>
        <translation>XBM-Bild</translation>
    </message>
    <message>
        <source>LCD raw data</source>
        <translation>LCD-Rohdaten</translation>
    </message>
    <message>
        <source>C source</source>
        <translation>C-Quelltext</translation>
    </message>
    <message>
        <source>Pictures and display data</source>
        <translation>Bilder und Displaydaten</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>too many frames (at most %1)</source>
        <translation>zu viele Bilder (höchstens %1)</translation>
    </message>
    <message>
        <source>text in SVG pictures is not supported (convert the text to paths)</source>
        <translation>Text in SVG-Bildern wird nicht unterstützt (den Text in Pfade umwandeln)</translation>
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
    <message>
        <source>serve stopped</source>
        <translation>serve beendet</translation>
    </message>
    <message>
        <source>Clients: %1</source>
        <translation>Clients: %1</translation>
    </message>
    <message>
        <source>Screens: %1</source>
        <translation>Bildschirme: %1</translation>
    </message>
    <message>
        <source> (most likely LCDd, lcdproc&apos;s own server, such as Debian&apos;s LCDd service: stop it, or use --listen 127.0.0.1:PORT with another port)</source>
        <translation> (wahrscheinlich LCDd, lcdprocs eigener Server, etwa Debians Dienst LCDd: ihn beenden oder --listen 127.0.0.1:PORT mit einem anderen Port angeben)</translation>
    </message>
    <message>
        <source> (another program has it: use --listen 127.0.0.1:PORT with another port)</source>
        <translation> (ein anderes Programm hat sie: --listen 127.0.0.1:PORT mit einem anderen Port angeben)</translation>
    </message>
</context>
<context>
    <name>window</name>
    <message>
        <source>Pictures of every format (PNG, GIF, JPEG, BMP, ...): Ctrl+I or drag a file onto the window.
Export as PNG, PBM, XBM or C source for firmware: Ctrl+E.</source>
        <translation>Bilder aller Formate (PNG, GIF, JPEG, BMP, ...): Strg+I oder Datei auf das Fenster ziehen.
Export als PNG, PBM, XBM oder C-Quelltext für Firmware: Strg+E.</translation>
    </message>
    <message>
        <source>Load the image file NAME.lcd into the editor.</source>
        <translation>Bilddatei NAME.lcd in den Editor laden.</translation>
    </message>
    <message>
        <source>Save the editor&apos;s picture as NAME.lcd.</source>
        <translation>Editorbild als NAME.lcd speichern.</translation>
    </message>
    <message>
        <source>Show the grid and clear the picture.</source>
        <translation>Raster zeigen und Bild leeren.</translation>
    </message>
    <message>
        <source>Import picture</source>
        <translation>Bild importieren</translation>
    </message>
    <message>
        <source>Export picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it?</source>
        <translation>%1 existiert bereits.
Soll die Datei ersetzt werden?</translation>
    </message>
    <message>
        <source>Sending to the display: %L1 samples, %2 s</source>
        <translation>Senden an das Display: %L1 Abtastwerte, %2 s</translation>
    </message>
    <message>
        <source>The picture has changed since it was last saved, loaded or sent.
Save it before closing, or discard the changes?</source>
        <translation>Das Bild wurde seit dem letzten Speichern, Laden oder Senden geändert.
Vor dem Schließen speichern oder die Änderungen verwerfen?</translation>
    </message>
</context>
</TS>
