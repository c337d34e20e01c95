# SPDX-License-Identifier: MIT
# Reads one --json result on standard input with Python's own JSON reader and
# writes what a script gets from it: the button, then every name and value
# (or the one value), each ended by a NUL, the strings turned back into their
# bytes. Fails on text that is not UTF-8, on JSON it refuses, on a key given
# twice, and when "values" does not hold each name's first value.
import json
import sys


def unique(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        sys.exit("a key given twice: %r" % keys)
    return dict(pairs)


def shown(value):
    return json.dumps(value) if isinstance(value, bool) else value


result = json.loads(sys.stdin.buffer.read().decode("utf-8"), object_pairs_hook=unique)
out = [result["button"]]
values = result["values"]
if "entries" in result:
    first = {}
    for entry in result["entries"]:
        first.setdefault(entry["name"], entry["value"])
        out += [entry["name"], shown(entry["value"])]
    if first != values:
        sys.exit("values %r are not the first of the entries %r" % (values, first))
elif "value" in values:
    out.append(values["value"])
sys.stdout.buffer.write(b"".join(text.encode("utf-8", "surrogateescape") + b"\0" for text in out))
