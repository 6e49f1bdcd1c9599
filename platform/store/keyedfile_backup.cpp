// SPDX-License-Identifier: MIT
// COPY: a consistent copy of an open file through SQLite's online backup.
#include <sys/stat.h>

#include "keyedfile_impl.h"

namespace dk {

void KeyedFile::COPY(const std::string& path, const std::function<void(long, long)>& progress) {
    if (!impl_->open) return setError(err::FileNotOpen);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return setError(err::FileExists);
    if (impl_->attempt([&] {
            impl_->db.backupTo(path, "WAL", progress);
            return true;
        }))
        clearError();
}

}  // namespace dk
