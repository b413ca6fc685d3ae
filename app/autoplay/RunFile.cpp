/*
 * Turns a recorded run into one JSON object and back. ToJsonText writes each event as a short
 * array led by its frame and kind, and Parse undoes that while checking frame order, tap
 * coordinates, key names and step lengths. Save and Load put a file around the two, so a change of
 * format has to touch both ToJsonText and Parse.
 */
#include "app/autoplay/RunFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace game::autoplay {

using nlohmann::json;

std::string RunFile::ToJsonText() const {
    json ev = json::array();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Tap:
                // A list that starts with a number becomes a JSON array, not an object, so a tap
                // in frame 12 is stored as [12,"tap",x,y].
                ev.push_back({e.frame, "tap", e.point.x, e.point.y});
                break;
            case InputEvent::Key:
                ev.push_back({e.frame, "key", engine::KeyCodeName(e.key)});
                break;
            case InputEvent::Step:
                ev.push_back({e.frame, "step", e.seconds});
                break;
        }
    }
    json j = {{"version", kVersion},        {"seed", seed},
              {"wallStart", wallStartUnix}, {"utcOffset", utcOffsetSeconds},
              {"record", record},           {"host", host},
              {"levels", levels},           {"frames", frames},
              {"events", std::move(ev)}};
    return j.dump();
}

RunFile RunFile::Parse(const std::string& text) {
    auto bad = [](const std::string& why) { return std::runtime_error("run file: " + why); };
    json j = json::parse(text, nullptr, false);
    // Malformed text gives a discarded value instead of an exception, and that is no object
    // either, so broken JSON also ends here.
    if (!j.is_object())
        throw bad("not a JSON object");
    if (j.value("version", 0) != kVersion)
        throw bad("unknown version");
    RunFile f;
    try {
        f.seed = j.at("seed").get<uint32_t>();
        f.wallStartUnix = j.at("wallStart").get<int64_t>();
        f.utcOffsetSeconds = j.value("utcOffset", 0);
        f.record = j.value("record", std::string());
        f.host = j.value("host", std::string());
        f.levels = j.at("levels").get<int>();
        f.frames = j.at("frames").get<int64_t>();
        int64_t last = 0;
        for (const json& e : j.at("events")) {
            if (!e.is_array() || e.size() < 3)
                throw bad("an event is not [frame, kind, ...]");
            InputEvent ie;
            ie.frame = e[0].get<int64_t>();
            // Several inputs may share a frame. With frames = 100, events at 5, 5 and 99 pass,
            // while 4 after 5, a negative frame or 100 fails.
            if (ie.frame < last || ie.frame >= f.frames)
                throw bad("event frames out of order");
            last = ie.frame;
            const std::string kind = e[1].get<std::string>();
            if (kind == "tap" && e.size() == 4) {
                ie.kind = InputEvent::Tap;
                ie.point = {e[2].get<float>(), e[3].get<float>()};
                if (!std::isfinite(ie.point.x) || !std::isfinite(ie.point.y))
                    throw bad("a tap is not finite");
            } else if (kind == "key") {
                ie.kind = InputEvent::Key;
                ie.key = engine::KeyCodeFromName(e[2].get<std::string>().c_str());
                if (ie.key == engine::KeyCode::None)
                    throw bad("unknown key");
            } else if (kind == "step") {
                ie.kind = InputEvent::Step;
                ie.seconds = e[2].get<double>();
                if (!(ie.seconds > 0 && ie.seconds <= 1))
                    throw bad("a frame step must be in (0, 1] s");
            } else {
                throw bad("unknown event " + kind);
            }
            f.events.push_back(ie);
        }
    } catch (const json::exception& e) {
        // Missing keys and wrong types arrive as library exceptions and leave as runtime_error;
        // errors made by bad pass this handler unchanged.
        throw bad(e.what());
    }
    // An event cannot pass the range check under a negative frame count, so that half matters for
    // runs without events.
    if (f.levels < 0 || f.frames < 0)
        throw bad("negative counts");
    return f;
}

RunFile RunFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read run file " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return Parse(s.str());
}

bool RunFile::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToJsonText() << '\n';
    // Without the flush, an error in writing buffered text could show up only after the result was
    // computed. A failed open gives false too.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace game::autoplay
