#include "counter/image.h"
#include "counter/image_look.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace counter {
namespace {

// The attribute value of the first element with that attribute.
std::string Attribute(const std::string& svg, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(svg, m, std::regex(" " + name + "=\"([^\"]*)\""))) return "<none>";
  return m[1];
}

// The text of every <text> element, joined.
std::string ShownText(const std::string& svg) {
  std::string shown;
  std::regex text("<text[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
    shown += (*it)[1];
  return shown;
}

// Every "<" opens one of the drawing's own elements, every attribute value
// is quoted without a quote inside, and the document closes once.
void ExpectOnlyOwnMarkup(const std::string& svg, const std::string& context) {
  std::regex tag("<(/?)(svg|rect|text)((?: [A-Za-z:-]+=\"[^\"<>]*\")*)(/?)>");
  std::string rest = std::regex_replace(svg, tag, "");
  EXPECT_EQ(rest.find('<'), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(rest.find('>'), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(rest.find('"'), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << context;
  EXPECT_EQ(svg.find("</svg>"), svg.size() - 7) << context;
}

TEST(PaddedCount, PadsToCharlengthWithTheLeadingCharacter) {
  const struct { const char* count, *charlength, *leadingchar, *shown; } cases[] = {
      {"42", "", "", "42"},
      {"42", "6", "", "000042"},
      {"42", "6", "*", "****42"},
      {"42", "6", "xy", "xxxx42"},
      {"42", "6", " ", "    42"},
      {"1234567", "3", "", "1234567"},
      {"42", "abc", "", "42"},
      {"42", "-5", "", "42"},
      {"42", "21", "", "42"},
      {"42", "20", "", "00000000000000000042"},
      {"42", "4", "\x01", "0042"},
      {"42", "4", "\xc3\xa9", "0042"},
      {"?", "3", "", "00?"},
  };
  for (const auto& c : cases) {
    ImageOptions o;
    o.charlength = c.charlength;
    o.leadingchar = c.leadingchar;
    EXPECT_EQ(PaddedCount(c.count, o), c.shown) << c.count << " " << c.charlength << " " << c.leadingchar;
  }
}

TEST(RenderCounterImage, HonoursTheBuildersOptions) {
  ImageOptions o;
  o.face = "DejaVu Serif";
  o.ptsize = "24";
  o.textcolor = "#FF0000";
  o.bgcolor = "ffff00";
  o.bold = "On";
  o.align = "left";
  o.border = "3";
  o.charlength = "5";
  std::string svg = RenderCounterImage("17", o);
  ExpectOnlyOwnMarkup(svg, "options");
  EXPECT_EQ(ShownText(svg), "00017");
  EXPECT_EQ(Attribute(svg, "font-family"), "'DejaVu Serif', sans-serif");
  EXPECT_EQ(Attribute(svg, "font-size"), "32");
  EXPECT_EQ(Attribute(svg, "font-weight"), "bold");
  EXPECT_EQ(Attribute(svg, "text-anchor"), "start");
  EXPECT_NE(svg.find("fill=\"#ffff00\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ff0000\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-width=\"3\""), std::string::npos);
  EXPECT_GT(std::stoi(Attribute(svg, "width")), 0);
  EXPECT_GT(std::stoi(Attribute(svg, "height")), 0);
}

TEST(RenderCounterImage, AlignmentAndBoldFollowTheirValues) {
  const struct { const char* align, *bold, *anchor, *weight; } cases[] = {
      {"left", "off", "start", "normal"},
      {"CENTER", "on", "middle", "bold"},
      {"right", "", "end", "normal"},
      {"", "yes", "end", "normal"},
      {"sideways", "ON", "end", "bold"},
  };
  for (const auto& c : cases) {
    ImageOptions o;
    o.align = c.align;
    o.bold = c.bold;
    std::string svg = RenderCounterImage("5", o);
    EXPECT_EQ(Attribute(svg, "text-anchor"), c.anchor) << c.align;
    EXPECT_EQ(Attribute(svg, "font-weight"), c.weight) << c.bold;
  }
}

TEST(RenderCounterImage, OutOfRangeOrMalformedValuesFallBackToDefaults) {
  ImageOptions plain;
  const std::string defaults = RenderCounterImage("5", plain);
  for (const char* ptsize : {"0", "5", "73", "12px", "-12", "99999999999"}) {
    ImageOptions o;
    o.ptsize = ptsize;
    EXPECT_EQ(RenderCounterImage("5", o), defaults) << ptsize;
  }
  for (const char* colour : {"#12", "#12345g", "red blue", "url(#x)", "#ff0000;x", "rgb(1,2,3)"}) {
    ImageOptions o;
    o.textcolor = colour;
    o.bgcolor = colour;
    EXPECT_EQ(RenderCounterImage("5", o), defaults) << colour;
  }
  for (const char* border : {"11", "-1", "x", "1.5"}) {
    ImageOptions o;
    o.border = border;
    EXPECT_EQ(RenderCounterImage("5", o), defaults) << border;
  }
}

TEST(RenderCounterImage, HostileValuesNeverAddMarkup) {
  const std::string hostile[] = {
      "\"><script>alert(1)</script>",
      "' onload='alert(1)",
      "</text><image href=x onerror=alert(1)/>",
      "a&b<c>d\"e'f",
      std::string("nul\0byte", 8),
      "\r\n\r\n<html>",
  };
  for (const std::string& value : hostile) {
    for (int field = 0; field < 12; ++field) {
      ImageOptions o;
      std::string* targets[] = {&o.style, &o.charlength, &o.leadingchar, &o.bmp, &o.face, &o.ptsize,
                                &o.textcolor, &o.bold, &o.align, &o.bgcolor, &o.border, nullptr};
      std::string shown = "7";
      if (targets[field]) *targets[field] = value;
      else shown = value;  // the shown text itself
      o.charlength = field == 1 ? value : "3";
      ExpectOnlyOwnMarkup(RenderCounterImage(shown, o), "field " + std::to_string(field) + ": " + value);
    }
  }
}

TEST(RenderCounterImage, ShownTextIsEscaped) {
  ImageOptions o;
  o.charlength = "4";
  o.leadingchar = "<";
  EXPECT_EQ(ShownText(RenderCounterImage("&1", o)), "&lt;&lt;&amp;1");
}

TEST(RenderCounterImage, NonZeroStylesPickFixedLooks) {
  ImageOptions plain;
  plain.face = "Courier";
  const std::string zero = RenderCounterImage("12", plain);
  std::set<std::string> looks;
  for (const char* style : {"1", "2", "3"}) {
    ImageOptions o = plain;
    o.style = style;
    std::string svg = RenderCounterImage("12", o);
    ExpectOnlyOwnMarkup(svg, style);
    EXPECT_EQ(ShownText(svg), "12") << style;
    EXPECT_NE(svg, zero) << style;
    EXPECT_EQ(svg.find("Courier"), std::string::npos) << "a style ignores the face";
    looks.insert(svg);
  }
  EXPECT_EQ(looks.size(), 3u);
  // Styles past the last wrap around; text that is no number gets the first.
  ImageOptions four = plain, one = plain, word = plain, blank = plain, zero_zero = plain;
  four.style = "4";
  one.style = "1";
  word.style = "fancy";
  zero_zero.style = "00";
  EXPECT_EQ(RenderCounterImage("12", four), RenderCounterImage("12", one));
  EXPECT_EQ(RenderCounterImage("12", word), RenderCounterImage("12", one));
  EXPECT_EQ(RenderCounterImage("12", zero_zero), RenderCounterImage("12", one));
  EXPECT_EQ(RenderCounterImage("12", blank), zero);
}

}  // namespace
}  // namespace counter
