/*
 * Fills the three sponsor tiers from JSON text or from a database snapshot. Both ways run off one
 * table of tier names and members: they create the absent tiers, merge the entries they find into
 * the maps, then store the source as JSON text in the preferences.
 */
#include "player/sponsor.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/services/database_snapshot.h"
#include "player/ext/json_read.h"

namespace Server::Data {
namespace {

struct TierSlot {
    const char* name;
    std::optional<Sponsor::Tier> Sponsor::*tier;
};

constexpr TierSlot kTiers[] = {
    {"gold", &Sponsor::gold},
    {"silver", &Sponsor::silver},
    {"bronze", &Sponsor::bronze},
};

// Fills only the empty ones, because emplace() on a held tier would swap its entries for an empty
// map. The parsers dereference the optionals afterwards, so this has to run first.
void CreateAbsentTiers(Sponsor& sponsor) {
    for (const auto& slot : kTiers) {
        if (!(sponsor.*slot.tier))
            (sponsor.*slot.tier).emplace();
    }
}

}  // namespace

bool Sponsor::Parse(std::string_view json) {
    const auto root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    // Malformed text parses to a discarded value, which is not an object either, so both cases
    // leave here.
    if (!root.is_object()) {
        platform::Log::Warning("Sponsor: the sponsor text is not a JSON object");
        return false;
    }
    CreateAbsentTiers(*this);
    for (const auto& slot : kTiers) {
        const auto it = root.find(slot.name);
        if (it == root.end() || !it->is_object())
            continue;
        for (const auto& [name, value] : it->items())
            (*(this->*slot.tier))[name] = VelkUtil::JsonRead::AsText(value);
    }
    platform::Prefs::SetString(PREF_KEY, std::string(json));
    return true;
}

bool Sponsor::Parse(const platform::DatabaseSnapshot& snapshot) {
    CreateAbsentTiers(*this);
    for (const auto& child : snapshot.children()) {
        for (const auto& slot : kTiers) {
            if (child.key() != slot.name)
                continue;
            for (const auto& entry : child.children())
                (*(this->*slot.tier))[entry.key()] = VelkUtil::JsonRead::AsText(entry.value());
        }
    }
    platform::Prefs::SetString(PREF_KEY, snapshot.GetRawJsonValue());
    return true;
}

}  // namespace Server::Data
