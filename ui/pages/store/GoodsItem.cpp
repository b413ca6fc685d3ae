/*
 * Draws one store entry from its GoodsData and carries out its purchase. SetData stores the entry
 * and calls UpdateViewData, which picks the priced, free or used-up look from the data and the
 * record's free counter. BuyGoods takes the gold or counts the free use, then pays through the
 * static UpdateData, which works without a living entry. Purchases settled at once release
 * m_bIsClick at the end of BuyGoods; one that waits for a video leaves that to the answer or to
 * the fallback.
 */
#include "ui/pages/store/GoodsItem.h"

#include <string>

#include "app/shell/AppManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "net/AliLogConst.h"
#include "ui/pages/store/AwardTipPageUI.h"
#include "ui/pages/store/PageKit.h"

namespace game {

using namespace engine;

namespace {

constexpr const char* kPriceCoin = "Sprites/金币6";
constexpr const char* kVideoMarker = "Sprites/看广告";
// The backgrounds stand for a priced entry, a free entry with uses left and a free entry with none
// left.
constexpr const char* kGoldBackground = "Sprites/商店物品背景";
constexpr const char* kFreeBackground = "Sprites/商店物品背景1";
constexpr const char* kUsedUpBackground = "Sprites/商店物品背景2";
// The longer "come back tomorrow" caption sits this far left of the price's place.
constexpr float kUsedUpShift = 6.0f;

void SetSprite(const Ref<Image>& image, const char* path) {
    if (Image* i = image.Get())
        if (auto sprite = SpriteLoad::GetSprite(path))
            i->SetSprite(sprite);
}

void SetActive(GameObject* go, bool active) {
    if (go)
        go->SetActive(active);
}

// An unset reference gives null, which SetActive accepts, so callers can chain the two without
// checks.
template <class T>
GameObject* NodeOf(const Ref<T>& ref) {
    T* c = ref.Get();
    return c ? c->gameObject() : nullptr;
}

}  // namespace

void GoodsData::Reflect(FieldVisitor& v) {
    v.Visit("m_eType", m_eType);
    v.Visit("m_iCount", m_iCount);
    v.Visit("m_iPrice", m_iPrice);
    v.Visit("m_iMaxFreeCount", m_iMaxFreeCount);
}

void GoodsItem::Reflect(FieldVisitor& v) {
    v.Visit("m_oBuyButton", m_oBuyButton);
    v.Visit("m_oGoodsIcon", m_oGoodsIcon);
    v.Visit("m_oBuyIcon", m_oBuyIcon);
    v.Visit("m_oBackgroundIcon", m_oBackgroundIcon);
    v.Visit("m_oCountText", m_oCountText);
    v.Visit("m_oPriceText", m_oPriceText);
    v.Visit("m_oCornerMask", m_oCornerMask);
    v.Visit("m_oFreeText", m_oFreeText);
}

// Keeps the price text's resting place, which UpdateViewData returns to. This has to run before
// the first SetData, or the text would be placed at the zero default.
void GoodsItem::Awake() {
    pagekit::Bind(m_oBuyButton, this, &GoodsItem::BuyGoods);
    if (Text* price = m_oPriceText.Get())
        if (RectTransform* rt = price->gameObject()->rectTransform())
            m_v3PriceTextPos = Vec3(rt->anchoredPosition(), rt->anchoredZ());
}

void GoodsItem::SetData(const GoodsData& data) {
    m_oData = data;
    UpdateViewData();
}

// May be called repeatedly: it first undoes what the used-up look changes, namely the price
// position and the disabled button, and then applies the look that fits now.
void GoodsItem::UpdateViewData() {
    const LocalGameData& record = LocalGameData::Instance();
    if (Image* icon = m_oGoodsIcon.Get())
        if (auto sprite = SpriteLoad::GetPropSprite(m_oData.m_eType))
            icon->SetSprite(sprite);
    Text* price = m_oPriceText.Get();
    RectTransform* priceRect = price ? price->gameObject()->rectTransform() : nullptr;
    if (priceRect)
        priceRect->SetAnchoredPosition(Vec2(m_v3PriceTextPos));
    if (Button* b = m_oBuyButton.Get())
        b->SetInteractable(true);
    if (!m_oData.IsFree()) {
        SetSprite(m_oBuyIcon, kPriceCoin);
        SetActive(NodeOf(m_oBuyIcon), true);
        pagekit::SetFitted(price, std::to_string(m_oData.m_iPrice));
        SetSprite(m_oBackgroundIcon, kGoldBackground);
        SetActive(m_oCornerMask.Get(), false);
        m_bIsFree = false;
    } else {
        // With a maximum of 4, 0 used shows 4 left and no video marker, 1 used shows 3 left with
        // the marker, and 4 used disables the button.
        int used = record.GetFreeCountForProp(m_oData.m_eType);
        pagekit::SetFitted(m_oFreeText.Get(), std::to_string(m_oData.m_iMaxFreeCount - used));
        if (used < m_oData.m_iMaxFreeCount) {
            SetActive(m_oCornerMask.Get(), true);
            // The marker is hidden for the first use because BuyGoods grants that one without a
            // video.
            SetActive(NodeOf(m_oBuyIcon), used != 0);
            if (used != 0)
                SetSprite(m_oBuyIcon, kVideoMarker);
            SetSprite(m_oBackgroundIcon, kFreeBackground);
            pagekit::SetFitted(price, ScriptableLoad::GetLangueData(TextKey::Free));
        } else {
            SetActive(NodeOf(m_oBuyIcon), false);
            SetActive(m_oCornerMask.Get(), false);
            SetSprite(m_oBackgroundIcon, kUsedUpBackground);
            if (price) {
                pagekit::SetFitted(price,
                                   ScriptableLoad::GetLangueData(TextKey::Come_back_tomorrow));
                // Measured from the saved position, not the current one, so repeated refreshes do
                // not push the text further left: a saved x of 40 gives 34 each time.
                if (priceRect)
                    priceRect->SetAnchoredPosition(Vec2(m_v3PriceTextPos) - Vec2(kUsedUpShift, 0));
            }
            if (Button* b = m_oBuyButton.Get())
                b->SetInteractable(false);
        }
        m_bIsFree = true;
    }
    // Five of an item read "+5" for energy and "x5" for other kinds.
    pagekit::SetFitted(m_oCountText.Get(), (m_oData.m_eType == ENERGY_TYPE ? "+" : "x") +
                                               std::to_string(m_oData.m_iCount));
}

void GoodsItem::BuyGoods() {
    if (m_bIsClick) {
        pagekit::ToastKey(TextKey::Operate_too_fast);
        return;
    }
    // Set before any branch, so each path out has to clear it again; a path that forgot would
    // leave the entry answering with the "too fast" toast.
    m_bIsClick = true;
    pagekit::ClickSound();
    LocalGameData& record = LocalGameData::Instance();
    const GoodsData data = m_oData;
    Ref<GoodsItem> self(this);
    if (data.IsFree()) {
        int used = record.GetFreeCountForProp(data.m_eType);
        // Checked again although a used-up entry has its button disabled: the counter belongs to
        // the kind, so another entry of the same kind may have used it up since this one was last
        // drawn.
        if (used >= data.m_iMaxFreeCount) {
            pagekit::ToastKey(TextKey::free_attempts_used_up);
            log::Warn("今日免费购买已上限：{}", used);
            m_bIsClick = false;
            return;
        }
        // A count of 0 skips this block and is granted at once below; from 1 on a video comes
        // first.
        if (used > 0) {
            m_oFallback = pagekit::StartFallback(this, [self] {
                if (GoodsItem* p = self.Get())
                    p->m_bIsClick = false;
            });
            // Captured by the answer as well, so the start and result reports carry the same name.
            std::string kind = pagekit::KindEventName(data.m_eType);
            pagekit::Report(net::AliLogConst::AD_UNLOCK, "start " + kind);
            // The store may be closed before the answer: pay from the copied data, touch the
            // entry only if it is still there.
            native::AppNative::getInstance().showRewardVideo(
                AppManager::PushADSCallBack([self, data, kind](const native::VideoResult& result) {
                    if (result.isVideoComplete()) {
                        pagekit::Report(net::AliLogConst::AD_UNLOCK, "success " + kind);
                        // Counted only on completion, so a broken-off video costs no free use. The
                        // view is refreshed after this because it reads the counter.
                        LocalGameData::Instance().UpdateFreeCountForProp(data.m_eType, 1, false);
                        UpdateData(data);
                        if (GoodsItem* p = self.Get())
                            p->UpdateViewData();
                    } else {
                        pagekit::Report(net::AliLogConst::AD_UNLOCK, "fail " + kind);
                    }
                    if (GoodsItem* p = self.Get()) {
                        // Stopped so that an old fallback cannot release the flag during a later
                        // purchase.
                        p->m_oFallback.Kill();
                        p->m_bIsClick = false;
                    }
                }));
            // Leaves with m_bIsClick still set, which blocks a second request while the video is
            // pending.
            return;
        }
        record.UpdateFreeCountForProp(data.m_eType, 1, false);
        UpdateData(data);
        if (GoodsItem* p = self.Get())
            p->UpdateViewData();
    } else if (record.m_iGoldValue < data.m_iPrice) {
        // Reached only when gold is below the price; holding exactly the price buys the goods and
        // leaves 0.
        pagekit::ToastKey(TextKey::Not_enough_coins);
        log::Warn("gold not enough");
    } else {
        record.UpdateItemData(GOLD_TYPE, -data.m_iPrice);
        pagekit::Report(net::AliLogConst::GOLD_UNLOCK, pagekit::KindEventName(data.m_eType));
        // No view refresh is needed here, as a priced entry's look does not depend on the record.
        UpdateData(data);
    }
    if (GoodsItem* p = self.Get())
        p->m_bIsClick = false;
}

void GoodsItem::UpdateData(const GoodsData& data) {
    LocalGameData::Instance().UpdateItemData(data.m_eType, data.m_iCount);
    // The goods are already in the record at this point, so a dialog that cannot be made costs the
    // player nothing. Free goods keep the dialog's own "You_got" line.
    AwardTipPageUI* award = pagekit::ShowAward(PropData{data.m_eType, data.m_iCount, 50});
    if (award && !data.IsFree())
        award->UpdateContent(ScriptableLoad::GetLangueData(TextKey::Purchased_successfully));
}

}  // namespace game
