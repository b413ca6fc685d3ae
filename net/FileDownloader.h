#pragma once

// Downloads of one file or a batch (with a limit on parallel transfers) into a local folder,
// reporting bytes, files and speed through a progress result. Each transfer streams into
// "<target>.tmp", which replaces the target only once complete. Targets are confined to the
// downloader's root folder: a name that would leave it is refused.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "framework/async/Executors.h"
#include "framework/async/ProgressResult.h"

namespace Components::Net::Http {

enum class UNIT { BYTE = 0, KB = 1, MB = 2, GB = 3 };

class ProgressInfo {
public:
    ProgressInfo() : ProgressInfo(0, 0) {}
    ProgressInfo(int64_t totalSize, int64_t completedSize);

    int64_t totalSize = 0;
    int64_t completedSize = 0;
    int totalCount = 0;
    int completedCount = 0;
    float speed = 0;
    int64_t lastTime = 0, lastValue = 0, lastTime2 = 0, lastValue2 = 0;

    float Value() const {
        return totalSize > 0 ? static_cast<float>(completedSize) / static_cast<float>(totalSize)
                             : 0.f;
    }
    // Re-measures the speed over the last second or more.
    void OnUpdate();
    void OnUpdate(int64_t nowMs);
    float GetTotalSize(UNIT unit = UNIT::BYTE) const;
    float GetCompletedSize(UNIT unit = UNIT::BYTE) const;
    float GetSpeed(UNIT unit = UNIT::BYTE) const;
};

struct ResourceInfo {
    std::string Path;                // relative to the base URI, or absolute
    std::filesystem::path FileInfo;  // target, relative to the downloader's root
    int64_t FileSize = -1;           // -1: not yet known
};

// The streaming sink of one transfer.
class DownloadFileHandler : public engine::net::DownloadSink {
public:
    static constexpr size_t kBufferSize = 8192;
    explicit DownloadFileHandler(std::filesystem::path fileInfo);
    ~DownloadFileHandler() override;

    int64_t totalSize = -1;
    int64_t completedSize = 0;
    std::filesystem::path fileInfo;
    std::filesystem::path tmpFileInfo;

    void ReceiveContentLengthHeader(uint64_t length) override {
        totalSize = static_cast<int64_t>(length);
    }
    bool ReceiveData(const uint8_t* data, size_t length) override;
    float GetProgress() const;
    // Closes the stream and moves the temporary file onto the target; throws
    // std::runtime_error when that fails. A handler dropped before it completes removes its
    // temporary file.
    void CompleteContent();

private:
    std::FILE* fileStream = nullptr;
    bool m_bCompleted = false;
};

using SingleResult = async::ProgressResult<ProgressInfo, std::filesystem::path>;
using BatchResult = async::ProgressResult<ProgressInfo, std::vector<ResourceInfo>>;

class IFileDownloader {
public:
    virtual ~IFileDownloader() = default;
    virtual std::shared_ptr<SingleResult> DownloadFileAsync(
        const std::string& path, const std::filesystem::path& fileInfo) = 0;
    virtual std::shared_ptr<BatchResult> DownloadFileAsync(std::vector<ResourceInfo> infos) = 0;
};

class FileDownloaderBase : public IFileDownloader {
public:
    // `root`: the only folder downloads may write to (the data folder's "downloads" if empty).
    explicit FileDownloaderBase(std::filesystem::path root = {});
    FileDownloaderBase(std::optional<std::string> baseUri, int maxTaskCount,
                       std::filesystem::path root = {});

    const std::optional<std::string>& BaseUri() const { return baseUri; }
    // Throws std::domain_error("Invalid uri:...") for a URI that is not an allowed absolute one.
    void BaseUri(std::optional<std::string> uri);
    int MaxTaskCount() const { return maxTaskCount; }
    // Below 1 means 2 x the processor count.
    void MaxTaskCount(int count);

    static bool IsAllowedAbsoluteUri(const std::string& uri);
    std::string GetAbsoluteUri(const std::string& path) const;
    // The target inside the root; throws std::invalid_argument for one that would escape it or
    // that names no file (the root itself, a folder).
    std::filesystem::path ResolveTarget(const std::filesystem::path& fileInfo) const;
    const std::filesystem::path& Root() const { return m_oRoot; }

protected:
    std::optional<std::string> baseUri;
    int maxTaskCount = 1;
    std::filesystem::path m_oRoot;
};

class WebRequestFileDownloader : public FileDownloaderBase {
public:
    using FileDownloaderBase::FileDownloaderBase;

    std::shared_ptr<SingleResult> DownloadFileAsync(const std::string& path,
                                                    const std::filesystem::path& fileInfo) override;
    std::shared_ptr<BatchResult> DownloadFileAsync(std::vector<ResourceInfo> infos) override;

private:
    static engine::Routine DoDownloadFileAsync(std::string url, std::filesystem::path target,
                                               std::shared_ptr<SingleResult> promise);
    static engine::Routine DoDownloadBatchAsync(WebRequestFileDownloader self,
                                                std::vector<ResourceInfo> infos,
                                                std::shared_ptr<BatchResult> promise);
};

// A progress reporter: delivers to its handler, then to ProgressChanged listeners; on the main
// thread when runOnMainThread. Listener errors are swallowed.
template <class T>
class Progress {
public:
    Progress() = default;
    explicit Progress(std::function<void(const T&)> handler) : handler(std::move(handler)) {
        if (!this->handler)
            throw std::invalid_argument("handler");
    }
    bool runOnMainThread = true;
    std::function<void(const T&)> handler;
    std::vector<std::function<void(const Progress&, const T&)>> ProgressChanged;

    void Report(const T& value) {
        if (!handler && ProgressChanged.empty())
            return;
        if (runOnMainThread && !async::Executors::IsMainThread()) {
            async::Executors::RunOnMainThread([this, value] { Deliver(value); });
        } else {
            Deliver(value);
        }
    }

private:
    void Deliver(const T& value) {
        try {
            if (handler)
                handler(value);
        } catch (...) {
        }
        for (auto& l : ProgressChanged) {
            try {
                l(*this, value);
            } catch (...) {
            }
        }
    }
};

}  // namespace Components::Net::Http
