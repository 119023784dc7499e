/*
 * Turns Markdown, held whole in text_, into laid-out text and chapters. MarkdownChapters::Finish
 * takes off a metadata block, lets md4c run once with PreambleProbe to learn whether images alone
 * come before the first chapter heading, then again with MarkdownRenderer, which gets the parser's
 * events through small callbacks. The renderer asks the layout for breaks and indents as blocks
 * open and close. Text runs pass through Add, which chooses between the held images, a heading
 * being captured, a table cell and the layout; code lines go to the layout directly.
 */
#include "bind/sources/markdown_text.h"

#include <libxml/HTMLparser.h>
#include <md4c.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/heading_chapters.h"
#include "bind/sources/table_layout.h"
#include "bind/sources/text_layout.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t MetadataLines = 100;     // a metadata block longer than this is text
constexpr size_t FixedLineLimit = 16384;  // bytes of a code line held; a longer one goes on after »
constexpr size_t TagLimit = 1024;         // bytes of a raw HTML tag looked at
constexpr int QuoteIndent = 4;

// Zero, surrogates and codes past 0x10FFFF become U+FFFD. The code 0xE9 takes two bytes: 0xC0 |
// 0xE9 >> 6 is 0xC3, and 0x80 | 0x29 is 0xA9.
void AppendUtf8(std::string& text, uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An entity as md4c hands it ("&amp;", "&#233;", "&#x1F600;"): its character, or the
// entity as written when its name is unknown.
std::string EntityText(std::string_view entity) {
  std::string text;
  // Three bytes at least mean that the name is not empty, so name[0] below is a character of it.
  if (entity.size() < 3 || entity[0] != '&' || entity.back() != ';') return std::string(entity);
  const std::string name(entity.substr(1, entity.size() - 2));
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const char* digits = name.c_str() + (hex ? 2 : 1);
    char* end = nullptr;
    const unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
    // strtoul would skip blanks and take a sign; asking that the first character be a digit keeps
    // "&#-5;" as written. "&#x;" has no digits and stays as it is too.
    if (end == digits || *end != '\0' || !std::isxdigit(static_cast<unsigned char>(*digits))) return std::string(entity);
    // The limit is set before the cast to 32 bits, where a large number could wrap round to an
    // ordinary character. 0x110000 is just past the last code point, so AppendUtf8 makes it
    // U+FFFD.
    AppendUtf8(text, static_cast<uint32_t>(std::min(code, 0x110000UL)));
    return text;
  }
  const htmlEntityDesc* known = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
  if (known == nullptr) return std::string(entity);
  AppendUtf8(text, known->value);
  return text;
}

// A code span's text with each blank after another a no-break space, which the layout
// writes as a blank without joining it to the run before.
std::string WithBlanksKept(std::string_view code) {
  std::string kept;
  // The blank before is looked for in code, not in kept, so that a run is replaced from its second
  // blank on: three blanks give one blank and two no-break spaces.
  for (size_t at = 0; at < code.size(); ++at)
    kept += at > 0 && code[at] == ' ' && code[at - 1] == ' ' ? std::string_view("\u00A0") : code.substr(at, 1);
  return kept;
}

// Raw HTML's text with its entities decoded.
std::string WithEntitiesDecoded(std::string_view html) {
  constexpr size_t longestEntity = 40;
  std::string text;
  for (size_t at = 0; at < html.size();) {
    const size_t amp = html.find('&', at);
    text.append(html.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
    if (amp == std::string_view::npos) break;
    const size_t end = html.substr(amp, longestEntity).find(';');
    // No semicolon within 40 bytes, or one right after the ampersand ("&;"): the ampersand is
    // plain text, and the search goes on behind it.
    if (end == std::string_view::npos || end < 2) {
      text += '&';
      at = amp + 1;
      continue;
    }
    text += EntityText(html.substr(amp, end + 1));
    at = amp + end + 1;
  }
  return text;
}

// What a raw HTML tag gives the text: a line break for br, a new line for a block, an
// image's alternative text.
enum class TagMeaning : uint8_t { Nothing, LineBreak, Block, Image };

// The tag comes with its "<" but without its ">". A closing tag means the same as its opening one,
// so "</p" asks for a new line too. alt is set for Image alone.
TagMeaning MeaningOf(std::string_view tag, std::string& alt) {
  std::string name;
  for (size_t at = tag.starts_with("</") ? 2 : 1; at < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at])); ++at)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[at])));
  if (name == "br") return TagMeaning::LineBreak;
  if (name == "img") {
    std::string lower(tag);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lower-case copy serves to find the attribute; its value is cut from the tag itself and
    // keeps its capitals. The blank in " alt=" keeps "data-alt=" from matching.
    const size_t at = lower.find(" alt=");
    if (at == std::string::npos) return TagMeaning::Nothing;
    std::string_view value = std::string_view(tag).substr(at + 5);
    const char quote = !value.empty() && (value[0] == '"' || value[0] == '\'') ? value[0] : ' ';
    if (quote != ' ') value.remove_prefix(1);
    // A quoted value ends at the same quote, an unquoted one at a blank, "/" or ">". The size
    // stands in when no end is found, as in a tag cut at TagLimit.
    alt = value.substr(0, std::min(value.find_first_of(quote == ' ' ? std::string_view(" />") : std::string_view(&quote, 1)), value.size()));
    return TagMeaning::Image;
  }
  for (std::string_view block : {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr", "table", "ul", "ol",
                                 "blockquote", "pre", "hr", "details", "summary", "dl", "dt", "dd", "section"})
    if (name == block) return TagMeaning::Block;
  return TagMeaning::Nothing;
}

// Each EnterBlock needs its LeaveBlock, in nested order as md4c calls them: indents_, lists_ and
// items_ grow on entering and are taken back on leaving.
class MarkdownRenderer {
 public:
  // imagesFirst: the text before the first heading that begins a chapter is images alone
  // (badges): they go on in that heading's chapter, after it, not in one of their own.
  MarkdownRenderer(ChapterSink& sink, bool imagesFirst)
      : layout_(sink), table_(layout_), chapters_(sink, layout_, false), holding_(imagesFirst) {}

  void EnterBlock(MD_BLOCKTYPE type, void* detail) {
    switch (type) {
      case MD_BLOCK_QUOTE:
        layout_.RequestBreak(Break::BlankLine);
        PushIndent(indent_ + QuoteIndent);
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        // A list within an item goes on at the next line; one outside any item is set off by a
        // blank line.
        layout_.RequestBreak(items_ > 0 ? Break::Line : Break::BlankLine);
        // Storing the number plus one tells a list that starts at 0, stored as 1, from an
        // unordered one, stored as 0.
        lists_.push_back(type == MD_BLOCK_OL ? std::clamp<long>(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start, 0, 999999) + 1 : 0);
        break;
      case MD_BLOCK_LI:
        StartItem(*static_cast<MD_BLOCK_LI_DETAIL*>(detail));
        break;
      case MD_BLOCK_HR:
        layout_.RequestBreak(Break::BlankLine);
        EnsureChapter();
        layout_.AddText("* * *");
        layout_.RequestBreak(Break::BlankLine);
        break;
      case MD_BLOCK_H:
        layout_.RequestBreak(Break::BlankLine);
        // Levels 1 and 2 are captured as chapter headings until LeaveBlock ends them; a deeper
        // heading passes through Add like other text, between blank lines.
        if (static_cast<MD_BLOCK_H_DETAIL*>(detail)->level <= 2 && !table_.Open()) chapters_.StartHeading();
        break;
      case MD_BLOCK_CODE:
        layout_.RequestBreak(Break::BlankLine);
        inCode_ = true;
        break;
      case MD_BLOCK_HTML:
      case MD_BLOCK_P:
        layout_.RequestBreak(Break::BlankLine);
        break;
      case MD_BLOCK_TABLE:
        layout_.RequestBreak(Break::BlankLine);
        table_.Begin();
        break;
      case MD_BLOCK_TR:
        table_.BeginRow();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        table_.BeginCell(type == MD_BLOCK_TH);
        break;
      case MD_BLOCK_DOC:
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY:
        break;
    }
  }

  void LeaveBlock(MD_BLOCKTYPE type) {
    switch (type) {
      case MD_BLOCK_QUOTE:
        layout_.RequestBreak(Break::BlankLine);
        PopIndent();
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        layout_.RequestBreak(items_ > 0 ? Break::Line : Break::BlankLine);
        lists_.pop_back();
        break;
      case MD_BLOCK_LI:
        layout_.RequestBreak(Break::Line);
        PopIndent();
        --items_;
        break;
      case MD_BLOCK_H:
        // Deeper headings started no capture, so there may be none to end.
        if (chapters_.Capturing()) chapters_.EndHeading();
        layout_.RequestBreak(Break::BlankLine);
        if (holding_ && chapters_.Headings() > 0) {
          // Cleared before Add is called, which would otherwise put the text back into held_.
          holding_ = false;
          if (HasVisibleText(held_)) Add(SqueezeBlanks(held_));
          layout_.RequestBreak(Break::BlankLine);
          held_.clear();
        }
        break;
      case MD_BLOCK_CODE:
        if (!fixedLine_.empty()) EmitFixedLine();
        inCode_ = false;
        layout_.RequestBreak(Break::BlankLine);
        break;
      case MD_BLOCK_HTML:
      case MD_BLOCK_P:
        layout_.RequestBreak(Break::BlankLine);
        break;
      case MD_BLOCK_TABLE:
        // Add begins a chapter for visible text alone, so a table of blank cells may come here
        // without one.
        EnsureChapter();
        table_.End();
        layout_.RequestBreak(Break::BlankLine);
        break;
      case MD_BLOCK_TR:
        table_.EndRow();
        break;
      case MD_BLOCK_DOC:
      case MD_BLOCK_HR:
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY:
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        break;
    }
  }

  void Text(MD_TEXTTYPE type, std::string_view text) {
    switch (type) {
      case MD_TEXT_NULLCHAR:
        Add("\uFFFD");
        break;
      case MD_TEXT_BR:
        // A heading and a table cell are each one run of text, so a line break within them becomes
        // a blank.
        if (chapters_.Capturing() || table_.Open()) {
          Add(" ");
        } else {
          layout_.LineBreak();
        }
        break;
      case MD_TEXT_SOFTBR:
        Add(" ");
        break;
      case MD_TEXT_ENTITY:
        Add(EntityText(text));
        break;
      case MD_TEXT_CODE:
        // md4c gives the same text type for code blocks and code spans; inCode_ tells them apart.
        if (inCode_) {
          AddCode(text);
        } else {
          Add(WithBlanksKept(text));
        }
        break;
      case MD_TEXT_HTML:
        AddHtml(text);
        break;
      default:
        Add(text);
        break;
    }
  }

  // Ends the text: whether it held anything besides headings.
  void Finish() {
    if (chapters_.Capturing()) chapters_.EndHeading();
    if (!fixedLine_.empty()) EmitFixedLine();
    layout_.Flush();
  }
  // Counts visible runs and code lines, but not captured headings, which is how
  // MarkdownChapters::Finish knows a document that holds nothing else.
  long long TextPieces() const { return textPieces_; }
  long long Headings() const { return chapters_.Headings(); }
  void EnterLink() { chapters_.EnterLink(); }
  void LeaveLink() { chapters_.LeaveLink(); }

 private:
  void PushIndent(int indent) {
    indents_.push_back(indent_);
    indent_ = indent;
    layout_.SetIndent(indent);
  }
  void PopIndent() {
    // With nothing saved the indent falls back to 0, since back() of an empty vector is undefined.
    indent_ = indents_.empty() ? 0 : indents_.back();
    if (!indents_.empty()) indents_.pop_back();
    layout_.SetIndent(indent_);
  }

  void StartItem(const MD_BLOCK_LI_DETAIL& item) {
    layout_.RequestBreak(Break::Line);
    ++items_;
    std::string marker = "- ";
    // A list that starts at 3 is stored as 4: its first item is written "3. " and leaves 5 for the
    // next.
    if (!lists_.empty() && lists_.back() > 0) marker = std::to_string(lists_.back()++ - 1) + ". ";
    if (item.is_task) marker += item.task_mark == ' ' ? "[ ] " : "[x] ";
    // The item's text is indented by the width of its marker, 4 for "12. " and 6 for "- [x] ", and
    // a list nested in it starts from there. Markers are ASCII, so bytes and columns agree.
    PushIndent(indent_ + static_cast<int>(marker.size()));
    layout_.SetMarker(marker);
  }

  // mere: an image's alternative text.
  void Add(std::string_view text, bool mere = false) {
    // Headings being captured are let through even while the images are held. The inner min keeps
    // the room left from wrapping below zero, so held_ stops growing at CaptureLimit.
    if (holding_ && !chapters_.Capturing()) {
      held_.append(text.substr(0, CaptureLimit - std::min(held_.size(), CaptureLimit)));
      return;
    }
    if (chapters_.Capturing()) {
      chapters_.Capture(text);
      return;
    }
    // A blank run neither begins a chapter nor counts as text, yet still goes to the table or
    // layout, where it may part two words. A run without a letter or digit is reported as mere,
    // like an alternative text.
    if (HasVisibleText(text)) {
      chapters_.EnsureChapter(mere || !HasLetterOrDigit(text));
      ++textPieces_;
    }
    if (table_.Open()) {
      table_.AddText(text);
    } else {
      layout_.AddText(text);
    }
  }

  void AddCode(std::string_view text) {
    for (char c : text) {
      if (c == '\n') {
        EmitFixedLine();
        continue;
      }
      // The line is cut only before a byte that begins a character: bytes of the form 10xxxxxx go
      // in past the limit. A three-byte character whose first byte is the 16,384th is thus
      // finished at 16,386 before the line is emitted.
      if (fixedLine_.size() >= FixedLineLimit && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        EmitFixedLine();
        fixedLine_ = "\u00BB";
      }
      fixedLine_ += c;
    }
  }

  void EmitFixedLine() {
    // Also reached for an empty line of code, which is kept and counted as a text piece.
    EnsureChapter();
    ++textPieces_;
    layout_.AddFixedLine(fixedLine_);
    fixedLine_.clear();
  }

  // Raw HTML, inline or a block: its tags and comments left out, the text between kept.
  void AddHtml(std::string_view html) {
    // A tag or comment may begin in one call and end in a later one, so inTag_, inComment_ and
    // tag_ are members and outlive the call.
    size_t at = 0;
    while (at < html.size()) {
      if (inComment_) {
        const size_t end = html.find("-->", at);
        if (end == std::string_view::npos) return;
        inComment_ = false;
        at = end + 3;
      } else if (inTag_) {
        const size_t end = html.find('>', at);
        const std::string_view part = html.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Past TagLimit the bytes are dropped, while the tag is still followed to its ">".
        tag_.append(part.substr(0, TagLimit - std::min(tag_.size(), TagLimit)));
        if (end == std::string_view::npos) return;
        inTag_ = false;
        at = end + 1;
        EndTag();
      } else if (html.substr(at).starts_with("<!--")) {
        // Comments are tested for before tags, as "<!" opens a tag below as well, and that would
        // end at the first ">" inside the comment.
        inComment_ = true;
        at += 4;
      } else if (html[at] == '<' && at + 1 < html.size() &&
                 (std::isalpha(static_cast<unsigned char>(html[at + 1])) || html[at + 1] == '/' || html[at + 1] == '!' || html[at + 1] == '?')) {
        inTag_ = true;
        tag_ = "<";
        ++at;
      } else {
        // The search starts one byte on, so that a "<" that opens no tag, as in "a < b", is given
        // out as text and the loop moves forward.
        const size_t end = std::min(html.find('<', at + 1), html.size());
        Add(WithEntitiesDecoded(html.substr(at, end - at)));
        at = end;
      }
    }
  }

  void EndTag() {
    std::string alt;
    switch (MeaningOf(tag_, alt)) {
      case TagMeaning::LineBreak:
        // Sent through Text, so that a br in a heading or cell becomes a blank there too.
        Text(MD_TEXT_BR, "");
        break;
      case TagMeaning::Block:
        // A new line asked for here would fall in the layout and not in the heading or cell being
        // collected, so the tag is passed over.
        if (!chapters_.Capturing() && !table_.Open()) layout_.RequestBreak(Break::Line);
        break;
      case TagMeaning::Image:
        // The blanks around it keep the alternative text from running into its neighbours.
        // MeaningOf gives it as written, so its entities are decoded here.
        if (HasVisibleText(alt)) Add(" " + WithEntitiesDecoded(alt) + " ", true);
        break;
      case TagMeaning::Nothing:
        break;
    }
  }

  void EnsureChapter() { chapters_.EnsureChapter(); }

  TextLayout layout_;
  TableLayout table_;
  HeadingChapters chapters_;
  std::vector<long> lists_;    // each open list's next number plus one; 0 for an unordered one
  std::vector<int> indents_;   // the indent before each open quote and item
  int indent_ = 0;
  int items_ = 0;
  bool inCode_ = false;
  std::string fixedLine_;
  bool inComment_ = false;
  bool inTag_ = false;
  std::string tag_;
  long long textPieces_ = 0;
  bool holding_;       // the images before the first heading are held for its chapter
  std::string held_;   // their text
};

// Whether the text before the first heading that begins a chapter is images alone, and
// some; md4c stops at that heading or at the first other text.
class PreambleProbe {
 public:
  // A return other than 0 asks md4c to stop, here and in the callbacks below.
  static int OnEnterBlock(MD_BLOCKTYPE type, void* detail, void* probe) {
    auto& self = *static_cast<PreambleProbe*>(probe);
    if (self.Decided()) return 1;
    if (type == MD_BLOCK_H) {
      if (static_cast<MD_BLOCK_H_DETAIL*>(detail)->level <= 2 && self.tables_ == 0) {
        self.headingFound_ = true;
        return 1;
      }
      // A heading of level 3 or deeper begins no chapter, so it counts as other text.
      return self.Other();
    }
    if (type == MD_BLOCK_TABLE) ++self.tables_;
    if (type == MD_BLOCK_HR || type == MD_BLOCK_CODE || type == MD_BLOCK_TABLE) return self.Other();
    return 0;
  }
  static int OnLeaveBlock(MD_BLOCKTYPE, void*, void*) { return 0; }
  static int OnEnterSpan(MD_SPANTYPE type, void*, void* probe) {
    if (static_cast<PreambleProbe*>(probe)->Decided()) return 1;
    // Counts the images open at this point; text that comes while any is open is alternative text
    // and decides nothing.
    if (type == MD_SPAN_IMG) ++static_cast<PreambleProbe*>(probe)->images_;
    return 0;
  }
  static int OnLeaveSpan(MD_SPANTYPE type, void*, void* probe) {
    auto& self = *static_cast<PreambleProbe*>(probe);
    if (self.Decided()) return 1;
    if (type == MD_SPAN_IMG && self.images_ > 0) {
      --self.images_;
      self.imageSeen_ = true;
    }
    return 0;
  }
  static int OnText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* probe) {
    auto& self = *static_cast<PreambleProbe*>(probe);
    if (self.Decided()) return 1;
    // Line breaks between badges are passed over like the alternative texts.
    if (self.images_ > 0 || type == MD_TEXT_SOFTBR || type == MD_TEXT_BR) return 0;
    if (type != MD_TEXT_HTML) return HasVisibleText(std::string_view(text, size)) ? self.Other() : 0;
    for (char c : std::string_view(text, size)) {  // raw HTML: text between its tags
      // inTag_ lasts from one piece of raw HTML to the next: "<p align=center>" holds no text,
      // while the H of "<p>Hi" settles the matter.
      if (c == '<' || c == '>') self.inTag_ = c == '<';
      else if (!self.inTag_ && c != ' ' && c != '\t' && c != '\r' && c != '\n') return self.Other();
    }
    return 0;
  }
  // Without a heading the images would have no chapter to go to, and without an image there is
  // nothing to hold.
  bool ImagesAlone() const { return headingFound_ && imageSeen_ && !other_; }

 private:
  // The heading, or other text, is found: what comes after it is passed over, as md4c
  // reads on past a callback's stop in some of its versions.
  bool Decided() const { return headingFound_ || other_; }
  int Other() {
    other_ = true;
    return 1;
  }
  int images_ = 0;
  int tables_ = 0;
  bool inTag_ = false;
  bool imageSeen_ = false;
  bool headingFound_ = false;
  bool other_ = false;
};

bool PreambleIsImagesAlone(std::string_view text) {
  PreambleProbe probe;
  MD_PARSER parser{};
  // The same dialect as in MarkdownChapters::Finish, so that both runs find the same headings.
  parser.flags = MD_DIALECT_GITHUB;
  parser.enter_block = PreambleProbe::OnEnterBlock;
  parser.leave_block = PreambleProbe::OnLeaveBlock;
  parser.enter_span = PreambleProbe::OnEnterSpan;
  parser.leave_span = PreambleProbe::OnLeaveSpan;
  parser.text = PreambleProbe::OnText;
  // The result is passed over, since a stop by a callback makes it nonzero too; the answer is in
  // the probe.
  md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &probe);
  return probe.ImagesAlone();
}

int OnEnterBlock(MD_BLOCKTYPE type, void* detail, void* renderer) {
  static_cast<MarkdownRenderer*>(renderer)->EnterBlock(type, detail);
  return 0;
}
int OnLeaveBlock(MD_BLOCKTYPE type, void*, void* renderer) {
  static_cast<MarkdownRenderer*>(renderer)->LeaveBlock(type);
  return 0;
}
// Links and images are told apart from the words around them (a row of badges).
int OnEnterSpan(MD_SPANTYPE type, void*, void* renderer) {
  if (type == MD_SPAN_A || type == MD_SPAN_IMG) static_cast<MarkdownRenderer*>(renderer)->EnterLink();
  return 0;
}
int OnLeaveSpan(MD_SPANTYPE type, void*, void* renderer) {
  if (type == MD_SPAN_A || type == MD_SPAN_IMG) static_cast<MarkdownRenderer*>(renderer)->LeaveLink();
  return 0;
}
int OnText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* renderer) {
  static_cast<MarkdownRenderer*>(renderer)->Text(type, std::string_view(text, size));
  return 0;
}

// The next line of text from at (without its line end); at moves past it.
std::string_view NextLine(std::string_view text, size_t& at) {
  const size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  // Held to the size, so that after a last line without a line end the caller's test of at against
  // the size ends its loop.
  at = std::min(end + 1, text.size());
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The metadata block pandoc reads: "---" first, "---" or "..." at its end. Gives where
// the text after it begins (0 for none) and its title and author.
size_t TakeMetadata(std::string_view text, std::string& title, std::string& author) {
  size_t at = 0;
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;
  // NextLine has taken off a CR, so the fence matches in text with CR LF line ends too.
  if (NextLine(text, at) != "---") return 0;
  for (size_t lines = 0; lines < MetadataLines && at < text.size(); ++lines) {
    const std::string_view line = NextLine(text, at);
    if (line == "---" || line == "...") return at;
    auto value = [&](std::string_view key) {
      // What follows the key loses its leading blanks and one pair of like quotes: title: "My
      // Book" gives My Book. The size test keeps a lone quote from being taken for both ends.
      std::string_view found = line.substr(key.size());
      found.remove_prefix(std::min(found.find_first_not_of(" \t"), found.size()));
      if (found.size() >= 2 && (found[0] == '"' || found[0] == '\'') && found.back() == found[0]) found = found.substr(1, found.size() - 2);
      return std::string(found);
    };
    if (line.starts_with("title:")) title = value("title:");
    if (line.starts_with("author:")) author = value("author:");
  }
  // No closing line was found in time, so the opening "---" was ordinary text, and what looked
  // like a title or author is dropped with it.
  title.clear();
  author.clear();
  return 0;
}

}  // namespace

void MarkdownChapters::Finish() {
  std::string title, author;
  const size_t start = TakeMetadata(text_, title, author);
  if (!title.empty() || !author.empty()) sink_.SuggestTitleLines(TitleBoxText(title, author));
  // A view into text_, which must stay unchanged until both runs of md4c are done.
  const std::string_view text = std::string_view(text_).substr(start);
  MarkdownRenderer renderer(sink_, PreambleIsImagesAlone(text));
  MD_PARSER parser{};
  parser.flags = MD_DIALECT_GITHUB;
  parser.enter_block = OnEnterBlock;
  parser.leave_block = OnLeaveBlock;
  parser.enter_span = OnEnterSpan;
  parser.leave_span = OnLeaveSpan;
  parser.text = OnText;
  // The renderer's callbacks return 0 each time, so a nonzero result comes from md4c itself.
  if (md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &renderer) != 0)
    throw BindFault{shown_ + ": out of memory"};
  renderer.Finish();
  // Headings counts those of chapters, so a document of deeper headings alone has text pieces and
  // passes.
  if (renderer.TextPieces() == 0 && renderer.Headings() > 0) throw BindFault{shown_ + ": holds headings only, no text"};
}

}  // namespace bind
