#pragma once

// Level 100 on the real game page and templates, set up as the program's start scene does
// (interface camera and canvas), for the level benchmarks. Frame timing helpers beside it.

#include <memory>
#include <vector>

#include "engine/testing/World.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace bench {

class LevelScene {
public:
    LevelScene();
    ~LevelScene();
    engine::testing::World& world() { return *m_pWorld; }
    // Opens the game page on `level`: the first frame of the level start (the page, the first
    // part of the drop and the first step) runs inside the call.
    void Open(int level, uint32_t seed);
    // What the home page does while it shows, before Play: reads the templates of `level`.
    void ShowHome(int level);
    bool Spawning() const;
    bool Asleep() const;  // every body on the play area sleeps
    void Shake() const;

private:
    std::unique_ptr<engine::testing::World> m_pWorld;
    engine::Component* m_pPage = nullptr;
    engine::Transform* m_pCanvas = nullptr;
};

// Milliseconds per frame, with the order statistics the benchmarks report.
struct FrameTimes {
    std::vector<double> ms;
    void Add(double v) { ms.push_back(v); }
    double Median() const;
    double Worst() const;
};

}  // namespace bench
