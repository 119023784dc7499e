#include "bind/conversion/text_conversion.h"

#include "bind/sources/title_lines.h"
#include "console/screen/code_page_437.h"

namespace bind {

namespace {

constexpr unsigned char Bell = 7, Tab = 9, LineFeed = 10, VerticalTab = 11, FormFeed = 12, CarriageReturn = 13,
                        EndOfFileMark = 26, EscapeCode = 27, Delete = 127;
constexpr char32_t ByteOrderMark = U'\uFEFF';
constexpr char32_t EmDash = U'\u2014', HorizontalBar = U'\u2015';
constexpr size_t LongestCharacter = 4;
// Runs of characters for the transliteration are cut at this length, so that a text of
// another script without blanks or punctuation is taken a phrase at a time.
constexpr size_t LongestRun = 64;

bool IsBlank(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 255;
}

// Collects the lines of a title.
class JoinedLines final : public LineOutput {
 public:
  void TakeLine(std::string_view line) override { text += line; }
  std::string text;
};

bool IsPrintableAscii(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= ' ' && byte < Delete;
}

}  // namespace

void TextConversion::Take(std::string_view bytes, Encoding encoding) {
  if (encoding != carryEncoding_) FlushCarry();
  carryEncoding_ = encoding;
  if (!carry_.empty()) {
    // The character begun at the end of the last piece, with what this piece adds to it.
    std::string joined = carry_;
    joined.append(bytes.substr(0, LongestCharacter));
    const size_t carried = carry_.size();
    carry_.clear();
    const size_t end = Decode(joined, carried, encoding);
    if (!carry_.empty()) return;  // still cut short: the whole piece went into it
    bytes.remove_prefix(end - carried);
  }
  Decode(bytes, bytes.size(), encoding);
}

size_t TextConversion::Decode(std::string_view bytes, size_t stop, Encoding encoding) {
  size_t at = 0;
  const bool byteWise = encoding != Encoding::Utf16LittleEndian && encoding != Encoding::Utf16BigEndian;
  while (at < stop && !byteWise) {
    const DecodedCharacter c = DecodeCharacter(bytes, at, encoding);
    if (c.result == Decoding::Incomplete) {
      carry_.assign(bytes.substr(at));
      return bytes.size();
    }
    at += c.length;
    TakeCharacter(c, encoding);
  }
  while (at < stop) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= ' ' && byte < Delete && escape_ == Escape::None) {  // the common case first
      size_t end = at + 1;
      while (end < stop && IsPrintableAscii(bytes[end])) ++end;
      afterCarriageReturn_ = false;
      lineOpen_ = started_ = true;
      PutPlain(bytes.substr(at, end - at));
      at = end;
      continue;
    }
    if (byte == LineFeed || byte == CarriageReturn) {  // the same in every encoding read
      const bool skip = byte == LineFeed && afterCarriageReturn_;
      afterCarriageReturn_ = byte == CarriageReturn;
      if (!skip) EndLine();
      ++at;
      continue;
    }
    const DecodedCharacter c = DecodeCharacter(bytes, at, encoding);
    if (c.result == Decoding::Incomplete) {
      carry_.assign(bytes.substr(at));
      return bytes.size();
    }
    at += c.length;
    TakeCharacter(c, encoding);
  }
  return at;
}

void TextConversion::PutPlain(std::string_view bytes) {
  if (!run_.empty()) TransliterateRun();
  for (; dashPending_ && !bytes.empty(); bytes.remove_prefix(1)) Put(bytes.front());
  if (bytes.empty()) return;
  column_ += bytes.size();
  for (size_t k = 0; !titleFound_ && title_.size() < ChapterTitleLength && k < bytes.size(); ++k) TitleByte(bytes[k]);
  breaker_.Put(bytes);
}

void TextConversion::TakeCharacter(const DecodedCharacter& c, Encoding encoding) {
  const bool first = !started_;
  started_ = true;
  const bool skipLineFeed = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (c.result != Decoding::Valid) {
    ++counts_.invalid;
    lineOpen_ = true;
    Put('?');
    return;
  }
  if (c.code == CarriageReturn || c.code == LineFeed) {
    if (c.code == LineFeed && skipLineFeed) return;
    afterCarriageReturn_ = c.code == CarriageReturn;
    EndLine();
    return;
  }
  if (c.code == EndOfFileMark) return;  // the reader would end the file there
  if (c.code == ByteOrderMark && first && encoding != Encoding::Latin1 && encoding != Encoding::CodePage437)
    return;  // it says only which UTF it is
  if (LeftOut(c.code, encoding)) return;
  lineOpen_ = true;
  if (c.code == EmDash || c.code == HorizontalBar) {
    TakeDash();
    return;
  }
  if (c.code == Tab) {
    if (!run_.empty()) TransliterateRun();  // its column counts
    if (dashPending_) WriteDash(false);
    for (size_t k = TabWidth - column_ % TabWidth; k > 0; --k) Put(' ');
    return;
  }
  if ((encoding == Encoding::CodePage437 && page_ == console::DefaultCodePage) || c.code < 128) {
    Put(static_cast<char>(c.code));
    return;
  }
  // Code page 437 text for a book in another page is read as the characters it shows.
  const char32_t code =
      encoding == Encoding::CodePage437 ? console::CodePage437Glyph(static_cast<console::Byte>(c.code)) : c.code;
  std::string_view bytes;
  if (characters_.Direct(code, bytes, counts_)) {
    for (char byte : bytes) Put(byte);
    return;
  }
  run_ += code;
  if (run_.size() == LongestRun) TransliterateRun();
}

// An escape sequence ends at its final character, or at anything that cannot be part of
// it (taken as it is), and at the end of its line at the latest; the text of ESC ] ends
// at BEL or at the next ESC.
bool TextConversion::LeftOut(char32_t code, Encoding encoding) {
  const auto within = [code](char32_t first, char32_t last) { return code >= first && code <= last; };
  switch (escape_) {
    case Escape::None:
      if (code == EscapeCode) {
        escape_ = Escape::Start;
        return true;
      }
      if (code == FormFeed || code == VerticalTab) {  // a page break: a line feed after it is its own
        if (!lineOpen_) return true;
        EndLine();
        afterCarriageReturn_ = true;
        return true;
      }
      return (code < ' ' && code != Tab) || (code == Delete && encoding != Encoding::CodePage437);
    case Escape::Start:
      escape_ = code == '[' ? Escape::Control
                : code == ']' || code == 'P' || code == 'X' || code == '^' || code == '_' ? Escape::String
                : within(0x20, 0x2F) ? Escape::Intermediate
                                     : Escape::None;
      return escape_ != Escape::None || within(0x30, 0x7E) || LeftOut(code, encoding);
    case Escape::Control:
      if (within(0x20, 0x3F)) return true;
      escape_ = Escape::None;
      return within(0x40, 0x7E) || LeftOut(code, encoding);
    case Escape::Intermediate:
      if (within(0x20, 0x2F)) return true;
      escape_ = Escape::None;
      return within(0x30, 0x7E) || LeftOut(code, encoding);
    case Escape::String:
      if (code == Bell) escape_ = Escape::None;
      if (code == EscapeCode) escape_ = Escape::Start;
      return true;
  }
  return false;
}

void TextConversion::TakeDash() {
  if (!run_.empty()) TransliterateRun();
  if (dashPending_) WriteDash(false);
  dashPending_ = true;
  dashWordBefore_ = IsWordByte(breaker_.LastNonBlank());
  dashBlanks_ = 0;
  ++counts_.transliterated;
}

void TextConversion::WriteDash(bool wordAfter) {
  dashPending_ = false;
  PutOut('-');
  if (dashWordBefore_ && wordAfter) PutOut('-');
  for (; dashBlanks_ > 0; --dashBlanks_) PutOut(' ');
}

void TextConversion::TransliterateRun() {
  const std::u32string run = std::move(run_);
  run_.clear();
  for (char byte : characters_.Transliterated(run, counts_)) Put(byte);
}

void TextConversion::TitleByte(char byte) {
  // Blanks at the start and runs of them (a page header's padding) are squeezed, so that
  // the title keeps its words.
  if (IsBlank(byte) && (title_.empty() || IsBlank(title_.back()))) return;
  if (title_.size() < ChapterTitleLength) title_ += byte;
}

void TextConversion::EndLine() {
  if (!run_.empty()) TransliterateRun();
  if (dashPending_) WriteDash(false);
  started_ = true;
  if (!titleFound_ && !title_.empty()) {
    while (!title_.empty() && IsBlank(title_.back())) title_.pop_back();
    titleFound_ = !title_.empty();
    if (titleFound_ && !MayTitleAChapter(title_)) {
      title_.clear();
      titleFound_ = ++titleLinesLooked_ == TitleLinesLooked;  // stops looking, without a title
    }
  }
  breaker_.EndLine();
  holdsText_ = true;
  lineOpen_ = false;
  column_ = 0;
  escape_ = Escape::None;
}

void TextConversion::FlushCarry() {
  const bool utf16 = carryEncoding_ == Encoding::Utf16LittleEndian || carryEncoding_ == Encoding::Utf16BigEndian;
  const size_t characters = utf16 ? (carry_.size() + 1) / 2 : carry_.size();  // each UTF-8 byte, each UTF-16 unit
  for (size_t k = characters; k > 0; --k) TakeCharacter({U'?', 1, Decoding::Invalid}, carryEncoding_);
  carry_.clear();
}

char ContinuedMark(int page) {
  const int mark = console::CodePageByte(page, U'\u00BB');
  return mark < 0 ? '>' : static_cast<char>(mark);
}

void TextConversion::WriteFixed(std::string_view line) {
  FlushCarry();
  if (lineOpen_) EndLine();
  afterCarriageReturn_ = false;
  breaker_.KeepFixed();
  Take(line, Encoding::Utf8);
  FlushCarry();
  EndLine();
}

void TextConversion::Finish() {
  FlushCarry();
  if (lineOpen_) EndLine();
  if (!titleFound_) title_.clear();
}

std::string ConvertLine(std::string_view utf8, ConversionCounts& counts, int page, bool japanese) {
  JoinedLines joined;
  {
    TextConversion conversion(Encoding::Utf8, joined, page);
    if (japanese) conversion.ReadKanjiAsJapanese();
    conversion.Write(utf8);
    conversion.Finish();
    const ConversionCounts& found = conversion.Counts();
    counts.held += found.held;
    counts.nearest += found.nearest;
    counts.transliterated += found.transliterated;
    counts.unknown += found.unknown;
    counts.invalid += found.invalid;
  }
  return joined.text;
}

std::string ChapterTitle(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  std::string_view title = line.substr(first, ChapterTitleLength);
  while (!title.empty() && IsBlank(title.back())) title.remove_suffix(1);
  return std::string(title);
}

}  // namespace bind
