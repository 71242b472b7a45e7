"""JUCE's binary properties files, as the program's settings file "Mirn.conf" uses them.

Layout: the four bytes "CPRP" (compressed) or "PROP" (plain); then, zlib-compressed for "CPRP",
a little-endian 32-bit count followed by that many key/value pairs, each a NUL-terminated UTF-8
string.
"""

import struct
import xml.etree.ElementTree as ElementTree
import zlib

COMPRESSED = b"CPRP"
PLAIN = b"PROP"


def read_properties(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, body = data[:4], data[4:]
    if magic == COMPRESSED:
        body = zlib.decompressobj(zlib.MAX_WBITS | 32).decompress(body)  # zlib or gzip header
    elif magic != PLAIN:
        raise ValueError(f"{path}: not a JUCE binary properties file (starts with {magic!r})")

    (count,) = struct.unpack_from("<i", body)
    strings = body[4:].split(b"\0")
    return {strings[2 * i].decode("utf-8"): strings[2 * i + 1].decode("utf-8") for i in range(count)}


def write_properties(path, properties):
    body = struct.pack("<i", len(properties))
    for key, value in properties.items():
        body += key.encode("utf-8") + b"\0" + value.encode("utf-8") + b"\0"
    with open(path, "wb") as f:
        f.write(COMPRESSED + zlib.compress(body, 9))


def read_modes(path):
    """The "modes" element of the settings file."""
    return ElementTree.fromstring(read_properties(path)["modes"])


def map_modes(modes):
    """The "mode" of every map in the settings, in order."""
    return [m.get("mode") for m in modes.findall("map")]


def control(modes, mode, control_id):
    """The attributes of one control of one mode's map."""
    for m in modes.findall("map"):
        if m.get("mode") == mode:
            for c in m.find("controls").findall("control"):
                if c.get("id") == str(control_id):
                    return dict(c.attrib)
    return None
