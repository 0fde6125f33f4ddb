// Results as JSON, in the layout that docs/tbtbench-result.schema.json
// describes, and read back from it, so that saved results can be compared,
// charted and reformatted.
#pragma once

#include <string>
#include <vector>

#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

// The whole result; the comparison is added when there is one.
std::string ResultsToJson(const ResultSet& Results, const Comparison* Against = nullptr);

// Raises an Exception naming Source and what is wrong when the text is not
// a result in that layout: the first value that breaks the schema's rules,
// by its path, with a short excerpt of it.
ResultSet ResultsFromJson(const std::string& Text, const std::string& Source);
ResultSet ReadResultsFile(const std::string& Path);

// The names of the fields the writer and the reader share, for each object
// of the layout, named by its JSON pointer in the schema.
struct ResultFields {
  std::string SchemaPointer;
  std::vector<std::string> Names;
};
std::vector<ResultFields> ResultJsonFields();

}  // namespace tbt
