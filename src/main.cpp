// The process entry.
#include "lib/run.h"

int main() {
  quillspire_lib::run();
}
