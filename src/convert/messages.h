#pragma once
// Every text the conversion shows a user, in the window and on the command
// line alike: German, in ASCII like the rest of the program. A message is the
// reason only; callers put the file name in front ("bild.png: ...").

#include <cstddef>
#include <string>
#include <string_view>

namespace dogs::convert::text {

// Reading.
inline constexpr const char* kFileMissing = "Datei nicht vorhanden";
inline constexpr const char* kNotReadable = "Datei nicht lesbar (keine Berechtigung)";
inline constexpr const char* kIsDirectory = "Der Name bezeichnet ein Verzeichnis";
inline constexpr const char* kReadFailed = "Datei nicht lesbar";
inline constexpr const char* kEmptyFile = "Datei ist leer";
inline constexpr const char* kNotAPicture = "kein Bild in einem bekannten Format";
inline constexpr const char* kPictureDamaged = "Bild beschaedigt oder unvollstaendig";
inline constexpr const char* kTgaNotSupported =
    "TGA wird nicht unterstuetzt (das Bild zum Beispiel als PNG speichern)";
inline std::string pictureTooLarge(long long width, long long height, long long maxMegapixels) {
  return "Bild zu gross: " + std::to_string(width) + " x " + std::to_string(height) +
         " Pixel (hoechstens " + std::to_string(maxMegapixels) + " Megapixel)";
}
inline constexpr const char* kNoNumberList = "keine Zahlenliste \"= { ... }\" gefunden";
inline constexpr const char* kOpenNumberList = "Zahlenliste \"{ ... }\" nicht abgeschlossen";

inline std::string lcdSize(std::size_t bytes) {
  return "Groesse " + std::to_string(bytes) +
         " Bytes ist kein Vielfaches von 1024 (1024 Bytes je Bild)";
}
inline std::string numberCount(std::size_t numbers) {
  return std::to_string(numbers) + " Zahlen in der ersten Zahlenliste, erwartet 1024 je Bild";
}
inline std::string valueOutOfRange(std::string_view token, unsigned long largest) {
  return "Wert " + std::string(token) + " in der Zahlenliste liegt nicht in 0.." +
         std::to_string(largest);
}
inline std::string unexpectedToken(std::string_view token) {
  return "unerwartetes \"" + std::string(token) + "\" in der Zahlenliste";
}
inline std::string delayCount(std::size_t delays, std::size_t frames) {
  return std::to_string(delays) + " Wartezeiten fuer " + std::to_string(frames) + " Bilder";
}

// Writing.
inline constexpr const char* kDirectoryMissing = "Verzeichnis nicht vorhanden";
inline constexpr const char* kNotWritable =
    "Verzeichnis oder Datei nicht beschreibbar (keine Berechtigung)";
inline constexpr const char* kWriteFailed = "Datei nicht schreibbar";
inline constexpr const char* kWriteIncomplete =
    "Datei nicht vollstaendig geschrieben (kein Platz mehr oder Groessengrenze erreicht)";

// Command line.
inline constexpr const char* kUnknownOutputFormat =
    "unbekanntes Ausgabeformat (moeglich: .png, .pbm, .xbm, .lcd, .h, .c, - fuer die "
    "Standardausgabe)";
}  // namespace dogs::convert::text
