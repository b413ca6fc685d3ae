/*
 * Builds a store list once, in Awake, by copying the entry template for each GoodsData and then
 * sizing the list to hold the rows.
 */
#include "ui/pages/store/GoodsManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "ui/pages/store/GoodsItem.h"

namespace game {

using namespace engine;

void GoodsManager::Reflect(FieldVisitor& v) {
    v.Visit("m_oGoodsItem", m_oGoodsItem);
    v.Visit("m_aGoodsData", m_aGoodsData);
}

// Rounds up to whole rows: 4 entries give (4 + 2) / 3 = 2 rows and 420, while 0 entries still get
// the height of one row.
float GoodsManager::ContentHeight(size_t entries) {
    size_t rows = (entries + kPerRow - 1) / kPerRow;
    return std::max(static_cast<float>(rows) * kRowHeight, kRowHeight);
}

void GoodsManager::Awake() {
    GameObject* original = m_oGoodsItem.Get();
    if (!original) {
        log::Error("store list {} has no entry template", gameObject()->GetName());
        return;
    }
    for (const GoodsData& data : m_aGoodsData) {
        GameObject* copy = Instantiate(original, transform());
        copy->SetName(original->GetName());
        copy->SetActive(true);
        auto* item = copy->GetComponent<GoodsItem>();
        if (!item)
            continue;
        // Needs the copy's Awake to have run, since the view uses the price position saved there.
        item->SetData(data);
        m_lItems.emplace_back(item);
    }
    // Sized by the data count, so a copy skipped for lacking a GoodsItem still has its place.
    if (RectTransform* rt = gameObject()->rectTransform())
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                      ContentHeight(m_aGoodsData.size()));
}

}  // namespace game
