#pragma once
// A component that writes every hook it receives into a shared journal, so
// tests can compare the exact order of a frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace testing_support {

class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { journal->push_back(tag + "." + hook); }
    std::vector<std::string>* journal;
    std::string tag;
};

} // namespace testing_support
