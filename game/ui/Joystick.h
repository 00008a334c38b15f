#pragma once
// Stand-in for the engine's on-screen joystick registry, awaiting its own
// issue: joysticks by name with Enable/Disable and two axes in -1..1.
#include <map>
#include <memory>
#include <string>

namespace engine {

class Joystick {
public:
    /// The joystick of that name, made on first use.
    static Joystick* Get(const std::string& name) {
        auto& all = Registry();
        auto it = all.find(name);
        if (it == all.end()) {
            it = all.emplace(name, std::make_unique<Joystick>()).first;
        }
        return it->second.get();
    }
    void Enable() { enabled = true; }
    void Disable() {
        enabled = false;
        x = y = 0.0f;
    }
    bool IsEnabled() const { return enabled; }
    float Horizontal() const { return enabled ? x : 0.0f; }
    float Vertical() const { return enabled ? y : 0.0f; }
    void SetAxes(float h, float v) {
        x = h;
        y = v;
    }

private:
    static std::map<std::string, std::unique_ptr<Joystick>>& Registry() {
        static std::map<std::string, std::unique_ptr<Joystick>> all;
        return all;
    }
    bool enabled = true;
    float x = 0.0f, y = 0.0f;
};

} // namespace engine
