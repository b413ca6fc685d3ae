/*
 * Supplies a shared journal and two test components: Recorder turns lifecycle callbacks into
 * strings that tests compare as an ordered list, and Idle adds no callbacks of its own.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace core_test {

// Appends "<tag>.<Hook>" to a shared journal for every lifecycle call.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for the whole program, so entries outlast a
    // test until something clears them.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
    TC_COMPONENT(Recorder)
public:
    std::string m_sTag = "r";
    // False silences only the three per-frame entries; onUpdate still runs from Update.
    bool m_bRecordFrames = true;
    std::function<void(Recorder&)> onUpdate;

    void Reflect(engine::FieldVisitor& v) override { v.Visit("m_sTag", m_sTag); }

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override {
        if (m_bRecordFrames)
            Log("FixedUpdate");
    }
    void Update() override {
        if (m_bRecordFrames)
            Log("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override {
        if (m_bRecordFrames)
            Log("LateUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { Journal().push_back(m_sTag + "." + hook); }
};

// Does nothing per frame: the loop must stop calling it.
class Idle : public engine::Component {
    TC_COMPONENT(Idle)
};

}  // namespace core_test
