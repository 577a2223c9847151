#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "player/ext/extension_method.h"
#include "player/ext/json_read.h"
#include "static_data/static_data.h"

namespace Statics {

// The registry of static tables: one id map per row class, rows in file order. It owns the
// rows for the whole process; lookups share them, so a row stays valid for whoever holds it
// even after its table has been parsed again.
class ServerStatic {
public:
    // Set by the loader once loading has completed.
    static inline bool initialized = false;

    // Replaces table T with the rows of `jsonString` (a JSON array of objects). Text whose
    // root is not an array logs "!!!" and leaves the table as it was. Rows whose id is not
    // above 0 are decoded but never filed; of two rows with one id the first is kept.
    template <typename T>
    static void Parse(std::string_view jsonString) {
        static_assert(std::is_base_of_v<StaticData, T>);
        const auto root = nlohmann::json::parse(jsonString, nullptr, /*allow_exceptions=*/false);
        if (!root.is_array()) {
            LogNotArray();
            return;
        }
        auto& table = TableOf<T>();
        table.ids.clear();
        table.rows.clear();
        for (const auto& element : root) {
            if (!element.is_object())
                continue;
            const auto found = element.find("id");
            const int id = found != element.end() ? VelkUtil::JsonRead::AsInt(*found) : 0;
            auto record = std::make_shared<T>();
            if (id > 0) {
                if (!table.rows.try_emplace(id, record).second) {
                    LogDuplicateId(TableName<T>(), id);
                    continue;
                }
                table.ids.push_back(id);
            }
            VelkUtil::ExtensionMethod::DecodeTo(element, *record);
            record->ParseJson();
        }
    }

    // The row of table T filed under `key`; null when there is none.
    template <typename T>
    static std::shared_ptr<T> Get(int key) {
        const auto* table = FindTable<T>();
        if (table == nullptr)
            return nullptr;
        const auto it = table->rows.find(key);
        return it != table->rows.end() ? it->second : nullptr;
    }

    // Takes the row filed under `key` out of table T; the loader's checks drop a row they
    // cannot mend. Lookups built before keep what they hold.
    template <typename T>
    static void Remove(int key) {
        auto& table = TableOf<T>();
        if (table.rows.erase(key) > 0)
            std::erase(table.ids, key);
    }

    // The ids of table T in file order; empty when it was never parsed.
    template <typename T>
    static std::vector<int> GetKeys() {
        const auto* table = FindTable<T>();
        return table != nullptr ? table->ids : std::vector<int>();
    }

    // Back to the state of a fresh process: no tables, not initialized, and every lazily
    // built lookup map is dropped at its next use. Tests and the automation driver use it.
    static void Reset();
    // Changes at every Reset; lookup maps built under another generation are stale.
    static std::uint64_t Generation();

private:
    struct TableBase {
        virtual ~TableBase() = default;
    };
    template <typename T>
    struct Table : TableBase {
        std::vector<int> ids;
        std::unordered_map<int, std::shared_ptr<T>> rows;
    };

    static std::unordered_map<std::type_index, std::unique_ptr<TableBase>>& ObjectSet();
    static void LogNotArray();
    static void LogDuplicateId(std::string_view table, int id);

    template <typename T>
    static const Table<T>* FindTable() {
        auto& set = ObjectSet();
        const auto it = set.find(std::type_index(typeid(T)));
        return it != set.end() ? static_cast<const Table<T>*>(it->second.get()) : nullptr;
    }

    template <typename T>
    static Table<T>& TableOf() {
        auto& slot = ObjectSet()[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<Table<T>>();
        return static_cast<Table<T>&>(*slot);
    }

    template <typename T>
    static std::string_view TableName() {
        if constexpr (requires { T::TABLE_KEY; })
            return T::TABLE_KEY;
        else
            return typeid(T).name();
    }
};

}  // namespace Statics
