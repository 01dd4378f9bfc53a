#include "counter/image.h"

#include <sstream>

#include "counter/image_layout.h"
#include "counter/image_look.h"

namespace counter {

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderCounterImage(std::string_view shown, const ImageOptions& options) {
  const Look look = LookFor(options);
  const std::string text = PaddedCount(shown, options);
  const ImageLayout layout = LayOutImage(look, static_cast<int>(text.size()));

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << layout.width << "\" height=\""
      << layout.height << "\" viewBox=\"0 0 " << layout.width << ' ' << layout.height << "\">\n";
  svg << "<rect x=\"0\" y=\"0\" width=\"" << layout.width << "\" height=\"" << layout.height
      << "\" fill=\"" << look.background << "\"/>\n";
  if (look.frame > 0) {
    double half = look.frame / 2.0;
    svg << "<rect x=\"" << half << "\" y=\"" << half << "\" width=\"" << layout.width - look.frame
        << "\" height=\"" << layout.height - look.frame << "\" fill=\"none\" stroke=\""
        << look.frame_color << "\" stroke-width=\"" << look.frame << "\"/>\n";
  }
  const std::string font = " font-family=\"" + look.family + "\" font-size=\"" +
                           std::to_string(look.font_px) + "\" font-weight=\"" +
                           (look.bold ? "bold" : "normal") + "\" fill=\"" + look.text_color + "\"";
  if (look.cells) {
    for (size_t i = 0; i < layout.cells.size(); ++i) {
      const CellBox& box = layout.cells[i];
      svg << "<rect x=\"" << box.x << "\" y=\"" << box.y << "\" width=\"" << box.width
          << "\" height=\"" << box.height << "\" fill=\"#000000\"/>\n";
      svg << "<text x=\"" << box.x + box.width / 2.0 << "\" y=\"" << layout.baseline
          << "\" text-anchor=\"middle\"" << font << ">" << XmlEscape(text.substr(i, 1)) << "</text>\n";
    }
  } else {
    const char* anchor = look.align == Look::kLeft     ? "start"
                         : look.align == Look::kCenter ? "middle"
                                                       : "end";
    svg << "<text x=\"" << layout.text_x << "\" y=\"" << layout.baseline << "\" text-anchor=\""
        << anchor << "\" xml:space=\"preserve\"" << font << ">" << XmlEscape(text) << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace counter
