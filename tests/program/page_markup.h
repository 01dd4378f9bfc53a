// Reading a page's markup the way a browser's tokenizer does, to tell
// whether text from a request or a data file opened an element or added an
// attribute: every tag's name and attribute names are collected, quoted and
// unquoted values are skipped as a browser skips them.
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace page_markup {

struct Attribute {
  std::string name;
  std::string value;
};

struct Tag {
  std::string name;  // lower case, "/" first for an end tag
  std::vector<Attribute> attributes;
};

inline std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Every tag of the page in order. A "<" that is not followed by a letter,
// "/" or "!" is text to a browser and opens nothing.
inline std::vector<Tag> Tags(std::string_view page) {
  std::vector<Tag> tags;
  size_t i = 0;
  while ((i = page.find('<', i)) != std::string_view::npos) {
    ++i;
    if (i >= page.size()) break;
    if (page.substr(i, 3) == "!--") {
      size_t end = page.find("-->", i);
      i = end == std::string_view::npos ? page.size() : end + 3;
      continue;
    }
    bool end_tag = page[i] == '/';
    if (i + end_tag >= page.size()) break;
    if (!std::isalpha(static_cast<unsigned char>(page[i + end_tag])) && page[i] != '!') continue;
    Tag tag;
    size_t name_end = i + end_tag;
    while (name_end < page.size() && !IsSpace(page[name_end]) && page[name_end] != '>' &&
           page[name_end] != '/')
      ++name_end;
    tag.name = Lower(page.substr(i, name_end - i));
    i = name_end;
    for (;;) {
      while (i < page.size() && (IsSpace(page[i]) || page[i] == '/')) ++i;
      if (i >= page.size() || page[i] == '>') break;
      Attribute attribute;
      size_t start = i;
      while (i < page.size() && !IsSpace(page[i]) && page[i] != '>' && page[i] != '/' &&
             (page[i] != '=' || i == start))
        ++i;
      attribute.name = Lower(page.substr(start, i - start));
      while (i < page.size() && IsSpace(page[i])) ++i;
      if (i < page.size() && page[i] == '=') {
        ++i;
        while (i < page.size() && IsSpace(page[i])) ++i;
        if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
          size_t close = page.find(page[i], i + 1);
          if (close == std::string_view::npos) close = page.size();
          attribute.value = std::string(page.substr(i + 1, close - i - 1));
          i = std::min(close + 1, page.size());
        } else {
          size_t start_value = i;
          while (i < page.size() && !IsSpace(page[i]) && page[i] != '>') ++i;
          attribute.value = std::string(page.substr(start_value, i - start_value));
        }
      }
      tag.attributes.push_back(attribute);
    }
    tags.push_back(tag);
  }
  return tags;
}

// What is wrong with the page's markup, empty when nothing is: an element
// not among the program's own, an attribute name that is not a plain word
// or is an event handler, a link or image to a javascript: address, or a
// script element in any spelling.
inline std::string Intrusions(std::string_view page, const std::set<std::string>& own_elements) {
  std::string found;
  if (Lower(page).find("<script") != std::string::npos) found += "raw <script; ";
  for (const Tag& tag : Tags(page)) {
    std::string name = tag.name.substr(tag.name.starts_with('/') ? 1 : 0);
    if (!name.starts_with('!') && !own_elements.count(name)) found += "element <" + tag.name + ">; ";
    for (const Attribute& attribute : tag.attributes) {
      bool word = !attribute.name.empty() &&
                  std::all_of(attribute.name.begin(), attribute.name.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                  });
      if (!word || attribute.name.starts_with("on"))
        found += "attribute " + attribute.name + " in <" + tag.name + ">; ";
      std::string value = Lower(attribute.value);
      value.erase(0, value.find_first_not_of(" \t\r\n"));
      if ((attribute.name == "href" || attribute.name == "src") && value.starts_with("javascript:"))
        found += attribute.name + "=" + attribute.value + "; ";
    }
  }
  return found;
}

}  // namespace page_markup
