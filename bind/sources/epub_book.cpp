#include "bind/sources/epub_book.h"

#include <algorithm>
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
constexpr int ChapterTitleCut = 35;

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

// The book opened and checked, its package and table of contents read.
struct OpenBook {
  OpenBook(const std::string& path, const std::string& shown);
  EpubContainer container;
  EpubPackage package;
  std::map<std::string, std::string> titles;
};

OpenBook::OpenBook(const std::string& path, const std::string& shown) : container(path, shown) {
  const std::string containerFile = "META-INF/container.xml";
  if (!container.Has(containerFile)) throw BindFault{shown + ": not an EPUB (no META-INF/container.xml)"};
  RefuseEncrypted(container);
  const std::string packagePath = PackagePath(container.ReadWhole(containerFile, XmlDocumentLimit), shown);
  if (!container.Has(packagePath)) throw BindFault{shown + ": its package document " + packagePath + " is missing"};
  package = ReadPackage(container.ReadWhole(packagePath, XmlDocumentLimit), packagePath, shown);
  for (const SpineDocument& document : package.spine)
    if (!container.Has(document.path)) throw BindFault{shown + ": the spine names " + document.path + ", which the book lacks"};
  titles = ChapterTitles(container, package);
}

}  // namespace

void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink) {
  OpenBook book(path, shown);
  EpubContainer& container = book.container;
  const EpubPackage& package = book.package;
  const std::map<std::string, std::string>& titles = book.titles;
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

std::vector<MeasuredChapter> MeasureEpub(const std::string& path, const std::string& shown) {
  OpenBook book(path, shown);
  std::vector<MeasuredChapter> chapters;
  for (const SpineDocument& document : book.package.spine) {
    if (!IsContentDocument(document)) continue;
    const std::string heading = FirstHeading(*book.container.Open(document.path), shown + ": " + document.path);
    const auto found = book.titles.find(document.path);
    MeasuredChapter chapter;
    chapter.title = CutToCharacters(found != book.titles.end() ? found->second : heading, ChapterTitleCut);
    chapter.bytes = std::max(book.container.Size(document.path), 1LL);
    chapter.holdsText = true;
    chapter.headingWritten = found == book.titles.end() ? !heading.empty() : SqueezeBlanks(found->second) == heading;
    chapters.push_back(chapter);
  }
  return chapters;
}

}  // namespace bind
