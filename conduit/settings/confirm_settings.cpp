// OK of the settings window, the same in every view: write the choices, tell what failed.
#include "conduit/settings/settings_views.h"

void ConfirmSettings(SettingsDialog &dialog, const SlotStates &ticked) {
  std::vector<std::string> unsaved = dialog.confirm(ticked);
  if (!unsaved.empty())
    ShowConduitWarning(DescribeUnsavedFolders(unsaved).c_str());
}
