#pragma once
// The header of level and picture files gives the highest x and y index stored as reals. Readers
// run their counters "from 0 while counter <= header value", compared as reals, so a fraction
// reads as its whole part and a negative value or NaN reads nothing.

namespace formats {

// How many indices 0, 1, 2 ... that loop takes for `highest_index`. Raises "Subscript out of
// range" when it would reach beyond `max_index`, the last index that the destination holds, so
// that an untrusted header is rejected before anything is read.
int index_count(float highest_index, int max_index);

}  // namespace formats
