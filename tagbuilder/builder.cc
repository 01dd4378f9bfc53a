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
  b.Config.ScriptDir = cgitools::EnterScriptDir(b.cgi) + "/";
  b.Config.ScriptName = b.cgi.ScriptName;
  b.cgi.TempFileRoot = b.Config.ScriptDir;
  b.cgi.Limits = cgitools::ReadRequestLimits(b.Config.ScriptDir + "counter.ini");
  std::string error;
  if (!cgitools::ReadRequestData(b.cgi, b.RequestData, error))
    cgitools::ShowErrorPage(b.cgi, error, true, true);
  ReadBuildConfig(b.Config);
  b.FontList.clear();
  platform::EnumTrueTypeFonts(b.FontList);
  platform::SortUnique(b.FontList);
  b.Fields = ReadTagFields(b.RequestData);
  WriteTemplatePage(b.cgi, b.Config.BuildFilePath, {b.Fields, b.FontList, b.Config.ScriptName});
}

}  // namespace tagbuilder
