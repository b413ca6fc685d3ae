/*
 * Shows the consent text and fits two tappable links to it. Awake sets the captions first, then
 * selectUnderLine picks the font size and the language's set of marks, and PlaceLinks repeats the
 * text's layout to find where each link word lies. Those positions drive the tap areas, the
 * underline marks and the colour tags. Consent ends in a saved record, the callback and Destroy;
 * refusal opens a second page, and the two pages hold references to each other so either can bring
 * back or close the other.
 */
#include "ui/pages/policy/PolicyPageUI.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/shell/ApplicationContext.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "ui/pages/PageClicks.h"
#include "ui/pages/policy/RefusePolicyPageUI.h"
#include "ui/pages/policy/SystemPages.h"

namespace game {

namespace {

constexpr const char* kLinkColour = "#2F6FD6FF";
// Serves as both the mark's height and its distance below the word: for a stretch with yMin 10 the
// mark is centred at 8 and reaches from 7 to 9.
constexpr float kMarkThickness = 2;

// One line's stretch of a link word, in the text's local units around its rectangle's centre.
struct Stretch {
    float xMin, xMax, yMin, yMax;
};

// Turns a byte offset into a codepoint index by counting the bytes that are not UTF-8 continuation
// bytes. After two three-byte characters, offset 6 gives 2. Passing the string's own size gives
// its length in codepoints.
size_t CodepointIndex(const std::string& s, size_t byteOffset) {
    size_t n = 0;
    for (size_t i = 0; i < byteOffset && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The stretches, one per line, that the codepoints [begin, end) of `plain` take in `text`'s
// layout (the layout the text draws with).
std::vector<Stretch> LayoutStretches(engine::Text& text, const std::string& plain, size_t begin,
                                     size_t end) {
    std::vector<Stretch> out;
    engine::Font* font = text.font();
    engine::RectTransform* rt = text.rectTransform();
    // An empty result makes PlaceLinks hide the link's area and marks.
    if (!font || !rt)
        return out;
    engine::Rect r = rt->rect();
    // Each setting that affects line breaks or alignment has to match the text's own, or the marks
    // would land beside the words.
    engine::TextSettings s;
    s.fontSize = text.fontSize();
    s.lineSpacing = text.lineSpacing();
    s.alignment = text.alignment();
    s.horizontalOverflow = text.horizontalOverflow();
    s.verticalOverflow = text.verticalOverflow();
    s.size = {r.width, r.height};
    engine::TextLayout layout = font->Layout(plain, s);
    std::vector<uint32_t> cps = engine::Font::DecodeUtf8(plain);
    std::map<int, Stretch> lines;
    size_t cp = 0;
    engine::Vec2 centre = r.center();
    // Glyphs are matched to codepoints by walking both in order, because a character may have no
    // glyph. If the space in "a b" has none, the glyph for b skips index 1 and matches index 2.
    // This relies on the glyphs coming in text order.
    for (const engine::GlyphQuad& g : layout.glyphs) {
        while (cp < cps.size() && cps[cp] != g.codepoint) ++cp;
        if (cp >= begin && cp < end) {
            // The glyph's offset counts from the rectangle's minimum corner; subtracting the
            // centre makes it independent of the pivot. In a rectangle 200 wide, an offset of 30
            // becomes -70.
            float x0 = r.xMin() + g.rect.x - centre.x, x1 = x0 + g.rect.width;
            float y0 = r.yMin() + g.rect.y - centre.y, y1 = y0 + g.rect.height;
            // The first glyph on a line opens its stretch and later ones only widen it, so a word
            // broken over two lines gives two stretches.
            auto [it, fresh] = lines.try_emplace(g.line, Stretch{x0, x1, y0, y1});
            if (!fresh) {
                Stretch& st = it->second;
                st.xMin = std::min(st.xMin, x0);
                st.xMax = std::max(st.xMax, x1);
                st.yMin = std::min(st.yMin, y0);
                st.yMax = std::max(st.yMax, y1);
            }
        }
        if (cp < cps.size())
            ++cp;
    }
    // The map is ordered by line number, so stretch 0 is the word's first line and pairs with mark
    // 0.
    for (auto& [line, st] : lines) out.push_back(st);
    return out;
}

void Place(engine::GameObject* go, engine::Vec2 centre, engine::Vec2 size) {
    engine::RectTransform* rt = go ? go->rectTransform() : nullptr;
    if (!rt)
        return;
    // With anchors and pivot all in the middle, the position is the offset between the object's
    // centre and its parent's, and the size delta is the plain size. The stretches use the same
    // kind of coordinates, so the parent has to share the text's centre.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(centre);
    rt->SetSizeDelta(size);
}

}  // namespace

void PolicyPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oContentText", m_oContentText);
    v.Visit("m_oRefuseButtonText", m_oRefuseButtonText);
    v.Visit("m_oConfirmButtonText", m_oConfirmButtonText);
    v.Visit("m_oRefuseButton", m_oRefuseButton);
    v.Visit("m_oConfirmButton", m_oConfirmButton);
    v.Visit("linkServiceTextButton", linkServiceTextButton);
    v.Visit("linkPrivacyTextButton", linkPrivacyTextButton);
    v.Visit("CN_UnderLine", CN_UnderLine);
    v.Visit("US_UnderLine", US_UnderLine);
    v.Visit("JP_UnderLine", JP_UnderLine);
}

void PolicyPageUI::Awake() {
    UIView::Awake();
    SetCaption(m_oTitleText.Get(), TextKey::Privacy_policy);
    SetCaption(m_oContentText.Get(), TextKey::explain);
    SetCaption(m_oRefuseButtonText.Get(), TextKey::Dont_agree);
    SetCaption(m_oConfirmButtonText.Get(), TextKey::Agree);
    BindClick<&PolicyPageUI::ClickRefuseButton>(m_oRefuseButton, this);
    BindClick<&PolicyPageUI::ClickConfirmButton>(m_oConfirmButton, this);
    BindClick<&PolicyPageUI::ClickLinkServiceTextButton>(linkServiceTextButton, this);
    BindClick<&PolicyPageUI::ClickLinkPrivacyTextButton>(linkPrivacyTextButton, this);
    // Has to follow the captions, because the links are measured on the explanation's final text.
    selectUnderLine();
}

// Both Chinese variants share one font size and one set of marks. A language outside the four
// tested turns all the sets off and passes null on, yet its link areas and colours are still
// placed. The font size is set before PlaceLinks because the layout depends on it.
void PolicyPageUI::selectUnderLine() {
    auto language = static_cast<Localization>(CurrentLanguage());
    bool chinese = language == Localization::ZH_CN || language == Localization::ZH_TW;
    bool japanese = language == Localization::JA_JP;
    bool english = language == Localization::EN_US;
    if (engine::Text* t = m_oContentText.Get())
        t->SetFontSize(chinese ? kChineseFontSize : kFontSize);
    engine::GameObject* shown = nullptr;
    for (auto [set, on] :
         {std::pair{CN_UnderLine.Get(), chinese}, std::pair{JP_UnderLine.Get(), japanese},
          std::pair{US_UnderLine.Get(), english}}) {
        if (!set)
            continue;
        set->SetActive(on);
        if (on)
            shown = set;
    }
    PlaceLinks(shown);
}

void PolicyPageUI::PlaceLinks(engine::GameObject* underLines) {
    engine::Text* text = m_oContentText.Get();
    if (!text)
        return;
    std::string plain = text->plainText();
    struct Link {
        std::string word;
        engine::Button* button;
        const char* mark;
    };
    // The word is searched in the current language, while the last entry is the fixed prefix of
    // the mark objects' names, such as "Service0" and "Service1".
    Link links[] = {{ScriptableLoad::GetLangueData(TextKey::Terms_of_Service),
                     linkServiceTextButton.Get(), "Service"},
                    {ScriptableLoad::GetLangueData(TextKey::Privacy_policy),
                     linkPrivacyTextButton.Get(), "Privacy"}};
    std::string marked = plain;
    // Marked from the last link backwards so that earlier byte offsets stay valid.
    std::vector<std::pair<size_t, size_t>> spans;
    for (Link& link : links) {
        // An empty word is treated as missing, since searching for it would match at offset 0.
        // Only the first occurrence becomes the link.
        size_t at = link.word.empty() ? std::string::npos : plain.find(link.word);
        engine::GameObject* area = link.button ? link.button->gameObject() : nullptr;
        std::vector<Stretch> stretches;
        if (at != std::string::npos) {
            // The search gives bytes but the layout counts codepoints, so both ends are converted.
            // The colour tags below are inserted by byte, which is why the span keeps the
            // unconverted values.
            size_t begin = CodepointIndex(plain, at);
            stretches = LayoutStretches(*text, plain, begin,
                                        begin + CodepointIndex(link.word, link.word.size()));
            spans.emplace_back(at, link.word.size());
        } else {
            engine::log::Warn("The link word \"{}\" is not in the privacy explanation", link.word);
        }
        if (area)
            area->SetActive(!stretches.empty());
        if (!stretches.empty() && area) {
            // There is one tap area per link, so a word broken over lines gets it on its widest
            // part only. The area is padded by 4 on each side and 6 above and below: a stretch of
            // 100 by 24 gives 108 by 36.
            const Stretch& widest = *std::max_element(stretches.begin(), stretches.end(),
                                                      [](const Stretch& a, const Stretch& b) {
                                                          return a.xMax - a.xMin < b.xMax - b.xMin;
                                                      });
            Place(area, {(widest.xMin + widest.xMax) / 2, (widest.yMin + widest.yMax) / 2},
                  {widest.xMax - widest.xMin + 8, widest.yMax - widest.yMin + 12});
        }
        if (!underLines)
            continue;
        // Marks are numbered from 0 without gaps, as the first missing number ends the loop. Those
        // beyond the word's line count are switched off; lines beyond the available marks stay
        // without one.
        for (int i = 0;; ++i) {
            engine::Transform* t =
                underLines->transform()->Find(std::string(link.mark) + std::to_string(i));
            if (!t)
                break;
            bool used = i < static_cast<int>(stretches.size());
            t->gameObject()->SetActive(used);
            if (used) {
                const Stretch& st = stretches[static_cast<size_t>(i)];
                Place(t->gameObject(), {(st.xMin + st.xMax) / 2, st.yMin - kMarkThickness},
                      {st.xMax - st.xMin, kMarkThickness});
            }
        }
    }
    // The order of the two words in the text can differ between languages, so the spans are sorted
    // by position first.
    std::sort(spans.begin(), spans.end());
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        // The closing tag goes in first because it lies further back. For a word at byte 10 with
        // length 5 it is inserted at 15, and the opening tag at 10 is still right.
        marked.insert(it->first + it->second, "</color>");
        marked.insert(it->first, std::string("<color=") + kLinkColour + ">");
    }
    if (!spans.empty())
        text->SetText(marked);
}

void PolicyPageUI::ClickRefuseButton() {
    PlayClickSound();
    // A refusal page that still exists is reused. Otherwise one is requested, and the cast gives
    // null if the view is of another type, in which case the click has no further effect.
    RefusePolicyPageUI* refuse = refusePolicyPageUI.Get();
    if (!refuse) {
        refuse = dynamic_cast<RefusePolicyPageUI*>(
            ApplicationContext::Instance().GetUIView(kRefusePage, nullptr));
        refusePolicyPageUI = engine::Ref<RefusePolicyPageUI>(refuse);
    }
    if (!refuse)
        return;
    // Set before showing, as the refusal page uses this reference to bring the consent page back.
    refuse->policyPage = engine::Ref<PolicyPageUI>(this);
    refuse->Show();
}

void PolicyPageUI::ClickConfirmButton() {
    PlayClickSound();
    LocalGameData& record = LocalGameData::Instance();
    record.m_bPrivacyPolicyIsAgree = true;
    LocalGameData::SaveData(record);
    // The callback may take this page away, so it runs from a local copy and the page is reached
    // afterwards only through the reference.
    engine::Ref<PolicyPageUI> self(this);
    if (auto callback = m_oCallback)
        callback();
    if (PolicyPageUI* page = self.Get())
        page->Destroy();
}

void PolicyPageUI::ClickLinkServiceTextButton() {
    engine::log::Info("ClickLinkServiceTextButton");
    native::AppNative::getInstance().launchWeb(native::WebParams::Create().SetUrl("Service"));
}

void PolicyPageUI::ClickLinkPrivacyTextButton() {
    engine::log::Info("ClickLinkPrivacyTextButton");
    native::AppNative::getInstance().launchWeb(native::WebParams::Create().SetUrl("Privacy"));
}

void PolicyPageUI::Back() {
    // Closing goes through the refusal page's own button handler, which shows this page again and
    // destroys the other. The next Back then finds no refusal page and opens one.
    if (RefusePolicyPageUI* refuse = refusePolicyPageUI.Get())
        refuse->ClickConfirmButton();
    else
        ClickRefuseButton();
}

void PolicyPageUI::Destroy() {
    // Keeps a repeated call from releasing the timer and banner twice.
    if (!Alive())
        return;
    ReleaseTimerAndBanner();
    UIView::Destroy();
}

}  // namespace game
