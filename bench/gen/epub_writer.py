"""A small EPUB 2 writer for the generated books: the mimetype entry first and stored, the
container, the package document, an optional NCX, then the items. Entries carry a fixed time,
so the same input always gives the same bytes."""
import struct
import zipfile
import zlib
from html import escape

FIXED_TIME = (2024, 1, 1, 0, 0, 0)

CONTAINER = """<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
"""


def xhtml(title, body):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>'
        + escape(title)
        + "</title></head><body>\n"
        + body
        + "\n</body></html>\n"
    )


def png(width, height, rgb_rows):
    """A PNG of 8-bit RGB rows (bytes of width * 3 each)."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + row for row in rgb_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Epub:
    """Collects items, spine and table of contents; `write` makes the file."""

    def __init__(self, title, author, identifier):
        self.title, self.author, self.identifier = title, author, identifier
        self.items = []  # (id, href, media type, data or writer callable)
        self.spine = []
        self.toc = []  # (label, href with optional fragment)
        self.cover_id = None

    def add(self, item_id, href, media_type, data, in_spine=False):
        self.items.append((item_id, href, media_type, data))
        if in_spine:
            self.spine.append(item_id)

    def add_cover(self, data):
        self.cover_id = "cover-image"
        self.add(self.cover_id, "images/cover.png", "image/png", data)

    def _package(self, with_ncx):
        manifest = "".join(
            f'<item id="{i}" href="{escape(h)}" media-type="{m}"/>\n' for i, h, m, _ in self.items
        )
        if with_ncx:
            manifest += '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>\n'
        spine = "".join(f'<itemref idref="{i}"/>\n' for i in self.spine)
        cover = f'<meta name="cover" content="{self.cover_id}"/>' if self.cover_id else ""
        return f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="uid">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:identifier id="uid">{escape(self.identifier)}</dc:identifier>
<dc:title>{escape(self.title)}</dc:title><dc:creator>{escape(self.author)}</dc:creator>
<dc:language>en</dc:language>{cover}
</metadata>
<manifest>
{manifest}</manifest>
<spine{' toc="ncx"' if with_ncx else ''}>
{spine}</spine>
</package>
"""

    def _ncx(self):
        points = "".join(
            f'<navPoint id="p{n}" playOrder="{n}"><navLabel><text>{escape(label)}</text></navLabel>'
            f'<content src="{escape(href)}"/></navPoint>\n'
            for n, (label, href) in enumerate(self.toc, 1)
        )
        return f"""<?xml version="1.0" encoding="UTF-8"?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
<head><meta name="dtb:uid" content="{escape(self.identifier)}"/></head>
<docTitle><text>{escape(self.title)}</text></docTitle>
<navMap>
{points}</navMap>
</ncx>
"""

    def write(self, path):
        def entry(name, compress=zipfile.ZIP_DEFLATED):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = compress
            return info

        with zipfile.ZipFile(path, "w") as book:
            book.writestr(entry("mimetype", zipfile.ZIP_STORED), "application/epub+zip")
            book.writestr(entry("META-INF/container.xml"), CONTAINER)
            book.writestr(entry("OEBPS/content.opf"), self._package(bool(self.toc)))
            if self.toc:
                book.writestr(entry("OEBPS/toc.ncx"), self._ncx())
            for _, href, _, data in self.items:
                if callable(data):  # a large item written in pieces
                    with book.open(entry("OEBPS/" + href), "w", force_zip64=True) as out:
                        data(out)
                else:
                    book.writestr(entry("OEBPS/" + href), data)
