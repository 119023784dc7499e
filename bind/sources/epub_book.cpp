#include "bind/sources/epub_book.h"

#include <map>
#include <memory>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/epub_container.h"
#include "bind/sources/epub_package.h"
#include "bind/sources/html_text.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t XmlDocumentLimit = 16 * 1024 * 1024;  // a package, NCX or navigation document

bool IsContentDocument(const SpineDocument& document) {
  if (document.mediaType == "application/xhtml+xml" || document.mediaType == "text/html") return true;
  if (!document.mediaType.empty()) return false;  // images, SVG and the like hold no text to read
  const std::string& path = document.path;
  return path.ends_with(".xhtml") || path.ends_with(".html") || path.ends_with(".htm");
}

// The title of each document the table of contents leads to: its first entry's.
std::map<std::string, std::string> ChapterTitles(EpubContainer& container, const EpubPackage& package) {
  std::vector<TocEntry> entries;
  const std::string& shown = container.Shown();
  if (!package.navigationPath.empty() && container.Has(package.navigationPath)) {
    entries = ReadNavigation(container.ReadWhole(package.navigationPath, XmlDocumentLimit), package.navigationPath, shown);
  } else if (!package.ncxPath.empty() && container.Has(package.ncxPath)) {
    entries = ReadNcx(container.ReadWhole(package.ncxPath, XmlDocumentLimit), package.ncxPath, shown);
  }
  std::map<std::string, std::string> titles;
  for (const TocEntry& entry : entries) {
    if (!container.Has(entry.path))
      throw BindFault{shown + ": the table of contents names " + entry.path + ", which the book lacks"};
    if (!entry.title.empty()) titles.emplace(entry.path, entry.title);
  }
  return titles;
}

void RefuseEncrypted(EpubContainer& container) {
  const std::string encryption = "META-INF/encryption.xml";
  if (!container.Has(encryption)) return;
  if (!EncryptedFiles(container.ReadWhole(encryption, XmlDocumentLimit)).empty())
    throw BindFault{container.Shown() + ": encrypted (DRM): cannot be read"};
}

}  // namespace

void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink) {
  EpubContainer container(path, shown);
  const std::string containerFile = "META-INF/container.xml";
  if (!container.Has(containerFile)) throw BindFault{shown + ": not an EPUB (no META-INF/container.xml)"};
  RefuseEncrypted(container);
  const std::string packagePath = PackagePath(container.ReadWhole(containerFile, XmlDocumentLimit), shown);
  if (!container.Has(packagePath)) throw BindFault{shown + ": its package document " + packagePath + " is missing"};
  const EpubPackage package = ReadPackage(container.ReadWhole(packagePath, XmlDocumentLimit), packagePath, shown);
  for (const SpineDocument& document : package.spine)
    if (!container.Has(document.path)) throw BindFault{shown + ": the spine names " + document.path + ", which the book lacks"};
  const std::map<std::string, std::string> titles = ChapterTitles(container, package);
  if (!package.title.empty() || !package.authors.empty()) sink.SuggestTitleLines(TitleBoxText(package.title, package.authors));
  for (const SpineDocument& document : package.spine) {
    if (!IsContentDocument(document)) continue;
    const std::string documentShown = shown + ": " + document.path;
    std::string title;
    if (const auto found = titles.find(document.path); found != titles.end()) {
      title = found->second;
    } else {
      title = FirstHeading(*container.Open(document.path), documentShown);
    }
    sink.BeginChapter(title);
    RenderHtml(*container.Open(document.path), documentShown, sink, HtmlOptions{});
  }
}

}  // namespace bind
