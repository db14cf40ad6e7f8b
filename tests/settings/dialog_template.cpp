// The dialog template reader: the words of a DLGTEMPLATE in their order.
#include "tests/settings/dialog_template.h"

#include <cstdint>

namespace {

// Reads a DLGTEMPLATE (the form windres gives a DIALOG statement) word by word.
class TemplateReader {
public:
  explicit TemplateReader(const void *data) : at_(static_cast<const WORD *>(data)) {}

  WORD word() { return *at_++; }
  // The low word comes first in memory: the words 0x0001 and 0x5000 give 0x50000001.
  DWORD dword() {
    DWORD low = word();
    return low | (static_cast<DWORD>(word()) << 16);
  }
  // The cast keeps the sign, so the word 0xFFFF becomes -1, the id of a static text, and not
  // 65535.
  short number() { return static_cast<short>(word()); }
  std::string text() {
    std::string ascii;
    // The terminating zero is consumed too, which leaves at_ on the next field. Each UTF-16 unit
    // is cut to its low byte, enough for ASCII text.
    for (WORD c; (c = word()) != 0;)
      ascii += static_cast<char>(c);
    return ascii;
  }
  // A name or an ordinal: "#n" for an ordinal.
  std::string nameOrOrdinal() {
    // 0xFFFF announces an ordinal in the word after it. Any other word is already the first
    // character of a string, or the end of an empty one, so it is only looked at here and left for
    // text() to read.
    if (*at_ == 0xFFFF) {
      word();
      return "#" + std::to_string(word());
    }
    return text();
  }
  // Each control's entry starts on a DWORD boundary. at_ moves in steps of two bytes, so it is off
  // by two at most and one step is enough.
  void alignToDword() {
    if (reinterpret_cast<uintptr_t>(at_) % 4 != 0)
      ++at_;
  }

private:
  const WORD *at_;
};

} // namespace

std::ostream &operator<<(std::ostream &out, const Control &c) {
  return out << c.kind << " " << c.id << " \"" << c.text << "\" style 0x" << std::hex << c.style
             << std::dec << " at " << c.x << "," << c.y << " " << c.width << "x" << c.height;
}

DialogTemplate ReadTemplate(HMODULE module, int id) {
  DialogTemplate result;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)); // RT_DIALOG
  if (found == nullptr)
    return result;
  TemplateReader reader(LockResource(LoadResource(module, found)));
  Control &dialog = result.dialog;
  dialog.kind = "dialog";
  dialog.id = id;
  dialog.style = reader.dword();
  reader.dword(); // extended style
  int count = reader.word();
  dialog.x = reader.number();
  dialog.y = reader.number();
  dialog.width = reader.number();
  dialog.height = reader.number();
  reader.nameOrOrdinal(); // menu
  reader.nameOrOrdinal(); // class
  dialog.text = reader.text();
  // The point size and font name are present only under this style; reading them without it would
  // shift the fields of the controls that follow.
  if (dialog.style & DS_SETFONT) {
    result.pointSize = reader.word();
    result.font = reader.text();
  }
  for (int i = 0; i < count; ++i) {
    reader.alignToDword();
    Control control;
    control.style = reader.dword();
    reader.dword();
    control.x = reader.number();
    control.y = reader.number();
    control.width = reader.number();
    control.height = reader.number();
    control.id = reader.number();
    std::string kind = reader.nameOrOrdinal();
    // The standard classes come as ordinals and get readable names here; another class keeps its
    // own name or "#n".
    control.kind = kind == "#128"   ? "button"
                   : kind == "#130" ? "static"
                   : kind == "#132" ? "scrollbar"
                                    : kind;
    control.text = reader.nameOrOrdinal();
    WORD extra = reader.word();
    // extra counts bytes while word() takes two at a time: 4 bytes of creation data skip two
    // words.
    for (WORD b = 0; b < extra; b += 2)
      reader.word();
    result.controls.push_back(control);
  }
  return result;
}
