#pragma once
// The app's store page, opened by the rating popup and the settings popup.
// The address is a setting; the app gives an opener that hands it to the
// system's browser (the headless game has none, and only records). Only
// http, https and market addresses are opened.
#include "engine/core/World.h"

#include <functional>
#include <string>
#include <vector>

struct StorePage {
    static constexpr const char* DefaultUrl =
        "https://play.google.com/store/apps/details?id=com.briskoteam.hideandseek";

    std::string url = DefaultUrl;
    /// Opens an address; false when it could not. None: only recorded.
    std::function<bool(const std::string&)> opener;
    /// Every address asked to open, oldest first (the latest 16).
    std::vector<std::string> opened;

    /// True for an address of a scheme the store page may use.
    static bool IsAllowed(const std::string& address);
    /// Opens `url` (or records it); false with a logged error when it is not an allowed address.
    bool Open();

    static StorePage& Current() { return engine::World::Current().Service<StorePage>(); }
};
