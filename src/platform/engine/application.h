#pragma once
// The application as the platform sees it: its package identifier, and opening an address in
// the platform's browser or store. Runs without a viewer (headless, the built-in player) only
// log the address.
#include <string>

namespace engine {

class Application {
  public:
    static constexpr const char* IDENTIFIER = "com.pellmork.vorplex";
    static std::string Identifier() { return IDENTIFIER; }

    static void OpenURL(const std::string& url);
    static void SetOpensAddresses(bool opens);
    // The address last asked for (tests, headless runs).
    static const std::string& LastURL();
};

}  // namespace engine
