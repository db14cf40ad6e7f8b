// The table of the Conduit Manager operations: on Windows from the library loaded at run time by
// the ordinals of api/CONDMGR.def, natively the stand-in's functions.
#include "installer/conduit_manager_calls.h"

#include "platform/module.h"

#if defined(_WIN32)

namespace {

// Takes the operation exported by ordinal into call; false when the library has none.
template <typename Call> bool TakeOrdinal(void *library, int ordinal, Call &call) {
  call = reinterpret_cast<Call>(LibraryEntryAt(library, ordinal));
  return call != nullptr;
}

bool TakeOperations(void *library, ConduitManagerCalls &calls) {
  return TakeOrdinal(library, 4, calls.countConduits) &&
         TakeOrdinal(library, 10, calls.getConduitCreator) &&
         TakeOrdinal(library, 40, calls.setConduitPriority) &&
         TakeOrdinal(library, 46, calls.setConduitLibrary) &&
         TakeOrdinal(library, 48, calls.setConduitName) &&
         TakeOrdinal(library, 50, calls.setConduitRemoteDb) &&
         TakeOrdinal(library, 54, calls.setConduitFolder) &&
         TakeOrdinal(library, 56, calls.setConduitTitle) &&
         TakeOrdinal(library, 63, calls.setConduitLocalFile) &&
         TakeOrdinal(library, 65, calls.removeCreator) &&
         TakeOrdinal(library, 67, calls.registerCreator) &&
         TakeOrdinal(library, 90, calls.getHotSyncProgramPath);
}

const ConduitManagerCalls *LoadOnce() {
  static ConduitManagerCalls calls;
  void *library = LoadLibraryFromSearchPath("CONDMGR.dll", nullptr);
  if (library == nullptr)
    return nullptr;
  if (!TakeOperations(library, calls)) {
    ReleaseLibrary(library);
    return nullptr;
  }
  return &calls;
}

} // namespace

const ConduitManagerCalls *LoadConduitManager() {
  static const ConduitManagerCalls *const loaded = LoadOnce();
  return loaded;
}

#else

const ConduitManagerCalls *LoadConduitManager() {
  static const ConduitManagerCalls linked = {
      CountConduits,       GetConduitCreator,  SetConduitPriority, SetConduitLibrary,
      SetConduitName,      SetConduitRemoteDb, SetConduitFolder,   SetConduitTitle,
      SetConduitLocalFile, RemoveCreator,      RegisterCreator,    GetHotSyncProgramPath};
  return &linked;
}

#endif
