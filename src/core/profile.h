#pragma once
// The player's progress (UserData) and its keeping in the preference store under "user.dat".
// Every change is saved at the next frame; the record is also saved on pause and on quit.
//
// A stored record that does not parse starts the player from a new record, but its text is first
// copied to "user.dat.corrupt" (then ".2", ".3", ... if that key holds other text), so the
// progress can still be recovered by hand after the first save overwrites "user.dat".
#include <string>

#include "core/singleton.h"
#include "core/user_data.h"

class Profile : public Singleton<Profile> {
  public:
    static constexpr const char* SAVE_NAME = "user.dat";
    static constexpr const char* SHOP_SAVE_NAME = "shop_save";  // the skin store's record
    static constexpr const char* CORRUPT_SAVE_NAME = "user.dat.corrupt";
    // Where a stored record's counters are kept when it loads: far beyond any play, far from the
    // ends of int, so a step or a level's credit never overflows. The level is 1-based when
    // stored; the developer's "Prev" may step below 1, down to -MAX_LEVEL.
    static constexpr int MAX_LEVEL = 1'000'000;
    static constexpr int MAX_COINS = 1'000'000'000;
    static constexpr int MAX_SKIN_INDEX = 1'000'000;

    // `level` moved by `step`, kept within [-MAX_LEVEL, MAX_LEVEL].
    static int StepLevel(int level, int step);
    // `coins` plus `amount` (negative to spend), kept within [0, MAX_COINS].
    static int AddCoins(int coins, long long amount);

    UserData data;
    bool Initialized = false;
    bool needSave = false;  // set by every change; cleared once the record is in the store

    bool FirstOpen() const { return data.firstOpen; }
    bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool value);
    bool VIP() const { return data.vip; }
    void SetVIP(bool value);
    int Coins() const { return data.coins; }
    // Stores, marks for saving, then posts OnCoinChange (sender: this Profile). A listener's
    // exception reaches the caller after the value has been stored.
    void SetCoins(int value);
    int Level() const { return data.level; }
    void SetLevel(int value);
    float SkinProgress() const { return data.skinProgress; }
    void SetSkinProgress(float value);
    int UnlockSkinIndex() const { return data.unlockSkinIndex; }
    int KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(int value);

    void CreateNewSkinProgress();
    void RequestSave() { needSave = true; }
    // Replaces the live record with the stored one (defaults when none, or when it is unreadable).
    void LoadData();
    // True when the record reached the store and the store's write worked.
    bool SaveData();
    void Init();

    // Deletes "user.dat" and "shop_save" files in the persistent data folder, then every key of the
    // preference store. A live Profile keeps its record and writes it back at its next save.
    static void ClearUserData();
    // The persistent data folder: the executable's --data-dir. Empty: no files to delete.
    static void SetPersistentDataPath(std::string dir) { persistentDataPath_ = std::move(dir); }
    static const std::string& PersistentDataPath() { return persistentDataPath_; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;
    // Replaces Singleton's quit handling: only destruction shuts Profile down.
    void OnApplicationQuit() override;

  private:
    void KeepUnreadableText(const std::string& text, const std::string& what);
    // Brings a loaded record's values into their ranges, one warning per value moved.
    static void KeepInRange(UserData& d);

    static inline std::string persistentDataPath_;
    bool saveFailing_ = false;  // one warning per run of failed saves
};
