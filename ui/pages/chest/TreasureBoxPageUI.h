#pragma once

// The treasure chest: up to three openings a day, free once the 8-hour cooldown has run out,
// at once after a completed video while it still cools down. Each opening pays one prize of
// the record's chest table. The countdown itself is kept by the home page; this page shows it.

#include "app/shell/UIView.h"
#include "engine/tweening/Sequence.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TreasureBoxPageUI : public UIView {
    TC_COMPONENT(TreasureBoxPageUI)
public:
    static constexpr const char* kPath = "Prefabs/TreasureBoxPage";
    static constexpr int kOpeningsPerDay = 3;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> leftButton;   // open now, free
    engine::Ref<engine::Button> rightButton;  // open now after a video
    engine::Ref<engine::GameObject> m_oTimeObj;
    engine::Ref<engine::Text> m_oTreasureBoxTimeText;
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oOpenButtonText;
    engine::Ref<engine::Text> m_oShortenTimeButtonText;
    bool m_bIsClick = false;

    void UpdateTime();
    void ClickOpen();
    void ClickVideo();
    void ClickExit();
    void Reflect(engine::FieldVisitor& v) override;

    // "HH:MM:SS" of a countdown in seconds.
    static std::string FormatCountdown(int seconds);
    // The chest row of a drawn number (0 to 99).
    static int PrizeRow(int drawn);
    // Draws a row, shows it in the reward dialog and adds it to the record.
    static void PayPrize();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateButtons();
    engine::tweening::Sequence m_oUpdateTime;
    engine::tweening::Sequence m_oFallback;
};

void RegisterChestPageComponents();

}  // namespace game
