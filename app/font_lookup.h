#pragma once
// The font the game and its drawing tools write with, found through fontconfig: DejaVu Sans is
// asked for, and whatever fontconfig offers in its place is taken. No font at all is an error
// for whatever draws text, never a picture without its words.
#include <filesystem>
#include <string>

namespace lr {

enum class FontWeight { regular, bold };

/// The file of the font fontconfig matches to DejaVu Sans of that weight; empty with a one-line
/// `error` when it has none. `configFile`, when given, is the fontconfig configuration to read
/// instead of the system's (a test's own).
std::filesystem::path findFont(FontWeight weight, std::string* error,
                               const std::filesystem::path& configFile = {});

} // namespace lr
