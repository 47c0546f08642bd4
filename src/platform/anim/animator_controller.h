#pragma once
// An animation controller as loaded from JSON (format: docs/scene-format.md, "Animation
// controllers"): states playing keyframed clips, triggers, transitions. Immutable once loaded and
// shared by every Animator that uses it; keys sit in flat arrays so sampling never allocates.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimProperty : uint8_t { Position, Rotation, Scale, BlendShape };

// One animated value of one object: the union of every state's tracks.
struct AnimChannel {
    std::string path;  // object relative to the animator's, "." itself
    AnimProperty property = AnimProperty::Position;
    std::string blendShape;  // blend shape by name, or
    int blendIndex = -1;     // by index
    uint32_t offset = 0;     // first float of the value in a pose
    uint32_t width = 0;      // 3 (position, scale), 4 (rotation x, y, z, w), 1 (weight)
};

struct AnimTrack {
    uint32_t channel = 0;
    uint32_t firstKey = 0;    // into KeyTimes()
    uint32_t keyCount = 0;    // at least 1
    uint32_t firstValue = 0;  // into KeyValues(), keyCount * width floats
};

struct AnimState {
    std::string name;
    bool loop = true;
    float speed = 1.0f;
    float length = 0.0f;  // seconds; the last key unless the file sets it
    uint32_t firstTrack = 0;
    uint32_t trackCount = 0;
};

struct AnimTransition {
    int from = -1;           // state index; -1 from any state
    int to = 0;              // state index
    int trigger = -1;        // trigger index; -1 none
    float exitTime = -1.0f;  // normalised time of the source state; < 0 none
    float duration = 0.0f;   // cross-fade seconds
    bool toSelf = false;     // a from-any transition may restart the state it is in
};

class AnimatorController {
  public:
    // Resources/<path>.anim.json, for Resources::Load. Empty (errors logged) when missing or bad.
    static std::shared_ptr<AnimatorController> LoadResource(const std::string& path);
    // Empty when the document has any error; each error line is "<file>: <field path>: <what>".
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& file,
                                                        std::vector<std::string>& errors);

    int StateIndex(std::string_view name) const;    // -1 when none
    int TriggerIndex(std::string_view name) const;  // -1 when no transition uses it
    int EntryState() const { return entry_; }
    const std::vector<AnimState>& States() const { return states_; }
    const std::vector<AnimTransition>& Transitions() const { return transitions_; }
    const std::vector<std::string>& Triggers() const { return triggers_; }
    const std::vector<AnimChannel>& Channels() const { return channels_; }
    uint32_t PoseSize() const { return poseSize_; }

    // The clip time a state's running time plays: wrapped when it loops, else held at its end.
    float ClipTime(int state, float time) const;
    // Writes the state's tracks at its running time into pose (PoseSize() floats); values of
    // channels the state does not animate are left as they were.
    void Sample(int state, float time, float* pose) const;
    // out = a blended toward b by w (0..1), rotations by slerp. out may be a or b.
    void Blend(const float* a, const float* b, float w, float* out) const;

  private:
    friend class AnimatorControllerReader;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    std::vector<std::string> triggers_;
    std::vector<AnimChannel> channels_;
    std::vector<AnimTrack> tracks_;
    std::vector<float> keyTimes_;
    std::vector<float> keyValues_;
    uint32_t poseSize_ = 0;
    int entry_ = 0;
};

}  // namespace engine
