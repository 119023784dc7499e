#pragma once
// The XML documents of an EPUB, read by libxml2 as they stream by (no tree is built, so a
// document of many thousand entries costs only what is kept of it): the container's pointer
// to the package document, the package's metadata, manifest and spine, the table of
// contents (an EPUB 3 navigation document or an EPUB 2 NCX) and the list of encrypted
// files. Every path is one of the container, made from a reference relative to the
// document that holds it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/byte_input.h"

namespace bind {

enum class DocumentKind : unsigned char { Markup, Image, Other };

struct SpineDocument {
  std::string path;
  DocumentKind kind = DocumentKind::Other;  // told by the media type, else by the name's ending
  bool linear = true;      // false for linear="no": a note or an aside, outside the reading order
  std::string otherType;   // the media type of a document of another kind
};

struct EpubPackage {
  std::string title;
  std::string authors;                   // the creators, ", " between them
  std::vector<SpineDocument> spine;      // in reading order, each document once, where first named
  std::vector<std::string> unknownIds;   // the ids of the spine that the manifest lacks
  bool spineFromManifest = false;        // no spine names a document: the manifest's order is taken
  int images = 0;                        // the manifest's images
  std::string navigationPath;            // EPUB 3; empty when none
  std::string ncxPath;                   // EPUB 2; empty when none
};

// The path a reference leads to from the document at base: percent escapes decoded, the
// fragment dropped, "." and ".." taken; empty for a reference outside the container.
std::string ResolveReference(std::string_view base, std::string_view reference);

// The package document container.xml names; empty when it names none.
std::string PackagePath(ByteInput& containerXml);

// The package; a BindFault (naming shown) when the document is not one.
EpubPackage ReadPackage(ByteInput& packageXml, const std::string& packagePath, const std::string& shown);

// Each entry of a table of contents, in its order: the reference as written, and the
// title, white space squeezed.
using TocVisit = std::function<void(const std::string& reference, const std::string& title)>;
// A navigation document's entries: those of its nav of type toc, else those of its first
// nav. The entries of the first nav are given to first, those of the toc nav to toc (a
// nav that is both gives them to toc); returns whether there is a toc nav.
bool ReadNavigation(ByteInput& navigationXhtml, const std::string& path, const TocVisit& first, const TocVisit& toc);
void ReadNcx(ByteInput& ncxXml, const std::string& path, const TocVisit& visit);

// The files encryption.xml says are encrypted, font obfuscation left aside (the fonts so
// mangled are not text). A document that cannot be read counts as encrypting everything.
std::vector<std::string> EncryptedFiles(ByteInput& encryptionXml);

}  // namespace bind
