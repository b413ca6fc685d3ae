#pragma once

// The home page's map of levels: one entry per level, drawn as cells of a scroll view along a
// winding path. A cell shows the level's number, whether it is won, next or locked, and the
// badge of the prop that first becomes usable there.

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "framework/scroll/BaseScrollView.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class LevelItemData {
public:
    explicit LevelItemData(int32_t level, std::shared_ptr<engine::Sprite> propSprite = nullptr)
        : m_iLevel(level), m_bPropSprite(std::move(propSprite)) {}
    int32_t Level() const { return m_iLevel; }

private:
    int32_t m_iLevel;

public:
    std::shared_ptr<engine::Sprite> m_bPropSprite;
};

class GameLevelCell : public engine::RectListCell<LevelItemData, framework::ScrollViewContext> {
    TC_COMPONENT(GameLevelCell)
public:
    static constexpr const char* kWonSprite = "Sprites/关卡图标1";
    static constexpr const char* kNextSprite = "Sprites/关卡图标2";
    static constexpr const char* kLockedSprite = "Sprites/关卡图标3";

    engine::Ref<engine::Image> m_oPropImage;
    engine::Ref<engine::Image> m_oLevelImage;
    engine::Ref<engine::Text> m_oLevelTex;
    // Template layout: the shift applied after the list has placed the cell, how far the path
    // swings left and right, the marker on the next level, and the dots leading to the next
    // cell's node.
    engine::Vec2 m_vPlaceOffset{250, -100};
    float m_fPathAmplitude = 0;
    engine::Ref<engine::GameObject> m_oCurrentMark;
    engine::Ref<engine::RectTransform> m_oNode;
    engine::Ref<engine::RectTransform> m_oPathDot0;
    engine::Ref<engine::RectTransform> m_oPathDot1;
    engine::Ref<engine::RectTransform> m_oPathDot2;

    // Where the path passes at `level`, across the map from its centre line.
    float PathX(int32_t level) const;
    int32_t ShownLevel() const { return m_iShownLevel; }

    void UpdateContent(const LevelItemData& item) override;
    void UpdatePosition(float position, float normalized) override;
    void Reflect(engine::FieldVisitor& v) override;

private:
    int32_t m_iShownLevel = 0;
};

class LevelScrollView : public framework::BaseScrollView<LevelItemData> {
    TC_COMPONENT(LevelScrollView)
};

}  // namespace game
