/*
 * Checks three diagnostic outputs: the trace of recent notifications, the journal of destroyed
 * controls and the dated text log. The first two collect heap records in static queues, so their
 * tests empty the queue, overfill it, print it and read the file back. Output goes to a temporary
 * folder for as long as a LogFolder object lives.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"

using namespace LumoraCore;
using LumoraTest::TempDir;

namespace {
// Every trace file in the folder, read as UTF-16 text.
std::wstring ReadTraces(const TempDir& dir, const wchar_t* suffix, int* pFiles) {
    std::wstring all;
    *pFiles = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir.Path() + L"*" + suffix).c_str(), &fd);
    // With no matching file the text is empty and the count stays 0.
    if (h == INVALID_HANDLE_VALUE) return all;
    do {
        std::string bytes = LumoraTest::ReadFileBytes(dir.Path() + fd.cFileName);
        // Skips the two-byte order mark and reads the rest as two-byte characters. A file shorter
        // than the mark adds no text but is still counted.
        if (bytes.size() >= 2) all.append(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        (*pFiles)++;
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return all;
}

size_t Count(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    // Moving on by one character means overlapping matches would count separately; the bracketed
    // labels searched for here cannot overlap.
    for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos + 1)) n++;
    return n;
}

// Declare it after the TempDir it uses: it is then destroyed first, and the log folder is reset
// while the directory object still exists.
struct LogFolder {
    explicit LogFolder(const TempDir& dir) { CLumoraLogPrint::SetLogFolder(dir.Path().c_str()); }
    ~LogFolder() { CLumoraLogPrint::SetLogFolder(L""); }
};
}  // namespace

TEST(CrachTracer, NotificationTraceKeepsTheNewestThousand) {
    // The queue holds raw pointers, so the records are deleted before it is cleared. Leftovers
    // from other tests would upset the counts.
    for (TNotifyUITracer* p : CPaintManagerUI::m_deqNotify) delete p;
    CPaintManagerUI::m_deqNotify.clear();
    TempDir out;
    LogFolder folder(out);
    int nFiles = 0;
    CPaintManagerUI pm;
    CControlUI ctrl;
    // Sends n0000 to n1000, one more than the queue keeps, so exactly the first is pushed out.
    for (int i = 0; i < 1001; i++) {
        CStdString name;
        name.SmallFormat(L"n%04d", i);
        ctrl.SetName(name);
        pm.SendNotify(&ctrl, L"click", i, 0);
    }
    EXPECT_EQ(CPaintManagerUI::m_deqNotify.size(), 1000u);
    CCrachTracer::PrintNotifyMessage();
    // Printing also drains the queue, which is why a second call has nothing to add.
    EXPECT_TRUE(CPaintManagerUI::m_deqNotify.empty());
    std::wstring text = ReadTraces(out, L"CrashNotifyTracer.log", &nFiles);
    EXPECT_EQ(nFiles, 1);
    EXPECT_EQ(Count(text, L"[MsgType:]"), 1000u);
    EXPECT_EQ(text.find(L"n0000"), std::wstring::npos);  // the first one sent is gone
    EXPECT_LT(text.find(L"n1000"), text.find(L"n0001"));  // newest first
    EXPECT_EQ(text.find(L"001: "), 0u);

    CCrachTracer::PrintNotifyMessage();  // nothing more to write
    ReadTraces(out, L"CrashNotifyTracer.log", &nFiles);
    // Still 1000 entries: the second call neither repeated nor removed them.
    EXPECT_EQ(Count(ReadTraces(out, L"CrashNotifyTracer.log", &nFiles), L"[MsgType:]"), 1000u);
}

TEST(CrachTracer, ControlJournalKeepsTheLastThousandDestroyed) {
    for (TCtrlCrashTracer* p : CControlUI::m_deqTracer) delete p;
    CControlUI::m_deqTracer.clear();
    TempDir out2;
    LogFolder folder(out2);
    for (int i = 0; i < 1500; i++) {
        CControlUI* p = new CControlUI;
        CStdString name;
        name.SmallFormat(L"c%04d", i);
        p->SetName(name);
        // Destruction is what writes the journal entry, and the name set before it is the one
        // recorded.
        delete p;
    }
    // Of 1500 controls the first 500 are dropped, so c0500 is the oldest left and c1499 the
    // newest.
    ASSERT_EQ(CControlUI::m_deqTracer.size(), 1000u);
    EXPECT_STREQ(CControlUI::m_deqTracer.front()->sName, L"c0500");
    EXPECT_STREQ(CControlUI::m_deqTracer.back()->sName, L"c1499");
    CCrachTracer::PrintControlDestructMap();
    int nFiles = 0;
    std::wstring text = ReadTraces(out2, L"ControlDestructMap.log", &nFiles);
    EXPECT_EQ(Count(text, L"[Pointer:]"), 1000u);
    EXPECT_EQ(text.find(L"c0499"), std::wstring::npos);
}

TEST(LumoraLogPrint, WritesDatedUtf16Lines) {
    TempDir out;
    LogFolder folder(out);
    CLumoraLogPrint::Log(L"[Test]value %d %s", 7, L"x");
    std::wstring path = CLumoraLogPrint::GetLogFilePath().GetData();
    EXPECT_NE(path.find(L"_lumora_log.txt"), std::wstring::npos);
    std::string bytes = LumoraTest::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16; the text starts after it.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"[Test]value 7 x\r\n"), std::wstring::npos);
    bool before = CLumoraLogPrint::s_bLogPirntOn;
    CLumoraLogPrint::SwitchPrint();
    EXPECT_NE(before, CLumoraLogPrint::s_bLogPirntOn);
    // The flag is static, so the second switch restores it for other tests.
    CLumoraLogPrint::SwitchPrint();
}
