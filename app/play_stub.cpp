/*
 * Fills in for the window and screenshot functions: both fail at once with a message, using
 * neither the options nor the game.
 */
#include <iostream>

#include "app/play.h"
#include "app/render.h"

namespace lr {
// Placeholder until the window frontend lands.
int playWindow(const PlayOptions&) {
    std::cerr << "lanerush play: the window frontend is not built yet; use lanerush run --screenshot\n";
    return 2;
}
bool writeScreenshot(Game&, const std::filesystem::path&, std::string* error) {
    if (error) *error = "screenshots are not built yet";
    return false;
}
} // namespace lr
