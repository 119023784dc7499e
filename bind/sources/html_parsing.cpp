#include "bind/sources/html_parsing.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "bind/bind_fault.h"
#include "bind/sources/attribute_bound.h"
#include "bind/sources/markup_bytes.h"

namespace bind {

namespace {

// One run of the parser: what it reads from, where it puts what it finds, and the first
// fault, kept until the parser has returned (no exception passes through libxml2).
struct Parsing {
  Parsing(ByteInput& from, HtmlHandler& to, const std::string& name) : input(from), handler(to), shown(name) {}
  ByteInput& input;
  HtmlHandler& handler;
  const std::string& shown;
  htmlParserCtxtPtr parser = nullptr;
  std::string head;         // the first bytes, read ahead
  MarkupBytes markup;       // what the parser is given, made from what is read
  std::string ready;
  bool ended = false;
  std::string_view piece;
  bool looked = false;      // the first byte of markup was seen (or a wide encoding's mark)
  bool checkBytes = true;   // false for UTF-16, whose text holds NUL bytes
  bool started = false;
  bool xml = false;         // the XML parser, which drops the predefined entities once it has seen a fault
  bool ignoreEncoding = false;  // the encoding the document names is not taken
  std::exception_ptr fault;
};

[[noreturn]] void NotMarkup(const Parsing& parsing) { throw NotMarkupFault{{parsing.shown + ": not XML nor HTML"}}; }

// Markup begins with '<' after a byte order mark and white space; a NUL byte is never text.
void CheckPiece(Parsing& parsing, std::string_view piece) {
  if (!parsing.started) {
    parsing.started = true;
    if (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF")) {
      parsing.checkBytes = false;
      return;
    }
    if (piece.starts_with("\xEF\xBB\xBF")) piece.remove_prefix(3);
  }
  if (!parsing.checkBytes) return;
  if (std::memchr(piece.data(), 0, piece.size()) != nullptr) NotMarkup(parsing);
  if (parsing.looked) return;
  const size_t first = piece.find_first_not_of(" \t\r\n\f");
  if (first == std::string_view::npos) return;
  if (piece[first] != '<') NotMarkup(parsing);
  parsing.looked = true;
}

// Fills as much of the parser's buffer as the input gives: the parser reads ahead a few
// hundred bytes at a time and misreads markup cut into shorter reads.
int ReadInput(void* context, char* buffer, int length) {
  Parsing& parsing = *static_cast<Parsing*>(context);
  try {
    size_t filled = 0;
    while (filled < static_cast<size_t>(length)) {
      if (parsing.piece.empty()) {
        if (parsing.ended) break;
        const std::string_view read = parsing.input.Next();
        parsing.ready.clear();
        if (read.empty()) {
          parsing.ended = true;
          parsing.markup.Finish(parsing.ready);
        } else {
          CheckPiece(parsing, read);
          parsing.markup.Add(read, parsing.ready);
        }
        parsing.piece = parsing.ready;
        continue;
      }
      const size_t count = std::min(parsing.piece.size(), static_cast<size_t>(length) - filled);
      std::memcpy(buffer + filled, parsing.piece.data(), count);
      parsing.piece.remove_prefix(count);
      filled += count;
    }
    return static_cast<int>(filled);
  } catch (...) {
    parsing.fault = std::current_exception();
    return -1;
  }
}

// Runs one call of the handler, keeping a fault and stopping the parser after it.
template <typename Call>
void Handle(void* context, Call call) {
  Parsing& parsing = *static_cast<Parsing*>(context);
  if (parsing.fault) return;
  try {
    call(parsing.handler);
  } catch (...) {
    parsing.fault = std::current_exception();
  }
  if (parsing.fault || parsing.handler.Done()) xmlStopParser(parsing.parser);
  // In recovery, "&amp;" after the first fault would be dropped: the document is taken as
  // well-formed again after each thing read (no entity it declares is known to expand).
  if (parsing.xml) parsing.parser->wellFormed = 1;
}

std::string_view Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
  Handle(context, [&](HtmlHandler& handler) {
    handler.StartElement(Chars(name), reinterpret_cast<const char* const*>(attributes));
  });
}

void OnEnd(void* context, const xmlChar* name) {
  Handle(context, [&](HtmlHandler& handler) { handler.EndElement(Chars(name)); });
}

void OnText(void* context, const xmlChar* text, int length) {
  Handle(context, [&](HtmlHandler& handler) {
    handler.Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
  });
}

// An entity the document names but does not declare (as an XHTML document that names
// its DTD does): HTML's entities are known.
void OnReference(void* context, const xmlChar* name) {
  const htmlEntityDesc* entity = htmlEntityLookup(name);
  if (entity == nullptr) return;
  xmlChar bytes[8];
  const int length = xmlCopyCharMultiByte(bytes, static_cast<int>(entity->value));
  if (length > 0) OnText(context, bytes, length);
}

// The handlers both parsers call (SAX 1: names with their prefixes, attributes in pairs).
xmlSAXHandler Handlers() {
  xmlSAXHandler sax{};
  sax.startElement = OnStart;
  sax.endElement = OnEnd;
  sax.characters = OnText;
  sax.cdataBlock = OnText;
  sax.initialized = 1;
  return sax;
}

// Lets the parser go once it has returned; then throws the fault kept, or one for memory
// that ran out.
void Finish(Parsing& parsing, void (*release)(xmlParserCtxtPtr)) {
  const bool outOfMemory = parsing.parser->errNo == XML_ERR_NO_MEMORY;
  // The XML parser keeps a document's entity declarations in a document of its own, made
  // for them alone (they are not looked up: no handler asks for them).
  if (parsing.parser->myDoc != nullptr) xmlFreeDoc(parsing.parser->myDoc);
  parsing.parser->myDoc = nullptr;
  release(parsing.parser);
  if (parsing.fault) std::rethrow_exception(parsing.fault);
  if (outOfMemory) throw BindFault{parsing.shown + ": out of memory"};
}

// The encoding named after "charset" or "encoding" at a place in the lower-cased head.
std::string_view NamedEncoding(std::string_view lower, size_t at) {
  at = lower.find_first_not_of(" \t\r\n=\"'", at);
  if (at == std::string_view::npos) return {};
  const size_t end = lower.find_first_of(" \t\r\n\"';/>?", at);
  return lower.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// Whether the bytes of markup ('<', '>', '=', quotes, blanks, letters) mean in the named
// encoding what they mean in ASCII: in one where they do not (EBCDIC, UTF-7), the tags would
// pass unseen by the AttributeBound. False for a name not known.
bool KeepsAscii(std::string_view name) {
  const std::string named(name);
  iconv_t converter = iconv_open("UTF-8", named.c_str());
  if (converter == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) return false;
  std::string probe = "<a b='c' d=\"e\"/>f+g-h!i?j[k]l&m;\t\r\n 09AZaz";
  std::string out(probe.size() * 4, '\0');
  char* from = probe.data();
  char* to = out.data();
  size_t fromLeft = probe.size(), toLeft = out.size();
  const size_t converted = iconv(converter, &from, &fromLeft, &to, &toLeft);
  iconv_close(converter);
  return converted != static_cast<size_t>(-1) && fromLeft == 0 &&
         std::string_view(out.data(), out.size() - toLeft) == probe;
}

// Reads the document's first kilobyte ahead.
void ReadHead(Parsing& parsing) {
  constexpr size_t lookedAt = 1024;
  while (parsing.head.size() < lookedAt) {
    const std::string_view piece = parsing.input.Next();
    if (piece.empty()) break;
    CheckPiece(parsing, piece);
    parsing.head += piece;
  }
}

// Reads the document's first kilobyte ahead; whether it names its encoding (a byte order
// mark, an XML declaration's encoding or a meta charset). A UTF-8 document, named so or
// not named, has its invalid bytes replaced; so has one naming an encoding that does not
// keep ASCII, which is not taken.
bool DeclaresEncoding(Parsing& parsing) {
  constexpr size_t lookedAt = 1024;
  ReadHead(parsing);
  bool declared = !parsing.checkBytes || parsing.head.starts_with("\xEF\xBB\xBF");
  bool utf8 = parsing.checkBytes;
  if (!declared) {
    std::string lower = parsing.head.substr(0, lookedAt);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t charset = lower.find("charset"), encoding = lower.find("encoding=");
    declared = charset != std::string::npos || encoding != std::string::npos;
    if (declared) {  // the first that names one
      const size_t at = charset < encoding ? charset + 7 : encoding + 9;
      const std::string_view name = NamedEncoding(lower, at);
      utf8 = name == "utf-8" || name == "utf8";
      if (!utf8 && !name.empty() && !KeepsAscii(name)) parsing.ignoreEncoding = utf8 = true;
      declared = !parsing.ignoreEncoding;
    }
  }
  parsing.markup.RepairUtf8(utf8);
  parsing.markup.Add(parsing.head, parsing.ready);
  parsing.piece = parsing.ready;
  return declared;
}

}  // namespace

const char* AttributeValue(const char* const* attributes, std::string_view name) {
  if (attributes == nullptr) return nullptr;
  for (; attributes[0] != nullptr; attributes += 2)
    if (name == attributes[0]) return attributes[1] != nullptr ? attributes[1] : "";
  return nullptr;
}

void ParseHtml(ByteInput& input, HtmlHandler& handler, const std::string& shown) {
  AttributeBound bounded(input);
  Parsing parsing(bounded, handler, shown);
  const bool declared = DeclaresEncoding(parsing);
  htmlParserCtxtPtr parser = htmlNewParserCtxt();
  if (parser == nullptr) throw BindFault{shown + ": out of memory"};
  parsing.parser = parser;
  xmlSAXHandler sax = Handlers();
  sax.ignorableWhitespace = OnText;
  *parser->sax = sax;
  parser->userData = &parsing;
  htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                 (parsing.ignoreEncoding ? HTML_PARSE_IGNORE_ENC : 0));
  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(ReadInput, nullptr, &parsing, XML_CHAR_ENCODING_NONE);
  xmlParserInputPtr stream = buffer != nullptr ? xmlNewIOInputStream(parser, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
  if (stream == nullptr) {
    if (buffer != nullptr) xmlFreeParserInputBuffer(buffer);
    htmlFreeParserCtxt(parser);
    throw BindFault{shown + ": out of memory"};
  }
  inputPush(parser, stream);
  // Without a declared encoding the parser would take Latin-1; a book today is UTF-8 (and
  // the parser still falls back to Latin-1 where the bytes are not UTF-8).
  if (!declared) xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
  htmlParseDocument(parser);
  Finish(parsing, htmlFreeParserCtxt);
}

void ParseXml(ByteInput& input, HtmlHandler& handler, const std::string& shown) {
  AttributeBound bounded(input);
  Parsing parsing(bounded, handler, shown);
  parsing.checkBytes = false;
  parsing.xml = true;
  ReadHead(parsing);
  // EBCDIC, which libxml2 tells by these first bytes, keeps no ASCII: no book is written so.
  if (parsing.head.starts_with("\x4C\x6F\xA7\x94")) throw NotMarkupFault{{shown + ": not XML nor HTML"}};
  std::string declaration = parsing.head.substr(0, parsing.head.find("?>"));
  for (char& c : declaration) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (const size_t encoding = declaration.find("encoding="); encoding != std::string::npos) {
    const std::string_view name = NamedEncoding(declaration, encoding + 9);
    parsing.ignoreEncoding = !name.empty() && !KeepsAscii(name);
  }
  parsing.markup.Add(parsing.head, parsing.ready);
  parsing.piece = parsing.ready;
  // No handler looks entities up: what a document declares is never expanded.
  xmlSAXHandler sax = Handlers();
  sax.reference = OnReference;
  xmlParserCtxtPtr parser = xmlCreateIOParserCtxt(&sax, &parsing, ReadInput, nullptr, &parsing, XML_CHAR_ENCODING_NONE);
  if (parser == nullptr) throw BindFault{shown + ": out of memory"};
  parsing.parser = parser;
  xmlCtxtUseOptions(parser, XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                (parsing.ignoreEncoding ? XML_PARSE_IGNORE_ENC : 0));
  xmlParseDocument(parser);
  Finish(parsing, xmlFreeParserCtxt);
}

}  // namespace bind
