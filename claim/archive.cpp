// SPDX-License-Identifier: MIT
// The claim pack's archive, a zip through libzip: each file read from
// where it is when the archive is closed, which libzip writes under a
// name of its own beside the archive and renames into place.
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "claim/pack.h"

namespace dk::claim {

bool writeZip(const std::string& path, const std::vector<Entry>& entries, std::string& error,
              const std::function<bool()>& stop) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = std::string("cannot begin the archive: ") + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    if (stop)
        zip_register_cancel_callback_with_state(
            z, [](zip_t*, void* f) { return (*static_cast<const std::function<bool()>*>(f))() ? 1 : 0; }, nullptr,
            const_cast<std::function<bool()>*>(&stop));
    for (const Entry& entry : entries) {
        zip_source_t* src = zip_source_file(z, entry.path.c_str(), 0, -1);
        zip_int64_t at = src ? zip_file_add(z, entry.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            if (src) zip_source_free(src);
            error = "cannot add " + entry.name + " to the archive: " + zip_strerror(z);
            errno = EIO;
            zip_discard(z);
            return false;
        }
        if (!entry.compress) zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        error = std::string("cannot write the archive: ") + zip_strerror(z);
        const int e = zip_error_code_system(zip_get_error(z));
        errno = e > 0 ? e : EIO;
        zip_discard(z);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

}  // namespace dk::claim
