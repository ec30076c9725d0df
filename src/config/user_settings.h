// The settings file that belongs to the user rather than to the game's data
// folder: $XDG_CONFIG_HOME/kafedit/kafedit.ini, or ~/.config/kafedit/kafedit.ini
// when XDG_CONFIG_HOME is unset (or not an absolute path). The data folder's
// setup file is shared, often kept in version control and may be read-only;
// how one artist likes the view (the [Editor] section) goes here instead.
// The file has the setup file's syntax (config.h, script.h) with plain line
// feeds.
#pragma once

#include <cstdint>
#include <string>

// The file's path; "" when neither XDG_CONFIG_HOME nor HOME is an absolute path.
std::string userSettingsPath();
// Loads the file into a new store and returns its handle; -1 when there is
// no such file (*error stays empty) or when it does not read (*error says why).
int32_t userSettingsLoad(std::string* error);
// Writes the store's text into the file through the atomic writer, making its
// folders (mode 0700) when they are missing; false with the reason in *error.
bool userSettingsSave(int32_t handle, std::string* error);
