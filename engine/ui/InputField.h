#pragma once

#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class RectTransform;

// Text entry. A tap focuses it and turns on the device's text input (with input-method
// composition); Return ends a single-line edit, Escape or a tap elsewhere ends any edit.
class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
    TC_COMPONENT(InputField)
public:
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    const std::string& text() const { return m_sText; }
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    LineType lineType = LineType::SingleLine;
    bool multiLine() const { return lineType != LineType::SingleLine; }
    Text* textComponent() const;
    void SetTextComponent(Text* t);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* g);
    bool isFocused() const { return m_bFocused; }

    void ActivateInputField();
    void DeactivateInputField();

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void Reflect(FieldVisitor& v) override;

    static size_t CountCharacters(const std::string& s);

protected:
    void Update() override;
    void Start() override { UpdateLabel(); }
    void OnDisable() override;

private:
    void Append(const std::string& s);
    void Backspace();
    void UpdateLabel();

    std::string m_sText;
    Ref<Text> m_oTextComponent;
    Ref<Graphic> m_oPlaceholder;
    bool m_bFocused = false;
    double m_dCaretStart = 0;
};

// A button that opens a list of options and shows the chosen one. The template (usually
// inactive) holds an item node named "Item" with a Text somewhere inside it; the list is a
// copy of the template with one item per option.
class Dropdown : public Selectable, public IPointerClickHandler {
    TC_COMPONENT(Dropdown)
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        void Reflect(FieldVisitor& v);
    };

    std::vector<OptionData> options;
    int value() const { return m_iValue; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();
    Text* captionText() const;
    void SetCaptionText(Text* t);
    RectTransform* templateRect() const;
    void SetTemplate(RectTransform* t);
    bool IsExpanded() const { return m_oList.Get() != nullptr; }

    void Show();
    void Hide();

    Signal<int> onValueChanged;
    void OnPointerClick(PointerEventData& e) override;
    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    int m_iValue = 0;
    Ref<Text> m_oCaptionText;
    Ref<RectTransform> m_oTemplate;
    Ref<GameObject> m_oList;
    Ref<GameObject> m_oBlocker;
};

}  // namespace engine
