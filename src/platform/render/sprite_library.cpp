/*
 * Turns names and resource paths into sprites, and sprite ids into textures at the density the
 * renderer wants. A lookup goes through Cached, which records size and borders and leaves an Entry
 * in `pixels_`; Pixels later finds that entry by id. However a decode is started (at once, in a
 * batch or ahead), Plan picks the file, LoadSurface reads it, on a worker thread if need be, and
 * Finish uploads it. Finish, the maps and the batch have no lock, so they belong to the thread
 * that draws; only the Prefetcher's queue is shared between threads.
 */
#include "platform/render/sprite_library.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/core/side_by_side.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

struct PixelSize {
    int width = 0, height = 0;
};

// A PNG's size from its header, without decoding it: the signature, then the IHDR chunk
// with the width and height as big-endian words.
std::optional<PixelSize> PngSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of "IHDR", then
    // width at 16 and height at 20.
    unsigned char header[24];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || !std::equal(SIGNATURE, SIGNATURE + 8, header) ||
        !std::equal(header + 12, header + 16, "IHDR"))
        return std::nullopt;
    // The bytes 00 00 01 02 give 1 * 256 + 2 = 258. The casts keep the top byte's shift out of
    // signed arithmetic.
    auto word = [&](int at) {
        return static_cast<int>(static_cast<std::uint32_t>(header[at]) << 24 |
                                static_cast<std::uint32_t>(header[at + 1]) << 16 |
                                static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3]);
    };
    // A word with its top bit set turns negative as an int, so this rejects oversized values as
    // well as zero.
    PixelSize size{word(16), word(20)};
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

// "sprite/bread.png" at density 2 is "sprite/bread@2x.png".
std::string DenseFile(const std::string& file, int density) {
    if (density <= 1)
        return file;
    // Without a dot the suffix goes at the end: "bread" at density 3 gives "bread@3x".
    const auto dot = file.rfind('.');
    const auto stem = dot == std::string::npos ? file.size() : dot;
    return file.substr(0, stem) + fmt::format("@{}x", density) + file.substr(stem);
}

// Decoded and converted to the output's format here, so the main thread only uploads it.
// A thread SDL did not start must free SDL's per-thread error message itself
// (SDL_TLSCleanup), or it outlives the thread.
SDL_Surface* LoadSurface(const std::string& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) {
        if (loaded == nullptr)
            error = IMG_GetError();
        return loaded;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // The loaded surface is released whether or not the conversion worked; the caller owns just
    // the one returned.
    SDL_FreeSurface(loaded);
    if (argb == nullptr)
        error = SDL_GetError();
    return argb;
}

// More threads than this gain nothing on the few large pictures a screen holds.
constexpr unsigned MAX_DECODERS = 8;
// Decoding ahead runs beside the main thread's own work, so it takes fewer.
constexpr int MAX_PREFETCHERS = 4;

// The variable exists for its initialiser, which registers Clear while the program starts.
[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "SpriteLibrary", &SpriteLibrary::Clear);

}  // namespace

// Decodes ahead on up to MAX_PREFETCHERS threads of its own, which end when the queue is
// empty; a job queued later starts one again.
struct SpriteLibrary::Prefetcher {
    struct Worker {
        std::thread thread;
        bool done = false;  // under `mutex`; then it only has to be joined
    };
    // Guards the queue, the worker list and `running`. A worker sees the queue empty and lowers
    // `running` under one lock, so a job pushed while `running` is above zero is always picked up.
    std::mutex mutex;
    std::deque<std::pair<Job, std::promise<Job>>> queue;
    // A list, because each thread keeps a reference to its own Worker, which must not move when
    // others are added or erased.
    std::list<Worker> workers;
    int running = 0;

    // Workers stop only at an empty queue, so this waits until all that was queued is decoded.
    ~Prefetcher() {
        for (Worker& worker : workers)
            worker.thread.join();
    }

    std::future<Job> Push(Job job) {
        std::promise<Job> promise;
        std::future<Job> future = promise.get_future();
        std::lock_guard lock(mutex);
        // Joins workers that have ended. `done` is set as their last act under the lock, so
        // joining while holding it cannot deadlock.
        std::erase_if(workers, [](Worker& worker) {
            if (worker.done)
                worker.thread.join();
            return worker.done;
        });
        queue.emplace_back(std::move(job), std::move(promise));
        if (running >= MAX_PREFETCHERS)
            return future;
        try {
            Worker& worker = workers.emplace_back();
            // The new thread blocks on `mutex` until Push returns, so `worker.thread` is assigned
            // before anyone can see `done`.
            worker.thread = std::thread([this, &worker] { Work(worker); });
            ++running;
        } catch (const std::system_error&) {
            // The thread never started, so its record goes and `running` was not raised. Other
            // workers will take the job if there are any; with none, its future would never be
            // fulfilled, hence RunHere.
            workers.pop_back();
            if (running == 0)
                RunHere();
        }
        return future;
    }

    void Work(Worker& self) {
        for (;;) {
            std::pair<Job, std::promise<Job>> item;
            {
                std::lock_guard lock(mutex);
                if (queue.empty()) {
                    self.done = true;
                    --running;
                    break;
                }
                item = std::move(queue.front());
                queue.pop_front();
            }
            // Decoding happens outside the lock, so pushes and the other workers carry on
            // meanwhile.
            item.first.surface = LoadSurface(item.first.file, item.first.error);
            item.second.set_value(std::move(item.first));
        }
        SDL_TLSCleanup();
    }

    // Without a thread, under the lock: what is queued is decoded on the caller's.
    void RunHere() {
        for (auto& [job, promise] : queue) {
            job.surface = LoadSurface(job.file, job.error);
            promise.set_value(std::move(job));
        }
        queue.clear();
    }
};

std::uint64_t Sprite::NewId() {
    // Atomic, so that concurrent callers get different ids. Counting starts at 1, which leaves a
    // Job's default id of 0 matching no sprite.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

SpriteLibrary::SpriteLibrary(Renderer& renderer) : renderer_(renderer) {}

SpriteLibrary::~SpriteLibrary() = default;

SpritePtr SpriteLibrary::Get(std::string_view name) {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) {
        Log::Warning(fmt::format("No sprite : sprite/{} (no renderer)", name));
        return nullptr;
    }
    return renderer->sprites().Find(name);
}

SpritePtr SpriteLibrary::LoadTexture(std::string_view path) {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) {
        Log::Warning(fmt::format("No sprite : {} (no renderer)", path));
        return nullptr;
    }
    return renderer->sprites().FindTexture(path);
}

void SpriteLibrary::Clear() {
    if (Renderer* renderer = Renderer::Current())
        renderer->sprites().Forget();
}

SpritePtr SpriteLibrary::Find(std::string_view name) {
    std::string path = "sprite/" + std::string(name);
    return Cached(path, path, name, MAX_DENSITY);
}

SpritePtr SpriteLibrary::FindTexture(std::string_view path) {
    // The prefix keeps these apart from Find's keys: "sprite/bread" asked for both ways gives two
    // sprites, and this one never looks for denser files.
    std::string key = "texture:" + std::string(path);
    return Cached(key, std::string(path), path, 1);
}

// A 64x32 texture at 2 pixels per unit makes a sprite of 32x16 units. The entry has no file, so it
// is never decoded again, and a null texture leaves a sprite of no pixels. Adopted sprites are not
// in `sprites_`, so Find does not return them.
SpritePtr SpriteLibrary::Adopt(std::string name, std::shared_ptr<Texture> texture,
                               float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    Entry entry;
    if (texture != nullptr) {
        sprite->unitSize =
            Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())} /
            pixelsPerUnit;
        entry.density = entry.maxDensity;
    }
    entry.texture = std::move(texture);
    entry.failed = entry.texture == nullptr;
    pixels_[sprite->id] = std::move(entry);
    return sprite;
}

const Texture* SpriteLibrary::Pixels(const Sprite& sprite) {
    auto it = pixels_.find(sprite.id);
    if (it == pixels_.end())
        return nullptr;
    Entry& entry = it->second;
    // A prefetch is collected first, waiting for it if it still runs; `get` empties the future, so
    // this happens once per prefetch. The density is compared afterwards, since it may have risen
    // since the prefetch began.
    if (entry.pending.job.valid()) {
        Job job = entry.pending.job.get();
        Finish(entry, job);
    }
    const int wanted = std::min(renderer_.spriteDensity(), entry.maxDensity);
    if (entry.density < wanted && !entry.failed && !entry.file.empty()) {
        // A queued sprite answers null for this pass even if a coarser texture is there, as the
        // pass will be redrawn. When Queue finds no denser file, the texture at hand is used.
        if (batching_ && Queue(sprite.id, entry, wanted, sprite.name))
            return nullptr;
        if (!batching_)
            Decode(entry, wanted, sprite.name);
    }
    return entry.texture.get();
}

void SpriteLibrary::Prefetch(const Sprite& sprite) {
    auto it = pixels_.find(sprite.id);
    if (it == pixels_.end())
        return;
    Entry& entry = it->second;
    const int wanted = std::min(renderer_.spriteDensity(), entry.maxDensity);
    // The check for a valid future also matters to the assignment below, which bypasses Pending's
    // own operator and would lose an earlier decode's surface.
    if (entry.pending.job.valid() || entry.density >= wanted || entry.failed || entry.file.empty())
        return;
    std::optional<Job> job = Plan(entry, wanted, sprite.name);
    if (!job)
        return;
    if (prefetcher_ == nullptr)
        prefetcher_ = std::make_unique<Prefetcher>();
    entry.pending.job = prefetcher_->Push(std::move(*job));
}

// What this one held is dropped first; overwriting the future alone would leak its surface.
SpriteLibrary::Pending& SpriteLibrary::Pending::operator=(Pending&& other) {
    Drop();
    job = std::move(other.job);
    return *this;
}

void SpriteLibrary::Pending::Drop() {
    if (!job.valid())
        return;
    try {
        // `get` waits for a decode still queued or running, so destroying or replacing an entry
        // can block.
        if (SDL_Surface* surface = job.get().surface)
            SDL_FreeSurface(surface);
    } catch (...) {
        // A decode that threw left nothing to free.
    }
}

// `draw` may run twice, so it must be repeatable. DecodeBatch ends batching before the second run,
// in which anything newly asked for is decoded on the spot.
void SpriteLibrary::DrawBatched(const std::function<void()>& draw) {
    batching_ = true;
    struct Close {
        SpriteLibrary& library;
        // Runs even when `draw` throws; otherwise Pixels would go on queueing sprites that no one
        // decodes.
        ~Close() {
            library.batching_ = false;
            library.batch_.clear();
        }
    } close{*this};
    draw();
    if (DecodeBatch())
        draw();
}

// True while the sprite waits in the batch, so it is drawn once its pixels are there.
bool SpriteLibrary::Queue(std::uint64_t id, Entry& entry, int density, std::string_view name) {
    // A sprite drawn ten times in one pass is decoded once.
    if (std::any_of(batch_.begin(), batch_.end(), [id](const Job& job) { return job.id == id; }))
        return true;
    std::optional<Job> job = Plan(entry, density, name);
    if (!job)
        return false;
    job->id = id;
    batch_.push_back(std::move(*job));
    return true;
}

bool SpriteLibrary::DecodeBatch() {
    batching_ = false;
    if (batch_.empty())
        return false;
    std::vector<Job> jobs = std::move(batch_);
    batch_.clear();
    const std::thread::id caller = std::this_thread::get_id();
    // Each call touches only its own element and the vector does not grow, so no lock is needed.
    // The calling thread may take a share too, and must keep its SDL per-thread data.
    RunSideBySide(jobs.size(), MAX_DECODERS, [&jobs, caller](size_t i) {
        jobs[i].surface = LoadSurface(jobs[i].file, jobs[i].error);
        if (std::this_thread::get_id() != caller)
            SDL_TLSCleanup();
    });
    for (Job& job : jobs) {
        // Jobs carry an id instead of a pointer to the entry, so one whose entry is gone just
        // frees its surface.
        auto it = pixels_.find(job.id);
        if (it != pixels_.end())
            Finish(it->second, job);
        else if (job.surface != nullptr)
            SDL_FreeSurface(job.surface);
    }
    return true;
}

// The densest file up to `density`; a build without denser files than those decoded keeps
// them. Nothing to decode when no denser file is there.
std::optional<SpriteLibrary::Job> SpriteLibrary::Plan(Entry& entry, int density,
                                                      std::string_view name) {
    // With density 3 wanted, 1 decoded and only "@2x" on disk, 3 is missing and lowers maxDensity
    // to 2, then 2 is planned. The lowered limit spares later frames the file check. Density 1 is
    // not checked, because Cached has already found that file.
    for (int d = density; d > entry.density; --d) {
        std::string file = DenseFile(entry.file, d);
        if (d > 1 && !AtomicFile::Exists(file)) {
            entry.maxDensity = d - 1;
            continue;
        }
        Job job;
        job.file = std::move(file);
        job.density = d;
        job.name = std::string(name);
        return job;
    }
    return std::nullopt;
}

void SpriteLibrary::Decode(Entry& entry, int density, std::string_view name) {
    if (std::optional<Job> job = Plan(entry, density, name)) {
        job->surface = LoadSurface(job->file, job->error);
        Finish(entry, *job);
    }
}

// A file that does not decode keeps what was there and is not tried again.
void SpriteLibrary::Finish(Entry& entry, Job& job) {
    std::shared_ptr<Texture> texture;
    if (job.surface != nullptr) {
        texture = renderer_.TextureFromSurface(job.surface);
        SDL_FreeSurface(job.surface);
        // Cleared so that no later owner of the job frees the surface again.
        job.surface = nullptr;
    } else {
        Log::Error(fmt::format("Could not load the picture {}: {}", job.file, job.error));
    }
    if (texture != nullptr) {
        entry.texture = std::move(texture);
        entry.density = job.density;
    } else {
        // Pixels and Prefetch both stop at this flag. If "@2x" fails after density 1 was decoded,
        // the sprite goes on being drawn from density 1.
        entry.failed = true;
        Log::Error(fmt::format("The pixels of sprite {} could not be decoded", job.name));
    }
}

// Sprites still held elsewhere remain valid objects, but their ids are unknown from now on and
// Pixels answers null for them; they have to be found again. Clearing `pixels_` waits for
// prefetches under way.
void SpriteLibrary::Forget() {
    batch_.clear();
    sprites_.clear();
    pixels_.clear();
    slices_.clear();
    slicesLoaded_ = false;
}

size_t SpriteLibrary::decodedCount() const {
    return static_cast<size_t>(std::count_if(
        pixels_.begin(), pixels_.end(), [](const auto& p) { return p.second.texture != nullptr; }));
}

// Counts four bytes a pixel, so 100x50 is 20000. The cast comes first so that the product is not
// computed as an int. Prefetched surfaces not yet collected are left out.
size_t SpriteLibrary::decodedBytes() const {
    size_t bytes = 0;
    for (const auto& [id, entry] : pixels_) {
        if (entry.texture != nullptr)
            bytes += static_cast<size_t>(entry.texture->width()) * entry.texture->height() * 4;
    }
    return bytes;
}

// sprite/slices.json: {"name": [left, bottom, right, top]} in reference units.
void SpriteLibrary::ApplySlice(Sprite& sprite) {
    if (!slicesLoaded_) {
        // Set before reading, so a broken file is reported once and not for every sprite.
        slicesLoaded_ = true;
        auto text = Resources::LoadText("sprite/slices");
        auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json::object();
        if (json.is_discarded() || !json.is_object()) {
            Log::Error("sprite/slices.json is not valid JSON; sprites are drawn unsliced");
            json = nlohmann::json::object();
        }
        for (const auto& [name, b] : json.items()) {
            // An entry that is not four numbers is skipped without a message, and its sprite keeps
            // zero borders.
            if (b.is_array() && b.size() == 4 &&
                std::all_of(b.begin(), b.end(), [](const auto& v) { return v.is_number(); }))
                slices_[name] = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(),
                                 b[3].get<float>()};
        }
    }
    // The name is the one given to the lookup, so a sprite from FindTexture needs its whole path
    // as the key.
    if (auto it = slices_.find(sprite.name); it != slices_.end()) {
        const auto& b = it->second;
        sprite.borderLeft = b[0], sprite.borderBottom = b[1];
        sprite.borderRight = b[2], sprite.borderTop = b[3];
    }
}

SpritePtr SpriteLibrary::Cached(const std::string& key, const std::string& path,
                                std::string_view name, int maxDensity) {
    auto it = sprites_.find(key);
    if (it != sprites_.end())
        return it->second;
    // A miss is cached too, so a missing sprite is logged once, not every frame.
    auto& slot = sprites_[key];
    auto file = Resources::FindFile(path, {".png", ".jpg"});
    if (!file) {
        Log::Warning(fmt::format("No sprite : {}", path));
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    Entry entry;
    entry.file = *file;
    entry.maxDensity = maxDensity;
    if (auto size = PngSize(*file)) {
        // The file found is the one at 1 pixel per unit, so a 64x48 header means 64x48 units
        // whatever density is drawn later.
        sprite->unitSize = {static_cast<float>(size->width), static_cast<float>(size->height)};
    } else {
        // Not a PNG: its size is known only by decoding it.
        Decode(entry, 1, name);
        if (entry.texture == nullptr)
            return nullptr;
        sprite->unitSize = {static_cast<float>(entry.texture->width()),
                            static_cast<float>(entry.texture->height())};
    }
    ApplySlice(*sprite);
    pixels_[sprite->id] = std::move(entry);
    slot = sprite;
    return slot;
}

}  // namespace platform
