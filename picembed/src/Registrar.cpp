/*
 * Writes or removes the registry entries of the classes in kClasses, then registers or unregisters
 * the type library. RegisterServer opens the root through CClassesRoot, walks the table and stops
 * at the first error, which it returns as an HRESULT. The root is HKEY_CLASSES_ROOT or the current
 * user's classes key, as g_perUser says, so SetPerUserRegistration has to be called first.
 */
#include "Registrar.h"
#include "PicembedIds.h"
#include "TypeLib.h"
#include <string>
#include <vector>

namespace Picembed {

namespace {

bool g_perUser = false;

struct ClassScript {
    const CLSID* clsid;
    const wchar_t* description;
    const wchar_t* progId;     // null: the class has no program ids
    const wchar_t* indepProgId;
    int toolboxBitmap;
};

const ClassScript kClasses[] = {
    {&CLSID_GifAnimator, L"GifAnimator Class", L"picembed.GifAnimator.1", L"picembed.GifAnimator", 106},
    {&CLSID_linkole, L"linkole Class", nullptr, nullptr, 109},
    {&CLSID_atcontact, L"atcontact Class", nullptr, nullptr, 111},
};

std::wstring GuidText(const GUID& g) {
    wchar_t buf[40] = {};
    ::StringFromGUID2(g, buf, 40);
    return buf;
}

// Holds the root key for one registration; paths given to its methods are relative to it, so
// callers work the same for both roots. g_perUser must not change during its life: the destructor
// reads it again to tell a key opened here, which it closes, from the predefined one.
class CClassesRoot {
public:
    CClassesRoot() {
        if (g_perUser)
            m_err = ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &m_key, nullptr);
        else
            m_key = HKEY_CLASSES_ROOT;
    }
    ~CClassesRoot() {
        if (g_perUser && m_key) ::RegCloseKey(m_key);
    }
    HKEY Key() const { return m_key; }
    LONG Error() const { return m_err; }

    LONG Set(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
        HKEY k = nullptr;
        LONG err = ::RegCreateKeyExW(m_key, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
        if (err != ERROR_SUCCESS) return err;
        // The size is in bytes and counts the terminating zero: "1.0" is 4 characters, 8 bytes.
        err = ::RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(k);
        return err;
    }
    LONG CreateEmpty(const std::wstring& path) {
        HKEY k = nullptr;
        LONG err = ::RegCreateKeyExW(m_key, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
        if (err == ERROR_SUCCESS) ::RegCloseKey(k);
        return err;
    }
    LONG Remove(const std::wstring& path) {
        LONG err = ::RegDeleteTreeW(m_key, path.c_str());
        // A key that is not there counts as removed, so cleaning up after a partial registration
        // does not stop at the first gap.
        return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
    }

private:
    HKEY m_key = nullptr;
    LONG m_err = ERROR_SUCCESS;
};

LONG RegisterClassKeys(CClassesRoot& root, const ClassScript& c, const std::wstring& module) {
    const std::wstring clsid = GuidText(*c.clsid);
    const std::wstring key = L"CLSID\\" + clsid;
    wchar_t misc[16];
    wsprintfW(misc, L"%d", static_cast<int>(PICEMBED_OLEMISC));
    wchar_t bitmap[16];
    wsprintfW(bitmap, L", %d", c.toolboxBitmap);
    struct Entry {
        std::wstring path;
        const wchar_t* name;
        std::wstring value;
    };
    std::vector<Entry> entries = {
        {key, nullptr, c.description},
        {key + L"\\Programmable", nullptr, L""},
        {key + L"\\InprocServer32", nullptr, module},
        {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {key + L"\\Control", nullptr, L""},
        {key + L"\\Insertable", nullptr, L""},
        {key + L"\\ToolboxBitmap32", nullptr, module + bitmap},
        {key + L"\\MiscStatus", nullptr, L"0"},
        {key + L"\\MiscStatus\\1", nullptr, misc},
        {key + L"\\TypeLib", nullptr, GuidText(LIBID_PicembedLib)},
        {key + L"\\Version", nullptr, L"1.0"},
    };
    // Ties ids and class together both ways: the class key names its ids, each id's CLSID subkey
    // leads back to the class, and CurVer leads from the version-independent id to the versioned
    // one.
    if (c.progId) {
        entries.push_back({key + L"\\ProgID", nullptr, c.progId});
        entries.push_back({key + L"\\VersionIndependentProgID", nullptr, c.indepProgId});
        entries.push_back({c.progId, nullptr, c.description});
        entries.push_back({std::wstring(c.progId) + L"\\CLSID", nullptr, clsid});
        entries.push_back({std::wstring(c.progId) + L"\\Insertable", nullptr, L""});
        entries.push_back({c.indepProgId, nullptr, c.description});
        entries.push_back({std::wstring(c.indepProgId) + L"\\CLSID", nullptr, clsid});
        entries.push_back({std::wstring(c.indepProgId) + L"\\CurVer", nullptr, c.progId});
    }
    for (const Entry& e : entries) {
        // An empty default value needs just the key; a named value or any text goes through Set.
        // CreateEmpty leaves a default value that already exists as it is.
        LONG err = e.value.empty() && !e.name ? root.CreateEmpty(e.path) : root.Set(e.path, e.name, e.value);
        if (err != ERROR_SUCCESS) return err;
    }
    return ERROR_SUCCESS;
}

// Deletes whole trees, so the subkeys RegisterClassKeys writes below these roots need no listing
// here.
LONG UnregisterClassKeys(CClassesRoot& root, const ClassScript& c) {
    LONG err = root.Remove(L"CLSID\\" + GuidText(*c.clsid));
    if (err == ERROR_SUCCESS && c.progId) err = root.Remove(c.progId);
    if (err == ERROR_SUCCESS && c.indepProgId) err = root.Remove(c.indepProgId);
    return err;
}

}  // namespace

void SetPerUserRegistration(bool bPerUser) { g_perUser = bPerUser; }
bool IsPerUserRegistration() { return g_perUser; }

HRESULT RegisterServer(bool bRegister) {
    wchar_t path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, and a cut path must not be registered as
    // the server.
    if (n == 0 || n >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
    LCID oldLocale = ::GetThreadLocale();
    ::SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    CClassesRoot root;
    // If the user's key could not be opened, this error ends the loop on its first pass and skips
    // the type library, while the thread's locale is still restored.
    LONG err = root.Error();
    for (const ClassScript& c : kClasses) {
        if (err != ERROR_SUCCESS) break;
        err = bRegister ? RegisterClassKeys(root, c, path) : UnregisterClassKeys(root, c);
    }
    HRESULT hr = err == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(err);
    // The type library goes with the classes, after them either way.
    if (SUCCEEDED(hr)) hr = RegisterPicembedTypeLib(bRegister, g_perUser);
    ::SetThreadLocale(oldLocale);
    return hr;
}

}  // namespace Picembed
