// "Web Tray Conduit Installer.exe" under wine on a virtual display, used as a person uses it:
// its dialog and about box read and driven, where they open, every message box's text, icon and
// buttons checked, then what the stand-in Conduit Manager keeps, HotSync Manager's folder, and
// the HotSyncs that follow; where it finds the Conduit Manager. Also its compiled resources
// against their tables, and its manifest.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "installer/installer_resources.h"
#include "tests/installer/installer_rig.h"
#include "tests/settings/dialog_template.h"
#include "tests/settings/window_driver.h"
#include "tests/support/file_util.h"

namespace {

constexpr const char *kCaption = "Web Tray Conduit Installer";
constexpr const char *kAboutCaption = "About Web Tray Conduit Installer";
// The ids of a message box's text and, in wine's message box, of its icon.
constexpr int kMessageBoxText = 0xFFFF;
constexpr int kWineMessageBoxIcon = 0x0440;
constexpr const char *kNotUninstalled = "Web Tray Conduit was NOT successfuly uninstalled";

// What a message box shows.
struct Box {
  std::string text;
  std::string icon; // "error", "information", "warning", "question", "none"
  bool cancel = false;

  bool operator==(const Box &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Box &box) {
  return out << "\"" << box.text << "\" " << box.icon << (box.cancel ? " OK+Cancel" : " OK");
}

// The pixels of the screen at x, y when icon is null; else those of icon drawn on a background
// colour, as a static icon control draws it.
std::vector<COLORREF> IconPixels(HDC source, int x, int y, int size, HICON icon,
                                 COLORREF background) {
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (icon == nullptr) {
    BitBlt(memory, 0, 0, size, size, source, x, y, SRCCOPY);
  } else {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, size, size};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIcon(memory, 0, 0, icon);
  }
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

// The kind of icon that a message box shows: its icon control's pixels held against the
// system's icons drawn here (icon handles are the box's process's own).
std::string IconKind(HWND box) {
  HWND control = GetDlgItem(box, kWineMessageBoxIcon);
  if (control == nullptr || !IsWindowVisible(control))
    return "none";
  int size = GetSystemMetrics(SM_CXICON);
  const std::pair<const char *, LPCSTR> kinds[] = {{"error", IDI_HAND},
                                                   {"information", IDI_ASTERISK},
                                                   {"warning", IDI_EXCLAMATION},
                                                   {"question", IDI_QUESTION}};
  RECT at;
  GetWindowRect(control, &at);
  // The box may not have drawn its icon yet. The screen holds what the other process drew.
  // A box without an icon keeps the control but draws none of the system's icons there.
  HDC screen = GetDC(nullptr);
  std::string kind = "none";
  for (int tries = 0; tries < 50 && kind == "none"; ++tries, Sleep(20)) {
    std::vector<COLORREF> shown = IconPixels(screen, at.left, at.top, size, nullptr, 0);
    for (const auto &[name, id] : kinds) {
      if (IconPixels(screen, 0, 0, size, LoadIconA(nullptr, id), shown[0]) == shown)
        kind = name;
    }
  }
  ReleaseDC(nullptr, screen);
  return kind;
}

Box ReadBox(HWND box) {
  Box read;
  read.text = ControlText(box, kMessageBoxText);
  read.icon = IconKind(box);
  read.cancel = IsControlVisible(box, IDCANCEL);
  return read;
}

// The texts of window's controls in their order.
std::vector<std::string> ChildTexts(HWND window) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    texts.push_back(text);
  }
  return texts;
}

// A message box of the installer, not its dialog (whose static text has the same id).
bool IsMessageBox(HWND window) {
  return GetDlgItem(window, IDC_ACTION_INSTALL) == nullptr &&
         GetDlgItem(window, kMessageBoxText) != nullptr;
}

class InstallerWindowTest : public ::testing::Test {
protected:
  // A failed test may leave the installer's windows open: closed here, so that the next test
  // meets only its own.
  void TearDown() override {
    for (int tries = 0; tries < 50 && run && !run->finished(); ++tries) {
      if (HWND left = FindWindowA("#32770", kCaption))
        PostMessageA(left, WM_CLOSE, 0, 0);
      run->result(200);
    }
  }
  // Starts the installer; the test then drives its windows.
  void Start() {
    run = std::make_unique<DialogThread>([this] { return rig.runInstaller().exitCode; });
  }
  // The installer's next window: its dialog or a message box, both captioned kCaption.
  HWND NextWindow() {
    HWND window = WaitForDialog(kCaption);
    EXPECT_NE(window, nullptr) << "no window";
    return window;
  }
  // The installer's dialog, which must be its next window.
  HWND Dialog() {
    HWND window = NextWindow();
    if (window != nullptr && IsMessageBox(window)) {
      ADD_FAILURE() << "a message box came first: " << ReadBox(window);
      return nullptr;
    }
    return window;
  }
  // Reads the next window, a message box, and presses its OK (or Cancel).
  Box Acknowledge(int button = IDOK) {
    HWND box = NextWindow();
    if (box == nullptr || !IsMessageBox(box))
      return {"(no message box)", "", false};
    Box read = ReadBox(box);
    PressButton(box, button);
    EXPECT_TRUE(WaitUntilClosed(box));
    return read;
  }
  // Chooses action (the radio button's id) and presses OK.
  void Choose(HWND dialog, int action) {
    ClickBox(dialog, action);
    PressButton(dialog, IDOK);
    EXPECT_TRUE(WaitUntilClosed(dialog));
  }
  // Waits for the installer to end; its exit code.
  int Ended() {
    int code = run->result(30000);
    EXPECT_TRUE(run->finished());
    EXPECT_EQ(FindWindowA("#32770", kCaption), nullptr) << "a window is left";
    return code;
  }
  void Install() {
    Start();
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, IDC_ACTION_INSTALL);
    EXPECT_EQ(Acknowledge().text,
              "Web Tray Conduit was successfuly installed\nPlease (re)start HotSync Manager");
    EXPECT_EQ(Ended(), 0);
  }

  InstallerRig rig;
  std::unique_ptr<DialogThread> run;
};

TEST_F(InstallerWindowTest, InstallsThroughTheDialogThenHotSyncsThenUninstalls) {
  std::string handheld = rig.handheld(), favorites = rig.favorites();
  ASSERT_TRUE(rig.prepareHotSync());

  Start();
  HWND dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsChecked(dialog, IDC_ACTION_INSTALL));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ACTION_UNINSTALL)));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
  EXPECT_LE(OffCentre(dialog, WorkArea(dialog)), 1) << "no owner: the screen's middle";
  Choose(dialog, IDC_ACTION_INSTALL);
  EXPECT_EQ(Acknowledge(),
            (Box{"Web Tray Conduit was successfuly installed\nPlease (re)start HotSync Manager",
                 "information", false}));
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(ReadWholeFile(rig.installedLibrary()), ReadWholeFile(rig.packagedLibrary()));
  EXPECT_NE(rig.registrations().find("conduit WTRY\ntype 0\npriority 4\nlibrary Web Tray.dll\n"
                                     "name Web Tray\nremote-db WebTrayDBMain\nfolder Web Tray\n"
                                     "title Web Tray favorites synchronizer\n"
                                     "local-file WebTray.txt\n"),
            std::string::npos)
      << rig.registrations();

  ProgramResult sync =
      rig.hotsync({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Ann"});
  EXPECT_EQ(sync.exitCode, 0) << sync.out << sync.err;
  EXPECT_NE(sync.out.find("\nWTRY Web Tray: synchronize\n"), std::string::npos) << sync.out;
  EXPECT_TRUE(FileExists(favorites + "\\News\\Debian.url"));

  Start();
  dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_ACTION_UNINSTALL)));
  Choose(dialog, IDC_ACTION_UNINSTALL);
  EXPECT_EQ(Acknowledge(), (Box{"Web Tray Conduit was successfuly uninstalled", "information"}));
  EXPECT_EQ(Ended(), 0);
  EXPECT_FALSE(FileExists(rig.installedLibrary()));
  EXPECT_EQ(rig.hotsync({"conduits", "list"}).out, "no conduits registered\n");
}

TEST_F(InstallerWindowTest, WithoutHotSyncShowsOnlyItsMessage) {
  std::filesystem::remove_all(rig.dataFolder());
  Start();
  EXPECT_EQ(Acknowledge(), (Box{"HotSync software must be installed !", "error"}));
  EXPECT_EQ(Ended(), 1);
  EXPECT_FALSE(FileExists(rig.installedLibrary()));
}

TEST_F(InstallerWindowTest, OffersOnlyInstallWithoutWTRYAndCancelRunsNothing) {
  ASSERT_EQ(rig.hotsync({"conduits", "register", "ABCD", "Other.dll"}).exitCode, 0);
  ASSERT_EQ(rig.hotsync({"conduits", "register", "WTRX", "Other.dll"}).exitCode, 0);
  std::string before = rig.registrations();
  Start();
  HWND dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsChecked(dialog, IDC_ACTION_INSTALL));
  EXPECT_FALSE(IsChecked(dialog, IDC_ACTION_UNINSTALL));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ACTION_UNINSTALL)));

  // The about box, from the system-menu command (wine keeps a menu in its own process, so the
  // command is sent here as the menu sends it).
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0); // low four bits do not count
  HWND about = WaitForDialog(kAboutCaption);
  ASSERT_NE(about, nullptr);
  std::vector<std::string> texts = ChildTexts(about);
  ASSERT_EQ(texts.size(), 5u);
  texts.erase(texts.begin()); // the icon's, which each version of the static control gives its way
  EXPECT_EQ(texts, (std::vector<std::string>{"Web Tray Conduit Installer Version 1.0",
                                             "Registers the Web Tray conduit",
                                             "with HotSync Manager.", "OK"}));
  EXPECT_NE(SendMessageA(GetWindow(about, GW_CHILD), STM_GETICON, 0, 0), 0) << "the icon shows";
  // Owned by the dialog, which waits for it, and in the middle of it.
  EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
  EXPECT_FALSE(IsWindowEnabled(dialog));
  EXPECT_LE(OffCentre(about, WindowRect(dialog)), 1);
  PressButton(about, IDOK);
  EXPECT_TRUE(WaitUntilClosed(about));
  EXPECT_TRUE(IsWindowEnabled(dialog));

  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(rig.registrations(), before);
  EXPECT_FALSE(FileExists(rig.installedLibrary()));
}

TEST_F(InstallerWindowTest, ClosingTheInstallerClosesItsAboutBox) {
  std::string before = rig.registrations();
  Start();
  HWND dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = WaitForDialog(kAboutCaption);
  ASSERT_NE(about, nullptr);
  PostMessageA(dialog, WM_CLOSE, 0, 0); // as the taskbar closes a window
  EXPECT_TRUE(WaitUntilClosed(about));
  EXPECT_EQ(Ended(), 0) << "closed as cancelled";
  EXPECT_EQ(rig.registrations(), before);
}

// The installer loads the Conduit Manager itself: from its own folder, then from the search
// path, never from the working directory; with none it starts all the same and says so.
TEST_F(InstallerWindowTest, WithoutAConduitManagerBesideItOrOnThePathSaysHotSyncIsMissing) {
  rig.takeHotSyncOffSearchPath();
  rig.placeInstallerIn(rig.temp / "elsewhere");
  std::filesystem::copy_file(rig.hotSyncFolder() + "\\CONDMGR.dll",
                             rig.packageFolder() + "\\CONDMGR.dll");
  Start(); // in the package folder, which holds that CONDMGR.dll
  EXPECT_EQ(Acknowledge(), (Box{"HotSync software must be installed !", "error"}));
  EXPECT_EQ(Ended(), 1);
  EXPECT_EQ(rig.registrations(), "");
}

TEST_F(InstallerWindowTest, BesideTheConduitManagerItInstallsWithoutTheSearchPath) {
  rig.takeHotSyncOffSearchPath();
  rig.placeInstallerIn(rig.hotSyncFolder());
  Install();
  EXPECT_EQ(ReadWholeFile(rig.installedLibrary()), ReadWholeFile(rig.packagedLibrary()));
  EXPECT_NE(rig.registrations().find("conduit WTRY\ntype 0\npriority 4\nlibrary Web Tray.dll\n"),
            std::string::npos)
      << rig.registrations();
}

TEST_F(InstallerWindowTest, TellsEachFailedInstallInOneBox) {
  struct Row {
    const char *what;
    const char *failures;
    bool registered;
    bool withLibrary;
    Box box;
    int button;
  };
  const Row rows[] = {
      {.what = "the third setting fails",
       .failures = "48:-1004",
       .registered = false,
       .withLibrary = true,
       .box = {"Unable to install conduit !", "error"},
       .button = IDOK},
      {.what = "the library missing",
       .failures = "",
       .registered = false,
       .withLibrary = false,
       .box = {"Unable to copy Web Tray.dll file !", "error"},
       .button = IDOK},
      {.what = "reinstall cancelled",
       .failures = "",
       .registered = true,
       .withLibrary = true,
       .box = {"Conduit already installed.\nReinstall ?", "none", true},
       .button = IDCANCEL},
  };
  for (const Row &row : rows) {
    InstallerRig fresh;
    ASSERT_TRUE(fresh.startWith(row.registered, row.withLibrary, row.failures)) << row.what;
    run = std::make_unique<DialogThread>([&] { return fresh.runInstaller().exitCode; });
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr) << row.what;
    Choose(dialog, IDC_ACTION_INSTALL);
    EXPECT_EQ(Acknowledge(row.button), row.box) << row.what;
    EXPECT_EQ(Ended(), 1) << row.what;
    EXPECT_FALSE(FileExists(fresh.installedLibrary())) << row.what;
    bool halfWritten = fresh.registrations().find("library Web Tray.dll\nname \nremote-db \n") !=
                       std::string::npos;
    EXPECT_EQ(halfWritten, *row.failures != '\0') << row.what << "\n" << fresh.registrations();
    run.reset();
  }
}

TEST_F(InstallerWindowTest, TellsEachFailedUninstallAndThenTheOutcome) {
  struct Row {
    const char *what;
    const char *failures;
    bool removedMeanwhile; // the registration goes while the dialog is open
    bool installedCopy;
    Box box;
  };
  const Row rows[] = {
      {.what = "not found",
       .failures = "",
       .removedMeanwhile = true,
       .installedCopy = true,
       .box = {"Conduit not found", "information"}},
      {.what = "an unknown result",
       .failures = "65:-1010",
       .removedMeanwhile = false,
       .installedCopy = true,
       .box = {"Error -1010", "information"}},
      {.what = "the copy already gone",
       .failures = "",
       .removedMeanwhile = false,
       .installedCopy = false,
       .box = {"Web Tray.dll file could not be deleted", "none"}},
  };
  for (const Row &row : rows) {
    InstallerRig fresh;
    run = std::make_unique<DialogThread>([&] { return fresh.runInstaller().exitCode; });
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, IDC_ACTION_INSTALL);
    Acknowledge();
    Ended();
    if (!row.installedCopy)
      std::filesystem::remove(fresh.installedLibrary());
    fresh.injectFailures(row.failures);

    run = std::make_unique<DialogThread>([&] { return fresh.runInstaller().exitCode; });
    dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_ACTION_UNINSTALL))) << row.what;
    if (row.removedMeanwhile) {
      ASSERT_EQ(fresh.hotsync({"conduits", "remove", "WTRY"}).exitCode, 0);
    }
    Choose(dialog, IDC_ACTION_UNINSTALL);
    EXPECT_EQ(Acknowledge(), row.box) << row.what;
    EXPECT_EQ(Acknowledge(), (Box{kNotUninstalled, "error"})) << row.what;
    EXPECT_EQ(Ended(), 1) << row.what;
    EXPECT_EQ(FileExists(fresh.installedLibrary()), row.installedCopy) << row.what;
    run.reset();
  }
}

// The resources of the program file, loaded as data.
class InstallerResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override { FreeLibrary(module); }

  std::string program = BinFolder() + "Web Tray Conduit Installer.exe";
  HMODULE module = nullptr;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr int kAboutFirstLineWidth = 130;
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

TEST_F(InstallerResourcesTest, Templates102And100HoldTheirTablesControls) {
  struct Expected {
    int id;
    Control dialog;
    std::vector<Control> controls;
  };
  const Expected templates[] = {
      {IDD_INSTALLER,
       {"dialog", IDD_INSTALLER, kCaption, kDialogStyle | WS_VISIBLE, 0, 0, 185, 64},
       {{"button", IDOK, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 128, 7, 50, 14},
        {"button", IDCANCEL, "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 128, 23, 50, 14},
        {"button", IDC_ACTION_INSTALL, "Install",
         kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 6, 28, 34, 10},
        {"button", IDC_ACTION_UNINSTALL, "Uninstall", kChild | WS_DISABLED | BS_AUTORADIOBUTTON, 6,
         38, 43, 10},
        {"static", -1, "Please select one of the following actions:", kChild | WS_GROUP | SS_LEFT,
         6, 7, 118, 16}}},
      {IDD_ABOUTBOX,
       {"dialog", IDD_ABOUTBOX, kAboutCaption, kDialogStyle, 0, 0, 217, 55},
       {{"static", -1, "#128", kChild | SS_ICON, 11, 17, 0, 0},
        // Mended: 119 units wide, as first drawn, the line loses its "1.0".
        {"static", -1, "Web Tray Conduit Installer Version 1.0", kChild | SS_LEFT | SS_NOPREFIX, 41,
         11, kAboutFirstLineWidth, 8},
        {"static", -1, "Registers the Web Tray conduit", kChild | WS_GROUP | SS_LEFT, 41, 22, 119,
         8},
        {"static", -1, "with HotSync Manager.", kChild | WS_GROUP | SS_LEFT, 41, 34, 119, 8},
        {"button", IDOK, "OK", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 7, 32, 14}}},
  };
  for (const Expected &expected : templates) {
    DialogTemplate read = ReadTemplate(module, expected.id);
    EXPECT_EQ(read.dialog, expected.dialog);
    EXPECT_EQ(read.pointSize, 8);
    EXPECT_EQ(read.font, "MS Sans Serif");
    ASSERT_EQ(read.controls.size(), expected.controls.size()) << expected.id;
    for (size_t i = 0; i < expected.controls.size(); ++i)
      EXPECT_EQ(read.controls[i], expected.controls[i]) << expected.id << " control " << i;
  }
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

TEST_F(InstallerResourcesTest, TheAboutBoxShowsItsWholeFirstLine) {
  HWND about =
      CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_ABOUTBOX), nullptr, QuietDialogProc, 0);
  ASSERT_NE(about, nullptr);
  HWND line = nullptr;
  for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[64] = "";
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text) == "Web Tray Conduit Installer Version 1.0")
      line = child;
  }
  ASSERT_NE(line, nullptr);
  const char *text = "Web Tray Conduit Installer Version 1.0";
  HDC dc = GetDC(line);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(line, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  SelectObject(dc, old);
  ReleaseDC(line, dc);
  RECT client;
  GetClientRect(line, &client);
  RECT thousand = {0, 0, 1000, 0}; // a thousand units, in pixels
  MapDialogRect(about, &thousand);
  EXPECT_LE(extent.cx, client.right) << "the line is " << extent.cx * 1000.0 / thousand.right
                                     << " units wide, its control " << kAboutFirstLineWidth;
  DestroyWindow(about);
}

TEST_F(InstallerResourcesTest, CarriesAManifestThatWindowsFromXpOnRead) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  std::string manifest(static_cast<const char *>(LockResource(LoadResource(module, found))),
                       SizeofResource(module, found));
  const char *const wanted[] = {
      // The common controls of version 6: visual styles.
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      // DPI aware.
      "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
      // Elevated by its own request, in the namespace that XP reads.
      "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v2\">",
      "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>",
      // Vista, 7, 8, 8.1, 10 and 11.
      "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",
      "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
      "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
      "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
      "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
  };
  for (const char *part : wanted)
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(InstallerResourcesTest, CarriesIcon128String101AndTheVersion) {
  EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14)), nullptr)
      << "the icon group 128";
  char text[128] = "";
  ASSERT_GT(LoadStringA(module, IDS_ABOUTBOX, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), "&About Web Tray Conduit Installer...");

  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 1u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 1u);
  const std::pair<const char *, const char *> values[] = {
      {"FileVersion", "1, 0, 0, 1"},
      {"ProductVersion", "1, 0, 0, 1"},
      {"FileDescription", "Web Tray Conduit Installer"},
      {"InternalName", "Web Tray Conduit Installer"},
      {"OriginalFilename", "Web Tray Conduit Installer.EXE"},
      {"ProductName", "Web Tray Conduit Installer Application"},
      {"CompanyName", ""},
  };
  for (const auto &[name, expected] : values) {
    char *value = nullptr;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    std::string found = "(none)";
    if (VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void **>(&value), &length))
      found = length == 0 ? "" : value;
    EXPECT_EQ(found, expected) << name;
  }
}

} // namespace

int main(int argc, char **argv) {
  if (!WineDrawsItsOwnWindows())
    return RunThisProgramAgain();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
