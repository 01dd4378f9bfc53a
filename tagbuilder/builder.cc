#include "tagbuilder/builder.h"

#include "platform/collation.h"
#include "platform/fonts.h"
#include "tagbuilder/build_config.h"
#include "tagbuilder/counter_tag.h"
#include "tagbuilder/template_page.h"

namespace tagbuilder {

void RunBuilder(Builder& b) {
  // The directory comes first: a multipart request saves files below it.
  b.cgi.TempFileRoot = cgitools::EnterScriptDir(b.cgi) + "/";
  b.RequestData = cgitools::ReadRequestData(b.cgi);
  ReadBuildConfig(b);
  b.FontList.clear();
  platform::EnumTrueTypeFonts(b.FontList);
  platform::SortUnique(b.FontList);
  BuildCounterTag(b);
  WriteTemplatePage(b);
}

}  // namespace tagbuilder
