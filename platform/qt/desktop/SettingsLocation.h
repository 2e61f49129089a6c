// Where the settings file lives: "Mixora.INI" in the program's folder of the
// user's configuration home ($XDG_CONFIG_HOME, else ~/.config), that is
// ~/.config/mixora/Mixora.INI. The folder is made when it is missing; when it
// cannot be made the path still names it, so reading finds nothing (the game
// plays with the defaults) and writing fails quietly.
#pragma once

#include <string>

namespace mixora::qt {

std::string SettingsFilePath();

}  // namespace mixora::qt
