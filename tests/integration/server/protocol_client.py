#!/usr/bin/python3
"""A register client written from the wire protocol alone (standard library only).

Starts register-server on a free loopback port with a new database, logs in as the
administrator, reads, adds, updates and deletes records, runs a batch and closes the session.
Usage: protocol_client.py <register-server>
"""

import hashlib
import http.client
import json
import os
import random
import subprocess
import sys
import tempfile
import zlib

ROOT = "root"
ADMIN_PASSWORD = "py-admin-secret"


def url_encode(value):
    safe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."
    out = []
    for byte in value.encode("utf-8"):
        char = chr(byte)
        if char in safe:
            out.append(char)
        elif char == " ":
            out.append("+")
        else:
            out.append("%%%02X" % byte)
    return "".join(out)


def sha256_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


class Client:
    def __init__(self, host, port):
        self.connection = http.client.HTTPConnection(host, port, timeout=30)
        self.session = None

    def request(self, method, url, body=b""):
        """Sends /url as given (already encoded) and returns (status, headers, body)."""
        headers = {"Content-Type": "application/json; charset=UTF-8", "Content-Length": str(len(body))}
        self.connection.putrequest(method, "/" + url, skip_accept_encoding=True)
        for name, value in headers.items():
            self.connection.putheader(name, value)
        self.connection.endheaders(body)
        response = self.connection.getresponse()
        return response.status, response.getheaders(), response.read()

    def signed(self, url):
        session_id, key, timestamp = self.session["id"], self.session["key"], self.session["timestamp"]
        self.session["timestamp"] += 1
        t8 = "%08x" % timestamp
        signature = zlib.crc32(url.encode("utf-8"), zlib.crc32(t8.encode("ascii"), key)) & 0xFFFFFFFF
        separator = "&" if "?" in url else "?"
        return "%s%ssession_signature=%08x%s%08x" % (url, separator, session_id, t8, signature)

    def call(self, method, url, body=b""):
        return self.request(method, self.signed(url), body)

    def login(self, user, password):
        status, _, body = self.request("GET", "%s/Auth?UserName=%s" % (ROOT, url_encode(user)))
        check(status == 200, "nonce request answered %d" % status)
        server_nonce = json.loads(body)["result"]
        client_nonce = sha256_hex(str(random.random()))
        password_hash = sha256_hex("salt" + password)
        proof = sha256_hex(ROOT + server_nonce + client_nonce + user + password_hash)
        status, _, body = self.request(
            "GET", "%s/Auth?UserName=%s&Password=%s&ClientNonce=%s" % (ROOT, url_encode(user), proof, client_nonce))
        check(status == 200, "login answered %d %r" % (status, body))
        answer = json.loads(body)
        result = answer["result"]
        check("+" in result, "the login answer holds a session")
        session_id = int(result.split("+", 1)[0])
        key = zlib.crc32((result + password_hash).encode("utf-8")) & 0xFFFFFFFF
        self.session = {"id": session_id, "key": key, "timestamp": 0x1000, "name": answer["logonname"]}
        return answer

    def close(self):
        url = "%s/Auth?UserName=%s&Session=%d" % (ROOT, url_encode(self.session["name"]), self.session["id"])
        return self.call("GET", url)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def rows(body):
    """Both list layouts as a list of dicts."""
    data = json.loads(body)
    if isinstance(data, list):
        return data
    names = data["values"][: data["fieldCount"]]
    values = data["values"][data["fieldCount"]:]
    return [dict(zip(names, values[i: i + len(names)])) for i in range(0, len(values), len(names))]


def start_server(binary, folder):
    process = subprocess.Popen(
        [binary, "--port", "0", "--db", os.path.join(folder, "register.db"), "--admin-password", ADMIN_PASSWORD],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = process.stdout.readline().decode()
    check(line.startswith("register-server listening on "), "unexpected first line %r" % line)
    host, port = line.rsplit(" ", 1)[1].strip().rsplit(":", 1)
    return process, host, int(port)


def exercise(client):
    status, headers, body = client.request("GET", ROOT + "/Timestamp")
    check(status == 200 and int(body) >> 26 >= 2024, "timestamp %d %r" % (status, body))
    check(dict(headers)["Content-Type"].startswith("text/plain"), "timestamp is plain text")

    answer = client.login("Admin", ADMIN_PASSWORD)
    check(answer["logonname"] == "Admin" and answer["logongroup"] == 1 and answer["timeout"] == 10, repr(answer))

    status, headers, _ = client.call("POST", ROOT + "/MO", json.dumps(
        {"Name": "ПОЛИКЛИНИКА", "FullName": "", "Address": "", "Region": "", "Login": "ПОЛИ", "Actual": True}
    ).encode("utf-8"))
    check(status == 201, "add answered %d" % status)
    location = dict(headers)["Location"]
    check(location.startswith("MO/"), "relative location " + location)
    mo_id = int(location.rsplit("/", 1)[1])

    status, _, body = client.call("GET", "%s/MO/%d" % (ROOT, mo_id))
    record = json.loads(body)
    check(status == 200 and record["ID"] == mo_id and record["Login"] == "ПОЛИ" and record["Actual"] == 1, repr(record))

    status, _, _ = client.call("PUT", "%s/MO/%d" % (ROOT, mo_id), json.dumps({"Name": "ГБ №2"}).encode("utf-8"))
    check(status == 200, "update answered %d" % status)

    sql = "SELECT ID, Name FROM MO WHERE Login = :('ПОЛИ'):"
    status, _, body = client.call("GET", ROOT, sql.encode("utf-8"))
    check(status == 200 and rows(body) == [{"ID": mo_id, "Name": "ГБ №2"}], "list %d %r" % (status, body))
    status, _, body = client.call("GET", "%s?sql=%s" % (ROOT, url_encode(sql)))
    check(status == 200 and rows(body) == [{"ID": mo_id, "Name": "ГБ №2"}], "list by URL %d %r" % (status, body))

    status, _, body = client.call("PUT", ROOT + "/Batch", json.dumps(
        ["automaticTransactionPerRow", 100, "POST@Options", {"MO": mo_id, "Name": "CurrentYear", "Value": "3"},
         "PUT@MO", {"RowID": mo_id, "Region": "СЕВЕРНЫЙ"}]).encode("utf-8"))
    results = json.loads(body)
    check(status == 200 and len(results) == 2 and results[0] > 0 and results[1] == 200, "batch %r" % results)

    status, _, body = client.call("POST", ROOT + "/CacheFlush/_ping_")
    check(status == 200 and json.loads(body) == {"count": 0}, "ping %d %r" % (status, body))

    status, _, _ = client.call("DELETE", "%s/MO/%d" % (ROOT, mo_id))
    check(status == 200, "delete answered %d" % status)
    status, _, _ = client.call("GET", "%s/MO/%d" % (ROOT, mo_id))
    check(status == 404, "deleted record answered %d" % status)

    status, _, _ = client.close()
    check(status == 200, "close answered %d" % status)
    status, _, _ = client.call("GET", "%s/MO/1" % ROOT)
    check(status == 403, "closed session answered %d" % status)


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        process, host, port = start_server(binary, folder)
        try:
            exercise(Client(host, port))
        finally:
            process.terminate()
            check(process.wait(timeout=30) == 0, "the server did not stop cleanly")
    print("protocol client: all calls answered as expected")


if __name__ == "__main__":
    main()
