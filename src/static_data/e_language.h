#pragma once

#include <cstdint>

namespace App {

// The text languages. The numbers are stored in preferences ("AppCommon.Language"), so they
// never change. The shell exposes it as AppCommon::ELanguage.
enum class ELanguage : std::int32_t {
    None = 0,
    En = 1,
    Ko = 2,
    Ja = 3,
    Zh_Simp = 4,
    Zh_Trad = 5,
    De = 6,
    Fr = 7,
    Es = 8,
    Th = 9,
    Id = 10,
};

}  // namespace App
