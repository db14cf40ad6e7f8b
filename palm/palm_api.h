// Marks what the core library of the stand-in desktop (palmcore) exports to its users: the
// SYNC20 and HSLOG20 shims, the host program and the tests all share its one instance.
#pragma once

#if defined(_WIN32)
#if defined(PALMCORE_BUILD)
#define PALM_API __declspec(dllexport)
#else
#define PALM_API __declspec(dllimport)
#endif
#else
#define PALM_API __attribute__((visibility("default")))
#endif
