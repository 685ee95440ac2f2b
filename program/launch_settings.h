// The settings that the launcher stores for a user (--setting KEY=VALUE): the keys of the factory settings
// that a user may set, each with the values the program reads from it. The keys the program keeps for
// itself are refused: the settings' version (a value the next start does not know resets every setting to
// the factory's), the product version the screens show, the last view and the guidance to resume, which the
// program writes as it runs, and the updater's path, which names a program that the settings screen starts.
//
// A setting is checked whole before anything is stored: its key, then its value as UTF-8 text without
// control characters, within what the settings file holds, and one the key takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Empty when the launcher may store the value under the key; otherwise why not, a sentence that names the
// key, with every byte that cannot be printed written as \xNN.
std::string CheckLaunchSetting(std::string_view key, std::string_view value);

// The keys that may be set, a line each with the values it takes and what it sets, as --help lists them.
std::string LaunchSettingsList();

// The keys that may be set, and those the program keeps for itself, in the factory settings' order.
std::vector<std::string_view> LaunchSettableKeys();
std::vector<std::string_view> ProgramKeptSettingKeys();
