/*
 * Issues and checks signed id tokens, and makes the random strings, user ids and hashes that go
 * with them. Issue packs the claims as JSON, encodes them and appends an HMAC of everything before
 * the last dot; Verify recomputes that HMAC before it decodes or parses anything. The secret is
 * the sole state and is never changed here, so a token issued under one secret fails under
 * another.
 */
#include "server/lib/token_signer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace cloudserver {
namespace {

constexpr char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char ALNUM[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Moves bytes through a bit buffer and emits a character per six bits. Bits already used stay in
// the buffer until they shift off its top; the mask hides them. The single byte 0xFF gives "_w":
// 63 from its upper six bits, then 48 from the last two shifted left by four.
std::string Base64Url(const unsigned char* data, std::size_t size) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        buffer = (buffer << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += BASE64URL[(buffer >> bits) & 0x3F];
        }
    }
    if (bits > 0)
        out += BASE64URL[(buffer << (6 - bits)) & 0x3F];
    return out;
}

// Reverses Base64Url. Any character outside the alphabet, "=" included, refuses the whole text;
// the length 64 keeps the array's closing NUL from matching.
std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const char* at = std::char_traits<char>::find(BASE64URL, 64, c);
        if (at == nullptr)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - BASE64URL);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from the system");
    return bytes;
}

}  // namespace

// The 32-byte MAC becomes 43 characters.
std::string TokenSigner::Sign(std::string_view text) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
    return Base64Url(mac, length);
}

std::string TokenSigner::Issue(const std::string& uid, Time now,
                               std::chrono::seconds lifetime) const {
    const auto issued = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    const nlohmann::json claims = {
        {"uid", uid}, {"iat", issued.count()}, {"exp", (issued + lifetime).count()}};
    const std::string body = claims.dump();
    // The version prefix is part of the signed text, so it cannot be changed without breaking the
    // signature.
    const std::string head =
        "v1." + Base64Url(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    return head + "." + Sign(head);
}

std::optional<std::string> TokenSigner::Verify(std::string_view token, Time now) const {
    // The last dot separates the signature. It must lie beyond the one in "v1.", so "v1.abc",
    // whose only dot is at 2, is refused.
    const auto dot = token.rfind('.');
    if (token.substr(0, 3) != "v1." || dot == std::string_view::npos || dot < 3)
        return std::nullopt;
    const auto head = token.substr(0, dot);
    const auto expected = Sign(head);
    const auto given = token.substr(dot + 1);
    // Sizes are compared first because CRYPTO_memcmp reads the full expected length from both
    // sides; its running time does not depend on where they differ.
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    const auto body = FromBase64Url(head.substr(3));
    if (!body)
        return std::nullopt;
    // Without exceptions a parse failure yields a discarded value, which is_object then refuses.
    const auto claims = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string() ||
        !claims.contains("exp") || !claims["exp"].is_number_integer())
        return std::nullopt;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    // The expiry second itself is already too late: issued at 1000 for 60 seconds, a token passes
    // at 1059 and fails at 1060.
    if (claims["exp"].get<std::int64_t>() <= seconds.count())
        return std::nullopt;
    return claims["uid"].get<std::string>();
}

std::string TokenSigner::RandomToken(std::size_t bytes) {
    const auto random = RandomBytes(bytes);
    return Base64Url(random.data(), random.size());
}

std::string TokenSigner::RandomUid() {
    std::string uid;
    // 62 * 4 = 248: bytes from 248 up are dropped, so every character is equally likely.
    while (uid.size() < 28) {
        // About 31 of 32 bytes are usable on average, so one batch is usually enough for 28
        // characters.
        for (const unsigned char byte : RandomBytes(32)) {
            if (byte < 248 && uid.size() < 28)
                uid += ALNUM[byte % 62];
        }
    }
    return uid;
}

// Accepts 1 to 64 letters and digits, a wider range than the 28 characters RandomUid makes.
bool TokenSigner::ValidUid(std::string_view uid) {
    if (uid.empty() || uid.size() > 64)
        return false;
    for (const char c : uid) {
        if (std::char_traits<char>::find(ALNUM, 62, c) == nullptr)
            return false;
    }
    return true;
}

std::string TokenSigner::Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : digest) {
        out += HEX[byte >> 4];
        out += HEX[byte & 0x0F];
    }
    return out;
}

}  // namespace cloudserver
