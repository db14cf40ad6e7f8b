// Reads a compiled dialog template (the DLGTEMPLATE that windres makes of a DIALOG statement)
// out of a module's resources, control by control, for tests that hold it against its table.
// Windows only.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

// One control of a dialog template, or the dialog itself (kind "dialog").
struct Control {
  std::string kind; // "dialog", "button", "static", "scrollbar", or the class name
  int id;
  std::string text; // an ordinal (an icon's resource) as "#n"
  DWORD style;
  int x, y, width, height;

  bool operator==(const Control &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Control &c);

struct DialogTemplate {
  Control dialog;
  int pointSize = 0;
  std::string font;
  std::vector<Control> controls;
};

// Template id of module; empty (no controls, no dialog text) when there is none.
DialogTemplate ReadTemplate(HMODULE module, int id);
