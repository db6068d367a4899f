/*
 * Calls the COM methods of a drop target, a data object and a drop source directly, with no real
 * mouse drag. A popup window that is never shown records the messages the target and the source
 * send it, and tests compare that record and the effect handed back. The fixture starts OLE before
 * it makes the target, and revokes and releases the target before it ends OLE. Tests that need
 * delivery to the window register the target on it themselves.
 */
#include <gtest/gtest.h>
#include "LumoraDataObject.h"
#include "LumoraDropSource.h"
#include "LumoraDropTarget.h"
#include <string>
#include <vector>

using namespace LumoraCore;

namespace {

// A window that keeps the drag-and-drop messages it gets and the dropped bytes.
class DropWindow {
public:
    // Each test builds its own window, but the class stays registered in the process, so
    // RegisterClassW fails from the second test on and CreateWindowExW uses the existing class.
    DropWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"LumoraDropTestWnd";
        ::RegisterClassW(&wc);
        hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, NULL, NULL, wc.hInstance, NULL);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~DropWindow() { ::DestroyWindow(hWnd); }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // Null for the messages sent during CreateWindowExW, since the pointer is stored only
        // after that call returns.
        DropWindow* self = reinterpret_cast<DropWindow*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && ((m >= WM_LUMORA_DRAGENTER && m <= WM_LUMORA_DRAGLEAVE) || m == WM_LBUTTONUP)) {
            self->messages.push_back(m);
            // A drop carries the address in wParam and the byte count in lParam. Copying by count
            // keeps embedded zeros and leaves no pointer into the sender's memory.
            if (m == WM_LUMORA_DROP) self->dropped.assign(reinterpret_cast<const char*>(w), static_cast<size_t>(l));
        }
        return ::DefWindowProcW(h, m, w, l);
    }
    HWND hWnd;
    std::vector<UINT> messages;
    std::string dropped;
};

class DragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ::OleInitialize(NULL);
        format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"LumoraTestFormat"));
        target = new CLumoraDropTarget;
        target->RegisterFormat(format);
    }
    // Runs also after tests that never registered the target or have already revoked it, so Revoke
    // must accept both.
    void TearDown() override {
        target->Revoke();
        target->Release();
        ::OleUninitialize();
    }
    // The caller owns the returned reference and must Release it.
    CLumoraDataObject* Data(CLIPFORMAT cf, const std::string& bytes) {
        CLumoraDataObject* p = new CLumoraDataObject;
        EXPECT_TRUE(p->SetGlobalData(cf, bytes.data(), bytes.size()));
        return p;
    }
    CLIPFORMAT format = 0;
    CLumoraDropTarget* target = nullptr;
    // As a member it is built before SetUp and destroyed after TearDown, so the window still
    // exists when the target is revoked.
    DropWindow wnd;
};

}  // namespace

TEST_F(DragDrop, EffectChoiceCopiesUnlessShiftAsksForAMove) {
    const DWORD C = DROPEFFECT_COPY, M = DROPEFFECT_MOVE, N = DROPEFFECT_NONE;
    // Shift asks for a move but falls back to what the source allows: copy and move give move,
    // copy alone gives copy. Control together with Shift gives copy, and the link bit in the last
    // row changes nothing.
    struct Case {
        DWORD keys, allowed, expected;
    } cases[] = {
        {0, C | M, C},         {0, C, C},         {0, M, M},         {0, N, N},
        {MK_CONTROL, C | M, C}, {MK_CONTROL, M, M}, {MK_CONTROL, C, C},
        {MK_SHIFT, C | M, M},   {MK_SHIFT, C, C},   {MK_SHIFT, M, M},   {MK_SHIFT, N, N},
        {MK_CONTROL | MK_SHIFT, C | M, C},
        {MK_LBUTTON, C | M | DROPEFFECT_LINK, C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " allowed " << c.allowed);
        EXPECT_EQ(target->DropEffect(c.keys, POINTL{0, 0}, c.allowed), c.expected);
    }
}

TEST_F(DragDrop, DataWithTheFormatIsDroppedAsBytes) {
    ASSERT_TRUE(target->Register(wnd.hWnd));
    CLumoraDataObject* data = Data(format, std::string("hello\0world", 11));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    POINTL pt = {5, 5};
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // The value is both input and output. DragEnter left only copy in it, so without this reset
    // Shift could not turn the effect into a move.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragOver(MK_SHIFT, pt, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(wnd.dropped, std::string("hello\0world", 11));
    // The button-up follows the drop message, and a completed drop sends no leave message.
    std::vector<UINT> expected = {WM_LUMORA_DRAGENTER, WM_LUMORA_DRAGOVER, WM_LUMORA_DROP, WM_LBUTTONUP};
    EXPECT_EQ(wnd.messages, expected);
    data->Release();
}

TEST_F(DragDrop, DataLackingTheFormatGetsNoEffectAndNoDrop) {
    ASSERT_TRUE(target->Register(wnd.hWnd));
    CLumoraDataObject* data = Data(CF_TEXT, "text");
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    POINTL pt = {1, 1};
    target->DragEnter(data, 0, pt, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // DragOver gets no data object, so answering none to an offered copy means the target
    // remembered the refusal from DragEnter.
    effect = DROPEFFECT_COPY;
    target->DragOver(0, pt, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    target->Drop(data, 0, pt, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(wnd.dropped.empty());
    for (UINT m : wnd.messages) EXPECT_NE(m, static_cast<UINT>(WM_LUMORA_DROP));
    target->DragLeave();
    EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_LUMORA_DRAGLEAVE));
    data->Release();
}

TEST_F(DragDrop, RegisterKeepsTheThreadsComAndRevokeBalancesIt) {
    // An object made before the target registers must survive it and its revocation.
    IGlobalInterfaceTable* git = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, NULL, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                                 reinterpret_cast<void**>(&git)), S_OK);
    ASSERT_TRUE(target->Register(wnd.hWnd));
    // OLE's refusal shows that Register really reached it; the success after Revoke shows that the
    // window was freed again.
    EXPECT_EQ(::RegisterDragDrop(wnd.hWnd, target), DRAGDROP_E_ALREADYREGISTERED);
    target->Revoke();
    EXPECT_EQ(::RegisterDragDrop(wnd.hWnd, target), S_OK);
    ::RevokeDragDrop(wnd.hWnd);
    // Still initialised by this test alone: one more uninitialise would end it.
    IUnknown* again = nullptr;
    EXPECT_EQ(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                 reinterpret_cast<void**>(&again)), S_OK);
    if (again) again->Release();
    git->Release();
}

TEST_F(DragDrop, DataObjectHandsOutCopiesOfItsFormatOnly) {
    CLumoraDataObject* data = Data(format, "abc");
    FORMATETC fmt = {format, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&fmt), S_OK);
    STGMEDIUM m1 = {}, m2 = {};
    ASSERT_EQ(data->GetData(&fmt, &m1), S_OK);
    ASSERT_EQ(data->GetData(&fmt, &m2), S_OK);
    // Two different handles: each caller owns its block and can release it without touching the
    // other copy.
    EXPECT_NE(m1.hGlobal, m2.hGlobal);
    EXPECT_EQ(std::string(static_cast<const char*>(::GlobalLock(m1.hGlobal)), 3), "abc");
    ::GlobalUnlock(m1.hGlobal);
    ::ReleaseStgMedium(&m1);
    ::ReleaseStgMedium(&m2);
    FORMATETC other = {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&other), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(&other, &m1), DV_E_FORMATETC);
    data->Release();
}

TEST_F(DragDrop, SourceDropsOnReleaseAndCancelsOnEscapeTellingItsWindow) {
    CLumoraDropSource* source = new CLumoraDropSource;
    source->SetSourceHwnd(wnd.hWnd);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_TRUE(wnd.messages.empty());
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    // One message for the cancel and one for the drop. Nothing is pumped here, so they must be
    // sent, not posted, to be recorded.
    std::vector<UINT> expected = {WM_LBUTTONUP, WM_LBUTTONUP};
    EXPECT_EQ(wnd.messages, expected);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    source->Release();
}
