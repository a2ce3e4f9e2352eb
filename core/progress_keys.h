#pragma once
// Every key the game remembers across restarts: its text, its store and its type. No rule
// spells a key (or its default) on its own; they all come from here.
//
// | key                    | store        | type    | absent reads as |
// |------------------------|--------------|---------|-----------------|
// | "level1" … "level105"  | SecurePrefs (PlainPrefs by the D key) | text "on" = unlocked | ""
// (locked) | | "Highscore"            | SecurePrefs  | int     | 0 | | "time"                 |
// SecurePrefs  | int, s  | 0 | | "awards"               | SecurePrefs  | int     | 0 | | "DEL9" …
// "DEL52"       | PlainPrefs (read through SecurePrefs) | int, n = claimed | 0 | | "DELgift" |
// SecurePrefs  | int, 10 = unlocked | 0 | | "i"                    | SecurePrefs  | int, 3 = gift
// taken | 0 | | "score"                | SecurePrefs  | float   | never read | | "car" |
// SecurePrefs  | int 0…5 | 0 | | "music1on"             | PlainPrefs   | int, 1 = sound off | 0 |
#include <string>

namespace lr::keys {

inline constexpr const char* kHighscore = "Highscore";
inline constexpr const char* kTime = "time";
inline constexpr const char* kAwards = "awards";
inline constexpr const char* kGift = "DELgift";
inline constexpr const char* kGiftTaken = "i";
inline constexpr const char* kScore = "score";
inline constexpr const char* kCar = "car";
inline constexpr const char* kMusicOff = "music1on";

/// The keys written only through SecurePrefs. Their reads never fall back to a plain entry:
/// only the level keys and the gate keys are ever written plainly, so a plain entry under one
/// of these names was not written by the game.
inline constexpr const char* kSecuredKeys[] = {kHighscore, kTime,  kAwards, kGift,
                                               kGiftTaken, kScore, kCar};

/// The text that marks a level unlocked.
inline constexpr const char* kUnlocked = "on";

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 105;
inline constexpr int kFirstGatedLevel = 9;
inline constexpr int kLastGatedLevel = 52;

/// Level key of level n: "level" followed by n in decimal ("level37"); also its scene name.
inline std::string level(int n) { return "level" + std::to_string(n); }
/// Gate key of level n: "DEL" followed by n ("DEL12").
inline std::string gate(int n) { return "DEL" + std::to_string(n); }

/// Refill countdown length before any prize, in seconds (45 minutes).
inline constexpr int kRefillSeconds = 2700;

} // namespace lr::keys
