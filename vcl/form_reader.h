// The form description: the text that stores a form's design. Each program carries one as a
// resource (lister/app/Unit2.form is one); the application reads it with ParseForm where it
// reads the resource (vcl/win32/application.h), and TForm::CreateFromDesign builds the
// window from the design. The text is UTF-8, one statement a line: "Name: Class {",
// "Property = value", "}", or a "#" comment. A value is a string in double quotes (it cannot
// hold one), a decimal integer, a name, or several of these; form_reader.cpp has a table of
// the properties and the blocks that take each.
#pragma once

#include <string_view>

#include "vcl/exceptions.h"
#include "vcl/form_design.h"

namespace vcl::formdesc {

// Reads a whole description: known classes and properties, values of the right kind and range,
// unique names and tab orders, and a client size. Throws EFormDescriptionError at the faulty
// statement; for something missing, at the line that opens the block lacking it; for a block
// left open, at the last line.
Design ParseForm(std::string_view utf8);

}  // namespace vcl::formdesc
