/*
 * Resolves the path of one ini file and moves it in and out of the script store. Load and save
 * both take the folder from the same helper, so they agree on the place, and nothing is cached
 * between calls. A load gives a store handle that belongs to the caller, who passes it back to
 * write the file.
 */
#include "config/user_settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "config/script.h"
#include "services/atomic_file.h"
#include "services/file.h"

namespace {

std::string userSettingsFolder()
{
    return FileUserFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace

std::string userSettingsPath()
{
    const std::string folder = userSettingsFolder();
    return folder.empty() ? "" : folder + "/kafedit.ini";
}

int32_t userSettingsLoad(std::string* error)
{
    // Cleared first, so that -1 with an empty text can only mean that there is no file.
    error->clear();
    const std::string path = userSettingsPath();
    struct stat st;
    // SCRIPT_Load turns a missing file into an empty store, so absence has to be found here,
    // before the call.
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return -1;
    return SCRIPT_Load(path.c_str(), error);
}

bool userSettingsSave(int32_t handle, std::string* error)
{
    const std::string folder = userSettingsFolder();
    if (folder.empty()) {
        *error = "no folder for the user's settings (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    if (!FileMakeFolder(folder, error))
        return false;
    // The store ends its lines as the setup file does (CR LF); this file is
    // the user's own and takes the system's line feeds.
    std::string text;
    for (char c : SCRIPT_Text(handle))
        if (c != '\r')
            text += c;
    const std::string path = folder + "/kafedit.ini";
    if (atomicWriteFile(path.c_str(), text.data(), text.size(), nullptr) != AtomicWriteResult::Saved) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
