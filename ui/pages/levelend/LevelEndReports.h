#pragma once

// Where the level-end pages send their usage events and task submissions (the running
// edition's reporter through the application manager), and how they end the program. Tests
// replace the sink to read what was reported.

#include <functional>
#include <string>

namespace game::LevelEndReports {

struct Sink {
    std::function<void(const std::string& e, const std::string& ev)> report;
    std::function<void(const std::string& task)> submitTask;
};

void Report(const std::string& e, const std::string& ev);
void SubmitTask(const std::string& task);
// Asks the running program to end after this frame.
void Quit();
// An empty sink restores the defaults.
void SetSink(Sink sink);

}  // namespace game::LevelEndReports
