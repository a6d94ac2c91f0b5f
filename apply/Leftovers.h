// What earlier runs left behind, whoever killed them where, and the marker
// that tells the next run that a run stopped between installing files and
// rebuilding the spacecraft list. Every function here is called with the
// update lock held (UPDATE_DERAVE7DATA), so no other run is downloading or
// installing meanwhile.
#pragma once

#include <vector>

#include "devidu/catalogue/UpdateObject.h"

namespace devidu {

// A partial download untouched for this long is given up.
inline constexpr int kPartialDownloadDays = 7;

// Clears, at the start of an update run:
//  - in the temporary folder, download folders and files of ours that no
//    live process holds (their makers keep a lock on them while in use);
//  - in the data folders, hidden copies of an atomic replacement that a
//    kill left between naming and renaming, partial downloads without a
//    resume record or untouched for kPartialDownloadDays, and records
//    without their partial file;
//  - beside both settings files, hidden copies of their replacement (under
//    each file's own lock, so a writer at work keeps its copy);
// and, when a run left the marker, rebuilds the spacecraft list and removes
// the marker.
void ClearLeftovers();

// Removes the partial downloads (and records) of `entries` whose record
// names another DATE or SIZE than the catalogue now does.
void ForgetOutdatedPartials(const std::vector<CUpdateObject>& entries);

// The marker: made (flushed) before the install pass, removed once the
// spacecraft list has been rebuilt.
void MarkInstallUnfinished();
void MarkInstallFinished();
std::string InstallUnfinishedMarker();

}  // namespace devidu
