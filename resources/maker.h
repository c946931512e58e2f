#pragma once

// Everything the program says about its maker, in one place. The maker is
// made up: the domains are reserved example domains (RFC 2606), the owners
// carry the German specimen name, and the numbers lie in the Berlin range the
// Bundesnetzagentur keeps free for films and books (030 23125 000 to 999).

namespace zykgen::maker {

inline constexpr char kName[] = "Quorvin";
inline constexpr char kHomePage[] = "https://www.quorvin.example/";
inline constexpr char kSupportMail[] = "support@quorvin.example";

// UTF-8; read with QString::fromUtf8.
inline constexpr char kCopyright[] = "\u00A9 2026 Quorvin. Alle Rechte vorbehalten.";
inline constexpr char kOwners[] = "Erika und Max Mustermann";
inline constexpr char kPostalBox[] = "Postfach 12 34 56";
inline constexpr char kPostcodeAndTown[] = "99999 Musterstadt";
inline constexpr char kTelephone[] = "030 23125 100";
inline constexpr char kFax[] = "030 23125 101";

} // namespace zykgen::maker
