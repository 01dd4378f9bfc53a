#include "tagbuilder/builder.h"

#include "cgitools/error_page.h"
#include "platform/collation.h"
#include "platform/fonts.h"
#include "tagbuilder/build_config.h"
#include "tagbuilder/counter_tag.h"
#include "tagbuilder/template_page.h"

namespace tagbuilder {

void RunBuilder(Builder& b) {
  // The directory comes first: a multipart request saves files below it,
  // and counter.ini there bounds what the request may bring.
  b.config.script_dir = cgitools::EnterScriptDir(b.cgi) + "/";
  b.config.script_name = b.cgi.script_name;
  b.cgi.temp_file_root = b.config.script_dir;
  b.cgi.limits = cgitools::ReadRequestLimits(b.config.script_dir + "counter.ini");
  std::string error;
  if (!cgitools::ReadRequestData(b.cgi, b.request_data, error))
    cgitools::ShowErrorPage(b.cgi, error, true, true);
  ReadBuildConfig(b.config);
  b.font_list.clear();
  platform::EnumTrueTypeFonts(b.font_list);
  platform::SortUnique(b.font_list);
  b.fields = ReadTagFields(b.request_data);
  WriteTemplatePage(b.cgi, b.config.build_file_path, {b.fields, b.font_list, b.config.script_name});
}

}  // namespace tagbuilder
