#include "static_data/mv_database.h"

#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"
#include "static_data/table_check.h"

using Statics::ServerStatic;

void MVDatabase::ParseStatic(const std::string& key, const std::string& jsonString) {
    App::Database::ParseStatic(key, jsonString);
    using namespace Server::Static;
    if (key == GameSystems::TABLE_KEY)
        ServerStatic::Parse<GameSystems>(jsonString);
    else if (key == BreadLevel::TABLE_KEY)
        ServerStatic::Parse<BreadLevel>(jsonString);
    else if (key == DailyBonus::TABLE_KEY)
        ServerStatic::Parse<DailyBonus>(jsonString);
    else if (key == PointBalance::TABLE_KEY)
        ServerStatic::Parse<PointBalance>(jsonString);
    else if (key == DailyShop::TABLE_KEY)
        ServerStatic::Parse<DailyShop>(jsonString);
    TableCheck::Run(key);
}

void MVDatabase::Init() {
    // The database URL reaches the cloud client from the command line (--cloud-url or
    // MORVALE_CLOUD_URL, else the embedded backend) when the shell first uses it, and
    // Morvale::CLOUD_URL takes the root the client found; the tables have nothing to add.
}
