/*
 * Checks a background picture name, maps its extension to a media type, and turns the named file
 * into a data: URI. BackgroundMediaType is the gate on the name: BackgroundDataUri builds a path
 * only from a name it accepts, reads at most kMaxBackgroundBytes through ReadBoundedFile, and
 * Base64-encodes the bytes. An empty result from BackgroundDataUri means that no picture is drawn.
 */
#include "counter/image_background.h"

#include "platform/bounded_file.h"

namespace counter {

namespace {

// Only these characters pass, so a name holding '/', '\\', a space, '%' or a quote is refused;
// together with the leading-dot rule, no accepted name can step out of the folder.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Lowers ASCII letters only and leaves other bytes as they are; by the time this runs,
// IsNameCharacter has already refused every other byte.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<std::string> BackgroundMediaType(std::string_view name) {
  // The leading-dot rule refuses ".png", ".hidden.png" and "..", none of which is a plain picture
  // name.
  if (name.empty() || name.size() > 100 || name[0] == '.') return std::nullopt;
  for (char c : name)
    if (!IsNameCharacter(c)) return std::nullopt;
  // The last dot decides, so "two.dots.png" is a PNG while "sky.png.exe" ends in "exe" and is
  // refused.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = Lower(name.substr(dot + 1));
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "gif") return "image/gif";
  if (extension == "svg") return "image/svg+xml";
  return std::nullopt;
}

std::string BackgroundDataUri(const std::string& folder, std::string_view name) {
  std::optional<std::string> type = BackgroundMediaType(name);
  std::string picture;
  // The conditions short-circuit, so the file is read only for an accepted name and a set folder;
  // a failed or refused read also gives the empty text.
  if (!type || folder.empty() ||
      !platform::ReadBoundedFile(folder + "/" + std::string(name), kMaxBackgroundBytes, &picture))
    return "";
  return "data:" + *type + ";base64," + Base64(picture);
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes; for example, 7 bytes give (9 / 3) * 4 =
  // 12.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Whole groups are taken while three bytes remain; writing i + 2 < size avoids the unsigned
  // underflow that size - 2 would cause for 0 or 1 bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The three bytes are packed into 24 bits, first byte highest, and then split into four 6-bit
    // indices into kDigits.
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  // With one byte left, two characters and "==" are written; with two bytes left, three characters
  // and one "="; for example, "f" gives "Zg==".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace counter
