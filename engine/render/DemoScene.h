#pragma once

namespace engine {

class RenderSystem;

// The stand-in picture shown until the game's pages exist: a few lit shapes on a floor under
// a main camera, and a panel with one line in each interface language.
namespace demo {
void BuildDemoScene();
// Adds the text panel as an interface drawer; returns the drawer id.
int AddDemoText(RenderSystem& render);
}  // namespace demo

}  // namespace engine
