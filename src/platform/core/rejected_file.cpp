/*
 * Keeps dated copies of a rejected file beside it and limits how many stay. The folder listing is
 * the only record: each call scans it again, reads stamp and number back out of the file names,
 * and sorts by them. Keep() picks a free name from that list, writes the copy, and only then
 * deletes the oldest ones. Names that do not match the pattern exactly are skipped, so they are
 * neither listed nor deleted.
 */
#include "platform/core/rejected_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".bad-";
constexpr size_t kStampSize = 15;  // YYYYMMDD-HHMMSS

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Copy {
    std::string stamp;
    int number = 1;
    std::string path;
};

// "<name>.bad-YYYYMMDD-HHMMSS" or the same with ".N": the stamp and N (1 without a suffix).
std::optional<Copy> CopyOf(const fs::path& entry, std::string_view name) {
    const std::string file = entry.filename().string();
    const std::string prefix = std::string(name) + std::string(kMarker);
    // The length check makes sure that both substr calls below start inside the name and that the
    // stamp is complete.
    if (!file.starts_with(prefix) || file.size() < prefix.size() + kStampSize)
        return std::nullopt;
    const std::string stamp = file.substr(prefix.size(), kStampSize);
    const std::string rest = file.substr(prefix.size() + kStampSize);
    // Index 8 must hold the dash between date and time, and the other fourteen characters must be
    // digits.
    const bool stampOk = std::all_of(stamp.begin(), stamp.end(), [&, i = 0](char c) mutable {
        return i++ == 8 ? c == '-' : IsDigit(c);
    });
    if (!stampOk)
        return std::nullopt;
    if (rest.empty())
        return Copy{stamp, 1, entry.string()};
    // A suffix is a dot and one to nine digits, so std::stoi gets at most 999999999 and cannot
    // overflow an int.
    if (rest.size() < 2 || rest.size() > 10 || rest[0] != '.' ||
        !std::all_of(rest.begin() + 1, rest.end(), IsDigit))
        return std::nullopt;
    return Copy{stamp, std::stoi(rest.substr(1)), entry.string()};
}

std::vector<Copy> CopiesOf(const std::string& path) {
    const fs::path file(path);
    // A bare file name has no parent path, so the current folder is searched instead.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    std::vector<Copy> copies;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and
    // the copies found so far are used.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        if (auto copy = CopyOf(it->path(), name))
            copies.push_back(std::move(*copy));
    }
    // The stamp has a fixed width with the largest unit first, so text order is time order. The
    // number is compared as an int, which puts ".10" after ".2".
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    return copies;
}

std::string StampOfNow() {
    const CivilTime c = Clock::ToCivil(Clock::Now());
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", c.year, c.month, c.day, c.hour, c.minute,
                       c.second);
}

}  // namespace

std::optional<std::string> RejectedFile::Keep(const std::string& path, std::string_view bytes) {
    const std::string stamp = StampOfNow();
    auto copies = CopiesOf(path);
    // Goes one past the highest number in this second, without filling gaps: with copies 1 and 3
    // present the new one is 4.
    int number = 1;
    for (const Copy& copy : copies) {
        if (copy.stamp == stamp)
            number = std::max(number, copy.number + 1);
    }
    std::string copyPath = path + std::string(kMarker) + stamp;
    if (number > 1)
        copyPath += fmt::format(".{}", number);
    // Nothing has been deleted yet, so a failed write leaves the earlier copies in place.
    if (!AtomicFile::Write(copyPath, bytes))
        return std::nullopt;

    // The new copy counts as the newest even if the clock went back, so it is never dropped.
    copies.push_back({stamp, number, copyPath});
    // Deletes from the old end: with six copies and KEEP at 5 only index 0 goes. A failed removal
    // is ignored, and the next Keep() finds that file again.
    for (size_t k = 0; k + KEEP < copies.size(); ++k) {
        std::error_code ec;
        fs::remove(copies[k].path, ec);
    }
    return copyPath;
}

std::vector<std::string> RejectedFile::Copies(const std::string& path) {
    std::vector<std::string> paths;
    for (const Copy& copy : CopiesOf(path))
        paths.push_back(copy.path);
    return paths;
}

}  // namespace platform
