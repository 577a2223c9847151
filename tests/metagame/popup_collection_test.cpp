/*
 * These tests drive the bread collection popup and the picture dialog it opens, with the fixture
 * recording callback names in one list so that their order can be checked. A player record decides
 * which breads are open. Sharing an open bread puts the picture dialog on top of the collection,
 * and sharing a dimmed one leaves the stack alone. The last test swaps the global resource root
 * for a temporary folder, so that a real picture, a wrong file and a missing file can be tried,
 * and puts the old root back at the end.
 */
#include "metagame/popup_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bread_test_support.h"
#include "metagame/popup_collect_bread.h"
#include "platform/core/atomic_file.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/temp_folder.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct CollectionTest : bread_test::BreadFixture {
    // Both callbacks write into the same list, so a test sees their order as well as how often
    // they ran.
    PopupCollection* Open() {
        auto* collection = PopupManager::ShowPopup<PopupCollection>();
        collection->event_ok = [this] { calls.push_back("ok"); };
        collection->event_close = [this] { calls.push_back("close"); };
        return collection;
    }
    static bool Dimmed(const PopupCollection* c, int idx) {
        return c->m_DimmedObj[static_cast<size_t>(idx)]->activeSelf();
    }
    // Returns the index of the enabled picture, or -1 when none is enabled. The scan goes on after
    // a hit so that a second enabled picture fails the test instead of being hidden by the first.
    static int ShownPicture(const PopupCollectBread* picture) {
        int shown = -1;
        for (int idx = 0; idx < PopupCollectBread::BREADS; ++idx) {
            if (picture->m_UnlockBread[static_cast<size_t>(idx)]->enabled()) {
                EXPECT_EQ(shown, -1) << "two pictures shown";
                shown = idx;
            }
        }
        return shown;
    }

    Names calls;
};

// A bread opens once the player has held a card of it or raised it; the others stay dimmed
// and their frames open nothing.
TEST_F(CollectionTest, BreadsOpenOnceTheirCardsHaveBeenHeld) {
    // MVUser counts breads from 1 while the popup's arrays count from 0, so bread 2 is index 1 and
    // bread 5 is index 4.
    MVUser::BreadCnt(2, 3);  // bread index 1 holds cards
    MVUser::BreadLV(5, 2);   // bread index 4 was raised and spent its cards
    PopupCollection* collection = Open();
    EXPECT_EQ(Text(collection->m_Title), "COLLECTION");
    EXPECT_EQ(Text(collection->m_Contents), En("UI_COLLECTION_HINT"));
    for (int idx = 0; idx < PopupCollection::BREADS; ++idx) {
        SCOPED_TRACE("bread " + std::to_string(idx));
        const bool open = idx == 1 || idx == 4;
        EXPECT_EQ(Dimmed(collection, idx), !open);
        EXPECT_EQ(collection->m_UnlcokObj[static_cast<size_t>(idx)]->activeSelf(), open);
    }
    EXPECT_EQ(Text(collection->m_Names[1]), "Cornet & Co.");

    // OnShare takes the number counted from 1: 1 means index 0, which is dimmed here, and 5 means
    // index 4, shown as Bread_05.
    collection->OnShare(1);
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupCollection"}) << "bread 1 is dimmed";
    collection->OnShare(5);
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupCollection", "PopupCollectBread"}));
    auto* picture = PopupManager::GetPopup<PopupCollectBread>();
    EXPECT_EQ(ShownPicture(picture), 4);
    EXPECT_EQ(picture->_bread, InGame::EBread::Bread_05);
    EXPECT_EQ(Text(picture->m_Contents), "Melon Munch Cookie");
    EXPECT_EQ(Text(picture->m_Label_BtnRight), En("UI_SHARE"));
}

TEST_F(CollectionTest, OkRunsBothCallbacksOnceAndCloses) {
    PopupCollection* collection = Open();
    collection->OnOk();
    EXPECT_EQ(calls, (Names{"ok", "close"}));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    // The popup leaves the stack at once, but its object is checked for being inactive only after
    // CloseAll.
    CloseAll();
    EXPECT_FALSE(collection->gameObject().activeSelf());
}

// Its left button is the confirmation's left (its callback) and then a close; its right
// button writes the picture to share.png, shares it and leaves the dialog open.
TEST_F(CollectionTest, ThePictureDialogClosesOnTheLeftAndSharesOnTheRight) {
    platform::testing::TempFolder resources("bread-resources");
    fs::create_directories(resources.path() / "texture");
    // The first 8 bytes are the PNG signature, and plain text follows. The dialog shares this
    // file, so the signature is enough and the image need not decode.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture of bread 3";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the dialog reads it. Binary mode keeps the \r\n in the signature unchanged on every
    // platform.
    std::ofstream(resources.path() / "texture" / "char_03.png", std::ios::binary) << png;
    std::ofstream(resources.path() / "texture" / "char_04.png", std::ios::binary) << "GIF89a";
    const std::string shipped = platform::Resources::Root();
    platform::Resources::SetRoot(resources.path().string());

    auto* picture = PopupManager::ShowPopup<PopupCollectBread>();
    picture->event_left = [this] { calls.push_back("left"); };
    picture->event_right = [this] { calls.push_back("right"); };
    picture->event_close = [this] { calls.push_back("close"); };
    const struct {
        InGame::EBread bread;
        bool written;
    } cases[] = {{InGame::EBread::Bread_03, true},
                 {InGame::EBread::Bread_04, false},   // not a PNG
                 {InGame::EBread::Bread_07, false}};  // no picture
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bread));
        // Removes the picture left by the case before; otherwise the file written for Bread_03
        // would make the two failing cases look as if they had written one.
        fs::remove(PopupCollectBread::SharePath());
        picture->SetImage(c.bread);
        // Set anew before each press, because a button's callback is cleared once it has run. The
        // three "right" entries expected below show that it runs even when no picture could be
        // written.
        picture->event_right = [this] { calls.push_back("right"); };
        const size_t shares = platform::ShareSheet::Shares().size();
        picture->OnRight();
        EXPECT_EQ(fs::exists(PopupCollectBread::SharePath()), c.written);
        EXPECT_EQ(platform::ShareSheet::Shares().size(), shares + (c.written ? 1 : 0))
            << "only a written picture is shared";
        if (c.written) {
            EXPECT_EQ(platform::AtomicFile::Read(PopupCollectBread::SharePath()), png);
            EXPECT_EQ(platform::ShareSheet::Shares().back().kind, "file");
            EXPECT_EQ(platform::ShareSheet::Shares().back().path, PopupCollectBread::SharePath());
        }
    }
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupCollectBread"});
    picture->OnLeft();
    EXPECT_EQ(calls, (Names{"right", "right", "right", "left", "close"}));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    // The root is global and would otherwise point later tests at a deleted folder. The checks
    // above are EXPECTs, which do not leave the test early, so a failed one still reaches this
    // line.
    platform::Resources::SetRoot(shipped);
}

}  // namespace
}  // namespace MetaGame
