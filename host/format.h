#pragma once
// Number display: the one way the game turns numbers into label text.
#include <cstdint>
#include <string>

namespace lr {
/// Plain decimal, a minus sign for negatives, no grouping: "-50", "1000".
std::string formatInt(int64_t value);
/// General format with at most 7 significant digits and no trailing zeros:
/// 1.0f -> "1", 0.30000001f -> "0.3", 2.9999990f -> "2.999999".
std::string formatFloat(float value);
/// The same, written into an existing string so a label refreshed every frame reuses its buffer.
void formatInt(int64_t value, std::string& out);
void formatFloat(float value, std::string& out);
} // namespace lr
