#pragma once
// The player's saved progress, stored by Profile as compact JSON under "user.dat". The field order
// is the order of the keys in the stored text.
#include <string>
#include <vector>

struct UserData {
    bool vip = false;
    bool firstOpen = true;  // no application quit recorded yet
    bool rateShowed = false;
    int coins = 0;
    int level = 1;  // 1-based, not bounded by the number of level layouts
    std::string currentSkin = "Default";
    std::vector<std::string> ownedSkins;
    float skinProgress = 0.0f;  // 1 is a complete reward bar
    int unlockSkinIndex = 0;
    int keyAmount = 0;

    template <class V>
    void VisitFields(V& v) {
        v("vip", vip);
        v("firstOpen", firstOpen);
        v("rateShowed", rateShowed);
        v("coins", coins);
        v("level", level);
        v("currentSkin", currentSkin);
        v("ownedSkins", ownedSkins);
        v("skinProgress", skinProgress);
        v("unlockSkinIndex", unlockSkinIndex);
        v("keyAmount", keyAmount);
    }
};
