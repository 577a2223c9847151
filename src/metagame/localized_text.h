#pragma once

#include <string>

#include "platform/core/component.h"

namespace MetaGame {

// A fixed caption of a screen (a button's word) in the current language: the label on the
// same object takes the text of `key` whenever its object is shown.
class LocalizedText : public platform::Component {
public:
    std::string key;
    bool upperCase = false;

    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

}  // namespace MetaGame
