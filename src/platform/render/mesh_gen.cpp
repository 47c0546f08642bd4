// [SECTION] Builder   - flat-shaded triangles and quads
// [SECTION] Lathe     - rows of rings around y (sphere, capsule, cylinder side)
// [SECTION] Generators
#include "platform/render/mesh_gen.h"

#include "platform/engine/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

// [SECTION] Builder

class Builder {
  public:
    explicit Builder(const char* name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = name; }

    // Clockwise as seen from the side the face shows. Degenerate triangles are dropped.
    void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ta, glm::vec2 tb, glm::vec2 tc) {
        glm::vec3 n = Cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) return;
        n = Normalize(n);
        uint32_t base = Add(a, n, ta);
        Add(b, n, tb);
        Add(c, n, tc);
        for (uint32_t i : {0u, 1u, 2u})
            idx_.push_back(base + i);
    }

    // p0..p3 clockwise (top-left, top-right, bottom-right, bottom-left as the face is seen). One normal
    // from the diagonals, so a slightly bent quad still reads as one facet.
    void Quad(const glm::vec3 p[4], const glm::vec2 t[4]) {
        glm::vec3 n = Cross(p[2] - p[0], p[3] - p[1]);
        if (glm::length(n) < 1e-9f) return;
        n = Normalize(n);
        bool first = glm::length(Cross(p[1] - p[0], p[2] - p[0])) > 1e-9f;
        bool second = glm::length(Cross(p[2] - p[0], p[3] - p[0])) > 1e-9f;
        if (!first && !second) return;
        if (first && second) {
            uint32_t base = Add(p[0], n, t[0]);
            for (int i = 1; i < 4; ++i)
                Add(p[i], n, t[i]);
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                idx_.push_back(base + i);
        } else {
            // a pole or a collapsed side: keep the live triangle only
            const int* k = first ? kFirst : kSecond;
            uint32_t base = Add(p[k[0]], n, t[k[0]]);
            Add(p[k[1]], n, t[k[1]]);
            Add(p[k[2]], n, t[k[2]]);
            for (uint32_t i : {0u, 1u, 2u})
                idx_.push_back(base + i);
        }
    }

    MeshPtr Finish() {
        mesh_->SetTriangles(std::move(idx_), 0);
        mesh_->RecalculateBounds();
        return mesh_;
    }

  private:
    static constexpr int kFirst[3] = {0, 1, 2};
    static constexpr int kSecond[3] = {0, 2, 3};

    uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uv.push_back(t);
        return static_cast<uint32_t>(mesh_->vertices.size() - 1);
    }

    MeshPtr mesh_;
    std::vector<uint32_t> idx_;
};

// A flat face with outward normal n: `right` and `up` as a viewer outside looking at it sees them.
struct Face {
    glm::vec3 n, right, up;
};

// Looking along -n with `up`, the viewer's right in our left-handed frame is Cross(up, -n).
Face MakeFace(glm::vec3 n, glm::vec3 up) {
    return {n, Cross(up, -n), up};
}

// Built on first use: a generator may run during another file's static initialisation.
const std::array<Face, 6>& BoxFaces() {
    static const std::array<Face, 6> faces = {
        MakeFace({1, 0, 0}, {0, 1, 0}),  MakeFace({-1, 0, 0}, {0, 1, 0}), MakeFace({0, 0, 1}, {0, 1, 0}),
        MakeFace({0, 0, -1}, {0, 1, 0}), MakeFace({0, 1, 0}, {0, 0, 1}),  MakeFace({0, -1, 0}, {0, 0, -1}),
    };
    return faces;
}

float Along(const glm::vec3& v, const glm::vec3& axis) {
    return std::fabs(glm::dot(v, axis));
}

// [SECTION] Lathe

struct Ring {
    float radius;
    float y;
    float v;  // texture row
};

// Rings from top to bottom; quads between neighbours, segment j running toward +angle, which a viewer
// outside sees as rightward.
void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    auto at = [&](const Ring& r, int j) {
        float a = step * static_cast<float>(j % segments);
        return glm::vec3(r.radius * std::cos(a), r.y, r.radius * std::sin(a));
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring& top = rings[i];
        const Ring& bottom = rings[i + 1];
        for (int j = 0; j < segments; ++j) {
            float u0 = static_cast<float>(j) / static_cast<float>(segments);
            float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
            glm::vec3 p[4] = {at(top, j), at(top, j + 1), at(bottom, j + 1), at(bottom, j)};
            glm::vec2 t[4] = {{u0, top.v}, {u1, top.v}, {u1, bottom.v}, {u0, bottom.v}};
            b.Quad(p, t);
        }
    }
}

// A flat disc at height y facing up (+y) or down.
void Cap(Builder& b, float radius, float y, bool up, int segments) {
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    glm::vec3 c(0.0f, y, 0.0f);
    for (int j = 0; j < segments; ++j) {
        float a0 = step * static_cast<float>(j), a1 = step * static_cast<float>((j + 1) % segments);
        glm::vec3 p0(radius * std::cos(a0), y, radius * std::sin(a0));
        glm::vec3 p1(radius * std::cos(a1), y, radius * std::sin(a1));
        auto uv = [&](const glm::vec3& p) {
            return glm::vec2(0.5f + 0.5f * p.x / radius, 0.5f - 0.5f * p.z / radius);
        };
        if (up)
            b.Tri(c, p1, p0, {0.5f, 0.5f}, uv(p1), uv(p0));
        else
            b.Tri(c, p0, p1, {0.5f, 0.5f}, uv(p0), uv(p1));
    }
}

}  // namespace

// [SECTION] Generators

MeshPtr MakeBox(const glm::vec3& size) {
    Builder b("Box");
    glm::vec3 h = size * 0.5f;
    for (const Face& f : BoxFaces()) {
        glm::vec3 c = f.n * Along(h, f.n);
        glm::vec3 r = f.right * Along(h, f.right);
        glm::vec3 u = f.up * Along(h, f.up);
        glm::vec3 p[4] = {c - r + u, c + r + u, c + r - u, c - r - u};
        glm::vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        b.Quad(p, t);
    }
    return b.Finish();
}

MeshPtr MakeRoundedBox(const glm::vec3& size, float radius, int segments) {
    glm::vec3 h = glm::abs(size) * 0.5f;
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 1e-6f) return MakeBox(size);
    // Each face takes half of every 90 degree edge arc: k steps of equal angle up to 45 degrees.
    int k = std::max(1, (std::max(1, segments) + 1) / 2);
    glm::vec3 inner = h - glm::vec3(r);
    // Sample positions along one axis of a face: the arc, the flat middle, the other arc.
    auto samples = [&](float half, float in) {
        std::vector<float> s;
        for (int i = k; i >= 0; --i)
            s.push_back(
                -(in + r * std::tan(glm::radians(45.0f) * static_cast<float>(i) / static_cast<float>(k))));
        for (int i = 0; i <= k; ++i) {
            float v = in + r * std::tan(glm::radians(45.0f) * static_cast<float>(i) / static_cast<float>(k));
            if (v - s.back() > 1e-6f) s.push_back(v);
        }
        s.front() = -half;
        s.back() = half;
        return s;
    };
    // A point on the outer box face moves onto the rounded surface: nearest inner-box point + r outward.
    auto round = [&](const glm::vec3& q) {
        glm::vec3 c = glm::clamp(q, -inner, inner);
        return c + r * Normalize(q - c);
    };
    Builder b("RoundedBox");
    for (const Face& f : BoxFaces()) {
        float hr = Along(h, f.right), hu = Along(h, f.up);
        std::vector<float> sr = samples(hr, Along(inner, f.right));
        std::vector<float> su = samples(hu, Along(inner, f.up));
        glm::vec3 c = f.n * Along(h, f.n);
        auto point = [&](size_t i, size_t j) { return round(c + f.right * sr[i] + f.up * su[j]); };
        auto uv = [&](size_t i, size_t j) {
            return glm::vec2(0.5f + 0.5f * sr[i] / hr, 0.5f - 0.5f * su[j] / hu);
        };
        for (size_t i = 0; i + 1 < sr.size(); ++i) {
            for (size_t j = 0; j + 1 < su.size(); ++j) {
                glm::vec3 p[4] = {point(i, j + 1), point(i + 1, j + 1), point(i + 1, j), point(i, j)};
                glm::vec2 t[4] = {uv(i, j + 1), uv(i + 1, j + 1), uv(i + 1, j), uv(i, j)};
                b.Quad(p, t);
            }
        }
    }
    return b.Finish();
}

MeshPtr MakeCylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float hh = height * 0.5f;
    Builder b("Cylinder");
    Lathe(b, {{radius, hh, 0.0f}, {radius, -hh, 1.0f}}, segments);
    Cap(b, radius, hh, true, segments);
    Cap(b, radius, -hh, false, segments);
    return b.Finish();
}

MeshPtr MakeCone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float hh = height * 0.5f;
    Builder b("Cone");
    Lathe(b, {{0.0f, hh, 0.0f}, {radius, -hh, 1.0f}}, segments);
    Cap(b, radius, -hh, false, segments);
    return b.Finish();
}

MeshPtr MakeSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float a = std::numbers::pi_v<float> * t;
        profile.push_back({radius * std::sin(a), radius * std::cos(a), t});
    }
    profile.front().radius = profile.back().radius = 0.0f;
    Builder b("Sphere");
    Lathe(b, profile, segments);
    return b.Finish();
}

MeshPtr MakeCapsule(float radius, float height, int segments) {
    segments = std::max(4, segments);
    int capRings = std::max(2, segments / 4);
    float half = std::max(0.0f, height * 0.5f - radius);  // half the straight middle
    float total = 2.0f * (half + radius);
    std::vector<Ring> profile;
    auto add = [&](float angle, float centerY) {
        float y = centerY + radius * std::cos(angle);
        profile.push_back({radius * std::sin(angle), y, (half + radius - y) / total});
    };
    const float quarter = std::numbers::pi_v<float> * 0.5f;
    for (int i = 0; i <= capRings; ++i)
        add(quarter * static_cast<float>(i) / static_cast<float>(capRings), half);
    for (int i = 0; i <= capRings; ++i)
        add(quarter + quarter * static_cast<float>(i) / static_cast<float>(capRings), -half);
    profile.front().radius = profile.back().radius = 0.0f;
    Builder b("Capsule");
    Lathe(b, profile, segments);
    return b.Finish();
}

MeshPtr MakeQuad(float width, float height) {
    Builder b("Quad");
    float w = width * 0.5f, h = height * 0.5f;
    // Seen from -z looking down +z: x to the right, y up.
    glm::vec3 p[4] = {{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
    glm::vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b.Quad(p, t);
    return b.Finish();
}

}  // namespace engine
