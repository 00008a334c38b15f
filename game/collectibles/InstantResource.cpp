/*
 * Converts a resource's float amount to a whole number and adds it to the matching profile
 * counter; the return value tells the caller whether the type is one that pays.
 */
#include "game/collectibles/InstantResource.h"

#include "game/data/Profile.h"

#include <climits>
#include <cmath>

namespace {
const char* const source = "Collectible";

int Rounded(float amount) {
    // Halves to even; amounts beyond the int range stop at its ends.
    const double r = std::nearbyint(static_cast<double>(amount));
    // Written as a negation so that NaN, which fails every comparison, also enters here and pays 0
    // instead of reaching the undefined cast.
    if (!(r > static_cast<double>(INT_MIN))) {
        return std::isnan(r) ? 0 : INT_MIN;
    }
    return r >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(r);
}
} // namespace

bool PayInstantResource(const CollectibleResource& resource, Profile& profile) {
    switch (resource.collectibleType) {
    case CollectibleType::Gold:
        profile.AddGold(Rounded(resource.amount), source);
        return true;
    case CollectibleType::Key:
        profile.AddKey(Rounded(resource.amount), source);
        return true;
    default:
        return false;
    }
}
