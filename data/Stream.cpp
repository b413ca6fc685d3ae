/*
 * Implements the Stream interface twice, over a byte vector and over a C FILE. Both keep one
 * position that reads and writes share and advance, and both refuse access once closed. The memory
 * stream tracks its position itself, while the file stream leaves that to the C library and only
 * remembers the kind of the last transfer. File failures are raised as std::ios_base::failure with
 * the path and the system's error text.
 */
#include "data/Stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <stdexcept>
#include <string>

namespace game {

// ---- MemoryStream ----

void MemoryStream::CheckOpen() const {
    if (m_bClosed)
        throw std::runtime_error("Cannot access a closed stream");
}

int64_t MemoryStream::Length() const {
    CheckOpen();
    return static_cast<int64_t>(m_aBytes.size());
}

int64_t MemoryStream::Position() const {
    CheckOpen();
    return m_iPosition;
}

void MemoryStream::SetPosition(int64_t position) {
    CheckOpen();
    if (position < 0)
        throw std::out_of_range("Stream position must not be negative");
    m_iPosition = position;
}

// For 10 bytes, an offset of -3 from End gives position 7. A negative target throws in SetPosition
// and leaves the position unchanged; a target past the end is allowed.
int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = origin == SeekOrigin::Begin     ? 0
                   : origin == SeekOrigin::Current ? Position()
                                                   : Length();
    SetPosition(base + offset);
    return m_iPosition;
}

void MemoryStream::SetLength(int64_t length) {
    CheckOpen();
    if (length < 0)
        throw std::out_of_range("Stream length must not be negative");
    // Growing fills the new bytes with zeros. Shrinking below the position pulls it back to the
    // new end.
    m_aBytes.resize(static_cast<size_t>(length));
    if (m_iPosition > length)
        m_iPosition = length;
}

size_t MemoryStream::Read(uint8_t* buffer, size_t offset, size_t count) {
    CheckOpen();
    // The position may lie past the end, so this test must come before the subtraction below,
    // which is unsigned and would wrap to a huge count.
    if (m_iPosition >= Length())
        return 0;
    size_t n = std::min(count, m_aBytes.size() - static_cast<size_t>(m_iPosition));
    std::memcpy(buffer + offset, m_aBytes.data() + m_iPosition, n);
    m_iPosition += static_cast<int64_t>(n);
    return n;
}

void MemoryStream::Write(uint8_t* buffer, size_t offset, size_t count) {
    CheckOpen();
    // Writing past the end fills the gap with zeros: with 4 bytes and position 6, writing 2 gives
    // length 8, and bytes 4 and 5 are zero.
    size_t end = static_cast<size_t>(m_iPosition) + count;
    if (end > m_aBytes.size())
        m_aBytes.resize(end);
    if (count)
        std::memcpy(m_aBytes.data() + m_iPosition, buffer + offset, count);
    m_iPosition = static_cast<int64_t>(end);
}

// ---- FileStream ----

namespace {
// Reads errno, so call it straight after the failing call, before anything else can change it.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw std::ios_base::failure(what + " " + path.string() + ": " + std::strerror(errno));
}
}  // namespace

FileStream::FileStream(const std::filesystem::path& path, Mode mode)
    : m_oPath(path), m_eMode(mode) {
    // "r+b" needs an existing file and keeps its content; "w+b" empties the file at once, before
    // anything is written.
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::ReadWrite ? "r+b" : "w+b";
    m_pFile = std::fopen(path.c_str(), how);
    if (!m_pFile)
        Fail("Cannot open", path);
}

FileStream::~FileStream() {
    // The result of fclose is ignored, since a destructor should not throw. Call Close first to
    // learn of a failed final write.
    if (m_pFile)
        std::fclose(m_pFile);
}

std::FILE* FileStream::Handle() const {
    if (!m_pFile)
        throw std::runtime_error("Cannot access a closed file");
    return m_pFile;
}

int64_t FileStream::Length() const {
    std::FILE* f = Handle();
    // The size is asked of the file system by path, so bytes still in the C buffer must be pushed
    // out first or they would not be counted.
    std::fflush(f);
    std::error_code ec;
    auto size = std::filesystem::file_size(m_oPath, ec);
    if (ec)
        Fail("Cannot measure", m_oPath);
    return static_cast<int64_t>(size);
}

int64_t FileStream::Position() const {
    long p = std::ftell(Handle());
    if (p < 0)
        Fail("Cannot tell the position in", m_oPath);
    return p;
}

void FileStream::SetPosition(int64_t position) {
    if (position < 0)
        throw std::out_of_range("Stream position must not be negative");
    if (std::fseek(Handle(), static_cast<long>(position), SEEK_SET) != 0)
        Fail("Cannot seek in", m_oPath);
    // A seek satisfies the rule for changing between reading and writing, so the next transfer
    // needs no extra one.
    m_iLastOp = 0;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                 : origin == SeekOrigin::Current ? SEEK_CUR
                                                 : SEEK_END;
    if (std::fseek(Handle(), static_cast<long>(offset), whence) != 0)
        Fail("Cannot seek in", m_oPath);
    m_iLastOp = 0;
    // fseek returns only a status, so the new offset is asked for separately.
    return Position();
}

void FileStream::SetLength(int64_t length) {
    std::FILE* f = Handle();
    std::fflush(f);
    if (ftruncate(fileno(f), static_cast<off_t>(length)) != 0)
        Fail("Cannot resize", m_oPath);
}

void FileStream::Switch(int op) {
    // A read followed by a write seeks by 0, which keeps the position. Two reads in a row, or the
    // first transfer after a seek, skip this.
    if (m_iLastOp != 0 && m_iLastOp != op && std::fseek(Handle(), 0, SEEK_CUR) != 0)
        Fail("Cannot seek in", m_oPath);
    m_iLastOp = op;
}

size_t FileStream::Read(uint8_t* buffer, size_t offset, size_t count) {
    std::FILE* f = Handle();
    Switch(1);
    size_t n = std::fread(buffer + offset, 1, count, f);
    // A short count alone just means the end: with 4 bytes left, asking for 10 returns 4, then 0.
    if (n < count && std::ferror(f))
        Fail("Cannot read", m_oPath);
    return n;
}

void FileStream::Write(uint8_t* buffer, size_t offset, size_t count) {
    if (m_eMode == Mode::Read)
        throw std::runtime_error("The file " + m_oPath.string() + " is open for reading only");
    Switch(2);
    if (std::fwrite(buffer + offset, 1, count, Handle()) != count)
        Fail("Cannot write", m_oPath);
}

void FileStream::Flush() {
    if (std::fflush(Handle()) != 0)
        Fail("Cannot flush", m_oPath);
}

void FileStream::Close() {
    if (!m_pFile)
        return;
    std::FILE* f = m_pFile;
    // Cleared before fclose, because the handle is gone even when fclose fails; the destructor
    // would otherwise close it again.
    m_pFile = nullptr;
    if (std::fclose(f) != 0)
        Fail("Cannot close", m_oPath);
}

}  // namespace game
