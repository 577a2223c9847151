#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "player/ext/enum_names.h"
#include "player/ext/json_read.h"
#include "player/ext/record_field.h"

namespace platform {
class Component;
}

namespace VelkUtil {

// Small stateless helpers shared by every subsystem.
class ExtensionMethod {
public:
    // Preferences and the save file write "null" for a name that was never set, so that text
    // counts as empty too (case-sensitive: "Null" does not).
    static bool IsNullOrEmpty(std::string_view str);
    static bool IsNullOrEmpty(const char* str);

    // A decimal 32-bit integer with optional white space around it and one leading sign;
    // 0 for anything else (a fraction, a group separator, out of range, empty, null).
    static std::int32_t IntValue(std::string_view o);
    static std::int32_t IntValue(const char* o);

    // The text of key `o` in the current language. Defined with the language in app/, on top
    // of Statics::Locale::Get(key, language).
    static std::string Locale(std::string_view o);
    // The same in upper case by the current language's rules, as titles show it.
    static std::string LocaleUpper(std::string_view o);
    // `pattern` with "{0}", "{1}", … replaced by the values in order; any other brace is
    // kept as it is, so a text from the tables can never break the formatting.
    static std::string Fill(std::string_view pattern, std::initializer_list<std::string> values);

    // UTF-16 little-endian code units (no byte-order mark) under standard Base64, so "abc" is
    // "YQBiAGMA". Invalid UTF-8 in `txt` is encoded as U+FFFD.
    static std::string EncodeToBase64(std::string_view txt);
    // The inverse, as UTF-8. Nothing when `base64` is not valid Base64 or its bytes are not
    // well-formed UTF-16 (an odd count, an unpaired surrogate).
    static std::optional<std::string> DecodeFromBase64(std::string_view base64);

    // Shuffles in place with the engine's random generator. Every swap exchanges an element
    // of the first half with one of the second half; `mono` is not used.
    static void ShuffleIntArray(const platform::Component* mono, std::span<std::int32_t> list);

    // Binds the members of a table row to a record's fields by exact name. bool, int32,
    // int32 enumerations (by value name or number), float and string fields are set (to 0,
    // false or "" when the member is absent); fields of other types are left as they are.
    // Returns false, leaving the record unchanged, when `node` is not an object.
    template <typename Json, Record T>
    static bool DecodeTo(const Json& node, T& record) {
        if (!node.is_object()) {
            LogNotJsonClass();
            return false;
        }
        ForEachField<T>([&](const auto& field) {
            const auto it = node.find(std::string(field.name));
            DecodeField(it != node.end() ? &*it : nullptr, record.*(field.member));
        });
        return true;
    }

private:
    static void LogNotJsonClass();

    template <typename F, bool = std::is_enum_v<F>>
    struct IsInt32Enum : std::false_type {};
    template <typename F>
    struct IsInt32Enum<F, true> : std::is_same<std::underlying_type_t<F>, std::int32_t> {};

    template <typename Json, typename F>
    static void DecodeField(const Json* member, F& field) {
        if constexpr (std::is_same_v<F, bool>) {
            field = member != nullptr && JsonRead::AsBool(*member);
        } else if constexpr (IsInt32Enum<F>::value) {
            field = member != nullptr ? DecodeEnum<F>(*member) : F{};
        } else if constexpr (std::is_same_v<F, std::int32_t>) {
            field = member != nullptr ? JsonRead::AsInt(*member) : 0;
        } else if constexpr (std::is_same_v<F, float>) {
            field = member != nullptr ? JsonRead::AsFloat(*member) : 0.0f;
        } else if constexpr (std::is_same_v<F, std::string>) {
            field = member != nullptr ? JsonRead::AsText(*member) : std::string();
        }
    }

    // A value name first (exact case), then a number; text that is neither reads as 0.
    template <typename E, typename Json>
    static E DecodeEnum(const Json& member) {
        if constexpr (NamedEnum<E>) {
            if (member.is_string()) {
                if (auto named = EnumNames::Parse<E>(member.template get_ref<const std::string&>()))
                    return *named;
            }
        }
        return static_cast<E>(JsonRead::AsInt(member));
    }
};

}  // namespace VelkUtil
