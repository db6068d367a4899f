/*
 * Tests what the built resource DLL, its picture index, the head pictures and the program icons
 * hold. For pictures, the fixture maps the DLL as data, turns an image name into a number through
 * resource.ini, fetches the bytes and decodes them to RGBA, so that the tests can look at sizes
 * and pixels. Layouts are decoded and parsed into XML trees, which the tests walk to find element
 * names, image strings and control positions. Head pictures and icons are tested without the
 * fixture, because they are read from files and from the test program itself.
 */
#include "XmlDocument.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <windows.h>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring BinPath(const wchar_t* name) { return std::wstring(VELMORA_BIN_DIR) + L"\\" + name; }

// On failure bytes is left as it was. On success it holds a copy, so it stays usable after the
// module is released, and the explicit size keeps zero bytes inside pictures.
bool ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, std::string& bytes)
{
    HRSRC res = FindResourceW(module, name, type);
    if (!res)
        return false;
    HGLOBAL data = LoadResource(module, res);
    DWORD size = SizeofResource(module, res);
    const void* p = data ? LockResource(data) : nullptr;
    if (!p)
        return false;
    bytes.assign(static_cast<const char*>(p), size);
    return true;
}

// Resources with a string name are skipped, because the callers look up what is collected here by
// number.
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    auto* ids = reinterpret_cast<std::vector<WORD>*>(param);
    if (IS_INTRESOURCE(name))
        ids->push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// A type without resources gives an empty list and no error, so a test that loops over the result
// needs its own check that it saw something.
std::vector<WORD> ResourceIds(HMODULE module, LPCWSTR type)
{
    std::vector<WORD> ids;
    EnumResourceNamesW(module, type, CollectName, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// The element names the layout builder turns into controls, and the four
// that configure the window instead.
const std::set<std::wstring> kLayoutElements = {
    L"Window", L"Font", L"Image", L"Default", L"Include",
    L"Edit", L"List", L"Text", L"Menu", L"Combo", L"Label", L"Button", L"Option", L"Slider",
    L"HotKey", L"Control", L"ActiveX", L"Progress", L"RichEdit", L"CheckBox", L"ComboBox",
    L"AnimCtrl", L"GifImage", L"Calendar", L"Splitter", L"Container", L"TabLayout", L"ScrollBar",
    L"ToolStrip", L"FlashCtrl", L"ListHeader", L"TileLayout", L"ControlWnd", L"WebBrowser",
    L"MenuElement", L"VerticalLayout", L"ListHeaderItem", L"ListTextElement", L"ToolStripButton",
    L"HorizontalLayout", L"ListLabelElement", L"SpecialHorizontal", L"ListContainerElement",
    L"SpecialHorizontalEx",
    // The main program's own controls, made by its windows' CreateControl and the lists' builder callbacks.
    L"Picture", L"PictureUI", L"CycleButton", L"FlashLabel", L"ImageTextButton", L"MaskOption", L"ContactList",
    L"ArchList", L"ChatGroupList", L"MeetingList", L"CreateChatGroupSelList", L"WkeWebkit",
    L"CallMeetingContactList", L"CallMeetingArchList", L"CallMeetingSelectedList", L"CV4ContactList",
    L"SearchContactList", L"SnapPicture", L"MsgMgrList", L"HistroyList", L"CConfCtrlVMPOption",
    // The whiteboard library's request rows.
    L"OperatorReqContainer",
    // The conference video page's window controls and audio blocks.
    L"BigVideoWnd", L"ConfBarWnd", L"AudioBlockList",
    // The conference page's live and VOD room lists.
    L"LiveList", L"VodPlayList",
    // The live view's player host and its volume pop-up's slider.
    L"LiveDlg", L"VolumeSlider",
    // The player's own main pane and its programme slider.
    L"BigLiveVideoWnd", L"VodSlider"};

// Key=<q>value<q> pairs of a list quoted with q: an image attribute string (') or a Default element's
// attribute list (").
std::map<std::wstring, std::wstring> ParsePairs(const std::wstring& s, wchar_t quote)
{
    // With a single quote, "file='a.png' source='0,0,4,4'" gives the keys file and source. A value
    // without its closing quote ends the loop and the pairs read before it are kept; a repeated
    // key takes the last value.
    std::map<std::wstring, std::wstring> keys;
    const std::wstring opening = std::wstring(L"=") + quote;
    size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && s[pos] == L' ')
            ++pos;
        size_t eq = s.find(opening, pos);
        if (eq == std::wstring::npos)
            break;
        // The value starts two characters after eq, past the equals sign and the opening quote.
        size_t end = s.find(quote, eq + 2);
        if (end == std::wstring::npos)
            break;
        keys[s.substr(pos, eq - pos)] = s.substr(eq + 2, end - eq - 2);
        pos = end + 1;
    }
    return keys;
}

// A string without pairs is a bare file name.
std::map<std::wstring, std::wstring> ParseImageString(const std::wstring& s)
{
    auto keys = ParsePairs(s, L'\'');
    // An empty string stays an empty map and gets no file entry.
    if (keys.empty() && !s.empty())
        keys[L"file"] = s;
    return keys;
}

// Calls f with every element of the tree below and including root.
template <class F>
void ForEachElement(const XmlElement& root, F f)
{
    // An explicit stack takes the place of recursion. Children are pushed in order and popped from
    // the back, so siblings are visited last first and a callback must not count on document
    // order.
    std::vector<const XmlElement*> stack{&root};
    while (!stack.empty()) {
        const XmlElement* e = stack.back();
        stack.pop_back();
        for (const auto& c : e->children)
            stack.push_back(&c);
        f(e);
    }
}

// rgba holds four bytes per pixel, row by row from the top. Pixel (x, y) starts at (y * width + x)
// * 4 with its alpha three bytes further: in a picture 85 wide, pixel (2, 1) starts at 348.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// The library is mapped anew for each test. The members are protected because a TEST_F body is a
// class derived from this one.
class ResourceLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests use module
        // without checking it.
        module = LoadLibraryExW(BinPath(L"ovraresource.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module) << "error " << GetLastError();
        // The profile functions look in the Windows directory when they get a bare file name, so
        // the name is kept together with its folder.
        index = BinPath(L"res\\resource.ini");
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when module is still null.
        if (module)
            FreeLibrary(module);
    }

    // The resource number an image name stands for, as the UI library finds it.
    WORD ImageId(const std::wstring& name) const
    {
        // A name that starts with a digit is the number itself: "1535" gives 1535. Other names are
        // looked up in the index, and 0 means the index has no such entry, so callers must refuse
        // 0 before loading.
        if (!name.empty() && iswdigit(name[0]))
            return static_cast<WORD>(_wtoi(name.c_str()));
        return static_cast<WORD>(GetPrivateProfileIntW(L"RESOURCEID", name.c_str(), 0, index.c_str()));
    }

    // False stands for a missing resource as well as for one that does not decode, which is why
    // the callers' messages name both.
    bool LoadPicture(WORD id, const std::wstring& type, Picture& picture) const
    {
        std::string bytes;
        if (!ResourceBytes(module, MAKEINTRESOURCEW(id), type.c_str(), bytes))
            return false;
        int n = 0;
        // The last argument asks for four channels whatever the file stores, so the result has
        // width * height * 4 bytes. n receives the file's own channel count and is not used
        // further.
        unsigned char* p = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                 static_cast<int>(bytes.size()), &picture.width,
                                                 &picture.height, &n, 4);
        if (!p)
            return false;
        // The pixels are copied into the vector so that the decoder's buffer can be freed here and
        // no caller has to own it.
        picture.rgba.assign(p, p + picture.width * picture.height * 4);
        stbi_image_free(p);
        return true;
    }

    struct Layout
    {
        WORD id;
        CXmlDocument doc;
    };

    std::vector<Layout> Layouts() const
    {
        std::vector<Layout> layouts;
        for (WORD id : ResourceIds(module, L"XML")) {
            std::string bytes;
            std::wstring text;
            // The entry is added before its bytes are read, so a layout that cannot be loaded
            // keeps its number in the list instead of vanishing from it. The result of Parse is
            // left to the tests, which look at the document's error and root.
            layouts.push_back(Layout{id, CXmlDocument()});
            if (ResourceBytes(module, MAKEINTRESOURCEW(id), L"XML", bytes) && CXmlDocument::Decode(bytes, text))
                layouts.back().doc.Parse(text);
        }
        return layouts;
    }

    HMODULE module = nullptr;
    std::wstring index;
};

// The library must never run code in the programs that load it.
TEST_F(ResourceLibrary, HoldsNoCodeAndLoadsAsData)
{
    // The file is read as plain bytes, not mapped by the loader, so each header is checked to lie
    // within the buffer before it is used, and addresses in it must be turned into file offsets.
    std::string pe = ReadFileBytes(BinPath(L"ovraresource.dll"));
    ASSERT_GT(pe.size(), sizeof(IMAGE_DOS_HEADER));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pe.data());
    // Built with the program that reads it: PE32 for the product, PE32+ in the 64-bit flavour.
    ASSERT_LT(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS), pe.size());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pe.data() + dos->e_lfanew);
    ASSERT_EQ(IMAGE_NT_SIGNATURE, nt->Signature);
    EXPECT_EQ(sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386, nt->FileHeader.Machine);
    // IMAGE_NT_HEADERS has the layout of the test's own bitness. In a library of the other kind
    // the data directories would sit at other offsets than those read below.
    EXPECT_EQ(sizeof(void*) == 8 ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC,
              nt->OptionalHeader.Magic);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
    // With an entry point of zero the loader has no function of the library to call.
    EXPECT_EQ(0u, nt->OptionalHeader.AddressOfEntryPoint);
    // The linker always writes an import table; it must end at its first entry.
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size) {
        auto* section = IMAGE_FIRST_SECTION(nt);
        const IMAGE_IMPORT_DESCRIPTOR* first = nullptr;
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            // size is the part of the section that is stored in the file, since only those bytes
            // can be read from the buffer.
            DWORD start = section->VirtualAddress, size = section->SizeOfRawData;
            if (imports.VirtualAddress >= start && imports.VirtualAddress + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= start + size) {
                // The directory gives an address in the mapped image, while the buffer has the
                // order of the file. For a section mapped at 8192 and stored at 1536, a table at
                // 8208 lies at 1536 + 16 = 1552.
                size_t offset = section->PointerToRawData + (imports.VirtualAddress - start);
                ASSERT_LE(offset + sizeof(IMAGE_IMPORT_DESCRIPTOR), pe.size());
                first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pe.data() + offset);
            }
        }
        // Without this stop the next lines would read through a null pointer when no section
        // covers the table.
        ASSERT_NE(nullptr, first) << "import table outside every section";
        EXPECT_EQ(0u, first->Name) << "the library imports a DLL";
        EXPECT_EQ(0u, first->FirstThunk);
    }
    EXPECT_NE(0u, nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].Size);

    // The way the programs load it: mapped, imports left alone.
    HMODULE mapped = LoadLibraryExW(BinPath(L"ovraresource.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(nullptr, mapped);
    EXPECT_NE(nullptr, FindResourceW(mapped, MAKEINTRESOURCEW(2097), L"xml"));
    FreeLibrary(mapped);
}

TEST_F(ResourceLibrary, HoldsWhatStartUpLoads)
{
    // This tests presence alone; the contents are left to other tests. A missing entry does not
    // stop the loop, so one run names all that are absent.
    const struct { WORD id; const wchar_t* type; const char* what; } wanted[] = {
        {2097, L"xml", "empty layout of the hidden windows"},
        {1502, L"xml", "main window"},
        {1436, L"xml", "message box"},
        {1544, L"xml", "login panel"},
        {1779, L"xml", "saved-account row"},
        {1543, L"xml", "logging-in panel"},
        {1569, L"xml", "update window, made hidden by the main window"},
        {1570, L"xml", "title menu before login"},
        {1992, L"xml", "tray menu while offline"},
        {1535, L"png", "drop-shadow picture"},
    };
    for (const auto& w : wanted)
        EXPECT_NE(nullptr, FindResourceW(module, MAKEINTRESOURCEW(w.id), w.type)) << w.id << " " << w.what;
}

TEST_F(ResourceLibrary, EmptyLayoutIsAShadowlessWindowWithOneVerticalLayout)
{
    std::string bytes;
    std::wstring text;
    ASSERT_TRUE(ResourceBytes(module, MAKEINTRESOURCEW(2097), L"XML", bytes));
    ASSERT_TRUE(CXmlDocument::Decode(bytes, text));
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(text));
    EXPECT_EQ(L"Window", doc.Root().name);
    // The attribute has to be there: a layout that leaves it out fails just like one that sets it
    // to true.
    const XmlAttribute* shadow = doc.Root().Find(L"shadow");
    ASSERT_NE(nullptr, shadow);
    EXPECT_NE(L"true", shadow->value);
    // The count is asserted because the next lines read the first child.
    ASSERT_EQ(1u, doc.Root().children.size());
    EXPECT_EQ(L"VerticalLayout", doc.Root().children[0].name);
    EXPECT_TRUE(doc.Root().children[0].children.empty());
}

// Well-formed XML, and within what the layout parser reads: values in double
// quotes, at most 64 attributes, element names the builder knows.
TEST_F(ResourceLibrary, EveryLayoutParses)
{
    auto layouts = Layouts();
    // An empty enumeration would pass the loop without testing anything, so a minimum number is
    // required first.
    ASSERT_GE(layouts.size(), 5u);
    for (const auto& layout : layouts) {
        SCOPED_TRACE("layout " + std::to_string(layout.id));
        ASSERT_TRUE(layout.doc.Error().empty()) << Narrow(layout.doc.Error());
        ASSERT_EQ(L"Window", layout.doc.Root().name);
        // The stack holds pointers into the trees of layouts, which must therefore stay unchanged
        // while the walk runs.
        std::vector<const XmlElement*> stack{&layout.doc.Root()};
        while (!stack.empty()) {
            const XmlElement* e = stack.back();
            stack.pop_back();
            std::string where = Narrow(e->name) + " at line " + std::to_string(e->line);
            // An unknown name does not stop the walk, so one run lists all of them in a layout.
            EXPECT_TRUE(kLayoutElements.count(e->name)) << "unknown element " << where;
            EXPECT_LE(e->attributes.size(), 64u) << where;
            for (const auto& a : e->attributes)
                EXPECT_EQ(L'"', a.quote) << Narrow(a.name) << " of " << where << " is not in double quotes";
            for (const auto& c : e->children)
                stack.push_back(&c);
        }
    }
}

// Every picture a layout names is a resource of the library (nothing is
// loaded from loose files), and the parts it cuts lie inside the picture.
TEST_F(ResourceLibrary, EveryImageALayoutNamesExists)
{
    // Counts the pictures that passed through the checks. If the walk found none, the final
    // comparison would fail instead of the test passing empty.
    size_t checked = 0;
    for (const auto& layout : Layouts()) {
        ASSERT_TRUE(layout.doc.Error().empty()) << layout.id;
        // An ASSERT inside the lambda returns from the lambda alone: the rest of that element is
        // skipped, and the walk goes on with the next one.
        ForEachElement(layout.doc.Root(), [&](const XmlElement* e) {

            // Pairs the attribute or element a picture comes from, used in messages and to
            // recognise strips, with the keys of its image string.
            std::vector<std::pair<std::wstring, std::map<std::wstring, std::wstring>>> images;
            // An Image element spreads its picture over attributes of its own. They are put into
            // the res and restype keys of an image string so that both forms pass through the same
            // checks below.
            if (e->name == L"Image") {
                const XmlAttribute* name = e->Find(L"name");
                const XmlAttribute* type = e->Find(L"restype");
                std::map<std::wstring, std::wstring> keys{{L"res", name ? name->value : L""}};
                if (type)
                    keys[L"restype"] = type->value;
                images.emplace_back(L"Image", keys);
            }
            for (const auto& a : e->attributes) {
                std::wstring lower = a.name;
                for (auto& ch : lower)
                    ch = static_cast<wchar_t>(towlower(ch));
                // The length is tested first, because subtracting 5 from a shorter name's size
                // would wrap around to a huge position.
                if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, L"image") == 0 && !a.value.empty())
                    images.emplace_back(a.name, ParseImageString(a.value));
            }
            for (const auto& image : images) {
                const auto& keys = image.second;
                std::string where = "layout " + std::to_string(layout.id) + " line " + std::to_string(e->line) +
                                    " " + Narrow(image.first);
                // res wins over file when both are given. A string with neither leaves name empty
                // and fails on the next line.
                auto name = keys.count(L"res") ? keys.at(L"res") : keys.count(L"file") ? keys.at(L"file") : L"";
                ASSERT_FALSE(name.empty()) << where << ": no picture named";
                ASSERT_TRUE(keys.count(L"restype")) << where << ": " << Narrow(name) << " is a loose file";
                WORD id = ImageId(name);
                ASSERT_NE(0, id) << where << ": " << Narrow(name) << " is not in resource.ini";
                Picture picture;
                ASSERT_TRUE(LoadPicture(id, keys.at(L"restype"), picture))
                    << where << ": " << Narrow(name) << " (" << id << ") is missing or does not decode";
                int l = 0, t = 0, r = 0, b = 0;
                const bool cut = keys.count(L"source") != 0;
                if (cut) {
                    // swscanf returns how many numbers it read, so "0,0,20" gives 3 and fails.
                    ASSERT_EQ(4, swscanf(keys.at(L"source").c_str(), L"%d,%d,%d,%d", &l, &t, &r, &b)) << where;
                    // The right and bottom edges lie just outside the cut, so they may equal the
                    // picture's size: 60,0,80,20 is allowed in a picture of 80 by 20.
                    EXPECT_TRUE(l >= 0 && t >= 0 && l < r && t < b && r <= picture.width && b <= picture.height)
                        << where << ": source outside the " << picture.width << "x" << picture.height << " picture";
                }
                // A button's normal image is its whole strip, sliced by the library into equal states whatever
                // the source says: a three-state strip read as four draws clipped states.
                const bool strip = image.first == L"normalimage" && (e->name == L"Button" || e->name == L"Option");
                // A CheckBox falls under the strip rule only when it has no source, a Button or
                // Option in either case.
                if (strip || (!cut && image.first == L"normalimage" && e->name == L"CheckBox")) {
                    const XmlAttribute* child = e->Find(L"childbutton");
                    int frames = child && child->value == L"true" ? 6 : 4;
                    EXPECT_EQ(0, picture.width % frames)
                        << where << ": a strip of " << frames << " frames cannot be " << picture.width << " wide";
                    // The division above does not catch every wrong strip. One 60 wide with three
                    // states of 20 can be divided by 4, but each frame would then be 15 wide,
                    // which differs from the cut of 20 and fails here.
                    if (strip && cut)
                        EXPECT_EQ(picture.width / frames, r - l)
                            << where << ": " << Narrow(name) << " is cut as " << picture.width / (r - l)
                            << " states of " << r - l << " but drawn as " << frames << " of " << picture.width / frames;
                }
                ++checked;
            }
        });
    }
    EXPECT_GT(checked, 10u);
}

// A scroll bar without pictures draws pale outlines for its thumb and buttons, so every window with a scroll bar
// gives its vertical and horizontal bars pictures: a thumb that stands out from the track, and arrow buttons where
// the bar shows them.
TEST_F(ResourceLibrary, EveryWindowWithAScrollBarGivesItPictures)
{
    size_t windows = 0;
    for (const auto& layout : Layouts()) {
        ASSERT_TRUE(layout.doc.Error().empty()) << layout.id;
        // Maps the name of a Default element to its attribute list, still as one text.
        std::map<std::wstring, std::wstring> styles;
        bool bar = false;
        // The walk only collects. Bars and styles may come in any order, so the window is judged
        // after all its elements have been seen.
        ForEachElement(layout.doc.Root(), [&](const XmlElement* e) {
            if (e->name == L"Default") {
                const XmlAttribute* name = e->Find(L"name");
                const XmlAttribute* value = e->Find(L"value");
                if (name && value && !styles.count(name->value))
                    styles[name->value] = value->value;
            }
            // A menu taller than its limit scrolls.
            bar = bar || e->name == L"ScrollBar" || e->name == L"Menu";
            for (const auto& a : e->attributes)
                bar = bar || ((a.name == L"vscrollbar" || a.name == L"hscrollbar") && a.value == L"true");
        });
        if (!bar)
            continue;
        ++windows;
        for (const wchar_t* kind : {L"VScrollBar", L"HScrollBar"}) {
            const std::string where = "layout " + std::to_string(layout.id) + " " + Narrow(kind);
            ASSERT_TRUE(styles.count(kind)) << where << ": no style, the bar draws outlines";
            // The style is quoted on two levels: its attributes in double quotes, and inside each
            // value an image string in single quotes. Hence ParsePairs here and ParseImageString
            // below.
            auto attributes = ParsePairs(styles[kind], L'"');
            // The centre colour of each part's picture as cut, or -1 when the part has none.
            auto centre = [&](const wchar_t* attribute) -> long long {
                // Colours are packed into 24 bits and are never negative, so -1 cannot be mistaken
                // for one.
                if (!attributes.count(attribute))
                    return -1;
                auto keys = ParseImageString(attributes[attribute]);
                const std::string what = where + " " + Narrow(attribute);
                Picture picture;
                if (!keys.count(L"res") || !keys.count(L"restype") ||
                    !LoadPicture(ImageId(keys[L"res"]), keys[L"restype"], picture)) {
                    // ASSERT macros need a function that returns nothing. This lambda returns a
                    // value, so it records the failure and returns by itself.
                    ADD_FAILURE() << what << ": the picture is missing or does not decode";
                    return -1;
                }
                // Without a source the whole picture counts as the cut.
                int l = 0, t = 0, r = picture.width, b = picture.height;
                // swscanf has to come first in the condition, because the comparisons after it
                // test the numbers that it fills in.
                if (keys.count(L"source") &&
                    (swscanf(keys[L"source"].c_str(), L"%d,%d,%d,%d", &l, &t, &r, &b) != 4 || l < 0 || t < 0 ||
                     l >= r || t >= b || r > picture.width || b > picture.height)) {
                    ADD_FAILURE() << what << ": the cut lies outside the picture";
                    return -1;
                }
                // Takes the middle of the cut, not of the picture: for 10,0,20,40 that is pixel
                // (15, 20).
                const unsigned char* p = &picture.rgba[((t + b) / 2 * picture.width + (l + r) / 2) * 4];
                // A fully transparent pixel shows no colour, so comparing its value would say
                // nothing about what is drawn.
                if (p[3] == 0) {
                    ADD_FAILURE() << what << ": the picture is clear at its centre";
                    return -1;
                }
                // Red, green and blue are packed into one number: 200, 100, 50 gives 13132850.
                return p[0] << 16 | p[1] << 8 | p[2];
            };
            const long long thumb = centre(L"thumbnormalimage");
            EXPECT_NE(-1, thumb) << where << ": no thumb picture";
            // A track without a picture gives -1, which differs from any thumb colour, so it
            // passes as long as the thumb has a picture.
            EXPECT_NE(thumb, centre(L"bknormalimage")) << where << ": the thumb does not stand out from the track";
            // A button counts as shown unless its attribute is exactly "false". When the attribute
            // is absent, the lookup gives an empty text and a picture is still required.
            for (const wchar_t* button : {L"button1", L"button2"})
                if (attributes[std::wstring(L"show") + button] != L"false") {
                    EXPECT_NE(-1, centre((std::wstring(button) + L"normalimage").c_str()))
                        << where << ": " << Narrow(button) << " is shown without a picture";
                }
            // These pictures are optional. The result is dropped because the call itself records a
            // failure when a named picture is missing, cut wrongly or clear.
            for (const wchar_t* other : {L"thumbhotimage", L"thumbpushedimage", L"button1hotimage",
                                         L"button1pushedimage", L"button2hotimage", L"button2pushedimage"})
                centre(other);
        }
    }
    EXPECT_GE(windows, 20u);
}

TEST_F(ResourceLibrary, IndexNamesOnlyPicturesItHolds)
{
    std::string shipped = ReadFileBytes(index);
    std::string embedded;
    ASSERT_FALSE(shipped.empty()) << "res\\resource.ini is missing";
    // This resource is found by a string name, so ResourceIds would not list it.
    ASSERT_TRUE(ResourceBytes(module, L"RESOURCE_INI", L"INI", embedded));
    EXPECT_EQ(embedded, shipped) << "the shipped index differs from the one in the library";

    std::vector<wchar_t> keys(32768);
    DWORD n = GetPrivateProfileSectionW(L"RESOURCEID", keys.data(), static_cast<DWORD>(keys.size()), index.c_str());
    ASSERT_GT(n, 0u);
    std::set<int> ids;
    // The section comes back as "name=number" texts, each closed by a zero, with an empty text
    // after the last. Adding the length plus one steps over the zero to the next entry.
    for (const wchar_t* p = keys.data(); *p; p += wcslen(p) + 1) {
        std::wstring entry(p);
        size_t eq = entry.find(L'=');
        ASSERT_NE(std::wstring::npos, eq) << Narrow(entry);
        // Reads the number after the equals sign, so "NAME=1535" gives 1535.
        int id = _wtoi(entry.c_str() + eq + 1);
        EXPECT_TRUE(ids.insert(id).second) << Narrow(entry) << ": number used twice";
        Picture picture;
        // Each entry is fetched with the type png, so an index line for a resource of another type
        // fails as well.
        EXPECT_TRUE(LoadPicture(static_cast<WORD>(id), L"png", picture)) << Narrow(entry);
    }
}

// The shadow window draws 8-pixel corners and edges around a centre it
// leaves transparent.
TEST_F(ResourceLibrary, ShadowPictureHasSoftEdgesAndAClearCentre)
{
    Picture p;
    ASSERT_TRUE(LoadPicture(1535, L"png", p));
    // Two 8-pixel edges and at least one pixel between them make 17.
    ASSERT_GE(p.width, 17);
    ASSERT_GE(p.height, 17);
    auto alpha = [&](int x, int y) { return p.rgba[(y * p.width + x) * 4 + 3]; };
    EXPECT_EQ(0, alpha(p.width / 2, p.height / 2));
    // Column 0 is the outer rim and column 7 the last one of the left edge, so the shadow must
    // grow denser inwards. The check on 255 below keeps it from becoming solid there.
    EXPECT_GT(alpha(7, p.height / 2), alpha(0, p.height / 2));
    EXPECT_GT(alpha(p.width / 2, 7), 0);
    EXPECT_LT(alpha(7, p.height / 2), 255);
}

// The 128-pixel head frame is drawn over the portrait: an opaque plate there
// would hide the picture, so only its edge may cover anything.
TEST_F(ResourceLibrary, HeadFrameLeavesThePortraitVisible)
{
    Picture p;
    ASSERT_TRUE(LoadPicture(1912, L"png", p));
    // The sizes are asserted exactly, because the points below are fixed and alpha does not check
    // its bounds.
    ASSERT_EQ(128, p.width);
    ASSERT_EQ(128, p.height);
    auto alpha = [&](int x, int y) { return p.rgba[(y * p.width + x) * 4 + 3]; };
    // Both limits are inclusive: 0 to 0 asks for a fully clear pixel, 128 to 255 for one at least
    // half opaque. The point (1, 64) lies 63 pixels from the centre and is on the ring, while the
    // corner lies about 90 away and is outside it.
    const struct {
        int x, y, minAlpha, maxAlpha;
    } cases[] = {
        {64, 64, 0, 0},    // centre
        {20, 64, 0, 0},    // inside, left
        {64, 110, 0, 0},   // inside, below
        {1, 64, 128, 255}, // the edge
        {64, 126, 128, 255},
        {0, 0, 0, 0},      // outside the round
    };
    for (const auto& c : cases) {
        EXPECT_GE(alpha(c.x, c.y), c.minAlpha) << c.x << "," << c.y;
        EXPECT_LE(alpha(c.x, c.y), c.maxAlpha) << c.x << "," << c.y;
    }
}

// The guide's rows leave id at 0 and are found by name alone; the cache's rows are checked by
// number and by name.
struct WantedPicture
{
    WORD id;
    const wchar_t* name;
    int width, height;
};

// What the main program's picture cache loads by number, with the index name
// and the size each is drawn at: a missing or renumbered entry shows as an
// empty icon in every list that uses it.
const WantedPicture kCachePictures[] = {
    {1286, L"IDB_CHAT_GROUP_PRES_SMALL", 16, 16},
    {1287, L"IDB_CHAT_GROUP_TEMP_SMALL", 16, 16},
    {1285, L"IDB_MEETING_SMALL", 16, 16},
    {2227, L"IDB_CHAT_GROUP_PRES_CHAT_TITLE", 20, 20},
    {2226, L"IDB_CHAT_GROUP_TEMP_CHAT_TITLE", 20, 20},
    {2231, L"IDB_CONF_GROUP_CHAT_TITLE", 20, 20},
    {2229, L"IDB_CHAT_GROUP_PRES_CHAT_TITLE_SEL", 20, 20},
    {2232, L"IDB_CHAT_GROUP_TEMP_CHAT_TITLE_SEL", 20, 20},
    {2230, L"IDB_CONF_GROUP_CHAT_TITLE_SEL", 20, 20},
    {2179, L"IDB_CHAT_GROUP_PRES_SEL_SMALL", 16, 16},
    {2180, L"IDB_CHAT_GROUP_TEMP_SEL_SMALL", 16, 16},
    {2181, L"IDB_MEETING_SEL_SMALL", 16, 16},
    {2046, L"IDB_CONTACT_INFO_SATELLITE_ICON", 16, 16},
    {1349, L"IDB_CONTACT_INFO_NAME_ICON", 16, 16},
    {1350, L"IDB_CONTACT_INFO_E164_ICON", 16, 16},
    {1351, L"IDB_CONTACT_INFO_PHONE_ICON", 16, 16},
    {1353, L"IDB_CONTACT_INFO_MOBILE_ICON", 16, 16},
    {1352, L"IDB_CONTACT_INFO_EMAIL_ICON", 16, 16},
    {1354, L"IDB_CONTACT_INFO_DEPARTMENT_ICON", 16, 16},
    {1355, L"IDB_CONTACT_INFO_BRIEF_ICON", 16, 16},
    {1356, L"IDB_CONTACT_INFO_POSITION_ICON", 16, 16},
    {1397, L"IDB_CONTACT_INFO_COMPANY_ICON", 16, 16},
    {2168, L"IDB_CONTACT_INFO_ALIAS_ICON", 16, 16},
    {2169, L"IDB_CONTACT_INFO_IP_ICON", 16, 16},
    {1668, L"IDB_BTN_ONLINE", 16, 16},
    {1669, L"IDB_BTN_LEAVE", 16, 16},
    {1670, L"IDB_BTN_MEETING", 16, 16},
    {1671, L"IDB_BTN_NO_DISTURB", 16, 16},
    {1672, L"IDB_BTN_OFFLINE", 16, 16},
    {1228, L"IDB_CONTACT_ICON_BK", 40, 40},
    {1912, L"IDB_CONTACT_ICON_BK_128", 128, 128},
    {1715, L"IDB_CHS_VIEW_HOVE_MASK", 160, 120},
    {1716, L"IDB_CHS_VIEW_SELT_MASK", 160, 120},
    {1723, L"IDB_POLL_HOVE_MASK", 160, 120},
    {1724, L"IDB_POLL_SELT_MASK", 160, 120},
};
// Makes the build fail when a row is added or lost without this count being changed too.
static_assert(sizeof(kCachePictures) / sizeof(kCachePictures[0]) == 35, "the cache holds 35 pictures");

// The guide swaps its indicator strip and photo per page at run time, so the
// layout scan only ever sees the first page's; these are all of them.
const WantedPicture kGuidePictures[] = {
    {0, L"IDB_START_IMAGE_1", 85, 19},      {0, L"IDB_START_IMAGE_2", 85, 19},
    {0, L"IDB_START_IMAGE_3", 85, 19},      {0, L"IDB_START_IMAGE_4", 85, 19},
    {0, L"IDB_START_DLG_PHOTO_1", 312, 300}, {0, L"IDB_START_DLG_PHOTO_2", 312, 300},
    {0, L"IDB_START_DLG_PHOTO_3", 312, 300}, {0, L"IDB_START_DLG_PHOTO_4", 312, 300},
};

// Counts the pixels that are not fully transparent. The index starts at 3, the first alpha byte,
// and moves on by one pixel of four bytes; a picture without clear pixels gives width * height.
int VisiblePixels(const Picture& p)
{
    int n = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        n += p.rgba[i] != 0;
    return n;
}

TEST_F(ResourceLibrary, HoldsEveryPictureTheImageCacheLoads)
{
    std::set<WORD> seen;
    for (const auto& w : kCachePictures) {
        SCOPED_TRACE(Narrow(w.name) + " " + std::to_string(w.id));
        EXPECT_TRUE(seen.insert(w.id).second) << "listed twice";
        // Looking the name up and then loading by the fixed number tests both ways to the picture,
        // so an entry renumbered in the index fails here even if its picture is still in the
        // library.
        EXPECT_EQ(w.id, ImageId(w.name)) << "resource.ini numbers it otherwise";
        Picture p;
        ASSERT_TRUE(LoadPicture(w.id, L"PNG", p)) << "missing or does not decode";
        EXPECT_EQ(w.width, p.width);
        EXPECT_EQ(w.height, p.height);
        EXPECT_GT(VisiblePixels(p), 0) << "draws nothing";
    }
}

TEST_F(ResourceLibrary, HoldsEveryPageOfTheStartGuide)
{
    // Decoded pixels are kept as byte strings so that a set can drop equal ones at the end. With
    // two of the eight pictures alike, the comparison would be 8 against 7.
    std::vector<std::string> photos;
    for (const auto& w : kGuidePictures) {
        SCOPED_TRACE(Narrow(w.name));
        WORD id = ImageId(w.name);
        // The table holds no numbers for these pictures, so the index is the one way to them and a
        // 0 must stop the test here.
        ASSERT_NE(0, id) << "not in resource.ini";
        Picture p;
        ASSERT_TRUE(LoadPicture(id, L"png", p)) << id << " missing or does not decode";
        EXPECT_EQ(w.width, p.width);
        EXPECT_EQ(w.height, p.height);
        EXPECT_GT(VisiblePixels(p), 0) << "draws nothing";
        photos.emplace_back(p.rgba.begin(), p.rgba.end());
    }
    // Each page shows its own indicator and photo.
    EXPECT_EQ(photos.size(), std::set<std::string>(photos.begin(), photos.end()).size());
}

// Searches depth first in document order and returns the first match, the starting element
// included, or null. The pointer leads into the tree and is valid as long as the document is.
const XmlElement* FindByName(const XmlElement& e, const std::wstring& name)
{
    const XmlAttribute* a = e.Find(L"name");
    if (a && a->value == name)
        return &e;
    for (const auto& c : e.children)
        if (const XmlElement* found = FindByName(c, name))
            return found;
    return nullptr;
}

// The guide window finds these controls by name; a missing one leaves its
// page blank or its button dead.
TEST_F(ResourceLibrary, StartGuideLayoutHoldsTheControlsTheWindowFinds)
{
    std::string bytes;
    std::wstring text;
    ASSERT_TRUE(ResourceBytes(module, MAKEINTRESOURCEW(1474), L"XML", bytes));
    ASSERT_TRUE(CXmlDocument::Decode(bytes, text));
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(text)) << Narrow(doc.Error());
    const XmlAttribute* size = doc.Root().Find(L"size");
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(L"700,350", size->value);

    // A null pos means that the position is not tested. Positions are compared as text, so added
    // spaces would also fail.
    const struct { const wchar_t* name; const wchar_t* pos; bool visible; } controls[] = {
        {L"VLStartDlg", nullptr, true},
        {L"BtnClose", L"665,0,700,35", true},
        {L"BtnPre", L"102,265,128,291", true},
        {L"BtnNext", L"216,265,242,291", true},
        {L"BtnExperience", L"216,254,264,302", false},
        {L"VLStartPic", L"97,106,330,263", true},
        {L"VLStart", L"143,275,203,283", true},
        {L"VLStartPhoto", L"345,26,657,326", true},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(Narrow(c.name));
        const XmlElement* e = FindByName(doc.Root(), c.name);
        ASSERT_NE(nullptr, e) << "not in the layout";
        const XmlAttribute* visible = e->Find(L"visible");
        // A control without the attribute counts as visible; only the value "false" hides it.
        EXPECT_EQ(c.visible, !visible || visible->value != L"false");
        if (c.pos) {
            const XmlAttribute* pos = e->Find(L"pos");
            ASSERT_NE(nullptr, pos);
            EXPECT_EQ(c.pos, pos->value);
        }
    }
    // Finds the first child of the window that is not a Font. The comparison below is between
    // pointers, so VLStartDlg must be that very element and not one nested deeper.
    const XmlElement* root = nullptr;
    for (const auto& c : doc.Root().children)
        if (c.name != L"Font" && !root)
            root = &c;
    EXPECT_EQ(root, FindByName(doc.Root(), L"VLStartDlg")) << "the timer's owner is the root";
}

// The head pictures a person without a portrait of their own shows: real
// JPEG files, the figure darker than its tile, the grey one without colour.
TEST(DefaultHeadPictures, AreJpegPicturesOfAFigureOnATile)
{
    for (const wchar_t* name : {L"pic\\default.jpg", L"pic\\graydefault.jpg", L"pic\\defaultmonitor.jpg",
                                L"pic\\phonedefault.jpg"}) {
        // The names are plain ASCII, so copying them character by character loses nothing.
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        HANDLE h = CreateFileW(BinPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        std::vector<unsigned char> bytes(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(h);
        // got is what was really read. Checking it before the bytes are looked at also catches a
        // failed or empty read.
        ASSERT_GE(got, 4u);
        EXPECT_EQ(0xFF, bytes[0]);
        EXPECT_EQ(0xD8, bytes[1]) << "a JPEG start marker";
        int w = 0, hgt = 0, comp = 0;
        // Three channels are asked for here, so a pixel takes 3 bytes and not the 4 of Picture.
        unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(got), &w, &hgt, &comp, 3);
        ASSERT_NE(nullptr, px);
        EXPECT_EQ(96, w);
        EXPECT_EQ(96, hgt);
        // The weights add up to 1000, so the result stays between 0 and 255.
        auto luma = [&](int x, int y) {
            const unsigned char* p = px + (y * w + x) * 3;
            return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
        };
        // Compares a point on the centre column below the middle with one near the top left
        // corner. The margin is 40: a figure of brightness 120 needs a tile of at least 161.
        EXPECT_LT(luma(48, 70) + 40, luma(4, 4)) << "figure against tile";
        if (wcscmp(name, L"pic\\graydefault.jpg") == 0) {
            // In a pure grey red equals blue; the tolerance of 12 leaves room for the colour
            // shifts of JPEG compression.
            const unsigned char* p = px + (70 * w + 48) * 3;
            EXPECT_LE(std::abs(p[0] - p[2]), 12) << "grey";
        }
        stbi_image_free(px);
    }
}

// The program icons, linked into this test as into the main program, load at
// the sizes the window class, the tray and the chat groups ask for.
TEST(ProgramIcons, LoadAtTheirSizes)
{
    const struct { WORD id; int size; } wanted[] = {
        {496, 16}, {496, 32}, {496, 48}, {496, 256}, {502, 16}, {572, 16}, {588, 16},
        {589, 16}, {590, 16}, {676, 16}, {592, 16}, {594, 16}, {572, 32},
    };
    for (const auto& w : wanted) {
        // The null module name stands for the running test program, so its own resources are
        // searched, not those of the DLL. The icon is not loaded as shared and has to be destroyed
        // below.
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(w.id), IMAGE_ICON, w.size, w.size, 0));
        ASSERT_NE(nullptr, icon) << w.id << " at " << w.size;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << w.id;
        BITMAP bm = {};
        // A monochrome icon has no colour bitmap, and its mask holds two images one above the
        // other. The width is right in both cases, the height would not be.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
        EXPECT_EQ(w.size, bm.bmWidth) << w.id;
        // GetIconInfo makes new bitmaps for the caller, so they are deleted apart from the icon.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // LoadIconW returns a shared icon, which must not be destroyed.
    EXPECT_NE(nullptr, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)));
}

}  // namespace

// Stands after the unnamed namespace, whose fixture and helpers can still be used in the rest of
// the file. Both rows must have the same size and differ in their pixels.
TEST_F(ResourceLibrary, HoldsTheEditMenuRowPictures)
{
    Picture normal, hot;
    WORD idNormal = ImageId(L"IDB_MENU_ITEM_NORMAL_BK"), idHot = ImageId(L"IDB_MENU_ITEM_HOT_BK");
    ASSERT_NE(0, idNormal);
    ASSERT_NE(0, idHot);
    ASSERT_TRUE(LoadPicture(idNormal, L"png", normal));
    ASSERT_TRUE(LoadPicture(idHot, L"png", hot));
    EXPECT_EQ(32, normal.height);
    EXPECT_EQ(normal.width, hot.width);
    EXPECT_EQ(normal.height, hot.height);
    // The count of visible pixels equals the area only if no pixel is fully transparent.
    EXPECT_EQ(normal.width * normal.height, VisiblePixels(normal)) << "rows are filled edge to edge";
    EXPECT_NE(normal.rgba, hot.rgba) << "the hot row must stand out";
}

TEST_F(ResourceLibrary, HoldsTheCalendarPictures)
{
    // One size per picture is enough, since width and height are both compared with it.
    const struct { const wchar_t* name; int size; } wanted[] = {
        {L"IDB_BTN_BACK_YEAR", 18},      {L"IDB_BTN_BACK_MONTH", 18},       {L"IDB_BTN_FRONT_MONTH", 18},
        {L"IDB_BTN_FRONT_YEAR", 18},     {L"IDB_CAL_SELECTED_DATE", 26},    {L"IDB_CALENDER_HAVE_RECORD", 26},
        {L"IDB_CAL_TODAY", 26},
    };
    std::vector<std::vector<unsigned char>> seen;
    for (const auto& w : wanted) {
        WORD id = ImageId(w.name);
        ASSERT_NE(0, id) << "resource.ini lacks the calendar's picture";
        Picture p;
        ASSERT_TRUE(LoadPicture(id, L"png", p));
        EXPECT_EQ(w.size, p.width);
        EXPECT_EQ(w.size, p.height);
        // Together with the next line this asks for a picture that is neither empty nor filled: at
        // least one pixel visible and at least one clear.
        EXPECT_GT(VisiblePixels(p), 0);
        EXPECT_LT(VisiblePixels(p), p.width * p.height) << "the marks sit on the grid's white";
        // Compares with every picture accepted so far, so two names that lead to the same pixels
        // fail even under different numbers.
        for (const auto& other : seen) EXPECT_NE(other, p.rgba) << "each picture is told apart";
        seen.push_back(p.rgba);
    }
}
