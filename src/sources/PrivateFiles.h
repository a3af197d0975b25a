#pragma once
// Files the program writes for itself (temporary pictures for other tools to read) in a folder
// only the user can write: in a shared folder such as /tmp another user could plant a symbolic
// link under a fixed name, or simply collide with it.
#include <cstdio>
#include <functional>
#include <string>

// Whether `folder` is a folder (not a symbolic link to one) owned by the user running the
// program that no one else may write to.
bool IsPrivateFolder(const std::string& folder);

// The user's own folder for such files: "starlume" in $XDG_RUNTIME_DIR when that is set and
// private, otherwise in $XDG_CACHE_HOME (or ~/.cache). Created with mode 0700 when missing; a
// folder of that name that is not private is tightened to 0700 when the user owns it and
// refused otherwise. Empty, with the reason in `error`, when there is none.
std::string UserPrivateFolder(std::string* error = nullptr);

// Writes `folder`/`name` through a temporary ".<name>.tmp" plus six random characters in the
// same folder, created exclusively (never through an existing name or link) with mode 0600:
// `write` fills it, the data are flushed to the disk, and the temporary is renamed over the
// name (a symbolic link of that name is replaced, never followed). Stale temporaries of the
// name are removed first (RemoveStaleTemporaries). False, with the reason in
// `error`, when any step fails; the temporary is then removed.
bool WriteThroughPrivateTemporary(const std::string& folder, const std::string& name,
                                  const std::function<bool(std::FILE*)>& write,
                                  std::string* error = nullptr);
