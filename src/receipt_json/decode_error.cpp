/*
 * Builds the exception for a receipt that cannot be decoded, in two forms: a field named by its
 * JSON pointer, or malformed JSON named by line and column. The parts are kept beside the finished
 * message.
 */
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace receipt_json {
namespace {

// The document itself has the empty pointer, which would read as nothing.
std::string FieldMessage(const std::string& pointer, const std::string& reason) {
  return (pointer.empty() ? std::string("the receipt") : pointer) + ": " + reason;
}

std::string SyntaxMessage(std::size_t line, std::size_t column, const std::string& reason) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": malformed JSON: " + reason;
}

}  // namespace

// The base is initialised first, so the message copies both strings before they are moved from.
DecodeError::DecodeError(std::string pointer, std::string reason)
    : std::runtime_error(FieldMessage(pointer, reason)), pointer_(std::move(pointer)), reason_(std::move(reason)) {}

DecodeError::DecodeError(std::size_t line, std::size_t column, std::string reason)
    : std::runtime_error(SyntaxMessage(line, column, reason)), reason_(std::move(reason)), line_(line), column_(column) {}

}  // namespace receipt_json
}  // namespace zdf
