// The form-description reader on arbitrary bytes: every input gives a design or the
// reader's own error, naming a line; anything else (another exception, a crash, a hang)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vcl/formdesc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const vcl::formdesc::FormDesign form = vcl::formdesc::LoadForm(text);
        if (vcl::formdesc::TabSequence(form).size() != form.controls.size()) std::abort();
    } catch (const vcl::EFormDescriptionError& e) {
        if (std::string_view(e.what()).substr(0, 5) != "line ") std::abort();
    }
    return 0;
}
