#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// How one asynchronous cloud operation ended, as the backend SDK reports a finished task:
// ran to completion, failed with its errors, or was cancelled (the client shut down).
struct CloudTask {
    enum class Status { Running, Completed, Faulted, Canceled };
    // The sign-in errors that carry a code of their own.
    enum class AuthError {
        NetworkRequestFailed,
        TooManyRequests,
        InvalidUserToken,
        UserNotFound,
        InvalidApiKey,
        Failure,
    };
    struct Error {
        std::string message;
        std::optional<AuthError> authCode;
    };

    Status status = Status::Running;
    std::vector<Error> errors;

    bool completed() const { return status == Status::Completed; }
    static const char* AuthErrorName(AuthError code);
    static CloudTask Completed() { return {Status::Completed, {}}; }
    static CloudTask Faulted(std::string message, std::optional<AuthError> code = std::nullopt) {
        return {Status::Faulted, {{std::move(message), code}}};
    }
    static CloudTask Canceled() { return {Status::Canceled, {}}; }
};

}  // namespace platform
