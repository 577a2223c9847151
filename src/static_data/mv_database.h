#pragma once

#include <string>

#include "static_data/database.h"

// The game's loader: the shell's two tables plus the five balance tables, whose values the
// game relies on are checked as they are parsed (TableCheck).
class MVDatabase : public App::Database {
public:
    void ParseStatic(const std::string& key, const std::string& jsonString) override;

protected:
    void Init() override;
};
