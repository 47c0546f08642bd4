/*
 * Computes the scale and root layout of screen-space canvases and lists the root ones in drawing
 * order. Enabled canvases register themselves in a process-wide list that a runtime reset clears.
 * RootCanvases filters that list and sorts it by sortOrder, then hierarchy position, then
 * registration order. The size and the layout both derive from ScaleFactorFor, so they agree for
 * the same screen.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/ui_event_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas, "Canvas");

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> c;
    return c;
}
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { Registry().clear(); }), true);

// Scene order (loaded scenes, then the survivors'), then sibling indices from the root down.
void HierarchyKey(const GameObject* g, std::vector<int>& key) {
    key.clear();
    const GameObject* root = g;
    for (; root->Parent(); root = root->Parent()) {
        const GameObject* p = root->Parent();
        // Indices are gathered from the leaf upwards and reversed at the end. For child 2 of root
        // 1 in scene 0, the pushes are 2, 1, 0 and the key becomes 0, 1, 2, which vectors compare
        // from the scene down.
        for (size_t i = 0; i < p->ChildCount(); ++i)
            if (p->Child(i) == root) key.push_back(static_cast<int>(i));
    }
    Scene* scene = root->GetScene();
    // A scene not found among the loaded ones keeps this index, one past the last, and so sorts
    // after them.
    int sceneIndex = SceneManager::SceneCount();
    for (int i = 0; i < SceneManager::SceneCount(); ++i)
        if (SceneManager::GetSceneAt(i) == scene) sceneIndex = i;
    int rootIndex = 0;
    if (scene)
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (scene->Root(i) == root) rootIndex = static_cast<int>(i);
    key.push_back(rootIndex);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
}
}  // namespace

void Canvas::Visit(FieldVisitor& v) {
    v.Field("sortOrder", sortOrder);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("expand", expand);
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Canvas::ScaleFactorFor(int screenW, int screenH) const {
    // Falling back to 1 keeps zero and negative sizes out of the logarithms and out of the
    // division in RootLayout.
    if (screenW <= 0 || screenH <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    float fw = static_cast<float>(screenW) / referenceResolution.x;
    float fh = static_cast<float>(screenH) / referenceResolution.y;
    if (expand) return std::min(fw, fh);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(fw);
    float lh = std::log2(fh);
    // Blending logarithms gives a weighted geometric mean. A 1080 x 2400 screen against 1080 x
    // 1920 has factors 1 and 1.25; at 0.5 the scale is the square root of 1.25, about 1.118, and
    // the canvas measures about 966 x 2147 units. With expand it would be 1.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(Screen::Width(), Screen::Height());
}

glm::vec2 Canvas::Size() const {
    return RootLayout(Screen::Width(), Screen::Height()).canvasSize;
}

UiLayout Canvas::RootLayout(int screenW, int screenH) const {
    UiLayout l;
    l.canvas = const_cast<Canvas*>(this);
    l.scale = ScaleFactorFor(screenW, screenH);
    l.canvasSize = glm::vec2(static_cast<float>(screenW), static_cast<float>(screenH)) / l.scale;
    l.rect = {-l.canvasSize * 0.5f, l.canvasSize};
    // The translation column takes the local origin, the pivot, to the middle of the canvas.
    l.toCanvas[2] = glm::vec3(l.canvasSize * 0.5f, 1.0f);
    return l;
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* g = gameObject()->Parent(); g; g = g->Parent())
        if (g->GetKind<Canvas>()) return false;
    return true;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    // Every frame, twice (drawing and the pointer): the entries and their keys keep their capacity,
    // and the sort is total (registry order last), so it needs no stable sort's buffer.
    struct Entry {
        Canvas* canvas = nullptr;
        size_t order = 0;
        std::vector<int> key;
    };
    static std::vector<Entry> entries;
    static std::vector<Entry*> sorted;
    // Counts the entries in use this time. Those beyond it are leftovers from a longer list, and
    // their canvas pointers may be stale, so they must not be read.
    size_t n = 0;
    const auto& registry = Registry();
    for (size_t i = 0; i < registry.size(); ++i) {
        Canvas* c = registry[i];
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        if (entries.size() <= n) entries.emplace_back();
        Entry& e = entries[n++];
        e.canvas = c;
        e.order = i;
        HierarchyKey(c->gameObject(), e.key);
    }
    // Pointers are taken only after the entries are filled, since growing that vector would move
    // them. Sorting pointers also leaves each key's buffer with its entry. The static buffers mean
    // calls must not overlap.
    sorted.clear();
    for (size_t i = 0; i < n; ++i)
        sorted.push_back(&entries[i]);
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
        if (a->canvas->sortOrder != b->canvas->sortOrder) return a->canvas->sortOrder < b->canvas->sortOrder;
        if (a->key != b->key) return a->key < b->key;
        return a->order < b->order;
    });
    out.clear();
    for (const Entry* e : sorted)
        out.push_back(e->canvas);
}

void Canvas::ForceUpdateCanvases() {
    // Without an event system this does nothing.
    if (UiEventSystem* events = UiEventSystem::Current()) events->Refresh();
}

}  // namespace engine
