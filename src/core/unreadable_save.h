#pragma once
// Keeps a stored record's text that does not parse, so progress can still be recovered by hand
// after the first save overwrites it: under `keptKey`, then `keptKey` + ".2", ".3"... when that key
// already holds other text. Returns the key used, or empty when this text was kept before.
#include <string>

std::string KeepUnreadableSave(const std::string& keptKey, const std::string& text);
