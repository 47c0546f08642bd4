#include "platform/engine/application.h"

#include <SDL.h>

#include "platform/log/log.h"

namespace engine {

namespace {
bool opens = false;  // the executable turns it on for a run with a viewer; tests never open
std::string last;
}  // namespace

void Application::SetOpensAddresses(bool value) {
    opens = value;
}

const std::string& Application::LastURL() {
    return last;
}

void Application::OpenURL(const std::string& url) {
    last = url;
    if (!opens) {
        Log::Infof("Application: open {} (not opened in this run)", url);
        return;
    }
    Log::Infof("Application: open {}", url);
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warningf("Application: cannot open {}: {}", url, SDL_GetError());
}

}  // namespace engine
