// The compiled resources of "Web Tray.dll": template 129 control by control against its table,
// our HotSync action dialog, and the version resource.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "conduit/settings/settings_resources.h"
#include "tests/settings/conduit_library.h"
#include "tests/settings/dialog_template.h"

namespace {

// Compares what was compiled into the conduit library with the values written out here. The
// fixture loads the library and finds its module handle; ReadTemplate then turns a dialog resource
// into Control values that are compared whole or picked by style. The version test instead reads
// the library's file by its path, through the version functions of Windows.
class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.loaded());
    module = GetModuleHandleA((HotSyncFolder() + kConduitLibraryFile).c_str());
    ASSERT_NE(module, nullptr);
  }
  LoadedLibrary library{kConduitLibraryFile};
  // GetModuleHandleA adds no reference, so this handle is good only as long as library keeps the
  // module loaded.
  HMODULE module = nullptr;
};

// The styles that all the expected controls of the settings template share; each row adds its own
// to them.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST_F(ResourcesTest, Template129HoldsTheTablesControls) {
  DialogTemplate settings = ReadTemplate(module, IDD_WEB_TRAY_SETTINGS);
  EXPECT_EQ(
      settings.dialog,
      (Control{"dialog", 129, "Web Tray Settings",
               DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 319, 175}));
  EXPECT_EQ(settings.pointSize, 8);
  EXPECT_EQ(settings.font, "MS Sans Serif");
  // The comparison goes by position, so this is the order of the template, which is also the order
  // in which Tab visits the controls.
  std::vector<Control> expected = {
      {"button", 1, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 262, 7, 50, 14},
      {"button", 2, "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 262, 24, 50, 14},
      {"static", -1, "Choose the favorites folders to be synchronized", kChild | WS_GROUP | SS_LEFT,
       7, 7, 248, 11},
      {"scrollbar", 1002, "", kChild | SBS_VERT, 247, 23, 8, 145},
      {"button", 1003, "Sync Settings", kChild | WS_TABSTOP | BS_PUSHBUTTON, 262, 151, 50, 17},
  };
  // Ten check boxes, 15 units apart: 1004 lies at y 23, 1005 at 38 and 1013 at 158.
  for (int id = 1004; id <= 1013; ++id)
    expected.push_back({"button", id, "Check1", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7,
                        23 + 15 * (id - 1004), 239, 10});
  // Must be an ASSERT: with fewer controls than expected, the loop below would index past the end.
  ASSERT_EQ(settings.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(settings.controls[i], expected[i]) << "control " << i;
}

TEST_F(ResourcesTest, TheActionDialogOffersTheFourChoicesInIndexOrderAndMakeDefault) {
  DialogTemplate action = ReadTemplate(module, IDD_HOTSYNC_ACTION);
  ASSERT_FALSE(action.controls.empty());
  std::vector<std::pair<int, DWORD>> boxes;
  for (const Control &control : action.controls) {
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole. A group box (7) contains all the bits of an automatic check box (3) and
    // would pass a test by bits.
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
  // A size of 0 means that the file has no version information to read.
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  // fixed points into info and is not a copy, so info has to stay alive and unchanged while it is
  // read.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
  // Each half packs two 16-bit numbers, the major one on top: 0x00020001 is 2 and 1, in line with
  // the "2, 1, 0, 0" checked below.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  auto value = [&](const char *name) {
    char *text = nullptr;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    // A missing string gives a text that no check expects, so the test fails with a readable value
    // and does not use a null pointer.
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
