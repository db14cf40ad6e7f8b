// The compiled resources of "Web Tray.dll": template 129 control by control against its table,
// our HotSync action dialog, and the version resource.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "conduit/settings/settings_resources.h"
#include "tests/settings/conduit_library.h"

namespace {

// One control of a dialog template, or the dialog itself (kind "dialog").
struct Control {
  std::string kind; // "dialog", "button", "static", "scrollbar", or the class name
  int id;
  std::string text;
  DWORD style;
  int x, y, width, height;

  bool operator==(const Control &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Control &c) {
  return out << c.kind << " " << c.id << " \"" << c.text << "\" style 0x" << std::hex << c.style
             << std::dec << " at " << c.x << "," << c.y << " " << c.width << "x" << c.height;
}

// Reads a DLGTEMPLATE (the form windres gives a DIALOG statement) word by word.
class TemplateReader {
public:
  explicit TemplateReader(const void *data) : at_(static_cast<const WORD *>(data)) {}

  WORD word() { return *at_++; }
  DWORD dword() {
    DWORD low = word();
    return low | (static_cast<DWORD>(word()) << 16);
  }
  short number() { return static_cast<short>(word()); }
  std::string text() {
    std::string ascii;
    for (WORD c; (c = word()) != 0;)
      ascii += static_cast<char>(c);
    return ascii;
  }
  // A name or an ordinal: "#n" for an ordinal.
  std::string nameOrOrdinal() {
    if (*at_ == 0xFFFF) {
      word();
      return "#" + std::to_string(word());
    }
    return text();
  }
  void alignToDword() {
    if (reinterpret_cast<uintptr_t>(at_) % 4 != 0)
      ++at_;
  }

private:
  const WORD *at_;
};

struct DialogTemplate {
  Control dialog;
  int pointSize = 0;
  std::string font;
  std::vector<Control> controls;
};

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
    control.kind = kind == "#128"   ? "button"
                   : kind == "#130" ? "static"
                   : kind == "#132" ? "scrollbar"
                                    : kind;
    control.text = reader.nameOrOrdinal();
    WORD extra = reader.word();
    for (WORD b = 0; b < extra; b += 2)
      reader.word();
    result.controls.push_back(control);
  }
  return result;
}

class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.loaded());
    module = GetModuleHandleA((HotSyncFolder() + kConduitLibraryFile).c_str());
    ASSERT_NE(module, nullptr);
  }
  LoadedLibrary library{kConduitLibraryFile};
  HMODULE module = nullptr;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST_F(ResourcesTest, Template129HoldsTheTablesControls) {
  DialogTemplate settings = ReadTemplate(module, IDD_WEB_TRAY_SETTINGS);
  EXPECT_EQ(
      settings.dialog,
      (Control{"dialog", 129, "Web Tray Settings",
               DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 319, 175}));
  EXPECT_EQ(settings.pointSize, 8);
  EXPECT_EQ(settings.font, "MS Sans Serif");
  std::vector<Control> expected = {
      {"button", 1, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 262, 7, 50, 14},
      {"button", 2, "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 262, 24, 50, 14},
      {"static", -1, "Choose the favorites folders to be synchronized", kChild | WS_GROUP | SS_LEFT,
       7, 7, 248, 11},
      {"scrollbar", 1002, "", kChild | SBS_VERT, 247, 23, 8, 145},
      {"button", 1003, "Sync Settings", kChild | WS_TABSTOP | BS_PUSHBUTTON, 262, 151, 50, 17},
  };
  for (int id = 1004; id <= 1013; ++id)
    expected.push_back({"button", id, "Check1", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7,
                        23 + 15 * (id - 1004), 239, 10});
  ASSERT_EQ(settings.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(settings.controls[i], expected[i]) << "control " << i;
}

TEST_F(ResourcesTest, TheActionDialogOffersTheFourChoicesInIndexOrderAndMakeDefault) {
  DialogTemplate action = ReadTemplate(module, IDD_HOTSYNC_ACTION);
  ASSERT_FALSE(action.controls.empty());
  std::vector<std::pair<int, DWORD>> boxes;
  for (const Control &control : action.controls) {
    DWORD type = control.style & BS_TYPEMASK;
    if (control.kind == "button" && (type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX))
      boxes.push_back({control.id, type});
  }
  EXPECT_EQ(boxes, (std::vector<std::pair<int, DWORD>>{
                       {IDC_ACTION_SYNCHRONIZE, BS_AUTORADIOBUTTON},
                       {IDC_ACTION_DESKTOP_OVERWRITES, BS_AUTORADIOBUTTON},
                       {IDC_ACTION_HANDHELD_OVERWRITES, BS_AUTORADIOBUTTON},
                       {IDC_ACTION_DO_NOTHING, BS_AUTORADIOBUTTON},
                       {IDC_ACTION_MAKE_DEFAULT, BS_AUTOCHECKBOX}}));
}

TEST_F(ResourcesTest, TheVersionResourceNamesTheConduit) {
  std::string path = HotSyncFolder() + kConduitLibraryFile;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  auto value = [&](const char *name) {
    char *text = nullptr;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void **>(&text), &length))
      return std::string("(none)");
    return std::string(text);
  };
  EXPECT_EQ(value("FileVersion"), "1, 0, 0, 0");
  EXPECT_EQ(value("ProductVersion"), "2, 1, 0, 0");
  EXPECT_EQ(value("InternalName"), "Conduit DLL");
  EXPECT_EQ(value("ProductName"), "Web Tray");
}

} // namespace
