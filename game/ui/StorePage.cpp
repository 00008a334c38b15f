/*
 * Checks the store address against a short list of schemes, then records it and hands it to the
 * opener if there is one; a refused address is neither recorded nor opened.
 */
#include "game/ui/StorePage.h"

#include "engine/core/Log.h"

bool StorePage::IsAllowed(const std::string& address) {
    for (const char* scheme : {"https://", "http://", "market://"}) {
        const std::string prefix(scheme);
        if (address.size() > prefix.size() && address.compare(0, prefix.size(), prefix) == 0) {
            // No spaces or control characters: it goes to the system as one address.
            for (unsigned char c : address) {
                if (c <= ' ' || c == 0x7F) {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

bool StorePage::Open() {
    if (!IsAllowed(url)) {
        engine::Log::Error(
            "The store page address is not an http, https or market address; it is not opened");
        return false;
    }
    // Dropping the oldest entry first keeps the list at 16.
    if (opened.size() >= 16) {
        opened.erase(opened.begin());
    }
    opened.push_back(url);
    if (opener && !opener(url)) {
        engine::Log::Warning("The store page could not be opened: " + url);
        return false;
    }
    return true;
}
