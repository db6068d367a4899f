/*
 * Edits the settings of a conference in one window with two layouts, one for each platform; Init
 * looks up and fills the controls of the one the login needs and must run before LoadCurTemplate.
 * On the newer platform the logic's current template is copied into m_pRecord and the controls,
 * and OkV5 writes it back through SetCurTemplate. On the older one the texts travel in m_tV4 and
 * OkV4 hands them to SetV4Settings. The capacity box and the record's bCustomRate belong together:
 * the flag tells OkV5 whether to read the typed rate or the selected row.
 */
#include "callmeeting/CallMeetingParametersDlg.h"

#include <cstring>
#include <utility>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "ListLabelElementUI.h"
#include "StrConv.h"
#include "VerAde.h"
#include "callmeeting/CallMeetingDlg.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CreateConfRecord.h"
#include "callmeeting/NotifySender.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const UINT kParametersLayout = 2156;
const wchar_t* const kSwitchOn = L"res='IDB_BTN_VMP_STYLE_ON'  restype='png'";
const wchar_t* const kSwitchOff = L"res='IDB_BTN_VMP_STYLE_OFF' restype='png'";

// One item of the capacity box. Items are added in table order and OkV5 reads a row by the
// selected index, so the position in the table is part of the meaning.
struct TCapacity
{
    const wchar_t* pszKey;
    int nRate;
    int nResolution;  // 0: the rate alone
};

// The row counts 4, 5 and 6 of these three tables are written out in FillCapacity, LoadCapacity
// and OkV5, so a new row needs a change there too.
const TCapacity kCapacityH264[] = {{L"STRING_MEDIA_CAPACITY_192K_WCIF", 192, 13},
                                   {L"STRING_MEDIA_CAPACITY_256K_W4CIF", 256, 16},
                                   {L"STRING_MEDIA_CAPACITY_1M_720P", 1024, 17},
                                   {L"STRING_MEDIA_CAPACITY_2M_1080P", 2048, 21}};
const TCapacity kCapacityH265[] = {{L"STRING_MEDIA_CAPACITY_256K_W4CIF", 256, 16},
                                   {L"STRING_MEDIA_CAPACITY_512K_720P", 512, 17},
                                   {L"STRING_MEDIA_CAPACITY_1M_1080P", 1024, 21},
                                   {L"STRING_MEDIA_CAPACITY_2M_1080P", 2048, 21},
                                   {L"STRING_MEDIA_CAPACITY_4M_4K", 4096, 51}};
// Row positions are stored in nMediaCapacityIndex, and LoadCapacity picks rows 2 and 3 by number,
// so reordering changes what existing records mean.
const TCapacity kCapacityRooms[] = {{L"STRING_MEDIA_CAPACITY_4M", 4096, 0},       {L"STRING_MEDIA_CAPACITY_3M", 3072, 0},
                                    {L"STRING_MEDIA_CAPACITY_2M", 2048, 0},       {L"STRING_MEDIA_CAPACITY_1M", 1024, 0},
                                    {L"STRING_MEDIA_CAPACITY_768KBPS", 768, 0},   {L"STRING_MEDIA_CAPACITY_512KBPS", 512, 0}};
// Every capacity text of the scale-mode-2 lists: typed, it is an item and no custom rate.
const wchar_t* const kCapacityTexts[] = {L"STRING_MEDIA_CAPACITY_192K_WCIF", L"STRING_MEDIA_CAPACITY_256K_W4CIF",
                                         L"STRING_MEDIA_CAPACITY_512K_720P", L"STRING_MEDIA_CAPACITY_1M_720P",
                                         L"STRING_MEDIA_CAPACITY_1M_1080P",  L"STRING_MEDIA_CAPACITY_2M_1080P",
                                         L"STRING_MEDIA_CAPACITY_4M_4K"};

// The item index plus 1 is the record's nDataConf.
const wchar_t* const kDataOperItems[] = {L"STRING_WB_MGR_CTRL_OPER", L"STRING_WB_FREE_OPER"};
// The item index is the record's nShareMode.
const wchar_t* const kShareItems[] = {L"STRING_SPEAKER_SHARE", L"STRING_ANYONE_SHARE"};
// Item 1 stands for nEncryption 2, item 0 for 0.
const wchar_t* const kEncryptItems[] = {L"STRING_DATA_ENCRYPT_NOT", L"STRING_DATA_ENCRYPT_AES"};
const wchar_t* const kV4Rates[] = {L"STRING_SMOOTH_192K", L"STRING_SD_256K", L"STRING_HD_1M", L"STRING_HHD_2M"};
// OnV4FormatSelected chooses the resolutions by index, with H264 at 0 and H261 at 3, so the order
// matters.
const wchar_t* const kV4VideoFormats[] = {L"STRING_VIDEO_PREF_SEL_H264", L"STRING_VIDEO_PREF_SEL_H263",
                                          L"STRING_VIDEO_PREF_SEL_MPEG4", L"STRING_VIDEO_PREF_SEL_H261"};
const wchar_t* const kV4AudioFormats[] = {
    L"STRING_ADUIO_PREF_SEL_G711A", L"STRING_ADUIO_PREF_SEL_G711U", L"STRING_ADUIO_PREF_SEL_G719",
    L"STRING_ADUIO_PREF_SEL_G722",  L"STRING_ADUIO_PREF_SEL_G7221C", L"STRING_ADUIO_PREF_SEL_G728",
    L"STRING_ADUIO_PREF_SEL_G729",  L"STRING_ADUIO_PREF_SEL_MP3",    L"STRING_ADUIO_PREF_SEL_LC",
    L"STRING_ADUIO_PREF_SEL_LD"};

// Reads a fixed-size record field that may lack a terminator: strnlen keeps inside nMax. UTF-8
// never yields more wide characters than it has bytes, so n + 1 is room enough.
CUIString ParamFromUtf8(const char* psz, size_t nMax)
{
    const size_t n = strnlen(psz, nMax);
    std::wstring w(n + 1, L'\0');
    CopyUtf8ToTChar(psz, &w[0], static_cast<int>(n + 1), static_cast<int>(n));
    return CUIString(w.c_str());
}

void ParamToUtf8(const CUIString& s, char* psz, size_t nSize)
{
    // Clearing the whole field first keeps the tail of a longer old text out of the record.
    memset(psz, 0, nSize);
    CopyTCharToUtf8(s, psz, static_cast<int>(nSize));
}

CListLabelElementUI* AddItem(CComboUI* pBox, const CUIString& strText, UINT_PTR nTag = 0,
                             const wchar_t* pszTip = nullptr)
{
    CListLabelElementUI* p = new CListLabelElementUI;
    p->SetText(strText);
    p->SetTag(nTag);
    p->SetFixedHeight(30);
    if (pszTip)
        p->SetToolTip(pszTip);
    pBox->Add(p);
    return p;
}

// The item whose text is the given one, or -1.
int FindItemText(CComboUI* pBox, const CUIString& strText)
{
    // The null test sits in the loop condition, so a missing box gives -1 like a text that is not
    // found.
    for (int i = 0; pBox && i < pBox->GetCount(); ++i)
        if (CControlUI* p = pBox->GetItemAt(i))
            if (CUIString(p->GetText().GetData()) == strText)
                return i;
    return -1;
}

// Leaves the current selection alone when the box has no such text.
void SelectText(CComboUI* pBox, const CUIString& strText)
{
    if (!pBox)
        return;
    const int n = FindItemText(pBox, strText);
    if (n >= 0)
        pBox->SelectItem(n);
}

CUIString TextOf(CControlUI* p)
{
    return p ? CUIString(p->GetText().GetData()) : CUIString();
}

// The host used when none was handed in: it answers from the running program's login, contact
// module and main window.
class CProgramParametersHost : public IParametersHost
{
public:
    // The leading :: reaches the global function; without it the method would call itself.
    bool IsLoginV4() override { return ::IsLoginV4() != 0; }
    bool HasPortConfRight() override
    {
        // Without a contact module the account counts as having no right, which hides the port
        // conference row.
        IMtcContact* p = GetContactPtr();
        return p && p->GetAccountRightA() != 0;
    }
    // Cloud recording needs the second right word and the account's recording-server right.
    bool HasCloudRecordRight() override
    {
        IMtcContact* p = GetContactPtr();
        if (!p || p->GetAccountRightB() == 0)
            return false;
        const TAccountInfo* pSelf = p->GetSelfDetailInfo();
        return pSelf && pSelf->bEnableVRS != 0;
    }
    HWND GetMainWnd() override;
    void ShowTip(const std::wstring& strText, HWND hOwner) override { ::ShowTipMsgBox(strText.c_str(), hOwner); }
};

// Null stands for the program's own host. The pointer is not owned, so a host handed in must
// outlive its use here.
IParametersHost* g_pParametersHost = nullptr;

}  // namespace

#include "mainframe/MainLogic.h"
// Declared after the unnamed namespace is closed: inside it, the name would mean a different
// variable, private to this file.
extern CMainLogic* g_pMainLogic;

HWND CProgramParametersHost::GetMainWnd()
{
    return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
}

// Turns a typed capacity into a multiple of 64 from 64 to 8192, rounding up. "500Kbps" is read as
// 500, and (500 + 63) / 64 * 64 gives 512.
int CustomCapacityRate(const CUIString& strText)
{
    std::wstring s = static_cast<const wchar_t*>(strText);
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, L"Kbps") == 0)
        s.erase(s.size() - 4);
    long long n = 0;
    // Reading stops once n passes 8192, so a long row of digits cannot overflow. It also stops at
    // the first character that is no digit.
    for (size_t i = 0; i < s.size() && s[i] >= L'0' && s[i] <= L'9' && n <= 8192; ++i)
        n = n * 10 + (s[i] - L'0');
    // An empty text, a zero and a text that starts with a letter or a minus sign all end up at the
    // lowest rate.
    if (n == 0)
        n = 64;
    // Limiting before the rounding keeps the result in range, since 8192 is itself a multiple of
    // 64.
    if (n > 8192)
        n = 8192;
    return static_cast<int>((n + 63) / 64 * 64);
}

// The plain switches share OnSwitch, which works on the sender. The cloud switch has its own
// handler because it also governs the release check box.
LUMORA_BEGIN_MESSAGE_MAP(CCallMeetingParametersDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnSaveTemplate", OnBtnSave)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnDiscussOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnVMPOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnPortConfOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnPublicRoomOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnMeetVisibleOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"V4BtnDiscussOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"V4BtnVMPOn", OnSwitch)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"BtnCloudVideoOn", OnBtnCloud)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"click", L"CkH265", OnCkH265)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"itemselect", L"MediaCapacity", OnCapacitySelect)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"killfocus", L"MediaCapacity", OnCapacityKillFocus)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"itemselect", L"V4CombVideoFormat", OnV4FormatSelect)
LUMORA_ON_NOTIFY(CCallMeetingParametersDlg, L"killfocus", L"V4CombCallRate", OnV4RateKillFocus)
LUMORA_END_MESSAGE_MAP()

void CCallMeetingParametersDlg::SetHost(IParametersHost* pHost) { g_pParametersHost = pHost; }

// The program's host is a function static, built on the first call.
IParametersHost& CCallMeetingParametersDlg::Host()
{
    static CProgramParametersHost s_programParamsHost;
    return g_pParametersHost ? *g_pParametersHost : s_programParamsHost;
}

CCallMeetingParametersDlg::CCallMeetingParametersDlg()
    : CAppWindow(kParametersLayout, 255, true), m_pRecord(new TConfTemplateInfo)
{
    // Gives the record the logic's values from the start, before LoadCurTemplate has run.
    CCallMeetingLogic::Instance().GetCurTemplate(*m_pRecord);
}

CCallMeetingParametersDlg::~CCallMeetingParametersDlg() = default;

LPCWSTR CCallMeetingParametersDlg::GetWindowClassName() const { return L"CCallMeetingParametersDlg"; }

// Gives null for a name the layout lacks, so the callers test the result before using it.
CControlUI* CCallMeetingParametersDlg::Find(LPCWSTR pszName) { return GetPaintManagerPtr()->FindControl(pszName); }

void CCallMeetingParametersDlg::Init()
{
    // The disabled owner makes the window act as modal; Hide enables it again.
    if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(hOwner, FALSE);
    // Kept for the window's life: OnOk later uses it to decide which layout to read.
    m_bV4 = Host().IsLoginV4();
    CControlUI* pV5 = Find(L"V5Layout");
    CControlUI* pV4 = Find(L"V4Layout");
    if (CControlUI* p = Find(L"BtnSaveTemplate"))
        p->SetVisible(!m_bV4);
    if (pV5)
        pV5->SetVisible(!m_bV4);
    if (pV4)
        pV4->SetVisible(m_bV4);
    if (m_bV4)
        InitV4();
    else
        InitV5();
}

// ---- the newer platform's layout ------------------------------------------------------------

void CCallMeetingParametersDlg::InitV5()
{
    m_pTemplateName = dynamic_cast<CEditUI*>(Find(L"EditConfTemplate"));
    if (m_pTemplateName)
    {
        m_pTemplateName->SetMaxChar(21);
        m_pTemplateName->SetInhibitInputFilter(kConfNameInhibit);
    }
    m_pScale = dynamic_cast<CComboUI*>(Find(L"ConfScale"));
    // The item tags matter later: OkV5 reads a capacity index from the low 16 bits, and
    // LoadCapacity a resolution from the 16 above.
    FillConfScaleBox(m_pScale);
    m_pPassword = dynamic_cast<CEditUI*>(Find(L"EditInputEncry"));
    m_pCapacity = dynamic_cast<CComboUI*>(Find(L"MediaCapacity"));
    FillCapacity(false, -1);
    m_pH265 = dynamic_cast<CCheckBoxUI*>(Find(L"CkH265"));
    m_pDataOperLay = Find(L"HLayoutDataOper");
    m_pDataOper = dynamic_cast<CComboUI*>(Find(L"CombDataOper"));
    m_pShare = dynamic_cast<CComboUI*>(Find(L"CombShare"));
    m_pEncrypt = dynamic_cast<CComboUI*>(Find(L"CmbEncryptMode"));
    // All three boxes have two items and start on the first, so a selection exists even before a
    // template is loaded.
    const std::pair<CComboUI*, const wchar_t* const*> boxes[] = {
        {m_pDataOper, kDataOperItems}, {m_pShare, kShareItems}, {m_pEncrypt, kEncryptItems}};
    for (const auto& b : boxes)
        if (b.first)
        {
            AddItem(b.first, LangText(b.second[0]));
            AddItem(b.first, LangText(b.second[1]));
            b.first->SelectItem(0);
        }
    m_pForceCert = dynamic_cast<CCheckBoxUI*>(Find(L"CkForceCertification"));
    // This box stays hidden, and OkV5 stores 0 for bStrongAuth whatever it shows.
    if (m_pForceCert)
        m_pForceCert->SetVisible(false);
    m_pDiscuss = Find(L"BtnDiscussOn");
    m_pVmp = Find(L"BtnVMPOn");
    m_pVisible = Find(L"BtnMeetVisibleOn");
    m_pNoDisturb = Find(L"BtnPublicRoomOn");
    m_pPortConf = Find(L"BtnPortConfOn");
    m_pCloud = Find(L"BtnCloudVideoOn");
    m_pReleaseVod = dynamic_cast<CCheckBoxUI*>(Find(L"CkReleaseVOD"));
    for (CControlUI* p : {m_pDiscuss, m_pVisible, m_pNoDisturb, m_pPortConf, m_pCloud})
        SetSwitch(p, false);
    // The one switch that starts on.
    SetSwitch(m_pVmp, true);
    if (CControlUI* p = Find(L"PortConfHLay"))
        p->SetVisible(Host().HasPortConfRight());
    const bool bCloud = Host().HasCloudRecordRight();
    if (CControlUI* p = Find(L"CloudVideoHLay"))
        p->SetVisible(bCloud);
    if (m_pReleaseVod)
        m_pReleaseVod->SetVisible(false);
}

// Rebuilds the capacity items for the scale mode and codec. A negative nSelect asks for the list's
// default: item 2 for the room list and for H264, item 1 for H265.
void CCallMeetingParametersDlg::FillCapacity(bool bH265, int nSelect)
{
    if (!m_pCapacity)
        return;
    m_pCapacity->RemoveAll();
    // In scale mode 1 the room list applies and bH265 has no effect.
    const bool bRooms = CCallMeetingLogic::Instance().GetScaleMode() == 1;
    const TCapacity* pFirst = bRooms ? kCapacityRooms : bH265 ? kCapacityH265 : kCapacityH264;
    const size_t n = bRooms ? 6 : bH265 ? 5 : 4;
    for (size_t i = 0; i < n; ++i)
        AddItem(m_pCapacity, LangText(pFirst[i].pszKey));
    m_pCapacity->SelectItem(nSelect >= 0 ? nSelect : bRooms ? 2 : bH265 ? 1 : 2);
}

// Copies the logic's current template over m_pRecord and the controls, dropping edits that were
// not confirmed. Values the boxes cannot show leave the selection unchanged or fall back to the
// first item.
void CCallMeetingParametersDlg::LoadCurTemplate()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    logic.GetCurTemplate(*m_pRecord);
    TConfTemplateInfo& t = *m_pRecord;
    if (m_pTemplateName)
        m_pTemplateName->SetText(ParamFromUtf8(t.achName, sizeof(t.achName)));
    if (m_pScale)
    {
        // With a room type the record holds the item index itself. Otherwise there are two items:
        // 192 members is item 1, and other values show as item 0.
        const int nItem = t.bScaleIsRoomType == 1 ? t.nScaleIndex : t.nScale == 192 ? 1 : 0;
        if (nItem >= 0 && nItem < m_pScale->GetCount())
            m_pScale->SelectItem(nItem);
    }
    if (m_pPassword)
        m_pPassword->SetText(ParamFromUtf8(t.achPassword, sizeof(t.achPassword)));
    LoadCapacity();
    // The row is hidden when data conferencing is off, and OkV5 then leaves nDataConf alone.
    if (m_pDataOperLay)
        m_pDataOperLay->SetVisible(t.nDataConf != 0);
    if (m_pDataOper && (t.nDataConf == 1 || t.nDataConf == 2))
        m_pDataOper->SelectItem(t.nDataConf - 1);
    if (m_pShare && t.nShareMode >= 0 && t.nShareMode < m_pShare->GetCount())
        m_pShare->SelectItem(t.nShareMode);
    // Remembered so that OkV5 can tell an untouched box from a choice; values other than 2 all
    // show as item 0.
    m_nLoadedEncryptItem = t.nEncryption == 2 ? 1 : 0;
    if (m_pEncrypt)
        m_pEncrypt->SelectItem(m_nLoadedEncryptItem);
    if (m_pForceCert)
        m_pForceCert->SetCheck(t.bStrongAuth == 1);
    if (m_pDiscuss)
        m_pDiscuss->SetTag(static_cast<UINT_PTR>(t.bDiscuss));
    if (m_pVmp)
        m_pVmp->SetTag(static_cast<UINT_PTR>(t.bVmp));
    SetSwitch(m_pDiscuss, t.bDiscuss != 0);
    SetSwitch(m_pVmp, t.bVmp != 0);
    SetSwitch(m_pVisible, t.nVisibility == 2);
    SetSwitch(m_pNoDisturb, t.bNoDisturb == 1);
    SetSwitch(m_pPortConf, t.bPortConf == 1);
    SetSwitch(m_pCloud, t.bCloudRecord != 0);
    if (m_pReleaseVod)
    {
        m_pReleaseVod->SetVisible(t.bCloudRecord != 0);
        m_pReleaseVod->SetCheck(t.bPublishVod != 0);
    }
}

// Shows the record's rate as a list item where one matches, else as typed text such as "1536Kbps"
// with bCustomRate set.
void CCallMeetingParametersDlg::LoadCapacity()
{
    TConfTemplateInfo& t = *m_pRecord;
    CUIString strCustom;
    strCustom.Format(L"%dKbps", t.nBitRate);
    if (CCallMeetingLogic::Instance().GetScaleMode() == 1)
    {
        FillCapacity(false, -1);
        // -1 is what OkV5 stores for a typed rate; other values are an item index, and one outside
        // the list clears the selection.
        if (t.nMediaCapacityIndex != -1)
        {
            if (m_pCapacity)
                m_pCapacity->SelectItem(t.nMediaCapacityIndex >= 0 && t.nMediaCapacityIndex < 6 ? t.nMediaCapacityIndex
                                                                                                 : -1);
            return;
        }
        // Without an item index the room type's resolution decides: 17 selects item 3, the 1024
        // row, and 21 selects item 2, the 2048 row.
        CControlUI* pScaleItem = m_pScale ? m_pScale->GetItemAt(t.nScaleIndex) : nullptr;
        const UINT_PTR nResolution = pScaleItem ? (pScaleItem->GetTag() >> 16) & 0xFFFF : 0;
        if (nResolution == 17 || nResolution == 21)
        {
            if (m_pCapacity)
                m_pCapacity->SelectItem(nResolution == 17 ? 3 : 2);
            return;
        }
        t.bCustomRate = 1;
        if (m_pCapacity)
            m_pCapacity->SetText(strCustom);
        return;
    }
    // Format 6 is the H265 one. It picks the list, so the box has to be refilled before an item is
    // looked for.
    const bool bH265 = t.nVideoFormat == 6;
    if (m_pH265)
        m_pH265->SetCheck(bH265);
    FillCapacity(bH265, -1);
    const TCapacity* pFirst = bH265 ? kCapacityH265 : kCapacityH264;
    const int n = bH265 ? 5 : 4;
    // Rate and resolution must both match. With the H264 list, 1024 with 17 is item 2, while 1024
    // with 21 is in no row and shows as a typed rate.
    for (int i = 0; i < n; ++i)
        if (pFirst[i].nRate == t.nBitRate && pFirst[i].nResolution == t.nResolution)
        {
            t.bCustomRate = 0;
            if (m_pCapacity)
                m_pCapacity->SelectItem(i);
            return;
        }
    t.bCustomRate = 1;
    if (m_pCapacity)
    {
        // Drops the default item FillCapacity selected, so that the typed text does not stand
        // beside a selection.
        m_pCapacity->SelectItem(-1);
        m_pCapacity->SetText(strCustom);
    }
}

// The two codecs have different lists, so the box starts again from the new list's default and a
// typed rate is forgotten. Turning H265 on also turns the port conference off.
void CCallMeetingParametersDlg::OnH265Click()
{
    const bool bOn = m_pH265 && m_pH265->GetCheck();
    if (bOn)
        SetSwitch(m_pPortConf, false);
    FillCapacity(bOn, -1);
    m_pRecord->bCustomRate = 0;
}

// When the box loses the focus, a text that is no list item becomes a custom rate: "500" turns
// into "512Kbps" and bCustomRate is set. An item's own text returns early and keeps the flag as it
// was.
void CCallMeetingParametersDlg::OnCapacityLeft()
{
    if (!m_pCapacity)
        return;
    const CUIString strText = TextOf(m_pCapacity);
    if (CCallMeetingLogic::Instance().GetScaleMode() == 1)
    {
        for (const TCapacity& c : kCapacityRooms)
            if (strText == CUIString(LangText(c.pszKey)))
                return;
    }
    else
        for (const wchar_t* pszKey : kCapacityTexts)
            if (strText == CUIString(LangText(pszKey)))
                return;
    CUIString s;
    s.Format(L"%dKbps", CustomCapacityRate(strText));
    m_pCapacity->SelectItem(-1);
    m_pCapacity->SetText(s);
    m_pRecord->bCustomRate = 1;
}

// Moves the controls into m_pRecord and hands it to the logic. A refused name returns false before
// the record is touched, and the window stays open.
bool CCallMeetingParametersDlg::OkV5()
{
    CUIString strName = TextOf(m_pTemplateName);
    strName.Trim();
    // CheckConfName gives the key of the message to show, or null when the name is accepted.
    if (const wchar_t* pszRefusal = CheckConfName(strName))
    {
        // The same rule as a conference name, with the template's own words for an empty one.
        const bool bEmpty = wcscmp(pszRefusal, L"STRING_ENTER_CONF_NAME") == 0;
        Host().ShowTip(LangText(bEmpty ? L"STRING_ENTER_TEMPLATE_NAME" : pszRefusal), Host().GetMainWnd());
        return false;
    }
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TConfTemplateInfo& t = *m_pRecord;
    const bool bRooms = logic.GetScaleMode() == 1;
    ParamToUtf8(strName, t.achName, sizeof(t.achName));
    const int nScaleItem = m_pScale ? m_pScale->GetCurSel() : 0;
    if (!bRooms)
        t.nScale = nScaleItem == 0 ? 8 : 192;
    else
    {
        CControlUI* pItem = m_pScale ? m_pScale->GetItemAt(nScaleItem) : nullptr;
        static const int kScales[] = {8, 32, 64, 192};
        // Without an item the index becomes 0xFFFF, fails the test below and leaves nScale as it
        // was.
        const UINT_PTR nIndex = pItem ? pItem->GetTag() & 0xFFFF : 0xFFFF;
        if (nIndex < 4)
            t.nScale = kScales[nIndex];
        t.nScaleIndex = nScaleItem;
    }
    ParamToUtf8(TextOf(m_pPassword), t.achPassword, sizeof(t.achPassword));
    const bool bH265 = m_pH265 && m_pH265->GetCheck();
    // Settled before the capacity, because AdjustResolution depends on the format. Clearing the
    // check box turns 6 into 4, while other formats are kept, since this layout does not show
    // them.
    if (bH265)
        t.nVideoFormat = 6;
    else if (t.nVideoFormat == 6)
        t.nVideoFormat = 4;
    if (t.bCustomRate)
    {
        // The text is read again because OK can come, by the Enter key for instance, before the
        // box has lost the focus. "500" is stored as 512, which gives resolution 17.
        t.nBitRate = CustomCapacityRate(TextOf(m_pCapacity));
        CCallMeetingLogic::AdjustResolution(static_cast<uint32_t>(t.nBitRate), t.nVideoFormat, t.nResolution);
        // Tells LoadCapacity that the rate is not a list item.
        t.nMediaCapacityIndex = -1;
    }
    else
    {
        const int nItem = m_pCapacity ? m_pCapacity->GetCurSel() : -1;
        t.nMediaCapacityIndex = nItem;
        const TCapacity* pFirst = bRooms ? kCapacityRooms : bH265 ? kCapacityH265 : kCapacityH264;
        const int n = bRooms ? 6 : bH265 ? 5 : 4;
        // With nothing selected the record keeps its rate and resolution.
        if (nItem >= 0 && nItem < n)
        {
            t.nBitRate = pFirst[nItem].nRate;
            // The room rows carry 0 as resolution, which must not overwrite the record's.
            if (!bRooms)
                t.nResolution = pFirst[nItem].nResolution;
        }
    }
    // A hidden row means data conferencing is off, and its 0 must survive; a visible one gives 1
    // or 2.
    if (m_pDataOperLay && m_pDataOperLay->IsVisible())
        t.nDataConf = m_pDataOper && m_pDataOper->GetCurSel() != 0 ? 2 : 1;
    t.nShareMode = m_pShare ? m_pShare->GetCurSel() : 0;
    // A record the box cannot show (DES, SM1, SM4, automatic) keeps its encryption unless the user chose.
    const int nEncrypt = m_pEncrypt ? m_pEncrypt->GetCurSel() : 0;
    // A record with 3, for example, loads as item 0 and keeps 3 while the box is on item 0;
    // choosing item 1 stores 2.
    if (nEncrypt != m_nLoadedEncryptItem || t.nEncryption == 0 || t.nEncryption == 2)
        t.nEncryption = nEncrypt == 1 ? 2 : 0;
    t.bStrongAuth = 0;
    t.bDiscuss = IsOn(m_pDiscuss) ? 1 : 0;
    t.bVmp = IsOn(m_pVmp) ? 1 : 0;
    // Visibility is stored as 2 for on and 1 for off, unlike the 0 and 1 of the other switches.
    t.nVisibility = IsOn(m_pVisible) ? 2 : 1;
    t.bNoDisturb = IsOn(m_pNoDisturb) ? 1 : 0;
    t.bPortConf = IsOn(m_pPortConf) ? 1 : 0;
    t.bCloudRecord = IsOn(m_pCloud) ? 1 : 0;
    t.bPublishVod = m_pReleaseVod && m_pReleaseVod->GetCheck() ? 1 : 0;
    logic.SetCurTemplate(t, emTemplateName | emTemplateScale | emTemplateMembers | emTemplateDataConf);
    return true;
}

// ---- the older platform's layout ------------------------------------------------------------

void CCallMeetingParametersDlg::InitV4()
{
    if (CComboUI* p = dynamic_cast<CComboUI*>(Find(L"V4CombCallRate")))
        for (const wchar_t* k : kV4Rates)
            AddItem(p, LangText(k));
    if (CComboUI* p = dynamic_cast<CComboUI*>(Find(L"V4CombConfTime")))
        for (int h : kConfDurationHours)
        {
            CUIString s;
            s.Format(L"%d%s", h, static_cast<const wchar_t*>(LangText(L"STRING_HOUR")));
            AddItem(p, s);
        }
    if (CComboUI* p = dynamic_cast<CComboUI*>(Find(L"V4CombVideoFormat")))
        for (const wchar_t* k : kV4VideoFormats)
            AddItem(p, LangText(k));
    if (CComboUI* p = dynamic_cast<CComboUI*>(Find(L"V4CombAudioFormat")))
        for (const wchar_t* k : kV4AudioFormats)
            AddItem(p, LangText(k), 0, wcscmp(k, L"STRING_ADUIO_PREF_SEL_G7221C") == 0 ? LangText(k) : nullptr);
    // The switch is hidden but still carries its state: bCustomVmp goes into its tag below, and
    // OkV4 reads it back from there.
    for (const wchar_t* n : {L"V4labVMPOn", L"V4BtnVMPOn"})
        if (CControlUI* p = Find(n))
            p->SetVisible(false);
    const std::pair<const wchar_t*, const CUIString*> texts[] = {{L"V4EditConfName", &m_tV4.strName},
                                                                 {L"V4EditConfTemplate", &m_tV4.strTemplate},
                                                                 {L"V4EditConfID", &m_tV4.strConfNumber},
                                                                 {L"V4EditMCUAddress", &m_tV4.strMcuAddr}};
    for (const auto& t : texts)
        if (CControlUI* p = Find(t.first))
            p->SetText(*t.second);
    if (CComboUI* p = dynamic_cast<CComboUI*>(Find(L"V4CombCallRate")))
    {
        // A rate such as "512Kbps" is in no list item, so it is put in as plain text instead of
        // being lost.
        const int n = FindItemText(p, m_tV4.strRate);
        if (n >= 0)
            p->SelectItem(n);
        else
            p->SetText(m_tV4.strRate);
    }
    SelectText(dynamic_cast<CComboUI*>(Find(L"V4CombConfTime")), m_tV4.strDuration);
    SelectText(dynamic_cast<CComboUI*>(Find(L"V4CombVideoFormat")), m_tV4.strVideoFormat);
    // Fills the resolution box for the format just selected; selecting the resolution before this
    // would be undone by the refill.
    OnV4FormatSelected();
    SelectText(dynamic_cast<CComboUI*>(Find(L"V4CombVideoResolution")), m_tV4.strResolution);
    SelectText(dynamic_cast<CComboUI*>(Find(L"V4CombAudioFormat")), m_tV4.strAudioFormat);
    // The word for no password is shown as an empty field, so that it is not taken for a password.
    if (CControlUI* p = Find(L"V4EditInputEncry"))
        p->SetText(m_tV4.strPassword == CUIString(LangText(L"STRING_NONE")) ? CUIString() : m_tV4.strPassword);
    CControlUI* pDiscuss = Find(L"V4BtnDiscussOn");
    CControlUI* pVmp = Find(L"V4BtnVMPOn");
    SetSwitch(pDiscuss, m_tV4.bDiscuss != 0);
    SetSwitch(pVmp, m_tV4.bCustomVmp != 0);
}

// Offers the resolutions that go with the selected format and selects the first, so an earlier
// choice is dropped.
void CCallMeetingParametersDlg::OnV4FormatSelected()
{
    CComboUI* pFormat = dynamic_cast<CComboUI*>(Find(L"V4CombVideoFormat"));
    CComboUI* pRes = dynamic_cast<CComboUI*>(Find(L"V4CombVideoResolution"));
    if (!pRes)
        return;
    pRes->RemoveAll();
    // The cases are positions in kV4VideoFormats. A missing box counts as the first format, while
    // a box without a selection takes the default branch.
    switch (pFormat ? pFormat->GetCurSel() : 0)
    {
    case 0:
        AddItem(pRes, L"352x288");
        AddItem(pRes, L"704x576");
        AddItem(pRes, LangText(L"STRING_RES_1280_720"), 0, LangText(L"STRING_RES_1280_720"));
        AddItem(pRes, LangText(L"STRING_RES_1920_1080"), 0, LangText(L"STRING_RES_1920_1080"));
        break;
    case 3:
        AddItem(pRes, L"167x144");
        AddItem(pRes, L"352x288");
        break;
    default:
        AddItem(pRes, L"352x288");
        break;
    }
    pRes->SelectItem(0);
}

// Brings a typed rate to a valid one by converting it there and back: "500" becomes "512Kbps", and
// "1000" becomes 1024, which shows as the STRING_HD_1M text.
void CCallMeetingParametersDlg::OnV4RateLeft()
{
    if (CControlUI* p = Find(L"V4CombCallRate"))
        p->SetText(CCallMeetingLogic::RateToText(CCallMeetingLogic::RateFromText(TextOf(p))));
}

// Collects the boxes as texts, without checking them; the codes are made from these texts by the
// logic's conversion functions.
void CCallMeetingParametersDlg::OkV4()
{
    TV4ConfSettings s;
    s.strName = TextOf(Find(L"V4EditConfName"));
    s.strTemplate = TextOf(Find(L"V4EditConfTemplate"));
    s.strConfNumber = TextOf(Find(L"V4EditConfID"));
    s.strRate = TextOf(Find(L"V4CombCallRate"));
    s.strDuration = TextOf(Find(L"V4CombConfTime"));
    s.strPassword = TextOf(Find(L"V4EditInputEncry"));
    s.strVideoFormat = TextOf(Find(L"V4CombVideoFormat"));
    s.strResolution = TextOf(Find(L"V4CombVideoResolution"));
    s.strAudioFormat = TextOf(Find(L"V4CombAudioFormat"));
    s.strMcuAddr = TextOf(Find(L"V4EditMCUAddress"));
    s.bDiscuss = IsOn(Find(L"V4BtnDiscussOn")) ? 1 : 0;
    s.bCustomVmp = IsOn(Find(L"V4BtnVMPOn")) ? 1 : 0;
    // Kept here as well, since InitV4 fills the controls from this member.
    m_tV4 = s;
    CCallMeetingLogic::Instance().SetV4Settings(s, true);
}

// ---- both ---------------------------------------------------------------------------------

bool CCallMeetingParametersDlg::OnOk()
{
    // The older layout cannot refuse; the newer one returns false on a bad name, and the window
    // then stays open.
    if (m_bV4)
        OkV4();
    else if (!OkV5())
        return false;
    Hide();
    return true;
}

void CCallMeetingParametersDlg::SaveAsTemplate()
{
    // The request has to follow a successful OK, because that is what brings the edited settings
    // into the logic.
    if (!OnOk())
        return;
    CCallMeetingLogic::Instance().RequestSaveTemplate();
}

// The counterpart of Hide: the owner is disabled again each time the window is shown.
void CCallMeetingParametersDlg::ShowParameters()
{
    if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(hOwner, FALSE);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void CCallMeetingParametersDlg::Hide()
{
    // The owner is enabled before the window goes away, since Windows cannot activate a disabled
    // window and would bring another one to the front.
    if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(hOwner, TRUE);
    ::ShowWindow(m_hWnd, SW_HIDE);
}

// The tag holds the state and the image only displays it; IsOn and both OK paths read the tag, so
// a switch must be changed through here.
void CCallMeetingParametersDlg::SetSwitch(CControlUI* pSwitch, bool bOn)
{
    if (!pSwitch)
        return;
    pSwitch->SetTag(bOn ? 1 : 0);
    if (CButtonUI* p = dynamic_cast<CButtonUI*>(pSwitch))
        p->SetNormalImage(bOn ? kSwitchOn : kSwitchOff);
}

// A switch the layout lacks counts as off.
bool CCallMeetingParametersDlg::IsOn(CControlUI* pSwitch) { return pSwitch && pSwitch->GetTag() != 0; }

void CCallMeetingParametersDlg::FlipSwitch(CControlUI* pSwitch) { SetSwitch(pSwitch, !IsOn(pSwitch)); }

// The release check box belongs to cloud recording: it shows while recording is on, and each click
// clears it, so releasing has to be chosen anew.
void CCallMeetingParametersDlg::OnCloudClick()
{
    FlipSwitch(m_pCloud);
    if (m_pReleaseVod)
    {
        m_pReleaseVod->SetVisible(IsOn(m_pCloud));
        m_pReleaseVod->SetCheck(false);
    }
}

// ---- events ---------------------------------------------------------------------------------

bool CCallMeetingParametersDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"return")
    {
        CControlUI* pFocus = GetPaintManagerPtr()->GetFocus();
        // The null test is needed because Find can also give null, and no focus would then compare
        // equal to a missing field.
        if (pFocus && (pFocus == Find(L"EditInputEncry") || pFocus == Find(L"V4EditInputEncry")))
        {
            OnOk();
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}

LRESULT CCallMeetingParametersDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Enter confirms from anywhere in the window and goes no further, as if the OK button had been
    // clicked.
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN)
    {
        OnOk();
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Nothing is written to the logic on this way out, so its settings stay as they were before the
// edits.
bool CCallMeetingParametersDlg::OnClose(TNotifyUI&)
{
    Close(IDCANCEL);
    return true;
}

// The window is kept: the close message only hides it.
LRESULT CCallMeetingParametersDlg::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    Hide();
    bHandled = TRUE;
    return 0;
}

bool CCallMeetingParametersDlg::OnBtnClose(TNotifyUI& msg) { return OnClose(msg); }

bool CCallMeetingParametersDlg::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

bool CCallMeetingParametersDlg::OnBtnSave(TNotifyUI&)
{
    SaveAsTemplate();
    return true;
}

bool CCallMeetingParametersDlg::OnSwitch(TNotifyUI& msg)
{
    FlipSwitch(SenderOf(msg));
    return true;
}

bool CCallMeetingParametersDlg::OnBtnCloud(TNotifyUI&)
{
    OnCloudClick();
    return true;
}

bool CCallMeetingParametersDlg::OnCkH265(TNotifyUI&)
{
    OnH265Click();
    return true;
}

bool CCallMeetingParametersDlg::OnCapacitySelect(TNotifyUI&)
{
    OnCapacitySelected();
    return true;
}

bool CCallMeetingParametersDlg::OnCapacityKillFocus(TNotifyUI&)
{
    OnCapacityLeft();
    return true;
}

bool CCallMeetingParametersDlg::OnV4FormatSelect(TNotifyUI&)
{
    OnV4FormatSelected();
    return true;
}

bool CCallMeetingParametersDlg::OnV4RateKillFocus(TNotifyUI&)
{
    OnV4RateLeft();
    return true;
}
