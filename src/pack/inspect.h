#pragma once
// A readable dump of a screen saver's payload: every header field, every
// string and every record field, by the names of the format's field tables.

#include <ostream>

#include "payload/reader.h"

namespace kestrel::pack {

void PrintPayloadText(const Payload& payload, std::ostream& out);
void PrintPayloadJson(const Payload& payload, std::ostream& out);

}  // namespace kestrel::pack
