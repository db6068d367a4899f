// The engine's exports: each checks the engine (or the module) first and
// answers its fixed value without one.
#include "InkCore.h"

#include "ElectronicPenCore.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "IMtcWhiteBoard.h"
#include "MsgDispatch.h"
#include "VerAde.h"
#include "VerAdeLog.h"
#include "WbEnv.h"

namespace
{
// Hands out a copy of the engine pointer, so code that only needs to test or call the engine
// cannot change the slot. InitWbSdk and QuitWbSdk use WbEngine() directly because they assign to
// it.
CElectronicPenCore* Engine() { return WbEngine(); }
}  // namespace

// ---- life cycle and windows ----

int InitWbSdk(int bStartMiddleware)
{
    // Deleting a null pointer does nothing, so a first start and a restart take the same path.
    // After a restart, a pointer to the earlier engine is dead, which is why the exports look the
    // engine up on each call instead of keeping it.
    delete WbEngine();
    WbEngine() = new CElectronicPenCore;
    // Runs after the slot is filled, so whatever the middleware start sets off already finds the
    // new engine. Its outcome does not reach the caller: the answer is 1 either way.
    if (bStartMiddleware)
        InitVerAde();
    return 1;
}

void QuitWbSdk()
{
    // Raised before the engine is destroyed, so code that reads the flag while the destructor runs
    // already sees the shutdown.
    WbDispatchHolder()->bClosing = 1;
    delete WbEngine();
    // The null is what makes the other exports fall back to their fixed answers. It also makes a
    // second call harmless, since that one deletes null.
    WbEngine() = nullptr;
}

// Resets the existing engine in place, so its address stays the same; InitWbSdk instead replaces
// the object.
int ResetWbSdk()
{
    if (CElectronicPenCore* p = Engine())
    {
        p->ResetEngine();
        return 1;
    }
    // With no engine to reset, the remaining work is flushing the middleware's log buffer, and
    // that only in host mode. The answer stays 0 even when the log was written.
    if (WbIsVeradeHost())
        WriteLogBufferToDisk();
    return 0;
}

void SetWbSdkVeradeType(int bHost)
{
    // The mode is told to both sides, the engine library and the middleware. Keep the two calls
    // together, or the sides would disagree about who the host is.
    WbSetVeradeHost(bHost);
    SetVeradeWbType(bHost);
}

// Passes the event straight to the dispatcher without looking at the engine. The last parameter is
// unnamed because its value is dropped.
void MtApiMsgSdkNotify(unsigned nEvent, unsigned char* pBody1, unsigned char* pBody2, unsigned nLen1, unsigned nLen2,
                       unsigned)
{
    BaseMsgNotify(nEvent, pBody1, pBody2, nLen1, nLen2);
}

void SetConnectSessionId(unsigned nSession)
{
    // Without a module the session id is dropped, not stored for later, so the caller has to set
    // it again once a module exists.
    if (IMtcWhiteBoard* m = WbModule())
        m->SetConnectSessionId(nSession);
}

int SetSdkMsgCbWnd(HWND hWnd)
{
    // Kept in the dispatch holder, not in the engine, so the window can be registered before
    // InitWbSdk has run.
    WbDispatchHolder()->hNotifyWnd = hWnd;
    return 1;
}

int SetWbMsgCbWndToVerade()
{
    // The middleware is pointed at the holder's own dispatch window, not at the hNotifyWnd stored
    // by SetSdkMsgCbWnd. The handle is read at the time of this call, so a dispatch window made
    // later needs another call.
    SetNotifyWnd(10, WbDispatchHolder()->hDispatchWnd);
    return 1;
}

void DestroyMsgDispatchWnd()
{
    WbDestroyDispatchHolder();
}

int SetWhiteBoardWnd(HWND hWnd)
{
    // Looked up once and held in a local, so the test and the call use the same pointer. The 1
    // means an engine was given the handle, not that the handle was checked.
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    p->SetWhiteBoardWnd(hWnd);
    return 1;
}

int SetCanvasWnd(HWND hWnd)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    p->SetCanvasWnd(hWnd);
    return 1;
}

HWND GetCanvasWnd() { return Engine() ? Engine()->GetCanvasWnd() : nullptr; }
unsigned GetCanvasWidth() { return Engine() ? Engine()->GetCanvasWidth() : 0; }
unsigned GetCanvasHeight() { return Engine() ? Engine()->GetCanvasHeight() : 0; }

int ResetCanvas(HDC hdc, unsigned nWidth, unsigned nHeight)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    // The engine's call gives no result to pass on, so 1 only says that an engine was there to
    // take the request.
    p->ResetCanvas(hdc, nWidth, nHeight);
    return 1;
}

void SetImageStateTipTxtList(std::list<tagTImageStateTipText>& lst)
{
    if (CElectronicPenCore* p = Engine())
        p->SetImageStateTipTxtList(lst);
}

// ---- conference context and data conference ----

#define WB_MODULE_INT(name) \
    int name()              \
    {                       \
        IMtcWhiteBoard* m = WbModule(); \
        return m ? m->name() : 0;       \
    }
// Each line expands to a complete function, hence no semicolons. The name serves as both the
// export and the module method: IsInDcsConf answers m->IsInDcsConf(), or 0 without a module.
// Renaming one side therefore means renaming the other.
WB_MODULE_INT(IsDcsConfCalling)
WB_MODULE_INT(IsInDcsConf)
WB_MODULE_INT(IsInP2PVideoConf)
WB_MODULE_INT(IsInMultiVideoConf)
WB_MODULE_INT(IsDcsConfManager)
WB_MODULE_INT(IsDcsConfOperator)
#undef WB_MODULE_INT

#define WB_MODULE_SET(name, type)       \
    void name(type v)                   \
    {                                   \
        if (IMtcWhiteBoard* m = WbModule()) \
            m->name(v);                 \
    }
WB_MODULE_SET(SetCurAccountE164, const char*)
WB_MODULE_SET(SetEnableDcs, int)
WB_MODULE_SET(SetSdkP2PVideoConf, int)
WB_MODULE_SET(SetSdkMultiVideoConf, int)
WB_MODULE_SET(SetSdkVideoConfManager, int)
WB_MODULE_SET(SetSdkP2PVideoConfCallId, const char*)
WB_MODULE_SET(SetSdkP2PVideoConfCallerName, const char*)
WB_MODULE_SET(UpdateSdkMultiVideoConfName, const char*)
#undef WB_MODULE_SET

char* GetSdkP2PVideoConfCallerName()
{
    IMtcWhiteBoard* m = WbModule();
    // The cast only fits the export's char* return type. The text still belongs to the module, so
    // callers must neither write to it nor free it.
    return m ? const_cast<char*>(m->GetSdkP2PVideoConfCallerName()) : nullptr;
}

void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api& tInfo)
{
    // Passing the address of a reference means the module gets a non-null pointer here.
    if (IMtcWhiteBoard* m = WbModule())
        m->SetSdkMultiVideoConfInfo(&tInfo);
}

char* GetSdkMultiVideoConfName()
{
    // The name has two sources: in host mode the module supplies it, otherwise it is read from the
    // middleware's conference object. The module is not consulted in the second case.
    if (WbIsVeradeHost())
    {
        IMtcWhiteBoard* m = WbModule();
        return m ? const_cast<char*>(m->GetSdkMultiVideoConfName()) : nullptr;
    }
    // Kept here so the text outlives the call.
    static char s_szName[sizeof(tagTMtConfInfo_Api::achConfName)];
    IMtcConf* pConf = GetConfPtr();
    const tagTMtConfInfo_Api* pInfo = pConf ? pConf->GetConfInfo() : nullptr;
    // Answers null instead of the text left in the buffer by an earlier call, so an old conference
    // name is not shown as the current one.
    if (!pInfo)
        return nullptr;
    // Copies the whole fixed array and then forces the last byte to zero. A shorter name is
    // unchanged, while one that fills the array without a terminator loses its final byte. The
    // next successful call overwrites the same buffer, so a caller that keeps the name must copy
    // it.
    memcpy(s_szName, pInfo->achConfName, sizeof(s_szName));
    s_szName[sizeof(s_szName) - 1] = 0;
    return s_szName;
}

void HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api& tResult, const char* pszAccount)
{
    if (IMtcWhiteBoard* m = WbModule())
        m->HardMTInDcsConfNtf(&tResult, pszAccount);
}

int CreateDcsConf(const tagTDCSCreateConf_Api& tConf)
{
    IMtcWhiteBoard* m = WbModule();
    // The order matters: m is tested before it is used. The engine is required although the
    // request itself goes to the module, and a video conference must already be running.
    if (!Engine() || !m || !m->IsInVideoConf())
        return 0;
    return static_cast<int>(m->CreateDcsConf(&tConf));
}

const char* GetDcsConfId()
{
    IMtcWhiteBoard* m = WbModule();
    // The pointer is the module's own. ReqDcsOperator and RemoveAllWb ask for the id afresh
    // instead of storing it.
    return m ? m->GetDcsConfId() : nullptr;
}

int EndDcsConf(const char* pszConfId, int bForce)
{
    IMtcWhiteBoard* m = WbModule();
    // bForce waives only the test for being in a data conference; engine and module are still
    // required. Outside a conference, bForce 0 answers 0 without a request, while bForce 1 passes
    // the request to the module.
    if (!Engine() || !m || (!bForce && !m->IsInDcsConf()))
        return 0;
    return static_cast<int>(m->EndDcsConf(pszConfId, bForce));
}

int QuitDcsConf(const char* pszConfId, unsigned nReason, int bForce)
{
    IMtcWhiteBoard* m = WbModule();
    // Same gate as EndDcsConf, so a change to the meaning of bForce belongs in both.
    if (!Engine() || !m || (!bForce && !m->IsInDcsConf()))
        return 0;
    return static_cast<int>(m->QuitDcsConf(pszConfId, nReason, bForce));
}

int AddDcsOperator(const tagTDCSOperator_Api& t)
{
    IMtcWhiteBoard* m = WbModule();
    return m ? static_cast<int>(m->AddDcsOperator(&t)) : 0;
}

int DelDcsOperator(const tagTDCSOperator_Api& t)
{
    IMtcWhiteBoard* m = WbModule();
    return m ? static_cast<int>(m->DelDcsOperator(&t)) : 0;
}

unsigned AcceptDcsOperator(const tagTDCSOperator_Api& t)
{
    IMtcWhiteBoard* m = WbModule();
    return m ? m->AcceptDcsOperator(&t) : 0;
}

unsigned RefuseDcsOperator(const tagTDCSOperator_Api& t)
{
    IMtcWhiteBoard* m = WbModule();
    return m ? m->RefuseDcsOperator(&t) : 0;
}

unsigned ReqDcsOperator()
{
    IMtcWhiteBoard* m = WbModule();
    // The request names the conference the module currently holds; the caller has no say in it.
    return m ? m->ReqOperator(m->GetDcsConfId()) : 0;
}

int GetDcsConfUserList(std::vector<tagTDCSConfUserInfo_Api>& v)
{
    IMtcWhiteBoard* m = WbModule();
    // Assigning through the pointer copies the list, so the caller's vector does not depend on the
    // module's. With no module or no list, v keeps its old content, and the constant 0 does not
    // tell the two cases apart.
    if (const std::vector<tagTDCSConfUserInfo_Api>* p = m ? m->GetDcsConfUserList() : nullptr)
        v = *p;
    return 0;
}

int GetDcsOperReqList(std::vector<tagTDCSUserInfo_Api>& v)
{
    IMtcWhiteBoard* m = WbModule();
    if (!m)
        return 0;
    // A module without a list leaves v untouched and still answers 1, so 1 means the module was
    // asked, not that v was refilled.
    if (const std::vector<tagTDCSUserInfo_Api>* p = m->GetDcsOperReqList())
        v = *p;
    return 1;
}

void ClearDcsOperReqList()
{
    if (IMtcWhiteBoard* m = WbModule())
        m->ClearDcsOperReqList();
}

int RemoveAllWb()
{
    IMtcWhiteBoard* m = WbModule();
    if (!m)
        return 0;
    // The module's own result is not passed on: 1 says the request was handed over, not that the
    // boards are gone.
    m->DelAllWhiteBoardReq(m->GetDcsConfId());
    return 1;
}

int SynDcsConf() { return Engine() ? Engine()->SynchronousWB() : 0; }

void HardMTInDcsConf(int b)
{
    if (CElectronicPenCore* p = Engine())
        p->SetHardMTInConf(b);
}

void EnableReqOper(int b)
{
    if (CElectronicPenCore* p = Engine())
        p->EnableReqOper(b);
}

int IsEnableReqOper() { return Engine() ? Engine()->IsEnableReqOper() : 0; }

// ---- tabs and sub-pages ----

int NewPage(CUIString strName, CUIString& strId, EmDcsWbMode_Api emMode, unsigned nPages, int bSend, int nUnused,
            int bOwnerIsSelf, CUIString strOwner, unsigned nSequence, unsigned nAnonymous, unsigned nOrder)
{
    CElectronicPenCore* p = Engine();
    // strId is filled through the reference by the engine. Without an engine it keeps the caller's
    // value, so test the result before using it.
    return p ? p->NewPage(strName, strId, emMode, nPages, bSend, nUnused, bOwnerIsSelf, strOwner, nSequence,
                          nAnonymous, nOrder)
             : 0;
}

int GetAnonymousIndexForNewPage() { return Engine() ? Engine()->GetAnonymousIndexForNewPage() : 0; }
int RemoveSelectPage(CUIString strTab, int bSend) { return Engine() ? Engine()->RemoveSelectPage(strTab, bSend) : 0; }

void GoToPage(CUIString strTab, int bSend, int bClear)
{
    if (CElectronicPenCore* p = Engine())
        p->GoToPage(strTab, bSend, bClear);
}

int ClearPage(CUIString strTab, int nPage, int bSend)
{
    // The page arrives signed and is passed on unsigned, so -1 reaches the engine as 4294967295.
    return Engine() ? Engine()->ClearPage(strTab, static_cast<uint32_t>(nPage), bSend) : 0;
}

int Undo(CUIString strTab, unsigned nPage, int bSend) { return Engine() ? Engine()->Undo(strTab, nPage, bSend) : 0; }
int Redo(CUIString strTab, unsigned nPage, int bSend) { return Engine() ? Engine()->Redo(strTab, nPage, bSend) : 0; }
CUIString GetTabPageName(CUIString strTab) { return Engine() ? Engine()->GetTabPageName(strTab) : CUIString(); }
int SetTabPageName(CUIString strTab, CUIString strName) { return Engine() ? Engine()->SetTabPageName(strTab, strName) : 0; }
// Falls back to 100, not 0, so a caller that scales by value / 100 gets a factor of 1.
unsigned GetTabPageZoomValue(CUIString strTab) { return Engine() ? Engine()->GetTabPageZoomValue(strTab) : 100; }
int GetCurSubPageId(CUIString strTab) { return Engine() ? Engine()->GetCurSubPageId(strTab) : 0; }
int GetSubPageCount(CUIString strTab) { return Engine() ? Engine()->GetSubPageCount(strTab) : 0; }
// Without an engine the history counts as empty, so a caller that enables its undo button from
// this answer keeps it off. The redo query below does the same.
int IsUndoSetEmpty(CUIString strTab, int nPage) { return Engine() ? Engine()->IsUndoSetEmpty(strTab, nPage) : 1; }
int IsRedoSetEmpty(CUIString strTab, int nPage) { return Engine() ? Engine()->IsRedoSetEmpty(strTab, nPage) : 1; }
int IsTagPageHasImage(CUIString strTab, int nPage) { return Engine() ? Engine()->IsTagPageHasImage(strTab, nPage) : 0; }
unsigned GetTabImageCount(CUIString strTab, unsigned nPage) { return Engine() ? Engine()->GetTabImageCount(strTab, nPage) : 0; }
int IsTabPageInfoEmpty(CUIString strTab) { return Engine() ? Engine()->IsTabPageInfoEmpty(strTab) : 1; }
int IsLock() { return Engine() ? Engine()->IsLock() : 0; }
CUIString GetCurTabId() { return Engine() ? Engine()->GetCurTabId() : CUIString(); }
// No engine means no open tabs, so the fallback is 1 and a caller waiting for the tabs to close is
// not held up.
int IsWbAllTabClosed() { return Engine() ? Engine()->IsWbAllTabClosed() : 1; }
int IsNeedSaveTabPage(CUIString strTab) { return Engine() ? Engine()->IsNeedSaveTabPage(strTab) : 0; }

int IsWbNeedSave(int& bMore, CUIString& strTab)
{
    // Both outputs are cleared before the engine is looked up, so the caller reads 0 and an empty
    // id, not leftovers, when there is no engine.
    bMore = 0;
    strTab.Empty();
    return Engine() ? Engine()->IsWbNeedSave(bMore, strTab) : 0;
}

int IsWbSynFinished() { return Engine() ? Engine()->IsWbSynFinished() : 0; }
CUIString GetSynFinshTabId() { return Engine() ? Engine()->GetSynFinshTabId() : CUIString(); }

// ---- drawing state, pointer input and view ----

int SetFunctionMode(EFunctionMode eMode)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    p->SetFunctionMode(eMode);
    return 1;
}

EFunctionMode GetFunMode() { return Engine() ? Engine()->GetFunMode() : emFuncDraw; }

int SetEntityType(EmDcsWbEntityType_Api eType)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    p->SetEntityType(eType);
    return 1;
}

EmDcsWbEntityType_Api GetEntityType() { return Engine() ? Engine()->GetEntityType() : emDcsWbEntityNone; }

int SetEarseMode(EmEarseMode eMode)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return 0;
    p->SetEarseMode(eMode);
    return 1;
}

// The zero equals emEarseFree, so the fallback is a valid mode.
EmEarseMode GetEraseMode() { return Engine() ? Engine()->GetEraseMode() : static_cast<EmEarseMode>(0); }

void SetPointParam(EDrawArgument eKey, Gdiplus::PointF pt)
{
    if (CElectronicPenCore* p = Engine())
        p->SetPointParam(eKey, pt);
}

void SetIntParam(EDrawArgument eKey, unsigned n)
{
    if (CElectronicPenCore* p = Engine())
        p->SetIntParam(eKey, n);
}

// Colours share the integer path, and eKey alone selects the argument. For emArgColor the value is
// a COLORREF with red in the low byte: pure red is 0x0000FF, not a GDI+ ARGB value.
void SetClrParam(EDrawArgument eKey, unsigned clr) { SetIntParam(eKey, clr); }

void GetPointParam(EDrawArgument eKey, Gdiplus::Point& pt)
{
    CElectronicPenCore* p = Engine();
    if (!p)
        return;
    // The engine works in floats and the caller in integers, so the caller's point seeds the float
    // and a copy is kept to detect whether the engine changed it.
    Gdiplus::PointF f(float(pt.X), float(pt.Y));
    Gdiplus::PointF before = f;
    p->GetPointParam(eKey, f);
    // Writes back only on a change, and the cast drops the fraction: 12.7 becomes 12 and -3.5
    // becomes -3. Without the test, an untouched large coordinate could be altered by the round
    // trip through float, as 16777217 would return as 16777216.
    if (f.X != before.X || f.Y != before.Y)
        pt = Gdiplus::Point(static_cast<INT>(f.X), static_cast<INT>(f.Y));
}

void GetIntParam(EDrawArgument eKey, unsigned& n)
{
    if (CElectronicPenCore* p = Engine())
    {
        // Seeded with the caller's value, so n stays as it was if the engine does not write to v.
        uint32_t v = n;
        p->GetIntParam(eKey, v);
        n = v;
    }
}

void GetClrParam(EDrawArgument eKey, unsigned& clr) { GetIntParam(eKey, clr); }
// This call and the next two pass the point on unconverted, so the caller must supply it in the
// coordinate space the engine expects.
int ReadyDraw(Gdiplus::PointF pt) { return Engine() ? Engine()->ReadyDraw(pt) : 0; }
int MouseMoveDrawing(Gdiplus::PointF pt) { return Engine() ? Engine()->MouseMoveDrawing(pt) : 0; }
int FinishDraw(Gdiplus::PointF pt) { return Engine() ? Engine()->FinishDraw(pt) : 0; }
int IsDoErasing() { return Engine() ? Engine()->IsDoErasing() : 0; }
// The fallback is a default record: a 20 by 20 square with no points, not a zero size.
EarseData GetEraseData() { return Engine() ? Engine()->GetEraseData() : EarseData(); }
int OnDraw(HDC hdc, EmDrawMode eMode) { return Engine() ? Engine()->OnDraw(hdc, eMode) : 0; }
int DoZoomChange(unsigned nPercent) { return Engine() ? Engine()->DoZoomChange(nPercent) : 0; }

void ShowThumbnail()
{
    if (CElectronicPenCore* p = Engine())
        p->ShowThumbnail();
}

void GetTransformMatrix(CUIString strTab, Gdiplus::Matrix& m)
{
    // m is overwritten in both cases, with a default CWbMatrix when there is no engine, so nothing
    // the caller had in it survives.
    const CWbMatrix w = Engine() ? Engine()->GetTransformMatrix(strTab) : CWbMatrix();
    w.ToGdiplus(m);
}

Gdiplus::RectF GetCanvasRect(Gdiplus::Matrix* pMatrix)
{
    // On this early exit the caller's matrix is left as it was, unlike on the normal path below.
    if (!Engine() || !pMatrix)
        return Gdiplus::RectF(0, 0, 0, 0);
    // The engine works on a converted copy and changes it, so the result has to be written back by
    // hand. A second call with the same matrix would start from the inverted one; a caller that
    // needs the original must save it first.
    CWbMatrix w = CWbMatrix::FromGdiplus(*pMatrix);
    const Gdiplus::RectF rc = Engine()->GetCanvasRect(&w);
    w.ToGdiplus(*pMatrix);   // left inverted, as the caller expects
    return rc;
}

// ---- selection tracker and pictures ----

void InitEntityTracker(HICON c1, HICON c2, HICON c3, HICON c4, HICON c5)
{
    if (CElectronicPenCore* p = Engine())
        p->InitEntityTracker(c1, c2, c3, c4, c5);
}

int SetTrackerCursor(unsigned nHit) { return Engine() ? Engine()->SetTrackerCursor(nHit) : 0; }

void ResetEntityTracker()
{
    if (CElectronicPenCore* p = Engine())
        p->ResetEntityTracker();
}

Gdiplus::Rect GetTrackerRect() { return Engine() ? Engine()->GetTrackerRect() : Gdiplus::Rect(0, 0, 0, 0); }
int IsNeedShowToolbar() { return Engine() ? Engine()->IsNeedShowToolbar() : 0; }

void DragImage(float dx, float dy)
{
    if (CElectronicPenCore* p = Engine())
        p->DragImage(dx, dy);
}

void ScaleImage(float sx, float sy)
{
    if (CElectronicPenCore* p = Engine())
        p->ScaleImage(sx, sy);
}

// Always a quarter turn: the window passes 90 and the angle is not read.
void RotateImage(float)
{
    if (CElectronicPenCore* p = Engine())
        p->RotateImage();
}

void DeleteImage()
{
    if (CElectronicPenCore* p = Engine())
        p->DeleteImage();
}

// ---- files and saving ----

int OpenDocFile(CUIString strPath, int& nResult, CUIString strTab, unsigned nPage)
{
    // nResult is not touched without an engine, so it means nothing until the return value has
    // been checked.
    return Engine() ? Engine()->OpenDocFile(strPath, nResult, strTab, nPage) : 0;
}

int SaveToImage(CUIString strTab, unsigned nPage, CUIString strPath)
{
    return Engine() ? Engine()->SaveToImage(strTab, nPage, strPath) : 0;
}

int SaveTabToImage(CUIString strTab, CUIString strPath) { return Engine() ? Engine()->SaveTabToImage(strTab, strPath) : 0; }
int SaveAllTabToImage(CUIString strFolder) { return Engine() ? Engine()->SaveAllTabToImage(strFolder) : 0; }
CUIString GetWbImageSavePath() { return Engine() ? Engine()->GetWbImageSavePath() : CUIString(); }
int IsSaving() { return Engine() ? Engine()->IsSaving() : 0; }

void SetNeedAutoSave(int b)
{
    if (CElectronicPenCore* p = Engine())
        p->SetNeedAutoSave(b);
}

int IsNeedAutoSave() { return Engine() ? Engine()->IsNeedAutoSave() : 0; }
CUIString GetWbConfName() { return Engine() ? Engine()->GetWbConfName() : CUIString(); }

// ---- contacts ----

int GetContactInfo(const char* pszId, tagTImMemberInfo_Api& tInfo)
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return 0;
    const int nFind = pContact->GetContactInfo(pszId, &tInfo);
    // Folds the contact module's answer into yes or no: 0 and 1 both give 0, and other values give
    // 1, so a 2 comes back as 1.
    return nFind != 0 && nFind != 1 ? 1 : 0;
}

CUIString GetContactShowName(const tagTImMemberInfo_Api& tInfo)
{
    IMtcContact* pContact = GetContactPtr();
    // Contacts come from their own interface, so this works without an engine; an empty name is
    // the answer when that interface is absent.
    return pContact ? pContact->GetContactShowName(&tInfo) : CUIString();
}
