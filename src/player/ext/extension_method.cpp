/*
 * Holds the text, number and shuffle helpers that are not templates. Number reading goes through
 * DecimalText and the Base64 pair through Base64, with a UTF-8 to UTF-16 step on the text side.
 * Bad input gives a neutral result, such as 0, a kept brace or nullopt, instead of an exception.
 */
#include "player/ext/extension_method.h"

#include <utf8.h>

#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "player/ext/base64.h"
#include "player/ext/decimal_text.h"

namespace VelkUtil {

bool ExtensionMethod::IsNullOrEmpty(std::string_view str) {
    return str.empty() || str == "null";
}

bool ExtensionMethod::IsNullOrEmpty(const char* str) {
    // The null test must come first, since building a string_view from a null pointer is
    // undefined.
    return str == nullptr || IsNullOrEmpty(std::string_view(str));
}

std::int32_t ExtensionMethod::IntValue(std::string_view o) {
    return DecimalText::ParseInt32(o).value_or(0);
}

std::int32_t ExtensionMethod::IntValue(const char* o) {
    return o == nullptr ? 0 : IntValue(std::string_view(o));
}

std::string ExtensionMethod::Fill(std::string_view pattern,
                                  std::initializer_list<std::string> values) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        // When no "}" follows, or the braces are empty, the "{" falls through to the plain copy
        // below.
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close != std::string_view::npos && close > i + 1) {
            const auto index = DecimalText::ParseInt32(pattern.substr(i + 1, close - i - 1));
            // The first character must be a digit because ParseInt32 alone would also take "{+0}"
            // or "{ 0}". An index with no value leaves the placeholder in the text.
            if (index && *index >= 0 && static_cast<size_t>(*index) < values.size() &&
                pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
                // The value goes straight to the output and is not scanned again, so a value that
                // contains "{1}" stays as it is.
                out += *(values.begin() + *index);
                i = close + 1;
                continue;
            }
        }
        // Only one character is copied before looking again, so in "{{0}}" the first brace is kept
        // and the inner "{0}" is still replaced.
        out += pattern[i++];
    }
    return out;
}

std::string ExtensionMethod::EncodeToBase64(std::string_view txt) {
    std::string valid;
    // This has to come before utf8to16, which throws on invalid UTF-8.
    utf8::replace_invalid(txt.begin(), txt.end(), std::back_inserter(valid));
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // Low byte first: "a" (0x0061) gives 0x61, 0x00. DecodeFromBase64 joins the pairs in the
        // same order.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return Base64::Encode(bytes);
}

std::optional<std::string> ExtensionMethod::DecodeFromBase64(std::string_view base64) {
    const auto bytes = Base64::Decode(base64);
    // The even count is also what keeps the i + 1 index in the loop below within the bytes.
    if (!bytes || bytes->size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes->size() / 2);
    for (size_t i = 0; i < bytes->size(); i += 2)
        units.push_back(static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8)));
    std::string text;
    try {
        // This conversion throws on an unpaired surrogate, which the catch turns into nullopt.
        utf8::utf16to8(units.begin(), units.end(), std::back_inserter(text));
    } catch (const utf8::exception&) {
        return std::nullopt;
    }
    return text;
}

void ExtensionMethod::ShuffleIntArray(const platform::Component* /*mono*/,
                                      std::span<std::int32_t> list) {
    const size_t n = list.size();
    if (n < 2)
        return;
    // The draw from 1 to n - 1 can only give 1 here, so a third element stays where it is.
    if (n < 4) {
        std::swap(list[0], list[1]);
        return;
    }
    // Rounds down: with 5 elements half is 2, the swaps pair indexes 0 and 1 with 2 and 3, and the
    // last element keeps its place.
    const size_t half = n / 2;
    for (int pass = 0; pass < 5; ++pass) {
        for (size_t j = 0; j < half; ++j) {
            const auto k = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(half)));
            std::swap(list[j], list[half + k]);
        }
    }
}

void ExtensionMethod::LogNotJsonClass() {
    platform::Log::Info("Not JsonClass!!!");
}

}  // namespace VelkUtil
