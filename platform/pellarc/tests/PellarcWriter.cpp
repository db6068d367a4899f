// Writes numbered rows into one chat-record file and reports each insert the
// library acknowledged; the crash and sharing tests start, watch and kill it.
// Arguments: file path (UTF-8 as wide text), tag, count, and a commit delay
// in milliseconds: with one, the writer prints "done" after its rows and waits
// to be killed, releasing nothing.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "Bussiness.h"
#include "DBTChatRecordManager.h"

namespace {

void SetField(char* field, size_t width, const std::string& text)
{
    memset(field, 0, width);
    memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

std::string Utf8(const wchar_t* w)
{
    char buf[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof(buf) - 1, nullptr, nullptr);
    return buf;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 2;
    const std::string path = Utf8(argv[1]);
    const std::string tag = Utf8(argv[2]);
    const int count = _wtoi(argv[3]);
    const int delay = argc > 4 ? _wtoi(argv[4]) : 0;
    GetBussinessPtr()->SetCommitDelay(delay);
    static _CHAT_RECORD row;
    for (int i = 0; i < count; ++i)
    {
        memset(&row, 0, sizeof(row));
        SetField(row.achAccount, sizeof(row.achAccount), "me");
        SetField(row.achTarget, sizeof(row.achTarget), "peer@x");
        SetField(row.achTime, sizeof(row.achTime), "2024-03-01 10:00:00");
        SetField(row.achText, sizeof(row.achText), tag + " " + std::to_string(i));
        SetField(row.achVersion, sizeof(row.achVersion), "5.0.0");
        const int r = CDBTChatRecordManager(path.c_str(), "chat_record").Insert(row);
        if (r != 0)
        {
            printf("err %d\n", r);
            fflush(stdout);
            return 1;
        }
        printf("ok %d\n", i);
        fflush(stdout);
    }
    if (delay > 0)
    {
        printf("done\n");
        fflush(stdout);
        Sleep(INFINITE);
    }
    GetBussinessPtr()->ReleaseHandle();
    return 0;
}
