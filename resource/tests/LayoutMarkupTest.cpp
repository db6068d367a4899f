// The layouts as the UI library itself reads them: its markup parser must
// accept every layout of the library and see the same elements and
// attributes as a full XML reader does.
#include "XmlDocument.h"

#include <Markup.h>

#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

using LumoraCore::CMarkup;
using LumoraCore::CMarkupNode;

namespace {

// param carries the address of the caller's vector. Resources named by a string have no number and
// are passed over; returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(
            static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// Walks both trees side by side; returns a description of the first
// difference, or an empty text.
std::string Compare(CMarkupNode node, const XmlElement& element, const std::string& path)
{
    // The path grows with the depth, so a difference reads like "/Window/VerticalLayout: ...".
    std::string here = path + "/" + Narrow(element.name);
    if (!node.IsValid())
        return here + ": missing in the UI library's reading";
    if (element.name != node.GetName())
        return here + ": read as <" + Narrow(node.GetName()) + ">";
    // Comparing the counts first keeps the index loop below within both lists.
    if (static_cast<size_t>(node.GetAttributeCount()) != element.attributes.size())
        return here + ": " + std::to_string(node.GetAttributeCount()) + " attributes instead of " +
               std::to_string(element.attributes.size());
    // Attributes are matched by position, so a changed order is a difference too.
    for (size_t i = 0; i < element.attributes.size(); ++i) {
        const XmlAttribute& a = element.attributes[i];
        int index = static_cast<int>(i);
        if (a.name != node.GetAttributeName(index) || a.value != node.GetAttributeValue(index))
            return here + ": attribute " + Narrow(a.name) + " read as " + Narrow(node.GetAttributeName(index)) +
                   "=\"" + Narrow(node.GetAttributeValue(index)) + "\"";
    }
    // The XML children drive the loop while child moves along in step. If the library's reading
    // has fewer children, the recursive call gets an invalid node and reports it.
    CMarkupNode child = node.GetChild();
    for (const auto& c : element.children) {
        std::string diff = Compare(child, c, here);
        if (!diff.empty())
            return diff;
        child = child.GetSibling();
    }
    // A sibling left over after the last XML child is one that the XML reader did not see there.
    if (child.IsValid())
        return here + ": extra element <" + Narrow(child.GetName()) + ">";
    return "";
}

TEST(LayoutMarkup, UiLibraryReadsEveryLayoutAsWritten)
{
    // Mapped as a data file, the DLL runs no code, yet the resource functions accept its handle.
    HMODULE module = LoadLibraryExW((std::wstring(VELMORA_BIN_DIR) + L"\\ovraresource.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    std::vector<WORD> ids;
    EnumResourceNamesW(module, L"XML", CollectId, reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_FALSE(ids.empty());
    for (WORD id : ids) {
        SCOPED_TRACE("layout " + std::to_string(id));
        // Resource type names are matched without regard to case, so this finds what was
        // enumerated as "XML".
        HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), L"xml");
        ASSERT_NE(nullptr, res);
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
        DWORD size = SizeofResource(module, res);
        ASSERT_NE(nullptr, data);

        std::wstring text;
        CXmlDocument doc;
        // The size is passed along because a resource need not end with a zero byte.
        ASSERT_TRUE(CXmlDocument::Decode(std::string(reinterpret_cast<const char*>(data), size), text));
        ASSERT_TRUE(doc.Parse(text)) << Narrow(doc.Error());

        // Resource memory is mapped read-only, hence a writable copy. It is declared before markup
        // and so outlives it.
        std::vector<BYTE> copy(data, data + size);  // the parser works in place
        CMarkup markup;
        bool loaded = markup.LoadFromMem(copy.data(), size, CMarkup::XMLFILE_ENCODING_UTF8);
        wchar_t message[100] = L"", location[50] = L"";
        // The error texts are fetched before the assertion so that its message can show them.
        markup.GetLastErrorMessage(message, 100);
        markup.GetLastErrorLocation(location, 50);
        ASSERT_TRUE(loaded) << Narrow(message) << " at \"" << Narrow(location) << "\"";
        EXPECT_EQ("", Compare(markup.GetRoot(), doc.Root(), ""));
    }
    FreeLibrary(module);
}

}  // namespace
