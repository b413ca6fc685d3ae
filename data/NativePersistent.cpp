/*
 * Works out where a file lives under a GameData folder and moves whole files between disk and
 * memory through FileStream. PathForFile creates the folder it returns a path in, so that path can
 * go straight to a save. No state is kept between calls, and failures leave as exceptions.
 */
#include "data/NativePersistent.h"

#include <stdexcept>

#include "data/Stream.h"
#include "engine/core/Paths.h"
#include "engine/host/HostInterop.h"

namespace game {
namespace {

void CheckPart(std::string_view part, const char* what) {
    std::filesystem::path p{std::string(part)};
    if (p.is_absolute())
        throw std::invalid_argument(std::string(what) + " must be a relative path");
    // Whole path components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& e : p)
        if (e == "..")
            throw std::invalid_argument(std::string(what) + " must not leave its folder");
}

}  // namespace

std::filesystem::path NativePersistent::PathForFile(std::string_view filename, std::string_view dir,
                                                    std::string_view uuid) {
    CheckPart(filename, "filename");
    CheckPart(dir, "dir");
    CheckPart(uuid, "uuid");
    std::string data = engine::Paths::DataDir().string();
    // iOS keeps files in the "Documents" folder beside the data folder.
    bool ios = engine::host::CurrentPlatform() == engine::host::Platform::IOS;
    // With "/a/b/Data", iOS drops 5 characters to get "/a/b", the cut below leaves "/a" and the
    // base is "/a/Documents". Elsewhere only the cut applies, giving "/a/b".
    if (ios)
        data.resize(data.size() >= 5 ? data.size() - 5 : 0);
    size_t slash = data.rfind('/');
    std::string base = slash == std::string::npos ? data : data.substr(0, slash);
    if (ios)
        base += "/Documents";
    std::filesystem::path folder =
        std::filesystem::path(base) / (std::string(uuid) + "/GameData/" + std::string(dir));
    std::filesystem::create_directories(folder);
    return folder / std::string(filename);
}

void NativePersistent::SaveNativeFile(std::span<const uint8_t> bytes,
                                      const std::filesystem::path& path) {
    FileStream out(path, FileStream::Mode::Create);
    // Write takes a mutable buffer that a stream may transform in place, so the caller's bytes are
    // copied first.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    out.Write(copy.data(), 0, copy.size());
    // Close throws when the last buffered bytes cannot be written; the destructor would drop that
    // error.
    out.Close();
}

std::vector<uint8_t> NativePersistent::ReadFile(const std::filesystem::path& filePath) {
    FileStream in(filePath, FileStream::Mode::Read);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.Length()));
    size_t done = 0;
    while (done < bytes.size()) {
        size_t n = in.Read(bytes.data(), done, bytes.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    // Trims the unread tail if the file ended before the length measured above.
    bytes.resize(done);
    return bytes;
}

}  // namespace game
