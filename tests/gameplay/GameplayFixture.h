#pragma once

// A level on the real game page template and the real object kinds, headless: the interface
// camera and canvas of the start scene, stub level-end dialogs that record what they were
// handed, and recorded sounds and usage events.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/LevelDialogs.h"
#include "gameplay/ModelItem.h"

namespace game::testing {

// A dialog page standing in for the level-end dialogs.
class StubDialog : public engine::Component,
                   public IRemoveItemsDialog,
                   public IAddTimeDialog,
                   public IStarNumberPage {
    TC_COMPONENT(StubDialog)
public:
    std::string path;
    std::function<void(int)> removeItems;
    std::function<void(float)> addTime;
    int starNumber = -1;
    int shown = 0;
    void SetCallBack(std::function<void(int)> cb) override { removeItems = std::move(cb); }
    void SetCallBack(std::function<void(float)> cb) override { addTime = std::move(cb); }
    void SetStarNumber(int n) override { starNumber = n; }
};

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the game page on `level` (the record's level), with a fixed random seed.
    GamePageUI* StartLevel(int level, uint32_t seed = 7);
    GameSceneManager* scene() const;
    std::vector<ModelItem*> OfKind(int id) const;
    // The kinds on the play area in spawn order, each once.
    std::vector<int> Kinds() const;
    // Taps the object (as its message would arrive) and lets `seconds` pass.
    void Take(ModelItem* item, double seconds = 0);
    void Advance(double seconds) { m_oWorld->Advance(seconds); }
    std::vector<int> TrayKinds() const;
    StubDialog* Dialog(const std::string& path) const;
    int Count(const std::string& sound) const;

    std::unique_ptr<engine::testing::World> m_oWorld;
    engine::Ref<GamePageUI> m_oPage;
    engine::GameObject* m_pCanvas = nullptr;
    std::vector<std::string> m_lSounds;
    std::vector<std::pair<std::string, std::string>> m_lReports;
    std::vector<std::string> m_lTasks;
    std::map<std::string, engine::Ref<StubDialog>> m_mDialogs;
    std::map<std::string, int> m_mDialogLoads;
    bool m_bFocused = true;
    double m_dFrameSeconds = 1.0 / 60.0;
};

}  // namespace game::testing
