"""What the web console needs of the service: its files served with no token,
the caller's role, its own origin taken as allowed (and nothing that only
looks like it), and the counters kept beside a receipt."""

from __future__ import annotations

import re

import pytest

from zdfd_process import receipt, request

IMPORT = re.compile(r"""from\s+'\./([\w.]+)'""")


@pytest.fixture
def guarded(printers, service):
    sims = printers(["a", "b"])
    zdfd = service(sims, start=False, tokens=True, extra='origins = ["https://till.example"]')
    tokens = {"till": zdfd.add_token("kasa-1", "till", "a"), "admin": zdfd.add_token("kierownik", "admin")}
    zdfd.start()
    return zdfd, tokens


def test_the_pages_and_every_module_they_import_are_served_without_a_token(guarded):
    zdfd, _ = guarded
    page = request(zdfd.port, "GET", "/")
    assert page.status == 200 and page.headers["content-type"].startswith("text/html"), page
    assert "script-src 'self'" in page.headers["content-security-policy"]
    assert "connect-src 'self'" in page.headers["content-security-policy"]
    assert b'lang="pl"' in page.raw
    # Follow the module graph from the entry point: a file the pages import
    # but the build left out is a blank console.
    pending, seen = ["app.js"], set()
    while pending:
        name = pending.pop()
        if name in seen:
            continue
        seen.add(name)
        module = request(zdfd.port, "GET", f"/console/js/{name}")
        assert module.status == 200, (name, module)
        assert module.headers["content-type"].startswith("text/javascript")
        pending += IMPORT.findall(module.raw.decode())
    assert {"app.js", "api.js", "events.js", "doubt.js"} <= seen
    assert request(zdfd.port, "GET", "/console/style.css").headers["content-type"].startswith("text/css")


@pytest.mark.parametrize("method, path, status", [
    ("GET", "/console/nothing.js", 404),
    ("GET", "/console/../tokens", 404),
    ("GET", "/console/", 404),
    ("POST", "/", 405),
    ("DELETE", "/console/style.css", 405),
])
def test_what_is_not_a_console_file(guarded, method, path, status):
    zdfd, _ = guarded
    answer = request(zdfd.port, method, path)
    assert answer.status == status, answer
    assert answer.body["error"] in ("not-found", "method-not-allowed")


@pytest.mark.parametrize("who, status, role, name, allowed", [
    ("admin", 200, "admin", "kierownik", "*"),
    ("till", 200, "till", "kasa-1", ["a"]),
    (None, 401, None, None, None),
    ("wrong", 401, None, None, None),
])
def test_me_tells_the_callers_role_and_printers(guarded, who, status, role, name, allowed):
    zdfd, tokens = guarded
    answer = zdfd.call("GET", "/v1/me", token=tokens.get(who, who))
    assert answer.status == status, answer
    if status == 200:
        assert answer.body == {"name": name, "role": role, "printers": allowed}
    assert tokens["admin"] not in answer.raw.decode()


def test_me_with_open_access_is_an_admin(printers, service):
    zdfd = service(printers(["a"]))
    answer = zdfd.call("GET", "/v1/me")
    assert answer.status == 200 and answer.body == {"name": None, "role": "admin", "printers": "*"}
    assert zdfd.call("POST", "/v1/me", {}).status == 405


@pytest.mark.parametrize("origin, host, status", [
    ("http://127.0.0.1:{port}", "127.0.0.1:{port}", 200),
    ("http://localhost:{port}", "localhost:{port}", 200),
    ("https://till.example", "127.0.0.1:{port}", 200),
    # A name made to point here names itself in Host too: never our own.
    ("http://evil.example:{port}", "evil.example:{port}", 403),
    ("http://127.0.0.1:1", "127.0.0.1:{port}", 403),
    ("http://127.0.0.1:{port}", "", 403),
    ("null", "127.0.0.1:{port}", 403),
])
def test_the_services_own_origin_is_allowed_and_nothing_that_only_looks_like_it(guarded, origin, host, status):
    zdfd, tokens = guarded
    headers = {"Origin": origin.format(port=zdfd.port), "Host": host.format(port=zdfd.port)}
    answer = zdfd.call("GET", "/v1/printers/a", token=tokens["till"], headers=headers)
    assert answer.status == status, answer
    if status == 403:
        assert answer.body["error"] == "origin"


def test_a_receipt_keeps_the_counters_read_before_it(printers, service):
    zdfd = service(printers(["a"]))
    assert zdfd.call("POST", "/v1/printers/a/receipts", receipt("C-1"), headers={"Idempotency-Key": "c-1"}).status == 200
    assert zdfd.call("POST", "/v1/printers/a/receipts", receipt("C-2"), headers={"Idempotency-Key": "c-2"}).status == 200
    first = zdfd.call("GET", "/v1/printers/a/receipts/c-1").body
    second = zdfd.call("GET", "/v1/printers/a/receipts/c-2").body
    assert first["counters_before"]["receipts"] == 0 and first["counters_before"]["sum"] == "0.00"
    assert second["counters_before"]["receipts"] == 1
    assert second["counters_before"]["sum"] == "7.00" and second["counters_before"]["cash"] == "7.00"
    assert second["counters_before"]["totals"][:2] == [{"rate": "A", "total": "7.00"}, {"rate": "B", "total": "0.00"}]
    assert "counters_looked" not in second
