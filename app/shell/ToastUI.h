#pragma once

// Short on-screen messages: one toast widget ("Prefabs/ToastWidgetUI") made on first use and
// kept for the whole run, reached through the static Toast facade. A new toast restarts the
// fade from alpha 0.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class VerticalLayoutGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

enum class ToastColor {
    Black = 0,
    Red = 1,
    Purple = 2,
    Magenta = 3,
    Blue = 4,
    Green = 5,
    Yellow = 6,
    Orange = 7
};
// Used directly as the content layout's alignment (the text-anchor numbering).
enum class ToastPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};

class ToastUI : public engine::Component {
    TC_COMPONENT(ToastUI)
public:
    static constexpr const char* kTemplatePath = "Prefabs/ToastWidgetUI";

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::VerticalLayoutGroup> content;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> message;
    std::vector<engine::Color> colors;
    float fadeDuration = 0.3f;
    int maxTextLength = 300;

    // Text longer than maxTextLength characters is cut there and marked with "...".
    void Show(const std::string& text, float duration, engine::Color color, ToastPosition position);
    void Dismiss();
    engine::Color ColorOf(ToastColor color) const;
    float CurrentAlpha() const;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    engine::Routine FadeRoutine(float duration, float fade);
    engine::Routine FadeStep(float from, float to, float fade);
    void SetAlpha(float a);
};

class Toast {
public:
    static constexpr float kDefaultDuration = 2.0f;

    static void Show(const std::string& text);
    static void Show(const std::string& text, float duration);
    static void Show(const std::string& text, float duration, ToastPosition position);
    static void Show(const std::string& text, ToastColor color);
    static void Show(const std::string& text, ToastColor color, ToastPosition position);
    static void Show(const std::string& text, float duration, ToastColor color);
    static void Show(const std::string& text, float duration, ToastColor color,
                     ToastPosition position);
    static void Show(const std::string& text, engine::Color color);
    static void Show(const std::string& text, engine::Color color, ToastPosition position);
    static void Show(const std::string& text, float duration, engine::Color color);
    static void Show(const std::string& text, float duration, engine::Color color,
                     ToastPosition position);
    static void Dismiss();

    // The widget, made on first use; null when its template is missing.
    static ToastUI* Widget();

    static engine::Ref<ToastUI> Instance;
    static std::mutex _instanceLock;
};

}  // namespace game
