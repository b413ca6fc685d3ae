/*
 * Registers the level-end and exit dialogs with the component registry and makes sure the layer
 * for the new-items page's models exists.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "ui/pages/levelend/FailureDialogs.h"
#include "ui/pages/levelend/WinFlowPages.h"

namespace game {

void RegisterLevelEndPageComponents() {
    // A layer already defined under this name is kept, so a repeated call does not define it
    // twice.
    if (engine::Layers::NameToLayer(UnlockNewAssetsPageUI::kModelLayerName) < 0)
        engine::Layers::Define(UnlockNewAssetsPageUI::kModelLayer,
                               UnlockNewAssetsPageUI::kModelLayerName);
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<SpecialAwardTipPageUI>();
    r.Add<UnlockNewAssetsPageUI>();
    r.Add<WinTipPageUI>();
    r.Add<LoseOfFullGridTipPageUI>();
    r.Add<LoseOfTimeOutTipPageUI>();
    r.Add<LoseTipPageUI>();
    r.Add<ExitCurrentLevelTipPageUI>();
    r.Add<ExitGameTipPageUI>();
}

}  // namespace game
