#include "tests/bind/sources/epub_making.h"

#include <zip.h>

#include <stdexcept>

void MakeZip(const std::string& path, const ZipFiles& files, bool withMimetype) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("cannot make " + path);
  auto add = [&](const std::string& name, const std::string& content, bool store) {
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  };
  const std::string mimetype = "application/epub+zip";
  if (withMimetype) add("mimetype", mimetype, true);
  for (const auto& [name, content] : files) add(name, content, false);
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

std::string ContainerXml(const std::string& packagePath) {
  return "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
         "  <rootfiles><rootfile full-path=\"" + packagePath + "\" media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
         "</container>\n";
}
