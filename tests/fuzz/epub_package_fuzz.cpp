// Any bytes as one of the XML documents of an EPUB (the first byte choosing which), in
// pieces of a size the second byte gives: nothing but a BindFault comes out of a reader,
// and every path it gives is one of the container (no empty part, no "." or "..").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bind/bind_fault.h"
#include "bind/sources/epub_package.h"

namespace {

void CheckPath(const std::string& path) {
  if (path.starts_with('/') || path.ends_with('/') || path.find("//") != std::string::npos) std::abort();
  for (size_t at = 0; at <= path.size();) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = std::string_view(path).substr(at, end - at);
    if (!path.empty() && (part == "." || part == "..")) std::abort();
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int choice = data[0] % 5;
  const size_t pieceSize = data[1] % 64 + 1;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  bind::StringInput input(text, pieceSize);
  const bind::TocVisit visit = [](const std::string& reference, const std::string&) { CheckPath(bind::ResolveReference("a/b", reference)); };
  try {
    switch (choice) {
      case 0:
        CheckPath(bind::PackagePath(input));
        break;
      case 1: {
        const bind::EpubPackage package = bind::ReadPackage(input, "OEBPS/content.opf", "fuzz.epub");
        for (const bind::SpineDocument& document : package.spine) CheckPath(document.path);
        CheckPath(package.navigationPath);
        CheckPath(package.ncxPath);
        break;
      }
      case 2:
        bind::ReadNavigation(input, "nav.xhtml", visit, visit);
        break;
      case 3:
        bind::ReadNcx(input, "toc.ncx", visit);
        break;
      default:
        for (const std::string& file : bind::EncryptedFiles(input)) CheckPath(file);
        break;
    }
  } catch (const bind::BindFault&) {
  }
  return 0;
}
