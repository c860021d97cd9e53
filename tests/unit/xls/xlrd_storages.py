#!/usr/bin/python3
"""Prints the storages and streams of a compound file as python3-xlrd's reader of compound
documents finds them, as JSON: path, kind ("storage" or "stream"), size and SHA-1 of the data."""

import hashlib
import json
import sys

from xlrd import compdoc

data = open(sys.argv[1], 'rb').read()
doc = compdoc.CompDoc(data, logfile=open('/dev/null', 'w'))
entries = []


def visit(did, prefix):
    pending = [did]
    while pending:
        node = pending.pop()
        if node < 0:
            continue
        entry = doc.dirlist[node]
        pending += [entry.left_DID, entry.right_DID]
        path = prefix + entry.name
        if entry.etype == 1:
            entries.append({'path': path, 'kind': 'storage'})
            visit(entry.root_DID, path + '/')
        elif entry.etype == 2:
            stream = doc.get_named_stream(path)
            entries.append({'path': path, 'kind': 'stream', 'size': len(stream),
                            'sha1': hashlib.sha1(stream).hexdigest()})


visit(doc.dirlist[0].root_DID, '')
json.dump(sorted(entries, key=lambda e: e['path']), sys.stdout)
