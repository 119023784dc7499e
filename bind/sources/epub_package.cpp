#include "bind/sources/epub_package.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <set>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// XML in recovery mode, no network, no entities of an outside DTD.
Document ReadXml(std::string_view xml, const std::string& name) {
  if (xml.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  return Document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(), nullptr,
                                XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// The name without its namespace prefix ("dc:title" is "title"), as either parser gives it.
std::string_view LocalName(const xmlChar* name) {
  std::string_view local = reinterpret_cast<const char*>(name);
  const size_t colon = local.rfind(':');
  return colon == std::string_view::npos ? local : local.substr(colon + 1);
}

bool IsElement(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && LocalName(node->name) == name;
}

std::string Attribute(const xmlNode* node, std::string_view name) {
  for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    if (LocalName(attribute->name) != name) continue;
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
  }
  return "";
}

// A list of words with a blank at each end, so that " word " finds a whole word of it.
std::string Padded(const std::string& words) {
  std::string padded(1, ' ');
  padded += words;
  padded += ' ';
  return padded;
}

std::string TextOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? SqueezeBlanks(reinterpret_cast<const char*>(content)) : "";
  xmlFree(content);
  return text;
}

// Calls visit for every element under node, in document order, depth first. Iterative,
// so that deep documents cost no stack.
void ForEachElement(const xmlNode* node, const std::function<void(const xmlNode*)>& visit) {
  const xmlNode* at = node->children;
  while (at != nullptr && at != node) {
    if (at->type == XML_ELEMENT_NODE) visit(at);
    if (at->children != nullptr && at->type == XML_ELEMENT_NODE) {
      at = at->children;
      continue;
    }
    while (at != node && at->next == nullptr) at = at->parent;
    if (at != node) at = at->next;
  }
}

const xmlNode* FirstElement(const xmlNode* node, std::string_view name) {
  const xmlNode* found = nullptr;
  ForEachElement(node, [&](const xmlNode* element) {
    if (found == nullptr && IsElement(element, name)) found = element;
  });
  return found;
}

const xmlNode* Root(const Document& document) {
  return document != nullptr ? xmlDocGetRootElement(document.get()) : nullptr;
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
    if (text[at] == '%' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 && HexValue(text[at + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

std::vector<TocEntry> Entries(const std::vector<std::pair<std::string, std::string>>& found, const std::string& path) {
  std::vector<TocEntry> entries;
  for (const auto& [reference, title] : found) {
    const std::string target = ResolveReference(path, reference);
    if (!target.empty()) entries.push_back({target, title});
  }
  return entries;
}

}  // namespace

std::string ResolveReference(std::string_view base, std::string_view reference) {
  reference = reference.substr(0, reference.find_first_of("#?"));
  const size_t scheme = reference.find(':');
  if (scheme != std::string_view::npos && reference.find('/') > scheme) return "";  // http:, mailto: ...
  std::vector<std::string> parts;
  std::string_view whole = reference;
  std::string joined;
  if (!reference.starts_with('/')) {
    joined = std::string(base.substr(0, base.rfind('/') == std::string_view::npos ? 0 : base.rfind('/') + 1));
    joined += reference;
    whole = joined;
  }
  for (size_t at = 0; at <= whole.size();) {
    size_t end = whole.find('/', at);
    if (end == std::string_view::npos) end = whole.size();
    const std::string part = PercentDecoded(whole.substr(at, end - at));
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

std::string PackagePath(std::string_view containerXml, const std::string& shown) {
  const Document document = ReadXml(containerXml, "container.xml");
  const xmlNode* root = Root(document);
  std::string path;
  if (root != nullptr) {
    ForEachElement(root, [&](const xmlNode* element) {
      if (!path.empty() || !IsElement(element, "rootfile")) return;
      const std::string type = Attribute(element, "media-type");
      if (type.empty() || type == "application/oebps-package+xml") path = ResolveReference("", Attribute(element, "full-path"));
    });
  }
  if (path.empty()) throw BindFault{shown + ": META-INF/container.xml names no package document"};
  return path;
}

EpubPackage ReadPackage(std::string_view packageXml, const std::string& packagePath, const std::string& shown) {
  const Document document = ReadXml(packageXml, packagePath);
  const xmlNode* root = Root(document);
  if (root == nullptr || !IsElement(root, "package"))
    throw BindFault{shown + ": " + packagePath + " is not an EPUB package document"};
  EpubPackage package;
  struct ManifestItem {
    std::string path, mediaType;
  };
  std::vector<std::pair<std::string, ManifestItem>> manifest;
  const xmlNode* spine = nullptr;
  ForEachElement(root, [&](const xmlNode* element) {
    if (IsElement(element, "title") && package.title.empty()) package.title = TextOf(element);
    if (IsElement(element, "creator")) {
      const std::string creator = TextOf(element);
      if (!creator.empty()) package.authors += (package.authors.empty() ? "" : ", ") + creator;
    }
    if (IsElement(element, "item")) {
      const ManifestItem item{ResolveReference(packagePath, Attribute(element, "href")), Attribute(element, "media-type")};
      const std::string properties = Padded(Attribute(element, "properties"));
      if (properties.find(" nav ") != std::string::npos && package.navigationPath.empty())
        package.navigationPath = item.path;
      if (item.mediaType == "application/x-dtbncx+xml" && package.ncxPath.empty()) package.ncxPath = item.path;
      manifest.emplace_back(Attribute(element, "id"), item);
    }
    if (IsElement(element, "spine") && spine == nullptr) spine = element;
  });
  auto find = [&](const std::string& id) -> const ManifestItem* {
    for (const auto& [itemId, item] : manifest)
      if (itemId == id) return &item;
    return nullptr;
  };
  if (spine == nullptr) throw BindFault{shown + ": the package document has no spine (no reading order)"};
  if (const std::string toc = Attribute(spine, "toc"); !toc.empty() && find(toc) != nullptr) package.ncxPath = find(toc)->path;
  std::set<std::string> seen;
  ForEachElement(spine, [&](const xmlNode* element) {
    if (!IsElement(element, "itemref")) return;
    const std::string id = Attribute(element, "idref");
    const ManifestItem* item = find(id);
    if (item == nullptr || item->path.empty())
      throw BindFault{shown + ": the spine names '" + id + "', which the manifest lacks"};
    if (!seen.insert(item->path).second) throw BindFault{shown + ": the spine names " + item->path + " twice"};
    package.spine.push_back({item->path, item->mediaType});
  });
  if (package.spine.empty()) throw BindFault{shown + ": the spine is empty (no reading order)"};
  return package;
}

std::vector<TocEntry> ReadNavigation(std::string_view navigationXhtml, const std::string& path, const std::string& shown) {
  Document document = ReadXml(navigationXhtml, path);
  if (Root(document) == nullptr && navigationXhtml.size() < static_cast<size_t>(INT32_MAX))
    document.reset(htmlReadMemory(navigationXhtml.data(), static_cast<int>(navigationXhtml.size()), path.c_str(), nullptr,
                                  HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  const xmlNode* root = Root(document);
  if (root == nullptr) throw BindFault{shown + ": " + path + " (its table of contents) cannot be read"};
  const xmlNode* toc = nullptr;
  ForEachElement(root, [&](const xmlNode* element) {
    if (toc != nullptr || !IsElement(element, "nav")) return;
    if (Padded(Attribute(element, "type")).find(" toc ") != std::string::npos) toc = element;
  });
  if (toc == nullptr) toc = FirstElement(root, "nav");
  std::vector<std::pair<std::string, std::string>> found;
  if (toc != nullptr)
    ForEachElement(toc, [&](const xmlNode* element) {
      if (IsElement(element, "a") && !Attribute(element, "href").empty())
        found.emplace_back(Attribute(element, "href"), TextOf(element));
    });
  return Entries(found, path);
}

std::vector<TocEntry> ReadNcx(std::string_view ncxXml, const std::string& path, const std::string& shown) {
  const Document document = ReadXml(ncxXml, path);
  const xmlNode* root = Root(document);
  if (root == nullptr) throw BindFault{shown + ": " + path + " (its table of contents) cannot be read"};
  std::vector<std::pair<std::string, std::string>> found;
  ForEachElement(root, [&](const xmlNode* element) {
    if (!IsElement(element, "navPoint")) return;
    std::string title, source;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
      if (IsElement(child, "navLabel") && title.empty()) title = TextOf(child);
      if (IsElement(child, "content") && source.empty()) source = Attribute(child, "src");
    }
    if (!source.empty()) found.emplace_back(source, title);
  });
  return Entries(found, path);
}

std::vector<std::string> EncryptedFiles(std::string_view encryptionXml) {
  const Document document = ReadXml(encryptionXml, "encryption.xml");
  const xmlNode* root = Root(document);
  if (root == nullptr) return {"(everything)"};
  std::vector<std::string> files;
  ForEachElement(root, [&](const xmlNode* element) {
    if (!IsElement(element, "EncryptedData")) return;
    const xmlNode* method = FirstElement(element, "EncryptionMethod");
    const std::string algorithm = method != nullptr ? Attribute(method, "Algorithm") : "";
    if (algorithm == "http://www.idpf.org/2008/embedding" || algorithm == "http://ns.adobe.com/pdf/enc#RC") return;
    const xmlNode* reference = FirstElement(element, "CipherReference");
    files.push_back(reference != nullptr ? ResolveReference("", Attribute(reference, "URI")) : "(unnamed)");
  });
  return files;
}

}  // namespace bind
