#!/usr/bin/env python3
"""What the browser test reads out of the pages and pictures that verdax and
the browser made.

  pagecheck.py dom FILE.html       what the page's DOM holds, as JSON
  pagecheck.py png FILE.png        what a picture shows, as JSON
  pagecheck.py links INDEX.html    the pages the index links to, one a line
  pagecheck.py measuring PAGE WIDTH OUT
                                   a page that shows a copy of PAGE in a frame
                                   WIDTH pixels wide, and what the copy
                                   measures of its own layout once drawn
  pagecheck.py layout FILE.html    what it measured, as JSON (from its DOM)
"""
import html
import html.parser
import json
import re
import struct
import sys
import zlib

# Every element a page may hold; anything else came from a text.
PAGE_ELEMENTS = {
    "html", "head", "meta", "title", "style", "body", "header", "section", "h1", "h2", "h3",
    "p", "a", "table", "tbody", "tr", "th", "td", "ul", "li", "div", "figure", "figcaption",
    "i", "b", "span", "mark", "small", "svg", "defs", "pattern", "rect", "circle", "line",
    "text",
}


class Dom(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []           # open elements: (tag, attributes)
        self.tags = set()
        self.kanji = {}           # title -> kanji shown under it in the text
        self.bold = {}            # the same for the bold ones
        self.long = 0             # long sentences marked
        self.breaks = 0           # style breaks marked
        self.notes = 0            # notes in the margin
        self.lines = 0            # lines of the text
        self.text = []            # the characters of the text, as shown
        self.charts = {}          # figure id -> bars drawn
        self.figure = None
        self.keywords = []        # rows of each keyword table
        self.summary = {}         # id -> the value shown in the summary table
        self.cell = None

    def inside(self, tag, cls=None):
        for t, a in self.stack:
            if t == tag and (cls is None or cls in (a.get("class") or "").split()):
                return True
        return False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.add(tag)
        in_text = self.inside("div", "text")
        if tag == "p" and in_text:
            self.lines += 1
        if tag == "span" and "long" in (a.get("class") or "").split() and in_text:
            self.long += 1
        if tag == "mark" and in_text:
            self.breaks += 1
        if tag == "small" and in_text:
            self.notes += 1
        if tag == "figure":
            self.figure = a.get("id")
            self.charts[self.figure] = 0
        if tag == "rect" and self.figure:
            self.charts[self.figure] += 1
        if tag == "table" and "kwic" in (a.get("class") or ""):
            self.keywords.append(0)
        if tag == "tr" and self.keywords and self.inside("table", "kwic"):
            self.keywords[-1] += 1
        if tag == "td" and a.get("id"):
            self.cell = a["id"]
            self.summary[self.cell] = ""
        if tag not in ("meta",):  # the void elements of a page
            self.stack.append((tag, a))

    def handle_endtag(self, tag):
        if tag == "figure":
            self.figure = None
        if tag == "td":
            self.cell = None
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                del self.stack[i:]
                break

    def handle_data(self, data):
        if self.cell and self.inside("table", "figures"):
            self.summary[self.cell] += data
        if not self.inside("div", "text") or self.inside("small"):
            return
        self.text.append(data)
        for tag, a in reversed(self.stack):
            if tag in ("i", "b") and "title" in a:
                table = self.bold if tag == "b" else self.kanji
                table[a["title"]] = table.get(a["title"], 0) + len(data)
                if tag == "b":
                    self.kanji[a["title"]] = self.kanji.get(a["title"], 0) + len(data)
                break


def dom(path):
    parser = Dom()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return {
        "foreign_elements": sorted(parser.tags - PAGE_ELEMENTS),
        "kanji": parser.kanji,
        "bold": parser.bold,
        "long": parser.long,
        "breaks": parser.breaks,
        "notes": parser.notes,
        "lines": parser.lines,
        "text": "".join(parser.text),
        "charts": parser.charts,
        "keywords": parser.keywords,
        "summary": parser.summary,
    }


def png_pixels(path):
    """Width, height and rows of RGB triples of an 8-bit PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and colour in (0, 2, 4, 6), f"unexpected PNG form {depth}/{colour}"
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    if channels < 3:
        return width, height, [[(r[i], r[i], r[i]) for i in range(0, stride, channels)] for r in rows]
    return width, height, [[tuple(r[i:i + 3]) for i in range(0, stride, channels)] for r in rows]


def png(path):
    width, height, rows = png_pixels(path)
    pixels = [p for row in rows[::2] for p in row[::2]]
    inked = sum(1 for p in pixels if min(p) < 200)
    coloured = sum(1 for p in pixels if max(p) - min(p) > 80)
    return {
        "width": width,
        "height": height,
        "inked": inked / len(pixels),
        "coloured": coloured / len(pixels),
        "colours": len(set(pixels)),
    }


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.links.append(dict(attrs).get("href"))


def links(path):
    parser = Links()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser.links


# Run in a copy of a page (the page itself runs no script): how wide the
# document is beside the window, how many characters a line of the text
# holds, where each note stands beside its line, and whether each chart and
# each label in it is inside its box, the labels clear of the bars' values.
MEASURE = r"""<script>
addEventListener("load", () => {
  const out = {scrollWidth: document.documentElement.scrollWidth, innerWidth: innerWidth,
               notes: [], charts: [], labels: [], overlaps: []};
  const p = document.querySelector(".text p");
  if (p) {
    const style = getComputedStyle(p);
    out.lineEm = (p.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)) /
                 parseFloat(style.fontSize);
  }
  for (const line of document.querySelectorAll(".text p")) {
    const notes = line.querySelectorAll("small");
    if (!notes.length) continue;
    let right = 0, bottom = 0;
    const walk = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    for (let n; (n = walk.nextNode());) {
      if (n.parentElement.closest("small")) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      for (const r of range.getClientRects()) {
        right = Math.max(right, r.right);
        bottom = Math.max(bottom, r.bottom);
      }
    }
    for (const note of notes) {
      const r = note.getBoundingClientRect();
      out.notes.push({line: line.id, beside: r.left >= right - 0.5, under: r.top >= bottom - 0.5,
                      right: r.right});
    }
  }
  const box = (t) => { const b = t.getBBox(); return {left: b.x, right: b.x + b.width,
                                                       top: b.y, bottom: b.y + b.height}; };
  for (const svg of document.querySelectorAll("svg.chart")) {
    const id = svg.closest("figure").id, r = svg.getBoundingClientRect();
    const view = svg.viewBox.baseVal;
    out.charts.push({id: id, left: r.left, right: r.right});
    const values = [...svg.querySelectorAll("text.value")].map(box);
    for (const t of svg.querySelectorAll("text.reference, text.divider")) {
      const b = box(t);
      out.labels.push({chart: id, text: t.textContent,
                       inside: b.left >= 0 && b.right <= view.width && b.top >= 0 &&
                               b.bottom <= view.height});
      for (const v of values)
        if (b.left < v.right && v.left < b.right && b.top < v.bottom && v.top < b.bottom)
          out.overlaps.push({chart: id, text: t.textContent});
    }
  }
  parent.postMessage(JSON.stringify(out), "*");
});
</script>
"""

# The browser's window is never narrower than 500 pixels; a frame is.
FRAME = """<!DOCTYPE html><html><body style="margin:0">
<iframe src="%s" style="border:0;width:%spx;height:3000px"></iframe>
<script>
addEventListener("message", (e) => {
  const pre = document.createElement("pre");
  pre.id = "layout";
  pre.textContent = e.data;
  document.body.append(pre);
});
</script></body></html>
"""


def measuring(path, width, out):
    with open(path, encoding="utf-8") as f:
        page = f.read()
    page = re.sub(r"<meta http-equiv=Content-Security-Policy[^>]*>\n", "", page)
    copy = out + ".page.html"
    with open(copy, "w", encoding="utf-8") as f:
        f.write(page.replace("</body>", MEASURE + "</body>"))
    with open(out, "w", encoding="utf-8") as f:
        f.write(FRAME % (html.escape(copy.rsplit("/", 1)[-1]), int(width)))


def layout(path):
    with open(path, encoding="utf-8") as f:
        found = re.search(r'<pre id="layout">(.*?)</pre>', f.read(), re.S)
    assert found, "the page measured nothing"
    return json.loads(html.unescape(found.group(1)))


if __name__ == "__main__":
    what, path = sys.argv[1], sys.argv[2]
    if what == "links":
        print("\n".join(links(path)))
    elif what == "measuring":
        measuring(path, sys.argv[3], sys.argv[4])
    else:
        print(json.dumps({"dom": dom, "png": png, "layout": layout}[what](path), ensure_ascii=False))
