# The configuration exports, the settings window's state, and the views of this build: Win32
# dialogs on Windows, terminal windows natively.
list(APPEND conduit_sources
  settings/config_exports.cpp
  settings/confirm_settings.cpp
  settings/settings_dialog.cpp
  settings/sync_action.cpp)
if(WIN32)
  list(APPEND conduit_sources settings/win32/settings_views.cpp)
else()
  list(APPEND conduit_sources settings/terminal/terminal.cpp settings/terminal/terminal_views.cpp)
endif()
