/*
 * Turns a JSON list of steps into checked data, then plays it on a Runtime by pushing input and
 * running frames. Parsing throws at the first bad step, so playing works on steps whose shape is
 * already known. Names of buttons and objects are the exception: they are looked up only when
 * their step is reached, through two resolvers shared by all scripts. The resolvers must therefore
 * be set before such a script runs, not before it is parsed.
 */
#include "engine/render/ShotScript.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "engine/core/JsonGuard.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
// A function-local static is built at its first use, so a resolver can be set from any initialiser
// without depending on the order of static construction.
ShotScript::ButtonResolver& Resolver() {
    static ShotScript::ButtonResolver r;
    return r;
}
ShotScript::ButtonResolver& ObjectResolver() {
    static ShotScript::ButtonResolver r;
    return r;
}
}  // namespace

void ShotScript::SetButtonResolver(ButtonResolver resolver) {
    Resolver() = std::move(resolver);
}

void ShotScript::SetObjectResolver(ButtonResolver resolver) {
    ObjectResolver() = std::move(resolver);
}

// The parser does not throw on a syntax error here: it returns a discarded value, which is no
// array, so broken text and a non-list give the same message. The depth test comes first, to bound
// the nesting before the parser sees it.
ShotScript ShotScript::Parse(const std::string& text) {
    if (!JsonDepthWithin(text))
        throw std::runtime_error("shot script nests too deep");
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array())
        throw std::runtime_error("shot script must be a JSON list of steps");
    if (j.size() > kMaxSteps)
        throw std::runtime_error("shot script has more than " + std::to_string(kMaxSteps) +
                                 " steps");
    ShotScript s;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        // Messages count steps from 1. The reason is copied into the exception, so it may point
        // into a temporary string.
        auto bad = [&](const char* why) {
            return std::runtime_error("shot script step " + std::to_string(i + 1) + ": " + why);
        };
        if (!e.is_object())
            throw bad("not an object");
        Step st;
        // The first known key in this order decides and the others are ignored: {"tap": [1, 2],
        // "wait": 5} is a wait of 5 frames.
        if (e.contains("wait")) {
            // Read as a 64-bit number: a larger one must not wrap into range.
            const auto& w = e["wait"];
            // 36000 passes and 36001 does not; 1.5 is refused although it is in range, because it
            // is no integer.
            if (!w.is_number_integer() || (!w.is_number_unsigned() && w.get<int64_t>() < 0) ||
                w.get<uint64_t>() > static_cast<uint64_t>(kMaxWaitFrames))
                throw bad(("wait needs a frame count from 0 to " + std::to_string(kMaxWaitFrames))
                              .c_str());
            st.kind = Step::Wait;
            st.frames = w.get<int>();
        } else if (e.contains("tap")) {
            const auto& p = e["tap"];
            // Compared as doubles, before the narrowing to float below. Only the magnitude is
            // bounded, so negative and off-screen points are accepted.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                std::abs(p[0].get<double>()) > kMaxCoordinate ||
                std::abs(p[1].get<double>()) > kMaxCoordinate)
                throw bad("tap needs [x, y] in screen pixels");
            st.kind = Step::Tap;
            st.point = {p[0].get<float>(), p[1].get<float>()};
        } else if (e.contains("tapButton")) {
            if (!e["tapButton"].is_string())
                throw bad("tapButton needs a name");
            st.kind = Step::TapButton;
            st.name = e["tapButton"].get<std::string>();
        } else if (e.contains("tapObject")) {
            if (!e["tapObject"].is_string())
                throw bad("tapObject needs a name");
            st.kind = Step::TapObject;
            st.name = e["tapObject"].get<std::string>();
        } else if (e.contains("key")) {
            if (!e["key"].is_string())
                throw bad("key needs a key name");
            st.kind = Step::Key;
            st.name = e["key"].get<std::string>();
            // Resolved here so that a misspelt key fails while parsing and not midway through a
            // session.
            st.key = KeyCodeFromName(st.name.c_str());
            if (st.key == KeyCode::None)
                throw bad("unknown key name");
        } else if (e.contains("text")) {
            if (!e["text"].is_string())
                throw bad("text needs a string");
            st.kind = Step::Text;
            st.name = e["text"].get<std::string>();
        } else {
            throw bad("unknown step (wait, tap, tapButton, tapObject, key, text)");
        }
        s.m_lSteps.push_back(std::move(st));
    }
    return s;
}

ShotScript ShotScript::LoadFile(const std::filesystem::path& file) {
    auto text = Resources::ReadFile(file);
    if (!text)
        throw std::runtime_error("cannot read shot script " + file.string());
    return Parse(*text);
}

bool ShotScript::Run(Runtime& runtime, double frameSeconds) const {
    bool allFound = true;
    // Quitting is checked before each frame: while it is requested no more frames run, though
    // later steps still push their input and look up their names.
    auto frames = [&](int n) {
        for (int i = 0; i < n && !runtime.QuitRequested(); ++i) runtime.Frame(frameSeconds);
    };
    for (const auto& st : m_lSteps) {
        switch (st.kind) {
            case Step::Wait:
                frames(st.frames);
                break;
            case Step::Tap:
                Input::PushTap(st.point);
                frames(2);
                break;
            case Step::TapButton:
            case Step::TapObject: {
                const bool button = st.kind == Step::TapButton;
                const ButtonResolver& resolve = button ? Resolver() : ObjectResolver();
                // An unset resolver leaves this empty and counts as not found. The lookup comes
                // after the frames of the earlier steps, so a wait can give a button time to
                // appear.
                std::optional<Vec2> p;
                if (resolve)
                    p = resolve(st.name);
                if (!p) {
                    log::Warn("Shot script: no {} named {}", button ? "button" : "object in sight",
                              st.name);
                    allFound = false;
                    // Leaves only the switch: this step gets no tap and no frames, and the script
                    // goes on with the next one.
                    break;
                }
                Input::PushTap(*p);
                frames(2);
                break;
            }
            case Step::Key:
                Input::PushKey(st.key, true);
                Input::PushKey(st.key, false);
                frames(2);
                break;
            case Step::Text:
                Input::PushText(st.name);
                frames(1);
                break;
        }
    }
    return allFound;
}

}  // namespace engine
