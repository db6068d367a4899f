// The engine's test fixtures: a recording data-conference module that answers
// "in a data conference", a canvas window and a whiteboard window that record
// what the engine sends them, the trace sink captured, and an engine with a
// 640 x 480 canvas on screen.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ElectronicPenCore.h"
#include "IMtcWhiteBoard.h"
#include "WbEnv.h"
#include "WbRecords.h"

// One call the engine made on the module, with the bytes it handed over.
struct TWbModuleCall
{
    // Holds the method's name exactly as declared, because Ops, Count and Last match on that text.
    std::string strOp;
    std::vector<uint8_t> head;     // the 136-byte command header, or the first text argument
    std::vector<uint8_t> record;   // the record, as many bytes as its kind has
    // Reads the copied bytes in place as a T, with no check of the size. T has to be the record
    // type of the call named in strOp, and no larger than the byte count its override passed to
    // Rec. Calls recorded without a record, such as OperClearScreenCmd, leave nothing to read
    // here.
    template <class T>
    const T& Record() const
    {
        return *reinterpret_cast<const T*>(record.data());
    }
    // Only meaningful for calls that took a TDcsOperHeader. For DelWhiteBoardReq the same bytes
    // are text, and for NewWhiteBoardReq head is empty.
    const TDcsOperHeader& Header() const { return *reinterpret_cast<const TDcsOperHeader*>(head.data()); }
};

class CRecordingWhiteBoard : public IMtcWhiteBoard
{
public:
    std::vector<TWbModuleCall> calls;
    // Returned unchanged by IsInDcsConf, so a test sets it to 0 to put the engine outside a data
    // conference.
    int bInDcsConf = 1;
    // Copied into tConf once, by the constructor. Changing it later does not alter what
    // GetDcsConfId answers; write tConf.achConfE164 for that.
    std::string strConfId = "7770001";
    // GetCurAccountE164 hands out a pointer into this string, so assigning a new value can
    // invalidate a pointer obtained earlier.
    std::string strOwnE164 = "0512100";
    // GetDcsConfInfo returns the address of this object, not a copy. A test that writes a field,
    // achConfName for instance, changes what the next reader of the structure sees.
    tagTDCSConfInfo_Api tConf = {};

    // The default member initialisers run before this body, so strConfId has its text and tConf is
    // zeroed when the copy is made.
    CRecordingWhiteBoard() { strcpy(tConf.achConfE164, strConfId.c_str()); }

    // Keeps call order and repeats, so a test can compare a whole sequence of requests at once.
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> v;
        for (const TWbModuleCall& c : calls)
            v.push_back(c.strOp);
        return v;
    }
    int Count(const char* pszOp) const
    {
        // The comparison is std::string against text, not pointer against pointer; each match adds
        // 1.
        int n = 0;
        for (const TWbModuleCall& c : calls)
            n += c.strOp == pszOp;
        return n;
    }
    // Searches from the newest call backwards and gives null when the operation was not recorded.
    // The pointer goes into calls, so recording another call or clearing the vector can leave it
    // dangling.
    const TWbModuleCall* Last(const char* pszOp) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->strOp == pszOp)
                return &*it;
        return nullptr;
    }

    // Every recording override ends here. The bytes are copied during the call, so a test can look
    // at them after the engine's own buffers are gone. Both sources must hold at least the stated
    // number of bytes; a null source leaves its vector empty, whatever the size says.
    uint32_t Rec(const char* pszOp, const void* pHead, size_t cbHead, const void* pRecord, size_t cbRecord)
    {
        TWbModuleCall c;
        c.strOp = pszOp;
        if (pHead)
            c.head.assign(static_cast<const uint8_t*>(pHead), static_cast<const uint8_t*>(pHead) + cbHead);
        if (pRecord)
            c.record.assign(static_cast<const uint8_t*>(pRecord), static_cast<const uint8_t*>(pRecord) + cbRecord);
        calls.push_back(c);
        // The same result for every recorded request, so a test cannot make one fail through this
        // function.
        return 0;
    }
// The record arrives as an untyped pointer, so its size has to be given per command.
// WB_OPER(OperLineOperInfoCmd, 168) becomes an override that records "OperLineOperInfoCmd", 136
// header bytes and 168 record bytes. A size larger than the structure the engine passes would read
// past its end.
#define WB_OPER(name, cb) \
    uint32_t name(const TDcsOperHeader* h, const void* r) override { return Rec(#name, h, 136, r, cb); }
    WB_OPER(OperFullScreenCmd, 404)
    WB_OPER(OperInsertPicCmd, 680)
    WB_OPER(OperPitchPicZoomCmd, 92336)
    WB_OPER(OperPitchPicRotateCmd, 92336)
    WB_OPER(OperPitchPicDragCmd, 92336)
    WB_OPER(OperPitchPicDelCmd, 387208)
    WB_OPER(OperPencilOperInfoCmd, 24164)
    WB_OPER(OperColorPenOperInfoCmd, 24164)
    WB_OPER(OperLineOperInfoCmd, 168)
    WB_OPER(OperCircleOperInfoCmd, 168)
    WB_OPER(OperRectangleOperInfoCmd, 168)
    WB_OPER(OperImageOperInfoCmd, 680)
    WB_OPER(OperEraseOperInfoCmd, 92)
    WB_OPER(OperReginEraseCmd, 24224)
    WB_OPER(OperZoomInfoCmd, 72)
    WB_OPER(OperRedoCmd, 72)
    WB_OPER(OperUndoCmd, 72)
    WB_OPER(OperScrollScreenCmd, 80)
#undef WB_OPER
    uint32_t OperClearScreenCmd(const TDcsOperHeader* h) override { return Rec("OperClearScreenCmd", h, 136, nullptr, 0); }
    // This command and the next two, like SwitchWhiteBoardReq, consist of the header alone, so
    // their record stays empty.
    uint32_t OperRotateLeftCmd(const TDcsOperHeader* h) override { return Rec("OperRotateLeftCmd", h, 136, nullptr, 0); }
    uint32_t OperRotateRightCmd(const TDcsOperHeader* h) override { return Rec("OperRotateRightCmd", h, 136, nullptr, 0); }
    uint32_t SwitchWhiteBoardReq(const TDcsOperHeader* h) override { return Rec("SwitchWhiteBoardReq", h, 136, nullptr, 0); }
    // There is no command header here; the whole request is in record.
    uint32_t NewWhiteBoardReq(const TDcsNewWbInfo* p) override { return Rec("NewWhiteBoardReq", nullptr, 0, p, 2004); }
    // The first text is copied with its terminator, so head.data() can be read as a C string. The
    // second is taken as a fixed 65 bytes whatever its length, so the caller's buffer must be that
    // large.
    uint32_t DelWhiteBoardReq(const char* c, const char* t) override { return Rec("DelWhiteBoardReq", c, strlen(c) + 1, t, 65); }
    uint32_t DelAllWhiteBoardReq(const char* c) override { return Rec("DelAllWhiteBoardReq", c, strlen(c) + 1, nullptr, 0); }
    uint32_t GetCurWhiteBoardReq(const char* c) override { return Rec("GetCurWhiteBoardReq", c, strlen(c) + 1, nullptr, 0); }
    uint32_t GetAllWhiteBoardReq(const char* c) override { return Rec("GetAllWhiteBoardReq", c, strlen(c) + 1, nullptr, 0); }
    uint32_t GetImgFileUploadAddrReq(const TDcsImageAddr* p) override { return Rec("GetImgFileUploadAddrReq", nullptr, 0, p, 460); }
    uint32_t GetImgFileDownloadAddrReq(const TDcsImageAddr* p) override { return Rec("GetImgFileDownloadAddrReq", nullptr, 0, p, 460); }
    // The first text argument goes to head and the file description to record, so a test can check
    // both from one call.
    uint32_t UploadFileReq(const char* u, const TDcsFileInfo* p) override { return Rec("UploadFileReq", u, strlen(u) + 1, p, 652); }
    uint32_t DownloadFileReq(const char* u, const TDcsFileInfo* p) override { return Rec("DownloadFileReq", u, strlen(u) + 1, p, 652); }

    int IsInDcsConf() override { return bInDcsConf; }
    // Reads the same structure that GetDcsConfInfo exposes, so the two answers cannot disagree.
    const char* GetDcsConfId() override { return tConf.achConfE164; }
    tagTDCSConfInfo_Api* GetDcsConfInfo() override { return &tConf; }
    const char* GetCurAccountE164() override { return strOwnE164.c_str(); }

    // The rest answers neutrally.
    void ResetDcsState() override {}
    void SetDcsLoginParam(const TMtDcsSvrCfg*) override {}
    TMtDcsSvrCfg* GetDcsLoginParam() override { return nullptr; }
    uint32_t LoginDcsSrvReq(const TZqvDcsLoginReq*) override { return 0; }
    uint32_t LogoutDcsReq() override { return 0; }
    void SetConnectSessionId(uint32_t) override {}
    void SetCurAccountE164(const char*) override {}
    void SetEnableDcs(int) override {}
    void SetSdkP2PVideoConf(int) override {}
    void SetSdkP2PVideoConfCallId(const char*) override {}
    const char* GetSdkP2PVideoConfCallId() override { return ""; }
    void SetSdkP2PVideoConfCallerName(const char*) override {}
    const char* GetSdkP2PVideoConfCallerName() override { return ""; }
    void SetSdkMultiVideoConf(int) override {}
    void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api*) override {}
    void UpdateSdkMultiVideoConfName(const char*) override {}
    const char* GetSdkMultiVideoConfName() override { return ""; }
    tagTMtConfInfo_Api* GetSdkMultiVideoConfInfo() override { return nullptr; }
    uint32_t HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api*, const char*) override { return 0; }
    // Together with IsInMultiVideoConf giving 1 and IsInP2PVideoConf giving 0, this presents a
    // terminal in a multi-party video conference.
    int IsInVideoConf() override { return 1; }
    uint32_t CreateDcsConf(const tagTDCSCreateConf_Api*) override { return 0; }
    uint32_t NtfDcsConfSvrDomainReolveResult(const TDcsSvrAddr*) override { return 0; }
    uint32_t QuitDcsConf(const char*, uint32_t, int) override { return 0; }
    uint32_t EndDcsConf(const char*, int) override { return 0; }
    void SetDcsConfCalling() override {}
    int IsDcsConfCalling() override { return 0; }
    int IsInP2PVideoConf() override { return 0; }
    int IsInMultiVideoConf() override { return 1; }
    uint32_t SetDcsConfInfoReq(const void*) override { return 0; }
    uint32_t AddDcsMemberReq(const void*) override { return 0; }
    uint32_t DelDcsMemberReq(const void*) override { return 0; }
    uint32_t ReqOperator(const char*) override { return 0; }
    uint32_t AcceptDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t RefuseDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t AddDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t DelDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t GetDcsUserListReq(const char*) override { return 0; }
    // Gives the address of a member, so the engine gets a real list, empty until a test fills it,
    // and not null.
    std::vector<tagTDCSConfUserInfo_Api>* GetDcsConfUserList() override { return &users; }
    std::vector<tagTDCSUserInfo_Api>* GetDcsOperReqList() override { return &requests; }
    void ClearDcsOperReqList() override {}
    void SetSdkVideoConfManager(int) override {}
    int IsDcsConfManager() override { return 0; }
    // The terminal counts as an operator although IsDcsConfManager answers 0, so the two roles can
    // be told apart.
    int IsDcsConfOperator() override { return 1; }
    uint32_t GetWhiteBoardReq(const char*, const char*) override { return 0; }

    std::vector<tagTDCSConfUserInfo_Api> users;
    std::vector<tagTDCSUserInfo_Api> requests;
};

// A message a test window received, with copies of the records it pointed at.
struct TWbWindowMsg
{
    UINT uMsg;
    WPARAM wParam;
    // Kept as the raw value received. Use the copies below for the contents, since what it pointed
    // at may no longer exist.
    LPARAM lParam;
    TWbTabNotice tab = {};
    TWbTabClosedNotice closed = {};
    TWbTabRefresh refresh = {};
    std::string strTabIdUtf8;
};

namespace WbTest
{
// A reference to the pointer, so a caller can replace the module as well as read it.
CRecordingWhiteBoard*& Module();
std::vector<std::wstring>& Traces();
std::vector<TWbWindowMsg>& BoardMessages();    // the whiteboard window's
std::vector<TWbWindowMsg>& CanvasMessages();   // the canvas window's
CElectronicPenCore*& CanvasEngine();           // FinishDraw target of the canvas window's pointer-up
HWND CreateBoardWindow();
HWND CreateCanvasWindow(int w, int h);
void PumpMessages();
int CountBoard(UINT uMsg);
int CountCanvas(UINT uMsg);
bool HasTrace(const wchar_t* pszPart);
// The canvas window's client pixels as 0x00RRGGBB, row by row from the top.
std::vector<uint32_t> ReadWindow(HWND hWnd, int w, int h);
// Pixels are stored row after row: with w = 640, the point (10, 2) is element 2 * 640 + 10 = 1290.
// Nothing is range-checked, so x must be below w and y below the height that was read.
inline uint32_t Rgb(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * w + x]; }
void SaveBmp(const std::vector<uint32_t>& px, int w, int h, const wchar_t* pszName);
std::wstring TestOut();
std::string Utf8(const CUIString& str);
// A picture file of one colour (0xAARRGGBB) in the format its extension names.
bool MakePicture(const std::wstring& path, int w, int h, uint32_t argb);
// A peer's picture body for notice 12456.
std::vector<uint8_t> ImageBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId, const char* pszFile,
                               float x, float y, float w, float h);
}  // namespace WbTest

// A scratch folder that is the process's temporary folder (TMP) while it lives,
// so the engine's temporary tree is the test's own; removed at the end.
class CWbScratchTemp
{
public:
    explicit CWbScratchTemp(const wchar_t* pszWord);
    ~CWbScratchTemp();
    // A copy would leave two objects responsible for the same folder and the same TMP setting.
    CWbScratchTemp(const CWbScratchTemp&) = delete;
    CWbScratchTemp& operator=(const CWbScratchTemp&) = delete;
    // The tests append names directly to this path, without adding a separator.
    const std::wstring& Root() const { return m_strRoot; }

private:
    std::wstring m_strRoot, m_strOldTmp;
};

class WbEngineTest : public ::testing::Test
{
protected:
    static const int kWidth = 640;
    static const int kHeight = 480;
    // Declared before engine on purpose of order: members are destroyed in reverse, so an engine
    // still held at the end goes before the module.
    CRecordingWhiteBoard module;
    std::unique_ptr<CElectronicPenCore> engine;
    HWND hBoard = nullptr;
    HWND hCanvas = nullptr;
    CUIString strTab;

    void SetUp() override;
    void TearDown() override;
    // A new plain tab made current, with the module's calls and the windows' messages cleared.
    CUIString MakeCurrentTab(uint32_t dwPages = 1);
    void ClearRecords();
    // A stroke, line or other body as the conference delivers it.
    std::vector<uint8_t> PenBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId,
                                 const std::vector<POINT>& pts, uint32_t dwWidth = 6, uint32_t dwColor = 0xFFFF0000);
    std::vector<uint8_t> ShapeBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId, int x1, int y1,
                                   int x2, int y2);
    CEntity* ArriveStroke(const char* pszId, const std::vector<POINT>& pts, uint32_t dwPage = 0);
    std::vector<CUIString> PageIds(uint32_t dwPage = 0) const;
};
