// The installed TrueType fonts, as fontconfig reports them.
//
// fontconfig's own configuration is used as it stands, so its variables
// (FONTCONFIG_FILE, FONTCONFIG_PATH) choose the font set; that is how a test
// pins it with a small fonts.conf.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Appends every family name (each of a font's FC_FAMILY values) of every
// installed font whose FC_FONTFORMAT is "TrueType", in the order fontconfig
// reports them. Names come as fontconfig holds them (UTF-8) and may repeat;
// the caller sorts. No configuration or no such font adds nothing.
void EnumTrueTypeFonts(std::vector<std::string>& names);

}  // namespace platform
