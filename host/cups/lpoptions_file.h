// The user's lpoptions file on disk: read without waiting on what is no
// regular file, changed only under a lock that the user's print dialogs
// share, and replaced whole. libcups itself takes no lock, so only our
// dialogs are serialised; lpoptions or another program writing the file at
// the same moment is not.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/names.h"

namespace ZR_NS::host {

// Beside the user's lpoptions: the lock file, and the temporary file of a
// replacement (lpoptions.tmp-XXXXXX).
inline constexpr const char* kLpoptionsLockSuffix = ".lock";
inline constexpr const char* kLpoptionsTemporarySuffix = ".tmp-XXXXXX";
// How long a save waits for another dialog's save, which takes
// milliseconds; the bound keeps a stuck process from freezing the dialog.
inline constexpr std::chrono::milliseconds kLpoptionsLockWait{5000};
// A temporary file this old is no replacement under way.
inline constexpr std::chrono::seconds kLpoptionsStaleAge{60};

// Changes the user's lpoptions at path under the lock: `change` gets the
// file's bytes (nothing when there is none) and answers the new bytes, or
// false with a message to give up. The new file is written beside the old
// one (the target of a link, which stays), flushed, and renamed over it;
// the folder (~/.cups, made when missing) is flushed too. Only ENOENT
// means no file. False with a message naming the reason when anything
// fails: the file is then byte for byte as it was (the message ends so),
// unless only the last flush of the folder failed (the message then says
// that the new file is in place). A file this user may not write is left
// alone, as lpoptions leaves it. Temporaries of killed saves are removed
// first.
bool changeLpoptionsFile(
    const std::string& path,
    const std::function<bool(const std::optional<std::string>& old, std::string* updated,
                             std::string* error)>& change,
    std::string* error);

// Removes what a save of ours that died midway left beside the user's
// lpoptions: this user's regular files named as its temporaries, each
// checked through its descriptor; all of them when the lock is free (no
// save is under way), else those older than kLpoptionsStaleAge.
void removeStaleLpoptionsTemporaries(const std::string& path);

}  // namespace ZR_NS::host
