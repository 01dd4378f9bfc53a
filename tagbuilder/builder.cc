/*
 * Runs one builder request: intake, paths, configuration, sorted fonts, choices, then the template
 * page.
 */
#include "tagbuilder/builder.h"

#include "platform/collation.h"
#include "platform/fonts.h"
#include "tagbuilder/build_config.h"
#include "tagbuilder/counter_tag.h"
#include "tagbuilder/template_page.h"

namespace tagbuilder {

void RunBuilder(Builder& b) {
  cgitools::Request request = b.cgi.TakeRequest();
  b.config.script_dir = request.program_dir;
  b.config.script_name = request.script_name;
  // Kept in the Builder because the choices read below point into it and must last through the
  // page write.
  b.request_data = std::move(request.data);
  ReadBuildConfig(b.config);
  b.font_list.clear();
  platform::EnumTrueTypeFonts(b.font_list);
  platform::SortUnique(b.font_list);
  b.fields = ReadTagFields(b.request_data);
  WriteTemplatePage(b.cgi, b.config.build_file_path, {b.fields, b.font_list, b.config.script_name});
}

}  // namespace tagbuilder
