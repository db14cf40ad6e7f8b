// Redirecting the Favorites lookup on Windows: the current user's registry values that the
// shell itself reads, put back as they were afterwards.
#include "platform/favorites_redirection.h"

#include <windows.h>

namespace {

// Points the current user's Favorites value at another folder for as long as a
// FavoritesRedirection object lives. Both registry keys are saved before either is written, and
// the destructor restores both. Call redirect once per object: a second call would save the
// redirected values as the originals.
constexpr const char *kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const char *kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char *kValueName = "Favorites";

// An open registry key, closed when it goes.
struct Key {
  HKEY handle = nullptr;
  ~Key() {
    if (handle)
      RegCloseKey(handle);
  }
};

// Keeps the type and the raw bytes, so that a REG_EXPAND_SZ value goes back with its variables
// unexpanded. When the value is absent, saved.present is left as it was; Restore deletes the value
// if that is false.
template <typename Saved> bool Save(const char *subkey, Saved &saved) {
  Key key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                      &key.handle, nullptr) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.handle, kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return true; // nothing to put back
  saved.bytes.resize(size);
  if (RegQueryValueExA(key.handle, kValueName, nullptr, &type,
                       reinterpret_cast<BYTE *>(saved.bytes.data()), &size) != ERROR_SUCCESS)
    return false;
  // The second query sets size to the bytes it really copied, which can be fewer than were first
  // reported.
  saved.bytes.resize(size);
  saved.type = type;
  saved.present = true;
  return true;
}

bool Write(const char *subkey, DWORD type, const std::string &bytes) {
  Key key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_WRITE, nullptr, &key.handle,
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.handle, kValueName, 0, type,
                        reinterpret_cast<const BYTE *>(bytes.data()),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

template <typename Saved> void Restore(const char *subkey, const Saved &saved) {
  if (saved.present) {
    Write(subkey, saved.type, saved.bytes);
    return;
  }
  Key key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey, 0, KEY_WRITE, &key.handle) == ERROR_SUCCESS)
    RegDeleteValueA(key.handle, kValueName);
}

} // namespace

bool FavoritesRedirection::redirect(const std::string &folder) {
  if (!Save(kUserShellFolders, user_) || !Save(kShellFolders, shell_))
    return false;
  // Set before the writes, so that the destructor also undoes a redirect that failed halfway.
  redirected_ = true;
  // A REG_SZ is stored with its terminating null, which bytes.size() must count: "C:\Fav" is
  // written as 7 bytes.
  std::string value = folder + '\0';
  return Write(kUserShellFolders, REG_SZ, value) && Write(kShellFolders, REG_SZ, value);
}

FavoritesRedirection::~FavoritesRedirection() {
  if (!redirected_)
    return;
  Restore(kUserShellFolders, user_);
  Restore(kShellFolders, shell_);
}
