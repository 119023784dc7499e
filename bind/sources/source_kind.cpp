/*
 * Sorts an input into a SourceKind without parsing it, from the bytes at its start and its name.
 * KindOfSource asks its questions in a fixed order, zip signature, then HTML, then Markdown, and
 * the first match decides; plain text is what remains. The helpers look only at the bytes they are
 * given and treat too few of them as no match. NameBeforeCompression stands apart and works on the
 * name alone.
 */
#include "bind/sources/source_kind.h"

#include <algorithm>
#include <string>

namespace bind {

namespace {

// Only the name is folded to lower case, so ending must be given in lower case.
bool NameEndsWith(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t k = 0; k < tail.size(); ++k) {
    const char c = tail[k] >= 'A' && tail[k] <= 'Z' ? static_cast<char>(tail[k] - 'A' + 'a') : tail[k];
    if (c != ending[k]) return false;
  }
  return true;
}

// Folds ASCII letters only; a text shorter than length is taken whole.
std::string LowerStart(std::string_view bytes, size_t length) {
  std::string lower(bytes.substr(0, length));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Markup first: a document type, an html element or an XML declaration followed by one.
bool LooksLikeHtml(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || bytes[first] != '<') return false;
  const std::string start = LowerStart(bytes.substr(first), 1024);
  if (start.starts_with("<!doctype html") || start.starts_with("<html")) return true;
  // An XML declaration alone is not enough, since other XML begins so too: the html element or
  // document type must come within the 1024 bytes looked at.
  return start.starts_with("<?xml") && (start.find("<html") != std::string::npos || start.find("<!doctype html") != std::string::npos);
}

// A heading, a metadata block, a fenced code block or a badge first.
bool LooksLikeMarkdown(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // find_first_not_of gives npos for a blank text, which min turns into its size: the line is then
  // empty and nothing matches.
  bytes.remove_prefix(std::min(bytes.find_first_not_of(" \t\r\n"), bytes.size()));
  std::string_view line = bytes.substr(0, std::min(bytes.find_first_of("\r\n"), bytes.size()));
  if (line == "---" || line.starts_with("```") || line.starts_with("~~~") || line.starts_with("[![")) return true;
  const size_t hashes = std::min(line.find_first_not_of('#'), line.size());
  // "## Title" has 2 hashes and a blank at index 2, so it counts; "#tag", seven hashes, or hashes
  // with nothing after them do not.
  return hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ';
}

// A zip's first entry, from its local header: the name "mimetype", stored, holding
// "application/epub+zip".
bool IsEpubMimetype(std::string_view bytes) {
  constexpr size_t headerLength = 30;
  if (bytes.size() < headerLength) return false;
  auto number = [&](size_t at) {
    // Zip numbers are little-endian: the bytes 08 00 give 8.
    return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) | static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const size_t nameLength = number(26), extraLength = number(28);
  // With a name of 8 bytes and no extra field the content starts at 30 + 8 + 0 = 38. The min keeps
  // substr from throwing when the lengths point past the bytes at hand.
  const std::string_view content = bytes.substr(std::min(bytes.size(), headerLength + nameLength + extraLength));
  return bytes.substr(headerLength, nameLength) == "mimetype" && content.starts_with("application/epub+zip");
}

}  // namespace

std::string_view NameBeforeCompression(std::string_view name) {
  // One ending at most is taken off, so a.gz.xz becomes a.gz, and a name that is nothing but .gz
  // stays whole.
  for (std::string_view ending : {".gz", ".bz2", ".xz", ".zst"})
    if (name.size() > ending.size() && NameEndsWith(name, ending)) return name.substr(0, name.size() - ending.size());
  return name;
}

SourceKind KindOfSource(std::string_view firstBytes, std::string_view name) {
  // A zip is settled here whatever its name: one called notes.md is OtherZip, never Markdown.
  if (firstBytes.starts_with("PK\x03\x04")) {
    if (IsEpubMimetype(firstBytes)) return SourceKind::Epub;
    return NameEndsWith(name, ".epub") ? SourceKind::Epub : SourceKind::OtherZip;
  }
  // Markup outweighs the name, so a notes.md that starts with an html element is read as HTML.
  if (LooksLikeHtml(firstBytes) || NameEndsWith(name, ".html") || NameEndsWith(name, ".htm") || NameEndsWith(name, ".xhtml"))
    return SourceKind::Html;
  if (NameEndsWith(name, ".md") || NameEndsWith(name, ".markdown")) return SourceKind::Markdown;
  // Only standard input, named "-", is judged Markdown by its content; a named file that starts
  // with a heading but lacks the ending stays plain text.
  if (name == "-" && LooksLikeMarkdown(firstBytes)) return SourceKind::Markdown;
  return SourceKind::PlainText;
}

}  // namespace bind
