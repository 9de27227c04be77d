#pragma once
// Writing only some fields of an image file: which fields the user named,
// which blocks hold them, and the chosen bytes put into a fresh read of those
// blocks, so that nothing else in them changes. Plain C++.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/address_range.h"
#include "model/image_compare.h"
#include "model/memory_image.h"

// The fields named as the compare list names them ("Texty / Platidla / 2. Platidlo"),
// in the order given; runs of blanks count as one, case counts. An unknown
// name gives nullopt and *unknown = that name.
std::optional<std::vector<CompareField>> FindCompareFields(const std::vector<std::string>& names,
                                                           std::string* unknown);

// "A,B , C" -> {"A", "B", "C"}: the names of --only, blanks around each cut off.
std::vector<std::string> SplitFieldNames(std::string_view list);

// The 512-byte blocks (by index) that hold any byte of the fields, ascending, once each.
std::vector<uint16_t> BlocksHolding(const std::vector<CompareField>& fields);

// The fields' bytes of source into target; every other byte of target stays.
void PutFields(MemoryImage& target, const MemoryImage& source, const std::vector<CompareField>& fields);

// The fields all of whose blocks are among written (a field across two blocks
// of which one failed is not written whole).
std::vector<std::string> FieldsWrittenWhole(const std::vector<CompareField>& fields,
                                            const std::vector<uint16_t>& written);

// The blocks as runs of neighbours, one address range each (the reads).
std::vector<AddressRange> BlockRuns(const std::vector<uint16_t>& blocks);

// After a write that stopped part way: "Zapísané polia: A, B. Nezapísané polia: C."
// ("žiadne" for an empty list).
std::string WrittenFieldsText(const std::vector<CompareField>& fields, const std::vector<uint16_t>& written);
