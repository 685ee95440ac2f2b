// The factory settings of the program folder ("INIT\SYSCONFIG.DAT"): every key that the start-up, the main
// map, the navigation controller, the shell and the screens read, with its factory value. Where no value is
// laid down for a key, the value is the built-in default of the code that the key tunes (the route engine or
// the navigation controller), so that a factory copy never turns a tuning into 0. The sample world writes
// this table and the tests check the written file against it.
//
// Factory state: the start view over the sample city 青葉市 at street scale, car mode, a flat north-up map
// by day, sound on, Japanese, the GPS receiver on "COM1:".
#pragma once

#include <string>
#include <vector>

class CNaviCommon;

struct FactorySetting {
    std::u16string key;
    std::u16string value;
};

// The keys in the order they are stored.
std::vector<FactorySetting> FactorySettings(const CNaviCommon& common);

// The bytes of the stored (scrambled) factory copy.
std::string FactorySettingsFile(const CNaviCommon& common);
