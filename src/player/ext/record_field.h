#pragma once

#include <string_view>
#include <tuple>

#include "player/ext/preprocessor.h"

namespace VelkUtil {

// One public field of a plain record: its JSON member name and where it lives in the record.
// A record lists its fields once with VELK_RECORD; the record serializer (JsonRecord) and the
// static-table decoder (ExtensionMethod::DecodeTo) both walk that one list.
template <typename Class, typename Member>
struct RecordField {
    using Type = Member;
    std::string_view name;
    Member Class::*member;
};
// Written out because not every compiler deduces aggregates yet.
template <typename Class, typename Member>
RecordField(std::string_view, Member Class::*) -> RecordField<Class, Member>;

template <typename T>
concept Record = requires {
    T::RecordFields();
};

// Calls `visit(field)` for every field of T, base fields first, in declaration order.
template <Record T, typename Visitor>
constexpr void ForEachField(Visitor&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, T::RecordFields());
}

}  // namespace VelkUtil

#define VELK_PP_RECORD_FIELD(Type, field) \
    , std::make_tuple(::VelkUtil::RecordField{std::string_view(#field), &Type::field})

// Inside a record's body, after its fields: VELK_RECORD(UserData, cash, play_count, ...).
#define VELK_RECORD(Type, ...)                                                             \
    static constexpr auto RecordFields() {                                                 \
        return std::tuple_cat(std::tuple<>()                                               \
                                  VELK_FOR_EACH(VELK_PP_RECORD_FIELD, Type, __VA_ARGS__)); \
    }

// The same for a record that extends another record: the base's fields come first.
#define VELK_RECORD_DERIVED(Type, Base, ...)                                               \
    static constexpr auto RecordFields() {                                                 \
        return std::tuple_cat(Base::RecordFields()                                         \
                                  VELK_FOR_EACH(VELK_PP_RECORD_FIELD, Type, __VA_ARGS__)); \
    }
