/*
 * Asks fontconfig for one font file through a configuration, a pattern and a match, each held by a
 * smart pointer so that an early return frees them. The pattern is filled, then completed by the
 * configuration's rules and the defaults, and only then matched. Failures pass through one lambda
 * that sets the message and yields an empty path.
 */
#include "app/font_lookup.h"

#include <memory>

#include <fontconfig/fontconfig.h>

namespace lr {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

/// A configuration of its own, read from `file`; null when it cannot be read.
Config ownConfig(const std::filesystem::path& file) {
    Config config(FcConfigCreate());
    if (!config) return nullptr;
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    // Parsing only reads the rules; the set of fonts to match against exists after
    // FcConfigBuildFonts. On failure the half-made configuration is freed with `config`.
    if (!FcConfigParseAndLoad(config.get(), name, FcTrue) || !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

} // namespace

std::filesystem::path findFont(FontWeight weight, std::string* error,
                               const std::filesystem::path& configFile) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::filesystem::path();
    };
    // A configuration of this lookup's own, freed with it: the lookup runs once or twice
    // when a command starts, and fontconfig's process-wide one would stay until the end.
    Config own;
    if (!configFile.empty()) {
        own = ownConfig(configFile);
        if (!own) return fail("no font: cannot read the fontconfig file " + configFile.string());
    } else {
        own.reset(FcInitLoadConfigAndFonts());
        if (!own) return fail("no font: fontconfig cannot read its configuration");
    }
    FcConfig* config = own.get();
    Pattern pattern(FcPatternCreate());
    if (!pattern) return fail("no font: out of memory");
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        weight == FontWeight::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then the defaults for what is still unset.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return fail("no font: fontconfig finds none (install fonts-dejavu-core)");
    // `file` points into `match`, which owns the string, so it is copied into a path that can
    // outlive the match.
    std::filesystem::path path(reinterpret_cast<const char*>(file));
    std::error_code ec;
    // With an error_code a failed lookup gives false instead of an exception, so it ends in the
    // same one-line message.
    if (!std::filesystem::is_regular_file(path, ec))
        return fail("no font: fontconfig names " + path.string() + ", which cannot be read");
    return path;
}

} // namespace lr
