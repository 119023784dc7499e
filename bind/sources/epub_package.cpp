/*
 * Turns the XML and XHTML files that describe a book into plain data: where the package document
 * is, its titles, creators and reading order, the entries of a table of contents, and which files
 * are encrypted. Each function at the end runs a parser over its input with one handler class,
 * which gathers state from the element events, and then returns what the handler holds or has
 * passed to a visit callback. References in the package and container files go through
 * ResolveReference, so that paths can be compared as container names. The package is read in two
 * steps: events fill the manifest and spine lists, then Finish joins them.
 */
#include "bind/sources/epub_package.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bind/bind_fault.h"
#include "bind/sources/byte_input.h"
#include "bind/sources/html_parsing.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t CaptureLimit = 1024;  // bytes of a title, a creator or an entry's text kept

// The name without its namespace prefix ("dc:title" is "title").
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of the attribute of that local name, or empty.
std::string Attribute(const char* const* attributes, std::string_view name) {
  if (attributes == nullptr) return "";
  // The array holds names and values in turn and ends with a null name.
  for (; attributes[0] != nullptr; attributes += 2)
    if (LocalName(attributes[0]) == name) return attributes[1] != nullptr ? attributes[1] : "";
  return "";
}

// A list of words with a blank at each end, so that " word " finds a whole word of it.
std::string Padded(const std::string& words) { return " " + words + " "; }

// The text inside one element, its descendants' included, kept up to CaptureLimit.
class TextCapture {
 public:
  // The depth counts the captured element itself. For a title holding one inner element it runs 1,
  // 2, 1, 0, and EndElement returns true only at the last step.
  void Start() {
    depth_ = 1;
    text_.clear();
  }
  bool Active() const { return depth_ > 0; }
  // An element inside the captured one starts, or one ends: whether it is the captured one.
  void StartElement() { ++depth_; }
  bool EndElement() { return --depth_ == 0; }
  void Text(std::string_view text) {
    // Appends only what still fits: with 1000 bytes held, the next text adds at most 24.
    if (depth_ > 0) text_.append(text.substr(0, CaptureLimit - std::min(text_.size(), CaptureLimit)));
  }
  std::string Taken() const { return SqueezeBlanks(text_); }

 private:
  int depth_ = 0;
  std::string text_;
};

// A declared type decides alone; the file's ending is looked at only when the type is empty. So
// "text/css" is Other even for a path ending in ".html".
DocumentKind KindOf(std::string_view type, std::string_view path) {
  if (type.starts_with("image/")) return DocumentKind::Image;
  if (type.ends_with("html") || type == "application/xhtml+xml" || type == "application/xml" || type == "text/xml" ||
      type == "application/x-dtbook+xml")
    return DocumentKind::Markup;
  if (!type.empty()) return DocumentKind::Other;
  return path.ends_with(".xhtml") || path.ends_with(".html") || path.ends_with(".htm") ? DocumentKind::Markup
                                                                                        : DocumentKind::Other;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    // A percent sign without two hex digits after it is kept as it stands. Decoding is done once:
    // "%2520" becomes "%20", not a blank.
    if (text[at] == '%' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 && HexValue(text[at + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

class ContainerReader final : public HtmlHandler {
 public:
  void StartElement(std::string_view name, const char* const* attributes) override {
    // The first rootfile that gives a path wins. One of another media type is passed over, but one
    // without a type is accepted.
    if (!path.empty() || LocalName(name) != "rootfile") return;
    const std::string type = Attribute(attributes, "media-type");
    if (type.empty() || type == "application/oebps-package+xml") path = ResolveReference("", Attribute(attributes, "full-path"));
  }
  void EndElement(std::string_view) override {}
  void Text(std::string_view) override {}
  bool Done() const override { return !path.empty(); }
  std::string path;
};

// Gathers the manifest's items and the spine's ids as they come, without joining them, so their
// order in the document does not matter. Finish must run once after parsing. It keeps a reference
// to the package path, which must outlive it.
class PackageReader final : public HtmlHandler {
 public:
  explicit PackageReader(const std::string& packagePath) : packagePath_(packagePath) {}

  void StartElement(std::string_view qualified, const char* const* attributes) override {
    const std::string_view name = LocalName(qualified);
    if (!sawRoot) {
      sawRoot = true;
      isPackage = name == "package";
    }
    if (capture_.Active()) {
      capture_.StartElement();
      return;
    }
    // An empty title leaves package.title empty, so a later title can still fill it; after that,
    // further titles are ignored. Every creator is captured.
    if ((name == "title" && package.title.empty()) || name == "creator") {
      capture_.Start();
      capturing_ = name == "title" ? Capturing::Title : Capturing::Creator;
      return;
    }
    if (name == "item") {
      TakeItem(attributes);
    } else if (name == "spine" && spines_ == 0) {
      // The spine counts itself here and returns, so that the increment at the end of this method
      // does not count it twice. With an itemref inside, the depth runs 1, 2, 1, 0.
      spineDepth_ = 1;
      ++spines_;
      spineToc_ = Attribute(attributes, "toc");
      return;
    } else if (name == "itemref" && spineDepth_ > 0) {
      itemrefs_.emplace_back(Attribute(attributes, "idref"), Attribute(attributes, "linear") != "no");
    }
    // Every other element opened inside the spine is counted, to pair with the decrement in
    // EndElement; otherwise the first itemref to close would end the spine.
    if (spineDepth_ > 0) ++spineDepth_;
  }

  void EndElement(std::string_view) override {
    if (capture_.Active()) {
      if (!capture_.EndElement()) return;
      const std::string text = capture_.Taken();
      if (capturing_ == Capturing::Title) package.title = text;
      // The limit is tested before a name is added, so the joined list stops growing once it has
      // reached 1024 bytes, and the last name added is not cut here.
      if (capturing_ == Capturing::Creator && !text.empty() && package.authors.size() < CaptureLimit)
        package.authors += (package.authors.empty() ? "" : ", ") + text;
      return;
    }
    if (spineDepth_ > 0) --spineDepth_;
  }

  void Text(std::string_view text) override { capture_.Text(text); }

  // The spine resolved against the manifest, once the whole document is read.
  void Finish() {
    // The item named by the spine's toc attribute takes precedence over the one TakeItem found by
    // media type. The test for an empty id matters because an item without an id is stored under
    // the empty string.
    if (const auto found = items_.find(spineToc_); !spineToc_.empty() && found != items_.end())
      package.ncxPath = documents_[found->second].path;
    // The views point into the paths held by documents_, which must not change while this set is
    // in use.
    std::unordered_set<std::string_view> seen;
    for (const auto& [id, linear] : itemrefs_) {
      const auto found = items_.find(id);
      if (found == items_.end() || documents_[found->second].path.empty()) {
        if (package.unknownIds.size() < MostNamed) package.unknownIds.push_back(id);
        continue;
      }
      const SpineDocument& document = documents_[found->second];
      // Duplicates are judged by path, not id: two items for the same file give one chapter, with
      // the linear flag of the first mention.
      if (!seen.insert(document.path).second) continue;
      package.spine.push_back(document);
      package.spine.back().linear = linear;
    }
    // Reached with an empty spine also when itemrefs were present but none could be resolved.
    if (!package.spine.empty()) return;
    // No reading order: the manifest's documents of markup in its order, the navigation
    // document left aside.
    package.spineFromManifest = true;
    for (const SpineDocument& document : documents_)
      if (document.kind == DocumentKind::Markup && document.path != package.navigationPath && seen.insert(document.path).second)
        package.spine.push_back(document);
  }

  static constexpr size_t MostNamed = 1000;  // of the ids the manifest lacks
  EpubPackage package;
  bool sawRoot = false;
  bool isPackage = false;

 private:
  enum class Capturing { Title, Creator };

  void TakeItem(const char* const* attributes) {
    SpineDocument document;
    // An href is relative to the package document: "text/a.xhtml" in "OEBPS/content.opf" is
    // "OEBPS/text/a.xhtml".
    document.path = ResolveReference(packagePath_, Attribute(attributes, "href"));
    const std::string type = Attribute(attributes, "media-type");
    document.kind = KindOf(type, document.path);
    if (document.kind == DocumentKind::Other) document.otherType = type;
    // The properties are a list of words, so "nav scripted" matches and "navigation" does not. The
    // first such item wins.
    if (Padded(Attribute(attributes, "properties")).find(" nav ") != std::string::npos && package.navigationPath.empty())
      package.navigationPath = document.path;
    if (type == "application/x-dtbncx+xml" && package.ncxPath.empty()) package.ncxPath = document.path;
    if (document.kind == DocumentKind::Image) ++package.images;
    // The size before the push is the index the new item will have. When an id is repeated, the
    // first item keeps it and the later one is not stored.
    if (items_.emplace(Attribute(attributes, "id"), documents_.size()).second) documents_.push_back(std::move(document));
  }

  const std::string& packagePath_;
  TextCapture capture_;
  Capturing capturing_ = Capturing::Title;
  std::vector<SpineDocument> documents_;                // the manifest's items, in its order
  std::unordered_map<std::string, size_t> items_;       // each id's item
  std::vector<std::pair<std::string, bool>> itemrefs_;  // the spine's ids and whether each is linear
  std::string spineToc_;
  int spines_ = 0;
  int spineDepth_ = 0;  // elements open inside the first spine, itself included
};

// Whether an attribute of a nav names its type as a table of contents.
bool IsTocNav(const char* const* attributes) {
  if (attributes == nullptr) return false;
  for (; attributes[0] != nullptr; attributes += 2)
    if (LocalName(attributes[0]) == "type" && attributes[1] != nullptr &&
        Padded(attributes[1]).find(" toc ") != std::string::npos)
      return true;
  return false;
}

// Sends the links of the table of contents to one callback and those of the document's first nav
// to the other, which a caller can fall back on when no nav is marked as a table of contents. Both
// callbacks are held by reference and must outlive the reader.
class NavigationReader final : public HtmlHandler {
 public:
  NavigationReader(const TocVisit& first, const TocVisit& toc) : first_(first), toc_(toc) {}

  void StartElement(std::string_view name, const char* const* attributes) override {
    sawElement = true;
    if (capture_.Active()) {
      capture_.StartElement();
      return;
    }
    if (name == "nav") {
      // A nav inside another is only counted; its links belong to the outermost one.
      if (navDepth_++ > 0) return;
      inFirst_ = navs_++ == 0;
      // Only the first nav marked as a table of contents is used. It may be the first nav as well,
      // and then its links go to toc_ alone.
      inToc_ = !sawToc && IsTocNav(attributes);
      sawToc = sawToc || inToc_;
      return;
    }
    if (name == "a" && navDepth_ > 0 && (inFirst_ || inToc_)) {
      const char* href = AttributeValue(attributes, "href");
      if (href == nullptr || *href == '\0') return;
      reference_ = href;
      capture_.Start();
    }
  }

  void EndElement(std::string_view name) override {
    if (capture_.Active()) {
      // The entry is given at the link's end, when its whole text, inner elements included, has
      // been read.
      if (capture_.EndElement()) (inToc_ ? toc_ : first_)(reference_, capture_.Taken());
      return;
    }
    if (name == "nav" && navDepth_ > 0 && --navDepth_ == 0) inFirst_ = inToc_ = false;
  }

  void Text(std::string_view text) override { capture_.Text(text); }

  bool sawElement = false;
  bool sawToc = false;

 private:
  const TocVisit& first_;
  const TocVisit& toc_;
  TextCapture capture_;
  std::string reference_;
  int navDepth_ = 0;
  int navs_ = 0;
  bool inFirst_ = false;
  bool inToc_ = false;
};

// Each navPoint is given when its label and content are read: at its first inner navPoint,
// or at its end, so that the entries come in the order of the document.
class NcxReader final : public HtmlHandler {
 public:
  explicit NcxReader(const TocVisit& visit) : visit_(visit) {}

  void StartElement(std::string_view qualified, const char* const* attributes) override {
    const std::string_view name = LocalName(qualified);
    // Counted before the capture test, since EndElement lowers the depth on the captured path too.
    ++depth_;
    if (capture_.Active()) {
      capture_.StartElement();
      return;
    }
    // Only direct children of the innermost open navPoint describe it: for a point at depth 3, a
    // label or content at depth 4.
    const bool child = !points_.empty() && depth_ == points_.back().depth + 1;
    if (name == "navPoint") {
      // The parent goes out before its first child is opened. This must precede the push, which
      // may move the vector's elements.
      if (!points_.empty()) Give(points_.back());
      points_.push_back({depth_, "", "", false, false});
    } else if (child && name == "navLabel" && !points_.back().labelled) {
      points_.back().labelled = true;
      capture_.Start();
    } else if (child && name == "content" && points_.back().source.empty()) {
      points_.back().source = Attribute(attributes, "src");
    }
  }

  void EndElement(std::string_view) override {
    if (capture_.Active()) {
      // No navPoint is opened or closed during a capture, so the last point is still the one whose
      // label this is.
      if (capture_.EndElement()) points_.back().title = capture_.Taken();
      --depth_;
      return;
    }
    if (!points_.empty() && points_.back().depth == depth_) {
      Give(points_.back());
      points_.pop_back();
    }
    --depth_;
  }

  void Text(std::string_view text) override { capture_.Text(text); }

 private:
  struct Point {
    int depth;
    std::string title, source;
    bool labelled, given;
  };
  void Give(Point& point) {
    // A parent is offered at each inner navPoint and again at its own end; the flag lets it
    // through once. A point without a source gives no entry, though its children still do.
    if (point.given) return;
    point.given = true;
    if (!point.source.empty()) visit_(point.source, point.title);
  }

  const TocVisit& visit_;
  TextCapture capture_;
  std::vector<Point> points_;  // the open navPoints
  int depth_ = 0;              // elements open
};

// Looks for the first encrypted file that matters to reading the text. The state is reset at each
// EncryptedData and judged at its end, when both the algorithm and the reference have been seen.
class EncryptionReader final : public HtmlHandler {
 public:
  void StartElement(std::string_view qualified, const char* const* attributes) override {
    const std::string_view name = LocalName(qualified);
    sawElement = true;
    if (name == "EncryptedData") {
      ++dataDepth_;
      algorithm_.clear();
      uri_.clear();
      sawMethod_ = sawReference_ = false;
    } else if (dataDepth_ > 0 && name == "EncryptionMethod" && !sawMethod_) {
      sawMethod_ = true;
      algorithm_ = Attribute(attributes, "Algorithm");
    } else if (dataDepth_ > 0 && name == "CipherReference" && !sawReference_) {
      sawReference_ = true;
      uri_ = Attribute(attributes, "URI");
    }
  }
  void EndElement(std::string_view qualified) override {
    if (LocalName(qualified) != "EncryptedData" || dataDepth_ == 0) return;
    --dataDepth_;
    // These two algorithms are the ones used for embedded fonts, which leave the book's text
    // readable, so such entries are not listed.
    if (algorithm_ == "http://www.idpf.org/2008/embedding" || algorithm_ == "http://ns.adobe.com/pdf/enc#RC") return;
    files.push_back(sawReference_ ? ResolveReference("", uri_) : "(unnamed)");
  }
  void Text(std::string_view) override {}
  // One encrypted file is enough to know.
  bool Done() const override { return !files.empty(); }

  bool sawElement = false;
  std::vector<std::string> files;

 private:
  int dataDepth_ = 0;
  bool sawMethod_ = false;
  bool sawReference_ = false;
  std::string algorithm_, uri_;
};

}  // namespace

// Gives the container path a reference leads to, without fragment or query. From
// "OEBPS/content.opf", "../Images/a%20b.png#x" splits into "OEBPS", "..", "Images" and "a%20b.png"
// and ends as "Images/a b.png". A reference with a scheme gives an empty path.
std::string ResolveReference(std::string_view base, std::string_view reference) {
  reference = reference.substr(0, reference.find_first_of("#?"));
  const size_t scheme = reference.find(':');
  // A colon marks a scheme only when no slash comes before it, so "a/b:c.html" is still a path.
  if (scheme != std::string_view::npos && reference.find('/') > scheme) return "";  // http:, mailto: ...
  std::vector<std::string> parts;
  std::string_view whole = reference;
  std::string joined;
  // A leading slash means the container's root, so the base is left out.
  if (!reference.starts_with('/')) {
    joined = std::string(base.substr(0, base.rfind('/') == std::string_view::npos ? 0 : base.rfind('/') + 1));
    joined += reference;
    whole = joined;
  }
  // The bound includes the size itself; the step past the last part's end then stops the loop.
  for (size_t at = 0; at <= whole.size();) {
    size_t end = whole.find('/', at);
    if (end == std::string_view::npos) end = whole.size();
    // Split first and decoded after, so an encoded slash does not divide a part, while "%2E%2E"
    // still counts as "..".
    const std::string part = PercentDecoded(whole.substr(at, end - at));
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped, since there is nothing above it.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

// Empty when no rootfile gives a usable path.
std::string PackagePath(ByteInput& containerXml) {
  ContainerReader reader;
  ParseXml(containerXml, reader, "container.xml");
  return reader.path;
}

EpubPackage ReadPackage(ByteInput& packageXml, const std::string& packagePath, const std::string& shown) {
  PackageReader reader(packagePath);
  ParseXml(packageXml, reader, packagePath);
  // Judged by the root element's local name, so a prefixed package is accepted; input without any
  // element is refused too.
  if (!reader.isPackage) throw BindFault{shown + ": " + packagePath + " is not an EPUB package document"};
  reader.Finish();
  // A member is not moved by a plain return, so the move is asked for to spare copying the lists.
  return std::move(reader.package);
}

// The entries have already gone to the callbacks by the time this returns; the result tells
// whether those given to toc are to be used.
bool ReadNavigation(ByteInput& navigationXhtml, const std::string& path, const TocVisit& first, const TocVisit& toc) {
  NavigationReader reader(first, toc);
  ParseHtml(navigationXhtml, reader, path);
  return reader.sawToc;
}

void ReadNcx(ByteInput& ncxXml, const std::string& path, const TocVisit& visit) {
  NcxReader reader(visit);
  ParseXml(ncxXml, reader, path);
}

std::vector<std::string> EncryptedFiles(ByteInput& encryptionXml) {
  EncryptionReader reader;
  ParseXml(encryptionXml, reader, "encryption.xml");
  // Without a single element nothing tells which files are encrypted, so the whole book is
  // reported as such. An empty list means that no entry stands in the way of the text.
  if (!reader.sawElement) return {"(everything)"};
  return reader.files;
}

}  // namespace bind
