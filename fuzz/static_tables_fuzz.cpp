// Arbitrary text as a static table of every kind (through the loader's range checks for the
// balance tables), and as a Base64 save-file text. Seeds: the shipped tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "player/ext/decimal_text.h"
#include "player/ext/extension_method.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/point_balance.h"
#include "static_data/remote_config.h"
#include "static_data/server_static.h"
#include "static_data/systems.h"
#include "static_data/table_check.h"

namespace {

using Statics::ServerStatic;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Whatever the text, every filed row is reachable under its own positive id.
template <typename T>
void CheckFiled() {
    for (const int id : ServerStatic::GetKeys<T>()) {
        Check(id > 0);
        const auto row = ServerStatic::Get<T>(id);
        Check(row != nullptr && row->id == id);
    }
}

template <typename T>
void ParseAndCheck(std::string_view text) {
    ServerStatic::Parse<T>(text);
    CheckFiled<T>();
}

// A balance table as the loader leaves it: parsed, then checked.
template <typename T>
void LoadAndCheck(std::string_view text) {
    ParseAndCheck<T>(text);
    Server::Static::TableCheck::Run(T::TABLE_KEY);
    CheckFiled<T>();  // also after rows that could not be mended were left out
}

// What the checks promise whatever the text: the values the game relies on are in range.
void CheckRanges() {
    using namespace Server::Static;
    using ID = GameSystems::ID;
    for (const ID key : {ID::ITEM_1_COST, ID::CONTINUE_COST, ID::POINT_GIFT_COIN_MIN}) {
        const std::string value = GameSystems::Get(key);
        if (!value.empty())
            Check(VelkUtil::DecimalText::ParseInt32(value).value_or(-1) >= 0);
    }
    for (const int id : ServerStatic::GetKeys<BreadLevel>()) {
        const auto row = ServerStatic::Get<BreadLevel>(id);
        Check(row->piece >= 0 && row->coin >= 0 && row->score >= 0);
    }
    for (const int id : ServerStatic::GetKeys<DailyBonus>()) {
        const auto row = ServerStatic::Get<DailyBonus>(id);
        Check(row->cnt >= 0 && row->probability >= 0.0f && row->probability <= 1.0f);
    }
    for (const int id : ServerStatic::GetKeys<DailyShop>()) {
        const auto row = ServerStatic::Get<DailyShop>(id);
        Check(row->cnt_rnd_begin >= 0 && row->cnt_rnd_begin < row->cnt_rnd_end &&
              row->cost_factor >= 0);
    }
    for (const int id : ServerStatic::GetKeys<PointBalance>())
        Check(ServerStatic::Get<PointBalance>(id)->point > 0);
}

void Tables(std::string_view text) {
    ServerStatic::Reset();
    ParseAndCheck<Statics::Systems>(text);
    ParseAndCheck<Statics::RemoteConfig>(text);
    ParseAndCheck<Statics::Locale>(text);
    LoadAndCheck<Server::Static::GameSystems>(text);
    LoadAndCheck<Server::Static::BreadLevel>(text);
    LoadAndCheck<Server::Static::DailyBonus>(text);
    LoadAndCheck<Server::Static::PointBalance>(text);
    LoadAndCheck<Server::Static::DailyShop>(text);
    CheckRanges();

    // The lazily built lookups walk whatever was filed.
    Statics::Systems::Get(Statics::Systems::ID::INIT_CASH);
    Statics::RemoteConfig::Get(Statics::RemoteConfig::ID::ENABLE_GOOGLE_PLAY);
    Server::Static::GameSystems::Get(Server::Static::GameSystems::ID::CONTINUE_COST);
    Statics::Locale::Get("TITLE", App::ELanguage::Ko);
    Server::Static::BreadLevel::Get(1);
    Server::Static::BreadLevel::GetAtOrBelow(std::numeric_limits<int>::max());
    Server::Static::PointBalance::Get(1);
    Server::Static::DailyShop::Get(1);
    for (int draw : {0, 4999, 9999})
        Server::Static::DailyBonus::RewardForDraw(draw);
}

std::string WithoutSpace(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && (c < '\t' || c > '\r'))
            kept += c;
    }
    return kept;
}

// Valid Base64 of well-formed UTF-16 has exactly one spelling, so it encodes back to itself.
void SaveText(std::string_view text) {
    const auto decoded = VelkUtil::ExtensionMethod::DecodeFromBase64(text);
    if (decoded)
        Check(VelkUtil::ExtensionMethod::EncodeToBase64(*decoded) == WithoutSpace(text));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    platform::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tables(text);
    SaveText(text);
    return 0;
}
