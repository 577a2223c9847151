#include "metagame/top_hud.h"

namespace MetaGame {

// FIXME: the coin HUD's own issue fills this in (counter text and increase effect).
void TopHud::Refresh(bool /*skipIncreaseFx*/) {}

}  // namespace MetaGame
