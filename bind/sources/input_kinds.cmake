# The sources beside plain text, each into a chapter sink: EPUB books, HTML and Markdown
# documents, and plain text split into chapters at its headings.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
add_library(bind_sources STATIC
  sources/text_layout.cpp
  sources/title_lines.cpp
  sources/html_parsing.cpp
  sources/html_text.cpp
  sources/epub_container.cpp
  sources/epub_package.cpp
  sources/epub_book.cpp
  sources/line_reading.cpp
  sources/chapter_headings.cpp
  sources/text_chapters.cpp
  sources/markdown_text.cpp
  sources/chapter_parts.cpp
  sources/chapter_titles.cpp
  sources/source_kind.cpp
)
folio_options(bind_sources)
target_compile_options(bind_sources PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
target_link_libraries(bind_sources PUBLIC PkgConfig::LIBXML2 PkgConfig::LIBZIP)
