/*
 * Turns the parser's events into laid-out chapter text for a ChapterSink. HtmlRenderer gives a
 * start tag a Kind, pushes an OpenElement and changes the state that Kind calls for; the end tag
 * pops the record and gives the state back. Text goes by that state to the title, a heading being
 * captured, a preformatted line, a held table or the layout. Finish has to follow the parsing, as
 * it lets out what is still held. HeadingFinder is a smaller handler of the same events that stops
 * at the first heading with text.
 */
#include "bind/sources/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bind/sources/heading_chapters.h"
#include "bind/sources/html_parsing.h"
#include "bind/sources/table_layout.h"
#include "bind/sources/text_layout.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t FixedLineLimit = 16384;  // bytes of a preformatted line held; a longer one goes on after »
constexpr int QuoteIndent = 4;

// Inline is also what an unknown element gets, and what elements inside left-out content or a
// captured heading are taken as (a head's title aside), so that they change no layout.
enum class Kind : uint8_t {
  Inline, Skip, Head, Title, Block, Paragraph, Heading, Pre, Quote, List, OrderedList, Item,
  Table, Row, Cell, Description, LineBreak, Image, Rule,
};

struct ElementKind {
  std::string_view name;
  Kind kind;
};

constexpr ElementKind elementKinds[] = {
    {"script", Kind::Skip}, {"style", Kind::Skip}, {"template", Kind::Skip}, {"svg", Kind::Block},
    {"head", Kind::Head}, {"title", Kind::Title},
    {"p", Kind::Paragraph}, {"table", Kind::Table}, {"dl", Kind::Paragraph}, {"figure", Kind::Paragraph},
    {"h1", Kind::Heading}, {"h2", Kind::Heading}, {"h3", Kind::Heading}, {"h4", Kind::Heading},
    {"h5", Kind::Heading}, {"h6", Kind::Heading},
    {"pre", Kind::Pre}, {"listing", Kind::Pre}, {"xmp", Kind::Pre}, {"plaintext", Kind::Pre},
    {"blockquote", Kind::Quote}, {"ul", Kind::List}, {"menu", Kind::List}, {"dir", Kind::List},
    {"ol", Kind::OrderedList}, {"li", Kind::Item}, {"tr", Kind::Row}, {"td", Kind::Cell}, {"th", Kind::Cell},
    {"dd", Kind::Description}, {"br", Kind::LineBreak}, {"img", Kind::Image}, {"hr", Kind::Rule},
    {"div", Kind::Block}, {"section", Kind::Block}, {"article", Kind::Block}, {"header", Kind::Block},
    {"footer", Kind::Block}, {"nav", Kind::Block}, {"aside", Kind::Block}, {"main", Kind::Block},
    {"body", Kind::Block}, {"center", Kind::Block}, {"form", Kind::Block}, {"fieldset", Kind::Block},
    {"legend", Kind::Block}, {"details", Kind::Block}, {"summary", Kind::Block}, {"hgroup", Kind::Block},
    {"figcaption", Kind::Block}, {"caption", Kind::Block}, {"address", Kind::Block}, {"dt", Kind::Block},
    {"tbody", Kind::Block}, {"thead", Kind::Block}, {"tfoot", Kind::Block},
};

Kind KindOf(std::string_view name) {
  for (const ElementKind& element : elementKinds)
    if (element.name == name) return element.kind;
  return Kind::Inline;
}

// Inside an SVG drawing: its text elements are lines, its title and description left out.
Kind DrawingKind(std::string_view name) {
  if (name == "text") return Kind::Block;
  if (name == "title" || name == "desc" || name == "metadata") return Kind::Skip;
  return KindOf(name);
}

// An element the document hides (the hidden attribute, or a style of display: none).
bool IsHidden(const char* const* attributes) {
  // A bare hidden attribute counts too: AttributeValue gives "" for an attribute without a value
  // and null for a missing one.
  if (AttributeValue(attributes, "hidden") != nullptr) return true;
  const char* style = AttributeValue(attributes, "style");
  if (style == nullptr) return false;
  std::string squeezed;
  // Blanks go and letters are lowered, so "Display : None" is compared as "display:none". The cast
  // is needed because tolower is undefined for negative values, which a char above 0x7F may be.
  for (const char* c = style; *c != '\0'; ++c)
    if (*c != ' ' && *c != '\t') squeezed += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return squeezed.find("display:none") != std::string::npos;
}

// Appends text to a capture of at most CaptureLimit bytes.
void Capture(std::string& captured, std::string_view text) {
  // The min keeps the subtraction from wrapping below zero; at 1024 bytes captured the room is 0
  // and nothing more is added.
  captured.append(text.substr(0, CaptureLimit - std::min(captured.size(), CaptureLimit)));
}

// One open element: its kind, and what its end gives back.
struct OpenElement {
  Kind kind;
  bool holdsTable;   // a table whose rows are held to be laid out
  bool inTable;      // begun inside a held table's cells
  bool splits;       // an h1 or h2 that begins a chapter
  // The indent when the element began; End sets it again for a quote, a description or an item.
  int indentBefore;
};

class HtmlRenderer final : public HtmlHandler {
 public:
  // Without splitting, the caller has begun the chapter, so chapters_ starts with one open.
  // layout_ has to be declared before table_ and chapters_, whose constructors are given it.
  HtmlRenderer(ChapterSink& sink, const HtmlOptions& options)
      : sink_(sink), layout_(sink), table_(layout_), chapters_(sink, layout_, !options.splitAtHeadings), options_(options) {}

  void StartElement(std::string_view name, const char* const* attributes) override {
    const bool capturing = chapters_.Capturing();
    Kind kind = skipDepth_ > 0 || capturing ? Kind::Inline : drawingDepth_ > 0 ? DrawingKind(name) : KindOf(name);
    if (name == "svg") ++drawingDepth_;
    if (skipDepth_ == 0 && !capturing && IsHidden(attributes)) kind = Kind::Skip;
    if (skipDepth_ > 0 || capturing) {
      // The head raises skipDepth_, which would make its title Inline; it is put back here so that
      // the title's text is captured.
      if (name == "title" && headDepth_ > 0) kind = Kind::Title;
      // A heading's elements are Inline while it is captured, so Start does nothing for an image
      // or a line break; their text is added to the capture here.
      if (capturing && name == "img") CaptureImage(attributes);
      if (capturing && name == "br") chapters_.Capture(" ");
    }
    if (headDepth_ > 0 && name == "meta") TakeMeta(attributes);
    if (kind == Kind::Block && name == "body") SuggestTitle();
    // Skip and Head go past this branch even in a held table, since Start has to raise skipDepth_
    // to keep their text out of the cell.
    if (table_.Open() && kind != Kind::Skip && kind != Kind::Head) {
      if (kind != Kind::Heading && kind != Kind::Pre && kind != Kind::Table) {
        open_.push_back({kind, false, true, false, indent_});
        StartInHeldTable(kind, name, attributes);
        return;
      }
      // A heading, preformatted text or a table inside: a table for the page's layout, whose
      // text flows on from here.
      table_.End();
      // The table just ended is still open in the document and counts as flowing from now on. With
      // a table inside a held one the count becomes 1 here and 2 below; the inner end takes it to
      // 1, the outer end to 0.
      ++flowingTables_;
    }
    // Only an outermost table is held: one inside a flowing table flows as well.
    const bool holds = kind == Kind::Table && flowingTables_ == 0 && skipDepth_ == 0 && !capturing;
    const bool splits = options_.splitAtHeadings && kind == Kind::Heading && (name == "h1" || name == "h2");
    if (name == "a") chapters_.EnterLink();
    // Pushed before Start runs, so that indent_ is still the value to return to.
    open_.push_back({kind, holds, false, splits, indent_});
    if (holds) {
      layout_.RequestBreak(Break::BlankLine);
      table_.Begin();
      return;
    }
    if (kind == Kind::Table) ++flowingTables_;
    Start(kind, splits, attributes);
  }

  void EndElement(std::string_view name) override {
    if (name == "svg" && drawingDepth_ > 0) --drawingDepth_;
    if (name == "a") chapters_.LeaveLink();
    if (open_.empty()) return;
    // The end is matched by order, not by name: every start has to push one record, also where it
    // does nothing else, or later ends would undo the wrong element.
    const OpenElement element = open_.back();
    open_.pop_back();
    if (element.kind == Kind::Table) {
      // A held table that was ended early by something inside it is no longer open here, so its
      // end lowers flowingTables_ instead.
      if (element.holdsTable && table_.Open()) {
        table_.End();
      } else if (flowingTables_ > 0) {
        --flowingTables_;
      }
      layout_.RequestBreak(Break::BlankLine);
      return;
    }
    // Begun through StartInHeldTable, which leaves the indent, lists_, itemDepth_ and rowCells_
    // alone; calling End would take back what was never added.
    if (element.inTable) {
      if (element.kind == Kind::Row) table_.EndRow();
      return;
    }
    End(element);
  }

  void Text(std::string_view text) override {
    // Comes before the skip test because the title lies in the head, whose text is otherwise left
    // out.
    if (inTitle_) Capture(title_, text);
    if (skipDepth_ > 0) return;
    // This is a copy for TitleChapter: the text still flows on into the layout below.
    if (inHeading_) headingText_.append(text.substr(0, CaptureLimit - std::min(headingText_.size(), CaptureLimit)));
    if (chapters_.Capturing()) {
      chapters_.Capture(text);
      return;
    }
    if (preDepth_ > 0) {
      AddFixedText(text);
      return;
    }
    // White space begins no chapter, and text without a letter or digit, such as a row of dots, is
    // passed as mere, so that it does not count as a preface.
    if (HasVisibleText(text)) chapters_.EnsureChapter(!HasLetterOrDigit(text));
    if (table_.Open()) {
      table_.AddText(text);
    } else {
      layout_.AddText(text);
    }
  }

  // Lets out what elements left open still hold. The table and the heading add to the layout, so
  // they end before the flush. The title is suggested last, for a document in which neither the
  // head's end nor a body's start did it.
  void Finish() {
    if (table_.Open()) table_.End();
    if (chapters_.Capturing()) chapters_.EndHeading();
    if (!fixedLine_.empty()) EmitFixedLine();
    layout_.Flush();
    SuggestTitle();
  }

 private:
  void Start(Kind kind, bool splits, const char* const* attributes) {
    switch (kind) {
      case Kind::Skip:
      case Kind::Head:
        ++skipDepth_;
        if (kind == Kind::Head) ++headDepth_;
        break;
      case Kind::Title:
        inTitle_ = headDepth_ > 0;
        break;
      case Kind::Block:
      case Kind::Row:
        layout_.RequestBreak(Break::Line);
        if (kind == Kind::Row) rowCells_.push_back(0);
        break;
      case Kind::Paragraph:
      case Kind::Table:
      case Kind::Rule:
        layout_.RequestBreak(Break::BlankLine);
        break;
      case Kind::Heading:
        layout_.RequestBreak(Break::BlankLine);
        // A splitting heading's text is held back, as the chapter can begin only once its title is
        // known. Another heading's text flows as it comes, and End titles the chapter with the
        // copy.
        if (splits) {
          chapters_.StartHeading();
        } else {
          inHeading_ = true;
          headingText_.clear();
        }
        break;
      case Kind::Pre:
        layout_.RequestBreak(Break::BlankLine);
        ++preDepth_;
        skipFirstNewline_ = true;
        break;
      case Kind::Quote:
        layout_.RequestBreak(Break::BlankLine);
        SetIndent(indent_ + QuoteIndent);
        break;
      case Kind::Description:
        layout_.RequestBreak(Break::Line);
        SetIndent(indent_ + QuoteIndent);
        break;
      case Kind::List:
      case Kind::OrderedList:
        // A list inside an item starts on the next line; one that stands by itself gets a blank
        // line before it.
        layout_.RequestBreak(itemDepth_ > 0 ? Break::Line : Break::BlankLine);
        lists_.push_back(kind == Kind::OrderedList ? StartNumber(attributes) : 0);
        break;
      case Kind::Item:
        StartItem();
        break;
      case Kind::Cell:
        // The count is read before it goes up: the first cell sees 0 and adds no gap, the second
        // sees 1 and is set apart. A cell outside a row adds none.
        if (!rowCells_.empty() && rowCells_.back()++ > 0) layout_.AddCellGap();
        break;
      case Kind::LineBreak:
        if (preDepth_ > 0) {
          EmitFixedLine();
        } else {
          layout_.LineBreak();
        }
        break;
      case Kind::Image:
        if (const char* alt = AttributeValue(attributes, "alt"); alt != nullptr && HasVisibleText(alt)) {
          chapters_.EnsureChapter(true);
          layout_.AddText(" [image: ");
          layout_.AddText(alt);
          layout_.AddText("] ");
        }
        break;
      case Kind::Inline:
        break;
    }
  }

  void End(const OpenElement& element) {
    switch (element.kind) {
      case Kind::Skip:
      case Kind::Head:
        --skipDepth_;
        if (element.kind == Kind::Head) {
          --headDepth_;
          // The title and the author have been captured by the end of the head, so they are
          // suggested before the body's text comes.
          SuggestTitle();
        }
        break;
      case Kind::Title:
        inTitle_ = false;
        break;
      case Kind::Block:
      case Kind::Row:
        layout_.RequestBreak(Break::Line);
        if (element.kind == Kind::Row && !rowCells_.empty()) rowCells_.pop_back();
        break;
      case Kind::Paragraph:
      case Kind::Heading:
        // Capture ends the heading by itself when it reaches CaptureLimit; the test keeps it from
        // being ended twice.
        if (element.splits && chapters_.Capturing()) chapters_.EndHeading();
        if (element.kind == Kind::Heading && !element.splits && inHeading_) {
          inHeading_ = false;
          sink_.TitleChapter(SqueezeBlanks(headingText_));
        }
        layout_.RequestBreak(Break::BlankLine);
        break;
      case Kind::Pre:
        // The last line may lack a newline. After "a\n" the held line is empty, so no blank line
        // is added.
        if (!fixedLine_.empty()) EmitFixedLine();
        --preDepth_;
        layout_.RequestBreak(Break::BlankLine);
        break;
      case Kind::Quote:
        layout_.RequestBreak(Break::BlankLine);
        SetIndent(element.indentBefore);
        break;
      case Kind::Description:
      case Kind::Item:
        layout_.RequestBreak(Break::Line);
        SetIndent(element.indentBefore);
        if (element.kind == Kind::Item) --itemDepth_;
        break;
      case Kind::List:
      case Kind::OrderedList:
        layout_.RequestBreak(itemDepth_ > 0 ? Break::Line : Break::BlankLine);
        if (!lists_.empty()) lists_.pop_back();
        break;
      case Kind::Table:
      case Kind::Rule:
      case Kind::Cell:
      case Kind::LineBreak:
      case Kind::Image:
      case Kind::Inline:
        break;
    }
  }

  // An element inside a cell of a held table: rows and cells, an image's text; any other
  // block only parts the words around it.
  void StartInHeldTable(Kind kind, std::string_view name, const char* const* attributes) {
    switch (kind) {
      case Kind::Row:
        table_.BeginRow();
        break;
      case Kind::Cell:
        table_.BeginCell(name == "th");
        break;
      case Kind::Image:
        if (const char* alt = AttributeValue(attributes, "alt"); alt != nullptr && HasVisibleText(alt)) {
          chapters_.EnsureChapter(true);
          table_.AddText(std::string(" [image: ") + alt + "] ");
        }
        break;
      case Kind::Inline:
      case Kind::Title:
        break;
      default:
        table_.AddText(" ");
        break;
    }
  }

  // An ordered list's first number: its start attribute, or 1. Unordered lists are 0.
  static long StartNumber(const char* const* attributes) {
    const char* start = AttributeValue(attributes, "start");
    const long number = start != nullptr ? std::strtol(start, nullptr, 10) : 1;
    // The lower bound keeps an ordered list from holding 0, the mark of an unordered one: "0",
    // "-3" and "abc" (which strtol reads as 0) give 1, and "1000000" gives 999999.
    return std::clamp(number, 1L, 999999L);
  }

  void StartItem() {
    layout_.RequestBreak(Break::Line);
    ++itemDepth_;
    std::string marker = "- ";
    // Takes the list's next number and moves it on. With start="9" the markers are "9. " and then
    // "10. ", which indent their items by 3 and 4. An item outside a list, or in an unordered one,
    // gets "- ".
    if (!lists_.empty() && lists_.back() > 0) marker = std::to_string(lists_.back()++) + ". ";
    SetIndent(indent_ + static_cast<int>(marker.size()));
    layout_.SetMarker(marker);
  }

  void SetIndent(int indent) {
    indent_ = indent;
    layout_.SetIndent(indent);
  }

  void CaptureImage(const char* const* attributes) {
    const char* alt = AttributeValue(attributes, "alt");
    if (alt != nullptr && HasVisibleText(alt)) chapters_.Capture(std::string(" [image: ") + alt + "] ");
  }

  void TakeMeta(const char* const* attributes) {
    const char* name = AttributeValue(attributes, "name");
    const char* content = AttributeValue(attributes, "content");
    if (name != nullptr && content != nullptr && std::string_view(name) == "author") Capture(author_, content);
  }

  void SuggestTitle() {
    if (!options_.suggestTitle || suggested_) return;
    // Set before the texts are looked at: the first call settles the matter, even when there is no
    // title or author to suggest.
    suggested_ = true;
    if (HasVisibleText(title_) || HasVisibleText(author_)) sink_.SuggestTitleLines(TitleBoxText(title_, author_));
  }

  // In a book split at its headings, the text before the first one opens a chapter of its own.
  void EnsureChapter() { chapters_.EnsureChapter(); }

  // Gathers preformatted text a line at a time in fixedLine_, across calls, since the parser may
  // hand one line on in several pieces. The newline that directly follows the start tag is
  // dropped.
  void AddFixedText(std::string_view text) {
    for (char c : text) {
      if (c == '\n') {
        if (skipFirstNewline_ && fixedLine_.empty()) {
          skipFirstNewline_ = false;
          continue;
        }
        EmitFixedLine();
        continue;
      }
      skipFirstNewline_ = false;
      if (c == '\r') continue;
      // A long line is cut only before a byte that begins a UTF-8 character; continuation bytes,
      // 10xxxxxx, still join the held line. If 0xC3 is byte 16384, its 0xA9 is added as byte 16385
      // and the cut comes after it.
      if (fixedLine_.size() >= FixedLineLimit && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        EmitFixedLine();
        fixedLine_ = "\u00BB";
      }
      fixedLine_ += c;
    }
  }

  void EmitFixedLine() {
    skipFirstNewline_ = false;
    // Not passed as mere: before the first heading even a blank or letterless preformatted line
    // makes the chapter a preface of its own, unless it is in a link.
    EnsureChapter();
    layout_.AddFixedLine(fixedLine_);
    fixedLine_.clear();
  }

  ChapterSink& sink_;
  TextLayout layout_;
  TableLayout table_;
  HeadingChapters chapters_;
  int flowingTables_ = 0;         // open tables whose text flows (inside a held one's layout)
  HtmlOptions options_;
  std::vector<OpenElement> open_;
  std::vector<long> lists_;       // each open list's next number; 0 for an unordered one
  std::vector<int> rowCells_;     // each open table row's cells so far
  // Raised by the outermost left-out element alone, since those inside it are taken as Inline.
  int skipDepth_ = 0;
  int headDepth_ = 0;
  int drawingDepth_ = 0;  // open svg elements
  int preDepth_ = 0;
  int itemDepth_ = 0;
  int indent_ = 0;
  bool skipFirstNewline_ = false;
  std::string fixedLine_;
  bool inTitle_ = false;
  std::string title_;
  bool inHeading_ = false;   // in a heading that begins no chapter: its text may title the chapter
  std::string headingText_;
  std::string author_;
  bool suggested_ = false;
};

// Finds the first heading and stops.
class HeadingFinder final : public HtmlHandler {
 public:
  void StartElement(std::string_view name, const char* const* attributes) override {
    // The head is named here because its kind is Head, not Skip. The answer is kept for each
    // element, so that its end lowers skipDepth_ exactly when its start raised it.
    const bool skips = skipDepth_ > 0 || KindOf(name) == Kind::Skip || name == "head" || IsHidden(attributes);
    skipping_.push_back(skips);
    if (skips) ++skipDepth_;
    if (KindOf(name) == Kind::Heading && skipDepth_ == 0) ++headingDepth_;
  }
  void EndElement(std::string_view name) override {
    if (!skipping_.empty()) {
      if (skipping_.back()) --skipDepth_;
      skipping_.pop_back();
    }
    if (KindOf(name) == Kind::Heading && headingDepth_ > 0 && --headingDepth_ == 0) {
      heading_ = SqueezeBlanks(captured_);
      // A heading without text, such as one that holds just an image, does not end the search.
      done_ = !heading_.empty();
      captured_.clear();
    }
  }
  void Text(std::string_view text) override {
    if (headingDepth_ > 0 && skipDepth_ == 0) Capture(captured_, text);
  }
  bool Done() const override { return done_; }
  const std::string& Heading() const { return heading_; }

 private:
  std::vector<bool> skipping_;  // for each open element, whether it is left out
  int skipDepth_ = 0;
  int headingDepth_ = 0;
  std::string captured_;
  std::string heading_;
  bool done_ = false;
};

// At most the first `limit` bytes of another input.
class LimitedInput final : public ByteInput {
 public:
  LimitedInput(ByteInput& input, size_t limit) : input_(input), left_(limit) {}
  std::string_view Next() override {
    // An empty piece means the end of the input to the reader, so the document seems to end at the
    // limit. With 10 bytes left a longer piece is cut to 10, and the next call returns nothing.
    if (left_ == 0) return {};
    std::string_view piece = input_.Next().substr(0, left_);
    left_ -= piece.size();
    return piece;
  }

 private:
  ByteInput& input_;
  size_t left_;
};

}  // namespace

void RenderHtml(ByteInput& input, const std::string& shown, ChapterSink& sink, const HtmlOptions& options) {
  HtmlRenderer renderer(sink, options);
  ParseHtml(input, renderer, shown);
  // Not reached when ParseHtml throws, so a failed document's last held text is not let out here.
  renderer.Finish();
}

// Returns an empty string when the first 256 KiB hold no visible heading with text. The input is
// read from where it stands and is not set back afterwards.
std::string FirstHeading(ByteInput& input, const std::string& shown) {
  constexpr size_t lookedAt = 256 * 1024;
  LimitedInput limited(input, lookedAt);
  HeadingFinder finder;
  ParseHtml(limited, finder, shown);
  return finder.Heading();
}

}  // namespace bind
