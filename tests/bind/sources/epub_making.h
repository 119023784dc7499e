#pragma once
// EPUB containers made by the tests themselves with libzip: the mimetype first and
// stored, then each file given, deflated.
#include <string>
#include <utility>
#include <vector>

using ZipFiles = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes a zip of files at path (the mimetype entry first when withMimetype).
void MakeZip(const std::string& path, const ZipFiles& files, bool withMimetype = true);

// The container.xml naming a package document.
std::string ContainerXml(const std::string& packagePath);
