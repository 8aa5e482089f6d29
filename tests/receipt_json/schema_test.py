"""The published schema and the codec agree on every document of the cases
file: both accept it, both refuse it, or the schema accepts what only the
codec can see is wrong (the case names that reason).  Every canonical
document the codec writes is valid under the schema.

    schema_test.py SCHEMA CASES DECODE_EACH
"""
import json
import subprocess
import sys
import tempfile

import jsonschema


def main(schema_path, cases_path, decode_each):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)
    with tempfile.NamedTemporaryFile("w", suffix=".json", encoding="utf-8") as documents:
        json.dump([case["document"] for case in cases], documents, ensure_ascii=False)
        documents.flush()
        run = subprocess.run([decode_each, documents.name], capture_output=True, text=True, timeout=60, check=True)
    verdicts = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(verdicts) == len(cases), f"{len(verdicts)} verdicts for {len(cases)} cases"

    failures = []
    for case, codec in zip(cases, verdicts):
        name = case["name"]
        schema_valid = validator.is_valid(case["document"])
        beyond = case.get("beyond_schema")
        expected_codec = case["valid"]
        expected_schema = case["valid"] or beyond is not None
        if schema_valid != expected_schema:
            errors = "; ".join(e.message for e in validator.iter_errors(case["document"]))
            failures.append(f"{name}: the schema says {'valid' if schema_valid else 'invalid: ' + errors}")
        if codec["decoded"] != expected_codec:
            failures.append(f"{name}: the codec says {'valid' if codec['decoded'] else codec['error']}")
        if "error" in case and codec.get("error") != case["error"]:
            failures.append(f"{name}: the codec's message is {codec.get('error')!r}, not {case['error']!r}")
        if codec["decoded"]:
            canonical_errors = [e.message for e in validator.iter_errors(codec["canonical"])]
            if canonical_errors:
                failures.append(f"{name}: the canonical document is invalid: {canonical_errors}")
    for failure in failures:
        print(failure)
    print(f"{len(cases)} documents, {len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
