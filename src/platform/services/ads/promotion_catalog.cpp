/*
 * Turns the JSON resource into promotions and captions, each text with an English and a Korean
 * form. Load reads the resource and hands it to Parse, which goes through it node by node and
 * drops promotions it cannot use. Both fall back to BuiltIn, so a catalogue from any of the three
 * holds at least one promotion, and At needs that for its modulo.
 */
#include "platform/services/ads/promotion_catalog.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {
namespace {

constexpr const char* RESOURCE = "ads/promotions";

// A plain string serves both languages, and an object without "ko" uses its English for Korean.
// Any other kind of node, null included, leaves both texts empty.
Promotion::Text TextOf(const nlohmann::json& node) {
    Promotion::Text text;
    if (node.is_string()) {
        text.en = node.get<std::string>();
        text.ko = text.en;
    } else if (node.is_object()) {
        text.en = node.value("en", std::string());
        text.ko = node.value("ko", text.en);
    }
    return text;
}

// False drops the entry. `out` may be partly filled by then, so the caller passes a fresh
// Promotion for each node.
bool ReadPromotion(const nlohmann::json& node, Promotion& out) {
    if (!node.is_object() || !node.contains("id") || !node["id"].is_string())
        return false;
    out.id = node["id"].get<std::string>();
    out.title = TextOf(node.value("title", nlohmann::json()));
    out.line = TextOf(node.value("line", nlohmann::json()));
    out.page = TextOf(node.value("page", nlohmann::json()));
    for (const auto& member : node.value("cast", nlohmann::json::array())) {
        if (member.is_string())
            out.cast.push_back(member.get<std::string>());
    }
    return !out.title.en.empty();
}

}  // namespace

const std::string& Promotion::Text::For(std::string_view languageTag) const {
    // Only the first two letters count, so "ko-KR" is Korean too; an empty Korean text still gives
    // the English.
    const bool korean = languageTag.substr(0, 2) == "ko";
    return korean && !ko.empty() ? ko : en;
}

PromotionCatalog PromotionCatalog::BuiltIn() {
    PromotionCatalog catalog;
    Promotion promotion;
    promotion.id = "built_in";
    promotion.title = {"Morvale", "Morvale"};
    promotion.line = {"Sort the breads, chain the combos!", "빵을 분류하고 콤보를 이어 가세요!"};
    promotion.page = promotion.line;
    promotion.cast = {"char_01", "char_03", "char_08"};
    catalog.promotions_.push_back(std::move(promotion));
    return catalog;
}

PromotionCatalog PromotionCatalog::Parse(std::string_view json, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value. `error` is written
    // only on failure, so Load reads an empty one as success.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return BuiltIn();
    }
    PromotionCatalog catalog;
    for (const auto& node : root.value("promotions", nlohmann::json::array())) {
        Promotion promotion;
        if (ReadPromotion(node, promotion))
            catalog.promotions_.push_back(std::move(promotion));
    }
    if (catalog.promotions_.empty()) {
        error = "no promotion with an id and an English title";
        return BuiltIn();
    }
    const auto captions = root.value("captions", nlohmann::json::object());
    if (captions.is_object()) {
        for (const auto& [key, value] : captions.items())
            catalog.captions_[key] = TextOf(value);
    }
    return catalog;
}

PromotionCatalog PromotionCatalog::Load() {
    auto text = Resources::LoadText(RESOURCE);
    if (!text) {
        Log::Warning(
            "Ads: no promotions file (ads/promotions.json); one built-in promotion "
            "stands in");
        return BuiltIn();
    }
    std::string error;
    PromotionCatalog catalog = Parse(*text, error);
    if (!error.empty())
        Log::Warning("Ads: ads/promotions.json: " + error + "; one built-in promotion stands in");
    return catalog;
}

const Promotion& PromotionCatalog::At(int index) const {
    const int n = count();
    // Wraps both ways: with three promotions, index 4 gives 1, and -1 gives (-1 + 3) % 3 = 2.
    // Adding n is needed because % keeps the sign of a negative index.
    return promotions_[static_cast<size_t>(((index % n) + n) % n)];
}

std::string PromotionCatalog::Caption(std::string_view key, std::string_view languageTag) const {
    auto it = captions_.find(key);
    if (it == captions_.end())
        return std::string(key);
    return it->second.For(languageTag);
}

}  // namespace platform
