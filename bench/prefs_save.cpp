// A profile-sized record through the record serializer and the file store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/json/record_json.h"
#include "platform/prefs/file_preference_store.h"

namespace {

struct Profile {
    bool vip = false;
    bool firstOpen = true;
    int coins = 1250;
    int gems = 37;
    int level = 42;
    float volume = 0.8f;
    double bestDistance = 1234.5;
    std::string playerName = "Player";
    std::vector<int> ownedSkins{0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144};
    int selectedSkin = 5;
    template <class V>
    void VisitFields(V& v) {
        v("vip", vip);
        v("firstOpen", firstOpen);
        v("coins", coins);
        v("gems", gems);
        v("level", level);
        v("volume", volume);
        v("bestDistance", bestDistance);
        v("playerName", playerName);
        v("ownedSkins", ownedSkins);
        v("selectedSkin", selectedSkin);
    }
};

void ProfileToJson(benchmark::State& state) {
    Profile p;
    for (auto _ : state) {
        ++p.coins;
        benchmark::DoNotOptimize(engine::ToJson(p));
    }
}
BENCHMARK(ProfileToJson);

void ProfileFromJson(benchmark::State& state) {
    const std::string text = engine::ToJson(Profile{});
    for (auto _ : state) {
        Profile p;
        benchmark::DoNotOptimize(engine::FromJson(text, p));
    }
}
BENCHMARK(ProfileFromJson);

// Serialize, store as a preference string, and Save(): the whole atomic write on the worker, waited
// for (what pause and quit cost).
void ProfileSave(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorplex_bench_XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    {
        engine::FilePreferenceStore store(dir);
        store.SetInt("level", 42);
        store.SetFloat("volume", 0.8f);
        Profile p;
        for (auto _ : state) {
            ++p.coins;  // a change, so every Save writes
            store.SetString("profile", engine::ToJson(p));
            if (!store.Save()) state.SkipWithError("Save failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(ProfileSave)->UseRealTime();

// What a frame pays for a change of the profile: the record stored, and the store's Tick handing a
// snapshot to its worker whenever the last write is done (the disk is never waited for).
void ProfileChangeFrameCost(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorplex_bench_XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    {
        engine::FilePreferenceStore store(dir);
        store.SetInt("level", 42);
        Profile p;
        double now = 0;
        for (auto _ : state) {
            ++p.coins;
            store.SetString("profile", engine::ToJson(p));
            store.Tick(now += engine::PreferenceStore::SAVE_DELAY);  // every change is old enough
        }
        if (!store.Save()) state.SkipWithError("Save failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(ProfileChangeFrameCost);

}  // namespace
