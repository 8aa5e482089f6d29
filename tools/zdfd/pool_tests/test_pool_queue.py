"""The pool's queue: order of arrival, one member per receipt, one paper per
key, and what becomes of a receipt whose member stops renewing its lease."""

from __future__ import annotations

import collections
import time

import pytest

from pool_client import key_line, paper_keys, pool_receipt, post, show, wait_final
from zdfd_process import paper_count

RECEIPTS = 24


def test_two_instances_share_the_queue_in_order_and_print_each_key_once(printers, instance, pool_name):
    # Printers at a line's pace, so that the two members of the first instance
    # cannot empty the queue before the second instance's next look at it
    # (under a sanitizer's slow start they once did, and c took nothing).
    sims = printers(["a", "b", "c"], {name: ["--baud", "38400"] for name in "abc"})
    first = instance({"a": sims["a"], "b": sims["b"]})
    second = instance({"c": sims["c"]})
    keys = [f"{pool_name}-k{n:03d}" for n in range(RECEIPTS)]
    for n, key in enumerate(keys):
        answer = post(first if n % 2 == 0 else second, pool_name, key)
        assert answer.status in (200, 202), answer
        if answer.status == 202:
            assert answer.headers["location"] == f"/v1/pools/{pool_name}/receipts/{key}"
    rows = wait_final(second, pool_name, keys)
    assert {k: r["state"] for k, r in rows.items()} == {k: "printed" for k in keys}
    # Taken once each (SKIP LOCKED: no member took another's receipt), and
    # every member took some.
    assert all(r["attempts"] == 1 for r in rows.values()), rows
    assert {r["printer"] for r in rows.values()} == {"a", "b", "c"}
    papers = paper_keys(sims.values())
    on_paper = collections.Counter(line for lines in papers.values() for line in lines)
    assert on_paper == collections.Counter(key_line(k) for k in keys)
    # Each member takes the oldest queued receipt: its paper is in the order
    # of arrival.
    for lines in papers.values():
        assert lines == sorted(lines)

    again = post(first, pool_name, keys[0])
    assert again.status == 200 and again.body["state"] == "printed", again
    other = post(second, pool_name, keys[0], pool_receipt("something else"))
    assert other.status == 409 and other.body["error"] == "key-conflict", other
    time.sleep(1)
    assert sum(paper_count(sim, key_line(keys[0])) for sim in sims.values()) == 1


def test_the_pool_s_answers_and_refusals(printers, instance, pool_name):
    # The printer refuses the receipt's header (error 16): a refusal is where
    # the receipt ends, not a reason to try another member.
    sims = printers(["a"], {"a": ["--refuse-next", "16,1"]})
    zdfd = instance(sims)
    assert zdfd.call("POST", f"/v1/pools/{pool_name}/receipts", pool_receipt("x")).body["error"] == "bad-key"
    bad = post(zdfd, pool_name, "bad-1", {"items": []})
    assert bad.status == 400 and "pointer" in bad.body, bad
    assert show(zdfd, pool_name, "nothing-here").status == 404
    assert zdfd.call("GET", "/v1/pools/elsewhere/receipts/x").body["error"] == "no-such-pool"
    assert zdfd.call("GET", f"/v1/pools/{pool_name}/receipts?state=lost").status == 400
    refused = post(zdfd, pool_name, "r-1")
    assert refused.status == 202, refused
    row = wait_final(zdfd, pool_name, ["r-1"])["r-1"]
    assert row["state"] == "refused" and row["outcome"]["printer_error"] == 16, row
    assert post(zdfd, pool_name, "r-1").status == 422
    listed = zdfd.call("GET", f"/v1/pools/{pool_name}/receipts")
    assert listed.status == 200 and listed.body["truncated"] is False


def sent_until(sim, marker: bytes) -> int:
    """The byte count of what the printer was sent up to the end of the
    last frame that carries marker (the cancel sent on connecting carries
    the closing's letters too)."""
    received = sim.received()
    at = received.rindex(marker)
    return received.index(b"\x1b\\", at) + 2


def wait_for(condition, seconds: float, what: str) -> None:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError(f"{what} did not happen within {seconds} s")


@pytest.mark.parametrize("cut_after, expected", [
    # The printer falls silent after the header: the closing never went
    # out, so the receipt goes back to the queue and another member prints it.
    (b"$h", "printed"),
    # Silent after the closing: it may be on the paper, so it is in doubt and
    # nobody prints it again.
    (b"$e", "in-doubt"),
], ids=["before-the-closing", "after-the-closing"])
def test_a_member_killed_while_printing_leaves_its_receipt_to_the_journal_s_word(
        printers, instance, pool_name, cut_after, expected):
    probe = printers(["probe"])
    prober = instance(probe)
    assert post(prober, pool_name, "probe", pool_receipt(f"{pool_name}-k999")).status in (200, 202)
    wait_final(prober, pool_name, ["probe"])
    prober.stop()
    cut = sent_until(probe["probe"], cut_after)

    sims = printers(["dying", "heir"], {"dying": ["--silent-after", str(cut)]})
    dying = instance({"dying": sims["dying"]}, lease_seconds=2)
    key = f"{pool_name}-k001"
    assert post(dying, pool_name, key).status == 202
    wait_for(lambda: sims["dying"].received_file.exists() and sims["dying"].received_file.stat().st_size >= cut,
             30, "the receipt reaching the silent printer")
    assert show(dying, pool_name, key).body["state"] == "taken"
    dying.kill()

    heir = instance({"heir": sims["heir"]}, lease_seconds=2)
    row = wait_final(heir, pool_name, [key], seconds=60)[key]
    assert row["state"] == expected, row
    on_heir = paper_count(sims["heir"], key_line(key))
    if expected == "printed":
        assert row["printer"] == "heir" and row["attempts"] == 2 and on_heir == 1, row
    else:
        assert on_heir == 0
        doubt = heir.call("GET", f"/v1/pools/{pool_name}/receipts?state=in-doubt")
        assert [r["key"] for r in doubt.body["receipts"]] == [key]
        time.sleep(3)
        assert show(heir, pool_name, key).body["state"] == "in-doubt"
        assert paper_count(sims["heir"], key_line(key)) == 0
        # The operator finds it is not on the dying printer's paper: the pool
        # prints it again, once.
        resolve = f"/v1/pools/{pool_name}/receipts/{key}/resolve"
        assert heir.call("POST", resolve, {"printed": "no"}).body["pointer"] == "/printed"
        resolved = heir.call("POST", resolve, {"printed": False})
        assert resolved.status == 200 and resolved.body["state"] == "not-printed", resolved
        row = wait_final(heir, pool_name, [key], seconds=60)[key]
        assert row["state"] == "printed" and row["printer"] == "heir", row
        assert paper_count(sims["heir"], key_line(key)) == 1
        assert heir.call("POST", resolve, {"printed": True}).body["error"] == "not-in-doubt"
