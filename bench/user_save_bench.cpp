// The player record: one Save() of a dirty record (serialise, encode, atomic write with its
// flush to disk), the same without the disk, and the load at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "player/mv_user.h"
#include "player/user_data.h"

namespace {

// A data folder of its own for the run, holding a record with some progress.
class SaveFolder {
public:
    SaveFolder() {
        platform::Log::SetEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("morvale-user-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        platform::Folders::SetPersistentDataPath(dir_.string());
        MVUser::Reset();
        MVUser::Init();
        MVUser::UserName("빵집 주인");
        for (int bread = 1; bread <= 8; ++bread) {
            MVUser::BreadCnt(bread, 10 * bread);
            MVUser::BreadLV(bread, bread);
        }
        MVUser::Save();
    }
    ~SaveFolder() {
        MVUser::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

private:
    std::filesystem::path dir_;
};

void BM_SaveDirtyRecord(benchmark::State& state) {
    SaveFolder folder;
    int coins = 0;
    for (auto _ : state) {
        MVUser::Item1(++coins);
        if (!MVUser::Save())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveDirtyRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveTextOfRecord(benchmark::State& state) {
    UserData data = UserData::CreateNew();
    data.user_name = "빵집 주인";
    for (auto _ : state) {
        ++data.item1;
        benchmark::DoNotOptimize(data.ToSaveText());
    }
}
BENCHMARK(BM_SaveTextOfRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStartUp(benchmark::State& state) {
    SaveFolder folder;
    for (auto _ : state) {
        MVUser::Reset();
        MVUser::Init();
        benchmark::DoNotOptimize(MVUser::Cash());
    }
    if (MVUser::UserName() != "빵집 주인")
        state.SkipWithError("the record did not load from the file");
}
BENCHMARK(BM_LoadAtStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace
