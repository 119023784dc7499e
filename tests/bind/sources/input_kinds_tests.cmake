# tests of the sources beside plain text, each feeding a recording chapter sink
foreach(test text_layout_test html_text_test text_chapters_test markdown_text_test
             chapter_parts_test chapter_titles_test)
  folio_test(${test} unit sources/${test}.cpp)
  target_link_libraries(${test} PRIVATE bind_sources)
  target_compile_options(${test} PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
endforeach()
# EPUB books made by the test with libzip
folio_test(epub_book_test unit sources/epub_book_test.cpp sources/epub_making.cpp)
target_link_libraries(epub_book_test PRIVATE bind_sources)
target_compile_options(epub_book_test PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
# folio-bind run whole on each input kind, and on bad input of each kind
folio_test(binding_kinds_test unit sources/binding_kinds_test.cpp sources/epub_making.cpp)
target_link_libraries(binding_kinds_test PRIVATE bind bind_sources)
