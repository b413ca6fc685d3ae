/*
 * Adds the store, goods and dialog component types to the engine's registry, so that templates
 * naming them can be built; it must run before such templates are used.
 */
#include "ui/pages/store/StorePages.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/pages/store/AwardTipPageUI.h"
#include "ui/pages/store/BuyItemTipPageUI.h"
#include "ui/pages/store/GoodsItem.h"
#include "ui/pages/store/GoodsManager.h"
#include "ui/pages/store/StorePageUI.h"

namespace game {

void RegisterStorePageComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<AwardTipPageUI>();
    r.Add<BuyItemTipPageUI>();
    r.Add<GoodsItem>();
    r.Add<GoodsManager>();
    r.Add<StorePageUI>();
}

}  // namespace game
