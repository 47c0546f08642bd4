#pragma once
// The player's switches, kept in the preference store and read from it each time (no cache), so a
// change made anywhere takes effect at the next read. Absent keys read as on, and as 1.0.
#include <string>

#include "core/singleton.h"

class UserSettings : public Singleton<UserSettings> {
  public:
    static inline const std::string MUSIC_ON_KEY = "MusicOn";
    static inline const std::string SOUND_ON_KEY = "SoundOn";
    static inline const std::string VIBRATE_ON_KEY = "VibrateOn";
    static inline const std::string LEVEL_LIST_POSITION_KEY = "LevelListPosition";
    // The farthest the boss has flown, in units; beside the saved progress, never in it.
    static inline const std::string BEST_FLIGHT_KEY = "BestFlight";

    // On when the stored int is above 0; stored as 1 or 0.
    bool MusicOn() const;
    void SetMusicOn(bool on);
    bool SoundOn() const;
    void SetSoundOn(bool on);
    bool VibrateOn() const;
    void SetVibrateOn(bool on);

    float LevelListPosition() const;
    void SetLevelListPosition(float position);

    // 0 until a flight is kept.
    float BestFlight() const;
    void SetBestFlight(float distance);
};
