/*
 * Builds each exception's whole message in its constructor, so a catcher needs only what().
 */
#include "platform/errors.h"

namespace tbt {

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

// fullPath is printed as given, so the caller makes it absolute first, as ReadWholeFile does with
// FullPath.
EFOpenError::EFOpenError(const std::string& fullPath, const std::string& reason)
    : Exception("Cannot open file \"" + fullPath + "\". " + reason) {}

EFileDataError::EFileDataError(const std::string& fullPath, const std::string& reason)
    : Exception("Invalid data in file \"" + fullPath + "\". " + reason) {}

EReadError::EReadError() : Exception("Stream read error") {}

EZeroDivide::EZeroDivide() : Exception("Floating point division by zero") {}

EZLibError::EZLibError() : Exception("Error") {}

}  // namespace tbt
