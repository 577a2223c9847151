/*
 * Maps item numbers to the player record through one table, so the accessors share a single range
 * check in Find. Counts go through the record's functions, while the equipped flag is read and
 * written in place.
 */
#include "metagame/item_stock.h"

#include <array>

#include "player/mv_user.h"

namespace MetaGame {
namespace {

using Getter = std::int32_t (*)();
using Setter = void (*)(std::int32_t);

struct Item {
    Getter count;
    Setter setCount;
    // Points at the record's own flag, so a write through it takes effect there directly.
    bool* equipped;
    const char* nameKey;
};

const std::array<Item, ItemStock::COUNT>& Items() {
    // Each function name appears twice because the field's type picks the overload: the reading
    // one first, then the writing one.
    static const std::array<Item, ItemStock::COUNT> items = {{
        {&MVUser::Item1, &MVUser::Item1, &MVUser::Item1_Equip, "UI_ITEM_BOMB"},
        {&MVUser::Item2, &MVUser::Item2, &MVUser::Item2_Equip, "UI_ITEM_SAME_FOOD"},
        {&MVUser::Item3, &MVUser::Item3, &MVUser::Item3_Equip, "UI_ITEM_SHIELD"},
    }};
    return items;
}

// Number 1 is entry 0; numbers outside 1 to 3 give null, which callers must check.
const Item* Find(int idx) {
    return ItemStock::IsItem(idx) ? &Items()[static_cast<size_t>(idx - 1)] : nullptr;
}

}  // namespace

std::int32_t ItemStock::Count(int idx) {
    const Item* item = Find(idx);
    return item != nullptr ? item->count() : 0;
}

void ItemStock::SetCount(int idx, std::int32_t value) {
    if (const Item* item = Find(idx))
        item->setCount(value);
}

bool ItemStock::IsEquipped(int idx) {
    const Item* item = Find(idx);
    return item != nullptr && *item->equipped;
}

void ItemStock::SetEquipped(int idx, bool equipped) {
    if (const Item* item = Find(idx))
        *item->equipped = equipped;
}

const char* ItemStock::NameKey(int idx) {
    const Item* item = Find(idx);
    return item != nullptr ? item->nameKey : "";
}

}  // namespace MetaGame
