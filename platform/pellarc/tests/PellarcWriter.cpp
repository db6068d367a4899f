// Writes numbered rows into one chat-record file and reports each insert the
// library acknowledged; the crash and sharing tests start, watch and kill it.
// Arguments: file path (UTF-8 as wide text), tag, count, a commit delay in
// milliseconds: with one, the writer prints "done" after its rows and waits
// to be killed, releasing nothing; and a batch size: with one above 1, the
// rows go in that many an insert, each acknowledged by its last row's number.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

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
    const int batch = argc > 5 && _wtoi(argv[5]) > 1 ? _wtoi(argv[5]) : 1;
    GetBussinessPtr()->SetCommitDelay(delay);
    std::vector<_CHAT_RECORD> rows(static_cast<size_t>(batch));
    for (int i = 0; i < count; i += batch)
    {
        const int n = count - i < batch ? count - i : batch;
        rows.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
        {
            _CHAT_RECORD& row = rows[static_cast<size_t>(k)];
            memset(&row, 0, sizeof(row));
            SetField(row.achAccount, sizeof(row.achAccount), "me");
            SetField(row.achTarget, sizeof(row.achTarget), "peer@x");
            SetField(row.achTime, sizeof(row.achTime), "2024-03-01 10:00:00");
            SetField(row.achText, sizeof(row.achText), tag + " " + std::to_string(i + k));
            SetField(row.achVersion, sizeof(row.achVersion), "5.0.0");
        }
        CDBTChatRecordManager table(path.c_str(), "chat_record");
        const int r = n == 1 ? table.Insert(rows[0]) : table.Insert(rows);
        if (r != 0)
        {
            printf("err %d\n", r);
            fflush(stdout);
            return 1;
        }
        printf("ok %d\n", i + n - 1);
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
