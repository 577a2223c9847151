/*
 * Shows one bread's picture and shares it as a file. The opener shows the popup and then calls
 * SetImage, which keeps the bread in _bread; OnRight later reads that same field to find the PNG
 * to write, so the picture on screen and the shared one are of the same bread. The file goes to
 * SharePath first, and the share is asked for only once the write has succeeded.
 */
#include "metagame/popup_collect_bread.h"

#include <fmt/format.h>

#include "app/app_common.h"
#include "metagame/bread_progress.h"
#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {
namespace {

using VelkUtil::ExtensionMethod;

// The eight bytes every PNG file starts with.
constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// The shipped picture, or the bread's sprite while the picture is missing.
platform::SpritePtr PictureOf(InGame::EBread bread) {
    if (auto picture = platform::SpriteLibrary::LoadTexture(PopupCollectBread::TexturePath(bread)))
        return picture;
    // The 0 is part of the text, not padding: bread 3 gives "char_03_base".
    return platform::SpriteLibrary::Get(fmt::format("char_0{}_base", static_cast<int>(bread)));
}

}  // namespace

std::string PopupCollectBread::TexturePath(InGame::EBread bread) {
    return fmt::format("texture/char_0{}", static_cast<int>(bread));
}

std::string PopupCollectBread::SharePath() {
    return App::AppCommon::SharePicturePath();
}

void PopupCollectBread::OnEnable() {
    if (m_Title != nullptr)
        m_Title->SetText(ExtensionMethod::LocaleUpper(KEY_TITLE));
    if (m_Label_BtnLeft != nullptr)
        m_Label_BtnLeft->SetText(ExtensionMethod::Locale(KEY_CLOSE));
    if (m_Label_BtnRight != nullptr)
        m_Label_BtnRight->SetText(ExtensionMethod::Locale(KEY_SHARE));
}

void PopupCollectBread::SetImage(InGame::EBread bread) {
    _bread = bread;
    // Breads count from 1 and the slots from 0, so bread 3 enables slot 2. A number outside 1 to 8
    // matches no slot and leaves the pictures switched off.
    const int shown = static_cast<int>(bread) - 1;
    for (int idx = 0; idx < BREADS; ++idx) {
        if (platform::Image* image = m_UnlockBread[static_cast<size_t>(idx)])
            image->SetEnabled(idx == shown);
    }
    if (shown >= 0 && shown < BREADS) {
        platform::Image* image = m_UnlockBread[static_cast<size_t>(shown)];
        // A sprite already on the Image is kept, so the lookup runs just for a slot that is still
        // empty.
        if (image != nullptr && image->sprite() == nullptr)
            image->SetSprite(PictureOf(bread));
    }
    if (m_Contents != nullptr)
        m_Contents->SetText(ExtensionMethod::Locale(BreadProgress::NameKey(shown)));
}

void PopupCollectBread::OnLeft() {
    PopupConfirm::OnLeft();
    // The inherited OnLeft plays the sound and runs event_left but does not close by itself.
    OnClose();
}

void PopupCollectBread::OnRight() {
    PopupConfirm::OnRight();
    // event_right has run by now even if no picture can be written; a failure here stops just the
    // share.
    if (!WriteSharePicture())
        return;
    if (App::AppCommon* app = App::AppCommon::instance())
        app->ShareNativeWithFile(SharePath());
}

void PopupCollectBread::OnClose() {
    PopupConfirm::OnClose();
}

// The pictures ship as PNG, so the file's bytes are the encoding the share wants.
bool PopupCollectBread::WriteSharePicture() const {
    const std::string resource = TexturePath(_bread);
    const auto file = platform::Resources::FindFile(resource, {".png"});
    const auto bytes = file ? platform::AtomicFile::Read(*file) : std::nullopt;
    // The content decides, not the file name: a ".png" file with other leading bytes is refused,
    // and a file that was not found leaves bytes empty and ends here too.
    if (!bytes || !bytes->starts_with(PNG_SIGNATURE)) {
        platform::Log::Warning(fmt::format("No PNG picture {} to share", resource));
        return false;
    }
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    return platform::AtomicFile::Write(SharePath(), *bytes);
}

}  // namespace MetaGame
