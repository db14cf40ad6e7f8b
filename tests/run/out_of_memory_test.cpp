// Memory that runs out anywhere in a run ends it through the usual failure path: never a
// crash, and the next HotSync with memory enough loses nothing of either side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "conduit/run/open_conduit.h"
#include "palm/sync_manager_control.h"
#include "tests/run/hotsync_rig.h"

namespace {

// The allocation that fails: 0 for none. Counted only while armed.
long failAt = 0;
long allocations = 0;
bool armed = false;

void *Allocate(std::size_t size) {
  if (armed && ++allocations == failAt)
    return nullptr;
  return std::malloc(size ? size : 1);
}

} // namespace

void *operator new(std::size_t size) {
  if (void *p = Allocate(size))
    return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  return ::operator new(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return Allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return Allocate(size);
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}

namespace {

// Runs OpenConduit with the k-th allocation failing (0: none); the number of allocations made.
long SyncFailingAt(HotSyncRig &rig, long k, int32_t &result) {
  palm::ResetSyncManager();
  palm::ResetHotSyncLog();
  palm::AttachHandheld(&rig.handheld());
  rig.properties.syncType = kSyncTypeSynchronize;
  int caller = 0;
  failAt = k;
  allocations = 0;
  armed = true;
  result = OpenConduit(&caller, rig.properties);
  armed = false;
  rig.log = palm::HotSyncLogEntries();
  palm::CloseOpenDatabases();
  palm::AttachHandheld(nullptr);
  return allocations;
}

TEST(OutOfMemory, AnywhereInARunEndsItCleanly) {
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders[0].shortcuts.push_back({"Reuters", "http://reuters.example/"});
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories[1].records.push_back({2, "Mail", "http://mail.example/"});
  FolderLiteral expectedFavorites = favorites;
  expectedFavorites.shortcuts.push_back({"Mail", "http://mail.example/"});
  HandheldLiteral expectedHandheld = handheld;
  expectedHandheld.categories[0].records.push_back({0, "Reuters", "http://reuters.example/"});

  long total = 0;
  {
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(favorites, handheld);
    int32_t result = 0;
    total = SyncFailingAt(rig, 0, result);
    ASSERT_EQ(result, 0);
  }
  ASSERT_GT(total, 10);
  for (long k = 1; k <= total; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(favorites, handheld);
    int32_t result = 0;
    SyncFailingAt(rig, k, result);
    // The stand-in shares the allocator natively, so the failing allocation may be its own:
    // whether a database stays open then is the stand-in's business, not looked at here.
    if (result == 0) {
      EXPECT_EQ(rig.log.back(), Entry("Web Tray", kActivityEnd));
    } else if (!rig.log.empty()) { // else the stand-in refused the registration
      EXPECT_EQ(rig.log.back().activity, kActivityWarning);
    }
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(expectedFavorites));
    EXPECT_TRUE(HandheldMatches(expectedHandheld, rig.Handheld()));
  }
}

} // namespace
