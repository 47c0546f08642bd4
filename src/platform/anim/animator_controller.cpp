/*
 * Reads an animation controller from JSON into flat arrays and samples poses from them. FromJson
 * runs AnimatorControllerReader, which checks the document and appends states, tracks and keys as
 * it goes; states come before the entry and the transitions, because those name states that must
 * already have an index. A state owns a run of tracks_, and a track owns a run of keyTimes_ and
 * keyValues_ and points to a channel, whose offset is its place in the pose. Sample evaluates one
 * state into such a pose and Blend mixes two of them, so both depend on what the reader enforced:
 * at least one key per track, rising key times and finite values.
 */
#include "platform/anim/animator_controller.h"

// [SECTION] reading
// [SECTION] sampling

#include <algorithm>
#include <cmath>

#include "platform/engine/asset_json.h"
#include "platform/engine/assets.h"
#include "platform/engine/json_field_reader.h"
#include "platform/engine/json_values.h"
#include "platform/log/log.h"

namespace engine {

using nlohmann::json;

// [SECTION] reading
namespace {

// Reads one level of the file through the engine's field reading; every problem becomes an error
// line naming the file and the field's path inside it.
class RecordReader : public JsonFieldReader {
  public:
    RecordReader(const json& j, const std::string& file, std::string where, std::vector<std::string>& errors)
        : JsonFieldReader(j), file_(file), where_(std::move(where)), errors_(errors) {}
    void Reference(const char* n, RefBase&, const RefType&) override { Take(n); }
    void ReferenceList(const char* n, std::vector<RefBase>&, const RefType&) override { Take(n); }

  protected:
    void Fail(const char* n, const std::string& err) override {
        // Gives lines such as "file: states[0].speed: ..."; at the top level, where where_ is
        // empty, the dot is left out.
        errors_.push_back(file_ + ": " + where_ + (where_.empty() ? "" : ".") + n + ": " + err);
    }

  private:
    // Held by reference, like errors_, so both must outlive the reader; ReadRecord keeps it just
    // for one call.
    const std::string& file_;
    std::string where_;
    std::vector<std::string>& errors_;
};

// The initial values are what a file gets when it omits a field. states starts as null so that
// Read can tell a missing list from one of the wrong type, while transitions starts as an empty
// array and may be left out.
struct ControllerRecord {
    std::string entry;
    float crossFade = 0.1f;
    json states;
    json transitions = json::array();
    void Visit(FieldVisitor& v) {
        v.Field("entry", entry);
        v.Field("crossFade", crossFade);
        v.Field("states", states);
        v.Field("transitions", transitions);
    }
};

struct StateRecord {
    std::string name;
    bool loop = true;
    float speed = 1.0f;
    // Negative means not given: ReadState then uses the time of the last key.
    float length = -1.0f;
    json tracks = json::array();
    void Visit(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("loop", loop);
        v.Field("speed", speed);
        v.Field("length", length);
        v.Field("tracks", tracks);
    }
};

// values stays raw JSON because the shape of a key depends on property, and blendShape because it
// may be a name or an index.
struct TrackRecord {
    std::string path = ".";
    std::string property;
    json blendShape;
    std::vector<float> times;
    json values;
    void Visit(FieldVisitor& v) {
        v.Field("path", path);
        v.Field("property", property);
        v.Field("blendShape", blendShape);
        v.Field("times", times);
        v.Field("values", values);
    }
};

struct TransitionRecord {
    std::string from;
    std::string to;
    std::string trigger;
    // Negative means no exit time; a negative duration below means the controller's crossFade.
    float exitTime = -1.0f;
    float duration = -1.0f;
    bool toSelf = false;
    void Visit(FieldVisitor& v) {
        v.Field("from", from);
        v.Field("to", to);
        v.Field("trigger", trigger);
        v.Field("exitTime", exitTime);
        v.Field("duration", duration);
        v.Field("toSelf", toSelf);
    }
};

std::string Join(const std::string& where, const std::string& field) {
    return where.empty() ? field : where + "." + field;
}

}  // namespace

// Fills the controller in place and keeps going after most errors, so one run can report many
// problems. After a failure the controller may be half filled and must be dropped, as FromJson
// does.
class AnimatorControllerReader {
  public:
    AnimatorControllerReader(AnimatorController& c, const std::string& file, std::vector<std::string>& errors)
        : c_(c), file_(file), errors_(errors) {}

    bool Read(const json& doc) {
        // The caller's list may already hold errors, so success means that it did not grow, not
        // that it is empty.
        size_t before = errors_.size();
        ControllerRecord rec;
        if (!ReadRecord(doc, "", rec)) return false;
        if (!rec.states.is_array() || rec.states.empty()) {
            Error("states", rec.states.is_null() ? "missing: a controller needs at least one state"
                                                 : "expected a non-empty array of states");
            return false;
        }
        // Written as a negation so that NaN is refused as well.
        if (!(rec.crossFade >= 0.0f)) Error("crossFade", "must be 0 or more");
        for (size_t i = 0; i < rec.states.size(); ++i)
            ReadState(rec.states[i], "states[" + std::to_string(i) + "]");
        if (!rec.entry.empty()) {
            // A state that was refused has no index, so naming it here or in a transition adds a
            // second error that goes away with the first.
            c_.entry_ = c_.StateIndex(rec.entry);
            if (c_.entry_ < 0) Error("entry", "no state named '" + rec.entry + "'");
        }
        if (!rec.transitions.is_array()) {
            Error("transitions", "expected an array of transitions");
        } else {
            for (size_t i = 0; i < rec.transitions.size(); ++i)
                ReadTransition(rec.transitions[i], "transitions[" + std::to_string(i) + "]", rec.crossFade);
        }
        return errors_.size() == before;
    }

  private:
    // Returns false for a non-object or an unknown field. An error reported through Fail leaves
    // the result true, and Read catches it by the error count.
    template <class R>
    bool ReadRecord(const json& j, const std::string& where, R& rec) {
        if (!j.is_object()) {
            Error(where, "expected an object");
            return false;
        }
        RecordReader r(j, file_, where, errors_);
        rec.Visit(r);
        bool ok = true;
        for (auto& [k, v] : j.items())
            if (!r.seen.count(k)) {
                Error(Join(where, k), "unknown field");
                ok = false;
            }
        return ok;
    }

    void ReadState(const json& j, const std::string& where) {
        StateRecord rec;
        if (!ReadRecord(j, where, rec)) return;
        if (rec.name.empty()) return Error(Join(where, "name"), "a state needs a name");
        // Lookups by name return the first match, so a second state of the same name could never
        // be reached.
        if (c_.StateIndex(rec.name) >= 0)
            return Error(Join(where, "name"), "a second state named '" + rec.name + "'");
        if (!(rec.speed >= 0.0f) || !std::isfinite(rec.speed))
            Error(Join(where, "speed"), "must be 0 or more");
        AnimState s;
        s.name = rec.name;
        s.loop = rec.loop;
        s.speed = rec.speed;
        // Taken before the tracks are read, so that they form one unbroken run: after a first
        // state with 3 tracks, a second with 2 gets firstTrack 3 and trackCount 2.
        s.firstTrack = static_cast<uint32_t>(c_.tracks_.size());
        float lastKey = 0.0f;
        if (!rec.tracks.is_array()) {
            Error(Join(where, "tracks"), "expected an array of tracks");
        } else {
            for (size_t i = 0; i < rec.tracks.size(); ++i)
                ReadTrack(rec.tracks[i], Join(where, "tracks[" + std::to_string(i) + "]"), s.firstTrack,
                          lastKey);
        }
        s.trackCount = static_cast<uint32_t>(c_.tracks_.size()) - s.firstTrack;
        // Keys ending at 0.5 and 1.2 give a length of 1.2. A given length of 2 would hold the last
        // keys for the remaining 0.8 seconds, and a state without tracks or length gets 0.
        s.length = rec.length >= 0.0f ? rec.length : lastKey;
        if (!std::isfinite(s.length)) Error(Join(where, "length"), "must be a finite number of seconds");
        c_.states_.push_back(std::move(s));
    }

    // Checks the whole track before adding its keys, so a refused track leaves keyTimes_,
    // keyValues_ and tracks_ as they were. stateFirstTrack marks where the current state's tracks
    // begin, and lastKey collects the latest key time over all of them.
    void ReadTrack(const json& j, const std::string& where, uint32_t stateFirstTrack, float& lastKey) {
        TrackRecord rec;
        if (!ReadRecord(j, where, rec)) return;
        AnimChannel ch;
        ch.path = rec.path.empty() ? "." : rec.path;
        if (rec.property == "position") {
            ch.property = AnimProperty::Position;
            ch.width = 3;
        } else if (rec.property == "rotation") {
            ch.property = AnimProperty::Rotation;
            ch.width = 4;
        } else if (rec.property == "scale") {
            ch.property = AnimProperty::Scale;
            ch.width = 3;
        } else if (rec.property == "blendShape") {
            ch.property = AnimProperty::BlendShape;
            ch.width = 1;
        } else {
            return Error(Join(where, "property"),
                         "expected \"position\", \"rotation\", \"scale\" or \"blendShape\"");
        }
        if (ch.property == AnimProperty::BlendShape) {
            std::string err;  // an index read as int, so a huge one cannot wrap
            // A name is stored as it is and looked up on the mesh by Animator::Bind. A number must
            // be a non-negative integer; an empty name fails both tests and is refused.
            if (rec.blendShape.is_string() && !rec.blendShape.get<std::string>().empty())
                ch.blendShape = rec.blendShape.get<std::string>();
            else if (!rec.blendShape.is_number_unsigned() ||
                     !json_values::Read(rec.blendShape, ch.blendIndex, err))
                return Error(Join(where, "blendShape"), "expected a blend shape's name or index");
        } else if (!rec.blendShape.is_null()) {
            return Error(Join(where, "blendShape"), "only for a \"blendShape\" track");
        }
        // Sample reads the key at keyCount - 1 without a check, so an empty track must not get
        // through.
        if (rec.times.empty()) return Error(Join(where, "times"), "expected at least one key time");
        for (size_t i = 0; i < rec.times.size(); ++i) {
            float t = rec.times[i];
            if (!std::isfinite(t) || t < 0.0f)
                return Error(Join(where, "times[" + std::to_string(i) + "]"), "must be 0 or more seconds");
            // Equal times would make Sample divide by zero, and its binary search needs them
            // sorted.
            if (i > 0 && !(t > rec.times[i - 1]))
                return Error(Join(where, "times[" + std::to_string(i) + "]"), "key times must increase");
        }
        if (!rec.values.is_array() || rec.values.size() != rec.times.size())
            return Error(Join(where, "values"), "expected an array of " + std::to_string(rec.times.size()) +
                                                    " values, one per key time");
        // Collected locally first, because a bad key halfway through must not leave floats behind
        // in keyValues_.
        std::vector<float> values;
        values.reserve(rec.values.size() * ch.width);
        for (size_t i = 0; i < rec.values.size(); ++i) {
            std::string err;
            bool ok = false;
            const json& v = rec.values[i];
            if (ch.property == AnimProperty::Rotation) {
                glm::quat q;
                if ((ok = json_values::Read(v, q, err))) {
                    // Sample interpolates with slerp, which expects unit quaternions.
                    q = glm::normalize(q);
                    values.insert(values.end(), {q.x, q.y, q.z, q.w});
                }
            } else if (ch.property == AnimProperty::BlendShape) {
                float f = 0.0f;
                if ((ok = json_values::Read(v, f, err))) values.push_back(f);
            } else {
                glm::vec3 p;
                if ((ok = json_values::Read(v, p, err))) values.insert(values.end(), {p.x, p.y, p.z});
            }
            // Tests just the floats this key added: for the third position key the list holds 9,
            // so k runs from 6 to 8. After a failed read the loop does not run and err keeps its
            // message.
            for (size_t k = values.size() - (ok ? ch.width : 0); ok && k < values.size(); ++k)
                if (!std::isfinite(values[k])) ok = false, err = "expected finite numbers";
            if (!ok) return Error(Join(where, "values[" + std::to_string(i) + "]"), err);
        }

        uint32_t channel = ChannelFor(ch);
        // Two tracks on one channel would overwrite each other in the pose. A duplicate means the
        // channel existed already, so refusing it here leaves no new channel behind.
        for (uint32_t t = stateFirstTrack; t < c_.tracks_.size(); ++t)
            if (c_.tracks_[t].channel == channel)
                return Error(where, "a second track for " + ch.path + " " + rec.property + " in this state");
        AnimTrack tr;
        tr.channel = channel;
        // Times and values need separate starts since a key has one time but several floats: after
        // two position tracks of 4 keys each, firstKey is 8 and firstValue 24.
        tr.firstKey = static_cast<uint32_t>(c_.keyTimes_.size());
        tr.keyCount = static_cast<uint32_t>(rec.times.size());
        tr.firstValue = static_cast<uint32_t>(c_.keyValues_.size());
        c_.keyTimes_.insert(c_.keyTimes_.end(), rec.times.begin(), rec.times.end());
        c_.keyValues_.insert(c_.keyValues_.end(), values.begin(), values.end());
        c_.tracks_.push_back(tr);
        lastKey = std::max(lastKey, rec.times.back());
    }

    // Finds the channel for a target or adds it. States that animate the same property of the same
    // path share one channel, which is what lets Blend mix them float by float.
    uint32_t ChannelFor(AnimChannel ch) {
        for (uint32_t i = 0; i < c_.channels_.size(); ++i) {
            const AnimChannel& o = c_.channels_[i];
            if (o.path == ch.path && o.property == ch.property && o.blendShape == ch.blendShape &&
                o.blendIndex == ch.blendIndex)
                return i;
        }
        // Channels are packed in order of first use: position, rotation and a blend shape get
        // offsets 0, 3 and 7, for a pose of 8 floats.
        ch.offset = c_.poseSize_;
        c_.poseSize_ += ch.width;
        c_.channels_.push_back(std::move(ch));
        return static_cast<uint32_t>(c_.channels_.size() - 1);
    }

    void ReadTransition(const json& j, const std::string& where, float crossFade) {
        TransitionRecord rec;
        if (!ReadRecord(j, where, rec)) return;
        AnimTransition t;
        if (rec.from.empty())
            return Error(Join(where, "from"), "expected a state's name or \"*\" (any state)");
        // For "*" the lookup is skipped and t.from keeps its default; Animator takes a negative
        // value as any state.
        if (rec.from != "*" && (t.from = c_.StateIndex(rec.from)) < 0)
            return Error(Join(where, "from"), "no state named '" + rec.from + "'");
        if ((t.to = c_.StateIndex(rec.to)) < 0)
            return Error(Join(where, "to"), "no state named '" + rec.to + "'");
        // With neither condition the transition would fire on every step.
        if (rec.trigger.empty() && rec.exitTime < 0.0f)
            return Error(where, "a transition needs a \"trigger\", an \"exitTime\" or both");
        // NaN gets past the comparison above, so it has to be caught here.
        if (!std::isfinite(rec.exitTime)) return Error(Join(where, "exitTime"), "must be a finite number");
        t.exitTime = rec.exitTime;
        if (!std::isfinite(rec.duration)) return Error(Join(where, "duration"), "must be 0 or more seconds");
        // An explicit 0 is kept and means a hard cut; a negative duration falls back to the
        // controller's crossFade.
        t.duration = rec.duration >= 0.0f ? rec.duration : crossFade;
        t.toSelf = rec.toSelf;
        if (!rec.trigger.empty()) {
            // A trigger gets its index the first time a transition names it, and later transitions
            // with the same name share that index and therefore one flag.
            t.trigger = c_.TriggerIndex(rec.trigger);
            if (t.trigger < 0) {
                c_.triggers_.push_back(rec.trigger);
                t.trigger = static_cast<int>(c_.triggers_.size() - 1);
            }
        }
        c_.transitions_.push_back(t);
    }

    // An empty `where` stands for the document itself and leaves just the file and the message.
    void Error(const std::string& where, const std::string& what) {
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    AnimatorController& c_;
    const std::string& file_;
    std::vector<std::string>& errors_;
};

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& doc, const std::string& file,
                                                                 std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerReader r(*c, file, errors);
    // A single error refuses the whole controller; the reasons are added to the caller's list.
    if (!r.Read(doc)) return nullptr;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadResource(const std::string& path) {
    std::string file = "Resources/" + path + ".anim.json";
    json doc;
    std::string error;
    if (!asset_json::Read(file, doc, error)) {
        Log::Errorf("Animator: {}: {}", file, error == asset_json::kCannotRead ? "missing" : error);
        return nullptr;
    }
    std::vector<std::string> errors;
    // The list starts empty, so c is null exactly when there are lines to log below.
    auto c = FromJson(doc, file, errors);
    for (const auto& e : errors)
        Log::Errorf("Animator: {}", e);
    return c;
}

// Also used while reading, when it sees just the states accepted so far.
int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::TriggerIndex(std::string_view name) const {
    for (size_t i = 0; i < triggers_.size(); ++i)
        if (triggers_[i] == name) return static_cast<int>(i);
    return -1;
}

// [SECTION] sampling
float AnimatorController::ClipTime(int state, float time) const {
    const AnimState& s = states_[static_cast<size_t>(state)];
    // Also keeps fmod from dividing by zero, which would give NaN.
    if (s.length <= 0.0f) return 0.0f;
    if (!s.loop) return std::min(time, s.length);
    // At 5 seconds a 2 second loop gives 1, where a clip that does not loop stays at 2. fmod keeps
    // the sign of its input, so -0.5 is shifted to 1.5.
    float t = std::fmod(time, s.length);
    return t < 0.0f ? t + s.length : t;
}

// Writes only the channels this state has tracks for; the caller must fill the rest of the pose
// beforehand.
void AnimatorController::Sample(int state, float time, float* pose) const {
    const AnimState& s = states_[static_cast<size_t>(state)];
    float t = ClipTime(state, time);
    for (uint32_t ti = s.firstTrack; ti < s.firstTrack + s.trackCount; ++ti) {
        const AnimTrack& tr = tracks_[ti];
        const AnimChannel& ch = channels_[tr.channel];
        const float* times = keyTimes_.data() + tr.firstKey;
        const float* values = keyValues_.data() + tr.firstValue;
        float* out = pose + ch.offset;
        // keys a and b around t, f the way from a to b
        uint32_t a = 0, b = 0;
        float f = 0.0f;
        // The last key is held from its time on, even in a loop, which does not blend back to the
        // first key. Before the first key a, b and f stay 0, which holds that one.
        if (t >= times[tr.keyCount - 1]) {
            a = b = tr.keyCount - 1;
        } else if (t > times[0]) {
            // upper_bound finds the first key after t; the two tests above keep it between 1 and
            // keyCount - 1. With keys at 0, 0.5 and 1, t = 0.6 gives b = 2, a = 1 and f = 0.2.
            b = static_cast<uint32_t>(std::upper_bound(times, times + tr.keyCount, t) - times);
            a = b - 1;
            f = (t - times[a]) / (times[b] - times[a]);
        }
        const float* va = values + a * ch.width;
        const float* vb = values + b * ch.width;
        if (ch.property == AnimProperty::Rotation) {
            glm::quat q =
                glm::slerp(glm::quat(va[3], va[0], va[1], va[2]), glm::quat(vb[3], vb[0], vb[1], vb[2]), f);
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        } else {
            for (uint32_t k = 0; k < ch.width; ++k)
                out[k] = va[k] + (vb[k] - va[k]) * f;
        }
    }
}

void AnimatorController::Blend(const float* a, const float* b, float w, float* out) const {
    // The last step of a fade usually overshoots: 0.11 of 0.1 seconds gives 1.1, which must count
    // as fully arrived.
    w = std::clamp(w, 0.0f, 1.0f);
    // Covers every channel, not just those with tracks, so both inputs must be complete poses.
    // `out` may be one of them, as each value is read before its place is written.
    for (const AnimChannel& ch : channels_) {
        uint32_t o = ch.offset;
        if (ch.property == AnimProperty::Rotation) {
            glm::quat q = glm::slerp(glm::quat(a[o + 3], a[o], a[o + 1], a[o + 2]),
                                     glm::quat(b[o + 3], b[o], b[o + 1], b[o + 2]), w);
            out[o] = q.x, out[o + 1] = q.y, out[o + 2] = q.z, out[o + 3] = q.w;
        } else {
            for (uint32_t k = o; k < o + ch.width; ++k)
                out[k] = a[k] + (b[k] - a[k]) * w;
        }
    }
}

}  // namespace engine
