// A translation unit that only includes zdf.hpp, compiled by
// zdf_hpp_language_test under each language level.
#include "zdf.hpp"

int main() { return 0; }
