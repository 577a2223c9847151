/*
 * Finds a text by key and language: a shared map gives the row, and a switch picks its column. The
 * map is filled from the registry at the first lookup that finds it empty and is dropped when the
 * registry's generation changes. Once it holds rows, a second parse of the table alone does not
 * refresh it.
 */
#include "static_data/locale.h"

#include "platform/core/log.h"
#include "static_data/server_static.h"

namespace Statics {

Locale::KeyMap Locale::key_by_id;

std::shared_ptr<const Locale> Locale::Get(std::string_view inKey) {
    auto& map = key_by_id;
    if (map.generation != ServerStatic::Generation()) {
        map.rows.clear();
        map.generation = ServerStatic::Generation();
    }
    // A table without rows leaves the map empty, so a lookup made before loading does not fix the
    // result; the next one tries again.
    if (map.rows.empty()) {
        for (const int id : ServerStatic::GetKeys<Locale>()) {
            auto row = ServerStatic::Get<Locale>(id);
            // Keys are unique in a sound table; of two rows with one key the first wins.
            if (!map.rows.try_emplace(row->key, row).second)
                platform::Log::Error("Locale: a second row for " + row->key + " is skipped");
        }
    }
    // The map's std::less<> lets find take the string_view without building a std::string.
    const auto it = map.rows.find(inKey);
    return it != map.rows.end() ? it->second : nullptr;
}

std::string Locale::Get(std::string_view inKey, App::ELanguage language) {
    const auto row = Get(inKey);
    // The pointer leads into the row, which the local row keeps alive until the text is copied.
    const std::string* text = row != nullptr ? row->Text(language) : nullptr;
    return text != nullptr ? *text : std::string(inKey);
}

const std::string* Locale::Text(App::ELanguage language) const {
    using App::ELanguage;
    switch (language) {
        case ELanguage::En:
            return &en;
        case ELanguage::Ko:
            return &ko;
        case ELanguage::Ja:
            return &ja;
        case ELanguage::Zh_Simp:
            return &zh_simp;
        case ELanguage::Zh_Trad:
            return &zh_trad;
        case ELanguage::De:
            return &de;
        case ELanguage::Fr:
            return &fr;
        case ELanguage::Es:
            return &es;
        case ELanguage::Th:
            return &th;
        case ELanguage::Id:
            return &id_;
        case ELanguage::None:
            break;
    }
    return nullptr;
}

}  // namespace Statics
