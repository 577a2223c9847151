#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "player/ext/preprocessor.h"

namespace VelkUtil {

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// An enumeration declared with VELK_NAMED_ENUM knows the names of its values.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumEntries(e);
};

// Names of enumeration values, for table keys written by name and for log lines.
class EnumNames {
public:
    template <NamedEnum E>
    static std::optional<std::string_view> Name(E value) {
        for (const auto& entry : EnumEntries(E{})) {
            if (entry.value == value)
                return entry.name;
        }
        return std::nullopt;
    }

    // Exact case: "INIT_CASH" names a value, "init_cash" does not.
    template <NamedEnum E>
    static std::optional<E> Parse(std::string_view name) {
        for (const auto& entry : EnumEntries(E{})) {
            if (entry.name == name)
                return entry.value;
        }
        return std::nullopt;
    }

    // The value's name, or its number when it has none (a key read from a table as 42).
    template <NamedEnum E>
    static std::string NameOrNumber(E value) {
        if (auto name = Name(value))
            return std::string(*name);
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }
};

}  // namespace VelkUtil

#define VELK_PP_ENUM_DECLARE(Name, pair) VELK_PP_ENUM_DECLARE_PAIR pair
#define VELK_PP_ENUM_DECLARE_PAIR(value, number) value = number,
#define VELK_PP_ENUM_ENTRY(Name, pair) VELK_PP_ENUM_ENTRY_PAIR(Name, VELK_PP_ENUM_UNPACK pair)
#define VELK_PP_ENUM_UNPACK(value, number) value, number
#define VELK_PP_ENUM_ENTRY_PAIR(...) VELK_PP_ENUM_ENTRY_IMPL(__VA_ARGS__)
#define VELK_PP_ENUM_ENTRY_IMPL(Name, value, number) \
    ::VelkUtil::EnumEntry<Name>{Name::value, std::string_view(#value)},

// Inside a class body: VELK_NAMED_ENUM(ID, (NONE, 0), (INIT_CASH, 17), (MAX, 19)) declares
// `enum class ID : std::int32_t` with those fixed numbers and its name table, found by ADL.
#define VELK_NAMED_ENUM(Name, ...)                                                             \
    enum class Name : std::int32_t { VELK_FOR_EACH(VELK_PP_ENUM_DECLARE, Name, __VA_ARGS__) }; \
    friend constexpr auto EnumEntries(Name) {                                                  \
        return std::to_array<::VelkUtil::EnumEntry<Name>>(                                     \
            {VELK_FOR_EACH(VELK_PP_ENUM_ENTRY, Name, __VA_ARGS__)});                           \
    }
