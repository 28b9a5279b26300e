// The resources of the built velmora.exe, read back from the file as the system reads
// them: the manifest, the version block and the icon group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"

namespace e2e {
namespace {

// Owns a module mapped as data, so none of the program's code runs. Module() is null when loading
// failed, and the tests check it before they call Find. The views Find returns point into the
// mapping and are valid only while this object lives.
class ResourceFile {
public:
    explicit ResourceFile(const std::wstring& path)
        : module_(LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    // A copy would free the same module twice.
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    ~ResourceFile() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE Module() const { return module_; }

    // The raw bytes of a resource; empty when there is none.
    std::string_view Find(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        // LockResource only yields a pointer into the mapped module; there is nothing to unlock or
        // free here.
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data) return {};
        return {static_cast<const char*>(data), SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

// name="value" pairs of the first element with the given tag, either quote accepted.
std::map<std::string, std::string> AttributesOf(std::string_view xml, std::string_view tag,
                                                size_t from = 0) {
    std::map<std::string, std::string> attributes;
    std::string opening(1, '<');
    opening += tag;
    // Matches the tag as a prefix, so a longer tag that begins with the same name would be found
    // too.
    const size_t start = xml.find(opening, from);
    if (start == std::string_view::npos) return attributes;
    const size_t end = xml.find('>', start);
    std::string_view element = xml.substr(start + tag.size() + 1, end - start - tag.size() - 1);
    // Each round takes one pair off the front. For ` type="win32" name=...` the = is at 5 and the
    // quotes at 6 and 12, which stores type as win32 and removes 13 characters. A missing quote
    // ends the loop with the pairs found so far.
    for (size_t eq; (eq = element.find('=')) != std::string_view::npos;) {
        std::string_view name = element.substr(0, eq);
        // When the name is all blanks the search gives npos, which the min cuts to the view's
        // length. In the next line npos + 1 wraps to 0 and leaves an empty name.
        name.remove_prefix(std::min(name.find_first_not_of(" \t\r\n"), name.size()));
        name = name.substr(0, name.find_last_not_of(" \t\r\n") + 1);
        const size_t open = element.find_first_of("\"'", eq);
        if (open == std::string_view::npos) break;
        // Looks for the same kind of quote that opened the value, so the other kind may occur
        // inside it.
        const size_t close = element.find(element[open], open + 1);
        if (close == std::string_view::npos) break;
        attributes[std::string(name)] = std::string(element.substr(open + 1, close - open - 1));
        element.remove_prefix(close + 1);
    }
    return attributes;
}

TEST(VelmoraResources, ManifestAsksForCommonControlsSixAsInvokerAndNothingElse) {
    ResourceFile file(VelmoraExe());
    ASSERT_NE(file.Module(), nullptr);
    const std::string_view manifest = file.Find(MAKEINTRESOURCEW(1), WideId(RT_MANIFEST));
    ASSERT_FALSE(manifest.empty()) << "no manifest with id 1";

    // The search for the identity starts here, because a manifest can carry an assemblyIdentity of
    // its own ahead of the one it depends on.
    const size_t dependency = manifest.find("<dependentAssembly");
    ASSERT_NE(dependency, std::string_view::npos);
    const std::map<std::string, std::string> identity =
        AttributesOf(manifest, "assemblyIdentity", dependency);
    const std::map<std::string, std::string> expected = {
        {"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"processorArchitecture", "*"},
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"},
    };
    // Comparing whole maps makes an additional attribute fail as well as a missing or different
    // one.
    EXPECT_EQ(identity, expected);

    const std::map<std::string, std::string> level =
        AttributesOf(manifest, "requestedExecutionLevel");
    EXPECT_EQ(level,
              (std::map<std::string, std::string>{{"level", "asInvoker"}, {"uiAccess", "false"}}));

    for (const char* absent : {"dpiAware", "dpiAwareness", "supportedOS"}) {
        EXPECT_EQ(manifest.find(absent), std::string_view::npos) << absent;
    }
}

// One node of a version block: a key, a value and children, each 32-bit aligned.
struct VersionNode {
    std::wstring key;
    WORD type = 0;  // 1: the value is text
    // A view into the parsed block, not a copy; the block must outlive the node.
    std::string_view value;
    std::vector<VersionNode> children;

    std::wstring Text() const {
        std::wstring text(reinterpret_cast<const wchar_t*>(value.data()),
                          value.size() / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return text;
    }
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Reads the node at offset `at` and, by recursion, its children. A node is three WORDs (length,
// value length, type), a NUL-terminated key, the value and the children. Offsets count from the
// start of the block, which is also what the alignment refers to. Lengths that do not fit throw
// std::runtime_error.
VersionNode ParseVersionNode(std::string_view block, size_t at) {
    // Copies the bytes, so the offset needs no alignment. It does not check bounds; callers must
    // have done so.
    auto word = [&](size_t offset) {
        WORD w;
        std::memcpy(&w, block.data() + offset, sizeof w);
        return w;
    };
    if (at + 6 > block.size()) throw std::runtime_error("version block cut short");
    const size_t length = word(at);
    const size_t valueLength = word(at + 2);
    VersionNode node;
    node.type = word(at + 4);
    const size_t end = at + length;
    if (length < 6 || end > block.size()) throw std::runtime_error("bad version node length");

    size_t p = at + 6;
    while (p + 2 <= end && word(p) != 0) {
        node.key += static_cast<wchar_t>(word(p));
        p += 2;
    }
    // Steps over the key's NUL, then the padding. In the root, the 15 characters of
    // VS_VERSION_INFO run from 6 to 36, so the value starts at 38 rounded up to 40.
    p = Align4(p + 2);
    // Text values give their length in characters, binary ones in bytes.
    const size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    if (p + valueBytes > end) throw std::runtime_error("version value runs past its node");
    node.value = block.substr(p, valueBytes);
    p = Align4(p + valueBytes);
    while (p < end) {
        node.children.push_back(ParseVersionNode(block, p));
        // The call above has already checked that this child's length is at least 6 and inside the
        // block, so reading it is in bounds and p moves forward.
        p = Align4(p + word(p));
    }
    return node;
}

TEST(VelmoraResources, VersionBlockHoldsOneTranslationAndTwoStrings) {
    const std::wstring exe = VelmoraExe();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version block";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    // VerQueryValueW hands out pointers into info, so the vector must stay alive and unchanged
    // while they are used.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_EQ(fixedSize, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major and the low word the minor number; with the zero below this is
    // 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));

    DWORD* translations = nullptr;
    UINT translationSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &translationSize));
    // Checked with ASSERT because translations[0] is read next. The low word is the language, the
    // high word the code page.
    ASSERT_EQ(translationSize, sizeof(DWORD)) << "exactly one translation";
    EXPECT_EQ(LOWORD(translations[0]), 0x0409);
    EXPECT_EQ(HIWORD(translations[0]), 1252);

    // The string tables, walked node by node from the resource itself.
    ResourceFile file(exe);
    ASSERT_NE(file.Module(), nullptr);
    const std::string_view block = file.Find(MAKEINTRESOURCEW(1), WideId(RT_VERSION));
    ASSERT_FALSE(block.empty());
    const VersionNode root = ParseVersionNode(block, 0);
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");

    std::vector<std::wstring> tables;
    std::map<std::wstring, std::wstring> strings;
    for (const VersionNode& child : root.children) {
        // Passes over the other children, such as VarFileInfo, whose translation was checked
        // above.
        if (child.key != L"StringFileInfo") continue;
        for (const VersionNode& table : child.children) {
            tables.push_back(table.key);
            for (const VersionNode& entry : table.children) strings[entry.key] = entry.Text();
        }
    }
    ASSERT_EQ(tables.size(), 1u);
    // The key is the translation in hexadecimal: language 0409, then code page 04E4, which is
    // 1252. TRUE ignores case, so the hex digits may be written either way.
    EXPECT_EQ(CompareStringOrdinal(tables[0].c_str(), -1, L"040904E4", -1, TRUE), CSTR_EQUAL)
        << WideToUtf8(tables[0]);
    EXPECT_EQ(strings, (std::map<std::wstring, std::wstring>{{L"FileVersion", L"1.0.0.0"},
                                                             {L"ProductVersion", L"1.0.0.0"}}));
}

#pragma pack(push, 2)
// The members end at byte 14. Default alignment would pad the size to 16 for the DWORD, and from
// the second entry on the reads would be shifted.
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14);

// Width, height and bits per pixel of one icon image, from its PNG or bitmap header.
struct ImageShape {
    int width = 0, height = 0, bits = 0;
    bool operator==(const ImageShape&) const = default;
};

// An image that is neither a PNG nor long enough for a bitmap header keeps the zero shape, which
// fails the comparison in the test.
ImageShape ShapeOf(std::string_view image) {
    ImageShape shape;
    // 26 bytes reach up to the colour type at offset 25, the last one read in this branch.
    if (image.size() >= 26 && image.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
        // PNG numbers are big-endian. The bytes are read as unsigned, so values from 0x80 up are
        // not sign-extended.
        auto be32 = [&](size_t at) {
            const auto* b = reinterpret_cast<const unsigned char*>(image.data() + at);
            return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        };
        // The width follows the 8-byte signature and the 4-byte length and 4-byte type of the
        // first chunk: 8 + 4 + 4 = 16.
        shape.width = be32(16);
        shape.height = be32(20);
        const int depth = static_cast<unsigned char>(image[24]);
        const int colourType = static_cast<unsigned char>(image[25]);
        // Depth 8 gives 8 * 4 = 32 bits; other colour types give 0 and so fail the test.
        shape.bits = colourType == 6 ? depth * 4 : 0;  // RGBA
    } else if (image.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data(), sizeof header);
        shape.width = header.biWidth;
        // An icon's bitmap header counts both parts, so a 16-pixel image states 32.
        shape.height = header.biHeight / 2;  // colour and mask
        shape.bits = header.biBitCount;
    }
    return shape;
}

TEST(VelmoraResources, MainIconHasFiveSizesAtThirtyTwoBits) {
    ResourceFile file(VelmoraExe());
    ASSERT_NE(file.Module(), nullptr);
    const std::string_view group = file.Find(L"MAINICON", WideId(RT_GROUP_ICON));
    ASSERT_GE(group.size(), 6u) << "no icon group MAINICON";
    // Three WORDs: a reserved zero, the type (1 for icons) and the number of entries.
    WORD header[3];
    std::memcpy(header, group.data(), sizeof header);
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(header[1], 1) << "not an icon";
    // Five images make 6 + 5 * 14 = 76 bytes. The exact size also keeps the loop's reads inside
    // the group.
    ASSERT_EQ(group.size(), 6u + header[2] * sizeof(GroupIconEntry));

    std::vector<int> sizes;
    for (WORD i = 0; i < header[2]; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        // A byte cannot hold 256, so the format writes it as 0.
        const int side = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE(testing::Message() << "image of " << side);
        sizes.push_back(side);
        EXPECT_EQ(entry.height == 0 ? 256 : entry.height, side);
        EXPECT_EQ(entry.bitCount, 32);
        EXPECT_EQ(entry.planes, 1);
        // The group holds only descriptions; the pixels are in a separate RT_ICON resource under
        // the entry's id.
        const std::string_view image = file.Find(MAKEINTRESOURCEW(entry.id), WideId(RT_ICON));
        ASSERT_EQ(image.size(), entry.bytesInResource);
        EXPECT_EQ(ShapeOf(image), (ImageShape{side, side, 32}));
    }
    // Sorting through reverse iterators gives descending order, so the order in the group does not
    // matter, but a missing or repeated size does.
    std::sort(sizes.rbegin(), sizes.rend());
    EXPECT_EQ(sizes, (std::vector<int>{256, 48, 32, 24, 16}));
}

TEST(VelmoraResources, FormDescriptionIsStoredAsTForm2) {
    ResourceFile file(VelmoraExe());
    ASSERT_NE(file.Module(), nullptr);
    // Checks only that the resource exists and has content, not what the content says.
    EXPECT_FALSE(file.Find(L"TFORM2", WideId(RT_RCDATA)).empty());
}

}  // namespace
}  // namespace e2e
