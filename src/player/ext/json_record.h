#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "player/ext/record_field.h"

namespace VelkUtil {

// The record serializer: a record (VELK_RECORD) becomes a compact JSON object of its fields
// in declaration order, and is read back by member name. Reading is lenient member by
// member: a missing member, or one whose JSON type does not fit the field, leaves the field
// as the record was constructed; unknown members are ignored. Only text that is not JSON at
// all, or whose root is not the expected object or array, fails.
class JsonRecord {
public:
    template <typename T>
    static std::string ToJson(const T& value) {
        return Dump(ToValue(value));
    }

    template <typename T>
    static std::optional<T> FromJson(std::string_view json) {
        const auto node = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
        if (!RootFits<T>(node))
            return std::nullopt;
        T value{};
        FromValue(node, value);
        return value;
    }

    template <typename T>
    static nlohmann::ordered_json ToValue(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (std::is_integral_v<T>) {
            return value;
        } else if constexpr (std::is_same_v<T, float>) {
            return FloatNumber(value);
        } else if constexpr (std::is_same_v<T, double>) {
            return value;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return value;
        } else if constexpr (IsVector<T>::value) {
            auto array = nlohmann::ordered_json::array();
            for (const auto& element : value)
                array.push_back(ToValue(static_cast<const typename T::value_type&>(element)));
            return array;
        } else if constexpr (Record<T>) {
            auto object = nlohmann::ordered_json::object();
            ForEachField<T>([&](const auto& field) {
                object[std::string(field.name)] = ToValue(value.*(field.member));
            });
            return object;
        } else {
            static_assert(sizeof(T) == 0, "the record serializer has no form for this type");
        }
    }

    template <typename Json, typename T>
    static void FromValue(const Json& node, T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (node.is_boolean())
                value = node.template get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> number{};
            if (ReadIntegral(node, number))
                value = static_cast<T>(number);
        } else if constexpr (std::is_integral_v<T>) {
            ReadIntegral(node, value);
        } else if constexpr (std::is_floating_point_v<T>) {
            ReadFloating(node, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (node.is_string())
                value = node.template get<std::string>();
        } else if constexpr (IsVector<T>::value) {
            if (!node.is_array())
                return;
            value.clear();
            for (const auto& item : node) {
                typename T::value_type element{};
                FromValue(item, element);
                value.push_back(std::move(element));
            }
        } else if constexpr (Record<T>) {
            if (!node.is_object())
                return;
            ForEachField<T>([&](const auto& field) {
                if (auto it = node.find(std::string(field.name)); it != node.end())
                    FromValue(*it, value.*(field.member));
            });
        } else {
            static_assert(sizeof(T) == 0, "the record serializer has no form for this type");
        }
    }

    // Compact, UTF-8 kept as it is; invalid UTF-8 in a text becomes U+FFFD instead of failing.
    static std::string Dump(const nlohmann::ordered_json& node);

private:
    template <typename T>
    struct IsVector : std::false_type {};
    template <typename E, typename A>
    struct IsVector<std::vector<E, A>> : std::true_type {};

    template <typename T>
    static bool RootFits(const nlohmann::json& node) {
        if constexpr (IsVector<T>::value)
            return node.is_array();
        else if constexpr (Record<T>)
            return node.is_object();
        else
            return !node.is_discarded() && !node.is_null();
    }

    template <typename Json, typename I>
    static bool ReadIntegral(const Json& node, I& value) {
        if (node.is_number_unsigned()) {
            const auto number = node.template get<std::uint64_t>();
            if (!std::in_range<I>(number))
                return false;
            value = static_cast<I>(number);
            return true;
        }
        if (node.is_number_integer()) {
            const auto number = node.template get<std::int64_t>();
            if (!std::in_range<I>(number))
                return false;
            value = static_cast<I>(number);
            return true;
        }
        return false;
    }

    template <typename Json, typename F>
    static void ReadFloating(const Json& node, F& value) {
        if (!node.is_number())
            return;
        const auto number = node.template get<double>();
        if (number >= -std::numeric_limits<F>::max() && number <= std::numeric_limits<F>::max())
            value = static_cast<F>(number);
    }

    // The shortest text that reads back as the same float, so 0.35f is written as 0.35.
    static nlohmann::ordered_json FloatNumber(float value);
};

}  // namespace VelkUtil
