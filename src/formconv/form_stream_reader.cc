/*
 * Holds the reader's two failures: a signature that differs, and a field longer than the bytes
 * that remain.
 */
#include "formconv/form_stream_reader.h"

#include "formconv/form_format.h"
#include "platform/exceptions.h"

namespace navro {

void FormStreamReader::ReadSignature() {
  if (ReadBytes(kFormSignature.size()) != kFormSignature) {
    throw EReadError("Invalid stream format");
  }
}

void FormStreamReader::ThrowTruncated() { throw EReadError("Stream read error"); }

}  // namespace navro
