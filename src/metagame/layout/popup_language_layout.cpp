/*
 * Builds the language dialog from a table. Each row of CELLS names the objects of one language and
 * points at the popup's fields and handler for it; Build walks the table, works out a grid
 * position and has AddCell create the button, check mark and name. A tap runs the row's handler on
 * the PopupLanguage component, while OK and the X both run OnClose. Adding a language means a new
 * row here as well as a matching count in PopupLanguage.
 */
#include "metagame/layout/popup_language_layout.h"

#include "metagame/layout/option_rows.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_language.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::GameObject;
using platform::Text;
using platform::Vector2;

constexpr float CARD_HEIGHT = 620.0f;
constexpr Vector2 CONTENTS_AT{0.0f, 218.0f};
constexpr Vector2 CONTENTS_SIZE{360.0f, 40.0f};
constexpr float CONTENTS_FONT = 22.0f;
// Cells 184 wide at -94 and 94 leave 4 between the columns, and their outer edges at 186 stay
// inside the cream, which ends at 210 - 22 = 188.
constexpr float COLUMN_X = 94.0f;
constexpr float FIRST_ROW_Y = 160.0f;
// 66 of cell and 8 of gap. Five rows sit at 160, 86, 12, -62 and -136; the last ends at -169,
// above the OK pill's top at -236 + 44 = -192.
constexpr float ROW_STEP = 74.0f;
constexpr Vector2 CELL_SIZE{184.0f, 66.0f};
constexpr Vector2 MARK_AT{-68.0f, 0.0f};
constexpr Vector2 MARK_SIZE{34.0f, 34.0f};
// The name keeps clear of the mark on the left and the well's rim on the right.
constexpr Vector2 NAME_AT{16.0f, 0.0f};
// Two lines fit, for the longer names.
constexpr Vector2 NAME_SIZE{136.0f, 58.0f};
constexpr float NAME_FONT = 22.0f;
constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};
constexpr platform::Color CELL = platform::Color::FromRgb(0xE8, 0xD2, 0xA8);

// One language's row: three object names, then where its parts go in the popup and what its tap
// calls.
struct Cell {
    const char* button;
    const char* mark;
    const char* label;
    // Pointers to members rather than to objects, so the table can be constant and be applied to
    // whichever popup is being built.
    GameObject* PopupLanguage::*markField;
    Text* PopupLanguage::*labelField;
    void (PopupLanguage::*handler)();
};

// In the enumeration's order, down the left column and then the right.
constexpr Cell CELLS[] = {
    {"En", "En_On", "EN", &PopupLanguage::m_En_On, &PopupLanguage::m_EN, &PopupLanguage::OnEn},
    {"Ko", "Ko_On", "KO", &PopupLanguage::m_Ko_On, &PopupLanguage::m_KO, &PopupLanguage::OnKo},
    {"Ja", "Ja_On", "JA", &PopupLanguage::m_Ja_On, &PopupLanguage::m_JA, &PopupLanguage::OnJa},
    {"ZhSimp", "Zh_Simp_On", "ZH_SIMP", &PopupLanguage::m_Zh_Simp_On, &PopupLanguage::m_ZH_SIMP,
     &PopupLanguage::OnZhSimp},
    {"ZhTrad", "Zh_Trad_On", "ZH_TRAD", &PopupLanguage::m_Zh_Trad_On, &PopupLanguage::m_ZH_TRAD,
     &PopupLanguage::OnZhTrad},
    {"De", "De_On", "De", &PopupLanguage::m_De_On, &PopupLanguage::m_De, &PopupLanguage::OnDe},
    {"Fr", "Fr_On", "Fr", &PopupLanguage::m_Fr_On, &PopupLanguage::m_Fr, &PopupLanguage::OnFr},
    {"Es", "Es_On", "Es", &PopupLanguage::m_Es_On, &PopupLanguage::m_Es, &PopupLanguage::OnEs},
    {"Th", "Th_On", "Th", &PopupLanguage::m_Th_On, &PopupLanguage::m_Th, &PopupLanguage::OnTh},
    {"Id", "Id_On", "Id", &PopupLanguage::m_Id_On, &PopupLanguage::m_Id, &PopupLanguage::OnId},
};

// Creates one language's well and fills the two popup fields that its row points at. The well's
// image is both the button's graphic and what takes the tap, since the picture and label helpers
// turn raycasts off.
void AddCell(GameObject* card, PopupLanguage* popup, const Cell& cell, Vector2 centre) {
    GameObject* object = GameObject::CreateUI(cell.button, card);
    object->rectTransform()->SetAnchoredPosition(centre);
    object->rectTransform()->SetSizeDelta(CELL_SIZE);
    auto* well = object->AddComponent<platform::Image>();
    well->SetType(platform::Image::Type::Sliced);
    PopupLayout::SetSpriteOr(*well, "popup_inset", CELL);
    auto* button = object->AddComponent<platform::Button>();
    button->SetTargetGraphic(well);
    // The handler is copied into the closure, so the listener does not hold on to the cell
    // reference.
    button->onClick.AddListener([popup, handler = cell.handler] { (popup->*handler)(); });
    // The object is stored, not the image. The marks are built alike here, with no choice of a
    // current language.
    popup->*cell.markField =
        &PopupLayout::AddPicture(object, cell.mark, "icon_check", MARK_AT, MARK_SIZE)->gameObject();
    Text* name = PopupLayout::AddLine(object, cell.label, PopupLayout::LabelStyle::Brown, NAME_AT,
                                      NAME_SIZE, NAME_FONT);
    // Has to follow AddLine, which turns wrapping off.
    name->SetWrap(true);
    popup->*cell.labelField = name;
}

}  // namespace

PopupLanguage* PopupLanguageLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupLanguage");
    auto* popup = object->AddComponent<PopupLanguage>();
    // The same two colours as the option rows, handed over as data for the popup to apply.
    popup->m_EnableColor = OptionRows::ENABLE_COLOUR;
    popup->m_DisableColor = OptionRows::DISABLE_COLOUR;
    GameObject* card = PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Contents = PopupLayout::AddLine(card, "Contents", PopupLayout::LabelStyle::Brown,
                                             CONTENTS_AT, CONTENTS_SIZE, CONTENTS_FONT);
    // Half the languages go in each column, which needs an even count: with an odd one the last
    // cell would land on the right column's first row.
    constexpr int PER_COLUMN = PopupLanguage::LANGUAGES / 2;
    for (int i = 0; i < PopupLanguage::LANGUAGES; ++i) {
        const float x = i < PER_COLUMN ? -COLUMN_X : COLUMN_X;
        const float y = FIRST_ROW_Y - ROW_STEP * static_cast<float>(i % PER_COLUMN);
        // For i = 7 the column is the right one and the row 7 % 5 = 2, so y = 160 - 148 = 12.
        // CELLS must have at least LANGUAGES rows.
        AddCell(card, popup, CELLS[i], {x, y});
    }
    // OK closes as the X does, so the screens behind follow the new language.
    PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go,
                           {0, PopupLayout::ButtonRowY(CARD_HEIGHT)}, OK_SIZE, "Label_BtnOK",
                           popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnClose(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
