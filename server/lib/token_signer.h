#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cloudserver {

// Id tokens: "v1." + base64url of {"uid", "iat", "exp"} + "." + base64url of its
// HMAC-SHA256 under the server's secret. A token is good until its expiry by the server's
// clock; nothing about it is stored.
class TokenSigner {
public:
    using Time = std::chrono::system_clock::time_point;

    explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}

    std::string Issue(const std::string& uid, Time now, std::chrono::seconds lifetime) const;
    // The token's user id; nothing when the signature does not hold or it has expired.
    std::optional<std::string> Verify(std::string_view token, Time now) const;

    // Random bytes as unpadded base64url, for refresh tokens and secrets.
    static std::string RandomToken(std::size_t bytes);
    // A fresh user id: 28 letters and digits.
    static std::string RandomUid();
    static bool ValidUid(std::string_view uid);
    static std::string Sha256Hex(std::string_view text);

private:
    std::string Sign(std::string_view text) const;

    std::string secret_;
};

}  // namespace cloudserver
