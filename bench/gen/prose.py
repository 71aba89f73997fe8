"""Deterministic prose for the generated benchmark books: English and Chinese paragraphs drawn
from a fixed seed, so that every run of a generator writes the same bytes."""
import random

_EN_WORDS = """the of and to in a is that for it as was with be by on not he this are or his
from at which but have an they you were her she there been one all we their has would when
what will so if no more out up into do any your my them some time could very only other then
about now made like our than first its after two may way should down did also over many such
these must where before back through years much well most long great little own good work
life under world day same another come new just house place while old us know how people
every thing might yet still between never light hand river morning evening window letter
garden road voice silence memory winter summer harbour mountain field country city street
question answer reason story friend stranger father mother sister brother child morning
ship sea shore forest valley bridge tower lamp candle paper book page word name heart mind
thought truth promise journey return distance quiet slowly suddenly softly together alone
again always almost perhaps rather certainly nothing something everything anything whole
half early late open closed dark bright cold warm young ancient small large quiet loud""".split()

# Common hanzi (GB2312 level 1, so every text is encodable in GBK) and Chinese punctuation.
_ZH_CHARS = bytes(b for hi in range(0xB0, 0xD8) for lo in range(0xA1, 0xFF) for b in (hi, lo))
_ZH_CHARS = [c for c in _ZH_CHARS.decode("gb2312", errors="ignore")]


def _en_sentence(rng):
    words = [rng.choice(_EN_WORDS) for _ in range(rng.randint(6, 22))]
    return " ".join(words).capitalize() + rng.choice(".........;?!")


def _zh_sentence(rng):
    text = "".join(rng.choice(_ZH_CHARS) for _ in range(rng.randint(8, 30)))
    return text + rng.choice("。。。。，；？！")


class Prose:
    """Paragraphs of one language; a pool of sentences keeps large books fast to write."""

    def __init__(self, language, seed=16, pool=6000):
        self.rng = random.Random(f"{language}-{seed}")
        make = _en_sentence if language == "en" else _zh_sentence
        self.pool = [make(self.rng) for _ in range(pool)]
        self.joiner = " " if language == "en" else ""

    def paragraph(self, low=3, high=9):
        return self.joiner.join(self.rng.choice(self.pool) for _ in range(self.rng.randint(low, high)))

    def paragraphs_of(self, nbytes, encoding="utf-8"):
        """Paragraphs until about NBYTES of encoded text."""
        total = 0
        while total < nbytes:
            text = self.paragraph()
            total += len(text.encode(encoding)) + 2
            yield text


def zh_numeral(n):
    """1..9999 as Chinese numerals (十二, 一百零五), the way chapter headings count."""
    digits = "零一二三四五六七八九"
    units = [(1000, "千"), (100, "百"), (10, "十")]
    out, zero = "", False
    for value, unit in units:
        d, n = divmod(n, value)
        if d:
            if zero:
                out += "零"
            out += ("" if (value == 10 and d == 1 and not out) else digits[d]) + unit
            zero = False
        elif out:
            zero = True
    if n:
        out += ("零" if zero else "") + digits[n]
    return out or digits[0]
