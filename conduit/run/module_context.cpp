// The start-up state of the conduit library (use count, own module, language resource library)
// and the resource module that the exports make current.
#include "conduit/run/module_context.h"

#include "api/palm_cmn.h"

namespace {

int32_t useCount = 0;
ModuleHandle ownModule = nullptr;
ModuleHandle languageModule = nullptr;
ModuleHandle resourceModule = nullptr;

} // namespace

void StartUpModule(ModuleHandle own) {
  if (useCount == 0) {
    ownModule = own;
    uint32_t notRead = 0;
    languageModule = PalmLoadResourceLibrary(kLanguageLibraryName, ownModule, &notRead);
  }
  ++useCount;
}

void ShutDownModule() {
  --useCount;
  if (useCount > 0)
    return;
  // A language library that never loaded has nothing to release.
  if (languageModule != nullptr && languageModule != ownModule)
    PalmFreeResourceLibrary(languageModule, ownModule);
  languageModule = ownModule;
}

int32_t ModuleUseCount() {
  return useCount;
}

ModuleHandle OwnModule() {
  return ownModule;
}

ModuleHandle LanguageModule() {
  return languageModule;
}

ModuleHandle ResourceModule() {
  return resourceModule;
}

ModuleContext::ModuleContext() : callers_(resourceModule) {
  resourceModule = ownModule;
}

ModuleContext::~ModuleContext() {
  resourceModule = callers_;
}
