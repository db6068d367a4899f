// Fixtures shared by the tests of the text, button, progress and list controls.
#pragma once
#include "UIlib.h"
#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "ListHeaderItemUI.h"
#include "ListHeaderUI.h"
#include "ListLabelElementUI.h"
#include "ListTextElementUI.h"
#include "ListUI.h"
#include "OptionUI.h"
#include "ProgressUI.h"
#include "RenderHtmlText.h"
#include "TextUI.h"
#include "TestSupport.h"
#include <string>
#include <vector>

namespace LumoraTest {

// A hidden window whose paint manager has a device context, so fonts are measured.
class PaintHost {
public:
    PaintHost() {
        m_hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        pm.Init(m_hWnd);
    }
    ~PaintHost() {
        pm.RemoveAllOptionGroups();
        ::DestroyWindow(m_hWnd);
    }
    LumoraCore::CPaintManagerUI pm;
    HWND Window() const { return m_hWnd; }
    // Height of the default font's line.
    int LineHeight() {
        const TEXTMETRICW& tm = pm.GetDefaultFontInfo()->tm;
        return tm.tmHeight + tm.tmExternalLeading;
    }
    // Width of a text in a font of the manager.
    int Width(LPCWSTR text, HFONT font = NULL) {
        HDC dc = pm.GetPaintDC();
        HGDIOBJ old = ::SelectObject(dc, font ? font : pm.GetDefaultFontInfo()->hFont);
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &sz);
        ::SelectObject(dc, old);
        return sz.cx;
    }

private:
    HWND m_hWnd;
};

// Records every notification with the sender's name and the list selection at that moment.
class NotifyLog : public LumoraCore::INotifyUI {
public:
    struct Entry {
        std::wstring type, name;
        WPARAM wParam;
        LPARAM lParam;
        int curSelAtNotify;
    };
    bool Notify(LumoraCore::TNotifyUI& msg) override {
        int sel = list ? list->GetCurSel() : -2;
        entries.push_back(Entry{msg.sType.GetData(), msg.pSender ? msg.pSender->GetName().GetData() : L"",
                                msg.wParam, msg.lParam, sel});
        return false;
    }
    int Count(const wchar_t* type) const {
        int n = 0;
        for (const Entry& e : entries) n += e.type == type ? 1 : 0;
        return n;
    }
    std::vector<std::wstring> Types() const {
        std::vector<std::wstring> v;
        for (const Entry& e : entries) v.push_back(e.type);
        return v;
    }
    void Clear() { entries.clear(); }
    std::vector<Entry> entries;
    LumoraCore::CListUI* list = nullptr;
};

// Pictures come from the test data folder while it lives.
struct DataFolderScope {
    DataFolderScope() {
        LumoraCore::CPaintManagerUI::SetResourceZip(L"", false);
        LumoraCore::CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");
    }
    ~DataFolderScope() { LumoraCore::CPaintManagerUI::SetResourcePath(L""); }
};

inline LumoraCore::TEventUI Event(int type, POINT pt = POINT{0, 0}, WPARAM wParam = 0, WCHAR key = 0) {
    LumoraCore::TEventUI e = {};
    e.Type = type;
    e.ptMouse = pt;
    e.wParam = wParam;
    e.chKey = key;
    e.dwTimestamp = ::GetTickCount();
    return e;
}

inline POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

}  // namespace LumoraTest
