// shotcheck: checks that a screenshot shows what it must, region by region, without golden images.
//   shotcheck shot.png checks.json
// checks.json: [{"name": "play button", "rect": [x0, y0, x1, y1], "color": "#2ecc40",
//                "tolerance": 40, "minFraction": 0.3}, ...]
// (optional "maxFraction" caps the share, e.g. for a half-filled dial)
// rect is in fractions of the picture, top-left origin; a pixel matches when each channel is
// within tolerance of the colour; the check passes when at least minFraction of the rect matches.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/json_values.h"
#include "platform/render/image_loader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shotcheck shot.png checks.json\n");
        return 2;
    }
    engine::TexturePtr img = engine::LoadTexture(argv[1]);
    if (!img || img->format != engine::TextureFormat::RGBA8) {
        std::fprintf(stderr, "shotcheck: %s: not a readable RGBA picture\n", argv[1]);
        return 1;
    }
    nlohmann::json checks;
    try {
        std::ifstream in(argv[2]);
        checks = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shotcheck: %s: %s\n", argv[2], e.what());
        return 2;
    }
    int failed = 0, passed = 0;
    for (const auto& c : checks) {
        std::string name = c.value("name", "?"), err;
        glm::vec4 col(0.0f);
        if (!engine::json_values::Read(c["color"], col, err)) {
            std::fprintf(stderr, "shotcheck: %s: color: %s\n", name.c_str(), err.c_str());
            return 2;
        }
        auto r = c["rect"];
        int x0 = static_cast<int>(r[0].get<float>() * static_cast<float>(img->width));
        int y0 = static_cast<int>(r[1].get<float>() * static_cast<float>(img->height));
        int x1 = static_cast<int>(r[2].get<float>() * static_cast<float>(img->width));
        int y1 = static_cast<int>(r[3].get<float>() * static_cast<float>(img->height));
        int tol = c.value("tolerance", 40);
        float need = c.value("minFraction", 0.2f);
        float most = c.value("maxFraction", 1.0f);
        long match = 0, total = 0;
        for (int y = std::max(0, y0); y < std::min(img->height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img->width, x1); ++x) {
                const uint8_t* p = &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4];
                bool ok = true;
                for (int k = 0; k < 3; ++k)
                    ok &= std::abs(p[k] - static_cast<int>(col[k] * 255.0f + 0.5f)) <= tol;
                match += ok;
                ++total;
            }
        float frac = total ? static_cast<float>(match) / static_cast<float>(total) : 0.0f;
        bool ok = frac >= need && frac <= most;
        std::printf("%s %s: %.0f%% of the region matches (need %.0f%% to %.0f%%)\n", ok ? "ok  " : "FAIL",
                    name.c_str(), frac * 100.0f, need * 100.0f, most * 100.0f);
        (ok ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
