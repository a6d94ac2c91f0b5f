#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses (tests/fuzz/corpus/<harness>/)
from the sample catalogue and data in samples/, plus a few hand-made edge
cases. Run it again after changing the samples or an input layout; files
found by fuzzing (reproducers) are kept, seeds are rewritten.

Input layouts are those the harness sources describe in their heads."""

import configparser
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = ROOT / "samples" / "catalogue"
CORPUS = ROOT / "tests" / "fuzz" / "corpus"

catalogue = (SAMPLES / "update.ini").read_bytes()
catalogue_text = catalogue.decode("utf-8")


def entries():
    ini = configparser.RawConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read_string(catalogue_text)
    for n in range(1, 100):
        section = ini.get("GLOBAL", f"SECTION{n}", fallback=None)
        if not section:
            return
        yield ini[section]


def write(harness, name, data):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"seed-{name}").write_bytes(data)


def utf16(text, little):
    return (b"\xff\xfe" + text.encode("utf-16-le")) if little else (
        b"\xfe\xff" + text.encode("utf-16-be"))


# ini: byte 0 picks a byte-order mark put in front of the rest.
write("ini", "sample", b"\x00" + catalogue)
write("ini", "sample-utf8-bom", b"\x00\xef\xbb\xbf" + catalogue)
write("ini", "sample-utf16le", b"\x00" + utf16(catalogue_text, True))
write("ini", "sample-utf16be", b"\x00" + utf16(catalogue_text, False))
write("ini", "mark-added-utf16le", b"\x02" + catalogue_text.encode("utf-16-le"))
write("ini", "quotes-repeats-line-ends",
      b"\x01; comment\r[ A ]\r\nk = ' v '\rK=second\n\"q\"=\"x\n[a]\nk=repeated section\n"
      b"[b\nno equals sign\n=no name\nk2=\"\"\nk3='a\"\n[]\nk=empty section name\n")
write("ini", "long-value", b"\x00[a]\nk=" + "\u6708".encode("utf-8") * 8200 + b"\nnext=1\n")

# catalogue: byte 0 is UseLastUpdate (bit 0) and the column width (40).
write("catalogue", "sample", bytes([40 << 1]) + catalogue)
write("catalogue", "sample-last-update", bytes([40 << 1 | 1]) + catalogue)
write("catalogue", "gap-and-short-name",
      bytes([12 << 1 | 1]) + b"[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=comet\n"
      b"SECTION2=Nova\nSECTION4=Lost\n[Comet]\nNAME=\xe5\xbd\x97\xe6\x98\x9f\nDATE=2020/01/01\n"
      b"LAST_UPDATE=\nSIZE=x12\n[nova]\nDATE=2020-01-01\nLAST_UPDATE=2020/03/05\nVERSION=12.1\n"
      b"[GLOBAL2]\nSECTION1=x\n")

# seal: the raw catalogue.
write("seal", "sample", catalogue)
write("seal", "cp932-crlf-missing-keys",
      ("[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nSECTION1=新星\r\nSECTION2=Comet\r\n"
       "SECTION3=NoData\r\n[新星]\r\nNAME=新星データ\r\nDATA=nova.dat\r\nsize = '3'\r\n"
       "; 注\r\n[comet]\r\nDATA=c.dat\r\nSHA256=00\r\nSIZE=1\r\nSIZE=2\r\n[NoData]\r\n"
       "NAME=x\r\n[Comet]\r\nSIZE=repeated section\r\n").encode("cp932"))
write("seal", "no-final-line-end-cr",
      b"\xef\xbb\xbf[GLOBAL]\rKEY=CVOQEL120-DATA-UPDATE-1.0\rSECTION1=A1\r[A1]\rDATA=a")

# minisign: byte 0 even, a signature file; odd, a public key file (made by
# minisign -G and -S; the key is not kept).
write("minisign", "signature",
      b"\x00untrusted comment: signature from minisign secret key\n"
      b"RURWiJqO7/VpUHsQ5XCl517aeTnFSdLJYPcIX31QThkADo6e2f3wxS0C1JA4MljFKXrclDlzjbRV88a02fKu/fIZ+GX3PyxdQAE=\n"
      b"trusted comment: serial=3 expires=2027-01-01\n"
      b"r550ySQLaBoESgMw0hb3mhksj+2w8exeNtYzHwEhla6jM22cQbuS0q6TkQma5KakC6+YJnmre5c/gbJqj+0GCg==\n")
write("minisign", "signature-legacy-crlf",
      b"\x00untrusted comment: signature from minisign secret key\r\n"
      b"RWRWiJqO7/VpUOXaJwlCcIPoad51eLER3tRxSp9o2fcP0jBWTyBFe2CVDnKOMJGLTS+5ZEn/Ti+bA3zv/JT5c+wOYC1l5aGyXQs=\r\n"
      b"trusted comment: timestamp:1797145828\tfile:f\r\n"
      b"700duRFHP9+jTByiDh4nkIspjm72oqmOV//2gEcBoC+g1d2DStSe1i37knjh6EL5VY09sNANYd11zCf3UMZQAA==\r\n")
write("minisign", "public-key",
      b"\x01untrusted comment: minisign public key 5069F5EF8E9A8856\n"
      b"RWRWiJqO7/VpUMSBSJ/H3OcFgp11g1Ur164RUpU0gI+N9aY9Y7eGjpMF\n")

# target_name: the raw name.
names = [e["FILE"] for e in entries()] + [
    "derave7:solar\\comet.dat", "DERAVE7:sub\\..\\x.dat", "DERAVE7:..\\..\\x.dat",
    "DERAVE7:..\\7.0x\\f", "DERAVE7:..\\..\\corcvo\\7.0\\f", "CVOQEL12:a:b", "C:\\data\\x.dat",
    ":solar\\x", "DERAVE7:" + "a" * 300, "DERAVE7:", "CVOQEL12:.\\a\\.\\b\\\\c"]
for i, name in enumerate(names):
    write("target_name", f"{i:02d}", name.encode("utf-8"))

# url: catalogue URL, line feed, DATA path.
urls = ["http://www.celvaro.example/data/update.ini", "https://127.0.0.1:8443/c/update.ini",
        "http://[::1]:8080/a/b/update.ini?x=1", "http://host:81", "http://host?x",
        "HTTP://host/x", "http:///update.ini", "http://host:99999999999/a"]
datas = [e["DATA"] for e in entries()]
for i, url in enumerate(urls):
    write("url", f"{i:02d}", (url + "\n" + datas[i % len(datas)]).encode("utf-8"))

# http: flags, cut count, cuts (2 bytes each), block size - 1 (2 bytes),
# then the answer. Flags: bit 0 error ending; bits 1-2 body mode (0 blocks,
# 1 8-bit lines, 2 UTF-16 lines); bit 3 UTF-16 raw line pass; bits 4-5 the
# header asked for (1 X-Kestrelle-Updater-Uri, 2 Content-Length).


def http(name, answer, flags=0, cuts=(), block=10240):
    head = struct.pack("<BB", flags, len(cuts)) + b"".join(struct.pack("<H", c) for c in cuts)
    write("http", name, head + struct.pack("<H", block - 1) + answer)


def answer(status, headers, body):
    return (f"HTTP/1.1 {status}\r\n" + "".join(f"{h}\r\n" for h in headers) + "\r\n").encode(
        "utf-8") + body


tle = (SAMPLES / "satellite" / "satellite.tle").read_bytes()
comet = (SAMPLES / "comet" / "comet.txt").read_bytes()
http("catalogue-length", answer("200 OK", [f"Content-Length: {len(catalogue)}"], catalogue),
     flags=1 << 1, cuts=(5, 17, 18, 40, 300))
http("data-no-length", answer("200 OK", ["Content-Type: text/plain"], tle), cuts=(1, 2, 100))
http("data-cut-short", answer("200 OK", [f"content-length: {len(comet) + 100}"], comet),
     flags=1, block=100)
http("data-past-length", answer("200 OK", ["Content-Length:   10"], comet), block=7)
http("utf16-catalogue", answer("200 OK", [], utf16(catalogue_text, True)), flags=2 << 1,
     cuts=(33, 34, 35))
http("redirect", answer("302 Found", ["Server: x", "location:   http://127.0.0.1/n/update.ini  "],
                        b"<html>moved</html>\n"), cuts=(3,))
http("not-found", answer("404 Not Found", ["Content-Length: 9"], b"not found"))
http("updater", answer("200  OK", ["X-Kestrelle-Updater-Uri:  http://127.0.0.1/u.exe "], b""),
     flags=1 << 4)
http("spaces-and-lf", b"HTTP/1.0    200 OK\nContent-Length: 3\n\nabc", flags=2 << 4 | 1 << 3)
http("no-blank-line", b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", flags=1)
http("long-line", answer("200 OK", [], b"x" * 16383 + b"\n" + b"y" * 16385), flags=1 << 1,
     cuts=(16000, 16400, 32000))
http("endless-head", b"HTTP/1.1 200 OK\r\n" + b"X-Filler: " + b"f" * 70000 + b"\r\n\r\nbody",
     cuts=(16384, 65535))
http("redirect-endless-body",
     answer("301 Moved", ["Location: http://127.0.0.1/next"], b"r" * (140000 - 60)), flags=1)
http("body-after-length-then-error", answer("200 OK", ["Content-Length: 5"], b"12345extra"),
     flags=1 | 1 << 1, block=2)
