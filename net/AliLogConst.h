/*
 * Names the events of the usage log in one place, so that reporting code does not repeat the
 * literals, and builds the value text of a feedback event.
 */
#pragma once

#include <string>

namespace game::net {

// Event names of the usage log.
struct AliLogConst {
    // EntryNetwork sends it with a value such as "count-3 deviceid-X".
    static inline const std::string APP_ENTRY = "app_entry";
    // Reported with "success" or "fail"; on success the same name is also passed to
    // NetHelper::submitTask.
    static inline const std::string AUTH = "auth";
    static inline const std::string LEVEL = "level";
    static inline const std::string VIDEO = "video";
    static inline const std::string GOLD_UNLOCK = "gold_unlock";
    static inline const std::string AD_UNLOCK = "ad_unlock";
    static inline const std::string AD_BOX = "ad_box";
    static inline const std::string MAGNIFYING_PROP_CLICK = "magnifying_prop_click";
    static inline const std::string TIME_FREEZE_PROP_CLICK = "time_freeze_prop_click";
    static inline const std::string SHAKE_PROP_CLICK = "shake_prop_click";
    static inline const std::string AD_DOUBLE = "ad_double";
    static inline const std::string AD_ADDTIME = "ad_addtime";
    static inline const std::string AD_AWARD = "ad_award";
    static inline const std::string FEEDBACK = "feedback";

    // The value of a feedback event.
    static std::string FeedbackValue(const std::string& text, const std::string& contact) {
        // Text "hi" and contact "123" give "content|hi|contact|123".
        return "content|" + text + "|contact|" + contact;
    }
};

}  // namespace game::net
