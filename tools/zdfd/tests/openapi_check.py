"""Holds every answer a test gets against the service's own OpenAPI
document: the operation must exist, the status must be documented for it,
and a JSON body must match the documented schema."""

from __future__ import annotations

import re
from typing import Any, Dict, Optional, Tuple

import jsonschema


# Refusals that any path may give before its operation is looked at; their
# body is still held against the Error schema.
ANY_PATH_ERRORS = {"origin", "unauthorized", "body-too-large", "header-too-large", "method-not-allowed",
                   "not-found", "no-such-printer", "forbidden", "queue-full", "stopping",
                   "too-many-connections", "bad-request"}


class OpenApi:
    def __init__(self, document: Dict[str, Any]) -> None:
        self.document = document
        self.resolver = jsonschema.RefResolver.from_schema(document)
        self.templates = [(self._pattern(path), path) for path in document["paths"]]

    @staticmethod
    def _pattern(template: str) -> "re.Pattern[str]":
        return re.compile("^" + re.sub(r"\{[^}]+\}", "[^/]+", template) + "$")

    def operation(self, method: str, path: str) -> Tuple[str, Dict[str, Any]]:
        path = path.split("?", 1)[0]
        for pattern, template in self.templates:
            if pattern.match(path):
                item = self.document["paths"][template]
                operation = item.get(method.lower())
                assert operation is not None, f"{method} {template} is not in the OpenAPI document"
                return template, operation
        raise AssertionError(f"{path} is not in the OpenAPI document")

    def _resolve(self, node: Dict[str, Any]) -> Dict[str, Any]:
        while "$ref" in node:
            _, node = self.resolver.resolve(node["$ref"])
        return node

    def check(self, method: str, path: str, status: int, content_type: str, body: Optional[Any],
              headers: Optional[Dict[str, str]] = None) -> None:
        """headers: the answer's, names in lower case."""
        if status == 503 and headers is not None:
            retry = headers.get("retry-after", "")
            assert retry.isdigit() and int(retry) >= 1, f"{method} {path} answered 503 with Retry-After {retry!r}"
        if isinstance(body, dict) and body.get("error") in ANY_PATH_ERRORS:
            jsonschema.Draft202012Validator({"$ref": "#/components/schemas/Error"},
                                            resolver=self.resolver).validate(body)
            return
        template, operation = self.operation(method, path)
        responses = operation["responses"]
        assert str(status) in responses, f"{method} {template} answered {status}, which it does not document"
        response = self._resolve(responses[str(status)])
        if status == 503:
            assert "Retry-After" in response.get("headers", {}), f"{method} {template}: 503 without Retry-After"
        content = response.get("content", {})
        if body is None or not content_type.startswith("application/json") or "application/json" not in content:
            return
        schema = content["application/json"].get("schema")
        if schema is None:
            return
        validator = jsonschema.Draft202012Validator(schema, resolver=self.resolver)
        validator.validate(body)
