#include "game/data/Profile.h"

#include "game/data/PlayerDataManager.h"

#include <cassert>
#include <climits>

namespace {
// A balance from a damaged or edited save may sit at the end of the int range:
// the sum stops there instead of overflowing.
int SaturatingAdd(int balance, int amount) {
    const long long sum = static_cast<long long>(balance) + amount;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
} // namespace

PlayerDataManager& Profile::Data() const {
    PlayerDataManager* manager = data.get();
    assert(manager != nullptr && "the profile's data manager is gone");
    return *manager;
}

int Profile::GetGold() const {
    return Data().GetGold();
}
int Profile::GetKey() const {
    return Data().GetKey();
}

void Profile::AddGold(int goldBonus, const std::string& /*_analytic*/) {
    PlayerDataManager& data = Data();
    data.SetGold(SaturatingAdd(data.GetGold(), goldBonus));
    if (data.actionUITop.Count() > 0) {
        data.actionUITop.Invoke(TypeItem::Coin);
    }
}

void Profile::AddKey(int amount, const std::string& /*_analytic*/) {
    PlayerDataManager& data = Data();
    data.SetKey(SaturatingAdd(data.GetKey(), amount));
    if (amount == 1 && data.actionUITop.Count() > 0) {
        data.actionUITop.Invoke(TypeItem::Key);
    }
}

int Profile::GetNumberPlay() const {
    return Data().GetNumberPlay();
}
void Profile::SetNumberPlay(int num) {
    Data().SetNumberPlay(num);
}
