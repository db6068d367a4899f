// Copy and paste of rich chat text between panes and from other programs:
// the four clipboard formats, the own-copy paste with faces and pictures, and
// foreign HTML whose pictures are copied or fetched from a loopback server.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chat/RichEditUINotify.h"
#include "chat/WebPictureFetch.h"
#include "chat/tests/HtmlFormatKit.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatdlg/tests/ShellDropKit.h"
#include "confdlg/tests/WindowShot.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"
#include "IGifAnimator.h"
#include "popup/LangText.h"

namespace {

// Binary mode keeps line ends untranslated, so results can be compared byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream f(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Reads a narrow-character format up to its first NUL. The scan is bounded by GlobalSize, because
// a block may be larger than its text. A clipboard that cannot be opened and a format that is
// absent both give an empty string.
std::string ClipboardBytes(UINT uFormat)
{
    std::string s;
    if (!OpenClipboard(nullptr))
        return s;
    // The handle still belongs to the clipboard: it is locked and unlocked here but must not be
    // freed.
    if (HANDLE h = GetClipboardData(uFormat))
        if (const char* p = static_cast<const char*>(GlobalLock(h)))
        {
            s.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
    CloseClipboard();
    return s;
}

// Puts formats on the clipboard at once; a null text leaves that format out.
void PutClipboard(const std::string* pHtml, const std::wstring* pText, HBITMAP hBmp)
{
    // A failed ASSERT in a void helper returns from the helper only; the calling test runs on with
    // the failure recorded.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptying first means that only the formats passed in can be found afterwards. With three
    // nulls the call simply clears the clipboard.
    EmptyClipboard();
    if (pHtml)
    {
        // The extra byte carries the terminating NUL, which readers such as ClipboardBytes use to
        // find the end of the text.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, pHtml->size() + 1);
        memcpy(GlobalLock(h), pHtml->c_str(), pHtml->size() + 1);
        GlobalUnlock(h);
        // Once SetClipboardData succeeds the system owns the block, so it is not freed here.
        SetClipboardData(RegisterClipboardFormatW(L"HTML Format"), h);
    }
    if (pText)
    {
        const size_t cb = (pText->size() + 1) * sizeof(wchar_t);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cb);
        memcpy(GlobalLock(h), pText->c_str(), cb);
        GlobalUnlock(h);
        SetClipboardData(CF_UNICODETEXT, h);
    }
    // The bitmap passes to the clipboard as well, so callers hand over a fresh one and do not
    // delete it.
    if (hBmp)
        SetClipboardData(CF_BITMAP, hBmp);
    CloseClipboard();
}

// A foreign program's "HTML Format" around the fragment.

HBITMAP MakeBitmap(int cx, int cy, COLORREF cr)
{
    HDC hScreen = GetDC(nullptr);
    // Made compatible with the screen, not with a memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap compatible with it would lose its colour.
    HBITMAP hBmp = CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hdc = CreateCompatibleDC(hScreen);
    HGDIOBJ old = SelectObject(hdc, hBmp);
    HBRUSH hBrush = CreateSolidBrush(cr);
    RECT rc = {0, 0, cx, cy};
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    // The bitmap must be out of the DC before it is returned, since a bitmap can be selected into
    // only one DC at a time. The caller owns the result.
    SelectObject(hdc, old);
    DeleteDC(hdc);
    ReleaseDC(nullptr, hScreen);
    return hBmp;
}

// A one-thread HTTP server on 127.0.0.1 answering fixed paths.
class CLoopbackHttp
{
public:
    // Start comes first, then Url and the requests, then Stop exactly once. Stop has to run before
    // the object goes, because destroying a std::thread that is still joinable ends the process.
    void Start(const std::string& strPicture)
    {
        // Set before the thread exists and not changed later, so Serve can read it without a lock.
        m_strPicture = strPicture;
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        // The port was left zero for bind, which lets the system pick a free one. getsockname
        // reads back the chosen port for Url to use.
        int n = sizeof(a);
        getsockname(m_s, reinterpret_cast<sockaddr*>(&a), &n);
        m_nPort = ntohs(a.sin_port);
        // Listening starts before the thread does, so a request sent right after Start waits in
        // the backlog instead of being refused.
        listen(m_s, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    // "/held.bin" is answered only once released (or after ten seconds); "/silent.bin" not before the stop.
    void Release() { SetEvent(m_hRelease); }
    // True when the last "/held.bin" request was answered because its ten seconds ran out and not
    // because Release was called. A test uses it to show that the paste did not block until the
    // host replied.
    bool HeldAnsweredUnreleased() const { return m_bHeldTimedOut; }
    bool IsHoldingSilent() const { return m_bHoldingSilent; }
    void Stop()
    {
        // The flag is set before the events, so a handler woken by them finds it when it returns
        // to the loop. The handles are closed only after the join, as the thread may still be
        // waiting on them.
        m_bStop = true;
        SetEvent(m_hRelease);
        SetEvent(m_hStop);
        if (m_thread.joinable())
            m_thread.join();
        closesocket(m_s);
        WSACleanup();
        CloseHandle(m_hRelease);
        CloseHandle(m_hStop);
    }
    std::string Url(const char* pszPath) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + pszPath;
    }

private:
    // Serves one connection at a time, so a request being held keeps later ones waiting in the
    // backlog until it is finished.
    void Serve()
    {
        while (!m_bStop)
        {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            // 50000 microseconds, so the loop looks at m_bStop about twenty times a second even
            // when nobody connects.
            timeval tv = {0, 50000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0)
                continue;
            SOCKET c = accept(m_s, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                continue;
            std::string req;
            char buf[2048];
            int r;
            // TCP may deliver the request in pieces, so reading goes on until the blank line that
            // ends the headers, or until the peer closes or fails. The served requests need no
            // body.
            while (req.find("\r\n\r\n") == std::string::npos && (r = recv(c, buf, sizeof(buf), 0)) > 0)
                req.append(buf, static_cast<size_t>(r));
            std::string body = "<html><body>Not here</body></html>";
            std::string status = "200 OK";
            // The compared text includes the space after the path, so only the exact path matches.
            // A request cut short compares unequal and ends up as a 404.
            if (req.compare(0, 16, "GET /silent.bin ") == 0)
            {
                m_bHoldingSilent = true;
                // Nothing is sent to the client. The wait ends with Stop or after a minute, and
                // the flag stays set all that time so that a test can see the request is still
                // held.
                WaitForSingleObject(m_hStop, 60000);
                m_bHoldingSilent = false;
                closesocket(c);
                continue;
            }
            if (req.compare(0, 14, "GET /held.bin ") == 0)
            {
                // The event is manual-reset: after Release, this and later requests for the path
                // are answered at once. A wait that ends without the signal is recorded as a
                // time-out.
                m_bHeldTimedOut = WaitForSingleObject(m_hRelease, 10000) != WAIT_OBJECT_0;
                body = m_strPicture;
            }
            else if (req.compare(0, 13, "GET /pic.bin ") == 0)
                body = m_strPicture;
            else if (req.compare(0, 15, "GET /error.png ") != 0)
                status = "404 Not Found";
            // "/error.png" reaches this point with status 200 but the HTML body, so neither the
            // status nor the extension gives it away and only the bytes do. An unknown path gets
            // the same body with a 404.
            const std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n";
            send(c, head.data(), static_cast<int>(head.size()), 0);
            send(c, body.data(), static_cast<int>(body.size()), 0);
            // Ends the sending side first, so the client sees an orderly end of the response after
            // the last body byte.
            shutdown(c, SD_SEND);
            closesocket(c);
        }
    }
    SOCKET m_s = INVALID_SOCKET;
    int m_nPort = 0;
    std::string m_strPicture;
    // The flags are atomic because the test thread and the server thread both touch them while the
    // server runs.
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bHeldTimedOut{false};
    std::atomic<bool> m_bHoldingSilent{false};
    // Manual-reset and initially unset. A signal given before the handler starts to wait is
    // therefore not lost.
    HANDLE m_hRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread m_thread;
};

// Ends in a backslash, so file names are appended directly and a prefix test against it cannot
// match a sibling folder with a longer name.
std::wstring g_strPicFolder;
CUIString TestPicFolder() { return g_strPicFolder.c_str(); }

// Gives each test its own scratch root with a picture folder inside it. Files made in the root are
// listed in m_vecScratch for removal; whatever the panes store in the picture folder is found by
// listing that folder.
class ChatClipboard : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps test processes running at the same time out of each other's files.
        // GetTempPathW already returns a trailing backslash.
        m_strRoot = std::wstring(szTemp) + L"vlclip_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        g_strPicFolder = m_strRoot + L"ZQCPic\\";
        CreateDirectoryW(g_strPicFolder.c_str(), nullptr);
        // From here on the chat code stores its pictures in the scratch folder. The source is
        // static state, so TearDown has to put it back for later tests.
        CRichEditUINotify::SetPicFolderSource(TestPicFolder);
        m_strFace = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\12.gif";
    }
    // The chats are closed before the files under them are deleted, and the base fixture is torn
    // down last, the reverse of SetUp.
    void TearDown() override
    {
        C().CloseAllChat();
        CRichEditUINotify::SetPicFolderSource(nullptr);
        PumpWindows(30);
        for (const std::wstring& f : PicFolderFiles())
            DeleteFileW((g_strPicFolder + f).c_str());
        // Some entries may already be gone, such as a picture a test moved into the picture
        // folder. Deleting those simply fails and is ignored.
        for (const std::wstring& f : m_vecScratch)
            DeleteFileW(f.c_str());
        // RemoveDirectoryW removes only empty folders, so the files go first and the inner folder
        // goes before the root.
        RemoveDirectoryW(g_strPicFolder.c_str());
        RemoveDirectoryW(m_strRoot.c_str());
        CChatWindowFixture::TearDown();
    }
    // Gives bare names without the folder, in whatever order the file system lists them, so tests
    // with several files must not rely on positions. Subfolders, "." and ".." are skipped, and a
    // missing folder gives an empty list.
    std::vector<std::wstring> PicFolderFiles() const
    {
        std::vector<std::wstring> v;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((g_strPicFolder + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return v;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                v.push_back(fd.cFileName);
        while (FindNextFileW(h, &fd));
        FindClose(h);
        return v;
    }
    // A real picture in the scratch folder, written by GDI+ in the named format.
    std::wstring MakePicture(const wchar_t* pszName, const wchar_t* pszFormatExt, COLORREF cr)
    {
        // Saved under a name with the wanted format's extension and renamed afterwards, so that
        // name and content can disagree. For example, the name "photo.png" with the format "jpg"
        // leaves JPEG bytes in photo.png.
        const std::wstring written = m_strRoot + L"w." + pszFormatExt;
        HBITMAP h = MakeBitmap(8, 6, cr);
        SaveHBitmapToFile(h, written.c_str());
        DeleteObject(h);
        const std::wstring path = m_strRoot + pszName;
        MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        m_vecScratch.push_back(path);
        return path;
    }
    // User values of the input's objects, in order.
    static std::vector<long> ObjectValues(LumoraCore::CRichEditUI* pEdit)
    {
        // The value is the number given to InsertPic: a face inserted with 12 and a picture with
        // 777 read back as {12, 777}.
        std::vector<long> v;
        IRichEditOle* pOle = pEdit->GetIRichEditOle();
        for (LONG i = 0; pOle && i < pOle->GetObjectCount(); ++i)
        {
            REOBJECT reo = {};
            reo.cbStruct = sizeof(reo);
            // Without interfaces requested there is nothing to release afterwards.
            if (SUCCEEDED(pOle->GetObject(i, &reo, REO_GETOBJ_NO_INTERFACES)))
                v.push_back(static_cast<long>(reo.dwUser));
        }
        return v;
    }

    // Pumps until the input's picture fetches are all back.
    static bool WaitForFetches(CChatDlg* pDlg, DWORD dwMs = 20000)
    {
        const DWORD t0 = GetTickCount();
        // The unsigned subtraction stays right when the tick count wraps. The default limit of 20
        // seconds outlasts the loopback server's ten-second hold, so a held request still comes to
        // an end within it.
        while (pDlg->GetInputNotify()->GetPendingFetchCount() && GetTickCount() - t0 < dwMs)
            PumpWindows(20);
        // Asks again after the loop, so running out of time gives false and not a silent pass.
        return pDlg->GetInputNotify()->GetPendingFetchCount() == 0;
    }
    // Takes the object's position, not its user value. The result is empty when there is no such
    // object or when it does not offer the animator interface.
    static std::wstring ObjectPathAt(LumoraCore::CRichEditUI* pEdit, LONG nIndex)
    {
        IRichEditOle* pOle = pEdit->GetIRichEditOle();
        REOBJECT reo = {};
        reo.cbStruct = sizeof(reo);
        std::wstring path;
        // REO_GETOBJ_POLEOBJ returns a counted reference, which is released before the function
        // ends.
        if (!pOle || FAILED(pOle->GetObject(nIndex, &reo, REO_GETOBJ_POLEOBJ)) || !reo.poleobj)
            return path;
        Picembed::IGifAnimator* p = nullptr;
        if (SUCCEEDED(reo.poleobj->QueryInterface(Picembed::IID_IGifAnimator, reinterpret_cast<void**>(&p))) && p)
        {
            BSTR b = nullptr;
            if (SUCCEEDED(p->GetFilePath(&b)) && b)
                path = b;
            // The string returned by GetFilePath is freed here after it has been copied;
            // SysFreeString accepts null, so the failed case needs no branch.
            SysFreeString(b);
            p->Release();
        }
        reo.poleobj->Release();
        return path;
    }

    std::wstring m_strRoot;
    std::wstring m_strFace;
    std::vector<std::wstring> m_vecScratch;
};

}  // namespace

// Checks the fixed layout byte by byte. The header is 97 bytes and "<velmora html>" 14, so the
// HTML starts at 111; "<html><body>" with its line break adds 14, so the fragment starts at 125.
// The tag follows at 153. With n bytes of tag, the end marker stands at 161 + n and the whole is
// 197 + n long.
TEST_F(ChatClipboard, ASingleFaceGivesTheHeaderTableOffsets)
{
    CChatDlg* pDlg = Open(L"clip1@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    ASSERT_EQ(1, pInput->InsertPic(m_strFace.c_str(), 12, 1, true));
    pInput->SetSelAll();
    pDlg->GetInputNotify()->CopySelection();

    const std::string tag = ToUtf8(L"<IMG src=\"file:///" + m_strFace + L"\" faceid=12>");
    // Counted in UTF-8 bytes, as the header's offsets are, so an install path with non-ASCII
    // letters still gives the right numbers.
    const int n = static_cast<int>(tag.size());
    const std::string html = ClipboardBytes(RegisterClipboardFormatW(L"HTML Format"));
    char szHeader[128];
    snprintf(szHeader, sizeof(szHeader),
             "Version:0.9\r\nStartHTML:00000111\r\nEndHTML:%08d\r\nStartFragment:00000125\r\nEndFragment:%08d\r\n",
             197 + n, 161 + n);
    ASSERT_EQ(static_cast<size_t>(197 + n), html.size());
    EXPECT_EQ(std::string(szHeader), html.substr(0, 97));
    EXPECT_EQ("<velmora html>", html.substr(97, 14));
    EXPECT_EQ("<html><body>\r\n", html.substr(111, 14));
    // The StartFragment offset points at the marker comment itself and not at the first byte
    // behind it.
    EXPECT_EQ("<!--StartFragment -->", html.substr(125, 21));
    EXPECT_EQ(tag, html.substr(153, static_cast<size_t>(n)));
    EXPECT_EQ("<!--EndFragment-->", html.substr(static_cast<size_t>(161 + n), 18));
    // The XML format names the face by its file path only; the face number is carried by the HTML
    // alone.
    EXPECT_EQ(ToUtf8(L"<QQRichEditFormat><Info version=\"1001\" ></Info><EditElement type=\"1\" filepath=\"" + m_strFace +
                   L"\"></EditElement></QQRichEditFormat>"),
              ClipboardBytes(RegisterClipboardFormatW(L"QQ_Unicode_RichEdit_Format")));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << "the face's first frame";
}

// The same content goes through both builders. HTML turns the space into "&nbsp;", "<" into "&lt;"
// and the paragraph break into "<br>". The XML keeps the characters raw inside CDATA, writes the
// break as CR LF, and closes one element and opens another around each face.
TEST_F(ChatClipboard, TextAroundAFaceIsEscapedInHtmlAndKeptInXml)
{
    CChatDlg* pDlg = Open(L"clip2@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    pInput->ReplaceSel(L"a b", false);
    ASSERT_EQ(1, pInput->InsertPic(m_strFace.c_str(), 12, 1, true));
    // The caret has to stand behind the inserted face, so that the next text forms a separate run
    // after it.
    pInput->SetSel(-1, -1);
    pInput->ReplaceSel(L"\rx<y", false);
    pInput->SetSelAll();
    CRichEditUINotify* pNotify = pDlg->GetInputNotify();
    EXPECT_EQ(L"a&nbsp;b<IMG src=\"file:///" + m_strFace + L"\" faceid=12><br>x&lt;y", pNotify->BuildHtmlFragment());
    EXPECT_EQ(L"<QQRichEditFormat><Info version=\"1001\" ></Info>"
              L"<EditElement type=\"0\"><![CDATA[a b]]></EditElement>"
              L"<EditElement type=\"1\" filepath=\"" + m_strFace + L"\"></EditElement>"
              L"<EditElement type=\"0\"><![CDATA[\r\nx<y]]></EditElement></QQRichEditFormat>",
              pNotify->BuildRichEditXml());

    // Non-ASCII text counts its UTF-8 bytes; the digits stay eight wide.
    pInput->SetSel(0, 1);
    // One letter is replaced by two characters of three UTF-8 bytes each. An offset counted in
    // characters would come out four too small here.
    pInput->ReplaceSel(L"演示", false);
    pInput->SetSelAll();
    const std::string html = pNotify->BuildHtmlFormat();
    const size_t n = ToUtf8(pNotify->BuildHtmlFragment()).size();
    char szEnd[32];
    snprintf(szEnd, sizeof(szEnd), "EndHTML:%08d\r\n", static_cast<int>(197 + n));
    EXPECT_EQ(std::string(szEnd), html.substr(33, 18));
    EXPECT_EQ(197 + n, html.size());

    // Plain text only is the rich edit's own copy: none of our formats.
    PutClipboard(nullptr, nullptr, nullptr);
    // The input now holds two characters, a space and "b" before the face, which stands at
    // position 4. The range 1 to 3 therefore contains no object. The clipboard was emptied just
    // before, so an HTML format found now could not be left over from an earlier copy.
    pInput->SetSel(1, 3);
    pNotify->CopySelection();
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"HTML Format")));
}

TEST_F(ChatClipboard, CopyThenPasteIntoAnotherPaneRecreatesFacesAndPicturesInOneStep)
{
    CChatDlg* pFrom = Open(L"clip3@demo.velmora");
    CChatDlg* pTo = Open(L"clip4@demo.velmora");
    ASSERT_TRUE(pFrom && pTo);
    const std::wstring strPic = g_strPicFolder + L"kept.png";
    // The picture is moved into the picture folder because a paste of an own copy takes only files
    // from our folders. Left in the scratch root it would be dropped.
    MoveFileW(MakePicture(L"kept-src.png", L"png", RGB(0, 128, 255)).c_str(), strPic.c_str());
    LumoraCore::CRichEditUI* pIn = pFrom->GetInput();
    pIn->ReplaceSel(L"hi & <you>", false);
    ASSERT_EQ(1, pIn->InsertPic(m_strFace.c_str(), 12, 1, true));
    pIn->SetSel(-1, -1);
    pIn->ReplaceSel(L"\rline two", false);
    pIn->SetSel(-1, -1);
    ASSERT_EQ(1, pIn->InsertPic(strPic.c_str(), 777, 1, true));
    pIn->SetSelAll();
    // The copy runs when the posted message reaches the pane's window.
    C().FindChatDlgWnd(L"clip3@demo.velmora")->SelectChat(L"clip3@demo.velmora");
    pFrom->GetInputNotify()->Copy();
    // Lets the posted copy message run; without the pump the clipboard would still hold its
    // earlier content.
    PumpWindows(100);
    ASSERT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"HTML Format")));

    C().FindChatDlgWnd(L"clip4@demo.velmora")->SelectChat(L"clip4@demo.velmora");
    // Counted just before the paste, since what matters is the difference. The text, the face and
    // the picture must add one step together.
    const int nStepsBefore = pTo->GetInputHistory().GetCount();
    pTo->PasteToInput();
    EXPECT_EQ(std::wstring(pIn->GetContent().GetData()), std::wstring(pTo->GetInput()->GetContent().GetData()));
    EXPECT_EQ((std::vector<long>{12, 777}), ObjectValues(pTo->GetInput()));
    EXPECT_EQ(nStepsBefore + 1, pTo->GetInputHistory().GetCount()) << "one history step for the whole paste";
    // The one file is kept.png, which both panes now share by path.
    EXPECT_EQ(1u, PicFolderFiles().size()) << "an own copy copies nothing";
}

// A long own copy: lines of escaped text with faces of a few kinds among them.
static std::vector<long> FillWithFacesAndLines(LumoraCore::CRichEditUI* pEdit, int nLines)
{
    // Returns the face numbers in text order, so they can be compared directly with ObjectValues.
    // Only insertions that succeed are listed, and callers check the count.
    std::vector<long> faces;
    const std::wstring strFaces = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\";
    for (int i = 0; i < nLines; ++i)
    {
        pEdit->SetSel(-1, -1);
        // The line break goes before each line but the first, so the text has no empty line at its
        // start or end. The special characters and the double space make every line depend on
        // correct escaping.
        pEdit->ReplaceSel((std::wstring(i ? L"\r" : L"") + L"line " + std::to_wstring(i) + L" <&\"'> a  b").c_str(),
                          false);
        if (i % 2 == 0)
        {
            // Only even lines get a face. With i = 0, 2, 4, 6, 8 the numbers are 10, 12, 14, 11,
            // 13 and then repeat, so neighbouring faces differ and a swapped pair would show.
            const long nFace = 10 + i % 5;
            pEdit->SetSel(-1, -1);
            if (pEdit->InsertPic((strFaces + std::to_wstring(nFace) + L".gif").c_str(), nFace, 1, true))
                faces.push_back(nFace);
            pEdit->SetSel(-1, -1);
            pEdit->ReplaceSel(L" after", false);
        }
    }
    return faces;
}

// Pasted into the middle of what the input holds, the copy stands between the
// text before and after the caret with every face in its place; the caret
// follows it, so that a key typed while the paste ran lands after it, and one
// undo takes the whole paste back.
TEST_F(ChatClipboard, ALongCopyPastesInPlaceAsOneStepAndKeysTypedMeanwhileFollowIt)
{
    CChatDlg* pFrom = Open(L"clip11@demo.velmora");
    CChatDlg* pTo = Open(L"clip12@demo.velmora");
    ASSERT_TRUE(pFrom && pTo);
    LumoraCore::CRichEditUI* pIn = pFrom->GetInput();
    const std::vector<long> faces = FillWithFacesAndLines(pIn, 60);
    // 60 lines with a face on every second one. This stops the test early if a face file could not
    // be inserted.
    ASSERT_EQ(30u, faces.size());
    const std::wstring strCopied = pIn->GetContent().GetData();
    pIn->SetSelAll();
    pFrom->GetInputNotify()->CopySelection();

    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"clip12@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    pWnd->SelectChat(L"clip12@demo.velmora");
    // The window laid out, as the user sees it before he pastes.
    PumpWindows(50);
    LumoraCore::CRichEditUI* pOut = pTo->GetInput();
    pOut->SetText(L"abcd");
    // The caret goes between "ab" and "cd", so the expected result has untouched text on both
    // sides of the paste.
    pOut->SetSel(2, 2);
    pOut->SetFocus();
    // Queued before the paste runs, as a key typed during it would be.
    PostMessageW(pWnd->GetHWND(), WM_CHAR, L'z', 1);
    pTo->PasteToInput();
    // Checked before any messages are pumped: the paste is complete when the call returns, and the
    // queued "z" has not slipped into it.
    EXPECT_EQ(L"ab" + strCopied + L"cd", std::wstring(pOut->GetContent().GetData()));
    EXPECT_EQ(faces, ObjectValues(pOut));
    // Now the queued key is delivered. It goes in at the caret, which the paste must have left
    // directly behind the pasted text.
    PumpWindows(100);
    KeepWindowShot(pWnd->GetHWND(), L"long-copy-pasted");
    ASSERT_EQ(L"ab" + strCopied + L"zcd", std::wstring(pOut->GetContent().GetData()))
        << "the typed key after the paste";

    // The first undo takes back only the "z", the second the whole paste with all its faces.
    pTo->UndoInput();
    EXPECT_EQ(L"ab" + strCopied + L"cd", std::wstring(pOut->GetContent().GetData()));
    pTo->UndoInput();
    EXPECT_EQ(L"abcd", std::wstring(pOut->GetContent().GetData())) << "the paste is one step";
    EXPECT_TRUE(ObjectValues(pOut).empty());
}

TEST_F(ChatClipboard, AnOwnCopyNamingFilesOutsideOurFoldersInsertsNothing)
{
    CChatDlg* pDlg = Open(L"clip5@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    const std::wstring strOutside = MakePicture(L"outside.png", L"png", RGB(255, 0, 0));
    // Three ways out of the folders: an existing file elsewhere, a network share, and a path that
    // begins with the picture folder but climbs out through "..". The last one passes a plain
    // prefix comparison, so the path has to be resolved before it is judged.
    const std::vector<std::wstring> sources = {strOutside, L"\\\\127.0.0.1\\share\\x.png",
                                               g_strPicFolder + L"..\\outside.png"};
    for (const std::wstring& s : sources)
    {
        // WrapHtmlFragment puts our own marker around the fragment, so the paste treats it as an
        // own copy and not as foreign HTML.
        const std::string html = CRichEditUINotify::WrapHtmlFragment(
            ToUtf8(L"a<IMG src=\"file:///" + s + L"\" faceid=600>b"));
        PutClipboard(&html, nullptr, nullptr);
        pDlg->GetInput()->SetText(L"");
        pDlg->PasteToInput();
        // The picture is dropped but the text on both sides of it is still pasted.
        EXPECT_EQ(std::wstring(L"ab"), std::wstring(pDlg->GetInput()->GetContent().GetData()));
        EXPECT_TRUE(ObjectValues(pDlg->GetInput()).empty());
    }
}

TEST_F(ChatClipboard, ForeignHtmlFallsThroughWithoutPicturesAndCopiesLocalOnesByContent)
{
    CChatDlg* pDlg = Open(L"clip6@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // The HTML and the plain text use different words, so the result shows which format was
    // pasted. HTML without a picture leaves the paste to the plain text.
    const std::string textOnly = ForeignHtmlFormat("<p><b>bold</b> words</p>");
    const std::wstring plain = L"plain words";
    PutClipboard(&textOnly, &plain, nullptr);
    pDlg->PasteToInput();
    EXPECT_EQ(plain, std::wstring(pDlg->GetInput()->GetText().GetData()));

    // A JPEG named ".png" and a GIF named ".png" are stored by what they are;
    // a file that is no picture and a missing one are left out.
    const std::wstring strJpeg = MakePicture(L"photo.png", L"jpg", RGB(10, 200, 10));
    const std::wstring strGif = m_strRoot + L"anim.png";
    CopyFileW(m_strFace.c_str(), strGif.c_str(), FALSE);
    m_vecScratch.push_back(strGif);
    const std::wstring strText = m_strRoot + L"notes.png";
    std::ofstream(strText.c_str()) << "<html>no picture</html>";
    m_vecScratch.push_back(strText);
    // The JPEG is named by a file URL with forward slashes and the GIF by a bare Windows path, so
    // both spellings of a local source are covered.
    std::wstring strUrlPath = strJpeg;
    for (wchar_t& c : strUrlPath)
        if (c == L'\\')
            c = L'/';
    const std::string html = ForeignHtmlFormat(ToUtf8(L"x<img src=\"file:///" + strUrlPath + L"\"><img src=\"" + strGif +
                                              L"\"><img src=\"" + strText + L"\"><img src=\"file:///" + m_strRoot +
                                              L"missing.png\">y"));
    PutClipboard(&html, nullptr, nullptr);
    pDlg->GetInput()->SetText(L"");
    pDlg->PasteToInput();
    const std::vector<long> values = ObjectValues(pDlg->GetInput());
    ASSERT_EQ(2u, values.size());
    // Numbers up to 500 are left to faces: a pasted picture gets a higher one, and the next
    // picture in the same paste gets the number after it.
    EXPECT_GT(values[0], 500);
    EXPECT_EQ(values[0] + 1, values[1]);
    std::vector<std::wstring> files = PicFolderFiles();
    ASSERT_EQ(2u, files.size());
    // The two files are counted by extension because the folder listing has no fixed order. The
    // size check keeps size() - 4 from going below zero.
    int nJpg = 0, nGif = 0;
    for (const std::wstring& f : files)
    {
        nJpg += f.size() > 4 && f.compare(f.size() - 4, 4, L".jpg") == 0;
        nGif += f.size() > 4 && f.compare(f.size() - 4, 4, L".gif") == 0;
    }
    EXPECT_EQ(1, nJpg);
    EXPECT_EQ(1, nGif);
    const std::wstring content = pDlg->GetInput()->GetText().GetData();
    EXPECT_EQ(L'x', content.front());
    EXPECT_EQ(L'y', content.back());
}

TEST_F(ChatClipboard, WebPicturesAreFetchedButErrorPagesAreNotAndABitmapStandsInForOne)
{
    CChatDlg* pDlg = Open(L"clip7@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // The exact bytes are kept, so the stored file can be compared with what the server sent.
    const std::string picture = ReadFileBytes(MakePicture(L"served.png", L"png", RGB(1, 2, 3)));
    CLoopbackHttp server;
    server.Start(picture);

    const std::string fetched = ForeignHtmlFormat("<img src=\"" + server.Url("/pic.bin") + "\">");
    PutClipboard(&fetched, nullptr, nullptr);
    pDlg->PasteToInput();
    // The picture file is stored only when the fetch is done, so the folder must not be looked at
    // before this.
    ASSERT_TRUE(WaitForFetches(pDlg));
    ASSERT_EQ(1u, ObjectValues(pDlg->GetInput()).size());
    std::vector<std::wstring> files = PicFolderFiles();
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(L".png", files[0].substr(files[0].size() - 4)) << "named by its bytes, not its address";
    EXPECT_EQ(picture, ReadFileBytes(g_strPicFolder + files[0]));

    // Two pictures, neither of which can be had: nothing inserted, no file left.
    const std::string errors = ForeignHtmlFormat("<img src=\"" + server.Url("/error.png") + "\"><img src=\"" +
                                           server.Url("/none.png") + "\">");
    // One address answers 200 with an HTML page and the other 404. With two pictures in the
    // fragment there is also no bitmap to stand in for them.
    PutClipboard(&errors, nullptr, nullptr);
    pDlg->GetInput()->SetText(L"");
    pDlg->PasteToInput();
    ASSERT_TRUE(WaitForFetches(pDlg));
    EXPECT_TRUE(ObjectValues(pDlg->GetInput()).empty());
    // The one file is the picture fetched in the first part.
    EXPECT_EQ(1u, PicFolderFiles().size());

    // A single picture that cannot be fetched: the clipboard's bitmap is pasted.
    const std::string single = ForeignHtmlFormat("<img src=\"" + server.Url("/error.png") + "\">");
    PutClipboard(&single, nullptr, MakeBitmap(5, 4, RGB(9, 9, 9)));
    pDlg->PasteToInput();
    ASSERT_TRUE(WaitForFetches(pDlg));
    EXPECT_EQ(1u, ObjectValues(pDlg->GetInput()).size());
    // The first fetched picture, plus the file now made from the clipboard's bitmap.
    EXPECT_EQ(2u, PicFolderFiles().size());
    // Joins the server thread, which must not outlive the local server object.
    server.Stop();
}

// A pasted picture on a slow host: the paste is done before the host answers, a placeholder stands
// where the picture goes and the picture takes its place when it comes; a host that never answers
// costs the short time-out and leaves nothing behind.
TEST_F(ChatClipboard, WebPicturesArriveAfterThePasteInTheirPlaceholders)
{
    CChatDlg* pDlg = Open(L"clip8@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    const std::string picture = ReadFileBytes(MakePicture(L"held.png", L"png", RGB(4, 5, 6)));
    CLoopbackHttp server;
    server.Start(picture);
    // The time-out is static and shared by later fetches, so the old value is put back at the end
    // of the test.
    const DWORD dwOldTimeout = CWebPictureFetch::GetTimeout();
    // Short enough that the silent host is given up long before WaitForFetches' 20 seconds, and
    // long enough for the held picture, which is released after two short pumps.
    CWebPictureFetch::SetTimeout(1500);

    const std::string held = ForeignHtmlFormat("before<img src=\"" + server.Url("/held.bin") + "\">after");
    PutClipboard(&held, nullptr, nullptr);
    pDlg->PasteToInput();
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    // The server has not been released yet, so an object found now cannot be the fetched picture.
    ASSERT_EQ(1u, ObjectValues(pInput).size()) << "the placeholder";
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(CRichEditUINotify::PlaceholderPicture())),
              ObjectPathAt(pInput, 0));
    // Remembered because the arriving picture must take over this number as well as the place.
    const long nPlaceholder = ObjectValues(pInput)[0];
    PumpWindows(50);
    KeepWindowShot(pDlg->GetParentHwnd(), L"web-picture-placeholder");
    server.Release();
    ASSERT_TRUE(WaitForFetches(pDlg));
    PumpWindows(50);
    KeepWindowShot(pDlg->GetParentHwnd(), L"web-picture-arrived");
    EXPECT_FALSE(server.HeldAnsweredUnreleased()) << "the paste waited for the host";
    // The same single value means that the placeholder was replaced in place, not joined by a
    // second object.
    ASSERT_EQ(std::vector<long>{nPlaceholder}, ObjectValues(pInput)) << "in the placeholder's place";
    const std::vector<std::wstring> files = PicFolderFiles();
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(g_strPicFolder + files[0], ObjectPathAt(pInput, 0));
    EXPECT_EQ(picture, ReadFileBytes(g_strPicFolder + files[0]));
    const std::wstring strText = pInput->GetTextRange(0, pInput->GetTextLength()).GetData();
    // An object counts as one character: 6 for "before", 1 for the picture and 5 for "after" make
    // 12, so "after" begins at index 7.
    ASSERT_EQ(12u, strText.size()) << "the text around it stays as it was";
    EXPECT_EQ(L"before", strText.substr(0, 6));
    EXPECT_EQ(L"after", strText.substr(7));

    pInput->SetText(L"");
    const std::string silent = ForeignHtmlFormat("x<img src=\"" + server.Url("/silent.bin") + "\">y");
    PutClipboard(&silent, nullptr, nullptr);
    pDlg->PasteToInput();
    EXPECT_EQ(1u, ObjectValues(pInput).size()) << "the placeholder";
    ASSERT_TRUE(WaitForFetches(pDlg));
    // The server is still inside its wait at this moment, so it was the fetch's own time-out that
    // ended things and not a reply or a closed connection.
    EXPECT_TRUE(server.IsHoldingSilent()) << "the fetch waited for the host instead of its time-out";
    EXPECT_TRUE(ObjectValues(pInput).empty());
    // A failed fetch takes the placeholder out again and leaves the text around it joined.
    EXPECT_EQ(L"xy", std::wstring(pInput->GetTextRange(0, pInput->GetTextLength()).GetData()));
    EXPECT_EQ(1u, PicFolderFiles().size()) << "nothing left of the failed fetch";
    CWebPictureFetch::SetTimeout(dwOldTimeout);
    server.Stop();
}

namespace {

std::wstring g_strSaveAnswer;
std::wstring g_strSaveDefExt;
// Stands in for the save dialog. It notes the extension the caller proposed and answers with the
// prepared path, as if the user had accepted it.
bool AnswerSave(HWND, const wchar_t*, const wchar_t* pszDefExt, std::wstring& strName)
{
    g_strSaveDefExt = pszDefExt ? pszDefExt : L"";
    strName = g_strSaveAnswer;
    return true;
}

std::vector<std::wstring> g_vecOpened;
// Records the call and reports success without starting a program. Null parameters are written as
// empty, so a plain open of a file reads "path|".
bool RecordOpen(const wchar_t* pszFile, const wchar_t* pszParams)
{
    g_vecOpened.push_back(std::wstring(pszFile) + L"|" + (pszParams ? pszParams : L""));
    return true;
}

}  // namespace

TEST_F(ChatClipboard, SaveKeepsGifBytesAndViewOpensOnlyPicturesNamedForWhatTheyAre)
{
    CChatDlg* pDlg = Open(L"clip8@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CRichEditUINotify* pNotify = pDlg->GetDisplayNotify();
    // Both hooks are static and are reset to null at the end of the test, before another test can
    // meet them.
    CRichEditUINotify::SetSaveDialog(AnswerSave);
    CRichEditUINotify::SetShellOpen(RecordOpen);
    const std::wstring strPng = MakePicture(L"shot.png", L"png", RGB(4, 5, 6));
    // Each row gives the source, the name typed, the name expected on disk, the content type and
    // the proposed extension. A GIF keeps its bytes and the typed name. A PNG gets ".png" added
    // both when no extension is typed and when ".JPG" is.
    struct
    {
        const wchar_t* pszSource;
        const wchar_t* pszAnswer;
        const wchar_t* pszWritten;
        int nType;
        const wchar_t* pszDefExt;
    } saves[] = {
        {m_strFace.c_str(), L"saved-anim.png", L"saved-anim.png", IMAGE_TYPE_GIF, L"gif"},
        {strPng.c_str(), L"saved-plain", L"saved-plain.png", IMAGE_TYPE_PNG, L"png"},
        {strPng.c_str(), L"saved-upper.JPG", L"saved-upper.JPG.png", IMAGE_TYPE_PNG, L"png"},
    };
    for (const auto& c : saves)
    {
        // The answer must be set before SavePicAs, which calls AnswerSave while it runs.
        g_strSaveAnswer = m_strRoot + c.pszAnswer;
        pNotify->SavePicAs(c.pszSource);
        const std::wstring written = m_strRoot + c.pszWritten;
        m_vecScratch.push_back(written);
        EXPECT_EQ(c.nType, GetImageFileType(written.c_str())) << c.pszWritten;
        EXPECT_EQ(std::wstring(c.pszDefExt), g_strSaveDefExt) << c.pszWritten;
    }
    EXPECT_EQ(ReadFileBytes(m_strFace), ReadFileBytes(m_strRoot + L"saved-anim.png")) << "a GIF is copied as it is";

    // A GIF named ".hta" would run: it is refused, as is a missing file.
    const std::wstring strHta = m_strRoot + L"trick.hta";
    CopyFileW(m_strFace.c_str(), strHta.c_str(), FALSE);
    m_vecScratch.push_back(strHta);
    // Starts from an empty record, so that a single entry appearing later can only come from the
    // last ViewPic.
    g_vecOpened.clear();
    pNotify->ViewPic(strHta.c_str());
    pNotify->ViewPic((m_strRoot + L"gone.png").c_str());
    EXPECT_TRUE(g_vecOpened.empty());
    pNotify->ViewPic(strPng.c_str());
    ASSERT_EQ(1u, g_vecOpened.size());
    // Nothing follows the bar: the picture is opened without parameters.
    EXPECT_EQ(strPng + L"|", g_vecOpened[0]);
    CRichEditUINotify::SetSaveDialog(nullptr);
    CRichEditUINotify::SetShellOpen(nullptr);
    // Closes the visible owned windows of this thread that the calls above may have left open.
    // WM_CLOSE is posted, so the windows go in the pump below and not in the middle of the
    // enumeration.
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM) CALLBACK -> BOOL {
        if (IsWindowVisible(h) && GetWindow(h, GW_OWNER))
            PostMessageW(h, WM_CLOSE, 0, 0);
        return TRUE;
    }, 0);
    PumpWindows(30);
}

// ---------------------------------------------------------------- pictures into the input

namespace {

// These globals script the dialog, the question box and the clock for the tests below. The hooks
// are plain functions, so what they answer and what they record has to live outside the fixture.
std::vector<std::wstring> g_vecChosen;
int g_nAsked = 0;
UINT g_uAnswer = IDCANCEL;
std::wstring g_strAsked;
// A clock that moves only when a test advances it, so minutes can pass without waiting. It is not
// reset between tests; they work with differences only.
DWORD g_dwNow = 1000000;

// An empty choice returns false, as a cancelled dialog would. Overflow is always reported as
// false.
bool ChooseTestFiles(HWND, const wchar_t*, std::vector<std::wstring>& vecFiles, bool& bOverflow)
{
    bOverflow = false;
    vecFiles = g_vecChosen;
    return !vecFiles.empty();
}

// Counts the questions and keeps the last text, so a test can tell that nothing was asked as well
// as what was asked.
UINT AnswerAsked(const wchar_t* pszText, const wchar_t*, HWND)
{
    ++g_nAsked;
    g_strAsked = pszText;
    return g_uAnswer;
}

DWORD TestNow() { return g_dwNow; }

class ChatInputPictures : public ChatClipboard
{
protected:
    void SetUp() override
    {
        ChatClipboard::SetUp();
        g_vecChosen.clear();
        g_nAsked = 0;
        // A test that expects a question sets its own answer; otherwise the question is declined.
        g_uAnswer = IDCANCEL;
        CChatDlg::SetOpenPicDialog(ChooseTestFiles);
        CChatDlg::SetAskBox(AnswerAsked);
        CChatDlg::SetTickSource(TestNow);
    }
    // The hooks are taken out before the base TearDown closes the chats and deletes the scratch
    // files.
    void TearDown() override
    {
        CChatDlg::SetOpenPicDialog(nullptr);
        CChatDlg::SetAskBox(nullptr);
        CChatDlg::SetTickSource(nullptr);
        CloseChatTipBoxes();
        ChatClipboard::TearDown();
    }
    // A file that begins like a JPEG and is nBytes long: big without drawing anything.
    std::wstring MakeLargeJpeg(const wchar_t* pszName, size_t nBytes)
    {
        const std::wstring path = m_strRoot + pszName;
        std::ofstream f(path.c_str(), std::ios::binary);
        std::string head("\xFF\xD8\xFF\xE0", 4);
        // Only the first four bytes look like a JPEG and the rest is filler, so the file can be
        // judged by size and leading bytes but not decoded. nBytes must be at least 4, or the
        // unsigned subtraction wraps to a huge length.
        f << head << std::string(nBytes - head.size(), '\x5A');
        m_vecScratch.push_back(path);
        return path;
    }
};

}  // namespace

TEST_F(ChatInputPictures, CopiesAreNamedByTheirContentInThePictureFolder)
{
    CChatDlg* pDlg = Open(L"pics@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    const std::wstring bmp = MakePicture(L"shot.bmp", L"bmp", RGB(10, 200, 30));
    const std::wstring jpegAsPng = MakePicture(L"photo.png", L"jpg", RGB(200, 10, 30));
    const std::wstring gif = m_strRoot + L"anim.gif";
    ASSERT_TRUE(CopyFileW(m_strFace.c_str(), gif.c_str(), FALSE));
    m_vecScratch.push_back(gif);
    // A bitmap is stored converted to PNG. The JPEG named ".png" and the GIF keep their own type
    // and get the extension that belongs to it.
    struct
    {
        std::wstring strSource;
        const wchar_t* pszExt;
        int nKind;
    } cases[] = {{bmp, L".png", IMAGE_TYPE_PNG}, {jpegAsPng, L".jpg", IMAGE_TYPE_JPG}, {gif, L".gif", IMAGE_TYPE_GIF}};
    // The expected name is "sendpic_", a lower-case GUID, an underscore, a part free of
    // backslashes and a three-letter extension. The match covers the whole name, so anything
    // before or after it fails.
    const std::wregex name(L"sendpic_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_[^\\\\]*\\.[a-z]{3}");
    for (const auto& c : cases)
    {
        const size_t nBefore = ObjectValues(pDlg->GetInput()).size();
        ASSERT_EQ(CChatDlg::PIC_INSERTED, pDlg->SendPicByInsert(c.strSource.c_str()))
            << c.strSource << " kind " << GetImageFileType(c.strSource.c_str()) << " files " << PicFolderFiles().size();
        const std::vector<long> values = ObjectValues(pDlg->GetInput());
        ASSERT_EQ(nBefore + 1, values.size());
        const std::wstring path = PicObjectPath(pDlg->GetInput(), static_cast<int>(values.back()));
        const std::wstring file = path.substr(path.find_last_of(L'\\') + 1);
        // Position zero means that the path begins with the picture folder, so the pane holds the
        // copy and not the file that was chosen.
        EXPECT_EQ(0u, path.find(g_strPicFolder)) << path;
        EXPECT_TRUE(std::regex_match(file, name)) << file;
        EXPECT_EQ(std::wstring(c.pszExt), file.substr(file.size() - 4)) << c.strSource;
        EXPECT_EQ(c.nKind, GetImageFileType(path.c_str())) << path;
    }
    // Not a picture: nothing is copied or inserted.
    const std::wstring text = m_strRoot + L"notes.png";
    std::ofstream(text.c_str()) << "just text";
    m_vecScratch.push_back(text);
    const size_t nFiles = PicFolderFiles().size();
    // The file is named ".png" but holds text, so the refusal has to come from its content. The
    // count taken before shows that no copy stays behind.
    EXPECT_EQ(CChatDlg::PIC_FAILED, pDlg->SendPicByInsert(text.c_str()));
    EXPECT_EQ(nFiles, PicFolderFiles().size());
}

TEST_F(ChatInputPictures, TheDialogTakesThreePicturesAndRefusesFourOrAnyNonPicture)
{
    CChatDlg* pDlg = Open(L"dialog@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    std::vector<std::wstring> pics;
    for (int i = 0; i < 4; ++i)
        pics.push_back(MakePicture((L"p" + std::to_wstring(i) + L".png").c_str(), L"png", RGB(i * 40, 90, 90)));
    // One more than the dialog takes. The choice is refused as a whole; the first three are not
    // inserted from it.
    g_vecChosen = pics;
    pDlg->OnBtnSendPic();
    EXPECT_TRUE(ObjectValues(pDlg->GetInput()).empty()) << "four chosen: none inserted";
    const std::wstring text = m_strRoot + L"readme.txt";
    std::ofstream(text.c_str()) << "text";
    m_vecScratch.push_back(text);
    // A good picture comes first, so this also shows that every file is checked before any is
    // inserted.
    g_vecChosen = {pics[0], text};
    pDlg->OnBtnSendPic();
    EXPECT_TRUE(ObjectValues(pDlg->GetInput()).empty()) << "a text file among them: none inserted";
    g_vecChosen.assign(pics.begin(), pics.begin() + 3);
    pDlg->OnBtnSendPic();
    EXPECT_EQ(3u, ObjectValues(pDlg->GetInput()).size());
    // The count covers all three attempts, so neither the refusals nor these small pictures led to
    // a question.
    EXPECT_EQ(0, g_nAsked);
}

TEST_F(ChatInputPictures, ALargePictureIsOfferedAsAFileOneToOneAndRefusedInAGroup)
{
    CChatDlg* pDlg = Open(L"large@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // 20 MiB, above the limit of 16 that the expected message names.
    const std::wstring big = MakeLargeJpeg(L"big.jpg", 20u * 1024 * 1024);
    g_vecChosen = {big};
    // The user agrees to send it as a file, and even then nothing may appear in the input.
    g_uAnswer = IDOK;
    pDlg->OnBtnSendPic();
    EXPECT_EQ(1, g_nAsked) << "the one-to-one pane asks before sending it as a file";
    CUIString strExpected;
    strExpected.Format(LangText(L"STRING_SEND_PIC_REACH_SIZE_LIMIT"), 16);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(strExpected)), g_strAsked);
    EXPECT_TRUE(ObjectValues(pDlg->GetInput()).empty());

    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"pics-room");
    PutUtf8Field(tGroup.achName, L"Team");
    tGroup.nRoomType = 1;
    C().CreateMultiChat(&tGroup, 1);
    CChatDlg* pGroup = C().FindChatDlg(L"pics-room");
    ASSERT_NE(nullptr, pGroup);
    pGroup->SetCurrentEdit(pGroup->GetInput());
    const size_t nFiles = PicFolderFiles().size();
    // The group path runs without the dialog here, so its result code can be told apart from a
    // plain failure.
    EXPECT_EQ(CChatDlg::PIC_REFUSED, pGroup->SendPicByInsert(big.c_str())) << "a refusal, not an insertion";
    EXPECT_EQ(nFiles, PicFolderFiles().size()) << "the refused copy is deleted";
    pGroup->OnBtnSendPic();
    // Still the one question from the one-to-one pane; the same file chosen in the group added
    // none.
    EXPECT_EQ(1, g_nAsked) << "a group pane asks nothing";
    EXPECT_TRUE(ObjectValues(pGroup->GetInput()).empty());
}

TEST_F(ChatInputPictures, AReceivedPictureReplacesItsPlaceholderWithinThreeMinutes)
{
    CChatDlg* pDlg = Open(L"sender@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // Delivers a message with one picture attached. The number in the text marker, as in "look
    // <\601>", equals the attachment's nPicId, which ties the place in the text to the file name
    // the peer sent.
    auto receive = [&](const wchar_t* pszName, int nId) {
        TImChatMsg t;
        memset(&t, 0, sizeof(t));
        t.nSendTime = 1700000000;
        PutUtf8Field(t.achSenderName, L"Sender");
        PutUtf8Field(t.achText, L"look <\\" + std::to_wstring(nId) + L">");
        t.byAttachCount = 1;
        t.atAttach[0].nPicId = nId;
        PutUtf8Field(t.atAttach[0].achPath, pszName);
        C().RecvP2PMsg(L"sender@demo.velmora", t, 0, 1);
    };
    const std::wstring strError = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\PicRecvErr.gif";
    const std::vector<long> before = ObjectValues(pDlg->GetDisplay());
    // The peer's name climbs out of its folder and ends in a script extension. Neither part may
    // reach the disk.
    receive(L"..\\..\\evil.hta", 601);
    ASSERT_EQ(1u, pDlg->GetPendingRecvPicCount());
    // The newest object in the display is the placeholder; the finished picture is looked up later
    // by this same number.
    const long nPlaceholder = ObjectValues(pDlg->GetDisplay()).back();

    const DWORD dwFaceSize = static_cast<DWORD>(ReadFileBytes(m_strFace).size());
    std::wstring strLocal;
    EXPECT_FALSE(pDlg->TakePictureOffer(L"other.png", dwFaceSize, strLocal)) << "no placeholder waits for that name";
    // Goes through the container, which finds the pane by the sender's id. The offer gives only
    // the bare file name, so it is matched with the last part of the path in the message.
    ASSERT_TRUE(C().TakePictureOffer(L"sender@demo.velmora", L"evil.hta", dwFaceSize, strLocal));
    EXPECT_EQ(0u, strLocal.find(g_strPicFolder)) << "our own name in the picture folder: " << strLocal;
    EXPECT_EQ(std::wstring::npos, strLocal.find(L"evil"));
    EXPECT_FALSE(pDlg->TakePictureOffer(L"evil.hta", dwFaceSize, strLocal)) << "one offer per placeholder";
    // The peer's bytes, a GIF, arriving: not shown before it has its offered size.
    const std::string gif = ReadFileBytes(m_strFace);
    // Half of the bytes, so the file's size falls short of the size given in the offer.
    std::ofstream(strLocal.c_str(), std::ios::binary) << gif.substr(0, gif.size() / 2);
    // One second short of the three minutes, so the tick finds neither a whole file nor an expired
    // wait and must leave the placeholder alone.
    g_dwNow += 179000;
    ASSERT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_RECV_PIC));
    EXPECT_EQ(1u, pDlg->GetPendingRecvPicCount()) << "still arriving";
    // Opening the stream again replaces the half with the full file. The clock stays where it is,
    // so this tick succeeds because of the size alone.
    std::ofstream(strLocal.c_str(), std::ios::binary) << gif;
    ASSERT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_RECV_PIC));
    EXPECT_EQ(0u, pDlg->GetPendingRecvPicCount());
    const std::wstring shown = PicObjectPath(pDlg->GetDisplay(), static_cast<int>(nPlaceholder));
    EXPECT_EQ(0u, shown.find(g_strPicFolder)) << shown;
    // The offer said ".hta", but the stored file is named after the GIF bytes that arrived.
    EXPECT_EQ(L".gif", shown.substr(shown.size() - 4)) << "named by its content";
    EXPECT_EQ(gif, ReadFileBytes(shown));

    // One that has not come whole after three minutes shows the error picture, and its part goes.
    receive(L"late.png", 602);
    const long nLate = ObjectValues(pDlg->GetDisplay()).back();
    ASSERT_TRUE(pDlg->TakePictureOffer(L"late.png", dwFaceSize, strLocal));
    std::ofstream(strLocal.c_str(), std::ios::binary) << "part";
    // One millisecond past 180000, counted from the arrival of this second message, since the
    // clock has not moved in between.
    g_dwNow += 180001;
    ASSERT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_RECV_PIC));
    EXPECT_EQ(0u, pDlg->GetPendingRecvPicCount());
    EXPECT_EQ(strError, PicObjectPath(pDlg->GetDisplay(), static_cast<int>(nLate)));
    // The partly received file is deleted when the wait is given up.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strLocal.c_str()));
}

TEST_F(ChatInputPictures, ABrowsersPictureIsPastedFromItsFileBeforeAnyOtherFormat)
{
    CChatDlg* pDlg = Open(L"browser@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    const std::wstring pic = MakePicture(L"web.png", L"png", RGB(5, 100, 5));
    // Puts a dropped file, a red bitmap and some text on the clipboard together, so that the
    // result shows which of them the paste preferred. The clipboard takes over all three handles.
    auto putDrop = [&](const std::wstring& path) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_HDROP, MakeShellDrop({path}));
        SetClipboardData(CF_BITMAP, MakeBitmap(4, 4, RGB(255, 0, 0)));
        const std::wstring text = L"not this";
        const size_t cbText = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL ht = GlobalAlloc(GMEM_MOVEABLE, cbText);
        memcpy(GlobalLock(ht), text.c_str(), cbText);
        GlobalUnlock(ht);
        SetClipboardData(CF_UNICODETEXT, ht);
        CloseClipboard();
    };
    putDrop(pic);
    ASSERT_TRUE(CChatDlg::IsBrowserImageInClipboard());
    pDlg->PasteToInput();
    const std::vector<long> values = ObjectValues(pDlg->GetInput());
    ASSERT_EQ(1u, values.size());
    const std::wstring path = PicObjectPath(pDlg->GetInput(), static_cast<int>(values[0]));
    // The input holds a copy under our own naming scheme, not a link to the dropped file, so the
    // browser may delete its original.
    EXPECT_NE(std::wstring::npos, path.find(L"sendpic_")) << path;
    EXPECT_EQ(std::wstring::npos, std::wstring(pDlg->GetInput()->GetText().GetData()).find(L"not this"));

    // A file that has gone lets the paste try the other formats.
    putDrop(m_strRoot + L"gone.png");
    // The input is not cleared in between, but the check above found no such text, so the words
    // must come from this second paste.
    pDlg->PasteToInput();
    EXPECT_NE(std::wstring::npos, std::wstring(pDlg->GetInput()->GetText().GetData()).find(L"not this"));
}
