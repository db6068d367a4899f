// The process-wide queue of formatted log lines and the writing of batches.
#pragma once

#include <deque>

#include "UICriticalSection.h"
#include "UIString.h"

// One queued line: the file it belongs to and the complete line (ends in CR LF).
struct TLogEntry
{
    CUIString path;
    CUIString line;
};

typedef std::deque<TLogEntry> TLogBatch;

class CLogBuffer
{
public:
    CLogBuffer();
    ~CLogBuffer();
    CLogBuffer(const CLogBuffer&) = delete;
    CLogBuffer& operator=(const CLogBuffer&) = delete;

    // The one buffer of the library; exists from the first use to unloading.
    static CLogBuffer& Instance();

    // Appends under the queue lock, held only for the append.
    void Append(const CUIString& path, const CUIString& line);
    int GetSize();

    // Takes every waiting line and writes it, in order, when more than
    // `threshold` lines wait (a threshold of -1 writes whatever waits).
    // `noteFormat` (with one %d for the count) is printed on the console
    // before a batch is written. Returns the number of lines taken. Batches are written one at a time,
    // so lines of two flushes never mix in a file and keep their order.
    int Flush(int threshold, const char* noteFormat);

    // Appends the lines of one batch to their files, each file with one open.
    static void WriteBatch(const TLogBatch& batch);

    // Appends one line to one file; the first line of a new file is preceded
    // by the UTF-16 byte-order mark. A file that cannot be opened or written
    // loses the line; the caller is not told.
    static void WriteLogEntry(const CUIString& path, const CUIString& line);

private:
    static void AppendToFile(const wchar_t* path, const wchar_t* text, size_t count);

    CUICriticalSection m_lock;       // guards m_entries and nothing else
    CUICriticalSection m_writeLock;  // one batch at a time on the disk
    TLogBatch m_entries;
};
