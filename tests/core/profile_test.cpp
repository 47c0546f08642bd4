/*
 * Tests the player's record from its JSON text in the preference store, through the live Profile,
 * and back. Setters change the record in memory and mark it. The next frame puts the text into the
 * store, and only a store save reaches the disk, which pause and quit trigger through PrefsSystem.
 * A stored record has to be installed before Profile::Instance() or Init() reads it. The tests
 * also cover unreadable text, numbers out of range, failing disks and listeners that throw.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/prefs_system.h"
#include "core/event_manager.h"
#include "core/profile.h"
#include "core_test_support.h"
#include "platform/json/record_json.h"
#include "platform/log/log.h"
#include "platform/prefs/file_preference_store.h"

using engine::LogLevel;
using engine::MemoryPreferenceStore;
using engine::PrefMap;

namespace {
class ProfileTest : public CoreTest {
  protected:
    // Starts as if a previous session had saved this text under "user.dat".
    void StoredRecord(const std::string& text) {
        UseStore(std::make_unique<MemoryPreferenceStore>(PrefMap{{"user.dat", text}}));
    }
    // What SaveData put into the store (the store writes it to disk on its own schedule).
    std::string Saved() const { return store_->GetString("user.dat"); }
    // The game's own system: flushes the store at pause and quit.
    void WithPrefsSystem() { rt_->AddSystem(std::make_shared<PrefsSystem>()); }
    UserData SavedRecord() const {
        // A failed parse is reported with EXPECT because ASSERT needs a function that returns
        // void. The caller then goes on with whatever `d` holds.
        UserData d;
        EXPECT_TRUE(engine::FromJson(Saved(), d));
        return d;
    }
};
}  // namespace

TEST_F(ProfileTest, FirstRunStartsWithDefaultsAndWritesNothing) {
    engine::LogCapture log;
    Profile* p = Profile::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Initialized);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_EQ(p->SkinProgress(), 0.0f);
    EXPECT_EQ(p->UnlockSkinIndex(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init game data!"), 1);
    // Running frames shows that defaults alone do not mark the record for saving, so a first run
    // leaves the store without the key.
    Frames(2);
    EXPECT_EQ(store_->SaveCount(), 0);
    EXPECT_FALSE(store_->HasKey("user.dat"));
}

TEST_F(ProfileTest, StoredTextIsCompactJsonInFieldOrder) {
    Profile* p = Profile::Instance();
    // Writing to `data` directly skips the setters. The SetCoins call after it is what marks the
    // record, and the skin is saved along with the coins.
    p->data.ownedSkins = {"Ninja"};
    p->SetCoins(12);
    Frames(1);
    EXPECT_EQ(
        Saved(),
        R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":12,"level":1,"currentSkin":"Default",)"
        R"("ownedSkins":["Ninja"],"skinProgress":0.0,"unlockSkinIndex":0,"keyAmount":0})");
}

TEST_F(ProfileTest, MissingFieldsKeepDefaultsAndUnknownKeysAreIgnored) {
    StoredRecord(R"({"coins":40,"level":7,"firstOpen":false,"skinProgress":0.5,"bonus":3})");
    engine::LogCapture log;
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 40);
    EXPECT_EQ(p->Level(), 7);
    EXPECT_FALSE(p->FirstOpen());
    EXPECT_EQ(p->SkinProgress(), 0.5f);
    EXPECT_EQ(p->KeyAmount(), 0);
    // This warning belongs to a start with no record at all, so a record with missing fields must
    // not give it.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init game data!"), 0);
}

TEST_F(ProfileTest, UnreadableRecordLoadsDefaultsAndKeepsItsText) {
    // Cut off after a comma, so none of it parses. The 900 coins and level 31 must not leak into
    // the defaults.
    const std::string broken = R"({"coins":900,"level":31,)";
    StoredRecord(broken);
    engine::LogCapture log;
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init game data!"), 0);
    EXPECT_TRUE(log.Contains("user.dat.corrupt"));

    p->SetCoins(5);  // the first save overwrites "user.dat"...
    Frames(1);
    EXPECT_EQ(SavedRecord().coins, 5);
    // ...and the broken text goes to disk with it
    ASSERT_TRUE(store_->Save());
    // Read from what was persisted, not from the live entries, so the copy is known to have gone
    // through the same save as the new record.
    EXPECT_EQ(std::get<std::string>(store_->Persisted().at("user.dat.corrupt")), broken);

    // loading again (or a later breakage of the same text) keeps one copy
    store_->SetString("user.dat", broken);
    // This text equals the copy already held under "user.dat.corrupt", so no second key is made.
    // Only a different text moves on to ".2".
    p->Init();
    EXPECT_FALSE(store_->HasKey("user.dat.corrupt.2"));
    // a different broken text does not replace the earlier copy
    store_->SetString("user.dat", "not json");
    p->Init();
    EXPECT_EQ(store_->GetString("user.dat.corrupt"), broken);
    EXPECT_EQ(store_->GetString("user.dat.corrupt.2"), "not json");
}

TEST_F(ProfileTest, ChangesInOneFrameCostOneSaveAtTheNextFrame) {
    Profile* p = Profile::Instance();
    int posts = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnCoinChange, OnEvent([&](GameEvent, engine::Component* sender, std::any param) {
            ++posts;
            EXPECT_EQ(sender, p);
            EXPECT_FALSE(param.has_value());
            EXPECT_EQ(p->needSave, true);  // stored and marked before the post
        }));
    p->SetCoins(1);
    p->SetCoins(2);
    p->SetCoins(2);  // the same value still posts
    p->SetLevel(4);
    // Three SetCoins calls give three posts, and SetLevel adds none to this event.
    EXPECT_EQ(posts, 3);
    EXPECT_FALSE(store_->HasKey("user.dat"));
    Frames(1);
    EXPECT_FALSE(p->needSave);
    EXPECT_EQ(SavedRecord().coins, 2);
    EXPECT_EQ(SavedRecord().level, 4);
    // The frame has only filled the store, so the disk save is asked for here. After it the store
    // is clean, and further frames must leave it so.
    ASSERT_TRUE(store_->Save());
    Frames(3);
    EXPECT_FALSE(store_->IsDirty()) << "no further save without a change";
    EXPECT_EQ(store_->SaveCount(), 1);
}

// The frame only hands the record to the store; a failing disk is the store's to retry.
TEST_F(ProfileTest, AFailingDiskCostsTheFramesNothing) {
    Profile* p = Profile::Instance();
    store_->failSaves = true;
    engine::LogCapture log;
    p->SetCoins(30);
    Frames(3);
    // The mark is cleared once the store has the text, whether or not the disk works. From there
    // the store's dirty state is what keeps the change from being lost.
    EXPECT_FALSE(p->needSave);
    EXPECT_EQ(SavedRecord().coins, 30);
    EXPECT_EQ(store_->FailedSaveCount(), 0) << "no frame wrote to the disk";
    EXPECT_TRUE(store_->IsDirty());
    EXPECT_TRUE(log.Lines().empty());
    store_->failSaves = false;
    ASSERT_TRUE(store_->Save());
    EXPECT_EQ(std::get<std::string>(store_->Persisted().at("user.dat")), Saved());
}

TEST_F(ProfileTest, PauseSavesEvenWithoutChangesAndQuitRecordsFirstOpen) {
    WithPrefsSystem();
    Profile* p = Profile::Instance();
    // No setter has run, yet pausing stores the record and PrefsSystem flushes it, giving one
    // save.
    rt_->SetPaused(true);
    EXPECT_EQ(store_->SaveCount(), 1);
    EXPECT_TRUE(SavedRecord().firstOpen);
    rt_->SetPaused(false);
    EXPECT_EQ(store_->SaveCount(), 1);  // resuming does nothing

    // Quitting turns FirstOpen to false in the record and then flushes it. The count goes from 1
    // to 2, one save for the pause and one for the quit.
    rt_->Quit();
    EXPECT_FALSE(SavedRecord().firstOpen);
    EXPECT_EQ(store_->SaveCount(), 2) << "on disk before quit returns";
    EXPECT_EQ(Profile::Instance(), p);  // quit does not shut Profile down
    EXPECT_FALSE(Profile::IsShuttingDown());

    // the next run reads FirstOpen as false
    PrefMap persisted = store_->Persisted();
    // The old runtime goes first, so nothing of it can touch the store of the next run. The new
    // Profile then starts from the copy of what was on disk.
    rt_.reset();
    UseStore(std::make_unique<MemoryPreferenceStore>(persisted));
    engine::RuntimeOptions o;
    o.clock = &clock_;
    rt_ = std::make_unique<engine::Runtime>(o);
    EXPECT_FALSE(Profile::Instance()->FirstOpen());
}

TEST_F(ProfileTest, AFailedPauseSaveStaysInTheStoreForTheNextWrite) {
    WithPrefsSystem();
    Profile* p = Profile::Instance();
    p->SetCoins(12);
    store_->failSaves = true;
    rt_->SetPaused(true);
    EXPECT_EQ(store_->FailedSaveCount(), 1);
    EXPECT_TRUE(store_->IsDirty());
    store_->failSaves = false;
    // The resume writes nothing; it is there so that the next line is a real change to paused and
    // flushes again.
    rt_->SetPaused(false);
    rt_->SetPaused(true);
    EXPECT_FALSE(store_->IsDirty());
    EXPECT_EQ(std::get<std::string>(store_->Persisted().at("user.dat")), Saved());
    EXPECT_EQ(SavedRecord().coins, 12);
}

TEST_F(ProfileTest, SkinProgressAndInit) {
    StoredRecord(R"({"coins":10})");
    Profile* p = Profile::Instance();
    p->SetSkinProgress(1.0f);
    p->data.unlockSkinIndex = 2;
    // Starts the next skin: progress goes from 1 back to 0 and the index from 2 to 3.
    p->CreateNewSkinProgress();
    EXPECT_EQ(p->SkinProgress(), 0.0f);
    EXPECT_EQ(p->UnlockSkinIndex(), 3);
    p->SetCoins(99);
    // No frame has run since the changes, so the store still holds the original text and the 99
    // coins are lost. That text has no unlockSkinIndex, so it returns to the default 0 instead of
    // staying 3.
    p->Init();  // back to the stored record
    EXPECT_EQ(p->Coins(), 10);
    EXPECT_EQ(p->UnlockSkinIndex(), 0);
}

TEST_F(ProfileTest, AListenerThatThrowsReachesTheCoinSetterAfterTheValueIsStored) {
    Profile* p = Profile::Instance();
    EventManager::Instance()->AddListener(
        GameEvent::OnCoinChange,
        OnEvent([](GameEvent, engine::Component*, std::any) { throw std::runtime_error("boom"); }));
    // The listener runs inside SetCoins, so its exception comes out of the setter. The value and
    // the save mark were set before the post and survive it.
    EXPECT_THROW(p->SetCoins(8), std::runtime_error);
    EXPECT_EQ(p->Coins(), 8);
    EXPECT_TRUE(p->needSave);
}

TEST_F(ProfileTest, ClearUserDataDeletesTheFilesAndEveryKey) {
    // The path is static and outlives this test, so the last line sets it back to empty.
    Profile::SetPersistentDataPath(dir_.string());
    for (const char* name : {"user.dat", "shop_save", "other"})
        std::ofstream(dir_ / name) << "x";
    store_->SetInt("MusicOn", 1);
    Profile* p = Profile::Instance();
    p->SetCoins(3);
    // Puts the record into the store, so the clear has both a profile key and an unrelated one to
    // remove.
    Frames(1);
    Profile::ClearUserData();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "user.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shop_save"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "other"));
    EXPECT_TRUE(store_->Entries().empty());
    EXPECT_EQ(p->Coins(), 3);  // the live record is untouched
    Profile::ClearUserData();  // nothing left to delete: no error
    Profile::SetPersistentDataPath("");
}

// [SECTION] saved data at the boundary
TEST_F(ProfileTest, LoadedCountersAreKeptInRange) {
    // A value outside its range is clamped to the nearer end with one warning per field: level 0
    // becomes 1 and coins -1 become 0, so 2 warnings. A value exactly on a limit gives none.
    // Numbers that do not fit an int are not clamped, so a level of 1e12 gives the default 1 and
    // not MAX_LEVEL.
    const struct {
        const char* stored;
        int level, coins, unlockSkinIndex;
        float skinProgress;
        int warnings;
    } cases[] = {
        {R"({"level":7,"coins":40,"unlockSkinIndex":2,"skinProgress":0.5})", 7, 40, 2, 0.5f, 0},
        {R"({"level":2147483647,"coins":-2147483648})", Profile::MAX_LEVEL, 0, 0, 0.0f, 2},
        {R"({"level":-2147483648,"coins":2147483647})", 1, Profile::MAX_COINS, 0, 0.0f, 2},
        {R"({"level":0,"coins":-1})", 1, 0, 0, 0.0f, 2},
        {R"({"level":1000000,"coins":1000000000})", Profile::MAX_LEVEL, Profile::MAX_COINS, 0, 0.0f, 0},
        {R"({"unlockSkinIndex":-3,"skinProgress":7.5})", 1, 0, 0, 1.0f, 2},
        {R"({"unlockSkinIndex":2147483647,"skinProgress":-1})", 1, 0, Profile::MAX_SKIN_INDEX, 0.0f, 2},
        // past int: the field keeps its default (with the record reader's own warning)
        {R"({"level":1e12,"coins":99999999999})", 1, 0, 0, 0.0f, 2},
    };
    Profile* p = Profile::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoredRecord(c.stored);
        engine::LogCapture log;
        // Init() reads from the store installed at that moment, so one living Profile can take a
        // new record for each row.
        p->Init();
        EXPECT_EQ(p->Level(), c.level);
        EXPECT_EQ(p->Coins(), c.coins);
        EXPECT_EQ(p->UnlockSkinIndex(), c.unlockSkinIndex);
        EXPECT_EQ(p->SkinProgress(), c.skinProgress);
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.warnings);
    }
}

TEST_F(ProfileTest, StepsAndCreditsNeverLeaveTheRange) {
    // The step is limited at both ends without int overflow: INT_MAX + 1 gives MAX_LEVEL. The
    // lower end is -MAX_LEVEL, not the 1 used for loaded records, so stepping down from level 1
    // gives 0.
    const struct {
        int level, step, level2;
    } steps[] = {{1, 1, 2},
                 {1, -1, 0},
                 {Profile::MAX_LEVEL, 1, Profile::MAX_LEVEL},
                 {-Profile::MAX_LEVEL, -1, -Profile::MAX_LEVEL},
                 {INT_MAX, 1, Profile::MAX_LEVEL},
                 {INT_MIN, -1, -Profile::MAX_LEVEL}};
    for (const auto& s : steps)
        EXPECT_EQ(Profile::StepLevel(s.level, s.step), s.level2) << s.level << " + " << s.step;
    // The amount is wider than the coin count, and the sum must not overflow even for LLONG_MAX.
    // MAX_COINS - 5 plus 75 would be 70 over and stops at the limit, while 10 - 500 stops at 0.
    const struct {
        int coins;
        long long amount;
        int coins2;
    } credits[] = {{100, 15, 115},
                   {100, -100, 0},
                   {10, -500, 0},
                   {Profile::MAX_COINS - 5, 75, Profile::MAX_COINS},
                   {INT_MAX, INT_MAX, Profile::MAX_COINS},
                   {0, LLONG_MAX, Profile::MAX_COINS},
                   {0, LLONG_MIN, 0}};
    for (const auto& c : credits)
        EXPECT_EQ(Profile::AddCoins(c.coins, c.amount), c.coins2) << c.coins << " + " << c.amount;

    Profile* p = Profile::Instance();
    p->data.unlockSkinIndex = Profile::MAX_SKIN_INDEX;
    // At the highest index a new skin leaves the index where it is.
    p->CreateNewSkinProgress();
    EXPECT_EQ(p->UnlockSkinIndex(), Profile::MAX_SKIN_INDEX);
}

// A stored key of the wrong kind is set aside as it was, and the warning says what was wrong.
TEST_F(ProfileTest, ASaveThatIsNotTextIsKeptAsideVerbatim) {
    const std::filesystem::path data = dir_ / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.json")
        << R"({"user.dat": {"coins": 900, "level": 31}, "shop_save": 12, "MusicOn": 0})";
    auto file = std::make_unique<engine::FilePreferenceStore>(data);
    // Taken before the move, which empties `file`. The fixture's `store_` still refers to the
    // memory store and not to this one, so Saved() and SavedRecord() are of no use in this test.
    engine::PreferenceStore* store = file.get();
    engine::Preferences::Set(std::move(file));
    const struct {
        const char* key;
        std::optional<std::string> json;  // what GetNotText gives, empty for none
    } kinds[] = {{"user.dat", R"({"coins":900,"level":31})"},
                 {"shop_save", "12"},
                 {"MusicOn", "0"},
                 {"missing", std::nullopt}};
    for (const auto& k : kinds) {
        auto got = store->GetNotText(k.key);
        // Gives the JSON text of a value that is not a string, so numbers count as well as
        // objects. A missing key gives nothing.
        EXPECT_EQ(got ? std::optional(got->json) : std::nullopt, k.json) << k.key;
    }
    EXPECT_TRUE(store->HasKey("user.dat"));

    engine::LogCapture log;
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 0);
    // The key exists, so this is not a first run, even though the coins start at 0.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init game data!"), 0);
    EXPECT_TRUE(log.Contains("Profile: \"user.dat\" is not text but an object;"));
    EXPECT_TRUE(log.Contains("kept under \"user.dat.corrupt\""));
    // The object is kept as compact text, so its 900 coins can still be read after "user.dat" is
    // overwritten.
    EXPECT_EQ(store->GetString("user.dat.corrupt"), R"({"coins":900,"level":31})");

    p->SetCoins(5);  // the first save replaces the object by text; the copy goes to disk with it
    Frames(1);
    ASSERT_TRUE(store->Save());
    nlohmann::json onDisk;
    std::ifstream(data / "prefs.json") >> onDisk;
    EXPECT_TRUE(onDisk["user.dat"].is_string());
    EXPECT_EQ(onDisk["user.dat.corrupt"], R"({"coins":900,"level":31})");
    // The record is now stored as text, so there is no longer a value of the wrong kind to report.
    EXPECT_FALSE(store->GetNotText("user.dat"));
    engine::Preferences::Set(nullptr);
}
