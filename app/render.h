#pragma once
// Drawing a game frame with SDL's renderer: the window frontend and headless screenshots.
#include <filesystem>
#include <string>

namespace lr {
class Game;
/// Draws the current frame with SDL's software renderer (no display needed) and writes it as
/// a PNG of the game's screen size. False with a message when it cannot.
bool writeScreenshot(Game& game, const std::filesystem::path& file, std::string* error);
} // namespace lr
