#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace game {

enum class SeekOrigin { Begin, Current, End };

// A seekable byte stream. Errors are std::runtime_error (std::ios_base::failure for files).
class Stream {
public:
    virtual ~Stream() = default;
    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;
    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void SetLength(int64_t length) = 0;
    // Reads up to `count` bytes into buffer[offset...]; returns how many were read, 0 at the end.
    virtual size_t Read(uint8_t* buffer, size_t offset, size_t count) = 0;
    // Writes buffer[offset .. offset + count - 1]. A stream may transform the bytes in place.
    virtual void Write(uint8_t* buffer, size_t offset, size_t count) = 0;
    virtual void Flush() = 0;
    // Releases the underlying resource; further use fails. Closing twice does nothing.
    virtual void Close() = 0;
};

// A stream over a growable byte array.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_aBytes(std::move(bytes)) {}
    const std::vector<uint8_t>& Bytes() const { return m_aBytes; }

    bool CanRead() const override { return !m_bClosed; }
    bool CanSeek() const override { return !m_bClosed; }
    bool CanWrite() const override { return !m_bClosed; }
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;
    size_t Read(uint8_t* buffer, size_t offset, size_t count) override;
    void Write(uint8_t* buffer, size_t offset, size_t count) override;
    void Flush() override {}
    void Close() override { m_bClosed = true; }

private:
    void CheckOpen() const;
    std::vector<uint8_t> m_aBytes;
    int64_t m_iPosition = 0;
    bool m_bClosed = false;
};

// A stream over a file.
class FileStream final : public Stream {
public:
    enum class Mode {
        Read,       // existing file, read only
        ReadWrite,  // existing file, read and write
        Create,     // created or emptied, read and write
    };
    FileStream(const std::filesystem::path& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool CanRead() const override { return m_pFile != nullptr; }
    bool CanSeek() const override { return m_pFile != nullptr; }
    bool CanWrite() const override { return m_pFile != nullptr && m_eMode != Mode::Read; }
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;
    size_t Read(uint8_t* buffer, size_t offset, size_t count) override;
    void Write(uint8_t* buffer, size_t offset, size_t count) override;
    void Flush() override;
    void Close() override;

private:
    std::FILE* Handle() const;
    // C streams need a seek between a read and a write on the same file.
    void Switch(int op);
    std::filesystem::path m_oPath;
    int m_iLastOp = 0;  // 0 none or seek, 1 read, 2 write
    Mode m_eMode;
    std::FILE* m_pFile = nullptr;
};

}  // namespace game
