/*
 * Turns relative names into URLs and target paths, then downloads one file or a batch in routines
 * that resume once per frame. The public calls check targets first and return a shared promise,
 * which carries progress, the result and any failure. Each transfer has a sink that the request
 * writes into; the routine polls the request until it is done and then has the sink move its
 * temporary file onto the target. A batch settles all sizes before its first fetch, so that the
 * total behind its progress stays fixed.
 */
#include "net/FileDownloader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"

namespace Components::Net::Http {

namespace fs = std::filesystem;
using engine::net::WebRequest;
using engine::net::WebRequestResult;

namespace {

// Wall-clock time, so differences can be negative when the system clock is set back; OnUpdate
// divides only by a positive span.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Steps of 1024: 1536 bytes come out as 1.5 for KB. BYTE and unknown values pass through unscaled.
float Scale(double bytes, UNIT unit) {
    switch (unit) {
        case UNIT::KB:
            return static_cast<float>(bytes / 1024.0);
        case UNIT::MB:
            return static_cast<float>(bytes / (1024.0 * 1024.0));
        case UNIT::GB:
            return static_cast<float>(bytes / (1024.0 * 1024.0 * 1024.0));
        default:
            return static_cast<float>(bytes);
    }
}

// hardware_concurrency may return 0 when the count is unknown; the floor of 1 then gives 2 tasks.
// Eight hardware threads give 16.
int DefaultTaskCount() {
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::max(1u, n) * 2);
}

// "scheme:" of an absolute URI, lower-cased; empty when relative.
std::string SchemeOf(const std::string& uri) {
    if (uri.empty() || !std::isalpha(static_cast<unsigned char>(uri[0])))
        return {};
    for (size_t i = 1; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == ':') {
            std::string s = uri.substr(0, i);
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            return s;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string in) {
    std::string out;
    // Each pass shortens the input or moves one segment to the output. "/a/b/../c" first moves
    // "/a" and "/b", then "/../c" becomes "/c" and drops "/b" from the output, which ends as
    // "/a/c".
    while (!in.empty()) {
        if (in.rfind("../", 0) == 0)
            in.erase(0, 3);
        else if (in.rfind("./", 0) == 0)
            in.erase(0, 2);
        else if (in.rfind("/./", 0) == 0)
            in.erase(0, 2);
        else if (in == "/.")
            in = "/";
        else if (in.rfind("/../", 0) == 0 || in == "/..") {
            in = in == "/.." ? "/" : in.substr(3);
            // Drops the last output segment together with its slash. With nothing left to drop the
            // output stays empty, so ".." cannot climb above the root: "/../x" gives "/x".
            auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..")
            in.clear();
        else {
            // The search skips a leading slash to find the end of this segment: "/a/b" moves "/a"
            // and leaves "/b".
            size_t start = in[0] == '/' ? 1 : 0;
            size_t next = in.find('/', start);
            out += in.substr(0, next);
            in.erase(0, next == std::string::npos ? in.size() : next);
        }
    }
    return out;
}

// Compares whole path components, not text: for root "/d", "/d/a" gives "a" and passes, while
// "/d2" gives "../d2" and fails. The root itself gives "." and passes, so ResolveTarget has to
// refuse it separately.
bool Inside(const fs::path& root, const fs::path& p) {
    auto rel = p.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

}  // namespace

ProgressInfo::ProgressInfo(int64_t total, int64_t completed)
    : totalSize(total), completedSize(completed) {
    // Both samples start at the bytes already complete, so files found on disk before a batch do
    // not inflate its speed.
    lastTime = lastTime2 = NowMs();
    lastValue = lastValue2 = completed;
}

void ProgressInfo::OnUpdate() {
    OnUpdate(NowMs());
}

void ProgressInfo::OnUpdate(int64_t now) {
    // Keeps two samples about a second apart. From 0 bytes at 0 ms, 1000 bytes at 1000 ms shift
    // the samples and give 1000 bytes/s; 2000 bytes at 1500 ms shift nothing and are still
    // measured from 0 ms, giving about 1333.
    if (now - lastTime > 999) {
        lastTime2 = lastTime;
        lastValue2 = lastValue;
        lastTime = now;
        lastValue = completedSize;
    }
    // Both cases measure against the older sample, so the span is a second or more once two
    // samples exist.
    if (now > lastTime2)
        speed = static_cast<float>(static_cast<double>(completedSize - lastValue2) /
                                   (static_cast<double>(now - lastTime2) / 1000.0));
}

float ProgressInfo::GetTotalSize(UNIT unit) const {
    return Scale(static_cast<double>(totalSize), unit);
}
float ProgressInfo::GetCompletedSize(UNIT unit) const {
    return Scale(static_cast<double>(completedSize), unit);
}
// The stored speed is in bytes per second, so the unit scales it just like a size.
float ProgressInfo::GetSpeed(UNIT unit) const {
    return Scale(speed, unit);
}

DownloadFileHandler::DownloadFileHandler(fs::path target) : fileInfo(std::move(target)) {
    tmpFileInfo = fileInfo;
    // Appends to the whole name rather than replacing the extension: "a.zip" becomes "a.zip.tmp",
    // beside the target, so the final rename stays within one folder.
    tmpFileInfo += ".tmp";
    std::error_code ec;
    if (fs::is_directory(fileInfo, ec))
        throw std::runtime_error("download target is a folder: " + fileInfo.string());
    fs::remove(tmpFileInfo, ec);
    // An error here is not reported at this point; if the folder is missing, fopen below fails and
    // throws.
    if (fileInfo.has_parent_path())
        fs::create_directories(fileInfo.parent_path(), ec);
    fileStream = std::fopen(tmpFileInfo.c_str(), "wb");
    if (!fileStream)
        throw std::runtime_error("cannot write " + tmpFileInfo.string());
}

// Also runs after CompleteContent has thrown: the stream is null by then, so it is not closed
// twice, and the temporary file is removed.
DownloadFileHandler::~DownloadFileHandler() {
    if (fileStream)
        std::fclose(fileStream);
    // A transfer that never completed leaves nothing behind.
    if (!m_bCompleted) {
        std::error_code ec;
        fs::remove(tmpFileInfo, ec);
    }
}

bool DownloadFileHandler::ReceiveData(const uint8_t* data, size_t length) {
    if (!data || length == 0 || !fileStream)
        return false;
    // A short write returns before the count is raised, so completedSize covers only chunks that
    // were written whole.
    if (std::fwrite(data, 1, length, fileStream) != length)
        return false;
    std::fflush(fileStream);
    completedSize += static_cast<int64_t>(length);
    return true;
}

// totalSize is -1 until a length header arrives, and progress reads 0 until then.
float DownloadFileHandler::GetProgress() const {
    return totalSize > 0 ? static_cast<float>(completedSize) / static_cast<float>(totalSize) : 0.f;
}

void DownloadFileHandler::CompleteContent() {
    bool flushed = true;
    // Closing comes before the rename because buffered data can still fail to be written at this
    // point, and such a file must not replace the target.
    if (fileStream)
        flushed = std::fclose(fileStream) == 0;
    // Cleared before any throw, since the destructor would otherwise close the same stream again.
    fileStream = nullptr;
    if (!flushed)
        throw std::runtime_error("cannot write " + tmpFileInfo.string());
    std::error_code ec;
    // Repeats the constructor's check, because a folder may have appeared under that name during
    // the transfer.
    if (fs::is_directory(fileInfo, ec))
        throw std::runtime_error("download target is a folder: " + fileInfo.string());
    fs::rename(tmpFileInfo, fileInfo, ec);  // replaces a file already there
    if (ec)
        throw std::runtime_error("cannot move the download onto " + fileInfo.string() + ": " +
                                 ec.message());
    // Set only after the rename succeeded; on every earlier exit the destructor still deletes the
    // temporary file.
    m_bCompleted = true;
}

FileDownloaderBase::FileDownloaderBase(fs::path root)
    : FileDownloaderBase(std::nullopt, 0, std::move(root)) {}

// Goes through the setters, so an invalid base URI throws out of the constructor and a count below
// 1 becomes the default.
FileDownloaderBase::FileDownloaderBase(std::optional<std::string> uri, int count, fs::path root) {
    BaseUri(std::move(uri));
    MaxTaskCount(count);
    // Made absolute once, so a later change of working directory does not move the root, and
    // normalized because ResolveTarget compares paths lexically.
    m_oRoot = (root.empty() ? engine::Paths::DataDir() / "downloads" : fs::absolute(root))
                  .lexically_normal();
}

void FileDownloaderBase::BaseUri(std::optional<std::string> uri) {
    // Checked before the assignment, so a refused URI leaves the previous base in place. An empty
    // optional clears the base.
    if (uri && !IsAllowedAbsoluteUri(*uri))
        throw std::domain_error("Invalid uri:" + *uri);
    baseUri = std::move(uri);
}

void FileDownloaderBase::MaxTaskCount(int count) {
    // The result must be at least 1: with a limit of 0 the batch's wait loop would hold even with
    // nothing running and never end.
    maxTaskCount = std::max(1, count < 1 ? DefaultTaskCount() : count);
}

// The network schemes need "://", so "http:x" is refused, whereas "file:/a" passes without it. A
// file URI containing "jar:" is refused.
bool FileDownloaderBase::IsAllowedAbsoluteUri(const std::string& uri) {
    std::string scheme = SchemeOf(uri);
    if (scheme == "http" || scheme == "https" || scheme == "ftp")
        return uri.find("://") != std::string::npos;
    if (scheme == "file")
        return uri.find("jar:") == std::string::npos;
    return false;
}

std::string FileDownloaderBase::GetAbsoluteUri(const std::string& path) const {
    // Without a base the path is returned as it stands, even when it is relative.
    if (!baseUri || IsAllowedAbsoluteUri(path))
        return path;
    const std::string& base = *baseUri;
    size_t authStart = base.find("://");
    size_t pathStart =
        authStart == std::string::npos ? base.find(':') + 1 : base.find('/', authStart + 3);
    std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    std::string basePath = pathStart == std::string::npos ? "" : base.substr(pathStart);
    if (auto q = basePath.find_first_of("?#"); q != std::string::npos)
        basePath.erase(q);
    // A path such as "//cdn/x" names its own host and takes only the scheme from the base.
    if (path.rfind("//", 0) == 0)
        return SchemeOf(base) + ":" + path;
    std::string merged;
    if (!path.empty() && path[0] == '/')
        merged = path;
    else if (path.empty())
        merged = basePath;
    else
        merged = (basePath.empty() ? "/" : basePath.substr(0, basePath.rfind('/') + 1)) + path;
    // The query is set aside so that dots and slashes inside it are not treated as path segments.
    std::string query;
    if (auto q = merged.find_first_of("?#"); q != std::string::npos) {
        query = merged.substr(q);
        merged.erase(q);
    }
    return origin + RemoveDotSegments(merged) + query;
}

fs::path FileDownloaderBase::ResolveTarget(const fs::path& fileInfo) const {
    // An absolute name is taken as given but must still pass the checks below. With root "/d",
    // "a/../../e" normalizes to "/e" and is refused.
    fs::path target = (fileInfo.is_absolute() ? fileInfo : m_oRoot / fileInfo).lexically_normal();
    // A target names a file: not the folder itself ("", ".", "sub/.."), nor any folder.
    std::error_code exists;
    if (!target.has_filename() || target.lexically_relative(m_oRoot) == "." ||
        fs::is_directory(target, exists))
        throw std::invalid_argument("download target is not a file name: '" + fileInfo.string() +
                                    "'");
    std::error_code ec;
    // Symbolic links already on disk count too: compare what the paths really name.
    fs::path realRoot = fs::weakly_canonical(m_oRoot, ec);
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so it also
    // works for a target not yet created.
    fs::path realTarget = fs::weakly_canonical(target, ec);
    if (!Inside(m_oRoot, target) || !Inside(realRoot, realTarget))
        throw std::invalid_argument("download target outside its folder: " + fileInfo.string());
    return target;
}

std::shared_ptr<SingleResult> WebRequestFileDownloader::DownloadFileAsync(
    const std::string& path, const fs::path& fileInfo) {
    auto promise = std::make_shared<SingleResult>();
    fs::path target;
    try {
        target = ResolveTarget(fileInfo);
    } catch (...) {
        // A bad target is reported through the promise, like later failures, instead of being
        // thrown at the caller.
        promise->SetException(std::current_exception());
        return promise;
    }
    // URL and target are resolved now and passed by value, so the routine needs nothing from this
    // downloader afterwards.
    engine::Runtime::Get().StartRoutine(DoDownloadFileAsync(GetAbsoluteUri(path), target, promise));
    return promise;
}

engine::Routine WebRequestFileDownloader::DoDownloadFileAsync(
    std::string url, fs::path target, std::shared_ptr<SingleResult> promise) {
    std::shared_ptr<DownloadFileHandler> sink;
    try {
        sink = std::make_shared<DownloadFileHandler>(target);
    } catch (...) {
        promise->SetException(std::current_exception());
        co_return;
    }
    ProgressInfo p(0, 0);
    p.totalCount = 1;
    auto request = WebRequest::Get(url);
    request->SetDownloadSink(sink);
    request->Send();
    while (!request->isDone()) {
        float progress = request->downloadProgress();
        if (progress >= 0) {
            // Estimates the total once from the first usable fraction: 256 bytes at 0.25 give
            // 1024. Later frames keep that figure.
            if (p.totalSize <= 0 && progress > 0)
                p.totalSize = static_cast<int64_t>(static_cast<double>(request->downloadedBytes()) /
                                                   progress);
            p.completedSize = static_cast<int64_t>(request->downloadedBytes());
            p.OnUpdate();
            promise->UpdateProgress(p);
        }
        co_await engine::NextFrame();
    }
    // The sink is never completed here, so its temporary file goes when the last owner releases
    // it.
    if (request->result() == WebRequestResult::ConnectionError) {
        promise->SetException(request->error());
        co_return;
    }
    try {
        sink->CompleteContent();  // an HTTP error status keeps its body as the file
    } catch (...) {
        promise->SetException(std::current_exception());
        co_return;
    }
    // No fraction was ever seen, for example when the transfer ended before the first poll, so the
    // bytes received become the total.
    if (p.totalSize <= 0)
        p.totalSize = sink->completedSize;
    p.completedCount = 1;
    // Set equal to the total because the estimate may differ slightly from the real byte count; a
    // nonzero total thus ends at a Value() of 1.
    p.completedSize = p.totalSize;
    p.OnUpdate();
    promise->UpdateProgress(p);
    promise->SetResult(target);
}

std::shared_ptr<BatchResult> WebRequestFileDownloader::DownloadFileAsync(
    std::vector<ResourceInfo> infos) {
    auto promise = std::make_shared<BatchResult>();
    try {
        // Holds resolved paths, so "a" and "x/../a" count as the same target. Two such transfers
        // would write to one temporary file.
        std::set<fs::path> seen;
        for (auto& info : infos) {
            // The resolved path replaces the given one, and the batch result hands it back to the
            // caller.
            info.FileInfo = ResolveTarget(info.FileInfo);
            if (!seen.insert(info.FileInfo).second)
                throw std::invalid_argument("download target named twice in one batch: " +
                                            info.FileInfo.string());
        }
    } catch (...) {
        promise->SetException(std::current_exception());
        return promise;
    }
    // The routine receives a copy of the downloader, so changing or destroying this one does not
    // affect a running batch.
    engine::Runtime::Get().StartRoutine(DoDownloadBatchAsync(*this, std::move(infos), promise));
    return promise;
}

namespace {

// A size the batch does not give comes from the file already on disk; false when only the
// server can tell it.
bool TakeSizeFromDisk(ResourceInfo& info) {
    if (info.FileSize >= 0)
        return true;
    std::error_code ec;
    if (!fs::exists(info.FileInfo, ec))
        return false;
    info.FileSize = static_cast<int64_t>(fs::file_size(info.FileInfo, ec));
    return true;
}

// One file of a batch being fetched.
struct BatchDownload {
    // Position in the batch's full list, not in the list of missing files.
    size_t index;
    std::shared_ptr<DownloadFileHandler> sink;
    std::shared_ptr<WebRequest> request;
};

// Why a batch stopped: the failed request's error, or what completing its file threw.
struct BatchFailure {
    std::string message;
    // When null, the message is what gets reported.
    std::exception_ptr error;
};

BatchDownload StartDownload(const std::string& uri, size_t index,
                            std::shared_ptr<DownloadFileHandler> sink) {
    BatchDownload d{index, std::move(sink), WebRequest::Get(uri)};
    // The sink is attached before sending so that no data can arrive without it; it was moved into
    // d above, hence d.sink.
    d.request->SetDownloadSink(d.sink);
    d.request->Send();
    return d;
}

// Clearing the list drops its references to the unfinished sinks, whose temporary files are
// removed once the last owner is gone.
void AbortAll(std::vector<BatchDownload>& running) {
    for (auto& d : running) d.request->Abort();
    running.clear();
}

// Takes the finished downloads out of `running`, counts them into the progress and `done`,
// and completes their files. Stops at the first failure, with the failed one taken out.
// `runningBytes` sums what the downloads still running have fetched so far.
std::optional<BatchFailure> CollectFinished(std::vector<BatchDownload>& running,
                                            const std::vector<ResourceInfo>& infos, ProgressInfo& p,
                                            int64_t& done, int64_t& runningBytes) {
    runningBytes = 0;
    // Goes backwards because of the erase: removing entry 1 of 3 moves only entry 2, which was
    // already visited.
    for (size_t j = running.size(); j-- > 0;) {
        auto& task = running[j];
        if (!task.request->isDone()) {
            runningBytes += static_cast<int64_t>(task.request->downloadedBytes());
            continue;
        }
        ++p.completedCount;
        // Adds the size counted into the total, not the bytes received, so the finished sizes add
        // up to that total.
        done += infos[task.index].FileSize;
        std::optional<BatchFailure> failure;
        if (task.request->result() == WebRequestResult::ConnectionError) {
            failure = BatchFailure{"download failed: " + task.request->error(), nullptr};
        } else {
            try {
                task.sink->CompleteContent();
            } catch (...) {
                failure = BatchFailure{{}, std::current_exception()};
            }
        }
        // Invalidates `task`, so the failure is built beforehand. A failed entry is removed too,
        // and AbortAll then touches only the others.
        running.erase(running.begin() + static_cast<long>(j));
        if (failure)
            return failure;
    }
    return std::nullopt;
}

}  // namespace

engine::Routine WebRequestFileDownloader::DoDownloadBatchAsync(
    WebRequestFileDownloader self, std::vector<ResourceInfo> infos,
    std::shared_ptr<BatchResult> promise) {
    // Sizes: what the batch gives, the file on disk, else the server's Content-Length.
    int64_t total = 0, done = 0;
    std::vector<size_t> list;
    for (size_t i = 0; i < infos.size(); ++i) {
        auto& info = infos[i];
        if (!TakeSizeFromDisk(info)) {
            auto head = WebRequest::Head(self.GetAbsoluteUri(info.Path));
            head->Send();
            while (!head->isDone()) co_await engine::NextFrame();
            try {
                // stoll throws when the header is missing or not a number; the batch then fails
                // before fetching any file.
                info.FileSize = std::stoll(head->GetResponseHeader("Content-Length"));
            } catch (const std::exception&) {
                promise->SetException("no usable Content-Length for " + info.Path);
                co_return;
            }
        }
        total += info.FileSize;
        std::error_code ec;
        // A file already present counts as done and is not fetched. For sizes 100, 200 and 300
        // with the second on disk, the total is 600, done is 200 and the list holds 0 and 2.
        if (fs::exists(info.FileInfo, ec))
            done += info.FileSize;
        else
            list.push_back(i);
    }
    ProgressInfo p(total, done);
    p.totalCount = static_cast<int>(infos.size());
    p.completedCount = static_cast<int>(infos.size() - list.size());
    p.OnUpdate();
    co_await engine::NextFrame();

    // Fetch the missing files, at most MaxTaskCount at once.
    std::vector<BatchDownload> running;
    for (size_t k = 0; k < list.size(); ++k) {
        auto& info = infos[list[k]];
        std::shared_ptr<DownloadFileHandler> sink;
        try {
            sink = std::make_shared<DownloadFileHandler>(info.FileInfo);
        } catch (...) {
            // One file that cannot be opened ends the whole batch, so the transfers already
            // running are stopped first.
            AbortAll(running);
            promise->SetException(std::current_exception());
            co_return;
        }
        running.push_back(StartDownload(self.GetAbsoluteUri(info.Path), list[k], std::move(sink)));
        bool last = k + 1 == list.size();
        // Waits while the limit is reached, and after the last start until nothing runs. With a
        // limit of 2 and three files, the second start waits for one to finish and the third for
        // both remaining ones.
        while (static_cast<int>(running.size()) >= self.MaxTaskCount() ||
               (last && !running.empty())) {
            int64_t runningBytes = 0;
            if (auto failure = CollectFinished(running, infos, p, done, runningBytes)) {
                AbortAll(running);
                if (failure->error)
                    promise->SetException(failure->error);
                else
                    promise->SetException(failure->message);
                co_return;
            }
            // Full sizes of finished files plus the bytes so far of running ones, so progress
            // moves within a file too.
            p.completedSize = done + runningBytes;
            p.OnUpdate();
            promise->UpdateProgress(p);
            co_await engine::NextFrame();
        }
    }
    // Reached at once, without a progress report, when no file was missing. The list includes
    // files that were already on disk.
    promise->SetResult(infos);
}

}  // namespace Components::Net::Http
