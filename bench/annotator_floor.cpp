// The floor for a press of velmora's button: a program with velmora's own window, its form
// class built from its form description and manifest (so the box is the same control, with
// the same styles, font and size and no length limit), whose button does the least a press
// can do: one WM_GETTEXT of the whole box and one WM_SETTEXT of the press's result. The
// button's click is bound to that press once the form is made, in place of the annotation
// pass.
//
// The result is what the annotation pass makes of the text; the driver computes it and
// hands it over before the program starts, in a named shared memory block that the floor
// copies at start-up, so that the press itself only reads and writes the box. The text
// written matters: the control's cost per line depends on what the line holds (tabs, for
// one). A second block holds the result of a second press, for a driver that presses
// twice; it is copied at that press, so that the first does not hold it too. Without a
// block for a press the floor writes back what it read.
#include <windows.h>

#include <cwchar>
#include <string>

#include "annotator/app/Unit2.h"

namespace {

// The text a press is to write, as the driver left it: NUL-terminated UTF-16.
std::wstring LoadResult(const wchar_t* name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (!mapping) return {};
    std::wstring result;
    if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        result = static_cast<const wchar_t*>(view);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return result;
}

class FloorPress {
public:
    explicit FloorPress(HWND box) : box_(box), first_(LoadResult(L"Local\\AnnotatorFloorResult")) {}

    // The least a press holds: the text it read only until it has its result (here handed
    // over beforehand), then the result while the box takes it, and neither once the box
    // holds it. Each is this call's own and goes with its scope: a string moved to hands
    // its old buffer to the one it came from, and one assigned an empty string keeps its
    // buffer, so neither would free it. The first result is swapped out of its copy, which
    // is left without a buffer; the second is loaded at its press.
    void operator()() {
        std::wstring result;
        if (presses_ == 0) result.swap(first_);
        if (presses_ == 1) result = LoadResult(L"Local\\AnnotatorFloorResult2");
        ++presses_;
        {
            const auto length = static_cast<size_t>(SendMessageW(box_, WM_GETTEXTLENGTH, 0, 0));
            std::wstring text(length + 1, L'\0');
            const auto got = static_cast<size_t>(
                SendMessageW(box_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
            text.resize(got);
            // Without a result the press writes back what it read.
            if (result.empty()) result.swap(text);
        }
        SendMessageW(box_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(result.c_str()));
    }

private:
    HWND box_;
    std::wstring first_;
    int presses_ = 0;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form2);
    FloorPress press(Form2->Memo1->Handle());
    Form2->Button2->OnClick = [&press](vcl::TObject* /*sender*/) { press(); };
    vcl::Application->Run();
    return 0;
}
