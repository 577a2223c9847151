#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/ext/json_record.h"

namespace VelkUtil {

// Carries an array of records through the record serializer, which handles objects only.
template <typename T>
class JsonConverter {
public:
    std::vector<T> array;
    VELK_RECORD(JsonConverter, array)

    // The bare array text "[{...},{...}]", each element an object of T's fields in order;
    // the same text as the wrapped {"array":[...]} without its first 9 and its last character.
    static std::string ToJson(const std::vector<T>& list) { return JsonRecord::ToJson(list); }

    // Fails when `json` is not JSON or not an array. Elements are read as JsonRecord reads
    // records; an element that is not an object gives a default T.
    static std::optional<std::vector<T>> ToArray(std::string_view json) {
        return JsonRecord::FromJson<std::vector<T>>(json);
    }
};

}  // namespace VelkUtil
