/*
 * Loads a level text through the engine's loader, lets Road::ValidateLevelPart move the segments,
 * and turns each changed placement or theme into a member edit addressed by JSON pointer. The
 * edits are applied twice, to a copy of the parsed document and to the raw text. The patched text
 * is kept only if it parses to that same document; otherwise the document is written out afresh.
 * An error recorded along the way ends the run before any edit is applied, so the caller gets the
 * input text back.
 */
#include "road/road_chain.h"

// [SECTION] Text spans
// [SECTION] Edits
// [SECTION] Chaining
// [SECTION] Files

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/random.h"
#include "platform/log/log.h"
#include "road/environment_theme.h"
#include "road/road.h"

namespace RoadCreator {

namespace {

using ordered_json = nlohmann::ordered_json;
using Pointer = ordered_json::json_pointer;

// [SECTION] Text spans
// Where each value of a (valid) JSON text lies, by JSON pointer, so single values can be replaced
// or members inserted without touching the rest of the text.

struct Member {
    std::string key;
    // Offset of the key's opening quote, so text inserted here lands in front of the whole member.
    size_t keyBegin = 0;
    // One past the value's last character and ahead of any comma, so a comma and a new member can
    // be inserted here.
    size_t valueEnd = 0;
};

// A half-open range of byte offsets, begin included and end not. The members are filled for
// objects only, in text order.
struct ValueSpan {
    size_t begin = 0;
    size_t end = 0;
    bool object = false;
    std::vector<Member> members;
};

// Recursive descent with one cursor, i_, which each method leaves just past what it consumed. It
// checks structure only loosely and relies on the text having parsed already. The text is held by
// reference and must outlive the scanner. For {"a": [1, 2]} the keys are "", "/a", "/a/0" and
// "/a/1", and "/a" spans offsets 6 to 12.
class SpanScanner {
  public:
    explicit SpanScanner(const std::string& text) : s_(text) {}

    // Moves the spans out, so a scanner is good for one scan.
    std::map<std::string, ValueSpan> Scan() {
        Value(Pointer());
        return std::move(spans_);
    }

  private:
    // Skips white space but does not consume the character it returns, so afterwards i_ is the
    // exact start of the next token. Value and the member loop rely on this to record their
    // offsets.
    char Peek() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
        if (i_ >= s_.size()) throw std::runtime_error("unexpected end");
        return s_[i_];
    }
    void Expect(char c) {
        if (Peek() != c) throw std::runtime_error(std::string("expected ") + c);
        ++i_;
    }
    std::string String() {
        Expect('"');
        const size_t begin = i_ - 1;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        while (i_ < s_.size() && s_[i_] != '"')
            i_ += s_[i_] == '\\' ? 2 : 1;
        if (i_ >= s_.size()) throw std::runtime_error("unterminated string");
        ++i_;
        // The library decodes the escapes, so the key equals the one in the parsed document and
        // both lead to the same pointer.
        return ordered_json::parse(s_.substr(begin, i_ - begin)).get<std::string>();
    }
    void Value(const Pointer& at) {
        ValueSpan v;
        const char c = Peek();
        v.begin = i_;
        if (c == '{') {
            v.object = true;
            ++i_;
            if (Peek() == '}') {
                ++i_;
            } else {
                for (;;) {
                    Peek();
                    Member m;
                    m.keyBegin = i_;
                    m.key = String();
                    Expect(':');
                    // The pointer escapes the key when turned into text: a key "a/b" is stored
                    // under "/a~1b". Lookups must therefore also go through to_string, not through
                    // joined strings.
                    const Pointer child = at / m.key;
                    Value(child);
                    // The recursive call has just stored the child's span, so its end can be read
                    // back here.
                    m.valueEnd = spans_[child.to_string()].end;
                    v.members.push_back(std::move(m));
                    if (Peek() == ',') {
                        ++i_;
                        continue;
                    }
                    Expect('}');
                    break;
                }
            }
        } else if (c == '[') {
            ++i_;
            if (Peek() == ']') {
                ++i_;
            } else {
                for (size_t k = 0;; ++k) {
                    Value(at / k);
                    if (Peek() == ',') {
                        ++i_;
                        continue;
                    }
                    Expect(']');
                    break;
                }
            }
        } else if (c == '"') {
            String();
        } else {
            // Numbers, true, false and null have no closing mark; they run to white space, a comma
            // or a closing bracket.
            while (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != ',' &&
                   s_[i_] != ']' && s_[i_] != '}')
                ++i_;
        }
        v.end = i_;
        spans_[at.to_string()] = std::move(v);
    }

    const std::string& s_;
    size_t i_ = 0;
    std::map<std::string, ValueSpan> spans_;
};

// [SECTION] Edits

// One member set on one object: replaced where the key exists, else inserted after the first
// present key of `after` (or first in the object).
struct MemberEdit {
    Pointer object;
    std::string key;
    ordered_json value;
    // Tried in the order listed: {"position", "name"} prefers to follow the position and falls
    // back to the name.
    std::vector<std::string> after;
};

void ApplyToDoc(ordered_json& doc, const MemberEdit& e) {
    ordered_json& obj = doc[e.object];
    if (obj.contains(e.key)) {
        obj[e.key] = e.value;
        return;
    }
    std::string anchor;
    for (const auto& a : e.after)
        if (obj.contains(a)) {
            anchor = a;
            break;
        }
    // A new key assigned to an ordered_json object goes to the end, so the object is rebuilt to
    // put the key right after its anchor, or first when there is none.
    ordered_json out = ordered_json::object();
    if (anchor.empty()) out[e.key] = e.value;
    for (auto& [k, v] : obj.items()) {
        out[k] = v;
        if (k == anchor) out[e.key] = e.value;
    }
    obj = std::move(out);
}

// Numbers as the house style writes them: "[0, 0, 10]", not "[0.0,0.0,10.0]".
std::string ValueText(const ordered_json& v) {
    // Anything but an array, an object included, gets the library's compact form.
    if (!v.is_array()) return v.dump();
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + ValueText(v[i]);
    return s + "]";
}

// One replacement in the original text: erase bytes at offset at give way to insert, and an erase
// of 0 is a pure insertion. Offsets are never adjusted for other edits; seq keeps the order in
// which edits were made.
struct TextEdit {
    size_t at;
    size_t erase;
    std::string insert;
    size_t seq;
};

// Mirrors ApplyToDoc on the text. Empty when an edit's object is not where the scan found it.
bool PatchText(const std::string& text, const std::vector<MemberEdit>& edits, std::string& out) {
    std::map<std::string, ValueSpan> spans;
    try {
        spans = SpanScanner(text).Scan();
    } catch (const std::exception&) {
        return false;
    }
    struct Inserted {
        size_t at;
        bool front;  // text "k": v, before the first member; else , "k": v after a value
    };
    // Keys added by earlier edits are not in the scanned spans, so later edits that anchor on them
    // look here. A rotation can thus follow a position that was itself just added.
    std::map<std::string, std::map<std::string, Inserted>> inserted;  // object -> key -> where
    std::vector<TextEdit> textEdits;
    size_t seq = 0;
    for (const MemberEdit& e : edits) {
        auto it = spans.find(e.object.to_string());
        if (it == spans.end() || !it->second.object) return false;
        const ValueSpan& obj = it->second;
        auto& mine = inserted[e.object.to_string()];
        const std::string value = ValueText(e.value);
        auto existing = spans.find((e.object / e.key).to_string());
        if (existing != spans.end()) {
            // Only the value's own bytes are replaced; the key, the colon and the spacing around
            // them stay.
            textEdits.push_back(
                {existing->second.begin, existing->second.end - existing->second.begin, value, seq++});
            continue;
        }
        if (mine.count(e.key)) return false;  // set twice: keep it simple, let the caller re-dump
        const std::string member = ordered_json(e.key).dump() + ": " + value;
        std::optional<Inserted> where;
        for (const auto& a : e.after) {
            auto m = std::find_if(obj.members.begin(), obj.members.end(),
                                  [&](const Member& x) { return x.key == a; });
            if (m != obj.members.end()) {
                where = Inserted{m->valueEnd, false};
                break;
            }
            if (auto n = mine.find(a); n != mine.end()) {
                where = n->second;
                break;
            }
        }
        // No anchor was found, so the key goes first, as in ApplyToDoc. In an empty object that is
        // just after the opening brace.
        if (!where) {
            if (!obj.members.empty())
                where = Inserted{obj.members.front().keyBegin, true};
            else if (mine.empty())
                where = Inserted{obj.begin + 1, false};
            else
                return false;  // a second unanchored key in a once-empty object: let the caller re-dump
        }
        // The comma goes on the side where a neighbour is: after the member at the front, before
        // it behind a value, and nowhere for the first member of an empty object.
        std::string insertText;
        if (where->front)
            insertText = member + ", ";
        else if (obj.members.empty() && mine.empty())
            insertText = member;
        else
            insertText = ", " + member;
        // Front insertions come before the first member; later ones anchored on them follow them.
        textEdits.push_back({where->at, 0, insertText, seq++});
        // A key anchored on this one reuses both its offset and its comma side; the order between
        // them comes from seq.
        mine[e.key] = Inserted{where->at, where->front};
    }
    // Working from the end of the text backwards keeps the smaller offsets valid. At equal offsets
    // the later edit is inserted first and the earlier one then pushes it right: position with seq
    // 0 and rotation with seq 1 end up as position, rotation.
    std::sort(textEdits.begin(), textEdits.end(), [](const TextEdit& a, const TextEdit& b) {
        return a.at != b.at ? a.at > b.at : a.seq > b.seq;
    });
    out = text;
    for (const TextEdit& t : textEdits)
        out.replace(t.at, t.erase, t.insert);
    return true;
}

// Short, stable numbers: whole values as integers, others to four decimals.
ordered_json Number(float value) {
    const double v = static_cast<double>(value);
    const double whole = std::round(v);
    // Within 0.00005 of a whole number the integer is written: 9.99998 becomes 10 and -0.00001
    // becomes 0, while 3.14159 becomes 3.1416.
    if (std::fabs(v - whole) < 5e-5) return static_cast<int64_t>(whole);
    return std::round(v * 1e4) / 1e4;
}

ordered_json Vec3(const glm::vec3& v) {
    return ordered_json::array({Number(v.x), Number(v.y), Number(v.z)});
}

ordered_json RotationValue(glm::quat q, bool asQuaternion) {
    if (q.w < 0.0f) q = -q;  // the same turn; one spelling of it
    if (asQuaternion) return ordered_json::array({Number(q.x), Number(q.y), Number(q.z), Number(q.w)});
    glm::vec3 e = engine::ToEulerDegrees(q);
    // Angles past a half turn are written as negative ones: 270 becomes -90.
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return Vec3(e);
}

// True when position and rotation agree within a small tolerance, so rounding noise does not count
// as a move. Forward alone would miss a roll about itself, which up catches; together they fix the
// whole rotation. A quaternion and its negative compare equal, since both turn the axes alike.
bool SamePlace(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
    if (glm::length(p0 - p1) > 1e-3f) return false;
    // Compared through the turned axes: a quaternion angle is ill-conditioned near zero.
    return glm::length(r0 * engine::kForward - r1 * engine::kForward) < 1e-4f &&
           glm::length(r0 * engine::kUp - r1 * engine::kUp) < 1e-4f;
}

// [SECTION] Chaining

struct Node {
    Pointer pointer;
    // Points into the parsed document, which must stay alive and unmodified while the nodes are in
    // use; ChainRoadText applies its edits to a copy.
    const ordered_json* json;
};

// The file's object nodes by the objects built from them. A prefab include's own children follow
// the prefab's; objects from inside an included prefab have no node in this file.
void MapNodes(const ordered_json& j, const Pointer& at, engine::GameObject* g,
              std::map<engine::GameObject*, Node>& nodes) {
    nodes[g] = {at, &j};
    auto it = j.find("children");
    if (it == j.end() || !it->is_array()) return;
    const size_t own = it->size();
    // With fewer objects than listed children the two cannot be paired, and the unsigned
    // subtraction below would wrap around. The children are left without nodes.
    if (g->ChildCount() < own) return;
    // With 3 children from the prefab and 2 listed here, the object has 5 and the listed ones
    // start at index 3.
    const size_t offset = g->ChildCount() - own;
    for (size_t k = 0; k < own; ++k)
        MapNodes((*it)[k], at / "children" / k, g->Child(offset + k), nodes);
}

// Climbs from the object to the nearest one that has a node, itself included, and gives the prefab
// named there. The result is empty when no node is found or it names none.
std::string PrefabOf(engine::GameObject* g, const std::map<engine::GameObject*, Node>& nodes) {
    for (; g; g = g->Parent())
        if (auto it = nodes.find(g); it != nodes.end())
            return it->second.json->value("prefab", std::string());
    return {};
}

// Chains one road at a time and gathers reports and errors in the shared result. Options and
// result are held by reference, so both must outlive it; edits go to the caller's list and no text
// is touched here.
class Chainer {
  public:
    Chainer(std::string file, const ChainOptions& options, ChainResult& result)
        : file_(std::move(file)), options_(options), result_(result) {}

    void Road(RoadCreator::Road& road, const std::map<engine::GameObject*, Node>& nodes,
              std::vector<MemberEdit>& edits) {
        ChainedRoad report;
        report.path = "/" + road.gameObject()->Path();

        struct Before {
            RoadPart* part;
            glm::vec3 position;
            glm::quat rotation;
        };
        // The placements as loaded, taken first because ValidateLevelPart overwrites them. They
        // are local ones, since that is what the file stores, although the chaining itself works
        // on world placements.
        std::vector<Before> before;
        for (RoadPart* p : road.gameObject()->GetComponentsInChildren<RoadPart>())
            before.push_back({p, p->transform()->localPosition, p->transform()->localRotation});

        road.ValidateLevelPart();
        report.segments = static_cast<int>(road.roadParts.size());

        for (const Before& b : before) {
            engine::Transform* t = b.part->transform();
            // A segment that did not move gets no edit, so its numbers keep their spelling in the
            // file.
            if (SamePlace(b.position, b.rotation, t->localPosition, t->localRotation)) continue;
            const std::string where = "/" + b.part->gameObject()->Path();
            auto it = nodes.find(b.part->gameObject());
            // The loop goes on after this error, so one run reports every such segment of the
            // road.
            if (it == nodes.end()) {
                Error(where, "the segment comes from inside prefab '" +
                                 PrefabOf(b.part->gameObject(), nodes) +
                                 "' and would move; chain that prefab's own file");
                continue;
            }
            const ordered_json& node = *it->second.json;
            // The rotation is written back in the form the node already uses: four numbers as a
            // quaternion, anything else, or no rotation at all, as Euler degrees.
            const bool quaternion =
                node.contains("rotation") && node["rotation"].is_array() && node["rotation"].size() == 4;
            // Position must come before rotation in the list, because a rotation new to the node
            // anchors on it. A node with only a name becomes name, position, rotation.
            edits.push_back({it->second.pointer, "position", Vec3(t->localPosition), {"name"}});
            edits.push_back({it->second.pointer,
                             "rotation",
                             RotationValue(t->localRotation, quaternion),
                             {"position", "name"}});
            ++report.placed;
            report.moved.push_back(where);
        }

        const auto old = road.theme;
        if (options_.themeMode == ChainOptions::Theme::Random) road.RandomTheme();
        // The cast relies on ChainRoadText having checked the number's range beforehand.
        if (options_.themeMode == ChainOptions::Theme::Fixed)
            road.theme = static_cast<EnvironmentTheme>(options_.theme);
        report.theme = static_cast<int>(road.theme);
        // A random draw can land on the theme already set; that counts as no change and makes no
        // edit.
        if (road.theme != old) {
            report.themeChanged = true;
            ThemeEdit(road, nodes, edits);
        }
        result_.roads.push_back(report);
    }

    // Logs the message and records it in the result. One recorded error is enough for
    // ChainRoadText to give up on the whole text, the other roads included.
    void Error(const std::string& where, const std::string& what) {
        std::string line = file_ + ": " + where + ": " + what;
        engine::Log::Error("Road chain: " + line);
        result_.errors.push_back(std::move(line));
    }

  private:
    void ThemeEdit(RoadCreator::Road& road, const std::map<engine::GameObject*, Node>& nodes,
                   std::vector<MemberEdit>& edits) {
        engine::GameObject* g = road.gameObject();
        const std::string where = "/" + g->Path() + ":Road.theme";
        auto it = nodes.find(g);
        const auto& comps = g->Components();
        // Finds the component by identity, since its place in the list is what leads to its JSON
        // entry.
        const size_t index = static_cast<size_t>(
            std::find_if(comps.begin(), comps.end(), [&](const auto& c) { return c.get() == &road; }) -
            comps.begin());
        const ordered_json* list = nullptr;
        if (it != nodes.end())
            if (auto c = it->second.json->find("components"); c != it->second.json->end() && c->is_array())
                list = &*c;
        const size_t own = list ? list->size() : 0;
        // The entries listed in this file are taken to be the last of the object's components. A
        // Road ahead of them has no entry here to edit.
        if (it == nodes.end() || comps.size() < own || index < comps.size() - own) {
            Error(where,
                  "the Road comes from prefab '" + PrefabOf(g, nodes) + "'; set its theme in that file");
            return;
        }
        // With 5 components and 2 listed here, the listed ones start at index 3, so a Road at
        // index 4 is entry 1.
        const size_t k = index - (comps.size() - own);
        edits.push_back(
            {it->second.pointer / "components" / k, "theme", static_cast<int>(road.theme), {"type"}});
    }

    std::string file_;
    const ChainOptions& options_;
    ChainResult& result_;
};

}  // namespace

ChainResult ChainRoadText(const std::string& text, const std::string& fileName, const ChainOptions& options) {
    ChainResult result;
    result.text = text;
    Chainer chainer(fileName, options, result);

    // Checked before anything is loaded, because the number is later cast to EnvironmentTheme
    // unchecked.
    if (options.themeMode == ChainOptions::Theme::Fixed &&
        (options.theme < 0 || options.theme >= ENVIRONMENT_THEME_COUNT)) {
        chainer.Error("--theme", "expected random or a theme number 0 to " +
                                     std::to_string(ENVIRONMENT_THEME_COUNT - 1) + ", got " +
                                     std::to_string(options.theme));
        return result;
    }

    ordered_json doc;
    try {
        doc = ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        chainer.Error("/", std::string("does not parse: ") + e.what());
        return result;
    }

    // The engine's own loader, so the file is read exactly as the game reads it.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    engine::ObjectBuilder builder(fileName);
    const bool isScene = doc.is_object() && doc.contains("objects");
    // Parsed a second time as plain json for the loader; doc keeps the key order, which the edits
    // and the rewrite need.
    const nlohmann::json plain = nlohmann::json::parse(text);
    if (isScene) {
        builder.BuildScene(plain, roots);
    } else if (auto root = builder.BuildPrefab(plain)) {
        roots.push_back(std::move(root));
    }
    // Stops here because a failed load may have left objects out, and the steps below pair the
    // built objects with the JSON by position.
    if (!builder.Errors().empty()) {
        result.errors = builder.Errors();  // the loader has logged them
        return result;
    }

    std::map<engine::GameObject*, Node> nodes;
    if (isScene)
        for (size_t i = 0; i < roots.size(); ++i)
            MapNodes(doc["objects"][i], Pointer("/objects") / i, roots[i].get(), nodes);
    else
        MapNodes(doc, Pointer(), roots[0].get(), nodes);

    std::vector<MemberEdit> edits;
    // Roads on inactive objects are chained too.
    for (auto& root : roots)
        for (RoadCreator::Road* road : root->GetComponentsInChildren<RoadCreator::Road>(true))
            chainer.Road(*road, nodes, edits);
    // A segment under two roads is set twice: the last value wins, at the first edit's turn.
    std::vector<MemberEdit> unique;
    // Each object and key must be left with one edit: PatchText measures a replacement by the old
    // value's length, so a second one on the same span would cut into the first one's text.
    for (MemberEdit& e : edits) {
        auto same = std::find_if(unique.begin(), unique.end(),
                                 [&](const MemberEdit& u) { return u.object == e.object && u.key == e.key; });
        if (same != unique.end())
            same->value = std::move(e.value);
        else
            unique.push_back(std::move(e));
    }
    edits = std::move(unique);
    // Nothing has been applied yet, so ok stays false and the text is still the input.
    if (!result.errors.empty()) return result;
    if (result.roads.empty()) result.notes.push_back("no Road in the file; nothing to chain");

    ordered_json expected = doc;
    for (const MemberEdit& e : edits)
        ApplyToDoc(expected, e);
    std::string patched;
    bool verified = false;
    // The patch proves itself by parsing to the expected document. Member order counts in the
    // comparison, so a key inserted in the wrong place is caught as well as a wrong value.
    if (PatchText(text, edits, patched)) {
        try {
            verified = ordered_json::parse(patched) == expected;
        } catch (const nlohmann::json::parse_error&) {
        }
    }
    if (!verified) {
        // The values are still right in this form; only the original spacing is lost.
        patched = expected.dump(2) + "\n";
        result.notes.push_back("could not keep the file's layout; rewrote it with two-space indentation");
    }
    result.ok = true;
    // Edits can still leave the text as it was, when the new values are spelled exactly like the
    // old ones.
    result.changed = !edits.empty() && patched != text;
    if (result.changed) result.text = std::move(patched);
    return result;
}

// [SECTION] Files

ChainResult ChainRoadFile(const std::string& path, const std::string& fileName, const ChainOptions& options,
                          bool write) {
    // Binary mode on reading and writing keeps line endings as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ChainResult r;
        r.errors.push_back(path + ": cannot read file");
        engine::Log::Error("Road chain: " + r.errors.back());
        return r;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    ChainResult result = ChainRoadText(buffer.str(), fileName, options);
    if (!result.ok || !result.changed || !write) return result;

    namespace fs = std::filesystem;
    const fs::path target(path);
    // In the target's own folder, so the rename stays within one file system and replaces the
    // target in one step. The process id keeps two running processes from sharing a temporary
    // file.
    const fs::path temp =
        target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    bool written = false;
    {
        // The inner scope closes the stream before the rename. The flush comes before the state is
        // read, so a failure on buffered data is still noticed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << result.text;
        out.flush();
        written = static_cast<bool>(out);
    }
    std::error_code ec;
    if (written) fs::rename(temp, target, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        result.ok = false;
        result.errors.push_back(path + ": cannot write the file" +
                                (ec ? ": " + ec.message() : std::string()) + "; it was left as it was");
        engine::Log::Error("Road chain: " + result.errors.back());
    }
    return result;
}

}  // namespace RoadCreator
