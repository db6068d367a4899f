/*
 * Runs the window in which a user sets up a conference, from a template or from defaults, and
 * starts it as a video or audio call. CCallMeetingLogic holds the current record: choosing a
 * template row resets it or requests a template, ShowRecord copies it into the controls, and the
 * controls are written back before the member or parameter window opens. Program services are
 * reached through Host(), which SetHost can replace. Saving and deleting report back later as
 * WM_CALLMEETING messages. Init must find the controls before it fills them, because filling the
 * template list already runs selection code.
 */
#include "callmeeting/CallMeetingDlg.h"

#include <cstring>
#include <memory>

#include "ButtonUI.h"
#include "ComboBoxUI.h"
#include "ComboUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "ListLabelElementUI.h"
#include "StrConv.h"
#include "VerAde.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CallMeetingParametersDlg.h"
#include "callmeeting/ConfAddMember.h"
#include "callmeeting/CreateConfRecord.h"
#include "callmeeting/NotifySender.h"
#include "callmeeting/MemberEntryHost.h"
#include "log/AppLog.h"
#include "login/AccountListItem.h"
#include "meeting/TemplateInfoDlg.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const UINT kCallMeetingLayout = 2328;
// StartTemplateSearch blanks the arrow image of the template box; LeaveTemplateSearch puts this
// one back.
const wchar_t* const kTemplateArrow = L"res='IDB_PUBLIC_COMBOX_BTN_34_33' restype='png' source='0,0,140,30'";

// Reads at most nMax bytes, so a fixed array without a terminator is not overrun. UTF-8 never
// needs more UTF-16 units than it has bytes, so n + 1 wide characters hold the text and its
// terminator: 6 bytes that make 2 Chinese characters use 3 of 7 places.
CUIString DlgFromUtf8(const char* psz, size_t nMax)
{
    const size_t n = strnlen(psz, nMax);
    std::wstring w(n + 1, L'\0');
    CopyUtf8ToTChar(psz, &w[0], static_cast<int>(n + 1), static_cast<int>(n));
    return CUIString(w.c_str());
}

// Host used by the running program. The interface pointers are fetched anew on each call and may
// be null; a request is then dropped and a query gives an empty list, 0, false or a null handle.
class CProgramDlgHost : public ICallMeetingDlgHost
{
public:
    // Turns raw byte records into summaries. A record shorter than TTemplateSummary is skipped,
    // since copying it would read past its end; extra bytes at the end of a longer one are
    // ignored.
    static std::vector<TTemplateSummary> Summaries(std::vector<std::vector<uint8_t>>* pList)
    {
        std::vector<TTemplateSummary> v;
        if (!pList)
            return v;
        for (const std::vector<uint8_t>& e : *pList)
            if (e.size() >= sizeof(TTemplateSummary))
            {
                // Copying into a local gives the structure proper alignment, and setting the last
                // byte of both texts to zero lets later code treat them as C strings even when the
                // source filled the whole array.
                TTemplateSummary t;
                memcpy(&t, e.data(), sizeof(t));
                t.achName[sizeof(t.achName) - 1] = '\0';
                t.achId[sizeof(t.achId) - 1] = '\0';
                v.push_back(t);
            }
        return v;
    }
    std::vector<TTemplateSummary> GetPerTemplates() override
    {
        IMtcConf* p = GetConfPtr();
        return Summaries(p ? p->GetNewPerTemplateList() : nullptr);
    }
    std::vector<TTemplateSummary> GetPubTemplates() override
    {
        IMtcConf* p = GetConfPtr();
        return Summaries(p ? p->GetNewPubTemplateList() : nullptr);
    }
    void RequestPerTemplate(const char* pszId) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewGetPerTemplateByID(pszId);
    }
    void RequestPubTemplate(const char* pszId) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewGetPubTemplateByID(pszId);
    }
    void CreatePerTemplate(const TPerTemplateDetail& t) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewCreatePerTemplate(&t);
    }
    void ModifyPerTemplate(const TPerTemplateDetail& t) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewModifyPerTemplate(&t);
    }
    void DeletePerTemplate(const char* pszId) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewDeletePerTemplate(pszId);
    }
    void CreateConf(TCreateConfParam& t, bool bAudio) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->NewCreateConf(&t, bAudio ? 1 : 0, 0);
    }
    TAccountInfo GetSelfInfo() override { return ProgramMemberEntryHost().GetSelfInfo(); }
    // Without a config interface the answer is 0, which matches neither platform case in
    // OnTemplateSelect, so the bit rate and resolution stay as Reset left them.
    int GetPlatformType() override
    {
        IMtcConfig* p = GetConfigPtr();
        return p ? p->GetPreLoginPlatformType() : 0;
    }
    bool HasRightA() override
    {
        IMtcContact* p = GetContactPtr();
        return p && p->GetAccountRightA() != 0;
    }
    bool HasRightB() override
    {
        IMtcContact* p = GetContactPtr();
        return p && p->GetAccountRightB() != 0;
    }
    // Uses just the return code of the lookup; the member record it fills is thrown away. A
    // missing contact interface gives 0, which OnTemplateSelect handles in the same way as 1.
    int FindContact(const char* pszKey) override
    {
        IMtcContact* p = GetContactPtr();
        if (!p)
            return 0;
        std::unique_ptr<tagTImMemberInfo_Api> t(new tagTImMemberInfo_Api);
        memset(t.get(), 0, sizeof(*t));
        return p->GetContactInfo(pszKey, t.get());
    }
    // Defined further down, after MainLogic.h is included, because its body needs the full
    // CMainLogic type.
    HWND GetMainWnd() override;
    void ShowTip(const std::wstring& strText, HWND hOwner) override { ::ShowTipMsgBox(strText.c_str(), hOwner); }
    // Callers that ask a real question go on only when the result is 1, so a replacement host must
    // return 1 for OK.
    UINT AskOkCancel(const std::wstring& strText, HWND hOwner, bool bCancel) override
    {
        return ShowModalMsgBox(strText.c_str(), LangText(L"STRING_TIP"), bCancel ? 1 : 0, hOwner);
    }
    CConfAddMember* OpenAddMember(HWND hOwner) override { return OpenConfAddMember(true, hOwner); }
};

// Replacement set through SetHost, or null for the program's own host. It is not deleted here, so
// whoever sets it must keep it alive until another host or null is set.
ICallMeetingDlgHost* g_pDlgHost = nullptr;

}  // namespace

#include "mainframe/MainLogic.h"
extern CMainLogic* g_pMainLogic;

HWND CProgramDlgHost::GetMainWnd()
{
    return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
}

// Ties control names in the layout to handlers. The timer entry names CombConfTemplate because
// DeleteTemplate starts its timer on that control; moving the timer to another control means
// changing this entry too.
LUMORA_BEGIN_MESSAGE_MAP(CCallMeetingDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"textchanged", L"EditConfName", OnNameChanged)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnClearAccount", OnClearTemplate)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"ParametersUrl", OnParameters)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"mouseenter", L"ParametersUrl", OnParametersEnter)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"mouseleave", L"ParametersUrl", OnParametersLeave)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"itemselect", L"CombConfTemplate", OnTemplateItemSelect)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"killfocus", L"CombConfTemplate", OnTemplateKillFocus)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"textchanged", L"CombConfTemplate", OnTemplateChanged)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"itemselect", L"CombConfScale", OnScaleItemSelect)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnSearch", OnBtnSearch)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnSearchDel", OnBtnSearchDel)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnDataOper", OnBtnDataOper)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnAddMember", OnBtnAddMember)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnVideoCall", OnBtnVideoCall)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"click", L"BtnAudioCall", OnBtnAudioCall)
LUMORA_ON_NOTIFY(CCallMeetingDlg, L"timer", L"CombConfTemplate", OnTimerNotify)
LUMORA_ON_MESSAGE(CCallMeetingDlg, WM_CALLMEETING_RECORD_CHANGED, OnRecordChanged)
LUMORA_ON_MESSAGE(CCallMeetingDlg, WM_CALLMEETING_TEMPLATES_CHANGED, OnTemplatesChanged)
LUMORA_ON_MESSAGE(CCallMeetingDlg, WM_CALLMEETING_TEMPLATE_SAVED, OnTemplateSaved)
LUMORA_ON_MESSAGE(CCallMeetingDlg, WM_CALLMEETING_TEMPLATE_DELETED, OnTemplateDeleted)
LUMORA_ON_MESSAGE(CCallMeetingDlg, WM_CALLMEETING_SAVE_TEMPLATE, OnSaveTemplate)
LUMORA_END_MESSAGE_MAP()

void CCallMeetingDlg::SetHost(ICallMeetingDlgHost* pHost) { g_pDlgHost = pHost; }

// The choice is made on every call, so a host set while the window is open takes effect with the
// next request.
ICallMeetingDlgHost& CCallMeetingDlg::Host()
{
    static CProgramDlgHost s_programDlgHost;
    return g_pDlgHost ? *g_pDlgHost : s_programDlgHost;
}

CCallMeetingDlg::CCallMeetingDlg() : CAppWindow(kCallMeetingLayout, 255, true) {}

// Unregisters the window only if its own handle is still the registered one. If another window has
// registered since, its handle stays and it goes on receiving messages.
CCallMeetingDlg::~CCallMeetingDlg()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (logic.GetCallMeetingWnd() == m_hWnd)
        logic.SetCallMeetingWnd(nullptr);
}

LPCWSTR CCallMeetingDlg::GetWindowClassName() const { return L"CCallMeetingDlg"; }

CControlUI* CCallMeetingDlg::Find(LPCWSTR pszName) { return GetPaintManagerPtr()->FindControl(pszName); }

// Disables the main window so that this one behaves as modal; the WM_CLOSE handler enables it
// again. The handle is registered and the controls are looked up before any list is filled. The
// casts give null when a control is absent or of another type, which is why the later code tests
// these pointers.
void CCallMeetingDlg::Init()
{
    if (HWND hMain = Host().GetMainWnd())
        ::EnableWindow(hMain, FALSE);
    if (HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    CCallMeetingLogic::Instance().SetCallMeetingWnd(m_hWnd);
    m_pName = dynamic_cast<CEditUI*>(Find(L"EditConfName"));
    m_pTemplate = dynamic_cast<CComboUI*>(Find(L"CombConfTemplate"));
    m_pTime = dynamic_cast<CComboUI*>(Find(L"CombConfTime"));
    m_pScale = dynamic_cast<CComboUI*>(Find(L"CombConfScale"));
    m_pErrorTip = Find(L"LabErrorTip");
    m_pScaleErr = Find(L"LabConfScaleErr");
    m_pDataOper = Find(L"BtnDataOper");
    m_pMemberNo = Find(L"TxtConfMemeberNo");
    m_pParameters = Find(L"ParametersUrl");
    m_pBtnSearch = Find(L"BtnSearch");
    m_pBtnSearchDel = Find(L"BtnSearchDel");
    if (m_pName)
    {
        m_pName->SetMaxChar(21);
        m_pName->SetInhibitInputFilter(kConfNameInhibit);
    }
    // Starts with one member, the same count that OnTemplateSelect puts into the default record.
    ShowMemberCount(1);
    SetDataConfValue(0);
    const TAccountInfo tSelf = Host().GetSelfInfo();
    // The data conference row appears only for accounts with bEnableDCS set, but its value exists
    // either way and is still read when a conference is created.
    if (CControlUI* p = Find(L"DataOperHLay"))
        p->SetVisible(tSelf.bEnableDCS != 0);
    if (m_pErrorTip)
        m_pErrorTip->SetVisible(false);
    if (m_pTime)
    {
        for (int h : kConfDurationHours)
        {
            CListLabelElementUI* pItem = new CListLabelElementUI;
            CUIString s;
            s.Format(L"%d%s", h, static_cast<const wchar_t*>(LangText(L"STRING_HOUR")));
            pItem->SetText(s);
            pItem->SetFixedHeight(30);
            m_pTime->Add(pItem);
        }
        // Item 3 is the common default: ShowRecord falls back to it for an unlisted duration, and
        // CreateConf uses it when the box is missing.
        m_pTime->SelectItem(3);
    }
    FillScaleBox();
    // Comes last because selecting the first row runs OnTemplateSelect, which writes the name box
    // and the error label found above.
    BuildTemplateList();
}

// Fills a scale box in one of two ways. Mode 1 lists room types with packed tags; other modes list
// two fixed sizes whose tags are 8 and 192. It takes the box as a parameter and does nothing for
// null, so it depends on no dialog member.
void FillConfScaleBox(CComboUI* pBox)
{
    if (!pBox)
        return;
    pBox->RemoveAll();
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    auto add = [pBox](const CUIString& strText, UINT_PTR nTag) {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(strText);
        pItem->SetTag(nTag);
        pItem->SetFixedHeight(30);
        pBox->Add(pItem);
    };
    if (logic.GetScaleMode() == 1)
    {
        // Free room types from the last, then the full ones marked, from the last set aside.
        auto tagOf = [](const TVirtualRoomInfo& r) {
            // Packs resolution into the high 16 bits and capacity index into the low 16, so 17 and
            // 3 give 0x110003. The mask keeps a negative index from spilling into the upper half.
            // OnScaleSelect unpacks the tag with the same layout, so both must change together.
            return static_cast<UINT_PTR>((static_cast<uint32_t>(r.nResolution) << 16) |
                                         (static_cast<uint32_t>(r.nCapacityIndex) & 0xFFFF));
        };
        const std::vector<TVirtualRoomInfo>& rooms = logic.GetRoomTypes();
        std::vector<const TVirtualRoomInfo*> full;
        // With types A free, B full, C free and D full, this pass adds C and A and sets aside D
        // and B; the second pass walks that list backwards and adds B and then D. The final order
        // is C, A, B, D.
        for (auto it = rooms.rbegin(); it != rooms.rend(); ++it)
        {
            // A type with no rooms at all, total 0 and used 0, counts as full, because free means
            // strictly more rooms than used ones.
            if (it->dwTotal > it->dwUsed)
                add(DlgFromUtf8(it->achName, sizeof(it->achName)), tagOf(*it));
            else
                full.push_back(&*it);
        }
        for (auto it = full.rbegin(); it != full.rend(); ++it)
            add(DlgFromUtf8((*it)->achName, sizeof((*it)->achName)) + CUIString(L"(无)"), tagOf(**it));
    }
    else
    {
        add(LangText(L"STRING_SMALL_SCALE_CONF"), 8);
        add(LangText(L"STRING_LARGE_SCALE_CONF"), 192);
    }
    pBox->SelectItem(0);
}

void CCallMeetingDlg::FillScaleBox() { FillConfScaleBox(m_pScale); }

// ---- the template list -----------------------------------------------------------------

void CCallMeetingDlg::BuildTemplateList()
{
    // Rebuilds the list as one "no template" entry, then the personal templates, then the public
    // ones. The order matters: without a search, the index in m_vecTemplates is also the row
    // number in the box, and row 0 means no template.
    m_vecTemplates.clear();
    // The structure is zeroed as raw bytes, so TTemplateItem must stay plain data. Public entries
    // are given no id here; OnTemplateSelect finds it by name when such a row is chosen.
    auto item = [](const CUIString& strName, const char* pszId, bool bPersonal) {
        TTemplateItem t;
        memset(&t, 0, sizeof(t));
        wcsncpy(t.achName, strName, 128);
        if (pszId)
            strncpy(t.achId, pszId, 128);
        t.bPersonal = bPersonal ? 1 : 0;
        return t;
    };
    m_vecTemplates.push_back(item(LangText(L"STRING_NO_CHOOSING_TEMPLATE"), nullptr, false));
    const std::vector<TTemplateSummary> per = Host().GetPerTemplates();
    // SaveTemplate compares this count with the limit of 16, so public templates and the first
    // entry must not be included.
    m_dwPerCount = static_cast<uint32_t>(per.size());
    for (const TTemplateSummary& t : per)
        m_vecTemplates.push_back(item(DlgFromUtf8(t.achName, sizeof(t.achName)), t.achId, true));
    // The prefix separates a public template from a personal one of the same name.
    // OnTemplateSelect cuts it off again, so both places must use the same text.
    for (const TTemplateSummary& t : Host().GetPubTemplates())
        m_vecTemplates.push_back(item(CUIString(LangText(L"STRING_PUBLIC")) + DlgFromUtf8(t.achName, sizeof(t.achName)),
                                      nullptr, false));
    // Emptying the box cleared its selection: selecting the default item runs its selection. After a save
    // the record the user just saved stays, under its template's row when the list has it.
    RebuildRows();
    // OnSaveResult sets this flag for a single rebuild. Clearing it at once makes the next rebuild
    // go back to the default row and record.
    const bool bKeepRecord = m_bKeepRecord != 0;
    m_bKeepRecord = 0;
    if (m_pTemplate && bKeepRecord)
    {
        const TConfTemplateInfo& tCur = CCallMeetingLogic::Instance().CurTemplate();
        const TTemplateItem* pSaved = FindPersonal(DlgFromUtf8(tCur.achName, sizeof(tCur.achName)));
        int nRow = 0;
        // Turns the pointer found by name into a row number. When no personal template has that
        // name the loop does not run and row 0 is shown, still with the saved record kept.
        for (size_t i = 0; pSaved && i < m_vecTemplates.size(); ++i)
            nRow = &m_vecTemplates[i] == pSaved ? static_cast<int>(i) : nRow;
        // The flag makes OnTemplateItemSelect ignore this selection. Otherwise row 0 would reset
        // the record, and a template row would request the template again and disable the call
        // buttons. It covers just this call, so it relies on the notification arriving before
        // SelectItem returns.
        m_bQuietSelect = 1;
        m_pTemplate->SelectItem(nRow);
        m_bQuietSelect = 0;
    }
    else if (m_pTemplate)
        m_pTemplate->SelectItem(0);
    for (const wchar_t* n : {L"BtnAddMember", L"BtnVideoCall", L"BtnAudioCall"})
        if (CControlUI* p = Find(n))
            p->SetEnabled(true);
}

// Fills the box from the search results or from the full list, depending on m_bSearchMode, so
// callers set that flag first. Personal rows use CAccountListItem, the type OnClearTemplate looks
// for when a delete button is clicked.
void CCallMeetingDlg::RebuildRows()
{
    if (!m_pTemplate)
        return;
    m_pTemplate->RemoveAll();
    const std::vector<TTemplateItem>& items = m_bSearchMode ? m_vecFiltered : m_vecTemplates;
    for (size_t i = 0; i < items.size(); ++i)
    {
        CControlUI* pRow = nullptr;
        if (items[i].bPersonal)
        {
            CAccountListItem* p = new CAccountListItem;
            p->CreateContent(GetPaintManagerPtr());
            // Tag 1 marks a personal row and tag 0 any other; SelectedTemplateKind and
            // OnTemplateSelect tell the two apart by this value alone.
            p->SetTag(1);
            pRow = p;
        }
        else
        {
            CListLabelElementUI* p = new CListLabelElementUI;
            p->SetTag(0);
            pRow = p;
        }
        pRow->SetText(items[i].achName);
        pRow->SetFixedHeight(30);
        m_pTemplate->AddAt(pRow, static_cast<int>(i));
    }
}

// Gives 2 for a personal template, 1 for a public one, and 0 for no selection, row 0 or a missing
// box. TakeTemplateLayer picks the detail record by these numbers.
int CCallMeetingDlg::SelectedTemplateKind() const
{
    if (!m_pTemplate || m_pTemplate->GetCurSel() <= 0)
        return 0;
    CControlUI* pRow = m_pTemplate->GetItemAt(m_pTemplate->GetCurSel());
    return !pRow ? 0 : pRow->GetTag() != 0 ? 2 : 1;
}

// Compares the full display name and returns the first personal match, or null. The pointer leads
// into m_vecTemplates, so it holds only until BuildTemplateList next clears that vector.
const CCallMeetingDlg::TTemplateItem* CCallMeetingDlg::FindPersonal(const CUIString& strName) const
{
    for (const TTemplateItem& t : m_vecTemplates)
        if (t.bPersonal && strName == CUIString(t.achName))
            return &t;
    return nullptr;
}

void CCallMeetingDlg::EnableCallButtons(bool bOn)
{
    for (const wchar_t* n : {L"BtnVideoCall", L"BtnAudioCall"})
        if (CControlUI* p = Find(n))
            p->SetEnabled(bOn);
}

void CCallMeetingDlg::OnTemplateSelect()
{
    if (!m_pTemplate)
        return;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    ICallMeetingDlgHost& host = Host();
    const TAccountInfo tSelf = host.GetSelfInfo();
    // The proposed conference name is the account name, or its number when the name is empty,
    // followed by the meeting suffix. A personal template replaces it with the row text below; a
    // public one keeps it.
    CUIString strName = tSelf.achName[0] ? DlgFromUtf8(tSelf.achName, sizeof(tSelf.achName))
                                         : DlgFromUtf8(tSelf.achE164, sizeof(tSelf.achE164));
    strName += CUIString(LangText(L"STRING_CT_MEETING"));
    const int nSel = m_pTemplate->GetCurSel();
    if (nSel > 0)
    {
        // Calling is blocked until the requested template has arrived, since the record still
        // holds the earlier choice. ShowRecord enables the buttons again.
        EnableCallButtons(false);
        CControlUI* pRow = m_pTemplate->GetItemAt(nSel);
        const CUIString strText = pRow ? CUIString(pRow->GetText().GetData()) : CUIString();
        char achId[129] = {};
        if (pRow && pRow->GetTag() != 0)
        {
            if (const TTemplateItem* p = FindPersonal(strText))
                memcpy(achId, p->achId, sizeof(achId) - 1);
            host.RequestPerTemplate(achId);
            strName = strText;
        }
        else
        {
            const CUIString strPublic = LangText(L"STRING_PUBLIC");
            // Cuts the public prefix from the front: a 9-character row with a 4-character prefix
            // leaves the last 5. The lower bound of 0 covers a row text shorter than the prefix.
            const CUIString strRest = strText.Right(std::max(0, strText.GetLength() - strPublic.GetLength()));
            for (const TTemplateSummary& t : host.GetPubTemplates())
                if (DlgFromUtf8(t.achName, sizeof(t.achName)) == strRest)
                {
                    memcpy(achId, t.achId, sizeof(achId) - 1);
                    break;
                }
            host.RequestPubTemplate(achId);
        }
    }
    else
    {
        EnableCallButtons(true);
        std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
        // The record is reset before it is copied, so nothing from an earlier template, such as
        // its members, is carried into the defaults set below.
        CCallMeetingLogic::Instance().Reset();
        logic.GetCurTemplate(*t);
        t->nDuration = 240;
        t->nScale = 8;
        t->nVideoFormat = 4;
        const int nPlatform = host.GetPlatformType();
        // Platform types 2 and 3 get their own bit rate and resolution, and type 3 also an
        // encryption value. Any other type keeps what Reset left in these fields.
        if (nPlatform == 2)
            t->nBitRate = 2048, t->nResolution = 21;
        else if (nPlatform == 3)
            t->nBitRate = 1024, t->nResolution = 17, t->nEncryption = 2;
        // The port conference setting needs both rights; having one of them leaves it at 0.
        t->bPortConf = host.HasRightA() && host.HasRightB() ? 1 : 0;
        t->nShareMode = 1;
        t->bDiscuss = 1;
        t->nMemberCount = 1;
        t->nDataConf = 0;
        char achE164[65] = {};
        memcpy(achE164, tSelf.achE164, std::min(sizeof(achE164) - 1, sizeof(tSelf.achE164)));
        const int nFound = host.FindContact(achE164);
        // For any result other than 0 or 1 the user's own number is written into the first member
        // entry with address kind 1. For 0 and 1 that entry stays as Reset left it, while the
        // member count is 1 in both cases.
        if (nFound != 0 && nFound != 1)
        {
            memset(t->atMember[0].achNumber, 0, sizeof(t->atMember[0].achNumber));
            memcpy(t->atMember[0].achNumber, achE164, sizeof(t->atMember[0].achNumber) - 1);
            t->atMember[0].nAddrKind = 1;
        }
        // The second argument has the five lowest bits set here, whereas OnAddMember and
        // OpenParameters pass 0 when they store values that the form already shows.
        logic.SetCurTemplate(*t, 31);
    }
    if (m_pName)
        m_pName->SetText(strName);
    if (!strName.IsEmpty() && m_pErrorTip)
    {
        CUIString s = strName;
        s.Trim();
        if (!s.IsEmpty())
            m_pErrorTip->SetVisible(false);
    }
}

// ---- the current record ------------------------------------------------------------------

void CCallMeetingDlg::ShowRecord(WPARAM dwMask)
{
    // Copies the parts of the current record named by the mask into the controls; the others keep
    // what the user entered. The scale is handled before the members because ShowMemberCount may
    // raise it: with scale 8 and 9 members, item 0 is selected first and then changed to item 1.
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    logic.GetCurTemplate(*t);
    if ((dwMask & emTemplateName) && m_pName)
    {
        m_pName->SetText(DlgFromUtf8(t->achName, sizeof(t->achName)));
        CUIString s = m_pName->GetText().GetData();
        s.Trim();
        if (!s.IsEmpty() && m_pErrorTip)
            m_pErrorTip->SetVisible(false);
    }
    if ((dwMask & emTemplateDuration) && m_pTime)
    {
        // The record holds minutes and the table hours, so 240 matches an entry of 4. An unlisted
        // duration selects item 3.
        int nItem = 3;
        for (int i = 0; i < 6; ++i)
            if (kConfDurationHours[i] * 60 == t->nDuration)
                nItem = i;
        m_pTime->SelectItem(nItem);
    }
    if ((dwMask & emTemplateScale) && m_pScale)
    {
        // In mode 2 the record's value decides, 192 giving item 1 and anything else item 0.
        // Otherwise the stored row index is used.
        if (logic.GetScaleMode() == 2)
            m_pScale->SelectItem(t->nScale == 192 ? 1 : 0);
        else
            m_pScale->SelectItem(t->nScaleIndex);
    }
    if (dwMask & emTemplateMembers)
        ShowMemberCount(t->nMemberCount);
    if (dwMask & emTemplateDataConf)
        SetDataConfValue(t->nDataConf);
    // Ends the wait begun in OnTemplateSelect, whatever the mask says.
    for (const wchar_t* n : {L"BtnAddMember", L"BtnVideoCall", L"BtnAudioCall"})
        if (CControlUI* p = Find(n))
            p->SetEnabled(true);
}

// Shows the count and moves the scale from item 0 to item 1 once there are more than 8 members: 8
// stays, 9 moves. A box with a single entry is left alone, and the scale is never lowered when
// members are removed.
void CCallMeetingDlg::ShowMemberCount(int nCount)
{
    if (nCount > 8 && m_pScale && m_pScale->GetCurSel() == 0 && m_pScale->GetCount() > 1)
        m_pScale->SelectItem(1);
    if (m_pMemberNo)
    {
        CUIString s;
        s.Format(LangText(L"STRING_INVID_FORMAT"), nCount);
        m_pMemberNo->SetText(s);
    }
}

// Checks a newly chosen scale against room use and member count. In mode 1 a full room type shows
// the error label, disables both call buttons and skips the member check. The member check only
// shows a tip; it changes neither the selection nor the buttons.
void CCallMeetingDlg::OnScaleSelect()
{
    if (!m_pScale)
        return;
    const int i = m_pScale->GetCurSel();
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (logic.GetScaleMode() == 1)
    {
        CControlUI* pItem = m_pScale->GetItemAt(i);
        // The tag is split as FillConfScaleBox packed it: 0x110003 gives resolution 17 and
        // capacity index 3. If no room type matches, bFree stays false and the choice counts as
        // full.
        const UINT_PTR nTag = pItem ? pItem->GetTag() : 0;
        bool bFree = false;
        for (const TVirtualRoomInfo& r : logic.GetRoomTypes())
            if (static_cast<UINT_PTR>(r.nResolution) == (nTag >> 16) && static_cast<UINT_PTR>(r.nCapacityIndex) == (nTag & 0xFFFF))
            {
                bFree = r.dwUsed < r.dwTotal;
                break;
            }
        if (m_pScaleErr)
            m_pScaleErr->SetVisible(!bFree);
        EnableCallButtons(bFree);
        if (!bFree)
            return;
    }
    const int m = logic.CurTemplate().nMemberCount;
    // Item 0 allows 8 members and item 1 allows 191, so 9 on item 0 or 192 on item 1 brings up the
    // tip. Later rows have no check here.
    if ((i == 0 && m > 8) || (i == 1 && m > 191))
        Host().ShowTip(LangText(L"STRING_INVITE_EXCEED_CONF_MAX_MT"), Host().GetMainWnd());
}

// The button's tag is where the data conference value is kept; OnAddMember, OpenParameters and
// CreateConf read it from there. Any nonzero value shows the "on" picture, and without the button
// nothing is stored and readers use 0.
void CCallMeetingDlg::SetDataConfValue(int nValue)
{
    if (!m_pDataOper)
        return;
    m_pDataOper->SetTag(static_cast<UINT_PTR>(nValue));
    if (CButtonUI* p = dynamic_cast<CButtonUI*>(m_pDataOper))
        p->SetNormalImage(nValue ? L"res='IDB_BTN_VMP_STYLE_ON' restype='png' dest='0,0,40,20'"
                                 : L"res='IDB_BTN_VMP_STYLE_OFF' restype='png' dest='0,0,40,20'");
}

// Switches between 0 and 2. Another nonzero value taken from a template also goes to 0 first, and
// the next click then gives 2.
void CCallMeetingDlg::ToggleDataConf()
{
    SetDataConfValue(m_pDataOper && m_pDataOper->GetTag() == 0 ? 2 : 0);
}

// Converts the selected item into minutes. No selection, a missing box or an index above 5 gives
// 240, the same duration as the default record.
int CCallMeetingDlg::DurationMinutes() const
{
    const int i = m_pTime ? m_pTime->GetCurSel() : -1;
    return i >= 0 && i <= 5 ? kConfDurationHours[i] * 60 : 240;
}

// Item 0 means 8. Every other state, including no selection or a missing box, gives 192.
int CCallMeetingDlg::ScaleValue() const
{
    return m_pScale && m_pScale->GetCurSel() == 0 ? 8 : 192;
}

void CCallMeetingDlg::ShowNameError(const wchar_t* pszKey)
{
    if (!m_pErrorTip)
        return;
    m_pErrorTip->SetText(LangText(pszKey));
    m_pErrorTip->SetVisible(true);
}

// Reads and trims the name, then lets CheckConfName judge it: null means accepted, otherwise the
// result is the language key of the message to show. strName is filled even on failure, so callers
// must go by the return value.
bool CCallMeetingDlg::ApplyNameRule(CUIString& strName)
{
    strName = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
    strName.Trim();
    if (const wchar_t* pszKey = CheckConfName(strName))
    {
        ShowNameError(pszKey);
        return false;
    }
    return true;
}

void CCallMeetingDlg::Tip(const CUIString& strText)
{
    Host().ShowTip(static_cast<const wchar_t*>(strText), m_hWnd);
}

// ---- members, parameters -------------------------------------------------------------------

void CCallMeetingDlg::OnAddMember()
{
    // Stores duration, scale and data conference value in the shared record before the member
    // window opens. The conference name is not stored here, so an invalid name does not stop the
    // user from adding members.
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    logic.GetCurTemplate(*t);
    t->nDuration = DurationMinutes();
    t->nScale = ScaleValue();
    t->nDataConf = m_pDataOper ? static_cast<int32_t>(m_pDataOper->GetTag()) : 0;
    logic.SetCurTemplate(*t, 0);
    Host().OpenAddMember(m_hWnd);
}

void CCallMeetingDlg::OpenParameters()
{
    // Needs a selected row and a valid name, because the name goes into the record that the
    // parameters window loads. The other form values are stored first as well, so both windows
    // start from the same state.
    if (!m_pTemplate || m_pTemplate->GetCurSel() < 0)
        return;
    CUIString strName;
    if (!ApplyNameRule(strName))
        return;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    logic.GetCurTemplate(*t);
    // Clearing the array first removes the rest of a longer earlier name.
    memset(t->achName, 0, sizeof(t->achName));
    CopyTCharToUtf8(strName, t->achName, sizeof(t->achName));
    t->nDuration = DurationMinutes();
    // Mode 1 stores the row index, because room types have no fixed size value; other modes store
    // 8 or 192. ShowRecord reads the index back in mode 1 and the size in mode 2.
    if (logic.GetScaleMode() == 1)
        t->nScaleIndex = m_pScale ? m_pScale->GetCurSel() : 0;
    else
        t->nScale = ScaleValue();
    t->nDataConf = m_pDataOper ? static_cast<int32_t>(m_pDataOper->GetTag()) : 0;
    logic.SetCurTemplate(*t, 0);
    // Made once, then only hidden and shown again; it frees itself with this window.
    if (!m_hParameters || !::IsWindow(m_hParameters))
    {
        m_pParametersDlg = new CCallMeetingParametersDlg();
        m_hParameters = m_pParametersDlg->Create(m_hWnd, LangText(L"STRING_TEMPLATE_PARAMETERS"), 0x80CC0000,
                                                WS_EX_WINDOWEDGE);
        if (!m_hParameters)
            return;
        m_pParametersDlg->CenterWindow();
    }
    // Loaded on every opening because a window that was merely hidden still shows the record from
    // last time.
    m_pParametersDlg->LoadCurTemplate();
    m_pParametersDlg->ShowParameters();
}

// ---- template search -------------------------------------------------------------------------

void CCallMeetingDlg::StartTemplateSearch()
{
    // Turns the template box into a list of matches for the typed text. The mode flag is set
    // before RebuildRows, which picks its source by it. The parameters link is disabled until the
    // text names a template again.
    if (m_pBtnSearch)
        m_pBtnSearch->SetVisible(false);
    if (m_pBtnSearchDel)
        m_pBtnSearchDel->SetVisible(true);
    if (CComboBoxUI* p = dynamic_cast<CComboBoxUI*>(m_pTemplate))
        p->SetArrawImage(L"");
    m_bSearchMode = 1;
    if (m_pParameters)
        m_pParameters->SetEnabled(false);
    // The text is taken before RebuildRows empties the box.
    CUIString strKey = m_pTemplate ? CUIString(m_pTemplate->GetText().GetData()) : CUIString();
    strKey.Trim();
    m_vecFiltered.clear();
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    // The matches are copies, so m_vecTemplates stays complete for returning to the full list.
    // Without a matcher the result is empty.
    for (const TTemplateItem& t : m_vecTemplates)
        if (pMatcher && pMatcher->IsMatch(t.achName, strKey))
            m_vecFiltered.push_back(t);
    RebuildRows();
    if (m_pTemplate)
        m_pTemplate->Activate();
}

// Undoes StartTemplateSearch. The flag is cleared first, so RebuildRows restores the full list and
// text changes during the rebuild are handled as normal ones. The last call then looks for a row
// that equals the text in the box.
void CCallMeetingDlg::LeaveTemplateSearch()
{
    if (m_pBtnSearchDel)
        m_pBtnSearchDel->SetVisible(false);
    if (m_pBtnSearch)
        m_pBtnSearch->SetVisible(true);
    if (CComboBoxUI* p = dynamic_cast<CComboBoxUI*>(m_pTemplate))
        p->SetArrawImage(kTemplateArrow);
    m_bSearchMode = 0;
    RebuildRows();
    OnTemplateTextChanged();
}

void CCallMeetingDlg::OnTemplateTextChanged()
{
    if (!m_pTemplate)
        return;
    const CUIString strText = m_pTemplate->GetText().GetData();
    // Needs an exact match with a full display name; the index found serves as the row number
    // because the box holds the full list at this point.
    for (size_t i = 0; i < m_vecTemplates.size(); ++i)
        if (strText == CUIString(m_vecTemplates[i].achName))
        {
            if (m_pParameters)
                m_pParameters->SetEnabled(true);
            // Selecting the current row again is avoided because it would run OnTemplateSelect and
            // replace the record, with any edits made to it.
            if (m_pTemplate->GetCurSel() != static_cast<int>(i))
                m_pTemplate->SelectItem(static_cast<int>(i));
            return;
        }
    if (m_pParameters)
        m_pParameters->SetEnabled(false);
}

// ---- creating ----------------------------------------------------------------------------------

void CCallMeetingDlg::CreateConf(bool bAudio)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    ICallMeetingDlgHost& host = Host();
    if (m_pTemplate && m_pTemplate->GetCurSel() >= 0)
    {
        // Encryption values 3 and 4 are refused with a message before anything is built; the
        // window stays open so the user can change the setting.
        const int nEncryption = logic.CurTemplate().nEncryption;
        if (nEncryption == 3 || nEncryption == 4)
        {
            host.AskOkCancel(static_cast<const wchar_t*>(LangText(L"STRING_SM1_SM4_DONOT_CREATECONF")), m_hWnd, false);
            return;
        }
    }
    CUIString strName;
    if (!ApplyNameRule(strName))
        return;
    // These records must live until BuildCreateConfParam returns, because TakeTemplateLayer stores
    // pointers to them in the choice.
    std::unique_ptr<TPerTemplateDetail> pPer(new TPerTemplateDetail);
    std::unique_ptr<TPubTemplateDetail> pPub(new TPubTemplateDetail);
    TCreateConfChoice c;
    TakeTemplateLayer(c, *pPer, *pPub);
    c.bNoTemplateRows = !m_pTemplate || m_pTemplate->GetCount() == 0;
    c.bRightA = host.HasRightA();
    c.bRightB = host.HasRightB();
    c.bPlatformType2 = host.GetPlatformType() == 2;
    c.strName = strName;
    // Duration and scale are passed as item numbers, not as minutes or sizes; BuildCreateConfParam
    // works from these together with the scale mode.
    c.nDurationItem = m_pTime ? m_pTime->GetCurSel() : 3;
    c.nScaleMode = logic.GetScaleMode();
    c.nScaleItem = m_pScale ? m_pScale->GetCurSel() : 0;
    CControlUI* pScaleItem = m_pScale ? m_pScale->GetItemAt(m_pScale->GetCurSel()) : nullptr;
    // In mode 1 this is the packed room type, which fits in 32 bits. In other modes the same field
    // carries 8 or 192.
    c.dwRoomTag = pScaleItem ? static_cast<uint32_t>(pScaleItem->GetTag()) : 0;
    c.nDataConf = m_pDataOper ? static_cast<int>(m_pDataOper->GetTag()) : 0;
    std::unique_ptr<TCreateConfParam> pParam(new TCreateConfParam);
    if (!BuildCreateConfParam(*pParam, logic.CurTemplate(), c))
        return;
    // The request is sent before closing because OnClose resets the record. The window does not
    // wait for the outcome. The empty notification merely selects the OnClose overload that does
    // the reset.
    host.CreateConf(*pParam, bAudio);
    TNotifyUI msg;
    OnClose(msg);
}

// Fetches the details of the selected template into the caller's storage and points the choice at
// them. With kind 0 neither record is filled and neither pointer is set here.
void CCallMeetingDlg::TakeTemplateLayer(TCreateConfChoice& c, TPerTemplateDetail& tPer, TPubTemplateDetail& tPub) const
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    c.nTemplateKind = SelectedTemplateKind();
    if (c.nTemplateKind == 2)
    {
        logic.GetPerTemplateDetail(tPer);
        c.pPer = &tPer;
    }
    else if (c.nTemplateKind == 1)
    {
        logic.GetPubTemplateDetail(tPub);
        c.pPub = &tPub;
    }
}

// ---- personal templates ----------------------------------------------------------------------

void CCallMeetingDlg::DeleteTemplate(const CUIString& strName)
{
    ICallMeetingDlgHost& host = Host();
    // One deletion runs at a time. Further attempts get a tip until the result arrives or the
    // timer set below runs out.
    if (m_bDeletePending)
    {
        Tip(LangText(L"STRING_DELET_TEMPLATE_TIP"));
        return;
    }
    if (host.AskOkCancel(static_cast<const wchar_t*>(LangText(L"STRING_IF_DEL_PER_TEMPLATE")), m_hWnd, true) != 1)
        return;
    // The name is looked up after the question has been answered, so the result reflects the list
    // as it is now. If the template is gone, the user is told that deletion failed and no request
    // is sent.
    const TTemplateItem* p = FindPersonal(strName);
    if (!p)
    {
        CUIString s;
        s.Format(LangText(L"STRING_TEMPLATE_FEL_FAILED"), static_cast<const wchar_t*>(strName));
        Tip(s);
        return;
    }
    char achId[129] = {};
    memcpy(achId, p->achId, sizeof(achId) - 1);
    host.DeletePerTemplate(achId);
    // Goes back to the default row, since the template being deleted may be the selected one.
    if (m_pTemplate)
        m_pTemplate->SelectItem(0);
    m_bDeletePending = 1;
    CPaintManagerUI* pm = GetPaintManagerPtr();
    // Stopping an earlier timer first gives this request the full 120000 ms, two minutes, before
    // OnDeleteTimer allows another deletion.
    pm->KillTimer(m_pTemplate, CALL_MEETING_DELETE_TIMER);
    pm->SetTimer(m_pTemplate, CALL_MEETING_DELETE_TIMER, 120000);
}

void CCallMeetingDlg::OnDeleteTimer()
{
    GetPaintManagerPtr()->KillTimer(m_pTemplate, CALL_MEETING_DELETE_TIMER);
    m_bDeletePending = 0;
}

void CCallMeetingDlg::OnDeleteResult(bool bOk, const char* pszId)
{
    // The pending state ends before the name is checked, so an unknown id, which returns early
    // without a tip, still allows the next deletion.
    m_bDeletePending = 0;
    GetPaintManagerPtr()->KillTimer(m_pTemplate, CALL_MEETING_DELETE_TIMER);
    char achId[129] = {};
    if (pszId)
        strncpy(achId, pszId, sizeof(achId) - 1);
    // The name is fetched before the lists are refreshed, while the logic can still be asked about
    // the deleted id.
    const CUIString strName = CCallMeetingLogic::Instance().GetPerTemplateName(achId);
    if (strName.IsEmpty())
        return;
    CUIString s;
    if (bOk)
    {
        for (int i = 0; m_pTemplate && i < m_pTemplate->GetCount(); ++i)
            if (CUIString(m_pTemplate->GetItemAt(i)->GetText().GetData()) == strName)
            {
                // The loop must stop here, because removing a row shifts the later ones and
                // changes the count.
                m_pTemplate->RemoveAt(i);
                break;
            }
        s.Format(LangText(L"STRING_TEMPLATE_DEL_SUC"), static_cast<const wchar_t*>(strName));
        CCallMeetingLogic::Instance().RefreshTemplateLists();
    }
    else
        s.Format(LangText(L"STRING_TEMPLATE_FEL_FAILED"), static_cast<const wchar_t*>(strName));
    Tip(s);
}

void CCallMeetingDlg::SaveTemplate()
{
    // Saves the current record as a personal template. The name decides between two paths: an
    // existing personal template is replaced after the user agrees, otherwise a new one is
    // created. Both just send a request; OnSaveResult handles the answer.
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    ICallMeetingDlgHost& host = Host();
    std::unique_ptr<TPerTemplateDetail> pPer(new TPerTemplateDetail);
    std::unique_ptr<TPubTemplateDetail> pPub(new TPubTemplateDetail);
    TCreateConfChoice c;
    TakeTemplateLayer(c, *pPer, *pPub);
    std::unique_ptr<TPerTemplateDetail> pRecord(new TPerTemplateDetail);
    BuildPerTemplateRecord(*pRecord, logic.CurTemplate(), c, host.GetSelfInfo());
    const CUIString strName = DlgFromUtf8(pRecord->achName, sizeof(pRecord->achName));
    if (const TTemplateItem* p = FindPersonal(strName))
    {
        if (host.AskOkCancel(static_cast<const wchar_t*>(LangText(L"STRING_CONF_TEMPLATE_EXIST")), m_hWnd, true) != 1)
            return;
        // ModifyPerTemplate receives nothing but the record, so the id of the template to replace
        // travels inside it.
        memcpy(pRecord->achReserved0, p->achId, sizeof(pRecord->achReserved0));
        host.ModifyPerTemplate(*pRecord);
        return;
    }
    // The limit applies to new templates only: with 16 already stored, replacing one by name still
    // works.
    if (m_dwPerCount >= 16)
    {
        Tip(LangText(L"STRING_MAXNUM_PERTEMP"));
        return;
    }
    host.CreatePerTemplate(*pRecord);
}

void CCallMeetingDlg::OnSaveResult(bool bOk)
{
    const CUIString strName = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
    CUIString s;
    s.Format(LangText(bOk ? L"STRING_TEMPLATE_SAVE_SUC" : L"STRING_TEMPLATE_SAVE_FAILED"),
             static_cast<const wchar_t*>(strName));
    if (bOk)
    {
        // Set before the refresh so that the rebuild it leads to keeps the saved record instead of
        // selecting the default row. A failed save leaves flag and lists as they are.
        m_bKeepRecord = 1;
        CCallMeetingLogic::Instance().RefreshTemplateLists();
    }
    Tip(s);
}

// ---- closing ---------------------------------------------------------------------------------

bool CCallMeetingDlg::OnClose(TNotifyUI&)
{
    // Ends the window from the close button or after a conference was created. The shared record
    // is reset because it outlives this window, and the next one should not start with its members
    // and settings.
    CCallMeetingLogic::Instance().Reset();
    Close(1);
    return true;
}

LRESULT CCallMeetingDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The main window is enabled before this one goes away. If it were still disabled then,
    // Windows would activate some other window, possibly of another program.
    if (HWND hMain = Host().GetMainWnd())
        ::EnableWindow(hMain, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

// ---- notifications -----------------------------------------------------------------------------

bool CCallMeetingDlg::Notify(TNotifyUI& msg)
{
    return CAppWindow::Notify(msg);
}

bool CCallMeetingDlg::OnBtnClose(TNotifyUI& msg) { return OnClose(msg); }

bool CCallMeetingDlg::OnNameChanged(TNotifyUI&)
{
    // Hides the name error as soon as the text holds something other than spaces. Whether the name
    // is valid is checked later by ApplyNameRule.
    CUIString s = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
    s.Trim();
    if (!s.IsEmpty() && m_pErrorTip)
    {
        m_pErrorTip->SetText(L"");
        m_pErrorTip->SetVisible(false);
    }
    return true;
}

bool CCallMeetingDlg::OnClearTemplate(TNotifyUI& msg)
{
    // The button sits in its row's content, two levels below the row.
    CControlUI* pRow = SenderOf(msg);
    // Climbs by type rather than by a fixed number of levels, so the row layout can change. If no
    // such row is found, pRow ends as null and nothing is deleted.
    while (pRow && !dynamic_cast<CAccountListItem*>(pRow))
        pRow = pRow->GetParent();
    if (pRow)
        DeleteTemplate(pRow->GetText().GetData());
    return true;
}

bool CCallMeetingDlg::OnParameters(TNotifyUI&)
{
    OpenParameters();
    return true;
}

bool CCallMeetingDlg::OnParametersEnter(TNotifyUI&)
{
    // While the link is disabled, as during a search, hovering shows nothing.
    if (m_pParameters && m_pParameters->IsEnabled())
        ShowTemplateDetails(true);
    return true;
}

bool CCallMeetingDlg::OnParametersLeave(TNotifyUI&)
{
    ShowTemplateDetails(false);
    return true;
}

// Shows or hides the hover window with the template details. It reads the shared record, so a
// duration or scale changed in the form appears only after it has been stored there.
void CCallMeetingDlg::ShowTemplateDetails(bool bShow)
{
    if (!bShow || !m_pParameters)
    {
        m_details.Hide();
        return;
    }
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TTemplateInfoView tView;
    tView.bPortConfRight = Host().HasRightA();
    tView.bSatellite = logic.IsSatelliteAccount();
    CTemplateInfoDlg* pDetails = m_details.Make(m_hWnd, tView);
    if (!pDetails)
        return;
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    logic.GetCurTemplate(*t);
    pDetails->SetTemplate(*t);
    m_details.ShowBeside(m_hWnd, m_pParameters->GetPos());
}

bool CCallMeetingDlg::OnTemplateItemSelect(TNotifyUI&)
{
    // Skips the selection that BuildTemplateList makes after a save, which must not touch the
    // record.
    if (!m_bQuietSelect)
        OnTemplateSelect();
    return true;
}

bool CCallMeetingDlg::OnTemplateKillFocus(TNotifyUI&)
{
    // An empty box counts as no template, so leaving it empty selects the default row.
    if (m_pTemplate && m_pTemplate->GetText().IsEmpty())
        m_pTemplate->SelectItem(0);
    return true;
}

bool CCallMeetingDlg::OnTemplateChanged(TNotifyUI&)
{
    // Any text change during a search ends it; LeaveTemplateSearch then calls
    // OnTemplateTextChanged itself, so both branches finish with the same check.
    if (m_bSearchMode)
        LeaveTemplateSearch();
    else
        OnTemplateTextChanged();
    return true;
}

bool CCallMeetingDlg::OnScaleItemSelect(TNotifyUI&)
{
    OnScaleSelect();
    return true;
}

bool CCallMeetingDlg::OnBtnSearch(TNotifyUI&)
{
    StartTemplateSearch();
    return true;
}

bool CCallMeetingDlg::OnBtnSearchDel(TNotifyUI&)
{
    LeaveTemplateSearch();
    return true;
}

bool CCallMeetingDlg::OnBtnDataOper(TNotifyUI&)
{
    ToggleDataConf();
    return true;
}

bool CCallMeetingDlg::OnBtnAddMember(TNotifyUI&)
{
    OnAddMember();
    return true;
}

bool CCallMeetingDlg::OnBtnVideoCall(TNotifyUI&)
{
    CreateConf(false);
    return true;
}

bool CCallMeetingDlg::OnBtnAudioCall(TNotifyUI&)
{
    CreateConf(true);
    return true;
}

bool CCallMeetingDlg::OnTimerNotify(TNotifyUI& msg)
{
    // Other timers on the template box are ignored, as their end says nothing about a pending
    // deletion.
    if (msg.wParam == CALL_MEETING_DELETE_TIMER)
        OnDeleteTimer();
    return true;
}

// wParam is the mask of changed fields that ShowRecord tests.
LRESULT CCallMeetingDlg::OnRecordChanged(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowRecord(wParam);
    return 0;
}

LRESULT CCallMeetingDlg::OnTemplatesChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    BuildTemplateList();
    return 0;
}

LRESULT CCallMeetingDlg::OnTemplateSaved(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Exactly 1 means success; any other value is reported as a failed save.
    OnSaveResult(wParam == 1);
    return 0;
}

LRESULT CCallMeetingDlg::OnTemplateDeleted(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // lParam is a pointer to the template id, so the sender must keep the text alive until this
    // handler has run. Null is accepted and treated as an empty id.
    OnDeleteResult(wParam == 1, reinterpret_cast<const char*>(lParam));
    return 0;
}

LRESULT CCallMeetingDlg::OnSaveTemplate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    SaveTemplate();
    return 0;
}

// Creates and shows the window, returning null if creation fails. In that case the object is
// deleted here; after success the caller gets the pointer to the open window.
CCallMeetingDlg* OpenCallMeetingDlg(HWND hMain)
{
    CCallMeetingDlg* pDlg = new CCallMeetingDlg();
    if (!pDlg->Create(hMain, L"CCallMeetingDlg", 0x80CC0000, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}
