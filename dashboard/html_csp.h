// The Content-Security-Policy of the dashboard's pages.
//
// A page uses one <style> block and nothing else: no script, no image or
// font from anywhere, no frame. The policy allows exactly that block, by the
// SHA-256 of its text, and lets the period form go to this program only.
#pragma once

#include <string>
#include <string_view>

namespace dashboard {

// The SHA-256 digest of text, as 32 bytes.
std::string Sha256(std::string_view text);

// Standard base64 with "=" padding.
std::string Base64(std::string_view bytes);

// The header value that allows the one style block `style` and nothing more.
std::string ContentSecurityPolicy(std::string_view style);

}  // namespace dashboard
