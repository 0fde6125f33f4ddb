// The rules of a saved result, docs/tbtbench-result.schema.json, built into
// the program so that the reader checks exactly what the schema documents.
#pragma once

namespace tbt {

extern const char* const kResultSchemaText;

}  // namespace tbt
