#include "log/LogBuffer.h"

#include <windows.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "log/LogConsole.h"

CLogBuffer::CLogBuffer() = default;
CLogBuffer::~CLogBuffer() = default;

CLogBuffer& CLogBuffer::Instance()
{
    static CLogBuffer buffer;
    return buffer;
}

void CLogBuffer::Append(const CUIString& path, const CUIString& line)
{
    TLogEntry entry;
    entry.path = path;
    entry.line = line;
    m_lock.Lock();
    m_entries.push_back(entry);
    m_lock.Unlock();
}

int CLogBuffer::GetSize()
{
    m_lock.Lock();
    int size = static_cast<int>(m_entries.size());
    m_lock.Unlock();
    return size;
}

int CLogBuffer::Flush(int threshold, const char* noteFormat)
{
    if (GetSize() <= threshold || GetSize() == 0)
        return 0;

    // Taking and writing under one lock keeps a later batch from reaching a
    // file before an earlier one; callers of Append never wait for it.
    m_writeLock.Lock();
    TLogBatch batch;
    m_lock.Lock();
    // Swapping with an empty queue also gives back the storage of a burst.
    batch.swap(m_entries);
    m_lock.Unlock();

    int count = static_cast<int>(batch.size());
    if (count > 0) {
        char note[128];
        _snprintf(note, sizeof(note), noteFormat, count);
        note[sizeof(note) - 1] = 0;
        VerAdeConsolePrint(note);
        WriteBatch(batch);
    }
    m_writeLock.Unlock();
    return count;
}

void CLogBuffer::WriteBatch(const TLogBatch& batch)
{
    // Lines are gathered per file, keeping their order within each file, so
    // that every file of the batch is opened once.
    std::vector<std::pair<CUIString, std::wstring>> files;
    std::map<std::wstring, size_t> index;
    for (const TLogEntry& entry : batch) {
        std::wstring key(static_cast<const wchar_t*>(entry.path), entry.path.GetLength());
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(key, files.size()).first;
            files.emplace_back(entry.path, std::wstring());
        }
        files[it->second].second.append(static_cast<const wchar_t*>(entry.line), entry.line.GetLength());
    }
    for (const auto& file : files)
        AppendToFile(file.first, file.second.data(), file.second.size());
}

void CLogBuffer::WriteLogEntry(const CUIString& path, const CUIString& line)
{
    AppendToFile(path, line, line.GetLength());
}

void CLogBuffer::AppendToFile(const wchar_t* path, const wchar_t* text, size_t count)
{
    if (!path || !*path)
        return;
    // Append-only access: every write lands at the current end of the file,
    // also when another handle wrote there in between.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // Only the opener that created the file writes the mark, so an existing
    // file, even an empty one, never receives a second one.
    bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    DWORD written = 0;
    if (created) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        WriteFile(file, bom, 2, &written, nullptr);
    }
    const char* bytes = reinterpret_cast<const char*>(text);
    size_t left = count * sizeof(wchar_t);
    while (left > 0) {
        DWORD chunk = left > 0x100000 ? 0x100000 : static_cast<DWORD>(left);
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0)
            break;  // disk full or no access: the rest of this run is lost
        bytes += written;
        left -= written;
    }
    CloseHandle(file);
}
