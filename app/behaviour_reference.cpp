/*
 * Turns the registry's behaviour types into text, either as one Markdown reference or as a short
 * list sorted by name. For the reference, neighbouring types whose names count up and whose
 * descriptions agree are first gathered into groups. The contents list and the detailed sections
 * then both walk those groups, so they cover the same types in the same order. Default values come
 * from a newly created instance of a type, read through its field descriptions. Merging compares
 * neighbours only, so the registry's order decides what can share a heading or a line.
 */
#include "app/behaviour_reference.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/format.h"
#include "host/registry.h"

namespace lr {

namespace {

// Each name gets its own backticks, so the separators stay outside the code formatting. An empty
// list reads as none, which keeps the sentence around it complete.
std::string joinCode(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string s;
    for (size_t i = 0; i < names.size(); ++i)
        s += (i ? ", `" : "`") + names[i] + "`";
    return s;
}

std::string quoted(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string s;
    for (size_t i = 0; i < names.size(); ++i)
        s += (i ? ", \"" : "\"") + names[i] + "\"";
    return s;
}

// Reads n floats in a row from v. Callers pass the address of a vector's x, so this relies on its
// components lying next to each other in memory, and n must not exceed their number.
std::string numbers(const float* v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? ", " : "") + formatFloat(v[i]);
    return s + "]";
}

/// The value a new behaviour starts with, as a scene would write it.
std::string defaultText(const FieldInfo& f, Behaviour& fresh) {
    // The pointer is untyped and leads to the field's value for this instance. Each cast below is
    // valid only if f.kind names the real type behind it.
    void* p = f.access(fresh);
    switch (f.kind) {
    case FieldKind::Bool:
        return *static_cast<bool*>(p) ? "true" : "false";
    case FieldKind::Int:
        return formatInt(*static_cast<int32_t*>(p));
    case FieldKind::Float:
        return formatFloat(*static_cast<float*>(p));
    case FieldKind::String:
        return "\"" + *static_cast<std::string*>(p) + "\"";
    case FieldKind::Vec2:
        return numbers(&static_cast<vec2*>(p)->x, 2);
    case FieldKind::Vec3:
        return numbers(&static_cast<vec3*>(p)->x, 3);
    case FieldKind::Colour:
        return numbers(&static_cast<vec4*>(p)->x, 4);
    case FieldKind::Object:
        return "none";
    case FieldKind::ObjectList:
        // Only emptiness is shown, since a list of scene objects has no literal text here; a
        // filled list becomes an ellipsis.
        return static_cast<std::vector<SceneObject>*>(p)->empty() ? "[]" : "…";
    case FieldKind::ColourList: {
        auto& l = *static_cast<std::vector<vec4>*>(p);
        std::string s = "[";
        for (size_t i = 0; i < l.size(); ++i)
            s += (i ? ", " : "") + numbers(&l[i].x, 4);
        return s + "]";
    }
    case FieldKind::FloatList: {
        auto& l = *static_cast<std::vector<float>*>(p);
        std::string s = "[";
        for (size_t i = 0; i < l.size(); ++i)
            s += (i ? ", " : "") + formatFloat(l[i]);
        return s + "]";
    }
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // kind added later without a case here.
    return "";
}

/// "levels12" -> ("levels", 12); names without a trailing number give nothing.
std::optional<std::pair<std::string, long>> numbered(const std::string& name) {
    // Walks back over the trailing digits, leaving i at the first of them: for "levels12" it goes
    // from 8 to 6, which splits the name into "levels" and "12".
    size_t i = name.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1])))
        --i;
    // Rejects names with no trailing digits, names made of digits alone, and numbers longer than
    // six digits. The last limit keeps std::stol from throwing for a value out of range.
    if (i == name.size() || i == 0 || name.size() - i > 6) return std::nullopt;
    return std::make_pair(name.substr(0, i), std::stol(name.substr(i)));
}

/// True when `b` continues the numbered run that `a` is in: same stem, next number.
bool continues(const std::string& a, const std::string& b) {
    // Numbers are compared as values, not text, so "gate9" is followed by "gate10".
    auto x = numbered(a), y = numbered(b);
    return x && y && x->first == y->first && y->second == x->second + 1;
}

/// A field name as the reference shows it for a family member: the member's own number at the
/// end of a field name becomes <n> ("z_12" in refillsd12 reads "z_<n>").
std::string familyName(const std::string& field, const std::string& typeName) {
    auto t = numbered(typeName);
    if (!t) return field;
    std::string n = std::to_string(t->second);
    // The character before the number must not be a digit: in a type ending in 2, the field "z_12"
    // also ends in 2 but is left alone, while "z_2" becomes "z_<n>". The size test comes first
    // because it keeps that index valid and leaves a field named by the bare number unchanged.
    if (field.size() > n.size() && field.compare(field.size() - n.size(), n.size(), n) == 0 &&
        !std::isdigit(static_cast<unsigned char>(field[field.size() - n.size() - 1])))
        return field.substr(0, field.size() - n.size()) + "<n>";
    return field;
}

// One table line, covering a run of fields from first to last. The field pointer refers to the
// run's first field inside the behaviour type, so a row must not outlive that type.
struct Row {
    std::string first, last;
    const FieldInfo* field;
    std::string def;
};

std::vector<Row> fieldRows(const BehaviourType& t, bool family) {
    std::vector<Row> rows;
    // Created just to read the defaults from, once for the whole loop.
    auto fresh = t.create();
    for (const FieldInfo& f : t.fields) {
        std::string def = defaultText(f, *fresh);
        // A field carrying the family's number gets a row of its own, with the placeholder name at
        // both ends so that it prints as a single name.
        if (family && familyName(f.name, t.name) != f.name) {
            rows.push_back({familyName(f.name, t.name), familyName(f.name, t.name), &f, def});
            continue;
        }
        if (!rows.empty()) {
            Row& r = rows.back();
            // Fields "slot1", "slot2" and "slot3" fold into one row if kind, meaning, unit and
            // default all agree. A row ending in "<n>" has no trailing digit, so nothing is ever
            // added to it.
            if (continues(r.last, f.name) && r.field->kind == f.kind &&
                r.field->meaning == f.meaning && r.field->unit == f.unit && r.def == def) {
                // Moving the end of the run makes the next field compare against this one, not
                // against the start.
                r.last = f.name;
                continue;
            }
        }
        rows.push_back({f.name, f.name, &f, def});
    }
    return rows;
}

// A bare pipe would start a new table cell and a line break would end the row, so the first is
// escaped and the second becomes a space.
std::string escapeCell(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string span(const std::string& first, const std::string& last) {
    return first == last ? "`" + first + "`" : "`" + first + "` … `" + last + "`";
}

/// Two types read the same in the reference (a family under numbered names).
bool sameDoc(const BehaviourType& a, const BehaviourType& b) {
    // The equal sizes checked here let the loops below index both types with the same i.
    if (a.hooks != b.hooks || a.fields.size() != b.fields.size() ||
        a.operations.size() != b.operations.size())
        return false;
    const BehaviourDoc &x = a.doc, &y = b.doc;
    // These lists and texts are compared as written, without replacing numbers. Members of a
    // family therefore match only if their descriptions use "<n>", or no number, where their own
    // number would differ.
    if (x.about != y.about || x.tags != y.tags || x.sharedReads != y.sharedReads ||
        x.sharedWrites != y.sharedWrites || x.keysRead != y.keysRead ||
        x.keysWritten != y.keysWritten)
        return false;
    // Fields are matched by position, with each type's own number replaced first, so "z_12" in
    // refillsd12 equals "z_13" in refillsd13.
    for (size_t i = 0; i < a.fields.size(); ++i)
        if (familyName(a.fields[i].name, a.name) != familyName(b.fields[i].name, b.name) ||
            a.fields[i].kind != b.fields[i].kind || a.fields[i].meaning != b.fields[i].meaning ||
            a.fields[i].unit != b.fields[i].unit)
            return false;
    for (size_t i = 0; i < a.operations.size(); ++i)
        if (a.operations[i].name != b.operations[i].name ||
            a.operations[i].meaning != b.operations[i].meaning)
            return false;
    return true;
}

// Writes one section for a whole family, taking the details from t. The family must hold at least
// one type, because its front and back supply the heading.
void writeType(const BehaviourType& t, const std::vector<const BehaviourType*>& family,
               std::ostream& out) {
    out << "## " << span(family.front()->name, family.back()->name) << "\n\n";
    if (family.size() > 1) {
        out << "One behaviour under " << family.size()
            << " names, each with its own class-wide flags: ";
        for (size_t i = 0; i < family.size(); ++i)
            out << (i ? ", " : "") << "`" << family[i]->name << "`";
        out << ". `<n>` below is the number in the name.\n\n";
    }
    // A lone member of a numbered family reads with its own number.
    std::string n = "<n>";
    if (auto num = numbered(t.name); num && family.size() == 1) n = std::to_string(num->second);
    auto own = [&n](std::string text) {
        // The search resumes after the inserted text. In a larger family n is still "<n>", so
        // searching again from the same place would find it forever.
        for (size_t at = text.find("<n>"); at != std::string::npos;
             at = text.find("<n>", at + n.size()))
            text.replace(at, 3, n);
        return text;
    };
    // Works on a copy, so the registry's lists keep their placeholders.
    auto ownAll = [&own](std::vector<std::string> v) {
        for (auto& x : v)
            x = own(x);
        return v;
    };
    out << (t.doc.about.empty() ? "(not described)" : own(t.doc.about)) << "\n\n";
    out << "- Hooks: " << joinCode(t.hooks) << "\n";
    out << "- Tags compared: " << quoted(t.doc.tags) << "\n";
    out << "- Class-wide fields read: " << joinCode(ownAll(t.doc.sharedReads))
        << "; written: " << joinCode(ownAll(t.doc.sharedWrites)) << "\n";
    out << "- Stored keys read: " << quoted(ownAll(t.doc.keysRead))
        << "; written: " << quoted(ownAll(t.doc.keysWritten)) << "\n";
    if (t.operations.empty())
        out << "- Button operations: none\n";
    else {
        out << "- Button operations:\n";
        for (auto& o : t.operations)
            out << "  - `" << o.name << "`"
                << (o.meaning.empty() ? "" : ": " + std::string(o.meaning)) << "\n";
    }
    out << "\n";
    if (t.fields.empty()) {
        out << "No designer fields.\n\n";
        return;
    }
    out << "| Field | Type | Default | Unit | Meaning |\n|---|---|---|---|---|\n";
    for (const Row& r : fieldRows(t, family.size() > 1))
        out << "| " << span(r.first, r.last) << " | " << fieldKindName(r.field->kind) << " | `"
            << r.def << "` | "
            << (r.field->unit.empty() ? "" : escapeCell(std::string(r.field->unit))) << " | "
            << escapeCell(std::string(r.field->meaning)) << " |\n";
    out << "\n";
}

} // namespace

void writeBehaviourReference(const Registry& registry, std::ostream& out) {
    out << "# Behaviour reference\n\n"
           "<!-- Generated by `lanerush behaviours --markdown`: edit the descriptions beside the "
           "fields in the code, not this file. -->\n\n"
           "Every behaviour a scene can attach, generated from the game's registry with "
           "`build/lanerush behaviours --markdown > docs/behaviours.md` (a test fails when this "
           "file and the code differ). How a scene attaches a behaviour and sets its fields is in "
           "[scenes.md](scenes.md).\n\n"
           "Field types as a scene writes them: `bool` true or false; `int` a whole number; "
           "`float` a number; `text` a JSON string; `vec2` [x, y]; `vec3` [x, y] or [x, y, z]; "
           "`colour` [r, g, b] or [r, g, b, a], each 0 to 1; `object` the path of an object of the "
           "scene (or null for none); `object list` a list of paths; `colour list` a list of "
           "colours; `float list` a list of numbers. A field the scene leaves out keeps its "
           "default. Hooks are the moments the game calls the behaviour: `begin` before its first "
           "frame, `tick` every frame, `lateTick` after every tick, `physicsTick` every physics "
           "step, `hitBegin`/`hitEnd` when a solid contact begins/ends, `zoneEnter`/`zoneExit` "
           "when another object enters/leaves a trigger area. Button operations are what a "
           "button's `onPress` can call.\n\n";

    // Groups hold borrowed pointers to types the registry owns, and none is ever empty, which the
    // front and back calls below rely on.
    std::vector<std::vector<const BehaviourType*>> groups;
    for (auto& t : registry.types()) {
        if (!groups.empty()) {
            auto& g = groups.back();
            // Compares with the group's latest member, so a run can grow one number at a time.
            if (continues(g.back()->name, t->name) && sameDoc(*g.back(), *t)) {
                g.push_back(t.get());
                continue;
            }
        }
        groups.push_back({t.get()});
    }

    out << "## Contents\n\n";
    for (auto& g : groups) {
        std::string about = g.front()->doc.about;
        // Keeps only the first sentence with its full stop: "Opens a gate. Plays a sound." becomes
        // "Opens a gate." Text without a stop followed by a space is used whole.
        auto stop = about.find(". ");
        if (stop != std::string::npos) about = about.substr(0, stop + 1);
        out << "- " << span(g.front()->name, g.back()->name) << ": " << about << "\n";
    }
    out << "\n## Class-wide fields\n\n"
           "One copy for the whole game, kept across scene loads until the game closes.\n\n";
    // Numbered families (one flag per gate) read as one line.
    const auto& states = registry.states();
    for (size_t i = 0; i < states.size();) {
        size_t j = i;
        // Extends j while neighbours count up and hold exactly one field each, which also makes
        // fields[0] valid below. Three such states starting at i = 0 give j = 2, one line of
        // output, and a next i of 3.
        while (j + 1 < states.size() && states[j]->fields.size() == 1 &&
               states[j + 1]->fields.size() == 1 && continues(states[j]->name, states[j + 1]->name))
            ++j;
        if (j > i) {
            out << "- `" << states[i]->name << "." << states[i]->fields[0].name << "` … `"
                << states[j]->name << "." << states[j]->fields[0].name << "`\n";
        } else {
            std::vector<std::string> names;
            for (auto& f : states[i]->fields)
                names.push_back(states[i]->name + "." + f.name);
            out << "- " << joinCode(names) << "\n";
        }
        i = j + 1;
    }
    out << "\n";
    for (auto& g : groups)
        writeType(*g.front(), g, out);
}

// Writes one line per type. Sorting a list of pointers leaves the registry's own order, which the
// reference's grouping depends on, untouched.
void writeBehaviourList(const Registry& r, std::ostream& out) {
    std::vector<const BehaviourType*> types;
    for (auto& t : r.types())
        types.push_back(t.get());
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (auto* t : types) {
        out << t->name;
        out << "  fields:";
        if (t->fields.empty()) out << " none";
        for (size_t i = 0; i < t->fields.size(); ++i)
            out << (i ? ", " : " ") << t->fields[i].name << " (" << fieldKindName(t->fields[i].kind)
                << ")";
        out << "  operations:";
        if (t->operations.empty()) out << " none";
        for (size_t i = 0; i < t->operations.size(); ++i)
            out << (i ? ", " : " ") << t->operations[i].name;
        out << "\n";
    }
}

} // namespace lr
