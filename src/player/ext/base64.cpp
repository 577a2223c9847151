/*
 * Encodes bytes as Base64 text and decodes such text strictly. Encode takes three bytes at a time
 * and pads what is left. Decode looks each character up in a table built at compile time from the
 * same alphabet, gathers groups of four and gives up at the first violation. Both are stateless,
 * and empty input gives empty output, not a failure.
 */
#include "player/ext/base64.h"

#include <array>

namespace VelkUtil {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The markers are negative so that they cannot collide with the alphabet positions 0 to 63 in the
// same table.
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPad = -2;
constexpr std::int8_t kSpace = -3;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    table['='] = kPad;
    for (char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        table[static_cast<std::uint8_t>(c)] = kSpace;
    return table;
}

constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes from the top: "Man" is 0x4D616E,
        // which gives 19, 22, 5, 46 and so "TWFu".
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills 8 of the 12 bits that two characters carry, and the low four stay zero,
        // as Decode demands: "M" becomes "TQ==".
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::array<std::uint32_t, 4> quad{};
    size_t filled = 0;
    size_t padding = 0;
    bool ended = false;  // a padded group closes the text
    for (char c : text) {
        // The cast matters where char is signed: a byte above 127 would otherwise give a negative
        // index.
        const std::int8_t code = kDecode[static_cast<std::uint8_t>(c)];
        if (code == kSpace)
            continue;
        // White space is skipped before this test, so a line break after the padding passes while
        // any other character there fails.
        if (code == kInvalid || ended)
            return std::nullopt;
        if (code == kPad) {
            // "=" only in the last two places of a group: "xx==" or "xxx=".
            if (filled < 2)
                return std::nullopt;
            ++padding;
            quad[filled++] = 0;
        } else {
            if (padding > 0)
                return std::nullopt;
            quad[filled++] = static_cast<std::uint32_t>(code);
        }
        if (filled < 4)
            continue;
        const std::uint32_t group = (quad[0] << 18) | (quad[1] << 12) | (quad[2] << 6) | quad[3];
        // Bits that the padding drops must be zero, or two texts would decode alike.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
            return std::nullopt;
        // Each "=" drops one byte: "TQ==" gives the group 0x4D0000 with padding 2, so only 0x4D is
        // written. "TR==" gives 0x4D1000 and has already been refused above.
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(group));
        filled = 0;
        ended = padding > 0;
    }
    // One to three characters left over mean that the last group was cut short.
    if (filled != 0)
        return std::nullopt;
    return out;
}

}  // namespace VelkUtil
