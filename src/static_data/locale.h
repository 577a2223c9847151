#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "static_data/e_language.h"
#include "static_data/static_data.h"

namespace Statics {

// Every text the player reads, by key, in ten languages.
class Locale : public StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "locale";

    std::string key;
    std::string en;
    std::string ko;
    std::string ja;
    std::string de;
    std::string fr;
    std::string es;
    std::string th;
    std::string id_;
    std::string zh_simp;
    std::string zh_trad;
    VELK_RECORD_DERIVED(Locale, StaticData, key, en, ko, ja, de, fr, es, th, id_, zh_simp, zh_trad)

    // The row of `inKey`; null when the table lacks it.
    static std::shared_ptr<const Locale> Get(std::string_view inKey);
    // The text of `inKey` in `language`: the row's column as it is (also when empty, with no
    // fall-back to another language), or `inKey` itself when there is no row or the language
    // has no column (None).
    static std::string Get(std::string_view inKey, App::ELanguage language);

    // This row's column for `language`; null for None and values outside the language list.
    const std::string* Text(App::ELanguage language) const;

private:
    struct KeyMap {
        std::map<std::string, std::shared_ptr<const Locale>, std::less<>> rows;
        std::uint64_t generation = 0;
    };
    static KeyMap key_by_id;
};

}  // namespace Statics
