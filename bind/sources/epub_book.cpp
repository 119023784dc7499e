#include "bind/sources/epub_book.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/epub_container.h"
#include "bind/sources/epub_package.h"
#include "bind/sources/html_parsing.h"
#include "bind/sources/html_text.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t XmlDocumentLimit = 16 * 1024 * 1024;  // a package, NCX or navigation document
constexpr int ChapterTitleCut = 80;  // kept for the menu, which cuts it before a word
constexpr int MostNotices = 20;  // lines naming what is skipped; the rest are counted
constexpr const char* ImageEndings[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".svg"};

// A document of the container read as it streams, a fault once it runs past the limit.
class XmlDocument final : public ByteInput {
 public:
  XmlDocument(EpubContainer& container, const std::string& name)
      : input_(container.Open(name)), shown_(container.Shown() + ": " + name) {}
  std::string_view Next() override {
    const std::string_view piece = input_->Next();
    read_ += piece.size();
    if (read_ > XmlDocumentLimit) throw BindFault{shown_ + " is too large"};
    return piece;
  }

 private:
  std::unique_ptr<ByteInput> input_;
  std::string shown_;
  size_t read_ = 0;
};

// The lines on standard error that name what of the book is left out, the first few of
// them; the others are counted in one line at the end.
class Notices {
 public:
  Notices(std::ostream* out, const std::string& shown) : out_(out), shown_(shown) {}
  void Skip(const std::string& what) {
    if (out_ != nullptr && ++count_ <= MostNotices) *out_ << "folio-bind: " << shown_ << ": " << what << "\n";
  }
  void Tell(const std::string& what) {
    if (out_ != nullptr) *out_ << "folio-bind: " << shown_ << ": " << what << "\n";
  }
  void Finish() {
    if (out_ != nullptr && count_ > MostNotices)
      *out_ << "folio-bind: " << shown_ << ": " << count_ - MostNotices << " more left out\n";
  }

 private:
  std::ostream* out_;
  const std::string& shown_;
  int count_ = 0;
};

// The elements a reader never sees (the head, scripts, styles, templates), and what is
// inside them, followed as a document's elements open and close.
class HiddenElements {
 public:
  void Enter(std::string_view name) {
    const bool hides = name == "head" || name == "script" || name == "style" || name == "template";
    hidden_.push_back(hides);
    if (hides) ++hiding_;
  }
  void Leave() {
    if (hidden_.empty()) return;
    if (hidden_.back()) --hiding_;
    hidden_.pop_back();
  }
  bool Hiding() const { return hiding_ > 0; }
  // Whether the element just entered is an image that shows alternative text.
  bool ShowsAlternativeText(std::string_view name, const char* const* attributes) const {
    if (name != "img" || Hiding()) return false;
    const char* alt = AttributeValue(attributes, "alt");
    return alt != nullptr && HasVisibleText(alt);
  }

 private:
  std::vector<bool> hidden_;
  int hiding_ = 0;
};

// Whether a document holds any text a reader would see; stops at the first.
class TextFinder final : public HtmlHandler {
 public:
  void StartElement(std::string_view name, const char* const* attributes) override {
    hidden_.Enter(name);
    if (hidden_.ShowsAlternativeText(name, attributes)) found_ = true;
  }
  void EndElement(std::string_view) override { hidden_.Leave(); }
  void Text(std::string_view text) override {
    if (!hidden_.Hiding() && HasVisibleText(text)) found_ = true;
  }
  bool Done() const override { return found_; }

 private:
  HiddenElements hidden_;
  bool found_ = false;
};

// The words a document shows, up to a bound: Done once past it; and whether it shows an
// image with alternative text.
class ShownWords final : public HtmlHandler {
 public:
  static constexpr size_t Bound = 1024;
  void StartElement(std::string_view name, const char* const* attributes) override {
    hidden_.Enter(name);
    image_ = image_ || hidden_.ShowsAlternativeText(name, attributes);
  }
  void EndElement(std::string_view) override { hidden_.Leave(); }
  void Text(std::string_view text) override {
    if (!hidden_.Hiding()) (text_ += ' ') += text.substr(0, Bound);
  }
  bool Done() const override { return text_.size() > Bound; }
  const std::string& Shown() const { return text_; }
  bool ShowsAnImage() const { return image_; }

 private:
  HiddenElements hidden_;
  std::string text_;
  bool image_ = false;
};

// Whether every word of text is one of the words of names (a comma after a word aside).
bool WordsAllIn(std::string_view text, std::string_view names) {
  const auto words = [](std::string_view from) {
    std::vector<std::string> list;
    std::string word;
    for (char c : SqueezeBlanks(from) + ' ') {
      if (c != ' ') {
        word += c;
        continue;
      }
      while (!word.empty() && word.back() == ',') word.pop_back();
      if (!word.empty()) list.push_back(word);
      word.clear();
    }
    return list;
  };
  const std::vector<std::string> known = words(names);
  const std::vector<std::string> shown = words(text);
  return !shown.empty() && std::ranges::all_of(shown, [&](const std::string& word) { return std::ranges::count(known, word) > 0; });
}

// The book opened and checked, its package and table of contents read, the documents to
// read chosen.
struct OpenBook {
  OpenBook(const std::string& path, const std::string& shown, std::ostream* notices);
  EpubContainer container;
  Notices notices;
  std::string packagePath;
  EpubPackage package;
  std::vector<SpineDocument> documents;  // read in this order, one chapter each
  std::unordered_map<std::string, std::string> titles;  // each document's title from the table of contents
  int pages = 0;                                         // the spine's entries, images included
  bool leadingImages = false;  // the first document shows images alone: it goes on in the second's chapter
  // "N pages", for a book of images alone.
  std::string Pages() const { return std::to_string(std::max(pages, 1)) + (pages > 1 ? " pages" : " page"); }
  // Whether the manifest names images, or the container holds some it does not name.
  bool HoldsImages() const {
    return package.images > 0 || std::any_of(std::begin(ImageEndings), std::end(ImageEndings), [&](const char* ending) {
             return !container.FirstEndingIn(ending).empty();
           });
  }

 private:
  void FindPackage();
  void ChooseDocuments();
  bool HoldsText(const SpineDocument& document);
  void ReadTitles();
  void LookAtFirstDocument();
};

OpenBook::OpenBook(const std::string& path, const std::string& shown, std::ostream* out)
    : container(path, shown), notices(out, shown) {
  const std::string encryption = "META-INF/encryption.xml";
  if (container.Has(encryption)) {
    XmlDocument encryptionXml(container, encryption);
    if (!EncryptedFiles(encryptionXml).empty()) throw BindFault{shown + ": encrypted (DRM): cannot be read"};
  }
  FindPackage();
  XmlDocument packageXml(container, packagePath);
  package = ReadPackage(packageXml, packagePath, shown);
  pages = static_cast<int>(package.spine.size());
  ChooseDocuments();
  ReadTitles();
  LookAtFirstDocument();
}

// A first document that shows the book's title and authors and nothing else is the title
// page the title box already shows: no chapter of its own, which would be one line long
// and titled as the chapter after it. One that shows images alone (a cover, badges) goes
// on in the chapter after it, titled by it.
void OpenBook::LookAtFirstDocument() {
  constexpr long long titlePageAtMost = 64 * 1024;
  if (documents.size() < 2 || container.Size(documents.front().path) > titlePageAtMost) return;
  ShownWords words;
  try {
    ParseHtml(*container.Open(documents.front().path), words, container.Shown() + ": " + documents.front().path);
  } catch (const NotMarkupFault&) {
    return;
  }
  if (!words.Done() && words.ShowsAnImage() && !HasVisibleText(words.Shown())) {
    leadingImages = true;
    return;
  }
  if (words.Done() || package.title.empty() || SqueezeBlanks(words.Shown()).find(SqueezeBlanks(package.title)) == std::string::npos ||
      !WordsAllIn(words.Shown(), package.title + " " + package.authors))
    return;
  titles.erase(documents.front().path);
  documents.erase(documents.begin());
}

// The package document container.xml names; else the container's first, as a reader
// finds one in a book whose container.xml is missing or names what is not there.
void OpenBook::FindPackage() {
  const std::string& shown = container.Shown();
  const std::string containerFile = "META-INF/container.xml";
  const bool hasContainer = container.Has(containerFile);
  std::string named;
  if (hasContainer) {
    XmlDocument containerXml(container, containerFile);
    named = PackagePath(containerXml);
  }
  if (container.Has(named)) {
    packagePath = named;
    return;
  }
  packagePath = container.FirstEndingIn(".opf");
  if (packagePath.empty()) {
    if (!hasContainer) throw BindFault{shown + ": not an EPUB (no META-INF/container.xml)"};
    if (named.empty()) throw BindFault{shown + ": META-INF/container.xml names no package document"};
    throw BindFault{shown + ": its package document " + named + " is missing"};
  }
  notices.Tell((named.empty() ? std::string("no package document named") : "its package document " + named + " is missing") +
               ": " + packagePath + " is read");
}

void OpenBook::ChooseDocuments() {
  const std::string& shown = container.Shown();
  for (const std::string& id : package.unknownIds) notices.Skip("the spine names '" + id + "', which the manifest lacks: left out");
  if (package.spineFromManifest && !package.spine.empty()) notices.Tell("the spine names no document: the manifest's order is taken");
  documents = std::move(package.spine);
  std::erase_if(documents, [&](const SpineDocument& document) {
    if (document.kind == DocumentKind::Image) return true;
    if (document.kind == DocumentKind::Other) {
      notices.Skip(document.path + " is not a document of text (" + document.otherType + "): left out");
      return true;
    }
    if (container.Has(document.path)) return false;
    notices.Skip("the spine names " + document.path + ", which the book lacks: left out");
    return true;
  });
  if (documents.empty()) {
    if (HoldsImages()) throw BindFault{shown + ": holds only images (" + Pages() + "): there is no text to read"};
    throw BindFault{shown + ": its spine names no document of text that the book holds"};
  }
  // The documents outside the reading order (linear="no") are left out, unless nothing
  // inside it holds text.
  const auto outside = [](const SpineDocument& document) { return !document.linear; };
  if (std::any_of(documents.begin(), documents.end(), outside) &&
      std::any_of(documents.begin(), documents.end(), [&](const SpineDocument& d) { return d.linear && HoldsText(d); }))
    std::erase_if(documents, outside);
}

bool OpenBook::HoldsText(const SpineDocument& document) {
  TextFinder finder;
  try {
    ParseHtml(*container.Open(document.path), finder, container.Shown() + ": " + document.path);
  } catch (const NotMarkupFault&) {
    return false;
  }
  return finder.Done();
}

// The title of each document the table of contents leads to: its first entry's. An entry
// is taken from the folder of the table of contents, else of the package document, else
// the container's root, as books name them; one that leads to none is left out.
void OpenBook::ReadTitles() {
  std::unordered_map<std::string, const std::string*> wanted;  // each document by its folded path
  for (const SpineDocument& document : documents) wanted.emplace(FoldedName(document.path), &document.path);
  const std::string& shown = container.Shown();
  auto taker = [&](std::unordered_map<std::string, std::string>& into, const std::string& tocPath) {
    return [&, tocPath](const std::string& reference, const std::string& title) {
      if (title.empty()) return;
      for (const std::string& base : {tocPath, packagePath, std::string()}) {
        const auto found = wanted.find(FoldedName(ResolveReference(base, reference)));
        if (found == wanted.end()) continue;
        into.emplace(*found->second, title);
        return;
      }
    };
  };
  const std::string& navigation = package.navigationPath;
  if (container.Has(navigation)) {
    XmlDocument xhtml(container, navigation);
    std::unordered_map<std::string, std::string> first;
    try {
      if (!ReadNavigation(xhtml, shown + ": " + navigation, taker(first, navigation), taker(titles, navigation)))
        titles = std::move(first);
    } catch (const NotMarkupFault&) {
      titles.clear();
    }
  }
  if (titles.empty() && container.Has(package.ncxPath)) {
    XmlDocument ncx(container, package.ncxPath);
    ReadNcx(ncx, package.ncxPath, taker(titles, package.ncxPath));
  }
}

// The sink passed on, watched for text.
class TextWatch final : public ChapterSink {
 public:
  explicit TextWatch(ChapterSink& sink) : sink_(sink) {}
  void SuggestTitleLines(const std::vector<std::string>& lines) override { sink_.SuggestTitleLines(lines); }
  void BeginChapter(std::string_view title) override { sink_.BeginChapter(title); }
  void Write(std::string_view text) override {
    Look(text);
    sink_.Write(text);
  }
  void WritePlain(std::string_view bytes) override {
    Look(bytes);
    sink_.WritePlain(bytes);
  }
  void WriteFixed(std::string_view line) override {
    Look(line);
    sink_.WriteFixed(line);
  }
  bool SawText() const { return sawText_; }

 private:
  void Look(std::string_view text) {
    sawText_ = sawText_ || text.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos;
  }
  ChapterSink& sink_;
  bool sawText_ = false;
};

// A document's title, from the table of contents or its first heading; false when it is
// not markup.
bool DocumentTitle(OpenBook& book, const SpineDocument& document, std::string& title) {
  if (const auto found = book.titles.find(document.path); found != book.titles.end()) {
    title = found->second;
    return true;
  }
  try {
    title = FirstHeading(*book.container.Open(document.path), book.container.Shown() + ": " + document.path);
  } catch (const NotMarkupFault&) {
    return false;
  }
  return true;
}

}  // namespace

void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink, std::ostream* notices) {
  OpenBook book(path, shown, notices);
  const EpubPackage& package = book.package;
  TextWatch watch(sink);
  if (!package.title.empty() || !package.authors.empty()) watch.SuggestTitleLines(TitleBoxText(package.title, package.authors));
  for (size_t at = 0; at < book.documents.size(); ++at) {
    const SpineDocument& document = book.documents[at];
    std::string title;
    bool markup = DocumentTitle(book, document, title);
    if (at == 0 && book.leadingImages) DocumentTitle(book, book.documents[1], title);
    if (at != 1 || !book.leadingImages) {
      watch.BeginChapter(title);
    } else {
      watch.Write("\n");  // a blank line after the images
    }
    try {
      if (markup) RenderHtml(*book.container.Open(document.path), shown + ": " + document.path, watch, HtmlOptions{});
    } catch (const NotMarkupFault&) {
      markup = false;
    }
    if (!markup) book.notices.Skip(document.path + " is not XML nor HTML: left out");
  }
  book.notices.Finish();
  if (!watch.SawText() && book.HoldsImages())
    throw BindFault{shown + ": holds only images (" + book.Pages() + "): there is no text to read"};
}

std::vector<MeasuredChapter> MeasureEpub(const std::string& path, const std::string& shown) {
  OpenBook book(path, shown, nullptr);
  std::vector<MeasuredChapter> chapters;
  for (const SpineDocument& document : book.documents) {
    MeasuredChapter chapter;
    std::string heading;
    try {
      heading = FirstHeading(*book.container.Open(document.path), shown + ": " + document.path);
      chapter.holdsText = true;
    } catch (const NotMarkupFault&) {
    }
    const auto found = book.titles.find(document.path);
    chapter.title = CutToCharacters(found != book.titles.end() ? found->second : heading, ChapterTitleCut);
    chapter.bytes = std::max(book.container.Size(document.path), 1LL);
    chapter.headingWritten = found == book.titles.end() ? !heading.empty() : SqueezeBlanks(found->second) == heading;
    chapters.push_back(chapter);
  }
  if (book.leadingImages) {  // one chapter, its text beginning with the images
    chapters[1].bytes += chapters[0].bytes;
    chapters[1].headingWritten = false;
    chapters.erase(chapters.begin());
  }
  return chapters;
}

}  // namespace bind
