// The crash-point and fault-point loops: a HotSync of a realistic collection (200 bookmarks in
// seven categories and "unfiled", changed on both sides since the last HotSync: adds, deletes,
// edits of a name, a URL and a text, a category renamed, one deleted and one new on each side,
// a folder excluded from synchronisation) in each mode, with a fault at its k-th operation for
// every k: the k-th file operation (of the Favorites side, the conduit's own files and the
// store, counted in one switch in the order in which they happen) or Sync Manager call, or a
// one-off failure of the k-th read of a file or listing.
// Then a normal HotSync and one more. After them every bookmark that the faulted run's own result
// keeps is on both sides with its texts 3 to 5, no .pdb file is damaged, the list names every
// database there, nothing is there that neither side held, the excluded folder keeps what it
// held, and the last HotSync changes nothing. A run that left a whole snapshot (a synchronise
// run always does: the last one stays until the new one is whole) makes no bookmark twice, and
// after a synchronise run nothing that a side deleted comes back but a shortcut the run said it
// could not delete; after an overwrite run, which leaves none, the first HotSync's merge may.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class Fault {
  Stop,        // the host ends there (natively), in place of the k-th file operation
  Fail,        // that operation fails: a file operation with ENOSPC, or a Sync Manager call
               // answering the store's error
  FailRefused, // a file operation fails with EACCES
  FailOnward,  // every file operation from there on fails: the disk stays full
};

// Runs every point of `faults` in each mode and layer, printing each point that did not hold
// (the operation, what was lost) and how many held. knownFailures names the points that do not
// hold now, by loop ("MODE: LAYER FAULT", as printed) as runs of k ("3 7-9 20-26/2"); each
// loop's failing points must be exactly those, so that the test fails when a new point fails
// and when a known one holds. By default each loop runs an even spread of its ks (about 40
// natively, 15 under the sanitizers, 12 under wine, failures only there); WEBTRAY_POINTS=all
// runs every k (scripts/every-point.sh). The ks a loop skips are left out of the comparison.
void RunPoints(const std::vector<Fault> &faults,
               const std::map<std::string, std::string> &knownFailures);
