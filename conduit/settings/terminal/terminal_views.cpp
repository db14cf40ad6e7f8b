// The terminal views of the settings for the native build: the settings window with its ten
// rows and scroll position (the list's keys as SettingsDialog::focusAfter takes them), the
// HotSync action window and the message box. Without a terminal every window ends as if
// cancelled.
#include <cstdio>
#include <optional>
#include <string>

#include "conduit/settings/settings_views.h"
#include "conduit/settings/terminal/terminal.h"
#include "platform/terminal_text.h"

namespace {

// Indexed by ActionChoice, so the order must stay that of the enum.
constexpr const char *kActionTexts[kActionChoiceCount] = {
    "Synchronize the files", "Desktop overwrites handheld", "Handheld overwrites desktop",
    "Do nothing"};
// The make-default row follows the choices: they take rows 0 to 3, this one row 4.
constexpr int kMakeDefaultRow = kActionChoiceCount;

std::string Marker(bool atCursor) {
  return atCursor ? " > " : "   ";
}

// Draws from the window's working copies of choice and flag; from dialog it takes only the conduit
// name, as the rest there is still the old state until Enter.
std::string ActionFrame(const HotSyncActionDialog &dialog, int cursor, bool makeDefault,
                        int32_t choice) {
  std::string frame = "Change HotSync Action\n" + dialog.conduitName + "\n\n";
  for (int32_t row = 0; row < kActionChoiceCount; ++row)
    frame += Marker(cursor == row) + (choice == row ? "(*) " : "( ) ") + kActionTexts[row] + "\n";
  frame += Marker(cursor == kMakeDefaultRow) + (makeDefault ? "[x]" : "[ ]") + " Set as default\n";
  frame += "\nUp/Down move  Space choose  Enter OK  Esc Cancel\n";
  return frame;
}

// Runs on a terminal the caller has already opened, so that the settings window can show it on its
// own screen and repaint itself afterwards. The edits stay in local copies, and only Enter writes
// them to dialog.
bool RunActionWindow(Terminal &terminal, HotSyncActionDialog &dialog) {
  // An index outside 0 to 3 falls back to the first choice, which keeps the cursor on an existing
  // row.
  int32_t choice = dialog.choice >= 0 && dialog.choice < kActionChoiceCount ? dialog.choice : 0;
  bool makeDefault = dialog.makeDefault;
  int cursor = choice;
  for (;;) {
    terminal.draw(ActionFrame(dialog, cursor, makeDefault, choice));
    switch (terminal.readKey()) {
    case kKeyUp:
      cursor = cursor > 0 ? cursor - 1 : 0;
      break;
    case kKeyDown:
      cursor = cursor < kMakeDefaultRow ? cursor + 1 : kMakeDefaultRow;
      break;
    case kKeySpace:
      // Moving the cursor alone chooses nothing; Space on rows 0 to 3 makes the row number the
      // choice.
      if (cursor == kMakeDefaultRow)
        makeDefault = !makeDefault;
      else
        choice = cursor;
      break;
    case kKeyEnter:
      dialog.choice = choice;
      dialog.makeDefault = makeDefault;
      return true;
    case kKeyEscape:
      // dialog has not been touched up to here, which is what makes Cancel leave it as it was.
      return false;
    default:
      break;
    }
  }
}

// The settings window's controls: the ten boxes and the cursor among them. The scroll position
// is the dialog's window offset.
struct SettingsControls {
  SlotStates ticked{};
  size_t cursor = 0;
};

// Fills the ticks from the folders at the current window offset, so it must run after each change
// of that offset. Slots beyond shownSlots() keep their value.
void LoadWindow(const SettingsDialog &dialog, SettingsControls &controls) {
  for (size_t slot = 0; slot < dialog.shownSlots(); ++slot) {
    const FolderChoice *folder = dialog.folderInSlot(slot);
    controls.ticked[slot] = folder != nullptr && folder->synchronize != 0;
  }
}

std::string SettingsFrame(const SettingsDialog &dialog, const SettingsControls &controls) {
  std::string frame = "Web Tray Settings\nChoose the favorites folders to be synchronized\n\n";
  for (size_t slot = 0; slot < dialog.shownSlots(); ++slot) {
    const FolderChoice *folder = dialog.folderInSlot(slot);
    frame += Marker(controls.cursor == slot) + (controls.ticked[slot] ? "[x] " : "[ ] ") +
             (folder ? TerminalText(folder->name) : std::string()) + "\n";
  }
  if (dialog.shownSlots() == 0)
    frame += std::string("   ") + kNoFoldersText + "\n";
  frame += "\n";
  if (dialog.hasScrollBar()) {
    int32_t pos = dialog.windowOffset();
    char line[96];
    std::snprintf(line, sizeof line, "Folders %d-%d of %zu, scroll position %d of %d\n", pos + 1,
                  pos + static_cast<int>(kFolderSlots), dialog.folders().size(),
                  static_cast<int>(pos), static_cast<int>(dialog.scrollLimit()));
    frame += line;
  }
  frame += "Up/Down move  PgUp/PgDn page  Home/End top/bottom  Space tick\n"
           "s Sync Settings  Enter OK  Esc Cancel\n";
  return frame;
}

// A list key, as the Win32 view takes it: the window saved, moved and loaded again, and the
// cursor on the box of the folder it moved to.
void MoveCursor(SettingsDialog &dialog, SettingsControls &controls, ListKey key) {
  ListFocus next = dialog.focusAfter(key, controls.cursor);
  dialog.moveWindow(controls.ticked, next.offset);
  LoadWindow(dialog, controls);
  controls.cursor = next.slot;
}

// The list key of a terminal key, if it is one.
std::optional<ListKey> ListKeyOf(TerminalKey key) {
  switch (key) {
  case kKeyUp:
    return ListKey::Up;
  case kKeyDown:
    return ListKey::Down;
  case kKeyPageUp:
    return ListKey::PageUp;
  case kKeyPageDown:
    return ListKey::PageDown;
  case kKeyHome:
    return ListKey::Home;
  case kKeyEnd:
    return ListKey::End;
  default:
    return std::nullopt;
  }
}

// Says on stderr that a window cannot be shown; it then ends as if cancelled.
bool SayThereIsNoTerminal(const char *window) {
  std::fprintf(stderr, "%s: no terminal to show the %s on\n", kConduitErrorCaption, window);
  return false;
}

} // namespace

bool RunHotSyncActionDialog(HotSyncActionDialog &dialog) {
  Terminal terminal;
  if (!terminal.isOpen())
    return SayThereIsNoTerminal("HotSync action");
  return RunActionWindow(terminal, dialog);
}

bool RunSettingsDialog(SettingsDialog &dialog) {
  Terminal terminal;
  if (!terminal.isOpen())
    return SayThereIsNoTerminal("settings");
  SettingsControls controls;
  LoadWindow(dialog, controls);
  for (;;) {
    terminal.draw(SettingsFrame(dialog, controls));
    TerminalKey key = terminal.readKey();
    if (std::optional<ListKey> listKey = ListKeyOf(key)) {
      MoveCursor(dialog, controls, *listKey);
      continue;
    }
    switch (key) {
    case kKeySpace:
      if (controls.cursor < dialog.shownSlots())
        controls.ticked[controls.cursor] = !controls.ticked[controls.cursor];
      break;
    case kKeyCharacter:
      if (terminal.character() == 's' || terminal.character() == 'S')
        RunActionWindow(terminal, dialog.actionDialog());
      break;
    case kKeyEnter:
      ConfirmSettings(dialog, controls.ticked);
      return true;
    case kKeyEscape:
      return false;
    default:
      break;
    }
  }
}

// When a settings window still holds its own Terminal, this second one saves and puts back the raw
// modes it found, and the outer one later restores the original modes.
void ShowConduitWarning(const char *text) {
  Terminal terminal;
  if (!terminal.isOpen()) {
    std::fprintf(stderr, "%s: %s\n", kConduitErrorCaption, text);
    return;
  }
  terminal.draw(std::string(kConduitErrorCaption) + "\n\n! " + text + "\n\n[ OK ]  (Enter)\n");
  // Other keys are ignored. The loop also ends when the terminal is lost, since readKey then
  // reports Escape.
  for (TerminalKey key = kKeyNone; key != kKeyEnter && key != kKeyEscape && key != kKeySpace;)
    key = terminal.readKey();
}
