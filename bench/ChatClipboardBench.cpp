// Rich chat text on the clipboard: the copy of a full display (300 entries,
// about 32,768 characters, 100 faces) in its four formats, the paste of that
// copy into an input, and the parse of a 1 MB browser fragment with 1,000
// images (nothing fetched). Median and worst of a few runs, one line each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ChatBenchKit.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/HtmlClipboard.h"
#include "chat/RichEditUINotify.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/QuietChatAttention.h"

namespace {

// Sorts a copy and needs at least one sample. With seven samples the median is v[3], with five
// v[2]. The aim is text for the line and is not compared with the result.
void Report(const char* pszWhat, std::vector<double> v, const char* pszAim)
{
    std::sort(v.begin(), v.end());
    printf("%s: median %.1f ms, worst %.1f ms (aim %s)\n", pszWhat, v[v.size() / 2], v.back(), pszAim);
}

// Builds clipboard HTML: a header of byte offsets, then the page with the fragment between its
// markers. Only the two fragment offsets are filled in; StartHTML and EndHTML stay zero.
std::string BrowserHtml()
{
    std::string frag;
    // The loop stops at the first line that reaches 1,000,000 bytes, so the overshoot is less than
    // one line and the reserve avoids regrowing the string.
    frag.reserve(1100000);
    int i = 0;
    while (frag.size() < 1000000)
    {
        frag += "<p class=\"row\">Line " + std::to_string(i) + " of the page, with some words &amp; entities &lt;b&gt;";
        // A line with its image is under 200 bytes, so the 1,000 images are in within the first
        // 200,000 bytes and plain lines fill the rest.
        if (i < 1000)
            frag += "<img alt=\"picture " + std::to_string(i) + "\" src=\"https://pictures.example/p/" +
                    std::to_string(i) + ".png\" width=\"64\" height=\"48\">";
        frag += "</p><br>\r\n";
        ++i;
    }
    std::string head = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\n"
                       "EndFragment:00000000\r\nSourceURL:https://pictures.example/page.html\r\n"
                       "<html><body>\r\n<!--StartFragment-->";
    char sz[16];
    // The head ends right after the start marker, so its length is the offset of the fragment's
    // first byte. Eight digits replace eight zeros, which keeps that length true after the edit;
    // the 14 and 12 below skip the field names with their colons.
    snprintf(sz, sizeof(sz), "%08d", static_cast<int>(head.size()));
    head.replace(head.find("StartFragment:") + 14, 8, sz);
    snprintf(sz, sizeof(sz), "%08d", static_cast<int>(head.size() + frag.size()));
    head.replace(head.find("EndFragment:") + 12, 8, sz);
    return head + frag + "<!--EndFragment-->\r\n</body></html>";
}

}  // namespace

int main()
{
    CChatBenchSetup setup;
    if (!setup.Start("chat_clipboard_bench"))
        return 1;
    CChatDialogContainer& c = CChatDialogContainer::Instance();

    CChatDlg* pFrom = OpenFullDisplay(L"clip-from@demo.velmora");
    LumoraCore::CRichEditUI* pDisplay = pFrom->GetDisplay();
    printf("display: %ld characters\n", pDisplay->GetTextLength());
    std::vector<double> vecCopy;
    for (int i = 0; i < 7; ++i)
    {
        // Selecting is done before the clock starts, so the figure is for CopySelection alone.
        pDisplay->SetSelAll();
        const double t0 = BenchNowMs();
        pFrom->GetDisplayNotify()->CopySelection();
        vecCopy.push_back(BenchNowMs() - t0);
    }
    Report("copy of a full display in four formats", vecCopy, "300 ms");

    // The paste below reads what the last copy above left on the clipboard, so this part has to
    // follow the copy loop.
    c.CreateChat(L"clip-to@demo.velmora");
    CChatDlg* pTo = c.FindChatDlg(L"clip-to@demo.velmora");
    pTo->SetCurrentEdit(pTo->GetInput());
    std::vector<double> vecPaste;
    for (int i = 0; i < 5; ++i)
    {
        // Emptied outside the timing, so each paste starts from an empty input and does not add to
        // the previous one.
        pTo->GetInput()->SetText(L"");
        const double t0 = BenchNowMs();
        pTo->PasteToInput();
        vecPaste.push_back(BenchNowMs() - t0);
    }
    Report("paste of that copy into an input", vecPaste, "500 ms");
    // The share of the picture objects: as many faces inserted on their own.
    {
        pTo->GetInput()->SetText(L"");
        const std::wstring face = BenchProgramPath(L"Face\\3.gif");
        const double t0 = BenchNowMs();
        // One hundred insertions match the number of faces in the copied display, though here the
        // same picture is used for each. This is a single pass without a median.
        for (int i = 0; i < 100; ++i)
            pTo->GetInput()->InsertPic(face.c_str(), 3, 1, true);
        printf("of which 100 face objects inserted alone: %.0f ms\n", BenchNowMs() - t0);
    }

    const std::string html = BrowserHtml();
    std::vector<double> vecParse;
    size_t nItems = 0;
    for (int i = 0; i < 7; ++i)
    {
        // A new reader for each run, built before the clock starts, so items do not pile up and
        // nItems is the count from one parse.
        CHtmlClipboard reader(0);
        const double t0 = BenchNowMs();
        reader.ParseText(html.data(), html.size());
        vecParse.push_back(BenchNowMs() - t0);
        nItems = reader.GetItems().size();
    }
    char szWhat[96];
    snprintf(szWhat, sizeof(szWhat), "parse of a %zu KB browser fragment, 1000 images, %zu items", html.size() / 1024,
             nItems);
    Report(szWhat, vecParse, "100 ms");

    // The chats are closed and their messages handled before setup's destructor takes the object
    // server's registration away.
    c.CloseAllChat();
    Pump();
    return 0;
}
