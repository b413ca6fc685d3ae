/*
 * Runs the text entry field and the drop-down list. The field keeps the real text in m_sText and
 * derives its label from it, adding the caret and unfinished input only for display. While it has
 * focus, Update feeds typed characters and keys through Append and Backspace into SetText, which
 * applies the limits and raises the change event. The drop-down opens by cloning its template
 * under the root canvas above a blocker, and a chosen row goes through SetValue and then Hide.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"

namespace engine {

// ---- InputField ---------------------------------------------------------------------------

size_t InputField::CountCharacters(const std::string& s) {
    size_t n = 0;
    // Counts lead bytes only, so a character of several UTF-8 bytes counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

Text* InputField::textComponent() const {
    return m_oTextComponent.Get();
}
void InputField::SetTextComponent(Text* t) {
    m_oTextComponent = Ref<Text>(t);
    UpdateLabel();
}
Graphic* InputField::placeholder() const {
    return m_oPlaceholder.Get();
}
void InputField::SetPlaceholder(Graphic* g) {
    m_oPlaceholder = Ref<Graphic>(g);
    UpdateLabel();
}

void InputField::SetText(std::string t) {
    // A limit of 0 or less means no limit.
    if (characterLimit > 0) {
        // Cut at the limit on a character boundary.
        size_t n = 0, i = 0;
        for (; i < t.size(); ++i) {
            if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
                // Stops at the first byte of the character over the limit, so the last allowed one
                // keeps all its bytes. With a limit of 3, a text of 1, 2, 1 and 1 byte characters
                // is cut after 4 bytes.
                if (n == static_cast<size_t>(characterLimit))
                    break;
                ++n;
            }
        }
        t.resize(i);
    }
    if (!multiLine())
        std::erase_if(t, [](char c) { return c == '\n' || c == '\r'; });
    // Compared after the cut, so typing into a full field raises no event. It also ends the
    // nesting when a listener sets the same text again.
    if (t == m_sText)
        return;
    m_sText = std::move(t);
    UpdateLabel();
    onValueChanged.Invoke(m_sText);
}

// Applies neither the character limit nor the line break filter, so the caller must pass text that
// already fits.
void InputField::SetTextWithoutNotify(std::string t) {
    m_sText = std::move(t);
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || m_bFocused)
        return;
    m_bFocused = true;
    // The blink is timed from here, so the caret shows as soon as the field gets focus.
    m_dCaretStart = Time::unscaledTime();
    EventSystem::SetSelectedGameObject(gameObject());
    Input::StartTextInput();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!m_bFocused)
        return;
    // Cleared before the selection is dropped, so if that leads to OnDeselect, the call back into
    // this method returns at once and onEndEdit is raised once per edit.
    m_bFocused = false;
    Input::StopTextInput();
    if (EventSystem::currentSelected() == gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    UpdateLabel();
    onEndEdit.Invoke(m_sText);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}
void InputField::OnDeselect() {
    DeactivateInputField();
}
void InputField::OnDisable() {
    // Ends the edit first, so text input is not left running for a field that is switched off.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Append(const std::string& s) {
    // Collects the input in a copy and sets it in one go, so several characters typed in one frame
    // raise one change event.
    std::string t = m_sText;
    for (char c : s) {
        if (c == '\r')
            continue;
        if (c == '\n' && !multiLine())
            continue;
        t += c;
    }
    SetText(t);
}

void InputField::Backspace() {
    if (m_sText.empty())
        return;
    std::string t = m_sText;
    size_t i = t.size();
    // Steps back over continuation bytes to the lead byte, so a whole character goes. When the
    // last character has two bytes, the loop runs twice.
    do {
        --i;
    } while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80);
    t.resize(i);
    SetText(t);
}

void InputField::Update() {
    if (!m_bFocused)
        return;
    // Typed characters go in before the keys are looked at, so those arriving in the same frame as
    // Return are part of the text that onEndEdit reports.
    if (!Input::inputString().empty())
        Append(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace))
        Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) {
        // Only this line type takes Return as a line break; with the others it ends the edit.
        if (lineType == LineType::MultiLineNewline)
            Append("\n");
        else {
            DeactivateInputField();
            return;
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        return;
    }
    // Needed even when nothing was typed, because the caret blinks and the composition text can
    // change without touching m_sText.
    UpdateLabel();
}

void InputField::UpdateLabel() {
    Text* label = m_oTextComponent.Get();
    if (label) {
        // Works on a copy, so the caret and the composition never get into the stored text.
        std::string shown = m_sText;
        if (m_bFocused) {
            shown += Input::compositionString();
            // On for the first half of each second since focus: shown at 0.3, hidden at 0.7, shown
            // again at 1.2.
            bool caretOn = std::fmod(Time::unscaledTime() - m_dCaretStart, 1.0) < 0.5;
            if (caretOn)
                shown += "|";
        }
        // Markup is switched off so that tags a user types appear as typed.
        label->SetSupportRichText(false);
        label->SetText(shown);
    }
    if (Graphic* p = m_oPlaceholder.Get())
        p->gameObject()->SetActive(m_sText.empty() && !m_bFocused);
}

void InputField::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Visit("m_Text", m_sText);
    v.Visit("m_CharacterLimit", characterLimit);
    v.Visit("m_LineType", lineType);
    v.Visit("m_TextComponent", m_oTextComponent);
    v.Visit("m_Placeholder", m_oPlaceholder);
}

// ---- Dropdown -----------------------------------------------------------------------------

void Dropdown::OptionData::Reflect(FieldVisitor& v) {
    v.Visit("m_Text", text);
    v.Visit("m_Image", image);
}

Text* Dropdown::captionText() const {
    return m_oCaptionText.Get();
}
void Dropdown::SetCaptionText(Text* t) {
    m_oCaptionText = Ref<Text>(t);
    RefreshShownValue();
}
RectTransform* Dropdown::templateRect() const {
    return m_oTemplate.Get();
}
void Dropdown::SetTemplate(RectTransform* t) {
    m_oTemplate = Ref<RectTransform>(t);
}

void Dropdown::SetValue(int v) {
    // Handled apart because std::clamp must not be given an upper bound of -1 below its lower
    // bound of 0. With three options, 7 becomes 2.
    if (options.empty())
        v = 0;
    else
        v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // Choosing the option already shown raises no event.
    if (v == m_iValue)
        return;
    m_iValue = v;
    RefreshShownValue();
    onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int v) {
    m_iValue = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to the first option without raising onValueChanged.
    m_iValue = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Shows an empty caption when the value has no option, as after ClearOptions.
    if (Text* c = m_oCaptionText.Get())
        c->SetText(m_iValue >= 0 && m_iValue < static_cast<int>(options.size())
                       ? options[static_cast<size_t>(m_iValue)].text
                       : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable())
        return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    RectTransform* tpl = m_oTemplate.Get();
    if (!tpl || IsExpanded() || options.empty())
        return;
    Canvas* cv = nullptr;
    for (GameObject* n = gameObject(); n && !cv; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            cv = c;
    if (!cv)
        return;
    Canvas* root = cv->rootCanvas();

    // A full-screen blocker under the list closes it when tapped.
    GameObject* blocker = GameObject::CreateUI("Blocker", root->transform());
    blocker->rectTransform()->Stretch();
    auto* bi = blocker->AddComponent<Image>();
    // Invisible but still hit, since Raycast looks at the rectangle and not at the colour.
    bi->SetColor(Color::Clear());
    auto* bb = blocker->AddComponent<Button>();
    bb->transition = Transition::None;
    bb->onClick.AddListener(Bind<&Dropdown::Hide>(this));
    m_oBlocker = Ref<GameObject>(blocker);

    GameObject* list = Instantiate(tpl->gameObject(), tpl->parent(), false);
    list->SetName("Dropdown List");
    // Moved to the root canvas, where the blocker is too, so the list is no longer a child of the
    // template's parent.
    list->transform()->SetParent(root->transform(), true);
    m_oList = Ref<GameObject>(list);
    Transform* item = list->transform()->FindDeep("Item");
    if (item) {
        GameObject* proto = item->gameObject();
        // Hides the pattern row and also makes its clones start inactive, so each row is switched
        // on only once it is set up.
        proto->SetActive(false);
        for (size_t i = 0; i < options.size(); ++i) {
            GameObject* row = Instantiate(proto, proto->transform()->parent(), false);
            row->SetName("Item " + std::to_string(i) + ": " + options[i].text);
            if (Text* t = row->GetComponentInChildren<Text>(true))
                t->SetText(options[i].text);
            // Set without notifying, so opening the list does not look like a choice.
            if (auto* tg = row->GetComponent<Toggle>())
                tg->SetIsOnWithoutNotify(static_cast<int>(i) == m_iValue);
            Button* b = row->GetComponent<Button>();
            if (!b)
                b = row->AddComponent<Button>();
            // Each row's listener keeps its own copy of the index, because i moves on before any
            // row is clicked.
            int index = static_cast<int>(i);
            b->onClick.AddListener(Bind(this, [index](Dropdown& d) {
                d.SetValue(index);
                d.Hide();
            }));
            row->SetActive(true);
        }
    }
    list->SetActive(true);
}

void Dropdown::Hide() {
    if (GameObject* l = m_oList.Get())
        Destroy(l);
    if (GameObject* b = m_oBlocker.Get())
        Destroy(b);
    // Emptying both references makes a second Hide do nothing.
    m_oList.Reset();
    m_oBlocker.Reset();
}

void Dropdown::OnDisable() {
    // The list and the blocker hang from the root canvas and not from this node, so they would
    // stay on the screen if they were not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Visit("m_Options", options);
    v.Visit("m_Value", m_iValue);
    v.Visit("m_CaptionText", m_oCaptionText);
    v.Visit("m_Template", m_oTemplate);
}

}  // namespace engine
