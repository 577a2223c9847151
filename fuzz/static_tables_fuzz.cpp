// Arbitrary text as a static table of every kind, and as a Base64 save-file text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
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

namespace {

using Statics::ServerStatic;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Whatever the text, every filed row is reachable under its own positive id.
template <typename T>
void ParseAndCheck(std::string_view text) {
    ServerStatic::Parse<T>(text);
    for (const int id : ServerStatic::GetKeys<T>()) {
        Check(id > 0);
        const auto row = ServerStatic::Get<T>(id);
        Check(row != nullptr && row->id == id);
    }
}

void Tables(std::string_view text) {
    ServerStatic::Reset();
    ParseAndCheck<Statics::Systems>(text);
    ParseAndCheck<Statics::RemoteConfig>(text);
    ParseAndCheck<Statics::Locale>(text);
    ParseAndCheck<Server::Static::GameSystems>(text);
    ParseAndCheck<Server::Static::BreadLevel>(text);
    ParseAndCheck<Server::Static::DailyBonus>(text);
    ParseAndCheck<Server::Static::PointBalance>(text);
    ParseAndCheck<Server::Static::DailyShop>(text);

    // The lazily built lookups walk whatever was filed.
    Statics::Systems::Get(Statics::Systems::ID::INIT_CASH);
    Statics::RemoteConfig::Get(Statics::RemoteConfig::ID::ENABLE_GOOGLE_PLAY);
    Server::Static::GameSystems::Get(Server::Static::GameSystems::ID::CONTINUE_COST);
    Statics::Locale::Get("TITLE", App::ELanguage::Ko);
    Server::Static::BreadLevel::Get(1);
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
