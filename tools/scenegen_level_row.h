#pragma once
// One level's values from the level table (tools/level_table.json): the chapter row with its
// [first, last] pairs spread over the chapter, the table's defaults under it and the level's
// overrides over it.
#include <cmath>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace lr::gen {

class LevelRow {
  public:
    using json = nlohmann::json;

    LevelRow(const json& table, const json& chapter, int level) : chapter_(chapter), level_(level) {
        defaults_ = table.value("defaults", json::object());
        auto range = chapter["levels"];
        first_ = range[0].get<int>();
        last_ = range[1].get<int>();
        const json& o = table.value("overrides", json::object());
        overrides_ = o.value(std::to_string(level), json::object());
    }
    int level() const { return level_; }
    std::string chapterName() const { return chapter_.value("name", std::string()); }
    /// Position of the level inside its chapter, 0 for the first and 1 for the last.
    float progress() const {
        return last_ == first_ ? 0.f : float(level_ - first_) / float(last_ - first_);
    }
    bool has(const char* key) const { return overrides_.contains(key) || chapter_.contains(key); }
    const json& raw(const char* key) const {
        if (overrides_.contains(key)) return overrides_[key];
        if (chapter_.contains(key)) return chapter_[key];
        if (defaults_.contains(key)) return defaults_[key];
        static const json none;
        return none;
    }
    float number(const char* key) const { return spread(raw(key)); }
    /// A number or a [first, last] pair, spread over the chapter.
    float spread(const json& v) const {
        if (v.is_array() && v.size() == 2 && v[0].is_number())
            return v[0].get<float>() + (v[1].get<float>() - v[0].get<float>()) * progress();
        return v.is_number() ? v.get<float>() : 0.f;
    }
    int whole(const json& v) const { return static_cast<int>(std::lround(spread(v))); }
    std::string text(const char* key) const {
        const json& v = raw(key);
        if (v.is_array())
            return v[static_cast<size_t>(level_ - first_) % v.size()].get<std::string>();
        return v.is_string() ? v.get<std::string>() : std::string();
    }
    bool flag(const char* key) const { return raw(key).is_boolean() && raw(key).get<bool>(); }
    bool effect(const char* name) const {
        for (auto& e : raw("effects"))
            if (e == name) return true;
        return false;
    }

  private:
    const json& chapter_;
    json defaults_, overrides_;
    int level_, first_ = 0, last_ = 0;
};

} // namespace lr::gen
