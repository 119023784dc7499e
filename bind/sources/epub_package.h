#pragma once
// The XML documents of an EPUB, read by libxml2: the container's pointer to the package
// document, the package's metadata, manifest and spine, the table of contents (an EPUB 3
// navigation document or an EPUB 2 NCX) and the list of encrypted files. Every path is
// one of the container, made from a reference relative to the document that holds it.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

struct SpineDocument {
  std::string path;
  std::string mediaType;
};

struct EpubPackage {
  std::string title;
  std::string authors;                   // the creators, ", " between them
  std::vector<SpineDocument> spine;      // in reading order
  std::string navigationPath;            // EPUB 3; empty when none
  std::string ncxPath;                   // EPUB 2; empty when none
};

struct TocEntry {
  std::string path;   // the document it leads to, without a fragment
  std::string title;  // white space squeezed
};

// The path a reference leads to from the document at base: percent escapes decoded, the
// fragment dropped, "." and ".." taken; empty for a reference outside the container.
std::string ResolveReference(std::string_view base, std::string_view reference);

// Each of these throws a BindFault (naming shown) when the document is not what it must be.
std::string PackagePath(std::string_view containerXml, const std::string& shown);
EpubPackage ReadPackage(std::string_view packageXml, const std::string& packagePath, const std::string& shown);
std::vector<TocEntry> ReadNavigation(std::string_view navigationXhtml, const std::string& path, const std::string& shown);
std::vector<TocEntry> ReadNcx(std::string_view ncxXml, const std::string& path, const std::string& shown);
// The files encryption.xml says are encrypted, font obfuscation left aside (the fonts so
// mangled are not text). A document that cannot be read counts as encrypting everything.
std::vector<std::string> EncryptedFiles(std::string_view encryptionXml);

}  // namespace bind
