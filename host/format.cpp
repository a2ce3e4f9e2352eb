#include "host/format.h"

#include <cmath>
#include <cstdio>

namespace lr {

void formatInt(int64_t value, std::string& out) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    out.assign(buf, static_cast<size_t>(n));
}

void formatFloat(float value, std::string& out) {
    char buf[48];
    int n;
    if (std::isnan(value)) {
        n = std::snprintf(buf, sizeof buf, "NaN");
    } else if (std::isinf(value)) {
        n = std::snprintf(buf, sizeof buf, value > 0 ? "Infinity" : "-Infinity");
    } else {
        // %g with precision 7 gives 7 significant digits and drops trailing zeros.
        n = std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    }
    out.assign(buf, static_cast<size_t>(n));
}

std::string formatInt(int64_t value) {
    std::string s;
    formatInt(value, s);
    return s;
}

std::string formatFloat(float value) {
    std::string s;
    formatFloat(value, s);
    return s;
}

} // namespace lr
