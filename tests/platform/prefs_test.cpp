/*
 * Exercises saved preferences from the typed in-memory values down to the files on disk. A change
 * marks the store dirty; Tick, called with the time, starts a write on another thread once the
 * delay has passed, while Save, OnPause and OnQuit finish the write before they return. The memory
 * store has hooks that hold or fail a write, and the file store has one that stops it between
 * steps, so races and kills can be staged. Times are passed in as numbers, so no test sleeps;
 * WaitForWrite makes the outcome of a background write certain before it is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::FilePreferenceStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPreferenceStore;
using engine::PreferenceStore;
using ::testing::HasSubstr;

namespace {

// Holds the store's writes on the writing thread until opened (so a test can act while one is in
// flight) and counts the writes that reached it.
class WriteGate {
  public:
    // Counts the write before blocking, so WaitEntered can see it while it is held. The wait
    // releases the mutex, which lets Open and WaitEntered take it.
    void Enter() {
        std::unique_lock lock(m_);
        ++entered_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    // The gate never closes again: a write that enters later finds open_ true and passes straight
    // through.
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void WaitEntered(int n) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return entered_ >= n; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    int entered_ = 0;
};

// Binary mode keeps the bytes as they are. A missing file and an empty one both read as an empty
// string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The temporary stream closes at the end of the statement, so the file is closed when this
// returns.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}
// Reads the file itself, past any store, so it shows what is on disk; a missing file, bad JSON or
// an absent key throws and fails the test.
int CoinsIn(const fs::path& file) {
    return nlohmann::json::parse(ReadText(file)).at("coins").get<int>();
}

int Count(const LogCapture& log, LogLevel level) {
    int n = 0;
    for (const auto& line : log.Lines())
        n += line.level == level;
    return n;
}

std::vector<fs::path> CorruptFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.json.corrupt-"))
            found.push_back(entry.path());
    return found;
}

// ---- the typed store ---------------------------------------------------------------------------

TEST(PreferenceStore, TypedValuesAndTypeMismatch) {
    MemoryPreferenceStore s;
    s.SetInt("level", 7);
    s.SetFloat("volume", 0.5f);
    s.SetString("name", "Ann");
    EXPECT_EQ(s.GetInt("level"), 7);
    EXPECT_EQ(s.GetFloat("volume"), 0.5f);
    EXPECT_EQ(s.GetString("name"), "Ann");
    EXPECT_EQ(s.GetInt("missing", 3), 3);

    // Every getter on a key of another type reads the default.
    EXPECT_EQ(s.GetInt("volume", -1), -1);
    EXPECT_EQ(s.GetInt("name", -1), -1);
    EXPECT_EQ(s.GetFloat("level", -1), -1);
    EXPECT_EQ(s.GetFloat("name", -1), -1);
    EXPECT_EQ(s.GetString("level", "d"), "d");
    EXPECT_EQ(s.GetString("volume", "d"), "d");

    // A set of another type replaces the value and its type.
    s.SetString("level", "x");
    EXPECT_EQ(s.GetInt("level", -1), -1);
    EXPECT_EQ(s.GetString("level"), "x");

    LogCapture log;
    s.SetFloat("volume", std::numeric_limits<float>::infinity());
    s.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.GetFloat("volume"), 0.5f);
    EXPECT_EQ(Count(log, LogLevel::Warning), 2);
}

TEST(PreferenceStore, HasAndDelete) {
    MemoryPreferenceStore s;
    s.SetInt("a", 1);
    s.SetString("b", "");
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(s.HasKey("a"));
    EXPECT_TRUE(s.HasKey("b"));  // an empty string is still a key
    EXPECT_FALSE(s.HasKey("c"));

    s.DeleteKey("c");
    EXPECT_FALSE(s.IsDirty()) << "deleting a missing key changes nothing";
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_TRUE(s.IsDirty());

    s.DeleteAll();
    EXPECT_TRUE(s.Entries().empty());
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(s.Persisted().empty());
}

TEST(PreferenceStore, WritesShortlyAfterAChangeAndAtPause) {
    MemoryPreferenceStore s;
    s.SetInt("a", 1);
    // The first Tick that sees a change starts the delay. The change made before 10.2 does not
    // restart it; if it did, the write would not be due yet at 10.0 + SAVE_DELAY.
    s.Tick(10.0);
    s.SetInt("b", 2);
    s.Tick(10.2);
    s.WaitForWrite();
    EXPECT_EQ(s.SaveCount(), 0);
    s.Tick(10.0 + PreferenceStore::SAVE_DELAY);
    s.WaitForWrite();
    EXPECT_EQ(s.SaveCount(), 1) << "one write for the burst, timed from its first change";
    EXPECT_EQ(s.Persisted().size(), 2u);
    EXPECT_FALSE(s.IsDirty());
    s.Tick(11.0);
    s.WaitForWrite();
    EXPECT_EQ(s.SaveCount(), 1);

    s.SetInt("a", 1);
    s.SetFloat("f", 0.0f);
    // This Tick only starts the delay, so the write counted below comes from the pause.
    s.Tick(12.0);
    ASSERT_TRUE(s.IsDirty());
    s.OnPause();
    EXPECT_EQ(s.SaveCount(), 2) << "pause writes at once";
    s.SetFloat("f", 0.0f);
    s.OnQuit();
    EXPECT_EQ(s.SaveCount(), 2) << "the same value again is no change";
    // 0.0f == -0.0f holds in C++, so a plain comparison would miss this change; only the sign bit
    // differs.
    s.SetFloat("f", -0.0f);
    s.OnQuit();
    EXPECT_EQ(s.SaveCount(), 3) << "-0 is another float";
}

// The frame hands the write over and goes on; what changes meanwhile goes out in one next write.
TEST(PreferenceStore, WritesRunOffTheFrameAndChangesDuringOneCoalesce) {
    // Declared before the store, so it is destroyed after the store whose hook refers to it.
    WriteGate gate;
    MemoryPreferenceStore s;
    s.onWrite = [&] { gate.Enter(); };
    s.SetInt("coins", 1);
    s.Tick(0.0);
    s.Tick(0.25);
    gate.WaitEntered(1);  // the write is in flight and held

    double now = 0.25;
    // Eight values over eight frames, from 2 to 9, each 0.25 s after the last: without the write
    // in flight, such gaps would be long enough for writes of their own.
    for (int coins = 2; coins <= 9; ++coins) {
        s.SetInt("coins", coins);
        s.Tick(now += 0.25);  // would never return if a frame waited for the disk
    }
    EXPECT_EQ(s.SaveCount(), 0);
    EXPECT_TRUE(s.IsDirty());

    gate.Open();
    s.WaitForWrite();
    EXPECT_EQ(s.SaveCount(), 1);
    EXPECT_EQ(std::get<int>(s.Persisted().at("coins")), 1) << "the write took the values of its start";
    // Finishing a write does not clear the flag when values have changed since it started.
    EXPECT_TRUE(s.IsDirty());

    s.Tick(now += 0.25);  // the changes made meanwhile are old enough: one write for all eight
    s.WaitForWrite();
    EXPECT_EQ(s.SaveCount(), 2);
    EXPECT_EQ(std::get<int>(s.Persisted().at("coins")), 9);
    EXPECT_FALSE(s.IsDirty());
}

TEST(PreferenceStore, PauseAndQuitWaitUntilTheLastWriteIsDone) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        WriteGate gate;
        MemoryPreferenceStore s;
        s.onWrite = [&] { gate.Enter(); };
        s.SetInt("coins", 1);
        s.Tick(0.0);
        s.Tick(0.25);
        gate.WaitEntered(1);
        s.SetInt("coins", 2);  // after the write in flight took its values

        // The gate opens only once the flush has been called, so it meets a write in flight.
        std::promise<void> flushing;
        std::thread opener([&, started = flushing.get_future()]() mutable {
            started.wait();
            gate.Open();
        });
        flushing.set_value();
        quit ? s.OnQuit() : s.OnPause();
        opener.join();

        EXPECT_EQ(s.SaveCount(), 2) << "the write in flight, then the newer values";
        EXPECT_EQ(std::get<int>(s.Persisted().at("coins")), 2);
        EXPECT_FALSE(s.IsDirty());
    }
}

TEST(PreferenceStore, FailedWritesRetryWithABackOff) {
    MemoryPreferenceStore s(engine::PrefMap{{"coins", 1}});
    EXPECT_EQ(s.GetInt("coins"), 1);
    s.failSaves = true;
    s.SetInt("coins", 2);

    // A frame every 1/8 s (exact in binary, so no rounding at the thresholds) for 50 s.
    std::vector<double> attempts;
    for (int frame = 0; frame <= 400; ++frame) {
        const double now = frame * 0.125;
        const int before = s.FailedSaveCount();
        s.Tick(now);
        s.WaitForWrite();
        // After the failure at 0.25 the frame at 0.375 learns of it, and 0.5 s more gives 0.875;
        // the frame at 1.0 learns of that one and waits 1 s, giving 2.0. At the end the wait stays
        // at 16 s: 32.625 + 16 = 48.625.
        if (s.FailedSaveCount() > before) attempts.push_back(now);
    }
    // The first write after SAVE_DELAY; after n failures the wait, counted from the frame that
    // learns of the failure, doubles from 0.5 s up to MAX_RETRY_DELAY (16 s).
    EXPECT_EQ(attempts, (std::vector<double>{0.25, 0.875, 2.0, 4.125, 8.25, 16.375, 32.5, 48.625}));
    EXPECT_EQ(s.FailedWritesInARow(), 8);
    EXPECT_TRUE(s.IsDirty()) << "the data stays unsaved";

    // Pause does not wait out the back-off; a success ends the streak.
    s.failSaves = false;
    s.OnPause();
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(std::get<int>(s.Persisted().at("coins")), 2);
    EXPECT_EQ(s.FailedWritesInARow(), 0);
    s.SetInt("coins", 3);
    s.Tick(60.0);
    // Had the streak of eight survived the pause, this change would have to wait up to 16 s and
    // would not be written here.
    s.Tick(60.0 + PreferenceStore::SAVE_DELAY);
    s.WaitForWrite();
    EXPECT_EQ(std::get<int>(s.Persisted().at("coins")), 3) << "the next change waits SAVE_DELAY again";

    // A failing Save() counts as well: the next frame waits the longer delay.
    s.failSaves = true;
    s.SetInt("coins", 4);
    EXPECT_FALSE(s.Save());
    // This frame learns of the failed Save, so the retry is due at 70.0 + 0.5; 70.25 would have
    // been enough for the ordinary delay.
    s.Tick(70.0);
    s.Tick(70.25);
    s.WaitForWrite();
    EXPECT_EQ(s.FailedSaveCount(), 9) << "not yet: the first retry waits 0.5 s";
    s.Tick(70.5);
    s.WaitForWrite();
    EXPECT_EQ(s.FailedSaveCount(), 10);
}

// ---- the file store ----------------------------------------------------------------------------

TEST(FilePreferenceStore, RoundTripsExactlyAcrossInstances) {
    // Values where a lossy text form would show: fractions with no exact binary form, negative
    // zero, the smallest normal and denormal numbers and the largest float.
    const std::vector<float> floats = {0.1f,    1.0f / 3.0f,  2.0f,
                                       -0.0f,   FLT_MIN,      std::numeric_limits<float>::denorm_min(),
                                       FLT_MAX, -123456.789f, std::bit_cast<float>(0x15ae43fdu)};
    const std::string text = "Zoë \"quoted\"\n\ttab \\ slash";
    TempDir dir;
    {
        FilePreferenceStore s(dir.Path());
        s.SetInt("min", INT_MIN);
        s.SetInt("max", INT_MAX);
        s.SetString("name", text);
        for (size_t i = 0; i < floats.size(); ++i)
            s.SetFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(s.Save());
    }

    // Parses the raw file to check the JSON types, since the type of a number is what tells an int
    // from a float on the next load. 2.0f must therefore be written as 2.0, not 2.
    const auto json = nlohmann::json::parse(ReadText(dir / "prefs.json"));
    EXPECT_TRUE(json.at("max").is_number_integer());
    EXPECT_TRUE(json.at("f2").is_number_float()) << "a float with an integral value stays a float";
    EXPECT_TRUE(json.at("name").is_string());
    // Widened to double, 0.1f would print as 0.10000000149011612; the shortest text that reads
    // back to the same float is 0.1.
    EXPECT_EQ(json.at("f0").dump(), "0.1") << "floats are written as their shortest text";

    FilePreferenceStore t(dir.Path());
    EXPECT_FALSE(t.IsDirty());
    EXPECT_EQ(t.GetInt("min"), INT_MIN);
    EXPECT_EQ(t.GetInt("max"), INT_MAX);
    EXPECT_EQ(t.GetString("name"), text);
    EXPECT_EQ(t.GetInt("f2", -1), -1);
    // Compares bits, because == takes -0.0f and 0.0f as equal. The default of 99 is not in the
    // list, so a lost key shows.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t.GetFloat("f" + std::to_string(i), 99.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
}

TEST(FilePreferenceStore, InvalidUtf8IsWrittenWithReplacementCharacters) {
    TempDir dir;
    LogCapture log;
    {
        FilePreferenceStore s(dir.Path());
        // The byte ff never occurs in UTF-8, and EF BF BD is the encoding of the replacement
        // character U+FFFD.
        s.SetString("name", "ab\xff");
        EXPECT_TRUE(s.Save());
    }
    EXPECT_EQ(Count(log, LogLevel::Warning), 1);
    EXPECT_EQ(FilePreferenceStore(dir.Path()).GetString("name"), "ab\xEF\xBF\xBD");
}

// Root ignores file permissions, so the write is made to fail by putting a folder where a file must go.
TEST(FilePreferenceStore, FailedWriteLeavesTheOldFileAndRetries) {
    const struct { const char* blocked; } cases[] = {{"prefs.json.tmp"}, {"prefs.json.bak"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempDir dir;
        FilePreferenceStore s(dir.Path());
        s.SetInt("coins", 1);
        ASSERT_TRUE(s.Save());
        // The folder has content, so a plain remove cannot clear it out of the way and the write
        // keeps failing until remove_all.
        fs::create_directories(dir / c.blocked / "inside");

        LogCapture log;
        s.SetInt("coins", 2);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(s.IsDirty());
        EXPECT_EQ(CoinsIn(dir / "prefs.json"), 1);
        // The Save above is failure one. The Tick at 0.0 learns of it and sets a wait of 0.5 s, so
        // 1.0 fails again; 2.0 learns of that and waits 1 s, so 3.0 makes the third failure.
        for (double now : {0.0, 1.0, 2.0, 3.0}) {
            s.Tick(now);
            s.WaitForWrite();
        }
        EXPECT_EQ(s.FailedWritesInARow(), 3);
        EXPECT_EQ(Count(log, LogLevel::Error), 1) << "one error per failure streak";
        EXPECT_THAT(log.Lines().at(0).text, HasSubstr((dir / "prefs.json").string()));
        EXPECT_EQ(CoinsIn(dir / "prefs.json"), 1);
        // With the backup blocked, the failed write must not leave its temporary file behind. In
        // the other case the blocking folder itself has that name, so it still exists.
        if (std::string(c.blocked) != "prefs.json.tmp") {
            EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        }

        fs::remove_all(dir / c.blocked);
        // Learns of the third failure; the wait of 2 s starts here, not at 3.0.
        s.Tick(4.0);
        s.Tick(6.0);  // two seconds after the third failure
        s.WaitForWrite();
        EXPECT_FALSE(s.IsDirty());
        EXPECT_TRUE(log.Contains("saved after 3 failed attempts"));
        EXPECT_EQ(CoinsIn(dir / "prefs.json"), 2);
        EXPECT_EQ(CoinsIn(dir / "prefs.json.bak"), 1) << "the previous good file is the backup";
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    }
}

TEST(FilePreferenceStore, DamagedFileIsSetAsideAndBackupLoaded) {
    // A cut-off object, an empty file, valid JSON whose top level is not an object, and an object
    // with text after it: each counts as damaged as a whole.
    const std::string damaged[] = {"{\"coins\": 5", "", "[1, 2]", "\"coins\"", "{\"coins\": 5} trailing"};
    for (const std::string& bad : damaged) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE("'" + bad + (withBackup ? "' with backup" : "' without backup"));
            TempDir dir;
            WriteText(dir / "prefs.json", bad);
            if (withBackup) WriteText(dir / "prefs.json.bak", "{\"coins\": 3}");

            LogCapture log;
            FilePreferenceStore s(dir.Path());
            EXPECT_EQ(s.GetInt("coins", -1), withBackup ? 3 : -1);
            EXPECT_TRUE(log.Contains((dir / "prefs.json").string()));
            EXPECT_GE(Count(log, LogLevel::Warning), 1);

            const auto aside = CorruptFiles(dir.Path());
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadText(aside[0]), bad) << "the damaged file is kept as it was";
            EXPECT_FALSE(fs::exists(dir / "prefs.json"));

            // The recovered data is written back soon; the backup stays.
            EXPECT_EQ(s.IsDirty(), withBackup);
            // Without a backup nothing was loaded and the store is not dirty, so a new key gives
            // the save something to write in both cases.
            s.SetInt("gems", 1);
            ASSERT_TRUE(s.Save());
            if (withBackup) {
                EXPECT_EQ(CoinsIn(dir / "prefs.json"), 3);
                // There was no prefs.json for this save to keep as a backup, so the old backup is
                // not replaced.
                EXPECT_EQ(CoinsIn(dir / "prefs.json.bak"), 3);
            }
        }
    }
}

// A kill at any moment of a write: the next start loads the last completed save, or the new one once
// it has replaced prefs.json, and a later write completes normally over what was left.
TEST(FilePreferenceStore, AWriteStoppedAtAnyStepLeavesACompleteSave) {
    using Step = FilePreferenceStore::WriteStep;
    // The stops follow the order of a write: temporary file, backup copy, replacement, folder
    // sync. With two earlier saves prefs.json holds 2 and the backup 1, so a stop before the
    // replacement loads 2 and one after it loads 9.
    const struct {
        const char* what;
        int earlierSaves;  // completed saves before the stopped one (coins 1, 2, ...)
        Step stop;
        const char* cut;  // the file being written when the kill came, left half written
        int loads;        // coins the next start sees (-1: nothing)
    } cases[] = {
        {"temporary file half written", 2, Step::TempWritten, "prefs.json.tmp", 2},
        {"temporary file written", 2, Step::TempWritten, nullptr, 2},
        {"backup half copied", 2, Step::BackupKept, "prefs.json.bak", 2},
        {"backup kept", 2, Step::BackupKept, nullptr, 2},
        {"replaced", 2, Step::Replaced, nullptr, 9},
        {"folder synced", 2, Step::FolderSynced, nullptr, 9},
        {"first save, temporary file written", 0, Step::TempWritten, nullptr, -1},
        {"first save, replaced", 0, Step::Replaced, nullptr, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FilePreferenceStore s(dir.Path());
        for (int coins = 1; coins <= c.earlierSaves; ++coins) {
            s.SetInt("coins", coins);
            ASSERT_TRUE(s.Save());
        }
        // Returning false ends the write right after that step, as a kill would. Halving a file
        // first stands for a kill in the middle of writing it.
        s.afterStep = [&](Step step) {
            if (step != c.stop) return true;
            if (c.cut) fs::resize_file(dir / c.cut, fs::file_size(dir / c.cut) / 2);
            return false;
        };
        s.SetInt("coins", 9);
        EXPECT_FALSE(s.Save()) << "stopped";

        {
            LogCapture log;
            FilePreferenceStore next(dir.Path());
            EXPECT_EQ(next.GetInt("coins", -1), c.loads);
            EXPECT_EQ(Count(log, LogLevel::Warning), 0) << "prefs.json itself was whole, or not there yet";
            EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
        }

        s.afterStep = nullptr;
        // The stopped save left the store dirty, so this one writes 9 again with no new change.
        // After a stop at the replacement, prefs.json already held 9 and the backup ends as 9 too.
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(FilePreferenceStore(dir.Path()).GetInt("coins"), 9);
        // The backup is the file that write replaced: what the stopped one had left.
        if (c.loads < 0)
            EXPECT_FALSE(fs::exists(s.BackupPath()));
        else
            EXPECT_EQ(CoinsIn(s.BackupPath()), c.loads);
        EXPECT_FALSE(fs::exists(s.TempPath()));
    }
}

TEST(FilePreferenceStore, MissingFileLoadsTheBackup) {
    TempDir dir;
    WriteText(dir / "prefs.json.bak", "{\"coins\": 4}");
    LogCapture log;
    FilePreferenceStore s(dir.Path());
    EXPECT_EQ(s.GetInt("coins"), 4);
    EXPECT_TRUE(log.Contains("prefs.json.bak"));
    EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
}

TEST(FilePreferenceStore, UnsupportedEntriesAreSkippedByName) {
    TempDir dir;
    // Eight entries, of which two fit. 3000000000 is above INT_MAX, 2147483647, and 1e40 is above
    // the largest float, about 3.4e38.
    WriteText(dir / "prefs.json",
              R"({"coins": 5, "volume": 0.5, "vip": true, "skins": [1], "none": null, "big": 3000000000,
                  "huge": 1e40, "nested": {"a": 1}})");
    LogCapture log;
    FilePreferenceStore s(dir.Path());
    EXPECT_EQ(s.GetInt("coins"), 5);
    EXPECT_EQ(s.GetFloat("volume"), 0.5f);
    EXPECT_EQ(s.Entries().size(), 2u);
    EXPECT_EQ(Count(log, LogLevel::Warning), 6);
    for (const char* key : {"vip", "skins", "none", "big", "huge", "nested"})
        EXPECT_TRUE(log.Contains(fmt::format(": {}: ", key))) << key;
    EXPECT_TRUE(CorruptFiles(dir.Path()).empty()) << "a readable file is not set aside";

    // Held as read for a reader that expects text, until set or deleted; never written back.
    const struct {
        const char* key;
        const char* kind;
        const char* json;
    } held[] = {{"vip", "a boolean", "true"},
                {"skins", "an array", "[1]"},
                {"none", "null", "null"},
                {"big", "a number out of range", "3000000000"},
                {"nested", "an object", R"({"a":1})"},
                {"coins", "an integer", "5"},
                {"volume", "a number", "0.5"}};
    for (const auto& h : held) {
        SCOPED_TRACE(h.key);
        EXPECT_TRUE(s.HasKey(h.key));
        auto got = s.GetNotText(h.key);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->kind, h.kind);
        EXPECT_EQ(got->json, h.json);
    }
    s.SetString("nested", "text now");
    EXPECT_FALSE(s.GetNotText("nested"));
    s.DeleteKey("vip");
    EXPECT_FALSE(s.HasKey("vip"));
    ASSERT_TRUE(s.Save());
    const nlohmann::json written = nlohmann::json::parse(ReadText(dir / "prefs.json"));
    // These are coins, volume and the new text of nested; vip was deleted, and the other four
    // skipped entries are dropped by the save.
    EXPECT_EQ(written.size(), 3u) << written.dump();
}

// A real save is a few kilobytes: a valid file past the cap is damaged, and the store never writes one.
TEST(FilePreferenceStore, AFileLargerThanTheCapIsSetAsideAndNeverWritten) {
    const size_t cap = FilePreferenceStore::MAX_FILE_BYTES;
    // Valid JSON, and the text around the padding makes it larger than the cap, so only its size
    // can condemn it.
    const std::string huge = R"({"coins": 5, "pad": ")" + std::string(cap, 'x') + "\"}";
    for (bool bigBackup : {false, true}) {
        SCOPED_TRACE(bigBackup ? "backup too large as well" : "good backup");
        TempDir dir;
        WriteText(dir / "prefs.json", huge);
        WriteText(dir / "prefs.json.bak", bigBackup ? huge : "{\"coins\": 3}");
        LogCapture log;
        FilePreferenceStore s(dir.Path());
        EXPECT_EQ(s.GetInt("coins", -1), bigBackup ? -1 : 3);
        EXPECT_FALSE(s.HasKey("pad"));
        EXPECT_TRUE(log.Contains(fmt::format("larger than {} bytes", cap)));
        // CorruptFiles matches only names that begin with prefs.json.corrupt-, so a backup set
        // aside does not add to the count.
        EXPECT_EQ(CorruptFiles(dir.Path()).size(), 1u);
        EXPECT_EQ(fs::exists(dir / "prefs.json.bak"), !bigBackup) << "a backup too large is set aside too";
    }
    TempDir dir;
    WriteText(dir / "prefs.json", "{\"coins\": 3}");
    FilePreferenceStore s(dir.Path());
    s.SetString("pad", std::string(cap, 'x'));
    LogCapture log;
    // The value alone has as many bytes as the cap, so its key and quotes push the file over it,
    // and prefs.json must keep its old text.
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("the last save stays"));
    EXPECT_EQ(ReadText(dir / "prefs.json"), "{\"coins\": 3}");
    s.DeleteKey("pad");
    EXPECT_TRUE(s.Save());
}

// ---- the process-wide store and the data folder --------------------------------------------------

TEST(Preferences, SetReplacesTheStoreAndFlushesTheOldOne) {
    TempDir dir;
    engine::Preferences::Set(std::make_unique<FilePreferenceStore>(dir.Path()));
    engine::Preferences::Get().SetInt("coins", 9);
    // Passing null puts a fresh memory store in place, which also keeps later tests from using the
    // file store in the temporary folder.
    engine::Preferences::Set(nullptr);
    EXPECT_FALSE(engine::Preferences::Get().HasKey("coins")) << "back to a fresh memory store";
    EXPECT_EQ(CoinsIn(dir / "prefs.json"), 9) << "the file store wrote its change when replaced";
}

TEST(Preferences, ResolveDataDir) {
    TempDir dir;
    const fs::path nested = dir / "a" / "b";
    EXPECT_EQ(engine::ResolveDataDir(nested.string()), nested.string());
    EXPECT_TRUE(fs::is_directory(nested));

    WriteText(dir / "file", "x");
    LogCapture log;
    EXPECT_EQ(engine::ResolveDataDir((dir / "file").string()), "");
    EXPECT_EQ(Count(log, LogLevel::Error), 1);

    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards old is
    // only tested for null.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    // The result is kept and the variable restored before the checks on it, so a failing one
    // cannot leak the changed folder into other tests.
    const std::string resolved = engine::ResolveDataDir("");
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The empty last part gives the expected path a trailing separator, and path comparison takes
    // it into account.
    EXPECT_EQ(fs::path(resolved), dir / "vorplex" / "");
    EXPECT_TRUE(fs::is_directory(resolved));
}

}  // namespace
