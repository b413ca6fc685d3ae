/*
 * Fills and places the cells of the level map. UpdateContent compares the cell's level with the
 * next level to play, held in LocalGameData, to choose its sprite, marker and prop badge. It then
 * puts the node on a sine-shaped path and spaces the dots towards the next level's node.
 * UpdatePosition shifts the whole cell once the list has placed it.
 */
#include "ui/pages/home/LevelMap.h"

#include <cmath>
#include <string>
#include <vector>

#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"

namespace game {

void GameLevelCell::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oPropImage", m_oPropImage);
    v.Visit("m_oLevelImage", m_oLevelImage);
    v.Visit("m_oLevelTex", m_oLevelTex);
    v.Visit("m_vPlaceOffset", m_vPlaceOffset);
    v.Visit("m_fPathAmplitude", m_fPathAmplitude);
    v.Visit("m_oCurrentMark", m_oCurrentMark);
    v.Visit("m_oNode", m_oNode);
    v.Visit("m_oPathDot0", m_oPathDot0);
    v.Visit("m_oPathDot1", m_oPathDot1);
    v.Visit("m_oPathDot2", m_oPathDot2);
}

// The swing follows a sine with 0.9 radians per level, so level 1 sits on the centre line and
// level 2 at about 0.78 of the amplitude.
float GameLevelCell::PathX(int32_t level) const {
    return m_fPathAmplitude * std::sin(static_cast<float>(level - 1) * 0.9f);
}

void GameLevelCell::UpdateContent(const LevelItemData& item) {
    const int32_t level = item.Level();
    const int32_t next = LocalGameData::Instance().m_iGameLevel;
    m_iShownLevel = level;
    if (auto* t = m_oLevelTex.Get())
        t->SetText(std::to_string(level));
    if (auto* image = m_oLevelImage.Get())
        image->SetSprite(SpriteLoad::GetSprite(level < next    ? kWonSprite
                                               : level == next ? kNextSprite
                                                               : kLockedSprite));
    if (auto* prop = m_oPropImage.Get()) {
        if (item.m_bPropSprite)
            prop->SetSprite(item.m_bPropSprite);
        // The badge frame is the prop image's parent, so hiding it also hides a sprite left over
        // from the level this reused cell showed before.
        if (engine::Transform* badge = prop->transform()->parent())
            badge->gameObject()->SetActive(item.m_bPropSprite != nullptr);
    }
    if (auto* mark = m_oCurrentMark.Get())
        mark->SetActive(level == next);

    // The node sits on the path; the dots run from its rim to the rim of the next level's node.
    const float x = PathX(level);
    engine::RectTransform* node = m_oNode.Get();
    const float nodeY = node ? node->anchoredPosition().y : 0.0f;
    if (node)
        node->SetAnchoredPosition({x, nodeY});
    const float dx = PathX(level + 1) - x;
    const float dy = m_pList ? m_pList->CellSize() + m_pList->spacing() : 0.0f;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float rim = node ? node->rect().height * 0.5f : 0.0f;
    const bool last = m_pContext && level >= m_pContext->dataCount;
    std::vector<engine::RectTransform*> dots;
    for (auto* dot : {m_oPathDot0.Get(), m_oPathDot1.Get(), m_oPathDot2.Get()})
        if (dot)
            dots.push_back(dot);
    for (size_t i = 0; i < dots.size(); ++i) {
        // The last level has nothing to lead to, and nodes that touch or overlap leave no gap for
        // dots.
        dots[i]->gameObject()->SetActive(!last && length > 2 * rim);
        // Shares split the gap between the rims evenly: three dots get 0.25, 0.5 and 0.75. With
        // length 200 and rim 40, f becomes 0.35, 0.5 and 0.65 of the way between node centres.
        const float share = static_cast<float>(i + 1) / static_cast<float>(dots.size() + 1);
        const float f = length > 0 ? (rim + (length - 2 * rim) * share) / length : 0.0f;
        dots[i]->SetAnchoredPosition({x + dx * f, nodeY - dy * f});
    }
}

void GameLevelCell::UpdatePosition(float, float) {
    // The offset is added to the current position, so this relies on the list having just set it;
    // repeated calls without that would make the cell drift.
    if (engine::RectTransform* rt = gameObject()->rectTransform())
        rt->SetAnchoredPosition(rt->anchoredPosition() + m_vPlaceOffset);
}

}  // namespace game
