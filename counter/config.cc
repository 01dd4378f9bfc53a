/*
 * Reads section MAIN of counter.ini through lambdas that share the file's text and the program
 * folder. Every key goes through value with the same length bound; path resolves relative file
 * names against the folder, and number and on_off map text that is absent or does not read to the
 * given default.
 */
#include "counter/config.h"

#include "platform/ini_file.h"
#include "platform/text.h"

namespace counter {

namespace {
// As many characters of a value as the viewer keeps, so that both read the
// same paths.
constexpr size_t kIniValueLength = 2047;
}  // namespace

CounterConfig ReadCounterConfig(const std::string& dir) {
  const std::string ini = platform::ReadIniText(dir + "/counter.ini");
  auto value = [&](const char* key, const std::string& default_value) {
    return platform::FindIniString(ini, "MAIN", key, default_value, kIniValueLength);
  };
  auto path = [&](const char* key, const char* default_name) {
    std::string file = value(key, default_name);
    // An empty name stays empty and an absolute one is kept; "data/c.txt" becomes dir +
    // "/data/c.txt".
    return file.empty() || file[0] == '/' ? file : dir + "/" + file;
  };
  // A count that is not a whole number of at least 0 keeps the default.
  auto number = [&](const char* key, size_t default_value) {
    std::optional<int32_t> n = platform::StrToInt(value(key, ""));
    // "0" gives 0 and is kept, while "-1" or "many" keep the default.
    return n && *n >= 0 ? static_cast<size_t>(*n) : default_value;
  };
  auto on_off = [&](const char* key, bool default_value) {
    // Lowercased first, so "Off" reads as off.
    const std::string text = platform::LowerCase(value(key, ""));
    if (text == "on" || text == "yes" || text == "true" || text == "1") return true;
    if (text == "off" || text == "no" || text == "false" || text == "0") return false;
    return default_value;
  };
  CounterConfig config;
  config.stat_path = path("statfile", "counter.txt");
  config.log_path = path("logfile", "counter.log");
  config.page_path = path("pagefile", "PageRefs.txt");
  config.max_pages = number("maxpages", config.max_pages);
  config.listed_pages_only = on_off("listedpagesonly", config.listed_pages_only);
  config.counting.ignore_builder = on_off("ignorebuilder", config.counting.ignore_builder);
  config.counting.ignore_crawlers = on_off("ignorecrawlers", config.counting.ignore_crawlers);
  config.counting.ignored_networks = ParseNetworks(value("ignoreaddresses", ""));
  // The whole value is compared, ignoring case: "HASH" gives kHashed, while "shortened" matches
  // neither and keeps kFull.
  const std::string form = platform::LowerCase(value("storeaddress", ""));
  if (form == "short") config.address_form = AddressForm::kShortened;
  if (form == "hash") config.address_form = AddressForm::kHashed;
  // number yields at most a 32-bit int, so the cast keeps the value; a negative count keeps 30.
  config.address_key_days = static_cast<int>(number("addresskeydays", 30));
  return config;
}

}  // namespace counter
