/*
 * Carries out each share through Clipboard and UrlHandler, then records it together with whether
 * the clipboard took the text. The records live in one deque, which drops its oldest entry beyond
 * SHARES_KEPT and which the getters and Reset use too.
 */
#include "platform/services/share_sheet.h"

#include "platform/core/reset_registry.h"
#include "platform/services/clipboard.h"
#include "platform/services/url_handler.h"

namespace platform {
namespace {

std::deque<ShareSheet::Share>& Store() {
    static std::deque<ShareSheet::Share> shares;
    return shares;
}

void Record(ShareSheet::Share share) {
    auto& shares = Store();
    shares.push_back(std::move(share));
    while (shares.size() > ShareSheet::SHARES_KEPT)
        shares.pop_front();
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "ShareSheet", &ShareSheet::Reset);

}  // namespace

void ShareSheet::ShareText(const std::string& text, const std::string& target) {
    const bool copied = Clipboard::SetText(text);
    Record({"text", text, "", target, copied});
}

// The copied flag covers only the path on the clipboard. Whether the folder opened is not recorded
// here, but UrlHandler keeps its own request for it.
void ShareSheet::ShareFile(const std::string& title, const std::string& path,
                           const std::string& target) {
    const bool copied = Clipboard::SetText(path);
    UrlHandler::Open(UrlHandler::DataFolderUrl());
    Record({"file", title, path, target, copied});
}

// Returns the live deque, so later shares and Reset change what the caller sees.
const std::deque<ShareSheet::Share>& ShareSheet::Shares() {
    return Store();
}

nlohmann::json ShareSheet::ToJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const Share& share : Store()) {
        out.push_back({{"kind", share.kind},
                       {"text", share.text},
                       {"path", share.path},
                       {"target", share.target},
                       {"copied", share.copied}});
    }
    return out;
}

void ShareSheet::Reset() {
    Store().clear();
}

}  // namespace platform
