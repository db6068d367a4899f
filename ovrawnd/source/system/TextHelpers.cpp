/*
 * Converts and checks the texts around chats, contacts and accounts: fonts between two structures,
 * device and state displays, account and mail checks, group names, face codes and hot keys. Most
 * functions depend only on their arguments. Three globals are the exception: the terminal type,
 * the source of group names and the path of the face tip file, each set through its own function
 * and read without a lock. Display texts go through Translate, and ReplaceFaceCodeWithTip draws on
 * FaceTip, which reads the tip file on each call.
 */
#include "system/TextHelpers.h"

#include <commctrl.h>
#include <objbase.h>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <regex>

#include "ITranslator.h"
#include "StrConv.h"
#include "organization/BaseContact.h"
#include "system/AppPaths.h"

namespace text_helpers_impl {

CUIString g_terminalType(L"ordinaryVL");
// Null means no source is set; MakeUniqueChatGroupName then finds no name taken.
TChatGroupNamesFn g_groupNames = nullptr;
// Empty means the FaceTips.ini in the program folder.
CUIString g_faceTipsFile;

const wchar_t* Translate(const wchar_t* key)
{
    ITranslator* translator = GetLanPtr();
    // Without a translator the key itself is shown, so a text is missing its translation but is
    // not blank.
    return translator ? translator->GetText(key) : key;
}

bool IsAsciiAlnum(wchar_t ch)
{
    // Plain ranges and not iswalnum, so the answer does not depend on the locale and letters
    // outside ASCII are refused.
    return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

bool IsLoggedIn(const TContactTerminalState& device)
{
    // Two values mean absent: 0, as in a zeroed entry, and the explicit offline state.
    return device.dwState != 0 && device.dwState != CONTACT_STATE_OFFLINE;
}

// The longest text any account field takes; a longer one would only give
// the pattern engine's recursion more to chew on.
const int kMaxAccountInput = 256;

// Compiled once, on the first call, as building the pattern is costly. One of five forms must fit:
// Chinese characters, letters and digits alone; the same with _ . @ - inside but not at either
// end; a mail address; 1 to 15 digits, blanks and the signs - _ * # . ; or 13 digits. So "a_b"
// fits the second and "*123#" the fourth, while "_ab" fits none.
const std::wregex& AccountPattern()
{
    static const std::wregex pattern(
        L"^[\u4e00-\u9fa5A-Za-z0-9]+$|^[\u4e00-\u9fa5A-Za-z0-9][\u4e00-\u9fa5A-Za-z0-9_\\.@-]*[\u4e00-\u9fa5A-Za-z0-9]$|"
        L"^[\\w]+(\\.[\\w]+)*@[\\w]+(\\.[\\w]+)+$|"
        L"^[0-9-_*#. ]{1,15}$|"
        L"^[0-9]{13}$",
        std::regex::ECMAScript);
    return pattern;
}

CUIString FaceTipsFile()
{
    if (!g_faceTipsFile.IsEmpty())
        return g_faceTipsFile;
    return GetProgramDir() + L"Face\\FaceTips.ini";
}

CUIString FaceTip(int face)
{
    wchar_t key[32];
    swprintf(key, 32, L"Face%d", face);
    wchar_t value[260] = {};
    // Face 3 is looked up under the key "Face3"; a missing key gives an empty value and so an
    // empty tip.
    GetPrivateProfileStringW(L"FaceTips", key, L"", value, 260, FaceTipsFile());
    CUIString tip(value);
    // A value containing STRING_ is taken as a whole as a translation key, and the token is cut
    // from the translated text. The order matters, as the key itself need not hold a '<'.
    if (tip.Find(L"STRING_") >= 0)
        tip = Translate(tip);
    // The tip is the text in front of the token: "Smile<\3>" has its '<' at 5 and gives "Smile".
    int cut = tip.Find(L'<');
    // A tip without its token has nothing before the token either.
    return cut >= 0 ? tip.Left(cut) : CUIString();
}

bool AllDigits(const CUIString& text)
{
    // An empty text is not a number; without this test the code "<\>" would be converted to face
    // 0.
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    }
    return true;
}

CUIString KeyName(WORD virtualKey, bool extended)
{
    // GetKeyNameTextW expects the layout of a key message's lParam: the scan code from bit 16 and
    // the extended flag in bit 24. That flag separates keys sharing a scan code, such as the arrow
    // keys and those of the number pad.
    LONG param = static_cast<LONG>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) << 16);
    if (extended)
        param |= 1 << 24;
    int size = 128;
    for (;;)
    {
        CUIString name;
        wchar_t* buffer = name.GetBuffer(size);
        int length = GetKeyNameTextW(param, buffer, size);
        name.ReleaseBuffer(length > 0 ? length : 0);
        // A length of size - 1 may mean the name was cut, so the buffer doubles from 128 up to
        // 4096 and the call is repeated. A failure returns 0, which is below the limit, and ends
        // at once with an empty name.
        if (length < size - 1 || size >= 4096)
            return name;
        size *= 2;
    }
}

}  // namespace text_helpers_impl

using namespace text_helpers_impl;

void MtFontToUiFont(const TMtChatFont& mtFont, LOGFONTW& uiFont)
{
    uiFont.lfHeight = mtFont.lfHeight;
    uiFont.lfWidth = mtFont.lfWidth;
    uiFont.lfEscapement = mtFont.lfEscapement;
    uiFont.lfOrientation = mtFont.lfOrientation;
    uiFont.lfWeight = mtFont.lfWeight;
    uiFont.lfItalic = mtFont.lfItalic;
    uiFont.lfUnderline = mtFont.lfUnderline;
    uiFont.lfStrikeOut = mtFont.lfStrikeOut;
    uiFont.lfCharSet = mtFont.lfCharSet;
    uiFont.lfOutPrecision = mtFont.lfOutPrecision;
    uiFont.lfClipPrecision = mtFont.lfClipPrecision;
    uiFont.lfQuality = mtFont.lfQuality;
    uiFont.lfPitchAndFamily = mtFont.lfPitchAndFamily;
    // The source name may fill its field without a terminator, so strnlen bounds its length by the
    // field.
    CopyUtf8ToTChar(mtFont.achFaceName, uiFont.lfFaceName, LF_FACESIZE,
                    static_cast<int>(strnlen(mtFont.achFaceName, sizeof(mtFont.achFaceName))));
}

void UiFontToMtFont(const LOGFONTW& uiFont, TMtChatFont& mtFont)
{
    mtFont.lfHeight = uiFont.lfHeight;
    mtFont.lfWidth = uiFont.lfWidth;
    mtFont.lfEscapement = uiFont.lfEscapement;
    mtFont.lfOrientation = uiFont.lfOrientation;
    mtFont.lfWeight = uiFont.lfWeight;
    mtFont.lfItalic = uiFont.lfItalic;
    mtFont.lfUnderline = uiFont.lfUnderline;
    mtFont.lfStrikeOut = uiFont.lfStrikeOut;
    mtFont.lfCharSet = uiFont.lfCharSet;
    mtFont.lfOutPrecision = uiFont.lfOutPrecision;
    mtFont.lfClipPrecision = uiFont.lfClipPrecision;
    mtFont.lfQuality = uiFont.lfQuality;
    mtFont.lfPitchAndFamily = uiFont.lfPitchAndFamily;
    // The face name may fill its field without a terminator.
    wchar_t face[LF_FACESIZE + 1] = {};
    // wcsncpy writes no terminator after a full 32 characters; the extra zeroed element of `face`
    // supplies it.
    wcsncpy(face, uiFont.lfFaceName, LF_FACESIZE);
    CopyTCharToUtf8(face, mtFont.achFaceName, sizeof(mtFont.achFaceName));
}

void ConvertRoomMemberState(const TRoomMemberState& member, TContactState& state)
{
    // Copies as many bytes as the target field has, so the member's achJid must be at least that
    // large.
    memcpy(state.achJid, member.achJid, sizeof(state.achJid));
    state.dwState = member.dwState;
    state.dwValue1 = member.dwValue1;
    state.dwValue2 = member.dwValue2;
    // Only the terminals this member reports are written; the other entries keep what they held,
    // so the caller must prepare `state`. A device type without an index is skipped.
    for (const TRoomMemberDevice& device : member.atDevice)
    {
        int index = ContactTerminalIndex(device.dwType);
        if (index < 0)
            continue;
        state.atTerminal[index].dwState = device.dwState;
        state.atTerminal[index].adwValue[2] = device.dwValue;
    }
}

CUIString GetDeviceLoginText(const TContactState& state)
{
    CUIString text;
    // The overall state comes first: a contact that is offline as a whole gives an empty text
    // whatever its terminals say.
    if (state.dwState == 0 || state.dwState == CONTACT_STATE_OFFLINE)
        return text;
    const TContactTerminalState* devices = state.atTerminal;
    if (IsLoggedIn(devices[1]))
        text += Translate(L"STRING_KORVENTA_LOADED");
    // Appended like the others, so an iPhone shown before it is not lost.
    if (IsLoggedIn(devices[3]))
        text += Translate(L"STRING_MIRLASKO_LOADED");
    // Terminals 2 and 4 share one text, so it appears once even when both are logged in.
    if (IsLoggedIn(devices[2]) || IsLoggedIn(devices[4]))
        text += Translate(L"STRING_ANDROID_LOADED");
    if (IsLoggedIn(devices[5]))
        text += Translate(L"STRING_MEETING_DEVICE_LOADED");
    if (IsLoggedIn(devices[0]))
        text += Translate(L"STRING_VELMORA_LOADED");
    if (IsLoggedIn(devices[7]))
        text += Translate(L"STRING_TV");
    return text;
}

LumoraCore::CStdString GetStateIconImage(int state)
{
    // The icons stand side by side, 8 pixels wide each. 32 is the fifth and serves offline as well
    // as unknown states. CONTACT_STATE_LEAVE has left = 8 and gives source='8,0,16,8'.
    int left = 32;
    switch (state)
    {
    case CONTACT_STATE_ONLINE: left = 0; break;
    case CONTACT_STATE_LEAVE: left = 8; break;
    case CONTACT_STATE_CONF: left = 16; break;
    case CONTACT_STATE_NODISTURB: left = 24; break;
    default: break;
    }
    wchar_t image[96];
    swprintf(image, 96, L"res='IDB_STATE_ICON' restype='png' source='%d,0,%d,8'", left, left + 8);
    return LumoraCore::CStdString(image);
}

void SetTerminalType(const CUIString& type) { g_terminalType = type; }

CUIString GetTerminalType() { return g_terminalType; }

int GetCallMode(bool audio, bool placedHere, bool thirdFlag)
{
    // Packs three flags into a number from 1 to 8, with a different value for each combination. An
    // audio call placed here without the third flag gives 1 + 4 + 2 + 0 = 7; a call with only the
    // other two flags set gives 1.
    return 1 + (audio ? 4 : 0) + (thirdFlag ? 0 : 2) + (placedHere ? 0 : 1);
}

BOOL IsEmailAddress(const CUIString& text)
{
    const int length = text.GetLength();
    if (length <= 4 || !IsAsciiAlnum(text[0]))
        return FALSE;
    int ats = 0;
    int dotsAfterAt = 0;
    for (int i = 1; i < length; ++i)
    {
        wchar_t ch = text[i];
        if (!IsAsciiAlnum(ch) && ch != L'-' && ch != L'.' && ch != L'@' && ch != L'_')
            return FALSE;
        if (ch == L'@')
            ++ats;
        else if (ch == L'.' && ats > 0)
            ++dotsAfterAt;
    }
    const wchar_t last = text[length - 1];
    if (ats != 1 || dotsAfterAt < 1 || dotsAfterAt > 3 || last == L'@' || last == L'.')
        return FALSE;
    return (text.Find(L"@.") < 0 && text.Find(L".@") < 0) ? TRUE : FALSE;
}

BOOL IsValidAccountInput(const CUIString& text)
{
    if (text.GetLength() > kMaxAccountInput)
        return FALSE;
    const wchar_t* begin = text;
    // regex_match must cover the whole text. Each form needs at least one character, so an empty
    // text gives FALSE.
    return std::regex_match(begin, begin + text.GetLength(), AccountPattern()) ? TRUE : FALSE;
}

BOOL CreateGuidString(CUIString& guid)
{
    GUID g;
    if (FAILED(CoCreateGuid(&g)))
        return FALSE;
    // Lower-case hex without braces, in groups of 8-4-4-4-12 digits. The first two bytes of Data4
    // form the fourth group and the other six the last.
    guid.Format(L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(g.Data1), g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
    return TRUE;
}

void SetChatGroupNameSource(TChatGroupNamesFn source) { g_groupNames = source; }

CUIString MakeUniqueChatGroupName(const CUIString& name)
{
    std::vector<std::string> utf8Names;
    if (g_groupNames)
        g_groupNames(utf8Names);
    std::vector<CUIString> names;
    names.reserve(utf8Names.size());
    for (const std::string& utf8 : utf8Names)
    {
        // One UTF-8 byte never becomes more than one UTF-16 unit, so the byte count plus a
        // terminator is room enough.
        std::vector<wchar_t> wide(utf8.size() + 1);
        CopyUtf8ToTChar(utf8.c_str(), wide.data(), static_cast<int>(wide.size()), static_cast<int>(utf8.size()));
        names.push_back(CUIString(wide.data()));
    }
    // The plain name is tried first, then the name with 2, 3 and so on appended without a blank:
    // with "Team" and "Team2" taken, the result is "Team3". If all 4095 are taken, the name comes
    // back unchanged, so the caller cannot rely on it being free then.
    for (int n = 1; n <= 4095; ++n)
    {
        CUIString candidate(name);
        if (n > 1)
        {
            wchar_t suffix[8];
            swprintf(suffix, 8, L"%d", n);
            candidate += suffix;
        }
        bool taken = false;
        for (const CUIString& existing : names)
        {
            if (existing.Compare(candidate) == 0)
            {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
    }
    return name;
}

BOOL WideToHexText(const wchar_t* text, int length, wchar_t* out, int capacity)
{
    if (!text || !out)
        return TRUE;
    // Stops at the end of the text or when fewer than two places are left, so a digit pair is
    // never split. No terminator is written and a cut is not reported: the caller must size the
    // buffer and end the text itself.
    while (length > 0 && capacity >= 2)
    {
        const unsigned value = *text++;
        // For a character up to 255 this gives two upper-case digits. 0x4F is 79: high is 4, low
        // is 15, giving "4F". 160 is 10 * 16, so from there on the high digit is a letter.
        const unsigned high = value / 16;
        const unsigned low = value & 0x0F;
        *out++ = static_cast<wchar_t>(value < 160 ? L'0' + high : L'A' + (high - 10));
        *out++ = static_cast<wchar_t>(low < 10 ? L'0' + low : L'A' + (low - 10));
        --length;
        capacity -= 2;
    }
    return TRUE;
}

void RedirectFaceTipsFile(const CUIString& path) { g_faceTipsFile = path; }

// Copies the text and replaces each code of the form <\...> on the way, with `pos` marking how far
// it has come. In "a<\3>b" start is 1 and end is 4, the content is "3", and the result is "a", the
// tip of face 3 in brackets, and "b".
CUIString ReplaceFaceCodeWithTip(const CUIString& text)
{
    CUIString result;
    int pos = 0;
    const int length = text.GetLength();
    while (pos < length)
    {
        int start = text.Find(L"<\\", pos);
        int end = start >= 0 ? text.Find(L'>', start + 2) : -1;
        // No further complete code: the rest, including an opening without its end, is taken over
        // as it is.
        if (start < 0 || end < 0)
        {
            result += text.Mid(pos);
            break;
        }
        int next = text.Find(L"<\\", start + 2);
        // A second opening before the end means the first one is plain text. In "<\ab<\3>" next is
        // 4 and end is 7, so "<\" is copied, the search goes on at 2, and the inner code is still
        // found.
        if (next >= 0 && next < end)
        {
            result += text.Mid(pos, start + 2 - pos);
            pos = start + 2;
            continue;
        }
        result += text.Mid(pos, start - pos);
        CUIString content = text.Mid(start + 2, end - start - 2);
        if (AllDigits(content))
        {
            // Long digit runs are pictures; clamp before converting.
            unsigned long face = content.GetLength() > 6 ? 1000000ul : wcstoul(content, nullptr, 10);
            // The number decides: 0 to 57 have a tip, 58 to 499 are custom faces, 500 stays in the
            // text as written, and anything above is a picture.
            if (face <= 57)
                result += L"[" + FaceTip(static_cast<int>(face)) + L"]";
            else if (face < 500)
                result += Translate(L"STRING_CUSTOM_FACE_FLAG");
            else if (face == 500)
                result += text.Mid(start, end + 1 - start);
            else
                result += Translate(L"STRING_PIC_FLAG");
        }
        else if (content.Find(L'@') >= 0)
        {
            result += content;
        }
        else
        {
            // A code that is neither a number nor holds an @ is unknown here and stays visible,
            // marks included.
            result += text.Mid(start, end + 1 - start);
        }
        pos = end + 1;
    }
    return result;
}

CUIString GetHotKeyText(WORD virtualKey, WORD modifiers)
{
    CUIString text;
    if (virtualKey == 0 && modifiers == 0)
        return text;
    // The table order is the display order: Ctrl, Shift, Alt, whatever the order of the bits.
    struct
    {
        WORD flag;
        WORD key;
    } const held[] = {{HOTKEYF_CONTROL, VK_CONTROL}, {HOTKEYF_SHIFT, VK_SHIFT}, {HOTKEYF_ALT, VK_MENU}};
    for (const auto& modifier : held)
    {
        if (modifiers & modifier.flag)
        {
            text += KeyName(modifier.key, false);
            text += L" + ";
        }
    }
    // The extended bit describes the main key, which is why the modifiers above are named without
    // it.
    text += KeyName(virtualKey, (modifiers & HOTKEYF_EXT) != 0);
    return text;
}

BOOL IsUtf8LengthOver(const CUIString& text, int limit)
{
    // One byte of the limit is kept back: with a limit of 64, a size of 63 passes and 64 is over.
    return GetUtf8Size(text) > limit - 1 ? TRUE : FALSE;
}

BOOL IsCutInDoubleByteChar(const CUIString& text, int pos)
{
    // A cut at either end of the text splits nothing; the test also keeps both indexes below in
    // range.
    if (pos <= 0 || pos >= text.GetLength())
        return FALSE;
    // A character beyond 16 bits takes two units that must stay together. For "a" followed by one
    // emoji the length is 3, and only position 2 gives TRUE.
    return (IS_HIGH_SURROGATE(text[pos - 1]) && IS_LOW_SURROGATE(text[pos])) ? TRUE : FALSE;
}

bool LessByShowName(const CBaseContact& first, const CBaseContact& second)
{
    // Compares by the user's locale, so the order suits names and not code values. Equal names
    // give false, as a sort predicate must, and so does a failed comparison, which returns 0.
    return CompareStringW(LOCALE_USER_DEFAULT, 0, first.GetShowName(), -1, second.GetShowName(), -1) ==
           CSTR_LESS_THAN;
}
