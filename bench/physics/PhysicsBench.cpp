// Cost of one physics step of the level's heap: 222 small bodies in a walled area, either
// still falling (the first second after spawning) or resting.

#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// Seconds per step, so 50 steps make one second of simulated time.
constexpr float kStep = 0.02f;

void MakeWall(Vec3 pos, Vec3 size) {
    GameObject* go = GameObject::Create("Wall");
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
}

std::vector<Rigidbody*> Spawn(int count, uint32_t seed) {
    // The floor's top is at y = 0. The side walls are 1 thick and centred at 3.5 and 4.5, so their
    // inner faces stand at x = ±3 and z = ±4.
    MakeWall({0, -0.5f, 0}, {20, 1, 20});
    MakeWall({-3.5f, 5, 0}, {1, 10, 10});
    MakeWall({3.5f, 5, 0}, {1, 10, 10});
    MakeWall({0, 5, -4.5f}, {8, 10, 1});
    MakeWall({0, 5, 4.5f}, {8, 10, 1});
    std::mt19937 rng(seed);
    // With a half size of 0.25 a body reaches at most 2.75 in x and 3.75 in z, so it starts 0.25
    // clear of the walls, and at least 2.75 above the floor.
    std::uniform_real_distribution<float> rx(-2.5f, 2.5f), ry(3, 8), rz(-3.5f, 3.5f);
    std::vector<Rigidbody*> out;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Body");
        // Braces fix the order of the three draws from left to right, so a seed gives the same
        // positions everywhere the distributions agree.
        go->transform()->SetPosition({rx(rng), ry(rng), rz(rng)});
        if (i % 2)
            go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        else
            go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(5);
        rb->SetDrag(1);
        out.push_back(rb);
    }
    return out;
}

// Steps while the heap falls and piles up: each measured step is one of the first 150 (3 s)
// after a drop.
void BM_Step222Falling(benchmark::State& state) {
    log::SetLevel(log::Level::Warn);
    auto world = std::make_unique<testing::World>();
    uint32_t seed = 1;
    auto bodies = Spawn(222, seed);
    int steps = 0;
    for (auto _ : state) {
        // Rebuilding is kept out of the measured time. The old world is destroyed before the next
        // one is made, since a plain assignment would construct the new one while the old still
        // lived. The new seed gives a different heap, and Spawn replaces the pointers into the old
        // world.
        if (steps == 150) {
            state.PauseTiming();
            world.reset();
            world = std::make_unique<testing::World>();
            bodies = Spawn(222, ++seed);
            steps = 0;
            state.ResumeTiming();
        }
        Physics::Simulate(kStep);
        ++steps;
    }
}
BENCHMARK(BM_Step222Falling)->Unit(benchmark::kMillisecond);

void BM_Step222Resting(benchmark::State& state) {
    log::SetLevel(log::Level::Warn);
    testing::World world;
    auto bodies = Spawn(222, 1);
    // 1500 steps are 30 s of simulated time, run before timing so the heap can settle.
    for (int i = 0; i < 1500; ++i) Physics::Simulate(kStep);
    int sleeping = 0;
    // Counted before the timed loop, so it describes the heap as measuring begins; 222 means every
    // body slept.
    for (auto* rb : bodies) sleeping += rb->IsSleeping();
    for (auto _ : state) Physics::Simulate(kStep);
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_Step222Resting)->Unit(benchmark::kMillisecond);

}  // namespace
