// A library that uses the pictures, standing between them and the test.
#include "pictures.h"

int picturesKnown() {
    int count = 0;
    krum::pictures::all(count);
    return count;
}
