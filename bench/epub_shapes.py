"""Writes EPUB and HTML inputs of the shapes that once cost a book maker time or memory
out of proportion to their size, into the folder given (each about a few hundred KB):
  entities_title.epub       an internal entity of 64 KB, named 30,000 times in dc:title
  entities_properties.epub  the same in a manifest item's properties attribute
  spine.epub                100,000 manifest items and itemrefs, three of them present
  attributes.epub           100,000 attributes on one manifest item
  attributes.html           200,000 attributes on one h1
  ncx.epub                  an NCX of 100,000 navPoints
Usage: epub_shapes.py FOLDER [SCALE]  (SCALE multiplies the counts, 1 by default)"""
import os, random, sys, zipfile

folder = sys.argv[1]
scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
def count(n):
    return max(1, int(n * scale))

CONTAINER = ('<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
             '<rootfiles><rootfile full-path="book.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
def chapter(number):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>c</title></head>'
            '<body><h1>Chapter %d</h1><p>Some words of chapter %d.</p></body></html>\n' % (number, number))

def package(metadata="<dc:title>Shapes</dc:title>", items=None, spine=None, doctype=""):
    if items is None:
        items = '<item id="c1" href="c1.xhtml" media-type="application/xhtml+xml"/>'
    if spine is None:
        spine = '<itemref idref="c1"/>'
    return ('<?xml version="1.0"?>\n' + doctype + '<package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
            '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">' + metadata + '</metadata>'
            '<manifest>' + items + '</manifest><spine toc="ncx">' + spine + '</spine></package>')

def write_epub(name, files):
    with zipfile.ZipFile(os.path.join(folder, name), "w") as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", zipfile.ZIP_STORED)
        book.writestr("META-INF/container.xml", CONTAINER, zipfile.ZIP_DEFLATED)
        for path, content in files:
            book.writestr(path, content, zipfile.ZIP_DEFLATED)

random.seed(5)
# Letters drawn at random, so that the book is not refused as a zip bomb before the entities are read.
entity = '<!DOCTYPE package [<!ENTITY a "' + "".join(random.choice("abcdefghij ") for _ in range(65536)) + '">]>\n'
references = "&a;" * count(30000)
write_epub("entities_title.epub", [("book.opf", package(metadata="<dc:title>" + references + "</dc:title>", doctype=entity)),
                                    ("c1.xhtml", chapter(1))])
write_epub("entities_properties.epub",
           [("book.opf", package(items='<item id="c1" href="c1.xhtml" media-type="application/xhtml+xml" properties="' +
                                 references + '"/>', doctype=entity)), ("c1.xhtml", chapter(1))])

items = count(100000)
write_epub("spine.epub",
           [("book.opf", package(items="".join('<item id="i%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>' % (k, k)
                                               for k in range(1, items + 1)),
                                 spine="".join('<itemref idref="i%d"/>' % k for k in range(1, items + 1))))] +
           [("c%d.xhtml" % k, chapter(k)) for k in (1, items // 2, items)])

attributes = " ".join('a%d="v"' % k for k in range(count(100000)))
write_epub("attributes.epub",
           [("book.opf", package(items='<item id="c1" href="c1.xhtml" media-type="application/xhtml+xml" ' + attributes + "/>")),
            ("c1.xhtml", chapter(1))])
with open(os.path.join(folder, "attributes.html"), "w") as out:
    out.write("<html><body><h1 " + " ".join("a%d" % k for k in range(count(200000))) + ">Heading</h1><p>Text.</p></body></html>\n")

points = count(100000)
ncx = ('<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"><head/>'
       '<docTitle><text>Shapes</text></docTitle><navMap>' +
       "".join('<navPoint id="p%d" playOrder="%d"><navLabel><text>Point %d</text></navLabel><content src="c1.xhtml#p%d"/></navPoint>'
               % (k, k, k, k) for k in range(points)) + "</navMap></ncx>")
write_epub("ncx.epub", [("book.opf", package(items='<item id="c1" href="c1.xhtml" media-type="application/xhtml+xml"/>'
                                                  '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>')),
                        ("toc.ncx", ncx), ("c1.xhtml", chapter(1))])
